/*
 * Compares one song's events as the editor holds them, as the engine publishes them in its song
 * log, and as the lists and timeline show them, and returns the first difference as text or an
 * empty string. Each event is reduced to EventFacts and gathered into a SongEvents map keyed by
 * kind code and id, so two sources compare by key whatever their container order. CheckConsistency
 * runs its checks in a fixed order and stops at the first non-empty result: editor against
 * published log, the optional shadow against the editor, player markers, event list rows, marker
 * list rows, then the timeline. Each later check therefore only runs once the earlier ones agree.
 */
#include "consistency.h"

#include "lists/event_info_item.h"
#include "lists/event_list.h"
#include "lists/marker_list.h"
#include "timeline/bars_beats_view_controller.h"
#include "timeline_rig.h"

#include <vemo_core/codes.h>
#include <vemo_core/song_log.h>
#include <vemo_core/timeline_records.h>

#include <QQuickItem>

#include <algorithm>
#include <ranges>
#include <set>
#include <sstream>
#include <vector>

namespace edittest {

namespace {

// Picks the value text by kind: the marker's text, the tempo scale streamed as a float, the effect
// properties joined with "|", the OSC message and network id, or the integer value for any other
// code.
std::string ValueOf(const cmn::VemoEvent& event)
{
    switch (event.code()) {
    case codes::kMarker:
        return event.value();
    case codes::kTempoScale: {
        std::ostringstream text;
        // Default stream formatting keeps six significant digits, so two scales that differ only
        // beyond that produce the same text and compare equal.
        text << event.float_value();
        return text.str();
    }
    case codes::kSfx:
    case codes::kSfxAmbient: {
        const CL::SfxProperties p = event.sfx_properties();
        std::ostringstream text;
        text << p.name() << "|" << p.effectId() << "|" << p.outputPath() << "|" << p.volume() << "|" << p.pan()
             << "|" << p.reverb();
        return text.str();
    }
    case codes::kOsc: {
        const CL::OscProperties p = event.osc_properties();
        return p.Message() + "|" + p.NetworkId();
    }
    default:
        return std::to_string(event.int_value());
    }
}

// A later event with the same "<code>:<id>" key overwrites an earlier one, so a duplicated id is
// counted once.
template <class Events>
void Collect(const Events& events, SongEvents& into)
{
    for (const auto& event : events) {
        const EventFacts facts = FactsOf(*event);
        into[KeyOf(facts)] = facts;
    }
}

// Calls `visit` with each kind's events of the published log; caesuras as the timeline draws them when
// `drawnCaesuras`.
template <class Visit>
void VisitPublished(const CL::SongLog& log, bool drawnCaesuras, const Visit& visit)
{
    visit(log.GetVamps());
    visit(log.GetRepeats());
    visit(log.GetCuts());
    visit(log.GetTranspositions());
    visit(log.GetTempoScales());
    visit(log.GetMarkers());
    visit(log.GetClicks());
    visit(log.GetFermatas());
    // The timeline draws the display caesuras, while the log comparison uses the stored ones;
    // CheckTimeline passes true and PublishedEvents passes false.
    if (drawnCaesuras)
        visit(log.GetDisplayCaesurasRef());
    else
        visit(log.GetCaesuras());
    visit(log.GetSfxs());
    visit(log.GetSfxAmbients());
    visit(log.GetOscs());
}

SongEvents PublishedEvents(const CL::SongLog& log)
{
    SongEvents events;
    // All kinds go into one map; each key starts with the kind code, so the same id used by two
    // kinds gives two entries.
    VisitPublished(log, false, [&events](const auto& kind) { Collect(kind, events); });
    return events;
}

// Walks `a` in key order and reports its first key that is missing from `b` or holds other facts,
// then the first key found only in `b`; the result is empty only when both maps hold the same keys
// and facts.
std::string Difference(const std::string& left, const SongEvents& a, const std::string& right, const SongEvents& b)
{
    for (const auto& [key, facts] : a) {
        const auto other = b.find(key);
        if (other == b.end())
            return Describe(facts) + " is in the " + left + " but not in the " + right;
        // The defaulted equality compares all five facts, so a change in the value text alone is
        // reported.
        if (!(other->second == facts))
            return "the " + left + " holds " + Describe(facts) + ", the " + right + " " + Describe(other->second);
    }
    for (const auto& [key, facts] : b) {
        if (!a.contains(key))
            return Describe(facts) + " is in the " + right + " but not in the " + left;
    }
    return {};
}

// Row i must equal the item the list builds from the i-th panel event, so the order of the
// engine's panel events is checked as well as their membership.
std::string CheckEventRows(EditRig& rig)
{
    const auto panelEvents = rig.engine->GetChangeLogPanelEvents();
    auto& model = rig.controller->EventList().Model();
    // The count is checked first, so the row loop never asks the model for a row it lacks.
    if (model.rowCount() != static_cast<int>(panelEvents.size()))
        return "the event list has " + std::to_string(model.rowCount()) + " rows for "
               + std::to_string(panelEvents.size()) + " panel events";
    for (std::size_t row = 0; row < panelEvents.size(); ++row) {
        if (!(model.ItemAt(static_cast<int>(row)) == vemo::qt::MakeEventInfoItem(*panelEvents[row])))
            return "event list row " + std::to_string(row) + " is not " + Describe(FactsOf(*panelEvents[row]));
    }
    return {};
}

std::string CheckMarkerRows(EditRig& rig)
{
    // The stable sort keeps the engine's order for markers at the same time, and the list rows are
    // expected in that order.
    std::vector<cmn::VemoEvent*> markers = rig.engine->GetMarkers();
    std::stable_sort(markers.begin(), markers.end(),
                     [](const cmn::VemoEvent* a, const cmn::VemoEvent* b) { return a->abs_time() < b->abs_time(); });
    auto& model = rig.controller->MarkerList().Model();
    if (model.rowCount() != static_cast<int>(markers.size()))
        return "the marker list has " + std::to_string(model.rowCount()) + " rows for " + std::to_string(markers.size())
               + " markers";
    for (std::size_t row = 0; row < markers.size(); ++row) {
        const vemo::qt::MarkerInfoItem item = model.ItemAt(static_cast<int>(row));
        // Only position and name are compared: a marker at tick 1920 named "Verse" must sit on a
        // row with position 1920 and name "Verse".
        if (item.position != markers[row]->abs_time() || item.name != markers[row]->value())
            return "marker list row " + std::to_string(row) + " is not " + Describe(FactsOf(*markers[row]));
    }
    return {};
}

// The timeline row of an event kind's items.
std::string RowOf(UInt8 code)
{
    switch (code) {
    case codes::kMarker:
        return "Markers";
    case codes::kTranspose:
        return "Key";
    case codes::kClick:
        return "Meter";
    case codes::kTempoScale:
        return "Tempo";
    case codes::kSfx:
    case codes::kOsc:
        return "Primary FX";
    case codes::kSfxAmbient:
        return "Ambient FX";
    // Any code not listed above falls on the Edits row.
    default:
        return "Edits";
    }
}

// Unlike Describe, this leaves out the value and adds the row name, so the timeline check catches
// wrong placement but not wrong values.
std::string ItemFacts(const std::string& row, const cmn::VemoEvent& event)
{
    return row + " " + std::string(1, static_cast<char>(event.code())) + ":" + event.EventId() + " ["
           + std::to_string(event.start()) + ", " + std::to_string(event.end()) + "]";
}

// The timeline's entries against the published log (kind, id, start and end on each row, and what a
// fresh build makes of each event), each drawn item's document against its entry, each row's child
// items against the drawn items, and the ruler's bar lines against the engine's bars.
std::string CheckTimeline(EditRig& rig, const CL::SongLog* log)
{
    // Multisets keep duplicates: one logged event drawn as two identical items gives a count of 2
    // against 1.
    std::multiset<std::string> expected;
    if (log != nullptr) {
        VisitPublished(*log, true, [&expected](const auto& events) {
            for (const auto& event : events)
                expected.insert(ItemFacts(RowOf(event->code()), *event));
        });
    }
    std::multiset<std::string> shown;
    for (const vemo::qt::TimelineEntry& entry : rig.timeline->Entries()) {
        // Entries lacking an event or a row add no text, so they never match an expected item.
        if (entry.event != nullptr && entry.row != nullptr)
            shown.insert(ItemFacts(entry.row->objectName().toStdString(), *entry.event));
    }
    // When the log is null, expected stays empty and any shown item fails the second loop.
    for (const std::string& facts : expected) {
        if (shown.count(facts) != expected.count(facts))
            return "the timeline shows " + std::to_string(shown.count(facts)) + " items of " + facts;
    }
    for (const std::string& facts : shown) {
        if (!expected.contains(facts))
            return "the timeline shows " + facts + ", which the published log does not hold";
    }
    if (std::string drawn = timelinetest::ItemsDrawTheirEntries(*rig.timeline, *rig.timelineItem); !drawn.empty())
        return "timeline: " + drawn;
    if (std::string rows = timelinetest::RowsHoldExactlyTheItems(*rig.timeline, *rig.timelineItem); !rows.empty())
        return "timeline: " + rows;

    // One label per beat 1 that starts before the song length: with length 7680 and bars at 0,
    // 1920, 3840, 5760 and 7680, four labels are kept.
    const std::string song = rig.engine->GetCurrentSongNumber();
    const UInt32 length = rig.engine->GetSongLength(song);
    std::vector<std::string> bars;
    for (const TL::BarsBeats& beat : rig.engine->GetBarsBeats(song)) {
        if (beat.beat == 1 && beat.tick < length)
            bars.push_back(beat.bar_number());
    }
    // The ruler's closing line is expected last, with an empty label.
    bars.emplace_back();
    std::vector<std::string> drawn;
    for (const vemo::qt::RulerLine& line : rig.timeline->Ruler().Lines()) {
        if (line.IsBar())
            drawn.push_back(line.label);
    }
    // Vector equality checks count, order and labels together; the message gives only the two
    // sizes.
    if (drawn != bars)
        return "the ruler draws " + std::to_string(drawn.size()) + " bar lines for the song's "
               + std::to_string(bars.size()) + " (with the end line), or other labels";
    return {};
}

} // namespace

EventFacts FactsOf(const cmn::VemoEvent& event)
{
    return {event.code(), event.EventId(), event.start(), event.end(), ValueOf(event)};
}

std::string KeyOf(const EventFacts& facts)
{
    // The kind code as one character, then ':' and the id; the map therefore sorts by code
    // character first, then by id.
    return std::string(1, static_cast<char>(facts.code)) + ":" + facts.id;
}

std::string Describe(const EventFacts& facts)
{
    return KeyOf(facts) + " [" + std::to_string(facts.start) + ", " + std::to_string(facts.end) + "] "
           + facts.value;
}

SongEvents EditorEvents(EditRig& rig)
{
    SongEvents events;
    // Every event the editor indexes by id is collected, keyed again by code and id.
    Collect(rig.showManager->GetEditor()->GetEventsByEventId() | std::views::values, events);
    return events;
}

SongEvents EditorEvents(EditRig& rig, const std::string& song)
{
    SongEvents events;
    // A song the document lacks gives an empty map rather than an error.
    if (const CL::SongDocument* log = rig.showManager->GetEditor()->Document().Song(song))
        Collect(log->events, events);
    return events;
}

std::string CheckConsistency(EditRig& rig, const std::optional<SongEvents>& expected)
{
    const SongEvents editor = EditorEvents(rig);
    const CL::SongLog* log = rig.engine->GetSongLog();
    // Without a log, every editor event is reported as missing from the published log.
    const SongEvents published = log != nullptr ? PublishedEvents(*log) : SongEvents{};
    std::string difference = Difference("editor's log", editor, "published log", published);
    if (difference.empty() && expected)
        difference = Difference("shadow log", *expected, "editor's log", editor);
    if (difference.empty()) {
        SongEvents markers;
        // The player's own marker list is checked separately from the log's markers, which the
        // first comparison already covered.
        Collect(rig.engine->GetMarkers(), markers);
        SongEvents publishedMarkers;
        if (log != nullptr)
            Collect(log->GetMarkers(), publishedMarkers);
        difference = Difference("player's markers", markers, "published markers", publishedMarkers);
    }
    if (difference.empty())
        difference = CheckEventRows(rig);
    if (difference.empty())
        difference = CheckMarkerRows(rig);
    if (difference.empty())
        difference = CheckTimeline(rig, log);
    return difference;
}

} // namespace edittest
