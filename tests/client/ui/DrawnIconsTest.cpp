// The shared colours and the two icons drawn by code, probed at design points.

#include "DarkPalette.h"
#include "ImageProbes.h"
#include "Screenshots.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/Email_send_image.h"
#include "uiimages/Email_sent_image.h"
#include "uiimages/ResizedDesignRect.h"
#include "uiimages/Sms_send_image.h"
#include "uiimages/Sms_sent_image.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace ImageProbes;

namespace {

QImage canvas(const QSizeF &points, qreal ratio)
{
    return solid(points, ratio, Qt::transparent);
}

} // namespace

// The missing-data red stays the fixed dark red on a light palette; on a
// dark one it is a lighter red of the same hue that reads against the
// window, and labels already coloured follow the application's palette both
// ways.
TEST(CorvanColors, MissingDataRedReadsOnADarkPaletteAndFollowsItsChanges)
{
    const auto contrast = [](const QColor &a, const QColor &b) {
        const auto lum = [](const QColor &c) {
            const auto lin = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        return (std::max(lum(a), lum(b)) + 0.05) / (std::min(lum(a), lum(b)) + 0.05);
    };
    const QPalette dark = darkPalette();
    const QColor darkRed = CorvanColors::corvanLabelMissingEssentialDataColor(dark);
    EXPECT_EQ(darkRed.hslHue(), 0);
    EXPECT_GE(contrast(darkRed, dark.color(QPalette::Window)), 4.5);
    EXPECT_EQ(CorvanColors::corvanLabelMissingEssentialDataColor(QApplication::palette()),
              MissingEssentialDataCGColor());

    // A window's own label and one inside it.
    QLabel label(QStringLiteral("First name"));
    QWidget window;
    auto *inner = new QLabel(QStringLiteral("Last name"), &window);
    for (QLabel *coloured : {&label, inner}) {
        QPalette palette = coloured->palette();
        palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
        coloured->setPalette(palette);
    }
    QLabel plain(QStringLiteral("Date of birth"));
    const QPalette light = QApplication::palette();
    QApplication::setPalette(dark);
    QApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), darkRed);
    EXPECT_EQ(inner->palette().color(QPalette::WindowText), darkRed);
    EXPECT_EQ(plain.palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), MissingEssentialDataCGColor());
    EXPECT_EQ(inner->palette().color(QPalette::WindowText), MissingEssentialDataCGColor());
}

TEST(CorvanColors, FixedColoursKeepTheirValues)
{
    const struct
    {
        QColor color;
        float r, g, b, a;
    } cases[] = {
        {CorvanColors::corvanLabelMissingEssentialDataColor(), 0.612f, 0, 0, 1},
        {MissingEssentialDataCGColor(), 0.612f, 0, 0, 1},
        {CorvanColors::corvanTrashedAppointmentColor(), 0, 0, 0, 0.5f},
        {TrashedAppointmentCGColor(), 0, 0, 0, 0.5f},
        {StickyNoteCGColor(), 0.99f, 0.96f, 0.61f, 1},
        {Email_sent_image::symbolColorDefault(), 0, 0.6f, 0.086f, 1},
        {Email_sent_image::fillColorDefault(), 0, 0, 0, 1},
        {Email_sent_image::backgroundColorDefault(), 0.5f, 0.5f, 0.5f, 1},
        {Sms_send_image::symbolColorDefault(), 0, 0.6f, 0.086f, 1},
        {Sms_send_image::fillColorDefault(), 0, 0, 0, 1},
        {Sms_send_image::backgroundColorDefault(), 0.502f, 0.502f, 0.502f, 1},
        {Email_send_image::symbolColorDefault(), 0, 0.6f, 0.086f, 1},
        {Email_send_image::fillColorDefault(), 0, 0, 0, 1},
        {Email_send_image::backgroundColorDefault(), 0.5f, 0.5f, 0.5f, 1},
        {Sms_sent_image::symbolColorDefault(), 0, 0.6f, 0.086f, 1},
        {Sms_sent_image::fillColorDefault(), 0, 0, 0, 1},
        {Sms_sent_image::backgroundColorDefault(), 0.502f, 0.502f, 0.502f, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color.name(QColor::HexArgb).toStdString());
        EXPECT_NEAR(c.color.redF(), c.r, 1e-4);
        EXPECT_NEAR(c.color.greenF(), c.g, 1e-4);
        EXPECT_NEAR(c.color.blueF(), c.b, 1e-4);
        EXPECT_NEAR(c.color.alphaF(), c.a, 1e-4);
    }
    // Every call answers the one cached colour.
    EXPECT_EQ(&MissingEssentialDataCGColor(), &MissingEssentialDataCGColor());
    EXPECT_EQ(CorvanColors::corvanLabelMissingEssentialDataColor(), MissingEssentialDataCGColor());
    EXPECT_EQ(CorvanColors::corvanStaffLabelColor(), CorvanColors::systemPurpleColor());
    EXPECT_EQ(CorvanColors::corvanExpiredColor(), CorvanColors::systemRedColor());
    // De-emphasised names follow the palette's text at half strength.
    EXPECT_NEAR(CorvanColors::corvanInactiveChartLabelColor().alphaF(), 0.5, 0.01);

    EXPECT_FALSE(CreateCGColorFromColorInColorSpace(Qt::red, QColorSpace()).has_value());
    EXPECT_FALSE(CreateCGColorFromColor(QColor()).has_value());
    const std::optional<QColor> converted = CreateCGColorFromColor(QColor::fromHsvF(0.5f, 1, 1, 0.25f));
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->spec(), QColor::Rgb);
    EXPECT_NEAR(converted->alphaF(), 0.25, 1e-3);
    EXPECT_NEAR(converted->greenF(), 1, 1e-3);
}

TEST(DrawnIcons, TargetRectangleOfEachResizing)
{
    const QRectF design(0, 0, 110, 110);
    const struct
    {
        int resizing;
        QRectF target, expected;
    } cases[] = {
        {0, {0, 0, 55, 55}, {0, 0, 55, 55}},
        {0, {0, 0, 220, 110}, {55, 0, 110, 110}},
        {1, {0, 0, 220, 110}, {0, -55, 220, 220}},
        {2, {0, 0, 220, 110}, {0, 0, 220, 110}},
        {3, {0, 0, 220, 110}, {55, 0, 110, 110}},
        {3, {10, 10, 30, 30}, {-30, -30, 110, 110}},
        {0, {}, {0, 0, 110, 110}},
        {2, {0, 0, 110, 110}, {0, 0, 110, 110}},
        {0, {20, 30, 110, -55}, {47.5, -25, 55, 55}},
        // A behaviour without a name stretches.
        {4, {0, 0, 55, 110}, {0, 0, 55, 110}},
        {-1, {0, 0, 220, 110}, {0, 0, 220, 110}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.resizing << " " << c.target.width() << "x" << c.target.height());
        const QRectF rect = ResizedDesignRect(c.resizing, design, c.target);
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9);
    }
}

TEST(DrawnIcons, EmailSentIconAtHalfSizeAndCentred)
{
    const QColor symbol = Email_sent_image::symbolColorDefault();
    const QColor fill = Email_sent_image::fillColorDefault();
    const QColor background = Email_sent_image::backgroundColorDefault();
    // Design points and the colour expected there.
    const struct
    {
        QPointF point;
        QColor color;
    } probes[] = {
        {{78.82, 62}, symbol}, // the check disc
        {{70, 85}, symbol}, // below the check mark
        {{82, 76}, background}, // the open check mark shows the disc behind
        {{16.6, 46.8}, fill}, // the envelope's left side
        {{55, 31}, fill}, // the flap
        {{30, 70}, fill}, // the lower part
        {{5, 50}, background}, // the card's rim
        {{55, 58}, background}, // the fold between flap and lower part
        {{1, 1}, Qt::transparent}, // outside the card
        {{108, 108}, Qt::transparent},
    };
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        QImage half = canvas(QSizeF(55, 55), ratio);
        {
            QPainter painter(&half);
            Email_sent_image::drawImageWithFrame(painter, QRectF(0, 0, 55, 55), 0, symbol, fill, background);
        }
        QImage wide = canvas(QSizeF(220, 110), ratio);
        {
            QPainter painter(&wide);
            Email_sent_image::drawImageWithFrame(painter, QRectF(0, 0, 220, 110), 0, symbol, fill,
                                                 background);
        }
        QImage stretched = canvas(QSizeF(220, 110), ratio);
        {
            QPainter painter(&stretched);
            Email_sent_image::drawImageWithFrame(painter, QRectF(0, 0, 220, 110), 2, symbol, fill,
                                                 background);
        }
        QImage design = canvas(QSizeF(110, 110), ratio);
        {
            QPainter painter(&design);
            Email_sent_image::drawImageWithSymbolColor(painter, symbol, fill, background);
        }
        for (const auto &p : probes) {
            SCOPED_TRACE(testing::Message() << p.point.x() << "," << p.point.y());
            EXPECT_TRUE(isClose(at(half, p.point / 2), p.color, 12));
            EXPECT_TRUE(isClose(at(wide, p.point + QPointF(55, 0)), p.color, 12));
            EXPECT_TRUE(isClose(at(stretched, QPointF(p.point.x() * 2, p.point.y())), p.color, 12));
            EXPECT_TRUE(isClose(at(design, p.point), p.color, 12));
        }
        // Centred: nothing drawn beside the icon.
        EXPECT_TRUE(isTransparent(at(wide, {20, 55})));
        EXPECT_TRUE(isTransparent(at(wide, {200, 55})));
        if (ratio == 2) {
            Screenshots::saveImage(design, QStringLiteral("icon_email_sent"));
            Screenshots::saveImage(wide, QStringLiteral("icon_email_sent_wide"));
        }
    }
}

TEST(DrawnIcons, TextMessageBubbleWithOpenDots)
{
    const QColor fill = Qt::black, background = Sms_send_image::backgroundColorDefault();
    const struct
    {
        QPointF point;
        QColor color;
    } probes[] = {
        {{3, 51.24}, background}, // the outer bubble's rim
        {{55, 12}, background},
        {{55, 30}, fill}, // the inner bubble
        {{43, 52}, fill}, // between two dots
        {{30.94, 52.05}, background}, // the dots stay open
        {{55.78, 52.05}, background},
        {{80.49, 51.72}, background},
        {{20, 94}, background}, // the tail
        {{105, 100}, Qt::transparent}, // beside the bubble
        {{2, 5}, Qt::transparent},
    };
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        QImage design = canvas(QSizeF(110, 108), ratio);
        {
            QPainter painter(&design);
            Sms_send_image::drawImageWithFillColor(painter, fill, background);
        }
        QImage zero = canvas(QSizeF(110, 108), ratio);
        {
            QPainter painter(&zero);
            Sms_send_image::drawImageWithFrame(painter, QRectF(), 0, fill, background);
        }
        EXPECT_EQ(zero, design);
        QImage small = canvas(QSizeF(55, 54), ratio);
        {
            QPainter painter(&small);
            Sms_send_image::drawImageWithFrame(painter, QRectF(0, 0, 55, 54), 0, fill, background);
        }
        for (const auto &p : probes) {
            SCOPED_TRACE(testing::Message() << p.point.x() << "," << p.point.y());
            EXPECT_TRUE(isClose(at(design, p.point), p.color, 12));
            if (p.point != QPointF(20, 94)) {
                EXPECT_TRUE(isClose(at(small, p.point / 2), p.color, 12));
            }
        }
        if (ratio == 2)
            Screenshots::saveImage(design, QStringLiteral("icon_sms_send"));
    }
}

// The two symbols drawn in design coordinates whose y axis points up, probed
// where their parts lie, in each resizing behaviour of a 55 by 110 target
// (and at design size): fit 55 square centred vertically; fill 110 square
// centred horizontally, overflowing; stretch squeezed to 55 by 110; centre
// at design size. The caller's painter state comes back as it was.
TEST(DrawnIcons, SendAndSentSymbolsInEachResizing)
{
    struct Probe
    {
        QPointF point; // design coordinates, y up
        QColor color;
    };
    using Draw = std::function<void(QPainter &, const QRectF &, int)>;
    const QColor symbol = Qt::green, fill = Qt::black,
                 background = Email_send_image::backgroundColorDefault();
    const struct
    {
        const char *name;
        Draw draw;
        QList<Probe> probes;
    } icons[] = {
        {"icon_email_send",
         [&](QPainter &p, const QRectF &frame, int resizing) {
             Email_send_image::drawImageWithFrame(p, frame, resizing, symbol, fill, background);
         },
         {
             {{78.8, 75.6 + 16.2}, symbol}, // the "@"'s ring
             {{78.8 - 6.2, 75.6}, symbol}, // its inner ring
             {{78.8, 75.6}, background}, // the hole in the middle
             {{78.8, 75.06 + 22}, background}, // the badge's rim beyond the ring
             {{55, 28}, fill}, // the bottom part
             {{36, 73}, fill}, // the flap
             {{14, 46}, fill}, // the left side
             {{55, 58}, background}, // the gap between flap and bottom
             {{4.5, 50}, background}, // the plate
             {{5, 103}, Qt::transparent}, // above the plate
             {{55, 5}, Qt::transparent}, // below it
         }},
        {"icon_sms_sent",
         [&](QPainter &p, const QRectF &frame, int resizing) {
             Sms_sent_image::drawImageWithFrame(p, frame, resizing, symbol, fill, background);
         },
         {
             {{81, 75.2 - 14}, symbol}, // the badge
             {{78.5, 68}, background}, // the check mark shows the rim
             {{81, 75.11 + 21.5}, background}, // the rim
             {{30.9, 52.1}, background}, // the open dots
             {{55.8, 52.1}, background},
             {{43.4, 52.1}, fill}, // between them
             {{30, 30}, fill}, // the body
             {{3, 50}, background}, // the outline
             {{14, 92}, background}, // the tail at the upper left
             {{100, 104}, Qt::transparent}, // beside the badge
             {{105, 5}, Qt::transparent},
         }},
    };
    const QRectF target(0, 0, 55, 110);
    // Where a design point lands in a 55 by 110 target, per behaviour.
    const struct
    {
        int resizing;
        QRectF drawn; // the design rectangle's place in the target
        QSizeF canvas;
    } behaviours[] = {
        {0, {0, 27.5, 55, 55}, {55, 110}},  {1, {-27.5, 0, 110, 110}, {55, 110}},
        {2, {0, 0, 55, 110}, {55, 110}},    {3, {-27.5, 0, 110, 110}, {55, 110}},
        {-1, {0, 0, 110, 110}, {110, 110}}, // at design size
    };
    for (const auto &icon : icons) {
        SCOPED_TRACE(icon.name);
        for (const qreal ratio : ratios) {
            for (const auto &b : behaviours) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << " resizing " << b.resizing);
                QImage image = canvas(b.canvas, ratio);
                {
                    QPainter painter(&image);
                    painter.setOpacity(1);
                    const QTransform before = painter.transform();
                    if (b.resizing < 0)
                        icon.draw(painter, QRectF(), 0);
                    else
                        icon.draw(painter, target, b.resizing);
                    EXPECT_EQ(painter.transform(), before);
                    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
                }
                for (const Probe &p : icon.probes) {
                    const QPointF pixel(b.drawn.x() + p.point.x() * b.drawn.width() / 110,
                                        b.drawn.y() + (110 - p.point.y()) * b.drawn.height() / 110);
                    if (!QRectF(QPointF(), b.canvas).contains(pixel))
                        continue; // overflowing
                    SCOPED_TRACE(testing::Message() << p.point.x() << "," << p.point.y());
                    EXPECT_TRUE(isClose(at(image, pixel), p.color, 12))
                        << at(image, pixel).name(QColor::HexArgb).toStdString();
                }
                if (ratio == 2 && (b.resizing < 0 || b.resizing == 0))
                    Screenshots::saveImage(
                        image, QStringLiteral("%1_%2").arg(QLatin1String(icon.name)).arg(b.resizing));
            }
        }
    }
}
