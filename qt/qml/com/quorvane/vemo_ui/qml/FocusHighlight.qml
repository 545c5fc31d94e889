import QtQuick
import com.quorvane.vemo_ui

// Translucent blue fill that marks the control holding the keyboard focus. The control shows it by
// binding `visible` to its focus; the fill exists only while it shows, as most controls never hold
// the focus.
Loader {
    active: visible

    sourceComponent: Rectangle {
        color: theme.default_selected_color_intense
        border.width: 1
        border.color: "transparent"
        opacity: 0.7

        VemoTheme { id: theme }
    }
}
