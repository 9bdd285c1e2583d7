#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A translucent rounded rectangle drawn behind other views (badges, overlays):
// the widget's rectangle inset by 4 points on every side, with corner radii of
// one thirtieth of the inset width and height.
class RoundedRectangle : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)
    Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)

public:
    explicit RoundedRectangle(QWidget *parent = nullptr);

    // The colour whose own alpha is replaced by alpha(); grey by default.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    // Opacity of the fill, 0.5 by default.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // While set, nothing visible is painted, whatever alpha() holds.
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // The filled shape in the widget's coordinates.
    QPainterPath roundedShape() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fillColor;
    double m_alpha = 0.5;
    bool m_transparent = false;
};
