import QtQuick
import com.quorvane.vemo_ui

// One line of the bars and beats ruler with its label; the song's end line is drawn double.
// Zooming fades beat lines in and out through fadeInMethod() and fadeOutMethod(), over half a
// second; showAtOnce() ends a fade.
Item {
    id: timeBar

    property string barLabel: ""
    property int basePos: 0
    property double viewScale: 1.0
    property bool isBar: true
    // "#282828" lightened by 2 for a bar and by 1.3 for a beat; the label of a beat by 1.6.
    property color barColor: isBar ? "#505050" : "#343434"
    property color labelColor: isBar ? "white" : "#404040"
    property bool isEndBar: false
    property bool showLabel: true
    // How far the line has faded in, 0 to 1. The line shows it in fifths, so that the lines fading
    // at one time share a few opacities, whenever each fade started, and draw together.
    property double fadeLevel: 1

    function fadeInMethod() {
        fade.stop()
        // A hidden line fades in from nothing.
        if (!timeBar.visible)
            timeBar.fadeLevel = 0
        timeBar.visible = true
        line.visible = true
        fade.to = 1
        fade.start()
    }

    // Ends any fade: the line shows fully, and the item is shown or hidden at once.
    function showAtOnce(shown) {
        fade.stop()
        timeBar.fadeLevel = 1
        line.visible = true
        timeBar.visible = shown
    }

    // Stops a fade in wherever it stands; a line already hidden stays so, with no fade.
    function fadeOutMethod() {
        if (!timeBar.visible)
            return
        fade.stop()
        fade.to = 0
        fade.start()
    }

    x: basePos * viewScale
    width: label.implicitWidth + 3 + 1
    height: parent ? parent.height : 0

    Rectangle {
        id: line
        objectName: "line"
        width: 1
        height: timeBar.height
        color: timeBar.barColor
        opacity: Math.round(timeBar.fadeLevel * 5) / 5

        Text {
            id: label
            objectName: "label"
            x: 3
            y: 10
            text: timeBar.barLabel
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: timeBar.labelColor
            visible: timeBar.showLabel
        }
    }

    Rectangle {
        objectName: "endLine"
        x: 3
        width: 3
        height: timeBar.height
        color: timeBar.barColor
        visible: timeBar.isEndBar
    }

    // One animation serves both fades; a fade out that runs to its end hides the line.
    NumberAnimation {
        id: fade
        objectName: "fade"
        target: timeBar
        property: "fadeLevel"
        duration: 500
        onFinished: {
            if (to === 0) {
                line.visible = false
                timeBar.visible = false
            }
        }
    }
}
