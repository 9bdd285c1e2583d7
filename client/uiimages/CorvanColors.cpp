#include "uiimages/CorvanColors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>

QColor CorvanColors::corvanLabelMissingEssentialDataColor()
{
    return MissingEssentialDataCGColor();
}

void CorvanColors::markMissingEssentialData(QLabel *label, bool missing)
{
    if (!missing) {
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, corvanLabelMissingEssentialDataColor());
    label->setPalette(palette);
}

QColor CorvanColors::corvanTrashedAppointmentColor()
{
    return TrashedAppointmentCGColor();
}

QColor CorvanColors::corvanInactiveChartLabelColor()
{
    QColor color = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(0.5f);
    return color;
}

QColor CorvanColors::corvanStaffLabelColor()
{
    return systemPurpleColor();
}

QColor CorvanColors::corvanExpiredColor()
{
    return systemRedColor();
}

QColor CorvanColors::systemRedColor()
{
    return QColor(255, 59, 48);
}

QColor CorvanColors::systemGreenColor()
{
    return QColor(40, 205, 65);
}

QColor CorvanColors::systemPurpleColor()
{
    return QColor(175, 82, 222);
}

const QColor &MissingEssentialDataCGColor()
{
    static const QColor color = QColor::fromRgbF(0.612f, 0, 0, 1);
    return color;
}

const QColor &StickyNoteCGColor()
{
    static const QColor color = QColor::fromRgbF(0.99f, 0.96f, 0.61f, 1);
    return color;
}

const QColor &TrashedAppointmentCGColor()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 0.5f);
    return color;
}

std::optional<QColor> CreateCGColorFromColorInColorSpace(const QColor &color, const QColorSpace &colorSpace)
{
    if (!colorSpace.isValid() || !color.isValid())
        return std::nullopt;
    return color.toRgb();
}

std::optional<QColor> CreateCGColorFromColor(const QColor &color)
{
    return CreateCGColorFromColorInColorSpace(color, QColorSpace(QColorSpace::SRgb));
}
