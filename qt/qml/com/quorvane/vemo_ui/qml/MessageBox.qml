import QtQuick
import QtQuick.Controls

// Plain read-only report page shown in a window of its own. A report longer or wider than the page
// scrolls, by the wheel or by scroll bars at the page's edges beside the text, so that none of it
// is lost there.
Item {
    id: messageBox

    property alias text: mboxText.text

    // A scroll bar stands along an edge the text passes, or along both when the other bar leaves the
    // text too little room.
    readonly property bool tall: mboxText.implicitHeight > height
                                 || (mboxText.implicitWidth > width
                                     && mboxText.implicitHeight > height - horizontalBar.implicitHeight)
    readonly property bool wide: mboxText.implicitWidth > width
                                 || (mboxText.implicitHeight > height
                                     && mboxText.implicitWidth > width - verticalBar.implicitWidth)

    width: 500
    height: 500

    Flickable {
        id: reportArea
        objectName: "reportArea"
        anchors.fill: parent
        anchors.rightMargin: messageBox.tall ? verticalBar.implicitWidth : 0
        anchors.bottomMargin: messageBox.wide ? horizontalBar.implicitHeight : 0
        clip: true
        contentWidth: mboxText.implicitWidth
        contentHeight: mboxText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: verticalBar
        ScrollBar.horizontal: horizontalBar

        Text {
            id: mboxText
            textFormat: Text.PlainText
        }
    }

    ScrollBar {
        id: verticalBar
        objectName: "verticalBar"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: reportArea.bottom
        orientation: Qt.Vertical
        policy: messageBox.tall ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    ScrollBar {
        id: horizontalBar
        objectName: "horizontalBar"
        anchors.left: parent.left
        anchors.right: reportArea.right
        anchors.bottom: parent.bottom
        orientation: Qt.Horizontal
        policy: messageBox.wide ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}
