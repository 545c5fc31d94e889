import QtQuick

// The frame drawn over a selected or hovered item of the timeline, made only while it shows: a
// hidden item still keeps its scene-graph node, and a song's timeline holds hundreds of items of
// which few are ever framed. The frame, while made, is the loader's `item`.
Loader {
    id: frame

    property bool shown: false
    property color frameColor: "white"
    property double frameRadius: 3
    property double frameOpacity: 0.7

    anchors.fill: parent
    active: shown
    sourceComponent: Rectangle {
        color: "transparent"
        border.width: 1
        border.color: frame.frameColor
        radius: frame.frameRadius
        antialiasing: true
        opacity: frame.frameOpacity
    }
}
