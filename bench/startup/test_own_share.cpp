// The start-up benchmark's judging on made-up figures: a quiet machine's start passes on each backend,
// one whose own share of the time doubled fails, and so does one that holds more memory or whose score
// bomb costs what one unpacked to its limit would.
#include "own_share.h"

#include <QtTest>

using bench::startup::Figures;
using bench::startup::Goal;
using bench::startup::Judge;
using bench::startup::Verdict;

Q_DECLARE_METATYPE(Figures)

namespace {

// Own shares of full runs on 8 cores: quiet, the top of the earlier runs' spread; loaded, the highest
// of three runs at a load of 16-18.
constexpr double kOpenGlQuiet = 0.7;
constexpr double kOpenGlLoaded = 0.45;
constexpr double kSoftwareQuiet = 1.1;
constexpr double kSoftwareLoaded = 1.41;
// The score bomb's shares: the highest quiet and loaded, and a bomb unpacked to its limit on a quiet machine.
constexpr double kOpenGlBombQuiet = 0.14;
constexpr double kOpenGlBombLoaded = 0.33;
constexpr double kOpenGlBombUnpacked = 1.5;
constexpr double kSoftwareBombQuiet = 0.41;
constexpr double kSoftwareBombLoaded = 0.5;
constexpr double kSoftwareBombUnpacked = 3.6;

// A start whose program takes `ownShare` of the bare window's `bareMs` beyond it, and adds `ownMb`; on the
// score bomb it takes `bombShare` of the bare window's time beyond its own.
Figures Start(double bareMs, double ownShare, double bareMb, double ownMb, double bombShare)
{
    const double programMs = bareMs * (1.0 + ownShare);
    return {programMs, bareMs, bareMb + ownMb, bareMb, programMs + bareMs * bombShare};
}

} // namespace

class TestOwnShare : public QObject {
    Q_OBJECT

private slots:
    void judgesTheOwnShareAndMemory_data()
    {
        QTest::addColumn<bool>("openGl");
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("bombHeld");
        const double glBomb = kOpenGlBombQuiet;
        QTest::newRow("OpenGL, quiet") << true << Start(380, kOpenGlQuiet, 110, 51, glBomb) << true << true << true;
        QTest::newRow("OpenGL, loaded") << true << Start(1500, kOpenGlLoaded, 110, 51, kOpenGlBombLoaded) << true
                                        << true << true;
        QTest::newRow("OpenGL, own share doubled") << true << Start(380, 2 * kOpenGlQuiet, 110, 51, glBomb) << false
                                                   << true << true;
        QTest::newRow("OpenGL, 10 MB more") << true << Start(380, kOpenGlQuiet, 110, 61, glBomb) << true << false
                                            << true;
        QTest::newRow("OpenGL, bomb unpacked") << true << Start(380, kOpenGlQuiet, 110, 51, kOpenGlBombUnpacked)
                                               << true << true << false;
        const double swBomb = kSoftwareBombQuiet;
        QTest::newRow("software, quiet") << false << Start(160, kSoftwareQuiet, 42, 28, swBomb) << true << true
                                         << true;
        QTest::newRow("software, loaded") << false << Start(600, kSoftwareLoaded, 42, 28, kSoftwareBombLoaded)
                                          << true << true << true;
        QTest::newRow("software, own share doubled") << false << Start(160, 2 * kSoftwareQuiet, 42, 28, swBomb)
                                                     << false << true << true;
        QTest::newRow("software, 10 MB more") << false << Start(160, kSoftwareQuiet, 42, 38, swBomb) << true
                                              << false << true;
        QTest::newRow("software, bomb unpacked") << false
                                                 << Start(160, kSoftwareQuiet, 42, 28, kSoftwareBombUnpacked)
                                                 << true << true << false;
        QTest::newRow("no bare frame") << false << Figures{300, 0, 70, 42, 320} << false << true << false;
    }

    void judgesTheOwnShareAndMemory()
    {
        QFETCH(bool, openGl);
        QFETCH(Figures, figures);
        const Verdict verdict = Judge(figures, openGl ? bench::startup::kOpenGlGoal : bench::startup::kSoftwareGoal);
        QFETCH(bool, quick);
        QFETCH(bool, small);
        QCOMPARE(verdict.quick, quick);
        QCOMPARE(verdict.small, small);
        QFETCH(bool, bombHeld);
        QCOMPARE(verdict.bombHeld, bombHeld);
    }
};

QTEST_GUILESS_MAIN(TestOwnShare)
#include "test_own_share.moc"
