#pragma once

#include "media/MetablobDataObject.h"
#include "mediabrowser/FollowedMetablobItem.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "ui/KRWindowController.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class CenteringScrollView;
class MediaPDFDocument;
class PDFEditorThumbnailViiew;
class QAbstractButton;
class QLabel;
class QProgressBar;
template<typename T> class QFutureWatcher;
class QStandardItemModel;
class QToolButton;

// The PDF editor: the PDF media items it was opened with in a strip, the
// first chosen one's pages as thumbnails in a column beside the current
// page. Pages are turned by quarter turns and moved by dragging their
// thumbnails; Save writes the document again from its stored bytes with the
// pages in their new order and turns (nothing else in the file changes) and
// uploads it as the media item's file, under its own name, so that its
// thumbnails are made again. Showing another item drops unsaved changes
// without asking. One window for the program, opened from the media
// browser's action menu. Main thread.
class PDFEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PDFEditorPanelController(QObject *parent = nullptr);
    ~PDFEditorPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("PDFEditorPanelController"); }

    // The media items (PDFs among them shown); false, showing nothing, when
    // none was found (the connection alert when they could not be read).
    bool loadPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    bool showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);

    MetablobBrowserViewController *browserViewController() const { return m_browser; }
    MetablobDataObject *selectedMetablobDataObject() const { return m_selected; }
    PDFEditorThumbnailViiew *thumbnailView() const { return m_thumbnails; }

    // Unsaved turns or moves in the document shown.
    bool hasChanged() const { return m_hasChanged; }
    // Changes, and the stored file at hand to write them from.
    bool canAccept() const;

    // The pages in their present order: each one's number in the stored
    // document and its quarter turns (clockwise).
    int pageCount() const;
    int pageIndexAt(int row) const;
    int quarterTurnsAt(int row) const;
    // The page shown large (a row of the thumbnails), -1 without pages.
    int currentPage() const;
    void setCurrentPage(int row);
    // The page as shown large, turned.
    QImage currentPageImage() const;
    double pageScale() const { return m_scale; }

    // Adds k quarter turns to the pages (rows); false for none.
    bool rotatePages(const QList<int> &rows, int quarterTurns);
    bool rotateCurrentPageByMultipleOf90Degrees(int quarterTurns);
    // The chosen thumbnails' pages, half a turn.
    void rotateSelectedPagesBy90Degrees();
    // The page control: 0 previous page, 1 next page, 3 zoom in, 4 zoom
    // out, 6, 7 and 8 turn the current page by one, two and three quarters.
    void pageControlSelectionChanged(int segment);

    // Writes the document as it stands on a thread of its own, with
    // progress, then uploads it; a failure is said and leaves the changes to
    // save again.
    void saveEdit();
    // A save is being written.
    bool isSaving() const;
    // The stored file (not the unsaved changes) in the desktop's program for
    // PDFs; the window closes once it is open.
    void openFileInDefaultApp();

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void hasChangedChanged();
    void currentPageChanged();
    // A save ended (true: stored).
    void editSaved(bool success);

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSelectedMetablobDataObject(MetablobDataObject *dataObject);
    void loadDocument();
    void setHasChanged(bool changed);
    void refreshThumbnail(int row);
    void thumbnailDidRender(int pageIndex, const QImage &picture);
    void showCurrentPage();
    void fitPage();
    void updateControls();
    void saveDidWrite();

    QPointer<MetablobBrowserViewController> m_browser;
    FollowedMetablobItem m_selected;
    QUrl m_loadedURL;
    std::shared_ptr<MediaPDFDocument> m_document;
    // Counts the documents shown, so that late thumbnails of one before are
    // dropped.
    quint64 m_generation = 0;
    bool m_hasChanged = false;
    double m_scale = 1.0;
    bool m_autoScales = true;
    // While the page is put in: its magnification is the shown scale, not
    // the user's zoom.
    bool m_showingPage = false;

    QStandardItemModel *m_pages = nullptr;
    PDFEditorThumbnailViiew *m_thumbnails = nullptr;
    CenteringScrollView *m_pageArea = nullptr;
    QLabel *m_pageLabel = nullptr;
    QList<QToolButton *> m_segments;
    QAbstractButton *m_rotateSelectedButton = nullptr;
    QAbstractButton *m_openButton = nullptr;
    QAbstractButton *m_saveButton = nullptr;
    QProgressBar *m_saveProgress = nullptr;
    // The save being written: what it was made from and where it goes.
    QFutureWatcher<QByteArray> *m_saveWatcher = nullptr;
    bool m_isSaving = false;
    quint64 m_saveGeneration = 0;
    QString m_saveFileName;
    std::optional<CorvanMetablob> m_saveMetablob;
};
