/*
 * Tests when and how often the sound-effect player reports an effect file as ready. initTestCase
 * writes a fixture show with three effects, deletes gone.wav, and registers a provider of five
 * instances: two of thunder, one of rain, one of gone and one of an unknown effect. Each test asks
 * the mediator to rescan with onSoundEffectsChanged and records sfxIsReady in a QSignalSpy,
 * expecting thunder.wav and rain.wav once per rescan. cleanup releases any hold and waits for
 * reports already on their way, so no report lands in the next test's spy.
 */
#include <fonexa/sfx_manifest.h>
#include <fonexa/sfx_mediator.h>
#include <fonexa/sfx_player.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/test_environment.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <filesystem>
#include <memory>

using namespace vemo::audio;

namespace {

SfxInstanceInfo Instance(std::string eventId, std::string effectId)
{
    SfxInstanceInfo info;
    info.eventId = std::move(eventId);
    info.effectId = std::move(effectId);
    return info;
}

// Keeps only the file names, in signal order, so comparisons do not depend on the folder path.
QStringList Reported(const QSignalSpy& spy)
{
    QStringList paths;
    for (const auto& arguments : spy)
        paths << QFileInfo(arguments.at(0).toString()).fileName();
    return paths;
}

// Waits for a mark sent the way a report travels, after every rescan asked for so far: through the
// mediator's queue, then the player's, then a timer of `delayMs` on the player's thread. Every report
// on its way with a delay no longer than that has arrived before it; false if it never comes.
bool ReportsOnTheirWayArrived(int delayMs)
{
    auto* player = SfxPlayerControllerImpl::instance();
    const auto arrived = std::make_shared<std::atomic<bool>>(false);
    // The outer call is queued behind work already queued on the mediator. Only when it runs is
    // the inner call queued to the player, so the timer starts behind any report the rescans sent
    // there.
    QMetaObject::invokeMethod(
        SfxPlayerConnectionMediator::instance(),
        [player, delayMs, arrived] {
            QMetaObject::invokeMethod(
                player, [player, delayMs, arrived] { QTimer::singleShot(delayMs, player, [arrived] { *arrived = true; }); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // The flag is atomic because it is set on the player's thread. It is shared so that it
    // outlives this call if the 20 s wait times out.
    return QTest::qWaitFor([&arrived] { return arrived->load(); }, 20000);
}

// The longest delay the tests give the reports.
constexpr int kLongestDelayMs = 300;

}  // namespace

class TestSfxReadiness : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(vemo::testing::DataFoldersAreIsolated());
        vemo::testing::FixtureShow show;
        show.effects = {{.id = "thunder", .name = "Thunder"},
                        {.id = "rain", .name = "Rain", .ambient = true},
                        {.id = "gone", .name = "Gone"}};
        show.Write();
        std::filesystem::remove(std::filesystem::path(vemo::sfx::SfxManifest::Location()).parent_path() / "gone.wav");
        // token keeps the registration id so that cleanupTestCase can remove this provider.
        token = SetInstanceProvider([] {
            return std::vector<SfxInstanceInfo>{Instance("sfx.1", "thunder"), Instance("sfx.2", "rain"),
                                                Instance("sfx.3", "thunder"), Instance("sfx.4", "gone"),
                                                Instance("sfx.5", "unknown")};
        });
    }

    void cleanupTestCase() { ClearInstanceProvider(token); }

    void cleanup()
    {
        // Releases first so held reports start, then waits using the longest delay, and only then
        // restores the 30 ms delay.
        testing::HoldReadiness(false);
        QVERIFY(ReportsOnTheirWayArrived(kLongestDelayMs));
        testing::SetReadyDelay(30);
    }

    void onceForEachExistingFile()
    {
        QSignalSpy ready(SfxPlayerControllerImpl::instance(), &SfxPlayerControllerImpl::sfxIsReady);
        testing::ClearJournal();
        SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
        // Nothing has arrived right after the call: reports come later, through the queues and the
        // ready delay.
        QVERIFY(ready.isEmpty());
        QTRY_COMPARE(ready.count(), 2);
        // Waits out any extra report before comparing, so a duplicate would show in the list.
        QVERIFY(ReportsOnTheirWayArrived(30));
        QCOMPARE(Reported(ready), (QStringList{"thunder.wav", "rain.wav"}));
        const auto path = ready.at(0).at(0).toString().toStdString();
        QCOMPARE(std::filesystem::path(path), std::filesystem::path(vemo::sfx::SfxManifest().path("thunder").value()));
        const auto journal = testing::Journal();
        // ClearJournal ran before the rescan, so the journal's first line is the ready line for
        // this same path.
        QCOMPARE(journal.front(), "ready " + path);
    }

    void reportsComeAfterTheDelay()
    {
        testing::SetReadyDelay(kLongestDelayMs);
        QSignalSpy ready(SfxPlayerControllerImpl::instance(), &SfxPlayerControllerImpl::sfxIsReady);
        QElapsedTimer clock;
        clock.start();
        SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
        QVERIFY(ready.wait(5000));
        // The first report arrives no sooner than the 300 ms delay.
        QVERIFY(clock.elapsed() >= kLongestDelayMs);
    }

    void heldReportsWaitForTheRelease()
    {
        testing::HoldReadiness(true);
        QSignalSpy ready(SfxPlayerControllerImpl::instance(), &SfxPlayerControllerImpl::sfxIsReady);
        SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
        // Two rescans while held, so after the release each one gives its own two reports, four in
        // all.
        SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
        // Held reports are still absent even after everything on its way with a 30 ms delay has
        // arrived.
        QVERIFY(ReportsOnTheirWayArrived(30));
        QVERIFY(ready.isEmpty());
        testing::HoldReadiness(false);
        QTRY_COMPARE(ready.count(), 4);
        QCOMPARE(Reported(ready), (QStringList{"thunder.wav", "rain.wav", "thunder.wav", "rain.wav"}));
    }

    void rescanReadsTheInstancesOfItsTurn()
    {
        std::vector<SfxInstanceInfo> instances;
        // The test expects reports from this provider only. The scope guard removes it even when a
        // check returns early.
        const int mine = SetInstanceProvider([&instances] { return instances; });
        const auto restore = qScopeGuard([mine] { ClearInstanceProvider(mine); });
        QSignalSpy ready(SfxPlayerControllerImpl::instance(), &SfxPlayerControllerImpl::sfxIsReady);
        SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
        // Changed after the rescan was asked for but before it ran. The rescan reads instances in
        // its own turn, so it reports only rain.wav, for sfx.9.
        instances = {Instance("sfx.9", "rain")};
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(Reported(ready), QStringList{"rain.wav"});
    }

private:
    int token = 0;
};

QTEST_GUILESS_MAIN(TestSfxReadiness)
#include "test_sfx_readiness.moc"
