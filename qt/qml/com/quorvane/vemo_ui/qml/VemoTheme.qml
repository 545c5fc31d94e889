import com.quorvane.vemo_ui

// The colours, fonts and bevel width of the program's dark look, all read-only. Every document that
// needs them declares its own instance (or reads the `theme` of the document that holds it). The
// values live in ThemeValues, so that the hundreds of instances of the main window cost little to
// make.
ThemeValues {
}
