import QtQuick
import QtTest
import com.quorvane.vemo_ui
import com.quorvane.musical_ui

// A region on its row: placing, scaling, hovering, and the three drags with their reports.
Item {
    id: host

    width: 1000
    height: 200

    VemoTheme { id: theme }

    Item {
        id: row
        y: 50
        width: 1000
        height: 16
    }

    Component {
        id: regionComponent
        TimeRegion {}
    }

    SignalSpy { id: dragSpy; signalName: "dragged" }
    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: doubleClickSpy; signalName: "doubleClicked" }

    TestCase {
        name: "TimeRegion"
        when: windowShown

        // Units 100 to 200 at scale 2.0, placed the way its controller places it.
        function makeRegion(editable) {
            const region = createTemporaryObject(regionComponent, row, { baseWidth: 100, editable: editable })
            region.basePositionSet(100)
            region.viewScaleSet(2.0)
            for (const spy of [dragSpy, clickSpy, doubleClickSpy]) {
                spy.clear()
                spy.target = region
            }
            return region
        }

        function dragOnRow(fromX, toX) {
            mousePress(row, fromX, 8)
            mouseMove(row, (fromX + toX) / 2, 8, -1, Qt.LeftButton)
            mouseMove(row, toX, 8, -1, Qt.LeftButton)
            mouseRelease(row, toX, 8)
        }

        function test_quiet_states_data() {
            return [
                { tag: "without a parent", body: "TimeRegion {}" },
                { tag: "on a row", body: "Item { width: 400; height: 16; TimeRegion { editable: true; selected: true } }" }
            ]
        }

        function test_quiet_states(data) {
            failOnWarning(/.*/)
            compare(qmlProbe.warningsOf("import QtQuick; import com.quorvane.musical_ui\n" + data.body), [])
        }

        function test_placed_in_pixels() {
            const region = makeRegion(true)
            compare(region.x, 200)
            compare(region.width, 200)
            // Stacked by position, whatever the zoom.
            compare(region.z, 100)
            compare(region.height, 16)
            compare(region.xPos, 200)
            compare(findChild(region, "rightHandle").x, 197)
            compare(findChild(region, "leftHandle").x, 0)
            compare(region.opacity, 0.7)
            // The handles look as the border at the region's opacity, once more.
            for (const name of ["leftHandle", "rightHandle"]) {
                const handle = findChild(region, name)
                compare(handle.opacity, 1)
                compare(String(handle.color), String(Qt.rgba(region.border.color.r, region.border.color.g,
                                                              region.border.color.b, 0.7)))
            }
            compare(region.radius, 3)
        }

        // Far out a region draws as a plain bar: square corners, no edge smoothing, and handles that
        // draw nothing; nearer in, the rounded bar with its handles.
        function test_far_out_look_data() {
            return [
                { tag: "1.0", scale: 1.0, plain: false },
                { tag: "0.3", scale: 0.3, plain: false },
                { tag: "0.29", scale: 0.29, plain: true },
                { tag: "0.15", scale: 0.15, plain: true }
            ]
        }

        function test_far_out_look(data) {
            const region = makeRegion(true)
            region.viewScaleSet(data.scale)
            compare(region.radius, data.plain ? 0 : 3)
            compare(region.antialiasing, !data.plain)
            compare(region.border.width, 1)
            compare(region.opacity, 0.7)
            for (const name of ["leftHandle", "rightHandle"]) {
                const handle = findChild(region, name)
                verify(handle.visible)
                fuzzyCompare(handle.color.a, data.plain ? 0 : 0.7, 0.01)
            }
        }

        // The handles that draw nothing far out still resize the region.
        function test_far_out_right_handle_resizes() {
            const region = makeRegion(true)
            region.viewScaleSet(0.2)
            compare([region.x, region.width], [20, 20])
            dragOnRow(38.5, 78.5)
            compare(dragSpy.count, 1)
            const report = Array.from(dragSpy.signalArguments[0])
            fuzzyCompare(report[0], 100, 0.01)
            fuzzyCompare(report[1], 400, 0.01)
            compare([report[2], report[3]], [false, true])
        }

        // On a row whose strip draws it, a region draws nothing itself, handles included, unless the
        // pointer is on it; without a strip it draws itself.
        function test_drawn_by_the_row_data() {
            return [
                { tag: "strip, 1.0", rowDraws: true, scale: 1.0, hover: false, drawsItself: false },
                { tag: "strip, 0.2", rowDraws: true, scale: 0.2, hover: false, drawsItself: false },
                { tag: "strip, 1.0, under the pointer", rowDraws: true, scale: 1.0, hover: true, drawsItself: true },
                { tag: "no strip, 1.0", rowDraws: false, scale: 1.0, hover: false, drawsItself: true },
                { tag: "no strip, 0.2", rowDraws: false, scale: 0.2, hover: false, drawsItself: true }
            ]
        }

        function test_drawn_by_the_row(data) {
            const region = makeRegion(false)
            region.rowDraws = data.rowDraws
            region.viewScaleSet(data.scale)
            mouseMove(row, data.hover ? region.x + region.width / 2 : 600, 8)
            compare(region.drawsItself, data.drawsItself)
            compare(region.color.a, data.drawsItself ? 1 : 0)
            compare(region.border.width, data.drawsItself ? 1 : 0)
            const marks = data.drawsItself && data.scale >= 0.3
            for (const name of ["leftHandle", "rightHandle"])
                fuzzyCompare(findChild(region, name).color.a, marks ? 0.7 : 0, 0.01)
        }

        function test_height_without_a_parent() {
            const region = createTemporaryObject(regionComponent, null)
            compare(region.height, 50)
        }

        function test_hover_lightens_the_fill() {
            const region = makeRegion(false)
            region.baseColor = "#00BFFF"
            compare(String(region.color), String(Qt.color("#00BFFF")))
            mouseMove(row, 300, 8)
            compare(String(region.color), String(Qt.lighter("#00BFFF", 1.3)))
            compare(String(region.border.color), String(Qt.lighter(region.color, 1.1)))
            mouseMove(row, 600, 8)
            compare(String(region.color), String(Qt.color("#00BFFF")))
        }

        function test_selection_frame() {
            const region = makeRegion(false)
            const frame = findChild(region, "selectionFrame")
            // No frame is made for a region that is not selected.
            compare(frame.item, null)
            region.selected = true
            verify(frame.item.visible)
            compare([frame.item.width, frame.item.height], [region.width, region.height])
            compare(frame.item.border.width, 1)
            compare(String(frame.item.border.color), "#ffffff")
            compare(frame.item.opacity, 0.7)
            region.selected = false
            compare(frame.item, null)
        }

        function test_body_drag_reports_the_new_range() {
            const region = makeRegion(true)
            dragOnRow(300, 360)
            compare(dragSpy.count, 1)
            compare(Array.from(dragSpy.signalArguments[0]), [130, 230, false, false])
            compare(region.xPos, 260)
        }

        function test_right_handle_drag_resizes() {
            const region = makeRegion(true)
            dragOnRow(398, 648)
            compare(dragSpy.count, 1)
            compare(Array.from(dragSpy.signalArguments[0]), [100, 325, false, true])
            compare(region.width, 450)
            compare(region.x, 200)
        }

        function test_right_handle_never_passes_the_left_handle() {
            const region = makeRegion(true)
            dragOnRow(398, 100)
            compare(dragSpy.count, 1)
            compare(Array.from(dragSpy.signalArguments[0]), [100, 103, false, true])
        }

        function test_left_handle_keeps_the_right_edge_data() {
            return [
                { tag: "a little", to: 241, start: 120 },
                { tag: "past the end", to: 700, start: 197 }
            ]
        }

        function test_left_handle_keeps_the_right_edge(data) {
            makeRegion(true)
            dragOnRow(201, data.to)
            compare(dragSpy.count, 1)
            const report = Array.from(dragSpy.signalArguments[0])
            compare(report[1], 200)
            verify(report[0] <= report[1] - 3, report[0])
            compare(report[0], data.start)
            compare(report[2], true)
            compare(report[3], false)
        }

        // Where a press takes an editable region with the drag that follows, by the region's width (at
        // 0.25, from x 100), the room other regions leave beside it (in units, none unless given) and the
        // press's distance from its left end: a region too short for two handles and a body of two
        // handles' width between them is body, its grips just outside its ends, each a handle wide,
        // where a handle's width is free; beside another region a grip is the region's third at that end.
        // One with room has its grips within it.
        function test_grips_of_a_short_region_data() {
            return [
                { tag: "4.8 px, middle", pixels: 4.8, at: 2, grip: "body" },
                { tag: "4.8 px, just before it", pixels: 4.8, at: -2, grip: "left" },
                { tag: "4.8 px, just after it", pixels: 4.8, at: 6, grip: "right" },
                { tag: "4.8 px, a handle free before, just before it", pixels: 4.8, before: 12, at: -2, grip: "left" },
                { tag: "4.8 px, a handle free after, its last pixel", pixels: 4.8, after: 12, at: 4, grip: "body" },
                { tag: "4.8 px, touched before, its first pixel", pixels: 4.8, before: 0, at: 0.5, grip: "left" },
                { tag: "4.8 px, touched before, middle", pixels: 4.8, before: 0, at: 2.4, grip: "body" },
                { tag: "4.8 px, touched before, just before it", pixels: 4.8, before: 0, at: -1, grip: "none" },
                { tag: "4.8 px, touched before, just after it", pixels: 4.8, before: 0, at: 6, grip: "right" },
                { tag: "4.8 px, 2 px free after, its last pixel", pixels: 4.8, after: 8, at: 4.3, grip: "right" },
                { tag: "4.8 px, 2 px free after, just after it", pixels: 4.8, after: 8, at: 5.5, grip: "none" },
                { tag: "4.8 px, touched both sides, first pixel", pixels: 4.8, before: 0, after: 0, at: 0.5,
                  grip: "left" },
                { tag: "4.8 px, touched both sides, middle", pixels: 4.8, before: 0, after: 0, at: 2.4, grip: "body" },
                { tag: "4.8 px, touched both sides, last pixel", pixels: 4.8, before: 0, after: 0, at: 4.3,
                  grip: "right" },
                { tag: "11 px, a pixel in", pixels: 11, at: 1, grip: "body" },
                { tag: "11 px, a pixel from its end", pixels: 11, at: 10, grip: "body" },
                { tag: "11 px, just after it", pixels: 11, at: 12, grip: "right" },
                { tag: "11 px, touched after, a pixel from its end", pixels: 11, after: 0, at: 10, grip: "right" },
                { tag: "11 px, touched after, 4 px from its end", pixels: 11, after: 0, at: 7, grip: "body" },
                { tag: "12 px, a pixel in", pixels: 12, at: 1, grip: "left" },
                { tag: "20 px, a pixel in", pixels: 20, at: 1, grip: "left" },
                { tag: "20 px, a pixel before it", pixels: 20, at: -1, grip: "none" },
                { tag: "20 px, touched both sides, a pixel in", pixels: 20, before: 0, after: 0, at: 1, grip: "left" }
            ]
        }

        function test_grips_of_a_short_region(data) {
            const region = makeRegion(true)
            if (data.before !== undefined)
                region.roomBefore = data.before
            if (data.after !== undefined)
                region.roomAfter = data.after
            region.baseWidth = data.pixels * 4
            region.viewScaleSet(0.25)
            region.basePositionSet(400)
            compare([region.x, region.width], [100, data.pixels])
            // Forty pixels, 160 units, away from the region's other end.
            const by = data.grip === "left" ? -40 : 40
            dragOnRow(100 + data.at, 100 + data.at + by)
            if (data.grip === "none") {
                compare(dragSpy.count, 0)
                return
            }
            compare(dragSpy.count, 1)
            const report = Array.from(dragSpy.signalArguments[0])
            const end = 400 + data.pixels * 4
            const expected = { body: [560, end + 160, false, false], left: [240, end, true, false],
                               right: [400, end + 160, false, true] }[data.grip]
            // Reported in whole units.
            compare(report, [expected[0], Math.floor(expected[1]), expected[2], expected[3]])
        }

        function test_click_reports_without_moving() {
            const region = makeRegion(true)
            mouseClick(row, 300, 8)
            compare(clickSpy.count, 1)
            compare(dragSpy.count, 0)
            compare(region.x, 200)
            mouseDoubleClickSequence(row, 300, 8)
            compare(doubleClickSpy.count, 1)
        }

        function test_not_editable_region_only_clicks() {
            const region = makeRegion(false)
            dragOnRow(300, 360)
            dragOnRow(398, 648)
            dragOnRow(201, 241)
            compare(dragSpy.count, 0)
            compare(region.x, 200)
            compare(region.width, 200)
            clickSpy.clear()
            mouseClick(row, 300, 8)
            compare(clickSpy.count, 1)
        }
    }
}
