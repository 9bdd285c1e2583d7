#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QMimeData;

// What the picture wells of the page layout and the full-screen layout make
// of what is dropped on them, and how they fit and drag their pictures.
namespace PictureDrops {

// The largest rectangle of the size's proportions in the area, centred;
// empty for an empty size or area.
QRectF maximalRectWithoutChangingAspect(const QSizeF &size, const QRectF &area);

// A picture of the file: the image itself (turned as its camera recorded;
// a large one read at a half, quarter or eighth of its size, no smaller than
// 1000 pixels a side: no well uses more), else its first page for a PDF,
// else the desktop's icon for it. Nothing for a link, a pipe, a device or a
// socket, which are never opened.
QImage pictureOfFile(const QString &path);
// A picture of dropped image or PDF data (the first page); null when it makes
// none.
QImage pictureOfData(const QMimeData *data);

// A drag's image: the picture at half opacity, at that size.
QImage dragImage(const QImage &picture, const QSizeF &size);

} // namespace PictureDrops
