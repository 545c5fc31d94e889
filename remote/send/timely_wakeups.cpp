#include "send/timely_wakeups.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vemo {
namespace {

// The kernel's struct sched_attr in its first layout, which every kernel since 3.14 takes. Declared
// here: <linux/sched/types.h> declares struct sched_param again, which clashes with <sched.h>.
struct KernelSchedAttr {
    std::uint32_t size = sizeof(KernelSchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // under the default policy, the time slice (kernels from 6.12 on)
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};
static_assert(sizeof(KernelSchedAttr) == 48);

bool ReadAttr(KernelSchedAttr& attr)
{
    return ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0;
}

// Keeps the thread's policy and nice value and asks for a short time slice, so that a thread woken
// among busy ones of the same weight runs sooner. Older kernels take the field and ignore it.
void AskForShortSlice()
{
    KernelSchedAttr attr;
    if (!ReadAttr(attr)) {
        return;
    }
    attr.size = sizeof attr;
    attr.runtime = kShortSliceNs;
    ::syscall(SYS_sched_setattr, 0, &attr, 0);
}

bool IsRealTime(int policy)
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

} // namespace

bool WakeGrant::RealTime() const
{
    return IsRealTime(policy);
}

bool WakeGrant::ShortSlice() const
{
    return !RealTime() && sliceNs == kShortSliceNs;
}

std::string WakeGrant::Describe() const
{
    std::string text;
    if (RealTime()) {
        text = "real-time priority " + std::to_string(priority) + (policy == SCHED_FIFO ? " (SCHED_FIFO)" : " (SCHED_RR)");
    } else {
        text = "no real-time priority (an rtprio limit grants it), ";
        text += ShortSlice() ? std::to_string(sliceNs / 1000) + " us time slice" : "default time slice";
    }
    return text + ", timer slack " + std::to_string(timerSlackNs) + " ns";
}

WakeGrant RequestTimelyWakeups(const WakeRequest& request)
{
    if (request.timerSlack) {
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    }
    bool realTime = false;
    if (request.realTime) {
        sched_param param{};
        param.sched_priority = kRealTimePriority;
        // Threads and processes started from this thread get the default policy again.
        realTime = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
    }
    if (!realTime && request.shortSlice) {
        AskForShortSlice();
    }
    return ThisThreadsScheduling();
}

WakeGrant ThisThreadsScheduling()
{
    WakeGrant grant;
    KernelSchedAttr attr;
    if (ReadAttr(attr)) {
        grant.policy = static_cast<int>(attr.policy);
        grant.priority = static_cast<int>(attr.priority);
        grant.sliceNs = IsRealTime(grant.policy) ? 0 : attr.runtime;
    } else {
        sched_param param{};
        grant.policy = ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        grant.priority = ::sched_getparam(0, &param) == 0 ? param.sched_priority : 0;
    }
    grant.timerSlackNs = static_cast<std::uint64_t>(::prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL));
    return grant;
}

} // namespace vemo
