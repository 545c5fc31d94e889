import QtQuick
import com.quorvane.vemo_ui

// Raised edge: light on the left and top, dark on the right and (just below) the bottom.
// The colours are shades of `face_color`, by default the parent's `color`; a parent without one gives
// transparent lines, unless `face_color` is given. The bevel fills itself with `bgcolor` only while
// `bgvisible` is set.
Rectangle {
    id: bevel

    property int bevel_width: 1
    property color face_color: bevel.parent && bevel.parent.color !== undefined
                               ? bevel.parent.color : "transparent"
    property color bevel_dark_color: Qt.lighter(bevel.face_color, 0.9)
    property color bevel_light_color: Qt.lighter(bevel.face_color, 1.3)
    property bool hide_left: false
    property bool hide_top: false
    property bool hide_bottom: false
    property color bgcolor: "white"
    property bool bgvisible: false

    anchors.fill: parent
    color: bgvisible ? bgcolor : "transparent"

    VemoTheme { id: theme }

    Rectangle {
        objectName: "rightLine"
        x: bevel.width - theme.bevel_width
        width: theme.bevel_width
        height: bevel.height
        color: bevel.bevel_dark_color
    }
    Rectangle {
        objectName: "leftLine"
        width: theme.bevel_width
        height: bevel.height
        color: bevel.bevel_light_color
        visible: !bevel.hide_left
    }
    Rectangle {
        objectName: "topLine"
        width: bevel.width
        height: theme.bevel_width
        color: bevel.bevel_light_color
        visible: !bevel.hide_top
    }
    Rectangle {
        objectName: "bottomLine"
        y: bevel.height
        width: bevel.width
        height: bevel.bevel_width
        color: bevel.bevel_dark_color
        visible: !bevel.hide_bottom
    }
}
