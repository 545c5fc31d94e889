/*
 * Read opens a stretch of reading at its first call and asks for `rest_` once that stretch reaches
 * `budget_`, while Emptied ends the stretch at once and returns `gather_`.
 */
#include "osc/reading_budget.h"

namespace vemo::osc {

ReadingBudget::ReadingBudget(Clock::duration budget, Clock::duration rest, Clock::duration gather)
    : budget_(budget), rest_(rest), gather_(gather)
{
}

ReadingBudget::Clock::duration ReadingBudget::Read(Clock::time_point now)
{
    if (!reading_) {
        reading_ = true;
        running_ = now;
        return Clock::duration::zero();
    }
    // With the defaults, a stretch begun at 0 ms reads freely until 20 ms; a read at 21 ms returns
    // the 5 ms rest.
    if (now - running_ < budget_)
        return Clock::duration::zero();
    // The next budget is counted from the read after the sleep.
    reading_ = false;
    return rest_;
}

ReadingBudget::Clock::duration ReadingBudget::Emptied()
{
    reading_ = false;
    return gather_;
}

int ReadingBudget::MostOfACorePercent(Clock::duration budget, Clock::duration rest)
{
    // The defaults give 100 * 20 ms / 25 ms = 80, by integer division.
    return static_cast<int>(100 * budget / (budget + rest));
}

} // namespace vemo::osc
