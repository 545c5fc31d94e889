// The main window over the demo show: the transport driven through the window's own signals, with
// the engine's manual clock, and the play control and banner following the engine.
#include "main_window_rig.h"

#include <vemo_core/types.h>
#include <vemo_test/qml_engine.h>

#include <QThread>
#include <QtTest>

#include <stdexcept>

using vemo::testing::MainWindowRig;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// The four texts the window's banner shows for the playhead, gathered so a test can check one
// position in a single step.
struct Banner {
    QString songTitle;
    QString meter;
    QString measure;
    QString beat;
};

// Reads the root's properties once; the result is a snapshot that does not follow later changes,
// so a test re-reads it after each advance of the clock.
Banner BannerOf(QObject* root)
{
    return {root->property("songTitle").toString(), root->property("meter").toString(),
            root->property("measure").toString(), root->property("beat").toString()};
}

// The play control's four transport flags, in the order stop, pause enabled, pause, fade enabled.
QString TransportState(MainWindowRig& rig)
{
    // The four flags are matched in order and the first match wins. For example stop on, pause
    // enabled, pause off and fade enabled gives "playing"; "paused" needs only pause on and fade
    // disabled, whatever the other two are. Any other mix gives "mixed", which no test waits for,
    // so a wait on a half-updated control runs to its timeout instead of passing early.
    QObject* play = rig.Child("playControl");
    const bool stop = play->property("stopToggled").toBool();
    const bool pauseEnabled = play->property("pauseEnabled").toBool();
    const bool paused = play->property("pauseToggled").toBool();
    const bool fadeEnabled = play->property("fadeEnabled").toBool();
    if (!stop && !pauseEnabled && !paused && !fadeEnabled)
        return "stopped";
    if (stop && pauseEnabled && !paused && fadeEnabled)
        return "playing";
    if (stop && pauseEnabled && !paused && !fadeEnabled)
        return "fading";
    if (paused && !fadeEnabled)
        return "paused";
    return "mixed";
}

void Submit(MainWindowRig& rig, const QString& text)
{
    // The text is set before submit is invoked, so the submit acts on the new text, as when a user
    // types a bar number and confirms it.
    QObject* edit = rig.Child("barEdit");
    edit->setProperty("text", text);
    QMetaObject::invokeMethod(edit, "submit");
}

} // namespace

// Each test builds its own rig on the stack, so the window and the engine it drives are torn down
// when that test returns and no state carries over to the next one.
class TestMusicalMainTransport : public QObject {
    Q_OBJECT

private slots:
    // A fresh start must show the show's title, have no unsaved edits and open no dialog; any
    // warning raised at load time would fail the last check.
    void theDemoShowLoadsIntoTheWindow()
    {
        MainWindowRig rig;
        rig.Create();
        QCOMPARE(rig.Root()->property("title").toString(),
                 "Tol|brin - The Lantern Keeper - Riverside Community Players");
        QVERIFY(!rig.controller->hasUnsavedEdits());
        QCOMPARE(rig.DialogTitles(), QStringList());
    }

    // One rig runs the whole sequence: play, pause twice, fade into the next song, two jumps, play
    // and stop, and next song. Each step expects the position and state the step before it left
    // behind.
    void transportFollowsTheEngine()
    {
        MainWindowRig rig;
        rig.Create();
        QObject* root = rig.Root();
        // Lets the window and the engine settle on the loaded show before play, so the two seconds
        // advanced next are counted from the song's start.
        rig.Advance(0);

        QMetaObject::invokeMethod(root, "play");
        // On the manual clock two seconds of play in this 4/4 song put the banner on measure 0002,
        // beat 01; the checks below read that one position.
        rig.Advance(2000);
        // The play control follows the engine asynchronously, so the state is polled until it
        // matches or the wait bound runs out.
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("playing"), kLoadedMachineWaitMs);
        Banner banner = BannerOf(root);
        QCOMPARE(banner.songTitle, QString("Overture"));
        QCOMPARE(banner.meter, QString("4/4"));
        QCOMPARE(banner.measure, QString("0002"));
        QCOMPARE(banner.beat, QString("01"));

        // Pause toggles: the first call gives "paused" and the second, with nothing else between,
        // brings back "playing".
        QMetaObject::invokeMethod(root, "pause");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("paused"), kLoadedMachineWaitMs);
        QMetaObject::invokeMethod(root, "pause");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("playing"), kLoadedMachineWaitMs);

        // A 3000 ms fade keeps Stop and Pause available and only turns off Fade, which is exactly
        // the "fading" pattern.
        QMetaObject::invokeMethod(root, "fade", Q_ARG(int, 3000));
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("fading"), kLoadedMachineWaitMs);

        // Moving the clock 100 ms past the fade's end lets it finish; the window then shows the
        // next song, stopped, with the banner before its bar 1 (measure 0000, beat 03 in 3/4).
        rig.Advance(3100);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("songTitle").toString(), QString("Lantern Waltz"),
                                  kLoadedMachineWaitMs);
        rig.Advance(0);
        banner = BannerOf(root);
        QCOMPARE(banner.meter, QString("3/4"));
        QCOMPARE(banner.measure, QString("0000"));
        QCOMPARE(banner.beat, QString("03"));
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("stopped"), kLoadedMachineWaitMs);

        // The prompt is looked up before it opens so the same object can be checked opening and
        // closing again.
        QObject* prompt = rig.Child("jumpQuery");
        QMetaObject::invokeMethod(root, "startJumpToBar");
        QTRY_VERIFY_WITH_TIMEOUT(prompt->property("opened").toBool(), kLoadedMachineWaitMs);
        // Bar 9 exists, so the jump lands on its first beat and the prompt hides itself.
        Submit(rig, "9");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("measure").toString(), QString("0009"), kLoadedMachineWaitMs);
        QCOMPARE(root->property("beat").toString(), QString("01"));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->property("visible").toBool(), kLoadedMachineWaitMs);

        QMetaObject::invokeMethod(root, "startJumpToBar");
        QTRY_VERIFY_WITH_TIMEOUT(prompt->property("opened").toBool(), kLoadedMachineWaitMs);
        // An unknown bar leaves the prompt open and puts the refusal into the edit as selected
        // text, so typing replaces it; Cancel then closes the prompt without seeking.
        Submit(rig, "99");
        QCOMPARE(rig.Child("barEdit")->property("selectedText").toString(), QString("Bar not found!"));
        QVERIFY(prompt->property("visible").toBool());
        QMetaObject::invokeMethod(rig.Child("cancelButton"), "clicked");

        QMetaObject::invokeMethod(root, "play");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("playing"), kLoadedMachineWaitMs);
        QMetaObject::invokeMethod(root, "stop");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("stopped"), kLoadedMachineWaitMs);

        // From the second song, next song moves to the third, whose meter 6/8 shows the banner was
        // refreshed as well as the title.
        QMetaObject::invokeMethod(root, "nextSong");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("songTitle").toString(), QString("Finale: Lights Out"),
                                  kLoadedMachineWaitMs);
        QCOMPARE(root->property("meter").toString(), QString("6/8"));
    }

    // Exit Vamp pulses while the second song's caesura holds, and goes out when it releases it.
    void exitVampIsLitWhileTheCaesuraHolds()
    {
        // The caesura sits in the second song, so the test moves there first and waits for its
        // title before seeking.
        MainWindowRig rig;
        rig.Create();
        QObject* root = rig.Root();
        QMetaObject::invokeMethod(root, "nextSong");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("songTitle").toString(), QString("Lantern Waltz"),
                                  kLoadedMachineWaitMs);
        // Bar 17 starts a beat before the caesura.
        QMetaObject::invokeMethod(root, "jumpToBar", Q_ARG(QString, "17"));
        // Jump and play are sent back to back; one second of clock then carries playback into the
        // caesura, which names itself in the flow-control label.
        QMetaObject::invokeMethod(root, "play");
        rig.Advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("flowControlLabel").toString(), QString("Caesura"),
                                  kLoadedMachineWaitMs);
        QVERIFY(root->property("highlightContinueButton").toBool());
        // Continuing releases the hold: the highlight goes out, the label empties and the
        // transport is still playing, not stopped.
        QMetaObject::invokeMethod(root, "continueFlow");
        rig.Advance(100);
        QTRY_VERIFY_WITH_TIMEOUT(!root->property("highlightContinueButton").toBool(), kLoadedMachineWaitMs);
        QCOMPARE(root->property("flowControlLabel").toString(), QString());
        QCOMPARE(TransportState(rig), QString("playing"));
    }

    // The marker list shades the last marker at or before the position, after a Stop and a seek too.
    void thePassedMarkerFollowsStopAndSeek()
    {
        // The marker list is fetched once; its passedIndex is -1 when no marker lies at or before
        // the position.
        MainWindowRig rig;
        rig.Create();
        QObject* root = rig.Root();
        QObject* markers = rig.Child("markerList");
        QMetaObject::invokeMethod(root, "nextSong");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(root->property("songTitle").toString(), QString("Lantern Waltz"),
                                  kLoadedMachineWaitMs);
        // The song starts at its pickup, before its one marker ("Verse", bar 1).
        QTRY_COMPARE_WITH_TIMEOUT(markers->property("passedIndex").toInt(), -1, kLoadedMachineWaitMs);
        QMetaObject::invokeMethod(root, "play");
        rig.Advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(markers->property("passedIndex").toInt(), 0, kLoadedMachineWaitMs);
        // Stop returns to the song's start, before the marker, so the shading goes back to -1
        // rather than keeping the last played marker.
        QMetaObject::invokeMethod(root, "stop");
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(markers->property("passedIndex").toInt(), -1, kLoadedMachineWaitMs);
        // A seek to bar 9 while stopped lies after the marker at bar 1, so the shading updates
        // without any playback.
        QMetaObject::invokeMethod(root, "jumpToBar", Q_ARG(QString, "9"));
        rig.Advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(markers->property("passedIndex").toInt(), 0, kLoadedMachineWaitMs);
    }

    // The jump-to-bar text goes to the engine as typed, whatever it holds.
    void jumpToBarPassesTheTextAsTyped_data()
    {
        // Rows for an empty text, 300 sevens, non-ASCII text and a number padded with spaces; each
        // must reach the engine unchanged.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("long") << QString(300, '7');
        QTest::newRow("non-ASCII") << QString::fromUtf8("T\xc3\xa4kt 3");
        QTest::newRow("padded") << QString(" 4 ");
    }

    void jumpToBarPassesTheTextAsTyped()
    {
        QFETCH(QString, text);
        MainWindowRig rig;
        rig.Create();
        rig.Engine().ClearJournal();
        QMetaObject::invokeMethod(rig.Root(), "jumpToBar", Q_ARG(QString, text));
        // The journal line is compared byte for byte with the text converted to UTF-8, so any
        // trimming, truncation or re-encoding in the window fails the row.
        QVERIFY2(rig.JournalHas("SeekToBar(\"" + text.toStdString() + "\")"), qPrintable(text));
    }

    // Fade completions come from the engine's thread and are handled on the window's: a fade to a
    // gain never moves on; a fade that stops stops the engine, from the window's thread.
    void fadeCompletionsFromTheEngineThread_data()
    {
        // Whether the fade ends in a stop or only at a reduced gain.
        QTest::addColumn<bool>("stopAfter");
        QTest::newRow("fade to a gain") << false;
        QTest::newRow("fade, then stop") << true;
    }

    void fadeCompletionsFromTheEngineThread()
    {
        QFETCH(bool, stopAfter);
        MainWindowRig rig;
        rig.Create();
        QMetaObject::invokeMethod(rig.Root(), "play");
        rig.Advance(100);
        // A direct connection runs the lambda on the thread that emits FadeComplete, so it records
        // where the completion came from rather than where it was handled.
        QThread* completionThread = nullptr;
        connect(rig.controller.get(), &vemo::qt::MusicalMainController::FadeComplete, this,
                [&] { completionThread = QThread::currentThread(); }, Qt::DirectConnection);
        // Both fades last 1000 ms; the gain fade goes to 0.5 and keeps playing.
        if (stopAfter)
            rig.controller->FadeToStop_(1000);
        else
            rig.controller->FadeTo_(1000, 0.5);
        // Cleared after the fade is started, so only calls caused by its completion appear in the
        // journal checked below.
        rig.Engine().ClearJournal();
        // 1100 ms passes the 1000 ms fade, so the completion has fired by the time the wait
        // starts.
        rig.Advance(1100);
        QTRY_VERIFY_WITH_TIMEOUT(rig.JournalHas(stopAfter ? "Stop()" : "CancelFade()"), kLoadedMachineWaitMs);
        // The emitter's thread must differ from the test's own, which is the window's; the engine
        // calls checked above are made after the hop back to it.
        QVERIFY(completionThread != nullptr && completionThread != QThread::currentThread());
        if (stopAfter) {
            QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("stopped"), kLoadedMachineWaitMs);
        } else {
            // A gain fade must not move to the next song: no NextSong call and still the first
            // song's title.
            QVERIFY(!rig.JournalHas("NextSong()"));
            QCOMPARE(rig.Root()->property("songTitle").toString(), QString("Overture"));
        }
    }

    // An engine call that throws inside a transport slot becomes a dialog; the window goes on.
    void aFailingTransportCallShowsPlaybackError()
    {
        MainWindowRig rig;
        rig.Create();
        // Only the next Play throws; the window turns it into a dialog, and the second play,
        // unarmed, reaches the playing state.
        rig.Engine().FailNext("Play", std::make_exception_ptr(std::runtime_error("device lost")));
        QMetaObject::invokeMethod(rig.Root(), "play");
        QCOMPARE(rig.DialogTitles(), QStringList{"Playback Error"});
        QMetaObject::invokeMethod(rig.Root(), "play");
        rig.Advance(100);
        QTRY_COMPARE_WITH_TIMEOUT(TransportState(rig), QString("playing"), kLoadedMachineWaitMs);
    }
};

// Generates main(), which runs every private slot of the class in declaration order.
QTEST_MAIN(TestMusicalMainTransport)
#include "test_musical_main_transport.moc"
