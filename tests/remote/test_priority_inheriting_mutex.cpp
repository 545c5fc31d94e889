// The lock the OSC reading thread shares with the window's thread: while a real-time thread waits for
// it, the ordinary thread that holds it runs at the waiter's priority, so that the machine's other work
// cannot keep the waiter waiting; once let go, the holder is ordinary again.
#include "osc/priority_inheriting_mutex.h"
#include "osc_test_support.h"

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
#include <mutex>
#include <optional>
#include <thread>

using vemo::osc::PriorityInheritingMutex;

namespace {

// The priority the system runs the calling thread at now, as /proc tells it: 20 for an ordinary thread
// of nice 0, below 0 for a real-time one (-2 at real-time priority 1).
std::optional<int> RunningPriority()
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(::syscall(SYS_gettid)));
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
};

QTEST_GUILESS_MAIN(TestPriorityInheritingMutex)
#include "test_priority_inheriting_mutex.moc"
