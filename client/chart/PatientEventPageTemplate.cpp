#include "chart/PatientEventPageTemplate.h"

#include <algorithm>

PatientEventPageTemplate PatientEventPageTemplate::forPrintableSize(const QSizeF &size)
{
    const double width = size.width();
    const double height = size.height();
    PatientEventPageTemplate t;
    t.dateHeaderFrame = QRectF(0, 0, width * 0.55, 42);
    t.createdHeaderFrame = QRectF(width * 0.55, 0, width * 0.45, 42);
    t.separatorFrame = QRectF(0, 46, width, 1);
    t.pageNumberFooterFrame = QRectF(0, std::max(0.0, height - 14), width, 14);
    t.bodyFrame = QRectF(0, 56, width, std::max(0.0, height - 56 - 22));
    return t;
}
