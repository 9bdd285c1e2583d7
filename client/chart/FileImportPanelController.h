#pragma once

#include "chart/MediaFileItem.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QListView;
class QThreadPool;

// What the two import windows share (the history's, which prepares new
// entries of a patient's history, and the media's, which files items into a
// chart's media): the items listed, the chosen chart, the message over
// them, the media store that writes them, the thread that reads their files
// and the count of showings that tells a late answer from a current one.
// Each window lays itself out and decides what an item becomes. Main thread.
class FileImportPanelController : public KRWindowController, public MediaFileItemDelegate
{
    Q_OBJECT

public:
    // The media store that writes the items (the program's unless set).
    void setMetablobManager(KRMetablobManager *manager) { m_manager = manager; }
    KRMetablobManager &metablobManager() const;

    const QList<MediaFileItem *> &itemArray() const { return m_items; }
    const QList<MediaFileItem *> &selectedObjects() const { return m_selectedObjects; }
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    const QString &message() const { return m_message; }
    // The picture of an item's file (null until drawn, and for other kinds).
    QImage thumbnailForItem(MediaFileItem *item) const { return m_thumbnails.value(item); }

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

    // The bold message line over the items, added to the layout.
    QLabel *addMessageLabel(QBoxLayout *layout);
    // The items as a grid of icons with their titles, several selectable.
    static void setUpItemBrowser(QListView *browser, const QSize &iconSize, const QSize &gridSize);

    QPointer<KRMetablobManager> m_manager;
    QList<MediaFileItem *> m_items;
    QList<MediaFileItem *> m_selectedObjects;
    QHash<MediaFileItem *, QImage> m_thumbnails;
    std::optional<CorvanPerson> m_currentPerson;
    QString m_message;
    // Which showing a load, fetch, thumbnail or upload belongs to: a reset
    // starts a new one, so that nothing late reaches the next showing.
    quint64 m_generation = 1;
    // One thread reads and draws the files, in the order asked.
    QThreadPool *m_pool = nullptr;
    QLabel *m_messageLabel = nullptr;
};
