#pragma once

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vemo::qt {

// The values of the program's dark look, as constant properties of an invisible item: VemoTheme is
// this item. Hundreds of theme instances are made with the main window; values held here cost an
// instance nothing to set up, where values stated in the document are converted and stored anew in
// each instance. A derived shade names the colour and the Qt.lighter/Qt.darker factor it comes from.
class ThemeValues : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor default_text_color READ DefaultTextColor CONSTANT)
    Q_PROPERTY(QColor dim_text_color READ DimTextColor CONSTANT)
    Q_PROPERTY(QColor default_text_header_color READ DefaultTextHeaderColor CONSTANT)
    Q_PROPERTY(QColor light_text_color READ LightTextColor CONSTANT)
    Q_PROPERTY(QColor tab_selected_text_color READ TabSelectedTextColor CONSTANT)
    Q_PROPERTY(QFont default_font READ DefaultFont CONSTANT)
    Q_PROPERTY(QFont small_font READ SmallFont CONSTANT)
    Q_PROPERTY(QFont heavy_label READ HeavyLabel CONSTANT)
    Q_PROPERTY(QColor default_bg_color READ DefaultBgColor CONSTANT)
    Q_PROPERTY(QColor default_bg_color_popup READ DefaultBgColorPopup CONSTANT)
    Q_PROPERTY(QColor lighter_bg_color_popup READ LighterBgColorPopup CONSTANT)
    Q_PROPERTY(QColor default_bg_unselected_color READ DefaultBgUnselectedColor CONSTANT)
    Q_PROPERTY(QColor default_bg_hover_color READ DefaultBgHoverColor CONSTANT)
    Q_PROPERTY(QColor light_background_color READ LightBackgroundColor CONSTANT)
    Q_PROPERTY(QColor dark_background_color READ DarkBackgroundColor CONSTANT)
    Q_PROPERTY(QColor light_border_color READ LightBorderColor CONSTANT)
    Q_PROPERTY(QColor default_selected_color READ DefaultSelectedColor CONSTANT)
    Q_PROPERTY(QColor default_selected_color_intense READ DefaultSelectedColorIntense CONSTANT)
    Q_PROPERTY(QColor default_selected_color_intense_opaque READ DefaultSelectedColorIntenseOpaque CONSTANT)
    Q_PROPERTY(QColor bevel_dark_color READ BevelDarkColor CONSTANT)
    Q_PROPERTY(QColor bevel_light_color READ BevelLightColor CONSTANT)
    Q_PROPERTY(int bevel_width READ BevelWidth CONSTANT)
    Q_PROPERTY(QColor checkbox_color READ CheckboxColor CONSTANT)
    Q_PROPERTY(QColor on_indicator_color READ OnIndicatorColor CONSTANT)
    Q_PROPERTY(QColor off_indicator_color READ OffIndicatorColor CONSTANT)

public:
    explicit ThemeValues(QQuickItem* parent = nullptr);

    static QColor DefaultTextColor() { return QColor(0xa4, 0xa4, 0xa4); }
    // default_text_color darkened by 1.3.
    static QColor DimTextColor() { return QColor(0x7e, 0x7e, 0x7e); }
    static QColor DefaultTextHeaderColor() { return QColor(0x80, 0x80, 0x80); }
    static QColor LightTextColor() { return QColor(0xe8, 0xe8, 0xe8); }
    static QColor TabSelectedTextColor() { return QColor(0xff, 0xff, 0xff); }
    // The application's font family at 14 and 11 pixels; the heavy label is the 14-pixel one in bold.
    static QFont DefaultFont() { return PixelFont(14, false); }
    static QFont SmallFont() { return PixelFont(11, false); }
    static QFont HeavyLabel() { return PixelFont(14, true); }
    // #282828 lightened by 0.8.
    static QColor DefaultBgColor() { return QColor(0x20, 0x20, 0x20); }
    // default_bg_color lightened by 1.2.
    static QColor DefaultBgColorPopup() { return QColor(0x26, 0x26, 0x26); }
    // default_bg_color_popup lightened by 1.2.
    static QColor LighterBgColorPopup() { return QColor(0x2e, 0x2e, 0x2e); }
    // default_bg_color darkened by 1.3.
    static QColor DefaultBgUnselectedColor() { return QColor(0x19, 0x19, 0x19); }
    // default_bg_color lightened by 1.3.
    static QColor DefaultBgHoverColor() { return QColor(0x2a, 0x2a, 0x2a); }
    static QColor LightBackgroundColor() { return QColor(0x1b, 0x1b, 0x1b); }
    // default_bg_color darkened by 1.2.
    static QColor DarkBackgroundColor() { return QColor(0x1b, 0x1b, 0x1b); }
    static QColor LightBorderColor() { return QColor(0x3c, 0x3c, 0x3c); }
    static QColor DefaultSelectedColor() { return QColor(0x36, 0x36, 0x36); }
    // #26a5de lightened by 0.4.
    static QColor DefaultSelectedColorIntense() { return QColor(0x0f, 0x42, 0x59); }
    static QColor DefaultSelectedColorIntenseOpaque() { return QColor(0x26, 0xa5, 0xde); }
    static QColor BevelDarkColor() { return QColor(0x19, 0x19, 0x19); }
    static QColor BevelLightColor() { return QColor(0x3c, 0x3c, 0x3c); }
    static int BevelWidth() { return 1; }
    static QColor CheckboxColor() { return QColor(0x1e, 0x7c, 0x46); }
    // "lawngreen" and "dimgray".
    static QColor OnIndicatorColor() { return QColor(0x7c, 0xfc, 0x00); }
    static QColor OffIndicatorColor() { return QColor(0x69, 0x69, 0x69); }

private:
    static QFont PixelFont(int pixelSize, bool bold);
};

} // namespace vemo::qt
