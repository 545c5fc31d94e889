#include "osc/reading_budget.h"

namespace vemo::osc {

ReadingBudget::ReadingBudget(Clock::duration budget, Clock::duration rest) : budget_(budget), rest_(rest)
{
}

ReadingBudget::Change ReadingBudget::Read(Clock::time_point now)
{
    if (!reading_) {
        reading_ = true;
        running_ = now;
        waitingAtStart_ = std::numeric_limits<std::size_t>::max();
    }
    if (ordinary_) {
        if (now < restUntil_)
            return Change::None;
        ordinary_ = false;
        running_ = now;
        return Change::ToRealTime;
    }
    if (now - running_ < budget_)
        return Change::None;
    ordinary_ = true;
    restUntil_ = now + rest_;
    return Change::ToOrdinary;
}

ReadingBudget::Change ReadingBudget::Emptied(Clock::time_point)
{
    reading_ = false;
    if (!ordinary_)
        return Change::None;
    ordinary_ = false;
    return Change::ToRealTime;
}

} // namespace vemo::osc
