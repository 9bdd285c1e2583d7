#pragma once

#include <QColor>
#include <QFont>

// The one source of the colours, fonts and line metrics of the calendar grid
// (time ruler, column header band, appointment area, appointment boxes) and
// of the appointment repeat list's info colours. Main thread only. The
// spellings "gridtopView..." and "gridViewGid..." are the names the calendar
// code calls them by.
//
// Colours come from the application palette. A value marked "kept" is made on
// the first call and the same object is returned from then on, until the
// application palette (for fonts: the application font) changes, when it is
// made anew from the new one: the grid is then drawn in the new appearance
// at once, while two reads in between give the identical object. Values not
// marked kept are made on every call.
class GridViewColors
{
public:
    GridViewColors() = delete;

    // Time ruler: background (the button colour), labels (window text),
    // separator (the mid tone), tick marks (the placeholder text colour).
    static QColor gridSideViewBackgroundColor();
    static QColor gridSideViewLabelColor();
    static QColor gridSideViewSeparatorColor();
    static QColor gridSideViewTickMarkColor();

    // Column header band (kept): background (the base colour), labels, the
    // separator; the notes cell's pale yellow and its contrast text (black);
    // a dragged column at 20 % of the label colour, its title's contrast
    // colour and its border.
    static const QColor &gridTopViewBackgroundColor();
    static const QColor &gridTopViewLabelColor();
    static const QColor &gridtopViewSeparatorColor();
    static const QColor &gridtopViewNotesBackgroundColor();
    static QColor gridtopViewNotesLabelColor();
    static const QColor &gridtopViewDragColumnBackgroundColor();
    static QColor gridtopViewDragColumnLabelColor();
    static const QColor &gridtopViewDragColumnBorderColor();

    // Appointment area (kept): no background of its own; drag feedback in
    // half-transparent grey.
    static const QColor &gridContentViewBackgroundColor();
    static const QColor &gridContentViewDragColor();

    // The enclosing view (kept): background (the base colour), and the three
    // greys of the grid lines: dark (one third white), medium (two thirds
    // white) and light (medium blended half with white; on a dark base, half
    // with the base, so it stays the faintest line).
    static const QColor &gridViewBackgroundColor();
    static const QColor &gridViewDarkGridColor();
    static const QColor &gridViewMediumGridColor();
    static const QColor &gridViewLightGridColor();

    // The application font at the small size, for ruler and header labels and
    // (a separate object) for the boxes (kept).
    static const QFont &gridViewGridLabelFont();
    static const QFont &gridViewGridObjectFont();

    // Boxes (kept): the highlight colour as their default fill, and the
    // disabled text colour.
    static const QColor &gridViewGridObjectBackgroundColor();
    static const QColor &gridViewGidObjectDisabledTextColor();

    // Metrics in points: the inset of a box's badges and frame, the space
    // between column groups (one per date) and the width of the line between
    // them.
    static constexpr double gridViewGridObjectBorder = 2.0;
    static constexpr double gridViewGroupSpacing = 1.0;
    static constexpr double gridViewGroupLineWidth = 2.0;
};
