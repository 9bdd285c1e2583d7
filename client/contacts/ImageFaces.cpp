/*
 * Detects faces on a grey copy of the picture and scales the rectangles found back to the
 * picture's own pixels. The largest face is picked from that list and the crop is made from the
 * largest face, so a change to the detection reaches all three functions. The cascade's path is
 * looked up once for the process, while the classifier is loaded once in each thread. A failed
 * lookup or load is remembered as well, and from then on no faces are found there.
 */
#include "contacts/ImageFaces.h"

#include <QDebug>
#include <QFileInfo>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Where Debian's opencv-data (and a locally built OpenCV) put the cascades.
QString findFaceCascade()
{
    const QStringList folders {QStringLiteral("/usr/share/opencv4/haarcascades"),
                               QStringLiteral("/usr/share/opencv/haarcascades"),
                               QStringLiteral("/usr/local/share/opencv4/haarcascades")};
    // The first folder that has the file wins, so the order of the list is the order of
    // preference.
    for (const QString &folder : folders) {
        const QString path = folder + QStringLiteral("/haarcascade_frontalface_default.xml");
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// A classifier keeps scratch state while it scans, so each thread loads its
// own copy of the cascade (once).
cv::CascadeClassifier *threadFaceClassifier()
{
    thread_local std::unique_ptr<cv::CascadeClassifier> classifier;
    thread_local bool tried = false;
    if (!tried) {
        // Set before the attempt, so that a missing or unreadable cascade is not tried again for
        // every picture.
        tried = true;
        const QString path = ImageFaces::faceCascadePath();
        if (!path.isEmpty()) {
            auto loaded = std::make_unique<cv::CascadeClassifier>();
            try {
                if (loaded->load(path.toStdString()))
                    classifier = std::move(loaded);
            } catch (const cv::Exception &) { }
        }
        // Shared by all threads, unlike the two variables above: each thread may fail to load, but
        // only one line is logged.
        static std::once_flag warned;
        if (!classifier)
            std::call_once(warned,
                           [] { qWarning() << "No face detector: OpenCV's face cascade was not found"; });
    }
    return classifier.get();
}

// The picture as an 8-bit grey matrix, reduced so that its longer side is at
// most maxSide pixels (0: not reduced); scale is what the rectangles found
// are multiplied by to fit the picture again.
cv::Mat greyMatrix(const QImage &image, int maxSide, double *scale)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    *scale = 1.0;
    const int side = std::max(grey.width(), grey.height());
    // With maxSide 480, a picture of 1920 x 1080 becomes 480 x 270 and scale becomes 4, so a face
    // found at x 100 lies at x 400 in the picture. Smaller pictures are not enlarged.
    if (maxSide > 0 && side > maxSide) {
        grey = grey.scaled(grey.size() * (double(maxSide) / side), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        *scale = double(image.width()) / grey.width();
    }
    // This matrix only borrows the pixels of grey. It needs the image's own line length because Qt
    // pads lines to four bytes: 270 pixels take 272 bytes.
    cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                 size_t(grey.bytesPerLine()));
    // A copy of its own, because grey is destroyed on return and equalizeHist writes into the
    // matrix.
    cv::Mat matrix = view.clone();
    cv::equalizeHist(matrix, matrix);
    return matrix;
}

} // namespace

namespace ImageFaces {

QString faceCascadePath()
{
    static const QString path = findFaceCascade();
    return path;
}

QList<QRect> facesWithAccuracy(const QImage &image, Accuracy accuracy)
{
    if (image.isNull())
        return {};
    cv::CascadeClassifier *classifier = threadFaceClassifier();
    if (!classifier)
        return {};
    const bool low = accuracy == Accuracy::Low;
    double scale = 1.0;
    const cv::Mat grey = greyMatrix(image, low ? 480 : 0, &scale);
    std::vector<cv::Rect> found;
    try {
        // Low grows the search window by 15 percent a step, High by 5. The smallest face is
        // measured in the reduced picture: at scale 4, 24 pixels are 96 in the original.
        classifier->detectMultiScale(grey, found, low ? 1.15 : 1.05, low ? 4 : 6, 0,
                                     cv::Size(low ? 24 : 20, low ? 24 : 20));
    } catch (const cv::Exception &) {
        return {};
    }
    QList<QRect> faces;
    const QRect bounds = image.rect();
    for (const cv::Rect &face : found) {
        const QRect rect(qRound(face.x * scale), qRound(face.y * scale), qRound(face.width * scale),
                         qRound(face.height * scale));
        // Rounding after scaling can push an edge past the border, so the rectangle is cut to the
        // picture.
        faces.append(rect.intersected(bounds));
    }
    return faces;
}

std::optional<QRect> largestFaceWithAccuracy(const QImage &image, Accuracy accuracy)
{
    std::optional<QRect> largest;
    for (const QRect &face : facesWithAccuracy(image, accuracy)) {
        // Strictly wider only: the first of equally wide faces stays.
        if (!largest || face.width() > largest->width())
            largest = face;
    }
    return largest;
}

QImage croppedAroundLargestFaceWithAccuracy(const QImage &image, Accuracy accuracy)
{
    const std::optional<QRect> face = largestFaceWithAccuracy(image, accuracy);
    if (!face || face->isEmpty())
        return image;
    return image.copy(*face);
}

} // namespace ImageFaces
