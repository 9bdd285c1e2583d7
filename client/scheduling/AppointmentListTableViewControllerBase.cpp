#include "scheduling/AppointmentListTableViewControllerBase.h"

#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "scheduling/AppointmentConfirmation.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "ui/RowHeights.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Row = AppointmentListSummaryTableViewController_DataObject;

// The lists' model: headings are not selectable, and their texts are drawn
// by the cell across the row.
class AppointmentListDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        const auto row = std::dynamic_pointer_cast<Row>(dataObjectAtRow(index.row()));
        if (row && row->isGroupRow())
            flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        return flags;
    }
};

} // namespace

AppointmentListTableViewControllerBase::AppointmentListTableViewControllerBase(QObject *parent)
    : KRTableViewControllerOf<AppointmentListSummaryTableViewController_DataObject>(parent)
    , m_cellView(new AppointmentListTableCellView(this))
{
    connect(this, &KRTableViewController::visibleItemsChanged, this, [this] { updateRowHeights(); });
}

AppointmentListTableViewControllerBase::~AppointmentListTableViewControllerBase() = default;

KRDataSourceArrayController *AppointmentListTableViewControllerBase::createDataSource()
{
    return new AppointmentListDataSource(this);
}

void AppointmentListTableViewControllerBase::loadView()
{
    KRTableViewControllerOf::loadView();
    KRTableView *table = tableView();
    m_cellView->setPhoneColumn(phoneColumnIndex());
    m_cellView->setActionsColumn(actionsColumnIndex());
    table->setItemDelegate(m_cellView);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    connect(m_cellView, &AppointmentListTableCellView::buttonClicked, this,
            [this](AppointmentListTableCellView::Button button, int row, const QRect &cell) {
                QWidget *anchor = tableView() ? tableView()->viewport() : nullptr;
                const QRect rect = AppointmentListTableCellView::buttonRect(cell, button);
                if (button == AppointmentListTableCellView::Button::Editor)
                    showAppointmentEditorPopover(row, anchor, rect);
                else if (button == AppointmentListTableCellView::Button::Email)
                    showEmailSenderPopover(row, anchor, rect);
                else if (button == AppointmentListTableCellView::Button::SMS)
                    showSMSSenderPopover(row, anchor, rect);
            });
    // The rows' heights follow the phone column's width, once a resize ends.
    connect(table, &KRTableView::tableViewLiveResizeDidEnd, this, [this] { updateRowHeights(); });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AppointmentListTableViewControllerBase::updateRowHeightsInView);
    table->viewport()->installEventFilter(this);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == phoneColumnIndex() || section == locationColumnIndex())
            updateRowHeights();
    });
}

std::shared_ptr<Row> AppointmentListTableViewControllerBase::rowAt(int index) const
{
    return std::dynamic_pointer_cast<Row>(dataObjectRepresentingTableRowAtIndex(index));
}

QList<CorvanAppointment> AppointmentListTableViewControllerBase::selectedAppointments() const
{
    QList<CorvanAppointment> appointments;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects()) {
        const auto row = std::dynamic_pointer_cast<Row>(object);
        if (row && !row->isGroupRow() && row->appointment())
            appointments.append(*row->appointment());
    }
    return appointments;
}

std::optional<CorvanAppointment> AppointmentListTableViewControllerBase::onlySelectedAppointment() const
{
    const auto row = std::dynamic_pointer_cast<Row>(onlySelectedDataObject());
    if (!row || row->isGroupRow() || !row->appointment())
        return std::nullopt;
    return *row->appointment();
}

int AppointmentListTableViewControllerBase::heightOfRow(int index) const
{
    const std::shared_ptr<Row> row = rowAt(index);
    double height = 0;
    if (row)
        height = row->isGroupRow() ? AppointmentListTableCellView::GroupRowHeight : row->bestHeight();
    if (height <= 0 && tableView())
        height = tableView()->verticalHeader()->defaultSectionSize();
    return int(std::floor(height));
}

void AppointmentListTableViewControllerBase::updateRowHeights(bool force)
{
    KRTableView *table = tableView();
    if (!table)
        return;
    const KRDataObjectList &shown = visibleItems();
    const int count = std::min<int>(table->verticalHeader()->count(), int(shown.size()));
    // Headings span the row; there are a few of them (one per date).
    table->clearSpans();
    const int columns = table->model() ? table->model()->columnCount() : 0;
    for (int i = 0; i < count; ++i) {
        const auto row = std::static_pointer_cast<Row>(shown.at(i));
        if (row->isGroupRow() && columns > 1)
            table->setSpan(i, 0, 1, columns);
        else if (force)
            // Measured again once it comes into view.
            row->setMeasuredWidth(-1);
    }
    updateRowHeightsInView();
}

void AppointmentListTableViewControllerBase::updateRowHeightsInView()
{
    KRTableView *table = tableView();
    // Sizing a row may scroll or resize the view, which asks again.
    if (!table || m_sizingRows)
        return;
    m_sizingRows = true;
    const int phoneColumn = phoneColumnIndex();
    const int locationColumn = locationColumnIndex();
    const int phoneWidth = phoneColumn >= 0 ? table->columnWidth(phoneColumn) : 0;
    const int locationWidth = locationColumn >= 0 ? table->columnWidth(locationColumn) : 0;
    // A row is measured again when either width changed.
    const int width = phoneWidth * 10000 + locationWidth;
    QHeaderView *header = table->verticalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    const KRDataObjectList &shown = visibleItems();
    const int count = std::min<int>(header->count(), int(shown.size()));
    // Only the rows in view are measured: a month holds thousands, and
    // measuring them all at once would hold the screen still.
    RowHeights::applyInView(table, [&](int i) {
        if (i < count) {
            const auto row = std::static_pointer_cast<Row>(shown.at(i));
            if (!row->isGroupRow() && (row->measuredWidth() != width || row->bestHeight() <= 0)) {
                row->setBestHeight(m_cellView->estimatedViewHeightForDataObject(
                    row.get(), phoneColumn >= 0 ? phoneWidth : 1e6, locationWidth));
                row->setMeasuredWidth(width);
            }
        }
        return heightOfRow(i);
    });
    header->setUpdatesEnabled(updates);
    table->viewport()->update();
    m_sizingRows = false;
}

bool AppointmentListTableViewControllerBase::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows rows not measured yet.
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport())
        updateRowHeightsInView();
    return KRTableViewControllerOf::eventFilter(watched, event);
}

void AppointmentListTableViewControllerBase::showAppointmentEditorPopover(int index, QWidget *anchor,
                                                                          const QRect &rect)
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!anchor || !row || row->isGroupRow() || !row->appointment() || !row->appointment()->rowID)
        return;
    if (!m_editorPopover)
        m_editorPopover = new AppointmentEditorPopoverController(this);
    m_editorPopover->setCurrentAppointment(*row->appointment());
    if (rect.isEmpty())
        m_editorPopover->popInAttachedToCenterOfView(anchor);
    else
        m_editorPopover->popInAttachedRelativeToRect(rect, anchor);
}

void AppointmentListTableViewControllerBase::showEmailSenderPopover(int index, QWidget *anchor,
                                                                    const QRect &rect)
{
    showSenderPopover(m_emailPopover, index, anchor, rect);
}

void AppointmentListTableViewControllerBase::showSMSSenderPopover(int index, QWidget *anchor,
                                                                  const QRect &rect)
{
    showSenderPopover(m_smsPopover, index, anchor, rect);
}

template<typename Popover>
void AppointmentListTableViewControllerBase::showSenderPopover(QPointer<Popover> &popover, int index,
                                                               QWidget *anchor, const QRect &rect)
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!anchor || !row || row->isGroupRow() || !row->appointment() || !row->appointment()->rowID
        || !row->patient())
        return;
    if (!popover)
        popover = new Popover(this);
    AppointmentConfirmation::popInSender(popover, rect, anchor, row->patient(), *row->appointment(),
                                         *row->appointment()->rowID);
}

Predicate AppointmentListTableViewControllerBase::likeTemplate(const char *keyPath)
{
    return Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(keyPath)),
                                 Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                                 Predicate::CaseInsensitive | Predicate::DiacriticInsensitive);
}
