// The reading thread's budget as a policy, on a model of a flood: datagrams arrive at a steady share
// of what the thread reads at real-time priority, and at ordinary priority a busy machine gives it a
// smaller share. What waits in the socket's buffer must stay small while the thread can keep up, and
// a flood beyond its pace must leave the rest of the program part of the core.
#include "osc/reading_budget.h"

#include <QTest>

#include <algorithm>
#include <chrono>

using vemo::osc::ReadingBudget;

namespace {

struct Outcome {
    // The most that waited during the last second, in milliseconds of reading at real-time priority.
    double largestBacklogMs = 0;
    // The share of the time the thread spent at ordinary priority during the last second.
    double ordinaryShare = 0;
};

// What the socket's buffer holds, in milliseconds of reading: past it the system drops what arrives.
constexpr double kBufferMs = 60;

// Runs the default budget for three seconds in steps of a tenth of a millisecond, from a backlog of
// `backlogMs` of reading: what a moment without a core or a burst leaves.
Outcome Model(double floodShare, double ordinaryShare, double backlogMs)
{
    using std::chrono::microseconds;
    constexpr int kStepUs = 100;
    constexpr int kSteps = 30000;
    constexpr int kLastSecond = kSteps - 10000;
    ReadingBudget budget;
    bool ordinary = false;
    Outcome outcome;
    int ordinarySteps = 0;
    const ReadingBudget::Clock::time_point start{};
    for (int step = 0; step < kSteps; ++step) {
        const auto now = start + microseconds(step * kStepUs);
        const double stepMs = kStepUs / 1000.0;
        backlogMs = std::min(kBufferMs, backlogMs + floodShare * stepMs);
        if (step >= kLastSecond) {
            outcome.largestBacklogMs = std::max(outcome.largestBacklogMs, backlogMs);
            ordinarySteps += ordinary ? 1 : 0;
        }
        backlogMs -= std::min(backlogMs, (ordinary ? ordinaryShare : 1.0) * stepMs);
        // The bytes waiting, as the thread would ask the socket: in microseconds of reading here.
        const auto waiting = [&] { return static_cast<std::size_t>(backlogMs * 1000); };
        const ReadingBudget::Change change = backlogMs > 0 ? budget.Read(now, waiting) : budget.Emptied(now);
        if (change != ReadingBudget::Change::None)
            ordinary = change == ReadingBudget::Change::ToOrdinary;
    }
    outcome.ordinaryShare = ordinarySteps / double(kSteps - kLastSecond);
    return outcome;
}

} // namespace

class TestReadingBudget : public QObject {
    Q_OBJECT

private slots:
    void aFloodTheThreadCanReadNeverKeepsItBehind_data();
    void aFloodTheThreadCanReadNeverKeepsItBehind();
};

void TestReadingBudget::aFloodTheThreadCanReadNeverKeepsItBehind_data()
{
    QTest::addColumn<double>("floodShare");
    QTest::addColumn<double>("ordinaryShare");
    QTest::addColumn<double>("backlogMs");
    QTest::addColumn<bool>("keepsUp");
    // A thread that rests for longer than it may then read to catch up falls behind for good: each
    // rest leaves a backlog it cannot drain within its budget, so it rests again, and the system
    // drops what the buffer no longer holds, a desk's commands among the flood's.
    QTest::newRow("half its pace, a fifth of a core at ordinary priority") << 0.5 << 0.2 << 30.0 << true;
    QTest::newRow("45% of its pace, no core at ordinary priority") << 0.45 << 0.0 << 30.0 << true;
    QTest::newRow("30% of its pace, a tenth of a core at ordinary priority") << 0.3 << 0.1 << 30.0 << true;
    // A full buffer after a moment without a core takes longer than a budget to drain: the thread keeps
    // its priority while the backlog shrinks.
    QTest::newRow("a full buffer, 60% of its pace, no core at ordinary priority") << 0.6 << 0.0 << kBufferMs << true;
    QTest::newRow("a full buffer, 70% of its pace, a tenth of a core at ordinary priority")
        << 0.7 << 0.1 << kBufferMs << true;
    // Beyond its pace it cannot keep up; it must leave the program part of the core.
    QTest::newRow("one and a half times its pace, no core at ordinary priority") << 1.5 << 0.0 << 30.0 << false;
    QTest::newRow("its very pace, a full buffer, no core at ordinary priority") << 1.0 << 0.0 << kBufferMs << false;
}

void TestReadingBudget::aFloodTheThreadCanReadNeverKeepsItBehind()
{
    QFETCH(double, floodShare);
    QFETCH(double, ordinaryShare);
    QFETCH(double, backlogMs);
    QFETCH(bool, keepsUp);
    const Outcome outcome = Model(floodShare, ordinaryShare, backlogMs);
    const double budgetMs = std::chrono::duration<double, std::milli>(ReadingBudget::kBudget).count();
    if (keepsUp) {
        // What waits is read within one budget at real-time priority.
        QVERIFY2(outcome.largestBacklogMs < budgetMs, qPrintable(QString::number(outcome.largestBacklogMs)));
    } else {
        QVERIFY2(outcome.ordinaryShare >= 0.4, qPrintable(QString::number(outcome.ordinaryShare)));
    }
}

QTEST_GUILESS_MAIN(TestReadingBudget)
#include "test_reading_budget.moc"
