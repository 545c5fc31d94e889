/*
 * Tests the primary and ambient sound-effect cue tools against a sound-effects manifest written
 * under the test data root before each rig is built. Helpers write the manifest, make a tool with
 * two output paths, open it for a new cue or an existing one, and read stored cues back from the
 * song log as one-line descriptions. The tests compare window properties, journaled editor calls
 * and stored values. They cover manifest read failures, new cue values, shown stored values, level
 * clamping, effect lookup by id, the effect lists, a reversed ambient range and deleting an open
 * tool. cleanup removes the manifest after each test.
 */
#include "edit_rig.h"
#include "test_tool.h"

#include "audio_output/output_paths_model.h"
#include "editing/ambient_sfx_tool_controller.h"
#include "editing/primary_sfx_tool_controller.h"

#include <vemo_core/events.h>
#include <vemo_core/song_log.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <set>

using edittest::Confirm;
using edittest::EditRig;
using edittest::kEditStartTick;
using edittest::SongOneTick;
using vemo::qt::AmbientSFXToolController;
using vemo::qt::OutputPathsModel;
using vemo::qt::PrimarySFXToolController;
using vemo::qt::SfxToolController;

namespace {

// An output path id in UUID text form. TwoPaths puts it at row 1, and cues stored with it must
// open on that row.
const char* const kUuid = "3f2a1c4e-9b7d-4e21-8a55-0c6d2e9f1b73";

std::filesystem::path MachineManifest()
{
    return vemo::testing::TestRoot() / "machine" / "vemo_data" / "sfx" / "manifest.json";
}

void WriteRawManifest(const QByteArray& bytes)
{
    // Writes the bytes as they are, truncating any old file, so tests can supply malformed or
    // partial manifests.
    std::filesystem::create_directories(MachineManifest().parent_path());
    std::ofstream(MachineManifest(), std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
}

// The machine's manifest lists these effects (display name: the id with a capital), in the array
// the tool reads.
void WriteManifest(const QStringList& ids, bool ambient)
{
    vemo::testing::FixtureShow show;
    for (const QString& id : ids) {
        // The display name is the id with a capital first letter: "rain" is listed as "Rain".
        const QString name = id.left(1).toUpper() + id.mid(1);
        show.effects.push_back({.id = id.toStdString(), .name = name.toStdString(), .ambient = ambient});
    }
    // With no ids, a minimal JSON with zero counts and an empty array of the requested kind is
    // written directly instead of through FixtureShow.
    if (ids.isEmpty()) {
        WriteRawManifest(ambient ? R"({"metadata":{"count":0,"ambientCount":0},"ambient":[]})"
                                 : R"({"metadata":{"count":0,"ambientCount":0},"sfx":[]})");
        return;
    }
    show.Write();
}

// Row 0 is "main" and row 1 is kUuid; the expected output rows in the tests depend on this order.
std::shared_ptr<OutputPathsModel> TwoPaths()
{
    auto paths = std::make_shared<OutputPathsModel>();
    paths->AddOrReplace(CL::OutputPath("main", "Main", "", "(default)"));
    paths->AddOrReplace(CL::OutputPath(kUuid, "Stage left", "", "(default)"));
    return paths;
}

// Each kind announces its closing through its own signal, which is connected to deleteLater. The
// constructor can throw, as aFailedReadingLeavesNoTool expects.
SfxToolController* MakeKind(EditRig& rig, bool ambient, std::shared_ptr<OutputPathsModel> paths)
{
    if (ambient) {
        auto* tool = new AmbientSFXToolController(rig.qml.get(), rig.engine, rig.controller.get(), paths, nullptr);
        QObject::connect(tool, &AmbientSFXToolController::ambientSFXToolClosing, tool, &QObject::deleteLater);
        return tool;
    }
    auto* tool = new PrimarySFXToolController(rig.qml.get(), rig.engine, rig.controller.get(), paths, nullptr);
    QObject::connect(tool, &PrimarySFXToolController::primarySFXToolClosing, tool, &QObject::deleteLater);
    return tool;
}

// A tool as the main window holds it: released with deleteLater once it announces its closing, and
// the views refreshed after a change.
SfxToolController* MakeTool(EditRig& rig, bool ambient, std::shared_ptr<OutputPathsModel> paths = TwoPaths())
{
    SfxToolController* tool = MakeKind(rig, ambient, std::move(paths));
    QObject::connect(tool, &SfxToolController::valuesUpdated, rig.controller.get(),
                     [&rig] { rig.controller->RefreshAfterEdit({}); });
    return tool;
}

void OpenNew(EditRig& rig, SfxToolController* tool, UInt32 start, UInt32 end)
{
    // An ambient cue opens on a start and an end, a primary cue on its start only; both ticks
    // become bars and beats through the engine.
    if (auto* ambient = qobject_cast<AmbientSFXToolController*>(tool))
        ambient->onAmbientSFXButtonClicked(rig.engine->GetBarBeatByTick(start), rig.engine->GetBarBeatByTick(end));
    else
        qobject_cast<PrimarySFXToolController*>(tool)->onPrimarySFXButtonClicked(rig.engine->GetBarBeatByTick(start));
    tool->ConnectDocument();
}

void OpenEdit(SfxToolController* tool, cmn::VemoEvent* cue)
{
    if (auto* ambient = qobject_cast<AmbientSFXToolController*>(tool))
        ambient->onAmbientSFXEdit(cue);
    else
        qobject_cast<PrimarySFXToolController*>(tool)->onPrimarySFXEdit(cue);
    tool->ConnectDocument();
}

// The current song's sound-effect cues of either kind in the player's published log.
std::vector<const cmn::VemoEvent*> StoredCues(EditRig& rig)
{
    std::vector<const cmn::VemoEvent*> cues;
    for (const auto& cue : rig.engine->GetSongLog()->GetSfxs())
        cues.push_back(&*cue);
    for (const auto& cue : rig.engine->GetSongLog()->GetSfxAmbients())
        cues.push_back(&*cue);
    return cues;
}

const cmn::VemoEvent* StoredCue(EditRig& rig, const std::string& id)
{
    for (const cmn::VemoEvent* cue : StoredCues(rig)) {
        if (cue->EventId() == id)
            return cue;
    }
    return nullptr;
}

// A cue as a line: ticks (a primary cue's end is 0), name, output path, effect id and index, the
// three levels, the fade-in and fade-out in ms and the repeats.
QString Describe(const cmn::VemoEvent& cue)
{
    const CL::SfxProperties p = cue.sfx_properties();
    return QString("%1-%2 %3|%4|%5@%6|%7|%8|%9")
               .arg(cue.start())
               .arg(cue.end())
               .arg(QString::fromStdString(p.name()), QString::fromStdString(p.outputPath()),
                    QString::fromStdString(p.effectId()))
               .arg(p.effectIdIndex())
               .arg(p.volume())
               .arg(p.pan())
               .arg(p.reverb())
           + QString("|%1|%2|%3").arg(p.fadeIn()).arg(p.fadeOut()).arg(p.repeats());
}

// Levels 0.25, 0.5 and 0.75 open as 25, 50 and 75 on the sliders, so each level's mapping shows on
// its own.
CL::SfxProperties Properties(const std::string& effectId, int effectIdIndex, const std::string& outputPath = "main")
{
    CL::SfxProperties properties;
    properties.setName("Café ♪");
    properties.setOutputPath(outputPath);
    properties.setEffectId(effectId);
    properties.setEffectIdIndex(effectIdIndex);
    properties.setVolume(0.25f);
    properties.setPan(0.5f);
    properties.setReverb(0.75f);
    // Values the cue windows do not show.
    properties.setFadeIn(250);
    properties.setFadeOut(1500);
    properties.setRepeats(-1);
    return properties;
}

// Adds the cue "SFX7" of the tool's kind over bar 2 (ambient: to bar 3) and returns a copy of it.
std::shared_ptr<cmn::VemoEvent> AddCue(EditRig& rig, bool ambient, const CL::SfxProperties& properties)
{
    // The cue goes in through the controller as any edit would. A null return means the editor did
    // not store it.
    if (ambient)
        rig.controller->onVemoMakeEvent(CL::SfxAmbient(SongOneTick(2, 1), SongOneTick(3, 1), "SFX7", properties));
    else
        rig.controller->onVemoMakeEvent(CL::Sfx(SongOneTick(2, 1), "SFX7", properties));
    const cmn::VemoEvent* stored = StoredCue(rig, "SFX7");
    if (stored == nullptr)
        return nullptr;
    // A copy, so the tool edits an object separate from the one the log holds.
    return CL::CopyVemoEvent(*stored);
}

} // namespace

class TestSfxTools : public QObject {
    Q_OBJECT

private slots:
    // Manifests are written and removed below the test root, so the data folders must be isolated
    // first.
    void initTestCase() { QVERIFY(vemo::testing::DataFoldersAreIsolated()); }
    void cleanup()
    {
        vemo::testing::DeliverDeferredDeletes();
        std::filesystem::remove_all(MachineManifest());
    }

    void aFailedReadingLeavesNoTool_data()
    {
        QTest::addColumn<bool>("ambient");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("text");
        // An empty manifest column means no file is written. Each row gives the exact message the
        // tool's constructor must throw.
        QTest::newRow("primary, no file") << false << QByteArray() << "Cannot open the manifest file";
        QTest::newRow("ambient, not JSON") << true << QByteArray("{") << "Error parsing sound effects manifest";
        QTest::newRow("primary, an array") << false << QByteArray("[]") << "No metadata available for sound effects";
        QTest::newRow("primary, no sfx")
            << false << QByteArray(R"({"metadata":{},"ambient":[]})") << "No sound effects available";
        QTest::newRow("ambient, no ambient")
            << true << QByteArray(R"({"metadata":{},"sfx":[]})") << "No ambient effects available";
    }

    void aFailedReadingLeavesNoTool()
    {
        QFETCH(bool, ambient);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, text);
        if (!manifest.isEmpty())
            WriteRawManifest(manifest);
        EditRig rig;
        // The window count taken before the tool is made must hold again once deferred deletes are
        // delivered, so a failed read leaves no window open.
        const qsizetype windows = QGuiApplication::allWindows().size();
        try {
            MakeTool(rig, ambient);
            QFAIL("The tool was made");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), text);
        }
        vemo::testing::DeliverDeferredDeletes();
        QCOMPARE(QGuiApplication::allWindows().size(), windows);
    }

    void aNewCueStoresTheWindowValues_data()
    {
        QTest::addColumn<bool>("ambient");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<bool>("withPaths");
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("startBar");
        QTest::addColumn<QString>("stored");

        const QString bar2 = QString::number(SongOneTick(2, 1));
        const QString bar3 = QString::number(SongOneTick(3, 1));
        const QString bar1 = QString::number(kEditStartTick);
        // Slider volume is 0 to 100, and the stored row shows it scaled to 0 to 1.
        QTest::newRow("primary, untouched") << false << QStringList{"thunder", "rain"} << true << 100.0 << 2
                                            << bar2 + "-0 |main|thunder@0|1|0.5|0.5|0|0|0";
        // A slider at 73.6 is expected back as 0.73.
        QTest::newRow("primary, slider at 73.6") << false << QStringList{"thunder", "rain"} << true << 73.6 << 2
                                                 << bar2 + "-0 |main|thunder@0|0.73|0.5|0.5|0|0|0";
        QTest::newRow("primary, before the earliest edit tick") << false << QStringList{"rain"} << true << 100.0 << 1
                                                                << bar1 + "-0 |main|rain@0|1|0.5|0.5|0|0|0";
        // Without output paths or effects, the cue stores an empty path, an empty effect id and
        // index -1.
        QTest::newRow("primary, no rows") << false << QStringList{} << false << 100.0 << 2
                                          << bar2 + "-0 ||@-1|1|0.5|0.5|0|0|0";
        QTest::newRow("ambient, untouched") << true << QStringList{"rain", "wind"} << true << 100.0 << 2
                                            << bar2 + "-" + bar3 + " |main|rain@0|1|0.5|0.5|0|0|0";
        // The start is raised to the earliest edit tick, the end stays.
        QTest::newRow("ambient, before the earliest edit tick") << true << QStringList{"rain"} << true << 100.0 << 1
                                                                << bar1 + "-" + bar3 + " |main|rain@0|1|0.5|0.5|0|0|0";
        QTest::newRow("ambient, no rows") << true << QStringList{} << false << 100.0 << 2
                                          << bar2 + "-" + bar3 + " ||@-1|1|0.5|0.5|0|0|0";
    }

    void aNewCueStoresTheWindowValues()
    {
        QFETCH(bool, ambient);
        QFETCH(QStringList, effects);
        QFETCH(bool, withPaths);
        QFETCH(double, volume);
        QFETCH(int, startBar);
        QFETCH(QString, stored);
        WriteManifest(effects, ambient);
        EditRig rig;
        // Ids from before the tool opens, so the one new cue can be told apart afterwards.
        std::set<std::string> ids;
        for (const cmn::VemoEvent* cue : StoredCues(rig))
            ids.insert(cue->EventId());
        SfxToolController* tool = MakeTool(rig, ambient, withPaths ? TwoPaths() : nullptr);
        OpenNew(rig, tool, SongOneTick(startBar, 1), SongOneTick(3, 1));
        QVERIFY(tool->DocumentConnected());
        QObject* window = tool->QmlObject();
        QCOMPARE(window->property("title").toString(), QString("Create Sound Effect"));
        QCOMPARE(window->property("eventId").toString(), QString());
        window->setProperty("volume", volume);
        QSignalSpy updated(tool, &SfxToolController::valuesUpdated);
        Confirm(window);
        QCOMPARE(rig.errors.size(), 0u);
        // Creating a cue emits no valuesUpdated; editing one emits exactly one, as
        // editingShowsTheStoredValues checks.
        QCOMPARE(updated.count(), 0);
        const auto cues = StoredCues(rig);
        QCOMPARE(cues.size(), ids.size() + 1);
        const auto added = std::find_if(cues.begin(), cues.end(),
                                        [&](const cmn::VemoEvent* cue) { return !ids.contains(cue->EventId()); });
        QVERIFY(added != cues.end());
        // The window sends no id; the editor gives the cue one that no other cue of the song has.
        QVERIFY(!(*added)->EventId().empty());
        QCOMPARE(Describe(**added), stored);
    }

    void editingShowsTheStoredValues_data()
    {
        QTest::addColumn<bool>("ambient");
        QTest::addColumn<QString>("outputPath");
        QTest::addColumn<int>("outputRow");
        // A path listed in TwoPaths opens on its row; an unknown path opens on -1.
        QTest::newRow("primary, output path in UUID text") << false << QString(kUuid) << 1;
        QTest::newRow("ambient, output path in UUID text") << true << QString(kUuid) << 1;
        QTest::newRow("primary, output path not listed") << false << "gone" << -1;
        QTest::newRow("ambient, output path not listed") << true << "gone" << -1;
    }

    void editingShowsTheStoredValues()
    {
        QFETCH(bool, ambient);
        QFETCH(QString, outputPath);
        QFETCH(int, outputRow);
        WriteManifest({"thunder", "rain", "wind"}, ambient);
        EditRig rig;
        // The cue stores effect "rain" at index 1, which matches the manifest's second row.
        const std::shared_ptr<cmn::VemoEvent> cue = AddCue(rig, ambient, Properties("rain", 1, outputPath.toStdString()));
        QVERIFY(cue != nullptr);
        const QString before = Describe(*cue);
        SfxToolController* tool = MakeTool(rig, ambient);
        OpenEdit(tool, cue.get());
        QObject* window = tool->QmlObject();
        // The edit window keeps the create title; isEdit and eventId set it apart from a new cue.
        QCOMPARE(window->property("title").toString(), QString("Create Sound Effect"));
        QCOMPARE(window->property("isEdit").toBool(), true);
        QCOMPARE(window->property("eventId").toString(), QString("SFX7"));
        QCOMPARE(window->property("name").toString(), QString("Café ♪"));
        QCOMPARE(window->property("volume").toDouble(), 25.0);
        QCOMPARE(window->property("pan").toDouble(), 50.0);
        QCOMPARE(window->property("reverb").toDouble(), 75.0);
        QCOMPARE(window->property("outputPathIndex").toInt(), outputRow);
        QCOMPARE(window->property("effectIdIndex").toInt(), 1);
        QSignalSpy updated(tool, &SfxToolController::valuesUpdated);
        rig.ClearJournal();
        Confirm(window);
        // An unchanged OK still sends one property edit, carrying the cue's id and name.
        QCOMPARE(rig.Calls("EditEventSFXPropertyValues"),
                 std::vector<std::string>{"EditEventSFXPropertyValues(SFX7,\"Café ♪\")"});
        QCOMPARE(updated.count(), 1);
        QCOMPARE(rig.errors.size(), 0u);
        // An unchanged OK changes nothing, also where a list has no row for the stored value.
        QCOMPARE(Describe(*StoredCue(rig, "SFX7")), before);
    }

    // A level outside 0 to 1 opens at the slider's end, and an unchanged OK stores that end.
    void aLevelOutsideTheRangeIsClamped()
    {
        // A level of 1.5 opens the slider at 100 and a reverb of -0.2 opens at 0; the OK then
        // stores 1.0 and 0.0.
        WriteManifest({"rain"}, false);
        EditRig rig;
        CL::SfxProperties properties = Properties("rain", 0);
        properties.setVolume(1.5f);
        properties.setReverb(-0.2f);
        const std::shared_ptr<cmn::VemoEvent> cue = AddCue(rig, false, properties);
        QVERIFY(cue != nullptr);
        SfxToolController* tool = MakeTool(rig, false);
        OpenEdit(tool, cue.get());
        QCOMPARE(tool->QmlObject()->property("volume").toDouble(), 100.0);
        QCOMPARE(tool->QmlObject()->property("reverb").toDouble(), 0.0);
        Confirm(tool->QmlObject());
        const CL::SfxProperties stored = StoredCue(rig, "SFX7")->sfx_properties();
        QCOMPARE(stored.volume(), 1.0f);
        QCOMPARE(stored.reverb(), 0.0f);
    }

    // The manifest is this machine's, the cue may come from another: the effect is found by id.
    void theEffectIsFoundById_data()
    {
        QTest::addColumn<bool>("ambient");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<int>("storedIndex");
        // picked sets the row before the OK, and -1 leaves the row the window opened on.
        QTest::addColumn<int>("picked");  // -1: left as opened
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("sent");

        for (const bool ambient : {false, true}) {
            const QString tool = ambient ? "ambient, " : "primary, ";
            // The id moved from row 2 to row 3, and the stored index follows it.
            QTest::newRow(qPrintable(tool + "an effect added above"))
                << ambient << QStringList{"hail", "thunder", "rain", "wind"} << "wind" << 2 << -1 << 3 << "Wind"
                << "wind@3";
            // An id no longer listed shows no row and no text, and the cue keeps wind@2.
            QTest::newRow(qPrintable(tool + "the effect removed"))
                << ambient << QStringList{"thunder", "rain"} << "wind" << 2 << -1 << -1 << "" << "wind@2";
            // With the id at rows 1 and 2, the stored index 2 names one of them and is kept.
            QTest::newRow(qPrintable(tool + "an id listed twice"))
                << ambient << QStringList{"thunder", "rain", "rain", "wind"} << "rain" << 2 << -1 << 2 << "Rain"
                << "rain@2";
            // Picking row 0 sends that row's id and index.
            QTest::newRow(qPrintable(tool + "another row picked"))
                << ambient << QStringList{"thunder", "rain", "wind"} << "wind" << 2 << 0 << 0 << "Thunder"
                << "thunder@0";
        }
    }

    void theEffectIsFoundById()
    {
        QFETCH(bool, ambient);
        QFETCH(QStringList, effects);
        QFETCH(QString, storedId);
        QFETCH(int, storedIndex);
        QFETCH(int, picked);
        QFETCH(int, shownRow);
        QFETCH(QString, shownText);
        QFETCH(QString, sent);
        WriteManifest(effects, ambient);
        EditRig rig;
        const std::shared_ptr<cmn::VemoEvent> cue = AddCue(rig, ambient, Properties(storedId.toStdString(), storedIndex));
        QVERIFY(cue != nullptr);
        SfxToolController* tool = MakeTool(rig, ambient);
        OpenEdit(tool, cue.get());
        QObject* window = tool->QmlObject();
        if (picked >= 0)
            window->setProperty("effectIdIndex", picked);
        QCOMPARE(window->property("effectIdIndex").toInt(), shownRow);
        QCOMPARE(vemo::testing::Child(window, "effectInput")->property("displayText").toString(), shownText);
        Confirm(window);
        const CL::SfxProperties properties = StoredCue(rig, "SFX7")->sfx_properties();
        QCOMPARE(QString::fromStdString(properties.effectId()) + "@" + QString::number(properties.effectIdIndex()),
                 sent);
    }

    void theEffectListFollowsTheManifest()
    {
        vemo::testing::FixtureShow show;
        // Two primary and two ambient effects, interleaved, with one name carrying markup.
        show.effects = {{.id = "rain", .name = "Rain", .ambient = true},
                        {.id = "thunder", .name = "Thunder"},
                        {.id = "wind", .name = "<b>Wind</b>", .ambient = true},
                        {.id = "bell", .name = "Bell"}};
        show.Write();
        EditRig rig;
        auto* primary = static_cast<PrimarySFXToolController*>(MakeTool(rig, false));
        // The primary tool lists its own effects first, then the ambient ones, each in manifest
        // order, with names as written.
        QCOMPARE(primary->property("soundEffects").toStringList(),
                 (QStringList{"Thunder", "Bell", "Rain", "<b>Wind</b>"}));
        auto* ambient = MakeTool(rig, true);
        QObject* effectInput = vemo::testing::Child(ambient->QmlObject(), "effectInput");
        // The ambient tool's combo holds only the two ambient effects and opens on the first.
        QCOMPARE(effectInput->property("count").toInt(), 2);
        QCOMPARE(effectInput->property("displayText").toString(), QString("Rain"));
        // These tools were never closed, so they are deleted here rather than through deleteLater.
        delete primary;
        delete ambient;
    }

    // The editor refuses it, not the tool.
    void anAmbientStartAfterItsEndIsPassedOn()
    {
        WriteManifest({"rain"}, true);
        EditRig rig;
        SfxToolController* tool = MakeTool(rig, true);
        // The ambient cue opens with its start at bar 4 and its end at bar 3.
        OpenNew(rig, tool, SongOneTick(4, 1), SongOneTick(3, 1));
        rig.ClearJournal();
        Confirm(tool->QmlObject());
        // The tool sends the reversed range with an empty id and code 'R', and the editor's
        // AddEvent throws.
        QCOMPARE(rig.Calls("AddEvent"),
                 std::vector<std::string>{"AddEvent(,R," + std::to_string(SongOneTick(4, 1)) + ","
                                          + std::to_string(SongOneTick(3, 1))
                                          + ")->throw \"The end of the event is before its start\""});
        // The editor's refusal appears as exactly one error.
        QCOMPARE(rig.errors.size(), 1u);
        QVERIFY2(rig.errors[0].message.find("The end of the event is before its start") != std::string::npos,
                 rig.errors[0].message.c_str());
    }

    // The window goes with its deferred delete and must not read the tool's lists after the tool.
    void aToolDeletedWhileOpenLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("ambient");
        QTest::newRow("primary") << false;
        QTest::newRow("ambient") << true;
    }

    void aToolDeletedWhileOpenLeavesNothingBehind()
    {
        QFETCH(bool, ambient);
        WriteManifest({"thunder", "rain"}, ambient);
        EditRig rig;
        // The window count before the tool exists, for ReleasedWithItsWindow to compare once the
        // tool and its window are gone.
        const qsizetype windows = QGuiApplication::allWindows().size();
        SfxToolController* tool = MakeTool(rig, ambient);
        OpenNew(rig, tool, SongOneTick(2, 1), SongOneTick(3, 1));
        // The tool is deleted while its window is still visible.
        QCOMPARE(tool->QmlObject()->property("visible").toBool(), true);
        QVERIFY(edittest::ReleasedWithItsWindow(tool, windows));
    }
};

QTEST_MAIN(TestSfxTools)
#include "test_sfx_tools.moc"
