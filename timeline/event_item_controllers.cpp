/*
 * Controllers that each own one timeline item, made from a shared QML component, and stand for one
 * change-log event. The base class makes the document with its first values through ItemDocuments
 * and connects its click to a selection toggle. Later values go through Write and WriteChanged;
 * the latter keeps a copy, so an unchanged value costs no property write. A kept item of the same
 * family can take over another event: Reuse swaps the event and look, then the subclass's Reassign
 * writes the new values. Region controllers also mask their press areas and can leave their
 * drawing to the row's strip.
 */
#include "timeline/event_item_controllers.h"

#include "timeline/document_access.h"
#include "timeline/drawn_pixel_mask.h"
#include "timeline/item_documents.h"
#include "timeline/timeline_units.h"

#include <QQuickItem>

#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <utility>

namespace vemo::qt {

namespace {

// These are the documents each controller type makes. Their URLs also start each look, so items of
// different documents are never of the same family.
const char* const kRegionUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeRegion.qml";
const char* const kCaesuraUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLineCaesura.qml";
const char* const kGlyphUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeLineGlyph.qml";
// The glyph document's own icon, for cues that bring none.
const char* const kSfxGlyph = "qrc:/images/sfx.svg";

// The look of an item of `url` on `row` with the given values: its family (document and row), '|',
// the values.
std::string LookOf(const char* url, const QObject* row, std::initializer_list<int> values)
{
    // The row's address in decimal keeps items of different rows apart. The URL holds no '|', so
    // FamilyOf, which cuts at the first '|', returns the URL and row. For a region of kind 2 at
    // position 100 with width 40, the values part is "2,100,40,", each value followed by a comma.
    std::string look = url;
    look += '@' + std::to_string(reinterpret_cast<std::uintptr_t>(row)) + '|';
    for (const int value : values)
        look += std::to_string(value) + ',';
    return look;
}

// Double clicks and two-value drags of the caesura, marker and glyph documents.
void ConnectPointItem(QObject* document, VemoEventController* controller)
{
    // Point documents emit a two-value drag, which lands on Dragged_ with both adjust flags at
    // their default of false.
    ConnectDocument(document, SIGNAL(doubleClicked()), controller, SLOT(DoubleClicked_()));
    ConnectDocument(document, SIGNAL(dragged(int,int)), controller, SLOT(Dragged_(int,int)));
}

} // namespace

const std::map<int, QString>& RegionColours::Table()
{
    // The table is built once, on first use. Kind 7 has no entry, so For gives it the grey
    // fallback.
    static const std::map<int, QString> colours = {
        {0, "#DC143C"}, {1, "#6e3493"}, {2, "#DAA520"}, {3, "#00BFFF"},
        {4, "#0d6d97"}, {5, "#FFFF00"}, {6, "#3da893"}, {8, "#FF66CC"},
    };
    return colours;
}

QString RegionColours::For(int kind)
{
    const auto found = Table().find(kind);
    return found == Table().end() ? QString("#cccccc") : found->second;
}

// Without an engine no document is made and QmlObject() stays null, the case every later method
// checks for.
VemoEventController::VemoEventController(const cmn::VemoEvent* itemEvent, bool isEditable, QQmlEngine* qmlEngine,
                                         const char* url, QObject* parentItem,
                                         std::initializer_list<std::pair<const char*, QVariant>> properties,
                                         std::string itemLook)
    : QmlController(qmlEngine == nullptr ? nullptr : ItemDocuments::Of(*qmlEngine).Create(url, parentItem, properties),
                    qmlEngine)
    , event(itemEvent)
    , editable(false)
    , look(std::move(itemLook))
{
    // A document that failed to load gets no value writes and no click connection.
    if (QmlObject() == nullptr)
        return;
    // `editable` starts false here, so the property is written only when the item is editable;
    // otherwise the document keeps its own value.
    SetEditable(isEditable);
    ConnectDocument(QmlObject(), SIGNAL(clicked()), this, SLOT(Clicked_()));
}

VemoEventController::~VemoEventController()
{
    // deleteLater leaves the document alive until control returns to the event loop. A controller
    // dropped from a slot that the document's own signal called therefore does not delete the
    // sender during its emission.
    if (QObject* document = QmlObject())
        document->deleteLater();
}

std::string VemoEventController::FamilyOf(const std::string& look)
{
    // A look with no '|' is returned whole: find gives npos and substr takes everything.
    return look.substr(0, look.find('|'));
}

void VemoEventController::Reuse(const cmn::VemoEvent* current, std::string newLook)
{
    // Only the event and look change here. Selection, the drag flag and the cached values stay,
    // and each Reassign writes the new document values after calling this.
    event = current;
    look = std::move(newLook);
}

void VemoEventController::Withdraw()
{
    // qobject_cast gives null for a document that is not a QQuickItem, which is then left as it
    // is.
    if (auto* item = qobject_cast<QQuickItem*>(QmlObject())) {
        item->setVisible(false);
        // Clearing the visual parent drops the item from the row's childItems, which the region
        // strip walks. The Qt parent set by ItemDocuments::Create is untouched.
        item->setParentItem(nullptr);
    }
}

bool VemoEventController::Held()
{
    const QObject* document = QmlObject();
    // A document without a `held` property reads an invalid QVariant, whose toBool is false.
    return document != nullptr && document->property("held").toBool();
}

void VemoEventController::Hide()
{
    if (auto* item = qobject_cast<QQuickItem*>(QmlObject()))
        item->setVisible(false);
}

void VemoEventController::ShowOn(QObject* row)
{
    if (auto* item = qobject_cast<QQuickItem*>(QmlObject())) {
        // A row that is not a QQuickItem casts to null; the item is then left with no visual
        // parent, though it is still made visible.
        auto* parent = qobject_cast<QQuickItem*>(row);
        if (item->parentItem() != parent)
            item->setParentItem(parent);
        item->setVisible(true);
    }
}

void VemoEventController::Write(const char* property, const QVariant& value)
{
    if (QObject* document = QmlObject())
        document->setProperty(property, value);
}

void VemoEventController::SetSelected(bool isSelected)
{
    selected = isSelected;
    Write("selected", selected);
}

void VemoEventController::SetEditable(bool isEditable)
{
    WriteChanged(editable, isEditable, "editable");
}

void VemoEventController::ApplyViewScale(double scale)
{
    WriteChanged(viewScale, scale, "viewScale");
}

void VemoEventController::SetStackOrder(int order)
{
    WriteChanged(stackOrder, order, "stackOrder");
}

void VemoEventController::Clicked_()
{
    // The selection toggles before the signal, so a receiver calling IsSelected() sees the new
    // state; a click on a selected item emits with it already deselected.
    SetSelected(!selected);
    emit SelectedSignal(event);
}

void VemoEventController::DoubleClicked_()
{
    emit DoubleClickedSignal();
}

void VemoEventController::Dragged_(int start, int end, bool adjustLeft, bool adjustRight)
{
    // The flag is set before emitting, so a receiver reading Dragged() already sees true. Nothing
    // here resets it.
    dragged = true;
    emit DraggedSignal(event, start, end, adjustLeft, adjustRight);
}

// The unnamed string (the kind's name) is not used. LookFor runs in the base initializer, before
// `kind` is set, which works because it is static and takes every value as an argument.
TimeRegionController::TimeRegionController(const cmn::VemoEvent* event, bool editable, std::string, int position,
                                           int width, int regionKind, QQmlEngine* engine, QObject* parentItem)
    : VemoEventController(event, editable, engine, kRegionUrl, parentItem,
                          {{"baseWidth", width},
                           {"basePosition", position},
                           {"baseColor", RegionColours::For(regionKind)}},
                          LookFor(event, editable, {}, position, width, regionKind, engine, parentItem))
    , kind(regionKind)
{
    QObject* document = QmlObject();
    if (document == nullptr)
        return;
    // Regions take the four-value drag, whose flags tell which end was adjusted; the base
    // constructor has already connected the click.
    ConnectDocument(document, SIGNAL(dragged(int,int,bool,bool)), this, SLOT(Dragged_(int,int,bool,bool)));
    ConnectDocument(document, SIGNAL(doubleClicked()), this, SLOT(DoubleClicked_()));
    // Regions touch one another in their rows: the device pixel between two of them shows one region's
    // end, and a press there edits that region.
    for (const char* area : {"bodyArea", "leftArea", "rightArea"}) {
        // An area the document lacks is skipped. Each area that is found gets its own
        // DrawnPixelMask, given the area and the whole document.
        if (auto* item = document->findChild<QQuickItem*>(area))
            new DrawnPixelMask(item, qobject_cast<QQuickItem*>(document));
    }
}

void TimeRegionController::DrawnByStrip(QObject& strip)
{
    // Setting rowDraws lets the document hand its drawing to the strip. Whenever the document's
    // drawsItself changes, the strip's Refresh runs so it can pick again which regions to paint.
    Write("rowDraws", true);
    ConnectDocument(QmlObject(), SIGNAL(drawsItselfChanged()), &strip, SLOT(Refresh()));
}

void TimeRegionController::SetRoom(int before, int after)
{
    // Both fields start at -1, so the first call writes any value of zero or more. Each side is
    // compared and written on its own.
    WriteChanged(roomBefore, before, "roomBefore");
    WriteChanged(roomAfter, after, "roomAfter");
}

std::string TimeRegionController::LookFor(const cmn::VemoEvent*, bool, const std::string&, int position, int width,
                                          int kind, QQmlEngine*, const QObject* parentItem)
{
    // The event, editable flag, kind name and engine do not enter the look; only the kind,
    // position and width, in that order, tell two regions of a row apart.
    return LookOf(kRegionUrl, parentItem, {kind, position, width});
}

std::string TimeLineCaesuraController::LookFor(const cmn::VemoEvent*, bool, int position, QQmlEngine*,
                                               const QObject* parentItem)
{
    return LookOf(kCaesuraUrl, parentItem, {position});
}

std::string TimeLineMarkerController::LookFor(const cmn::VemoEvent*, bool, const std::string& label, int position,
                                              QQmlEngine*, const QObject* parentItem)
{
    // The label follows the values' trailing comma, so position 12 with label "A" gives
    // "...|12,A".
    return LookOf(kMarkerDocumentUrl, parentItem, {position}) + label;
}

std::string TimeLineGlyphController::LookFor(const cmn::VemoEvent*, bool, int position, QQmlEngine*,
                                             const QObject* parentItem, const QString& glyphPath, bool enableOsc)
{
    // The osc flag enters as 1 or 0 after the position, followed by the image path exactly as
    // given.
    return LookOf(kGlyphUrl, parentItem, {position, enableOsc ? 1 : 0}) + glyphPath.toStdString();
}

void TimeRegionController::Reassign(const cmn::VemoEvent* event, bool editable, const std::string& kindName,
                                    int position, int width, int regionKind, QQmlEngine* engine, QObject* parentItem)
{
    Reuse(event, LookFor(event, editable, kindName, position, width, regionKind, engine, parentItem));
    Write("baseWidth", width);
    // The colour is rewritten only when the kind changes, since For gives the same string for the
    // same kind. Width and position are written every time.
    if (regionKind != kind) {
        kind = regionKind;
        Write("baseColor", RegionColours::For(kind));
    }
    Write("basePosition", position);
}

void TimeLineCaesuraController::Reassign(const cmn::VemoEvent* event, bool editable, int position,
                                         QQmlEngine* engine, QObject* parentItem)
{
    Reuse(event, LookFor(event, editable, position, engine, parentItem));
    Write("basePosition", position);
}

void TimeLineMarkerController::Reassign(const cmn::VemoEvent* event, bool editable, const std::string& label,
                                        int position, QQmlEngine* engine, QObject* parentItem)
{
    Reuse(event, LookFor(event, editable, label, position, engine, parentItem));
    Write("labelText", QString::fromStdString(label));
    Write("basePosition", position);
}

void TimeLineGlyphController::Reassign(const cmn::VemoEvent* event, bool editable, int position, QQmlEngine* engine,
                                       QObject* parentItem, const QString& glyphPath, bool enableOsc)
{
    Reuse(event, LookFor(event, editable, position, engine, parentItem, glyphPath, enableOsc));
    Write("basePosition", position);
    Write("enableOsc", enableOsc);
    // This uses the same empty-path fallback as the constructor, so a reused glyph shows what a
    // new one would.
    Write("glyphPath", glyphPath.isEmpty() ? QString(kSfxGlyph) : glyphPath);
}

TimeLineCaesuraController::TimeLineCaesuraController(const cmn::VemoEvent* event, bool editable, int position,
                                                     QQmlEngine* engine, QObject* parentItem)
    : VemoEventController(event, editable, engine, kCaesuraUrl, parentItem, {{"basePosition", position}},
                          LookFor(event, editable, position, engine, parentItem))
{
    // ConnectPointItem adds double clicks and drags to the click that the base constructor
    // connected; a document that did not load gets neither.
    if (QmlObject() != nullptr)
        ConnectPointItem(QmlObject(), this);
}

TimeLineMarkerController::TimeLineMarkerController(const cmn::VemoEvent* event, bool editable, std::string label,
                                                   int position, QQmlEngine* engine, QObject* parentItem)
    : VemoEventController(event, editable, engine, kMarkerDocumentUrl, parentItem,
                          {{"labelText", QString::fromStdString(label)}, {"basePosition", position}},
                          LookFor(event, editable, label, position, engine, parentItem))
{
    if (QmlObject() != nullptr)
        ConnectPointItem(QmlObject(), this);
}

void TimeLineMarkerController::SetVisibleLabel(bool visible)
{
    // The field starts true, so a first call with true writes nothing.
    WriteChanged(visibleLabel, visible, "visibleLabel");
}

TimeLineGlyphController::TimeLineGlyphController(const cmn::VemoEvent* event, bool editable, int position,
                                                 QQmlEngine* engine, QObject* parentItem, const QString& glyphPath,
                                                 bool enableOsc)
    : VemoEventController(event, editable, engine, kGlyphUrl, parentItem,
                          {{"basePosition", position},
                           {"enableOsc", enableOsc},
                           {"glyphPath", glyphPath.isEmpty() ? QString(kSfxGlyph) : glyphPath}},
                          LookFor(event, editable, position, engine, parentItem, glyphPath, enableOsc))
{
    if (QmlObject() != nullptr)
        ConnectPointItem(QmlObject(), this);
}

} // namespace vemo::qt
