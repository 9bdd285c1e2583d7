#pragma once

#include "chart/ChartHost.h"
#include "chart/FileImportPanelController.h"
#include "chart/MediaFileItem.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"
#include "uipreview/PreviewPanel.h"
#include "uipreview/PreviewPanelSourceController.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class Blob;
class KRImageBrowserView;
class MediaGroupOutlineViewController;
class MediaImportItemModel;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The window through which files and stored media items enter the media of
// one chart (a patient's, or the office's own, chart 1): one item per file,
// the chart's contact header and its media source list to file them in. On
// Accept each new file is uploaded as a new media item of the chart, and
// each stored media item is copied into it (a new entry sharing its blobs,
// nothing uploaded again). An item leaves the list when it has landed; an
// item that failed stays, marked, so that the user sees which one and may
// try again or remove it. The panel closes itself when its list is empty.
//
// It is an ordinary window, one for the program. The program opens it from
// the Media menu (showForPerson) and lends it to the chart's drops and its
// "save as media file" (showForImportRequest). Main thread.
class MediaImportPanelController : public FileImportPanelController, public PreviewPanelSourceController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("MediaImportPanelController"); }

    // The Media menu's import command: the panel for the chart (none: the
    // user picks it in the panel), opening at once on the file chooser.
    static void showForPerson(const std::optional<CorvanPerson> &person);
    // The chart's request for the media import panel (its history drops and
    // "save as media file", through ChartHost): the shared panel with the
    // message, for the files or media items; whether it opened.
    static bool showForImportRequest(const ChartHost::ImportRequest &request);

    explicit MediaImportPanelController(QObject *parent = nullptr);
    ~MediaImportPanelController() override;

    // --- Entry points (true when the panel was shown) ----------------------

    // Files replace the items listed; false, showing nothing, when no path
    // or URL names a file.
    bool showPanelWithFileURLs(const QList<QUrl> &urls, const std::optional<CorvanPerson> &person) override;
    // Stored media items: their original files are fetched into the blob
    // cache and listed as they arrive. False when none has a file (typed
    // notes are left out) or, for entries, when their media items cannot
    // be read (the no-connection alert).
    bool showPanelWithCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                         const std::optional<CorvanPerson> &person);
    bool showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                      const std::optional<CorvanPerson> &person);
    // The file chooser as a sheet on the panel; the chosen files replace the
    // items listed.
    void showFilePickerPanel();
    void showWindow();

    // --- State ---------------------------------------------------------------

    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;
    MediaFileItem *selectedItem() const override
    {
        return m_selectedObjects.isEmpty() ? nullptr : m_selectedObjects.first();
    }
    // A chart with a row ID and at least one item not on its way.
    bool canAccept() const override;
    // The groupings chosen in the chart's list.
    QList<CorvanGrouping> selectedCorvanGroupings() const;
    MediaGroupOutlineViewController *outlineViewController() const;

    enum class ItemState { Listed, Uploading, Failed };
    ItemState stateOfItem(MediaFileItem *item) const { return m_states.value(item, ItemState::Listed); }
    // The line under an item's name: its date, or how its upload stands.
    QString statusTextForItem(MediaFileItem *item) const;

    // --- Items -----------------------------------------------------------------

    // One more item for the file (a stored media item's when given).
    void addFileURL(const QUrl &url, const std::optional<CorvanMetablob> &metablob);
    // Removes that very item; closes the panel when the list is then empty.
    void removeMediaFileItem(MediaFileItem *item);
    void setSelectedObjects(const QList<MediaFileItem *> &items) override;

    // Uploads the new files, copies the stored media items.
    void accept();

    void mediaFileItemDidUploadWithSuccess(MediaFileItem *item) override;
    void mediaFileItemDidUploadWithFailure(MediaFileItem *item) override;
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

    // A double click on an item: the preview panel shows the selected items.
    void showPreviewOfSelectedItems();
    bool acceptsPreviewPanelControl(PreviewPanel *panel) override;
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // --- Widgets, for the tests --------------------------------------------

    KRImageBrowserView *browserView() const { return m_browser; }
    MediaImportItemModel *itemModel() const { return m_model; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *addFilesButton() const { return m_addFilesButton; }
    QPushButton *personButton() const { return m_personButton; }
    QLineEdit *nameField() const { return m_nameField; }
    QDateTimeEdit *dateField() const { return m_dateField; }
    QProgressBar *progressBar() const { return m_progressBar; }

signals:
    void currentPersonChanged();

protected:
    void loadWindow() override;

    void updateControls() override;
    bool isItemOnItsWay(MediaFileItem *item) const override
    {
        return stateOfItem(item) == ItemState::Uploading;
    }
    void itemWillLeave(MediaFileItem *item) override;

private:
    void replaceItems();
    void startThumbnail(MediaFileItem *item);
    void showPerson();
    void showSelectedItem();
    void updateProgress();

    QHash<MediaFileItem *, ItemState> m_states;
    int m_uploadsStarted = 0;
    int m_uploadsEnded = 0;

    QPushButton *m_personButton = nullptr;
    QLabel *m_groupingsLabel = nullptr;
    QPointer<MediaGroupOutlineViewController> m_groupings;
    KRImageBrowserView *m_browser = nullptr;
    MediaImportItemModel *m_model = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_dateLabel = nullptr;
    QDateTimeEdit *m_dateField = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_addFilesButton = nullptr;
};
