/*
 * Helpers for the timeline tests. They build a simulated engine and a show on disk, then load the
 * TimeLine QML document with its controller in TimelineRig. They also check that the drawn items
 * agree with the controller's entries and with the events behind them. The rig's constructor needs
 * a show path, typically from LongShow or OneSongShow. Each check returns an empty string on
 * success or a message naming the first mismatch, so a test can hand it to a verify macro.
 */
#include "timeline_rig.h"

#include "timeline/document_access.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>
#include <vemo_test/qml_engine.h>

#include <QColor>
#include <QQmlComponent>
#include <QSet>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace timelinetest {

std::shared_ptr<vemo::AudioInterface> MakeEngine(const std::filesystem::path& show)
{
    // The manual clock means time in the engine only moves when a test advances it.
    vemo::AudioInterface::Options options;
    options.clock = vemo::AudioInterface::Options::Clock::Manual;
    // The engine's data folder is the "data" folder beside the show file, inside the show's parent
    // directory.
    auto engine = std::make_shared<vemo::AudioInterface>(show.string(), (show.parent_path() / "data").string(), false,
                                                         nullptr, options);
    // Fails at construction if a worker thread of the engine has already thrown, rather than later
    // inside a test.
    engine->ThrowIfThreadExceptions();
    return engine;
}

std::unique_ptr<QQuickItem> MakeDocument(QQmlEngine& engine, const QString& name, double width, double height)
{
    // Every document is loaded from the compiled-in resource path under the module's qml folder,
    // so `name` is the QML file name without its extension.
    QQmlComponent component(&engine, QUrl("qrc:/qt/qml/com/quorvane/musical_ui/qml/" + name + ".qml"));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (!item) {
        // qFail records the failure but does not stop the caller, so callers must still check for
        // null.
        QTest::qFail(qPrintable(name + " did not load: " + component.errorString()), __FILE__, __LINE__);
        return nullptr;
    }
    item->setWidth(width);
    item->setHeight(height);
    return item;
}

std::string RowsHoldExactlyTheItems(vemo::qt::TimelineController& timeline, const QQuickItem& document)
{
    // Controller items grouped by the parent of the QML item they draw; an item with no QML object
    // is filed under the null key, which never matches a row.
    std::map<QQuickItem*, QSet<QQuickItem*>> documents;
    std::size_t items = 0;
    EachItem(timeline, [&](vemo::qt::VemoEventController& item) {
        auto* drawn = qobject_cast<QQuickItem*>(item.QmlObject());
        // Keys are created on first use, so a row that holds no items still gets an empty set to
        // compare against.
        documents[drawn == nullptr ? nullptr : drawn->parentItem()].insert(drawn);
        ++items;
    });
    std::size_t children = 0;
    QSet<QQuickItem*> rows;
    for (const char* name : {"keyMarkersBar", "tempoMarkersBar", "meterMarkersBar", "markersBar", "editsBar",
                             "effectBar", "sfxBar", "ambientSfxBar"}) {
        auto* row = vemo::qt::ItemProperty(&document, name);
        // Several row properties may name the same item; each row is compared only once.
        if (row == nullptr || rows.contains(row))
            continue;
        rows.insert(row);
        // Spares wait hidden in their rows.
        QSet<QQuickItem*> shown;
        for (QQuickItem* child : row->childItems()) {
            if (child->isVisible())
                shown.insert(child);
        }
        // Only the visible children count, so a hidden spare neither needs a controller nor counts
        // as a missing one.
        if (shown != documents[row])
            return "the row " + row->objectName().toStdString() + " shows " + std::to_string(shown.size())
                   + " items, the controller " + std::to_string(documents[row].size()) + " there";
        children += static_cast<std::size_t>(shown.size());
        // Matched rows are removed, so whatever is left afterwards is an item drawn outside every
        // row.
        documents.erase(row);
    }
    // The count check catches two controllers that share one QML item, which the sets would merge.
    if (!documents.empty() || children != items)
        return std::to_string(items) + " items for " + std::to_string(children) + " children of the rows";
    return {};
}

namespace {

// The colour kind of a region event's code, as the timeline draws it.
int RegionKind(UInt8 code)
{
    // Codes missing from this table give -1, which no region entry should carry.
    static const std::map<UInt8, int> kinds = {
        {codes::kCut, 0},         {codes::kSkip, 1},      {codes::kRepeat, 2}, {codes::kVamp, 3},
        {codes::kTempoScale, 4}, {codes::kTranspose, 5}, {codes::kClick, 6},  {codes::kSfxAmbient, 8},
    };
    const auto found = kinds.find(code);
    return found == kinds.end() ? -1 : found->second;
}

// What is wrong with the entry of an event against the event; "" when nothing.
std::string EntryAgainstEvent(const vemo::qt::TimelineEntry& entry)
{
    using Family = vemo::qt::TimelineEntry::Family;
    const cmn::VemoEvent& event = *entry.event;
    const std::string name = event.EventId();
    // Positions are ticks divided by 25 and truncated; an event at tick 1920 stands at 76.
    if (entry.position != static_cast<int>(event.abs_time() / 25.0))
        return name + " stands at " + std::to_string(entry.position);
    // A region reaches the unit of its end tick.
    const int width = static_cast<int>(event.end() / 25.0) - entry.position;
    if (entry.family == Family::Region && (entry.width != width || entry.kind != RegionKind(event.code())))
        return name + " has width " + std::to_string(entry.width) + " and kind " + std::to_string(entry.kind);
    // A marker's label is its value with one leading space.
    if (entry.family == Family::Marker && entry.label != " " + event.value())
        return name + " is labelled '" + entry.label + "'";
    return {};
}

// What the document of the item drawing `entry` shows unlike the entry at `scale`; "" when nothing.
std::string DocumentAgainstEntry(const vemo::qt::TimelineEntry& entry, double scale)
{
    using Family = vemo::qt::TimelineEntry::Family;
    const QObject& document = *entry.drawnBy->QmlObject();
    const std::string name = entry.event != nullptr ? entry.event->EventId() : entry.label;
    // Glyphs are drawn 10 pixels left of their scaled position; other families start exactly
    // there.
    const double x = entry.position * scale - (entry.family == Family::Glyph ? 10.0 : 0.0);
    // Positions and widths compare within 1e-6, but the label width below must match exactly.
    if (std::abs(document.property("x").toDouble() - x) > 1e-6)
        return name + " is drawn at x " + document.property("x").toString().toStdString() + " for "
               + std::to_string(x);
    if (entry.family == Family::Region) {
        if (std::abs(document.property("width").toDouble() - entry.width * scale) > 1e-6)
            return name + " is drawn " + document.property("width").toString().toStdString() + " wide";
        if (document.property("baseColor").value<QColor>() != QColor(vemo::qt::RegionColours::For(entry.kind)))
            return name + " is drawn in another colour";
        if (document.property("roomBefore").toInt() != entry.roomBefore
            || document.property("roomAfter").toInt() != entry.roomAfter)
            return name + " is given other room beside it";
    }
    if (entry.IsLabel()
        && (document.property("labelText").toString().toStdString() != entry.label
            || document.property("width").toDouble() != entry.labelWidth
            || document.property("visibleLabel").toBool() != entry.visibleLabel))
        return name + " is drawn as '" + document.property("labelText").toString().toStdString() + "'";
    if (entry.family == Family::Glyph
        && document.property("glyphPath").toUrl()
               != QUrl(entry.glyphPath.isEmpty() ? QString("qrc:/images/sfx.svg") : entry.glyphPath))
        return name + " is drawn with another icon";
    if (document.property("selected").toBool() != entry.selected)
        return name + " shows another selection";
    return {};
}

} // namespace

std::string ItemsDrawTheirEntries(vemo::qt::TimelineController& timeline, const QQuickItem& document)
{
    // The scale is read once from the document, so every item is measured against the same view
    // scale.
    const double scale = document.property("viewScale").toDouble();
    for (const vemo::qt::TimelineEntry& entry : timeline.Entries()) {
        // Entries without an event, such as label-only entries, skip the event check.
        if (entry.event != nullptr) {
            if (std::string wrong = EntryAgainstEvent(entry); !wrong.empty())
                return "entry " + wrong;
        }
        // Entries with no drawing item, being out of reach, are not checked against a document.
        if (entry.drawnBy == nullptr)
            continue;
        if (std::string wrong = DocumentAgainstEntry(entry, scale); !wrong.empty())
            return "item " + wrong;
    }
    return {};
}

std::vector<QQuickItem*> RulerItems(const TimelineRig& rig)
{
    std::vector<QQuickItem*> items;
    const auto* area = vemo::qt::ItemProperty(rig.timeline.get(), "barsRegion");
    // childItems still lists items scheduled for deletion until deferred deletes are delivered, so
    // those are included.
    for (QQuickItem* child : area->childItems()) {
        if (child->metaObject()->indexOfProperty("barLabel") >= 0)
            items.push_back(child);
    }
    return items;
}

std::filesystem::path LongShow(bool shortSong)
{
    // One vamp runs from bar 1's tick to bar 389's tick under everything else.
    std::vector<std::shared_ptr<const cmn::VemoEvent>> events{
        std::make_shared<CL::Vamp>(kBar, 389 * kBar, "VMP0", 2)};
    // Even bars 2 to 398 give 199 markers; the 49 cuts come on every eighth bar, and the 24
    // caesuras and OSC cues on every sixteenth.
    for (int bar = 2; bar < 400; bar += 2) {
        const UInt32 at = static_cast<UInt32>(bar) * kBar;
        const std::string n = std::to_string(bar);
        events.push_back(std::make_shared<CL::Marker>(at, "Bar " + n, "MRK" + n));
        // At bar 8 (tick 15360), the cut runs from tick 15840 to tick 17280.
        if (bar % 8 == 0)
            events.push_back(std::make_shared<CL::Cut>(at + 480, at + kBar, "CUT" + n, 0));
        if (bar % 16 == 0) {
            events.push_back(std::make_shared<CL::Caesura>(at + 960, "CSR" + n, 0));
            // The OSC cue names NET1, which is declared as the show's network below.
            events.push_back(std::make_shared<CL::Osc>(at + 960, "OSC" + n, CL::OscProperties("/go", "NET1")));
        }
    }
    vemo::testing::FixtureShow show;
    show.songs = {{.number = "1", .bars = 400, .events = std::move(events)}};
    if (shortSong)
        show.songs.push_back({.number = "2", .bars = 8, .events = {std::make_shared<CL::Cut>(kBar, 2 * kBar, "CUT1", 0)}});
    show.networks = {{.id = "NET1", .name = "Desk"}};
    return show.Write();
}

const vemo::qt::TimelineEntry& EntryOf(vemo::qt::TimelineController& timeline, const std::string& id)
{
    const auto& entries = timeline.Entries();
    // Only entries with an event are searched and the first match is returned; the caller must
    // pass an id that has an entry.
    return *std::find_if(entries.begin(), entries.end(),
                         [&id](const auto& entry) { return entry.event != nullptr && entry.event->EventId() == id; });
}

std::filesystem::path OneSongShow(int bars, std::vector<std::shared_ptr<const cmn::VemoEvent>> events)
{
    vemo::testing::FixtureShow show;
    show.songs = {{.number = "1", .bars = bars, .events = std::move(events)}};
    // NET1 is declared here too, so OSC events naming it can be used in these shows.
    show.networks = {{.id = "NET1", .name = "Desk"}};
    return show.Write();
}

// Members are built in declaration order, so the document exists before the engine, and the
// controller is built last, from the others.
TimelineRig::TimelineRig(const std::filesystem::path& show, bool editRight,
                         std::shared_ptr<vemo::AudioInterface> customEngine)
    : qml(vemo::testing::MakeQmlEngine())
    , timeline(MakeDocument(*qml, "TimeLine", 1000, 220))
    , engine(customEngine ? std::move(customEngine) : MakeEngine(show))
{
    permissions.edit = editRight;
    const std::string song = engine->GetCurrentSongNumber();
    // The probe is drained after the engine loads the song, so what it sent is delivered before
    // the show manager and controller are made.
    engine->LoadSong(song);
    engine->Probe().Drain();
    showManager = std::make_shared<vemo::ShowManager>(engine);
    editModel = std::make_shared<vemo::qt::EditModel>(showManager, true);
    controller = std::make_unique<vemo::qt::TimelineController>(qml.get(), timeline.get(), engine, showManager,
                                                                editModel, true, permissions, true, true);
    controller->LoadSong(song);
    // Setup calls are dropped, so a test's journal holds only what the test caused.
    ClearJournal();
}

TimelineRig::~TimelineRig()
{
    // The controller goes first, while the document and engine it was given still exist. Deferred
    // deletes are delivered after it and again after the document, so objects they scheduled for
    // deletion die before the next owner does. The remaining members then fall in reverse
    // declaration order, with the QML engine last.
    controller.reset();
    vemo::testing::DeliverDeferredDeletes();
    timeline.reset();
    vemo::testing::DeliverDeferredDeletes();
}

std::vector<std::string> TimelineRig::Journal()
{
    // Draining first delivers everything the engine has sent before the journal is read.
    engine->Probe().Drain();
    return engine->Probe().Journal();
}

void TimelineRig::ClearJournal()
{
    engine->Probe().Drain();
    engine->Probe().ClearJournal();
}

QVariant TimelineRig::Document(const char* property) const
{
    return timeline->property(property);
}

} // namespace timelinetest
