#include "own_share.h"

namespace bench::startup {

Verdict Judge(const Figures& figures, const Goal& goal)
{
    Verdict verdict;
    verdict.ownShare = (figures.programMilliseconds - figures.bareMilliseconds) / figures.bareMilliseconds;
    verdict.ownMegabytes = figures.programMegabytes - figures.bareMegabytes;
    verdict.quick = figures.bareMilliseconds > 0.0 && verdict.ownShare <= goal.ownShare;
    verdict.small = verdict.ownMegabytes <= goal.megabytes;
    verdict.bombShare = (figures.bombMilliseconds - figures.programMilliseconds) / figures.bareMilliseconds;
    verdict.bombHeld = figures.bareMilliseconds > 0.0 && verdict.bombShare <= goal.bombShare;
    return verdict;
}

} // namespace bench::startup
