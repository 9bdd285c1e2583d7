#include "billing/stats/StatsChartView.h"

#include <QMouseEvent>

StatsChartView::StatsChartView(QChart *chart, QWidget *parent)
    : QChartView(chart, parent)
{
    setRenderHint(QPainter::Antialiasing);
}

void StatsChartView::mousePressEvent(QMouseEvent *event)
{
    m_pointPressed = false;
    QChartView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !m_pointPressed)
        emit pressedBesidePoints();
}
