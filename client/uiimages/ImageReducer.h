#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>

#include <cmath>
#include <type_traits>

// Turns one picture into a smaller one: scaled down (never up) to fit a
// maximum width and height in pixels with a Lanczos filter, optionally
// sharpened with an unsharp mask; outputBitmapImage also draws it with a
// border (optionally rounded) and a drop shadow on a transparent ground.
//
// The work is lazy: the setters only describe it (a value set again is no
// change), and the pixels are made when an output is asked for. A reducer
// belongs to one thread at a time.
class ImageReducer : public QObject
{
    Q_OBJECT

public:
    struct Shadow
    {
        // Right and down, in pixels.
        QPointF offset {6, 4};
        double blurRadius = 9;
        QColor color {0, 0, 0, 85};
    };

    explicit ImageReducer(QObject *parent = nullptr);
    ~ImageReducer() override;

    const QImage &inputImage() const { return m_input; }
    void setInputImage(const QImage &image);

    bool scalesImage() const { return m_scalesImage; }
    void setScalesImage(bool scales) { change(m_scalesImage, scales); }
    int maxPixelsWide() const { return m_maxPixelsWide; }
    void setMaxPixelsWide(int pixels) { change(m_maxPixelsWide, pixels); }
    int maxPixelsHigh() const { return m_maxPixelsHigh; }
    void setMaxPixelsHigh(int pixels) { change(m_maxPixelsHigh, pixels); }
    bool sharpensImage() const { return m_sharpensImage; }
    void setSharpensImage(bool sharpens) { change(m_sharpensImage, sharpens); }
    // The unsharp mask: the blur's radius in pixels and how much of the
    // difference is added back.
    double unsharpMaskRadius() const { return m_unsharpRadius; }
    double unsharpMaskIntensity() const { return m_unsharpIntensity; }
    void setUnsharpMask(double radius, double intensity);

    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw) { change(m_drawBorder, draw); }
    float borderCornerRadius() const { return m_borderCornerRadius; }
    void setBorderCornerRadius(float radius) { change(m_borderCornerRadius, radius); }
    float borderThickness() const { return m_borderThickness; }
    void setBorderThickness(float thickness) { change(m_borderThickness, thickness); }
    const QColor &borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { change(m_borderColor, color); }
    bool addsShadow() const { return m_addsShadow; }
    void setAddsShadow(bool adds) { change(m_addsShadow, adds); }
    const Shadow &shadow() const { return m_shadow; }
    void setShadow(const Shadow &shadow);

    // 1 without an input or with scaling off; else what fits both limits,
    // at most 1 (single precision, as the limits are compared).
    float scaleFactor() const;
    // The size outputBitmapImage makes: the scaled picture plus, with the
    // shadow, its offset and blur.
    int outputPixelsWide() const;
    int outputPixelsHigh() const;

    // The scaled (and sharpened) picture, without border or shadow; null
    // before an input is set.
    QImage outputImage() const;
    // The picture at the top left of a transparent bitmap of the output
    // size, under its shadow and inside its border; null without an input.
    QImage outputBitmapImage() const;

signals:
    // Every change of what the outputs would be.
    void outputChanged();

private:
    template<class T> void change(T &field, const T &value)
    {
        if constexpr (std::is_floating_point_v<T>) {
            // A value that is not a number is never the same as another.
            if (field == value && !std::isnan(field) && !std::isnan(value))
                return;
        } else if (field == value) {
            return;
        }
        field = value;
        invalidate();
    }
    void invalidate();

    QImage m_input;
    bool m_scalesImage = true;
    int m_maxPixelsWide = 400;
    int m_maxPixelsHigh = 1000;
    bool m_sharpensImage = true;
    double m_unsharpRadius = 2.5;
    double m_unsharpIntensity = 0.5;
    bool m_drawBorder = true;
    float m_borderCornerRadius = 0;
    float m_borderThickness = 2;
    QColor m_borderColor = Qt::white;
    bool m_addsShadow = true;
    Shadow m_shadow;
    // The last output, made on demand and dropped by every change.
    mutable QImage m_output;
    mutable bool m_outputIsCurrent = false;
};
