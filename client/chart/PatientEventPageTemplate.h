#pragma once

#include <QRectF>
#include <QSizeF>

// Where the regions of a page lie, in points within the page's printable
// area (origin at its top left).
struct PatientEventPageTemplate
{
    QRectF dateHeaderFrame;
    QRectF createdHeaderFrame;
    QRectF separatorFrame;
    QRectF bodyFrame;
    QRectF pageNumberFooterFrame;

    static PatientEventPageTemplate forPrintableSize(const QSizeF &size);
};
