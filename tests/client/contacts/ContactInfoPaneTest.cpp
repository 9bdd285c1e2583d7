// The contact info pane as a real widget against the test server, following
// another workstation's changes; and its printout counter.

#include "ContactScreenTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "contacts/PersonBigContactViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/SmallContactInfoViewController.h"

#include "contacts/ContactDataObject.h"
#include "contacts/ContactDetailTableViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSearchHost.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace {

class ContactInfoPaneTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    }
    template<class Pane = PersonBigContactViewController>
    std::unique_ptr<ContactInfoViewController> makePane()
    {
        std::unique_ptr<ContactInfoViewController> pane(create<Pane>());
        follow(pane.get());
        pane->view()->resize(620, 240);
        pane->view()->show();
        return pane;
    }
    static std::unique_ptr<CorvanContact> contactOfKind(quint32 kind, qint32 rowID)
    {
        std::unique_ptr<CorvanContact> contact = KRContactManager::newContactOfType(kind);
        ContactKinds::withContact(
            contact.get(), [&](auto &record) { record.rowID = rowID; }, [] {});
        return contact;
    }
};

TEST_F(ContactInfoPaneTest, personsCanBeEditedOtherKindsAndTheOfficeChartCannot)
{
    const struct
    {
        quint32 kind;
        const char *table;
    } cases[] = {{1, "person"}, {2, "location"}, {3, "insurance_company"}, {4, "supplier"}, {5, "referrer"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const qint32 rowID =
            store(QString::fromLatin1(c.table), QStringLiteral("Ida"), QStringLiteral("Kind"));
        const auto pane = makePane();
        const std::unique_ptr<CorvanContact> contact = contactOfKind(c.kind, rowID);
        pane->setCurrentContact(contact.get());
        // The person panes fetch synchronously.
        ASSERT_TRUE(pane->fetchedContact());
        EXPECT_EQ(pane->bigName(), QStringLiteral("Ida Kind"));
        EXPECT_EQ(pane->canEdit(), c.kind == 1);
        EXPECT_EQ(pane->chartString().isEmpty(), c.kind != 1);
        EXPECT_EQ(pane->mailingListSwitch()->isVisibleTo(pane->view()), c.kind == 1);
        EXPECT_FALSE(pane->acceptsMailingList());
        EXPECT_EQ(pane->allergiesStatusTitle().isEmpty(), c.kind != 1);
        if (c.kind != 1) {
            // Neither the card nor the flag panel opens.
            pane->showContactEditorPanel();
            pane->showContactFlagPanel();
            EXPECT_FALSE(QApplication::activeModalWidget());
        }
    }
    const auto pane = makePane();
    const std::unique_ptr<CorvanContact> office = contactOfKind(1, 1);
    pane->setCurrentContact(office.get());
    ASSERT_TRUE(pane->fetchedPerson());
    EXPECT_FALSE(pane->canEdit());
}

TEST_F(ContactInfoPaneTest, namesAllergiesAndTheEmptyState)
{
    const auto pane = makePane<SmallContactInfoViewController>();
    EXPECT_TRUE(pane->noContactView()->isVisibleTo(pane->view()));
    EXPECT_FALSE(pane->contactInfoView()->isVisibleTo(pane->view()));
    Screenshots::save(pane->view(), "contact_info_pane_empty");

    // Before the row arrives the name handed in shows.
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Zoe"), QStringLiteral("Stored"));
    CorvanPerson handedIn;
    handedIn.rowID = rowID;
    handedIn.nameFirst = QStringLiteral("Zoe");
    handedIn.nameLast = QStringLiteral("Handed");
    pane->setCurrentContact(&handedIn);
    EXPECT_EQ(pane->bigName(), QStringLiteral("Zoe Handed"));
    // The label waits until every part of the contact has arrived, so the
    // test waits on what is shown rather than on the fetched row.
    CORVAN_TRY_COMPARE(pane->bigNameLabel()->text(), QStringLiteral("Zoe Stored"));

    const struct
    {
        const char *update;
        const char *bigName;
        const char *smallName;
        const char *allergies;
    } cases[] = {
        {"name_company = 'Stored Inc', allergies = 'Penicillin', allergies_confirmed = true", "Zoe Stored",
         "Stored Inc", "Allergies"},
        {"name_company = 'Zoe Stored', allergies = '   ', allergies_confirmed = false", "Zoe Stored", "",
         "Allergies Unknown"},
        {"name_first = NULL, name_last = NULL, name_company = 'Only Co', allergies = NULL, "
         "allergies_confirmed = true",
         "Only Co", "", "No Allergies"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.update);
        otherWorkstationDoes(QStringLiteral("UPDATE person SET %1 WHERE row_id = %2")
                                 .arg(QString::fromLatin1(c.update))
                                 .arg(rowID));
        CORVAN_TRY_COMPARE(pane->allergiesStatusTitle(), QString::fromLatin1(c.allergies));
        CORVAN_TRY_COMPARE(pane->bigNameLabel()->text(), QString::fromLatin1(c.bigName));
        EXPECT_EQ(pane->smallName(), QString::fromLatin1(c.smallName));
        EXPECT_EQ(pane->allergiesStatusColor().isValid(), QByteArray(c.allergies) == "Allergies");
    }
}

// Each pane size carries the detail table of its size, its own (two panes of
// a size on screen at once show different people), fed by the pane.
TEST_F(ContactInfoPaneTest, eachPaneMakesTheDetailTableOfItsSize)
{
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Sia"), QStringLiteral("Size"));
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0199', 4)")
            .arg(rowID));
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    const QFont regular = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const struct
    {
        std::function<std::unique_ptr<ContactInfoViewController>()> make;
        const char *table;
        bool smallFont;
    } cases[] = {
        {[this] { return makePane<SmallContactInfoViewController>(); },
         "SmallContactDetailTableViewController", true},
        {[this] { return makePane<PersonSmallContactViewController>(); },
         "SmallContactDetailTableViewController", true},
        {[this] { return makePane<PersonBigContactViewController>(); }, "BigContactDetailTableViewController",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const auto pane = c.make();
        const auto other = c.make();
        ContactDetailTableViewController *table = pane->contactDetailTableViewController();
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->metaObject()->className(), c.table);
        EXPECT_NE(table, other->contactDetailTableViewController());
        EXPECT_EQ(table->textFont() != regular, c.smallFont);
        EXPECT_EQ(table->fixedNumberOfRows(), 4u);
        pane->setCurrentContact(contact.get());
        CORVAN_TRY_VERIFY(!table->items().isEmpty()
                          && table->items().first().plainText().contains(QStringLiteral("555 0199")));
        for (const ContactDetailTableViewController::DataObject &row :
             other->contactDetailTableViewController()->items())
            EXPECT_TRUE(row.plainText().isEmpty());
    }
}

TEST_F(ContactInfoPaneTest, followsAnotherWorkstationAndWritesTheMailingListSwitch)
{
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Max"), QStringLiteral("Mail"));
    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET note = '<b>bold</b> note', date_of_birth = '1980-01-31' "
                       "WHERE row_id = %1;"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0123', 4)")
            .arg(rowID));
    const auto pane = makePane();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    pane->setCurrentContact(contact.get());
    CORVAN_TRY_VERIFY(!pane->contactDetailTableViewController()->items().isEmpty());
    EXPECT_TRUE(pane->noteString().contains(QStringLiteral("<b>bold</b>")));
    EXPECT_TRUE(pane->infoString().contains(QLatin1Char('\n')));

    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET name_last = 'Mailer' WHERE row_id = %1;"
                       "INSERT INTO person_email (person_id, email, type) VALUES (%1, 'max@x.org', 1)")
            .arg(rowID));
    CORVAN_TRY_COMPARE(pane->bigNameLabel()->text(), QStringLiteral("Max Mailer"));
    CORVAN_TRY_VERIFY(pane->contactDataObject()->contactHasEmailAddresses());
    Screenshots::save(pane->view(), "contact_info_pane");
    // The name of a person without a chart is greyed from the palette's
    // text: a change of appearance while it is shown keeps it readable.
    const auto nameLightness = [&pane] {
        return pane->bigNameLabel()->palette().color(QPalette::WindowText).lightnessF();
    };
    EXPECT_LT(nameLightness(), 0.5);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    EXPECT_GT(nameLightness(), 0.5);
    Screenshots::save(pane->view(), "contact_info_pane_dark");
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_LT(nameLightness(), 0.5);

    // The switch writes the consent alone.
    pane->mailingListSwitch()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT accepts_mailing_list FROM person WHERE row_id = %1").arg(rowID)),
              QStringLiteral("t"));
    CORVAN_TRY_VERIFY(pane->acceptsMailingList());

    // Changed elsewhere meanwhile: nothing written, the pane shows what is
    // stored, without an alert.
    pane->contactDataObject()->setQueryFetchesPaused(true);
    otherWorkstationDoes(QStringLiteral("UPDATE person SET note = 'elsewhere' WHERE row_id = %1").arg(rowID));
    pane->mailingListSwitch()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT accepts_mailing_list FROM person WHERE row_id = %1").arg(rowID)),
              QStringLiteral("t"));
    pane->contactDataObject()->setQueryFetchesPaused(false);
    CORVAN_TRY_COMPARE(pane->fetchedPerson()->note, QStringLiteral("elsewhere"));
    EXPECT_TRUE(pane->mailingListSwitch()->isChecked());
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

TEST_F(ContactInfoPaneTest, theProgressShowsUntilTheLastOfSeveralPrintoutsHasFinished)
{
    QSemaphore release;
    std::atomic<int> merged {0};
    contactsHost.printout = [&](const QString &, const QString &, const CorvanPerson &person) {
        EXPECT_EQ(person.nameLast, QStringLiteral("Print"));
        release.acquire();
        ++merged;
    };
    QTemporaryFile templateFile;
    ASSERT_TRUE(templateFile.open());
    const QUrl file = QUrl::fromLocalFile(templateFile.fileName());

    const auto pane = makePane();
    // Without a person nothing runs.
    pane->generatePrintoutWithFile(file, QStringLiteral("en"));
    EXPECT_FALSE(pane->isProcessingPrintout());

    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Pia"), QStringLiteral("Print"));
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    pane->setCurrentContact(contact.get());
    pane->generatePrintoutWithFile(QUrl(), QStringLiteral("en"));
    EXPECT_FALSE(pane->isProcessingPrintout());

    pane->generatePrintoutWithFile(file, QStringLiteral("en"));
    pane->generatePrintoutWithFile(file, QStringLiteral("en"));
    EXPECT_TRUE(pane->isProcessingPrintout());
    EXPECT_EQ(pane->runningPrintoutCount(), 2);
    release.release();
    CORVAN_TRY_COMPARE(pane->runningPrintoutCount(), 1);
    EXPECT_TRUE(pane->isProcessingPrintout()) << "the first to finish does not end the progress";
    release.release();
    CORVAN_TRY_VERIFY(!pane->isProcessingPrintout());
    EXPECT_EQ(merged.load(), 2);
}

} // namespace

namespace {

// The office's answer to "format phone numbers"; on unless told otherwise.
class FormattingHost : public PersonSearchHost
{
public:
    FormattingHost() { setShared(this); }
    ~FormattingHost() override { setShared(nullptr); }
    bool automaticallyFormatPhoneNumbersPreference() const override { return format; }
    bool format = true;
};

// The header's phone line follows the office's formatting switch, in the
// region of the workstation; text that is no number shows as typed.
TEST_F(ContactInfoPaneTest, phonesShowFormattedAsTheOfficeChose)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    FormattingHost office;
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Pia"), QStringLiteral("Phone"));
    otherWorkstationDoes(QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES "
                                        "(%1, '6135550123', 4), (%1, '+41446681800', 1), (%1, 'hello', 9)")
                             .arg(rowID));
    const struct
    {
        bool format;
        const char *line;
    } cases[] = {
        {true, "Work: +41 44 668 18 00  •  mobile: (613) 555-0123  •  other: hello"},
        {false, "Work: +41446681800  •  mobile: 6135550123  •  other: hello"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        office.format = c.format;
        const auto pane = makePane();
        const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
        pane->setCurrentContact(contact.get());
        ContactDetailTableViewController *table = pane->contactDetailTableViewController();
        CORVAN_TRY_VERIFY(!table->items().isEmpty() && !table->items().first().plainText().isEmpty());
        const QString line = table->items().first().plainText();
        for (const QString &part : QString::fromUtf8(c.line).split(QStringLiteral("  •  ")))
            EXPECT_TRUE(line.contains(part.section(QStringLiteral(": "), 1))) << line.toStdString();
        if (c.format)
            Screenshots::saveLightAndDark(pane->view(), "contact_info_pane_formatted_phones");
    }
    QLocale::setDefault(previous);
}

// Without person templates the printout menu says so; an empty pane that
// offers the person picker shows it.
TEST_F(ContactInfoPaneTest, theEmptyMenuAndTheEmptyPaneSayWhatTheyLack)
{
    const auto pane = makePane();
    ASSERT_TRUE(pane->emptyPickerButton());
    EXPECT_TRUE(pane->emptyPickerButton()->isVisibleTo(pane->view()));
    EXPECT_EQ(pane->emptyPickerButton()->text(), QStringLiteral("Person Picker"));
    pane->setShowPersonPickerButton(false);
    EXPECT_FALSE(pane->emptyPickerButton()->isVisibleTo(pane->view()));

    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Tia"), QStringLiteral("Templates"));
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    pane->setCurrentContact(contact.get());
    QStringList shown;
    for (const QAction *item : pane->printoutButton()->menu()->actions())
        if (item->isVisible() && !item->isSeparator())
            shown << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)"));
    EXPECT_EQ(shown, QStringList {QStringLiteral("No Templates For Patients (off)")});
}

// A long note wraps onto more lines the narrower the pane: the pane asks for
// the height its own width needs, so that the phone and address lines below
// the note keep their full height, apart, at every width.
TEST_F(ContactInfoPaneTest, aWrappedNoteLeavesThePhoneAndAddressLinesTheirRoom)
{
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Nora"), QStringLiteral("Narrow"));
    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET note = 'Prefers morning appointments; call the daughter first, she "
                       "drives. Allergic to latex gloves, bring the nitrile ones. Pays by card.' "
                       "WHERE row_id = %1;"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0123', 4);"
                       "INSERT INTO person_address (person_id, street, city, type) "
                       "VALUES (%1, '12 Long Lane', 'Leeds', 2)")
            .arg(rowID));
    // In a window that gives the pane the height it asks for, as the main
    // window's header does.
    QWidget window;
    window.resize(700, 500);
    const auto pane = makePane();
    pane->view()->setParent(&window);
    pane->view()->move(0, 0);
    window.show();
    pane->view()->show();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    pane->setCurrentContact(contact.get());
    ContactDetailTableViewController *details = pane->contactDetailTableViewController();
    // The table always holds its four rows: wait for the phone and address
    // lines themselves.
    CORVAN_TRY_VERIFY(details->items().size() >= 2 && !details->items().at(1).plainText().isEmpty());
    QLabel *note = nullptr;
    for (QLabel *label : pane->view()->findChildren<QLabel *>())
        if (label->wordWrap() && label->text().contains(QStringLiteral("Prefers morning")))
            note = label;
    ASSERT_NE(note, nullptr) << "the note is not shown";

    double widerNeeds = 0;
    for (const int width : {620, 420, 300}) {
        SCOPED_TRACE(width);
        // As the window does: the width first, then the height the pane asks
        // for at it.
        pane->view()->resize(width, 200);
        QCoreApplication::processEvents();
        pane->view()->resize(width, int(std::ceil(pane->bestHeight())));
        QCoreApplication::processEvents();
        pane->view()->layout()->activate();
        // The note, then the phone and address lines, each whole, one below
        // the other, all inside the pane.
        QList<QRect> lines {QRect(note->mapTo(pane->view(), QPoint(0, 0)), note->size())};
        for (const ContactDetailTableRowView *row :
             details->view()->findChildren<ContactDetailTableRowView *>()) {
            if (row->isVisible())
                lines << QRect(row->mapTo(pane->view(), QPoint(0, 0)), row->size());
        }
        ASSERT_GE(lines.size(), 3) << "no phone and address lines";
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut";
        std::sort(lines.begin() + 1, lines.end(),
                  [](const QRect &a, const QRect &b) { return a.y() < b.y(); });
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_GT(lines.at(i).top(), lines.at(i - 1).bottom())
                << "line " << i << " overlaps the one above";
        EXPECT_LE(lines.last().bottom(), pane->view()->rect().bottom()) << "the last line is cut off";
        EXPECT_GE(pane->bestHeight(), widerNeeds) << "a narrower pane asks for less";
        widerNeeds = pane->bestHeight();
        Screenshots::saveLightAndDark(pane->view(), QStringLiteral("contact_info_pane_note_%1").arg(width));
    }
}

} // namespace

// The detail table keeps its four rows, blank ones included, but the card
// is only as tall as the lines it shows: a person without phone or address
// leaves no empty band under it, and each line that arrives from another
// workstation makes it one line taller.
TEST_F(ContactInfoPaneTest, theCardIsAsTallAsTheLinesItShows)
{
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Lena"), QStringLiteral("Lines"));
    const auto pane = makePane<PersonSmallContactViewController>();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    pane->setCurrentContact(contact.get());
    ContactDetailTableViewController *details = pane->contactDetailTableViewController();
    const auto shownRows = [details] {
        QList<ContactDetailTableRowView *> shown;
        for (ContactDetailTableRowView *row : details->rowViews())
            if (row->isVisibleTo(row->parentWidget()))
                shown << row;
        return shown;
    };
    const int lineStep = details->rowHeight() + ContactDetailTableViewController::IntercellSpacing;
    const struct
    {
        const char *change;
        qsizetype lines;
    } steps[] = {
        {"", 0},
        {"INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0123', 4)", 1},
        {"INSERT INTO person_address (person_id, street, city, type) VALUES (%1, '1 Elm Row', 'York', 2)", 2},
        {"INSERT INTO person_email (person_id, email, type) VALUES (%1, 'lena@x.org', 1)", 3},
        {"DELETE FROM person_phone WHERE person_id = %1; DELETE FROM person_email WHERE person_id = %1", 1},
    };
    double noLines = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.lines);
        if (*step.change)
            otherWorkstationDoes(QString::fromLatin1(step.change).arg(rowID));
        // Before the contact's queries have all answered, the card shows
        // no lines either and is laid out for what has arrived so far:
        // wait for the whole contact, then for the lines.
        CORVAN_TRY_VERIFY(!pane->contactDataObject()->hasPendingContactInfoFetches());
        CORVAN_TRY_COMPARE(shownRows().size(), step.lines);
        EXPECT_EQ(details->items().size(), 4) << "the table keeps its fixed rows";
        const double height = pane->bestHeight();
        if (step.lines == 0)
            noLines = height;
        // One line's height per line shown, nothing for the lines missing.
        EXPECT_NEAR(height, noLines + double(step.lines * lineStep), 2.0 * step.lines);
        // Given that height, the last line ends inside the card, with less
        // than a line's room under it.
        pane->view()->resize(620, int(std::ceil(height)));
        QCoreApplication::processEvents();
        pane->view()->layout()->activate();
        int bottom = 0;
        for (QWidget *child : pane->contactInfoView()->findChildren<QWidget *>())
            if (child->isVisibleTo(pane->view()) && child->height() > 0)
                bottom = std::max(bottom, child->mapTo(pane->view(), QPoint(0, child->height())).y());
        EXPECT_LE(bottom, pane->view()->height());
        EXPECT_LT(pane->view()->height() - bottom, lineStep) << "an empty band under the card";
    }
    Screenshots::saveLightAndDark(pane->view(), QStringLiteral("contact_info_pane_one_line"));
}
