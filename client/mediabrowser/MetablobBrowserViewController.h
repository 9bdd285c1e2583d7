#pragma once

#include "database/QDResult.h"
#include "media/MetablobDataObject.h"
#include "media/MetablobDataObjectDelegate.h"
#include "mediabrowser/ImageEditorPopoverController.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobInfoPanelController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPatientMedia.h"
#include "ui/KRViewController.h"
#include "ui/TimerClock.h"
#include "uilists/KRSortDescriptor.h"
#include "uipreview/PreviewPanelControl.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QAction;
class MetablobBrowserModel;
class QLineEdit;
class QMimeData;
struct MediaImportResult;
class QProgressBar;
class QSlider;
class SavedFileWatcher;
class QToolButton;

// The one view of media items: a header strip (sort button with its "Show
// Group" switch, search field, zoom slider, action button, progress) above
// the thumbnail grid. The embedding screen hands in query results, each
// naming a media item; the browser keeps one view model per media item,
// reused by row ID whenever the results change, so pictures, caches and
// running downloads of items that stay are kept. The arranged list (the
// view models filtered by the search text and sorted) is what the grid
// shows; the selection is kept by media row ID across every refresh.
//
// Bursts of view-model changes (every finished thumbnail or download) refresh
// the arrangement once, half a second after the first, on the browser's
// timer clock; the view models are asked for their blobs in display order.
class MetablobBrowserViewController : public KRViewController,
                                      public MetablobDataObjectDelegate,
                                      public PreviewPanelControl
{
    Q_OBJECT
    Q_PROPERTY(bool hasFilesSelected READ hasFilesSelected NOTIFY selectionChanged)
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue NOTIFY zoomValueChanged)
    Q_PROPERTY(bool showGroups READ showGroups WRITE setShowGroups NOTIFY showGroupsChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)

public:
    // The sort keys of the sort button, in its order.
    static const QString DateSortKey;
    static const QString TypeSortKey;
    static const QString NameSortKey;
    static const QString RowIDSortKey;
    // The delay between a view model's change and the refresh, in seconds.
    static constexpr double RefreshDelay = 0.5;

    explicit MetablobBrowserViewController(QObject *parent = nullptr);
    ~MetablobBrowserViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    // The rows shown (each names a media item); rows of no media item are
    // left out. Items still named keep their view model and selection.
    const QDResultList &queryDesignerResultsArray() const { return m_results; }
    void setQueryDesignerResultsArray(const QDResultList &results);

    // Off: choosing an item replaces the selection.
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    // Keep one item selected whenever there is one (the image editor).
    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids);

    // 0 (small) to 1 (large), default 0.4.
    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double value);

    // 0 a patient's media, 1 the office chart's, 2 panels and attachment
    // lists, 3 the trash.
    quint64 viewColorMode() const { return m_viewColorMode; }
    void setViewColorMode(quint64 mode);

    // The header's controls; with all three hidden and automatic hiding on,
    // the strip leaves the view to the grid.
    bool actionButtonHidden() const { return m_actionButtonHidden; }
    void setActionButtonHidden(bool hidden);
    bool sortButtonHidden() const { return m_sortButtonHidden; }
    void setSortButtonHidden(bool hidden);
    bool zoomSliderHidden() const { return m_zoomSliderHidden; }
    void setZoomSliderHidden(bool hidden);
    bool automaticallyHideHeader() const { return m_automaticallyHideHeader; }
    void setAutomaticallyHideHeader(bool hide);
    // A negative height keeps the present one.
    void setHeaderHeight(double height);
    bool headerShown() const;

    // The arrangement: order, groups and search.
    const QList<KRSortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<KRSortDescriptor> &descriptors);
    bool showGroups() const { return m_showGroups; }
    void setShowGroups(bool show);
    const QString &predicateSearchString() const { return m_predicateSearchString; }
    void setPredicateSearchString(const QString &text);
    // The groups of the grid: by day when sorted by date, by file type when
    // sorted by type, none otherwise or with groups off.
    QList<KRImageBrowserView::Group> browserGroups() const;
    // Whether the view model passes the search text.
    bool matchesSearch(const MetablobDataObject *item) const;

    bool isDownloading() const { return m_isDownloading; }
    quint64 metablobUpdateCount() const { return m_metablobUpdateCount; }
    bool awaitingBrowserUpdateInQueue() const { return bool(m_refreshTimer); }
    // Delayed refreshes go through this clock (the system's by default).
    void setTimerClock(TimerClock *clock) { m_clock = clock; }

    QList<MetablobDataObject *> metablobDataObjects() const;
    // The view models shown, in display order.
    QList<MetablobDataObject *> arrangedMetablobDataObjects() const;
    QList<MetablobDataObject *> selectedMetablobDataObjects() const;
    MetablobDataObject *firstSelectedMetablobDataObject() const;
    MetablobDataObject *onlySelectedMetablobDataObject() const;
    MetablobDataObject *dataObjectRepresentingItemIndex(int index) const;
    QList<int> selectionIndexes() const;
    // The media items of the selection that have loaded one.
    QList<CorvanMetablob> selectedMetablobs() const;
    QList<qint32> selectedMetablobRowIDs() const;
    QList<CorvanPatientMedia> selectedCorvanPatientMedia() const;
    QList<CorvanPatientEvent> selectedCorvanPatientEvents() const;
    QList<MetablobDataObject *> editableImageMetablobDataObjects() const;
    QList<MetablobDataObject *> selectedEditableImageMetablobDataObjects() const;
    MetablobDataObject *firstSelectedEditableImageMetablobDataObject() const;
    QList<MetablobDataObject *> selectedEditedImageMetablobDataObjects() const;
    QList<MetablobDataObject *> selectedPDFMetablobDataObjects() const;
    MetablobDataObject *firstSelectedPDFMetablobDataObject() const;
    bool hasFilesSelected() const { return !selectedMetablobDataObjects().isEmpty(); }
    bool canLoadImageEditor() const { return !selectedEditableImageMetablobDataObjects().isEmpty(); }
    // The media items of the selected images, as fetched.
    QList<CorvanMetablob> selectedEditableImageMetablobs() const;
    bool canLoadPDFEditor() const { return !selectedPDFMetablobDataObjects().isEmpty(); }
    bool canExportFiles() const { return hasFilesSelected(); }
    bool canRevertImageFiles() const { return !selectedEditedImageMetablobDataObjects().isEmpty(); }
    bool canCopyFiles() const;
    bool canMoveFiles() const { return canCopyFiles(); }

    // Shows exactly these media items, read at once, with nothing selected;
    // false when none could be read (a lost connection is said).
    bool showCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    // Selects the shown items of those media items (nothing else).
    void selectMetablobRowIDs(const QList<qint32> &rowIDs);
    // The same, after the present selection's when asked to include it.
    void selectMetablobsWithRowIDs(const QList<qint32> &rowIDs, bool includeCurrentSelection);
    void clearSelection();

    // The browser's own information window, made on first use when
    // canLoadInfoPanel is on (off by default: a beep and nothing shown).
    bool canLoadInfoPanel() const { return m_canLoadInfoPanel; }
    void setCanLoadInfoPanel(bool can) { m_canLoadInfoPanel = can; }
    MetablobInfoPanelController *metablobInfoPanelController() const { return m_infoPanel; }
    bool showInfoPanelForMetablobs(const QList<CorvanMetablob> &metablobs);
    // The items at these positions of the arranged list (Ctrl+I).
    bool showInfoPanelForItemsAtIndexes(const QList<int> &indexes);
    void showFileInfoPanel();
    // The shared rotation panel as a sheet, on the selected images.
    void showRotationPanel();
    // The image editor on the selected images: the program's editor window,
    // or the browser's own popover on the view (none: the grid). Nothing
    // without a selected image. The popover is emptied when it closes.
    // The editors' strip of their items: one row of cells, one item chosen
    // at a time and always one, no header controls.
    void becomeEditorStrip();
    void showImageEditorPanel();
    // The PDF editor on the chosen PDFs.
    void showPDFEditorPanel();
    void showImageEditorPopoverToCenterOfView(QWidget *view);
    ImageEditorPopoverController *imageEditorPopover() const { return m_imageEditorPopover; }
    // The shared date panel as a sheet: on OK, the media items selected
    // when it opened take its day, all in one transaction or none (said).
    void showDatePickerPanel();

    // The Delete key on the items at these positions of the arranged list:
    // each kind of record to the media store as one list, in a fixed
    // order, every call made (an empty list too); the store asks, checks
    // the rights and trashes or deletes.
    void removeItemsAtIndexes(const QList<int> &indexes);
    // After its confirmation (OK only), the chosen items' edited versions
    // are removed in one transaction; nothing without one.
    void revertSelectedMetablobsToOriginal();
    // The chosen history events first, then the chosen entries, each kind
    // after its own choice of the target chart.
    void copySelectedFilesToDifferentChart();
    void moveSelectedFilesToDifferentChart();
    bool copySelectedPatientMediaFilesToDifferentChart();
    bool moveSelectedPatientMediaFilesToDifferentChart();
    bool copySelectedPatientEventsToDifferentChart();
    bool moveSelectedPatientEventsToDifferentChart();

    // The item's original, as a private copy (the owner's only, removed at
    // quit at the latest), opened in the desktop's default program; then
    // the "Save Edit" sheet on the browser window's innermost sheet. Save
    // takes the copy once the other program has finished saving it (before
    // it has, that is said and the sheet asks again) and uploads it as the
    // item's new original: on success its edited version goes and the copy
    // is removed. A failure, or an original or edited version stored since
    // the copy was made, is said and leaves the item and the copy as they
    // were. Nothing without a media item.
    void editOnlySelectedMetablobInDefaultApplication();
    void editInDefaultApplication(MetablobDataObject *item);

    // The preview panel on the selection: the space bar shows or hides it,
    // a double click shows it; while it shows, the arrow keys move the
    // grid's selection.
    void togglePreviewPanel();
    void endPreviewPanelControl(PreviewPanel *panel) override;
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;
    bool handleEvent(PreviewPanel *panel, QEvent *event) override;
    QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item) override;

    // Dragging out: the entries' records in the program's own types (each
    // only when some dragged item has one) and, for other programs, the
    // files as private copies; all made when a receiver asks.
    static const QString PatientMediaArchivedArrayPboardType;
    static const QString PatientEventArchivedArrayPboardType;
    static const QString MetablobArchivedArrayPboardType;
    static const QString EditableImageMetablobArchivedArrayPboardType;
    static QStringList dragTypes();
    static QMimeData *mimeDataForItems(const QList<MetablobDataObject *> &items);
    // Whether the drag data is a media browser's of this program run: a drag
    // from this process hands the receiver the very data object made here,
    // one from elsewhere arrives as the window system's copy, whatever types
    // it claims. Only such data is read for records.
    static bool isOwnDrag(const QMimeData *data);

    // Files dropped on the grid from other programs go to the embedding
    // screen: whether it takes the paths, and their import (the second
    // argument: whether the files are deleted afterwards). Without it, or
    // for a media browser's own drag, nothing is taken.
    using CanImportFiles = std::function<bool(const QStringList &paths)>;
    using ImportFiles = std::function<bool(const QStringList &paths, bool deleteSourceFilesAfterCompletion)>;
    void setFileImport(CanImportFiles canImport, ImportFiles import);
    // Files chosen in a file chooser, offered by the action menu: whether
    // the embedding screen takes them now, and its import. Without it the
    // menu offers no import.
    using CanImportFilesFromFileSystem = std::function<bool()>;
    using ImportFilesFromFileSystem = std::function<bool()>;
    void setFileSystemImport(CanImportFilesFromFileSystem canImport, ImportFilesFromFileSystem import);
    bool canImportFiles() const;
    void importFilesFromFilesystem();
    bool canImportDroppedFiles(const QMimeData *data) const;
    bool importDroppedFiles(const QMimeData *data);
    // The alert of a dropped file whose import failed (nothing on success).
    static void reportFailedFileImport(const MediaImportResult &result);

    // Re-arranges now: filter, sort, groups, selection by row ID.
    void updateBrowserViewData();

    void metablobDataObjectDidUpdate(MetablobDataObject *dataObject) override;

    KRImageBrowserView *browserView() const { return m_grid; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QSlider *zoomSlider() const { return m_zoomSlider; }
    QToolButton *actionButton() const { return m_actionButton; }
    QProgressBar *progressIndicator() const { return m_progress; }
    QLineEdit *searchField() const { return m_searchField; }
    QWidget *headerView() const { return m_header; }
    // The sort button's "Show Group" item.
    QAction *showGroupItem() const;

signals:
    void selectionChanged();
    void metablobDataObjectsChanged();
    // A view model's picture, name or state changed (at once, before the
    // delayed refresh).
    void metablobUpdated(MetablobDataObject *dataObject);
    void zoomValueChanged();
    void showGroupsChanged();
    void sortDescriptorsChanged();
    void isDownloadingChanged();
    // A delayed or direct refresh of the arrangement ran.
    void browserViewDataUpdated();
    // Ctrl+I on the grid with a selection: the positions chosen.
    void infoPanelRequested(const QList<int> &indexes);
    // The end of an edit in the default program: whether the copy became
    // the item's original (cancelled, refused and failed: false).
    void defaultApplicationEditEnded(bool replaced);

protected:
    void loadView() override;

private:
    void loadSortButton();
    void updateLayoutConstraints();
    void fitEditorStrip();
    void keepSelectionIfAvoidingEmpty();
    void setArranged(const QList<MetablobDataObject *> &arranged);
    void applySelection(const QList<MetablobDataObject *> &items);
    void gridSelectionDidChange();
    QList<MetablobDataObject *> sorted(QList<MetablobDataObject *> items) const;
    // An alert of the browser's as a sheet on its window's innermost sheet:
    // title and buttons by text key, the text as given.
    void alertOnInnermostSheet(const QString &messageKey, const QString &information,
                               const QStringList &buttonKeys, std::function<void(int)> answered);
    void askToSaveEdit(const QUrl &opened, const CorvanMetablob &metablob,
                       QPointer<SavedFileWatcher> watcher);
    void saveEdit(const QUrl &opened, const CorvanMetablob &metablob, QPointer<SavedFileWatcher> watcher);

    QDResultList m_results;
    QList<QPointer<MetablobDataObject>> m_dataObjects;
    QList<MetablobDataObject *> m_selected;
    MetablobBrowserModel *m_model = nullptr;
    QPointer<KRImageBrowserView> m_grid;
    QWidget *m_header = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QLineEdit *m_searchField = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QToolButton *m_actionButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QPointer<MetablobInfoPanelController> m_infoPanel;
    QPointer<ImageEditorPopoverController> m_imageEditorPopover;
    TimerClock *m_clock = nullptr;
    std::unique_ptr<TimerClock::Timer> m_refreshTimer;
    QList<KRSortDescriptor> m_sortDescriptors;
    QString m_predicateSearchString;
    quint64 m_viewColorMode = 0;
    quint64 m_metablobUpdateCount = 0;
    int m_headerHeight = 30;
    bool m_showGroups = false;
    bool m_allowsMultipleSelection = true;
    bool m_avoidsEmptySelection = false;
    bool m_actionButtonHidden = false;
    bool m_sortButtonHidden = false;
    bool m_zoomSliderHidden = false;
    bool m_automaticallyHideHeader = false;
    bool m_editorStrip = false;
    bool m_isDownloading = false;
    bool m_canLoadInfoPanel = false;
    bool m_rebuilding = false;
    CanImportFiles m_canImportFiles;
    ImportFiles m_importFiles;
    CanImportFilesFromFileSystem m_canImportFilesFromFileSystem;
    ImportFilesFromFileSystem m_importFilesFromFileSystem;
    double m_zoomValue = double(0.4f);
};
