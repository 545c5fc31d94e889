// What the main window's windows reach in the engine or on disk fails: the failure is shown in the
// main window's error dialog, the slot returns, and the same action done again works.
#include "main_window_rig.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QQuickItem>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

using vemo::testing::MainWindowRig;

namespace {

QObject* RootItem(const MainWindowRig& rig, const char* property)
{
    return rig.Root()->property(property).value<QObject*>();
}

QObject* OpenedMidiManager(MainWindowRig& rig)
{
    rig.controller->ShowMidiManager_();
    MainWindowRig::Unshow();
    return rig.WindowOfType("MidiManager_");
}

// The first command row of the open MIDI Manager.
QObject* MidiRow(const MainWindowRig& rig)
{
    QObject* window = rig.WindowOfType("MidiManager_");
    auto* column = qobject_cast<QQuickItem*>(vemo::testing::Child(window, "commandColumn"));
    return column->childItems().value(0);
}

// Opens the MIDI Manager and chooses a channel and a note in its first command row.
void MidiCommandRow(MainWindowRig& rig)
{
    OpenedMidiManager(rig);
    QMetaObject::invokeMethod(MidiRow(rig), "channelChanged", Q_ARG(int, 2));
    QMetaObject::invokeMethod(MidiRow(rig), "noteChanged", Q_ARG(int, 60));
}

// Whether the engine's journal shows a call of that name that threw.
bool Threw(const MainWindowRig& rig, const std::string& call)
{
    for (const std::string& line : rig.Engine().Journal()) {
        if (line.rfind(call + "(", 0) == 0 && line.find(")->throw ") != std::string::npos)
            return true;
    }
    return false;
}

// The titles of the message dialogs opened over the main window since the last call.
QStringList NewDialogs(const MainWindowRig& rig)
{
    rig.DialogTitles();
    QStringList titles;
    for (QObject* child : rig.Root()->children()) {
        if (QString(child->metaObject()->className()).startsWith("FlatDialogWindow") &&
            !child->property("seenByTest").toBool()) {
            titles.append(child->property("title").toString());
            child->setProperty("seenByTest", true);
        }
    }
    return titles;
}

// A user's action on one of the windows; the rig's engine fails or succeeds as armed.
using Action = std::function<void(MainWindowRig&)>;

const QString kBar = QStringLiteral("2");

} // namespace

Q_DECLARE_METATYPE(Action)

class TestMusicalMainSlotFailures : public QObject {
    Q_OBJECT

private slots:
    void init() { rig = std::make_unique<MainWindowRig>(); }
    void cleanup() { rig.reset(); }

    // One row per window controller whose slot reaches the engine, and per shared path of the edit
    // tools: `open` readies the window, the engine's next `failing` call fails, and `act` is the user's
    // action on the window; done again, it makes the `effect` call and shows nothing.
    void anEngineFailureIsShownAndTheRunGoesOn_data()
    {
        QTest::addColumn<Action>("open");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Action>("act");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("effect");
        const Action nothing = [](MainWindowRig&) {};
        const Action sfxManager = [](MainWindowRig& r) { r.controller->ShowSfxManager_(); };
        const Action midiManager = [](MainWindowRig& r) { OpenedMidiManager(r); };
        const Action midiRow = [](MainWindowRig& r) { MidiCommandRow(r); };
        const Action cutTool = [](MainWindowRig& r) { r.controller->onCutButton(0, 0); };
        const Action cutOk = [](MainWindowRig& r) {
            QMetaObject::invokeMethod(r.WindowOfType("CutTool_"), "createCutRequest", Q_ARG(QVariant, kBar),
                                      Q_ARG(QVariant, 1), Q_ARG(QVariant, kBar), Q_ARG(QVariant, 3));
        };
        QTest::newRow("SFX Manager, Create") << sfxManager << "GetChangeLogEditor" << Action([](MainWindowRig&) {
            QMetaObject::invokeMethod(MainWindowRig::SfxManagerWindow(), "addSoundEffectInstanceClicked",
                                      Q_ARG(QString, ""));
        }) << "Sound Effects Error" << "GetChangeLogEditor";
        QTest::newRow("song list, another song") << nothing << "LoadSong" << Action([](MainWindowRig& r) {
            QObject* songs = RootItem(r, "editPanelControl")->property("songListControl").value<QObject*>();
            songs->setProperty("currentIndex", songs->property("currentIndex").toInt() == 1 ? 2 : 1);
        }) << "Error Loading Song" << "LoadSong";
        QTest::newRow("timeline, click") << nothing << "Seek" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(RootItem(r, "timelineControl"), "timelineClicked", Q_ARG(int, 100));
        }) << "Error Seeking" << "Seek";
        QTest::newRow("marker list, click") << nothing << "Seek" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(RootItem(r, "editPanelControl"), "markerSelected", Q_ARG(int, 0));
        }) << "Error Seeking" << "Seek";
        QTest::newRow("MIDI Manager, source") << midiManager << "SetMidiSource" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(r.WindowOfType("MidiManager_"), "sourceSelected", Q_ARG(int, 1));
        }) << "MIDI Manager Error" << "SetMidiSource";
        QTest::newRow("MIDI Manager, command status") << midiRow << "SetMidiCommand" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(MidiRow(r), "midiStatusChanged", Q_ARG(int, 0x90));
        }) << "MIDI Manager Error" << "SetMidiCommand";
        QTest::newRow("MIDI Manager, learn") << midiRow << "LearnMidiCommand" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(MidiRow(r), "learnClicked");
        }) << "MIDI Manager Error" << "LearnMidiCommand";
        QTest::newRow("tool OK, earliest edit tick") << cutTool << "GetCurrentStartTickIndex" << cutOk << "Edit Failed"
                                                     << "AddEvent";
        QTest::newRow("tool OK, the tool's song") << cutTool << "GetCurrentSongNumber" << cutOk << "Edit Failed"
                                                  << "AddEvent";
        QTest::newRow("caesura change, earliest edit tick")
            << Action([](MainWindowRig& r) { r.controller->onCaesuraButton(0); }) << "GetCurrentStartTickIndex"
            << Action([](MainWindowRig& r) {
                   QMetaObject::invokeMethod(r.WindowOfType("CaesuraTool_"), "changeCaesuraRequest",
                                             Q_ARG(QVariant, kBar), Q_ARG(QVariant, 1), Q_ARG(qreal, 0.0));
               })
            << "Edit Failed" << "GetCurrentStartTickIndex";
        QTest::newRow("tool, bar change") << cutTool << "GetChangeLogEditor" << Action([](MainWindowRig& r) {
            QMetaObject::invokeMethod(r.WindowOfType("CutTool_"), "inBarChanged");
        }) << "Edit Failed" << "GetChangeLogEditor";
        QTest::newRow("click tool, range change")
            << Action([](MainWindowRig& r) { r.controller->onClickButton(0, 0); }) << "GetClickValues"
            << Action([](MainWindowRig& r) {
                   QMetaObject::invokeMethod(r.WindowOfType("ClickTool_"), "updateAvailableClicks");
               })
            << "Edit Failed" << "GetClickValues";
    }
    void anEngineFailureIsShownAndTheRunGoesOn()
    {
        QFETCH(Action, open);
        QFETCH(QString, failing);
        QFETCH(Action, act);
        QFETCH(QString, title);
        QFETCH(QString, effect);
        rig->Create();
        open(*rig);
        rig->Advance(0);
        NewDialogs(*rig);
        rig->Engine().ClearJournal();
        rig->Engine().FailNext(failing.toStdString(), std::make_exception_ptr(std::runtime_error("engine down")));
        act(*rig);
        QCOMPARE(NewDialogs(*rig), QStringList{title});
        QVERIFY(Threw(*rig, failing.toStdString()));
        rig->Engine().ClearJournal();
        act(*rig);
        rig->Advance(0);
        QCOMPARE(NewDialogs(*rig), QStringList());
        QVERIFY2(rig->JournalHas(effect.toStdString() + "("), qPrintable(effect));
    }

    // The MIDI source picked is in use even when the general settings cannot be written; the user
    // is told that the next start will not choose it.
    void aMidiSourceThatCannotBeSavedIsShown()
    {
        rig->Create();
        const std::filesystem::path settingsFile = vemo::testing::DataDirectory() / "general_settings.vemo";
        std::filesystem::remove(settingsFile);
        std::filesystem::create_directory(settingsFile);
        QMetaObject::invokeMethod(OpenedMidiManager(*rig), "sourceSelected", Q_ARG(int, 1));
        QCOMPARE(rig->DialogTitles(), QStringList{"MIDI Settings Failed to Save"});
        QVERIFY(rig->JournalHas("SetMidiSource(1)"));
        std::filesystem::remove_all(settingsFile);
    }

    // A QLab patch that cannot be written is shown; the OSC Manager stays usable.
    void aFailedQLabExportIsShown()
    {
        rig->Create();
        rig->controller->ShowOscManager_();
        MainWindowRig::Unshow();
        const QString file = QString::fromStdString((vemo::testing::TestRoot() / "not-a-folder").string());
        QFile(file).open(QIODevice::WriteOnly);
        QMetaObject::invokeMethod(rig->WindowOfType("OscManager_"), "exportQLab",
                                  Q_ARG(QString, QUrl::fromLocalFile(file).toString()));
        QCOMPARE(rig->DialogTitles(), QStringList{"QLab Export Failed"});
    }

    // The Vamp tool opened without a selection proposes the same beat as start and end: its OK is
    // refused where the tools' other refusals are shown, and nothing is stored.
    void aVampOfNoLengthIsRefused()
    {
        rig->Create();
        rig->controller->onVampButton(0, 0);
        rig->Engine().ClearJournal();
        QMetaObject::invokeMethod(rig->WindowOfType("VampTool_"), "confirm");
        QCOMPARE(rig->DialogTitles(), QStringList{"Edit Failed"});
        QStringList adds;
        for (const std::string& line : rig->Engine().Journal()) {
            if (line.rfind("AddEvent(", 0) == 0)
                adds.append(QString::fromStdString(line));
        }
        QCOMPARE(adds.size(), 1);
        QVERIFY2(adds[0].endsWith("->throw \"A vamp must end after its start\""), qPrintable(adds[0]));
    }

private:
    std::unique_ptr<MainWindowRig> rig;
};

QTEST_MAIN(TestMusicalMainSlotFailures)
#include "test_musical_main_slot_failures.moc"
