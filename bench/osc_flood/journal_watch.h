#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads the engine's journal as the program writes it (a line at a time, flushed at once) and notes
// the moment each line of a transport call appears: the journal carries no times of its own.
class JournalWatch {
public:
    using Clock = std::chrono::steady_clock;
    struct Seen {
        // One of the calls watched: "LoadSong", "Stop" or "Play" unless others were named.
        std::string call;
        Clock::time_point at;
        // The call's line in the journal, from 1.
        long long line = 0;
        // LoadSong's song number.
        std::string song;
        // The song number a look at the current song found right before the call (the journal's call
        // just before it, the lines of other threads passed over), when that was such a look.
        std::string checkedSong;
    };

    explicit JournalWatch(QString path);
    // Notes the lines of the engine calls named in `calls` ("Pause" for "Pause(false)").
    JournalWatch(QString path, std::vector<std::string> calls);
    ~JournalWatch();
    JournalWatch(const JournalWatch&) = delete;
    JournalWatch& operator=(const JournalWatch&) = delete;

    // The transport calls seen so far, in journal order.
    std::vector<Seen> Calls() const;

private:
    void Watch();

    const QString path_;
    const std::vector<std::string> watched_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Seen> calls_;
    std::thread watcher_;
};
