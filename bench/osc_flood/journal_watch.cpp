#include "journal_watch.h"

#include <QFile>

#include <algorithm>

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
            const auto call = std::find_if(watched_.begin(), watched_.end(), [&line](const std::string& name) {
                return line.startsWith(QByteArray::fromStdString(name + "("));
            });
            if (call != watched_.end()) {
                const std::lock_guard lock(mutex_);
                calls_.push_back({*call, now});
            }
        }
        pending.remove(0, start);
    }
}
