#pragma once

#include "run_mode.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace bench {

// How far past its goal a figure may be before a short run fails: a short run takes one round (a few
// where one is too short to mean anything), on whatever machine CI has, so it fails only on a regression
// no load makes, such as a start or a frame ten times slower. Short runs of the unchanged benchmarks at
// a load of 30-40 on 8 cores missed no goal that keeps this factor by more than about 2 times (the score
// load's near-cap ratio 1.9, the edit road's add 1.5); a goal that a busy machine moves further states a
// factor of its own, or kNotInShortRuns.
constexpr double kGrossFactor = 3.0;
// The gross factor of a goal whose one-round figure a busy machine moves past any factor (timings of a
// few microseconds, or of a single frame): a short run never fails on it, a full run does on any miss.
constexpr double kNotInShortRuns = std::numeric_limits<double>::infinity();

// The goals one run of a benchmark judged. A full run that missed a goal which counts exits 1 and
// names it; a short run exits 1 only when a goal that counts was missed by more than its gross factor
// (kGrossFactor unless the goal says otherwise). A goal that does not count on this run (its own
// condition failed, such as a quiet reference that misses the goal already) is no miss. Finish prints
// each goal judged on a figure with that figure over its goal, the factor a short run is judged by.
class Goals {
public:
    // Records the goal `name`, met or not, with no figure to set beside it: a short run does not fail on
    // it. Returns `met`.
    bool Judge(std::string name, bool met, bool counts = true)
    {
        entries_.push_back({std::move(name), 0.0, 0.0, 0.0, met, counts, false, kGrossFactor});
        return met;
    }

    // Records the goal `name`: `figure` at most `goal`, which is above zero (a goal of zero has no factor:
    // any figure above it misses it grossly). Returns whether it was met.
    bool AtMost(std::string name, double figure, double goal, bool counts = true, double gross = kGrossFactor)
    {
        const double factor = goal > 0.0 ? figure / goal : (figure <= goal ? 0.0 : kMissedEntirely);
        return Record(std::move(name), figure, goal, factor, counts, gross);
    }

    // Records the goal `name`: `figure` at least `goal`. Returns whether it was met.
    bool AtLeast(std::string name, double figure, double goal, bool counts = true, double gross = kGrossFactor)
    {
        const double factor = figure > 0.0 ? goal / figure : (figure >= goal ? 0.0 : kMissedEntirely);
        return Record(std::move(name), figure, goal, factor, counts, gross);
    }

    bool AllMet() const
    {
        for (const Entry& entry : entries_) {
            if (entry.counts && !entry.met)
                return false;
        }
        return true;
    }

    // Whether a goal that counts was missed by more than its gross factor.
    bool Gross() const
    {
        for (const Entry& entry : entries_) {
            if (entry.counts && entry.onFigure && entry.factor > entry.gross)
                return true;
        }
        return false;
    }

    // Prints each goal judged on a figure (the figure, the goal, the factor between them), then "goals
    // met" or "goals missed: " and their names; returns the run's exit status.
    int Finish(const RunMode& mode) const
    {
        bool header = false;
        for (const Entry& entry : entries_) {
            if (!entry.onFigure)
                continue;
            if (!header)
                std::printf("\nfigure / goal (a short run fails past the factor given):\n");
            header = true;
            const std::string past = entry.gross < kNotInShortRuns
                                         ? "fails a short run past " + std::to_string(static_cast<int>(entry.gross)) + "x"
                                         : "not judged in a short run";
            std::printf("  %-58s %10.4g / %-8.4g %6.2fx of the goal (%s): %s%s\n", entry.name.c_str(), entry.figure,
                        entry.goal, entry.factor, past.c_str(), entry.met ? "met" : "missed",
                        entry.counts ? "" : ", does not count on this run");
        }
        std::string names;
        for (const Entry& entry : entries_) {
            if (entry.counts && !entry.met)
                names += (names.empty() ? "" : "; ") + entry.name + (entry.factor > entry.gross ? " (gross)" : "");
        }
        if (names.empty())
            std::printf("\ngoals met\n");
        else
            std::printf("\ngoals missed: %s\n", names.c_str());
        if (mode.Short() && Gross())
            std::printf("a goal was missed by more than its gross factor: the short run fails\n");
        std::fflush(stdout);
        return mode.Status(AllMet(), Gross());
    }

private:
    static constexpr double kMissedEntirely = std::numeric_limits<double>::infinity();

    struct Entry {
        std::string name;
        double figure = 0.0;
        double goal = 0.0;
        double factor = 0.0;
        bool met = false;
        bool counts = true;
        bool onFigure = false;
        double gross = kGrossFactor;
    };

    // A goal judged on a figure, `factor` times its goal.
    bool Record(std::string name, double figure, double goal, double factor, bool counts, double gross)
    {
        const bool met = factor <= 1.0;
        entries_.push_back({std::move(name), figure, goal, factor, met, counts, true, gross});
        return met;
    }

    std::vector<Entry> entries_;
};

} // namespace bench
