// The condition the cue sender's thread sleeps on: no notification is lost between checking the
// condition and falling asleep, and a timed sleep lasts until its deadline on the steady clock.
#include "osc/priority_inheriting_mutex.h"
#include "send/lockless_condition.h"

#include <vemo_test/qml_engine.h>

#include <QTest>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using vemo::LocklessCondition;
using vemo::osc::PriorityInheritingMutex;
using Clock = LocklessCondition::Clock;

class TestLocklessCondition : public QObject {
    Q_OBJECT

private slots:
    // Two threads hand a turn back and forth, each notifying the other right after letting go of the
    // lock: a notification that falls between the other's check and its sleep must still wake it.
    void noNotificationIsLostBetweenCheckAndSleep()
    {
        constexpr int kRounds = 100'000;
        PriorityInheritingMutex mutex;
        LocklessCondition turnChanged;
        int turn = 0;      // 0: this thread's turn, 1: the other's
        int overslept = 0; // sleeps that lasted until their deadline: a notification was lost
        const auto deadline = [] { return Clock::now() + std::chrono::milliseconds(vemo::testing::kLoadedMachineWaitMs); };
        const auto playRounds = [&](int mine) {
            for (int round = 0; round < kRounds; ++round) {
                std::unique_lock lock(mutex);
                while (turn != mine) {
                    const Clock::time_point due = deadline();
                    turnChanged.wait_until(lock, due);
                    if (Clock::now() >= due)
                        ++overslept;
                }
                turn = 1 - mine;
                lock.unlock();
                turnChanged.notify_one();
            }
        };
        std::thread other(playRounds, 1);
        playRounds(0);
        other.join();
        QCOMPARE(overslept, 0);
    }

    // One sleep without a notification: it ends at its deadline, neither before nor long after.
    void aTimedSleepLastsUntilItsDeadline_data()
    {
        QTest::addColumn<int>("inMs");
        QTest::newRow("deadline passed") << -50;
        QTest::newRow("deadline ahead") << 30;
    }
    void aTimedSleepLastsUntilItsDeadline()
    {
        QFETCH(int, inMs);
        PriorityInheritingMutex mutex;
        LocklessCondition condition;
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(inMs);
        std::promise<Clock::time_point> woke;
        std::future<Clock::time_point> waking = woke.get_future();
        std::thread sleeper([&] {
            std::unique_lock lock(mutex);
            condition.wait_until(lock, due);
            woke.set_value(Clock::now());
        });
        // A sleep past any sensible deadline is ended by a notification, so that the test can end.
        const bool endedAlone
            = waking.wait_for(std::chrono::milliseconds(inMs) + std::chrono::milliseconds(vemo::testing::kLoadedMachineWaitMs))
            == std::future_status::ready;
        if (!endedAlone)
            condition.notify_one();
        sleeper.join();
        QVERIFY2(endedAlone, "the sleep went on long past its deadline");
        const Clock::time_point wokeAt = waking.get();
        QVERIFY2(wokeAt >= due, qPrintable(QString("woke %1 us before its deadline")
                                               .arg(std::chrono::duration_cast<std::chrono::microseconds>(due - wokeAt).count())));
    }
};

QTEST_GUILESS_MAIN(TestLocklessCondition)
#include "test_lockless_condition.moc"
