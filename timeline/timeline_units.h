#pragma once

#include <QtGlobal>

namespace vemo::qt {

// Ticks in one unit of the timeline's width: at zoom 1.0 a unit is one pixel.
inline constexpr double kTicksPerUnit = 25.0;

// The document that draws a marker: its diamond and its label.
inline constexpr const char* kMarkerDocumentUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLineMarker.qml";

// The items of the timeline draw what lies in the view and an eighth of its width either side of it.
// Far out the view alone holds several times what it holds at 1.0 and every item in reach follows
// each zoom step; the catch-up before each frame gives items to whatever a move brought in, so a
// wider margin would only cost.
inline constexpr int kReachMarginDivisor = 8;

// Whole pixels as an item's x and width read through a property (QmlController::X and Right): the
// value rounded half away from zero, as QVariant converts a double to an int. Thinning counts every
// line and label of a song at every zoom step, so this does without a QVariant.
inline int WholePixels(double value)
{
    return static_cast<int>(qRound64(value));
}

} // namespace vemo::qt
