/*
 * Shows the reminders as one-line rows and hands what is done in them to a
 * ReminderTableViewController. The base class keeps that list as its controller; the setter stores
 * it there and the getter casts it back, so there is no second pointer to keep in step. A row
 * delegate fetches the row object behind an index and paints swatch, date and note text itself.
 * Scrolling and deleting are forwarded, and both do nothing while no reminder list is set.
 */
#include "scheduling/ReminderThumbnailTableViewController.h"

#include "scheduling/ReminderTableCellView.h"
#include "scheduling/ReminderTableViewController.h"
#include "scheduling/ReminderTableViewController_DataObject.h"
#include "scheduling/ScheduleSetupForms.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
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
        const auto row = ReminderTableCellView::rowAt(m_list, index);
        // An index without a row object paints nothing; leaving before save() keeps save and
        // restore paired.
        if (!row)
            return;
        const QPalette &palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The base class's painting is not called, so the selection background has to be filled
        // here.
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        const QRect rect = option.rect.adjusted(6, 3, -6, -3);
        const QRect swatch(rect.left(), rect.center().y() - 6, 12, 12);
        painter->fillRect(swatch, ReminderTableCellView::noteColor(palette));
        painter->setPen(palette.color(QPalette::Mid));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
        // 12-pixel swatch is outlined at 11 to stay within its fill.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect textRect = rect.adjusted(swatch.width() + 8, 0, 0, 0);
        const QFontMetrics metrics(option.font);
        const std::optional<QDateTime> due = row->remindOn();
        const QString date = due ? QLocale().toString(due->date(), QLocale::ShortFormat) : QString();
        // The 8 pixels are the gap before the note; without a due date the text has no width and
        // only this gap remains.
        const int dateWidth = metrics.horizontalAdvance(date) + 8;
        painter->setPen(row->isExpired() && !selected ? QColor(0xd7, 0x26, 0x1e) : ink);
        painter->drawText(QRect(textRect.left(), textRect.top(), dateWidth, textRect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, date);
        painter->setPen(ink);
        const QRect noteRect = textRect.adjusted(dateWidth, 0, 0, 0);
        // A note "Call lab", newline, "before noon" shows as "Call lab"; a line break would not
        // fit the single-line row.
        const QString firstLine = row->noteString().section(QLatin1Char('\n'), 0, 0);
        painter->drawText(noteRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(firstLine, Qt::ElideRight, noteRect.width()));
        painter->restore();
    }

private:
    // The delegate belongs to the table, not to the controller, so this pointer clears itself
    // should the controller be destroyed first.
    QPointer<ReminderThumbnails> m_list;
};

} // namespace

ReminderThumbnails::ReminderThumbnailTableViewController(QObject *parent)
    : KRThumbnailTableViewController(parent)
{ }

ReminderThumbnails::~ReminderThumbnailTableViewController()
{
    setControllerTableViewController(nullptr);
}

void ReminderThumbnails::loadView()
{
    KRThumbnailTableViewController::loadView();
    view()->setObjectName(QStringLiteral("ReminderThumbnailTableViewController"));
    KRTableView *table = tableView();
    // setItemDelegate takes no ownership; the delegate is deleted with the table, its parent.
    table->setItemDelegate(new ReminderThumbnailRowView(this, table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // With a font 16 pixels high the row gets 24, and the 3-pixel insets in paint leave 18 for the
    // text.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    setColumns({{QStringLiteral("reminder"), QString(), QStringLiteral("noteString")}});
}

void ReminderThumbnails::setCurrentLanguageCode(const QString &languageCode)
{
    KRThumbnailTableViewController::setCurrentLanguageCode(languageCode);
    // Without reminders the compact list says so, as the notes beside it do.
    if (KRTableView *table = tableView())
        table->setPlaceholderText(ScheduleSetupForms::text("noneFound"));
}

// Null when no list is set or the controller is of another type, so the callers below test it.
ReminderTableViewController *ReminderThumbnails::reminderTableViewController() const
{
    return qobject_cast<ReminderTableViewController *>(controllerTableViewController());
}

void ReminderThumbnails::setReminderTableViewController(ReminderTableViewController *list)
{
    setControllerTableViewController(list);
}

void ReminderThumbnails::scrollControllerToDataObject(const std::shared_ptr<KRDataObject> &row)
{
    // One reminder chosen here: the notes show it.
    if (ReminderTableViewController *list = reminderTableViewController())
        list->scrollToNote(row);
}

void ReminderThumbnails::deleteInController()
{
    if (ReminderTableViewController *list = reminderTableViewController())
        list->deleteSelectedReminders();
}
