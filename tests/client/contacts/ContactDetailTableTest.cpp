// The contact detail table on the server: the lines it builds from a
// contact's phones, e-mail addresses, websites and addresses, their labels,
// order and links, the fixed number of rows with its "more" flag and height,
// another workstation's changes, and the hover selection.

#include "ContactDetailsFixture.h"
#include "PseudoLanguage.h"
#include "Screenshots.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactDetailTableViewController.h"
#include "contacts/SmallContactDetailTableViewController.h"
#include "database/QDQuery.h"
#include "records/CorvanLocation.h"
#include "support/QDError.h"
#include "uistrings/KRDataToString.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Runs a ContactDetailTableViewController against the test database and compares the plain text,
// label markup, heights and selection it produces. A test inserts detail rows through a second
// connection, builds the table with makeTable and then either names a contact, so that the table
// queries for itself, or hands over query rows as a host would. The table does not exist until
// makeTable has run, so lines() must come after it. Reads straight after setCurrentContact are
// compared at once, while changes made later by the other connection are waited for, because they
// reach the table only through the event loop.
class ContactDetailTable : public ContactDetailsTest
{
protected:
    // The table goes before the base class drops the other workstation and the data layer's test
    // state. As a member it would otherwise live until the fixture object itself is destroyed,
    // after all of that.
    void TearDown() override
    {
        table.reset();
        ContactDetailsTest::TearDown();
    }

    // Replaces the table of an earlier call, so one test can go through several row settings. Zero
    // means no fixed number: the table then has one row for each line it builds.
    void makeTable(quint64 fixedRows = 0)
    {
        table.reset(create<ContactDetailTableViewController>());
        table->setFixedNumberOfRows(fixedRows);
    }

    // Padding rows count too and come out as empty strings, so the size of the list is the number
    // of rows and not the number of filled lines.
    QStringList lines() const
    {
        QStringList texts;
        for (const ContactDetailTableViewController::DataObject &item : table->items())
            texts.append(item.plainText());
        return texts;
    }

    // QString::arg replaces every %1 in the statement, so one call can insert several rows for the
    // same person. SQL with further markers, or with another contact's ID, has to go to the
    // workstation directly.
    bool exec(const QString &sql) { return workstation->exec(sql.arg(personID)); }

    std::unique_ptr<ContactDetailTableViewController> table;
};

TEST_F(ContactDetailTable, aContactWithoutDetailsGivesEmptyRowsOrNone)
{
    makeTable(4);
    table->setCurrentContact(&person, true);
    // A fixed number is kept by padding: no details and four rows give four empty lines. The
    // height below counts the spacing once for each row, the last one included.
    EXPECT_EQ(lines(), QStringList(4, QString()));
    EXPECT_FALSE(table->canShowMoreRows());
    EXPECT_EQ(table->bestHeight(),
              4.0 * (table->rowHeight() + ContactDetailTableViewController::IntercellSpacing));

    makeTable(0);
    table->setCurrentContact(&person, true);
    EXPECT_TRUE(table->items().isEmpty());
    EXPECT_EQ(table->bestHeight(), 0.0);
    // Nothing to show is no reason to write anything.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 0);
}

TEST_F(ContactDetailTable, linesInTypeOrderWithLabelsAndTheSurplusDropped)
{
    // The rows go in out of type order on purpose: phones as 4, 1, 2 and addresses as 3, 1, 2. The
    // phone of type 2 holds only blanks and must leave no trace in the line.
    ASSERT_TRUE(exec(QStringLiteral(
        "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 4, '555 0101'), (%1, 1, '555 0100'), "
        "  (%1, 2, '   ');"
        "INSERT INTO person_email (person_id, type, type_custom_name, email) VALUES (%1, 20, 'Cottage', "
        "  'ann@example.org');"
        "INSERT INTO person_website (person_id, type, type_custom_name, url) VALUES (%1, 2, 'Clinic', "
        "  'example.org');"
        "INSERT INTO person_address (person_id, type, street, city) VALUES (%1, 3, 'Far St', 'Oban'), "
        "  (%1, 1, 'Main St\nUnit 4', 'Leeds'), (%1, 2, 'Home Rd', 'York')")));
    makeTable(4);
    table->setCurrentContact(&person, true);
    const QString bullet = QStringLiteral("  \u2022  ");
    // Phones share one line, joined by the bullet, while each address takes a line of its own.
    // That makes six lines here: phones, e-mail, website and three addresses. Four rows leave
    // space for the address of type 1 only, so two addresses drop out and the "more" flag is set.
    // Inside an address a line break becomes three spaces, and street and city stand five spaces
    // apart.
    EXPECT_EQ(lines(),
              (QStringList {QStringLiteral("work: 555 0100") + bullet + QStringLiteral("mobile: 555 0101"),
                            QStringLiteral("Cottage: ann@example.org"), QStringLiteral("Clinic: example.org"),
                            QStringLiteral("work: Main St   Unit 4     Leeds")}));
    EXPECT_TRUE(table->canShowMoreRows());

    // Without websites two addresses fit; the table follows another
    // workstation's change by itself.
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM person_website WHERE person_id = %1")));
    // Deleting the website leaves five lines for four rows, so the first address moves up from
    // index 3 to 2 and the second one appears. Only this check has to wait; the next ones read the
    // rows it has seen arrive.
    EXPECT_EVENTUALLY_EQ(lines().value(2), QStringLiteral("work: Main St   Unit 4     Leeds"));
    EXPECT_EQ(lines().value(3), QStringLiteral("home: Home Rd     York"));
    EXPECT_TRUE(table->canShowMoreRows());

    // As many rows as lines without a fixed number.
    table->setFixedNumberOfRows(0);
    // Phones, e-mail and three addresses make the five lines. The wait is needed because the rows
    // for the new setting need not be there when the setter returns.
    CORVAN_TRY_COMPARE(lines().size(), 5);
    EXPECT_FALSE(table->canShowMoreRows());
    EXPECT_EQ(table->bestHeight(),
              5.0 * (table->rowHeight() + ContactDetailTableViewController::IntercellSpacing));
}

TEST_F(ContactDetailTable, labelRules)
{
    struct Case
    {
        int type;
        const char *customName; // null for none
        const char *label;
    };
    // Type 20 without a name shows the vocabulary's name of the code.
    const QByteArray custom = (LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
                                   QStringLiteral("CorvanStrings_PhoneType"), 20, QStringLiteral("en"))
                               + QStringLiteral(": 1"))
                                  .toUtf8();
    // Guards the expected value itself: if the vocabulary lookup gave nothing, the case below
    // would compare against a bare ": 1".
    ASSERT_TRUE(custom.startsWith("Custom"));
    // A custom name wins over the code whatever the type is, as types 20 and 2 show. A name of
    // blanks counts as none, so type 2 falls back to "home". Type 9 reads "other", and the unknown
    // code 77 gets no label and no colon, just the number. One label points into the buffer of
    // custom, which therefore has to outlive this array.
    const Case cases[] = {
        {20, "Cottage", "Cottage: 1"}, {2, "Surgery", "Surgery: 1"}, {20, nullptr, custom.constData()},
        {2, "  ", "home: 1"},          {9, nullptr, "other: 1"},     {77, nullptr, "1"},
    };
    makeTable();
    for (const Case &c : cases) {
        // Each case starts from a person without phones; otherwise the numbers would pile up in
        // the one phone line.
        ASSERT_TRUE(exec(QStringLiteral("DELETE FROM person_phone WHERE person_id = %1")));
        // Three markers are filled in turn, so this cannot go through the fixture's exec. A null
        // customName becomes an SQL NULL, which is a different case from the quoted string of
        // blanks.
        ASSERT_TRUE(
            workstation->exec(QStringLiteral("INSERT INTO person_phone (person_id, type, type_custom_name, "
                                             "number) VALUES (%1, %2, %3, '1')")
                                  .arg(personID)
                                  .arg(c.type)
                                  .arg(c.customName ? QStringLiteral("'%1'").arg(QLatin1String(c.customName))
                                                    : QStringLiteral("NULL"))));
        // The person is the same in each round, yet the call has to read the phones again, since
        // the result is compared without waiting.
        table->setCurrentContact(&person, true);
        EXPECT_EQ(lines(), QStringList {QString::fromUtf8(c.label)})
            << c.type << " " << (c.customName ? c.customName : "");
    }
}

TEST_F(ContactDetailTable, recordTextIsPlainAndLinksOpenOnlySafeTargets)
{
    // Values that would change meaning if taken as markup or as a link: tags in a phone number and
    // a street, a blank and a question mark in an e-mail address, and websites with no scheme,
    // with an upper-case one and with two that must not become links.
    ASSERT_TRUE(exec(QStringLiteral(
        "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '<b>555</b>');"
        "INSERT INTO person_email (person_id, type, email) VALUES (%1, 1, 'a "
        "b@example.org?cc=x@evil.example');"
        "INSERT INTO person_website (person_id, type, url) VALUES (%1, 1, 'example.org/a b'), "
        "  (%1, 2, 'javascript:alert(1)'), (%1, 3, 'HTTPS://secure.example.org'), (%1, 4, "
        "'ftp://files.example.org');"
        "INSERT INTO person_address (person_id, type, street) VALUES (%1, 1, '<img src=x>')")));
    makeTable();
    table->setCurrentContact(&person, true);
    // Phones, e-mail, websites and address, one row each. The checks below index rows 0 to 3, so a
    // wrong count has to end the test here.
    ASSERT_EQ(table->rowViews().size(), 4);

    // Phone and address rows use plain text labels, which is why the tags appear as typed
    // characters and need no escaping.
    QLabel *phones = table->rowViews().at(0)->label();
    EXPECT_EQ(phones->textFormat(), Qt::PlainText);
    EXPECT_EQ(phones->text(), QStringLiteral("work: <b>555</b>"));
    EXPECT_EQ(table->rowViews().at(3)->label()->textFormat(), Qt::PlainText);

    const QString email = table->rowViews().at(1)->label()->text();
    // The blank becomes %20 and the question mark %3F. Left as it is, the question mark would end
    // the address, and "cc=..." would be read as a mailto header field.
    EXPECT_TRUE(email.contains(QStringLiteral("href=\"mailto:a%20b@example.org%3Fcc=x@evil.example\"")))
        << email.toStdString();

    const QString websites = table->rowViews().at(2)->label()->text();
    EXPECT_TRUE(websites.contains(QStringLiteral("href=\"http://example.org/a%20b\"")))
        << websites.toStdString();
    EXPECT_TRUE(websites.contains(QStringLiteral("href=\"https://secure.example.org\"")))
        << websites.toStdString();
    // The closing quote in the pattern matters: it matches the end of an href value, not the
    // visible text, which still contains the same words.
    EXPECT_FALSE(websites.contains(QStringLiteral("javascript:alert(1)\""))) << websites.toStdString();
    EXPECT_FALSE(websites.contains(QStringLiteral("href=\"ftp"))) << websites.toStdString();
    // Shown all the same, as text.
    EXPECT_TRUE(table->items().at(2).plainText().contains(QStringLiteral("javascript:alert(1)")));
    // Of the four websites only example.org/a b and secure.example.org become links.
    EXPECT_EQ(websites.count(QStringLiteral("<a ")), 2);
}

TEST_F(ContactDetailTable, aTableFedByItsHostAndTheFixedRows)
{
    ASSERT_TRUE(
        exec(QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '42')")));
    // The host runs the queries and hands their rows over.
    std::shared_ptr<QDQuery> phones = source().queriesInstance()->contactPhoneViewDataWithPersonID(personID);
    QDError error;
    // The query runs at once and returns its rows, so the table needs no contact and no live query
    // of its own in this test.
    const auto rows = phones->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(rows) << error.description().toStdString();
    makeTable(2);
    // The first argument carries the phones; std::nullopt marks the three lists for which the host
    // has no rows. One phone line in a table of two rows leaves one padding row.
    table->queriesDidUpdate(rows, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(lines(), (QStringList {QStringLiteral("work: 42"), QString()}));
    // A new fixed number empties the rows until the host feeds the table again.
    table->setFixedNumberOfRows(3);
    EXPECT_EQ(lines(), QStringList(3, QString()));
    table->queriesDidUpdate(rows, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(lines().first(), QStringLiteral("work: 42"));
}

TEST_F(ContactDetailTable, labelsFollowTheLanguage)
{
    ASSERT_TRUE(exec(
        QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 4, '555 0101');"
                       "INSERT INTO person_address (person_id, type, postal_code) VALUES (%1, 2, '10115')")));
    // Two lines for three rows: the last row is padding with no label, so the check for marked
    // text below stops after the first two.
    makeTable(3);
    table->setCurrentContact(&person, true);
    // Once the live queries have answered, a new language renders their rows.
    CORVAN_TRY_VERIFY(table->phoneQuery()->results() && table->addressQuery()->results());
    CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
    language.activate();
    // Gives the table a pass of the event loop to take in the new language before its lines are
    // read.
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().size(), 3);
    for (const QString &line : lines().mid(0, 2))
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(line)) << line.toStdString();
    // Only the label is translated. The number comes from the record and must stay unmarked.
    EXPECT_EQ(lines().at(0),
              CorvanTest::PseudoLanguage::marked(QStringLiteral("mobile")) + QStringLiteral(": 555 0101"));
}

TEST_F(ContactDetailTable, thePointerSelectsOneRowAtATime)
{
    ASSERT_TRUE(
        exec(QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '42');"
                            "INSERT INTO person_address (person_id, type, city) VALUES (%1, 1, 'Leeds')")));
    makeTable();
    table->setCurrentContact(&person, true);
    ASSERT_EQ(table->rowViews().size(), 2);
    // The events are sent straight to the row widget and handled before sendEvent returns. This
    // allows an order the test chooses freely, such as a leave that comes after the next row's
    // enter.
    const auto enter = [](QWidget *row) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(row, &event);
    };
    const auto leave = [](QWidget *row) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(row, &event);
    };
    enter(table->rowViews().at(0));
    EXPECT_EQ(table->selectedRow(), 0);
    leave(table->rowViews().at(0));
    enter(table->rowViews().at(1));
    EXPECT_EQ(table->selectedRow(), 1);
    // A late leave of the first row does not take the second's selection.
    leave(table->rowViews().at(0));
    EXPECT_EQ(table->selectedRow(), 1);
    leave(table->rowViews().at(1));
    // Leaving the row that holds the selection clears it; -1 stands for no row.
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST_F(ContactDetailTable, otherKindsAndPictures)
{
    const int locationID =
        database()
            .scalar(QStringLiteral("INSERT INTO location (name_company, type) VALUES ('Clinic', 1) "
                                   "RETURNING row_id"))
            .toInt();
    // Sent through the workstation itself, since the fixture's exec would put the person's ID
    // where the location's belongs.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral(
            "INSERT INTO location_phone (location_id, type, number) VALUES (%1, 5, '0113 496 0000');"
            "INSERT INTO location_website (location_id, type, url) VALUES (%1, 1, 'clinic.example.org')")
            .arg(locationID)));
    CorvanLocation location;
    location.rowID = locationID;
    makeTable(4);
    table->setCurrentContact(&location, true);
    // A location has labels of its own for these codes: phone type 5 reads "main" and website type
    // 1 "homepage". The other two of the four rows are padding and are left out of the comparison.
    EXPECT_EQ(lines().mid(0, 2), (QStringList {QStringLiteral("main: 0113 496 0000"),
                                               QStringLiteral("homepage: clinic.example.org")}));

    // The person's full set, in a window, light and dark.
    ASSERT_TRUE(exec(QStringLiteral(
        "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 4, '555 0101'), (%1, 1, '555 0100');"
        "INSERT INTO person_email (person_id, type, email) VALUES (%1, 1, 'ann@example.org'), (%1, 2, "
        "'ann@home.example');"
        "INSERT INTO person_website (person_id, type, url) VALUES (%1, 1, 'ann.example.org');"
        "INSERT INTO person_address (person_id, type, street, city, postal_code) VALUES (%1, 1, 'Main St', "
        "'Leeds', 'LS1')")));
    for (bool dark : {false, true}) {
        // Declared before the small table and the window, so it is destroyed after them and puts
        // the light palette back at the end of the dark round.
        std::unique_ptr<DarkPalette> palette = dark ? std::make_unique<DarkPalette>() : nullptr;
        std::unique_ptr<SmallContactDetailTableViewController> small(
            create<SmallContactDetailTableViewController>());
        makeTable(4);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(table->view());
        layout->addWidget(small->view());
        table->setCurrentContact(&person, true);
        small->setFixedNumberOfRows(3);
        small->setCurrentContact(&person, true);
        // The person now has four lines: phones, e-mails, website and address. They fill the large
        // table exactly and are one too many for the three rows of the small one.
        EXPECT_TRUE(small->canShowMoreRows());
        EXPECT_LT(small->rowHeight(), table->rowHeight());
        window.resize(520, int(table->bestHeight() + small->bestHeight()) + 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The live queries' first deliveries render the rows again.
        QTest::qWait(300);
        // The live deliveries must replace the rows and not add to them, so the count is still
        // four after the wait.
        EXPECT_EQ(table->rowViews().size(), 4);
        EXPECT_TRUE(table->rowViews().first()->isVisible());
        Screenshots::save(&window, dark ? QStringLiteral("contact-detail-table-dark")
                                        : QStringLiteral("contact-detail-table-light"));
        // The window is declared last and so destroyed first, and a QWidget deletes its children.
        // Taking both views out keeps them from being deleted while their controllers still exist.
        table->view()->setParent(nullptr);
        small->view()->setParent(nullptr);
    }
}

} // namespace
