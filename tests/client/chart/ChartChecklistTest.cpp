// The diagnosis and product check-lists and their pickers on the server:
// the checked set survives another workstation's inserts and deletes, checked
// rows lead the list and stay in view whatever the search, and the history's
// picker hooks hand the checked row IDs back.

#include "ChartScreenTest.h"
#include "InstalledHost.h"
#include "Screenshots.h"
#include "chart/ChartPickers.h"
#include "chart/InMemoryChartPreferences.h"
#include "chart/MetablobChecklistPickers.h"
#include "chart/MetablobDiagnosisPickerPopoverController.h"
#include "chart/MetablobDiagnosisProductPane.h"
#include "chart/MetablobDiagnosisProductViewController.h"
#include "chart/MetablobProductPickerPopoverController.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobInfoPanelController.h"
#include "ui/ResizingPopover.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;
using DiagnosisRow = DiagnosisChecklistTableView_DataObject;

// Fixture for the check-list tests, which drive the real pickers and lists against the server's
// tables. Rows are put in with insert(), and changes from elsewhere are awaited with waitFor(),
// since they reach an open list some time later; changes made through the list itself are checked
// at once. The lists read their sort order from the shared chart preferences, which this fixture
// replaces with an in-memory set. That set must be in place before a list is made and must outlast
// it.
class ChartChecklistTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        SetUpWithEmptyTables({"metablob_diagnosis", "metablob_product"});
        // A fatal failure inside the called function returns only from that function, so it has to
        // be looked for here before going on.
        if (HasFatalFailure())
            return;
        ChartPreferences::setShared(&preferences);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        anchor = new QPushButton(QStringLiteral("Anchor"), window.get());
        layout->addWidget(anchor);
        layout->addStretch(1);
        window->resize(520, 520);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The picker and the window go first, while the shared preferences are still installed.
        // The shared pointer is cleared next, before the fixture's own `preferences` object is
        // destroyed and would leave it dangling.
        picker.reset();
        window.reset();
        ChartPreferences::setShared(nullptr);
        ChartScreenTest::TearDown();
    }

    QStringList names(const QList<CorvanDiagnosis> &diagnoses) const
    {
        QStringList result;
        // A record without a name gives an empty entry and is not left out, so a comparison also
        // catches records that came back with only their row ID.
        for (const CorvanDiagnosis &diagnosis : diagnoses)
            result << diagnosis.name.value_or(QString());
        return result;
    }
    // This test's rows as the list shows them, by name.
    QStringList shown(DiagnosisChecklistTableViewController *list, const QString &marker) const
    {
        // The marker is the suffix a test puts on its names, such as "ckl". It keeps diagnoses
        // from elsewhere out of the result, and the order of the list is preserved, so callers can
        // check sorting as well as content.
        QStringList result;
        for (const std::shared_ptr<KRDataObject> &item : list->controllerArrangedObjects()) {
            const QString name =
                KRTableViewControllerOf<DiagnosisRow>::cast(item)->diagnosisNameString().value_or(QString());
            if (name.contains(marker))
                result << name;
        }
        return result;
    }

    InMemoryChartPreferences preferences;
    std::unique_ptr<QWidget> window;
    QPushButton *anchor = nullptr;
    std::unique_ptr<MetablobDiagnosisPickerPopoverController> picker;
};

TEST_F(ChartChecklistTest, CheckedSetSurvivesTheOfficeAndLeadsTheList)
{
    // Only the row IDs needed later are kept: Bronchitis is checked by its ID and later deleted,
    // and Asthma is found by its ID to tick its box.
    const int asthma = insert("INSERT INTO diagnosis (name) VALUES ('Asthma ckl')");
    const int bronchitis = insert("INSERT INTO diagnosis (name) VALUES ('Bronchitis ckl')");
    insert("INSERT INTO diagnosis (name) VALUES ('Cough ckl')");

    // The picker's rows are there as soon as it is made.
    picker = std::make_unique<MetablobDiagnosisPickerPopoverController>();
    DiagnosisChecklistTableViewController *list =
        picker->metablobDiagnosisPickerViewController()->diagnosisChecklistTableViewController();
    ASSERT_TRUE(list);
    EXPECT_EQ(shown(list, "ckl"), QStringList({"Asthma ckl", "Bronchitis ckl", "Cough ckl"}));

    // A choice given by row IDs alone checks those rows, moves them to the
    // top and reads back as full records.
    QSignalSpy changed(list, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged);
    // Only the row ID is filled in, so the name read back below must have come from the list's own
    // rows.
    CorvanDiagnosis onlyID;
    onlyID.rowID = bronchitis;
    picker->setSelectedCorvanDiagnosisArray({onlyID});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(picker->selectedCorvanDiagnosisArray()), QStringList({"Bronchitis ckl"}));
    // The checked row moves from second to first place, and the other two keep their order behind
    // it.
    EXPECT_EQ(shown(list, "ckl"), QStringList({"Bronchitis ckl", "Asthma ckl", "Cough ckl"}));
    EXPECT_TRUE(list->canDeselectAll());

    // A search the checked row does not match keeps it in view.
    list->searchField()->setText(QStringLiteral("asth"));
    // "asth" matches Asthma whatever the case, and Cough drops out. Bronchitis does not match but
    // stays because it is checked, which makes two rows.
    ASSERT_TRUE(waitFor([&] { return shown(list, "ckl").size() == 2; }));
    EXPECT_EQ(shown(list, "ckl"), QStringList({"Bronchitis ckl", "Asthma ckl"}));
    picker->popInAttachedToCenterOfView(anchor);
    Screenshots::save(picker->popover(), "diagnosis-picker-search");
    // Without clearing the search, the new diagnosis below would not match "asth" and the list
    // would never reach four rows.
    list->searchField()->clear();

    // Another workstation adds a diagnosis: it comes unchecked, the checked
    // set stays.
    insert("INSERT INTO diagnosis (name) VALUES ('Dermatitis ckl')");
    // Three rows and the new one make four. The wait covers both the cleared search and the news
    // of the insert.
    ASSERT_TRUE(waitFor([&] { return shown(list, "ckl").size() == 4; }));
    EXPECT_EQ(names(list->selectedCorvanDiagnosisArray()), QStringList({"Bronchitis ckl"}));
    EXPECT_EQ(shown(list, "ckl").first(), "Bronchitis ckl");

    // The person checks Asthma: it joins the top at once.
    KRDataSourceArrayController *model = list->dataSource();
    // Finds the present row of a record, or -1 if it is not listed. It must be asked again after
    // each change, since checking a record moves it.
    const auto rowIndex = [&](int rowID) {
        for (int i = 0; i < list->controllerArrangedObjects().size(); ++i)
            if (list->controllerArrangedObjects()[i]->rowID() == rowID)
                return i;
        return -1;
    };
    // The spy is emptied before each action so that the count below belongs to that action alone.
    changed.clear();
    // Writing the check state through the model is what a view does when the box in column 0 is
    // clicked.
    ASSERT_TRUE(model->setData(model->index(rowIndex(asthma), 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 1);
    // With two rows checked, the checked group has an order of its own: Asthma goes above
    // Bronchitis, although it was checked later.
    EXPECT_EQ(shown(list, "ckl").mid(0, 2), QStringList({"Asthma ckl", "Bronchitis ckl"}));
    // Rows are chosen by their boxes: a click on a row highlights nothing.
    KRTableView *table = list->tableView();
    // Column 1 keeps the click away from the box in column 0. The count of two below shows that
    // the click did not change the checked set either.
    const QModelIndex lastRow = model->index(model->rowCount() - 1, 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(lastRow).center());
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_EQ(list->selectedCorvanDiagnosisArray().size(), 2);

    // Another workstation deletes a checked diagnosis: it leaves the set.
    changed.clear();
    ASSERT_TRUE(workstation->exec(QStringLiteral("DELETE FROM diagnosis WHERE row_id = %1").arg(bronchitis)));
    // Four rows less the deleted one leave three. The delete went past this list, so the list has
    // to learn of it from the server.
    ASSERT_TRUE(waitFor([&] { return shown(list, "ckl").size() == 3; }));
    EXPECT_EQ(names(list->selectedCorvanDiagnosisArray()), QStringList({"Asthma ckl"}));
    // At least one signal is asked for, not exactly one as after a direct change, so the test does
    // not depend on how many updates the delete causes.
    EXPECT_GE(changed.count(), 1);

    // Unchecking all is one change.
    changed.clear();
    list->deselectAll();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(list->canDeselectAll());
    EXPECT_TRUE(list->selectedCorvanDiagnosisArray().isEmpty());
    // With nothing checked, no row is lifted out and the plain order returns.
    EXPECT_EQ(shown(list, "ckl"), QStringList({"Asthma ckl", "Cough ckl", "Dermatitis ckl"}));
}

// The sort button orders the rows below the checked ones, by frequency
// (least used first) until the office chooses otherwise; the choice is the
// office's, so a list opened later, or already open, sorts alike.
TEST_F(ChartChecklistTest, TheSortButtonsOrderIsTheOfficesAndLeavesCheckedRowsFirst)
{
    const int asthma = insert("INSERT INTO diagnosis (name) VALUES ('Asthma srt')");
    insert("INSERT INTO diagnosis (name) VALUES ('Bronchitis srt')");
    const int cough = insert("INSERT INTO diagnosis (name) VALUES ('Cough srt')");
    // Each use is a media item of its own linked to the diagnosis. Asthma ends with two uses,
    // Cough with one and Bronchitis with none, so frequency order differs from name order and the
    // two cannot be confused.
    for (const auto &[diagnosis, uses] : {std::pair {asthma, 2}, std::pair {cough, 1}})
        for (int i = 0; i < uses; ++i) {
            const int item = insert("INSERT INTO metablob (transcription) VALUES ('srt')");
            insert(
                QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2)")
                    .arg(item)
                    .arg(diagnosis));
        }

    picker = std::make_unique<MetablobDiagnosisPickerPopoverController>();
    DiagnosisChecklistTableViewController *list =
        picker->metablobDiagnosisPickerViewController()->diagnosisChecklistTableViewController();
    KRSortTypeAndOrderPopUpButton *button = list->sortButton();
    ASSERT_TRUE(button);
    QStringList choices;
    // Hidden entries and separators are also actions of the menu, so they are filtered out before
    // the titles are compared.
    for (const QAction *item : button->menu()->actions())
        if (item->isVisible() && !item->isSeparator())
            choices << item->text();
    EXPECT_EQ(choices, QStringList({"Frequency", "Name", "Ascending", "Descending"}));
    // Ascending by use: Bronchitis 0, Cough 1, Asthma 2.
    EXPECT_EQ(shown(list, "srt"), QStringList({"Bronchitis srt", "Cough srt", "Asthma srt"}));
    // A checked row leads whatever the order.
    CorvanDiagnosis checked;
    checked.rowID = asthma;
    list->setSelectedCorvanDiagnosisArray({checked});
    // Asthma has the most uses and would come last, but being checked it leads. The others stay at
    // 0 and 1.
    EXPECT_EQ(shown(list, "srt"), QStringList({"Asthma srt", "Bronchitis srt", "Cough srt"}));

    // The person chooses Name, then Descending, from the button's menu.
    const auto choose = [&](const QString &title) {
        // Triggers the first entry with the title, as a choice in the menu would. False means the
        // title is not there, and the assertion at the call stops the test.
        for (QAction *item : button->menu()->actions())
            if (item->text() == title) {
                item->trigger();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choose("Name"));
    ASSERT_TRUE(choose("Descending"));
    // Asthma still leads because it is checked. Only the rows below it show the descending names,
    // Cough before Bronchitis.
    EXPECT_EQ(shown(list, "srt"), QStringList({"Asthma srt", "Cough srt", "Bronchitis srt"}));
    EXPECT_EQ(preferences.checklistSortKeyPreference(ChartPreferences::Checklist::Diagnosis),
              QStringLiteral("unaccentedDiagnosisNameString"));
    // The two menu choices are stored as separate preferences, a key and a direction, and both
    // must have been written.
    EXPECT_FALSE(preferences.checklistSortAscendingPreference(ChartPreferences::Checklist::Diagnosis));
    // The product list keeps its own order.
    EXPECT_FALSE(preferences.checklistSortKeyPreference(ChartPreferences::Checklist::Product));
    // An order never chosen has no key and counts as ascending.
    EXPECT_TRUE(preferences.checklistSortAscendingPreference(ChartPreferences::Checklist::Product));

    // A list opened afterwards starts with the office's order.
    MetablobDiagnosisPickerPopoverController later;
    DiagnosisChecklistTableViewController *laterList =
        later.metablobDiagnosisPickerViewController()->diagnosisChecklistTableViewController();
    EXPECT_EQ(laterList->sortButton()->buttonTitle(), list->sortButton()->buttonTitle());
    // The order is shared but the checks are not: nothing is checked in this list, so Asthma falls
    // to the end of the descending names.
    EXPECT_EQ(shown(laterList, "srt"), QStringList({"Cough srt", "Bronchitis srt", "Asthma srt"}));

    // The office's order changes elsewhere, key and direction at once: both
    // open lists follow, and neither puts back what it showed before.
    preferences.setChecklistSortKeyPreference(ChartPreferences::Checklist::Diagnosis,
                                              QStringLiteral("count"));
    // The change takes two calls, so between them the lists see the new key with the old
    // direction. A list that wrote its own state back at that point would undo half of the change.
    // The results are checked without waiting, so the lists must follow within these calls.
    preferences.setChecklistSortAscendingPreference(ChartPreferences::Checklist::Diagnosis, true);
    // Asthma is still checked here and leads, followed by Bronchitis with 0 uses and Cough with 1.
    EXPECT_EQ(shown(list, "srt"), QStringList({"Asthma srt", "Bronchitis srt", "Cough srt"}));
    // Nothing is checked here, so the order is purely by use: 0, 1, 2.
    EXPECT_EQ(shown(laterList, "srt"), QStringList({"Bronchitis srt", "Cough srt", "Asthma srt"}));
    // Reading the preferences again shows that neither list has overwritten them while following.
    EXPECT_EQ(preferences.checklistSortKeyPreference(ChartPreferences::Checklist::Diagnosis),
              QStringLiteral("count"));
    EXPECT_TRUE(preferences.checklistSortAscendingPreference(ChartPreferences::Checklist::Diagnosis));
    picker->popInAttachedToCenterOfView(anchor);
    Screenshots::save(picker->popover(), "diagnosis-picker-sorted");
}

// Runs each hook as the history would: open it with a current choice, leave the choice alone,
// close it, and look at what the callback received.
TEST_F(ChartChecklistTest, HistoryPickerHooksHandBackTheCheckedRowIDs)
{
    const int caries = insert("INSERT INTO diagnosis (name) VALUES ('Caries hook')");
    const int gingivitis = insert("INSERT INTO diagnosis (name) VALUES ('Gingivitis hook')");
    const int floss = insert("INSERT INTO product (name) VALUES ('Floss hook')");

    struct Case
    {
        const char *name;
        ChartPickers::Picker picker;
        QList<qint64> current;
        bool accept;
        QList<qint64> expected;
    };
    // A cancelled picker hands back an empty list, not the choice it was opened with. The two
    // diagnosis cases use the same shared picker one after the other, so the second opens with
    // Gingivitis where the first had Caries.
    const QList<Case> cases = {
        {"diagnoses accepted", ChartPickers::chartDiagnosisPicker(), {caries}, true, {caries}},
        {"diagnoses cancelled", ChartPickers::chartDiagnosisPicker(), {gingivitis}, false, {}},
        {"products accepted", ChartPickers::chartProductPicker(), {floss}, true, {floss}},
    };
    for (const Case &c : cases) {
        // A hook is a callable that may be empty, and calling an empty one would throw.
        ASSERT_TRUE(c.picker) << c.name;
        // Stays empty until the callback has run, which tells "not answered yet" apart from
        // "cancelled".
        std::optional<std::pair<bool, QList<qint64>>> outcome;
        c.picker(anchor, anchor->rect(), c.current, [&](bool accepted, const QList<qint64> &rowIDs) {
            // The callback writes to a local of this loop pass, which works because the picker is
            // closed, and so answers, before the pass ends.
            outcome = {accepted, rowIDs};
        });
        // The first letter of the case's name decides which shared picker to look at, so a new
        // case must begin with "d" only if it is about diagnoses. The cast gives both branches one
        // common type.
        KRPopoverController &host =
            c.name[0] == 'd'
                ? static_cast<KRPopoverController &>(MetablobChecklistPickers::sharedDiagnosisPicker())
                : MetablobChecklistPickers::sharedProductPicker();
        ASSERT_TRUE(host.popover() && host.popover()->isShown()) << c.name;
        // The current choice is checked (at once, or as soon as a picker
        // made earlier has the new rows).
        const bool diagnosisSide = c.name[0] == 'd';
        ASSERT_TRUE(waitFor([&] {
            return (diagnosisSide
                        ? MetablobChecklistPickers::sharedDiagnosisPicker()
                              .selectedCorvanDiagnosisArray()
                              .size()
                        : MetablobChecklistPickers::sharedProductPicker().selectedCorvanProductArray().size())
                   == c.current.size();
        })) << c.name;
        // A click elsewhere leaves the picker open.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(400, 480));
        // A short run of the event loop lets a close caused by the click happen before the outcome
        // is looked at.
        QTest::qWait(30);
        EXPECT_FALSE(outcome) << c.name;
        host.closeWithReturnCode(c.accept ? KRPopoverController::Accept : KRPopoverController::Cancel);
        // The answer is expected as soon as the close call returns, without waiting.
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(outcome->first, c.accept) << c.name;
        EXPECT_EQ(outcome->second, c.expected) << c.name;
    }
}

TEST_F(ChartChecklistTest, MediaItemListsShowItsLinksAndFollowTheOffice)
{
    // Caries is inserted and linked before Abscess, so a list in order of row ID or of linking
    // would put Caries first. Only sorting by name gives the order expected further down.
    const int caries = insert("INSERT INTO diagnosis (name) VALUES ('Caries two')");
    const int abscess = insert("INSERT INTO diagnosis (name) VALUES ('Abscess two')");
    const int floss = insert("INSERT INTO product (name) VALUES ('Floss two')");
    const int metablob = insert("INSERT INTO metablob (transcription) VALUES ('note')");
    const int other = insert("INSERT INTO metablob (transcription) VALUES ('other')");
    // The second item carries a different diagnosis. If the list ignored which item is current,
    // Abscess would show up beside Caries.
    for (const auto &[item, diagnosis] : {std::pair {metablob, caries}, std::pair {other, abscess}})
        insert(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2)")
                   .arg(item)
                   .arg(diagnosis));
    insert(QStringLiteral("INSERT INTO metablob_product (metablob_id, product_id) VALUES (%1, %2)")
               .arg(metablob)
               .arg(floss));

    // Owned here, so the controller is deleted when the test body ends, before TearDown() clears
    // the window and the shared preferences.
    std::unique_ptr<MetablobDiagnosisProductViewController> both(
        create<MetablobDiagnosisProductViewController>());
    CorvanMetablob item;
    // The row ID is enough to identify the item; the lists fetch the links by it.
    item.rowID = metablob;
    both->setCurrentMetablob(item);
    // Reads one named value from each row in display order, so the same helper serves diagnoses
    // and products.
    const auto names = [](KRTableViewController *list, const char *key) {
        QStringList result;
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            result << row->valueForKey(QString::fromLatin1(key)).toString();
        return result;
    };
    MetablobDiagnosisTableViewController *diagnoses = both->metablobDiagnosisTableViewController();
    MetablobProductTableViewController *products = both->metablobProductTableViewController();
    // The two lists are awaited together, since either may be filled first.
    ASSERT_TRUE(waitFor([&] { return diagnoses->items().size() == 1 && products->items().size() == 1; }));
    EXPECT_EQ(names(diagnoses, "diagnosisNameString"), QStringList({"Caries two"}));
    EXPECT_EQ(names(products, "productNameString"), QStringList({"Floss two"}));

    // Another workstation tags the item: the list follows, sorted by name.
    insert(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2)")
               .arg(metablob)
               .arg(abscess));
    ASSERT_TRUE(waitFor([&] { return diagnoses->items().size() == 2; }));
    EXPECT_EQ(names(diagnoses, "diagnosisNameString"), QStringList({"Abscess two", "Caries two"}));
    // The height wanted for both lists must not fall below the smallest height allowed, nor below
    // what the diagnosis list wants for itself.
    EXPECT_GE(both->bestHeight(), both->minHeight());
    EXPECT_GE(both->bestHeight(), diagnoses->bestHeight());

    // No media item: both lists empty.
    both->setCurrentMetablob(std::nullopt);
    // Passing no item must clear rows already shown, here two diagnoses and one product.
    EXPECT_TRUE(waitFor([&] { return diagnoses->items().isEmpty() && products->items().isEmpty(); }));
}

TEST_F(ChartChecklistTest, TheInformationWindowListsTheSelectedItemsDiagnosesAndProducts)
{
    const int caries = insert("INSERT INTO diagnosis (name) VALUES ('Caries info')");
    const int abscess = insert("INSERT INTO diagnosis (name) VALUES ('Abscess info')");
    const int floss = insert("INSERT INTO product (name) VALUES ('Floss info')");
    const int note = insert("INSERT INTO metablob (transcription) VALUES ('note')");
    const int other = insert("INSERT INTO metablob (transcription) VALUES ('other')");
    // Links an item to a row in either link table. The two-argument arg() fills %1 and %2 with the
    // table and column names, and the calls after it fill %3 and %4 with the IDs.
    const auto tag = [this](const char *table, const char *column, int item, int row) {
        insert(QStringLiteral("INSERT INTO %1 (metablob_id, %2) VALUES (%3, %4)")
                   .arg(QLatin1String(table), QLatin1String(column))
                   .arg(item)
                   .arg(row));
    };
    // The items differ in both lists: `note` has one diagnosis and one product, `other` has a
    // different diagnosis and no product.
    tag("metablob_diagnosis", "diagnosis_id", note, caries);
    tag("metablob_product", "product_id", note, floss);
    tag("metablob_diagnosis", "diagnosis_id", other, abscess);

    // The program's own lists, as the shell gives them to the window.
    struct Host : InstalledHost<MediaBrowserHost>
    {
        // The window asks its host for the tags pane, so this override is what brings the
        // diagnosis and product lists into it. Ownership of the pane passes to the caller.
        std::unique_ptr<MetablobTagsPane> makeMetablobTagsPane(QObject *owner) override
        {
            return std::make_unique<MetablobDiagnosisProductPane>(owner);
        }
    } host;
    // Declared after `host`, so the panel is destroyed first and the host is still there while it
    // goes.
    std::unique_ptr<MetablobInfoPanelController> panel(create<MetablobInfoPanelController>());
    CorvanMetablob first;
    first.rowID = note;
    CorvanMetablob second;
    second.rowID = other;
    ASSERT_TRUE(panel->showPanelWithCorvanMetablobs({first, second}));
    // The cast gives null if the window took its pane from anywhere but the host above.
    auto *pane = dynamic_cast<MetablobDiagnosisProductPane *>(panel->tagsPane());
    ASSERT_NE(pane, nullptr);
    // Asks whether the pane would be visible within the window, so the answer does not depend on
    // the window itself being on screen.
    ASSERT_TRUE(pane->view()->isVisibleTo(panel->window()));
    QStringList titles;
    for (const QLabel *label : pane->view()->findChildren<QLabel *>())
        titles << label->text();
    EXPECT_TRUE(titles.contains("Diagnosis") && titles.contains("Product"))
        << titles.join(", ").toStdString();
    MetablobDiagnosisTableViewController *diagnoses =
        pane->controller()->metablobDiagnosisTableViewController();
    MetablobProductTableViewController *products = pane->controller()->metablobProductTableViewController();
    const auto names = [](KRTableViewController *list, const char *key) {
        QStringList result;
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            result << row->valueForKey(QString::fromLatin1(key)).toString();
        return result;
    };
    const auto selected = [&panel] {
        // Zero stands for no selection, or for a selected item without a row ID.
        MetablobDataObject *item = panel->selectedMetablobDataObject();
        return item ? item->metablobRowID().value_or(0) : 0;
    };
    ASSERT_TRUE(waitFor([&] { return selected() != 0; }));
    // The test does not assume which of the two items the window selects first. It reads the
    // choice and calls the other one `hidden`, so the checks hold either way.
    const int shown = selected();
    const int hidden = shown == note ? other : note;
    const auto expected = [&](int item) {
        return item == note ? std::pair {QStringList {"Caries info"}, QStringList {"Floss info"}}
                            : std::pair {QStringList {"Abscess info"}, QStringList {}};
    };
    // Both lists must match in the same poll. Right after a change of item they may still hold the
    // old rows, so a mismatch is tried again until the time runs out.
    const auto showsTagsOf = [&](int item) {
        return waitFor([&] {
            return names(diagnoses, "diagnosisNameString") == expected(item).first
                   && names(products, "productNameString") == expected(item).second;
        });
    };
    EXPECT_TRUE(showsTagsOf(shown)) << names(diagnoses, "diagnosisNameString").join(", ").toStdString();

    // Choosing the other item in the window's browser shows its tags.
    panel->browserViewController()->selectMetablobRowIDs({hidden});
    // The selection is awaited first, so that a failure tells a browser that did not select apart
    // from lists that did not follow.
    ASSERT_TRUE(waitFor([&] { return selected() == hidden; }));
    EXPECT_TRUE(showsTagsOf(hidden)) << names(diagnoses, "diagnosisNameString").join(", ").toStdString();
    // A list without links says so.
    EXPECT_EQ(products->tableView()->placeholderText(), "No Items");

    // Emptied with the window.
    panel->resetPanel();
    // The lists must be emptied by the reset itself, as the panel and its pane still exist here.
    EXPECT_TRUE(waitFor([&] { return diagnoses->items().isEmpty() && products->items().isEmpty(); }));
}

} // namespace
