#include "cue_receiver.h"
#include "osc_test_support.h"
#include "send/held_osc_cues.h"
#include "send/osc_cue_send_thread.h"
#include "send/timely_wakeups.h"
#include "send/vemo_player_osc_callback.h"

#include <vemo_core/types.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace vemo;
using namespace vemo::osc::testing;

namespace {

const std::string kNotConfigured = "Unable to fully configure OSC Send command: ";

CL::Osc Cue(const std::string& text, const std::string& networkId = "NETWORK0")
{
    return CL::Osc(0, "OSC1", CL::OscProperties(text, networkId));
}

// A show whose destinations point at `port` (NETWORK0) or are unusable.
std::shared_ptr<AudioInterface> MakeEngine(std::uint16_t port)
{
    vemo::testing::FixtureShow show;
    show.songs = {{.number = "1", .bars = 8, .events = {std::make_shared<CL::Marker>(1920, "Verse", "MRK1")}},
                  {.number = "2", .bars = 8}};
    show.networks = {{.id = "NETWORK0", .name = "Desk", .port = port},
                     {.id = "NAME", .name = "By name", .ip = "localhost", .port = port},
                     {.id = "BADIP", .name = "Bad address", .ip = "1.2.3.256", .port = port},
                     {.id = "WIDE", .name = "Wide port", .port = 70000},
                     {.id = "ZERO", .name = "No port", .port = 0}};
    const std::filesystem::path folder = show.Write();
    AudioInterface::Options options;
    options.clock = AudioInterface::Options::Clock::Manual;
    auto engine = std::make_shared<AudioInterface>(folder.string(), (folder.parent_path() / "data").string(), false,
                                                   nullptr, options);
    engine->ThrowIfThreadExceptions();
    engine->Probe().Drain();
    return engine;
}

// Collects what is written to standard error while it lives, and notes whether a thread other than the
// one that made it wrote.
class ErrorsWithWriters {
public:
    ErrorsWithWriters() : previous_(std::cerr.rdbuf(&buffer_)) {}
    ~ErrorsWithWriters() { std::cerr.rdbuf(previous_); }
    ErrorsWithWriters(const ErrorsWithWriters&) = delete;
    ErrorsWithWriters& operator=(const ErrorsWithWriters&) = delete;

    std::string text() const { return buffer_.str(); }
    bool OtherThreadsWrote() const { return buffer_.othersWrote; }

private:
    struct Buffer : std::stringbuf {
        const std::thread::id maker = std::this_thread::get_id();
        std::atomic<bool> othersWrote = false;

        std::streamsize xsputn(const char* text, std::streamsize size) override
        {
            Note();
            return std::stringbuf::xsputn(text, size);
        }
        int_type overflow(int_type character) override
        {
            Note();
            return std::stringbuf::overflow(character);
        }
        void Note()
        {
            if (std::this_thread::get_id() != maker) {
                othersWrote = true;
            }
        }
    };

    Buffer buffer_;
    std::streambuf* previous_;
};

} // namespace

class TestOscCueSender : public QObject {
    Q_OBJECT

private slots:
    // The first sender of the process says on standard error how its thread is scheduled, from the
    // thread that makes it and before its constructor returns; later senders say nothing. Checked here,
    // before any other sender exists.
    void initTestCase()
    {
        core::RegisterQtMetaTypes();
        ErrorsWithWriters errors;
        std::string line;
        {
            OscCueSendThread first([] {}, [](const QString&) {});
            line = "OSC cue sender: " + first.Granted().Describe() + "\n";
            QCOMPARE(errors.text(), line);
            OscCueSendThread second([] {}, [](const QString&) {}, WakeRequest{false, false, false});
        }
        QCOMPARE(errors.text(), line);
        QVERIFY(!errors.OtherThreadsWrote());
    }

    void init()
    {
        destination = std::make_unique<CueReceiver>();
        fallback = std::make_unique<CueReceiver>();
        engine = MakeEngine(destination->Port());
        engine->Probe().SetTransport(true, false, false);
        sender = std::make_unique<VemoPlayerOscCallback>(fallback->Port());
        sender->SetPlayer(engine);
        outgoing = std::make_unique<QueuedCounter>();
        connect(sender.get(), &VemoPlayerOscCallback::OutgoingNotification, outgoing.get(), &QueuedCounter::Hit,
                Qt::QueuedConnection);
    }

    void cleanup()
    {
        sender.reset();
        outgoing.reset();
        engine.reset();
    }

    // While playing, a cue goes to its destination and lights the lamp once.
    void sendsToTheDestinationWhilePlaying()
    {
        sender->ExecuteEvent(Cue("/vemo/volume -6"), 0);
        QVERIFY(destination->WaitFor(1));
        QTRY_COMPARE(outgoing->Count(), 1);
        QCOMPARE(destination->Messages(), QStringList{"/vemo/volume i:-6"});
        fallback->Linger();
        QVERIFY(fallback->Datagrams().isEmpty());
    }

    void argumentsKeepTheirTypes()
    {
        sender->ExecuteEvent(Cue("/x \"a b\" 2.5 12"), 0);
        QVERIFY(destination->WaitFor(1));
        QCOMPARE(destination->Messages(), QStringList{"/x s:a b f:2.500000 i:12"});
    }

    // Peers drop a message without a type-tag string: a cue without arguments carries an empty one.
    void cueWithoutArgumentsCarriesEmptyTypeTags()
    {
        sender->ExecuteEvent(Cue("/cue/5/go"), 0);
        QVERIFY(destination->WaitFor(1));
        QCOMPARE(destination->Datagrams().value(0), QByteArray("/cue/5/go\0\0\0,\0\0\0", 16));
    }

    // What the engine hands over leaves whatever the transport does by the time it arrives: a late batch
    // of the engine's steps may end in a Stop or Pause before its cues reach the sender. A cue held while
    // stopped is dropped when the player is stopped again: the next start sends its own.
    void sendsWhatPlaybackReachedWhateverTheTransport_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("stopped") << false;
        QTest::newRow("paused") << true;
    }

    void sendsWhatPlaybackReachedWhateverTheTransport()
    {
        QFETCH(bool, paused);
        engine->Probe().SetTransport(false, paused, false);
        sender->ExecuteHeldEvent(Cue("/held"));
        sender->ExecuteEvent(Cue("/vemo/play"), 0);
        sender->ExecuteEventAt(Cue("/vemo/stop"), OscCueSendThread::Clock::now());
        QVERIFY(destination->WaitFor(paused ? 3 : 2));
        QTRY_COMPARE(outgoing->Count(), paused ? 3 : 2);
        QCOMPARE(destination->Messages(), paused ? (QStringList{"/held", "/vemo/play", "/vemo/stop"})
                                                 : (QStringList{"/vemo/play", "/vemo/stop"}));
        QVERIFY(fallback->Datagrams().isEmpty());
    }

    // Without a player every cue goes to 127.0.0.1 on the default port, playing or not.
    void withoutPlayerSendsToTheDefaultPort_data()
    {
        QTest::addColumn<bool>("everSet");
        QTest::newRow("never set") << false;
        QTest::newRow("cleared from a stopped engine") << true;
    }

    void withoutPlayerSendsToTheDefaultPort()
    {
        QFETCH(bool, everSet);
        engine->Probe().SetTransport(false, false, false);
        sender->ClearPlayer();
        if (!everSet) {
            sender = std::make_unique<VemoPlayerOscCallback>(fallback->Port());
        }
        StreamCapture errors(std::cerr);
        sender->ExecuteEvent(Cue("/vemo/stop", "UNKNOWN"), 0);
        QVERIFY(fallback->WaitFor(1));
        QCOMPARE(fallback->Messages(), QStringList{"/vemo/stop"});
        QCOMPARE(errors.text(), std::string());
    }

    void blankTextSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void blankTextSendsNothing()
    {
        QFETCH(QString, text);
        sender->ExecuteEvent(Cue(text.toStdString()), 0);
        destination->Linger();
        QVERIFY(destination->Datagrams().isEmpty());
        QCOMPARE(outgoing->Count(), 0);
    }

    // While stopped, a cue handed over for later goes to the holder unchanged.
    void enqueueHandsTheCueOnUnchanged()
    {
        engine->Probe().SetTransport(false, false, false);
        QSignalSpy enqueued(sender.get(), &VemoPlayerOscCallback::enqueueOscCommand);
        const CL::Osc cue(480, "OSC7", CL::OscProperties("/vemo/pause", "NETWORK0"));
        sender->EnqueueEvent(cue, 17);
        QCOMPARE(enqueued.count(), 1);
        const auto held = enqueued.at(0).at(0).value<CL::Osc>();
        QCOMPARE(held.start(), 480u);
        QCOMPARE(held.EventId(), std::string("OSC7"));
        QVERIFY(held.osc_properties() == cue.osc_properties());
        QCOMPARE(enqueued.at(0).at(1).toUInt(), 17u);
        destination->Linger();
        QVERIFY(destination->Datagrams().isEmpty());
    }

    // Handed over for later while the player already plays, a cue leaves from the engine's thread,
    // so that the engine's next cues cannot overtake it on a detour through the GUI thread.
    void enqueueWhilePlayingSendsInTheEnginesOrder()
    {
        QSignalSpy enqueued(sender.get(), &VemoPlayerOscCallback::enqueueOscCommand);
        sender->EnqueueEvent(Cue("/landed"), 0);
        sender->ExecuteEvent(Cue("/reached"), 0);
        QVERIFY(destination->WaitFor(2));
        QCOMPARE(destination->Messages(), (QStringList{"/landed", "/reached"}));
        QCOMPARE(enqueued.count(), 0);
    }

    // While playback starts, what the engine reaches waits: a start that went through sends the held
    // cues first, then the landing's, then the reached ones; a start that failed sends what was reached
    // and hands the landing's cues back to be held.
    void cuesHeldBackWhilePlaybackStarts_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("handedBack");
        QTest::newRow("started") << true << QStringList{"/held", "/landed", "/reached"} << 0;
        QTest::newRow("failed") << false << QStringList{"/reached"} << 1;
    }

    void cuesHeldBackWhilePlaybackStarts()
    {
        QFETCH(bool, started);
        QFETCH(QStringList, sent);
        QFETCH(int, handedBack);
        QSignalSpy enqueued(sender.get(), &VemoPlayerOscCallback::enqueueOscCommand);
        sender->HoldBackForStart();
        sender->ExecuteEvent(Cue("/reached"), 0);
        sender->EnqueueEvent(Cue("/landed"), 0);
        destination->Linger();
        QVERIFY(destination->Datagrams().isEmpty());
        if (started)
            sender->ExecuteHeldEvent(Cue("/held"));
        sender->ReleaseAfterStart(started);
        QVERIFY(destination->WaitFor(int(sent.size())));
        destination->Linger();
        QCOMPARE(destination->Messages(), sent);
        QCOMPARE(enqueued.count(), handedBack);
    }

    // Destinations that cannot be used: localhost on the default port for unknown ids, nothing at all for a
    // bad address or a port outside 1 to 65535.
    void unusableDestinations_data()
    {
        QTest::addColumn<QString>("networkId");
        QTest::addColumn<bool>("defaultPortZero");
        QTest::addColumn<bool>("reachesDefaultPort");
        QTest::addColumn<QStringList>("lines");
        const QString fallbackPort = "<fallback>";
        QTest::newRow("unknown id") << "NOPE" << false << true
            << QStringList{QString::fromStdString(kNotConfigured) +
                           "Unknown network destination NOPE. Using default values of localhost:" + fallbackPort};
        QTest::newRow("empty id") << "" << false << true
            << QStringList{QString::fromStdString(kNotConfigured) +
                           "Unknown network destination . Using default values of localhost:" + fallbackPort};
        QTest::newRow("host name") << "NAME" << false << false
            << QStringList{QString::fromStdString(kNotConfigured) + "localhost is not an IP address. The cue was not sent."};
        QTest::newRow("bad address") << "BADIP" << false << false
            << QStringList{QString::fromStdString(kNotConfigured) + "1.2.3.256 is not an IP address. The cue was not sent."};
        QTest::newRow("port 70000") << "WIDE" << false << false
            << QStringList{QString::fromStdString(kNotConfigured) + "port 70000 is out of range. The cue was not sent."};
        QTest::newRow("port 0") << "ZERO" << false << false
            << QStringList{QString::fromStdString(kNotConfigured) + "port 0 is out of range. The cue was not sent."};
        QTest::newRow("unknown id, default port 0") << "NOPE" << true << false
            << QStringList{QString::fromStdString(kNotConfigured) +
                               "Unknown network destination NOPE. Using default values of localhost:0",
                           QString::fromStdString(kNotConfigured) + "port 0 is out of range. The cue was not sent."};
    }

    void unusableDestinations()
    {
        QFETCH(QString, networkId);
        QFETCH(bool, defaultPortZero);
        QFETCH(bool, reachesDefaultPort);
        QFETCH(QStringList, lines);
        if (defaultPortZero) {
            sender->SetDefaultPort(0);
        }
        StreamCapture errors(std::cerr);
        sender->ExecuteEvent(Cue("/vemo/play", networkId.toStdString()), 0);
        if (reachesDefaultPort) {
            QVERIFY(fallback->WaitFor(1));
            QTRY_COMPARE(outgoing->Count(), 1);
        } else {
            fallback->Linger();
            QCOMPARE(outgoing->Count(), 0);
        }
        destination->Linger();
        QVERIFY(destination->Datagrams().isEmpty());
        QCOMPARE(fallback->Datagrams().size(), reachesDefaultPort ? 1 : 0);
        const QString expected = lines.join('\n').replace("<fallback>", QString::number(fallback->Port())) + '\n';
        QCOMPARE(QString::fromStdString(errors.text()), expected);
    }

    // A datagram too large for UDP is reported once and lights nothing; the next cue still goes.
    void failedWriteIsReportedAndLightsNothing()
    {
        StreamCapture errors(std::cerr);
        sender->ExecuteEvent(Cue("/big \"" + std::string(65510, 'x') + "\""), 0);
        sender->ExecuteEvent(Cue("/next"), 20);
        QVERIFY(destination->WaitFor(1));
        QTRY_COMPARE(outgoing->Count(), 1);
        destination->Linger();
        QCOMPARE(outgoing->Count(), 1);
        QCOMPARE(destination->Messages(), QStringList{"/next"});
        const QString text = QString::fromStdString(errors.text());
        QCOMPARE(text.count('\n'), 1);
        QVERIFY2(text.startsWith("OSC Socket Error Occured ("), qPrintable(text));
    }

    // Cues given back to back with the same delay leave in call order, round after round.
    void cuesWithTheSameDelayLeaveInCallOrder_data()
    {
        QTest::addColumn<unsigned>("delayMs");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("perRound");
        QTest::newRow("three at 0 ms") << 0u << 200 << 3;
        QTest::newRow("three at 20 ms") << 20u << 200 << 3;
        QTest::newRow("nine at 20 ms") << 20u << 1 << 9;
    }

    void cuesWithTheSameDelayLeaveInCallOrder()
    {
        QFETCH(unsigned, delayMs);
        QFETCH(int, rounds);
        QFETCH(int, perRound);
        QStringList expected;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 1; i <= perRound; ++i) {
                const std::string text = "/cue " + std::to_string(round) + " " + std::to_string(i);
                sender->ExecuteEvent(Cue(text), delayMs);
                expected << QString("/cue i:%1 i:%2").arg(round).arg(i);
            }
            QVERIFY(destination->WaitFor(expected.size()));
        }
        destination->Linger();
        QCOMPARE(destination->Messages(), expected);
        QTRY_COMPARE(outgoing->Count(), expected.size());
    }

    // Order follows the due time, not the call: a cue given first but due later leaves after one
    // given next, and a cue due sooner than the one the sender sleeps for wakes it.
    void aCueDueSoonerOvertakesOneDueLater()
    {
        sender->ExecuteEvent(Cue("/later"), 2000);
        sender->ExecuteEvent(Cue("/now"), 0);
        QVERIFY(destination->WaitFor(1));
        // Lets the sender go back to sleep until /later is due.
        QThread::msleep(50);
        sender->ExecuteEvent(Cue("/sooner"), 0);
        QVERIFY(destination->WaitFor(2, 1000));
        QCOMPARE(destination->Messages(), (QStringList{"/now", "/sooner"}));
        QVERIFY(destination->WaitFor(3));
        QCOMPARE(destination->Messages(), (QStringList{"/now", "/sooner", "/later"}));
    }

    // A cue the engine withdraws, known by its id and tick, never leaves, whether it waits in the sending
    // thread or was held back while playback starts; a cue of the same id on another tick, or another
    // id on the same tick, still goes, and so does an earlier hand-over of the same cue (a pass that
    // playback reached before it went round again). The sender's destruction sends all it holds, "/last" last.
    void aWithdrawnCueNeverLeaves()
    {
        auto osc = [](UInt32 tick, const std::string& id, const std::string& text) {
            return CL::Osc(tick, id, CL::OscProperties(text, "NETWORK0"));
        };
        const auto due = OscCueSendThread::Clock::now() + std::chrono::milliseconds(200);
        sender->ExecuteEventAt(osc(10, "OSC1", "/waiting"), due);
        sender->ExecuteEventAt(osc(20, "OSC1", "/other/tick"), due);
        sender->ExecuteEventAt(osc(10, "OSC2", "/other/id"), due);
        sender->ExecuteEventAt(osc(50, "OSC5", "/reached/pass1"), due);
        sender->ExecuteEventAt(osc(50, "OSC5", "/ahead/pass2"), due);
        sender->HoldBackForStart();
        sender->ExecuteEventAt(osc(30, "OSC3", "/held/back"), OscCueSendThread::Clock::now());
        sender->ExecuteEventAt(osc(60, "OSC6", "/held/reached"), due);
        sender->ExecuteEventAt(osc(60, "OSC6", "/held/ahead"), due);
        sender->WithdrawEvent(osc(10, "OSC1", "/waiting"));
        sender->WithdrawEvent(osc(30, "OSC3", "/held/back"));
        sender->WithdrawEvent(osc(50, "OSC5", "/ahead/pass2"));
        sender->WithdrawEvent(osc(60, "OSC6", "/held/ahead"));
        sender->ReleaseAfterStart(true);
        sender->ExecuteEventAt(osc(40, "OSC4", "/last"), due + std::chrono::milliseconds(100));
        sender.reset();
        QVERIFY(destination->WaitFor(5));
        QCOMPARE(destination->Messages(),
                 (QStringList{"/other/tick", "/other/id", "/reached/pass1", "/held/reached", "/last"}));
    }

    // Destruction waits for the pending cues and nothing is emitted afterwards.
    void destructionWaitsForPendingCues()
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i) {
            sender->ExecuteEvent(Cue("/pending"), 150);
        }
        sender.reset();
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(destination->WaitFor(3, 1000));
        QTRY_COMPARE(outgoing->Count(), 3);
        destination->Linger();
        QCOMPARE(outgoing->Count(), 3);
        QCOMPARE(destination->Datagrams().size(), 3);
    }

    // What the sending thread reports runs apart from it: a report that takes long (a receiver
    // connected directly, a GUI thread slow to take its posted events, a standard error that does not
    // drain) never holds the next cue back.
    void aSlowReportNeverHoldsTheNextCueBack()
    {
        // Far beyond what a loaded machine takes to send two cues 20 ms apart.
        constexpr int kBoundMs = 30'000;
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<int> reports = 0;
        connect(sender.get(), &VemoPlayerOscCallback::OutgoingNotification, [released, &reports] {
            ++reports;
            released.wait_for(std::chrono::milliseconds(2 * kBoundMs));
        });
        sender->ExecuteEvent(Cue("/first"), 0);
        sender->ExecuteEvent(Cue("/second"), 20);
        const bool bothLeft = destination->WaitFor(2, kBoundMs);
        release.set_value();
        QVERIFY2(bothLeft, "the second cue waited for the report of the first");
        QCOMPARE(destination->Messages(), (QStringList{"/first", "/second"}));
        QTRY_COMPARE(outgoing->Count(), 2);
        QCOMPARE(reports.load(), 2);
    }

    // The engine thread may change the default port while the GUI thread sends held cues.
    void defaultPortChangesWhileCuesGoOut()
    {
        CueReceiver other;
        sender->ClearPlayer();
        std::atomic<bool> done = false;
        std::thread portChanger([&] {
            for (int i = 0; !done; ++i) {
                sender->SetDefaultPort(i % 2 == 0 ? other.Port() : fallback->Port());
            }
        });
        for (int i = 0; i < 50; ++i) {
            sender->ExecuteEvent(Cue("/held"), 0);
        }
        done = true;
        portChanger.join();
        QTRY_COMPARE(outgoing->Count(), 50);
        other.Linger();
        fallback->Linger();
        QCOMPARE(other.Datagrams().size() + fallback->Datagrams().size(), 50);
    }

    // Held cues go out at the flush when their song is still current, each once however often it
    // was handed over for that song.
    void heldCuesOfTheCurrentSong()
    {
        HeldOscCues held;
        engine->Probe().SetTransport(false, false, false);
        held.Enqueue(Cue("/first"), 9, engine.get(), *sender);
        held.Enqueue(Cue("/second"), 9, nullptr, *sender);
        held.Enqueue(Cue("/first"), 0, engine.get(), *sender);
        held.Enqueue(Cue("/second"), 0, nullptr, *sender);
        engine->Probe().SetPosition("2", 0);
        held.Enqueue(Cue("/other song"), 0, engine.get(), *sender);
        engine->Probe().SetPosition("1", 0);
        engine->Probe().SetTransport(true, false, false);
        held.Flush(engine.get(), *sender);
        QCOMPARE(held.Size(), std::size_t(0));
        QVERIFY(destination->WaitFor(2));
        destination->Linger();
        QCOMPARE(destination->Messages(), (QStringList{"/first", "/second"}));
        held.Enqueue(Cue("/now"), 0, engine.get(), *sender);
        QVERIFY(destination->WaitFor(3));
        QCOMPARE(held.Size(), std::size_t(0));
    }

    // The sending thread asks, for itself only, for what the request names, and reports what it got.
    void sendingThreadIsScheduledAsReported_data()
    {
        QTest::addColumn<bool>("timerSlack");
        QTest::addColumn<bool>("realTime");
        QTest::addColumn<bool>("shortSlice");
        QTest::newRow("everything") << true << true << true;
        QTest::newRow("no real-time priority") << true << false << true;
        QTest::newRow("no time slice") << true << true << false;
        QTest::newRow("no timer slack") << false << true << true;
        QTest::newRow("nothing") << false << false << false;
    }

    void sendingThreadIsScheduledAsReported()
    {
        QFETCH(bool, timerSlack);
        QFETCH(bool, realTime);
        QFETCH(bool, shortSlice);
        const WakeGrant caller = ThisThreadsScheduling();
        std::promise<WakeGrant> measuring;
        std::future<WakeGrant> measured = measuring.get_future();
        OscCueSendThread thread([&measuring] { measuring.set_value(ThisThreadsScheduling()); }, [](const QString&) {},
                                WakeRequest{timerSlack, realTime, shortSlice});
        thread.Post(OscCueSendThread::Clock::now(), "/probe", QHostAddress(QHostAddress::LocalHost),
                    destination->Port());
        QCOMPARE(measured.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        const WakeGrant granted = thread.Granted();
        QVERIFY2(measured.get() == granted, granted.Describe().c_str());
        QVERIFY(ThisThreadsScheduling() == caller);
        QCOMPARE(granted.RealTime(), realTime && vemo::osc::testing::RealTimeAllowed(kRealTimePriority));
        if (!granted.RealTime()) {
            QCOMPARE(granted.timerSlackNs, timerSlack ? std::uint64_t{1} : caller.timerSlackNs);
            if (!shortSlice) {
                QCOMPARE(granted.sliceNs, caller.sliceNs);
            }
        }
    }

    // A flush sends the held cues in the order they were queued.
    void flushKeepsTheQueueOrder()
    {
        HeldOscCues held;
        engine->Probe().SetTransport(false, false, false);
        QStringList expected;
        for (int i = 1; i <= 16; ++i) {
            held.Enqueue(Cue("/held " + std::to_string(i)), 0, engine.get(), *sender);
            expected << QString("/held i:%1").arg(i);
        }
        engine->Probe().SetTransport(true, false, false);
        held.Flush(engine.get(), *sender);
        QVERIFY(destination->WaitFor(16));
        destination->Linger();
        QCOMPARE(destination->Messages(), expected);
    }

private:
    std::unique_ptr<CueReceiver> destination;
    std::unique_ptr<CueReceiver> fallback;
    std::shared_ptr<AudioInterface> engine;
    std::unique_ptr<VemoPlayerOscCallback> sender;
    std::unique_ptr<QueuedCounter> outgoing;
};

QTEST_GUILESS_MAIN(TestOscCueSender)
#include "test_osc_cue_sender.moc"
