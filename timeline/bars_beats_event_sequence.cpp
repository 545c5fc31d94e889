/*
 * Builds a bar-and-beat index from a timeline's beat list and answers tick queries over it. The
 * constructor walks the beats once: a beat numbered 1 opens a bar record keyed by its tick, and
 * each later beat joins the bar opened last. The nearest, after and before searches scan the flat
 * beat list directly and rely on its ticks ascending.
 */
#include "timeline/bars_beats_event_sequence.h"

#include <limits>
#include <stdexcept>

namespace vemo::qt {

int BarRecord::BeatTick(const std::string& label) const
{
    const auto found = beatTicks.find(label);
    if (found == beatTicks.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return found->second;
}

void BarRecord::AddBeat(std::string label, int tick)
{
    beatTicks.insert_or_assign(label, tick);
    beatLabels.push_back(std::move(label));
}

BarsBeatsEventSequence::BarsBeatsEventSequence(const TL::TimelineSequence<TL::BarsBeats>& input)
    : beats(input)
{
    // Starts at the largest tick so that beats before the first bar start land, through
    // operator[], in a default-built record that is inserted first.
    std::uint32_t currentBarTick = std::numeric_limits<std::uint32_t>::max();
    int barCounter = 0;
    for (const TL::BarsBeats& beat : beats) {
        const int tick = static_cast<int>(beat.tick);
        if (beat.beat == 1) {
            if (beat.tick == currentBarTick)
                throw std::runtime_error("barBeat with duplicate tick index.");
            currentBarTick = beat.tick;
            BarRecord bar;
            bar.tick = tick;
            bar.barText = beat.bar_number();
            bar.index = barCounter;
            bar.AddBeat("1", tick);
            barsByTick.insert_or_assign(currentBarTick, std::move(bar));
            barTickByText.insert_or_assign(beat.bar_number(), currentBarTick);
            ++barCounter;
        } else {
            barsByTick[currentBarTick].AddBeat(std::to_string(beat.beat), tick);
        }
    }
}

std::uint32_t BarsBeatsEventSequence::NearestBeatTick(std::uint32_t tick) const
{
    if (beats.empty())
        return 0;
    std::size_t earlier = 0;
    for (std::size_t i = 0; i < beats.size() && beats[i].tick <= tick; ++i)
        earlier = i;
    std::size_t later = beats.size() - 1;
    for (std::size_t i = beats.size(); i-- > 0;) {
        if (beats[i].tick < tick)
            break;
        later = i;
    }
    const std::uint32_t before = beats[earlier].tick;
    const std::uint32_t after = beats[later].tick;
    // The differences are unsigned: when tick lies before every beat, tick - before wraps to a
    // large value and the later beat wins. For example, beats at 100 and 200 give 100 for a tick
    // of 150 (a tie) and 200 for a tick of 160.
    return after - tick < tick - before ? after : before;
}

std::optional<std::uint32_t> BarsBeatsEventSequence::BeatAfter(std::uint32_t tick) const
{
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (beats[i].tick > tick)
            return beats[i].tick;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> BarsBeatsEventSequence::BeatBefore(std::uint32_t tick) const
{
    for (std::size_t i = beats.size(); i-- > 0;) {
        if (beats[i].tick < tick)
            return beats[i].tick;
    }
    return std::nullopt;
}

BarRecord BarsBeatsEventSequence::BarAt(std::size_t position) const
{
    return barsByTick.nth(position)->second;
}

} // namespace vemo::qt
