#pragma once

#include "app/qml_controller.h"

#include <vemo_core/vemo_event.h>

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

class QQmlEngine;

namespace vemo::qt {

// The colour of each region kind; kinds without an entry are drawn in "#cccccc".
struct RegionColours {
    static const std::map<int, QString>& Table();
    static QString For(int kind);
};

// One change-log event on the timeline: makes the item's document (from the engine's shared
// component, its values written before its bindings run) as a child of a row item and turns its
// clicks, double clicks and drags into signals that carry the event. Without a document (it did not
// load) the controller does nothing; its creator drops it. The document goes when the controller
// goes, deferred.
class VemoEventController : public QmlController {
    Q_OBJECT

public:
    ~VemoEventController() override;

    const cmn::VemoEvent* Event() const { return event; }
    // Points a kept item at the event that replaced its own in a newly published log.
    void SetEvent(const cmn::VemoEvent* current) { event = current; }
    bool IsSelected() const { return selected; }
    // Always writes the document's `selected`.
    void SetSelected(bool isSelected);
    // Writes the document's `editable` only when the flag changes.
    void SetEditable(bool isEditable);
    // Writes the document's `viewScale` only when it changes (documents start at 1.0).
    void ApplyViewScale(double scale);
    // Writes the document's `stackOrder` only when it changes (documents start at 0): the item's place
    // among the items of its row, by which the row stacks items that nothing else orders.
    void SetStackOrder(int order);
    // What the document shows, apart from selection, edit flag and zoom: two items with the same look
    // draw the same. It starts with the item's family: its document and row.
    const std::string& Look() const { return look; }
    static std::string FamilyOf(const std::string& look);
    // The document was dragged: its position no longer follows its values, so it is never kept.
    bool Dragged() const { return dragged; }
    // The pointer is pressed on the document (it may be dragging it): the item stays where it is.
    bool Held();
    // Hides the document and takes it out of its row at once; its deletion stays with the controller's.
    void Withdraw();
    // Hides the document where it is: a spare stays in its row, which draws and hit-tests only the
    // shown, and keeps its scene-graph nodes, so that showing it again costs no more than that.
    void Hide();
    // Shows a hidden or withdrawn document again on `row`.
    void ShowOn(QObject* row);
    // The strip under the document's row draws the document when the document does not draw itself
    // (a region not under the pointer); other documents always draw themselves.
    virtual void DrawnByStrip(QObject&) {}

signals:
    void SelectedSignal(const cmn::VemoEvent* event);
    void DoubleClickedSignal();
    void DraggedSignal(const cmn::VemoEvent* event, int start, int end, bool adjustLeft, bool adjustRight);

public slots:
    virtual void Clicked_();
    virtual void DoubleClicked_();
    virtual void Dragged_(int start, int end, bool adjustLeft = false, bool adjustRight = false);

protected:
    VemoEventController(const cmn::VemoEvent* event, bool editable, QQmlEngine* engine, const char* url,
                        QObject* parentItem, std::initializer_list<std::pair<const char*, QVariant>> properties,
                        std::string look);
    void Write(const char* property, const QVariant& value);
    // Keeps `value` in `field` and writes it to the document, only when it differs from the field.
    template<class Value>
    void WriteChanged(Value& field, Value value, const char* property)
    {
        if (value == field)
            return;
        field = value;
        Write(property, value);
    }
    // Takes over an item of the same family for another event or other values.
    void Reuse(const cmn::VemoEvent* current, std::string newLook);

private:
    const cmn::VemoEvent* event = nullptr;
    bool editable = false;
    bool selected = false;
    bool dragged = false;
    double viewScale = 1.0;
    int stackOrder = 0;
    std::string look;
};

// A region event (start and end) drawn as a coloured bar that can be moved and resized.
class TimeRegionController : public VemoEventController {
    Q_OBJECT

public:
    TimeRegionController(const cmn::VemoEvent* event, bool editable, std::string kindName, int position, int width,
                         int kind, QQmlEngine* engine, QObject* parentItem);
    // The look of the item the constructor makes from the same values.
    static std::string LookFor(const cmn::VemoEvent*, bool, const std::string&, int position, int width, int kind,
                               QQmlEngine*, const QObject* parentItem);
    // Makes this item of the same family draw what the constructor would make from these values.
    void Reassign(const cmn::VemoEvent* event, bool editable, const std::string& kindName, int position, int width,
                  int kind, QQmlEngine* engine, QObject* parentItem);

    int Kind() const { return kind; }
    void DrawnByStrip(QObject& strip) override;
    // Writes the document's `roomBefore` and `roomAfter` (units free of other regions beside it) when
    // they change.
    void SetRoom(int before, int after);

private:
    int kind = 0;
    int roomBefore = -1;
    int roomAfter = -1;
};

// A caesura icon.
class TimeLineCaesuraController : public VemoEventController {
    Q_OBJECT

public:
    TimeLineCaesuraController(const cmn::VemoEvent* event, bool editable, int position, QQmlEngine* engine,
                              QObject* parentItem);
    static std::string LookFor(const cmn::VemoEvent*, bool, int position, QQmlEngine*, const QObject* parentItem);
    void Reassign(const cmn::VemoEvent* event, bool editable, int position, QQmlEngine* engine, QObject* parentItem);
};

// A text label that shrinks to a diamond: markers, and the key, tempo and meter labels (no event).
class TimeLineMarkerController : public VemoEventController {
public:
    TimeLineMarkerController(const cmn::VemoEvent* event, bool editable, std::string label, int position,
                             QQmlEngine* engine, QObject* parentItem);
    static std::string LookFor(const cmn::VemoEvent*, bool, const std::string& label, int position, QQmlEngine*,
                               const QObject* parentItem);
    void Reassign(const cmn::VemoEvent* event, bool editable, const std::string& label, int position,
                  QQmlEngine* engine, QObject* parentItem);

    // Label form (true) or diamond form (false); written only when it changes.
    void SetVisibleLabel(bool visible);

private:
    bool visibleLabel = true;
};

// An icon for a sound-effect or OSC cue; an empty image path keeps the document's sound-effect icon.
class TimeLineGlyphController : public VemoEventController {
public:
    TimeLineGlyphController(const cmn::VemoEvent* event, bool editable, int position, QQmlEngine* engine,
                            QObject* parentItem, const QString& glyphPath, bool enableOsc);
    static std::string LookFor(const cmn::VemoEvent*, bool, int position, QQmlEngine*, const QObject* parentItem,
                               const QString& glyphPath, bool enableOsc);
    void Reassign(const cmn::VemoEvent* event, bool editable, int position, QQmlEngine* engine, QObject* parentItem,
                  const QString& glyphPath, bool enableOsc);
};

} // namespace vemo::qt
