import QtQuick
import QtQuick.Layouts
import com.quorvane.vemo_ui

// Segmented level meter with a decibel read-out. `value` is the linear level (1.0 = 0 dB);
// anything that is not above 0 shows as silence.
Item {
    id: meter

    property real value: 0.0
    property int segments: 8
    property color startColor: "green"
    property color endColor: "lightgreen"
    property color darkSegmentColor: "#444"
    property int segmentHeight: 8
    property int spacing: Math.max(Math.ceil(segmentHeight * 0.10), Math.ceil(bar.width / segments * 0.05))
    property int radius: Math.ceil(segmentHeight * 0.10)
    property bool enableInnerGlow: true
    property real minDB: -60

    // A segment and the gap after it, over the bar's whole pixels.
    readonly property real pitch: (Math.floor(bar.width) + spacing) / segments
    readonly property bool silent: !(value > 0)
    readonly property real fillFraction: silent ? 0 : Math.exp(20 * Math.log10(value) / 25)

    function interpolateColor(startColor, endColor, progress) {
        return Qt.rgba(startColor.r + (endColor.r - startColor.r) * progress,
                       startColor.g + (endColor.g - startColor.g) * progress,
                       startColor.b + (endColor.b - startColor.b) * progress,
                       startColor.a + (endColor.a - startColor.a) * progress)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2

        Item {
            id: bar
            objectName: "bar"
            Layout.fillWidth: true
            Layout.preferredHeight: meter.segmentHeight

            Repeater {
                id: segmentRepeater
                objectName: "segments"
                model: meter.segments

                Rectangle {
                    readonly property real position: index / meter.segments
                    // A segment stands for a tenth (with ten) of the range, lit in proportion to the part
                    // of it the level fills; a lit part never runs past its own segment.
                    readonly property real litWidth: position + 1 / meter.segments < meter.fillFraction
                                                     ? width
                                                     : Math.min(width, (meter.fillFraction - position)
                                                                * meter.segments * width)
                    // Each segment starts and ends on a whole pixel of the bar, so that every gap is
                    // `spacing` whole pixels wide however a renderer rounds an edge.
                    readonly property int firstPixel: Math.round(index * meter.pitch)
                    readonly property int endPixel: Math.round((index + 1) * meter.pitch) - meter.spacing

                    x: firstPixel
                    width: endPixel - firstPixel
                    height: bar.height
                    radius: meter.radius
                    color: meter.darkSegmentColor

                    Rectangle {
                        id: lit
                        objectName: "lit"
                        width: Math.max(0, parent.litWidth)
                        height: parent.height
                        radius: meter.radius
                        visible: parent.litWidth > 0
                        color: meter.interpolateColor(meter.startColor, meter.endColor, parent.position)
                    }

                    // The lit part with its inner shadow, computed instead of blurred. None over a part
                    // lit less than a pixel wide, as a level just into a segment lights it: a painted item
                    // of that size is asked to paint an image of no pixels (and the painter refuses it
                    // with warnings), visible or not, while one of no size is asked for nothing.
                    SegmentGlow {
                        objectName: "glow"
                        width: lit.width >= 1 ? lit.width : 0
                        height: lit.height
                        visible: meter.enableInnerGlow && lit.visible
                        color: "yellow"
                        partColor: lit.color
                    }
                }
            }
        }

        Text {
            objectName: "readout"
            Layout.preferredWidth: 35
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 10
            color: "silver"
            text: meter.silent ? "-∞ dB" : Math.round(20 * Math.log10(meter.value)) + " dB"
        }
    }
}
