#pragma once

#include "journal_watch.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace osc_flood {

// How the desk's real commands took effect in one run.
struct DeskMatch {
    int sent = 0;
    // The real commands whose calls the journal holds, in the order sent, before the first that differs.
    int applied = 0;
    // A desk call past the expected ones, or one that differs: a command was lost, reordered or added.
    bool mismatch = false;
    // The journal line of the first desk call that differs (of the last one matched when calls are
    // missing); 0 when all matched.
    long long firstDifferingLine = 0;
    // The latest command's effect (its last call) after it was sent.
    double latestMs = 0;
    // The command flood's song plays that took effect (each journals a Play).
    long long floodSongPlays = 0;
};

// Matches the transport calls journaled since `from` against the real commands sent at `sent`, in
// order. The command flood's calls are told apart first, and the rest must be the desk's, exactly: a
// load of the flood's song is the flood's; so is a Stop right after a look at the current song that
// found the flood's song (what a stop or a play of that song does, and the desk never names it); a
// Play belongs to the sender of the call just before it (every command that plays stops or loads
// first). Level changes, notices and the other floods' messages journal no transport call.
DeskMatch MatchDesk(const std::vector<JournalWatch::Seen>& calls, std::size_t from,
                    const std::vector<std::chrono::steady_clock::time_point>& sent);

} // namespace osc_flood
