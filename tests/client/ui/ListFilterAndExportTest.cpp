// A list's filter (the search text through the list's templates and the
// screen's extra predicate), its CSV export with the permission check and
// the save panel, and its control of the preview panel.

#include "InstalledHost.h"
#include "PersonRows.h"
#include "ScriptedAlertPresenter.h"
#include "TraceCapture.h"
#include "access/CorvanPersonResult.h"
#include "records/CorvanPerson.h"
#include "ui/UiHost.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uilists/SavePanelPresenter.h"
#include "uipreview/KRQuicklookItem.h"
#include "uipreview/PreviewPanel.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A searchable person list, or one without templates.
class FilterablePersonList : public KRTableViewControllerOf<PersonRow>
{
public:
    bool searchable = true;
    QList<std::shared_ptr<PreviewItem>> previews;

    QList<Predicate> predicateTemplates() const override
    {
        if (!searchable)
            return {};
        static const QList<Predicate> templates = {
            Predicate::comparison(Predicate::Expression::keyPath("self.nameLast"), Predicate::Like,
                                  Predicate::Expression::variable("VALUE"), Predicate::CaseInsensitive),
            Predicate::comparison(Predicate::Expression::keyPath("nameFirst"), Predicate::Like,
                                  Predicate::Expression::variable("VALUE"), Predicate::CaseInsensitive),
        };
        return templates;
    }
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override
    {
        return hasSelectedRows() ? previews : QList<std::shared_ptr<PreviewItem>>();
    }
};

std::shared_ptr<QDResult> listedPerson(qint64 rowID, const QString &last, const QString &first)
{
    return personResult(qint32(rowID), last, first);
}

QDResultList people()
{
    return {listedPerson(1, "Smith", "Ann"), listedPerson(2, "Smythe", "Bob"),
            listedPerson(3, "Jones", "Smitty"), listedPerson(4, QString(), "Cal")};
}

QList<qint64> filteredRowIDs(const KRTableViewController &list)
{
    QList<qint64> ids;
    for (const auto &row : list.visibleItems())
        ids.append(*row->rowID());
    return ids;
}

// Answers save panels with a scripted path.
class ScriptedSavePanel : public SavePanelPresenter
{
public:
    ScriptedSavePanel() { setShared(this); }
    ~ScriptedSavePanel() override { setShared(nullptr); }
    QString answer;
    QList<Request> requests;
    QString runModal(const Request &request, QWidget *) override
    {
        requests.append(request);
        return answer;
    }
};

// Patient charts may be read while it lives.
struct ChartAccess : InstalledHost<UiHost>
{
    explicit ChartAccess(bool allowed)
        : allowed(allowed)
    { }
    bool canAccessPatientCharts() const override { return allowed; }
    const bool allowed;
};

TEST(ListFilterTest, SearchTextFiltersThroughTheTemplates)
{
    struct Case
    {
        const char *text;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {"", {1, 2, 3, 4}}, {"   ", {1, 2, 3, 4}}, // only spaces: no filter
        {" smi ", {1, 3}}, // trimmed, any case, in either template's value
        {"SM?TH", {1, 2}}, // "?" stands for one character
        {"s*h", {1, 2}}, // "*" for any run
        {"jones", {3}},     {"cal", {4}}, // a null last name does not hide a matching first name
        {"zzz", {}},        {"thann", {}}, // never across two values ("Smith", "Ann")
        {"SMITH", {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
        list->queryDidUpdateWithResults(people());
        list->setPredicateSearchString(QString::fromUtf8(c.text));
        EXPECT_EQ(filteredRowIDs(*list), c.expected);
        EXPECT_EQ(list->dataSource()->rowCount(), c.expected.size());
    }
}

TEST(ListFilterTest, ExtraPredicateAndTheSearchField)
{
    std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
    list->queryDidUpdateWithResults(people());
    QLineEdit field;
    list->setSearchField(&field);
    QSignalSpy filters(list.get(), &KRTableViewController::viewPredicateChanged);

    field.setText("sm");
    EXPECT_EQ(filteredRowIDs(*list), (QList<qint64> {1, 2, 3}));
    const Predicate bob = Predicate::comparison("nameFirst", Predicate::EqualTo, QStringLiteral("Bob"));
    list->setAuxiliaryPredicate(bob);
    EXPECT_EQ(filteredRowIDs(*list), QList<qint64> {2});
    // The same predicate again (the same format text) announces nothing.
    const int announced = int(filters.count());
    list->setAuxiliaryPredicate(
        Predicate::comparison("nameFirst", Predicate::EqualTo, QStringLiteral("Bob")));
    EXPECT_EQ(filters.count(), announced);
    // A list without templates ignores its search text.
    list->searchable = false;
    list->updateViewPredicate();
    EXPECT_EQ(filteredRowIDs(*list), QList<qint64> {2});
    list->setAuxiliaryPredicate(Predicate());
    EXPECT_EQ(filteredRowIDs(*list), (QList<qint64> {1, 2, 3, 4}));
}

TEST(ListFilterTest, RowsChangedByAMergeAreFilteredAgain)
{
    std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
    list->setSortDescriptors({{"nameLast", true}});
    list->setPredicateSearchString("sm");
    list->queryDidUpdateWithResults(people());
    EXPECT_EQ(filteredRowIDs(*list), (QList<qint64> {3, 1, 2}));
    // Jones becomes Smart (shown, sorted in) and Smythe becomes Brown (hidden).
    QDResultList changed = people();
    changed[2] = listedPerson(3, "Smart", "Dee");
    changed[1] = listedPerson(2, "Brown", "Bob");
    list->queryDidUpdateWithResults(changed);
    EXPECT_EQ(filteredRowIDs(*list), (QList<qint64> {3, 1}));
    list->setPredicateSearchString(QString());
    EXPECT_EQ(filteredRowIDs(*list), (QList<qint64> {4, 2, 3, 1}));
}

TEST(ListExportTest, ExportsTheShownRowsNeverOverAFile)
{
    ChartAccess allowed(true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
    EXPECT_FALSE(list->canExportCSVFile()); // nothing shown
    list->queryDidUpdateWithResults(
        {listedPerson(1, "O'Hara, Jr.", "Ann \"Annie\""), listedPerson(2, "Lee", "Bo")});
    EXPECT_TRUE(list->canExportCSVFile());

    ScriptedSavePanel panel;
    panel.answer = folder.filePath("Corvan Export.csv");
    QFile existing(panel.answer);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    list->exportCSVFile();
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].proposedName, "Corvan Export");
    EXPECT_EQ(panel.requests[0].allowedFileTypes, QStringList {"csv"});
    EXPECT_EQ(panel.requests[0].directory, QDir::home().filePath("Desktop"));

    QFile kept(panel.answer);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
    QFile written(folder.filePath("Corvan Export-1.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "KR1,\"O'Hara, Jr.\",\"Ann \"\"Annie\"\"\"\nKR2,Lee,Bo\n");

    // Cancelled: nothing is written.
    panel.answer.clear();
    list->exportCSVFile();
    EXPECT_FALSE(QFile::exists(folder.filePath("Corvan Export-2.csv")));
}

TEST(ListExportTest, WithoutThePermissionNothingIsWritten)
{
    ChartAccess denied(false);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTemporaryDir folder;
    std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
    list->queryDidUpdateWithResults(people());
    EXPECT_FALSE(list->canExportCSVFile());
    const QUrl url = QUrl::fromLocalFile(folder.filePath("out.csv"));
    EXPECT_FALSE(KRTableCSVExport::exportDataObjects(list->visibleItems(), url, true));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    // Without the check (the program's own exports) and with nothing to
    // write, or no file, no alert.
    EXPECT_TRUE(KRTableCSVExport::exportDataObjects(list->visibleItems(), url, false));
    EXPECT_FALSE(KRTableCSVExport::exportDataObjects({}, url, true));
    EXPECT_FALSE(KRTableCSVExport::exportDataObjects(list->visibleItems(), QUrl(), true));
    EXPECT_EQ(alerts.alerts().size(), 1);
}

// A list of the people, shown in an active window: the preview panel finds
// its controller from the keyboard focus.
std::unique_ptr<FilterablePersonList> shownPeopleList()
{
    std::unique_ptr<FilterablePersonList> list(create<FilterablePersonList>());
    list->view()->resize(400, 300);
    list->view()->show();
    list->view()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(list->view()));
    list->queryDidUpdateWithResults(people());
    return list;
}

TEST(ListQuickLookTest, ThePanelShowsTheSelectedRowsItems)
{
    const std::unique_ptr<FilterablePersonList> list = shownPeopleList();
    QTemporaryDir folder;
    QFile file(folder.filePath("scan.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("scan");
    file.close();
    list->previews = {std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(file.fileName()), "Scan")};

    // Nothing selected: nothing to show, the panel stays closed.
    EXPECT_FALSE(list->preview()->acceptsPreviewPanelControl(PreviewPanel::sharedPreviewPanel()));
    list->togglePreviewPanel();
    EXPECT_FALSE(PreviewPanel::sharedPreviewPanel()->isVisible());

    // A row's own button: that row alone is selected and the panel opens
    // with the list in charge.
    const QRect second = list->tableView()->visualRect(list->dataSource()->index(1, 0));
    QWidget *viewport = list->tableView()->viewport();
    QWidget button(viewport);
    button.setGeometry(second.x() + 2, second.y() + 2, 8, 8);
    list->quicklookMyRow(&button);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {2});
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(list->previewPanel(), panel);
    EXPECT_EQ(list->preview()->numberOfPreviewItemsInPreviewPanel(panel), 1);
    EXPECT_EQ(list->preview()->previewItemAtIndex(panel, 0), list->previews[0]);
    EXPECT_EQ(list->preview()->previewItemAtIndex(panel, 1), nullptr);
    EXPECT_FALSE(
        list->preview()->sourceFrameOnScreenForPreviewItem(panel, list->previews[0].get()).isEmpty());

    // Arrow keys in the panel move the list's selection.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_TRUE(list->preview()->handleEvent(panel, &down));
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {3});

    list->togglePreviewPanel();
    EXPECT_FALSE(panel->isVisible());
}

// A list the panel cannot find from its view says so in the log, in the
// words developers search for, and still opens the panel.
TEST(ListQuickLookTest, AListOutsideItsViewsResponderChainIsLoggedAndStillPreviews)
{
    const std::unique_ptr<FilterablePersonList> list = shownPeopleList();
    list->previews = {std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(QDir::tempPath()), "Folder")};
    list->selectItemsWithRowIDs({1}, false);
    PreviewPanel::setNextResponder(list->view(), nullptr);

    TraceCapture trace;
    list->togglePreviewPanel();
    QStringList alerts;
    for (const QString &line : trace.finish().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Corvan Developer Alert: ")))
            alerts << line;
    ASSERT_EQ(alerts.size(), 1) << alerts.join("\n").toStdString();
    EXPECT_EQ(alerts.first(),
              QStringLiteral(
                  "Corvan Developer Alert: the tableViewController %1 is not part of the responder "
                  "chain. For QL Panel to function, the tableViewCOntroller must be part of the responder "
                  "chain, which is done in KRTableViewCOntroller awakeFromNib.")
                  .arg(QString::fromLatin1(list->metaObject()->className())));
    EXPECT_TRUE(PreviewPanel::sharedPreviewPanel()->isVisible());
    PreviewPanel::sharedPreviewPanel()->orderOut();
}

} // namespace
