#include "scheduling/ReminderThumbnailTableViewController.h"

#include "scheduling/ReminderTableCellView.h"
#include "scheduling/ReminderTableViewController.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

using ReminderThumbnails = ReminderThumbnailTableViewController;
using ReminderRow = ReminderTableViewController_DataObject;

namespace {

// One line: a small note in the reminder's colour, the remind-on in red once
// expired, and the start of the text.
class ReminderThumbnailRowView : public KRTableRowView
{
public:
    ReminderThumbnailRowView(ReminderThumbnails *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto row =
            m_list && m_list->dataSource()
                ? std::static_pointer_cast<ReminderRow>(m_list->dataSource()->dataObjectAtRow(index.row()))
                : nullptr;
        if (!row)
            return;
        const QPalette &palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        const QRect rect = option.rect.adjusted(6, 3, -6, -3);
        const QRect swatch(rect.left(), rect.center().y() - 6, 12, 12);
        painter->fillRect(swatch, ReminderTableCellView::noteColor(palette));
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect textRect = rect.adjusted(swatch.width() + 8, 0, 0, 0);
        const QFontMetrics metrics(option.font);
        const std::optional<QDateTime> due = row->remindOn();
        const QString date = due ? QLocale().toString(due->date(), QLocale::ShortFormat) : QString();
        const int dateWidth = metrics.horizontalAdvance(date) + 8;
        painter->setPen(row->isExpired() && !selected ? QColor(0xd7, 0x26, 0x1e) : ink);
        painter->drawText(QRect(textRect.left(), textRect.top(), dateWidth, textRect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, date);
        painter->setPen(ink);
        const QRect noteRect = textRect.adjusted(dateWidth, 0, 0, 0);
        const QString firstLine = row->noteString().section(QLatin1Char('\n'), 0, 0);
        painter->drawText(noteRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(firstLine, Qt::ElideRight, noteRect.width()));
        painter->restore();
    }

private:
    QPointer<ReminderThumbnails> m_list;
};

} // namespace

ReminderThumbnails::ReminderThumbnailTableViewController(QObject *parent)
    : KRTableViewControllerOf<ReminderRow>(parent)
{
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ReminderThumbnails::ownSelectionDidChange);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (m_list)
            m_list->deleteSelectedReminders();
    });
}

ReminderThumbnails::~ReminderThumbnailTableViewController()
{
    setReminderTableViewController(nullptr);
}

void ReminderThumbnails::loadView()
{
    KRTableViewControllerOf<ReminderRow>::loadView();
    view()->setObjectName(QStringLiteral("ReminderThumbnailTableViewController"));
    KRTableView *table = tableView();
    table->setItemDelegate(new ReminderThumbnailRowView(this, table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    setColumns({{QStringLiteral("reminder"), QString(), QStringLiteral("noteString")}});
}

void ReminderThumbnails::setReminderTableViewController(ReminderTableViewController *list)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_list = list;
    if (!list) {
        setItems({});
        return;
    }
    m_connections << connect(list, &KRTableViewController::controllerArrangedObjectsChanged, this,
                             &ReminderThumbnails::followRows)
                  << connect(list, &KRTableViewController::sortDescriptorsChanged, this,
                             &ReminderThumbnails::followRows)
                  << connect(list, &KRTableViewController::selectedDataObjectsChanged, this,
                             &ReminderThumbnails::listSelectionDidChange)
                  << connect(list, &KRTableViewController::controllerTableViewScrollingDidEnd, this,
                             &ReminderThumbnails::listScrollingDidEnd);
    followRows();
}

void ReminderThumbnails::followRows()
{
    if (!m_list)
        return;
    m_following = true;
    // The list's rows as it arranges them: its order, no filter of our own.
    setSortDescriptors(m_list->sortDescriptors());
    setItems(m_list->controllerArrangedObjects());
    selectItemsWithRowIDs(m_list->selectedRowIDs(), false);
    m_following = false;
}

void ReminderThumbnails::ownSelectionDidChange()
{
    if (!m_list || m_following)
        return;
    const QList<qint64> mine = selectedRowIDs();
    if (mine == m_list->selectedRowIDs())
        return;
    // Selected as a click in the notes would select them, and the notes stay
    // where they are: selecting moves the table to its first selected row,
    // which only one reminder chosen here may do.
    m_following = true;
    if (KRTableView *table = m_list->tableView(); table && table->model()) {
        QItemSelection selection;
        const KRDataObjectList &rows = m_list->controllerArrangedObjects();
        const int lastColumn = table->model()->columnCount() - 1;
        for (int i = 0; i < rows.size(); ++i) {
            const std::optional<qint64> rowID = rows.at(i)->rowID();
            if (rowID && mine.contains(*rowID))
                selection.select(table->model()->index(i, 0), table->model()->index(i, lastColumn));
        }
        QScrollBar *bar = table->verticalScrollBar();
        const int at = bar->value();
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        bar->setValue(at);
    } else {
        m_list->selectItemsWithRowIDs(mine, false);
    }
    m_following = false;
    // One reminder chosen here: the notes show it.
    if (mine.size() == 1) {
        const std::shared_ptr<KRDataObject> selected = m_list->selectedDataObject();
        if (selected && selected != m_list->firstVisibleDataObject())
            m_list->scrollToNote(selected);
    }
}

void ReminderThumbnails::listSelectionDidChange()
{
    if (!m_list || m_following)
        return;
    if (selectedRowIDs() == m_list->selectedRowIDs())
        return;
    m_following = true;
    selectItemsWithRowIDs(m_list->selectedRowIDs(), false);
    m_following = false;
}

void ReminderThumbnails::listScrollingDidEnd()
{
    if (!m_list)
        return;
    const std::shared_ptr<KRDataObject> first = m_list->firstVisibleDataObject();
    if (!first || !first->rowID())
        return;
    for (const std::shared_ptr<KRDataObject> &row : controllerArrangedObjects()) {
        if (row->rowID() == first->rowID()) {
            if (!rowForDataObjectIsVisible(row, false))
                scrollToDataObject(row, true);
            return;
        }
    }
}
