/*
 * Derives the calendar grid's colours and fonts from the application palette and font. The side
 * view getters read the palette afresh on each call, while the others work from one static record
 * that is refilled when the palette's cache key differs from the one noted at the last fill. The
 * fonts in that record have their own check, against the application font. Nothing listens for
 * changes: they are noticed when a getter that uses the record is called. Refilling assigns to the
 * same members, so a returned reference stays valid but its colour or font can change later.
 */
#include "GridViewColors.h"

#include "ui/CalendarColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The kept values of one application palette and font.
struct GridViewKeptValues
{
    // Cache key of the palette the colours were last made from; -1 until the first fill.
    qint64 paletteKey = -1;
    QFont applicationFont;
    // Needed beside applicationFont: a default-constructed QFont already equals the application
    // font, so without the flag the first call would return fonts that were never reduced.
    bool fontsMade = false;

    QColor topBackground, topLabel, topSeparator, topNotesBackground, topDragBackground, topDragBorder;
    QColor contentBackground, contentDrag;
    QColor background, dark, medium, light;
    QColor objectBackground, objectDisabledText;
    QFont labelFont, objectFont;
};

QPalette gridViewPalette()
{
    return QGuiApplication::palette();
}

QColor gridViewGrey(float white)
{
    return QColor::fromRgbF(white, white, white);
}

// Compares cache keys rather than colours, so the usual call costs one comparison. The fonts are
// left alone here, since they do not depend on the palette.
GridViewKeptValues &gridViewKeptColors()
{
    static GridViewKeptValues kept;
    const QPalette palette = gridViewPalette();
    if (kept.paletteKey == palette.cacheKey())
        return kept;
    kept.paletteKey = palette.cacheKey();
    const QColor label = palette.color(QPalette::WindowText);
    kept.topBackground = palette.color(QPalette::Base);
    kept.topLabel = label;
    kept.topSeparator = palette.color(QPalette::Mid);
    // RGB 253, 255, 177 whatever the palette is, which is why the label on it is computed from
    // this colour instead of taken from the palette's text.
    kept.topNotesBackground = QColor::fromRgbF(253.0f / 255.0f, 1.0f, 177.0f / 255.0f, 1.0f);
    kept.topDragBackground = label;
    kept.topDragBackground.setAlphaF(0.2f);
    kept.topDragBorder = palette.color(QPalette::Mid);
    kept.contentBackground = QColor(Qt::transparent);
    kept.contentDrag = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);
    kept.background = palette.color(QPalette::Base);
    kept.dark = gridViewGrey(1.0f / 3.0f);
    kept.medium = gridViewGrey(2.0f / 3.0f);
    // Medium blended half with white, so the step lines recede on a light
    // page; on a dark page white would make them the brightest lines of all,
    // so there they blend half with the page instead.
    const QColor page = palette.color(QPalette::Base);
    // Lightness runs from 0 to 255, with 128 as the first light value. On a white page light
    // becomes (0.667 + 1) / 2 = 0.833; on a page of grey 0.118 (lightness 30) it becomes (0.667 +
    // 0.118) / 2 = 0.392, nearer the page than medium in both cases.
    const QColor toward = page.lightness() >= 128 ? QColor(Qt::white) : page;
    kept.light = QColor::fromRgbF((kept.medium.redF() + toward.redF()) / 2.0f,
                                  (kept.medium.greenF() + toward.greenF()) / 2.0f,
                                  (kept.medium.blueF() + toward.blueF()) / 2.0f);
    kept.objectBackground = palette.color(QPalette::Highlight);
    kept.objectDisabledText = palette.color(QPalette::Disabled, QPalette::ButtonText);
    return kept;
}

// Goes through gridViewKeptColors() to reach the shared record, so asking for a font also brings
// the colours up to date. A palette change alone does not remake the fonts.
GridViewKeptValues &gridViewKeptFonts()
{
    GridViewKeptValues &kept = gridViewKeptColors();
    const QFont font = QGuiApplication::font();
    if (kept.fontsMade && kept.applicationFont == font)
        return kept;
    kept.fontsMade = true;
    kept.applicationFont = font;
    // The small size stands to the regular one as 11 to 13 points.
    QFont small = font;
    // A font sized in pixels reports a point size of -1 and keeps its size. Otherwise 13 points
    // give 11, and 9 give about 7.6.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
    kept.labelFont = small;
    kept.objectFont = small;
    return kept;
}

} // namespace

QColor GridViewColors::gridSideViewBackgroundColor()
{
    return gridViewPalette().color(QPalette::Button);
}

QColor GridViewColors::gridSideViewLabelColor()
{
    return gridViewPalette().color(QPalette::WindowText);
}

QColor GridViewColors::gridSideViewSeparatorColor()
{
    return gridViewPalette().color(QPalette::Mid);
}

QColor GridViewColors::gridSideViewTickMarkColor()
{
    return gridViewPalette().color(QPalette::PlaceholderText);
}

const QColor &GridViewColors::gridTopViewBackgroundColor()
{
    return gridViewKeptColors().topBackground;
}

const QColor &GridViewColors::gridTopViewLabelColor()
{
    return gridViewKeptColors().topLabel;
}

const QColor &GridViewColors::gridtopViewSeparatorColor()
{
    return gridViewKeptColors().topSeparator;
}

const QColor &GridViewColors::gridtopViewNotesBackgroundColor()
{
    return gridViewKeptColors().topNotesBackground;
}

QColor GridViewColors::gridtopViewNotesLabelColor()
{
    // Worked out on every call and returned by value, so it follows the kept background without a
    // stored copy that could fall out of step.
    return ContrastingLabelColor(gridtopViewNotesBackgroundColor());
}

const QColor &GridViewColors::gridtopViewDragColumnBackgroundColor()
{
    return gridViewKeptColors().topDragBackground;
}

QColor GridViewColors::gridtopViewDragColumnLabelColor()
{
    return ContrastingLabelColor(gridtopViewDragColumnBackgroundColor());
}

const QColor &GridViewColors::gridtopViewDragColumnBorderColor()
{
    return gridViewKeptColors().topDragBorder;
}

const QColor &GridViewColors::gridContentViewBackgroundColor()
{
    return gridViewKeptColors().contentBackground;
}

const QColor &GridViewColors::gridContentViewDragColor()
{
    return gridViewKeptColors().contentDrag;
}

const QColor &GridViewColors::gridViewBackgroundColor()
{
    return gridViewKeptColors().background;
}

const QColor &GridViewColors::gridViewDarkGridColor()
{
    return gridViewKeptColors().dark;
}

const QColor &GridViewColors::gridViewMediumGridColor()
{
    return gridViewKeptColors().medium;
}

const QColor &GridViewColors::gridViewLightGridColor()
{
    return gridViewKeptColors().light;
}

const QFont &GridViewColors::gridViewGridLabelFont()
{
    return gridViewKeptFonts().labelFont;
}

const QFont &GridViewColors::gridViewGridObjectFont()
{
    return gridViewKeptFonts().objectFont;
}

const QColor &GridViewColors::gridViewGridObjectBackgroundColor()
{
    return gridViewKeptColors().objectBackground;
}

const QColor &GridViewColors::gridViewGidObjectDisabledTextColor()
{
    return gridViewKeptColors().objectDisabledText;
}
