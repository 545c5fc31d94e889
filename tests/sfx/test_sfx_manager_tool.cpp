/*
 * Qt Test suite that drives the SFX manager tool controller and its QML window against an SfxRig
 * built from three effects, and checks how the manager's effects manifest is read. Each test gets
 * a fresh rig from init and a controller from MakeManager, which never has a window until Show.
 * The tests then feed show loads, player interfaces, selections and mouse or key input, and read
 * the results back through the window's model properties, the "playing" list and signal spies.
 * cleanup destroys the controller before stopping the shared player and dropping the rig, so
 * windows and playback from one test do not reach the next.
 */
#include "sfx/sfx_manager_effects.h"
#include "sfx/sfx_manager_tool_controller.h"
#include "sfx/standalone_sfx_tool_controller.h"
#include "sfx_rig.h"

#include <fonexa/sfx_mediator.h>
#include <fonexa/sfx_player.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace vemo::testing;
using vemo::qt::SfxManagerToolController;

namespace {

// QML resource for the manager window, passed to every controller that MakeManager builds.
const QUrl kWindow("qrc:/qt/qml/com/quorvane/vemo_ui/qml/SfxManagerTool.qml");

// Reads one role from column 0 of a model that a QVariant holds as a QObject*; when the value is
// not a QAbstractItemModel the cast gives null, the loop never runs, and the result is an empty
// list.
QStringList Rows(const QVariant& model, int role)
{
    QStringList rows;
    auto* list = qobject_cast<QAbstractItemModel*>(model.value<QObject*>());
    for (int row = 0; list && row < list->rowCount(); ++row)
        rows << list->data(list->index(row, 0), role).toString();
    return rows;
}

// Effects every rig starts with: thunder lasts only 40 ms, so its audition ends by itself, while
// bell is long and has a lowercase name that sorts after the capitals, giving effect rows Rain,
// Thunder, bell.
std::vector<Effect> ShowEffects()
{
    return {{.id = "thunder", .name = "Thunder", .durationMs = 40},
            {.id = "rain", .name = "Rain", .ambient = true, .durationMs = 60000},
            {.id = "bell", .name = "bell", .durationMs = 60000}};
}

// Turns a read into one comparable string: the entries' display names joined with ", " on success,
// or the runtime_error text on failure, so an empty manifest gives "" rather than an error; other
// exception types propagate.
QString ReadingOutcome()
{
    try {
        QStringList rows;
        for (const SfxEntry& entry : vemo::qt::ReadManagerSfxEntries())
            rows << entry.displayName;
        return rows.join(", ");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// The instance editor's windows that exist, shown or not.
int EditorWindows()
{
    // Runs pending deleteLater calls first, so editor windows already released are not counted.
    DeliverDeferredDeletes();
    int count = 0;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        // Matches on the meta class name prefix, so hidden editor windows count as well as shown
        // ones.
        if (QByteArray(window->metaObject()->className()).startsWith("StandaloneSfxTool"))
            ++count;
    }
    return count;
}

}  // namespace

// Shares one rig and one controller per test; both are rebuilt in init and MakeManager and
// released in cleanup.
class TestSfxManagerTool : public QObject {
    Q_OBJECT

private slots:
    // Checked once before any test writes a manifest.
    void initTestCase() { QVERIFY(DataFoldersAreIsolated()); }

    // Undoes a readiness hold or delay that an earlier test may have left behind, and lets pending
    // events run for 30 ms before the new rig is built.
    void init()
    {
        vemo::audio::testing::HoldReadiness(false);
        vemo::audio::testing::SetReadyDelay(0);
        QTest::qWait(30);
        rig = std::make_unique<SfxRig>(ShowEffects());
    }

    void cleanup()
    {
        // The controller goes first, while the engine it was given still exists; its deferred
        // deletes are then delivered so its windows are gone before the rig.
        manager.reset();
        DeliverDeferredDeletes();
        // Stops the shared player, because some tests end with an audition still playing
        // (closingOnlyHides leaves bell on).
        vemo::audio::SfxPlayerController().stop();
        QTest::qWait(20);
        rig.reset();
    }

    void managerReading_data()
    {
        // Each manifest is written as raw bytes, and the outcome is either the joined names or the
        // expected error text.
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("outcome");
        // Ambient and sfx entries are merged and sorted by character value, so "Bell" and "Rain"
        // come before "alarm".
        QTest::newRow("sorted by name, capitals first")
            << QByteArray(R"({"metadata": {}, "ambient": [{"name": "Rain", "id": "rain"}],
                "sfx": [{"name": "alarm", "id": "alarm"}, {"name": "Bell", "id": "bell"}]})") << "Bell, Rain, alarm";
        QTest::newRow("equal names keep file order")
            << QByteArray(R"({"metadata": {}, "ambient": [{"name": "A", "id": "1"}, {"name": "A", "id": "2"}],
                "sfx": [{"name": "A", "id": "3"}]})") << "A, A, A";
        QTest::newRow("no ambient") << QByteArray(R"({"metadata": {}, "sfx": []})") << "No ambient effects available";
        QTest::newRow("no sfx") << QByteArray(R"({"metadata": {}, "ambient": []})") << "No sound effects available";
        // With both arrays missing, the ambient error is the one reported.
        QTest::newRow("neither") << QByteArray(R"({"metadata": {}})") << "No ambient effects available";
        QTest::newRow("empty arrays") << QByteArray(R"({"metadata": {}, "ambient": [], "sfx": []})") << "";
        QTest::newRow("no metadata") << QByteArray(R"({"ambient": [], "sfx": []})")
                                     << "No metadata available for sound effects";
        QTest::newRow("not JSON") << QByteArray("{") << "Error parsing sound effects manifest";
    }

    // Reads twice more to check that the order, equal names included, is the same on every read.
    void managerReading()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, outcome);
        WriteManifestBytes(manifest);
        QCOMPARE(ReadingOutcome(), outcome);
        const auto sameOrder = ReadingOutcome();
        QCOMPARE(ReadingOutcome(), sameOrder);
    }

    // The effects model leads with "View All Instances", then the effect names in sorted order.
    void effectsRowsStartWithAllInstances()
    {
        WriteManifestBytes(R"({"metadata": {}, "ambient": [{"name": "Rain", "id": "rain"}],
            "sfx": [{"name": "alarm", "id": "alarm"}, {"name": "Bell", "id": "bell"}]})");
        MakeShownManager();
        QCOMPARE(Rows(Window()->property("availableSoundEffectsModel"), 258),
                 (QStringList{"View All Instances", "Bell", "Rain", "alarm"}));
        // The leading row has an empty value in role 257; the other rows give the effect ids in
        // the same order as the names.
        QCOMPARE(Rows(Window()->property("availableSoundEffectsModel"), 257), (QStringList{"", "bell", "rain", "alarm"}));
        // After a manifest without "ambient", onShowLoaded reads again, and the failed read leaves
        // no rows at all, not even the leading one.
        WriteManifestBytes(R"({"metadata": {}, "sfx": []})");
        manager->onShowLoaded();
        QCOMPARE(Rows(Window()->property("availableSoundEffectsModel"), 258), QStringList{});
    }

    // Nothing of the window exists until it is first shown; it then shows what the loads before
    // gave, and later shows reuse it.
    void theWindowComesWithTheFirstShow()
    {
        // The player, the show load and the selection are all given before any window exists; Show
        // must apply all of them.
        rig->AddInstance("Clap", "thunder");
        rig->engine->LoadNewChangeLog();
        MakeManager();
        manager->SetPlayerInterface(rig->engine);
        manager->onShowLoaded();
        // Row 0 is "View All Instances", so 1 is Rain and 2 is Thunder.
        manager->onSoundEffectSelected(2);  // Thunder
        QVERIFY(!Window());
        manager->Show();
        QObject* window = Window();
        QVERIFY(window);
        QVERIFY(window->property("visible").toBool());
        QCOMPARE(Rows(window->property("availableSoundEffectsModel"), 258),
                 (QStringList{"View All Instances", "Rain", "Thunder", "bell"}));
        // Filtered to Thunder, only Clap is listed.
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Clap"});
        // Calling the window's own signal selects Rain, which has no instances, so the list
        // empties.
        QVERIFY(QMetaObject::invokeMethod(window, "soundEffectSelected", Q_ARG(QVariant, 1)));  // Rain
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{});
        // Hiding the window and showing it again must give back the same object, made visible.
        window->setProperty("visible", false);
        manager->Show();
        QCOMPARE(Window(), window);
        QVERIFY(window->property("visible").toBool());
    }

    // Setting a player rebuilds the instance list exactly once and starts loading the instance's
    // file in the shared player.
    void newPlayerRebuildsOnceAndTellsTheLibrary()
    {
        const std::string thunder = rig->AddInstance("Clap", "thunder");
        rig->engine->LoadNewChangeLog();
        MakeShownManager();
        QCOMPARE(EditorWindows(), 0);
        QSignalSpy updated(manager.get(), &SfxManagerToolController::soundEffectsUpdated);
        QSignalSpy ready(vemo::audio::SfxPlayerControllerImpl::instance(), &vemo::audio::SfxPlayerControllerImpl::sfxIsReady);
        manager->SetPlayerInterface(rig->engine);
        QCOMPARE(updated.count(), 1);
        // Role 270 gives the event ids that AddInstance returned.
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 270), QStringList{QString::fromStdString(thunder)});
        QVERIFY(ready.wait(kLoadedMachineWaitMs));
        // The ready signal's first argument is the loaded file's path, here ending in the thunder
        // effect's file.
        QVERIFY(ready.at(0).at(0).toString().endsWith("thunder.wav"));
        // Waits for the first row's role 271 to turn true, the same flag
        // readinessBeforeTheRowsExist waits on.
        QTRY_VERIFY_WITH_TIMEOUT(Instances()->data(Instances()->index(0, 0), 271).toBool(), kLoadedMachineWaitMs);
        // A show load makes no editor window.
        manager->SetPlayerInterface(rig->engine);
        // Setting the same engine again counts one more update.
        QCOMPARE(updated.count(), 2);
        QVERIFY(!manager->InstanceEditor());
        QCOMPARE(EditorWindows(), 0);
    }

    // The editor is made on the first request, for the player of the show loaded last; each of
    // its changes is announced once, however many shows were loaded before.
    void theEditorServesTheCurrentPlayer()
    {
        // Both rigs use the event id "sfx.5", so the same id names a different instance depending
        // on which player is current.
        rig->AddInstance("Clap", "thunder", 0, "sfx.5");
        SfxRig next(ShowEffects());
        next.AddInstance("Drizzle", "rain", 0, "sfx.5");
        MakeManager();
        manager->SetPlayerInterface(rig->engine);
        // The first edit request makes the editor window for the current player's instance.
        manager->onEditSoundEffectInstanceClicked("sfx.5");
        QCOMPARE(EditorWindows(), 1);
        QObject* editor = manager->InstanceEditor()->QmlObject();
        QVERIFY(editor->property("visible").toBool());
        QCOMPARE(editor->property("name").toString(), QString("Clap"));

        // Changing player releases the old editor window; the next request makes a new one for
        // Drizzle.
        manager->SetPlayerInterface(next.engine);
        QCOMPARE(EditorWindows(), 0);
        manager->onEditSoundEffectInstanceClicked("sfx.5");
        QCOMPARE(EditorWindows(), 1);
        editor = manager->InstanceEditor()->QmlObject();
        QVERIFY(editor->property("visible").toBool());
        QCOMPARE(editor->property("name").toString(), QString("Drizzle"));

        QSignalSpy updated(manager.get(), &SfxManagerToolController::soundEffectsUpdated);
        // The delete reaches only the current player: next's change log empties, while rig keeps
        // its one instance.
        manager->onDeleteSoundEffectInstanceClicked("sfx.5");
        QCOMPARE(updated.count(), 1);
        QVERIFY(next.engine->GetChangeLogSoundEffects().empty());
        QCOMPARE(rig->engine->GetChangeLogSoundEffects().size(), std::size_t(1));
    }

    void filterListsOnlyKnownEffects()
    {
        // "snow" is not one of the rig's effects, so "Lost" is dropped; the unnamed rain instance
        // is listed under its effect's name, "Rain".
        rig->AddInstance("Clap", "thunder");
        rig->AddInstance("", "rain");
        rig->AddInstance("Lost", "snow");
        rig->AddInstance("Drizzle", "rain");
        MakeShownManager();
        manager->SetPlayerInterface(rig->engine);
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), (QStringList{"Clap", "Rain", "Drizzle"}));
        manager->onSoundEffectSelected(1);  // Rain
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), (QStringList{"Rain", "Drizzle"}));
        // A show load keeps the Rain filter in place.
        manager->onShowLoaded();
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), (QStringList{"Rain", "Drizzle"}));
        manager->onSoundEffectSelected(0);
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), (QStringList{"Clap", "Rain", "Drizzle"}));
    }

    void anInstanceWithoutFileIsSkipped()
    {
        // Entry B has no "file", so its instance B1 is left out while the A instances keep their
        // order.
        WriteManifestBytes(R"({"metadata": {}, "ambient": [],
            "sfx": [{"name": "A", "id": "a", "file": "thunder.wav"}, {"name": "B", "id": "b"}]})");
        rig->AddInstance("A1", "a");
        rig->AddInstance("B1", "b");
        rig->AddInstance("A2", "a");
        MakeShownManager();
        manager->SetPlayerInterface(rig->engine);
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), (QStringList{"A1", "A2"}));
    }

    // Without a player the window lists nothing; the calls after it only have to leave no editor
    // behind and throw nothing, including after a player is set and cleared again.
    void showWithoutPlayerListsNothing()
    {
        MakeManager();
        manager->Show();
        QVERIFY(Window()->property("visible").toBool());
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), QStringList{});
        manager->onAddSoundEffectInstanceClicked("thunder");
        manager->SetPlayerInterface(rig->engine);
        manager->ClearPlayerInterface();
        QVERIFY(!manager->InstanceEditor());
        manager->onEditSoundEffectInstanceClicked("sfx.1");
        manager->onDeleteSoundEffectInstanceClicked("sfx.1");
        QVERIFY(!manager->InstanceEditor());
        manager->onAddSoundEffectInstanceClicked("thunder");
    }

    void auditionsInTheWindow()
    {
        const std::string clap = rig->AddInstance("Clap", "thunder");
        // Playing is expected in click order, with bell first.
        const std::string bell = rig->AddInstance("Bell", "bell", -1);
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        // The not-ready cover must be hidden before a play click can reach the row.
        QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window, Cover(bell))->isVisible(), kLoadedMachineWaitMs);

        ClickItem(window, PlayMouse(bell));
        ClickItem(window, PlayMouse(clap));
        QCOMPARE(Playing(), (QStringList{QString::fromStdString(bell), QString::fromStdString(clap)}));
        QVERIFY(PlayButton(bell)->property("playing").toBool());
        // The create button stays disabled while any audition plays.
        QVERIFY(!FindItem(window, "createButton")->isEnabled());
        // The short one ends by itself; the other plays on.
        QTRY_COMPARE_WITH_TIMEOUT(Playing(), QStringList{QString::fromStdString(bell)}, kLoadedMachineWaitMs);
        QVERIFY(!PlayButton(clap)->property("playing").toBool());
        QSignalSpy finished(window, SIGNAL(sfxFinished(QString)));
        // Clicking a playing row stops it at once, and the create button comes back.
        ClickItem(window, PlayMouse(bell));
        QCOMPARE(Playing(), QStringList{});
        QVERIFY(FindItem(window, "createButton")->isEnabled());
        // The player's report that the stopped one ended comes later, and leaves it stopped.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kLoadedMachineWaitMs);
        QCOMPARE(finished.first().first().toString(), QString::fromStdString(bell));
        QCOMPARE(Playing(), QStringList{});
        QVERIFY(FindItem(window, "createButton")->isEnabled());
    }

    void aFailedPlayDoesNotStick()
    {
        // Refusals last for the process: an id of its own keeps the other tests' plays.
        const std::string clap = rig->AddInstance("Clap", "thunder", 0, "refused.1");
        // The refusal is set before the window exists, so the very first play attempt fails.
        rig->engine->LoadNewChangeLog();
        vemo::audio::testing::RefusePlay(clap);
        QQuickWindow* window = ShownManager();
        QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window, Cover(clap))->isVisible(), kLoadedMachineWaitMs);
        ClickItem(window, PlayMouse(clap));
        // After the failed play, the row drops out of "playing" and the create button is enabled
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(Playing(), QStringList{}, kLoadedMachineWaitMs);
        QVERIFY(FindItem(window, "createButton")->isEnabled());
    }

    void deleteAndChoosing()
    {
        const std::string clap = rig->AddInstance("Clap", "thunder");
        const std::string drizzle = rig->AddInstance("Drizzle", "rain");
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window, Cover(drizzle))->isVisible(), kLoadedMachineWaitMs);
        // The spies cover the window's stop and delete signals and the controller's delete
        // request; all three must carry the chosen event id.
        QSignalSpy stop(window, SIGNAL(stopSfx(QString)));
        QSignalSpy deleted(window, SIGNAL(deleteSoundEffectInstanceClicked(QString)));
        QSignalSpy deleteRequest(manager.get(), &SfxManagerToolController::deleteInstanceRequest);
        ClickItem(window, FindItem(FindItem(window, "instanceRow_" + QString::fromStdString(drizzle)), "chooseMouse"));
        QCOMPARE(window->property("selectedSfxInstanceEventId").toString(), QString::fromStdString(drizzle));
        QVERIFY(FindItem(window, "editButton")->isEnabled());
        ClickItem(window, FindItem(window, "deleteButton"));
        QCOMPARE(stop.count(), 1);
        QCOMPARE(stop.at(0).at(0).toString(), QString::fromStdString(drizzle));
        QCOMPARE(deleted.at(0).at(0).toString(), QString::fromStdString(drizzle));
        QCOMPARE(deleteRequest.at(0).at(0).toString(), QString::fromStdString(drizzle));
        // After the delete, nothing is chosen, only Clap is left, and the delete button is
        // disabled.
        QCOMPARE(window->property("selectedSfxInstanceEventId").toString(), QString());
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 270), QStringList{QString::fromStdString(clap)});
        QVERIFY(!FindItem(window, "deleteButton")->isEnabled());

        // A new effects row leaves no instance chosen.
        ClickItem(window, FindItem(FindItem(window, "instanceRow_" + QString::fromStdString(clap)), "chooseMouse"));
        QCOMPARE(window->property("selectedSfxInstanceEventId").toString(), QString::fromStdString(clap));
        QSignalSpy selected(window, SIGNAL(soundEffectSelected(QVariant)));
        auto* effects = FindItem(window, "effectsList");
        effects->forceActiveFocus();
        // Moving the effects list with Down emits soundEffectSelected with the list's new
        // currentIndex and clears the chosen instance.
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), effects->property("currentIndex").toInt());
        QCOMPARE(window->property("selectedSfxInstanceEventId").toString(), QString());
        QVERIFY(!FindItem(window, "editButton")->isEnabled());
    }

    void spaceAndReturn()
    {
        const std::string clap = rig->AddInstance("Clap", "thunder");
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window, Cover(clap))->isVisible(), kLoadedMachineWaitMs);
        QSignalSpy add(window, SIGNAL(addSoundEffectInstanceClicked(QString)));
        QSignalSpy edit(window, SIGNAL(editSoundEffectInstanceClicked(QString)));
        auto* instances = FindItem(window, "instancesList");
        // With no current instance, Space on the instances list emits no edit.
        instances->setProperty("currentIndex", -1);
        instances->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(edit.count(), 0);
        ClickItem(window, FindItem(FindItem(window, "instanceRow_" + QString::fromStdString(clap)), "chooseMouse"));
        // Once Clap is chosen, Space asks to edit it.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit.at(0).at(0).toString(), QString::fromStdString(clap));
        // The edit opened an editor window; it is hidden and the manager window activated again so
        // the next key goes to the manager.
        manager->InstanceEditor()->QmlObject()->setProperty("visible", false);
        QVERIFY(Activate(window));
        FindItem(window, "effectsList")->forceActiveFocus();
        // Space on the effects list asks to add an instance.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(add.count(), 1);
        manager->InstanceEditor()->QmlObject()->setProperty("visible", false);
        QVERIFY(Activate(window));
        // Return with the manager focused hides the window.
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!window->isVisible());
    }

    void closingOnlyHides()
    {
        // Bell is added with the same extra argument as in auditionsInTheWindow, and that audition
        // keeps playing here.
        const std::string bell = rig->AddInstance("Bell", "bell", -1);
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        QCOMPARE(window->title(), QString("SFX Manager"));
        QCOMPARE(window->minimumSize(), QSize(640, 480));
        QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window, Cover(bell))->isVisible(), kLoadedMachineWaitMs);
        ClickItem(window, PlayMouse(bell));
        QSignalSpy add(window, SIGNAL(addSoundEffectInstanceClicked(QString)));
        // Closing only hides: the audition keeps playing, the QML object stays, and a second Show
        // reuses it without emitting add.
        ClickItem(window, FindItem(window, "closeButton"));
        QVERIFY(!window->isVisible());
        QCOMPARE(Playing(), QStringList{QString::fromStdString(bell)});
        QVERIFY(manager->QmlObject());
        manager->Show();
        QVERIFY(window->isVisible());
        QCOMPARE(Playing(), QStringList{QString::fromStdString(bell)});
        QCOMPARE(add.count(), 0);
    }

    void readinessBeforeTheRowsExist()
    {
        rig->AddInstance("Clap", "thunder");
        const std::string drizzle = rig->AddInstance("Drizzle", "rain");
        rig->engine->LoadNewChangeLog();
        // Holding readiness means the rows are built before any instance is ready.
        vemo::audio::testing::HoldReadiness(true);
        MakeShownManager();
        manager->SetPlayerInterface(rig->engine);
        // With Thunder chosen, Drizzle has no row when readiness later arrives.
        manager->onSoundEffectSelected(2);  // Thunder
        QCOMPARE(Rows(Window()->property("soundEffectInstancesModel"), 0), QStringList{"Clap"});
        vemo::audio::testing::HoldReadiness(false);
        QTRY_VERIFY_WITH_TIMEOUT(Instances()->data(Instances()->index(0, 0), 271).toBool(), kLoadedMachineWaitMs);
        manager->onSoundEffectSelected(0);
        manager->Show();
        auto* window = qobject_cast<QQuickWindow*>(Window());
        QVERIFY(Settle(window));
        // Drizzle's row, made after the list returned to all instances, must still show as ready,
        // and can be chosen at once.
        QVERIFY(!FindItem(window, Cover(drizzle))->isVisible());
        ClickItem(window, FindItem(FindItem(window, "instanceRow_" + QString::fromStdString(drizzle)), "chooseMouse"));
        QCOMPARE(window->property("selectedSfxInstanceEventId").toString(), QString::fromStdString(drizzle));
    }

    // The effects list is refilled on every show load: it stays on the chosen effect's row, or goes
    // to "View All Instances" when that effect is gone, and never points past its rows.
    void aRefillKeepsTheListOnAValidRow()
    {
        rig->AddInstance("Clap", "thunder");
        rig->AddInstance("Drizzle", "rain");
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        QQuickItem* effects = FindItem(window, "effectsList");
        // Setting currentIndex in QML drives the selection, so the list filters to Thunder and
        // shows Clap.
        effects->setProperty("currentIndex", 2);  // Thunder
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Clap"});
        QSignalSpy selected(window, SIGNAL(soundEffectSelected(QVariant)));
        manager->onShowLoaded();
        QCOMPARE(effects->property("currentIndex").toInt(), 2);
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Clap"});
        // Every selection the refill emits must lie inside the list's rows.
        for (const QList<QVariant>& row : selected)
            QVERIFY2(row.at(0).toInt() < effects->property("count").toInt(), qPrintable(row.at(0).toString()));

        // The new manifest has no thunder, so the list falls back to row 0, and Clap, whose effect
        // is now unknown, is no longer listed.
        WriteManifestBytes(R"({"metadata": {}, "ambient": [{"name": "Rain", "id": "rain", "file": "rain.wav"}],
            "sfx": [{"name": "bell", "id": "bell", "file": "bell.wav"}]})");
        manager->onShowLoaded();
        QCOMPARE(effects->property("currentIndex").toInt(), 0);
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Drizzle"});

        // A row the list does not have changes nothing.
        manager->onSoundEffectSelected(7);
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Drizzle"});
    }

    // An engine failure while the instances are listed reaches the user through `error`; the window
    // stays, and lists the instances again once the engine answers.
    void anEngineFailureIsReportedAndTheWindowStays()
    {
        rig->AddInstance("Clap", "thunder");
        rig->engine->LoadNewChangeLog();
        QQuickWindow* window = ShownManager();
        std::vector<std::string> errors;
        connect(manager.get(), &vemo::qt::QmlController::error, this,
                [&errors](std::string message, std::string) { errors.push_back(message); });
        const auto busy = std::make_exception_ptr(std::runtime_error("engine busy"));

        // The first queued failure is hit by the listing that the currentIndex change starts, and
        // the second by onSfxListUpdate.
        rig->engine->Probe().FailNext("GetChangeLogSoundEffects", busy);
        FindItem(window, "effectsList")->setProperty("currentIndex", 2);  // Thunder
        rig->engine->Probe().FailNext("GetChangeLogSoundEffects", busy);
        QSignalSpy updated(manager.get(), &SfxManagerToolController::soundEffectsUpdated);
        manager->onSfxListUpdate();
        // The update is still announced once, and each failure reaches `error` with the engine's
        // message.
        QCOMPARE(updated.count(), 1);
        QCOMPARE(errors.size(), std::size_t(2));
        for (const std::string& message : errors)
            QVERIFY2(message.find("engine busy") != std::string::npos, message.c_str());

        QVERIFY(window->isVisible());
        // Once the engine answers, Show lists Clap again and reports no further error.
        manager->Show();
        QCOMPARE(Rows(window->property("soundEffectInstancesModel"), 0), QStringList{"Clap"});
        QCOMPARE(errors.size(), std::size_t(2));
    }

private:
    // Builds a controller on the rig's QML engine and checks that it has no window yet.
    void MakeManager()
    {
        manager = std::make_unique<SfxManagerToolController>(rig->qml.get(), kWindow, nullptr, nullptr, true);
        QVERIFY(!manager->Window());
    }

    void MakeShownManager()
    {
        MakeManager();
        manager->Show();
        QVERIFY(Window());
    }

    // Gives the player before the first Show so the window is built with the rows; a window that
    // does not settle or activate only logs a warning and is still returned.
    QQuickWindow* ShownManager()
    {
        MakeManager();
        manager->SetPlayerInterface(rig->engine);
        manager->Show();
        auto* window = qobject_cast<QQuickWindow*>(Window());
        if (!Settle(window) || !Activate(window))
            qWarning("the manager window did not show");
        return window;
    }

    QObject* Window() { return manager->Window(); }
    QAbstractItemModel* Instances()
    {
        return qobject_cast<QAbstractItemModel*>(Window()->property("soundEffectInstancesModel").value<QObject*>());
    }
    // Event ids of the auditions now playing, in the order they started.
    QStringList Playing() { return Window()->property("playing").toStringList(); }
    // Object name of the cover shown over a row until its instance is ready.
    static QString Cover(const std::string& eventId) { return "notReadyCover_" + QString::fromStdString(eventId); }
    QQuickItem* Row(const std::string& eventId)
    {
        return FindItem(qobject_cast<QQuickWindow*>(Window()), "instanceRow_" + QString::fromStdString(eventId));
    }
    QQuickItem* PlayMouse(const std::string& eventId) { return FindItem(Row(eventId), "playMouse"); }
    QQuickItem* PlayButton(const std::string& eventId) { return FindItem(Row(eventId), "playButton"); }

    // Declared before manager, so a controller left in place is destroyed before the rig it points
    // to.
    std::unique_ptr<SfxRig> rig;
    std::unique_ptr<SfxManagerToolController> manager;
};

// Runs the suite in a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestSfxManagerTool)
#include "test_sfx_manager_tool.moc"
