/*
 * Keeps one process-wide count, under a mutex, of RunOffWindow threads still working. Started and
 * Ended move the count, and Ended wakes WaitForOffWindowWork, which blocks until the count is
 * zero.
 */
#include "shows/off_window_work.h"

#include <condition_variable>
#include <mutex>

namespace vemo::qt {
namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

Running& Work()
{
    static Running running;
    return running;
}

} // namespace

namespace detail {

void OffWindowWorkStarted()
{
    const std::lock_guard lock(Work().mutex);
    ++Work().count;
}

void OffWindowWorkEnded()
{
    const std::lock_guard lock(Work().mutex);
    --Work().count;
    Work().ended.notify_all();
}

} // namespace detail

void WaitForOffWindowWork()
{
    std::unique_lock lock(Work().mutex);
    // The predicate is checked again after every wake.
    Work().ended.wait(lock, [] { return Work().count == 0; });
}

} // namespace vemo::qt
