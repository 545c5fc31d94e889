import QtQuick
import QtTest
import com.quorvane.vemo_ui

// The bubble button's highlight and toggled tint as drawn: the same pixels on every Qt Quick backend
// (this document also runs on a virtual X server, where Qt Quick draws with OpenGL).
Item {
    id: host

    width: 100
    height: 100

    Component {
        id: bubbleComponent
        // The icon: an opaque square in the icons' grey, #e8e8e8.
        BubbleButton { hoverEnabled: false; imageSource: Qt.resolvedUrl("square.svg") }
    }

    TestCase {
        name: "BubbleButtonLook"
        when: windowShown

        // The pixel drawn at (`x`, `y`) of `item`, as 0-255 channels.
        function pixel(item, x, y) {
            const point = item.mapToItem(host, x, y)
            const colour = grabImage(host).pixel(Math.floor(point.x), Math.floor(point.y))
            return [colour.r * 255, colour.g * 255, colour.b * 255]
        }

        function compareColour(actual, expected, what) {
            for (let channel = 0; channel < 3; ++channel)
                fuzzyCompare(actual[channel], expected[channel], 3, what + ": " + actual + " for " + expected)
        }

        // The face's dark greys (black at the top to #333333 at the bottom) recoloured in the highlight's
        // hue, its saturation 0.87 and a tenth of the way to white, near the top and the bottom.
        function test_highlight_data() {
            return [
                { tag: "no highlight", radiant: false, step: 0, top: [2, 2, 2], bottom: [48, 48, 48] },
                { tag: "hue step 0", radiant: true, step: 0, top: [4, 38, 52], bottom: [9, 95, 129] },
                { tag: "hue step 8", radiant: true, step: 8, top: [4, 33, 52], bottom: [9, 84, 129] },
                { tag: "hue step 16", radiant: true, step: 16, top: [4, 29, 52], bottom: [9, 72, 129] }
            ]
        }

        function test_highlight(data) {
            const bubble = createTemporaryObject(bubbleComponent, host, { radiant: data.radiant })
            const glow = findChild(bubble, "radiantGlow")
            const swing = findChild(bubble, "hueSwing")
            compare(swing.running, data.radiant)
            swing.running = false
            glow.hueStep = data.step
            compareColour(pixel(bubble, 3, 2), data.top, "top")
            compareColour(pixel(bubble, 3, 49), data.bottom, "bottom")
        }

        // Toggled, a button that colours its toggled icon shows it in the hue 0.547, saturation 0.82,
        // three tenths of the way to black.
        function test_toggled_tint_data() {
            return [
                { tag: "not toggled", toggled: false, colorToggledOn: true, colour: [232, 232, 232] },
                { tag: "toggled, not coloured", toggled: true, colorToggledOn: false, colour: [232, 232, 232] },
                { tag: "toggled and coloured", toggled: true, colorToggledOn: true, colour: [86, 196, 238] }
            ]
        }

        function test_toggled_tint(data) {
            const bubble = createTemporaryObject(bubbleComponent, host,
                                                 { toggled: data.toggled, colorToggledOn: data.colorToggledOn })
            const icon = findChild(bubble, "icon")
            tryCompare(icon, "status", Image.Ready, loadedMachineWait)
            compareColour(pixel(icon, icon.width / 2, icon.height / 2), data.colour, "the icon's centre")
        }
    }
}
