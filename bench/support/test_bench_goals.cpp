// The benchmarks' judging of their goals: a full run fails on any miss of a goal that counts, a short
// run only on a goal missed by more than its gross factor, and the factor is the figure over the goal
// (the goal over the figure where more is better).
#include "goals.h"

#include <QtTest>

#include <functional>
#include <vector>

using Judging = std::function<void(bench::Goals&)>;
Q_DECLARE_METATYPE(Judging)

namespace {

// The exit status of a run that judged `judging`, full or short.
int Status(const Judging& judging, bool isShort)
{
    std::vector<char*> arguments{const_cast<char*>("bench"), const_cast<char*>("--short"), nullptr};
    int count = isShort ? 2 : 1;
    if (!isShort)
        arguments[1] = nullptr;
    const bench::RunMode mode = bench::RunMode::FromArguments(count, arguments.data());
    bench::Goals goals;
    judging(goals);
    return goals.Finish(mode);
}

} // namespace

class TestBenchGoals : public QObject {
    Q_OBJECT

private slots:
    void failsAFullRunOnAMissAndAShortRunOnAGrossOne_data()
    {
        QTest::addColumn<Judging>("judging");
        QTest::addColumn<int>("full");
        QTest::addColumn<int>("shortRun");
        const auto row = [](const char* name, Judging judging, int full, int shortRun) {
            QTest::newRow(name) << judging << full << shortRun;
        };
        row("at most, met", [](bench::Goals& g) { g.AtMost("a", 0.9, 1.0); }, 0, 0);
        row("at most, on the goal", [](bench::Goals& g) { g.AtMost("a", 1.0, 1.0); }, 0, 0);
        row("at most, missed", [](bench::Goals& g) { g.AtMost("a", 2.9, 1.0); }, 1, 0);
        row("at most, on the gross factor", [](bench::Goals& g) { g.AtMost("a", 3.0, 1.0); }, 1, 0);
        row("at most, missed grossly", [](bench::Goals& g) { g.AtMost("a", 3.1, 1.0); }, 1, 1);
        row("at most, ten times", [](bench::Goals& g) { g.AtMost("a", 16, 1.6); }, 1, 1);
        row("at most, negative figure", [](bench::Goals& g) { g.AtMost("a", -0.2, 1.0); }, 0, 0);
        row("at most, a larger gross factor", [](bench::Goals& g) { g.AtMost("a", 9.0, 1.0, true, 10.0); }, 1, 0);
        row("at most, not in short runs",
            [](bench::Goals& g) { g.AtMost("a", 100, 1.0, true, bench::kNotInShortRuns); }, 1, 0);
        row("at least, met", [](bench::Goals& g) { g.AtLeast("a", 320000, 160000); }, 0, 0);
        row("at least, missed", [](bench::Goals& g) { g.AtLeast("a", 80000, 160000); }, 1, 0);
        row("at least, missed grossly", [](bench::Goals& g) { g.AtLeast("a", 40000, 160000); }, 1, 1);
        row("at least, nothing", [](bench::Goals& g) { g.AtLeast("a", 0, 5000); }, 1, 1);
        row("at least, nothing of nothing", [](bench::Goals& g) { g.AtLeast("a", 0, 0); }, 0, 0);
        row("does not count", [](bench::Goals& g) { g.AtMost("a", 30, 1.0, false); }, 0, 0);
        row("met or not, missed", [](bench::Goals& g) { g.Judge("a", false); }, 1, 0);
        row("one gross among met ones",
            [](bench::Goals& g) {
                g.AtMost("a", 0.5, 1.0);
                g.Judge("b", true);
                g.AtLeast("c", 1.0, 5.0);
            },
            1, 1);
    }

    void failsAFullRunOnAMissAndAShortRunOnAGrossOne()
    {
        QFETCH(Judging, judging);
        QFETCH(int, full);
        QFETCH(int, shortRun);
        QCOMPARE(Status(judging, false), full);
        QCOMPARE(Status(judging, true), shortRun);
    }
};

QTEST_GUILESS_MAIN(TestBenchGoals)
#include "test_bench_goals.moc"
