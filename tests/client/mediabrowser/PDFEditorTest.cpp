// The PDF editor on the test server: pages turned by the page control and
// the selection command and moved in the thumbnail column, saved as the
// media item's file under its own name (the stored document read back with
// the PDF tools), changes dropped when another PDF is shown, and loading
// what is not there.

#include "MediaBrowserTestSupport.h"
#include "PDFFixtures.h"
#include "Screenshots.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPDFDocument.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/PDFEditorPanelController.h"
#include "mediabrowser/PDFEditorThumbnailViiew.h"
#include "ui/CenteringScrollView.h"
#include "ui/Window.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using CorvanTest::runPDFTool;

class PDFEditor : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        panel = create<PDFEditorPanelController>();
    }
    void TearDown() override
    {
        delete panel;
        MediaBrowserTest::TearDown();
    }

    static CorvanMetablob metablob(qint32 rowID)
    {
        CorvanMetablob record;
        record.rowID = rowID;
        return record;
    }
    QByteArray textPDF(const QString &name, const QStringList &texts)
    {
        const QString path = files.filePath(name);
        CorvanTest::writeTextPDF(path, texts);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QString column(qint32 metablobID, const QString &sql)
    {
        return scalar(
            QStringLiteral("SELECT %1 FROM metablob m JOIN blob b ON b.row_id = m.file_data_blob_id "
                           "WHERE m.row_id = %2")
                .arg(sql)
                .arg(metablobID));
    }
    // The stored document, exported; its pages' rotations and texts.
    QStringList storedPages(qint32 metablobID)
    {
        KRMetablobManager &manager = KRMetablobManager::sharedInstance();
        QDir().mkpath(files.filePath("out"));
        const std::optional<QString> path =
            manager.exportMetablob(manager.fetchMetablobWithRowID(metablobID, false), files.filePath("out"));
        EXPECT_TRUE(path);
        if (!path)
            return {};
        const QString info = runPDFTool("pdfinfo", {"-f", "1", "-l", "99", *path});
        QStringList pages;
        QRegularExpressionMatchIterator rotations =
            QRegularExpression("Page +(\\d+) rot: +(\\d+)").globalMatch(info);
        while (rotations.hasNext()) {
            const QRegularExpressionMatch match = rotations.next();
            const QString page = match.captured(1);
            pages << runPDFTool("pdftotext", {"-f", page, "-l", page, *path, "-"}).simplified() + u'@'
                         + match.captured(2);
        }
        return pages;
    }

    QTemporaryDir files;
    PDFEditorPanelController *panel = nullptr;
};

TEST_F(PDFEditor, aTurnedAndAMovedPageAreStoredInTheItemsOwnDocumentUnderItsName)
{
    const CorvanPerson ann = storePerson("Ann", "Pages");
    const qint32 scan = importMedia(ann, "scan.pdf", textPDF("scan.pdf", {"One", "Two", "Three"}));
    const qint32 other = importMedia(ann, "other.pdf", textPDF("other.pdf", {"Alone"}));
    const QString storedBlob = column(scan, "b.row_id");
    EXPECT_EVENTUALLY(!column(scan, "m.file_thumbnail_blob_id").isEmpty());
    const QString thumbnail = column(scan, "m.file_thumbnail_blob_id");

    ASSERT_TRUE(panel->showPanelWithCorvanMetablobs({metablob(scan), metablob(other)}));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EVENTUALLY(panel->pageCount() == 3);
    ASSERT_TRUE(panel->selectedMetablobDataObject());
    EXPECT_EQ(*panel->selectedMetablobDataObject()->fetchedMetablob()->rowID, scan);
    EXPECT_FALSE(panel->hasChanged());
    EXPECT_FALSE(panel->canAccept());

    // Nothing chosen, or a segment that is no command: nothing turns.
    panel->thumbnailView()->selectionModel()->clearSelection();
    panel->rotateSelectedPagesBy90Degrees();
    for (int gap : {2, 5, 9})
        panel->pageControlSelectionChanged(gap);
    EXPECT_FALSE(panel->hasChanged());

    // The page control: paging, zooming and turning the current page.
    struct Step
    {
        int segment;
        int currentPage;
        QList<int> turns;
    };
    panel->setCurrentPage(0);
    for (const Step &step :
         {Step {1, 1, {0, 0, 0}}, Step {6, 1, {0, 1, 0}}, Step {8, 1, {0, 0, 0}}, Step {7, 1, {0, 2, 0}},
          Step {6, 1, {0, 3, 0}}, Step {1, 2, {0, 3, 0}}, Step {1, 2, {0, 3, 0}}, Step {0, 1, {0, 3, 0}}}) {
        panel->pageControlSelectionChanged(step.segment);
        EXPECT_EQ(panel->currentPage(), step.currentPage) << step.segment;
        EXPECT_EQ(QList<int>({panel->quarterTurnsAt(0), panel->quarterTurnsAt(1), panel->quarterTurnsAt(2)}),
                  step.turns)
            << step.segment;
    }
    EXPECT_TRUE(panel->hasChanged());
    // A letter page turned a quarter lies on its side.
    const QImage page = panel->currentPageImage();
    EXPECT_GT(page.width(), page.height());
    const double scale = panel->pageScale();
    panel->pageControlSelectionChanged(3);
    EXPECT_DOUBLE_EQ(panel->pageScale(), scale * 1.25);
    panel->pageControlSelectionChanged(4);
    EXPECT_DOUBLE_EQ(panel->pageScale(), scale);
    // A pinch on the page zooms it too; a page smaller than the view stays
    // in its middle, one larger than the view scrolls.
    auto *pageView = panel->window()->findChild<CenteringScrollView *>(QStringLiteral("pdfEditorPageView"));
    ASSERT_NE(pageView, nullptr);
    const auto pinch = [pageView](double value) {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                                  QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), value, QPointF(), 0);
        QApplication::sendEvent(pageView->viewport(), &event);
    };
    pinch(-0.5);
    EXPECT_DOUBLE_EQ(panel->pageScale(), scale * 0.5);
    const QWidget *shown = pageView->documentView();
    EXPECT_LE(std::abs(shown->geometry().center().x() - pageView->viewport()->rect().center().x()), 1);
    EXPECT_LE(std::abs(shown->geometry().center().y() - pageView->viewport()->rect().center().y()), 1);
    // Drawn at the scale shown, not magnified from a smaller picture.
    EXPECT_EQ(panel->currentPageImage().size(), shown->size() * shown->devicePixelRatioF());
    pinch(5.0);
    EXPECT_DOUBLE_EQ(panel->pageScale(), scale * 0.5 * 6.0);
    EXPECT_GT(shown->width(), pageView->viewport()->width());
    EXPECT_GT(pageView->horizontalScrollBar()->maximum(), 0);
    pageView->setMagnification(scale);
    EXPECT_DOUBLE_EQ(panel->pageScale(), scale);

    // The selection command turns half a turn; the last page moves first.
    panel->thumbnailView()->selectionModel()->select(panel->thumbnailView()->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect);
    panel->rotateSelectedPagesBy90Degrees();
    EXPECT_EQ(panel->quarterTurnsAt(0), 2);
    EXPECT_TRUE(panel->thumbnailView()->movePages({2}, 0));
    EXPECT_EQ(QList<int>({panel->pageIndexAt(0), panel->pageIndexAt(1), panel->pageIndexAt(2)}),
              QList<int>({2, 0, 1}));
    EXPECT_FALSE(panel->thumbnailView()->movePages({0}, 0)) << "a page dropped on its own place";
    // Pages dragged from anywhere but this list (another list, another
    // program) are not taken, whatever their data says.
    {
        QMimeData foreign;
        foreign.setData(QStringLiteral("application/x-corvan-pdf-editor-pages"), QByteArray());
        const QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(panel->thumbnailView()->acceptsDrop(&drop));
    }
    EXPECT_TRUE(panel->canAccept());
    Screenshots::saveLightAndDark(panel->window(), "pdf_editor");

    QSignalSpy saved(panel, &PDFEditorPanelController::editSaved);
    auto *progress = panel->window()->findChild<QProgressBar *>("saveProgressIndicator");
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisible());
    QSignalSpy progressed(progress, &QProgressBar::valueChanged);
    panel->saveEdit();
    // Written on a thread of its own, with progress: the window answers
    // meanwhile, and a second save waits for the first.
    EXPECT_TRUE(panel->isSaving());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(panel->canAccept());
    EXPECT_FALSE(panel->window()->findChild<QPushButton *>("saveEditButton")->isEnabled());
    panel->setCurrentPage(1);
    EXPECT_EQ(panel->currentPage(), 1);
    ASSERT_TRUE(saved.wait(20000));
    ASSERT_TRUE(saved.first().first().toBool());
    EXPECT_FALSE(panel->hasChanged());
    EXPECT_FALSE(panel->isSaving());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(std::any_of(progressed.cbegin(), progressed.cend(),
                            [](const QList<QVariant> &value) { return value.first().toInt() == 100; }));
    // The item's own document, stored anew under its name: the moved page
    // first, the turned pages turned (the quarter to the left is 270).
    EXPECT_NE(column(scan, "b.row_id"), storedBlob);
    EXPECT_EQ(column(scan, "b.file_name"), QStringLiteral("scan.pdf"));
    EXPECT_EQ(storedPages(scan), QStringList({"Three@0", "One@180", "Two@270"}));
    EXPECT_EVENTUALLY(column(scan, "m.file_thumbnail_blob_id") != thumbnail
                      && !column(scan, "m.file_thumbnail_blob_id").isEmpty());
    // The editor shows the stored document, unturned.
    EXPECT_EVENTUALLY(panel->pageCount() == 3 && panel->quarterTurnsAt(0) == 0 && panel->pageIndexAt(0) == 0);

    // Turns of one PDF are dropped, without a question, when another is
    // shown.
    panel->rotateCurrentPageByMultipleOf90Degrees(1);
    ASSERT_TRUE(panel->hasChanged());
    panel->browserViewController()->selectMetablobRowIDs({other});
    EXPECT_EVENTUALLY(panel->pageCount() == 1);
    EXPECT_FALSE(panel->hasChanged());
    EXPECT_EQ(panel->quarterTurnsAt(0), 0);
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // The stored file opens in the desktop's program, and the window
    // closes.
    QList<QUrl> opened;
    PreviewPanel::setFileOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    preferences.setDownloadAlertSuppressPreference(true);
    panel->openFileInDefaultApp();
    EXPECT_EVENTUALLY(!panel->window()->isVisible());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened.first().toLocalFile()).fileName(), QStringLiteral("other.pdf"));
    PreviewPanel::setFileOpener({});
}

// A PDF written by hand, its pages in a tree of two levels: the first two
// inherit a quarter turn and a wide page from their branch, all three their
// font from the root.
QByteArray treeOfPagesPDF()
{
    const auto stream = [](const char *text) {
        const QByteArray content = QByteArray("BT /F1 12 Tf 10 20 Td (") + text + ") Tj ET";
        return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    };
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 /Rotate 90 /MediaBox [0 0 200 100] >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R] /Count 1 /MediaBox [0 0 300 300] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Page /Parent 3 0 R /Contents 9 0 R >>",
        "<< /Type /Page /Parent 3 0 R /Contents 10 0 R >>",
        "<< /Type /Page /Parent 4 0 R /Contents 11 0 R >>",
        stream("Alpha"),
        stream("Beta"),
        stream("Gamma"),
    };
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (qsizetype k = 0; k < objects.size(); ++k) {
        offsets << pdf.size();
        pdf += QByteArray::number(k + 1) + " 0 obj\n" + objects.at(k) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Saving builds the new page order in one pass under the root of the page
// tree: each page keeps what it inherited from the branch it left, its turn
// is added to its own, and each page is there once.
TEST(PDFEditorDocument, pagesLeavingATreeOfPagesKeepWhatTheyInherited)
{
    const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromData(treeOfPagesPDF());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 3);
    EXPECT_EQ(document->pageSize(0), QSizeF(100, 200));
    QList<int> percents;
    const std::shared_ptr<MediaPDFDocument> saved = MediaPDFDocument::fromData(
        document->rearranged({{2, 1}, {0, 0}, {1, 3}}, [&](int percent) { percents << percent; }));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->pageCount(), 3);
    struct Page
    {
        QString text;
        QSizeF shown;
    };
    const Page expected[] = {{"Gamma", {300, 300}}, {"Alpha", {100, 200}}, {"Beta", {200, 100}}};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(saved->page(index)->text.simplified(), expected[index].text) << index;
        EXPECT_EQ(saved->pageSize(index), expected[index].shown) << index;
    }
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.cbegin(), percents.cend()));
    EXPECT_EQ(percents.last(), 100);
    // Not each page once: nothing written.
    EXPECT_TRUE(document->rearranged({{0, 0}, {0, 0}, {1, 0}}).isEmpty());
    EXPECT_TRUE(document->rearranged({{0, 0}, {1, 0}}).isEmpty());
}

TEST_F(PDFEditor, itemsThatAreNotThereShowNothing)
{
    EXPECT_FALSE(panel->showPanelWithCorvanMetablobs({metablob(987654)}));
    EXPECT_FALSE(panel->showPanelWithCorvanMetablobs({}));
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(panel->pageCount(), 0);
    EXPECT_FALSE(panel->canAccept());
}

} // namespace
