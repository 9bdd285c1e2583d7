#include "uiimages/CorvanColors.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QSet>
#include <QWidget>

namespace {

// The lightened reds handed out for dark palettes.
QSet<QRgb> &lightenedReds()
{
    static QSet<QRgb> reds;
    return reds;
}

std::mutex &lightenedRedsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Labels keep the red they were given as an explicit colour of their own,
// which a palette change leaves alone: this swaps it for the red that suits
// the new palette before the label repaints.
class MissingDataLabelRestyler : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Windows hear of the application's new palette; the widgets inside
        // them only of their own palette changing as it reaches them.
        const QEvent::Type type = event->type();
        if ((type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange)
            && watched->isWidgetType())
            restyle(static_cast<QWidget *>(watched));
        return false;
    }

private:
    static void restyle(QWidget *widget)
    {
        QPalette palette = widget->palette();
        const QColor wanted = CorvanColors::corvanLabelMissingEssentialDataColor(QGuiApplication::palette());
        bool changed = false;
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
            if (!(palette.resolveMask() & (QPalette::ResolveMask(1) << role)))
                continue;
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                const QColor color = palette.color(group, role);
                if (color != wanted && isMissingDataRed(color)) {
                    palette.setColor(group, role, wanted);
                    changed = true;
                }
            }
        }
        if (changed)
            widget->setPalette(palette);
    }

    // The fixed dark red, or one of the lightened reds of its hue that a
    // dark palette got: only reds handed out, never a red of the same hue
    // that a label was given for another reason (plain red among them, which
    // the lightening starts from).
    static bool isMissingDataRed(const QColor &color)
    {
        if (color == MissingEssentialDataCGColor())
            return true;
        const std::lock_guard lock(lightenedRedsMutex());
        return lightenedReds().contains(color.rgba());
    }
};

} // namespace

QColor CorvanColors::corvanLabelMissingEssentialDataColor()
{
    if (auto *app = QCoreApplication::instance()) {
        static QObject *const restyler = [app] {
            auto *filter = new MissingDataLabelRestyler(app);
            app->installEventFilter(filter);
            return filter;
        }();
        Q_UNUSED(restyler);
    }
    return corvanLabelMissingEssentialDataColor(QGuiApplication::palette());
}

QColor CorvanColors::corvanLabelMissingEssentialDataColor(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    if (window.lightness() >= 128)
        return MissingEssentialDataCGColor();
    // The same hue, lightened step by step until it reads as well as text
    // must against the dark window.
    QColor red = MissingEssentialDataCGColor();
    for (float lightness = 0.5f; lightness <= 0.95f; lightness += 0.02f) {
        red = QColor::fromHslF(0.0f, 1.0f, lightness);
        if (contrast(red, window) >= 4.5)
            break;
    }
    const std::lock_guard lock(lightenedRedsMutex());
    lightenedReds().insert(red.rgba());
    return red;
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
