#pragma once

#include <QColor>
#include <QColorSpace>
#include <QPalette>

#include <optional>

class QLabel;

// The colours that carry a meaning of their own across the client, and the
// desktop's named colours that our drawing needs (the platform has no named
// red, green and purple of its own, so they are fixed here once).
class CorvanColors
{
public:
    // Labels of fields that must be filled and are empty: dark red, and on
    // a dark palette the lightest red of that hue that reads against its
    // window colour. The first call has every label so coloured take the
    // other red when the application's palette turns dark or light.
    static QColor corvanLabelMissingEssentialDataColor();
    static QColor corvanLabelMissingEssentialDataColor(const QPalette &palette);
    // Draws the label in that colour while its value is missing, else in the
    // window's own colour (its own palette dropped, so that a change of
    // appearance reaches it).
    static void markMissingEssentialData(QLabel *label, bool missing);
    // Appointments in the trash: half-transparent black.
    static QColor corvanTrashedAppointmentColor();
    // Names shown de-emphasised: the palette's text at half strength, so it
    // follows a dark palette.
    static QColor corvanInactiveChartLabelColor();
    // Names of staff members.
    static QColor corvanStaffLabelColor();
    // Dates of expired items.
    static QColor corvanExpiredColor();

    static QColor systemRedColor();
    static QColor systemGreenColor();
    static QColor systemPurpleColor();
};

// Colours for drawing code, each made once and kept for the life of the
// process.
const QColor &MissingEssentialDataCGColor();
const QColor &StickyNoteCGColor();
const QColor &TrashedAppointmentCGColor();

// The colour's red, green, blue and alpha, to be drawn in the colour space;
// none when the colour space or the colour is invalid.
std::optional<QColor> CreateCGColorFromColorInColorSpace(const QColor &color, const QColorSpace &colorSpace);
// The same for the device's RGB space (sRGB here).
std::optional<QColor> CreateCGColorFromColor(const QColor &color);
