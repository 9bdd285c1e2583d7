#pragma once

#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/FileImportPanelController.h"
#include "chart/MediaFileItem.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPDFDocument.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"
#include "uipreview/PreviewPanel.h"
#include "uipreview/PreviewPanelSourceController.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class Blob;
class ChartHistoryDefaults;
class CorvanQueries;

class QDQuery;
class QDateTimeEdit;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class PatientEventImportItemModel;

// The window in which new entries of a patient's history are prepared: one
// item per PDF page, recording or typed note, each with its date, staff
// member, location, diagnoses, products and transcription, and the target
// chart with its history groupings. Accept hands every item to the media
// store, which writes one history event each; an item leaves the list when
// its write has ended and the panel closes when the list is empty.
//
// A PDF is split into one-page files on a thread of its own, the pages
// arriving in the list while the rest are still being split; the files lie
// in a private folder (HistoryPageFiles) and go when their item goes.
class PatientEventImportPanelController : public FileImportPanelController,
                                          public PreviewPanelSourceController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("PatientEventImportPanelController"); }

    explicit PatientEventImportPanelController(QObject *parent = nullptr);
    ~PatientEventImportPanelController() override;

    // --- Entry points (main thread; true when the panel was shown) ------

    void showEventEntryPanelForPerson(const CorvanPerson &person, const std::optional<QString> &defaultNote,
                                      bool closeOnFailure);
    void showFileSelectionPanelForPerson(const CorvanPerson &person, bool closeOnFailure);
    // False, showing nothing, when no URL is a PDF or a recording. The pages
    // of PDFs arrive afterwards; a load that ends with no item at all says
    // so and closes the panel.
    bool showPanelWithFileURLs(const QList<QUrl> &urls, const std::optional<CorvanPerson> &person) override;
    // Items made elsewhere (the reminder list's typed note); the panel
    // takes them over (becomes their parent and delegate).
    bool showPanelWithMediaFileItems(const QList<MediaFileItem *> &items,
                                     const std::optional<CorvanPerson> &person);
    bool showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                      const std::optional<CorvanPerson> &person);
    // Stored patient media: their media items, looked up at once; false
    // when the lookup fails or finds none with a file.
    bool showPanelWithCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                         const std::optional<CorvanPerson> &person);
    // The metadata sheet for the items: staff, location, diagnoses and
    // products proposed from the chart's history, copied into every item on
    // acceptance.
    void showMetadataPanelForItems(const QList<MediaFileItem *> &items);
    // Loads one file: a recording becomes an item at once (returned); a PDF
    // is split on a thread and its pages arrive later (an empty list). None,
    // with a line in the log, for a file of another type.
    std::optional<QList<MediaFileItem *>> addFileURL(const QUrl &url);
    // Removes that very item (and its page file); closes the panel when the
    // list is empty.
    void removeMediaFileItem(MediaFileItem *item);
    // Removes a recording of the process's private folder whose event has
    // been stored, once no transaction is open on the data layer's main
    // session (the event is committed); true when it was removed. Any other
    // file stays.
    static bool removeStoredRecording(const QString &path, CorvanQueries *queries);

    // --- State ------------------------------------------------------------

    void setSelectedObjects(const QList<MediaFileItem *> &items) override;
    // The one selected item; none when none or several are selected.
    MediaFileItem *selectedItem() const override { return m_selectedItem; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;
    // The target chart: its record once the contact pane has fetched it.
    const std::optional<CorvanPerson> &fetchedPerson() const { return m_fetchedPerson; }
    bool canAccept() const override;
    // PDF pages still on their way into the list.
    bool filesAreLoading() const { return m_pendingLoads > 0; }
    // Items whose write has started and not ended; Accept passes them over.
    bool isWriting(MediaFileItem *item) const { return m_writing.contains(item); }

    // The defaults of the metadata step, from the chart's history as its
    // queries hold it now.
    QList<CorvanPatientEvent> orderedPatientEventRowsForCurrentPerson() const;
    std::optional<CorvanStaff> lastPatientEventStaffForCurrentPerson() const;
    std::optional<CorvanLocation> lastPatientEventLocationForCurrentPerson() const;
    QList<CorvanDiagnosis> recentDiagnosesForCurrentPerson() const;
    QList<CorvanProduct> recentProductsForCurrentPerson() const;
    // The queries answered at least once.
    bool chartHistoryIsLoaded() const;

    QString staffButtonTitle() const;
    QString locationButtonTitle() const;
    QString transcriptionButtonTitle() const;

    // --- Actions ------------------------------------------------------------

    void accept();
    void showStaffPickerPopover(QWidget *sender);
    void showLocationPickerPopover(QWidget *sender);
    void showTranscriptionPanel();
    void applySelectedItemDateStaffAndLocationToAllPages();
    void applySelectedItemDiagnosisProductToAllPages();

    // --- Item and blob callbacks -------------------------------------------

    void mediaFileItemDidUpdate(MediaFileItem *item) override;
    void mediaFileItemDidUploadWithSuccess(MediaFileItem *item) override;
    void mediaFileItemDidUploadWithFailure(MediaFileItem *item) override;
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // --- Widgets, for the tests --------------------------------------------

    QListView *browserView() const { return m_browser; }
    PatientEventImportItemModel *itemModel() const { return m_model; }
    EventGroupOutlineViewController *outlineViewController() const { return m_outline; }
    DiagnosisChecklistTableViewController *diagnosisChecklistTableViewController() const
    {
        return m_diagnoses;
    }
    ProductChecklistTableViewController *productChecklistTableViewController() const { return m_products; }
    EventMetadataSelectorPanelController *metadataPanel() const { return m_metadataPanel; }

    // The browser's keys: Space previews the selected items (and closes the
    // preview again), Delete and Backspace remove them from the list.
    void togglePreviewOfSelectedItems();
    void removeSelectedItems();
    bool acceptsPreviewPanelControl(PreviewPanel *panel) override;
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;

signals:
    void fetchedPersonChanged();
    void filesAreLoadingChanged();

protected:
    void loadWindow() override;
    void updateControls() override;
    bool isItemOnItsWay(MediaFileItem *item) const override { return m_writing.contains(item); }
    void itemWillLeave(MediaFileItem *item) override;
    bool itemsAreLoading() const override { return filesAreLoading() || blobsAreLoading(); }

private:
    struct PageLoad;
    struct LoadedPage
    {
        QString path;
        QImage thumbnail;
        QString text;
    };
    // The page of an item as its load made it (its bytes read back from its
    // file, its text read then); none for any other item.
    std::optional<MediaPDFPage> loadedPageOfItem(MediaFileItem *item) const;
    void appendItems(const QList<MediaFileItem *> &items);
    MediaFileItem *newItem(const QUrl &fileURL);
    void startPageLoad(const QString &path);
    void pagesDidLoad(const std::shared_ptr<PageLoad> &load, const QList<LoadedPage> &pages);
    void pageLoadDidEnd(const std::shared_ptr<PageLoad> &load, int pageCount, int written);
    void loadsDidEnd();
    void cancelLoads();
    void setFetchedPerson(const std::optional<CorvanPerson> &person);
    void fetchedPersonFromPane();
    void startQueries();
    void selectFirstItemIfNone();
    void bindSelectedItem();
    bool writeItem(MediaFileItem *item, const CorvanPerson &chart,
                   const QList<CorvanEventGrouping> &groupings);

    QPointer<MediaFileItem> m_selectedItem;
    QSet<MediaFileItem *> m_writing;
    // The text of each loaded page, read on the loading thread with its
    // picture, so that Accept parses no page again on the main thread.
    QHash<MediaFileItem *, std::pair<QString, QString>> m_pageTexts;
    std::optional<CorvanPerson> m_fetchedPerson;
    ChartHistoryDefaults *m_history = nullptr;
    int m_pendingLoads = 0;
    QList<std::shared_ptr<PageLoad>> m_loads;
    // Items of the current file load that still want the metadata step.
    QList<QPointer<MediaFileItem>> m_itemsAwaitingMetadata;
    bool m_metadataAfterLoad = false;

    QProgressBar *m_loadingIndicator = nullptr;
    QListView *m_browser = nullptr;
    PatientEventImportItemModel *m_model = nullptr;
    QWidget *m_outlineViewSpace = nullptr;
    QWidget *m_diagnosisViewSpace = nullptr;
    QWidget *m_productViewSpace = nullptr;
    QDateTimeEdit *m_dateEdit = nullptr;
    QPushButton *m_staffButton = nullptr;
    QPushButton *m_locationButton = nullptr;
    QPushButton *m_transcriptionButton = nullptr;
    QPushButton *m_applyDateStaffLocationButton = nullptr;
    QPushButton *m_applyDiagnosisProductButton = nullptr;
    QList<QLabel *> m_labels;
    QPointer<EventGroupOutlineViewController> m_outline;
    QPointer<DiagnosisChecklistTableViewController> m_diagnoses;
    QPointer<ProductChecklistTableViewController> m_products;
    QPointer<EventMetadataSelectorPanelController> m_metadataPanel;
    QPointer<ContactPickerPopoverController> m_locationPicker;
};
