// The start-up benchmark's judging on the figures of measured full runs: the unchanged program passes
// on each backend on eight loaded cores and on two busy cores; the same starts with their work doubled
// fail, and so do a start whose own work alone doubled, one that holds more memory and one whose score
// bomb costs what one unpacked to its limit would. A start ten times slower misses its goal by more
// than the gross factor, so that a short run fails on it.
#include "own_share.h"

#include <QtTest>

using bench::startup::Figures;
using bench::startup::Start;

Q_DECLARE_METATYPE(Figures)

namespace {

// Medians of full runs (10 rounds each) on a shared machine of 8 cores: wall ms, CPU ms, MB of the
// program, the bare window and the program on the score bomb. On all eight cores at a load of 30-40; on
// two cores beside two busy loops (taskset) at a load of 30-35; each with the start's work doubled
// (VEMO_BENCH_SLOWER_START=2).
constexpr Figures kOpenGlEight{{3020.2, 1700.7, 161.1}, {2195.6, 909.3, 109.7}, {2955.3, 1683.1, 161.0}};
constexpr Figures kOpenGlTwoBusy{{4229.2, 1556.7, 160.9}, {2793.1, 857.6, 109.5}, {4301.7, 1581.1, 160.9}};
constexpr Figures kOpenGlEightDoubled{{4465.1, 3044.2, 161.1}, {1782.5, 791.2, 109.7}, {4991.3, 3027.0, 161.0}};
constexpr Figures kOpenGlTwoBusyDoubled{{7553.5, 2984.6, 160.9}, {2674.7, 785.8, 109.5}, {8847.6, 3407.5, 160.8}};
constexpr Figures kSoftwareEight{{1627.3, 841.0, 70.6}, {796.6, 345.7, 42.2}, {1694.2, 956.4, 70.5}};
constexpr Figures kSoftwareTwoBusy{{2370.0, 833.7, 70.5}, {1353.2, 369.8, 42.3}, {2723.3, 994.0, 70.4}};
constexpr Figures kSoftwareEightDoubled{{2581.6, 1518.5, 70.6}, {792.5, 334.8, 42.2}, {2742.7, 1675.0, 70.5}};
constexpr Figures kSoftwareTwoBusyDoubled{{4332.3, 1594.3, 70.5}, {1323.0, 394.0, 42.2}, {4481.0, 1656.7, 70.5}};

// `figures` with the program's own CPU time (beyond the bare window's) times `factor`, on the bomb too.
Figures OwnWorkTimes(Figures figures, double factor)
{
    const double added = (figures.program.cpuMilliseconds - figures.bare.cpuMilliseconds) * (factor - 1.0);
    figures.program.cpuMilliseconds += added;
    figures.bomb.cpuMilliseconds += added;
    return figures;
}

// `figures` with the program's whole start, on the bomb too, `factor` times slower.
Figures StartTimes(Figures figures, double factor)
{
    for (Start* start : {&figures.program, &figures.bomb}) {
        start->wallMilliseconds *= factor;
        start->cpuMilliseconds *= factor;
    }
    return figures;
}

Figures MoreMemory(Figures figures, double megabytes)
{
    figures.program.megabytes += megabytes;
    return figures;
}

// `figures` with the bomb's start `milliseconds` of CPU time beyond the program's.
Figures BombCosting(Figures figures, double milliseconds)
{
    figures.bomb.cpuMilliseconds = figures.program.cpuMilliseconds + milliseconds;
    return figures;
}

// What a bomb unpacked to its limit costs: about 0.6 s of decompression.
constexpr double kUnpackedBombMs = 600.0;

} // namespace

class TestOwnShare : public QObject {
    Q_OBJECT

private slots:
    void judgesTheStart_data()
    {
        QTest::addColumn<bool>("openGl");
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("bombHeld");
        QTest::addColumn<bool>("gross");
        const auto rows = [](const char* backend, bool openGl, const Figures& eight, const Figures& busy,
                             const Figures& doubled, const Figures& busyDoubled) {
            const auto row = [&](const char* what, const Figures& figures, bool quick, bool small, bool bombHeld,
                                 bool gross) {
                QTest::addRow("%s, %s", backend, what) << openGl << figures << quick << small << bombHeld << gross;
            };
            row("eight cores", eight, true, true, true, false);
            row("two busy cores", busy, true, true, true, false);
            row("work doubled, eight cores", doubled, false, true, true, false);
            row("work doubled, two busy cores", busyDoubled, false, true, true, false);
            row("own work doubled, eight cores", OwnWorkTimes(eight, 2), false, true, true, false);
            row("own work doubled, two busy cores", OwnWorkTimes(busy, 2), false, true, true, false);
            row("10 MB more", MoreMemory(eight, 10), true, false, true, false);
            row("bomb unpacked, eight cores", BombCosting(eight, kUnpackedBombMs), true, true, false, false);
            row("bomb unpacked, two busy cores", BombCosting(busy, kUnpackedBombMs), true, true, false, false);
            row("ten times slower, eight cores", StartTimes(eight, 10), false, true, true, true);
            row("ten times slower, two busy cores", StartTimes(busy, 10), false, true, true, true);
        };
        rows("OpenGL", true, kOpenGlEight, kOpenGlTwoBusy, kOpenGlEightDoubled, kOpenGlTwoBusyDoubled);
        rows("software", false, kSoftwareEight, kSoftwareTwoBusy, kSoftwareEightDoubled, kSoftwareTwoBusyDoubled);
        QTest::newRow("no bare frame") << false << Figures{{300, 300, 70}, {0, 0, 42}, {320, 320, 70}} << false
                                       << true << true << true;
    }

    void judgesTheStart()
    {
        QFETCH(bool, openGl);
        QFETCH(Figures, figures);
        bench::Goals goals;
        const bench::startup::Verdict verdict = bench::startup::Judge(
            figures, openGl ? bench::startup::kOpenGlGoal : bench::startup::kSoftwareGoal, "backend", goals);
        QFETCH(bool, quick);
        QFETCH(bool, small);
        QFETCH(bool, bombHeld);
        QFETCH(bool, gross);
        QCOMPARE(verdict.quick, quick);
        QCOMPARE(verdict.small, small);
        QCOMPARE(verdict.bombHeld, bombHeld);
        QCOMPARE(goals.AllMet(), quick && small && bombHeld);
        QCOMPARE(goals.Gross(), gross);
    }
};

QTEST_GUILESS_MAIN(TestOwnShare)
#include "test_own_share.moc"
