/*
 * Drives one QML TimeBar item for whichever ruler line it is currently assigned. `drawn` holds the
 * last line written to the item, so Show and Follow write only the properties that differ. Show
 * applies a whole line at once, while Follow handles a zoom step and turns a change of visibility
 * into a fade. `faded` records that a fade ran; the next immediate show or hide then goes through
 * the QML method showAtOnce instead of setVisible. The QML object is released with deleteLater
 * when the controller is destroyed.
 */
#include "timeline/bar_controller.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace vemo::qt {

BarController::BarController(QObject* document, QQmlEngine* engine, const RulerLine& line, double scale)
    : QmlController(document, engine)
    , item(qobject_cast<QQuickItem*>(document))
    , drawn(line)
    , viewScale(scale)
{
}

BarController::~BarController()
{
    // Deferred, so the item is not destroyed while a QML handler up the stack may still use it.
    if (QObject* document = QmlObject())
        document->deleteLater();
}

void BarController::Show(const RulerLine& line, double scale)
{
    QObject* document = QmlObject();
    if (line.position != drawn.position)
        document->setProperty("basePos", line.position);
    if (line.label != drawn.label)
        document->setProperty("barLabel", QString::fromStdString(line.label));
    if (line.bar != drawn.bar)
        document->setProperty("isBar", line.bar);
    if (line.endBar != drawn.endBar)
        SetEndBar(line.endBar);
    if (line.showLabel != drawn.showLabel)
        SetShowLabel(line.showLabel);
    if (scale != viewScale) {
        viewScale = scale;
        document->setProperty("viewScale", scale);
    }
    if (line.z != drawn.z)
        item->setZ(line.z);
    // Read before `drawn` is overwritten, or the visibility change could not be detected.
    const bool wasVisible = drawn.visible;
    drawn = line;
    // Also runs after a fade, or when the item's real visibility disagrees with the line, e.g. the
    // line stays visible but the item is hidden, giving SetShown(true).
    if (faded || line.visible != wasVisible || item->isVisible() != line.visible)
        SetShown(line.visible);
}

void BarController::Follow(const RulerLine& line, double scale, bool immediate)
{
    if (scale != viewScale) {
        viewScale = scale;
        QmlObject()->setProperty("viewScale", scale);
    }
    if (line.showLabel != drawn.showLabel)
        SetShowLabel(line.showLabel);
    // Only visibility and the label flag are recorded here; position, label text and stacking wait
    // for the next Show.
    const bool change = line.visible != drawn.visible;
    drawn.visible = line.visible;
    if (!change)
        return;
    if (immediate)
        SetShown(line.visible);
    else if (line.visible)
        FadeIn();
    else
        FadeOut();
}

void BarController::Hide()
{
    drawn.visible = false;
    SetShown(false);
}

bool BarController::Hidden() const
{
    // True only when both the recorded line and the item are hidden; a fade in still running keeps
    // `drawn.visible` true.
    return !drawn.visible && !item->isVisible();
}

void BarController::SetShown(bool shown)
{
    if (faded) {
        faded = false;
        // Going through QML lets it end the fade and reset opacity, which setVisible alone would
        // leave partly faded.
        QMetaObject::invokeMethod(QmlObject(), "showAtOnce", Q_ARG(QVariant, shown));
    } else {
        item->setVisible(shown);
    }
}

void BarController::FadeIn()
{
    // A beat line does not fade in below the threshold: at scale 0.5 a beat line stays hidden and
    // `faded` stays false, even though the line is recorded as visible.
    if (viewScale >= beatThreshold || drawn.bar) {
        faded = true;
        QMetaObject::invokeMethod(QmlObject(), "fadeInMethod");
    }
}

void BarController::FadeOut()
{
    faded = true;
    QMetaObject::invokeMethod(QmlObject(), "fadeOutMethod");
}

void BarController::SetEndBar(bool endBar)
{
    // Recorded in `drawn` so the next Show does not write it again.
    drawn.endBar = endBar;
    QmlObject()->setProperty("isEndBar", endBar);
}

void BarController::SetShowLabel(bool show)
{
    drawn.showLabel = show;
    QmlObject()->setProperty("showLabel", show);
}

} // namespace vemo::qt
