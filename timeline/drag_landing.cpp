/*
 * Snaps a dragged timeline event onto the beat grid, clamping the drag's signed ticks into the
 * grid's unsigned range before each search.
 */
#include "timeline/drag_landing.h"

#include <algorithm>
#include <limits>

namespace vemo::qt {

namespace {

std::uint32_t AsTick(std::int64_t tick)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(tick, 0, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

LandedDrag LandOnTheBeat(const BarsBeatsEventSequence& beats, std::uint32_t eventStart, std::uint32_t eventLength,
                         std::int64_t start, std::int64_t end, bool adjustLeft, bool adjustRight)
{
    if (!beats.HasBeats())
        return {start, end};
    const std::int64_t eventEnd = std::int64_t{eventStart} + eventLength;
    // A right-edge adjustment wins when both flags are set.
    if (adjustRight) {
        std::int64_t landed = beats.NearestBeatTick(AsTick(end));
        // For example, with a start of 1000 and beats at 960 and 1480, an end dragged to 1020
        // snaps to 960, so it moves on to 1480.
        if (landed <= eventStart)
            landed = beats.BeatAfter(eventStart).value_or(AsTick(eventEnd));
        return {eventStart, landed};
    }
    if (adjustLeft) {
        std::int64_t landed = beats.NearestBeatTick(AsTick(start));
        if (landed >= eventEnd)
            landed = beats.BeatBefore(AsTick(eventEnd)).value_or(eventStart);
        return {landed, eventEnd};
    }
    const std::int64_t landed = beats.NearestBeatTick(AsTick(start));
    return {landed, landed + eventLength};
}

} // namespace vemo::qt
