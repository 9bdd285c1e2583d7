// The view model of one contact over the five kinds, against the test server,
// with another workstation changing the rows it follows; and the birthday
// window.

#include "ContactScreenTest.h"
#include "QtTestWaits.h"

#include "contacts/ContactDataObject.h"
#include "database/QDQuery.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"
#include "ui/ConnectionAware.h"
#include "uiimages/CorvanColors.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives a ContactDataObject a record that holds little more than a row ID and checks what it
// exposes, first right after the call and again once its queries have delivered. Expectations
// placed directly after setCurrentContact pin down what holds synchronously, while the CORVAN_TRY
// macros wait for what arrives later. Writes made through otherWorkstationDoes reach the object
// without a further call on it, which is how live following is tested. The birthday cases at the
// end use neither this fixture nor a stored row, since the function under test takes the current
// time as an argument.
class ContactDataObjectTest : public ContactScreenTest
{
protected:
    // Applies follow() before a contact is set, so the tests must build their objects through
    // here. The caller owns the result.
    std::unique_ptr<ContactDataObject> makeDataObject()
    {
        std::unique_ptr<ContactDataObject> dataObject(create<ContactDataObject>());
        follow(dataObject.get());
        return dataObject;
    }
    // A record of the kind holding only the row ID, as screens hand it in.
    static std::unique_ptr<CorvanContact> contactOfKind(quint32 kind, qint32 rowID)
    {
        std::unique_ptr<CorvanContact> contact = KRContactManager::newContactOfType(kind);
        // The generic lambda is compiled for each concrete record type, so one line sets rowID
        // whichever kind was created. The second callable is empty, so nothing is reported should
        // the first not be run.
        ContactKinds::withContact(
            contact.get(), [&](auto &record) { record.rowID = rowID; }, [] {});
        return contact;
    }
    // Both halves are needed. After a switch of contact the previous row stays fetched while the
    // new one is pending, so a fetched row alone would pass too early; and with no contact set
    // nothing is pending either.
    static bool settled(const ContactDataObject &dataObject)
    {
        return !dataObject.hasPendingContactInfoFetches() && dataObject.fetchedContact();
    }
};

// Indexed by the kind number, with an empty entry at 0 so that kinds 1 to 5 need no offset. The
// name is also the stem of the detail tables and of their owner column: kind 3 gives
// insurance_company, insurance_company_phone and insurance_company_id.
const char *const kindTables[] = {"", "person", "location", "insurance_company", "supplier", "referrer"};

TEST_F(ContactDataObjectTest, followsEachKindsRowsAndDerivesItsMarks)
{
    // Per kind: a phone of the given type (with a custom name saying
    // "mobile" for the custom type) and maybe an e-mail address.
    const struct
    {
        quint32 kind;
        int phoneType; // 0: no phone
        bool email;
        // The answer expected from contactHasSMSNumbers. Types 4 and 3 count as text-message
        // numbers; type 1, type 20 and having no phone do not.
        bool sms;
    } cases[] = {
        {1, 4, true, true}, // a mobile phone
        {2, 3, false, true}, // iPhone
        {3, 20, true, false}, // custom type named "mobile": never a text-message number
        {4, 1, false, false}, {5, 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(kindTables[c.kind]);
        const QString table = QString::fromLatin1(kindTables[c.kind]);
        const QString owner = table + QStringLiteral("_id");
        // The last name carries the kind number, for example "Kind3", so a row read from another
        // kind's table fails the nameLast check below.
        const qint32 rowID = store(table, QStringLiteral("Ann"), QStringLiteral("Kind%1").arg(c.kind));
        // The first arg() fills %1 and %2 together and each later one takes the lowest marker
        // left, so row ID, type and name must keep this order. The quotes belong to the name
        // argument, which lets NULL go in unquoted. Kind 3 ends with the values 20 and 'mobile'.
        if (c.phoneType)
            otherWorkstationDoes(QStringLiteral("INSERT INTO %1_phone (%2, number, type, type_custom_name) "
                                                "VALUES (%3, '555 0101', %4, %5)")
                                     .arg(table, owner)
                                     .arg(rowID)
                                     .arg(c.phoneType)
                                     .arg(c.phoneType == 20 ? "'mobile'" : "NULL"));
        if (c.email)
            otherWorkstationDoes(
                QStringLiteral("INSERT INTO %1_email (%2, email, type) VALUES (%3, 'a@b.org', 1)")
                    .arg(table, owner)
                    .arg(rowID));

        const auto dataObject = makeDataObject();
        const std::unique_ptr<CorvanContact> contact = contactOfKind(c.kind, rowID);
        dataObject->setCurrentContact(contact.get());
        EXPECT_EQ(dataObject->contactType(), 0u) << "the kind comes from the fetched row";
        EXPECT_TRUE(dataObject->hasPendingContactInfoFetches());
        CORVAN_TRY_VERIFY(settled(*dataObject));

        EXPECT_EQ(dataObject->contactType(), c.kind);
        EXPECT_EQ(ContactKinds::kindNumberOf(dataObject->fetchedContact()), c.kind);
        // Comparing each typed accessor with the kind also demands that the other four return
        // null, so a row is never offered as two kinds.
        EXPECT_EQ(dataObject->fetchedPerson() != nullptr, c.kind == 1);
        EXPECT_EQ(dataObject->fetchedLocation() != nullptr, c.kind == 2);
        EXPECT_EQ(dataObject->fetchedInsuranceCompany() != nullptr, c.kind == 3);
        EXPECT_EQ(dataObject->fetchedSupplier() != nullptr, c.kind == 4);
        EXPECT_EQ(dataObject->fetchedReferrer() != nullptr, c.kind == 5);
        EXPECT_EQ(dataObject->currentPerson() != nullptr, c.kind == 1);
        EXPECT_EQ(dataObject->fetchedContact()->nameLast, QStringLiteral("Kind%1").arg(c.kind));
        EXPECT_EQ(dataObject->staffQuery() != nullptr, c.kind == 1);
        EXPECT_EQ(dataObject->personHasDataQuery() != nullptr, c.kind == 1);

        // The phone rows are waited for before the text-message answer is read, because that
        // answer is derived from them.
        CORVAN_TRY_COMPARE(dataObject->contactPhoneQueryResults().size(), c.phoneType ? 1 : 0);
        EXPECT_EQ(dataObject->contactHasSMSNumbers(), c.sms);
        EXPECT_EQ(dataObject->contactHasEmailAddresses(), c.email);
        EXPECT_EQ(dataObject->contactEmailQueryResults().size(), c.email ? 1 : 0);
        EXPECT_TRUE(dataObject->contactAddressQueryResults().isEmpty());
        EXPECT_TRUE(dataObject->contactWebsiteQueryResults().isEmpty());
        // The staff and chart queries are null for kinds 2 to 5, so no stored row can decide here:
        // chart data is reported as present and the colour is invalid, the same pair that a person
        // with chart data gets.
        if (c.kind != 1) {
            EXPECT_TRUE(dataObject->hasChartData());
            EXPECT_FALSE(dataObject->hasChartDataColor().isValid());
        }
    }
}

TEST_F(ContactDataObjectTest, chartDataAndStaffColourOfPersons)
{
    const qint32 empty = store(QStringLiteral("person"), QStringLiteral("Eve"), QStringLiteral("Empty"));
    const qint32 patient = store(QStringLiteral("person"), QStringLiteral("Pat"), QStringLiteral("Quoted"));
    const qint32 staff = store(QStringLiteral("person"), QStringLiteral("Sam"), QStringLiteral("Staff"));
    // One quote is enough for a person to count as having chart data.
    otherWorkstationDoes(QStringLiteral("INSERT INTO quote (patient_id) VALUES (%1)").arg(patient));
    // A staff row shares its row ID with the person it belongs to, so the person's ID is inserted
    // as the staff row's own.
    otherWorkstationDoes(QStringLiteral("INSERT INTO staff (row_id, label) VALUES (%1, 'SS')").arg(staff));

    const struct
    {
        qint32 rowID;
        bool hasChartData;
        // A default QColor is invalid and equals another default one, so QColor() in the table
        // means that no special colour is expected.
        QColor colour;
    } cases[] = {
        {empty, false, CorvanColors::corvanInactiveChartLabelColor()},
        {patient, true, QColor()},
        // A staff member without chart data still gets the staff colour.
        {staff, false, CorvanColors::corvanStaffLabelColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rowID);
        const auto dataObject = makeDataObject();
        const std::unique_ptr<CorvanContact> contact = contactOfKind(1, c.rowID);
        dataObject->setCurrentContact(contact.get());
        // The two queries deliver independently and the colour draws on both, so both are awaited.
        // has_value() tells a delivered result from one still outstanding, whatever the result
        // contains.
        CORVAN_TRY_VERIFY(dataObject->personHasDataQuery()->results().has_value());
        CORVAN_TRY_VERIFY(dataObject->staffQuery()->results().has_value());
        EXPECT_EQ(dataObject->hasChartData(), c.hasChartData);
        EXPECT_EQ(dataObject->hasChartDataColor(), c.colour);
    }
}

TEST_F(ContactDataObjectTest, followsAnotherWorkstationsChangesLive)
{
    const qint32 rowID = store(QStringLiteral("referrer"), QStringLiteral("Rita"), QStringLiteral("Ref"));
    const auto dataObject = makeDataObject();
    // The spies are attached before the contact is set so that the first delivery is counted too.
    QSignalSpy updates(dataObject.get(), &ContactDataObject::contactDataObjectDidUpdate);
    QSignalSpy fetched(dataObject.get(), &ContactDataObject::fetchedContactChanged);
    const std::unique_ptr<CorvanContact> contact = contactOfKind(5, rowID);
    dataObject->setCurrentContact(contact.get());
    CORVAN_TRY_VERIFY(settled(*dataObject));
    // Establishes that there is no number yet, so the later change to true can come only from the
    // inserted phone.
    EXPECT_FALSE(dataObject->contactHasSMSNumbers());

    otherWorkstationDoes(
        QStringLiteral("UPDATE referrer SET name_last = 'Renamed' WHERE row_id = %1").arg(rowID));
    // The polled expression dereferences fetchedContact on each try, so it relies on the old row
    // staying in place while the renamed one is fetched.
    CORVAN_TRY_COMPARE(dataObject->fetchedContact()->nameLast, QStringLiteral("Renamed"));
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO referrer_phone (referrer_id, number, type) VALUES (%1, '555', 4)")
            .arg(rowID));
    CORVAN_TRY_VERIFY(dataObject->contactHasSMSNumbers());
    // Lower bounds, since extra signals do no harm. The first row, the rename and the phone make
    // three updates; the first row and the rename make two changes of the fetched contact.
    EXPECT_GE(updates.size(), 3);
    EXPECT_GE(fetched.size(), 2);

    // The row deleted elsewhere: nothing fetched any more.
    otherWorkstationDoes(
        QStringLiteral("DELETE FROM referrer_phone; DELETE FROM referrer WHERE row_id = %1").arg(rowID));
    // The phones go first in that statement so that none is left pointing at the deleted referrer.
    // The kind falls back to 0 because it is read from the fetched row, although the test never
    // cleared the contact.
    CORVAN_TRY_VERIFY(!dataObject->fetchedContact());
    EXPECT_EQ(dataObject->contactType(), 0u);
}

TEST_F(ContactDataObjectTest, anotherContactKeepsTheShownRowUntilItsOwnArrives)
{
    const qint32 first = store(QStringLiteral("supplier"), QString(), QString(), QStringLiteral("First Ltd"));
    const qint32 second =
        store(QStringLiteral("supplier"), QString(), QString(), QStringLiteral("Second Ltd"));
    const auto dataObject = makeDataObject();
    const std::unique_ptr<CorvanContact> firstContact = contactOfKind(4, first);
    dataObject->setCurrentContact(firstContact.get());
    CORVAN_TRY_VERIFY(settled(*dataObject));

    const std::unique_ptr<CorvanContact> secondContact = contactOfKind(4, second);
    dataObject->setCurrentContact(secondContact.get());
    // No event has been processed since the switch, so the first supplier is still the fetched
    // one. Code reading fetchedContact() at this moment sees the previous contact's data.
    EXPECT_EQ(dataObject->fetchedContact()->nameCompany, QStringLiteral("First Ltd"));
    EXPECT_TRUE(dataObject->hasPendingContactInfoFetches());
    CORVAN_TRY_COMPARE(dataObject->fetchedContact()->nameCompany, QStringLiteral("Second Ltd"));

    // Synchronously: the row is there when the call returns.
    dataObject->setCurrentContact(firstContact.get(), true);
    // A fatal check, because the next line dereferences the pointer. Nothing is polled here: with
    // true as second argument the call itself has to bring the row.
    ASSERT_TRUE(dataObject->fetchedContact());
    EXPECT_EQ(dataObject->fetchedContact()->nameCompany, QStringLiteral("First Ltd"));

    // None, a record not yet stored, or no contact kind at all: cleared at once.
    CorvanSupplier unstored;
    // The casts give both entries one type, which the braced list needs.
    for (const CorvanContact *nothing :
         {static_cast<const CorvanContact *>(nullptr), static_cast<const CorvanContact *>(&unstored)}) {
        // Loads a row again before each pass; otherwise the second pass would start from the
        // cleared state the first one left and prove nothing.
        dataObject->setCurrentContact(firstContact.get(), true);
        dataObject->setCurrentContact(nothing);
        EXPECT_FALSE(dataObject->fetchedContact());
        EXPECT_FALSE(dataObject->contactQuery());
        EXPECT_FALSE(dataObject->hasPendingContactInfoFetches());
        EXPECT_EQ(dataObject->contactType(), 0u);
    }
}

TEST_F(ContactDataObjectTest, pausedQueriesWaitAndResumeWithOneUpdate)
{
    const qint32 rowID = store(QStringLiteral("location"), QString(), QString(), QStringLiteral("Branch"));
    const auto dataObject = makeDataObject();
    // Paused before the contact is set, so the query gets created but must not start.
    dataObject->setQueryFetchesPaused(true);
    QSignalSpy updates(dataObject.get(), &ContactDataObject::contactDataObjectDidUpdate);
    const std::unique_ptr<CorvanContact> contact = contactOfKind(2, rowID);
    dataObject->setCurrentContact(contact.get());
    ASSERT_TRUE(dataObject->contactQuery());
    // A paused query exists without being pending, so "not pending" must not be read as
    // "delivered".
    EXPECT_FALSE(dataObject->contactQuery()->pending());
    // There is no event to wait for when nothing should happen. The fixed wait runs the event loop
    // long enough for a wrongly started fetch to show itself.
    QTest::qWait(200);
    EXPECT_FALSE(dataObject->fetchedContact());
    EXPECT_EQ(updates.size(), 0);

    dataObject->setQueryFetchesPaused(false);
    // Compared before the event loop runs again, so the one update comes from the resuming call
    // itself and not from the arrival of the row.
    EXPECT_EQ(updates.size(), 1);
    CORVAN_TRY_VERIFY(settled(*dataObject));
    EXPECT_EQ(dataObject->fetchedContact()->nameCompany, QStringLiteral("Branch"));
}

TEST_F(ContactDataObjectTest, aNewDataLayerOfTheSameServerRebuildsTheQueries)
{
    const qint32 rowID =
        store(QStringLiteral("insurance_company"), QString(), QString(), QStringLiteral("Mutual"));
    const auto dataObject = makeDataObject();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(3, rowID);
    dataObject->setCurrentContact(contact.get());
    CORVAN_TRY_VERIFY(settled(*dataObject));
    // Holding the old query keeps it alive, so the new one cannot be allocated at the same address
    // and the comparison below is meaningful.
    const std::shared_ptr<QDQuery> before = dataObject->contactQuery();

    dataObject->resetActiveQueries();
    EXPECT_NE(dataObject->contactQuery(), before);
    otherWorkstationDoes(
        QStringLiteral("UPDATE insurance_company SET name_company = 'Mutual Two' WHERE row_id = %1")
            .arg(rowID));
    // The contact was not set again, so this shows that the reset kept it and that the rebuilt
    // query follows live changes.
    CORVAN_TRY_COMPARE(dataObject->fetchedContact()->nameCompany, QStringLiteral("Mutual Two"));

    dataObject->abortActiveQueries();
    // Aborting goes further than resetting: the contact itself is dropped along with its row.
    EXPECT_FALSE(dataObject->currentContact());
    EXPECT_FALSE(dataObject->fetchedContact());
}

TEST(ContactBirthdayWindow, countsWholeDaysToTheNearestAnniversary)
{
    // Minutes default to 0, so at(2026, 6, 19, 9) is nine o'clock sharp.
    const auto at = [](int y, int m, int d, int h, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // The expected values fit a distance measured from midnight at the start of the anniversary
    // and cut to whole days. 9 June 00:01 lies 10 days 23:59 before 20 June, which counts as 10
    // and is inside; 8 June 23:59 lies 11 days and a minute before and is outside. 30 June 23:59
    // is again 10 and 1 July 00:00 is 11. In the last row, a range of 400 exceeds any distance to
    // the nearest anniversary, so only the invalid birth date can make the answer false.
    const struct
    {
        QDate birth;
        quint64 range;
        QDateTime now;
        bool near;
    } cases[] = {
        // Range 10 around 20 June: from 9 June through 30 June.
        {QDate(1980, 6, 20), 10, at(2026, 6, 8, 23, 59), false},
        {QDate(1980, 6, 20), 10, at(2026, 6, 9, 0, 1), true},
        {QDate(1980, 6, 20), 10, at(2026, 6, 30, 23, 59), true},
        {QDate(1980, 6, 20), 10, at(2026, 7, 1, 0, 0), false},
        // Range 0: on 19 and 20 June only.
        {QDate(1980, 6, 20), 0, at(2026, 6, 18, 23, 59), false},
        {QDate(1980, 6, 20), 0, at(2026, 6, 19, 9), true},
        {QDate(1980, 6, 20), 0, at(2026, 6, 20, 18), true},
        {QDate(1980, 6, 20), 0, at(2026, 6, 21, 0, 0), false},
        // Across the new year, both ways.
        {QDate(1975, 12, 28), 10, at(2027, 1, 3, 12), true},
        {QDate(1975, 1, 2), 10, at(2026, 12, 27, 12), true},
        {QDate(1975, 12, 20), 10, at(2027, 1, 3, 12), false},
        // 29 February on 1 March of a common year.
        {QDate(2000, 2, 29), 0, at(2027, 3, 1, 12), true},
        {QDate(2000, 2, 29), 0, at(2027, 2, 27, 12), false},
        {QDate(), 400, at(2026, 6, 20, 12), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ContactDataObject::isBirthdayWithinDays(c.birth, c.range, c.now), c.near)
            << c.birth.toString(Qt::ISODate).toStdString() << " within " << c.range << " of "
            << c.now.toString(Qt::ISODate).toStdString();
}

} // namespace
