#include "uiimages/ImageResampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

double lanczos3(double x)
{
    x = std::abs(x);
    if (x >= 3)
        return 0;
    if (x < 1e-9)
        return 1;
    const double px = std::numbers::pi * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// The source pixels that make one destination pixel and their weights.
struct Contribution
{
    int first = 0;
    std::vector<float> weights;
};

std::vector<Contribution> contributions(int source, int destination)
{
    const double scale = double(destination) / source;
    // A reduction widens the filter so that every source pixel contributes.
    const double stretch = scale < 1 ? 1 / scale : 1;
    const double support = 3 * stretch;
    std::vector<Contribution> result(destination);
    for (int i = 0; i < destination; ++i) {
        const double center = (i + 0.5) / scale;
        const int first = std::max(0, int(std::floor(center - support)));
        const int last = std::min(source - 1, int(std::ceil(center + support)));
        Contribution &c = result[i];
        c.first = first;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const double w = lanczos3((j + 0.5 - center) / stretch);
            c.weights.push_back(float(w));
            sum += w;
        }
        if (sum != 0)
            for (float &w : c.weights)
                w = float(w / sum);
    }
    return result;
}

// Premultiplied pixels as four floats each, row by row.
std::vector<float> toFloats(const QImage &image)
{
    std::vector<float> values(size_t(image.width()) * image.height() * 4);
    size_t k = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            values[k++] = float(qAlpha(row[x]));
            values[k++] = float(qRed(row[x]));
            values[k++] = float(qGreen(row[x]));
            values[k++] = float(qBlue(row[x]));
        }
    }
    return values;
}

QImage fromFloats(const std::vector<float> &values, int width, int height, qreal devicePixelRatio)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    size_t k = 0;
    auto channel = [](float v, int limit) { return std::clamp(int(std::lround(v)), 0, limit); };
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Ringing may push a colour above its alpha, which premultiplied
            // pixels cannot hold.
            const int a = channel(values[k], 255);
            const int r = channel(values[k + 1], a), g = channel(values[k + 2], a),
                      b = channel(values[k + 3], a);
            row[x] = qRgba(r, g, b, a);
            k += 4;
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Slides a box of 2 radius + 1 pixels along one axis; pixels outside count as
// transparent.
void boxPass(std::vector<float> &values, int width, int height, int radius, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<float> line(size_t(length) * 4);
    const float norm = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) { return (horizontal ? size_t(l) * width + i : size_t(i) * width + l) * 4; };
        for (int i = 0; i < length; ++i)
            std::copy_n(&values[index(i)], 4, &line[size_t(i) * 4]);
        float sum[4] = {0, 0, 0, 0};
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[size_t(i) * 4 + c];
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c)
                values[index(i) + c] = sum[c] * norm;
            const int enter = i + radius + 1, leave = i - radius;
            for (int c = 0; c < 4; ++c) {
                if (enter < length)
                    sum[c] += line[size_t(enter) * 4 + c];
                if (leave >= 0)
                    sum[c] -= line[size_t(leave) * 4 + c];
            }
        }
    }
}

} // namespace

namespace ImageResampling {

QImage lanczosScaled(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width(), sh = source.height();
    const int dw = size.width(), dh = size.height();
    const std::vector<float> input = toFloats(source);

    const auto across = contributions(sw, dw);
    std::vector<float> wide(size_t(dw) * sh * 4, 0.0f);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            const Contribution &c = across[x];
            float *out = &wide[(size_t(y) * dw + x) * 4];
            for (size_t j = 0; j < c.weights.size(); ++j) {
                const float *in = &input[(size_t(y) * sw + c.first + j) * 4];
                for (int k = 0; k < 4; ++k)
                    out[k] += c.weights[j] * in[k];
            }
        }

    const auto down = contributions(sh, dh);
    std::vector<float> result(size_t(dw) * dh * 4, 0.0f);
    for (int y = 0; y < dh; ++y) {
        const Contribution &c = down[y];
        for (size_t j = 0; j < c.weights.size(); ++j) {
            const float *in = &wide[size_t(c.first + j) * dw * 4];
            float *out = &result[size_t(y) * dw * 4];
            for (int k = 0; k < dw * 4; ++k)
                out[k] += c.weights[j] * in[k];
        }
    }
    return fromFloats(result, dw, dh, image.devicePixelRatio());
}

QImage boxBlurred(const QImage &image, int radius)
{
    if (radius < 1 || image.isNull())
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<float> values = toFloats(source);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(values, source.width(), source.height(), radius, true);
        boxPass(values, source.width(), source.height(), radius, false);
    }
    return fromFloats(values, source.width(), source.height(), image.devicePixelRatio());
}

} // namespace ImageResampling
