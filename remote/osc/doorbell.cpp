#include "osc/doorbell.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vemo::osc {

Doorbell::Doorbell(QObject* parent) : QObject(parent), event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (event_ < 0)
        throw std::runtime_error(std::string("Unable to make a wake-up for the OSC server: ") + std::strerror(errno));
    notifier_ = std::make_unique<QSocketNotifier>(event_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Doorbell::Answer);
}

Doorbell::~Doorbell()
{
    notifier_.reset();
    ::close(event_);
}

void Doorbell::Ring(std::uint32_t reasons)
{
    // Only the first ring after the owner took the reasons writes: the rest find it already due.
    if (pending_.fetch_or(reasons, std::memory_order_acq_rel) != 0)
        return;
    const std::uint64_t one = 1;
    // An eventfd write fails only past a count of 2^64 - 2, which one write per answer never reaches.
    [[maybe_unused]] const auto written = ::write(event_, &one, sizeof one);
}

void Doorbell::Answer()
{
    // The eventfd is emptied before the reasons are taken: a ring after the taking writes it again
    // and is answered anew. Taken the other way round, a ring between the two would find the word
    // empty, write, and have its write read here, leaving its reason in the word with nothing due,
    // and every later ring finding the word taken.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(event_, &count, sizeof count);
    const std::uint32_t reasons = pending_.exchange(0, std::memory_order_acq_rel);
    if (reasons != 0)
        emit rung(reasons);
}

} // namespace vemo::osc
