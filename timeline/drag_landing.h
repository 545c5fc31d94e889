#pragma once

#include "timeline/bars_beats_event_sequence.h"

#include <cstdint>

namespace vemo::qt {

// An event's ticks after a drag on the timeline, before the main window keeps them inside the song.
struct LandedDrag {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Where an event that starts at `eventStart` and lasts `eventLength` ticks lands when a drag leaves
// its start at `start` and its end at `end` (ticks, as the items report them in whole units): each
// edge the drag moved lands on the beat nearest to it, as a click on the timeline seeks; the other
// keeps its tick. A moved event (neither edge adjusted) starts on the beat nearest to its new start
// and keeps its length. A resized edge that would meet or pass the other keeps a beat from it (its
// old tick when there is no such beat). Without beats the ticks stay as given.
LandedDrag LandOnTheBeat(const BarsBeatsEventSequence& beats, std::uint32_t eventStart, std::uint32_t eventLength,
                         std::int64_t start, std::int64_t end, bool adjustLeft, bool adjustRight);

} // namespace vemo::qt
