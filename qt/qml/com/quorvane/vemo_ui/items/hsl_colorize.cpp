/*
 * Recolours colours and images into one hue. Each colour's HSL lightness is moved towards white or
 * black by the tint's lightness share. The colour is then rebuilt from the tint's hue and
 * saturation with the usual HSL-to-RGB conversion. Images are converted to 8-bit premultiplied
 * pixels, and each pixel is unpremultiplied, recoloured and multiplied by its kept alpha again.
 */
#include "hsl_colorize.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vemo::qt {
namespace {

// Lower bound on alpha when unpremultiplying, so a fully transparent pixel divides by a small
// number instead of zero.
constexpr double kMinAlpha = 1.0 / 256.0;

// One channel of the colour whose lightness and saturation give `low` and `high`: `h` is the hue
// moved by a third for red, as it is for green and back by a third for blue.
double Channel(double low, double high, double h)
{
    // Only the fractional part counts, so a hue moved a third past either end wraps back into 0 to
    // 1.
    h -= std::floor(h);
    if (6.0 * h < 1.0)
        return low + (high - low) * 6.0 * h;
    if (2.0 * h < 1.0)
        return high;
    if (3.0 * h < 2.0)
        return low + (high - low) * (2.0 / 3.0 - h) * 6.0;
    return low;
}

std::array<double, 3> FromHsl(double h, double s, double l)
{
    if (s <= 0.0)
        return {l, l, l};
    // Example: l 0.25 and s 1 give high 0.5 and low 0; l 0.75 and s 1 give high 1 and low 0.5.
    const double high = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double low = 2.0 * l - high;
    return {Channel(low, high, h + 1.0 / 3.0), Channel(low, high, h), Channel(low, high, h - 1.0 / 3.0)};
}

// The recoloured straight colour of a straight colour, each channel 0 to 1.
std::array<double, 3> Recoloured(double red, double green, double blue, const HslTint& tint)
{
    const double ownLightness = 0.5 * (std::max({red, green, blue}) + std::min({red, green, blue}));
    // Example: own lightness 0.4 and tint lightness -0.5 give 0.4 + (0 - 0.4) * 0.5 = 0.2; tint
    // lightness 0 keeps 0.4.
    const double target = tint.lightness < 0.0 ? 0.0 : 1.0;
    const double share = std::abs(tint.lightness);
    return FromHsl(tint.hue, tint.saturation, ownLightness + (target - ownLightness) * share);
}

int Byte(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

} // namespace

QColor Colorized(const QColor& color, const HslTint& tint)
{
    const auto [red, green, blue] = Recoloured(color.redF(), color.greenF(), color.blueF(), tint);
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            color.alphaF());
}

QImage Colorized(const QImage& image, const HslTint& tint)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const double alpha = qAlpha(pixel) / 255.0;
            // A transparent pixel's recoloured channels are multiplied by alpha 0 below, so it
            // stays fully transparent whatever the recolouring gives.
            const double straight = 255.0 * std::max(alpha, kMinAlpha);
            const auto [red, green, blue] =
                Recoloured(qRed(pixel) / straight, qGreen(pixel) / straight, qBlue(pixel) / straight, tint);
            line[x] = qRgba(Byte(red * alpha), Byte(green * alpha), Byte(blue * alpha), qAlpha(pixel));
        }
    }
    return result;
}

QColor HslColorize::color(const QColor& color, double hue, double saturation, double lightness) const
{
    return Colorized(color, HslTint{hue, saturation, lightness});
}

} // namespace vemo::qt
