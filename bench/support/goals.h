#pragma once

#include "run_mode.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The goals one run of a benchmark judged. A full run that missed a goal which counts exits 1 and
// names it; a goal that does not count on this run (its own condition failed, such as a quiet
// reference that misses the goal already) is no miss. A short run prints the same, failing on none.
class Goals {
public:
    // Records the goal `name`; returns `met`.
    bool Judge(std::string name, bool met, bool counts = true)
    {
        if (counts && !met)
            missed_.push_back(std::move(name));
        return met;
    }

    bool AllMet() const { return missed_.empty(); }

    // Prints "goals met" or "goals missed: " and their names, then returns the run's exit status.
    int Finish(const RunMode& mode) const
    {
        if (AllMet()) {
            std::printf("\ngoals met\n");
        } else {
            std::string names;
            for (const std::string& name : missed_)
                names += (names.empty() ? "" : "; ") + name;
            std::printf("\ngoals missed: %s\n", names.c_str());
        }
        std::fflush(stdout);
        return mode.Status(AllMet());
    }

private:
    std::vector<std::string> missed_;
};

} // namespace bench
