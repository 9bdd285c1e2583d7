/*
 * Turns one query result into the texts, dates and amounts that the inventory lists show, sort and
 * search by. Each value is worked out from the result on request, and valueForKey maps the key
 * strings used by columns and search templates to these methods. The sale's values depend on
 * isInStock, which looks at the link to a transaction. The template bodies live here and are
 * instantiated at the end for the two row types.
 */
#include "catalogue/InventoryRowOf.h"

#include "catalogue/InventoryListTableViewController_DataObject.h"
#include "catalogue/InventoryTableViewController_DataObject.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

namespace {

// An empty code when the shared strings do not exist yet.
QString currentLanguage()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->currentLanguageCode() : QString();
}

// Turns an empty text into none, so callers have a single way to see that there is nothing to
// show.
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A missing value gives none, while an amount of zero is still formatted as money.
std::optional<AttributedString> money(const std::optional<Decimal> &value)
{
    if (!value)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(QString(), value);
}

} // namespace

template<class Derived, class R>
std::optional<qint64> InventoryRowOf<Derived, R>::rowIDForResult(const R &result)
{
    return result.inventory.rowID ? std::optional<qint64>(*result.inventory.rowID) : std::nullopt;
}

template<class Derived, class R> std::optional<CorvanInventory> InventoryRowOf<Derived, R>::inventory() const
{
    return this->result() ? std::optional<CorvanInventory>(this->result()->inventory) : std::nullopt;
}

// Also false when there is no result, so false alone does not mean sold. The methods below
// therefore test result() separately before they read the sale.
template<class Derived, class R> bool InventoryRowOf<Derived, R>::isInStock() const
{
    return this->result() && !this->result()->inventory.patientTransactionID;
}

template<class Derived, class R> QDateTime InventoryRowOf<Derived, R>::date() const
{
    const std::optional<Timestamp> created =
        this->result() ? this->result()->inventory.dateCreated : std::nullopt;
    return created ? created->toLocalDateTime() : QDateTime();
}

// The placeholder is for display; date() itself stays invalid, so code that sorts or compares does
// not see a made-up day.
template<class Derived, class R> QString InventoryRowOf<Derived, R>::dateString() const
{
    const QDateTime created = date();
    if (!created.isValid())
        return ShortcutListSupport::text(*this, "dateUnknownTitle");
    return KRDataToString::mediumStyleDateStringForDate(created, currentLanguage());
}

template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::productNameString() const
{
    return this->result() ? this->result()->product.name : std::nullopt;
}

// The supplier's name is built only when the unit is linked to one. A linked supplier with no name
// at all gives none as well.
template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::supplierNameString() const
{
    if (!this->result() || !this->result()->inventory.supplierID)
        return std::nullopt;
    return unlessEmpty(
        KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(this->result()->supplier));
}

template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::removedByString() const
{
    if (!this->result() || isInStock())
        return std::nullopt;
    return this->result()->staff.label;
}

// Needs a result, a linked transaction and a date on that transaction; if one is missing there is
// no text.
template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::removedOnString() const
{
    if (!this->result() || isInStock() || !this->result()->patientTransaction.date)
        return std::nullopt;
    return unlessEmpty(KRDataToString::mediumStyleDateStringForDate(
        this->result()->patientTransaction.date->toLocalDateTime(), currentLanguage()));
}

template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::patientNameString() const
{
    if (!this->result() || isInStock() || !this->result()->patientTransaction.patientID)
        return std::nullopt;
    return unlessEmpty(
        KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(this->result()->person));
}

template<class Derived, class R> QString InventoryRowOf<Derived, R>::transactionNumberString() const
{
    if (!this->result() || isInStock())
        return QStringLiteral("-");
    // The dereference relies on the test above: with a result present and isInStock false,
    // patientTransactionID holds a value.
    return QString::number(*this->result()->inventory.patientTransactionID);
}

template<class Derived, class R>
std::optional<AttributedString> InventoryRowOf<Derived, R>::stockPriceMoney() const
{
    return this->result() ? money(this->result()->inventory.purchasePrice) : std::nullopt;
}

// Gives the amount of the linked transaction, not a price kept on the unit. In stock there is
// none.
template<class Derived, class R>
std::optional<AttributedString> InventoryRowOf<Derived, R>::salePriceMoney() const
{
    if (!this->result() || isInStock())
        return std::nullopt;
    return money(this->result()->patientTransaction.amount);
}

// If the staff rows are not available, an empty list is passed and the text is still built.
template<class Derived, class R> std::optional<QString> InventoryRowOf<Derived, R>::createdString() const
{
    if (!this->result())
        return std::nullopt;
    const CorvanInventory &unit = this->result()->inventory;
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        date(), unit.createdBy, unit.rowID, currentLanguage(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

// Parts are added only when their data is there. A unit with row ID 12 that was never modified
// reads just "KR12"; a user name that matches no staff label drops its part and keeps the date.
template<class Derived, class R> QString InventoryRowOf<Derived, R>::modifiedString() const
{
    QStringList parts;
    parts << QStringLiteral("KR%1").arg(this->rowID() ? QString::number(*this->rowID()) : QString());
    const std::optional<CorvanInventory> unit = inventory();
    if (unit && unit->dateModified)
        parts << ShortcutListSupport::text(*this, "modifiedOn") + QStringLiteral(": ")
                     + KRDataToString::mediumStyleDateAndTimeStringForDate(
                         unit->dateModified->toLocalDateTime(), currentLanguage());
    if (unit && unit->modifiedBy)
        if (const std::optional<QString> label =
                Globals::sharedInstance().labelForStaffWithUsername(*unit->modifiedBy))
            parts << ShortcutListSupport::text(*this, "modifiedBy") + QStringLiteral(": ") + *label;
    return parts.join(QStringLiteral("  "));
}

// A key that is not listed here falls through to the base class. A missing value becomes an
// invalid QVariant, not an empty string.
template<class Derived, class R> QVariant InventoryRowOf<Derived, R>::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    // Returns a real QDateTime, so sorting by this key follows time; the dateString key gives the
    // formatted text for the column.
    if (key == QLatin1String("date"))
        return date().isValid() ? QVariant(date()) : QVariant();
    if (key == QLatin1String("dateString"))
        return dateString();
    if (key == QLatin1String("productNameString"))
        return optionalText(productNameString());
    if (key == QLatin1String("supplierNameString"))
        return optionalText(supplierNameString());
    if (key == QLatin1String("removedByString"))
        return optionalText(removedByString());
    if (key == QLatin1String("removedOnString"))
        return optionalText(removedOnString());
    if (key == QLatin1String("patientNameString"))
        return optionalText(patientNameString());
    if (key == QLatin1String("transactionNumberString"))
        return transactionNumberString();
    if (key == QLatin1String("createdString"))
        return optionalText(createdString());
    if (key == QLatin1String("modifiedString"))
        return modifiedString();
    if (key == QLatin1String("inventory.comment"))
        return this->result() ? optionalText(this->result()->inventory.comment) : QVariant();
    return KRDataObject::valueForKey(key);
}

// Because the bodies are in this .cpp file, a further row type needs its own instantiation here,
// or its members stay undefined at link time.
template class InventoryRowOf<InventoryTableViewController_DataObject, CorvanInventoryTableViewDataResult>;
template class InventoryRowOf<InventoryListTableViewController_DataObject,
                              CorvanInventoryListTableViewDataResult>;
