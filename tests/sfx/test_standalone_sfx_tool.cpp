/*
 * Drives the standalone sound-effect instance dialog end to end against a real audio engine built
 * on the installed demo show. initTestCase installs the demo data and captures the effect manifest
 * once. init writes those manifest bytes back and builds a fresh engine and controller for every
 * test, and cleanup tears them down. Each test opens the dialog through the controller, sets the
 * QML window's properties as a user would, and calls its confirm method. It then reads the stored
 * change log back through Instance. The last test wires the manager tool and the player library to
 * check what actually plays.
 */
#include "sfx/sfx_manager_tool_controller.h"
#include "sfx/standalone_sfx_tool_controller.h"
#include "sfx_rig.h"

#include <fonexa/sfx_manifest.h>
#include <fonexa/sfx_player.h>
#include <vemo_core/editor.h>
#include <vemo_core/errors.h>
#include <vemo_core/show_record.h>
#include <vemo_demo_show/install.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <fstream>

using namespace vemo::testing;
using vemo::qt::StandaloneSFXToolController;

namespace {

// Output path that changeKeepsTheOutputPath expects sfx.1 to still carry after an edit, since the
// dialog has no field for it.
const char* kEffectsPath = "5b0f0c1e-0000-4000-8000-000000000002";

// Scans every change-log effect and keeps the last one whose event id matches, so with duplicate
// ids the latest added wins. It returns null when none matches, which tests use to assert an
// instance is gone.
std::shared_ptr<CL::Sfx> Instance(vemo::AudioInterface& engine, const std::string& eventId)
{
    std::shared_ptr<CL::Sfx> found;
    for (const auto& effect : engine.GetChangeLogSoundEffects()) {
        if (effect->EventId() == eventId)
            found = effect;
    }
    return found;
}

bool PlayLineFor(const std::string& line)
{
    const auto journal = vemo::audio::testing::Journal();
    return std::find(journal.begin(), journal.end(), line) != journal.end();
}

}  // namespace

class TestStandaloneSfxTool : public QObject {
    Q_OBJECT

private slots:
    // Isolation is checked before anything is installed under the test root. The demo show is
    // installed once with VEMO_NO_DEMO cleared, and the variable is set again for the rest of the
    // run. The manifest bytes read here are what init writes back, so a test that corrupts the
    // manifest cannot affect the next one.
    void initTestCase()
    {
        QVERIFY(DataFoldersAreIsolated());
        qunsetenv("VEMO_NO_DEMO");
        data = TestRoot() / "demo_data";
        QVERIFY(vemo::demo::InstallIfNoCurrentShow(data));
        qputenv("VEMO_NO_DEMO", "1");
        manifest = QByteArray::fromStdString(ReadManifest());
        qml = MakeQmlEngine();
    }

    // Every test starts from the captured manifest and a new engine on the demo show's current
    // folder, using the Manual clock option. ThrowIfThreadExceptions surfaces any failure from the
    // engine's threads before the controller is built over it.
    void init()
    {
        WriteManifestBytes(manifest);
        vemo::AudioInterface::Options options;
        options.clock = vemo::AudioInterface::Options::Clock::Manual;
        engine = std::make_shared<vemo::AudioInterface>(vemo::core::ShowRecordStore(data).CurrentShowFolder().string(),
                                                        data.string(), true, nullptr, options);
        engine->ThrowIfThreadExceptions();
        MakeEditor();
    }

    // The order matters: the controller, which holds the engine, is released first and deferred
    // deletions are delivered, and only then is the test's engine pointer dropped.
    void cleanup()
    {
        editor.reset();
        DeliverDeferredDeletes();
        engine.reset();
    }

    // Creating with no effect id picks the first manifest entry, Thunder, and the id sfx.3, since
    // the demo show already holds two instances. Slider 0.04076220398 stores 10^(25·ln v/20) =
    // 10^(25·(−3.2)/20) = 10^−4 = 0.0001. Pan 50 stores 0.5, fade-in "1.5" seconds stores 1500 ms,
    // and a ticked Loop stores repeats −1.
    void createsWithTheDialogsValues()
    {
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        editor->OpenForEdit("");
        QVERIFY(Window()->property("visible").toBool());
        QCOMPARE(Window()->property("title").toString(), QString("Create Instance"));
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 0);
        QCOMPARE(Window()->property("name").toString(), QString("Thunder"));
        QCOMPARE(Window()->property("eventId").toString(), QString("sfx.3"));
        QCOMPARE(Window()->property("pan").toDouble(), 50.0);
        QVERIFY(std::abs(Window()->property("volume").toDouble() - 0.7866279) < 1e-6);
        Window()->setProperty("volume", 0.04076220398);
        Window()->setProperty("fadeIn", "1.5");
        Window()->setProperty("loop", true);
        Confirm();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Window()->property("visible").toBool());
        const auto created = Instance(*engine, "sfx.3");
        QVERIFY(created);
        QCOMPARE(created->start(), 0u);
        const auto p = created->sfx_properties();
        QCOMPARE(p.name(), std::string("Thunder"));
        QCOMPARE(p.effectId(), std::string("thunder"));
        QCOMPARE(p.outputPath(), std::string());
        QVERIFY(std::abs(p.volume() - 0.0001f) < 1e-7f);
        QCOMPARE(p.pan(), 0.5f);
        QCOMPARE(p.fadeIn(), UInt16(1500));
        QCOMPARE(p.repeats(), -1);
    }

    // An id from the manifest selects its entry, here rain at index 1 with its name. An id the
    // manifest lacks, snow, leaves the previous selection in place, and the effect list stays
    // thunder then rain.
    void createChoosesTheGivenEffect()
    {
        editor->OpenForEdit("rain");
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 1);
        QCOMPARE(Window()->property("name").toString(), QString("Rain"));
        editor->OpenForEdit("snow");
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 1);
        QCOMPARE(editor->soundEffects(), (QVariantList{"thunder", "rain"}));
    }

    // An edit rewrites sfx.1 under the same id and emits soundEffectEdited and soundEffectsChanged
    // once each. Reopening must show the slider value 0.04076220398 and "1.5" exactly as
    // confirmed, not values recomputed from the stored volume of 0.
    void changeWritesTheInstanceInPlace()
    {
        QSignalSpy edited(editor.get(), &StandaloneSFXToolController::soundEffectEdited);
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        editor->onEditInstanceRequest("sfx.1");
        QCOMPARE(Window()->property("title").toString(), QString("Edit Instance"));
        QCOMPARE(Window()->property("fadeOut").toString(), QString("0.5"));
        QCOMPARE(Window()->property("name").toString(), QString("Thunder clap"));
        Window()->setProperty("volume", 0.04076220398);
        Window()->setProperty("fadeIn", "1.5");
        Confirm();
        QCOMPARE(edited.count(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Window()->property("isEdit").toBool());
        const auto p = Instance(*engine, "sfx.1")->sfx_properties();
        QCOMPARE(p.volume(), 0.0f);
        QCOMPARE(p.fadeIn(), UInt16(1500));
        QCOMPARE(p.fadeOut(), UInt16(500));
        QCOMPARE(p.name(), std::string("Thunder clap"));
        editor->onEditInstanceRequest("sfx.1");
        QCOMPARE(Window()->property("volume").toDouble(), 0.04076220398);
        QCOMPARE(Window()->property("fadeIn").toString(), QString("1.5"));
    }

    // Slider 0.5 is expected to store 10^(25·ln 0.5/20). ln 0.5 ≈ −0.693, times 25 is −17.33, over
    // 20 is −0.866, so the result is about 0.136.
    void changeKeepsTheOutputPath()
    {
        editor->onEditInstanceRequest("sfx.1");
        Window()->setProperty("volume", 0.5);
        Confirm();
        const auto p = Instance(*engine, "sfx.1")->sfx_properties();
        QCOMPARE(p.outputPath(), std::string(kEffectsPath));
        QVERIFY(std::abs(p.volume() - std::pow(10.0f, 25.0f * std::log(0.5f) / 20.0f)) < 1e-6f);
    }

    // The dialog shows neither the output path nor the reverb: an unchanged OK keeps both as stored,
    // and gives back what it shows as it showed it.
    void anUnchangedOkKeepsTheInstance()
    {
        CL::SfxProperties properties;
        properties.setName("Hidden values");
        properties.setEffectId("rain");
        properties.setOutputPath("stage-left");
        properties.setVolume(0.5f);
        properties.setPan(0.25f);
        properties.setReverb(0.337f);
        properties.setFadeIn(250);
        properties.setFadeOut(1500);
        properties.setRepeats(3);
        // Added straight through the change-log editor, with an output path and a reverb the
        // dialog cannot show.
        engine->GetChangeLogEditor()->AddSoundEffect(CL::Sfx(0, "sfx.7", properties));
        editor->onEditInstanceRequest("sfx.7");
        Confirm();
        CL::SfxProperties stored = Instance(*engine, "sfx.7")->sfx_properties();
        // Volume passes through the slider mapping and back, so it is checked within 1e-5 and then
        // set exactly before the full comparison.
        QVERIFY2(std::abs(stored.volume() - 0.5f) < 1e-5f, qPrintable(QString::number(stored.volume())));
        stored.setVolume(0.5f);
        // The stored instance also carries rain's manifest index, 1, which the hand-built
        // properties lacked. Everything else, including output path, reverb, fades and repeats 3,
        // must match field for field.
        properties.setEffectIdIndex(1);
        QCOMPARE(stored, properties);
    }

    // The dialog is reused: a new instance after an edit starts from the defaults, Loop off.
    void aNewInstanceStartsFromTheDefaults()
    {
        // These edits, including marking the name as typed, must not carry over into the next
        // create.
        editor->onEditInstanceRequest("sfx.2");
        Window()->setProperty("loop", true);
        Window()->setProperty("fadeIn", "2");
        Window()->setProperty("fadeOut", "3");
        Window()->setProperty("pan", 20);
        Window()->setProperty("volume", 0.5);
        Window()->setProperty("isNameDirty", true);
        Confirm();
        editor->OpenForEdit("");
        QCOMPARE(Window()->property("title").toString(), QString("Create Instance"));
        QCOMPARE(Window()->property("loop").toBool(), false);
        QCOMPARE(Window()->property("fadeIn").toString(), QString("0"));
        QCOMPARE(Window()->property("fadeOut").toString(), QString("0"));
        QCOMPARE(Window()->property("pan").toDouble(), 50.0);
        QVERIFY(std::abs(Window()->property("volume").toDouble() - 0.7866279) < 1e-6);
        QCOMPARE(Window()->property("reverb").toDouble(), 0.0);
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 0);
        QCOMPARE(Window()->property("name").toString(), QString("Thunder"));
        // The name follows the chosen effect again until the user types one.
        Window()->setProperty("effectIdIndex", 1);
        QCOMPARE(Window()->property("name").toString(), QString("Rain"));
        Confirm();
        // Confirming the fresh dialog creates sfx.3 with Loop off, so repeats 0, and fade-in 0.
        const auto created = Instance(*engine, "sfx.3")->sfx_properties();
        QCOMPARE(created.repeats(), 0);
        QCOMPARE(created.fadeIn(), UInt16(0));
    }

    // A failure after the change was written (here a receiver of the change that asks the engine)
    // is reported; the dialog closes as after any OK and opens again.
    void aFailedChangeIsReported()
    {
        std::vector<std::string> errors;
        connect(editor.get(), &vemo::qt::QmlController::error, this,
                [&errors](std::string message, std::string) { errors.push_back(message); });
        connect(editor.get(), &StandaloneSFXToolController::soundEffectEdited, this,
                [this] { engine->GetChangeLogSoundEffects(); });
        editor->onEditInstanceRequest("sfx.1");
        Window()->setProperty("fadeIn", "1.5");
        // FailNext arms one failure for the next GetChangeLogSoundEffects call, which is the one
        // the soundEffectEdited receiver makes after the edit is written.
        engine->Probe().FailNext("GetChangeLogSoundEffects", std::make_exception_ptr(std::runtime_error("engine busy")));
        Confirm();
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY2(errors[0].find("engine busy") != std::string::npos, errors[0].c_str());
        // The fade-in of 1500 written before the failure stays in the store, and the reopened
        // dialog still shows "1.5".
        QCOMPARE(Instance(*engine, "sfx.1")->sfx_properties().fadeIn(), UInt16(1500));
        QVERIFY(!Window()->property("visible").toBool());
        editor->onEditInstanceRequest("sfx.1");
        QVERIFY(Window()->property("visible").toBool());
        QCOMPARE(Window()->property("fadeIn").toString(), QString("1.5"));
    }

    void editKeepsTheInstanceName()
    {
        // Editing sfx.2 selects rain at index 1 but keeps the instance's own name, Rain bed,
        // rather than the effect's name.
        editor->onEditInstanceRequest("sfx.2");
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 1);
        QCOMPARE(Window()->property("name").toString(), QString("Rain bed"));
        Confirm();
        QCOMPARE(Instance(*engine, "sfx.2")->sfx_properties().name(), std::string("Rain bed"));
    }

    // Any nonzero stored count shows Loop ticked. A ticked box keeps a stored count or −1 and
    // turns 0 into −1. An unticked box always stores 0.
    void loopAndRepeats_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("confirmed");
        QTest::newRow("a count confirmed unchanged") << 3 << true << 3;
        QTest::newRow("a count unticked") << 3 << false << 0;
        QTest::newRow("none ticked") << 0 << true << -1;
        QTest::newRow("looping unchanged") << -1 << true << -1;
        QTest::newRow("looping unticked") << -1 << false << 0;
    }

    // Each row adds sfx.7 with the given repeats, checks the box shows stored != 0, sets the row's
    // box state and confirms.
    void loopAndRepeats()
    {
        QFETCH(int, stored);
        QFETCH(bool, loop);
        QFETCH(int, confirmed);
        CL::SfxProperties properties;
        properties.setEffectId("thunder");
        properties.setRepeats(stored);
        engine->GetChangeLogEditor()->AddSoundEffect(CL::Sfx(0, "sfx.7", properties));
        editor->onEditInstanceRequest("sfx.7");
        QCOMPARE(Window()->property("loop").toBool(), stored != 0);
        Window()->setProperty("loop", loop);
        Confirm();
        QCOMPARE(Instance(*engine, "sfx.7")->sfx_properties().repeats(), confirmed);
    }

    // Fade text is seconds converted to milliseconds in a UInt16. "1.001" truncates to 1000, and
    // anything past 65.535 s, such as "100" or "1e300", clamps to 65535. Negative or non-numeric
    // text stores 0.
    void fadesStayInTheirRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("seconds") << "2" << 2000;
        QTest::newRow("truncated") << "1.001" << 1000;
        QTest::newRow("too long") << "100" << 65535;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("huge") << "1e300" << 65535;
        QTest::newRow("not a number") << "abc" << 0;
    }

    void fadesStayInTheirRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        editor->onEditInstanceRequest("sfx.1");
        Window()->setProperty("fadeOut", typed);
        Confirm();
        QCOMPARE(int(Instance(*engine, "sfx.1")->sfx_properties().fadeOut()), stored);
    }

    // Two instances share the id dup, and the edit dialog shows the later one, Second with rain.
    // The dialog is hidden and onToolClosing called before deleting. One delete then removes every
    // dup instance and leaves sfx.1.
    void duplicateIds()
    {
        CL::SfxProperties first, second;
        first.setName("First");
        first.setEffectId("thunder");
        second.setName("Second");
        second.setEffectId("rain");
        engine->GetChangeLogEditor()->AddSoundEffect(CL::Sfx(0, "dup", first));
        engine->GetChangeLogEditor()->AddSoundEffect(CL::Sfx(0, "dup", second));
        editor->onEditInstanceRequest("dup");
        QCOMPARE(Window()->property("name").toString(), QString("Second"));
        QCOMPARE(Window()->property("effectIdIndex").toInt(), 1);
        Window()->setProperty("visible", false);
        editor->onToolClosing();
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        editor->onDeleteInstanceRequest("dup");
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Instance(*engine, "dup"));
        QVERIFY(Instance(*engine, "sfx.1"));
        // Deleting an id that matches nothing still emits soundEffectsChanged.
        editor->onDeleteInstanceRequest("nothing");
        QCOMPARE(changed.count(), 2);
    }

    // Return confirms and creates one instance; Escape closes without creating.
    void keysFromTheContent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("created");
        QTest::newRow("Return confirms") << int(Qt::Key_Return) << 1;
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << 0;
    }

    void keysFromTheContent()
    {
        QFETCH(int, key);
        QFETCH(int, created);
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        QSignalSpy closing(editor.get(), &StandaloneSFXToolController::toolClosing);
        editor->OpenForEdit("");
        auto* window = qobject_cast<QQuickWindow*>(Window());
        // The window must be exposed and active, and the content item focused, for the synthetic
        // key press to reach the dialog. Either key emits toolClosing once and hides it.
        QVERIFY(Settle(window));
        QVERIFY(Activate(window));
        FindItem(window, "content")->forceActiveFocus();
        QTest::keyClick(window, Qt::Key(key));
        QCOMPARE(changed.count(), created);
        QCOMPARE(closing.count(), 1);
        QVERIFY(!window->isVisible());
    }

    void editOfAnUnknownIdOpensNothing()
    {
        // An id with no instance leaves the dialog hidden.
        editor->onEditInstanceRequest("sfx.9");
        QVERIFY(!Window()->property("visible").toBool());
    }

    // MakeEditor rebuilds the controller after the broken manifest is written, and the failed
    // parse gives an empty effect list. The dialog still opens and confirms. The createRequest
    // signal's fourth argument, the effect id, is empty, and the instance is stored with no effect
    // id.
    void unreadableManifest()
    {
        WriteManifestBytes("{");
        MakeEditor();
        QCOMPARE(editor->soundEffects(), QVariantList{});
        QSignalSpy create(Window(), SIGNAL(createRequest(QString,QString,int,QString,int,double,double,int,int,int,int)));
        editor->OpenForEdit("");
        QVERIFY(Window()->property("visible").toBool());
        Confirm();
        QCOMPARE(create.count(), 1);
        QCOMPARE(create.at(0).at(3).toString(), QString());
        QCOMPARE(Instance(*engine, "sfx.3")->sfx_properties().effectId(), std::string());
    }

    // With a null engine the dialog gets no event id, and confirm, delete and edit all emit
    // nothing.
    void withoutPlayerNothingHappens()
    {
        editor = std::make_unique<StandaloneSFXToolController>(qml.get(), nullptr);
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        editor->OpenForEdit("");
        QCOMPARE(Window()->property("eventId").toString(), QString());
        Confirm();
        editor->onDeleteInstanceRequest("sfx.1");
        editor->onEditInstanceRequest("sfx.1");
        QCOMPARE(changed.count(), 0);
    }

    void refusalsChangeNothing()
    {
        // An EditorError from AddSoundEffect leaves the demo's two instances in place and emits no
        // change.
        engine->Probe().FailNext("AddSoundEffect", std::make_exception_ptr(CL::EditorError("refused")));
        QSignalSpy changed(editor.get(), &StandaloneSFXToolController::soundEffectsChanged);
        editor->OpenForEdit("");
        Confirm();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(engine->GetChangeLogSoundEffects().size(), std::size_t(2));
        // With the probe set read-only, the next create is still expected to go through and add
        // sfx.3.
        engine->Probe().SetReadOnly(true);
        editor->OpenForEdit("");
        Confirm();
        QCOMPARE(changed.count(), 1);
        QVERIFY(Instance(*engine, "sfx.3"));
    }

    // The freshly created sfx.3 is expected not to play yet, with play returning 0. After the hook
    // below is connected, each soundEffectsUpdated makes the engine reload its change log. The new
    // rain instance sfx.4 and the edited sfx.1 must then play, and the journal must show repeats
    // −1 for the looped thunder.
    void theLibraryPlaysWhatWasStored()
    {
        vemo::qt::SfxManagerToolController manager(qml.get(),
                                                   QUrl("qrc:/qt/qml/com/quorvane/vemo_ui/qml/SfxManagerTool.qml"),
                                                   nullptr, nullptr, true);
        manager.SetPlayerInterface(engine);
        vemo::audio::SfxPlayerController library;
        QSignalSpy ready(vemo::audio::SfxPlayerControllerImpl::instance(), &vemo::audio::SfxPlayerControllerImpl::sfxIsReady);

        manager.onAddSoundEffectInstanceClicked("thunder");
        auto* tool = manager.InstanceEditor();
        QObject* window = tool->QmlObject();
        window->setProperty("loop", true);
        QMetaObject::invokeMethod(window, "confirm");
        QCOMPARE(library.play(std::string("sfx.3")), 0);

        connect(&manager, &vemo::qt::SfxManagerToolController::soundEffectsUpdated, this,
                [this] { engine->LoadNewChangeLog(); });
        vemo::audio::testing::ClearJournal();
        tool->OpenForEdit("rain");
        window->setProperty("loop", false);
        QMetaObject::invokeMethod(window, "confirm");
        tool->onEditInstanceRequest("sfx.1");
        window->setProperty("loop", true);
        QMetaObject::invokeMethod(window, "confirm");
        QVERIFY(library.play(std::string("sfx.4")) != 0);
        QVERIFY(library.play(std::string("sfx.1")) != 0);
        QVERIFY(PlayLineFor("play sfx.4 rain 8000"));
        QVERIFY(PlayLineFor("play sfx.1 thunder -1"));
        library.stop();
        // Waits up to kLoadedMachineWaitMs for at least two sfxIsReady reports, then checks that
        // both effects' files were among them.
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 2, kLoadedMachineWaitMs);
        QStringList paths;
        for (const auto& report : ready)
            paths << QFileInfo(report.at(0).toString()).fileName();
        QVERIFY(paths.contains("rain.wav"));
        QVERIFY(paths.contains("thunder.wav"));
        manager.ClearPlayerInterface();
    }

private:
    // Reads the manifest file byte for byte; a missing file yields an empty string.
    static std::string ReadManifest()
    {
        std::ifstream in(vemo::sfx::SfxManifest::Location(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Releases the old controller before building a new one over the same QML engine and audio
    // engine. QVERIFY fails the test if the dialog object was not created.
    void MakeEditor()
    {
        editor.reset();
        editor = std::make_unique<StandaloneSFXToolController>(qml.get(), engine);
        QVERIFY(editor->QmlObject());
    }

    // The dialog's root QML object, whose properties the tests read and set as form fields.
    QObject* Window() { return editor->QmlObject(); }
    // Fails the test if the QML object has no invokable confirm method.
    void Confirm() { QVERIFY(QMetaObject::invokeMethod(Window(), "confirm")); }

    // Demo data folder under the test root, installed once for the whole run.
    std::filesystem::path data;
    // Manifest bytes captured at start and written back before each test.
    QByteArray manifest;
    std::unique_ptr<QQmlEngine> qml;
    // Shared with the controller and replaced for every test.
    std::shared_ptr<vemo::AudioInterface> engine;
    std::unique_ptr<StandaloneSFXToolController> editor;
};

QTEST_MAIN(TestStandaloneSfxTool)
#include "test_standalone_sfx_tool.moc"
