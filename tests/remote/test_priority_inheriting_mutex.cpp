// The locks the real-time threads share with ordinary ones (the OSC reading thread's hand-over, the cue
// sender's queue): while a real-time thread waits for one, the ordinary thread that holds it runs at the
// waiter's priority, so that the machine's other work cannot keep the waiter waiting; once let go, the
// holder is ordinary again.
#include "osc/priority_inheriting_mutex.h"
#include "osc_test_support.h"
#include "send/osc_cue_send_thread.h"

#include <vemo_test/qml_engine.h>

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using vemo::osc::PriorityInheritingMutex;

namespace {

pid_t ThisThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The priority the system runs a thread of this process at now, as /proc tells it: 20 for an ordinary
// thread of nice 0, below 0 for a real-time one (-2 at real-time priority 1).
std::optional<int> RunningPriority(pid_t thread = ThisThread())
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it are plain. "priority" is the 18th
    // field, the 16th after the name's closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 16)
        return std::nullopt;
    return fields[15].toInt();
}

} // namespace

class TestPriorityInheritingMutex : public QObject {
    Q_OBJECT

private slots:
    void aHolderRunsAtTheRealTimeWaitersPriority()
    {
        if (!vemo::osc::testing::RealTimeAllowed(::sched_get_priority_min(SCHED_FIFO)))
            QSKIP("This process may not run a thread at real-time priority (an rtprio limit grants it).");
        PriorityInheritingMutex mutex;
        QVERIFY(mutex.InheritsPriority());
        const std::optional<int> ordinary = RunningPriority();
        QVERIFY(ordinary.has_value());
        QVERIFY(*ordinary >= 0);

        std::unique_lock held(mutex);
        std::atomic<bool> waiting = false;
        std::atomic<bool> took = false;
        std::thread waiter([&] {
            sched_param param{};
            param.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
            ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
            waiting = true;
            const std::lock_guard lock(mutex);
            took = true;
        });
        // A failed check returns here: the waiter is let in and ended first.
        const auto release = qScopeGuard([&] {
            if (held.owns_lock())
                held.unlock();
            waiter.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(waiting.load(), vemo::testing::kLoadedMachineWaitMs);
        // Raised once the waiter blocks on the lock; an ordinary lock never raises it.
        std::optional<int> raised;
        QElapsedTimer waited;
        waited.start();
        do {
            raised = RunningPriority();
            if (raised && *raised < 0)
                break;
            QThread::yieldCurrentThread();
        } while (waited.elapsed() < vemo::testing::kLoadedMachineWaitMs);
        QVERIFY(raised.has_value());
        QVERIFY2(*raised < 0, qPrintable(QString("the holder ran at priority %1 while a real-time thread waited")
                                             .arg(*raised)));
        QVERIFY(!took.load());

        held.unlock();
        QTRY_VERIFY_WITH_TIMEOUT(took.load(), vemo::testing::kLoadedMachineWaitMs);
        QCOMPARE(RunningPriority(), ordinary);
    }

    // A thread that posts and withdraws cues holds the sender's queue while the sending thread, woken
    // for the next cue due, waits for it: the poster runs at the sending thread's priority meanwhile.
    void aPosterHoldingTheCueQueueRunsAtTheSendersPriority()
    {
        using Clock = vemo::OscCueSendThread::Clock;
        if (!vemo::osc::testing::RealTimeAllowed(vemo::kRealTimePriority + 1))
            QSKIP("This process may not run a thread at real-time priority (an rtprio limit grants it).");
        vemo::OscCueSendThread sender([] {}, [](const QString&) {});
        QVERIFY(sender.Granted().RealTime());

        // Blank cues send nothing: the sending thread wakes for one every 15 us, each time taking the
        // queue, whose size makes each withdrawal below hold it for a millisecond or so.
        constexpr int kQueued = 200'000;
        constexpr std::chrono::microseconds kSpan = std::chrono::seconds(3);
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < kQueued; ++i)
            sender.Post(first + kSpan * i / kQueued, QString(), QHostAddress(), 0);

        std::atomic<pid_t> poster = 0;
        std::atomic<bool> stop = false;
        std::thread posting([&] {
            poster = ThisThread();
            while (!stop) {
                sender.Post(first + std::chrono::hours(1), QString(), QHostAddress(), 0, "held");
                sender.Withdraw("held");
            }
        });
        const auto stopPosting = qScopeGuard([&] {
            stop = true;
            posting.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(poster.load() != 0, vemo::testing::kLoadedMachineWaitMs);
        // The sending thread's own priority as the system shows it: -1 - its real-time priority. The
        // poster is looked at from a thread above the sending one, so that the machine's other work
        // cannot keep the look from the moments the sending thread waits.
        const int senders = -1 - sender.Granted().priority;
        std::optional<int> raised;
        std::thread looking([&] {
            sched_param param{};
            param.sched_priority = vemo::kRealTimePriority + 1;
            ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
            do {
                raised = RunningPriority(poster);
                if (raised && *raised == senders)
                    return;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            } while (Clock::now() < first + kSpan);
        });
        looking.join();
        QVERIFY(raised.has_value());
        QVERIFY2(*raised == senders,
                 qPrintable(QString("the poster holding the queue never ran at the sending thread's priority %1")
                                .arg(senders)));
    }
};

QTEST_GUILESS_MAIN(TestPriorityInheritingMutex)
#include "test_priority_inheriting_mutex.moc"
