#pragma once

#include "chart/MediaFileItem.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class Blob;
class MediaFileItemListModel;
class PersonSmallContactViewController;
class QAbstractItemView;
class QBoxLayout;
class QDateTimeEdit;
class QLabel;
class QListView;
class QThreadPool;

// What the two import windows share (the history's, which prepares new
// entries of a patient's history, and the media's, which files items into a
// chart's media): the items listed with their pictures, the selection taken
// from the browser, the chosen chart and its contact header, the message
// over them, the stored files fetched into the list, the media store that
// writes them, the thread that reads their files, the alerts of a failed
// load or upload, and the count of showings that tells a late answer from a
// current one. Each window lays itself out, decides what an item becomes
// and how it is written, and keeps its own state of an item. Main thread.
class FileImportPanelController : public KRWindowController, public MediaFileItemDelegate
{
    Q_OBJECT

public:
    // A PDF page's picture is drawn at the resolution of a contact sheet.
    static constexpr double ThumbnailDotsPerInch = 36.0;

    // The media store that writes the items (the program's unless set).
    void setMetablobManager(KRMetablobManager *manager) { m_manager = manager; }
    KRMetablobManager &metablobManager() const;

    const QList<MediaFileItem *> &itemArray() const { return m_items; }
    const QList<MediaFileItem *> &selectedObjects() const { return m_selectedObjects; }
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    const QString &message() const { return m_message; }
    // The picture of an item's file (null until drawn, and for other kinds).
    QImage thumbnailForItem(MediaFileItem *item) const { return m_thumbnails.value(item); }
    // Stored files still being fetched.
    bool blobsAreLoading() const { return !m_fetches.isEmpty(); }
    PersonSmallContactViewController *personSmallContactViewController() const;

    // Files replace the items listed (those on their way stay); false,
    // showing nothing, when no path or URL names a file.
    bool showPanelWithFilePaths(const QStringList &paths, const std::optional<CorvanPerson> &person);
    virtual bool showPanelWithFileURLs(const QList<QUrl> &urls,
                                       const std::optional<CorvanPerson> &person) = 0;
    virtual void setCurrentPerson(const std::optional<CorvanPerson> &person) = 0;
    virtual void setSelectedObjects(const QList<MediaFileItem *> &items) = 0;
    // The item whose values the window shows and edits.
    virtual MediaFileItem *selectedItem() const = 0;
    void setMessage(const QString &message);
    // The person picker as a sheet on the panel; its person becomes the chart.
    void showPersonPickerPanel();
    // The browser's delete of the items at those rows (items on their way
    // stay); closes the panel when nothing is left or still to come.
    void removeItemsAtIndexes(const QList<int> &indexes);

    // The item's cell is drawn again.
    void mediaFileItemDidUpdate(MediaFileItem *item) override;

    int answeredMessages() const override { return DidUpdate | DidUploadWithSuccess | DidUploadWithFailure; }

signals:
    void itemArrayChanged();
    void selectedItemChanged();
    void blobsAreLoadingChanged();
    void messageChanged();

protected:
    explicit FileImportPanelController(QObject *parent = nullptr);
    // Waits for the file thread; a subclass drops its own work first.
    ~FileImportPanelController() override;

    // The window's controls follow the items, the selection and the chart.
    virtual void updateControls() = 0;
    // An item whose write has begun: it is neither removed nor written again.
    virtual bool isItemOnItsWay(MediaFileItem *item) const = 0;
    // What of the panel's own goes with an item that leaves the list (its
    // state, its private file).
    virtual void itemWillLeave(MediaFileItem *item) = 0;
    // Items still to come: stored files being fetched, and whatever else
    // the window loads.
    virtual bool itemsAreLoading() const { return blobsAreLoading(); }

    // The bold message line over the items, added to the layout.
    QLabel *addMessageLabel(QBoxLayout *layout);
    // The items as a grid of icons with their titles, several selectable.
    static void setUpItemBrowser(QListView *browser, const QSize &iconSize, const QSize &gridSize);
    // The browser and its model: the selection is read from them and the
    // model follows the list.
    void setItemBrowser(QAbstractItemView *browser, MediaFileItemListModel *model);
    // The selected item's date, with a calendar; a change made while the
    // selection is being shown is not the user's and goes nowhere.
    QDateTimeEdit *newDateField(QWidget *parent);
    // The item's date in the field; without an item the field reads blank
    // (never a date of its own, nor the last item's).
    static void showItemDate(QDateTimeEdit *field, const MediaFileItem *item);
    // An empty widget with a margin-less column, for a view placed later.
    static QWidget *newSpace(QWidget *parent);
    // The chart's contact header in the space; a person picked there
    // becomes the chart.
    PersonSmallContactViewController *addPersonPane(QWidget *space);

    // Takes the item out of the list (and out of the selection), forgets its
    // picture and lets it go; the list's model follows on itemsChanged().
    void dropItem(MediaFileItem *item);
    void itemsChanged();
    void closeIfEmpty();
    void selectionFromView();
    // The items not on their way leave the list (before other items are
    // listed in their place).
    void dropItemsNotOnTheirWay();
    // The URLs that name existing local files.
    static QList<QUrl> existingFiles(const QList<QUrl> &urls);
    // The media items of stored patient media, as the practice database
    // holds them now, each once; none when the query failed.
    std::optional<QList<CorvanMetablob>>
    metablobsOfPatientMedia(const QList<CorvanPatientMedia> &entries) const;
    // The items Accept writes now: the ones not already on their way.
    QList<QPointer<MediaFileItem>> itemsToWrite() const;
    bool hasItemToWrite() const;

    static void showAlert(const QString &title, const QString &text);
    // The file could not be uploaded (unknown name when empty).
    static void reportUploadFailure(const QString &fileName);
    // Nothing of what was asked for arrived: the user is told, the panel closes.
    void reportNothingLoaded();

    // Stored files fetched into the list: each blob answers this showing
    // only (its generation rides in the listener's user info).
    struct PendingFetch
    {
        std::shared_ptr<Blob> blob;
        CorvanMetablob metablob;
    };
    // False when the blob manager has no blob for the metablob's file.
    bool startFetching(const CorvanMetablob &metablob);
    // The fetch of that blob for this showing, taken off the list; none for
    // any other blob or a late answer.
    std::optional<PendingFetch> takeFetch(const std::shared_ptr<Blob> &blob, const QVariant &userInfo);
    void startAllFetches();
    // Fetches begun on the previous connection start again on this one.
    void renewFetches();

    QPointer<KRMetablobManager> m_manager;
    QList<MediaFileItem *> m_items;
    QList<MediaFileItem *> m_selectedObjects;
    QHash<MediaFileItem *, QImage> m_thumbnails;
    std::optional<CorvanPerson> m_currentPerson;
    QString m_message;
    // The message came from the caller, not from the panel's own default.
    bool m_messageSetByCaller = false;
    QList<PendingFetch> m_fetches;
    // Which showing a load, fetch, thumbnail or upload belongs to: a reset
    // starts a new one, so that nothing late reaches the next showing.
    quint64 m_generation = 1;
    // One thread reads and draws the files, in the order asked.
    QThreadPool *m_pool = nullptr;
    QLabel *m_messageLabel = nullptr;
    // Set while the selected item's values are put into the controls.
    bool m_showingSelection = false;
    QWidget *m_personDetailSpace = nullptr;
    QPointer<PersonSmallContactViewController> m_pane;

private:
    QAbstractItemView *m_itemBrowser = nullptr;
    MediaFileItemListModel *m_itemList = nullptr;
};
