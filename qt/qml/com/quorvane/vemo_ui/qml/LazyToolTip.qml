import QtQuick
import com.quorvane.vemo_ui

// A control's tool tip, made only while it is wanted: holds the tip's text and delay, and makes the
// VemoToolTip when `wanted` (usually the control's hover) is true and there is text to show.
Loader {
    id: tip

    property string text: ""
    property int delay: 500
    property bool wanted: false

    anchors.fill: parent
    active: wanted && text !== ""

    sourceComponent: VemoToolTip {
        delay: tip.delay
        text: tip.text
        visible: true
    }
}
