#pragma once

#include "timeline/label_widths.h"

#include <vemo_core/vemo_event.h>

#include <QString>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

class QObject;
class QQmlEngine;

namespace CL {
class SongLog;
}
namespace TL {
class Timeline;
}

namespace vemo::qt {

class VemoEventController;

// What the timeline shows for one change-log event, or for one key, tempo or meter label, whether or
// not an item draws it now: its row, its document's values and its state.
struct TimelineEntry {
    // The kind of item that draws it; the label rows each thin their own labels.
    enum class Family { Region, Caesura, Marker, Key, Tempo, Meter, Glyph };

    Family family = Family::Region;
    // Null for key, tempo and meter labels.
    const cmn::VemoEvent* event = nullptr;
    QObject* row = nullptr;
    int position = 0; // units
    int width = 0;    // a region's length in units, to the unit of its end tick
    int kind = 0;     // a region's colour kind
    // A region's free units before its start and after its end up to the nearest other region of its
    // row (0 where one touches or overlaps it; kNoRegion where none lies on that side): the room its
    // grips have outside it.
    static constexpr int kNoRegion = std::numeric_limits<int>::max();
    int roomBefore = kNoRegion;
    int roomAfter = kNoRegion;
    // A region's kind name, a label's text.
    std::string label;
    // A cue's icon; empty for the document's sound-effect icon.
    QString glyphPath;
    bool enableOsc = true;
    bool editable = false;
    bool selected = false;
    // A label in label form (true) or as a diamond (false), as its row's thinning leaves it.
    bool visibleLabel = true;
    // A label's width in pixels as its document draws it.
    double labelWidth = 0.0;
    // The controller of the item that draws it; null while it is out of the view's reach.
    VemoEventController* drawnBy = nullptr;

    bool IsLabel() const;
};

// The timeline's rows, as the TimeLine document names them.
struct TimelineRows {
    QObject* edits = nullptr;
    QObject* markers = nullptr;
    QObject* keys = nullptr;
    QObject* tempos = nullptr;
    QObject* meters = nullptr;
    QObject* sfx = nullptr;
    QObject* ambientSfx = nullptr;
    QObject* effects = nullptr;
};

// Every entry of a song, in the order the timeline makes their items (each row stacks its items in
// that order): regions, caesuras and markers of the change log, key labels, transpositions, tempo
// labels, meter labels, clicks, tempo scales, sound-effect cues, ambient sound effects and OSC cues.
// Label widths are measured by a marker document that is never shown, once per text.
class TimelineEntries {
public:
    // The measuring document is made in `engine` as a child of `owner` when first needed.
    TimelineEntries(QQmlEngine* engine, QObject* owner);

    // Makes the entries of the song; sound-effect rows only with `sfxRows`.
    void Build(const CL::SongLog& log, const TL::Timeline& timeline, const TimelineRows& rows, bool editable,
               bool sfxRows, bool enableOsc);
    void Clear() { entries.clear(); }
    // Each label row in creation order: a label whose right edge comes within 10 pixels of the next
    // label's position at `viewScale` becomes a diamond; the last of a row keeps its label.
    void Thin(double viewScale);
    // Whether any part of the entry's item at `viewScale` lies between the units `first` and `last`.
    static bool Reaches(const TimelineEntry& entry, double viewScale, int first, int last);

    std::vector<TimelineEntry>& All() { return entries; }

private:
    void Add(TimelineEntry entry);
    // Sets each region's room before and after it among the regions of its row.
    void MeasureRoom();

    // Label widths as a marker document draws them.
    LabelWidths labelWidths;
    std::vector<TimelineEntry> entries;
};

} // namespace vemo::qt
