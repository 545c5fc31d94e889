#include "journal_watch.h"

#include <QFile>

#include <algorithm>

namespace {

// The text between the first pair of double quotes in `line`.
std::string Quoted(const QByteArray& line)
{
    const qsizetype open = line.indexOf('"');
    const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
    return close < 0 ? std::string() : line.mid(open + 1, close - open - 1).toStdString();
}

} // namespace

JournalWatch::JournalWatch(QString path) : JournalWatch(std::move(path), {"LoadSong", "Stop", "Play"}) {}

JournalWatch::JournalWatch(QString path, std::vector<std::string> calls)
    : path_(std::move(path)), watched_(std::move(calls)), watcher_([this] { Watch(); })
{
}

JournalWatch::~JournalWatch()
{
    stopping_ = true;
    watcher_.join();
}

std::vector<JournalWatch::Seen> JournalWatch::Calls() const
{
    const std::lock_guard lock(mutex_);
    return calls_;
}

void JournalWatch::Watch()
{
    QFile file(path_);
    QByteArray pending;
    long long lines = 0;
    // The song a look at the current song found, when that was the last call journaled.
    std::string checked;
    while (!stopping_) {
        // Every millisecond: a call's moment is known to within about that (or the poll's delay on a
        // busy machine, which the quiet run shows as well).
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray read = file.readAll();
        if (read.isEmpty())
            continue;
        const Clock::time_point now = Clock::now();
        pending += read;
        qsizetype start = 0;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
            const QByteArray line = pending.mid(start, end - start);
            start = end + 1;
            ++lines;
            const auto call = std::find_if(watched_.begin(), watched_.end(), [&line](const std::string& name) {
                return line.startsWith(QByteArray::fromStdString(name + "("));
            });
            if (call != watched_.end()) {
                const std::lock_guard lock(mutex_);
                const std::string song = line.startsWith("LoadSong(") ? Quoted(line) : std::string();
                calls_.push_back({*call, now, lines, song, checked});
            }
            // Notifications and the cue sender's look-ups of its networks come from other threads, and may
            // stand between a handler's look at the current song and its transport call.
            if (!line.startsWith("> ") && !line.startsWith("GetNetwork("))
                checked = line.startsWith("GetCurrentSongNumber()->") ? Quoted(line) : std::string();
        }
        pending.remove(0, start);
    }
}
