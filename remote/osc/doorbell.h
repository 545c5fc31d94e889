#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <atomic>
#include <cstdint>
#include <memory>

namespace vemo::osc {

// Wakes the thread that made it from any other thread without taking a lock that thread holds.
// Posting an event takes Qt's post-event lock, a plain mutex the woken thread holds too: a real-time
// caller could wait there for an ordinary thread. A caller here adds its reasons to an atomic word
// and, only when the word held none, writes an eventfd that a socket notifier watches on the
// owner's thread, where the reasons are taken all at once and said by `rung`. A ring that comes
// while the owner takes the reasons is taken with them, or finds the word empty and writes anew:
// none is lost.
class Doorbell : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the system gives no eventfd.
    explicit Doorbell(QObject* parent = nullptr);
    ~Doorbell() override;

    // Any thread; `reasons` is a set of bits, none of them zero.
    void Ring(std::uint32_t reasons);

signals:
    // On the owner's thread: every reason rung since the last time.
    void rung(std::uint32_t reasons);

private:
    void Answer();

    int event_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::atomic<std::uint32_t> pending_{0};
};

} // namespace vemo::osc
