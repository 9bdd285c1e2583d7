#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

// Pictures of a file's content: images read scaled down, a PDF's first page
// rendered, at most the requested size and in the file's proportions. Other
// kinds give no picture, or the desktop's icon for the file at the requested
// size when systemIconOnFailure is set (a plain page when the desktop's icon
// theme has none). Icon mode (asIcon) gives the same
// content picture: the desktop draws no document frame around thumbnails.
//
// The desktop icon needs a QGuiApplication and is always made on the main
// thread (an immediate call from another thread waits for the main thread).
namespace QuickLook {

using CompletionHandler = std::function<void(const QImage &image)>;

// The size of every blob thumbnail: 256 by 256, whatever the size type.
QSize sizeForCorvanThumbnailSize(qint64 sizeType);

// Made on the calling thread; a null image when there is no picture.
QImage imageWithPreviewOfFileAtURL(const QUrl &url, const QSize &size, bool asIcon, bool systemIconOnFailure);
QImage imageWithPreviewOfFileAtPath(const QString &path, const QSize &size, bool asIcon,
                                    bool systemIconOnFailure);
QImage blobThumbnailOfOfFileAtURL(const QUrl &url, qint64 sizeType);

// Made on a thread of the global thread pool and handed to the completion on
// the main thread (the application's thread). An empty URL is answered at
// once, on the calling thread, with a null image. An empty completion is
// allowed; nothing is delivered then.
void makeImageWithPreviewOfFileAtURL(const QUrl &url, const QSize &size, bool asIcon,
                                     bool systemIconOnFailure, CompletionHandler completion);
void makeBlobThumbnailOfFileAtURL(const QUrl &url, qint64 sizeType, CompletionHandler completion);

} // namespace QuickLook
