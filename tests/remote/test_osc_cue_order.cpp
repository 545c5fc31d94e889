// The order of cues at the desk when playback starts: the cues held while stopped leave before every
// cue that playback reaches after the start, also when the flush is late, and the cues of a landing
// that the command makes itself go first too. The stand-in engine runs on its real clock at speed 20
// (its first 20 ms step reaches ticks 1 and 10 at once); the OSC commands and the held cues are wired
// as the OSC runner wires them.
#include "cue_receiver.h"
#include "handlers/vemo_osc_callbacks.h"
#include "send/held_osc_cues.h"
#include "send/vemo_player_osc_callback.h"

#include <vemo_core/types.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>

#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace vemo;
using namespace vemo::osc::testing;

namespace {

std::shared_ptr<const cmn::VemoEvent> Cue(UInt32 tick, const std::string& id, const std::string& address)
{
    return std::make_shared<CL::Osc>(tick, id, CL::OscProperties(address, "NETWORK0"));
}

const QStringList kSong1{"/song1/held1", "/song1/held2", "/song1/t1", "/song1/t10"};
const QStringList kSong2{"/song2/held", "/song2/t1"};

} // namespace

class TestOscCueOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { core::RegisterQtMetaTypes(); }

    void init()
    {
        desk = std::make_unique<CueReceiver>();
        testing::FixtureShow show;
        show.songs = {{.number = "1",
                       .bars = 32,
                       .events = {Cue(0, "OSC1", "/song1/held1"), Cue(0, "OSC2", "/song1/held2"),
                                  Cue(1, "OSC3", "/song1/t1"), Cue(10, "OSC4", "/song1/t10")}},
                      {.number = "2", .bars = 32, .events = {Cue(0, "OSC5", "/song2/held"), Cue(1, "OSC6", "/song2/t1")}}};
        show.networks = {{.id = "NETWORK0", .name = "Desk", .port = desk->Port()}};
        const std::filesystem::path folder = show.Write();
        sender = std::make_shared<VemoPlayerOscCallback>(desk->Port());
        AudioInterface::Options options;
        options.speed = 20.0;
        engine = std::make_shared<AudioInterface>(folder.string(), (folder.parent_path() / "data").string(), false,
                                                  sender, options);
        engine->ThrowIfThreadExceptions();
        sender->SetPlayer(engine);
        engine->DoOscProcessing(true);
        handlers = std::make_unique<VemoOscCallbacks>(engine, "Show");
        held = std::make_unique<HeldOscCues>();
        lateFlush = std::chrono::milliseconds(0);
        connect(sender.get(), &VemoPlayerOscCallback::enqueueOscCommand, this,
                [this](const CL::Osc& cue, uint32_t delay) { held->Enqueue(cue, delay, engine.get(), *sender); });
        connect(handlers.get(), &VemoOscCallbacks::PlaybackStarting, this, [this] { sender->HoldBackForStart(); });
        connect(handlers.get(), &VemoOscCallbacks::RequestPlayQueudOscEvents, this, [this] {
            std::this_thread::sleep_for(lateFlush);
            held->Flush(engine.get(), *sender);
        });
        connect(handlers.get(), &VemoOscCallbacks::PlaybackStartFailed, this,
                [this] { sender->ReleaseAfterStart(false); });
    }

    void cleanup()
    {
        sender->ClearPlayer();
        engine->Shutdown();
        handlers.reset();
        engine.reset();
        sender.reset();
        held.reset();
        desk.reset();
    }

    // Stopped at the song's start, the two tick-0 cues are held; each start sends them first, in the
    // log's order, then the cues of ticks 1 and 10.
    void playsFromStopKeepTheLogOrder_data()
    {
        QTest::addColumn<int>("lateFlushMs");
        QTest::newRow("prompt flush") << 0;
        QTest::newRow("flush after the engine's first step") << 30;
    }

    void playsFromStopKeepTheLogOrder()
    {
        QFETCH(int, lateFlushMs);
        lateFlush = std::chrono::milliseconds(lateFlushMs);
        PlayPastTheFirstCues();
        for (int play = 0; play < 50; ++play) {
            engine->Stop();
            QTRY_COMPARE(held->Size(), std::size_t(2));
            const qsizetype before = desk->Datagrams().size();
            handlers->Advance("", "");
            QVERIFY(desk->WaitFor(int(before) + 4));
            QCOMPARE(desk->Messages().mid(before), kSong1);
        }
    }

    // Playing the current song again, or another song, lands on the song's start inside the command:
    // the cues of that landing go before the cues of its first ticks.
    void playCommandsThatLandFirst_data()
    {
        QTest::addColumn<QString>("song");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the current song while it plays") << "" << kSong1;
        QTest::newRow("another song") << "2" << kSong2;
    }

    void playCommandsThatLandFirst()
    {
        QFETCH(QString, song);
        QFETCH(QStringList, expected);
        for (int play = 0; play < 20; ++play) {
            engine->LoadSong("1");
            PlayPastTheFirstCues();
            const qsizetype before = desk->Datagrams().size();
            handlers->Play("", song.toStdString());
            QVERIFY(desk->WaitFor(int(before) + int(expected.size())));
            QCOMPARE(desk->Messages().mid(before, expected.size()), expected);
            engine->Stop();
        }
    }

private:
    void PlayPastTheFirstCues()
    {
        handlers->Advance("", "");
        QTRY_VERIFY(engine->GetTickIndex() > 10);
        desk->Linger(20);
    }

    std::unique_ptr<CueReceiver> desk;
    std::shared_ptr<VemoPlayerOscCallback> sender;
    std::shared_ptr<AudioInterface> engine;
    std::unique_ptr<VemoOscCallbacks> handlers;
    std::unique_ptr<HeldOscCues> held;
    std::chrono::milliseconds lateFlush{0};
};

QTEST_GUILESS_MAIN(TestOscCueOrder)
#include "test_osc_cue_order.moc"
