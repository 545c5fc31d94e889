/*
 * Tests the MIDI manager window through its controller. It runs against a real AudioInterface on a
 * manually driven clock, with faked MIDI sources, and reads the engine's calls from the player
 * probe's journal. Each test writes settings or a show and opens the controller on a fresh engine.
 * It then works the window's controls by object name and checks window properties, journal lines,
 * emitted errors and files on disk. cleanup tears down the controller first and delivers its
 * deferred deletes while the show manager and player still exist.
 */
#include "osc_test_support.h"
#include "windows/midi_manager_controller.h"

#include <vemo_midi/midi.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/file_size_limit.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

using vemo::AppSettings;
using vemo::AudioInterface;
using vemo::ShowManager;
using vemo::qt::MidiManagerCommandController;
using vemo::qt::MidiManagerController;
using namespace vemo::testing;
using namespace std::chrono_literals;

namespace {

// The engine's MIDI settings of the test's data folder: the open source and learned commands
// {id, status, channel, note}.
void WriteMidiSettings(const std::filesystem::path& dataDirectory, const QString& source,
                       const QList<QList<int>>& learned)
{
    // Each inner list is read by position as id, status, channel, note, so it needs at least four
    // numbers.
    QJsonArray commands;
    for (const QList<int>& command : learned) {
        commands.append(QJsonObject{{"id", command[0]}, {"status", command[1]}, {"channel", command[2]},
                                    {"note", command[3]}});
    }
    // init removes the data folder, so it may not exist yet.
    std::filesystem::create_directories(dataDirectory);
    QFile file(QString::fromStdString((dataDirectory / "midi_commands.json").string()));
    // QVERIFY in a void helper returns only from the helper. The calling test goes on after a
    // failure here.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"source", source}, {"learned", commands}}).toJson());
}

QString Color(QObject* lamp)
{
    // HexRgb drops the alpha and gives "#rrggbb" in lower case, the form the expected colours use.
    return lamp->property("color").value<QColor>().name(QColor::HexRgb);
}

QByteArray Bytes(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    // A missing or unreadable file reads as an empty array, so a before-and-after comparison also
    // covers a file that never existed.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A folder takes the file's name, so that no write can replace it.
void BlockFile(const std::filesystem::path& file)
{
    // Whatever stood at the path is removed, and a folder takes its place, so opening the path as
    // a file for writing fails.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
}

} // namespace

class TestMidiManager : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a fresh engine, so no QML state carries over between tests.
        engine = MakeQmlEngine();
        settingsFile = QString::fromStdString((TestRoot() / "general_settings.vemo").string());
        // The general settings file and the data folder are removed, so each test starts from
        // defaults.
        QFile::remove(settingsFile);
        std::filesystem::remove_all(DataDirectory());
        settings = std::make_shared<AppSettings>(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
        // Three fake sources, A, B and C, at indices 0, 1 and 2.
        vemo::midi::testing::SetSources(std::vector<std::string>{"A", "B", "C"});
    }

    void cleanup()
    {
        // Order matters: the controller goes first and its deferred deletes are delivered before
        // the show manager and player it uses are released.
        controller.reset();
        DeliverDeferredDeletes();
        showManager.reset();
        player.reset();
        // Unsets the fake source list that init set.
        vemo::midi::testing::SetSources(std::nullopt);
    }

    // The saved source is applied when it is listed (exactly); otherwise the first source is.
    void savedSource_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("index");
        QTest::newRow("listed") << "B" << 1;
        // Matching is exact: "b" does not match "B", so it falls back to index 0 just as an
        // unlisted name does.
        QTest::newRow("other case") << "b" << 0;
        QTest::newRow("absent") << "Z" << 0;
    }

    void savedSource()
    {
        QFETCH(QString, saved);
        QFETCH(int, index);
        settings->currentMidiSourceName = saved;
        Open();
        QCOMPARE(window()->property("sourceIndex").toInt(), index);
        QCOMPARE(window()->property("sourceModel").toStringList(), (QStringList{"A", "B", "C"}));
        // The journal records the applied index, for example SetMidiSource(1) for "B".
        QVERIFY(Calls().contains(QString("SetMidiSource(%1)").arg(index)));
        // A fallback is applied but not saved: the stored name stays, even "Z".
        QCOMPARE(settings->currentMidiSourceName, saved);
        QCOMPARE(window()->property("sourceStatus").toBool(), true);
    }

    void sameNamesSelectTheFirst()
    {
        vemo::midi::testing::SetSources(std::vector<std::string>{"X", "Dup", "Dup"});
        settings->currentMidiSourceName = "Dup";
        Open();
        // Two sources share the name Dup; the first, at index 1, is chosen.
        QCOMPARE(window()->property("sourceIndex").toInt(), 1);
    }

    void noSources()
    {
        vemo::midi::testing::SetSources(std::vector<std::string>{});
        settings->currentMidiSourceName = "A";
        Open();
        QCOMPARE(window()->property("sourceModel").toStringList(), QStringList{});
        // With an empty list nothing is applied and the status is false, although a name is saved.
        QVERIFY(Calls().filter("SetMidiSource").isEmpty());
        QCOMPARE(window()->property("sourceStatus").toBool(), false);
    }

    // Picking a source applies and saves it once, whatever the number of rows.
    void pickingASource()
    {
        Open();
        // Clearing the journal leaves only the calls made by the pick.
        player->Probe().ClearJournal();
        QObject* combo = Child(window(), "sourceCombo");
        // Invoking the combo's activated signal stands in for a user choosing row 2, "C".
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 2));
        QCOMPARE(Calls().filter("SetMidiSource"), QStringList{"SetMidiSource(2)"});
        QCOMPARE(settings->currentMidiSourceName, QString("C"));
        // Read back through a new QSettings on the file, which shows the pick reached disk and is
        // not only held in memory.
        QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("currentMidiSourceName").toString(), QString("C"));
    }

    void noCommands()
    {
        // A show whose midi section lists no commands gives no rows and no items in the column.
        Open(QJsonObject{{"commands", QJsonArray{}}});
        QVERIFY(controller->Rows().empty());
        QCOMPARE(qobject_cast<QQuickItem*>(Child(window(), "commandColumn"))->childItems().size(), 0);
        // Picking a source still works when there are no rows.
        QMetaObject::invokeMethod(Child(window(), "sourceCombo"), "activated", Q_ARG(int, 1));
        QCOMPARE(settings->currentMidiSourceName, QString("B"));
    }

    // Rows show the engine's learned assignments; unknown statuses show empty, unnamed ones in hex.
    void rowsFromTheEngine()
    {
        // Command 0 is learned as 0x90 on channel 15, note 60; command 1 as 0xE0 on channel 2,
        // note 7.
        WriteMidiSettings(DataDirectory(), "A", {{0, 0x90, 15, 60}, {1, 0xE0, 2, 7}});
        Open(QJsonObject{{"commands", QJsonArray{QJsonObject{{"id", 0}, {"name", "Play"}, {"action", "play"}},
                                                 QJsonObject{{"id", 1}, {"name", "Stop"}, {"action", "stop"}},
                                                 QJsonObject{{"id", 2}, {"name", "Next"}, {"action", "nextSong"}}}},
                         {"allowedStatuses", QJsonArray{0x90, 0xF0, 0x80}}});
        // One row per command in the show. The status list of every row holds only the allowed
        // statuses, in the order given: 0x90, 0xF0, 0x80.
        QCOMPARE(controller->Rows().size(), std::size_t(3));
        QCOMPARE(qobject_cast<QQuickItem*>(Child(window(), "commandColumn"))->childItems().size(), 3);
        QObject* play = Row(0);
        QCOMPARE(play->property("commandName").toString(), QString("Play"));
        QCOMPARE(play->property("midiStatusIndex").toInt(), 0);
        QCOMPARE(play->property("channelIndex").toInt(), 15);
        QCOMPARE(play->property("midiNoteIndex").toInt(), 60);
        QCOMPARE(Color(Child(play, "lamp")), QString("#7cfc00"));
        // Channel index 15 shows as 16, because the combo numbers channels from one.
        QCOMPARE(Child(play, "channelCombo")->property("displayText").toString(), QString("16"));
        // 0xE0 is not among the three allowed statuses, so command 1 gets index 3, one past the
        // list, as does command 2, which has nothing learned.
        QCOMPARE(Row(1)->property("midiStatusIndex").toInt(), 3);
        QObject* next = Row(2);
        QCOMPARE(next->property("midiStatusIndex").toInt(), 3);
        // With nothing learned, channel and note are -1 and the lamp is grey.
        QCOMPARE(next->property("channelIndex").toInt(), -1);
        QCOMPARE(next->property("midiNoteIndex").toInt(), -1);
        QCOMPARE(next->property("enabledCommand").toBool(), true);
        QCOMPARE(Color(Child(next, "lamp")), QString("#696969"));
        auto* statuses = qobject_cast<QAbstractItemModel*>(next->property("midiStatusModel").value<QObject*>());
        QVERIFY(statuses);
        QStringList names;
        for (int i = 0; i < statuses->rowCount(); ++i) {
            // Each entry's text is read through role 258. Named statuses show their name; 0xF0
            // shows in hex.
            names << statuses->index(i, 0).data(258).toString();
        }
        QCOMPARE(names, (QStringList{"Note On", "0xF0", "Note Off"}));
        // Showing learned commands sends nothing back to the engine.
        QVERIFY(Calls().filter("SetMidiCommand").isEmpty());
    }

    // A hand assignment goes to the engine from the third choice on, once per change.
    void handChoices()
    {
        Open();
        player->Probe().ClearJournal();
        Pick(1, "statusCombo", 2);
        Pick(1, "channelCombo", 15);
        // Status and channel alone send nothing; the note completes the assignment.
        QVERIFY(Calls().filter("SetMidiCommand").isEmpty());
        Pick(1, "noteCombo", 62);
        // Status index 2 is sent as 176 (0xB0); channel index 15 and note 62 are sent as they are.
        QCOMPARE(Calls().filter("SetMidiCommand"), QStringList{"SetMidiCommand(1,176,15,62)"});
        Pick(1, "noteCombo", 64);
        Pick(1, "statusCombo", 0);
        // Once complete, each further change sends the whole assignment again: the note moved to
        // 64, then status index 0 sent as 144 (0x90).
        QCOMPARE(Calls().filter("SetMidiCommand"),
                 (QStringList{"SetMidiCommand(1,176,15,62)", "SetMidiCommand(1,176,15,64)", "SetMidiCommand(1,144,15,64)"}));
        // A hand assignment leaves the lamp grey; only a learned command shows green.
        QCOMPARE(Color(Child(Row(1), "lamp")), QString("#696969"));
    }

    // Learn, then the engine's answer: learned from a message, or cancelled after 10 s.
    void learning_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("handPicksFirst");
        QTest::addColumn<bool>("saved");
        // Columns: whether a MIDI message answers the learn, whether hand picks come first, and
        // whether the MIDI settings file can be written.
        QTest::newRow("learned") << true << false << true;
        QTest::newRow("cancelled") << false << false << true;
        QTest::newRow("learned after hand picks") << true << true << true;
        QTest::newRow("cancelled after hand picks") << false << true << true;
        // A command that cannot be saved is not learned: a restart would not know it.
        QTest::newRow("learned, settings not saved") << true << false << false;
    }

    void learning()
    {
        QFETCH(bool, answered);
        QFETCH(bool, handPicksFirst);
        QFETCH(bool, saved);
        Open();
        if (!saved) {
            // A folder at the file's path makes the save fail.
            BlockFile(DataDirectory() / "midi_commands.json");
        }
        if (handPicksFirst) {
            Pick(3, "statusCombo", 1);
            Pick(3, "channelCombo", 4);
            Pick(3, "noteCombo", 40);
        }
        player->Probe().ClearJournal();
        // Clicking learn sends LearnMidiCommand(3) and puts the row into learning: a sky-blue
        // lamp, with the learn button and the note combo disabled.
        QMetaObject::invokeMethod(Child(Row(3), "learnButton"), "clicked");
        QCOMPARE(Calls().filter("LearnMidiCommand"), QStringList{"LearnMidiCommand(3)"});
        QCOMPARE(Color(Child(Row(3), "lamp")), QString("#87ceeb"));
        QCOMPARE(Child(Row(3), "learnButton")->property("enabled").toBool(), false);
        QCOMPARE(Child(Row(3), "noteCombo")->property("enabled").toBool(), false);
        // Row 2's state is kept, to check that learning on row 3 leaves it unchanged.
        const QStringList otherRow = RowState(2);

        if (answered) {
            // 0x91 is status 0x90 on channel 1; the row then expects status index 0, channel 1 and
            // note 62.
            vemo::midi::testing::Inject(0, {0x91, 62, 100});
        } else {
            // Moving the manual clock just past 10 s ends the learn without an answer.
            player->Probe().Advance(10001ms);
        }
        // The engine's notifications reach the controller only through this routing.
        RouteNotifications();

        QObject* row = Row(3);
        QCOMPARE(Child(row, "learnButton")->property("enabled").toBool(), true);
        const QStringList notices = Calls().filter("> notify 17 3 ");
        // A cancel notice for command 3 comes unless the message was both learned and saved.
        QCOMPARE(notices.size(), answered && saved ? 0 : 1);
        if (!saved) {
            QVERIFY2(notices[0].contains("The MIDI command was not learned: the MIDI settings could not be saved in "),
                     qPrintable(notices[0]));
            // A learn that cannot be saved ends like a cancel, so the checks below expect the
            // cancelled state.
            answered = false;
        }
        if (answered) {
            QCOMPARE(Color(Child(row, "lamp")), QString("#7cfc00"));
            QCOMPARE(row->property("midiStatusIndex").toInt(), 0);
            QCOMPARE(row->property("channelIndex").toInt(), 1);
            QCOMPARE(row->property("midiNoteIndex").toInt(), 62);
        } else {
            QCOMPARE(Color(Child(row, "lamp")), QString("#696969"));
            // Unassigned, the status shows index 4 with the default show's statuses.
            QCOMPARE(row->property("midiStatusIndex").toInt(), 4);
            QCOMPARE(row->property("channelIndex").toInt(), -1);
            QCOMPARE(row->property("midiNoteIndex").toInt(), -1);
        }
        // The combo boxes show what the row holds, also after hand picks.
        QCOMPARE(Child(row, "channelCombo")->property("currentIndex"), row->property("channelIndex"));
        QCOMPARE(Child(row, "noteCombo")->property("currentIndex"), row->property("midiNoteIndex"));
        QCOMPARE(RowState(2), otherRow);
        // Neither outcome sends a hand assignment.
        QVERIFY(Calls().filter("SetMidiCommand").isEmpty());
        // Hand picks after the answer are sent again, starting from what the row now shows.
        Pick(3, "noteCombo", 50);
        // After a learn the row is complete, so one note pick sends. After a cancel the row is
        // empty again, and a note alone sends nothing.
        QCOMPARE(Calls().filter("SetMidiCommand").size(), answered ? 1 : 0);
    }

    // The window opens whatever the disk: applying the saved source writes nothing when the engine's
    // file holds it already, and a change the file cannot take is said once the window is open.
    void openingWithSettingsThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("sourceChanges");
        QTest::newRow("same source, disk full") << false;
        QTest::newRow("other source, folder at the file's name") << true;
    }

    void openingWithSettingsThatCannotBeWritten()
    {
        QFETCH(bool, sourceChanges);
        const std::filesystem::path file = DataDirectory() / "midi_commands.json";
        settings->currentMidiSourceName = "B";
        if (sourceChanges) {
            // For the other source, a folder at the file's path makes saving the change fail.
            std::filesystem::create_directories(file);
        } else {
            // For the same source, the file already names B, so applying it needs no write.
            WriteMidiSettings(DataDirectory(), "B", {{0, 0x90, 0, 60}});
        }
        const QByteArray before = Bytes(file);
        // The player is made before the limit, so only opening the window runs under it.
        Player();
        {
            // A full disk fails any write of the file.
            std::optional<vemo::testing::FileSizeLimit> full;
            if (!sourceChanges) {
                // The limit lasts only to the end of this block, so it covers Open alone.
                full.emplace(1);
            }
            Open();
        }
        QSignalSpy errors(controller.get(), &MidiManagerController::error);
        // The error is posted to the controller; delivering its posted events emits it only after
        // the window is open.
        QCoreApplication::sendPostedEvents(controller.get());
        QCOMPARE(errors.size(), sourceChanges ? 1 : 0);
        if (sourceChanges) {
            // The error's arguments are the message first, then the title.
            QCOMPARE(errors[0][1].value<std::string>(), std::string("MIDI Manager Error"));
            const QString text = QString::fromStdString(errors[0][0].value<std::string>());
            QVERIFY2(text.startsWith("The MIDI source was applied, but the MIDI settings could not be saved in " +
                                     QString::fromStdString(file.string()) + ": "),
                     qPrintable(text));
            QVERIFY2(text.endsWith("; the source is open until the program ends"), qPrintable(text));
        }
        QCOMPARE(Bytes(file), before);
        // The default show gives ten rows.
        QCOMPARE(controller->Rows().size(), std::size_t(10));
        const QStringList applied = Calls().filter("SetMidiSource");
        QCOMPARE(applied.size(), 1);
        QVERIFY2(applied[0].startsWith("SetMidiSource(1)"), qPrintable(applied[0]));
        QCOMPARE(window()->property("sourceIndex").toInt(), 1);
        QCOMPARE(window()->property("sourceStatus").toBool(), true);
        // Only the written file holds note 60 for command 0; with a folder in its place, nothing
        // is learned.
        QCOMPARE(Row(0)->property("midiNoteIndex").toInt(), sourceChanges ? -1 : 60);
    }

    // A source picked while the engine's settings cannot be written stays the source in use until the
    // program ends: said once, and shown and applied again when the window is opened again.
    void aPickedSourceLastsWhenItsSettingsCannotBeWritten_data()
    {
        QTest::addColumn<bool>("generalSettingsWritten");
        QTest::newRow("disk full") << false;
        QTest::newRow("only the MIDI settings blocked") << true;
    }

    void aPickedSourceLastsWhenItsSettingsCannotBeWritten()
    {
        QFETCH(bool, generalSettingsWritten);
        settings->currentMidiSourceName = "A";
        // A known name, A, is on disk before the writes start to fail.
        QVERIFY(settings->Save());
        Open();
        QSignalSpy errors(controller.get(), &MidiManagerController::error);
        {
            std::optional<vemo::testing::FileSizeLimit> full;
            // Either only the MIDI file is blocked or every write is limited; both make the MIDI
            // save fail.
            if (generalSettingsWritten)
                BlockFile(DataDirectory() / "midi_commands.json");
            else
                full.emplace(1);
            QMetaObject::invokeMethod(Child(window(), "sourceCombo"), "activated", Q_ARG(int, 2));
            // The failure is reported once, and the picked name is still held in memory.
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0][0].value<std::string>().ends_with("; the source is open until the program ends"),
                     errors[0][0].value<std::string>().c_str());
            QCOMPARE(settings->currentMidiSourceName, QString("C"));

            // Closing as the main window does: controller first, its deferred deletes delivered,
            // and the journal cleared so only the reopening's calls remain.
            controller.reset();
            DeliverDeferredDeletes();
            player->Probe().ClearJournal();
            // The main window reloads the general settings before it opens the window again.
            QVERIFY(settings->Load());
            // Reopened inside the block, so the limit, if set, still holds.
            Open();
        }
        QCOMPARE(window()->property("sourceIndex").toInt(), 2);
        QCOMPARE(Calls().filter("SetMidiSource").size(), 1);
        QVERIFY(Calls().filter("SetMidiSource")[0].startsWith("SetMidiSource(2)"));
        // The engine still has source 2 connected.
        QCOMPARE(int(player->GetConnectedSourceIndex()), 2);
        QCOMPARE(window()->property("sourceStatus").toBool(), true);
        // C reaches disk only when the general settings could be written. In both cases the window
        // shows and applies C.
        QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("currentMidiSourceName").toString(),
                 QString(generalSettingsWritten ? "C" : "A"));
    }

    // A hand-picked assignment the engine cannot save is said, and the row goes back to what the
    // engine holds: the command stored before, or none.
    void aHandPickThatCannotBeSavedShowsWhatIsStored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored before") << true;
        QTest::newRow("none stored") << false;
    }

    void aHandPickThatCannotBeSavedShowsWhatIsStored()
    {
        QFETCH(bool, stored);
        if (stored) {
            // Command 0 is stored as 0x90, channel 0, note 60.
            WriteMidiSettings(DataDirectory(), "A", {{0, 0x90, 0, 60}});
        }
        Open();
        // Blocked only after opening, so only the pick's save fails.
        BlockFile(DataDirectory() / "midi_commands.json");
        QSignalSpy errors(controller.get(), &MidiManagerController::error);
        if (!stored) {
            // Without a stored command, status and channel are picked first, so the note pick
            // completes an assignment.
            Pick(0, "statusCombo", 0);
            Pick(0, "channelCombo", 0);
        }
        Pick(0, "noteCombo", 61);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][1].value<std::string>(), std::string("MIDI Manager Error"));
        QVERIFY2(errors[0][0].value<std::string>().starts_with(
                     "The MIDI message could not be assigned: the MIDI settings could not be saved in "),
                 errors[0][0].value<std::string>().c_str());
        // The engine holds command 0 only if it was stored before.
        QCOMPARE(player->GetLearnedCommands().count(0), std::size_t(stored ? 1 : 0));
        QObject* row = Row(0);
        // Retried until it matches, since the row may go back to the stored values after the error
        // is emitted.
        QTRY_COMPARE(row->property("midiNoteIndex").toInt(), stored ? 60 : -1);
        QCOMPARE(row->property("midiStatusIndex").toInt(), stored ? 0 : 4);
        QCOMPARE(row->property("channelIndex").toInt(), stored ? 0 : -1);
        QCOMPARE(Child(row, "noteCombo")->property("currentIndex"), row->property("midiNoteIndex"));
        QCOMPARE(Child(row, "statusCombo")->property("currentIndex"), row->property("midiStatusIndex"));
        QCOMPARE(Color(Child(row, "lamp")), QString(stored ? "#7cfc00" : "#696969"));
        // Still one error: going back to the stored values reports nothing more.
        QCOMPARE(errors.size(), 1);
    }

    // A learn the engine refuses is reported, and the row is usable again at once.
    void aRefusedLearnLeavesTheRowUsable()
    {
        Open();
        QSignalSpy errors(controller.get(), &MidiManagerController::error);
        // The next LearnMidiCommand call throws, as a refusing engine would.
        player->Probe().FailNext("LearnMidiCommand", std::make_exception_ptr(std::runtime_error("no MIDI")));
        QMetaObject::invokeMethod(Child(Row(3), "learnButton"), "clicked");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][1].value<std::string>(), std::string("MIDI Manager Error"));
        QCOMPARE(Child(Row(3), "learnButton")->property("enabled").toBool(), true);
        QCOMPARE(Color(Child(Row(3), "lamp")), QString("#696969"));
    }

    void notificationsForUnknownCommands()
    {
        Open();
        const QStringList before = RowState(0);
        // Command 200 has no row, so both notifications leave row 0 unchanged.
        controller->MidiLearned(200, 0x90, 0, 1);
        controller->MidiUnlearned(200);
        QCOMPARE(RowState(0), before);
    }

    void documentThatDoesNotLoad()
    {
        // A bare engine, without the preparation MakeQmlEngine gives, does not load the window's
        // document.
        QQmlEngine bare;
        Player();
        // Load errors written to std::cerr are captured rather than printed.
        vemo::osc::testing::StreamCapture errors(std::cerr);
        MidiManagerController broken(&bare, showManager, settings, nullptr);
        QVERIFY(broken.QmlObject() == nullptr);
        QVERIFY(broken.Rows().empty());
        // Notifications and a source pick on a controller without a window return without effect;
        // only SetVisible throws.
        broken.MidiLearned(0, 0x90, 0, 1);
        broken.onSourceSelected_(1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, broken.SetVisible(true));
    }

private:
    // Lies under the test root, and init removes it.
    std::filesystem::path DataDirectory() const { return TestRoot() / "midi-data"; }

    // Builds a one-song show with an optional midi section, and a player on a manual clock that
    // moves only when the test advances it.
    void Player(const QJsonObject& midi = {})
    {
        FixtureShow show;
        show.songs = {{.number = "1", .bars = 4}};
        if (!midi.isEmpty()) {
            show.extraFields = QJsonObject{{"midi", midi}};
        }
        AudioInterface::Options options;
        options.clock = AudioInterface::Options::Clock::Manual;
        player = std::make_shared<AudioInterface>(show.Write().string(), DataDirectory().string(), false, nullptr, options);
        player->ThrowIfThreadExceptions();
        showManager = std::make_shared<ShowManager>(player);
    }

    void Open(const QJsonObject& midi = {})
    {
        // A player the test made earlier is reused, and `midi` is then ignored.
        if (!player) {
            Player(midi);
        }
        controller = std::make_unique<MidiManagerController>(engine.get(), showManager, settings, nullptr);
        QVERIFY(controller->QmlObject());
    }

    // The controller's root object is the window.
    QQuickWindow* window() { return qobject_cast<QQuickWindow*>(controller->QmlObject()); }

    // at throws for a row index that does not exist.
    QObject* Row(std::size_t row) { return controller->Rows().at(row)->QmlObject(); }

    QStringList RowState(std::size_t row)
    {
        QStringList state;
        // Each property is read as text, so two states compare as string lists.
        for (const char* name : {"midiStatusIndex", "channelIndex", "midiNoteIndex", "learnedCommand", "learningCommand",
                                 "enabledCommand"}) {
            state << Row(row)->property(name).toString();
        }
        return state;
    }

    // A user's pick in one of a row's combo boxes: the list row becomes current, assigned in script
    // as the combo box's keyboard commit does, then `activated`.
    void Pick(std::size_t row, const QString& comboName, int index)
    {
        QObject* combo = Child(Row(row), comboName);
        // The row's combo item exposes the real control through comboControl.
        auto* control = combo->property("comboControl").value<QObject*>();
        // Evaluated in the control's own QML context, so currentIndex is assigned as script
        // assigns it, not through a C++ property write.
        QQmlExpression assign(qmlContext(control), control, QString("currentIndex = %1").arg(index));
        assign.evaluate();
        QVERIFY(!assign.hasError());
        // Then activated is emitted, as a user's pick emits it.
        QMetaObject::invokeMethod(control, "activated", Q_ARG(int, index));
    }

    QStringList Calls()
    {
        // Drained before the journal is read.
        player->Probe().Drain();
        QStringList calls;
        // The journal holds every line since its last clear, so filters count across the whole
        // test.
        for (const std::string& line : player->Probe().Journal()) {
            calls << QString::fromStdString(line);
        }
        return calls;
    }

    // Hands the engine's learned and cancelled notifications to the window, as the main window does.
    void RouteNotifications()
    {
        for (const QString& line : Calls()) {
            const QStringList parts = line.split(' ');
            // Only lines of the form "> notify <code> <value>" are notifications.
            if (parts.size() < 4 || parts[0] != ">" || parts[1] != "notify") {
                continue;
            }
            const int value = parts[3].toInt();
            // Code 16 packs four fields into one value: bits 16–23 the command, the high nibble of
            // bits 8–15 the status, its low nibble the channel, and bits 0–7 the note. For
            // example, 0x03913E gives command 3, status 0x90, channel 1, note 62.
            if (parts[2] == "16") {
                controller->MidiLearned((value >> 16) & 0xFF, (value >> 8) & 0xF0, (value >> 8) & 0x0F, value & 0xFF);
            } else if (parts[2] == "17") {
                // Code 17 carries only the command id.
                controller->MidiUnlearned(value);
            }
        }
    }

    // A new engine is made in init for each test.
    std::unique_ptr<QQmlEngine> engine;
    QString settingsFile;
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<AudioInterface> player;
    std::shared_ptr<ShowManager> showManager;
    // Owns the window, and cleanup resets it before the player.
    std::unique_ptr<MidiManagerController> controller;
};

// QTEST_MAIN creates the application object that windows and QML need.
QTEST_MAIN(TestMidiManager)
#include "test_midi_manager.moc"
