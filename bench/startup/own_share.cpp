/*
 * Turns one backend's median starts into shares of extra CPU time and wall time, plus added
 * megabytes. It then checks three of those figures against the backend's goal, recording each
 * check in the shared Goals under a name led by the backend.
 */
#include "own_share.h"

namespace bench::startup {
namespace {

// `part` over `whole`; above any goal when there is no whole to share.
double Share(double part, double whole)
{
    return whole > 0.0 ? part / whole : std::numeric_limits<double>::infinity();
}

} // namespace

Verdict Judge(const Figures& figures, const Goal& goal, const std::string& backend, bench::Goals& goals)
{
    Verdict verdict;
    // For the OpenGL eight-core medians: (1700.7 - 909.3) / 909.3 ≈ 0.87, under that goal's 1.3.
    verdict.ownShare = Share(figures.program.cpuMilliseconds - figures.bare.cpuMilliseconds, figures.bare.cpuMilliseconds);
    // The wall-time shares are only reported; no goal checks them.
    verdict.wallOwnShare =
        Share(figures.program.wallMilliseconds - figures.bare.wallMilliseconds, figures.bare.wallMilliseconds);
    verdict.ownMegabytes = figures.program.megabytes - figures.bare.megabytes;
    // A negative share means the bomb's start used less CPU time than the plain program's, as
    // small as -0.02 in measured runs.
    verdict.bombShare =
        Share(figures.bomb.cpuMilliseconds - figures.program.cpuMilliseconds, figures.program.cpuMilliseconds);
    verdict.bombWallShare =
        Share(figures.bomb.wallMilliseconds - figures.program.wallMilliseconds, figures.program.wallMilliseconds);
    verdict.quick = goals.AtMost(backend + " first frame: the program's own share of CPU time", verdict.ownShare,
                                 goal.ownShare);
    verdict.small = goals.AtMost(backend + " VmRSS: the program's own MB", verdict.ownMegabytes, goal.megabytes);
    verdict.bombHeld = goals.AtMost(backend + " score bomb: its share of the start's CPU time", verdict.bombShare,
                                    goal.bombShare);
    return verdict;
}

} // namespace bench::startup
