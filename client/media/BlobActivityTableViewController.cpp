/*
 * Shows the blob manager's running file transfers as a list, one row per operation, with a title
 * and the connection state above it. The manager's change signal hands each new set of operations
 * to the controller, which rebuilds its items and then listens to every listed operation. Progress
 * never goes through the items: a signal from an operation only asks for a repaint, and the row
 * painter reads message and byte counts from the operation at that moment. The connection text is
 * read by property name from the login manager and follows that property's notify signal if it has
 * one.
 */
#include "media/BlobActivityTableViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/MobileObject.h"
#include "ui/PlainLabels.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QVBoxLayout>

namespace {

// Used both by the size hint and by the vertical header's default section size; the two have to
// agree for the painted layout to fit its row.
const int RowHeight = 44;
const char ConnectionStatusProperty[] = "connectionStatusString";

// A row: the transfer's message over a bar of its bytes.
class BlobActivityRowView : public KRTableRowView
{
public:
    BlobActivityRowView(BlobActivityTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    // Paints in two layers: the ordinary item background first, then message and bar from the live
    // operation. A row without an operation keeps just the background.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row's background and selection as every list draws them,
        // without the text.
        QStyleOptionViewItem background = option;
        KRTableRowView::initStyleOption(&background, index);
        // Has to follow initStyleOption, which fills in the text; otherwise the style would draw
        // it beneath the elided message.
        background.text.clear();
        QStyle *style = background.widget ? background.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);

        // The cast gives null when the controller is gone or the item is of another type, and the
        // check below then ends the painting.
        const auto row = std::dynamic_pointer_cast<BlobActivityTableViewController_DataObject>(
            m_list ? m_list->dataObjectRepresentingTableRowAtIndex(index.row()) : nullptr);
        if (!row || !row->fileOperation())
            return;
        const KRBlobManager_FileOperation &operation = *row->fileOperation();
        const QRect inner = option.rect.adjusted(8, 4, -8, -4);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect(inner.left(), inner.top(), inner.width(), option.fontMetrics.height());
        painter->drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(operation.message(), Qt::ElideMiddle, textRect.width()));
        painter->restore();

        QStyleOptionProgressBar bar;
        // The bar takes what the text leaves, but at least 6 pixels. In a 44 pixel row starting at
        // 0, inner runs from 4 to 39; a font 16 high ends at 19, so the bar starts at 23 and is 16
        // high.
        bar.rect = QRect(inner.left(), textRect.bottom() + 4, inner.width(),
                         qMax(6, inner.bottom() - textRect.bottom() - 4));
        bar.palette = option.palette;
        // Without State_Horizontal the style would take the bar for a vertical one.
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.minimum = 0;
        // Busy while the size is unknown; the bytes as parts of a thousand
        // otherwise (a file's size can pass what an int holds).
        const qint64 total = operation.totalBytes();
        // Minimum and maximum both 0 is how Qt styles recognise a busy bar. Testing the total here
        // also keeps the division below from dividing by zero.
        bar.maximum = operation.isIndeterminate() || total <= 0 ? 0 : 1000;
        // Multiplying before dividing keeps the fraction: 3,000,000 of 4,000,000 bytes gives 750,
        // where dividing first would give 0. The bound holds the bar at full if more bytes are
        // counted than the total announced.
        bar.progress = bar.maximum
                           ? int(qBound(qint64(0), operation.transferredBytes() * 1000 / total, qint64(1000)))
                           : 0;
        bar.textVisible = false;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(KRTableRowView::sizeHint(option, index).width(), RowHeight);
    }

private:
    // Turns null when the controller is destroyed, so a later paint finds no list instead of a
    // dangling pointer.
    QPointer<BlobActivityTableViewController> m_list;
};

} // namespace

// --- List -----------------------------------------------------------------------

BlobActivityTableViewController::BlobActivityTableViewController(KRBlobManager *blobManager, QObject *parent)
    : KRTableViewController(parent)
    , m_blobManager(blobManager)
{ }

BlobActivityTableViewController::~BlobActivityTableViewController()
{
    // Only the binding goes; the facade's list stays as it is.
    disconnect(m_binding);
    // QObject's own destructor would drop these links only after this class's members are gone;
    // cutting them here means no slot runs on a half-destroyed controller.
    disconnect(m_connectionStringLink);
    for (const QMetaObject::Connection &link : std::as_const(m_progressLinks))
        disconnect(link);
}

void BlobActivityTableViewController::setUp()
{
    KRTableViewController::setUp();
    setColumns({{QStringLiteral("message"), QString(), QStringLiteral("message")}});
    // A manager passed to the constructor wins; without one, the shared instance is used and
    // remembered.
    KRBlobManager *facade = m_blobManager ? m_blobManager.data() : &KRBlobManager::sharedInstance();
    m_blobManager = facade;
    m_binding = connect(facade, &KRBlobManager::activeOperationsChanged, this,
                        &BlobActivityTableViewController::setActiveOperations);
    // The signal reports later changes only, so transfers already running are fetched once by
    // hand.
    setActiveOperations(facade->activeOperations());
    followConnectionString();
}

void BlobActivityTableViewController::loadView()
{
    KRTableViewController::loadView();
    auto *layout = qobject_cast<QVBoxLayout *>(view()->layout());
    m_titleBox = new QFrame(view());
    m_titleBox->setObjectName(QStringLiteral("titleBox"));
    m_titleBox->setFrameShape(QFrame::NoFrame);
    auto *header = new QVBoxLayout(m_titleBox);
    header->setContentsMargins(8, 6, 8, 6);
    header->setSpacing(1);
    m_titleField = boldLabel(m_titleBox);
    m_connectionField = plainLabel(m_titleBox);
    m_connectionField->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_connectionField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_connectionField->setFont(small);
    header->addWidget(m_titleField);
    header->addWidget(m_connectionField);
    // Position 0 puts the title box above what the base class has already laid out.
    if (layout)
        layout->insertWidget(0, m_titleBox);

    KRTableView *table = tableView();
    // A view does not own its delegate; the table as parent is what deletes it.
    table->setItemDelegate(new BlobActivityRowView(this, table));
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    table->horizontalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

void BlobActivityTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    // The labels exist only after loadView, so an earlier language change reaches just the base
    // class.
    if (m_titleField && sharedLocalizedStrings()) {
        m_titleField->setText(sharedLocalizedStrings()->blobActivityTitle());
        // No transfer running says so rather than leave the pane blank.
        tableView()->setPlaceholderText(sharedLocalizedStrings()->noItemsLabel());
    }
}

// setActiveOperations casts items to this type without a check, so rows of this list must be
// created as this type.
std::shared_ptr<KRDataObject> BlobActivityTableViewController::dataObjectInstance() const
{
    return std::make_shared<BlobActivityTableViewController_DataObject>();
}

// Rebuilds the rows in the order of the operations, keeping the row object of an operation already
// listed. With rows for A and B and a new list of B and C, B keeps its row, C gets a new one and
// A's is dropped.
void BlobActivityTableViewController::setActiveOperations(const QList<KRBlobManager::Operation> &operations)
{
    // Stored first because followProgress at the end connects to the operations in this member.
    m_activeOperations = operations;
    QHash<const KRBlobManager_FileOperation *, std::shared_ptr<KRDataObject>> current;
    for (const std::shared_ptr<KRDataObject> &item : items()) {
        const auto row = std::static_pointer_cast<BlobActivityTableViewController_DataObject>(item);
        if (row->fileOperation())
            current.insert(row->fileOperation().get(), item);
    }
    KRDataObjectList rows;
    for (const KRBlobManager::Operation &operation : operations) {
        std::shared_ptr<KRDataObject> row = current.value(operation.get());
        if (!row) {
            row = dataObjectInstance();
            std::static_pointer_cast<BlobActivityTableViewController_DataObject>(row)->setFileOperation(
                operation);
        }
        rows << row;
    }
    setItems(rows);
    followProgress();
}

void BlobActivityTableViewController::followProgress()
{
    for (const QMetaObject::Connection &link : std::as_const(m_progressLinks))
        disconnect(link);
    // Old links go before new ones are made; an operation that stays listed would otherwise
    // trigger one more repaint request per signal after each list change.
    m_progressLinks.clear();
    // update() only schedules a paint, so a burst of byte signals is merged into few repaints.
    const auto repaint = [this] {
        if (tableView())
            tableView()->viewport()->update();
    };
    for (const KRBlobManager::Operation &operation : std::as_const(m_activeOperations)) {
        KRBlobManager_FileOperation *each = operation.get();
        m_progressLinks << connect(each, &KRBlobManager_FileOperation::messageChanged, this, repaint);
        m_progressLinks << connect(each, &KRBlobManager_FileOperation::transferredBytesChanged, this,
                                   repaint);
        m_progressLinks << connect(each, &KRBlobManager_FileOperation::fileBlobChanged, this, repaint);
    }
}

// Empty without a login manager, and also when it lacks the property, since an invalid QVariant
// converts to an empty string.
QString BlobActivityTableViewController::connectionString() const
{
    const QObject *source = loginManager();
    return source ? source->property(ConnectionStatusProperty).toString() : QString();
}

void BlobActivityTableViewController::followConnectionString()
{
    // The login manager words the state; any other source says nothing.
    disconnect(m_connectionStringLink);
    QObject *source = loginManager();
    const QMetaObject *meta = source ? source->metaObject() : nullptr;
    const int index = meta ? meta->indexOfProperty(ConnectionStatusProperty) : -1;
    const auto show = [this] {
        if (m_connectionField)
            m_connectionField->setText(connectionString());
        emit connectionStringChanged();
    };
    // Without a notify signal the text is shown once by the call at the end and not followed.
    if (index >= 0 && meta->property(index).hasNotifySignal()) {
        // The source's signal is known only at run time, so the connection needs QMetaMethod on
        // both ends. It goes signal to signal: the source's notification re-emits
        // connectionStringChanged, and the lambda below refreshes the label from that.
        const QMetaMethod changed =
            metaObject()->method(metaObject()->indexOfMethod("connectionStringChanged()"));
        m_connectionStringLink = connect(source, meta->property(index).notifySignal(), this, changed);
        connect(this, &BlobActivityTableViewController::connectionStringChanged, this, [this] {
            if (m_connectionField)
                m_connectionField->setText(connectionString());
        });
    }
    // Sets the starting text, or clears the label when there is no source, and tells listeners of
    // the property.
    show();
}
