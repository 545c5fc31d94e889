#pragma once

#include <QVariant>

namespace vemo::qt {

// Ticks in one unit of the timeline's width: at zoom 1.0 a unit is one pixel.
inline constexpr double kTicksPerUnit = 25.0;

// The document that draws a marker: its diamond and its label.
inline constexpr const char* kMarkerDocumentUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLineMarker.qml";

// Whole pixels as an item's x and width read through a property (QmlController::X and Right).
inline int WholePixels(double value)
{
    return QVariant(value).toInt();
}

} // namespace vemo::qt
