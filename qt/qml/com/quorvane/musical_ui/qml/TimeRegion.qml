import QtQuick
import com.quorvane.vemo_ui

// An event with a start and an end: a coloured bar that is moved by its body and resized by
// the handles at its two ends (just outside them on a short region, where nothing else lies). Every
// drag is reported once, on release, in timeline units.
Rectangle {
    id: region

    property double viewScale: 1.0
    property color baseColor: "#6e3493"
    property double basePosition: 0
    property double baseWidth: 150
    property bool editable: false
    property bool selected: false
    // The item's place among the items of its row, as its controller gives it: items the rest of z
    // leaves level stack in this order (a row holds far fewer than 2^20 items).
    property int stackOrder: 0
    // The region's x as last placed; resizing works from it.
    property double xPos: x
    // Zoomed out this far, a song's regions crowd the row: each draws as a plain bar in its colour and
    // border, square-cornered, and its handles, still there to be dragged, draw nothing.
    readonly property bool farOut: viewScale < 0.3
    // The handles' marks: the border colour at the region's opacity, drawn at the region's own, so that
    // they look as the border under a second opacity would and draw with the region's body.
    readonly property color markColor: farOut ? "transparent"
                                              : Qt.rgba(border.color.r, border.color.g, border.color.b, opacity)
    readonly property color handleColor: drawsItself ? markColor : "transparent"
    // The pointer is pressed on the body or a handle.
    readonly property bool held: bodyArea.pressed || rightArea.pressed || leftArea.pressed
    // Set when the strip under the region's row draws the region.
    property bool rowDraws: false
    // The row's strip draws the region, unless the pointer is on it or holds it; the region stays here
    // for the pointer and its selection frame.
    readonly property bool drawsItself: !rowDraws || held || bodyArea.containsMouse
    readonly property color fillColor: bodyArea.containsMouse ? Qt.lighter(baseColor, 1.3) : baseColor
    // Units free of other regions of the row before the region's start and after its end, as its
    // controller gives them (2147483647: none lies on that side).
    property int roomBefore: 2147483647
    property int roomAfter: 2147483647
    // An editable region shorter than four handles' width, too short for both handles and a body of two
    // handles' width between them (far out a beat is a few pixels), is body for moving: a handle's grip,
    // still a handle wide, stands just outside its end, where a user reaches for it, if no other region
    // lies there; beside another region the grip is a third of the region at that end, so that a press
    // takes the region drawn under the pointer. The handles' marks stay within it. A zoom step changes
    // this only for a region crossing that width or a gap crossing a handle's.
    readonly property bool gripsOutside: editable && width < 12
    readonly property bool leftGripOutside: gripsOutside && roomBefore * viewScale >= leftHandle.width
    readonly property bool rightGripOutside: gripsOutside && roomAfter * viewScale >= rightHandle.width
    readonly property double insideGrip: gripsOutside ? width / 3 : rightHandle.width

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end, bool adjustLeft, bool adjustRight)
    signal basePositionSet(int pos)
    signal viewScaleSet(double scale)

    // The right handle and xPos follow by their bindings, which only a drag breaks (a dragged region
    // is never given other values).
    onBasePositionSet: pos => region.basePosition = pos
    onViewScaleSet: scale => region.viewScale = scale

    x: basePosition * viewScale
    // Stacked by position, as x is, without restacking the row at every zoom.
    z: basePosition + stackOrder / 1048576
    width: baseWidth * viewScale
    height: parent ? parent.height : 50
    opacity: 0.7
    color: drawsItself ? fillColor : "transparent"
    radius: farOut ? 0 : 3
    antialiasing: !farOut
    border.width: drawsItself ? 1 : 0
    border.color: Qt.lighter(fillColor, 1.1)

    MouseArea {
        id: bodyArea
        objectName: "bodyArea"
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        drag.target: region.editable ? region : null
        drag.axis: Drag.XAxis
        drag.smoothed: false

        onClicked: region.clicked()
        onDoubleClicked: region.doubleClicked()
        onReleased: {
            if (drag.active)
                region.dragged(region.x / region.viewScale, (region.x + region.width) / region.viewScale, false, false)
        }
    }

    Rectangle {
        id: rightHandle
        objectName: "rightHandle"
        x: region.width - width
        width: 3
        height: region.height
        radius: region.radius
        color: region.handleColor

        MouseArea {
            id: rightArea
            objectName: "rightArea"
            x: region.rightGripOutside ? parent.width : parent.width - width
            width: region.rightGripOutside ? parent.width : Math.min(parent.width, region.insideGrip)
            height: parent.height
            hoverEnabled: region.editable
            cursorShape: region.editable ? Qt.SplitHCursor : Qt.ArrowCursor
            drag.target: region.editable ? rightHandle : null
            drag.axis: Drag.XAxis
            drag.smoothed: false

            onPositionChanged: {
                if (!drag.active)
                    return
                rightHandle.x = Math.max(rightHandle.x, leftHandle.x + leftHandle.width)
                region.baseWidth = (rightHandle.x + rightHandle.width) / region.viewScale
                region.x = region.xPos
            }
            onReleased: {
                if (drag.active)
                    region.dragged(region.x / region.viewScale, (region.x + region.width) / region.viewScale, false, true)
            }
        }
    }

    Rectangle {
        id: leftHandle
        objectName: "leftHandle"
        width: 3
        height: region.height
        radius: region.radius
        color: region.handleColor

        MouseArea {
            id: leftArea
            objectName: "leftArea"
            x: region.leftGripOutside ? -width : 0
            width: region.leftGripOutside ? parent.width : Math.min(parent.width, region.insideGrip)
            height: parent.height
            hoverEnabled: region.editable
            cursorShape: region.editable ? Qt.SplitHCursor : Qt.ArrowCursor
            drag.target: region.editable ? leftHandle : null
            drag.axis: Drag.XAxis
            drag.smoothed: false

            onPositionChanged: {
                if (!drag.active)
                    return
                leftHandle.x = Math.min(leftHandle.x, rightHandle.x - leftHandle.width)
                rightHandle.x -= leftHandle.x
                region.baseWidth = (rightHandle.x + rightHandle.width) / region.viewScale
                region.xPos += leftHandle.x
                region.x = region.xPos
            }
            onReleased: {
                if (!drag.active)
                    return
                const end = (region.x + region.width) / region.viewScale
                region.dragged(Math.min(region.x / region.viewScale, end - 3), end, true, false)
            }
        }
    }

    SelectionFrame {
        objectName: "selectionFrame"
        shown: region.selected
    }
}
