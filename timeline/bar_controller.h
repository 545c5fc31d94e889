#pragma once

#include "app/qml_controller.h"

#include <string>

class QQmlEngine;
class QQuickItem;

namespace vemo::qt {

// One line of the bars and beats ruler as the song has it, whether an item draws it or not: a bar
// line (hidden with its label where the thinning leaves no room for it; the end line always shows)
// or a beat line (hidden below scale 1.0), with the state the label thinning gives it at the ruler's
// scale.
struct RulerLine {
    std::string label;
    int position = 0; // units
    bool bar = true;
    bool endBar = false;
    int z = 0;
    double width = 0.0; // the item's width with this label, as drawn
    bool showLabel = true;
    bool visible = true;

    bool IsBar() const { return bar; }
};

// Draws ruler lines with one TimeBar document; the ruler hands it from line to line as the view moves.
class BarController : public QmlController {
public:
    // Wraps `document`, made with `line`'s values at `viewScale`; the document goes, deferred, with the
    // controller.
    BarController(QObject* document, QQmlEngine* engine, const RulerLine& line, double viewScale);
    ~BarController() override;

    // Draws `line` at `scale` at once, writing only what differs from what the item shows.
    void Show(const RulerLine& line, double scale);
    // Follows a zoom to `scale`: writes what changed; a change of visibility fades, or applies at once
    // when `immediate`.
    void Follow(const RulerLine& line, double scale, bool immediate);
    // Hides the item at once.
    void Hide();
    // The item is hidden and no fade is running towards showing it.
    bool Hidden() const;
    void FadeIn();
    void FadeOut();
    bool IsBar() const { return drawn.bar; }
    // The stacking the item has now.
    int Z() const { return drawn.z; }
    void SetEndBar(bool endBar);
    void SetShowLabel(bool show);
    double ViewScale() const { return viewScale; }

private:
    void SetShown(bool shown);

    QQuickItem* item = nullptr;
    RulerLine drawn;
    double viewScale = 1.0;
    double beatThreshold = 1.0;
    // A fade ran since the item was last set at once: its line's opacity may not be 1.
    bool faded = false;
};

} // namespace vemo::qt
