/*
 * Qt Test suite that checks the QML responsive menu and its ResponsiveMenuController through a
 * MenuHost, which each test builds fresh and which exposes the window, the QML engine, the menu
 * item, the controller and lookups for menu entries and the drop-down. Tests either emit or invoke
 * things on the menu document or the controller, or send keys and mouse moves to the window, and
 * then read QML properties or record signals. Spies records signals by name so a test can compare
 * exactly which ones fired. init makes any warning fail, so QML binding errors fail the test that
 * caused them.
 */
#include "main_window/responsive_menu_controller.h"
#include "menu_host.h"

#include <vemo_test/qml_engine.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>
#include <utility>

using vemo::testing::MenuHost;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// Signals the menu document can raise; spying on all of them lets a test prove that a key or
// trigger raised exactly one expected signal and nothing else.
const QStringList kDocumentSignals{
    "audioManagerClicked", "midiCommandsClicked",    "oscManagerClicked",      "aboutClicked",
    "changelogManagerOpened", "jumpToBarStart",      "getLatestLogClicked",    "sfxManagerClicked",
    "saveClicked",         "shareClicked",           "playPause",              "stop",
    "continuePlay",        "previousMarker",         "nextMarker",             "previousBar",
    "nextBar",             "outputPaths",            "zoomIn",                 "zoomOut",
    "selectAll",           "deleteSelected",         "undo",                   "redo",
    "selectionStartToCenter", "selectionEndToCenter", "extendSelectionToStart", "extendSelectionToEnd"};

// Every controller signal a document signal can be relayed to; spying on the whole set makes a
// wrong or doubled relay show up in Fired().
const QStringList kControllerSignals{
    "midiCommandsClicked",   "oscManagerClicked",     "audioManagerClicked",     "PlayPauseRequested",
    "StopRequested",         "ContinuePlayRequested", "SeekNextMarkerRequested", "SeekPrevMarkerRequested",
    "SeekNextBarRequested",  "SeekPrevBarRequested",  "ZoomInRequested",         "ZoomOutRequested",
    "DeleteRequested",       "UndoRequested",         "RedoRequested",           "sfxManagerClicked",
    "getLatestChangelogClicked", "saveRequested",     "shareRequested",          "selectAllRequested",
    "JumpToBarStartRequested", "ViewPastLogsRequested"};

// One spy per parameterless signal of `object`; Counts() lists the signals that fired.
class Spies {
public:
    // The "2" prefix is the code the SIGNAL() macro puts before a signal signature, so each name
    // must be a parameterless signal of `object`; only emissions after construction are counted.
    Spies(QObject* object, const QStringList& names)
    {
        for (const QString& name : names)
            spies.emplace(name, std::make_unique<QSignalSpy>(object, qPrintable("2" + name + "()")));
    }

    // Walks the map in key order, so names come out alphabetically, each repeated once per
    // emission: two undo emissions give {"undo", "undo"}, so comparing with a one-name list checks
    // a single emission.
    QStringList Fired() const
    {
        QStringList fired;
        for (const auto& [name, spy] : spies) {
            for (int i = 0; i < spy->count(); ++i)
                fired.append(name);
        }
        return fired;
    }

private:
    // QSignalSpy is a QObject and can't be copied or moved, so each spy is held by pointer.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};

// How many menus the main window's menu holds, and the entries in them.
int MenuObjects(QObject* menu)
{
    // Each QQuickMenu among all descendants counts once plus its "count" property, so zero means
    // no drop-down objects have been built yet.
    int count = 0;
    for (QObject* child : menu->findChildren<QObject*>()) {
        if (child->inherits("QQuickMenu"))
            count += 1 + child->property("count").toInt();
    }
    return count;
}

// Turns every other flag on, so that in the tests using it only isAdmin decides whether an entry
// is enabled.
void Allow(QObject* menu, bool admin)
{
    menu->setProperty("isAdmin", admin);
    for (const char* flag : {"canUndo", "canRedo", "canSave", "canShare", "sfxPermissions"})
        menu->setProperty(flag, true);
}

} // namespace

class TestResponsiveMenu : public QObject {
    Q_OBJECT

private slots:
    // The quit test hides the window; without this, closing the last window would end the
    // application mid-run.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    // The pattern "." matches any non-empty message, so every warning, including QML ones, fails
    // the current test.
    void init() { QTest::failOnWarning(QRegularExpression(".")); }

    void constructionHandsTheMenuTheProduct_data()
    {
        QTest::addColumn<bool>("showAudioManager");
        QTest::addColumn<bool>("oscEnabled");
        QTest::newRow("audio manager, OSC") << true << true;
        QTest::newRow("neither") << false << false;
    }

    // Tools entries 0 and 4 are the Audio Manager and OSC Manager rows in the entries table, so
    // their enabled state must follow the two construction flags.
    void constructionHandsTheMenuTheProduct()
    {
        QFETCH(bool, showAudioManager);
        QFETCH(bool, oscEnabled);
        MenuHost host(showAudioManager, oscEnabled);
        QCOMPARE(host.menu->property("appName").toString(), QString("Tol|brin"));
        QCOMPARE(host.menu->property("showAudioManager").toBool(), showAudioManager);
        QCOMPARE(host.menu->property("oscEnabled").toBool(), oscEnabled);
        QCOMPARE(host.Entry("fileMenu", 6)->property("text").toString(), QString("Quit Tol|brin"));
        QCOMPARE(host.Entry("helpMenu", 0)->property("text").toString(), QString("About Tol|brin..."));
        QCOMPARE(host.Entry("toolsMenu", 0)->property("enabled").toBool(), showAudioManager);
        QCOMPARE(host.Entry("toolsMenu", 4)->property("enabled").toBool(), oscEnabled);
    }

    void documentSignalsReachTheController_data()
    {
        QTest::addColumn<QString>("documentSignal");
        QTest::addColumn<QStringList>("controllerSignals");
        // Pairs of menu document signal and the controller signal it must be relayed to; some keep
        // the same name, others are renamed.
        const std::pair<const char*, const char*> relays[] = {
            {"midiCommandsClicked", "midiCommandsClicked"},   {"oscManagerClicked", "oscManagerClicked"},
            {"audioManagerClicked", "audioManagerClicked"},   {"playPause", "PlayPauseRequested"},
            {"stop", "StopRequested"},                        {"continuePlay", "ContinuePlayRequested"},
            {"nextMarker", "SeekNextMarkerRequested"},        {"previousMarker", "SeekPrevMarkerRequested"},
            {"nextBar", "SeekNextBarRequested"},              {"previousBar", "SeekPrevBarRequested"},
            {"zoomIn", "ZoomInRequested"},                    {"zoomOut", "ZoomOutRequested"},
            {"deleteSelected", "DeleteRequested"},            {"undo", "UndoRequested"},
            {"redo", "RedoRequested"},                        {"sfxManagerClicked", "sfxManagerClicked"},
            {"getLatestLogClicked", "getLatestChangelogClicked"}, {"saveClicked", "saveRequested"},
            {"shareClicked", "shareRequested"},               {"selectAll", "selectAllRequested"}};
        // The row tag is the document signal's name, and each relay expects exactly one controller
        // signal.
        for (const auto& [from, to] : relays)
            QTest::newRow(from) << QString(from) << QStringList{to};
        // The main document handles these itself.
        for (const char* own : {"changelogManagerOpened", "jumpToBarStart", "outputPaths", "aboutClicked"})
            QTest::newRow(own) << QString(own) << QStringList{};
    }

    void documentSignalsReachTheController()
    {
        QFETCH(QString, documentSignal);
        QFETCH(QStringList, controllerSignals);
        MenuHost host;
        Spies spies(host.controller.get(), kControllerSignals);
        // Invoking a QML signal by name through the meta-object emits it on the menu.
        QVERIFY(QMetaObject::invokeMethod(host.menu, qPrintable(documentSignal)));
        // The four document-only rows expect an empty list, proving the controller is not told
        // about them.
        QCOMPARE(spies.Fired(), controllerSignals);
    }

    void aboutOpensTheMenusAboutWindow()
    {
        MenuHost host;
        // Looks up the popup inside the menu's about window by object name; it must start hidden.
        QObject* popup = host.menu->findChild<QObject*>("aboutWindow")->findChild<QObject*>("popup");
        QVERIFY(!popup->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(host.menu, "aboutClicked"));
        // The popup opens asynchronously, so the test polls "opened" up to the loaded-machine
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), kLoadedMachineWaitMs);
    }

    void entries_data()
    {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("needsEditPermission");
        const struct {
            const char* submenu;
            int index;
            const char* text;
            const char* shortcut;
            bool edit;
        } entries[] = {
            {"fileMenu", 0, "Download Latest Log", "", false},
            {"fileMenu", 2, "View Past Logs...", "", true},
            {"fileMenu", 3, "Save Edits", "Ctrl+S", true},
            {"fileMenu", 4, "Share Edits", "", true},
            {"fileMenu", 6, "Quit Tol|brin", "Ctrl+Q", false},
            {"editMenu", 0, "Undo", "Ctrl+z", true},
            {"editMenu", 1, "Redo", "Ctrl+shift+z", true},
            {"editMenu", 3, "Delete", "backspace", true},
            {"editMenu", 4, "Select All", "Ctrl+a", true},
            {"playerMenu", 0, "Play/Pause", " ", false},
            {"playerMenu", 1, "Stop", "Shift+ ", false},
            {"playerMenu", 2, "Advance", "Right", false},
            {"playerMenu", 4, "Jump to Bar...", "Ctrl+b", false},
            {"playerMenu", 5, "Previous Marker", ",", false},
            {"playerMenu", 6, "Next Marker", ".", false},
            {"playerMenu", 7, "Previous Bar", "Shift+,", false},
            {"playerMenu", 8, "Next Bar", "Shift+.", false},
            {"viewMenu", 0, "Zoom In Timeline", "=", false},
            {"viewMenu", 1, "Zoom Out Timeline", "-", false},
            {"toolsMenu", 0, "Audio Manager...", "Shift+Ctrl+G", false},
            {"toolsMenu", 1, "SFX Manager...", "Shift+Ctrl+S", false},
            {"toolsMenu", 2, "Output Paths...", "", false},
            {"toolsMenu", 3, "MIDI Manager...", "Shift+Ctrl+M", false},
            {"toolsMenu", 4, "OSC Manager...", "Shift+Ctrl+O", false},
            {"helpMenu", 0, "About Tol|brin...", "", false},
            {"helpMenu", 1, "VEMO Support Center...", "", false},
        };
        for (const auto& entry : entries) {
            // Using "%s" makes the entry text itself the row tag, e.g. "Play/Pause".
            QTest::addRow("%s", entry.text) << QString(entry.submenu) << entry.index << QString(entry.text)
                                           << QString(entry.shortcut) << entry.edit;
        }
    }

    // Every entry in its place, its shortcut as this system reads it, enabled by the edit
    // permission only where the menu asks for it.
    void entries()
    {
        QFETCH(QString, submenu);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, needsEditPermission);
        MenuHost host;
        // Entries are addressed by submenu object name and position, so reordering a menu breaks
        // these rows.
        QObject* entry = host.Entry(qPrintable(submenu), index);
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->property("text").toString(), text);
        QCOMPARE(entry->property("shortcut").toString(), shortcut);
        // With admin true every entry must be enabled; with admin false only rows without the edit
        // flag, e.g. "Stop" stays enabled while "Save Edits" turns off.
        for (bool admin : {true, false}) {
            Allow(host.menu, admin);
            QCOMPARE(entry->property("enabled").toBool(), admin || !needsEditPermission);
        }
    }

    // The icon is drawn in its colour, lighter while the pointer is over it.
    void iconColourFollowsTheHover()
    {
        MenuHost host;
        // The test requires the window to settle before mouse positions are used.
        QVERIFY(vemo::testing::Settle(host.window.get()));
        QObject* overlay = host.menu->findChild<QObject*>("iconOverlay");
        // Moves away, over the icon at (20, 20), then away again, so both directions of the change
        // are checked; lighter(165) gives a colour at 165% brightness.
        for (const auto& [where, colour] : {std::pair{QPoint(200, 200), QColor("#D3D3D3")},
                                            std::pair{QPoint(20, 20), QColor("#D3D3D3").lighter(165)},
                                            std::pair{QPoint(200, 200), QColor("#D3D3D3")}}) {
            QTest::mouseMove(host.window.get(), where);
            QTRY_COMPARE_WITH_TIMEOUT(overlay->property("color").value<QColor>(), colour, kLoadedMachineWaitMs);
        }
    }

    void menuOpensBelowTheIcon()
    {
        MenuHost host;
        QObject* menu = host.OpenDropDown();
        QVERIFY(menu != nullptr);
        // The opened drop-down must sit at y = 20 in its own coordinate space.
        QCOMPARE(menu->property("y").toReal(), 20.0);
    }

    // Nothing of the drop-down exists until it first opens; every later open shows the same one.
    void dropDownIsMadeOnceWhenFirstOpened()
    {
        MenuHost host;
        QVERIFY(vemo::testing::Settle(host.window.get()));
        // Before any open, no QQuickMenu exists under the menu item.
        QCOMPARE(MenuObjects(host.menu), 0);

        // QPointer becomes null if its object is destroyed, which lets the check after the second
        // open detect a rebuilt drop-down.
        QPointer<QObject> first = host.OpenDropDown();
        QVERIFY(first != nullptr);
        const int made = MenuObjects(host.menu);
        // The first open must build six children named like "fileMenu".
        QCOMPARE(host.menu->findChildren<QObject*>(QRegularExpression("^[a-z]+Menu$")).size(), 6);
        QVERIFY(QMetaObject::invokeMethod(first, "close"));
        // Closing is asynchronous, so the test polls until the drop-down is hidden before opening
        // again.
        QTRY_VERIFY_WITH_TIMEOUT(!first->property("visible").toBool(), kLoadedMachineWaitMs);

        QObject* second = host.OpenDropDown();
        QVERIFY2(first != nullptr, "the second open destroyed the first drop-down");
        // The second open must return the same object, with a single child named "menu" and the
        // same object count.
        QCOMPARE(second, first.data());
        QCOMPARE(host.menu->findChildren<QObject*>("menu").size(), 1);
        QCOMPARE(MenuObjects(host.menu), made);
    }

    void shortcutsOnLinux_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<bool>("needsEditPermission");
        // Keys and modifiers are stored as int so they fit the test columns; the test casts them
        // back to Qt::Key and Qt::KeyboardModifiers.
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const struct {
            const char* tag;
            int key;
            int modifiers;
            const char* raised;
            bool edit;
        } keys[] = {
            {"Ctrl+S", Qt::Key_S, ctrl, "saveClicked", true},
            {"Ctrl+Z", Qt::Key_Z, ctrl, "undo", true},
            {"Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, "redo", true},
            {"Backspace", Qt::Key_Backspace, 0, "deleteSelected", true},
            {"Delete", Qt::Key_Delete, 0, "deleteSelected", true},
            {"Ctrl+A", Qt::Key_A, ctrl, "selectAll", true},
            {"Space", Qt::Key_Space, 0, "playPause", false},
            {"Shift+Space", Qt::Key_Space, shift, "stop", false},
            {"Right", Qt::Key_Right, 0, "continuePlay", false},
            {"Ctrl+B", Qt::Key_B, ctrl, "jumpToBarStart", false},
            {"Comma", Qt::Key_Comma, 0, "previousMarker", false},
            {"Period", Qt::Key_Period, 0, "nextMarker", false},
            {"Shift+Comma", Qt::Key_Comma, shift, "previousBar", false},
            {"Shift+Period", Qt::Key_Period, shift, "nextBar", false},
            {"Equal", Qt::Key_Equal, 0, "zoomIn", false},
            {"Minus", Qt::Key_Minus, 0, "zoomOut", false},
            {"Ctrl+Shift+G", Qt::Key_G, ctrl | shift, "audioManagerClicked", false},
            {"Ctrl+Shift+S", Qt::Key_S, ctrl | shift, "sfxManagerClicked", false},
            {"Ctrl+Shift+M", Qt::Key_M, ctrl | shift, "midiCommandsClicked", false},
            {"Ctrl+Shift+O", Qt::Key_O, ctrl | shift, "oscManagerClicked", false},
            {"Q", Qt::Key_Q, 0, "selectionStartToCenter", false},
            {"W", Qt::Key_W, 0, "selectionEndToCenter", false},
            {"BracketLeft", Qt::Key_BracketLeft, 0, "extendSelectionToStart", false},
            {"BracketRight", Qt::Key_BracketRight, 0, "extendSelectionToEnd", false},
        };
        for (const auto& key : keys)
            QTest::newRow(key.tag) << key.key << key.modifiers << QString(key.raised) << key.edit;
    }

    // The keys work before the drop-down was ever opened; without the edit permission the editing
    // keys do nothing.
    void shortcutsOnLinux()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, raised);
        QFETCH(bool, needsEditPermission);
        MenuHost host;
        // Key events are sent to the window, which the test requires to be active first.
        QVERIFY(vemo::testing::Activate(host.window.get()));
        // Runs once with admin and once without, in the same host, so the second pass sees the
        // state the first left behind.
        for (bool admin : {true, false}) {
            Allow(host.menu, admin);
            // New spies each pass, so the admin-false pass counts only its own key press.
            Spies spies(host.menu, kDocumentSignals);
            QTest::keyClick(host.window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            const bool fires = admin || !needsEditPermission;
            QCOMPARE(spies.Fired(), fires ? QStringList{raised} : QStringList{});
        }
        // None of these keys may request a window close; bare Q is a selection key, not quit.
        QCOMPARE(host.window->property("closeRequests").toInt(), 0);
        // Shortcuts must work without the drop-down ever being built.
        QCOMPARE(MenuObjects(host.menu), 0);
    }

    // Quit asks the main window to close, so the close flow decides; it never ends the program.
    void quitRequestsTheWindowsCloseOnce()
    {
        MenuHost host;
        QVERIFY(vemo::testing::Activate(host.window.get()));
        // The engine's quit signal must never fire; quitting goes through the window's close
        // handling.
        QSignalSpy quits(host.engine.get(), &QQmlEngine::quit);
        Spies spies(host.menu, kDocumentSignals);
        // Each quit request adds one to the window's closeRequests; while refuseClose keeps its
        // starting value the window stays visible.
        QTest::keyClick(host.window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(host.window->property("closeRequests").toInt(), 1);
        QVERIFY(host.window->isVisible());
        // Triggering the Quit entry takes the same path as Ctrl+Q, bringing the count to 2, and
        // raises no document signal.
        QVERIFY(QMetaObject::invokeMethod(host.Entry("fileMenu", 6), "trigger"));
        QCOMPARE(host.window->property("closeRequests").toInt(), 2);
        QCOMPARE(spies.Fired(), QStringList{});
        QCOMPARE(quits.count(), 0);

        // Once the window stops refusing, the same trigger actually hides it.
        host.window->setProperty("refuseClose", false);
        QVERIFY(QMetaObject::invokeMethod(host.Entry("fileMenu", 6), "trigger"));
        QVERIFY(!host.window->isVisible());
    }

    void soundEffectPermissionGatesItsEntries()
    {
        MenuHost host;
        QVERIFY(vemo::testing::Activate(host.window.get()));
        // Entries 1 and 2 of the tools menu are SFX Manager and Output Paths; without
        // sfxPermissions both start disabled.
        QObject* sfxManager = host.Entry("toolsMenu", 1);
        QObject* outputPaths = host.Entry("toolsMenu", 2);
        QVERIFY(!sfxManager->property("enabled").toBool());
        QVERIFY(!outputPaths->property("enabled").toBool());
        Spies spies(host.menu, kDocumentSignals);
        // Neither the SFX Manager shortcut nor triggering Output Paths may raise anything while
        // the permission is off.
        QTest::keyClick(host.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QMetaObject::invokeMethod(outputPaths, "trigger"));
        QCOMPARE(spies.Fired(), QStringList{});

        // The spies were made before the blocked attempts, so Fired() showing only "outputPaths"
        // also confirms those attempts raised nothing.
        host.menu->setProperty("sfxPermissions", true);
        QVERIFY(QMetaObject::invokeMethod(outputPaths, "trigger"));
        QCOMPARE(spies.Fired(), QStringList{"outputPaths"});
    }

    void shortcutConversion_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("converted");
        // On linux and windows the Cmd token, in any letter case, becomes "Ctrl" and the rest
        // keeps its case: "cmd+shift+z" gives "Ctrl+shift+z"; "osx" keeps Cmd and a shortcut
        // without Cmd is unchanged.
        QTest::newRow("linux") << "Shift+Cmd+S" << "linux" << "Shift+Ctrl+S";
        QTest::newRow("linux, lower case") << "cmd+shift+z" << "linux" << "Ctrl+shift+z";
        QTest::newRow("windows, upper case") << "CMD+a" << "windows" << "Ctrl+a";
        QTest::newRow("macOS keeps Cmd") << "Shift+Cmd+S" << "osx" << "Shift+Cmd+S";
        QTest::newRow("no Cmd") << "Shift+ " << "linux" << "Shift+ ";
    }

    void shortcutConversion()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, os);
        QFETCH(QString, converted);
        MenuHost host;
        QVariant result;
        QVERIFY(QMetaObject::invokeMethod(host.menu, "convertShortCut", Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, shortcut), Q_ARG(QVariant, os)));
        QCOMPARE(result.toString(), converted);
        // The one-argument form uses the running platform; expecting "Ctrl+Q" ties this check to a
        // non-macOS run.
        QVERIFY(QMetaObject::invokeMethod(host.menu, "convertShortCutForPlatform", Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, QString("Cmd+Q"))));
        QCOMPARE(result.toString(), QString("Ctrl+Q"));
    }

    void undoRedoStateReachesTheMenu()
    {
        MenuHost host;
        // The four arguments land in canUndo, canRedo, canSave and canShare in that order.
        host.controller->UpdateUndoRedoState(true, false, true, false);
        QCOMPARE(host.menu->property("canUndo").toBool(), true);
        QCOMPARE(host.menu->property("canRedo").toBool(), false);
        QCOMPARE(host.menu->property("canSave").toBool(), true);
        QCOMPARE(host.menu->property("canShare").toBool(), false);
        // The second call flips each flag, showing that later updates overwrite earlier ones.
        host.controller->UpdateUndoRedoState(false, true, false, true);
        QCOMPARE(host.menu->property("canUndo").toBool(), false);
        QCOMPARE(host.menu->property("canShare").toBool(), true);
    }

    // Without a menu bar the permission slots have nobody to serve; the menu takes its own flags
    // from the main document.
    void permissionSlotsWithoutMenuBarChangeNothing()
    {
        MenuHost host;
        host.controller->SetAdminPermission(true);
        host.controller->SetSfxPermission(true);
        // The controller's slots leave the menu's flags false.
        QCOMPARE(host.menu->property("isAdmin").toBool(), false);
        QCOMPARE(host.menu->property("sfxPermissions").toBool(), false);
        // Calling the menu's own setAdminPermission function does change isAdmin, so the flag is
        // set from the document side.
        QVERIFY(QMetaObject::invokeMethod(host.menu, "setAdminPermission", Q_ARG(QVariant, true)));
        QCOMPARE(host.menu->property("isAdmin").toBool(), true);
    }
};

// QTEST_MAIN supplies main() and the application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestResponsiveMenu)
#include "test_responsive_menu.moc"
