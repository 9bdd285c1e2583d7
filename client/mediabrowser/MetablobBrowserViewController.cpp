#include "mediabrowser/MetablobBrowserViewController.h"

#include "media/MetablobDataObject.h"

#include <QAbstractListModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

// The grid's items: one row per view model, drawn from its best picture.
class MetablobBrowserModel : public QAbstractListModel
{
public:
    explicit MetablobBrowserModel(QObject *parent)
        : QAbstractListModel(parent)
    { }

    QList<QPointer<MetablobDataObject>> items;
    int iconSide = 128;

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.size())
            return {};
        MetablobDataObject *item = items.at(index.row());
        if (!item)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return item->imageTitle();
        case Qt::ToolTipRole:
            return item->imageSubtitle();
        case Qt::DecorationRole: {
            // Aspect-fitted into a square, so that the grid stays even.
            QImage square(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
            square.fill(Qt::transparent);
            const QImage best = item->bestImage();
            if (!best.isNull()) {
                const QImage fitted =
                    best.scaled(iconSide, iconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                QPainter painter(&square);
                painter.drawImage((iconSide - fitted.width()) / 2, (iconSide - fitted.height()) / 2, fitted);
            }
            return QPixmap::fromImage(square);
        }
        default:
            return {};
        }
    }

    void itemChanged(MetablobDataObject *item)
    {
        const qsizetype row = items.indexOf(item);
        if (row >= 0)
            emit dataChanged(index(int(row)), index(int(row)));
    }

    void setItems(const QList<QPointer<MetablobDataObject>> &newItems)
    {
        beginResetModel();
        items = newItems;
        endResetModel();
    }
    void refreshAll()
    {
        if (!items.isEmpty())
            emit dataChanged(index(0), index(int(items.size()) - 1));
    }
};

MetablobBrowserViewController::MetablobBrowserViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobBrowserViewController::~MetablobBrowserViewController()
{
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        delete item.data();
}

void MetablobBrowserViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(view());
    m_list->setObjectName(QStringLiteral("metablobBrowserView"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setSpacing(6);
    m_list->setDragEnabled(false);
    m_list->setAcceptDrops(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_model = new MetablobBrowserModel(this);
    m_list->setModel(m_model);
    layout->addWidget(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_rebuilding)
            return;
        keepSelectionIfAvoidingEmpty();
        emit selectionChanged();
    });
    applyZoom();
}

void MetablobBrowserViewController::setQueryDesignerResultsArray(const QDResultList &results)
{
    m_results = results;
    const QList<qint32> selected = [this] {
        QList<qint32> ids;
        for (MetablobDataObject *item : selectedMetablobDataObjects())
            if (item->metablobRowID())
                ids << *item->metablobRowID();
        return ids;
    }();

    QHash<qint32, MetablobDataObject *> current;
    for (const QPointer<MetablobDataObject> &item : std::as_const(m_dataObjects))
        if (item && item->metablobRowID())
            current.insert(*item->metablobRowID(), item);

    QList<QPointer<MetablobDataObject>> rebuilt;
    QSet<qint32> seen;
    for (const std::shared_ptr<QDResult> &result : results) {
        const std::optional<qint32> rowID = MetablobDataObject::metablobRowIDFromResult(result.get());
        if (!rowID || seen.contains(*rowID))
            continue;
        seen.insert(*rowID);
        MetablobDataObject *item = current.take(*rowID);
        if (!item) {
            item = create<MetablobDataObject>();
            item->setAutomaticallyFetchBlobs(false);
            item->setDelegate(nullptr);
            item->setDataResult(result);
            connect(item, &MetablobDataObject::imageVersionChanged, this, [this, item] {
                m_model->itemChanged(item);
                emit metablobUpdated(item);
            });
            connect(item, &MetablobDataObject::metablobChanged, this, [this, item] {
                m_model->itemChanged(item);
                emit metablobUpdated(item);
            });
        }
        rebuilt << item;
    }
    // Newest first; equal dates by file name.
    std::stable_sort(rebuilt.begin(), rebuilt.end(), [](const auto &a, const auto &b) {
        const std::optional<Timestamp> x = a->eventDate();
        const std::optional<Timestamp> y = b->eventDate();
        if (x != y)
            return y < x;
        return a->fileNameString().localeAwareCompare(b->fileNameString()) < 0;
    });
    // Downloads are asked for in the order shown.
    for (const QPointer<MetablobDataObject> &item : std::as_const(rebuilt))
        item->setAutomaticallyFetchBlobs(true);
    for (MetablobDataObject *gone : std::as_const(current))
        gone->deleteLater();

    m_rebuilding = true;
    m_dataObjects = rebuilt;
    m_model->setItems(rebuilt);
    m_rebuilding = false;
    selectMetablobRowIDs(selected);
    emit metablobDataObjectsChanged();
}

void MetablobBrowserViewController::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    if (m_list)
        m_list->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    if (!allows && selectedMetablobDataObjects().size() > 1) {
        const QList<MetablobDataObject *> selected = selectedMetablobDataObjects();
        selectMetablobRowIDs({selected.first()->metablobRowID().value_or(0)});
    }
}

void MetablobBrowserViewController::setAvoidsEmptySelection(bool avoids)
{
    m_avoidsEmptySelection = avoids;
    keepSelectionIfAvoidingEmpty();
}

void MetablobBrowserViewController::setZoomValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_zoomValue)
        return;
    m_zoomValue = value;
    applyZoom();
    emit zoomValueChanged();
}

void MetablobBrowserViewController::applyZoom()
{
    if (!m_list || !m_model)
        return;
    const int side = 48 + int(m_zoomValue * 208);
    m_model->iconSide = side;
    m_list->setIconSize(QSize(side, side));
    m_list->setGridSize(QSize(side + 24, side + 44));
    m_model->refreshAll();
}

QList<MetablobDataObject *> MetablobBrowserViewController::metablobDataObjects() const
{
    QList<MetablobDataObject *> items;
    for (const QPointer<MetablobDataObject> &item : m_dataObjects)
        if (item)
            items << item;
    return items;
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedMetablobDataObjects() const
{
    QList<MetablobDataObject *> items;
    if (!m_list || !m_list->selectionModel())
        return items;
    QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : std::as_const(rows))
        if (index.row() < m_dataObjects.size() && m_dataObjects.at(index.row()))
            items << m_dataObjects.at(index.row());
    return items;
}

QList<CorvanMetablob> MetablobBrowserViewController::selectedMetablobs() const
{
    QList<CorvanMetablob> metablobs;
    for (MetablobDataObject *item : selectedMetablobDataObjects())
        if (const std::optional<CorvanMetablob> metablob = item->fetchedMetablob())
            metablobs << *metablob;
    return metablobs;
}

QList<CorvanPatientMedia> MetablobBrowserViewController::selectedCorvanPatientMedia() const
{
    QList<CorvanPatientMedia> entries;
    for (MetablobDataObject *item : selectedMetablobDataObjects())
        if (const std::optional<CorvanPatientMedia> entry = item->patientMedia())
            entries << *entry;
    return entries;
}

QList<MetablobDataObject *> MetablobBrowserViewController::editableImageMetablobDataObjects() const
{
    QList<MetablobDataObject *> items = metablobDataObjects();
    items.removeIf([](MetablobDataObject *item) { return !item->isCorvanImageType(); });
    return items;
}

QList<MetablobDataObject *> MetablobBrowserViewController::selectedEditableImageMetablobDataObjects() const
{
    QList<MetablobDataObject *> items = selectedMetablobDataObjects();
    items.removeIf([](MetablobDataObject *item) { return !item->isCorvanImageType(); });
    return items;
}

MetablobDataObject *MetablobBrowserViewController::firstSelectedEditableImageMetablobDataObject() const
{
    const QList<MetablobDataObject *> items = selectedEditableImageMetablobDataObjects();
    return items.isEmpty() ? nullptr : items.first();
}

void MetablobBrowserViewController::selectMetablobRowIDs(const QList<qint32> &rowIDs)
{
    if (!m_list)
        return;
    QItemSelection selection;
    for (int row = 0; row < m_dataObjects.size(); ++row) {
        const QPointer<MetablobDataObject> &item = m_dataObjects.at(row);
        if (item && item->metablobRowID() && rowIDs.contains(*item->metablobRowID())) {
            selection.select(m_model->index(row), m_model->index(row));
            if (!m_allowsMultipleSelection)
                break;
        }
    }
    m_rebuilding = true;
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty())
        m_list->selectionModel()->setCurrentIndex(selection.indexes().first(), QItemSelectionModel::NoUpdate);
    m_rebuilding = false;
    keepSelectionIfAvoidingEmpty();
    emit selectionChanged();
}

void MetablobBrowserViewController::clearSelection()
{
    selectMetablobRowIDs({});
}

void MetablobBrowserViewController::keepSelectionIfAvoidingEmpty()
{
    if (!m_avoidsEmptySelection || !m_list || m_dataObjects.isEmpty()
        || m_list->selectionModel()->hasSelection())
        return;
    m_rebuilding = true;
    m_list->selectionModel()->select(m_model->index(0), QItemSelectionModel::ClearAndSelect);
    m_rebuilding = false;
}
