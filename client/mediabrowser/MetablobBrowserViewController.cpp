/*
 * Shows query results as a searchable, sortable grid of media files, with optional groups, and
 * runs operations on the files selected in it. setQueryDesignerResultsArray turns results into
 * view models, and updateBrowserViewData filters and sorts them, puts them in the grid's model and
 * carries the selection over by row ID. Changes of sort, search or grouping, and the delayed
 * refresh after an item's update, come back through updateBrowserViewData. The selection is kept
 * in m_selected, and m_rebuilding keeps the grid's own signals from changing it while rows are
 * replaced. The menu, panels and edits work from that selection.
 */
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/ImageEditorPopoverController.h"
#include "mediabrowser/MediaSortValues.h"
#include "mediabrowser/PDFEditorPanelController.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobInfoPanelController.h"
#include "mediabrowser/MetablobItemEdits.h"
#include "mediabrowser/MetablobRotationPanelController.h"
#include "platform/SavedFileWatcher.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/KRWindowController.h"
#include "uicontrols/DatePickerPanelController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/Predicate.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// These strings are both the values of the sort button's entries and the key paths in the
// descriptors. MediaSortValues compares by these four alone, so a descriptor with another key path
// ties on all items and has no effect.
const QString MetablobBrowserViewController::DateSortKey = QStringLiteral("eventDateWithZeroTime");
const QString MetablobBrowserViewController::TypeSortKey = QStringLiteral("unaccentedFileType");
const QString MetablobBrowserViewController::NameSortKey = QStringLiteral("unaccentedFileName");
const QString MetablobBrowserViewController::RowIDSortKey = QStringLiteral("metablobRowID");

// The grid's items: the arranged view models, one row each.
// What a drag out of the grid carries, made only when a receiver asks for
// a type; the items may go meanwhile, and then carry nothing.
class MetablobDragData : public QMimeData
{
public:
    // The archives wait until a type is asked for, but the files are exported here: writeFiles
    // works on the raw pointers, which are only sure to be alive during this call.
    explicit MetablobDragData(const QList<MetablobDataObject *> &items)
    {
        for (MetablobDataObject *item : items)
            m_items << item;
        writeFiles(items);
    }

    // Offers a type only when dataFor has something for it, so a selection without events does not
    // offer the event type, and the list shrinks when items go during the drag. Each call builds
    // the archives anew, and hasFormat comes through here too.
    QStringList formats() const override
    {
        QStringList types;
        for (const QString &type : MetablobBrowserViewController::dragTypes())
            if (!dataFor(type).isEmpty())
                types << type;
        return types;
    }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        // An empty array is answered as an invalid QVariant, which tells the receiver that there
        // is no data of this type.
        const QByteArray data = dataFor(type);
        return data.isEmpty() ? QVariant() : QVariant(data);
    }

private:
    QByteArray dataFor(const QString &type) const
    {
        QList<CorvanPatientMedia> entries;
        QList<CorvanPatientEvent> events;
        QList<CorvanMetablob> metablobs;
        QList<CorvanMetablob> images;
        // One pass fills four lists, of which the type asked for picks one. images is a part of
        // metablobs: an item gets into it only with a fetched metablob and an image type.
        for (const QPointer<MetablobDataObject> &item : m_items) {
            if (!item)
                continue;
            if (const std::optional<CorvanPatientMedia> entry = item->patientMedia())
                entries << *entry;
            if (const std::optional<CorvanPatientEvent> event = item->patientEvent())
                events << *event;
            if (const std::optional<CorvanMetablob> metablob = item->fetchedMetablob()) {
                metablobs << *metablob;
                if (item->isCorvanImageType())
                    images << *metablob;
            }
        }
        if (type == MetablobBrowserViewController::PatientMediaArchivedArrayPboardType)
            return entries.isEmpty() ? QByteArray() : CorvanPatientMedia::archiveArray(entries);
        if (type == MetablobBrowserViewController::PatientEventArchivedArrayPboardType)
            return events.isEmpty() ? QByteArray() : CorvanPatientEvent::archiveArray(events);
        if (type == MetablobBrowserViewController::MetablobArchivedArrayPboardType)
            return metablobs.isEmpty() ? QByteArray() : CorvanMetablob::archiveArray(metablobs);
        if (type == MetablobBrowserViewController::EditableImageMetablobArchivedArrayPboardType)
            return images.isEmpty() ? QByteArray() : CorvanMetablob::archiveArray(images);
        if (type == QLatin1String("text/uri-list")) {
            // Each URL is percent-encoded and ended by CR LF, the last one too. m_files is empty
            // unless writeFiles went through to its end, and the empty answer then keeps this type
            // out of formats().
            QByteArray list;
            for (const QString &path : m_files)
                list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
            return list;
        }
        return {};
    }

    // Other programs get the originals, written when the drag starts into
    // a private folder (the owner's only) that goes with the drag: each
    // under its stored name made safe, numbered when taken. Only when every
    // item's original is in the blob cache already, so that a drag never
    // waits for the server nor carries a thumbnail in its place; otherwise
    // no files are offered.
    void writeFiles(const QList<MetablobDataObject *> &items)
    {
        QList<CorvanMetablob> originals;
        for (const MetablobDataObject *item : items) {
            const std::optional<CorvanMetablob> metablob = item->fetchedMetablob();
            BlobManager *blobs = item->blobManagerInstance();
            if (!metablob || !metablob->fileDataBlobID || !blobs
                || blobs->cachedURLForBlobID(*metablob->fileDataBlobID).isEmpty())
                return;
            originals << *metablob;
        }
        if (originals.isEmpty() || !m_folder.isValid())
            return;
        const std::optional<QStringList> written =
            KRMetablobManager::sharedInstance().exportCorvanMetablobs(originals, m_folder.path());
        // A partial export counts as none: the paths must match the originals in number. What was
        // written by then stays in m_folder, which QTemporaryDir removes together with this
        // object.
        if (!written || written->size() != originals.size())
            return;
        // The files are narrowed to their owner before m_files is set, so one file that cannot be
        // narrowed keeps the whole list from being offered.
        for (const QString &path : *written)
            if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return;
        m_files = *written;
    }

    QList<QPointer<MetablobDataObject>> m_items;
    QTemporaryDir m_folder;
    QStringList m_files;
};

// A flat list model over raw pointers to view models that the controller owns. items is public for
// reading, but has to be replaced through setItems, which sends the signals the view needs. A view
// model must leave this list before it is deleted.
class MetablobBrowserModel : public QAbstractListModel
{
public:
    explicit MetablobBrowserModel(QObject *parent)
        : QAbstractListModel(parent)
    { }

    QList<MetablobDataObject *> items;

    int rowCount(const QModelIndex &parent) const override
    {
        // A valid parent is an item, and items have no children. Answering the full count there
        // would make each item look like the root of another whole list.
        return parent.isValid() ? 0 : int(items.size());
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Files are dropped on the grid as a whole.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        if (index.row() >= items.size())
            return Qt::NoItemFlags;
        // An item still downloading cannot be chosen, nor dragged.
        return items.at(index.row())->isSelectable()
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                   : Qt::ItemIsEnabled;
    }

    QStringList mimeTypes() const override { return MetablobBrowserViewController::dragTypes(); }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const override
    {
        // The controller decides, since it holds the import callbacks. The row and column of the
        // drop are ignored, as a file's place follows from the sort. Without a browser as parent,
        // files are refused.
        auto *browser = qobject_cast<MetablobBrowserViewController *>(QObject::parent());
        return browser && browser->canImportDroppedFiles(data);
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) override
    {
        auto *browser = qobject_cast<MetablobBrowserViewController *>(QObject::parent());
        return browser && browser->importDroppedFiles(data);
    }
    // The caller owns the object returned. With nothing to carry the answer is nullptr, on which
    // Qt's item views start no drag.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QList<MetablobDataObject *> dragged;
        for (const QModelIndex &index : indexes)
            if (index.isValid() && index.row() < items.size())
                dragged << items.at(index.row());
        return dragged.isEmpty() ? nullptr : MetablobBrowserViewController::mimeDataForItems(dragged);
    }

    // Reads the view model afresh on each call and keeps nothing itself. It is therefore enough
    // for itemChanged to signal a row: the view asks again and gets the new title, picture and
    // version.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.size())
            return {};
        MetablobDataObject *item = items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return item->imageTitle();
        case Qt::ToolTipRole:
        case KRImageBrowserView::ImageSubtitleRole:
            return item->imageSubtitle();
        case Qt::DecorationRole:
            return item->bestImage();
        case KRImageBrowserView::ImagePathRole:
            return item->bestCachedDataURL().toLocalFile();
        case KRImageBrowserView::ImageUIDRole:
            return item->imageUID();
        case KRImageBrowserView::ImageVersionRole:
            return item->imageVersion();
        default:
            return {};
        }
    }

    void itemChanged(MetablobDataObject *item)
    {
        // An item hidden by the search has no row. indexOf then answers -1 and nothing is
        // signalled.
        const qsizetype row = items.indexOf(item);
        if (row >= 0)
            emit dataChanged(index(int(row)), index(int(row)));
    }

    // The same items in the same order only need drawing again; another
    // arrangement replaces the rows.
    void setItems(const QList<MetablobDataObject *> &newItems)
    {
        // Compares pointers and their order. The reset below would make the view drop its
        // selection and current item, so a refresh that moves no row must not get that far.
        if (newItems == items) {
            if (!items.isEmpty())
                emit dataChanged(index(0), index(int(items.size()) - 1));
            return;
        }
        beginResetModel();
        items = newItems;
        endResetModel();
    }
};

namespace {

// What the items hold of one kind (a member answering an optional value),
// in the items' order; an item without it adds nothing.
template<class Value>
QList<Value> heldBy(const QList<MetablobDataObject *> &items,
                    std::optional<Value> (MetablobDataObject::*member)() const)
{
    // The result can be shorter than items, so its positions do not match theirs: three items of
    // which the second holds no value give two values, and the one at position 1 belongs to the
    // third item.
    QList<Value> values;
    for (const MetablobDataObject *item : items)
        if (const std::optional<Value> value = (item->*member)())
            values << *value;
    return values;
}

// The items for which test answers true, in their order.
QList<MetablobDataObject *> itemsWhere(QList<MetablobDataObject *> items,
                                       bool (MetablobDataObject::*test)() const)
{
    // items is a copy taken by value, so removing from it leaves the caller's list as it was.
    items.removeIf([test](const MetablobDataObject *item) { return !(item->*test)(); });
    return items;
}

} // namespace

MetablobBrowserViewController::MetablobBrowserViewController(QObject *parent)
    : KRViewController(parent)
    , m_clock(&TimerClock::system())
{
    // Sorts by day, then type, then name, with the row ID last to separate files that agree on
    // everything else. The first descriptor also decides how browserGroups divides the list.
    m_sortDescriptors = {{DateSortKey, true, KRSortDescriptor::Comparison::Default},
                         {TypeSortKey, true, KRSortDescriptor::Comparison::LocalizedStandard},
                         {NameSortKey, true, KRSortDescriptor::Comparison::LocalizedStandard},
                         {RowIDSortKey, true, KRSortDescriptor::Comparison::Default}};
}

const QString MetablobBrowserViewController::PatientMediaArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPatientMediaArchivedArrayPboardType");
const QString MetablobBrowserViewController::PatientEventArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPatientEventArchivedArrayPboardType");
const QString MetablobBrowserViewController::MetablobArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanMetablobArchivedArrayPboardType");
const QString MetablobBrowserViewController::EditableImageMetablobArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanEditableImageMetablobArchivedArrayPboardType");

// Both the types the model accepts and the list that the drag data's formats() goes through. A new
// type needs an entry here and a branch in dataFor, or it is not offered.
QStringList MetablobBrowserViewController::dragTypes()
{
    return {PatientMediaArchivedArrayPboardType, PatientEventArchivedArrayPboardType,
            MetablobArchivedArrayPboardType, EditableImageMetablobArchivedArrayPboardType,
            QStringLiteral("text/uri-list")};
}

QMimeData *MetablobBrowserViewController::mimeDataForItems(const QList<MetablobDataObject *> &items)
{
    // The caller owns the result. In a drag, QDrag takes it over.
    return new MetablobDragData(items);
}

bool MetablobBrowserViewController::isOwnDrag(const QMimeData *data)
{
    // Tells a drag by its C++ class, not by the types it names: data coming from another program
    // arrives in a different class. The drag of another browser in this program counts as own too.
    // MetablobDragData has no Q_OBJECT macro, so qobject_cast could not be used.
    return dynamic_cast<const MetablobDragData *>(data) != nullptr;
}

MetablobBrowserViewController::~MetablobBrowserViewController()
{
    // The preview panel is let go first, because it asks this controller for its items. The timer
    // goes before the view models, so that no refresh can run over a list being deleted. The view
    // models belong to this controller and are deleted directly, and a guarded pointer that is
    // already null makes the delete do nothing.
    if (PreviewPanel *panel = previewPanel())
        endPreviewPanelControl(panel);
    delete m_infoPanel.data();
    m_refreshTimer.reset();
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        delete item.data();
}

void MetablobBrowserViewController::loadView()
{
    // Builds the header and the grid, connects them and then applies the settings that may have
    // been made before the view existed: language, zoom, colour mode, selection mode and hidden
    // controls. Setters such as setZoomValue test their widgets for null for this reason and just
    // store the value until then.
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(view());
    m_header->setObjectName(QStringLiteral("metablobBrowserHeader"));
    m_header->setFixedHeight(m_headerHeight);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(6, 2, 6, 2);
    header->setSpacing(8);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(m_header, sharedLocalizedStrings());
    m_sortButton->setObjectName(QStringLiteral("metablobSortButton"));
    m_searchField = new QLineEdit(m_header);
    m_searchField->setObjectName(QStringLiteral("metablobSearchField"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(80);
    m_searchField->setMaximumWidth(220);
    m_zoomSlider = new QSlider(Qt::Horizontal, m_header);
    m_zoomSlider->setObjectName(QStringLiteral("metablobZoomSlider"));
    // The slider counts in thousandths of the zoom, which runs from 0.0 to 1.0: position 250 is a
    // zoom of 0.25. The handler of valueChanged and setZoomValue use the same factor, so all of
    // them have to change together.
    m_zoomSlider->setRange(0, 1000);
    m_zoomSlider->setFixedWidth(80);
    m_actionButton = new QToolButton(m_header);
    m_actionButton->setObjectName(QStringLiteral("metablobActionButton"));
    m_actionButton->setIcon(QIcon::fromTheme(
        QStringLiteral("emblem-system"), view()->style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    m_actionButton->setPopupMode(QToolButton::InstantPopup);
    m_actionButton->setMenu(new QMenu(m_actionButton));
    m_progress = new QProgressBar(m_header);
    m_progress->setObjectName(QStringLiteral("metablobProgressIndicator"));
    // A range from 0 to 0 makes the bar a busy indicator that shows activity without a measure of
    // it.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 10);
    header->addWidget(m_sortButton);
    header->addWidget(m_searchField, 1);
    header->addStretch(0);
    header->addWidget(m_zoomSlider);
    header->addWidget(m_actionButton);
    header->addWidget(m_progress);
    layout->addWidget(m_header);

    m_grid = new KRImageBrowserView(view());
    m_grid->setObjectName(QStringLiteral("metablobBrowserView"));
    // The parent has to be this controller: the model casts its parent to a browser to reach the
    // import methods.
    m_model = new MetablobBrowserModel(this);
    m_grid->setModel(m_model);
    layout->addWidget(m_grid, 1);

    // Connected after setModel, since setting a model gives the view a new selection model and a
    // connection to the earlier one would hear nothing.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MetablobBrowserViewController::gridSelectionDidChange);
    // The delta adds to the present zoom. 0.9 + 0.2 is cut to 1.0 here, and a sum below zero is
    // raised to 0 in setZoomValue.
    connect(m_grid, &KRImageBrowserView::magnified, this,
            [this](double delta) { setZoomValue(std::min(1.0, m_zoomValue + delta)); });
    connect(m_grid, &KRImageBrowserView::infoPanelRequested, this, [this](const QModelIndexList &indexes) {
        QList<int> rows;
        for (const QModelIndex &index : indexes)
            rows << index.row();
        // A view gives selected indexes in no promised order, and showInfoPanelForItemsAtIndexes
        // relies on ascending rows for its range check.
        std::sort(rows.begin(), rows.end());
        emit infoPanelRequested(rows);
        showInfoPanelForItemsAtIndexes(rows);
    });
    // The grid gives and takes files by copying only, the one action the model names for both
    // directions. A drag out of it therefore takes no row away.
    m_grid->setDragEnabled(true);
    m_grid->setDragDropMode(QAbstractItemView::DragDrop);
    m_grid->setAcceptDrops(true);
    m_grid->setDefaultDropAction(Qt::CopyAction);
    PreviewPanel::setNextResponder(m_grid, this);
    connect(m_grid, &KRImageBrowserView::spacebarPressed, this,
            &MetablobBrowserViewController::togglePreviewPanel);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        m_grid->setFocus(Qt::OtherFocusReason);
        PreviewPanel::sharedPreviewPanel()->makeKeyAndOrderFront();
    });
    connect(m_grid, &KRImageBrowserView::removeItemsRequested, this, [this](const QModelIndexList &indexes) {
        QList<int> rows;
        for (const QModelIndex &index : indexes)
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        removeItemsAtIndexes(rows);
    });
    // Every position the person sets goes through setZoomValue, which also moves this slider. The
    // blocker there keeps the two from calling each other in turn.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int value) { setZoomValue(value / 1000.0); });
    connect(m_searchField, &QLineEdit::textChanged, this,
            &MetablobBrowserViewController::setPredicateSearchString);
    // When the button answers no descriptors, the present sort stays as it is.
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, [this] {
        if (const std::optional<QList<KRSortDescriptor>> descriptors = m_sortButton->sortDescriptors())
            setSortDescriptors(*descriptors);
    });
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::showGroupSelectedChanged, this,
            [this] { setShowGroups(m_sortButton->showGroupSelected()); });
    connect(m_actionButton->menu(), &QMenu::aboutToShow, this, [this] {
        // The operations of the selection that the media store offers.
        QMenu *menu = m_actionButton->menu();
        // The menu is filled anew each time it opens, so what is enabled fits the selection of
        // that moment. clear() deletes the actions of the last time, and their connections end
        // with them.
        menu->clear();
        LocalizedStrings *strings = sharedLocalizedStrings();
        // The entry is there only after setFileSystemImport was given an import function. Whether
        // it can be used now is asked separately, through canImportFiles.
        if (m_importFilesFromFileSystem) {
            QAction *importing =
                menu->addAction(strings ? strings->textForKey(QStringLiteral("importFilesTruncatedTitle"))
                                        : QStringLiteral("Import Files..."));
            importing->setObjectName(QStringLiteral("importFilesMenuItem"));
            importing->setEnabled(canImportFiles());
            connect(importing, &QAction::triggered, this,
                    &MetablobBrowserViewController::importFilesFromFilesystem);
            menu->addSeparator();
        }
        QAction *exporting = menu->addAction(strings ? strings->textForKey(QStringLiteral("exportFile"))
                                                     : QStringLiteral("Export File"));
        exporting->setEnabled(canExportFiles());
        connect(exporting, &QAction::triggered, this,
                [this] { KRMetablobManager::sharedInstance().exportCorvanMetablobs(selectedMetablobs()); });
        // Taken when the menu opens and captured by value, so what goes to the trash is what the
        // entry was enabled for. Export, by contrast, reads the selection when it is triggered.
        // Only patientMedia records count here: a selection held by events alone leaves the entry
        // disabled.
        const QList<CorvanPatientMedia> entries = selectedCorvanPatientMedia();
        QAction *trash = menu->addAction(strings ? strings->textForKey(QStringLiteral("sendToTrashTitle"))
                                                 : QStringLiteral("Send To Trash"));
        trash->setEnabled(!entries.isEmpty());
        connect(trash, &QAction::triggered, this,
                [entries] { KRMetablobManager::sharedInstance().smartDeleteCorvanPatientMedia(entries); });
        menu->addSeparator();
        QAction *info = menu->addAction(strings ? strings->textForKey(QStringLiteral("showFileInfoTitle"))
                                                : QStringLiteral("Show File Info"));
        info->setEnabled(m_canLoadInfoPanel && hasFilesSelected());
        connect(info, &QAction::triggered, this, &MetablobBrowserViewController::showFileInfoPanel);
        QAction *edit = menu->addAction(strings ? strings->textForKey(QStringLiteral("editImageLabel"))
                                                : QStringLiteral("Edit Image"));
        edit->setEnabled(canLoadImageEditor());
        connect(edit, &QAction::triggered, this, &MetablobBrowserViewController::showImageEditorPanel);
        QAction *editPDFs =
            menu->addAction(strings ? strings->textForKey(QStringLiteral("editSelectedPDFsTitle"))
                                    : QStringLiteral("Edit Selected PDF Files"));
        editPDFs->setEnabled(canLoadPDFEditor());
        connect(editPDFs, &QAction::triggered, this, &MetablobBrowserViewController::showPDFEditorPanel);
        QAction *rotate = menu->addAction(
            strings ? strings->textForKey(QStringLiteral("rotateSelectedImagesTruncatedTitle"))
                    : QStringLiteral("Rotate Selected Images..."));
        // Any file: what cannot be turned is named when the panel opens.
        rotate->setEnabled(hasFilesSelected());
        connect(rotate, &QAction::triggered, this, &MetablobBrowserViewController::showRotationPanel);
        QAction *redate = menu->addAction(
            strings ? strings->textForKey(QStringLiteral("changeDisplayDateOfSelectedFilesTruncatedTitle"))
                    : QStringLiteral("Change Display Date of Selected Files..."));
        redate->setEnabled(hasFilesSelected());
        connect(redate, &QAction::triggered, this, &MetablobBrowserViewController::showDatePickerPanel);
        QAction *openIn =
            menu->addAction(strings ? strings->textForKey(QStringLiteral("openInDefaultApplicationTitle"))
                                    : QStringLiteral("Open In Default Application"));
        const MetablobDataObject *only = onlySelectedMetablobDataObject();
        // Needs exactly one selected item with its metablob fetched. With two selected, only is
        // nullptr and the entry stays disabled.
        openIn->setEnabled(only && only->fetchedMetablob());
        connect(openIn, &QAction::triggered, this,
                &MetablobBrowserViewController::editOnlySelectedMetablobInDefaultApplication);
        menu->addSeparator();
        QAction *revert =
            menu->addAction(strings ? strings->textForKey(QStringLiteral("revertToOriginalTitle"))
                                    : QStringLiteral("Revert To Original"));
        revert->setEnabled(canRevertImageFiles());
        connect(revert, &QAction::triggered, this,
                &MetablobBrowserViewController::revertSelectedMetablobsToOriginal);
        QAction *copy = menu->addAction(
            strings ? strings->textForKey(QStringLiteral("copyFilesToDifferentChartTruncatedTitle"))
                    : QStringLiteral("Copy Files to Different Chart..."));
        copy->setEnabled(canCopyFiles());
        connect(copy, &QAction::triggered, this,
                &MetablobBrowserViewController::copySelectedFilesToDifferentChart);
        QAction *move = menu->addAction(
            strings ? strings->textForKey(QStringLiteral("moveFilesToDifferentChartTruncatedTitle"))
                    : QStringLiteral("Move Files to Different Chart..."));
        move->setEnabled(canMoveFiles());
        connect(move, &QAction::triggered, this,
                &MetablobBrowserViewController::moveSelectedFilesToDifferentChart);
    });

    loadSortButton();
    // Called with the language already in force, to put texts into the widgets just made.
    setCurrentLanguageCode(currentLanguageCode());
    {
        // The grid gets the exact zoom below. Without the blocker, the slider's rounded position
        // would come back first and replace it.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround(m_zoomValue * 1000)));
    }
    m_grid->setZoomValue(m_zoomValue);
    m_grid->setColorMode(m_viewColorMode);
    setAllowsMultipleSelection(m_allowsMultipleSelection);
    updateLayoutConstraints();
    setQueryDesignerResultsArray(m_results);
}

void MetablobBrowserViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the new code first, because the strings and day titles fetched below
    // depend on it. The widgets are tested one by one, as the language may be set before the view
    // is loaded.
    KRViewController::setCurrentLanguageCode(languageCode);
    loadSortButton();
    if (LocalizedStrings *strings = sharedLocalizedStrings()) {
        if (m_searchField)
            m_searchField->setPlaceholderText(strings->textForKey(QStringLiteral("findMenuItemTitle")));
        if (m_grid)
            m_grid->setPlaceholderText(strings->noItemsLabel());
    }
    // Day titles follow the language.
    if (m_grid)
        m_grid->setGroups(browserGroups());
}

void MetablobBrowserViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return;
    // A repeated load keeps the chosen key, direction and grouping.
    const QString chosen = m_sortButton->selectedSortingKey();
    const bool ascending = m_sortButton->sortAscending();
    {
        // Emptying and refilling the button passes through choices nobody made. Blocked, they do
        // not reach setSortDescriptors and rearrange the grid.
        const QSignalBlocker blocker(m_sortButton);
        m_sortButton->removeAllItems();
        m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("dateLabel")), DateSortKey);
        m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("typeLabel")), TypeSortKey,
                                       KRSortDescriptor::Comparison::LocalizedStandard);
        m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("nameLabel")), NameSortKey,
                                       KRSortDescriptor::Comparison::LocalizedStandard);
        m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("rowIDLabel")), RowIDSortKey);
        m_sortButton->setShowGroupItem(true);
        if (!chosen.isEmpty())
            m_sortButton->selectItemWithSortingKey(chosen);
        if (ascending)
            m_sortButton->setSortDirectionAscending();
        else
            m_sortButton->setSortDirectionDescending();
    }
}

// Finds the grouping entry among the button's actions by its text, so the strings must be in the
// language the button was last filled in. Answers nullptr when there is no button, menu or match.
QAction *MetablobBrowserViewController::showGroupItem() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !m_sortButton->menu() || !strings)
        return nullptr;
    for (QAction *item : m_sortButton->menu()->actions())
        if (item->isCheckable() && item->text() == strings->showGroups())
            return item;
    return nullptr;
}

// --- Results and view models --------------------------------------------------------

void MetablobBrowserViewController::setQueryDesignerResultsArray(const QDResultList &results)
{
    m_results.clear();
    for (const std::shared_ptr<QDResult> &result : results)
        if (result)
            m_results << result;

    // Indexes the present view models by row ID, so that one whose file is also in the new results
    // is used again together with what it has fetched. Each one used is taken out below, and what
    // remains in current at the end is what has to go.
    QHash<qint32, MetablobDataObject *> current;
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        if (item && item->metablobRowID())
            current.insert(*item->metablobRowID(), item);

    QList<MetablobDataObject *> rebuilt;
    QSet<qint32> seen;
    for (const std::shared_ptr<QDResult> &result : std::as_const(m_results)) {
        const std::optional<qint32> rowID = MetablobDataObject::metablobRowIDFromResult(result.get());
        // Results without a row ID are passed over, and so are repeats: the IDs 7, 9, 7 make two
        // items, with the first result for 7 being the one that counts.
        if (!rowID || seen.contains(*rowID))
            continue;
        seen.insert(*rowID);
        MetablobDataObject *item = current.take(*rowID);
        if (!item) {
            item = create<MetablobDataObject>();
            // Switched off before the result is set, so that a new item cannot begin to fetch
            // ahead of its turn in the sorted list.
            item->setAutomaticallyFetchBlobs(false);
            item->setDataResult(result);
            item->setDelegate(this);
            // The raw item in these lambdas is also the sender, so they cannot run once it has
            // been deleted. this as the context ends them with the controller.
            connect(item, &MetablobDataObject::metablobChanged, this,
                    [this, item] { metablobDataObjectDidUpdate(item); });
            connect(item, &MetablobDataObject::downloadingChanged, this,
                    [this, item] { metablobDataObjectDidUpdate(item); });
        } else if (item->dataResult() != result) {
            // A kept view model carries the row as now read (its trash
            // flag, its records), not the one it was made from.
            item->setDataResult(result);
        }
        rebuilt << item;
    }
    // This sort takes no account of the search, so files that the search hides are fetched as
    // well. updateBrowserViewData filters and sorts again for the grid.
    rebuilt = sorted(rebuilt);
    // Downloads are asked for in the order shown.
    for (MetablobDataObject *item : std::as_const(rebuilt))
        item->setAutomaticallyFetchBlobs(true);

    m_dataObjects.clear();
    for (MetablobDataObject *item : std::as_const(rebuilt))
        m_dataObjects << item;
    // From here on current holds only view models that are to go. m_selected has raw pointers and
    // must lose them before they are deleted.
    m_selected.removeIf([&current](MetablobDataObject *item) {
        return std::find(current.cbegin(), current.cend(), item) != current.cend();
    });
    // The grid lets go of the rows before their view models go.
    if (m_model) {
        QList<MetablobDataObject *> kept = m_model->items;
        kept.removeIf([&current](MetablobDataObject *item) {
            return std::find(current.cbegin(), current.cend(), item) != current.cend();
        });
        if (kept.size() != m_model->items.size()) {
            // What the grid reports while its rows are replaced is not the person's choice. With
            // the flag set gridSelectionDidChange ignores it, and the rest of m_selected lives on
            // to be applied again below.
            m_rebuilding = true;
            m_model->setItems(kept);
            m_rebuilding = false;
        }
    }
    // The delegate and the connections are cut first, so that an object waiting for its deletion
    // cannot call back. deleteLater instead of delete, because this method may have been reached
    // from a signal of one of these very objects.
    for (MetablobDataObject *gone : std::as_const(current)) {
        gone->setDelegate(nullptr);
        gone->disconnect(this);
        gone->deleteLater();
    }
    // Counts the updates for each set of results from zero: the call below makes it 1.
    m_metablobUpdateCount = 0;
    updateBrowserViewData();
    emit metablobDataObjectsChanged();
}

void MetablobBrowserViewController::metablobDataObjectDidUpdate(MetablobDataObject *dataObject)
{
    // Draws the one row again at once and tells listeners, but leaves sorting, search, groups and
    // selection to the delayed refresh. A null object skips the first part and still asks for the
    // refresh.
    if (dataObject) {
        if (m_model)
            m_model->itemChanged(dataObject);
        emit metablobUpdated(dataObject);
    }
    // A refresh already waiting covers this update too: fifty files arriving within one
    // RefreshDelay rearrange the grid once. The timer is not restarted, so a steady stream of
    // updates cannot put the refresh off without end.
    if (m_refreshTimer)
        return;
    m_refreshTimer = m_clock->startTimer(RefreshDelay, [this] { updateBrowserViewData(); });
}

QList<MetablobDataObject *> MetablobBrowserViewController::sorted(QList<MetablobDataObject *> items) const
{
    // Pairs each pointer with its sort values, sorts the pairs and copies the pointers back, so
    // the comparison does not touch the view models. Without descriptors every pair ties and the
    // order stays as it came.
    struct Sorted
    {
        MetablobDataObject *item = nullptr;
        MediaSortValues values;
    };
    std::vector<Sorted> values;
    values.reserve(size_t(items.size()));
    const QSet<QString> keys = MediaSortValues::keysOf(m_sortDescriptors);
    for (MetablobDataObject *item : std::as_const(items))
        values.push_back({item, MediaSortValues::of(keys, item->eventDate(), item->metablobRowID(),
                                                    item->unaccentedFileType(), item->unaccentedFileName())});
    // Stable, so that items which tie on every descriptor keep the order they came in and do not
    // change places from one refresh to the next.
    std::stable_sort(values.begin(), values.end(), [this](const Sorted &a, const Sorted &b) {
        return MediaSortValues::less(m_sortDescriptors, a.values, b.values);
    });
    items.clear();
    for (const Sorted &value : values)
        items << value.item;
    return items;
}

bool MetablobBrowserViewController::matchesSearch(const MetablobDataObject *item) const
{
    // Blanks at the ends are cut, and the asterisks make it a search for a part: " scan " becomes
    // "*scan*". Text made of blanks alone matches every item, as no text does. A match in either
    // the title or the subtitle is enough.
    const QString text = m_predicateSearchString.trimmed();
    if (text.isEmpty())
        return true;
    const QString pattern = u'*' + text + u'*';
    return Predicate::likeMatches(item->imageTitle(), pattern, Predicate::CaseInsensitive)
           || Predicate::likeMatches(item->imageSubtitle(), pattern, Predicate::CaseInsensitive);
}

void MetablobBrowserViewController::updateBrowserViewData()
{
    // Runs as the timer's callback and also directly after a change of results, sort, search or
    // grouping. A direct call does the work of a waiting refresh, so that one is dropped, and the
    // next update may start a new timer.
    m_refreshTimer.reset();
    bool downloading = false;
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        downloading = downloading || (item && item->isDownloading());
    // The signal goes out only when the state turns: one item still downloading among many keeps
    // it true, and the last one to finish makes it false.
    if (downloading != m_isDownloading) {
        m_isDownloading = downloading;
        emit isDownloadingChanged();
    }
    if (m_progress)
        m_progress->setVisible(m_isDownloading && !m_actionButtonHidden);

    // The selection is remembered by row ID, since rows move with the sort and the search. An item
    // that the search hides drops out of the selection here, and clearing the search later does
    // not bring it back.
    const QList<qint32> selectedIDs = selectedMetablobRowIDs();
    const QSet<qint32> remembered(selectedIDs.begin(), selectedIDs.end());

    QList<MetablobDataObject *> arranged;
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        if (item && matchesSearch(item))
            arranged << item;
    arranged = sorted(arranged);

    QList<MetablobDataObject *> selection;
    for (MetablobDataObject *item : std::as_const(arranged))
        if (item->metablobRowID() && remembered.contains(*item->metablobRowID()))
            selection << item;
    // The fallback comes only when nothing remembered is still shown, and takes the first item in
    // the new order. The cut to a single item below likewise keeps the first one arranged, not the
    // first one chosen.
    if (selection.isEmpty() && m_avoidsEmptySelection && !arranged.isEmpty())
        selection << arranged.first();
    if (!m_allowsMultipleSelection && selection.size() > 1)
        selection = {selection.first()};

    // Rows before selection, because applySelection looks its items up in the rows just set.
    // Without a loaded view setArranged does nothing, yet m_selected and the signals are still
    // kept up.
    setArranged(arranged);
    applySelection(selection);
    ++m_metablobUpdateCount;
    emit browserViewDataUpdated();
}

void MetablobBrowserViewController::setArranged(const QList<MetablobDataObject *> &arranged)
{
    if (!m_model) {
        return;
    }
    m_rebuilding = true;
    m_model->setItems(arranged);
    m_rebuilding = false;
    // Groups refer to rows by number, so they are made only once the new rows are in place.
    if (m_grid)
        m_grid->setGroups(browserGroups());
}

void MetablobBrowserViewController::applySelection(const QList<MetablobDataObject *> &items)
{
    // Sets the selection in both places it is held, the grid and m_selected. The grid is changed
    // under m_rebuilding, so its signal does not come back through gridSelectionDidChange, and
    // selectionChanged is sent once, at the end, if the list really differs.
    if (m_grid && m_model) {
        QItemSelection selection;
        QModelIndex first;
        for (MetablobDataObject *item : items) {
            const qsizetype row = m_model->items.indexOf(item);
            if (row < 0)
                continue;
            const QModelIndex index = m_model->index(int(row));
            selection.select(index, index);
            if (!first.isValid())
                first = index;
        }
        QItemSelectionModel *selectionModel = m_grid->selectionModel();
        // A grid that shows this selection already is left alone. Selections compare range by
        // range: rows 2 and 3 held as one range differ from two ranges of one row each, and are
        // then merely selected again with the same outcome.
        if (selectionModel->selection() != selection
            || selectionModel->selectedIndexes().size() != items.size()) {
            m_rebuilding = true;
            selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
            // NoUpdate moves the current item, from which the arrow keys go on, without changing
            // the selection just made.
            if (first.isValid())
                selectionModel->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            m_rebuilding = false;
        }
    }
    if (items != m_selected) {
        m_selected = items;
        emit selectionChanged();
    }
}

void MetablobBrowserViewController::gridSelectionDidChange()
{
    if (m_rebuilding || !m_grid || !m_model)
        return;
    // The indexes come in no promised order. Sorted by row, m_selected follows the grid, and the
    // first selected item is the topmost one, not the one clicked first.
    QModelIndexList rows = m_grid->selectionModel()->selectedIndexes();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<MetablobDataObject *> items;
    for (const QModelIndex &index : std::as_const(rows))
        if (index.row() < m_model->items.size())
            items << m_model->items.at(index.row());
    // An emptied selection is not passed on where it is to be avoided: the first row is selected
    // in its place, and applySelection sends the signal if m_selected changes by that.
    if (items.isEmpty() && m_avoidsEmptySelection && !m_model->items.isEmpty()) {
        applySelection({m_model->items.first()});
        return;
    }
    if (items != m_selected) {
        m_selected = items;
        emit selectionChanged();
    }
}

// --- Groups -------------------------------------------------------------------------

QList<KRImageBrowserView::Group> MetablobBrowserViewController::browserGroups() const
{
    // Makes one group for each run of rows with an equal value, as a title, the first row and a
    // count. Sorted by day, three rows of which the first two share a day give a group at row 0
    // with count 2 and one at row 2 with count 1.
    QList<KRImageBrowserView::Group> groups;
    if (!m_showGroups || m_sortDescriptors.isEmpty() || !m_model)
        return groups;
    const QString key = m_sortDescriptors.first().keyPath;
    const bool byDay = key == DateSortKey;
    // Only days and types make groups. Sorted first by name or row ID, the list stays in one piece
    // even with grouping on.
    if (!byDay && key != TypeSortKey)
        return groups;
    const QList<MetablobDataObject *> &items = m_model->items;
    QString languageCode = currentLanguageCode();
    // Equal values are contiguous: the list is sorted by the same key.
    std::optional<QString> previous;
    bool first = true;
    for (int row = 0; row < items.size(); ++row) {
        // value decides where a group ends, while title is only shown. The ISO date tells days
        // apart whatever the language. Items without a date or type keep value empty, and together
        // form a group without a title.
        std::optional<QString> value;
        QString title;
        if (byDay) {
            if (const std::optional<Timestamp> day = items.at(row)->eventDateWithZeroTime()) {
                value = day->toLocalDateTime().date().toString(Qt::ISODate);
                title = KRDataToString::mediumStyleDateStringForDate(day->toLocalDateTime(), languageCode);
            }
        } else if (const std::optional<QString> type = items.at(row)->unaccentedFileType()) {
            value = *type;
            title = items.at(row)->fileTypeString();
        }
        // previous starts empty, as the value of an item without a date is. Without first, such an
        // item in row 0 would seem to belong to a group already, and the count below would reach
        // into an empty list.
        if (first || value != previous) {
            groups << KRImageBrowserView::Group {title.toUpper(), row, 0};
            previous = value;
            first = false;
        }
        ++groups.last().count;
    }
    return groups;
}

// --- Settings -----------------------------------------------------------------------

void MetablobBrowserViewController::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    if (m_grid)
        m_grid->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    // Changing the grid's mode does not shorten a selection already made, so it is cut to its
    // first item here.
    if (!allows && m_selected.size() > 1)
        applySelection({m_selected.first()});
}

void MetablobBrowserViewController::setAvoidsEmptySelection(bool avoids)
{
    m_avoidsEmptySelection = avoids;
    keepSelectionIfAvoidingEmpty();
}

void MetablobBrowserViewController::keepSelectionIfAvoidingEmpty()
{
    // Does nothing while there are no rows. updateBrowserViewData makes the same choice when they
    // come.
    if (m_avoidsEmptySelection && m_selected.isEmpty() && m_model && !m_model->items.isEmpty())
        applySelection({m_model->items.first()});
}

void MetablobBrowserViewController::setZoomValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    // Compared after the clamp: asking for 1.3 at a zoom of 1.0 changes nothing and sends no
    // signal.
    if (value == m_zoomValue)
        return;
    m_zoomValue = value;
    if (m_grid)
        m_grid->setZoomValue(value);
    if (m_zoomSlider) {
        // Blocked, or the rounded position would come back as a zoom of its own: 0.2504 puts the
        // slider at 250, which valueChanged would return as 0.25.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround(value * 1000)));
    }
    fitEditorStrip();
    emit zoomValueChanged();
}

void MetablobBrowserViewController::setViewColorMode(quint64 mode)
{
    m_viewColorMode = mode;
    if (m_grid)
        m_grid->setColorMode(mode);
}

void MetablobBrowserViewController::setActionButtonHidden(bool hidden)
{
    m_actionButtonHidden = hidden;
    updateLayoutConstraints();
}

void MetablobBrowserViewController::setSortButtonHidden(bool hidden)
{
    m_sortButtonHidden = hidden;
    updateLayoutConstraints();
}

void MetablobBrowserViewController::setZoomSliderHidden(bool hidden)
{
    m_zoomSliderHidden = hidden;
    updateLayoutConstraints();
}

void MetablobBrowserViewController::setAutomaticallyHideHeader(bool hide)
{
    m_automaticallyHideHeader = hide;
    updateLayoutConstraints();
}

void MetablobBrowserViewController::setHeaderHeight(double height)
{
    // A negative height is ignored and the present one stays. Others are rounded to whole pixels,
    // 27.6 to 28, and kept for loadView when there is no header yet.
    if (height < 0)
        return;
    m_headerHeight = int(std::lround(height));
    if (m_header)
        m_header->setFixedHeight(m_headerHeight);
}

bool MetablobBrowserViewController::headerShown() const
{
    // The header goes only if hiding was asked for and all three flags are set, so one visible
    // control keeps it. The flags cover the whole header, because the search field follows the
    // sort button and the progress bar the action button.
    return !(m_automaticallyHideHeader && m_actionButtonHidden && m_sortButtonHidden && m_zoomSliderHidden);
}

void MetablobBrowserViewController::updateLayoutConstraints()
{
    // Before the view is loaded the flags are only stored. loadView calls this again once the
    // widgets are there.
    if (!m_header)
        return;
    m_actionButton->setVisible(!m_actionButtonHidden);
    m_progress->setVisible(!m_actionButtonHidden && m_isDownloading);
    m_zoomSlider->setVisible(!m_zoomSliderHidden);
    m_sortButton->setVisible(!m_sortButtonHidden);
    // The search goes with the sort: both arrange what is shown.
    m_searchField->setVisible(!m_sortButtonHidden);
    m_header->setVisible(headerShown());
    fitEditorStrip();
}

void MetablobBrowserViewController::setSortDescriptors(const QList<KRSortDescriptor> &descriptors)
{
    // Choosing the same sort again ends here, without a signal and without arranging the grid
    // anew.
    if (descriptors == m_sortDescriptors)
        return;
    m_sortDescriptors = descriptors;
    // Sent before the grid is arranged, so a listener finds the new descriptors but still the old
    // rows. browserViewDataUpdated tells when the rows have followed.
    emit sortDescriptorsChanged();
    updateBrowserViewData();
}

void MetablobBrowserViewController::setShowGroups(bool show)
{
    if (show == m_showGroups)
        return;
    m_showGroups = show;
    // Brings the button's entry into step when grouping is set from code. Should the button report
    // the change back, setShowGroups returns at once, because m_showGroups has been set already.
    if (m_sortButton && m_sortButton->showGroupSelected() != show)
        if (QAction *item = showGroupItem())
            m_sortButton->groupSelectionDidChange(item);
    emit showGroupsChanged();
    updateBrowserViewData();
}

void MetablobBrowserViewController::setPredicateSearchString(const QString &text)
{
    if (text == m_predicateSearchString)
        return;
    m_predicateSearchString = text;
    // While the person types, the field has this text already and is left alone, as setText would
    // move the cursor to the end. When set from code the field follows, blocked so that
    // textChanged does not lead back here.
    if (m_searchField && m_searchField->text() != text) {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(text);
    }
    updateBrowserViewData();
}

// --- Derived lists ------------------------------------------------------------------

QList<MetablobDataObject *> MetablobBrowserViewController::metablobDataObjects() const
{
    // All items loaded, those hidden by the search included, without the ones that have been
    // deleted meanwhile. arrangedMetablobDataObjects has only what the grid shows, in its order.
    QList<MetablobDataObject *> items;
    for (const QPointer<MetablobDataObject> &item : m_dataObjects)
        if (item)
            items << item;
    return items;
}

QList<MetablobDataObject *> MetablobBrowserViewController::arrangedMetablobDataObjects() const
{
    // Empty until loadView has made the model, even when metablobDataObjects has items already.
    return m_model ? m_model->items : QList<MetablobDataObject *>();
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedMetablobDataObjects() const
{
    return m_selected;
}

MetablobDataObject *MetablobBrowserViewController::firstSelectedMetablobDataObject() const
{
    return m_selected.isEmpty() ? nullptr : m_selected.first();
}

MetablobDataObject *MetablobBrowserViewController::onlySelectedMetablobDataObject() const
{
    return m_selected.size() == 1 ? m_selected.first() : nullptr;
}

MetablobDataObject *MetablobBrowserViewController::dataObjectRepresentingItemIndex(int index) const
{
    const QList<MetablobDataObject *> items = arrangedMetablobDataObjects();
    // Answers nullptr for a row outside the grid, so callers have to test the result.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QList<int> MetablobBrowserViewController::selectionIndexes() const
{
    // Gives rows in ascending order and leaves out a selected item that has no row, so there can
    // be fewer rows than selected items.
    QList<int> rows;
    const QList<MetablobDataObject *> items = arrangedMetablobDataObjects();
    for (MetablobDataObject *item : m_selected) {
        const qsizetype row = items.indexOf(item);
        if (row >= 0)
            rows << int(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<CorvanMetablob> MetablobBrowserViewController::selectedMetablobs() const
{
    // Items whose metablob is not fetched yet are left out. The list may therefore be empty while
    // something is selected, and callers test the list itself.
    return heldBy(selectedMetablobDataObjects(), &MetablobDataObject::fetchedMetablob);
}

QList<qint32> MetablobBrowserViewController::selectedMetablobRowIDs() const
{
    return heldBy(selectedMetablobDataObjects(), &MetablobDataObject::metablobRowID);
}

QList<CorvanPatientMedia> MetablobBrowserViewController::selectedCorvanPatientMedia() const
{
    return heldBy(selectedMetablobDataObjects(), &MetablobDataObject::patientMedia);
}

QList<CorvanPatientEvent> MetablobBrowserViewController::selectedCorvanPatientEvents() const
{
    return heldBy(selectedMetablobDataObjects(), &MetablobDataObject::patientEvent);
}

bool MetablobBrowserViewController::canCopyFiles() const
{
    // One kind of record is enough, because copying runs once over the events and once over the
    // media entries, each with its own list.
    return !selectedCorvanPatientMedia().isEmpty() || !selectedCorvanPatientEvents().isEmpty();
}

QList<MetablobDataObject *> MetablobBrowserViewController::editableImageMetablobDataObjects() const
{
    // Looks through all loaded items, not just the rows the search leaves. The selected variant
    // below starts from m_selected instead.
    return itemsWhere(metablobDataObjects(), &MetablobDataObject::isCorvanImageType);
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedEditableImageMetablobDataObjects() const
{
    return itemsWhere(selectedMetablobDataObjects(), &MetablobDataObject::isCorvanImageType);
}

MetablobDataObject *MetablobBrowserViewController::firstSelectedEditableImageMetablobDataObject() const
{
    const QList<MetablobDataObject *> items = selectedEditableImageMetablobDataObjects();
    return items.isEmpty() ? nullptr : items.first();
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedEditedImageMetablobDataObjects() const
{
    return itemsWhere(selectedMetablobDataObjects(), &MetablobDataObject::isEdited);
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedPDFMetablobDataObjects() const
{
    return itemsWhere(selectedMetablobDataObjects(), &MetablobDataObject::isCorvanPDFType);
}

MetablobDataObject *MetablobBrowserViewController::firstSelectedPDFMetablobDataObject() const
{
    const QList<MetablobDataObject *> items = selectedPDFMetablobDataObjects();
    return items.isEmpty() ? nullptr : items.first();
}

// --- Selecting ----------------------------------------------------------------------

void MetablobBrowserViewController::selectMetablobRowIDs(const QList<qint32> &rowIDs)
{
    // The selection follows the grid's order, not that of rowIDs: asking for 9 and 4 in a grid
    // showing 4 before 9 selects 4, then 9. With single selection the loop stops at the first
    // match, here 4. IDs without a row are passed over.
    QList<MetablobDataObject *> items;
    for (MetablobDataObject *item : arrangedMetablobDataObjects()) {
        if (item->metablobRowID() && rowIDs.contains(*item->metablobRowID())) {
            items << item;
            if (!m_allowsMultipleSelection)
                break;
        }
    }
    applySelection(items);
    // IDs that match nothing leave the selection empty at this point, and the first row is then
    // chosen if an empty selection is to be avoided.
    keepSelectionIfAvoidingEmpty();
}

void MetablobBrowserViewController::selectMetablobsWithRowIDs(const QList<qint32> &rowIDs,
                                                              bool includeCurrentSelection)
{
    QList<qint32> wanted;
    if (includeCurrentSelection)
        wanted = selectedMetablobRowIDs();
    wanted += rowIDs;
    // A request without IDs changes nothing here, whereas selectMetablobRowIDs clears the
    // selection for an empty list.
    if (wanted.isEmpty())
        return;
    const QList<MetablobDataObject *> arranged = arrangedMetablobDataObjects();
    QList<MetablobDataObject *> items;
    for (MetablobDataObject *item : arranged)
        if (item->metablobRowID() && wanted.contains(*item->metablobRowID()))
            items << item;
    applySelection(items);
}

void MetablobBrowserViewController::clearSelection()
{
    // Goes through the rule on empty selections as well: where they are avoided, the first row
    // ends up selected.
    selectMetablobRowIDs({});
}

// --- Information panel ---------------------------------------------------------------------

bool MetablobBrowserViewController::showInfoPanelForMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // The beep marks a panel that is not allowed here. An empty list of files is refused in
    // silence.
    if (!m_canLoadInfoPanel) {
        Beeper::shared().beep();
        return false;
    }
    if (metablobs.isEmpty())
        return false;
    // Made on first use and used again for later files. The destructor deletes it.
    if (!m_infoPanel)
        m_infoPanel = create<MetablobInfoPanelController>();
    return m_infoPanel->showPanelWithCorvanMetablobs(metablobs);
}

bool MetablobBrowserViewController::showInfoPanelForItemsAtIndexes(const QList<int> &indexes)
{
    const QList<MetablobDataObject *> arranged = arrangedMetablobDataObjects();
    // Expects ascending rows: only the last is held against the size, which then holds for all
    // smaller ones. Rows below zero are passed over in the loop, and a last row out of range
    // refuses the whole request.
    if (indexes.isEmpty() || indexes.last() < 0 || indexes.last() >= arranged.size())
        return false;
    QList<CorvanMetablob> metablobs;
    for (int index : indexes)
        if (index >= 0)
            if (const std::optional<CorvanMetablob> metablob = arranged.at(index)->fetchedMetablob())
                metablobs << *metablob;
    return showInfoPanelForMetablobs(metablobs);
}

QList<CorvanMetablob> MetablobBrowserViewController::selectedEditableImageMetablobs() const
{
    QList<CorvanMetablob> images;
    // An image not fetched yet has no metablob to hand on, so this list can be shorter than the
    // selected images.
    for (MetablobDataObject *item : selectedEditableImageMetablobDataObjects())
        if (const std::optional<CorvanMetablob> metablob = item->fetchedMetablob())
            images << *metablob;
    return images;
}

void MetablobBrowserViewController::showImageEditorPanel()
{
    const QList<CorvanMetablob> images = selectedEditableImageMetablobs();
    if (!images.isEmpty())
        KRWindowController::sharedInstance<ImageEditorPanelController>()->showPanelWithCorvanMetablobs(
            images);
}

void MetablobBrowserViewController::becomeEditorStrip()
{
    setAllowsMultipleSelection(false);
    setAvoidsEmptySelection(true);
    // Set ahead of the calls below, since those for the zoom and the hidden controls end in
    // fitEditorStrip, which does nothing until this is true.
    m_editorStrip = true;
    browserView()->setSingleRow(true);
    // A cell here is 48 + 208 x zoom pixels wide: at a quarter the strip takes
    // about 150 pixels, where 0.9 took 320 and left the picture being edited
    // smaller than its own thumbnail in a window of a 700-pixel screen.
    setZoomValue(0.25);
    // Small cells without the shade of a print.
    browserView()->setCellsStyleMask(KRImageBrowserView::TitledCellStyle
                                     | KRImageBrowserView::SubtitledCellStyle);
    // The sort stays: the editors' items are found again in the order asked.
    setActionButtonHidden(true);
    setZoomSliderHidden(true);
    setAutomaticallyHideHeader(true);
    fitEditorStrip();
}

void MetablobBrowserViewController::fitEditorStrip()
{
    // The strip is as high as its one row of cells at the present zoom, and
    // its header when that shows.
    if (!m_editorStrip || !m_grid)
        return;
    // With a header of 28 pixels showing and a row of 150 the strip is 178 high, and 150 once the
    // header is hidden.
    view()->setFixedHeight((m_header && headerShown() ? m_headerHeight : 0) + m_grid->singleRowHeight());
}

void MetablobBrowserViewController::showPDFEditorPanel()
{
    QList<CorvanMetablob> pdfs;
    for (MetablobDataObject *item : selectedPDFMetablobDataObjects())
        if (const std::optional<CorvanMetablob> metablob = item->fetchedMetablob())
            pdfs << *metablob;
    if (!pdfs.isEmpty())
        KRWindowController::sharedInstance<PDFEditorPanelController>()->showPanelWithCorvanMetablobs(pdfs);
}

void MetablobBrowserViewController::showImageEditorPopoverToCenterOfView(QWidget *view)
{
    const QList<CorvanMetablob> images = selectedEditableImageMetablobs();
    if (images.isEmpty())
        return;
    // One popover serves this controller: made when first needed and loaded with the selected
    // images each time.
    if (!m_imageEditorPopover)
        m_imageEditorPopover = new ImageEditorPopoverController(this);
    m_imageEditorPopover->loadWithCorvanMetablobs(images);
    // The popover is a child of this controller and may be gone when the handler runs, hence the
    // guarded pointer. Loading an empty list then makes it give up the images it was given.
    QPointer<ImageEditorPopoverController> popover = m_imageEditorPopover.data();
    m_imageEditorPopover->popInAttachedToCenterOfView(view ? view : static_cast<QWidget *>(m_grid),
                                                      [popover](int) {
                                                          if (popover)
                                                              popover->loadWithCorvanMetablobs({});
                                                      });
}

void MetablobBrowserViewController::showRotationPanel()
{
    const QList<CorvanMetablob> images = selectedEditableImageMetablobs();
    // An item whose file type is not known as an image (a picture under
    // another extension, a document) is not turned; the person is told
    // which, so that none is left out in silence.
    QStringList left;
    // Names exactly the selected items that images lacks. Five selected, among them a PDF and an
    // image not yet fetched, give three images and two names here.
    for (MetablobDataObject *item : selectedMetablobDataObjects())
        if (!item->isCorvanImageType() || !item->fetchedMetablob())
            left << item->fileNameString();
    // Captures the images by value, so the panel turns the files chosen at the start even if the
    // selection changes while the alert is up. If nothing can be turned, the alert is the whole
    // answer and no panel opens.
    const auto openPanel = [this, images] {
        if (images.isEmpty())
            return;
        auto *panel = KRWindowController::sharedInstance<MetablobRotationPanelController>();
        panel->loadWithCorvanMetablobs(images);
        panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
    };
    if (left.isEmpty()) {
        openPanel();
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    QPointer<MetablobBrowserViewController> self(this);
    alertOnInnermostSheet(
        QStringLiteral("itemsNotTurnedTitle"),
        PlaceholderFormatter::format(strings ? strings->textForKey(QStringLiteral("itemsNotTurnedAlert"))
                                             : QString(),
                                     {left.join(QStringLiteral(", "))}),
        {QStringLiteral("ok")}, [self, openPanel](int) {
            if (self)
                openPanel();
        });
}

bool MetablobBrowserViewController::showCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // Shows the given files from rows read again from the database. The grid is emptied first, so
    // every way out with false leaves it empty: no file with a row ID, no queries, a failed query
    // or no rows found. Only the failed query is told to the person.
    setQueryDesignerResultsArray({});
    QStringList rowIDs;
    for (const CorvanMetablob &metablob : metablobs)
        if (metablob.rowID)
            rowIDs << QString::number(*metablob.rowID);
    CorvanQueries *queries = queriesInstance();
    if (rowIDs.isEmpty() || !queries)
        return false;
    // The IDs are passed as one array literal: 3, 5 and 8 become "{3,5,8}". They are formatted
    // from integers, so nothing in them needs quoting.
    const std::shared_ptr<QDQuery> query =
        queries->metablobBrowserViewDataWithMetablobIDs(QStringLiteral("{%1}").arg(rowIDs.join(u',')));
    QDError error;
    const std::optional<QDResultList> results =
        query ? query->executeWithAvailableSessionUsingError(&error) : std::nullopt;
    if (!results) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    if (results->isEmpty())
        return false;
    clearSelection();
    setQueryDesignerResultsArray(*results);
    return true;
}

void MetablobBrowserViewController::showDatePickerPanel()
{
    const QList<CorvanMetablob> metablobs = selectedMetablobs();
    if (metablobs.isEmpty())
        return;
    auto *panel = KRWindowController::sharedInstance<DatePickerPanelController>();
    // The items chosen now, whatever the selection is when the panel ends.
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [panel, metablobs](int code) {
        // Code 0 or an invalid date changes nothing. The handler holds the panel and the files but
        // not this controller, so it can do its work after the browser has gone.
        const QDateTime date = panel->selectedDate();
        if (code == 0 || !date.isValid())
            return;
        if (KRMetablobManager::sharedInstance().updateEventDateOfCorvanMetablobs(
                metablobs, Timestamp::fromDateTime(date)))
            return;
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        showMetablobEditFailure(strings ? strings->commandCouldNotBeCompleted() : QString());
    });
}

void MetablobBrowserViewController::showFileInfoPanel()
{
    const QList<CorvanMetablob> metablobs = selectedMetablobs();
    if (!metablobs.isEmpty())
        showInfoPanelForMetablobs(metablobs);
}

// --- Preview panel ----------------------------------------------------------------------------

void MetablobBrowserViewController::togglePreviewPanel()
{
    if (m_grid)
        warnUnlessNextResponderOf(m_grid, "metablobBrowserViewController");
    togglePreviewPanelFrom(m_grid);
}

void MetablobBrowserViewController::endPreviewPanelControl(PreviewPanel *panel)
{
    PreviewPanelControl::endPreviewPanelControl(panel);
    letGoOfPreviewPanel(panel);
}

qsizetype MetablobBrowserViewController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    // The panel goes through the selection, whose order is that of the grid, and
    // previewItemAtIndex counts in the same list.
    return selectedMetablobDataObjects().size();
}

namespace {

// A selected item as the panel holds it: the panel may keep it after the
// item has gone.
class MetablobPreviewItem : public PreviewItem
{
public:
    explicit MetablobPreviewItem(MetablobDataObject *item)
        : m_item(item)
    { }
    // Asks the view model each time, so the panel gets the file as it is then. Once the item has
    // gone, the URL and the title are empty.
    QUrl previewItemURL() override { return m_item ? m_item->previewItemURL() : QUrl(); }
    QString previewItemTitle() override { return m_item ? m_item->previewItemTitle() : QString(); }

private:
    QPointer<MetablobDataObject> m_item;
};

} // namespace

std::shared_ptr<PreviewItem> MetablobBrowserViewController::previewItemAtIndex(PreviewPanel *,
                                                                               qsizetype index)
{
    const QList<MetablobDataObject *> selected = selectedMetablobDataObjects();
    // The selection may have become shorter since the panel asked for its number, so an index past
    // the end answers nullptr.
    if (index < 0 || index >= selected.size())
        return nullptr;
    return std::make_shared<MetablobPreviewItem>(selected.at(index));
}

bool MetablobBrowserViewController::handleEvent(PreviewPanel *, QEvent *event)
{
    // The arrow keys move the grid's selection while the panel shows.
    return forwardKeyPress(event, m_grid);
}

QRect MetablobBrowserViewController::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *)
{
    const QList<int> selected = selectionIndexes();
    if (selected.isEmpty() || !m_grid)
        return {};
    const QRect visible = m_grid->viewport()->rect();
    // The frame is that of the topmost selected row, whichever item the panel asks about. A row
    // not wholly in view gives the whole viewport instead. A row from selectionIndexes exists only
    // with a model, so m_model needs no test of its own.
    const QRect first = m_grid->visualRect(m_model->index(selected.first(), 0));
    return frameOnScreen(m_grid->viewport(), visible.contains(first) ? first : visible);
}

// --- Operations on the selection ------------------------------------------------------------

void MetablobBrowserViewController::removeItemsAtIndexes(const QList<int> &indexes)
{
    // Sorts the records behind the given rows by kind, as the media store has a separate deletion
    // for each. One item may add to several lists, and rows outside the grid are passed over.
    const QList<MetablobDataObject *> arranged = arrangedMetablobDataObjects();
    QList<CorvanPatientMedia> entries;
    QList<CorvanPatientEvent> events;
    QList<CorvanPatientTransactionAttachment> transactionAttachments;
    QList<CorvanPatientEventAttachment> eventAttachments;
    QList<CorvanQuoteAttachment> quoteAttachments;
    QList<CorvanReminderAttachment> reminderAttachments;
    QList<CorvanInsuranceClaimAttachment> claimAttachments;
    for (const int index : indexes) {
        if (index < 0 || index >= arranged.size())
            continue;
        const MetablobDataObject *item = arranged.at(index);
        if (const auto record = item->patientMedia())
            entries << *record;
        if (const auto record = item->patientEvent())
            events << *record;
        if (const auto record = item->patientTransactionAttachment())
            transactionAttachments << *record;
        if (const auto record = item->patientEventAttachment())
            eventAttachments << *record;
        if (const auto record = item->quoteAttachment())
            quoteAttachments << *record;
        if (const auto record = item->reminderAttachment())
            reminderAttachments << *record;
        if (const auto record = item->insuranceClaimAttachment())
            claimAttachments << *record;
    }
    // Everything is collected before the first call, for a deletion may ask the person or lead to
    // new results, after which the pointers in arranged could no longer be relied on. From here on
    // only copies of the records are used. Each call is made even when its list is empty.
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    manager.smartDeleteCorvanPatientMedia(entries);
    manager.smartDeleteCorvanPatientEvents(events);
    manager.confirmAndPermanentlyDeleteAttachments(transactionAttachments);
    manager.confirmAndPermanentlyDeleteAttachments(eventAttachments);
    manager.confirmAndPermanentlyDeleteAttachments(quoteAttachments);
    manager.confirmAndPermanentlyDeleteAttachments(reminderAttachments);
    manager.confirmAndPermanentlyDeleteAttachments(claimAttachments);
}

void MetablobBrowserViewController::revertSelectedMetablobsToOriginal()
{
    // Only edited items with a fetched metablob count. If none is left, no question is asked.
    QList<CorvanMetablob> edited;
    for (const MetablobDataObject *item : selectedMetablobDataObjects())
        if (item->isEdited())
            if (const std::optional<CorvanMetablob> metablob = item->fetchedMetablob())
                edited << *metablob;
    if (edited.isEmpty())
        return;
    AlertPresenter::Alert confirm;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const auto text = [strings](const char *key) {
        return strings ? strings->textForKey(QLatin1String(key)) : QString();
    };
    confirm.messageText = text("revertImageFilesToOriginalVersionTitle");
    confirm.informativeText = text("revertImageFilesToOriginalVersionConfirmation");
    // Cancel is the first button and ok the second, so going on takes FirstButtonReturn + 1. Any
    // other answer leaves the files as they are. Changing the order of the titles would turn the
    // meaning of the test round.
    confirm.buttonTitles = {text("cancel"), text("ok")};
    if (AlertPresenter::shared().runModal(confirm) != AlertPresenter::FirstButtonReturn + 1)
        return;
    // One transaction; the store says a failure itself.
    KRMetablobManager::sharedInstance().deleteEditedDataForCorvanMetablobs(edited);
}

// --- Editing in the default program ---------------------------------------------------------

void MetablobBrowserViewController::editOnlySelectedMetablobInDefaultApplication()
{
    editInDefaultApplication(onlySelectedMetablobDataObject());
}

void MetablobBrowserViewController::editInDefaultApplication(MetablobDataObject *item)
{
    // A null item, which comes from a selection that is not exactly one file, ends here just as a
    // file not fetched yet does. No signal is sent, because no edit has begun.
    const std::optional<CorvanMetablob> metablob = item ? item->fetchedMetablob() : std::nullopt;
    if (!metablob)
        return;
    QPointer<MetablobBrowserViewController> self(this);
    // The record as it is at opening. saveEdit later compares its blob IDs with the stored ones to
    // find a change made meanwhile, so this copy has to be handed on unchanged.
    const CorvanMetablob opened = *metablob;
    KRMetablobManager::sharedInstance().openMetablobInDefaultApplication(
        opened, [self, opened](const QUrl &file) {
            if (!self)
                return;
            // No file was opened, so the edit ends here. From this point on each way out sends
            // defaultApplicationEditEnded once, as long as the controller lives, and true only
            // after the file has been stored.
            if (file.isEmpty()) {
                emit self->defaultApplicationEditEnded(false);
                return;
            }
            // Watched from now on, so that Save takes only what the other
            // program has finished saving. A system that refuses the watch
            // leaves the copy to be taken as it is.
            auto *watcher = new SavedFileWatcher(self);
            if (!watcher->watch(file.toLocalFile())) {
                qWarning("Could not watch %s for its saves", qPrintable(file.toLocalFile()));
                delete watcher;
                watcher = nullptr;
            }
            self->askToSaveEdit(file, opened, watcher);
        });
}

void MetablobBrowserViewController::alertOnInnermostSheet(const QString &messageKey,
                                                          const QString &information,
                                                          const QStringList &buttonKeys,
                                                          std::function<void(int)> answered)
{
    // Shows an alert whose title and buttons are given as text keys, while information is finished
    // text. The method returns at once and answered runs later with the response, where
    // FirstButtonReturn stands for the first of buttonKeys. Handlers must therefore capture by
    // value and test that the controller is still there.
    LocalizedStrings *strings = sharedLocalizedStrings();
    const auto text = [strings](const QString &key) {
        return strings ? strings->textForKey(key) : QString();
    };
    AlertPresenter::Alert alert;
    alert.messageText = text(messageKey);
    alert.informativeText = information;
    for (const QString &key : buttonKeys)
        alert.buttonTitles << text(key);
    alert.style = AlertPresenter::Style::Informational;
    AlertPresenter::shared().beginSheetModal(
        alert, KRWindowController::innermostSheetOf(view() ? view()->window() : nullptr),
        std::move(answered));
}

void MetablobBrowserViewController::askToSaveEdit(const QUrl &opened, const CorvanMetablob &metablob,
                                                  QPointer<SavedFileWatcher> watcher)
{
    // Puts up the question as soon as the file is opened, to be answered when the person has
    // finished in the other program. Save is the first button here, so FirstButtonReturn goes on
    // to saveEdit, which comes back to this sheet when no save has been seen.
    LocalizedStrings *strings = sharedLocalizedStrings();
    QPointer<MetablobBrowserViewController> self(this);
    alertOnInnermostSheet(
        QStringLiteral("saveEditTitle"),
        strings ? strings->textForKey(QStringLiteral("saveFileAfterEditingConfirmation")) : QString(),
        {QStringLiteral("save"), QStringLiteral("cancel")}, [self, opened, metablob, watcher](int response) {
            if (!self)
                return;
            // Cancel leaves the copy where the other program has it.
            if (response != AlertPresenter::FirstButtonReturn) {
                // Nobody will ask this watcher again, so it goes here. On the way to saveEdit it
                // is handed on, and that method deletes it.
                if (watcher)
                    watcher->deleteLater();
                emit self->defaultApplicationEditEnded(false);
                return;
            }
            self->saveEdit(opened, metablob, watcher);
        });
}

void MetablobBrowserViewController::saveEdit(const QUrl &opened, const CorvanMetablob &metablob,
                                             QPointer<SavedFileWatcher> watcher)
{
    // Checks in a fixed order: a save under way, no save so far, a readable file, an unchanged
    // stored record, and only then the upload. It can run several times for one edit, after a save
    // has finished or after another round of askToSaveEdit. Without a watcher the first two checks
    // are left out.
    const QFileInfo file(opened.toLocalFile());
    LocalizedStrings *strings = sharedLocalizedStrings();
    const auto text = [strings](const char *key) {
        return strings ? strings->textForKey(QLatin1String(key)) : QString();
    };
    QPointer<MetablobBrowserViewController> self(this);
    if (watcher) {
        // Brought up to date first, so that the questions below are answered for the file as it is
        // now.
        watcher->update();
        // Half a file must not become the original: a save under way is
        // taken once it has finished.
        if (watcher->isBeingWritten()) {
            // Single-shot, so each wait uses its connection up. If the next run finds another save
            // under way it makes a new one, and reports do not add up to several uploads.
            connect(
                watcher.data(), &SavedFileWatcher::saved, this,
                [self, opened, metablob, watcher] {
                    if (self)
                        self->saveEdit(opened, metablob, watcher);
                },
                Qt::SingleShotConnection);
            return;
        }
        // The copy as it was opened would only put the original back and
        // drop its edited version: the sheet asks again once that is said.
        if (!watcher->hasBeenSaved() && file.exists()) {
            // The watcher lives on for the next try. A copy that no longer exists does not come
            // here: asking again would not bring it back, and the check for a readable file below
            // reports it.
            alertOnInnermostSheet(
                QStringLiteral("saveEditTitle"),
                PlaceholderFormatter::format(text("editedFileNotSavedYetAlert"), {file.fileName()}),
                {QStringLiteral("ok")}, [self, opened, metablob, watcher](int) {
                    if (self)
                        self->askToSaveEdit(opened, metablob, watcher);
                });
            return;
        }
        // Later: this may run within the watcher's own report of the save.
        watcher->deleteLater();
    }
    MediaImportResult failed;
    failed.sourceFileURL = opened;
    // A copy the other program moved away or made unreadable is said here:
    // the media store answers it without a word.
    if (!file.isFile() || !file.isReadable()) {
        reportFailedFileImport(failed);
        emit defaultApplicationEditEnded(false);
        return;
    }
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    // The copy is of the original as it was opened: a new original or edited
    // version stored since (here, or by another workstation) is not written
    // over. The copy stays for the person to keep.
    const auto changedMeanwhile = [self, file, text] {
        // Runs either at once, after the check below, or much later from the answer to the upload.
        // It therefore captures by value and tests the controller, and the edit counts as ended
        // only when the alert has been answered.
        if (!self)
            return;
        self->alertOnInnermostSheet(QStringLiteral("saveEditTitle"),
                                    PlaceholderFormatter::format(text("editedFileChangedMeanwhileAlert"),
                                                                 {file.fileName(), file.absolutePath()}),
                                    {QStringLiteral("ok")}, [self](int) {
                                        if (self)
                                            emit self->defaultApplicationEditEnded(false);
                                    });
    };
    // Asked before the upload, so that a change already stored is said
    // without sending the file; the store's write asks again, for one stored
    // while the file is on its way.
    const std::optional<CorvanMetablob> now = manager.fetchMetablobWithRowID(metablob.rowID, false);
    // A record that cannot be fetched counts as changed too. Both IDs are compared, since a new
    // original changes the first, while an edited version added or dropped changes only the
    // second.
    if (!now || now->fileDataBlobID != metablob.fileDataBlobID
        || now->editedDataBlobID != metablob.editedDataBlobID) {
        changedMeanwhile();
        return;
    }
    manager.uploadReplacementOfOpenedFile(
        opened, metablob, [self, opened, changedMeanwhile](const MediaImportResult &result) {
            // Tested ahead of success, because a write refused for this reason needs its own
            // alert, and the branch for failures below shows none.
            if (result.changedMeanwhile) {
                changedMeanwhile();
                return;
            }
            // A failed transfer is the media store's to say; the item keeps
            // its original and the copy stays.
            if (!result.success) {
                if (self)
                    emit self->defaultApplicationEditEnded(false);
                return;
            }
            // Stored, its edited version dropped with it: the copy has done
            // its work.
            if (!QFile::remove(opened.toLocalFile()))
                qWarning("Error removing file %s", qPrintable(opened.toLocalFile()));
            // A copy that could not be removed is only logged. The edit is stored all the same, so
            // the signal says true.
            if (self)
                emit self->defaultApplicationEditEnded(true);
        });
}

void MetablobBrowserViewController::copySelectedFilesToDifferentChart()
{
    // Two separate operations, one for each kind of record. The second runs whatever the first
    // answers, so a mixed selection is handled in full.
    copySelectedPatientEventsToDifferentChart();
    copySelectedPatientMediaFilesToDifferentChart();
}

void MetablobBrowserViewController::moveSelectedFilesToDifferentChart()
{
    moveSelectedPatientEventsToDifferentChart();
    moveSelectedPatientMediaFilesToDifferentChart();
}

bool MetablobBrowserViewController::copySelectedPatientMediaFilesToDifferentChart()
{
    return KRMetablobManager::sharedInstance().selectTargetPersonAndCopyCorvanPatientMedia(
        selectedCorvanPatientMedia());
}

bool MetablobBrowserViewController::moveSelectedPatientMediaFilesToDifferentChart()
{
    return KRMetablobManager::sharedInstance().selectTargetPersonAndMoveCorvanPatientMedia(
        selectedCorvanPatientMedia());
}

bool MetablobBrowserViewController::copySelectedPatientEventsToDifferentChart()
{
    return KRMetablobManager::sharedInstance().selectTargetPersonAndCopyCorvanPatientEvents(
        selectedCorvanPatientEvents());
}

bool MetablobBrowserViewController::moveSelectedPatientEventsToDifferentChart()
{
    return KRMetablobManager::sharedInstance().selectTargetPersonAndMoveCorvanPatientEvents(
        selectedCorvanPatientEvents());
}

// --- Files dropped in ---------------------------------------------------------------------

void MetablobBrowserViewController::setFileImport(CanImportFiles canImport, ImportFiles import)
{
    // This pair serves files dropped on the grid, and the pair in setFileSystemImport the menu's
    // import entry. Each is independent of the other. Drops are refused until both functions of
    // this pair are set, and empty ones turn them off again.
    m_canImportFiles = std::move(canImport);
    m_importFiles = std::move(import);
}

void MetablobBrowserViewController::setFileSystemImport(CanImportFilesFromFileSystem canImport,
                                                        ImportFilesFromFileSystem import)
{
    m_canImportFilesFromFileSystem = std::move(canImport);
    m_importFilesFromFileSystem = std::move(import);
}

bool MetablobBrowserViewController::canImportFiles() const
{
    // The question is put only when both functions are there, as an empty one must not be called.
    return m_canImportFilesFromFileSystem && m_importFilesFromFileSystem && m_canImportFilesFromFileSystem();
}

void MetablobBrowserViewController::importFilesFromFilesystem()
{
    if (m_importFilesFromFileSystem)
        m_importFilesFromFileSystem();
}

namespace {

QStringList droppedFilePaths(const QMimeData *data)
{
    // URLs that name no local file are passed over: a file dropped together with a web link gives
    // one path. Null data or data without URLs gives an empty list, which canImportDroppedFiles
    // refuses.
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

} // namespace

bool MetablobBrowserViewController::canImportDroppedFiles(const QMimeData *data) const
{
    // A browser's own drag offers copies of items already stored: taking
    // them in again would only duplicate them.
    if (!data || isOwnDrag(data) || !m_canImportFiles || !m_importFiles)
        return false;
    // The paths are passed to the callback as a whole, so it accepts or refuses the drop in one
    // answer.
    const QStringList paths = droppedFilePaths(data);
    return !paths.isEmpty() && m_canImportFiles(paths);
}

bool MetablobBrowserViewController::importDroppedFiles(const QMimeData *data)
{
    // Asked again at the drop, whatever was answered while the drag hovered. After this
    // m_importFiles is known to be set and the list of paths is not empty.
    if (!canImportDroppedFiles(data))
        return false;
    // The dropped files stay where they are.
    return m_importFiles(droppedFilePaths(data), false);
}

void MetablobBrowserViewController::reportFailedFileImport(const MediaImportResult &result)
{
    // A result that succeeded is let through in silence, so a caller may pass on any result
    // without testing it first.
    if (result.success)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert failure;
    failure.messageText = strings ? strings->textForKey(QStringLiteral("executionErrorTitle")) : QString();
    failure.informativeText = PlaceholderFormatter::format(
        strings ? strings->textForKey(QStringLiteral("fileUploadFailedAlert")) : QString(),
        {QFileInfo(result.sourceFileURL.toLocalFile()).fileName()});
    // Modal, so it returns only when the person has closed it. saveEdit counts on that order: it
    // sends defaultApplicationEditEnded after the failure has been read.
    AlertPresenter::shared().runModal(failure);
}
