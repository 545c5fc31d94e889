/*
 * Turns a song log and its timeline into a flat list of timeline entries, one per event or label,
 * each with its family, row, position in units and label text. Build clears the list and adds
 * regions, caesuras, markers, key, tempo and meter labels, sound-effect cues and OSC cues in a
 * fixed order, measuring each label's width as it is added. MeasureRoom then records, for each
 * region, the free units before and after it in its row. Thin decides which labels show at a given
 * zoom, and Reaches tells whether an entry's drawn extent touches a span of units.
 */
#include "timeline/timeline_entries.h"

#include "timeline/timeline_units.h"

#include <vemo_core/events.h>
#include <vemo_core/song_log.h>
#include <vemo_core/timeline_records.h>

#include <QVariant>

#include <algorithm>
#include <array>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>

namespace vemo::qt {

namespace {

const QString kOscGlyph = "qrc:/images/lan.svg";
// Point items (caesuras, cues, diamonds) draw within this many pixels either side of their position.
constexpr double kPointReach = 20.0;

// Integer division drops the fraction of a unit, so every tick inside one unit maps to the same
// position; the cast assumes the result fits an int.
int Units(std::uint32_t ticks)
{
    return static_cast<int>(ticks / kTicksPerUnit);
}

// A row's label: its text after a space that keeps it off the line it stands at.
std::string Label(const std::string& text)
{
    return " " + text;
}

std::string TempoLabel(const TL::Tempo& tempo)
{
    std::ostringstream text;
    // Two decimals after the same leading space that Label adds, so a tempo of 120 beats per
    // minute reads " 120.00".
    text << " " << std::fixed << std::setprecision(2) << tempo.bpm(24);
    return text.str();
}

} // namespace

bool TimelineEntry::IsLabel() const
{
    // Only these four families are labels; regions, caesuras and glyphs get no label width and are
    // never thinned.
    return family == Family::Marker || family == Family::Key || family == Family::Tempo || family == Family::Meter;
}

// Label widths are measured through a probe made from the marker document's labelText, so they
// match the text the label items draw.
TimelineEntries::TimelineEntries(QQmlEngine* qmlEngine, QObject* probeOwner)
    : labelWidths(qmlEngine, kMarkerDocumentUrl, "labelText", probeOwner)
{
}

void TimelineEntries::Add(TimelineEntry entry)
{
    // Measured once when added, so Thin and Reaches use the stored width without going back to the
    // engine.
    if (entry.IsLabel())
        entry.labelWidth = labelWidths.Of(entry.label);
    entries.push_back(std::move(entry));
}

void TimelineEntries::Build(const CL::SongLog& log, const TL::Timeline& timeline, const TimelineRows& rows,
                            bool editable, bool sfxRows, bool enableOsc)
{
    using Family = TimelineEntry::Family;
    // Rebuilds from scratch; pointers into the previous entries stop being valid here.
    entries.clear();
    // Point entries take their position from the event's absolute time and carry the edit and OSC
    // flags; entries made by addLabel have no event and leave those flags at their defaults.
    const auto point = [&](Family family, const cmn::VemoEvent* event, QObject* row, std::string label = {}) {
        TimelineEntry entry;
        entry.family = family;
        entry.event = event;
        entry.row = row;
        entry.position = Units(event->abs_time());
        entry.label = std::move(label);
        entry.editable = editable;
        entry.enableOsc = enableOsc;
        return entry;
    };
    const auto addRegions = [&](const auto& events, const char* name, int kind, QObject* row) {
        for (const auto& event : events) {
            TimelineEntry entry = point(Family::Region, event.get(), row, name);
            // Up to the unit of its end tick, where the ruler draws that tick's line: the fractions of
            // its start and of its length may add up to a unit.
            entry.width = Units(event->end()) - entry.position;
            entry.kind = kind;
            Add(std::move(entry));
        }
    };
    const auto addLabel = [&](Family family, std::uint32_t tick, std::string label, QObject* row) {
        TimelineEntry entry;
        entry.family = family;
        entry.row = row;
        entry.position = Units(tick);
        entry.label = std::move(label);
        Add(std::move(entry));
    };
    // The order of these calls is the creation order of the entries. Thin compares each label with
    // the one added before it in its family, so each family's labels must come in position order.
    addRegions(log.GetFermatas(), "Skip", 1, rows.edits);
    addRegions(log.GetVamps(), "Vamp", 3, rows.edits);
    addRegions(log.GetCuts(), "Cut", 0, rows.edits);
    addRegions(log.GetRepeats(), "Repeat", 2, rows.edits);
    for (const CL::Caesura* caesura : log.GetDisplayCaesurasRef())
        Add(point(Family::Caesura, caesura, rows.edits));
    for (const auto& marker : log.GetMarkers())
        Add(point(Family::Marker, marker.get(), rows.markers, Label(marker->value())));
    for (const TL::Key& key : timeline.GetKeys())
        addLabel(Family::Key, key.tick, Label(Keys::keyNameFromSig(key.sharpsFlats, key.mode)), rows.keys);
    addRegions(log.GetTranspositions(), "Transpose", 5, rows.keys);
    for (const TL::Tempo& tempo : timeline.GetTempos())
        addLabel(Family::Tempo, tempo.tick, TempoLabel(tempo), rows.tempos);
    for (const TL::Meter& meter : timeline.GetMeters())
        addLabel(Family::Meter, meter.tick, Label(meter.label()), rows.meters);
    addRegions(log.GetClicks(), "Click", 6, rows.meters);
    addRegions(log.GetTempoScales(), "Tempo Scale", 4, rows.tempos);
    // Without sfx rows, cues and ambient regions get no entries at all, so nothing of them is
    // drawn or measured.
    if (sfxRows) {
        for (const auto& cue : log.GetSfxs())
            Add(point(Family::Glyph, cue.get(), rows.sfx));
        addRegions(log.GetSfxAmbients(), "Ambient SFX", 8, rows.ambientSfx);
    }
    // OSC cues are added whatever enableOsc says; the flag only travels on each entry.
    for (const auto& cue : log.GetOscs()) {
        TimelineEntry entry = point(Family::Glyph, cue.get(), rows.effects);
        entry.glyphPath = kOscGlyph;
        Add(std::move(entry));
    }
    // Runs last because the room of a region depends on every region of its row.
    MeasureRoom();
}

void TimelineEntries::MeasureRoom()
{
    // Pointers into entries stay valid here, since nothing is added during the measure.
    std::map<const QObject*, std::vector<TimelineEntry*>> rows;
    for (TimelineEntry& entry : entries) {
        if (entry.family == TimelineEntry::Family::Region)
            rows[entry.row].push_back(&entry);
    }
    const auto end = [](const TimelineEntry* entry) { return entry->position + entry->width; };
    for (auto& [row, regions] : rows) {
        // Before a region lie the regions that start before it: the room is up to the furthest end.
        std::sort(regions.begin(), regions.end(),
                  [](const TimelineEntry* a, const TimelineEntry* b) { return a->position < b->position; });
        // The minimum marks "no region seen yet". With regions 0–10, 5–8 and 12–20 in one row, the
        // region at 0 gets kNoRegion, the one at 5 gets max(0, 5−10) = 0 and the one at 12 gets
        // 12−10 = 2.
        int furthestEnd = std::numeric_limits<int>::min();
        for (std::size_t i = 0; i < regions.size();) {
            // Regions starting at the same unit get the same room, because furthestEnd takes them
            // in only after the whole group is set.
            std::size_t same = i;
            for (; same < regions.size() && regions[same]->position == regions[i]->position; ++same) {
                regions[same]->roomBefore = furthestEnd == std::numeric_limits<int>::min()
                                                ? TimelineEntry::kNoRegion
                                                : std::max(0, regions[same]->position - furthestEnd);
            }
            for (; i < same; ++i)
                furthestEnd = std::max(furthestEnd, end(regions[i]));
        }
        // After a region lie the regions that end after it: the room is up to the nearest start.
        std::sort(regions.begin(), regions.end(),
                  [&end](const TimelineEntry* a, const TimelineEntry* b) { return end(a) > end(b); });
        // The room after a region runs from its end to the nearest start among the regions that
        // end later; regions sharing an end are grouped as above.
        int nearestStart = TimelineEntry::kNoRegion;
        for (std::size_t i = 0; i < regions.size();) {
            std::size_t same = i;
            for (; same < regions.size() && end(regions[same]) == end(regions[i]); ++same) {
                regions[same]->roomAfter = nearestStart == TimelineEntry::kNoRegion
                                               ? TimelineEntry::kNoRegion
                                               : std::max(0, nearestStart - end(regions[same]));
            }
            for (; i < same; ++i)
                nearestStart = std::min(nearestStart, regions[i]->position);
        }
    }
}

void TimelineEntries::Thin(double viewScale)
{
    // Marks a family with no label seen yet; the array is indexed by the family's value, one slot
    // per value up to seven.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // The previous label of each label row, by family.
    std::array<std::size_t, 7> previous;
    previous.fill(none);
    const auto x = [viewScale](const TimelineEntry& entry) { return WholePixels(entry.position * viewScale); };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TimelineEntry& entry = entries[i];
        if (!entry.IsLabel())
            continue;
        std::size_t& before = previous[static_cast<std::size_t>(entry.family)];
        if (before != none) {
            const TimelineEntry& left = entries[before];
            // The earlier label stays visible only if its right edge plus a 10-pixel gap lies
            // before this label's x. For a label at x 100 with width 40, a next label at 150 hides
            // it (100+40+10 = 150, not less than 150), while one at 151 keeps it.
            entries[before].visibleLabel = x(left) + WholePixels(left.labelWidth) + 10 < x(entry);
        }
        // Visible for now; the next label of the same family may turn it off, so the last one in
        // each family always shows.
        entry.visibleLabel = true;
        before = i;
    }
}

bool TimelineEntries::Reaches(const TimelineEntry& entry, double viewScale, int first, int last)
{
    // Works in pixels: a region's width is scaled, but a label's width is already in pixels. At
    // scale 2, a point at unit 10 spans pixels 0 to 40, so a span from unit 25 (pixel 50) misses
    // it. The last unit counts whole through last + 1.
    const double x = entry.position * viewScale;
    double right = x + kPointReach;
    if (entry.family == TimelineEntry::Family::Region)
        right = std::max(right, x + entry.width * viewScale);
    else if (entry.IsLabel())
        right = std::max(right, x + entry.labelWidth);
    return right >= first * viewScale && x - kPointReach <= (last + 1) * viewScale;
}

} // namespace vemo::qt
