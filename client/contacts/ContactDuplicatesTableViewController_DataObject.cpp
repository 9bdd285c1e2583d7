/*
 * Wraps a copy of one contact as a table row and derives its texts, sort values and export fields
 * from that copy on demand. Nothing derived is stored, so a later read follows the current
 * language and contact. The table and its search reach the values by key, the sort menu also by
 * key paths into the record.
 */
#include "contacts/ContactDuplicatesTableViewController_DataObject.h"

#include "contacts/ContactDetailAccess.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

ContactDuplicatesTableViewController_DataObject::ContactDuplicatesTableViewController_DataObject() = default;

ContactDuplicatesTableViewController_DataObject::~ContactDuplicatesTableViewController_DataObject() = default;

void ContactDuplicatesTableViewController_DataObject::setContact(const CorvanContact *contact)
{
    m_contact = contact ? std::shared_ptr<const CorvanContact>(contact->copy()) : nullptr;
    // Announced after the pointer is replaced, so an observer that reads the row at once gets the
    // new contact.
    announce(KRDataObjectObserver::Change::DataResult);
}

std::optional<qint64> ContactDuplicatesTableViewController_DataObject::rowID() const
{
    const auto rowID = KRContactManager::rowIDForCorvanContact(m_contact.get());
    // A missing ID stays missing instead of turning into 0.
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

QString ContactDuplicatesTableViewController_DataObject::contactClassString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // There is no default branch, so a compiler that warns about unhandled enumerators points out
    // a kind added later.
    switch (contactKindOf(m_contact.get())) {
    case ContactKind::Person:
        return strings->patientLabel();
    case ContactKind::Location:
        return strings->locationLabel();
    case ContactKind::InsuranceCompany:
        return strings->insuranceCompanyLabel();
    case ContactKind::Supplier:
        return strings->supplierLabel();
    case ContactKind::Referrer:
        return strings->referrerLabel();
    case ContactKind::None:
        break;
    }
    return {};
}

QString ContactDuplicatesTableViewController_DataObject::contactInfoString() const
{
    if (!m_contact)
        return {};
    // One to three lines in the usual case: a person with a company and a birth date gives three,
    // a contact named by its company alone gives one.
    QStringList lines;
    const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*m_contact);
    if (!name.isEmpty())
        lines << name;
    // The name may already be the company name; the comparison keeps it from appearing twice.
    if (m_contact->nameCompany && !m_contact->nameCompany->isEmpty() && *m_contact->nameCompany != name)
        lines << *m_contact->nameCompany;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    if (const auto birth = KRDataToString::dateOfBirthStringForCorvanContact(*m_contact, language))
        lines << *birth;
    return lines.join(QLatin1Char('\n'));
}

bool ContactDuplicatesTableViewController_DataObject::acceptsDataResult(const QDResult &) const
{
    // The rows hold records, not results; none is ever set.
    return false;
}

QString ContactDuplicatesTableViewController_DataObject::requiredDataResultClassName() const
{
    return QStringLiteral("CorvanContact");
}

std::optional<QStringList> ContactDuplicatesTableViewController_DataObject::csvFriendlyStringData() const
{
    // The info text keeps its line breaks inside the one field.
    return QStringList {prefixedRowIDString().value_or(QString()), contactClassString(), contactInfoString()};
}

QVariant ContactDuplicatesTableViewController_DataObject::valueForKey(const QString &key) const
{
    // These keys must match the ones the list controller uses for its columns, sorting and search.
    if (key == QLatin1String("contactClassString"))
        return contactClassString();
    if (key == QLatin1String("contactInfoString"))
        return contactInfoString();
    return KRDataObject::valueForKey(key);
}

QVariant ContactDuplicatesTableViewController_DataObject::valueForKeyPath(const QString &keyPath) const
{
    // The sort menu orders by the record's names ("contact.nameLast").
    static const QString prefix = QStringLiteral("contact.");
    if (keyPath.startsWith(prefix)) {
        // Ends here with an invalid value instead of passing a record path to the base class.
        if (!m_contact)
            return {};
        // Removing the 8 characters of the prefix turns "contact.nameLast" into "nameLast". The
        // view refers to keyPath's own characters, which last for the whole call.
        const QStringView key = QStringView(keyPath).mid(prefix.size());
        return contactNameForKey(*m_contact, key);
    }
    return KRDataObject::valueForKeyPath(keyPath);
}
