// The reading thread's budget as a policy, on a model of a flood: datagrams arrive at a steady share
// of what the thread reads at real-time priority, and the thread reads whenever it does not rest or
// let a backlog gather.
// What waits in the socket's buffer must drain and stay small while the flood needs less of a core
// than the thread may take, and a flood beyond its pace must leave the rest of the program part of
// the core.
#include "osc/reading_budget.h"

#include <QTest>

#include <algorithm>
#include <chrono>

using vemo::osc::ReadingBudget;

namespace {

struct Outcome {
    // The most that waited during the last second, in milliseconds of reading.
    double largestBacklogMs = 0;
    // The share of the last second the thread rested, leaving its core to the program.
    double restingShare = 0;
    // Milliseconds of reading the buffer could not hold during the last second.
    double lostMs = 0;
};

// What the socket's buffer holds, in milliseconds of reading: past it the system drops what arrives.
constexpr double kBufferMs = 60;

// Runs the default budget for four seconds in steps of a tenth of a millisecond, from a backlog of
// `backlogMs` of reading: what a moment without a core or a burst leaves.
Outcome Model(double floodShare, double backlogMs)
{
    using std::chrono::microseconds;
    constexpr int kStepUs = 100;
    constexpr int kSteps = 40000;
    constexpr int kLastSecond = kSteps - 10000;
    constexpr double kStepMs = kStepUs / 1000.0;
    ReadingBudget budget;
    Outcome outcome;
    int restingSteps = 0;
    const ReadingBudget::Clock::time_point start{};
    ReadingBudget::Clock::time_point restUntil = start;
    for (int step = 0; step < kSteps; ++step) {
        const auto now = start + microseconds(step * kStepUs);
        const double arrived = backlogMs + floodShare * kStepMs;
        backlogMs = std::min(kBufferMs, arrived);
        bool resting = now < restUntil;
        if (!resting && backlogMs > 0) {
            const ReadingBudget::Clock::duration rest = budget.Read(now);
            restUntil = now + rest;
            resting = rest > ReadingBudget::Clock::duration::zero();
        }
        if (!resting) {
            backlogMs -= std::min(backlogMs, kStepMs);
            if (backlogMs <= 0)
                restUntil = now + budget.Emptied();
        }
        if (step >= kLastSecond) {
            outcome.largestBacklogMs = std::max(outcome.largestBacklogMs, backlogMs);
            outcome.lostMs += arrived - std::min(kBufferMs, arrived);
            restingSteps += resting ? 1 : 0;
        }
    }
    outcome.restingShare = restingSteps / double(kSteps - kLastSecond);
    return outcome;
}

} // namespace

class TestReadingBudget : public QObject {
    Q_OBJECT

private slots:
    void aFloodTheThreadCanReadNeverKeepsItBehind_data();
    void aFloodTheThreadCanReadNeverKeepsItBehind();
    void aFloodBeyondItsPaceLeavesTheProgramPartOfTheCore_data();
    void aFloodBeyondItsPaceLeavesTheProgramPartOfTheCore();
};

void TestReadingBudget::aFloodTheThreadCanReadNeverKeepsItBehind_data()
{
    QTest::addColumn<double>("floodShare");
    QTest::addColumn<double>("backlogMs");
    // A thread that rests too long or too often for what it then reads falls behind for good: the
    // backlog grows rest after rest until the system drops what the buffer no longer holds, a desk's
    // commands among the flood's.
    QTest::newRow("half its pace, after a burst") << 0.5 << 30.0;
    QTest::newRow("70% of its pace, after a burst") << 0.7 << 30.0;
    // A full buffer after a moment without a core drains within the rest of the run.
    QTest::newRow("a full buffer, half its pace") << 0.5 << kBufferMs;
    QTest::newRow("a full buffer, 70% of its pace") << 0.7 << kBufferMs;
    QTest::newRow("a full buffer, 75% of its pace") << 0.75 << kBufferMs;
}

void TestReadingBudget::aFloodTheThreadCanReadNeverKeepsItBehind()
{
    QFETCH(double, floodShare);
    QFETCH(double, backlogMs);
    const Outcome outcome = Model(floodShare, backlogMs);
    QCOMPARE(outcome.lostMs, 0.0);
    // What waits is read within one budget.
    const double budgetMs = std::chrono::duration<double, std::milli>(ReadingBudget::kBudget).count();
    QVERIFY2(outcome.largestBacklogMs < budgetMs, qPrintable(QString::number(outcome.largestBacklogMs)));
}

void TestReadingBudget::aFloodBeyondItsPaceLeavesTheProgramPartOfTheCore_data()
{
    QTest::addColumn<double>("floodShare");
    QTest::addColumn<double>("backlogMs");
    QTest::newRow("one and a half times its pace") << 1.5 << 30.0;
    QTest::newRow("its very pace, a full buffer") << 1.0 << kBufferMs;
    QTest::newRow("90% of its pace, a full buffer") << 0.9 << kBufferMs;
}

void TestReadingBudget::aFloodBeyondItsPaceLeavesTheProgramPartOfTheCore()
{
    QFETCH(double, floodShare);
    QFETCH(double, backlogMs);
    const Outcome outcome = Model(floodShare, backlogMs);
    // However long the flood, the thread takes no more of a core than it says.
    const double most = ReadingBudget::MostOfACorePercent() / 100.0;
    QVERIFY2(outcome.restingShare >= 1 - most - 0.01, qPrintable(QString::number(outcome.restingShare)));
}

QTEST_GUILESS_MAIN(TestReadingBudget)
#include "test_reading_budget.moc"
