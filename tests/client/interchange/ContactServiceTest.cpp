// The contact service against the real server, with a second connection
// standing in for another workstation: single-row writes and their refusals,
// the duplicate count (accents, case, the office chart, LIKE wildcards typed
// in a name), cards of stored contacts with their details, the round trip
// of every kind through export and import, imports that skip a bad card and
// store the rest, and the CSV contact list.

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDTransactionScope.h"
#include "interchange/ABAddressBook.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/ContactRowOperations.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRCSVReader.h"
#include "interchange/KRContactConversions.h"
#include "interchange/KRContactManager.h"
#include "interchange/VCardCodec.h"
#include "records/CorvanMetablob.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRCSVWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace ContactKinds;

namespace {

// Fixture for the contact tests. A test starts connected, with the detail tables empty and no
// contact but person 1, so the tests can compare plain table counts such as two rows in
// person_phone with what they inserted themselves. The helpers below keep the tests on one path:
// build a record, store it through the manager, then read the result back through the manager or
// with SQL.
class ContactServiceTest : public ScreenTest
{
protected:
    // The base class comes first, then the connection, then the cleaning, which needs both. A
    // failed ASSERT here keeps the test body from running, so a test does not count rows in tables
    // that were not cleaned.
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString why;
        ASSERT_TRUE(source().connectAndPublish(&why)) << why.toStdString();
        // Contacts of earlier tests go; the office chart (person 1) stays.
        QStringList statements;
        // Five kinds times five detail families give 25 statements, such as DELETE FROM
        // supplier_email. They come before the deletes of the contacts, so no detail row is left
        // naming a contact that is gone. Details of person 1 go as well.
        for (const char *kind : {"person", "location", "insurance_company", "supplier", "referrer"}) {
            for (const char *detail : {"phone", "address", "email", "website", "messaging"})
                statements.append(
                    QStringLiteral("DELETE FROM %1_%2").arg(QLatin1String(kind), QLatin1String(detail)));
        }
        // Person 1 outlives the tests, so its columns have to be reset: name_company is set by the
        // duplicate count test, and a referrer_id left in place would point at a row the last
        // statement deletes.
        statements << QStringLiteral("UPDATE person SET referrer_id = NULL, name_company = NULL")
                   << QStringLiteral("DELETE FROM person WHERE row_id <> 1")
                   << QStringLiteral("DELETE FROM location")
                   << QStringLiteral("DELETE FROM insurance_company")
                   << QStringLiteral("DELETE FROM supplier") << QStringLiteral("DELETE FROM referrer");
        QString error;
        ASSERT_TRUE(database().exec(statements.join(u';'), &error)) << error.toStdString();
    }

    KRContactManager &manager() { return KRContactManager::sharedInstance(); }
    CorvanQueries &queries() { return *source().queriesInstance(); }

    // Inserts a copy and returns the row as the server stored it, with its row ID. The static_cast
    // relies on the manager answering the class it was given. If the insert fails, the test is
    // marked failed and the contact comes back without a row ID, so the caller goes on with an
    // unsaved record.
    template<class Contact> Contact stored(Contact contact)
    {
        auto row = manager().insertRowForCorvanContact(&contact);
        EXPECT_TRUE(row);
        return row ? static_cast<Contact &>(*row) : contact;
    }

    // Sets the two names and nothing else. Without a row ID the record counts as new, which is
    // what insertRowForCorvanContact requires.
    static CorvanPerson person(const QString &first, const QString &last)
    {
        CorvanPerson person;
        person.nameFirst = first;
        person.nameLast = last;
        return person;
    }

    // The argument is pasted behind FROM as it stands, so callers may add a condition: "person
    // WHERE name_last = 'Smith'" counts the matching rows, "person_phone" the whole table.
    qint64 count(const QString &table)
    {
        return database().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }

    // Belongs to the fixture, so it is in place before SetUp runs. Tests read from it whether an
    // alert was shown, and queue an answer before a step that is expected to show one.
    ScriptedAlertPresenter alerts;
};

TEST_F(ContactServiceTest, InsertAnswersTheStoredRowAndRefusesRowsThatHaveOne)
{
    const CorvanPerson fresh = person(QStringLiteral("Ann"), QStringLiteral("Smith"));
    const auto row = manager().insertRowForCorvanContact(&fresh);
    ASSERT_TRUE(row);
    // A cast to a reference throws when the class is another, so this line also checks that the
    // answer has the class of the record handed in.
    const auto &storedPerson = dynamic_cast<const CorvanPerson &>(*row);
    ASSERT_TRUE(storedPerson.rowID);
    EXPECT_FALSE(fresh.rowID) << "the record handed in is not changed";
    EXPECT_EQ(storedPerson.dateCreated.has_value(), true) << "server-filled columns come back";

    // Already stored: nothing is sent.
    EXPECT_FALSE(manager().insertRowForCorvanContact(&storedPerson));
    // The refusal alone would not show that the server was left alone; the count of 1 shows that
    // no second Smith was written.
    EXPECT_EQ(count(QStringLiteral("person WHERE name_last = 'Smith'")), 1);

    // One phone record inserts several rows, changed in between.
    CorvanPersonPhone phone;
    phone.personID = storedPerson.rowID;
    phone.type = 4;
    phone.number = QStringLiteral("555-0101");
    ASSERT_TRUE(manager().insertRowForCorvanPhone(&phone));
    phone.type = 2;
    phone.number = QStringLiteral("555-0102");
    const auto home = manager().insertRowForCorvanPhone(&phone);
    ASSERT_TRUE(home);
    // The owner is read from the returned row, not from the record sent, so this checks that the
    // person's ID was stored with the number.
    EXPECT_EQ(KRContactManager::contactIDForCorvanPhone(home.get()), storedPerson.rowID);
    EXPECT_EQ(count(QStringLiteral("person_phone")), 2);
}

TEST_F(ContactServiceTest, UpdatesSendOnlyChangesAndRefuseRowsChangedElsewhere)
{
    const CorvanPerson fetched = stored(person(QStringLiteral("Ann"), QStringLiteral("Smith")));

    // An equal copy answers the fetched record, even without a connection.
    source().loseConnection();
    // The connection is gone at this point, so an answer can come only from the comparison of the
    // two records and not from the server.
    const auto same = manager().updateExistingContact(&fetched, &fetched);
    ASSERT_TRUE(same);
    EXPECT_TRUE(dynamic_cast<const CorvanPerson &>(*same) == fetched);
    // The updates below need the server again.
    ASSERT_TRUE(source().connectAndPublish());

    // Another class: refused.
    CorvanLocation location;
    EXPECT_FALSE(manager().updateExistingContact(&fetched, &location));

    CorvanPerson edited = fetched;
    edited.nameFirst = QStringLiteral("Anne");
    const auto updated = manager().updateExistingContact(&fetched, &edited);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->nameFirst, QStringLiteral("Anne"));

    // Another workstation changed the row since it was read: refused, and
    // the other workstation's change stands.
    OtherWorkstation other(database());
    // This update goes through a connection of its own, so the manager is not told of it and its
    // record still says Smith.
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE person SET name_last = 'Smythe' WHERE row_id = %1").arg(*fetched.rowID)));
    const CorvanPerson current = dynamic_cast<const CorvanPerson &>(*updated);
    // The late edit touches the note while the other workstation changed the last name. The update
    // is still refused: the whole row as read counts, not just the columns being edited.
    CorvanPerson again = current;
    again.note = QStringLiteral("late edit");
    EXPECT_FALSE(manager().updateExistingContact(&current, &again));
    // One string checks both columns: "Smythe" is the other workstation's name, and "-" stands for
    // a note that is still null. Without coalesce a null note would make the whole concatenation
    // null.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT name_last || coalesce(note, '-') FROM person WHERE row_id = %1")
                      .arg(*fetched.rowID)),
              QStringLiteral("Smythe-"));

    EXPECT_FALSE(manager().deleteRowForContact(nullptr));
    // The fetched record still says Ann Smith, while the row now says Anne Smythe. A delete is
    // held to the same rule as an update: the row must still be as it was read.
    EXPECT_TRUE(manager().deleteRowForContact(&fetched) == false) << "the row no longer holds what was read";
}

TEST_F(ContactServiceTest, KindDispatchAnswersByClass)
{
    const CorvanPerson p;
    const CorvanLocation l;
    const CorvanInsuranceCompany i;
    const CorvanSupplier s;
    const CorvanReferrer r;
    // The numbers name the kinds elsewhere too: the import tests pass 1 to import cards as
    // patients and 4 to import them as suppliers. A null contact has the number 0, which is no
    // kind.
    const QList<std::pair<const CorvanContact *, quint32>> kinds {{&p, 1}, {&l, 2}, {&i, 3},
                                                                  {&s, 4}, {&r, 5}, {nullptr, 0}};
    for (const auto &[contact, number] : kinds)
        EXPECT_EQ(KRContactManager::contactTypeForContact(contact), number);
    // The second argument is the kind. 0 and 6 lie just outside the range 1 to 5 and give no
    // query, while 1 does.
    EXPECT_FALSE(KRContactManager::contactWithRowIDQueryForContactWithRowID(1, 6));
    EXPECT_FALSE(KRContactManager::contactWithRowIDQueryForContactWithRowID(1, 0));
    EXPECT_TRUE(KRContactManager::contactWithRowIDQueryForContactWithRowID(1, 1));
    EXPECT_TRUE(KRContactManager::corvanLocationFromContact(&l));
    EXPECT_FALSE(KRContactManager::corvanLocationFromContact(&p));

    // Row information names the record by class and row ID.
    CorvanReferrer referrer;
    // SetUp emptied the referrer table, so no row 41 exists. The record that comes back can have
    // been built only from the row information itself.
    referrer.rowID = 41;
    const auto back = manager().corvanContactFromRowInfo(manager().rowInfoForCorvanContact(&referrer));
    ASSERT_TRUE(back);
    EXPECT_EQ(KRContactManager::contactTypeForContact(back.get()), 5u);
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(back.get()), 41);
}

// The stored rows are chosen in pairs, so that a wildcard let through to LIKE would find one row
// too many.
TEST_F(ContactServiceTest, DuplicateCountMatchesNamesAsTypedNotAsPatterns)
{
    CorvanReferrer referrer;
    // Stored in small letters without accents and with a double last name. The typed "ZOË" and
    // "LEFÈVRE" must find it, so case and accents are ignored and part of the last name is enough.
    referrer.nameFirst = QStringLiteral("zoe");
    referrer.nameLast = QStringLiteral("lefevre-martin");
    stored(referrer);
    CorvanLocation dental;
    // The trap for the percent sign: as a pattern, "100% Dental" would also match "1000 Dental"
    // and the count would be 2 instead of 1.
    dental.nameCompany = QStringLiteral("1000 Dental");
    stored(dental);
    CorvanSupplier percent;
    // The row that the typed "100% Dental" should find. The text sits in the middle of the name,
    // so a company matches wherever the typed text occurs in it.
    percent.nameCompany = QStringLiteral("The 100% Dental Supply");
    stored(percent);
    CorvanSupplier underscore;
    underscore.nameCompany = QStringLiteral("ab_c labs");
    stored(underscore);
    CorvanSupplier abxc;
    // The trap for the underscore: as a pattern, "ab_c" would match "abxc" too and give 2.
    abxc.nameCompany = QStringLiteral("abxc labs");
    stored(abxc);
    // Gives person 1 a company that contains "dental". If the office chart were counted, the
    // company-only case would give 3 instead of 2.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE person SET name_company = 'Office Dental' WHERE row_id = 1")));

    struct Case
    {
        const char *name;
        // An empty optional is a field that was not typed. A blank such as " " is a typed value,
        // and the cases treat the two differently.
        std::optional<QString> company, first, last;
        qint64 expected;
    };
    // In the second case the company alone would find the location and the supplier, yet the blank
    // last name brings the count to 0. In the third nothing but the company is given, and those
    // same two rows make the 2.
    const QList<Case> cases {
        {"capitals and accents", std::nullopt, QStringLiteral("ZOË"), QStringLiteral("LEFÈVRE"), 1},
        {"a blank last name matches nothing", QStringLiteral("Dental"), QStringLiteral("Zoe"),
         QStringLiteral(" "), 0},
        {"company only: all kinds, never the office chart", QStringLiteral("dental"), std::nullopt,
         std::nullopt, 2},
        {"a percent sign is a percent sign", QStringLiteral("100% Dental"), std::nullopt, std::nullopt, 1},
        {"an underscore is an underscore", QStringLiteral("ab_c"), std::nullopt, std::nullopt, 1},
    };
    for (const Case &c : cases) {
        CorvanPerson typed;
        typed.nameCompany = c.company;
        typed.nameFirst = c.first;
        typed.nameLast = c.last;
        // The answer is an optional, and an empty one equals no number. A count that failed is
        // therefore not mistaken for the expected 0.
        EXPECT_EQ(manager().duplicateCountForContact(&typed), c.expected) << c.name;
    }
    source().loseConnection();
    CorvanPerson any;
    // Without a connection there is no answer at all, which a caller can tell from "no
    // duplicates".
    EXPECT_FALSE(manager().duplicateCountForContact(&any));
}

TEST_F(ContactServiceTest, CardsListEachDetailOnceAndLocationsFirst)
{
    const CorvanPerson ann = stored(person(QStringLiteral("Ann"), QStringLiteral("Smith")));
    // Two phones here and three addresses below, on purpose unequal. A single query joining both
    // families would return 2 x 3 = 6 rows, so the counts 2 and 3 further down show that no detail
    // was multiplied.
    for (int i = 0; i < 2; ++i) {
        CorvanPersonPhone phone;
        phone.personID = ann.rowID;
        phone.type = i + 1;
        phone.number = QStringLiteral("555-010%1").arg(i);
        ASSERT_TRUE(manager().insertRowForCorvanPhone(&phone));
    }
    for (int i = 0; i < 3; ++i) {
        CorvanPersonAddress address;
        address.personID = ann.rowID;
        address.type = i + 1;
        address.city = QStringLiteral("City %1").arg(i);
        ASSERT_TRUE(manager().insertRowForCorvanAddress(&address));
    }
    CorvanLocation clinic;
    clinic.nameCompany = QStringLiteral("Main/Clinic");
    // The stored row replaces the local one because a card is written from the row ID, which the
    // unsaved clinic does not have.
    clinic = stored(clinic);

    // The person is first in this list but the clinic is first in the file, so the order of the
    // cards follows the kind and not the list.
    const KRContactList contacts {std::make_shared<CorvanPerson>(ann),
                                  std::make_shared<CorvanLocation>(clinic)};
    const std::optional<QByteArray> file = manager().vCardFromCorvanContacts(contacts);
    ASSERT_TRUE(file);
    const QList<QByteArray> cards = KRAddressBookConversions::vCardsBySplittingData(*file);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(ABPerson::fromVCard(cards[0])->organization, QStringLiteral("Main/Clinic"));
    const ABPerson read = *ABPerson::fromVCard(cards[1]);
    EXPECT_EQ(read.phones->size(), 2);
    EXPECT_EQ(read.addresses->size(), 3);

    // Records without row IDs: the kind writer fails, the mixed one has
    // nothing to write.
    const CorvanPerson unsaved = person(QStringLiteral("No"), QStringLiteral("Row"));
    EXPECT_FALSE(manager().vCardFromCorvanPersons({unsaved}));
    // Unlike the line above, the optional is filled here and holds empty data: the mixed writer
    // passes over records it cannot look up and does not treat that as a failure.
    EXPECT_EQ(manager().vCardFromCorvanContacts({std::make_shared<CorvanPerson>(unsaved)}), QByteArray());

    // File names.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    ASSERT_TRUE(strings);
    EXPECT_EQ(manager().vCardExportFileNameForCorvanContacts({contacts[1]}),
              QStringLiteral("Main_Clinic.vcf"));
    // The first contact names the file and the rest are counted, 3 - 1 = 2. The same person is
    // listed twice and counts twice, so the list is not reduced to distinct contacts.
    const KRContactList three {contacts[1], contacts[0], contacts[0]};
    EXPECT_EQ(manager().vCardExportFileNameForCorvanContacts(three),
              QStringLiteral("Main_Clinic and 2 others.vcf"));
    // An empty list has no first contact to take a name from, so there is no file name.
    EXPECT_FALSE(manager().vCardExportFileNameForCorvanContacts({}));
}

// Stores the records of every family for a contact of the kind, writes its
// card from the database, imports the card as a new contact of the same
// kind and compares what was stored field by field.
template<class K> void expectStoredRoundTrip(KRContactManager &manager, CorvanQueries &queries)
{
    // The same lines run for five kinds; the class name in the trace tells which of them failed.
    SCOPED_TRACE(K::Contact::ClassName);
    typename K::Contact contact;
    // Semicolon and comma separate parts of a value in a vCard, and a line break ends a property.
    // The company and the note survive the trip only if these are escaped when written and
    // restored when read.
    contact.nameCompany = QStringLiteral("Bay; Clinic, Inc.");
    contact.nameFirst = QStringLiteral("Zoë");
    contact.nameLast = QStringLiteral("Ng");
    contact.nameNickname = QStringLiteral("Z");
    contact.dateOfBirth = QDate(1980, 7, 4);
    contact.note = QStringLiteral("two\nlines, one; note");
    contact.type = 1;
    const auto first = manager.insertRowForCorvanContact(&contact);
    ASSERT_TRUE(first);
    const auto &original = dynamic_cast<const typename K::Contact &>(*first);

    typename K::Phone phone;
    phone.type = 7;
    phone.number = QStringLiteral("+1 555 0100");
    typename K::Address address;
    address.type = 3;
    // The custom name is what the card carries as the label; the last check of this function looks
    // for it after the import.
    address.typeCustomName = QStringLiteral("Annex");
    address.street = QStringLiteral("1 Rue d'Été\nSuite 2");
    address.country = QStringLiteral("Canada");
    typename K::Email email;
    email.type = 1;
    email.email = QStringLiteral("zoe@example.org");
    typename K::Website website;
    website.type = 1;
    website.URL = QStringLiteral("https://example.org");
    typename K::Messaging messaging;
    messaging.type = 2;
    messaging.service = 9;
    messaging.username = QStringLiteral("zoe.ng");
    // The owner column has another name in each kind's tables. ownerID gives a reference to it, so
    // one loop can set it for the five records. This has to follow the insert of the contact,
    // which supplies the row ID.
    for (auto *owner :
         {&ownerID(phone), &ownerID(address), &ownerID(email), &ownerID(website), &ownerID(messaging)})
        *owner = original.rowID;
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, phone));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, address));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, email));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, website));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, messaging));

    // The record handed over holds no details; the writer finds them in the database by row ID.
    // That is why they had to be inserted first.
    const auto card = manager.vCardFromCorvanContacts({std::make_shared<typename K::Contact>(original)});
    ASSERT_TRUE(card);
    QDError error;
    const auto imported = manager.importVCard(*card, K::number, &error);
    ASSERT_TRUE(imported) << error.description().toStdString();
    ASSERT_EQ(imported->stored.size(), 1);
    // The import made a new row, so the copy has its own row ID and its own details. The fields to
    // compare are therefore listed by name instead of comparing the whole records.
    const auto &copy = dynamic_cast<const typename K::Contact &>(*imported->stored.first());
    for (const char *field :
         {"nameCompany", "nameFirst", "nameLast", "nameNickname", "dateOfBirth", "note", "type"})
        EXPECT_EQ(copy.value(field), original.value(field)) << field;

    // The details as stored for the copy, without their keys.
    const auto card2 = manager.vCardFromCorvanContacts({std::make_shared<typename K::Contact>(copy)});
    ASSERT_TRUE(card2);
    // Parsing both cards leaves labels and values without row IDs or owner IDs, so the details of
    // two different contacts can be compared directly.
    const ABPerson a = *ABPerson::fromVCard(*card), b = *ABPerson::fromVCard(*card2);
    EXPECT_EQ(a.phones, b.phones);
    EXPECT_EQ(a.addresses, b.addresses);
    EXPECT_EQ(a.emails, b.emails);
    EXPECT_EQ(a.urls, b.urls);
    EXPECT_EQ(a.instantMessages, b.instantMessages);
    // Two missing lists would be equal as well and pass the comparisons above. This makes sure
    // that an address really arrived, and guards the access on the next line.
    ASSERT_TRUE(b.addresses);
    EXPECT_EQ(b.addresses->first().label, QStringLiteral("Annex"));
}

TEST_F(ContactServiceTest, EveryKindRoundTripsThroughExportAndImport)
{
    // A failed ASSERT inside the helper returns from the helper alone, so the other kinds are
    // still tried.
    expectStoredRoundTrip<Kind<CorvanPerson>>(manager(), queries());
    expectStoredRoundTrip<Kind<CorvanLocation>>(manager(), queries());
    expectStoredRoundTrip<Kind<CorvanInsuranceCompany>>(manager(), queries());
    expectStoredRoundTrip<Kind<CorvanSupplier>>(manager(), queries());
    expectStoredRoundTrip<Kind<CorvanReferrer>>(manager(), queries());
}

// The contact-store contact of a stored contact reads back, through the
// store's own factories, into the stored names and detail rows.
template<class K>
void expectContactStoreCompletion(KRContactManager &manager, CorvanQueries &queries, qint32 type)
{
    // As in the round trip above, the trace names the kind that failed.
    SCOPED_TRACE(K::Contact::ClassName);
    typename K::Contact contact;
    contact.nameCompany = QStringLiteral("Bay Clinic");
    contact.nameFirst = QStringLiteral("Zoë");
    contact.nameLast = QStringLiteral("Ng");
    contact.nameTitle = QStringLiteral("Dr.");
    contact.dateOfBirth = QDate(1979, 2, 28);
    contact.note = QStringLiteral("two\nlines");
    contact.type = type;
    const auto row = manager.insertRowForCorvanContact(&contact);
    ASSERT_TRUE(row);
    const auto &original = dynamic_cast<const typename K::Contact &>(*row);

    typename K::Phone phone;
    phone.type = 4;
    phone.number = QStringLiteral("+1 555 0100");
    typename K::Address address;
    // Goes in as type 20 with a custom name and comes back as type 3 with the same name: the label
    // travels as text, and the number 20 is not kept. The expected address row below depends on
    // this.
    address.type = 20;
    address.typeCustomName = QStringLiteral("Annex");
    address.city = QStringLiteral("Trois-Rivières");
    typename K::Email email;
    email.type = 2;
    email.email = QStringLiteral("zoe@example.org");
    typename K::Website website;
    website.type = 1;
    website.URL = QStringLiteral("https://example.org");
    typename K::Messaging messaging;
    messaging.type = 2;
    messaging.service = 9;
    messaging.username = QStringLiteral("zoe.ng");
    for (auto *owner :
         {&ownerID(phone), &ownerID(address), &ownerID(email), &ownerID(website), &ownerID(messaging)})
        *owner = original.rowID;
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, phone));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, address));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, email));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, website));
    ASSERT_TRUE(ContactRowOperations::insertRow(queries, messaging));

    // The contact passed in has no details of its own. Completing it means fetching them by row
    // ID, so the rows inserted above must be in place.
    const std::optional<CNContact> completed = manager.completeCNContactFromCorvanContact(&original);
    ASSERT_TRUE(completed);
    const KRContactConversions &store = KRContactConversions::sharedInstance();
    const auto back = store.corvanFromCNContact<typename K::Contact>(*completed);
    // The company is not in this list; it is checked through the label below, where it stands in
    // brackets. The title is compared here because the label leaves it out.
    for (const char *field : {"nameFirst", "nameLast", "nameTitle", "dateOfBirth", "note", "type"})
        EXPECT_EQ(back.value(field), original.value(field)) << field;
    EXPECT_EQ(store.bestNameLabelForCNContact(*completed), QStringLiteral("Ng, Zoë  (Bay Clinic)"));

    // Detail rows as (type, custom name, value).
    auto rows = [](const auto &list, auto value) {
        // Turns a list of details into lines such as "4||+1 555 0100", where the empty middle part
        // means no custom name. The value function picks the column that differs from family to
        // family.
        QStringList texts;
        // No details at all reads as an empty list, so the comparison fails with a readable
        // difference instead of reading an empty optional. A missing type shows as -1, which
        // cannot be confused with type 0.
        for (const auto &r : list.value_or(std::remove_cvref_t<decltype(*list)>()))
            texts << QStringLiteral("%1|%2|%3")
                         .arg(r.type.value_or(-1))
                         .arg(r.typeCustomName.value_or(QString()), value(r));
        return texts;
    };
    EXPECT_EQ(rows(store.corvanDetailsFromCNContact<typename K::Phone>(*completed),
                   [](const auto &r) { return *r.number; }),
              QStringList {"4||+1 555 0100"});
    EXPECT_EQ(rows(store.corvanDetailsFromCNContact<typename K::Address>(*completed),
                   [](const auto &r) { return *r.city; }),
              QStringList {"3|Annex|Trois-Rivières"});
    EXPECT_EQ(rows(store.corvanDetailsFromCNContact<typename K::Email>(*completed),
                   [](const auto &r) { return *r.email; }),
              QStringList {"2||zoe@example.org"});
    EXPECT_EQ(rows(store.corvanDetailsFromCNContact<typename K::Website>(*completed),
                   [](const auto &r) { return *r.URL; }),
              QStringList {"1||https://example.org"});
    // The service number is appended to the user name, "zoe.ng" and 9 giving "zoe.ng9", so one
    // text checks both columns.
    EXPECT_EQ(rows(store.corvanDetailsFromCNContact<typename K::Messaging>(*completed),
                   [](const auto &r) { return *r.username + QString::number(r.service.value_or(0)); }),
              QStringList {"2||zoe.ng9"});
}

TEST_F(ContactServiceTest, EveryKindCompletesAsAContactStoreContactAndReadsBack)
{
    expectContactStoreCompletion<Kind<CorvanPerson>>(manager(), queries(), 0);
    expectContactStoreCompletion<Kind<CorvanLocation>>(manager(), queries(), 1);
    expectContactStoreCompletion<Kind<CorvanInsuranceCompany>>(manager(), queries(), 0);
    expectContactStoreCompletion<Kind<CorvanSupplier>>(manager(), queries(), 1);
    expectContactStoreCompletion<Kind<CorvanReferrer>>(manager(), queries(), 0);
    EXPECT_FALSE(manager().completeCNContactFromCorvanContact(nullptr));
}

// Builds a card straight from an address book record, without the database, so what an import
// stores can have come only from the card. An empty phone leaves the list unset and no phone is
// put in the card.
QByteArray card(const QString &first, const QString &last, const QString &phone = QString())
{
    ABPerson person;
    person.firstName = first;
    person.lastName = last;
    if (!phone.isEmpty())
        person.phones = ABMultiValue<QString> {{kABPhoneMobileLabel, phone}};
    return person.vCardRepresentation();
}

TEST_F(ContactServiceTest, ImportSkipsABadCardAndStoresTheRest)
{
    QList<QByteArray> cards;
    // The numbers run from 555-0101 to 555-0110, padded to two digits. Card i = 5 gets an empty
    // last name and should be the one refused, leaving 10 - 1 = 9.
    for (int i = 1; i <= 10; ++i)
        // The fifth has no last name, which a patient needs.
        cards.append(card(QStringLiteral("Pat%1").arg(i), i == 5 ? QString() : QStringLiteral("Import"),
                          QStringLiteral("555-01%1").arg(i, 2, 10, QLatin1Char('0'))));
    QDError error;
    const auto result =
        manager().importPersonVCard(KRAddressBookConversions::vCardByCombiningVCards(cards), &error);
    ASSERT_TRUE(result) << error.description().toStdString();
    EXPECT_EQ(result->stored.size(), 9);
    ASSERT_EQ(result->failures.size(), 1);
    // The index counts from 0, so the fifth card is 4.
    EXPECT_EQ(result->failures.first().cardIndex, 4);
    EXPECT_EQ(result->failures.first().cardName, QStringLiteral("Pat5"));
    EXPECT_FALSE(result->failures.first().reason.isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "an import reports, it does not stop at an alert";

    // Committed: another workstation sees exactly what the summary says.
    OtherWorkstation other(database());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM person WHERE name_last = 'Import'")),
              QStringLiteral("9"));
    // Nine phones for nine people: the number on the refused card was not stored without its
    // owner.
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM person_phone")), QStringLiteral("9"));
    // The session is still usable.
    const CorvanPerson after = person(QStringLiteral("After"), QStringLiteral("Import"));
    EXPECT_TRUE(manager().insertRowForCorvanContact(&after));
}

TEST_F(ContactServiceTest, ImportSkipsACardWhoseDetailTheServerRefuses)
{
    // A detail the server refuses (a phone number beyond its column) takes
    // its own contact back with it, and only that one.
    ASSERT_TRUE(database().exec(
        QStringLiteral("ALTER TABLE person_phone ADD CONSTRAINT short_numbers CHECK (length(number) < 20)")));
    // The middle number has 40 digits and breaks the limit of fewer than 20; the outer two have
    // three digits. A good card on either side shows that neither earlier nor later contacts are
    // lost.
    const QByteArray file = KRAddressBookConversions::vCardByCombiningVCards(
        {card(QStringLiteral("Ok"), QStringLiteral("One"), QStringLiteral("555")),
         card(QStringLiteral("Too"), QStringLiteral("Long"), QString(40, u'5')),
         card(QStringLiteral("Ok"), QStringLiteral("Three"), QStringLiteral("556"))});
    const auto result = manager().importPersonVCard(file);
    // Dropped before the result is checked. A failed ASSERT leaves the test at once, and the
    // constraint would then stay on the table for the tests that follow.
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE person_phone DROP CONSTRAINT short_numbers")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stored.size(), 2);
    ASSERT_EQ(result->failures.size(), 1);
    EXPECT_EQ(result->failures.first().cardIndex, 1);
    // 'Long' is in the list so that a person left behind without the refused phone would be
    // noticed, as a count of 3.
    EXPECT_EQ(count(QStringLiteral("person WHERE name_last IN ('One', 'Long', 'Three')")), 2);
    EXPECT_EQ(count(QStringLiteral("person_phone")), 2);
}

TEST_F(ContactServiceTest, ImportInsideTheCallersTransactionLeavesTheCommitToTheCaller)
{
    {
        // The scope covers the same session the import uses, so the import runs inside a
        // transaction it did not open.
        QDTransactionScope caller(queries());
        ASSERT_TRUE(caller.isActive());
        const auto result = manager().importPersonVCard(card(QStringLiteral("Held"), QStringLiteral("Back")));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->stored.size(), 1);
        // The import has already reported one stored contact. That the rollback still removes it,
        // as the count of 0 below shows, proves that the import did not commit.
        caller.rollback();
    }
    EXPECT_EQ(count(QStringLiteral("person WHERE name_last = 'Back'")), 0);
    // Data without a card gives no result at all, as opposed to a summary with nothing stored.
    EXPECT_FALSE(manager().importPersonVCard(QByteArray("no cards here")));
}

// The folder comes from a macro set by the build. A file that cannot be opened marks the test
// failed and yields empty data.
QByteArray vCardFixture(const char *name)
{
    QFile file(QDir(QStringLiteral(CORVAN_VCARD_FIXTURES_DIR)).filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Cards of the standards' examples, a phone's quoted-printable 2.1 card and
// an address book's card with X-ABLabel items, imported as patients and read
// back from the database: each value is in a column or named in the
// summary's line for its card.
TEST_F(ContactServiceTest, PeerCardsImportWithEveryValueStoredOrNamed)
{
    const QList<QByteArray> files {vCardFixture("rfc2426-authors.vcf"), vCardFixture("rfc6350-author.vcf"),
                                   vCardFixture("vcard21-quoted-printable.vcf"),
                                   vCardFixture("addressbook-ablabel.vcf")};
    QDError error;
    const auto result = manager().importVCards(files, 1, &error);
    ASSERT_TRUE(result) << error.description().toStdString();
    // Four files give five stored contacts, since the first file holds two cards. The index in the
    // summary runs on across the files: the second file's card is 2, and the last file's is 4.
    ASSERT_EQ(result->stored.size(), 5);
    EXPECT_TRUE(result->failures.isEmpty());

    auto text = [&](const QString &sql) { return database().scalar(sql); };
    // Joins one column expression over the details of the person with that last name, in the order
    // the rows were inserted, separated by " / ". A single string thus checks values, number and
    // order together. The last name is read as UTF-8 because one of them has an umlaut.
    auto ofPerson = [&](const char *table, const char *columns, const char *last) {
        return text(
            QStringLiteral("SELECT string_agg(%1, ' / ' ORDER BY d.row_id) FROM %2 d JOIN person p ON "
                           "p.row_id = d.person_id WHERE p.name_last = '%3'")
                .arg(QLatin1String(columns), QLatin1String(table), QString::fromUtf8(last)));
    };
    // Gives type:custom name:number, so "1::" is type 1 without a custom name. The coalesce is
    // needed: a null name would make the whole expression null, and string_agg leaves nulls out,
    // so the phone would vanish from the result.
    const char *phone = "d.type || ':' || coalesce(d.type_custom_name, '') || ':' || d.number";
    EXPECT_EQ(ofPerson("person_phone", phone, "Dawson"), "1::+1-919-676-9515 / 7::+1-919-676-9564");
    EXPECT_EQ(ofPerson("person_email", "d.email", "Dawson"),
              "Frank_Dawson@Lotus.com / fdawson@earthlink.net");
    EXPECT_EQ(ofPerson("person_website", "d.url", "Dawson"), "http://home.earthlink.net/~fdawson");
    EXPECT_EQ(ofPerson("person_address", "d.street || '|' || d.city || '|' || d.postal_code", "Howes"),
              "501 E. Middlefield Rd.|Mountain View|94043");

    // The standard's 4.0 card: a man's card, the "work,cell" number a mobile
    // one (type 4), which the text-message confirmation offers.
    EXPECT_EQ(text("SELECT gender || '|' || name_company || '|' || name_suffix FROM person WHERE name_last = "
                   "'Perreault'"),
              "1|Viagenie|ing. jr,M.Sc.");
    EXPECT_EQ(ofPerson("person_phone", phone, "Perreault"),
              "1::+1-418-656-9254 ext. 102 / 4::+1-418-262-6501");
    EXPECT_EQ(ofPerson("person_address", "d.street || '|' || d.city", "Perreault"),
              "2875 Laurier\nSuite D2-630|Quebec");

    // Quoted-printable line breaks are stored as line feeds, as on every
    // other path.
    EXPECT_EQ(text("SELECT note FROM person WHERE name_last = 'Müller'"),
              "Erste Zeile\nZweite Zeile mit Ärger\nDritte Zeile");
    EXPECT_EQ(ofPerson("person_address", "d.street", "Müller"), "Hauptstraße 5\nHinterhaus");
    EXPECT_EQ(ofPerson("person_phone", phone, "Müller"),
              "1::+49 30 1234567 / 4::+49 170 1234567 / 6::+49 30 7654321");
    EXPECT_EQ(count(QStringLiteral("person WHERE note LIKE '%' || chr(13) || '%'")), 0);
    EXPECT_EQ(count(QStringLiteral("person_address WHERE street LIKE '%' || chr(13) || '%'")), 0);

    // The address book's card: its own labels and the user's.
    EXPECT_EQ(ofPerson("person_email", "d.type || ':' || coalesce(d.type_custom_name, '') || ':' || d.email",
                       "Nguyen"),
              "2::zoe@home.example / 4:Clinic:zoe@clinic.example");
    EXPECT_EQ(ofPerson("person_phone", phone, "Nguyen"), "4::+1 555 0101 / 6::+1 555 0102");
    EXPECT_EQ(ofPerson("person_messaging", "d.type || ':' || d.service || ':' || d.username", "Nguyen"),
              "2:9:zoe.nguyen");
    EXPECT_EQ(text("SELECT name_middle || '|' || name_nickname || '|' || date_of_birth FROM person WHERE "
                   "name_last = 'Nguyen'"),
              "Anh|Zo|1988-03-14");

    // The summary names what no column holds, card by card; the cards whose
    // every value was stored have no line.
    QStringList notKept;
    // Lines are written as index and reason. Indexes 0, 1 and 3 must be absent, because the
    // comparison is with the complete list and not with selected entries.
    for (const KRVCardImportFailure &line : result->notKept)
        notKept << QStringLiteral("%1 %2").arg(line.cardIndex).arg(line.reason);
    EXPECT_EQ(
        notKept,
        (QStringList {"2 Birthday: --0203; Anniversary: 20090808T1430-0500; Language: fr; Language: en; "
                      "Geographic Position: geo:46.772673,-71.282945; Public Key: "
                      "http://www.viagenie.ca/simon.perreault/simon.asc; Time Zone: -0500",
                      "4 Phonetic Name: Zo-ee; Phonetic Name: Win; Job Title: Hygienist; Date: 2015-06-20; "
                      "Related Name: Minh Nguyen"}));
}

TEST_F(ContactServiceTest, ImportSaysWhatToDoWithACompanysCardAndRefusesAnOversizedOne)
{
    // A proper card with a name and, further down, an end line, so that its size is the reason for
    // the refusal and not its form.
    QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\n";
    // Each round adds 24 + 13 = 37 bytes, so 200000 rounds make about 7.4 million bytes in 400000
    // property lines.
    for (int i = 0; i < 200000; ++i)
        huge += "NOTE:Allergic to latex\r\nNICKNAME:Zo\r\n";
    huge += "END:VCARD\r\n";
    // The parts of the personal name are empty and the card is marked as a company, so there is no
    // last name to store for a patient.
    const QByteArray company = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Harbor Dental Lab\r\n"
                               "ORG:Harbor Dental Lab\r\nX-ABShowAs:COMPANY\r\nEND:VCARD\r\n";
    const auto result =
        manager().importVCards({company, huge, card(QStringLiteral("Ann"), QStringLiteral("Ok"))}, 1);
    ASSERT_TRUE(result);
    // The ordinary card comes last, behind both refused ones, and is still stored.
    EXPECT_EQ(result->stored.size(), 1);
    ASSERT_EQ(result->failures.size(), 2);
    EXPECT_EQ(result->failures.at(0).reason,
              KRContactManager::companyNotPatientText(QStringLiteral("Harbor Dental Lab")));
    // The sentence has to name the way out, importing the card as a supplier, which the end of
    // this test then does.
    EXPECT_TRUE(result->failures.at(0).reason.contains(QStringLiteral("supplier")))
        << result->failures.at(0).reason.toStdString();
    EXPECT_EQ(result->failures.at(1).reason, VCardCodec::tooLargeCardText());
    EXPECT_EQ(count(QStringLiteral("person WHERE name_last = 'Ng'")), 0);

    // The same company's card as a supplier is stored.
    const auto supplier = manager().importVCards({company}, 4);
    ASSERT_TRUE(supplier);
    EXPECT_EQ(supplier->stored.size(), 1);
}

TEST_F(ContactServiceTest, CsvContactListHasEqualLinesWithEmptySlots)
{
    // The names hold a quotation mark, a comma and, in the second one, a line break: the
    // characters that force a CSV field to be quoted and would otherwise shift columns or split a
    // line.
    const CorvanPerson ann = stored(person(QStringLiteral("Ann \"Nan\""), QStringLiteral("Smith, Jr")));
    const CorvanPerson bo = stored(person(QStringLiteral("Bo"), QStringLiteral("Line\nBreak")));
    // Three phones for one person and one for the other, so that the second line has slots to fill
    // up.
    for (const auto &[owner, phones] : QList<std::pair<CorvanPerson, int>> {{ann, 3}, {bo, 1}}) {
        for (int i = 0; i < phones; ++i) {
            CorvanPersonPhone phone;
            phone.personID = owner.rowID;
            phone.type = 1;
            phone.number = QStringLiteral("555-02%1").arg(i);
            ASSERT_TRUE(manager().insertRowForCorvanPhone(&phone));
        }
    }
    // The 3 asks for three phone slots in each line; the other detail families get none.
    const auto rows = manager().csvFriendlyStringDataFromCorvanPersons({ann, bo}, 3, 0, 0, 0, 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    QList<KRCSVWriter::Row> lines;
    for (const QStringList &row : *rows) {
        EXPECT_EQ(row.size(), 17);
        QVariantList fields;
        for (const QString &cell : row)
            fields.append(cell);
        lines.append(fields);
    }
    // The lines go through the program's own writer and reader, so the checks below compare cells
    // after quoting and unquoting.
    const auto read = KRCSVReader::rows(KRCSVWriter::csvData(lines));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    // The output follows the row IDs and not the list handed in, so the person with the lower ID
    // is looked for in the first line.
    const QStringList &first = ann.rowID < bo.rowID ? read->at(0) : read->at(1);
    const QStringList &second = ann.rowID < bo.rowID ? read->at(1) : read->at(0);
    EXPECT_EQ(first[0], QString::number(*ann.rowID));
    EXPECT_EQ(first[2], QStringLiteral("Ann \"Nan\""));
    EXPECT_EQ(first[3], QStringLiteral("Smith, Jr"));
    EXPECT_EQ(second[3], QStringLiteral("Line\nBreak"));
    // The line has 17 cells and the one phone is in cell 12, which leaves cells 13 to 16: 17 - 13
    // = 4 empty strings. They must be present, not left off.
    EXPECT_EQ(second.mid(13), QStringList(4, QString()));
    EXPECT_EQ(first[12], QStringLiteral("555-020"));
    EXPECT_FALSE(manager().csvFriendlyStringDataFromCorvanPersons({}, 1, 0, 0, 0, 0));
}

} // namespace

namespace {

// The user's address book in a folder of the test's own.
class SystemContactRecordsTest : public ContactServiceTest
{
protected:
    // The variable is changed after the base class is set up and before a test first asks for the
    // address book, so that the book is opened in the temporary folder and not in the user's own.
    void SetUp() override
    {
        ContactServiceTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
        m_previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    // Runs in the reverse order of SetUp: the variable goes back before the base class cleans up,
    // so later tests do not find a path to a deleted folder.
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_previous);
        ContactServiceTest::TearDown();
    }
    QString folder() const { return m_home.path() + QStringLiteral("/Corvan/AddressBook"); }

private:
    // Deletes the folder when the fixture is destroyed, which is after TearDown.
    QTemporaryDir m_home;
    QByteArray m_previous;
};

TEST_F(SystemContactRecordsTest, TemporaryRecordsAreMarkedKeptPrivatelyAndRemovedTogether)
{
    CorvanPerson ann = person(QStringLiteral("Ann"), QStringLiteral("Smith"));
    // The comma and the line break must survive being written to a card file.
    ann.note = QStringLiteral("Bring x-rays,\nplease");
    ann = stored(ann);

    const auto group = manager().createCorvanTemporaryAddressBookGroupWithName(QStringLiteral("Drag"), false);
    ASSERT_TRUE(group);
    // The person must be stored by now: the record is marked with row information, from which the
    // row ID is read back below.
    const auto added = manager().addTemporaryContactToAddressBook(&ann, *group);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->note, ann.note);
    const auto back = manager().corvanContactFromRowInfo(
        added->customProperties.value(QStringLiteral("com.corvan.contact")).toMap());
    ASSERT_TRUE(back);
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(back.get()), ann.rowID);

    // A record of the user's own stays; the files are the owner's alone.
    ABAddressBook *book = ABAddressBook::sharedAddressBook();
    ASSERT_TRUE(book);
    ABPerson own;
    own.firstName = QStringLiteral("Own");
    book->addRecord(own);
    ASSERT_TRUE(book->save());
    // Every right of the group and of others. The checks AND it with a file's permissions and
    // expect nothing to remain.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(folder()).permissions() & others);
    const QFileInfoList files = QDir(folder()).entryInfoList(QDir::Files);
    // Two people and one group make the three cards; the properties are the fourth file.
    EXPECT_EQ(files.size(), 4) << "three cards and the properties";
    for (const QFileInfo &file : files)
        EXPECT_FALSE(file.permissions() & others) << file.fileName().toStdString();

    // Read again from the folder, as the next start of the program would.
    ABAddressBook reread(folder());
    // A second address book object shares no memory with the first, so what it knows comes from
    // the files.
    ASSERT_EQ(reread.groups().size(), 1);
    EXPECT_EQ(reread.groups().first().memberUIDs, QStringList {*added->uid});
    EXPECT_EQ(reread.personWithUID(*added->uid)->lastName, QStringLiteral("Smith"));
    const auto fromFile =
        manager().corvanContactFromRowInfo(reread.personWithUID(*added->uid)
                                               ->customProperties.value(QStringLiteral("com.corvan.contact"))
                                               .toMap());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(fromFile.get()), ann.rowID);

    // A new temporary group with the flag: the old temporary records go first.
    const auto next = manager().createCorvanTemporaryAddressBookGroupWithName(QStringLiteral("Next"), true);
    ASSERT_TRUE(next);
    ABAddressBook after(folder());
    // The temporary person is gone and the user's own record, which carries no mark, is left. The
    // groups checked below behave alike: the old temporary one was removed and just the new one
    // remains.
    EXPECT_EQ(after.people().size(), 1);
    EXPECT_EQ(after.people().first().firstName, QStringLiteral("Own"));
    ASSERT_EQ(after.groups().size(), 1);
    EXPECT_EQ(after.groups().first().name, QStringLiteral("Next"));
}

TEST_F(ContactServiceTest, BackgroundBuildersHandTheCardsToTheMainThread)
{
    const CorvanPerson ann = stored(person(QStringLiteral("Ann"), QStringLiteral("Smith")));
    const auto contacts =
        std::make_shared<const KRContactList>(KRContactList {std::make_shared<CorvanPerson>(ann)});
    // The result is delivered on the thread this object lives in, here the test's own.
    QObject delegate;
    // The callback writes to these two by reference, so they have to outlive it; the wait below
    // ends after it has run.
    std::shared_ptr<const KRContactList> handedBack;
    std::optional<QByteArray> made;
    ASSERT_TRUE(manager().startMakingVCardFromCorvanContacts(
        contacts, &delegate,
        [&](const std::shared_ptr<const KRContactList> &list, const std::optional<QByteArray> &data) {
            EXPECT_EQ(QThread::currentThread(), delegate.thread());
            handedBack = list;
            made = data;
        }));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(made.has_value(), 10000);
    // Compares the pointers and not the contents, so a caller can recognise its own request by the
    // list.
    EXPECT_EQ(handedBack, contacts) << "the very list handed in";
    EXPECT_EQ(ABPerson::fromVCard(*made)->lastName, QStringLiteral("Smith"));
    // An empty list is refused at the start, so there will be no callback to wait for.
    EXPECT_FALSE(manager().startMakingVCardFromCorvanContacts(std::make_shared<const KRContactList>(),
                                                              &delegate, [](auto, auto) {}));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.vcf"));
    ASSERT_TRUE(manager().startExportingVCardFromCorvanContacts(*contacts, QUrl::fromLocalFile(path)));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ABPerson::fromVCard(file.readAll())->lastName, QStringLiteral("Smith"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A file that cannot be written is reported.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The folder "missing" does not exist, so the file cannot be created. Starting still succeeds:
    // the return value says that the work began, and the failure arrives as an alert.
    ASSERT_TRUE(manager().startExportingVCardFromCorvanContacts(
        *contacts, QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing/out.vcf")))));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(alerts.alerts().size(), 1, 10000);
    EXPECT_EQ(alerts.alerts().first().messageText, LocalizedStrings::sharedInstance()->problemExporting());
}

} // namespace

namespace {

TEST_F(ContactServiceTest, PicturesGoIntoCardsAsJpeg)
{
    // The blob cache in a folder of the test's own.
    QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    // The variable needs to point at the temporary folder just while the cache is given its
    // identifier, and is put back right after, before anything can fail and leave it changed.
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    BlobManager *blobs = source().blobManagerInstance();
    ASSERT_TRUE(blobs);
    blobs->setCacheIdentifier(QStringLiteral("com.corvan.InterchangeTest"), QStringLiteral("I-1"),
                              QStringLiteral("D-1"));
    qputenv("XDG_CACHE_HOME", previous);

    // Stored as PNG so that the JPEG in the card must come from a conversion and cannot be the
    // stored bytes passed on.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<qint32> blobID =
        blobs->createBlobWithData(png, QStringLiteral("face.png"), now, now, queries().session());
    ASSERT_TRUE(blobID);
    CorvanMetablob metablob;
    // The picture hangs on a chain: the person names a metablob and the metablob names the blob.
    // Each needs the ID of the one before, so they are stored in the order blob, metablob, person.
    metablob.fileDataBlobID = blobID;
    const auto storedMetablob = queries().insertRowForMetablob(metablob);
    ASSERT_TRUE(storedMetablob);

    CorvanPerson ann = person(QStringLiteral("Ann"), QStringLiteral("Smith"));
    ann.imageMetablobID = storedMetablob->rowID;
    ann = stored(ann);
    const auto card = manager().vCardFromCorvanPersons({ann});
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->contains("PHOTO;ENCODING=b;TYPE=JPEG:"));
    const QByteArray picture = ABPerson::fromVCard(*card)->imageData;
    // FF D8 FF is how a JPEG file begins, so the data itself is checked and not just the type
    // named in the card.
    EXPECT_TRUE(picture.startsWith("\xFF\xD8\xFF"));
    const QImage read = QImage::fromData(picture, "JPEG");
    // The conversion keeps the size of 40 by 30.
    EXPECT_EQ(read.size(), QSize(40, 30));

    // Built on a worker thread, the card carries the picture too.
    QObject context;
    // Filled even when no card was made, with the text "none", so the wait ends as soon as the
    // callback runs instead of using up its ten seconds.
    std::optional<QByteArray> built;
    manager().vCardFromCorvanContactArray(
        {std::make_shared<CorvanPerson>(ann)}, &context,
        [&](const std::optional<QByteArray> &data) { built = data.value_or("none"); });
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(built.has_value(), 10000);
    // The same bytes as before: building on a worker thread reaches the picture and converts it in
    // the same way.
    EXPECT_EQ(ABPerson::fromVCard(*built)->imageData, picture);
}

} // namespace
