import QtQuick

// The frame drawn over a selected or hovered item of the timeline, made only while it shows: a
// hidden item still keeps its scene-graph node, and a song's timeline holds hundreds of items of
// which few are ever framed. The frame, while made, is the loader's `item`.
Loader {
    id: frame

    property bool shown: false
    property color frameColor: "white"

    anchors.fill: parent
    active: shown
    sourceComponent: Rectangle {
        color: "transparent"
        border.width: 1
        border.color: frame.frameColor
        radius: 3
        antialiasing: true
        opacity: 0.7
    }
}
