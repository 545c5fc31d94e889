// Cues at the desk when the engine's thread runs late: it runs its steps back to back and hands their
// cues to the sender after the batch, by which time the batch may have stopped playback (a song's end,
// a fade-out's stop, an end reached by Exit). Every cue the music passed must arrive once, and none
// beyond where playback stopped. The stand-in engine runs on its manual clock, wired to the program's
// sender; a socket is the desk.
#include "cue_receiver.h"
#include "send/vemo_player_osc_callback.h"

#include <vemo_core/types.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace vemo;
using namespace vemo::osc::testing;
using std::chrono::milliseconds;

namespace {

constexpr UInt32 kBar = 1920;
constexpr UInt32 kSongEnd = 4 * kBar;
constexpr UInt32 kFirstCue = 3 * kBar;  // a cue every 10 ticks over the last bar

std::shared_ptr<const cmn::VemoEvent> Cue(UInt32 tick)
{
    return std::make_shared<CL::Osc>(tick, "OSC" + std::to_string(tick),
                                     CL::OscProperties("/cue/" + std::to_string(tick), "NETWORK0"));
}

} // namespace

class TestOscCueLateSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { core::RegisterQtMetaTypes(); }

    // Columns: the ticks playback runs to on time (one delivery a step), what happens then, and the
    // late batch that follows. The desk must read every cue of the last bar up to where playback
    // stopped, once and in order, then "/end", which the sender sends when it goes, after all it holds.
    void everyCueTheMusicPassedArrivesOnce_data()
    {
        QTest::addColumn<int>("onTimeMs");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("lateMs");
        // 960 ticks a second: 7200 is 500 ms before the end.
        QTest::newRow("song end in the batch") << 7500 << "" << 700;
        QTest::newRow("song end, the whole bar late") << 5900 << "" << 2300;
        QTest::newRow("a fade-out's stop in the batch") << 6500 << "fade" << 1300;
        QTest::newRow("the end reached by Exit in the batch") << 7400 << "exit" << 300;
    }

    void everyCueTheMusicPassedArrivesOnce()
    {
        QFETCH(int, onTimeMs);
        QFETCH(QString, then);
        QFETCH(int, lateMs);
        CueReceiver desk;
        testing::FixtureShow show;
        testing::Song song{.number = "1", .bars = 4};
        for (UInt32 tick = kFirstCue; tick < kSongEnd; tick += 10) {
            song.events.push_back(Cue(tick));
        }
        song.events.push_back(std::make_shared<CL::Fermata>(7000, kSongEnd, "SKP1"));
        show.songs = {song, {.number = "2", .bars = 4}};
        show.networks = {{.id = "NETWORK0", .name = "Desk", .port = desk.Port()}};
        const std::filesystem::path folder = show.Write();
        auto sender = std::make_shared<VemoPlayerOscCallback>(desk.Port());
        AudioInterface::Options options;
        options.clock = AudioInterface::Options::Clock::Manual;
        auto engine = std::make_shared<AudioInterface>(folder.string(), (folder.parent_path() / "data").string(), false,
                                                       sender, options);
        engine->ThrowIfThreadExceptions();
        sender->SetPlayer(engine);

        engine->Play();
        engine->Probe().Advance(milliseconds(onTimeMs));
        const UInt32 pressedAt = engine->GetTickIndex();
        if (then == "fade") {
            engine->Fade({}, 1.0f);
        } else if (then == "exit") {
            engine->FlowControlExit();
        }
        engine->Probe().ClearJournal();
        engine->Probe().AdvanceLate(milliseconds(lateMs));
        QVERIFY(!engine->GetIsPlaying());
        // Where playback stopped: the fade's last tick, the tick Exit was pressed on, or the song's end.
        const UInt32 stoppedAt = then == "fade" ? engine->GetTickIndex() : then == "exit" ? pressedAt : kSongEnd - 1;
        QVERIFY(stoppedAt > pressedAt || then == "exit");
        const auto journal = engine->Probe().Journal();
        engine->Shutdown();
        sender->ClearPlayer();
        sender->ExecuteEvent(CL::Osc(0, "END", CL::OscProperties("/end", "NETWORK0")), 100);
        sender.reset();
        QVERIFY(desk.WaitFor(1));
        QTRY_COMPARE_WITH_TIMEOUT(desk.Messages().constLast(), QString("/end"), 5000);

        QStringList expected;
        for (UInt32 tick = kFirstCue; tick <= stoppedAt; tick += 10) {
            expected << "/cue/" + QString::number(tick);
        }
        expected << "/end";
        QCOMPARE(desk.Messages(), expected);
        // The fade's look-ahead, handed over and withdrawn within the batch, never reached the sender.
        if (then == "fade") {
            const auto unsent = std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
                return line.rfind("> osc.Unsent ", 0) == 0;
            });
            QVERIFY2(unsent > 0, "the fade's look-ahead was not taken back");
            QVERIFY(std::none_of(journal.begin(), journal.end(), [](const std::string& line) {
                return line.rfind("> osc.WithdrawEvent ", 0) == 0;
            }));
        }
    }
};

QTEST_GUILESS_MAIN(TestOscCueLateSteps)
#include "test_osc_cue_late_steps.moc"
