#include "uiimages/ImageResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// A pixel's four channels, summed side by side as one vector (GCC's and
// Clang's vector extension): one multiply and add per pixel and tap, where
// the compiler would otherwise vectorise across the taps with shuffles.
typedef float Channels __attribute__((vector_size(16)));

Channels loadChannels(const float *floats)
{
    Channels channels;
    std::memcpy(&channels, floats, sizeof channels);
    return channels;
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
            // The ends of the range may lie outside the filter: no work
            // for pixels that add nothing.
            if (w == 0 && c.weights.empty()) {
                c.first = j + 1;
                continue;
            }
            c.weights.push_back(float(w));
            sum += w;
        }
        while (!c.weights.empty() && c.weights.back() == 0)
            c.weights.pop_back();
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

    // Across first, a source row at a time (its pixels taken apart into
    // floats once, in a row buffer), into a row of floats per source row;
    // then down, a destination row at a time, made from the rows its filter
    // reaches and written out at once: no float copy of the whole source,
    // and the downward pass runs along whole rows. A pixel's floats are
    // blue, green, red, alpha; across, the four are summed side by side.
    const auto across = contributions(sw, dw);
    const size_t rowFloats = size_t(dw) * 4;
    std::vector<float> wide(rowFloats * sh);
    std::vector<float> row(size_t(sw) * 4);
    for (int y = 0; y < sh; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < sw; ++x) {
            row[4 * size_t(x)] = float(in[x] & 0xff);
            row[4 * size_t(x) + 1] = float((in[x] >> 8) & 0xff);
            row[4 * size_t(x) + 2] = float((in[x] >> 16) & 0xff);
            row[4 * size_t(x) + 3] = float(in[x] >> 24);
        }
        float *out = &wide[rowFloats * y];
        for (int x = 0; x < dw; ++x) {
            const Contribution &c = across[x];
            const float *pixels = &row[4 * size_t(c.first)];
            const float *weights = c.weights.data();
            const size_t taps = c.weights.size();
            Channels sum = {0, 0, 0, 0};
            for (size_t j = 0; j < taps; ++j, pixels += 4)
                sum += weights[j] * loadChannels(pixels);
            std::memcpy(out + 4 * x, &sum, sizeof sum);
        }
    }

    // A picture without alpha stays without: its copies draw and print
    // without blending or a mask.
    const bool opaque = !image.hasAlphaChannel();
    QImage result(dw, dh, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const auto down = contributions(sh, dh);
    std::vector<float> line(rowFloats);
    // Clamped, then rounded to the nearest whole value.
    const auto rounded = [](float v, float limit) { return int(std::min(std::max(v, 0.0f), limit) + 0.5f); };
    for (int y = 0; y < dh; ++y) {
        const Contribution &c = down[y];
        std::fill(line.begin(), line.end(), 0.0f);
        for (size_t j = 0; j < c.weights.size(); ++j) {
            const float w = c.weights[j];
            const float *in = &wide[rowFloats * size_t(c.first + int(j))];
            for (size_t k = 0; k < rowFloats; ++k)
                line[k] += w * in[k];
        }
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            const float *v = &line[4 * size_t(x)];
            // Ringing may push a colour above its alpha, which premultiplied
            // pixels cannot hold.
            const int a = opaque ? 255 : rounded(v[3], 255);
            const float limit = float(a);
            out[x] = qRgba(rounded(v[2], limit), rounded(v[1], limit), rounded(v[0], limit), a);
        }
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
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
