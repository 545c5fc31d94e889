#pragma once

#include "osc/priority_inheriting_mutex.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vemo::osc {

// The messages of each sender dropped while too many of its own waited, kept to be said to the
// operator: how many, and since when. Noted on the reading thread, said on the handlers' thread.
class SenderDrops {
public:
    using WallClock = std::chrono::system_clock;
    // Senders past this many are counted together under the last one's record.
    static constexpr std::size_t kMaxSenders = 16;

    struct Record {
        std::string sender;
        std::uint64_t count = 0;
        WallClock::time_point since;
    };

    // Counts a dropped message of `sender`; true when nothing was owed before it, so that the
    // handlers' thread is to be asked to say it.
    bool Note(const std::string& sender, WallClock::time_point now = WallClock::now());
    // The records that grew since they were last taken; when none did, nothing is owed from now on
    // and the next Note asks again.
    std::vector<Record> TakeChanged();

private:
    struct Kept {
        Record record;
        std::uint64_t said = 0;
    };

    PriorityInheritingMutex mutex_;
    std::vector<Kept> kept_;
    bool owed_ = false;
};

// What the operator reads of a sender's dropped commands: "OSC commands from 192.0.2.7:53000 were
// dropped: 2,345 since 21:04:05. That sender sends more than the program can handle; the commands of
// other senders go first." The time is local.
std::string DroppedMessage(const SenderDrops::Record& record);

} // namespace vemo::osc
