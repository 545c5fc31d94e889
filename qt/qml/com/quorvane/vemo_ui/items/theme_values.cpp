/*
 * Builds the theme's fonts: a default QFont set to the given pixel size, made bold on request.
 */
#include "theme_values.h"

namespace vemo::qt {

ThemeValues::ThemeValues(QQuickItem* parent) : QQuickItem(parent) {}

QFont ThemeValues::PixelFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    if (bold)
        font.setBold(true);
    return font;
}

} // namespace vemo::qt
