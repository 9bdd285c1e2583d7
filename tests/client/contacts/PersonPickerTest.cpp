// The person picker as its callers run it: cleared, searched by the
// beginning of a last name, following another workstation, and read in the
// completion when accepted; and what each row shows.

#include "DarkPalette.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"

#include "contacts/ContactFlagPanelController.h"
#include "contacts/PersonPickerPanelController.h"
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/PersonPictureLoader.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using PickerRow = PersonPickerTableViewController_DataObject;

// The names come in the order the list shows its rows, so a comparison also checks the sorting. A
// person without a last name gives an empty string, which keeps one entry for each visible row.
// The cast is unchecked and holds just for lists whose rows are PickerRow objects.
QStringList lastNames(const KRTableViewController &list)
{
    QStringList names;
    for (const std::shared_ptr<KRDataObject> &row : list.visibleItems())
        names << static_cast<const PickerRow &>(*row).corvanPerson()->nameLast.value_or(QString());
    return names;
}

// Each test starts from the same four persons plus the office's row, with the panel already
// created but not yet shown.
class PersonPickerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        // The tests compare literal English texts such as "Last Name" and "No Patients Found", so
        // the language is fixed before the panel is created.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        // The names are chosen for the search "zoe": one differs by an accent, one by a capital
        // inside the word, one is longer, and Smith must not match. Row 1 is renamed to Zoeoffice
        // so that it would match as well, and its absence from a result then shows that it is
        // excluded. Media item 900 is inserted ahead of Zoellner, who refers to it.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "DELETE FROM staff WHERE row_id > 1; DELETE FROM patient_event; DELETE FROM "
                "person WHERE row_id > 1;"
                "UPDATE person SET name_last = 'Zoeoffice' WHERE row_id = 1;"
                "INSERT INTO metablob (row_id) OVERRIDING SYSTEM VALUE VALUES (900) ON CONFLICT DO NOTHING;"
                "INSERT INTO person (row_id, name_last, name_first, date_of_birth, image_metablob_id) "
                "OVERRIDING SYSTEM VALUE VALUES"
                " (601, 'Zo\u00EB', 'Anna', '2000-02-29', NULL), (602, 'Zoellner', 'Paul', NULL, 900),"
                " (603, 'Smith', 'Sean', NULL, NULL), (604, 'zoEtrope', 'Max', NULL, NULL)"),
            &error))
            << error.toStdString();
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        // The panel is created after source() has connected, and panel owns it from here on.
        panel.reset(create<PersonPickerPanelController>());
        list = panel->personPickerTableViewController();
        ASSERT_TRUE(list);
        parent.resize(800, 600);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    void TearDown() override
    {
        // The panel goes while the connection it was created for still stands; the base class
        // tears down last. From here list points to a deleted controller and must not be read.
        panel.reset();
        workstation.reset();
        ScreenTest::TearDown();
    }

    // Runs the panel as every caller does; the completion's code and person
    // land in code and picked.
    void runPicker()
    {
        // The search is emptied before the sheet opens, so nothing left from an earlier run is
        // shown.
        panel->setSearchString(QString());
        // This call returns while the sheet is still open, and the test then drives the panel
        // itself. The lambda reads the selection inside the completion, so the panel must still
        // hold its selection when it reports the end.
        panel->runSheetForWindow(&parent, [this](int returned) {
            code = returned;
            picked = panel->selectedPerson();
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    }

    QWidget parent;
    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<PersonPickerPanelController> panel;
    // Belongs to the panel and is valid as long as the panel lives.
    PersonPickerTableViewController *list = nullptr;
    // Cancelling gives 0 and accepting gives 1, so -1 means that no completion has run yet.
    int code = -1;
    std::optional<CorvanPerson> picked;
};

TEST_F(PersonPickerTest, TypingALastNameFindsPersonsWithoutRegardToCaseAndAccents)
{
    // A previous use left a search behind; every caller starts empty.
    list->setSearchString(QStringLiteral("Smi"));
    // Smith has to be listed first, so that the empty list after runPicker() is the effect of the
    // clearing and not of a search that never ran.
    CORVAN_TRY_COMPARE(lastNames(*list), QStringList {"Smith"});
    runPicker();
    // An empty search string means no query at all, rather than a query that lists everyone.
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());
    // The search field has the focus as soon as the sheet is up, so a name can be typed without a
    // click.
    EXPECT_EQ(panel->window()->focusWidget(), list->searchTextField());
    EXPECT_EQ(list->searchTextField()->placeholderText(), QStringLiteral("Last Name"));
    // Waiting for a name is not having found no one.
    EXPECT_EQ(list->tableView()->placeholderText(), QString());
    QTest::keyClicks(list->searchTextField(), QStringLiteral("nobodyhere"));
    CORVAN_TRY_COMPARE(list->tableView()->placeholderText(), QStringLiteral("No Patients Found"));
    // QLineEdit::clear() sends textChanged but not textEdited, which is kept for edits by the
    // user. The explicit setSearchString() makes the search empty whichever of the two is listened
    // to.
    list->searchTextField()->clear();
    list->setSearchString(QString());
    EXPECT_EQ(list->tableView()->placeholderText(), QString());

    // With case and accents ignored the matches read zoe, zoellner and zoetrope, and that is also
    // the order expected below. Smith does not begin with the text.
    QTest::keyClicks(list->searchTextField(), QStringLiteral("zoe"));
    EXPECT_EQ(list->searchString(), QStringLiteral("zoe"));
    // The office's own chart (row ID 1) is never listed.
    CORVAN_TRY_COMPARE(lastNames(*list), (QStringList {"Zo\u00EB", "Zoellner", "zoEtrope"}));
    Screenshots::save(panel->window(), "PersonPicker-found");
    // The one pictured person's media item is followed by the loader's one
    // query; until the picture arrives the row shows none rather than the
    // default thumbnail.
    CORVAN_TRY_COMPARE(list->pictureLoader()->wantedMetablobIDs(), QSet<qint32> {900});
    // Index 1 is Zoellner in the order checked above, the person stored with media item 900. The
    // shared pointer keeps the row object alive for the reference taken from it, whatever the list
    // does meanwhile.
    const std::shared_ptr<KRDataObject> pictured = list->visibleItems().at(1);
    const PickerRow &row = static_cast<const PickerRow &>(*pictured);
    ASSERT_EQ(row.imageMetablobID(), std::optional<qint32>(900));
    EXPECT_TRUE(row.contactImage().isNull());
    QImage loaded(4, 4, QImage::Format_ARGB32);
    loaded.fill(Qt::red);
    // QImage compares by content, so a scaled picture or a default thumbnail would fail here.
    EXPECT_EQ(row.contactImage(loaded), loaded);

    // Another workstation adds a match: it shows up, the selection and the
    // row objects stay.
    list->selectItemsWithRowIDs({602}, false);
    // Kept for the comparison after the update. Shared pointers are equal when they point to the
    // same object, so a rebuilt row with the same data would not pass.
    const std::shared_ptr<KRDataObject> zoellner = list->selectedDataObject();
    ASSERT_TRUE(zoellner);
    ASSERT_TRUE(workstation->exec(QStringLiteral(
        "INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (605, 'Zoey')")));
    CORVAN_TRY_COMPARE(lastNames(*list).size(), 4);
    EXPECT_EQ(list->selectedDataObject(), zoellner);
    ASSERT_TRUE(panel->selectedPerson());
    EXPECT_EQ(panel->selectedPerson()->rowID, std::optional<qint32>(602));
    // The row marks derive from the application's palette, as in the
    // desktop's dark mode.
    const QPalette light = QApplication::palette();
    // The application's palette is shared by the whole process, so the old one is kept and put
    // back below; otherwise later tests would run in dark colours.
    QApplication::setPalette(darkPalette());
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "PersonPicker-selected-dark");
    panel->window()->setPalette(light);
    QApplication::setPalette(light);

    // Erasing the text empties the list at once, without a query.
    list->searchTextField()->selectAll();
    QTest::keyClick(list->searchTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());
    // The selected row left with the others, so Zoellner must not be handed out any more.
    EXPECT_FALSE(panel->selectedPerson());
    panel->cancel();
    EXPECT_EQ(code, 0);
}

TEST_F(PersonPickerTest, ADoubleClickAcceptsOnlyWithAPersonSelected)
{
    runPicker();
    QTest::keyClicks(list->searchTextField(), QStringLiteral("Smi"));
    CORVAN_TRY_COMPARE(lastNames(*list), QStringList {"Smith"});
    // The signal is emitted directly, which tests the panel's answer to it without depending on
    // where a row lies on the screen.
    emit list->controllerTableViewDoubleClicked(list);
    EXPECT_TRUE(panel->isSheet()) << "nothing selected: the panel stays open";
    EXPECT_EQ(code, -1);

    list->selectItemsWithRowIDs({603}, false);
    emit list->controllerTableViewDoubleClicked(list);
    EXPECT_FALSE(panel->isSheet());
    EXPECT_EQ(code, 1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->nameLast, std::optional<QString>(QStringLiteral("Smith")));

    // Accepting with nothing selected hands the caller no person.
    runPicker();
    // Unlike the double click, the accept button ends the sheet without a selection. Smith was
    // still in picked from the first run, so finding it empty shows that the completion ran again
    // and overwrote it.
    panel->acceptButton()->click();
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(picked);
}

// From the search field the arrows go on into the list, and Return then
// accepts the person chosen there.
TEST_F(PersonPickerTest, DownFromTheSearchFieldChoosesTheFirstPersonAndReturnAcceptsHim)
{
    runPicker();
    // A widget reports hasFocus() just while its window is the active one, so the check on the
    // table below needs this.
    panel->window()->activateWindow();
    QLineEdit *field = list->searchTextField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Smi"));
    CORVAN_TRY_COMPARE(lastNames(*list), QStringList {"Smith"});
    // One key press does two things: it moves the focus into the table and selects the first row.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(list->tableView()->hasFocus());
    ASSERT_TRUE(list->selectedPerson());
    EXPECT_EQ(list->selectedPerson()->nameLast, std::optional<QString>(QStringLiteral("Smith")));
    QTest::keyClick(list->tableView(), Qt::Key_Return);
    EXPECT_FALSE(panel->isSheet());
    EXPECT_EQ(code, 1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->nameLast, std::optional<QString>(QStringLiteral("Smith")));
}

TEST_F(PersonPickerTest, AClickOnARowsFlagOpensThatPersonsFlagPanel)
{
    runPicker();
    QTest::keyClicks(list->searchTextField(), QStringLiteral("zoe"));
    CORVAN_TRY_COMPARE(lastNames(*list).size(), 3);
    KRTableView *table = list->tableView();
    // visualRect() answers in the viewport's coordinates, so the click has to go to the viewport
    // and not to the table. Row 1 is Zoellner, row ID 602.
    const QRect row = table->visualRect(list->dataSource()->index(1, 0));
    // The flag sits at the right of the row, centred in height.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 16, row.center().y()));
    ContactFlagPanelController *flags = list->contactFlagPanelController();
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->isSheet());
    // The cast gives null for a contact of another type, which the assertion below catches before
    // rowID is read.
    const auto *person = dynamic_cast<const CorvanPerson *>(flags->currentContact());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->rowID, std::optional<qint32>(602));
    flags->cancel();
    EXPECT_TRUE(panel->isSheet()) << "the picker stays open";
    panel->cancel();
}

TEST_F(PersonPickerTest, AGivenSetOfPersonsIsShownAsItIsStored)
{
    CorvanPerson zoe, smith, office, unsaved;
    zoe.rowID = 601;
    smith.rowID = 603;
    smith.nameLast = QStringLiteral("stale name");
    office.rowID = 1;
    unsaved.nameLast = QStringLiteral("Nobody");
    // Just the row IDs count. Smith comes back with the stored name instead of the stale one, the
    // office's row 1 and the person without an ID drop out, and the two that remain are sorted by
    // name rather than kept in the order given.
    list->setCorvanPersonArray({zoe, smith, office, unsaved});
    CORVAN_TRY_COMPARE(lastNames(*list), (QStringList {"Smith", "Zo\u00EB"}));
    EXPECT_TRUE(list->searchString().isEmpty());

    // No ID is left to look for, so the earlier query and its rows must go instead of staying on
    // view.
    list->setCorvanPersonArray({unsaved});
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());
}

// The rows are built by hand from data results, so neither the list nor a query takes part.
TEST_F(PersonPickerTest, RowsShowNamesBirthDatesAndMarks)
{
    // The person is taken by value, so the row ID set here does not reach the variables that
    // several cases share.
    const auto rowWith = [](CorvanPerson person, std::optional<qint64> chartCount, bool staff) {
        auto row = std::make_shared<PickerRow>();
        person.rowID = 700;
        row->setDataResult(std::make_shared<CorvanSearchViewDataResult>(person, std::nullopt, chartCount,
                                                                        staff, person.rowID));
        return row;
    };
    CorvanPerson plain;
    plain.nameFirst = QStringLiteral("Anna");
    plain.nameLast = QStringLiteral("Zo\u00EB");
    plain.nameCompany = QStringLiteral("Clinic");
    plain.dateOfBirth = QDate(2000, 2, 29);
    CorvanPerson company = plain;
    company.type = 1;
    company.dateOfBirth.reset();
    CorvanPerson unnamed;
    unnamed.nameLast = QStringLiteral("Smith");
    unnamed.type = 0;

    // The expected colours are asked from CorvanColors rather than written out, so the cases check
    // which colour is chosen and not its shade.
    const std::optional<QColor> staffColor = CorvanColors::corvanStaffLabelColor();
    const std::optional<QColor> inactive = CorvanColors::corvanInactiveChartLabelColor();
    // A chart count of 0 means no data and the inactive colour, unless the person is staff: then
    // the staff colour wins, as the third case shows with 0 and true. Empty parts of a name leave
    // no blank line, so a person with just a last name gives a single line.
    const struct
    {
        const char *name;
        std::shared_ptr<PickerRow> row;
        QStringList lines;
        bool hasChartData;
        std::optional<QColor> color;
    } cases[] = {
        {"a person: name, company, birth date",
         rowWith(plain, 3, false),
         {"Anna Zo\u00EB", "Clinic", "DOB: Feb 29, 2000"},
         true,
         std::nullopt},
        {"a company: company first, no birth date",
         rowWith(company, 0, false),
         {"Clinic", "Anna Zo\u00EB"},
         false,
         inactive},
        {"a staff member with an empty chart", rowWith(unnamed, 0, true), {"Smith"}, false, staffColor},
        {"an unknown chart count counts as data",
         rowWith(unnamed, std::nullopt, false),
         {"Smith"},
         true,
         std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.row->infoString().split(u'\n'), c.lines) << c.name;
        EXPECT_EQ(c.row->hasChartData(), c.hasChartData) << c.name;
        EXPECT_EQ(c.row->hasChartDataColor(), c.color) << c.name;
        // The first column is "KR" followed by the row ID, here the 700 set by rowWith.
        EXPECT_EQ(c.row->csvFriendlyStringData()->first(), QStringLiteral("KR700")) << c.name;
    }
}

} // namespace
