#pragma once

#include <QImage>
#include <QSize>

// Resampling that Qt does not offer: Qt scales with a bilinear filter, which
// blurs and aliases strong reductions; photographs and scans are reduced with
// a Lanczos filter (three lobes) instead.
namespace ImageResampling {

// The image resampled to the size in pixels, as premultiplied ARGB (RGB32
// for an image without alpha); the device pixel ratio is kept. A null image for a null image or an empty
// size.
QImage lanczosScaled(const QImage &image, const QSize &size);

// The image blurred by three passes of a box filter of the radius in pixels
// (close to a Gaussian of that radius); the image itself for a radius below 1.
QImage boxBlurred(const QImage &image, int radius);

} // namespace ImageResampling
