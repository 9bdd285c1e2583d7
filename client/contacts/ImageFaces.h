#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// Faces in pictures, for the contact picture: OpenCV's frontal-face Haar
// cascade, whose file (Debian's opencv-data) is looked up when first needed.
// Without a cascade file nothing is found and a line is logged once. Safe to
// call from any thread; the contact picture view calls it off the main
// thread, because a detection over a photograph takes a moment.
namespace ImageFaces {

// Low: the picture is reduced and scanned in coarse steps (quick, enough for a
// portrait); High: full size and fine steps.
enum class Accuracy { Low, High };

// The faces found, as pixel rectangles of the image (origin top left), in
// the detector's order; empty without a face, an image or a detector.
QList<QRect> facesWithAccuracy(const QImage &image, Accuracy accuracy);
// The widest face; among equally wide ones the first found; none without one.
std::optional<QRect> largestFaceWithAccuracy(const QImage &image, Accuracy accuracy);
// The image cut to exactly the widest face's rectangle (no margin, not made
// square); the image itself when no face is found.
QImage croppedAroundLargestFaceWithAccuracy(const QImage &image, Accuracy accuracy);

// The cascade file used (looked for in the folders where OpenCV's data
// packages put it); empty when none was found.
QString faceCascadePath();

} // namespace ImageFaces
