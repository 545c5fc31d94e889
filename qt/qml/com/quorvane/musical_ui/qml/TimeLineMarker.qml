import QtQuick
import com.quorvane.vemo_ui

// A text label on one of the label rows (markers, keys, tempos, meters). When the next label
// of its row leaves no room it shrinks to a diamond on its position, with the text as a tooltip.
// Marker texts come from shared change logs, so the label and the tooltip show them as plain text.
Item {
    id: marker

    property double viewScale: 1.0
    property int basePosition: 0
    property string labelText: "Label"
    property bool visibleLabel: true
    property int diamondSize: 8
    property int diamondHeight: 4
    property color textColorDefault: "white"
    property color textColorHover: "white"
    property color backgroundColorDefault: "#404040"
    property color backgroundColorHover: "white"
    property bool editable: false
    property bool selected: false
    // The item's place among the items of its row, as its controller gives it: items the rest of z
    // leaves level stack in this order (a row holds far fewer than 2^20 items).
    property int stackOrder: 0
    property bool doHighlight: true

    // The pointer is pressed on the label or the diamond.
    readonly property bool held: labelArea.pressed || diamondArea.pressed
    readonly property bool highlighted: doHighlight && editable && (labelArea.containsMouse || diamondArea.containsMouse)

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    function reportDrag() {
        if (marker.editable)
            marker.dragged(marker.x / marker.viewScale, (marker.x + marker.width) / marker.viewScale)
    }

    x: viewScale * basePosition
    z: 16000 + stackOrder / 1048576
    width: labelMetrics.advanceWidth(labelText) + 5
    height: visibleLabel ? 20 : diamondHeight

    FontMetrics {
        id: labelMetrics
        font: label.font
    }

    Text {
        id: label
        objectName: "label"
        y: -2
        height: marker.height
        text: marker.labelText + " "
        textFormat: Text.PlainText
        font.pixelSize: 10
        verticalAlignment: Text.AlignVCenter
        color: marker.highlighted ? marker.textColorHover : marker.textColorDefault
        visible: marker.visibleLabel
    }

    SelectionFrame {
        objectName: "labelFrame"
        shown: (marker.selected && marker.visibleLabel) || (marker.editable && labelArea.containsMouse)
        frameColor: labelArea.containsMouse && marker.editable && !marker.selected ? "gray" : "white"
    }

    MouseArea {
        id: labelArea
        objectName: "labelArea"
        anchors.fill: parent
        visible: marker.visibleLabel
        hoverEnabled: true
        cursorShape: marker.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
        drag.target: marker.editable ? marker : null
        drag.axis: Drag.XAxis
        drag.smoothed: false

        onClicked: {
            if (marker.editable)
                marker.clicked()
        }
        onDoubleClicked: marker.doubleClicked()
        onReleased: {
            if (drag.active)
                marker.reportDrag()
        }
    }

    Rectangle {
        id: diamond
        objectName: "diamond"
        x: -marker.diamondSize / 2
        y: marker.height / 2 + marker.diamondHeight / 2
        width: marker.diamondSize
        height: marker.diamondSize
        rotation: 45
        border.color: "#515151"
        color: marker.highlighted ? marker.backgroundColorHover : marker.backgroundColorDefault
        visible: !marker.visibleLabel

        SelectionFrame {
            objectName: "diamondFrame"
            shown: marker.selected && !marker.visibleLabel
            frameRadius: 1
            frameOpacity: 1
        }

        MouseArea {
            id: diamondArea
            objectName: "diamondArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: marker.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
            drag.target: marker.editable ? marker : null
            drag.axis: Drag.XAxis
            drag.smoothed: false

            onClicked: {
                if (marker.editable)
                    marker.clicked()
            }
            onReleased: {
                if (drag.active)
                    marker.reportDrag()
            }
        }
    }

    // The diamond's tool tip, made only while the pointer is over the diamond.
    Loader {
        objectName: "toolTip"
        active: diamondArea.containsMouse

        sourceComponent: VemoToolTip {
            y: marker.y - 1.1 * height
            text: marker.labelText
            visible: true
        }
    }
}
