/*
 * Shows the names of all locations as a legend of coloured swatches, fed by a live query. setUp()
 * ends in resetActiveQueries(), which replaces the query and has each of its updates schedule a
 * repaint. paintEvent() then turns the rows the query holds into locations and hands them to the
 * static paintLocations(), which touches no member and so serves any other painter as well. Names
 * and colours are worked out during painting, so a changed language, font or direction needs no
 * more than update().
 */
#include "calendar/LocationListView.h"

#include "access/CorvanQueries.h"
#include "ui/CalendarColors.h"
#include "uistrings/KRDataToString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double SwatchSpacing = 8;
constexpr double LegendRadius = 4;
const QColor LegendFrameGrey(170, 170, 170);

// None stands for no rows at all, delivered or not. Rows that all lack a location give an empty
// list instead, so callers must expect both.
std::optional<QList<CorvanLocation>>
locationsOf(const std::optional<QList<std::shared_ptr<const CorvanLocationResult>>> &rows)
{
    if (!rows || rows->isEmpty())
        return std::nullopt;
    QList<CorvanLocation> locations;
    locations.reserve(rows->size());
    for (const auto &row : *rows)
        if (row && row->location())
            locations.append(*row->location());
    return locations;
}

} // namespace

LocationListView::LocationListView(QWidget *parent)
    : MobileView(parent)
{ }

LocationListView::~LocationListView() = default;

void LocationListView::setUp()
{
    MobileView::setUp();
    resetActiveQueries();
}

void LocationListView::resetActiveQueries()
{
    MobileView::resetActiveQueries();
    CorvanQueries *queries = queriesInstance();
    m_allLocationsQuery = queries ? queries->typedAllLocationRows() : QDTypedQuery<CorvanLocationResult>();
    // The handler is attached before start(), so that no result can arrive unheard. Without a
    // queries object the same calls run on a default-made query.
    m_allLocationsQuery.onUpdate(this, [this](const auto &, const QDError &) { update(); });
    m_allLocationsQuery.start();
    update();
}

void LocationListView::abortActiveQueries()
{
    MobileView::abortActiveQueries();
    // An abort ends with a fresh query already started, so the legend stays live afterwards.
    resetActiveQueries();
}

void LocationListView::setCurrentLanguageCode(const QString &languageCode)
{
    MobileView::setCurrentLanguageCode(languageCode);
    update();
}

void LocationListView::setHorizontal(bool horizontal)
{
    m_isHorizontal = horizontal;
    update();
}

void LocationListView::setNameFont(const QFont &font)
{
    m_nameFont = font;
    update();
}

std::optional<QList<CorvanLocation>> LocationListView::allCorvanLocations() const
{
    return locationsOf(m_allLocationsQuery.rows());
}

std::optional<QList<CorvanLocation>> LocationListView::currentCorvanLocations() const
{
    // A delivered result without rows also counts as delivered: it gives none, and execute() is
    // not called.
    if (m_allLocationsQuery.rows())
        return allCorvanLocations();
    return locationsOf(m_allLocationsQuery.execute());
}

void LocationListView::paintEvent(QPaintEvent *)
{
    const std::optional<QList<CorvanLocation>> locations = allCorvanLocations();
    if (!locations)
        return;
    QPainter painter(this);
    paintLocations(painter, QRectF(rect()), *locations, m_isHorizontal, m_nameFont,
                   palette().color(QPalette::Active, QPalette::WindowText));
}

void LocationListView::paintLocations(QPainter &painter, const QRectF &bounds,
                                      const QList<CorvanLocation> &locations, bool horizontal,
                                      const QFont &font, const QColor &labelColor)
{
    painter.save();
    painter.setClipRect(bounds);
    painter.setFont(font);
    // Measured on the painter's own device, so that widths and line height also hold on a
    // printer's resolution.
    const QFontMetricsF metrics(font, painter.device());
    const QRectF inner = bounds.adjusted(1, 1, -1, -1);
    QRectF swatch(inner.x(), inner.y(), inner.width(), metrics.height());
    for (const CorvanLocation &location : locations) {
        const QString name = KRDataToString::companyNameOrFullNameStringForCorvanContact(location);
        const std::optional<QColor> color = ColorForLocation(&location);
        // A row gives a name the room left: one that does not fit ends in an
        // ellipsis rather than being cut at the edge.
        if (horizontal)
            swatch.setWidth(std::min(metrics.horizontalAdvance(name) + 8, inner.right() - swatch.x()));
        QColor text = labelColor;
        if (color) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath fill;
            fill.addRoundedRect(swatch, LegendRadius, LegendRadius);
            painter.fillPath(fill, *color);
            // The outline runs half a unit outside the fill, so its pen covers the ring from 0 to
            // 1 around the colour. The inset of 1 in inner keeps that ring within the clip.
            QPainterPath frame;
            frame.addRoundedRect(swatch.adjusted(-0.5, -0.5, 0.5, 0.5), LegendRadius, LegendRadius);
            painter.setPen(QPen(LegendFrameGrey, 1));
            painter.drawPath(frame);
            text = ContrastingLabelColor(*color);
        }
        painter.setPen(text);
        // A column keeps its width: a longer name ends in an ellipsis.
        const QString shown = metrics.elidedText(name, Qt::ElideRight, swatch.width() - 4);
        // A name that has its full room in a row is not shortened: 50 wide, it gets a swatch of 58
        // and 54 for its text.
        painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, shown);
        if (horizontal)
            swatch.translate(swatch.width() + SwatchSpacing, 0);
        else
            swatch.translate(0, swatch.height() + SwatchSpacing);
    }
    painter.restore();
}
