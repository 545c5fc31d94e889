/*
 * Renders a level meter segment as a premultiplied image. It is a flat part colour whose four
 * corner pixels have reduced coverage, blended towards a glow colour by a Gaussian blur of the
 * border rows and columns. The blur is computed once per axis, and each pixel's glow share is the
 * product of its column and row values. That product is scaled by the glow alpha and by one minus
 * the corner coverage. SegmentGlow rebuilds this image on every paint at the item's rounded size
 * and draws it over its bounding rectangle.
 */
#include "segment_glow.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vemo::qt {
namespace {

// Coverage of each corner pixel; it also caps the glow share at 1 - 0.67 = 0.33 of the glow alpha.
constexpr double kCornerCoverage = 0.67;
constexpr int kTaps = 32;
// With this step the 32 taps run from -21.5 to -21.5 + 31 * 43/31 = 21.5 pixels, symmetric around
// the sampled pixel centre.
constexpr double kTapStep = 43.0 / 31.0;
constexpr double kFirstTap = -21.5;
constexpr double kDeviation = 23.0 / 3.3333;

// The Gaussian weights of the blur's taps, summing to one.
const std::array<double, kTaps>& TapWeights()
{
    // Built once on first use; dividing by the total makes a constant input blur to the same
    // constant.
    static const std::array<double, kTaps> weights = [] {
        std::array<double, kTaps> result{};
        double total = 0.0;
        for (int tap = 0; tap < kTaps; ++tap) {
            const double offset = kFirstTap + tap * kTapStep;
            result[tap] = std::exp(-offset * offset / (2.0 * kDeviation * kDeviation));
            total += result[tap];
        }
        for (double& weight : result)
            weight /= total;
        return result;
    }();
    return weights;
}

double IsBorder(double index, double count)
{
    // Only the first and last index count as border, so an axis one pixel long is all border.
    return (index == 0.0 || index == count - 1.0) ? 1.0 : 0.0;
}

// Linearly filtered read, clamped to the edges, of "this pixel is a border pixel" along one axis.
double BorderSample(double position, double count)
{
    // Texel centres sit at half pixels, and clamping repeats the edge texel past either end.
    // Example: count 4 and position 1.0 give texel 0.5, mixing border 1 and interior 0 into 0.5.
    const double texel = std::clamp(position - 0.5, 0.0, count - 1.0);
    const double first = std::floor(texel);
    const double fraction = texel - first;
    return IsBorder(first, count) * (1.0 - fraction) + IsBorder(std::min(first + 1.0, count - 1.0), count) * fraction;
}

// The blurred border share at each pixel centre of an axis `count` pixels long.
std::vector<double> BlurredBorder(int count)
{
    const auto& weights = TapWeights();
    std::vector<double> result(static_cast<std::size_t>(count));
    for (int pixel = 0; pixel < count; ++pixel) {
        double sum = 0.0;
        for (int tap = 0; tap < kTaps; ++tap)
            sum += weights[tap] * BorderSample(pixel + 0.5 + kFirstTap + tap * kTapStep, count);
        result[static_cast<std::size_t>(pixel)] = sum;
    }
    return result;
}

int Channel(double value)
{
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

} // namespace

QImage SegmentGlowImage(QSize pixels, const QColor& partColor, const QColor& glowColor)
{
    // Zero or negative sizes become one pixel, so the image and the per-axis tables are never
    // empty.
    const int width = std::max(pixels.width(), 1);
    const int height = std::max(pixels.height(), 1);
    const std::vector<double> across = BlurredBorder(width);
    const std::vector<double> down = BlurredBorder(height);
    const double partAlpha = partColor.alphaF();
    const double glowStrength = (1.0 - kCornerCoverage) * glowColor.alphaF();
    const double part[3] = {partColor.redF() * partAlpha, partColor.greenF() * partAlpha, partColor.blueF() * partAlpha};
    // Both colours are premultiplied by the part's alpha because the result keeps the part's
    // alpha; the glow's own alpha only scales its share.
    const double glow[3] = {glowColor.redF() * partAlpha, glowColor.greenF() * partAlpha, glowColor.blueF() * partAlpha};

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double share =
                glowStrength * across[static_cast<std::size_t>(x)] * down[static_cast<std::size_t>(y)];
            // Only the four corner pixels get partial coverage, applied to colour and alpha alike
            // so the pixel stays premultiplied.
            const bool corner = IsBorder(x, width) > 0.0 && IsBorder(y, height) > 0.0;
            const double coverage = corner ? kCornerCoverage : 1.0;
            double mixed[3];
            for (int c = 0; c < 3; ++c)
                mixed[c] = (part[c] + (glow[c] - part[c]) * share) * coverage;
            line[x] = qRgba(Channel(mixed[0]), Channel(mixed[1]), Channel(mixed[2]), Channel(partAlpha * coverage));
        }
    }
    return image;
}

SegmentGlow::SegmentGlow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SegmentGlow::SetColor(const QColor& value)
{
    // Equal colours skip the repaint and the signal.
    if (value == color)
        return;
    color = value;
    update();
    emit colorChanged();
}

void SegmentGlow::SetPartColor(const QColor& value)
{
    if (value == partColor)
        return;
    partColor = value;
    update();
    emit partColorChanged();
}

void SegmentGlow::paint(QPainter* painter)
{
    // The item size is rounded to whole pixels, and the image is rebuilt on each paint.
    const QSize pixels(static_cast<int>(std::floor(width() + 0.5)), static_cast<int>(std::floor(height() + 0.5)));
    painter->drawImage(boundingRect(), SegmentGlowImage(pixels, partColor, color));
}

} // namespace vemo::qt
