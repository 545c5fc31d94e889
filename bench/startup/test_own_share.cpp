// The start-up benchmark's judging on made-up figures: a quiet machine's start passes on each backend,
// one whose own share of the time doubled fails, and so does one that holds more memory.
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

// A start whose program takes `ownShare` of the bare window's `bareMs` beyond it, and adds `ownMb`.
Figures Start(double bareMs, double ownShare, double bareMb, double ownMb)
{
    return {bareMs * (1.0 + ownShare), bareMs, bareMb + ownMb, bareMb};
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
        QTest::newRow("OpenGL, quiet") << true << Start(380, kOpenGlQuiet, 110, 51) << true << true;
        QTest::newRow("OpenGL, loaded") << true << Start(1500, kOpenGlLoaded, 110, 51) << true << true;
        QTest::newRow("OpenGL, own share doubled") << true << Start(380, 2 * kOpenGlQuiet, 110, 51) << false << true;
        QTest::newRow("OpenGL, 10 MB more") << true << Start(380, kOpenGlQuiet, 110, 61) << true << false;
        QTest::newRow("software, quiet") << false << Start(160, kSoftwareQuiet, 42, 28) << true << true;
        QTest::newRow("software, loaded") << false << Start(600, kSoftwareLoaded, 42, 28) << true << true;
        QTest::newRow("software, own share doubled") << false << Start(160, 2 * kSoftwareQuiet, 42, 28) << false
                                                     << true;
        QTest::newRow("software, 10 MB more") << false << Start(160, kSoftwareQuiet, 42, 38) << true << false;
        QTest::newRow("no bare frame") << false << Figures{300, 0, 70, 42} << false << true;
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
    }
};

QTEST_GUILESS_MAIN(TestOwnShare)
#include "test_own_share.moc"
