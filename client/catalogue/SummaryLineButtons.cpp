/*
 * Lays out, draws and hit-tests three buttons that exist only as paint, not as widgets. Both paint
 * and buttonAt take their places from rect, which measures the titles in the current language. A
 * click therefore matches the picture only when both are given the same line and font.
 */
#include "catalogue/SummaryLineButtons.h"

#include "catalogue/PriceListText.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace SummaryLineButtons {

namespace {

// Room around a button's title, and between the buttons of a line.
constexpr int ButtonPadding = 14;
constexpr int ButtonSpacing = 4;

} // namespace

QString title(Button button)
{
    switch (button) {
    case Show:
        return PriceListText::text("showTitle");
    case Edit:
        return PriceListText::text("editLabel");
    case Delete:
        return PriceListText::text("deleteString");
    }
    return {};
}

QRect rect(const QRect &line, const QFont &font, Button button)
{
    // An empty rectangle contains no point, so buttonAt finds nothing on an empty line.
    if (line.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    int right = line.right() + 1;
    // Places run from the right end leftwards. On a line from 0 to 299, a Delete title 46 wide
    // makes a button of 60 at 240, and Edit then ends where 236 begins.
    for (const Button each : {Delete, Edit, Show}) {
        const int width = metrics.horizontalAdvance(title(each)) + ButtonPadding;
        const QRect place(right - width, line.top() + 2, width, line.height() - 4);
        if (each == button)
            return place;
        right -= width + ButtonSpacing;
    }
    return {};
}

void paint(QPainter *painter, const QStyleOptionViewItem &option, const QFont &font, const QRect &line,
           bool editable)
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QFontMetrics metrics(font);
    painter->setFont(font);
    for (const Button button : {Show, Edit, Delete}) {
        QStyleOptionButton drawn;
        drawn.rect = rect(line, font, button);
        drawn.text = title(button);
        drawn.fontMetrics = metrics;
        drawn.palette = option.palette;
        drawn.state = QStyle::State_Raised;
        if (button == Show || editable)
            drawn.state |= QStyle::State_Enabled;
        style->drawControl(QStyle::CE_PushButton, &drawn, painter, option.widget);
    }
}

std::optional<Button> buttonAt(const QRect &line, const QFont &font, const QPoint &point)
{
    // The hit goes by place alone: Edit and Delete are found even where paint drew them disabled,
    // so the caller has to check the right to edit.
    for (const Button button : {Show, Edit, Delete})
        if (rect(line, font, button).contains(point))
            return button;
    return std::nullopt;
}

} // namespace SummaryLineButtons
