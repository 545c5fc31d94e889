/*
 * Checks the QML menu bar that VemoMenuBarController builds: each entry's text, shortcut, role and
 * visibility, how admin and edit flags enable entries, the sound-effect permission property, and
 * that Quit only asks the window to close. The later tests hand the controller to a responsive
 * menu controller as its companion, through MenuHost, and follow data both ways: permissions and
 * undo state are pushed into the menu bar, and triggered entries raise document signals that the
 * responsive controller relays as its own. They also check that the responsive controller updates
 * the menu bar before its own menu, and that it owns the companion.
 */
#include "main_window/responsive_menu_controller.h"
#include "main_window/vemo_menu_bar_controller.h"
#include "menu_host.h"

#include <vemo_test/qml_engine.h>

#include <QApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using vemo::qt::VemoMenuBarController;
using vemo::testing::MenuHost;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// Menu numbers follow the order of the menu bar's "menus" list; the entries test shows 0 is File
// through 5 is Help.
QObject* MenuOf(QObject* menuBar, int menu)
{
    return QQmlListReference(menuBar, "menus").at(menu);
}

// Item numbers are positions in the menu's "items" list, so elements that no table here names
// still take a place.
QObject* ItemOf(QObject* menuBar, int menu, int item)
{
    return QQmlListReference(MenuOf(menuBar, menu), "items").at(item);
}

// Emits the QML item's triggered signal by name through the meta-object, as a click would; the
// result is false when the item has no such method, and callers wrap it in QVERIFY.
bool Trigger(QObject* item)
{
    return QMetaObject::invokeMethod(item, "triggered");
}

// Positions (menu, item) of the entries that raise a signal, with the responsive menu controller's
// signal each reaches through the relay ("" for the About window, which the controller opens).
struct Command {
    // Index into the menu bar's menus list.
    int menu;
    // Index into that menu's items list.
    int item;
    // Signal the menu bar document raises when the entry is triggered.
    const char* documentSignal;
    // Responsive menu controller signal that must follow; empty means no controller signal is
    // expected and the About popup's opened property is checked instead.
    const char* relayed;
};

// Both Help entries 5.0 and 5.1 raise aboutClicked; the relayed names are used verbatim as signal
// signatures, so their mixed capitalisation must match the controller.
const Command kCommands[] = {
    {0, 0, "getLatestLogClicked", "getLatestChangelogClicked"},
    {0, 2, "viewPastLogsClicked", "ViewPastLogsRequested"},
    {0, 3, "saveClicked", "saveRequested"},
    {0, 4, "shareClicked", "shareRequested"},
    {1, 0, "undoClicked", "UndoRequested"},
    {1, 1, "redoClicked", "RedoRequested"},
    {1, 3, "deleteClicked", "DeleteRequested"},
    {1, 4, "selectAllClicked", "selectAllRequested"},
    {2, 0, "playPauseClicked", "PlayPauseRequested"},
    {2, 1, "stopClicked", "StopRequested"},
    {2, 2, "continuePlayClicked", "ContinuePlayRequested"},
    {2, 4, "jumpToBarClicked", "JumpToBarStartRequested"},
    {2, 5, "prevMarkerClicked", "SeekPrevMarkerRequested"},
    {2, 6, "nextMarkerClicked", "SeekNextMarkerRequested"},
    {2, 7, "prevBarClicked", "SeekPrevBarRequested"},
    {2, 8, "nextBarClicked", "SeekNextBarRequested"},
    {3, 0, "zoomInClicked", "ZoomInRequested"},
    {3, 1, "zoomOutClicked", "ZoomOutRequested"},
    {4, 0, "audioManagerClicked", "audioManagerClicked"},
    {4, 1, "sfxManagerClicked", "sfxManagerClicked"},
    {4, 2, "midiCommandsClicked", "midiCommandsClicked"},
    {4, 3, "oscManagerClicked", "oscManagerClicked"},
    {5, 0, "aboutClicked", ""},
    {5, 1, "aboutClicked", ""},
};

// A window for the menu bar that refuses to close, as the main window does while it asks about
// unsaved edits.
std::unique_ptr<QQuickWindow> RefusingWindow(QQmlEngine& engine)
{
    // The component belongs to the engine given, so the window is created in the same engine as
    // the menu bar it is handed to.
    QQmlComponent component(&engine);
    // The onClosing handler counts each close attempt and rejects it, so after Quit the window
    // stays visible with closeRequests at 1.
    component.setData("import QtQuick\nimport QtQuick.Window\n"
                      "Window { property int closeRequests: 0; visible: true\n"
                      "    onClosing: (close) => { closeRequests++; close.accepted = false } }\n",
                      QUrl("qrc:/refusing_window.qml"));
    // The created window has no parent here; the unique_ptr is its only owner and destroys it at
    // the end of the test.
    return std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
}

// Notes, whenever the menu's flag changes, how often the menu bar's had changed by then.
class FirstChangeProbe : public QObject {
    Q_OBJECT

public:
    // Holds a reference, so the spy must outlive the probe; in the test the spy is declared first
    // and so is destroyed last.
    explicit FirstChangeProbe(const QSignalSpy& other) : other(other) {}

    // One element per change of the watched flag, each holding the other spy's count at that
    // moment; {1} means the other object changed once before this one's first change.
    QList<int> before;

public slots:
    // Runs synchronously from a direct connection, so the count read is the one at the moment of
    // the emission.
    void Changed() { before.append(int(other.count())); }

private:
    const QSignalSpy& other;
};

} // namespace

class TestVemoMenuBar : public QObject {
    Q_OBJECT

private slots:
    // Keeps the application running when a test window closes or is destroyed, so later test
    // functions still have an event loop.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    // Runs before every test function, so any warning message at all, matched by ".", fails the
    // function that printed it.
    void init() { QTest::failOnWarning(QRegularExpression(".")); }

    void entries_data()
    {
        // Each row names one entry by menu and item number and gives the values it must show on a
        // fresh controller.
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("visible");
        const struct {
            int menu;
            int item;
            const char* text;
            const char* shortcut;
            const char* role;
            bool visible;
        } entries[] = {
            {0, 0, "Download Latest Log", "", "NoRole", true},
            {0, 2, "View Past Logs...", "", "TextHeuristicRole", true},
            {0, 3, "Save Edits", "Ctrl+S", "TextHeuristicRole", true},
            {0, 4, "Share Edits", "", "TextHeuristicRole", true},
            {0, 6, "Quit Application", "Ctrl+Q", "NoRole", true},
            {1, 0, "Undo", "Ctrl+z", "TextHeuristicRole", true},
            {1, 1, "Redo", "Shift+Ctrl+z", "TextHeuristicRole", true},
            {1, 3, "Delete", "Backspace", "TextHeuristicRole", true},
            {1, 4, "Select All", "Ctrl+a", "TextHeuristicRole", true},
            {2, 0, "Play/Pause", " ", "TextHeuristicRole", true},
            {2, 1, "Stop", "Shift+ ", "TextHeuristicRole", true},
            {2, 2, "Advance", "Right", "TextHeuristicRole", true},
            {2, 4, "Jump to Bar...", "Ctrl+b", "TextHeuristicRole", true},
            {2, 5, "Previous Marker", ",", "TextHeuristicRole", true},
            {2, 6, "Next Marker", ".", "TextHeuristicRole", true},
            {2, 7, "Previous Bar", "Shift+,", "TextHeuristicRole", true},
            {2, 8, "Next Bar", "Shift+.", "TextHeuristicRole", true},
            {3, 0, "Zoom In Timeline", "=", "TextHeuristicRole", true},
            {3, 1, "Zoom Out Timeline", "-", "TextHeuristicRole", true},
            {4, 0, "Audio Manager...", "Shift+Ctrl+G", "NoRole", true},
            {4, 1, "SFX Manager...", "Shift+Ctrl+S", "NoRole", true},
            {4, 2, "MIDI Manager...", "Shift+Ctrl+M", "NoRole", true},
            {4, 3, "OSC Manager...", "Shift+Ctrl+O", "NoRole", true},
            {5, 0, "About Application...", "", "AboutRole", false},
            {5, 1, "About Application...", "", "NoRole", true},
            {5, 2, "VEMO Support Center...", "", "ApplicationSpecificRole", false},
            {5, 3, "VEMO Support Center...", "", "NoRole", true},
        };
        for (const auto& entry : entries) {
            // Row names read like "0.3 Save Edits", menu dot item then text.
            QTest::addRow("%d.%d %s", entry.menu, entry.item, entry.text)
                << entry.menu << entry.item << QString(entry.text) << QString(entry.shortcut) << QString(entry.role)
                << entry.visible;
        }
    }

    // The menus with their default properties: every entry in its place; off macOS the Help menu
    // shows one About and one support entry.
    void entries()
    {
        QFETCH(int, menu);
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(QString, role);
        QFETCH(bool, visible);
        // A new engine and controller per row, so properties set in one row never carry into the
        // next.
        auto engine = vemo::testing::MakeQmlEngine();
        VemoMenuBarController controller(engine.get());
        QObject* menuBar = controller.QmlObject();
        QVERIFY(menuBar != nullptr);
        // Six menus in this order; the File title carries an ampersand for its keyboard mnemonic.
        const QStringList titles{"&File", "Edit", "Player", "View", "Tools", "Help"};
        QCOMPARE(QQmlListReference(menuBar, "menus").count(), titles.size());
        QCOMPARE(MenuOf(menuBar, menu)->property("title").toString(), titles[menu]);
        QObject* entry = ItemOf(menuBar, menu, item);
        QCOMPARE(entry->property("text").toString(), text);
        QCOMPARE(entry->property("shortcut").toString(), shortcut);
        const QMetaObject* type = entry->metaObject();
        // The role property reads as a plain int, so it is mapped through the entry's own MenuRole
        // enumerator to compare against key names such as "TextHeuristicRole".
        const QMetaEnum roles = type->enumerator(type->indexOfEnumerator("MenuRole"));
        QCOMPARE(QString(roles.valueToKey(entry->property("role").toInt())), role);
        QCOMPARE(entry->property("visible").toBool(), visible);
    }

    void enabling_data()
    {
        // Each row sets some menu bar flags and lists the expected enabled state of the seven
        // gated entries.
        QTest::addColumn<QVariantMap>("flags");
        // Order matches the gated array in enabling.
        QTest::addColumn<QList<bool>>("enabled"); // View Past Logs, Save, Share, Undo, Redo, Delete, Select All
        const QVariantMap everything{{"canUndo", true}, {"canRedo", true}, {"canSave", true},
                                     {"canShare", true}, {"canDelete", true}};
        QVariantMap admin = everything;
        admin["isAdmin"] = true;
        QVariantMap notAdmin = everything;
        notAdmin["isAdmin"] = false;
        // Defaults: Delete stays off although canDelete starts true, because isAdmin starts false;
        // Select All is enabled in every row.
        QTest::newRow("defaults") << QVariantMap{} << QList<bool>{false, false, false, false, false, false, true};
        QTest::newRow("admin, everything") << admin << QList<bool>{true, true, true, true, true, true, true};
        QTest::newRow("not admin, everything") << notAdmin << QList<bool>{false, false, false, false, false, false, true};
        // Setting canDelete to false is the only way to turn off Delete for an admin, since
        // canDelete defaults to true.
        QTest::newRow("admin, nothing")
            << QVariantMap{{"isAdmin", true}, {"canDelete", false}}
            << QList<bool>{true, false, false, false, false, false, true};
        // Example: isAdmin and canSave give View Past Logs on, Save on, Share off, Undo and Redo
        // off, Delete on from its default, Select All on.
        QTest::newRow("admin, save only") << QVariantMap{{"isAdmin", true}, {"canSave", true}}
                                          << QList<bool>{true, true, false, false, false, true, true};
        QTest::newRow("admin, share only") << QVariantMap{{"isAdmin", true}, {"canShare", true}}
                                           << QList<bool>{true, false, true, false, false, true, true};
    }

    void enabling()
    {
        QFETCH(QVariantMap, flags);
        QFETCH(QList<bool>, enabled);
        auto engine = vemo::testing::MakeQmlEngine();
        VemoMenuBarController controller(engine.get());
        QObject* menuBar = controller.QmlObject();
        // Flags go in by property name, so the map keys must be the menu bar document's property
        // names.
        for (auto flag = flags.cbegin(); flag != flags.cend(); ++flag)
            menuBar->setProperty(qPrintable(flag.key()), flag.value());
        // Same (menu, item) positions as View Past Logs, Save, Share, Undo, Redo, Delete and
        // Select All in the enabled column.
        const std::pair<int, int> gated[] = {{0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 3}, {1, 4}};
        QList<bool> actual;
        for (const auto& [menu, item] : gated)
            actual.append(ItemOf(menuBar, menu, item)->property("enabled").toBool());
        QCOMPARE(actual, enabled);
    }

    void soundEffectManagerWaitsForThePermission()
    {
        auto engine = vemo::testing::MakeQmlEngine();
        VemoMenuBarController controller(engine.get());
        QObject* sfxManager = ItemOf(controller.QmlObject(), 4, 1);
        // The permission starts false and the SFX Manager entry starts disabled.
        QVERIFY(!controller.sfxPermissions());
        QVERIFY(!sfxManager->property("enabled").toBool());
        QSignalSpy changes(&controller, &VemoMenuBarController::sfxPermissionsChanged);

        // The setter must reach both the controller's property and the QML document's
        // sfxPermissions, which gates the entry.
        controller.setSfxPermissions(true);
        QVERIFY(controller.sfxPermissions());
        QVERIFY(sfxManager->property("enabled").toBool());
        QCOMPARE(controller.QmlObject()->property("sfxPermissions").toBool(), true);
        QCOMPARE(changes.count(), 1);
        // The change signal carries the new value as its first argument.
        QCOMPARE(changes.at(0).at(0).toBool(), true);

        // The property must be declared readable, writable, stored, scriptable and designable, so
        // QML and name-based setProperty can use it.
        const QMetaProperty property =
            controller.metaObject()->property(controller.metaObject()->indexOfProperty("sfxPermissions"));
        QVERIFY(property.isReadable() && property.isWritable() && property.isStored() && property.isScriptable()
                && property.isDesignable());
        // Setting by name goes through the same setter, disabling the entry again and emitting a
        // second change.
        QVERIFY(controller.setProperty("sfxPermissions", false));
        QVERIFY(!sfxManager->property("enabled").toBool());
        QCOMPARE(changes.count(), 2);
    }

    // Quit closes the menu bar's window, so the close flow with its prompt decides; the engine's
    // quit, which that flow would not see, is never asked for.
    void quitClosesTheWindowOnly_data()
    {
        // With no window set, Quit must still not fall back to the engine's quit.
        QTest::addColumn<bool>("withWindow");
        QTest::newRow("window refusing its close") << true;
        QTest::newRow("no window") << false;
    }

    void quitClosesTheWindowOnly()
    {
        QFETCH(bool, withWindow);
        auto engine = vemo::testing::MakeQmlEngine();
        VemoMenuBarController controller(engine.get());
        std::unique_ptr<QQuickWindow> window;
        if (withWindow) {
            window = RefusingWindow(*engine);
            QVERIFY(controller.QmlObject()->setProperty("window", QVariant::fromValue<QObject*>(window.get())));
        }
        // Any emission of QQmlEngine::quit would bypass the window's closing handler, so it must
        // stay at zero.
        QSignalSpy quits(engine.get(), &QQmlEngine::quit);
        QVERIFY(Trigger(ItemOf(controller.QmlObject(), 0, 6)));
        // Lets the close request reach the window before its counters are read.
        QCoreApplication::processEvents();
        QCOMPARE(quits.count(), 0);
        if (withWindow) {
            QCOMPARE(window->property("closeRequests").toInt(), 1);
            QVERIFY(window->isVisible());
        }
    }

    void companionTakesTheMenusSoundEffectPermission_data()
    {
        QTest::addColumn<bool>("permission");
        QTest::newRow("granted") << true;
        QTest::newRow("not granted") << false;
    }

    void companionTakesTheMenusSoundEffectPermission()
    {
        QFETCH(bool, permission);
        MenuHost host;
        // The host's menu holds the permission before the companion arrives, so attaching must
        // copy it across.
        host.menu->setProperty("sfxPermissions", permission);
        auto companion = std::make_unique<VemoMenuBarController>(host.engine.get());
        QSignalSpy changes(companion.get(), &VemoMenuBarController::sfxPermissionsChanged);
        VemoMenuBarController* menuBar = companion.get();
        host.controller->SetMenuBarCompanion(std::move(companion));
        QCOMPARE(menuBar->sfxPermissions(), permission);
        // Exactly one change signal in both rows, even when the copied value is false.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(ItemOf(menuBar->QmlObject(), 4, 1)->property("enabled").toBool(), permission);
    }

    void menuBarCommandsReachTheMenuController_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("documentSignal");
        QTest::addColumn<QString>("relayed");
        for (const Command& command : kCommands) {
            QTest::addRow("%s %d", command.documentSignal, command.item)
                << command.menu << command.item << QString(command.documentSignal) << QString(command.relayed);
        }
    }

    void menuBarCommandsReachTheMenuController()
    {
        QFETCH(int, menu);
        QFETCH(int, item);
        QFETCH(QString, documentSignal);
        QFETCH(QString, relayed);
        MenuHost host;
        auto companion = std::make_unique<VemoMenuBarController>(host.engine.get());
        QObject* menuBar = companion->QmlObject();
        host.controller->SetMenuBarCompanion(std::move(companion));
        // A leading "2" is the code the SIGNAL() macro adds, letting the spy take a signature
        // built at run time.
        QSignalSpy raised(menuBar, qPrintable("2" + documentSignal + "()"));
        std::unique_ptr<QSignalSpy> reached;
        if (!relayed.isEmpty())
            reached = std::make_unique<QSignalSpy>(host.controller.get(), qPrintable("2" + relayed + "()"));
        // The About popup is found by object names under the host's menu, not through the menu bar
        // document.
        QObject* about = host.menu->findChild<QObject*>("aboutWindow")->findChild<QObject*>("popup");

        QVERIFY(Trigger(ItemOf(menuBar, menu, item)));
        QCOMPARE(raised.count(), 1);
        if (reached)
            QCOMPARE(reached->count(), 1);
        else
            QTRY_VERIFY_WITH_TIMEOUT(about->property("opened").toBool(), kLoadedMachineWaitMs);
    }

    void undoRedoStateUpdatesTheMenuBarFirst()
    {
        MenuHost host;
        auto companion = std::make_unique<VemoMenuBarController>(host.engine.get());
        QObject* menuBar = companion->QmlObject();
        host.controller->SetMenuBarCompanion(std::move(companion));
        // Spy on the companion's menu bar, read by the probe each time the host menu's canUndo
        // changes.
        QSignalSpy menuBarChanged(menuBar, SIGNAL(canUndoChanged()));
        FirstChangeProbe probe(menuBarChanged);
        QVERIFY(QObject::connect(host.menu, SIGNAL(canUndoChanged()), &probe, SLOT(Changed())));

        // The four arguments reach canUndo, canRedo, canSave and canShare in that order, as the
        // loop below checks in both documents.
        host.controller->UpdateUndoRedoState(true, true, true, false);
        // One menu bar change already counted when the host menu first changed shows the menu bar
        // was updated first.
        QCOMPARE(probe.before, QList<int>{1});
        for (QObject* document : {menuBar, static_cast<QObject*>(host.menu)}) {
            QCOMPARE(document->property("canUndo").toBool(), true);
            QCOMPARE(document->property("canRedo").toBool(), true);
            QCOMPARE(document->property("canSave").toBool(), true);
            QCOMPARE(document->property("canShare").toBool(), false);
        }
    }

    void permissionsReachOnlyTheMenuBar()
    {
        // Starts the host menu with both permissions false, so any value that leaked into it would
        // show as true.
        MenuHost host(false, false);
        auto companion = std::make_unique<VemoMenuBarController>(host.engine.get());
        VemoMenuBarController* menuBar = companion.get();
        host.controller->SetMenuBarCompanion(std::move(companion));
        host.controller->SetAdminPermission(true);
        host.controller->SetSfxPermission(true);
        QCOMPARE(menuBar->QmlObject()->property("isAdmin").toBool(), true);
        QVERIFY(menuBar->sfxPermissions());
        // The responsive controller keeps both permissions out of its own menu document.
        QCOMPARE(host.menu->property("isAdmin").toBool(), false);
        QCOMPARE(host.menu->property("sfxPermissions").toBool(), false);
        // Nothing else is pushed into the menu bar.
        QCOMPARE(menuBar->QmlObject()->property("appName").toString(), QString("Application"));
        QCOMPARE(menuBar->QmlObject()->property("showAudioManager").toBool(), true);
        QCOMPARE(menuBar->QmlObject()->property("oscEnabled").toBool(), true);
        QCOMPARE(menuBar->QmlObject()->property("canDelete").toBool(), true);
    }

    void theMenuControllerOwnsItsCompanion()
    {
        MenuHost host;
        auto companion = std::make_unique<VemoMenuBarController>(host.engine.get());
        // QPointer clears itself when the controller is destroyed, so it can show the companion's
        // lifetime after ownership moves.
        QPointer<VemoMenuBarController> menuBar = companion.get();
        host.controller->SetMenuBarCompanion(std::move(companion));
        QVERIFY(menuBar);
        host.controller.reset();
        // Destroying the responsive controller destroys the companion it took through the
        // unique_ptr.
        QVERIFY(!menuBar);
    }
};

// The Q_OBJECT classes are declared in this source, so its generated moc file is included at the
// end.
QTEST_MAIN(TestVemoMenuBar)
#include "test_vemo_menu_bar.moc"
