#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

// How a benchmark runs. In full (the default) it takes all its rounds, and one that enforces its goals
// exits 1 on a missed goal. With --short it takes one round of each measurement and prints its goals:
// CI runs every benchmark so, to see that each still runs and measures, and that nothing became many
// times slower. A short run fails on a check of correctness (results that disagree, a start that is not
// clean) and on a goal missed by more than its gross factor (goals.h), never on a goal missed by less.
class RunMode {
public:
    // Short when --short is among the arguments, which it then leaves out of them, so that a
    // benchmark's own arguments read as before.
    static RunMode FromArguments(int& argc, char** argv)
    {
        char** end = argv + argc;
        char** kept = std::remove_if(argv + 1, end, [](const char* word) { return std::strcmp(word, "--short") == 0; });
        const bool isShort = kept != end;
        argc = static_cast<int>(kept - argv);
        argv[argc] = nullptr;
        if (isShort)
            std::printf("Short run: one round of each measurement; a goal fails it only when missed grossly.\n");
        return RunMode(isShort);
    }

    bool Short() const { return short_; }
    // `full` rounds in a full run, one in a short run (or as WithShortRounds says).
    int Rounds(int full) const { return short_ ? shortRounds_ : full; }
    // `full` warm-up rounds in a full run, none in a short run (or as WithShortRounds says).
    int WarmUp(int full) const { return short_ ? shortWarmUp_ : full; }
    // This run, taking `rounds` rounds after `warmUp` in a short run: for timings of a few microseconds or
    // of one frame, whose one round a busy machine moves by any factor, while the fastest of a few rounds
    // stays near what the work costs.
    RunMode WithShortRounds(int rounds, int warmUp) const
    {
        RunMode more = *this;
        more.shortRounds_ = rounds;
        more.shortWarmUp_ = warmUp;
        return more;
    }
    // The exit status of a run whose goals were `met` or not: a missed goal fails a full run only.
    int Status(bool met) const { return met || short_ ? 0 : 1; }
    // The exit status of a run whose goals were `met` or not, one of them missed `grossly` or not: any
    // miss fails a full run, a gross one a short run too.
    int Status(bool met, bool grossly) const { return short_ ? (grossly ? 1 : 0) : (met ? 0 : 1); }

private:
    explicit RunMode(bool isShort)
        : short_(isShort)
    {
    }

    bool short_;
    int shortRounds_ = 1;
    int shortWarmUp_ = 0;
};

} // namespace bench
