/*
 * Separates the command flood's journaled transport calls from the desk's, then checks the desk's
 * calls in order against the calls each sent real command should produce. FloodsCall judges one
 * call and carries the previous verdict forward. MatchDesk stops at the first desk call that is
 * missing or differs, so `applied` counts only the commands fully matched before it.
 */
#include "desk_match.h"

#include "floods.h"

#include <algorithm>

namespace osc_flood {

namespace {

bool FloodsCall(const JournalWatch::Seen& call, bool previousWasFlood)
{
    if (call.call == "LoadSong")
        return call.song == kFloodSong;
    if (call.call == "Stop")
        return call.checkedSong == kFloodSong;
    // Play, or any other watched name, takes the verdict of the call before it; the first call
    // after `from` starts from "not the flood's".
    return previousWasFlood;
}

} // namespace

DeskMatch MatchDesk(const std::vector<JournalWatch::Seen>& calls, std::size_t from,
                    const std::vector<std::chrono::steady_clock::time_point>& sent)
{
    std::vector<const JournalWatch::Seen*> desk;
    DeskMatch match;
    bool previousWasFlood = false;
    for (std::size_t i = from; i < calls.size(); ++i) {
        previousWasFlood = FloodsCall(calls[i], previousWasFlood);
        if (!previousWasFlood)
            desk.push_back(&calls[i]);
        else if (calls[i].call == "Play")
            ++match.floodSongPlays;
    }
    match.sent = static_cast<int>(sent.size());
    std::size_t next = 0;
    for (int i = 0; i < match.sent; ++i) {
        for (const std::string& call : CommandAt(i).calls) {
            // Running out of desk calls partway through means a command was lost. In that case
            // `mismatch` stays false and the line reported is the last matched call's, or 0 if
            // none matched.
            if (next >= desk.size() || desk[next]->call != call) {
                match.mismatch = next < desk.size();
                match.firstDifferingLine
                    = next < desk.size() ? desk[next]->line : (next > 0 ? desk[next - 1]->line : 0);
                return match;
            }
            ++next;
        }
        ++match.applied;
        // This is the command's last call, timed from its send. For example, a Play journaled 12
        // ms after sending gives 12.
        match.latestMs = std::max(
            match.latestMs,
            std::chrono::duration<double, std::milli>(desk[next - 1]->at - sent[static_cast<std::size_t>(i)]).count());
    }
    // Desk calls left over after every sent command matched are extras.
    match.mismatch = next < desk.size();
    if (match.mismatch)
        match.firstDifferingLine = desk[next]->line;
    return match;
}

} // namespace osc_flood
