#pragma once

#include "run_mode.h"
#include "timeline_rig.h"

#include <string>

namespace bench::timeline {

// After how many scrolls end to end and zoom cycles the memory round reads resident memory.
struct MemoryCounts {
    int fewScrolls = 1;
    int manyScrolls = 10;
    int fewCycles = 5;
    int manyCycles = 50;
};

// 1 and 10 scrolls, 5 and 50 zoom cycles; 1 and 2 of each in a short run.
MemoryCounts Counts(const RunMode& mode);

// The memory round, in a process of its own per song and renderer: the window shows `song`, is
// scrolled end to end at 1.0, and then zoomed 1.0 -> 0.15 -> 1.0 as the zoom buttons do it, every frame
// drawn as the window draws it in the program. The scrolls come first: far out the scene needs more
// and larger batches, and a renderer's pool grown by the zoom cycles would hide what scrolling adds.
// Prints "graphics <what drew>" and "memory <kB>..." on standard output, VmRSS after the counts of
// Counts (few scrolls, many scrolls, few cycles, many cycles); returns the process's exit status.
int MemoryRound(const RunMode& mode, Rig& rig, const std::string& song);

} // namespace bench::timeline
