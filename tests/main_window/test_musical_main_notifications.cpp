// The engine's notifications reach the main window: handed over from the engine's thread in the
// engine's order, each kind to its handler, whatever text comes with it.
#include "main_window_rig.h"

#include <vemo_core/notify.h>
#include <vemo_test/qml_engine.h>

#include <QSignalSpy>
#include <QtTest>

#include <string>
#include <thread>

using notify::EventKind;
using vemo::testing::MainWindowRig;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// A property of the root, or of a descendant named before the '.'.
QVariant Read(MainWindowRig& rig, const QString& path)
{
    // Only the first and last segments are used: "markerList.passedIndex" reads passedIndex from
    // the child named markerList, and a path without a '.' reads the root window itself.
    const QStringList parts = path.split('.');
    QObject* holder = parts.size() == 1 ? rig.Root() : rig.Child(qPrintable(parts[0]));
    return holder->property(qPrintable(parts.last()));
}

// Each event in these tests goes through the rig's engine rather than straight to the controller,
// so the handover is part of what is checked; its effects show only after a later Advance.
void Publish(MainWindowRig& rig, EventKind kind, int value, const std::string& text)
{
    rig.Engine().PublishFromEngineThread(kind, value, text);
}

} // namespace

// Each slot builds its own MainWindowRig, so no window state or journal carries from one test to
// the next.
class TestMusicalMainNotifications : public QObject {
    Q_OBJECT

private slots:
    // The kind is stored as an int, because a QTest column needs a type known to the meta-type
    // system; the test casts it back to EventKind before publishing.
    void eachKindReachesItsHandler_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        // The values are streamed in the same order as the addColumn calls above, which QTest
        // requires.
        auto row = [](const char* name, EventKind kind, int value, const char* text, const char* property,
                      const QVariant& expected) {
            QTest::newRow(name) << static_cast<int>(kind) << value << QString::fromUtf8(text) << QString(property)
                                << expected;
        };
        // A QVariant made from a char string holds a QString, so this row also checks the
        // property's type: the count 3 must arrive as the text "3".
        row("flow control vamp", EventKind::StatusFlowControl, 3, "Vamp", "flowControlValue", "3");
        row("flow control colour", EventKind::StatusFlowControl, 3, "Vamp", "flowControlBackgroundColor",
            QColor("#00BFFF"));
        // A count of 0 shows no number at all, not "0".
        row("flow control without count", EventKind::StatusFlowControl, 0, "Vamp", "flowControlValue", "");
        row("pickup beat cleared", EventKind::StatusFlowControl, 2, "ClearPickupBeat", "flowControlLabel", "");
        row("pickup beat colour", EventKind::StatusFlowControl, 2, "ClearPickupBeat", "flowControlBackgroundColor",
            QColor("#333"));
        row("skip before caesura", EventKind::StatusFlowControl, 1, "Caesura Skip", "flowControlBackgroundColor",
            QColor("#6e3493"));
        row("repeat", EventKind::StatusFlowControl, 1, "Repeat", "flowControlBackgroundColor", QColor("#DAA520"));
        row("caesura", EventKind::StatusFlowControl, 1, "caesura", "flowControlBackgroundColor", QColor("#DC143C"));
        // Surrounding spaces and the tab are trimmed, so the key reads "D minor".
        row("key, padded", EventKind::Key, 0, "  D minor \t", "key", "D minor");
        row("tempo", EventKind::Tempo, 0, "96", "tempo", "96");
        row("meter", EventKind::Meter, 0, "7/8", "meter", "7/8");
        // Only the number reaches the transpose property; the text is not used.
        row("transposition", EventKind::Transposition, -2, "ignored", "transpose", "-2");
        row("tempo scale", EventKind::TempoScale, 0, "110%", "tempoScale", "110%");
        // The text is split at '|': "0012|03" gives measure "0012" and beat "03", with leading
        // zeros kept.
        row("bar and beat: measure", EventKind::BarBeat, 0, "0012|03", "measure", "0012");
        row("bar and beat: beat", EventKind::BarBeat, 0, "0012|03", "beat", "03");
        // A text with no '|' puts the same "7" into both measure and beat.
        row("one character: measure", EventKind::BarBeat, 0, "7", "measure", "7");
        row("one character: beat", EventKind::BarBeat, 0, "7", "beat", "7");
        row("marker passed", EventKind::Marker, 1000000, "", "markerList.passedIndex", 0);
        // Page 3 from the engine becomes index 2 in the score view.
        row("score page", EventKind::PageNum, 3, "", "scoreView.currentIndex", 2);
        // The expected value is left empty, because this row is checked through the playhead
        // item's basePos below.
        row("playhead", EventKind::Playhead, 2008, "", "timeline.playheadItem", QVariant());
        row("song title markup", EventKind::SongTitle, 0, "<b>A & B</b>", "songTitle", "<b>A & B</b>");
        // Bytes that are not valid UTF-8 are expected exactly as QString::fromUtf8 decodes them.
        row("non-UTF-8 title", EventKind::SongTitle, 0, "\xff\xfe", "songTitle", QString::fromUtf8("\xff\xfe"));
        row("vamp on", EventKind::VampOn, 0, "", "highlightContinueButton", true);
        // The value is divided by 1000: 500 gives 0.5, and 1000 gives 1.0.
        row("volume", EventKind::StatusVolume, 500, "", "volumeLevelPercent", 0.5);
        row("volume 0 dB", EventKind::StatusVolume, 1000, "", "volumeLevelPercent", 1.0);
    }

    void eachKindReachesItsHandler()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        MainWindowRig rig;
        rig.Create();
        // Advance(0) lets start-up finish before the event arrives.
        rig.Advance(0);

        Publish(rig, static_cast<EventKind>(kind), value, text.toStdString());
        // Without this second Advance the handed-over event would not be delivered before the
        // comparison.
        rig.Advance(0);
        if (property == "timeline.playheadItem") {
            QObject* playhead = Read(rig, property).value<QObject*>();
            // The integer division is traced with the row's value: (2008 - 8) / 25 = 80.
            QCOMPARE(playhead->property("basePos").toInt(), (value - 8) / 25);
        } else {
            QCOMPARE(Read(rig, property), expected);
        }
    }

    // Zoomed out, a seek that leaves the playhead's line on its pixel still moves the tools' start to
    // the exact position.
    void toolsStartAtTheExactPlayheadZoomedOut()
    {
        MainWindowRig rig;
        rig.Create();
        rig.Advance(0);
        rig.Child("timeline")->setProperty("viewScale", 0.15);
        // Two seeks, at 1008 and then at 1083; the test expects the tools to start at the second
        // position less 8, which is 1075.
        Publish(rig, EventKind::Playhead, 8 + 40 * 25, "");
        Publish(rig, EventKind::Playhead, 8 + 43 * 25, "");
        rig.Advance(0);
        QVariant start;
        // QVERIFY fails if the root has no invocable toolStart.
        QVERIFY(QMetaObject::invokeMethod(rig.Root(), "toolStart", Q_RETURN_ARG(QVariant, start)));
        QCOMPARE(start.toInt(), 43 * 25);
    }

    // The transport and MIDI kinds become the controller's signals, in the engine's order; the
    // song-loaded kind rebuilds the timeline for that song; vamp off follows vamp on.
    void signalsFollowTheEngineOrder()
    {
        MainWindowRig rig;
        rig.Create();
        rig.Advance(0);
        QStringList order;
        // Each lambda appends to order as the signal is emitted, so the list records the order of
        // the signals.
        auto* controller = rig.controller.get();
        connect(controller, &vemo::qt::MusicalMainController::PlayStarted, this, [&] { order << "started"; });
        connect(controller, &vemo::qt::MusicalMainController::Stopped, this, [&] { order << "stopped"; });
        connect(controller, &vemo::qt::MusicalMainController::Paused, this, [&] { order << "paused"; });
        connect(controller, &vemo::qt::MusicalMainController::Fading, this, [&] { order << "fading"; });
        connect(controller, &vemo::qt::MusicalMainController::MidiLearned, this, [&](int id, int status, int channel,
                                                                                       int note) {
            // The status is printed in hex: 0x05933C is expected as id 5, status 90, channel 3 and
            // note 60.
            order << QString("learned %1 %2 %3 %4").arg(id).arg(status, 0, 16).arg(channel).arg(note);
        });
        connect(controller, &vemo::qt::MusicalMainController::MidiUnlearned, this,
                [&](int id) { order << QString("unlearned %1").arg(id); });

        Publish(rig, EventKind::PlaybackFading, 0, "");
        Publish(rig, EventKind::LearnedMIDICommand, 0x05933C, "");
        Publish(rig, EventKind::PlaybackPaused, 0, "");
        Publish(rig, EventKind::MIDICommandCanceled, 7, "");
        Publish(rig, EventKind::PlaybackStarted, 0, "");
        Publish(rig, EventKind::PlaybackStopped, 0, "");
        // Key and vamp kinds emit no controller signal, so they leave order as it is; the later
        // "second" must replace "first".
        Publish(rig, EventKind::Key, 0, "first");
        Publish(rig, EventKind::VampOn, 0, "");
        Publish(rig, EventKind::Key, 0, "second");
        Publish(rig, EventKind::VampOff, 0, "");
        // The journal is cleared here, so the check below sees only calls made after the
        // song-loaded event.
        rig.Engine().ClearJournal();
        // The padded " 2 " is expected to reach GetBarsBeats trimmed to "2".
        Publish(rig, EventKind::SongLoaded, 0, " 2 ");
        rig.Advance(0);

        QCOMPARE(order, (QStringList{"fading", "learned 5 90 3 60", "paused", "unlearned 7", "started", "stopped"}));
        QCOMPARE(rig.Root()->property("key").toString(), QString("second"));
        QCOMPARE(rig.Root()->property("highlightContinueButton").toBool(), false);
        QVERIFY(rig.JournalHas("GetBarsBeats(\"2\""));
    }

    // Next from inside the Overture's open vamp: the engine ends the vamp with the song, and the
    // continue button stops pulsing.
    void nextSongFromInsideAVampUnlightsTheContinueButton()
    {
        MainWindowRig rig;
        rig.Create();
        QObject* root = rig.Root();
        rig.Advance(0);
        QMetaObject::invokeMethod(root, "play");
        // 4500 ms of playback must reach the open vamp, which the next line checks by the lit
        // continue button.
        rig.Advance(4500);
        QCOMPARE(root->property("highlightContinueButton").toBool(), true);
        QMetaObject::invokeMethod(root, "nextSong");
        rig.Advance(0);
        QCOMPARE(root->property("songTitle").toString(), QString("Lantern Waltz"));
        QCOMPARE(root->property("highlightContinueButton").toBool(), false);
    }

    void theMidiNoticeLightsTheMidiLamp()
    {
        MainWindowRig rig;
        rig.Create();
        QObject* banner = rig.Child("statusBanner");
        Publish(rig, EventKind::MidiNotification, 0, "");
        rig.Advance(0);
        // The MIDI notice lights only the MIDI lamp; the OSC lamp keeps the default colour.
        QCOMPARE(rig.Child("midiLamp")->property("color"), banner->property("highlightedNotificationColor"));
        QCOMPARE(rig.Child("oscLamp")->property("color"), banner->property("defaultNotificationColor"));
    }

    // Texts the core library publishes from any thread: null, short, padded and non-UTF-8 texts
    // arrive as written (trimmed), never read after the call.
    void textsPublishedByTheCoreLibrary_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("expected");
        // The null row passes nullptr to Publish rather than a pointer to empty data; both rows
        // expect an empty meter.
        QTest::newRow("null") << QByteArray() << true << QString();
        QTest::newRow("empty") << QByteArray("") << false << QString();
        QTest::newRow("padded") << QByteArray("\n 5/4 ") << false << QString("5/4");
        QTest::newRow("non-UTF-8") << QByteArray("\xc3\x28") << false << QString::fromUtf8("\xc3\x28");
    }

    void textsPublishedByTheCoreLibrary()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, null);
        QFETCH(QString, expected);
        MainWindowRig rig;
        rig.Create();
        rig.Advance(0);
        // The thread publishes from buffer, a copy of the row's text, and then overwrites buffer.
        QByteArray buffer = text;
        std::thread publisher([&] {
            // This is the library's free Publish function, called on a thread other than the
            // test's own rather than through the rig.
            notify::Publish(EventKind::Meter, 0, null ? nullptr : buffer.constData());
            buffer.fill('x');
        });
        // The publishing thread has finished once join returns; delivery to the window still waits
        // for the event loop.
        publisher.join();
        // QTRY_COMPARE processes events while it waits, which lets the queued text reach the meter
        // property.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Root()->property("meter").toString(), expected, kLoadedMachineWaitMs);
    }

    void unknownIdsChangeNothing()
    {
        MainWindowRig rig;
        rig.Create();
        rig.Advance(0);
        const QString title = rig.Root()->property("songTitle").toString();
        // Kinds the test treats as unknown: one posted with text, one posted with a null text, and
        // one delivered directly through onEngineEvent.
        rig.controller->postEngineEvent(22, 1, "x");
        rig.controller->postEngineEvent(-1, 1, nullptr);
        rig.controller->onEngineEvent(1000, 1, "x");
        // processEvents delivers the two posted events before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(rig.Root()->property("songTitle").toString(), title);
        // An unknown kind must not open an error dialog either.
        QCOMPARE(rig.DialogTitles(), QStringList());
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT test class is
// defined in this .cpp file.
QTEST_MAIN(TestMusicalMainNotifications)
#include "test_musical_main_notifications.moc"
