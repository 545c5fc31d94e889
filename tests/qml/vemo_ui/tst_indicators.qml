import QtQuick
import QtTest
import com.quorvane.vemo_ui

Item {
    id: host

    width: 400
    height: 200

    // Black, so that the gaps between segments read as unlit.
    Rectangle {
        id: backdrop
        width: 400
        height: 30
        color: "black"
    }

    Component {
        id: placedMeter
        VolumeIndicatorSegmented {
            height: 20
            segments: 10
        }
    }

    Component {
        id: meterComponent
        VolumeIndicatorSegmented {
            width: 300
            height: 20
            segments: 10
        }
    }

    TestCase {
        name: "LevelMeter"
        when: windowShown

        function litWidths(meter) {
            const repeater = findChild(meter, "segments")
            const widths = []
            for (let i = 0; i < repeater.count; ++i) {
                const lit = findChild(repeater.itemAt(i), "lit")
                widths.push(lit.visible ? lit.width : 0)
            }
            return widths
        }

        function test_fill_and_readout_data() {
            return [
                { tag: "full scale", value: 1.0, full: 10, partial: -1, readout: "0 dB" },
                { tag: "half (-6 dB)", value: 0.5, full: 7, partial: 7, readout: "-6 dB" },
                { tag: "silence", value: 0, full: 0, partial: -1, readout: "-∞ dB" },
                { tag: "below zero", value: -0.5, full: 0, partial: -1, readout: "-∞ dB" },
                { tag: "not a number", value: NaN, full: 0, partial: -1, readout: "-∞ dB" },
                { tag: "above 0 dB", value: 2.0, full: 10, partial: -1, readout: "6 dB" }
            ]
        }

        function test_fill_and_readout(data) {
            const meter = createTemporaryObject(meterComponent, host, { value: data.value })
            const repeater = findChild(meter, "segments")
            const widths = litWidths(meter)
            for (let i = 0; i < 10; ++i) {
                const segmentWidth = repeater.itemAt(i).width
                if (i < data.full)
                    fuzzyCompare(widths[i], segmentWidth, 0.001, "segment " + i)
                else if (i === data.partial)
                    verify(widths[i] > 0 && widths[i] < segmentWidth, "segment " + i)
                else
                    compare(widths[i], 0, "segment " + i)
            }
            compare(findChild(meter, "readout").text, data.readout)
        }

        function test_partial_segment_width() {
            const meter = createTemporaryObject(meterComponent, host, { value: 0.5 })
            const bar = findChild(meter, "bar")
            const f = Math.exp(20 * Math.log10(0.5) / 25)
            const repeater = findChild(meter, "segments")
            fuzzyCompare(litWidths(meter)[7], (f - 0.7) * 10 * repeater.itemAt(7).width, 0.001)
            compare(repeater.itemAt(1).x, Math.round(meter.pitch))
            compare(repeater.itemAt(0).width, Math.round(meter.pitch) - meter.spacing)
            compare(repeater.itemAt(9).x + repeater.itemAt(9).width, Math.floor(bar.width))
        }

        // At full scale the software renderer draws ten separate runs of lit pixels along the bar,
        // whatever the meter's width and however its place falls between pixels.
        function test_ten_separate_segments_data() {
            return [
                { tag: "150 wide", x: 0, width: 150 },
                { tag: "173 wide at x 0.4", x: 0.4, width: 173 },
                { tag: "219.5 wide at x 0.5", x: 0.5, width: 219.5 },
                { tag: "300 wide", x: 0, width: 300 }
            ]
        }

        function test_ten_separate_segments(data) {
            const meter = createTemporaryObject(placedMeter, backdrop, { x: data.x, width: data.width, value: 1.0 })
            const bar = findChild(meter, "bar")
            waitForRendering(meter, loadedMachineWait)
            const middle = bar.mapToItem(backdrop, 0, bar.height / 2)
            const end = bar.mapToItem(backdrop, bar.width, 0).x
            const image = grabImage(backdrop)
            let runs = 0
            let lit = false
            for (let x = Math.floor(middle.x); x <= Math.ceil(end); ++x) {
                const now = image.pixel(x, Math.floor(middle.y)).g * 255 > 90
                runs += now && !lit ? 1 : 0
                lit = now
            }
            compare(runs, 10)
        }

        function test_colours_and_glow() {
            const meter = createTemporaryObject(meterComponent, host, { value: 1.0 })
            const repeater = findChild(meter, "segments")
            compare(String(findChild(repeater.itemAt(0), "lit").color), String(Qt.color("green")))
            const last = meter.interpolateColor(Qt.color("green"), Qt.color("lightgreen"), 0.9)
            compare(String(findChild(repeater.itemAt(9), "lit").color), String(last))
            verify(findChild(repeater.itemAt(0), "glow").visible)
            meter.enableInnerGlow = false
            verify(!findChild(repeater.itemAt(0), "glow").visible)
            verify(findChild(repeater.itemAt(0), "lit").visible)
        }

        // A level that falls just into a segment lights a third of a pixel of it: the frames drawn after
        // it say nothing on standard error.
        function test_a_sliver_lit_draws_quietly() {
            failOnWarning(/.*/)
            const meter = createTemporaryObject(placedMeter, backdrop, { width: 300, value: 1.0 })
            waitForRendering(meter, loadedMachineWait)
            const segment = findChild(meter, "segments").itemAt(7)
            // The fill that lights segment 7 (0.7 to 0.8 of the range) over 0.3 pixels.
            const fill = 0.7 + 0.3 / segment.width / 10
            meter.value = Math.pow(10, 25 * Math.log(fill) / 20)
            fuzzyCompare(findChild(segment, "lit").width, 0.3, 0.001)
            waitForRendering(meter, loadedMachineWait)
            meter.value = 1.0
            waitForRendering(meter, loadedMachineWait)
        }

        function test_interpolate() {
            const meter = createTemporaryObject(meterComponent, host)
            const mid = meter.interpolateColor(Qt.rgba(0, 0, 0, 0), Qt.rgba(1, 0.5, 0.25, 1), 0.5)
            fuzzyCompare(mid.r, 0.5, 0.01)
            fuzzyCompare(mid.g, 0.25, 0.01)
            fuzzyCompare(mid.b, 0.125, 0.01)
            fuzzyCompare(mid.a, 0.5, 0.01)
        }
    }
}
