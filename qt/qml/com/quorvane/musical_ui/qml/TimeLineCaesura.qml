import QtQuick
import com.quorvane.vemo_ui

// A caesura on the events row: its icon's left edge stands on the caesura's position.
Item {
    id: caesura

    property double viewScale: 1.0
    property int basePosition: 0
    property bool editable: false
    property bool selected: false
    // The item's place among the items of its row, as its controller gives it: items the rest of z
    // leaves level stack in this order (a row holds far fewer than 2^20 items).
    property int stackOrder: 0
    // The pointer is pressed on the item.
    readonly property bool held: caesuraArea.pressed

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    x: viewScale * basePosition
    // Above every region of the row (stacked by position), so that the row's regions draw in one
    // batch and the icons in another; among caesuras, by position, as x is.
    z: 1000000000 + basePosition + stackOrder / 1048576
    width: 11
    height: 16

    Image {
        objectName: "icon"
        x: 1
        y: 3
        width: 10
        height: 10
        source: "qrc:/images/caesura.svg"
        smooth: true
        fillMode: Image.PreserveAspectFit
    }

    MouseArea {
        id: caesuraArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        drag.target: caesura.editable ? caesura : null
        drag.axis: Drag.XAxis
        drag.smoothed: false

        onClicked: caesura.clicked()
        onDoubleClicked: caesura.doubleClicked()
        onReleased: {
            if (!drag.active)
                return
            console.debug("caesura control.x =", caesura.x)
            caesura.dragged(caesura.x / caesura.viewScale, (caesura.x + caesura.width) / caesura.viewScale)
        }
    }

    SelectionFrame {
        objectName: "selectionFrame"
        shown: caesura.selected
    }
}
