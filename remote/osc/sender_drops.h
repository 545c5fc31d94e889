#pragma once

#include "osc/priority_inheriting_mutex.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vemo::osc {

// The messages of each sender dropped while too many of its own waited, and the datagrams the
// system dropped before they were read (whose senders are not known), kept to be said to the
// operator: how many, and since when. Noted on the reading thread, said on the handlers' thread.
class SenderDrops {
public:
    using WallClock = std::chrono::system_clock;
    // Senders past this many are counted together under the last one's record.
    static constexpr std::size_t kMaxSenders = 16;

    struct Record {
        // Empty for the datagrams the system dropped.
        std::string sender;
        std::uint64_t count = 0;
        WallClock::time_point since;
    };

    // Counts a dropped message of `sender`; true when nothing was owed before it, so that the
    // handlers' thread is to be asked to say it.
    bool Note(const std::string& sender, WallClock::time_point now = WallClock::now());
    // Counts `count` datagrams the system dropped before they were read; true as Note.
    bool NoteLost(std::uint64_t count, WallClock::time_point now = WallClock::now());
    // The records that grew since they were last taken, the system's first; when none did, nothing is owed from now on
    // and the next Note asks again.
    std::vector<Record> TakeChanged();

private:
    struct Kept {
        Record record;
        std::uint64_t said = 0;
    };

    // With the lock held: whether nothing was owed before.
    bool Owe();
    static void TakeIfChanged(Kept& kept, std::vector<Record>& changed);

    PriorityInheritingMutex mutex_;
    // The system's drops: counted since the first.
    Kept lost_;
    std::vector<Kept> kept_;
    bool owed_ = false;
};

// What the operator reads of a sender's dropped commands: "OSC commands from 192.0.2.7:53000 were
// dropped: 2,345 since 21:04:05. That sender sends more than the program can handle; the commands of
// other senders go first." The system's drops: "The system dropped 1,234 OSC datagrams since
// 21:04:05 before the program could read them; their senders are not known, and any command among
// them was lost." The time is local.
std::string DroppedMessage(const SenderDrops::Record& record);

} // namespace vemo::osc
