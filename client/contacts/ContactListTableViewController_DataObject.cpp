/*
 * Holds one row of the contact list and turns its record into the two names, the colour and the
 * cell values shown for it. setDataResult() fetches the contact from the row's result. The
 * accessors then compute their values from that stored record on each call, caching nothing.
 * bigName() decides the rest: the fallback text, the secondary name and the colour all depend on
 * whether it gives a value.
 */
#include "contacts/ContactListTableViewController_DataObject.h"

#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "support/ClassNames.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPalette>

ContactListTableViewController_DataObject::ContactListTableViewController_DataObject() = default;

ContactListTableViewController_DataObject::~ContactListTableViewController_DataObject() = default;

void ContactListTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    // The record is taken before the base announces the result, so that the
    // list reads the new names when it hears of it.
    std::shared_ptr<const CorvanContact> contact;
    if (result) {
        // A result that yields no contact is logged but still accepted, so the row stays in the
        // list with "name not set" as its name.
        contact = KRContactManager::corvanContactFromContactWithRowIDFetchResult(result.get());
        if (!contact)
            qWarning().noquote()
                << "Error: ContactListTableViewController_DataObject cannot find contact class "
                   "for result"
                << qPrintable(readableClassName(typeid(*result)));
    }
    // Assigned for a null result too, so that no contact of an earlier row stays behind.
    m_contact = std::move(contact);
    KRDataObject::setDataResult(std::move(result));
}

bool ContactListTableViewController_DataObject::acceptsDataResult(const QDResult &) const
{
    // Any row: one of another class is shown without contact.
    return true;
}

QString ContactListTableViewController_DataObject::requiredDataResultClassName() const
{
    return QStringLiteral("QDResult");
}

std::optional<qint64> ContactListTableViewController_DataObject::rowID() const
{
    const auto rowID = KRContactManager::rowIDForCorvanContact(m_contact.get());
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

std::optional<QString> ContactListTableViewController_DataObject::bigName() const
{
    if (!m_contact)
        return std::nullopt;
    const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*m_contact);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QString ContactListTableViewController_DataObject::bigNameString() const
{
    if (const auto name = bigName())
        return *name;
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->nameNotSet() : QStringLiteral("name not set");
}

std::optional<QString> ContactListTableViewController_DataObject::smallNameString() const
{
    const auto name = bigName();
    // The comparison stops a company from being listed twice: with no person's name, bigName() is
    // already the company, say "Acme", and equals nameCompany, so nothing is returned. For "Smith,
    // Ann" at "Acme" the result is "Acme".
    if (!name || !m_contact || !m_contact->nameCompany || *m_contact->nameCompany == *name)
        return std::nullopt;
    return m_contact->nameCompany;
}

QColor ContactListTableViewController_DataObject::bigNameFontColor() const
{
    if (bigName())
        return {};
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

std::optional<QStringList> ContactListTableViewController_DataObject::csvFriendlyStringData() const
{
    // Missing values become empty strings, so the list has three entries for every row and the
    // columns stay aligned.
    return QStringList {prefixedRowIDString().value_or(QString()), bigNameString(),
                        smallNameString().value_or(QString())};
}

QVariant ContactListTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("bigNameString"))
        return bigNameString();
    if (key == QLatin1String("smallNameString")) {
        const auto name = smallNameString();
        return name ? QVariant(*name) : QVariant();
    }
    if (key == QLatin1String("bigName")) {
        const auto name = bigName();
        return name ? QVariant(*name) : QVariant();
    }
    if (key == QLatin1String("bigNameFontColor")) {
        const QColor color = bigNameFontColor();
        // An invalid colour becomes an empty QVariant, which leaves the list's own colour in
        // place.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}
