// The system contact records of a contact: the address-book person built
// through the contact's card and the client's temporary marks in the user's
// address book.

#include "interchange/ABAddressBook.h"
#include "interchange/KRContactConversions.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"

#include <QDebug>

namespace {

// Marks the people and groups that the client adds for a short time. The value stored is the
// integer 1 and deleteTemporaryAddressBookRecords searches for that same 1, so the inserts and the
// search must be changed together.
const QString TemporaryRecordProperty = QStringLiteral("com.corvan.isTemporaryRecord");
const QString ContactProperty = QStringLiteral("com.corvan.contact");

ABAddressBook *addressBook()
{
    ABAddressBook *book = ABAddressBook::sharedAddressBook();
    if (!book)
        qWarning("Can't access the address book");
    return book;
}

} // namespace

// A type of 0 is taken to mean that the property is not registered yet, so calling this again adds
// nothing twice. Groups get the temporary mark alone, because the row information goes into person
// records.
void KRContactManager::createCorvanAddressBookProperties()
{
    ABAddressBook *book = addressBook();
    if (!book)
        return;
    using Kind = ABAddressBook::RecordKind;
    if (book->typeOfProperty(TemporaryRecordProperty, Kind::Person) == 0)
        book->addPropertiesAndTypes({{TemporaryRecordProperty, ABAddressBook::IntegerProperty}},
                                    Kind::Person);
    if (book->typeOfProperty(ContactProperty, Kind::Person) == 0)
        book->addPropertiesAndTypes({{ContactProperty, ABAddressBook::DictionaryProperty}}, Kind::Person);
    if (book->typeOfProperty(TemporaryRecordProperty, Kind::Group) == 0)
        book->addPropertiesAndTypes({{TemporaryRecordProperty, ABAddressBook::IntegerProperty}}, Kind::Group);
    book->save();
}

std::optional<ABGroup>
KRContactManager::createCorvanTemporaryAddressBookGroupWithName(const QString &name,
                                                                bool deleteCurrentTemporaryRecords)
{
    ABAddressBook *book = addressBook();
    // An empty name is turned away before anything is registered or deleted, so a failed call of
    // this kind leaves the existing temporary records in place.
    if (!book || name.isEmpty())
        return std::nullopt;
    createCorvanAddressBookProperties();
    // The old records go before the new group is added: the group carries the same mark and would
    // otherwise be deleted with them.
    if (deleteCurrentTemporaryRecords)
        deleteTemporaryAddressBookRecords();
    ABGroup group;
    group.name = name;
    group.customProperties.insert(TemporaryRecordProperty, 1);
    group.uid = book->addRecord(group);
    if (!book->save())
        return std::nullopt;
    return group;
}

void KRContactManager::deleteTemporaryAddressBookRecords()
{
    ABAddressBook *book = addressBook();
    if (!book)
        return;
    using Kind = ABAddressBook::RecordKind;
    for (const Kind kind : {Kind::Person, Kind::Group}) {
        // A kind for which the mark is not registered is passed over without a search.
        if (book->typeOfProperty(TemporaryRecordProperty, kind) == 0)
            continue;
        for (const QString &uid : book->recordsMatching(TemporaryRecordProperty, 1, kind))
            book->removeRecord(uid);
    }
    book->save();
}

// Adds the contact as a marked person with its row information. The custom properties are not
// registered here; createCorvanTemporaryAddressBookGroupWithName does that, so the group should
// come from there.
std::optional<ABPerson> KRContactManager::addTemporaryContactToAddressBook(const CorvanContact *contact,
                                                                           const ABGroup &group)
{
    ABAddressBook *book = addressBook();
    if (!book)
        return std::nullopt;
    std::optional<ABPerson> person = completeABPersonFromCorvanContact(contact, true, true);
    if (!person)
        return std::nullopt;
    // addMember needs the identifier that addRecord returns, so the record goes in first. The one
    // save then covers both the person and the membership.
    person->uid = book->addRecord(*person);
    book->addMember(*person->uid, group.uid);
    if (!book->save())
        return std::nullopt;
    return person;
}

std::optional<ABPerson> KRContactManager::completeABPersonFromCorvanContact(const CorvanContact *contact,
                                                                            bool isTemporaryRecord,
                                                                            bool includeContactRowInfo)
{
    if (!contact)
        return std::nullopt;
    // The card maker takes shared pointers, so it is given one that owns a copy, and the caller's
    // contact stays the caller's.
    const std::optional<QByteArray> vCard =
        vCardFromCorvanContacts({std::shared_ptr<const CorvanContact>(contact->copy())});
    if (!vCard)
        return std::nullopt;
    std::optional<ABPerson> person = ABPerson::fromVCard(*vCard);
    if (!person)
        return std::nullopt;
    // The record's note, whatever the card made of it.
    if (contact->note)
        person->note = contact->note;
    if (isTemporaryRecord)
        person->customProperties.insert(TemporaryRecordProperty, 1);
    if (includeContactRowInfo)
        person->customProperties.insert(ContactProperty, rowInfoForCorvanContact(contact));
    return person;
}

// Unlike completeABPersonFromCorvanContact, this sets neither the temporary mark nor the row
// information.
std::optional<CNContact> KRContactManager::completeCNContactFromCorvanContact(const CorvanContact *contact)
{
    if (!contact)
        return std::nullopt;
    const std::optional<QByteArray> vCard =
        vCardFromCorvanContacts({std::shared_ptr<const CorvanContact>(contact->copy())});
    QString error;
    QList<CNContact> contacts;
    if (vCard)
        contacts = KRContactConversions::contactsWithData(*vCard, &error);
    else
        error = QStringLiteral("no vCard could be made of the contact");
    // An empty list stands for both failures: no card could be made, or the card gave no contact.
    if (contacts.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("KRContactManager Problem creating contactArray with error: %1").arg(error);
        return std::nullopt;
    }
    CNContact copy = contacts.first();
    // Without a note in the contact, whatever the card gave is left as it is.
    if (contact->note) {
        if (copy.person.note == contact->note) {
            qDebug("YAY! - note did carry over to CNContact");
        } else {
            qDebug("BOO! - note did not carry over to CNContact");
            copy.person.note = contact->note;
        }
    }
    return copy;
}
