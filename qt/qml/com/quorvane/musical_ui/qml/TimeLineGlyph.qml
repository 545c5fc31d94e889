import QtQuick
import com.quorvane.vemo_ui

// A sound-effect or OSC cue: an icon centred on the cue's position. A drop reports the unit
// under the icon's centre, rounded, as both ends, so a cue dropped where it was stays there.
Item {
    id: glyph

    property double viewScale: 1
    property int basePosition: 0
    property bool editable: false
    property bool selected: false
    // The item's place among the items of its row, as its controller gives it: items the rest of z
    // leaves level stack in this order (a row holds far fewer than 2^20 items).
    property int stackOrder: 0
    // The pointer is pressed on the item.
    readonly property bool held: glyphArea.pressed
    property alias glyphPath: icon.source
    property bool enableOsc: true

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    x: viewScale * basePosition - 10
    z: 5000 + stackOrder / 1048576
    width: 20
    height: 20

    Image {
        id: icon
        objectName: "icon"
        anchors.fill: parent
        source: "qrc:/images/sfx.svg"
        smooth: true
        fillMode: Image.PreserveAspectFit
        opacity: glyph.enableOsc ? 1 : 0.3
    }

    MouseArea {
        id: glyphArea
        objectName: "mouseArea"
        anchors.fill: parent
        enabled: glyph.editable
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        drag.target: glyph
        drag.axis: Drag.XAxis
        drag.smoothed: false

        onClicked: glyph.clicked()
        onDoubleClicked: {
            if (glyph.enableOsc)
                glyph.doubleClicked()
        }
        onReleased: {
            if (!drag.active)
                return
            const centre = Math.round((glyph.x + 10) / glyph.viewScale)
            glyph.dragged(centre, centre)
        }
    }

    SelectionFrame {
        objectName: "selectionFrame"
        shown: glyph.selected
    }
}
