// The order of cues at the desk when playback starts: every start sends the cues on the tick it
// starts from first, once, whoever starts it (OSC commands, learned MIDI commands), and only those of
// where it starts; the cues of a landing that the command makes itself go first too. The stand-in
// engine runs on its real clock at speed 20 (its first 20 ms step reaches ticks 1 and 10 at once);
// the OSC commands and the held cues are wired as the OSC runner wires them. No start waits for
// what the command before it set off.
#include "cue_receiver.h"
#include "handlers/vemo_osc_callbacks.h"
#include "send/held_osc_cues.h"
#include "send/vemo_player_osc_callback.h"

#include <vemo_core/notify.h>
#include <vemo_core/types.h>
#include <vemo_midi/midi.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>

#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <thread>

using namespace vemo;
using namespace vemo::osc::testing;

namespace {

std::shared_ptr<const cmn::VemoEvent> Cue(UInt32 tick, const std::string& id, const std::string& address)
{
    return std::make_shared<CL::Osc>(tick, id, CL::OscProperties(address, "NETWORK0"));
}

constexpr UInt32 kBar = 1920;

const QStringList kSong1{"/song1/held1", "/song1/held2", "/song1/t1", "/song1/t10"};
const QStringList kSong2{"/song2/held", "/song2/t1"};
const QStringList kBar9{"/song1/bar9"};

// The learned MIDI commands: a Note On of this note on channel 1.
const std::map<QString, std::pair<UInt8, UInt8>> kMidiNotes{
    {"midi play", {0, 60}},     {"midi stop", {1, 61}}, {"midi pause", {2, 62}},
    {"midi continue", {3, 63}}, {"midi exit", {4, 64}}, {"midi next bar", {8, 65}}};

// `count` copies of `rounds`, one after the other.
QStringList Repeated(const QStringList& rounds, int count)
{
    QStringList all;
    for (int i = 0; i < count; ++i) {
        all << rounds;
    }
    return all;
}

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
                                  Cue(1, "OSC3", "/song1/t1"), Cue(10, "OSC4", "/song1/t10"),
                                  Cue(8 * kBar, "OSC7", "/song1/bar9"),
                                  std::make_shared<CL::Marker>(8 * kBar, "Bridge", "MRK9")}},
                      {.number = "2", .bars = 32, .events = {Cue(0, "OSC5", "/song2/held"), Cue(1, "OSC6", "/song2/t1")}}};
        Open(show, 20.0);
    }

    void cleanup()
    {
        Close();
        desk.reset();
    }

    // Rounds of "what stops or moves playback | what starts it, and what pauses and resumes it right
    // after | what the start sends first": the cues on the tick it starts from, in the log's order,
    // once, then the cues of ticks 1 and 10; nothing of where playback stood before (song 1's start
    // after a stop, when the start plays song 2 or from bar 9). Whatever is left over at the end shows
    // as a surplus.
    void eachStartSendsWhatWasHeldWhereItStartsOnceAndFirst_data()
    {
        QTest::addColumn<QStringList>("rounds");
        QTest::addColumn<int>("lateFlushMs");
        QTest::newRow("OSC go after an OSC stop") << Repeated({"stop|go|1"}, 50) << 0;
        QTest::newRow("OSC go after an OSC stop, flush after the engine's first step")
            << Repeated({"stop|go|1"}, 50) << 30;
        QTest::newRow("OSC play after an OSC stop") << Repeated({"stop|play|1"}, 20) << 0;
        QTest::newRow("MIDI play after an OSC stop") << Repeated({"stop|midi play|1"}, 20) << 0;
        QTest::newRow("three MIDI play and stop cycles, then OSC play")
            << QStringList{"|midi play|1", "midi stop|midi play|1", "midi stop|midi play|1", "midi stop|play|1"} << 0;
        QTest::newRow("MIDI pause, continue and exit after stops")
            << QStringList{"|midi pause|1", "stop|midi continue|1", "midi stop|midi exit|1", "midi stop|midi pause|1"}
            << 0;
        QTest::newRow("song 2 right after a stop of song 1") << Repeated({"load 1|go|1", "stop|song 2|2"}, 50) << 0;
        QTest::newRow("event go to bar 9 from a stop") << Repeated({"stop|event MRK9|9"}, 10) << 0;
        QTest::newRow("OSC play and pause in one burst, then OSC pause resumes")
            << Repeated({"stop|play and pause in one burst, pause|1"}, 20) << 0;
        QTest::newRow("MIDI next bar while stopped, then OSC go")
            << QStringList{"stop, midi next bar|go|9", "stop, midi next bar|go|9", "stop|go|1"} << 0;
    }

    void eachStartSendsWhatWasHeldWhereItStartsOnceAndFirst()
    {
        QFETCH(QStringList, rounds);
        QFETCH(int, lateFlushMs);
        lateFlush = std::chrono::milliseconds(lateFlushMs);
        const std::map<QString, QStringList> sends{{"1", kSong1}, {"2", kSong2}, {"9", kBar9}};
        qsizetype expected = 0;
        for (const QString& round : rounds) {
            const QStringList parts = round.split('|');
            for (const QString& step : parts[0].split(", ", Qt::SkipEmptyParts)) {
                Do(step);
            }
            for (const QString& step : parts[1].split(", ")) {
                Do(step);
            }
            const QStringList& first = sends.at(parts[2]);
            QVERIFY2(desk->WaitFor(int(expected + first.size())), qPrintable(round));
            QCOMPARE(desk->Messages().mid(expected, first.size()), first);
            expected += first.size();
        }
        engine->Stop();
        desk->Linger();
        QCOMPARE(desk->Messages().size(), expected);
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

    // With a cue every 10 ticks at speed 1, the look-ahead always has a cue or two handed over that
    // playback has not reached. Each round waits until playback is 100 ticks into its pass and does its
    // action in one burst: no cue of the old position may reach the desk after the new position's first,
    // and a Pause keeps what it had. At the end, the sender's destruction sends all it still holds,
    // "/end" (due after every cue) last. The desk must read unbroken passes (+10 ticks from one cue to
    // the next, one song), starting as the column says: a late cue of the old pass, a duplicate, a gap
    // or two cues out of order would each start a pass of their own.
    void aCueGoesOnlyForWherePlaybackIs_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("passes");
        QTest::newRow("OSC play while playing") << Repeated({"play"}, 20) << Repeated({"1:0"}, 21);
        QTest::newRow("OSC stop, then song play") << Repeated({"stop, song 2", "stop, song 1"}, 10)
                                                  << (QStringList{"1:0"} << Repeated({"2:0", "1:0"}, 10));
        QTest::newRow("a landing past handed-over cues") << Repeated({"bar 3", "play"}, 10)
                                                         << (QStringList{"1:0"} << Repeated({"1:3840", "1:0"}, 10));
        QTest::newRow("OSC pause, then OSC pause resumes") << Repeated({"pause, pause"}, 20) << QStringList{"1:0"};
    }

    void aCueGoesOnlyForWherePlaybackIs()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, passes);
        Close();
        testing::FixtureShow show;
        for (const int song : {1, 2}) {
            testing::Song entry{.number = std::to_string(song), .bars = 16};
            for (UInt32 tick = 0; tick <= 4 * kBar; tick += 10) {
                const std::string name = std::to_string(song) + ":" + std::to_string(tick);
                entry.events.push_back(Cue(tick, "OSC" + name, "/cue/" + name));
            }
            show.songs.push_back(entry);
        }
        Open(show, 1.0);
        Do("go");
        UInt32 from = 0;
        // The last Stop waits as the actions do: the pass before it has cues to show.
        for (const QString& action : actions + QStringList{"stop"}) {
            // Handling events, so that the desk reads what arrives.
            QTRY_VERIFY_WITH_TIMEOUT(engine->GetTickIndex() >= from + 100, 5000);
            for (const QString& step : action.split(", ")) {
                if (step == "bar 3") {
                    QVERIFY(engine->SeekToBar("3"));
                } else if (step == "song 1" || step == "song 2") {
                    handlers->Play("", step.mid(5).toStdString());
                } else {
                    Do(step);
                }
            }
            from = action == "bar 3" ? 2 * kBar : action.startsWith("pause") ? engine->GetTickIndex() : 0;
        }
        engine->Shutdown();
        sender->ClearPlayer();
        sender->ExecuteEvent(CL::Osc(0, "END", CL::OscProperties("/end", "NETWORK0")), 100);
        sender.reset();
        QVERIFY(desk->WaitFor(1));
        QTRY_COMPARE_WITH_TIMEOUT(desk->Messages().constLast(), QString("/end"), 5000);
        QStringList starts;
        QString song;
        long last = -1;
        for (const QString& message : desk->Messages()) {
            const QStringList parts = message.mid(5).split(':');
            if (parts.size() != 2) {
                continue;
            }
            const long tick = parts[1].toLong();
            if (parts[0] != song || tick != last + 10) {
                starts << parts[0] + ":" + parts[1];
            }
            song = parts[0];
            last = tick;
        }
        QCOMPARE(starts.join(' '), passes.join(' '));
    }

private:
    // Opens `show` on the stand-in engine at `speed`, its cues going to the desk, wired as the OSC
    // runner wires them.
    void Open(testing::FixtureShow& show, double speed)
    {
        show.networks = {{.id = "NETWORK0", .name = "Desk", .port = desk->Port()}};
        const std::filesystem::path folder = show.Write();
        sender = std::make_shared<VemoPlayerOscCallback>(desk->Port());
        AudioInterface::Options options;
        options.speed = speed;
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
        engine->SetMidiSource(0);
        for (const auto& [step, command] : kMidiNotes) {
            engine->SetMidiCommand(command.first, 0x90, 0, command.second);
        }
    }

    void Close()
    {
        if (sender) {
            sender->ClearPlayer();
        }
        if (engine) {
            engine->Shutdown();
        }
        handlers.reset();
        engine.reset();
        sender.reset();
        held.reset();
    }

    // One step of a round: an OSC command, an engine call or a learned MIDI command. A MIDI command
    // reaches the engine on its own thread; before an OSC command, the test waits until it took
    // effect (a person's next command is that much later), never for what it hands on.
    void Do(const QString& step)
    {
        if (step == "stop") {
            handlers->Stop("", "");
        } else if (step == "go") {
            handlers->Advance("", "");
        } else if (step == "play") {
            handlers->Play("", "");
        } else if (step == "pause") {
            handlers->Pause("", "");
        } else if (step == "play and pause in one burst") {
            // The Pause takes effect before the engine's thread hands the start's cues to the sender:
            // the thread is held at the notice of the Stop that the play command makes first.
            engineThread.HoldAtNextStop();
            handlers->Play("", "");
            handlers->Pause("", "");
            engineThread.Release();
        } else if (step == "song 2") {
            handlers->Play("", "2");
        } else if (step == "event MRK9") {
            handlers->GoToEvent("", "", "MRK9");
        } else if (step == "load 1") {
            engine->LoadSong("1");
        } else {
            const auto command = kMidiNotes.find(step);
            QVERIFY2(command != kMidiNotes.end(), qPrintable(step));
            midi::testing::Inject(0, {0x90, command->second.second, 100});
            if (step == "midi stop") {
                QVERIFY(Spin([this] { return !engine->GetIsPlaying(); }));
            } else if (step == "midi next bar") {
                QVERIFY(Spin([this] { return engine->GetTickIndex() == kBar; }));
            }
        }
    }

    // Waits, without handling events, until `done` holds; false after two seconds.
    static bool Spin(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    void PlayPastTheFirstCues()
    {
        handlers->Advance("", "");
        QTRY_VERIFY(engine->GetTickIndex() > 10);
        desk->Linger(20);
    }

    // Holds the engine's thread, where it delivers the engine's notices, at the next Stop's notice
    // until released (two seconds at most).
    class EngineThreadGate {
    public:
        EngineThreadGate()
        {
            observer_.SetCallbackFunc(
                [this](int, int, const char*, void*) {
                    std::unique_lock lock(mutex_);
                    if (armed_) {
                        armed_ = false;
                        released_.wait_for(lock, std::chrono::seconds(2), [this] { return open_; });
                    }
                },
                nullptr);
            observer_.RegisterPlaybackStopped(0);
        }
        void HoldAtNextStop()
        {
            std::lock_guard lock(mutex_);
            armed_ = true;
            open_ = false;
        }
        void Release()
        {
            {
                std::lock_guard lock(mutex_);
                armed_ = false;
                open_ = true;
            }
            released_.notify_all();
        }

    private:
        std::mutex mutex_;
        std::condition_variable released_;
        bool armed_ = false;
        bool open_ = false;
        notify::EventObserver observer_;  // last: it goes first and waits for a running callback
    };

    EngineThreadGate engineThread;
    std::unique_ptr<CueReceiver> desk;
    std::shared_ptr<VemoPlayerOscCallback> sender;
    std::shared_ptr<AudioInterface> engine;
    std::unique_ptr<VemoOscCallbacks> handlers;
    std::unique_ptr<HeldOscCues> held;
    std::chrono::milliseconds lateFlush{0};
};

QTEST_GUILESS_MAIN(TestOscCueOrder)
#include "test_osc_cue_order.moc"
