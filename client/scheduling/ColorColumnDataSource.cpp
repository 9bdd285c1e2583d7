/*
 * Draws colour wells for table rows, opens the colour dialog when a well is clicked, and writes
 * the chosen colour through the row's queries. A data source supplies the wells: for its one
 * column it asks a callback for the row's colour and turns it into an icon, leaving other columns
 * to the base class. The click handler is connected separately, with callbacks of its own for
 * reading and setting the colour.
 */
#include "scheduling/ColorColumnDataSource.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorWells.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

namespace ColorWells {

QIcon swatch(const std::optional<QColor> &color)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // One pixel short each way, because the outline drawn with a one-pixel pen reaches one pixel
    // further right and down: a 27 by 13 rectangle fills the 28 by 14 pixmap.
    const QRect well = pixmap.rect().adjusted(0, 0, -1, -1);
    if (color && color->isValid()) {
        painter.fillRect(well, QColor(color->red(), color->green(), color->blue()));
    } else {
        // No colour: the well shows through, as white at alpha 0 would.
        painter.fillRect(well, Qt::white);
        // Columns start at x = 0, 7, 14 and 21, with the grey square at y = 0, 7, 0 and 7. The
        // last ones run under the outline, so it has to be painted afterwards.
        for (int x = 0; x < well.width(); x += 7)
            for (int y = (x / 7) % 2 * 7; y < well.height(); y += 14)
                painter.fillRect(QRect(x, y, 7, 7), QColor(0xd0, 0xd0, 0xd0));
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(well);
    return QIcon(pixmap);
}

// An empty result means the dialog was cancelled, not that the colour was cleared.
std::optional<QColor> chooseColor(QWidget *parent, const std::optional<QColor> &current)
{
    const QColor chosen = QColorDialog::getColor(current.value_or(Qt::white), parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

void chooseOnClick(KRTableViewController *list, int column,
                   std::function<std::optional<QColor>(const KRDataObject &row)> current,
                   std::function<void(KRDataObject &row, const std::optional<QColor> &color)> set)
{
    KRTableView *table = list->tableView();
    QObject::connect(
        table, &QAbstractItemView::clicked, list,
        [list, column, current = std::move(current), set = std::move(set)](const QModelIndex &index) {
            if (index.column() != column)
                return;
            // The shared pointer keeps the row alive while the modal dialog runs its own event
            // loop.
            const std::shared_ptr<KRDataObject> row =
                list->dataObjectRepresentingTableRowAtIndex(index.row());
            if (!row)
                return;
            if (const std::optional<QColor> chosen = chooseColor(list->view(), current(*row)))
                set(*row, chosen);
        });
}

void fitWellColumn(QHeaderView *header, int column)
{
    // A stretched last section would override the resize mode if the well column came last.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void storeLocationColor(KRDataObject &row, const std::optional<CorvanLocation> &location,
                        const std::optional<QColor> &color)
{
    storeColor(row, location, color, [&row](const CorvanLocation &old, const CorvanLocation &now) {
        // Without a queries instance no update is sent.
        if (CorvanQueries *queries = row.queriesInstance())
            queries->updateExistingLocation(old, now);
    });
}

void storeStaffColor(KRDataObject &row, const std::optional<CorvanStaff> &staff,
                     const std::optional<QColor> &color)
{
    storeColor(row, staff, color, [&row](const CorvanStaff &old, const CorvanStaff &now) {
        if (CorvanQueries *queries = row.queriesInstance())
            queries->updateExistingStaff(old, now);
    });
}

std::optional<QColor> staffLabelColor(const std::optional<CorvanStaff> &staff)
{
    // A missing staff record or an unset active flag counts as inactive and gets the inactive
    // colour.
    if (staff && staff->isActive.value_or(false))
        return std::nullopt;
    return CorvanColors::corvanInactiveChartLabelColor();
}

} // namespace ColorWells

ColorColumnDataSource::ColorColumnDataSource(KRTableViewController *list, int column, RowColor color)
    : KRDataSourceArrayController(list)
    , m_column(column)
    , m_color(std::move(color))
{ }

QVariant ColorColumnDataSource::data(const QModelIndex &index, int role) const
{
    if (index.column() == m_column && m_color) {
        const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
        if (!row)
            return {};
        const std::optional<QColor> color = m_color(*row);
        switch (role) {
        case Qt::DecorationRole:
            return ColorWells::swatch(color);
        case Qt::DisplayRole:
            // Blank text leaves the swatch alone in the cell; the colour's name appears as the
            // tooltip.
            return {};
        case Qt::ToolTipRole:
            return color ? QVariant(color->name()) : QVariant();
        default:
            break;
        }
    }
    return KRDataSourceArrayController::data(index, role);
}
