#pragma once

#include <QSizeF>
#include <QString>
#include <QWidget>

class GridView;

// The time ruler at the left of the grid: every full hour in the short time
// of the current language, ticks at the quarters and the half hours. It
// scrolls with the content vertically; its width follows the widest hour
// label of the language (measured with two digits of margin).
class GridSideView : public QWidget
{
    Q_OBJECT

public:
    explicit GridSideView(GridView *gridView);

    GridView *gridView() const { return m_gridView; }
    QString currentLanguageCode() const { return m_languageCode; }
    // Measures the hour labels of the language; the new width reaches the
    // ruler at the grid's next document resize.
    void setCurrentLanguageCode(const QString &languageCode);
    QSizeF labelSize() const { return m_labelSize; }
    double preferredWidth() const { return m_labelSize.width(); }
    double labelHeight() const { return m_labelSize.height(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawRuler(QPainter &painter, const QRectF &dirty);

    GridView *m_gridView;
    QString m_languageCode;
    QSizeF m_labelSize;
};
