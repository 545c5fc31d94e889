/*
 * Tests the window that edits the OSC settings and the list of network destinations, driving its
 * QML window through properties, invokable methods and button clicks. init gives each test a
 * manual-clock player on a two-song fixture show with two destinations. Open then builds a
 * controller whose oscSettingsUpdated signal is recorded in confirmed. Tests read back the
 * controller's model, the window's properties or what the signal carried, and cleanup destroys the
 * controller and delivers deferred deletions before dropping the player.
 */
#include "network_path_fixture.h"
#include "osc/osc_entry_check.h"
#include "osc_test_support.h"
#include "windows/osc_manager_controller.h"
#include "windows/qlab_patch_writer.h"

#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <iostream>
#include <memory>

using vemo::AudioInterface;
using vemo::qt::OscManagerController;
using namespace vemo::testing;
using vemo::osc::testing::StreamCapture;

namespace {

// Last emission of oscSettingsUpdated seen by the test; Open resets it, so emitted stays false
// unless the current controller sent it.
struct Confirmed {
    bool emitted = false;
    vemo::osc::OscSettings settings;
    CL::NetworkPathVectorT networks;
};

// Builds an expected network path from id, name, address, port and transport.
const auto Path = vemo::osc::testing::MakeNetworkPath;

// Writes a fixture show to disk and opens a player on it with a manual clock; song 1 carries the
// marker MRK1 at 0, and both songs have 4 bars.
std::shared_ptr<AudioInterface> Engine(std::vector<Network> networks)
{
    FixtureShow show;
    show.songs = {{.number = "1", .bars = 4, .events = {std::make_shared<CL::Marker>(0, "Top", "MRK1")}},
                  {.number = "2", .bars = 4}};
    show.networks = std::move(networks);
    const std::filesystem::path folder = show.Write();
    AudioInterface::Options options;
    options.clock = AudioInterface::Options::Clock::Manual;
    return std::make_shared<AudioInterface>(folder.string(), (TestRoot() / "data").string(), false, nullptr, options);
}

// Two stored destinations: a UDP one and a TCP one (transport 1) whose port 70000 lies outside 1
// to 65535, so the tests can see a stored value kept even where the editor would refuse it.
const std::vector<Network> kNetworks{{.id = "NETWORK0", .name = "Lights", .ip = "10.0.0.5", .port = 9000},
                                     {.id = "NETWORK1", .name = "Sound", .ip = "10.0.0.6", .port = 70000, .transport = 1}};

// Returns "<missing>" for a file that cannot be opened, so comparing it with real contents fails
// instead of matching an empty read.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestOscManager : public QObject {
    Q_OBJECT

private slots:
    // Every test starts with OSC off on port 55037 and the two destinations of kNetworks.
    void init()
    {
        engine = MakeQmlEngine();
        player = Engine(kNetworks);
        Open(vemo::osc::OscSettings(false, 55037));
    }

    // The controller goes and deferred deletions are delivered while the player it was built with
    // still exists.
    void cleanup()
    {
        controller.reset();
        DeliverDeferredDeletes();
        player.reset();
    }

    void opensWithTheSettingsAndDestinations()
    {
        // The window starts hidden; the model's second column shows address:port and the
        // transport, TCP for transport 1.
        QCOMPARE(window()->property("oscEnabled").toBool(), false);
        QCOMPARE(window()->property("oscListenPortString").toString(), QString("55037"));
        QCOMPARE(window()->isVisible(), false);
        QCOMPARE(controller->Model().dataStr(1, "second").toString(), QString("10.0.0.6:70000, TCP"));
        QCOMPARE(window()->title(), QString("OSC Manager"));
    }

    // OK hands back the destinations as stored, TCP included, and hides the window.
    void okReturnsTheDestinationsUnchanged()
    {
        controller->SetVisible(true);
        Press("okButton");
        QVERIFY(confirmed.emitted);
        QCOMPARE(confirmed.settings.oscEnabled, false);
        QCOMPARE(confirmed.settings.oscListenPort, 55037);
        const CL::NetworkPathVectorT expected{Path("NETWORK0", "Lights", "10.0.0.5", 9000, 0),
                                              Path("NETWORK1", "Sound", "10.0.0.6", 70000, 1)};
        QVERIFY(confirmed.networks == expected);
        QCOMPARE(window()->isVisible(), false);
    }

    void listenPortText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        // Both ends of 1 to 65535 are accepted as the listen port.
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        QTest::newRow("ordinary") << "55100" << 55100;
    }

    void listenPortText()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        window()->setProperty("oscListenPortString", text);
        window()->setProperty("oscEnabled", true);
        Press("okButton");
        QCOMPARE(confirmed.settings.oscListenPort, port);
        QCOMPARE(confirmed.settings.oscEnabled, true);
    }

    // A listen port nothing could listen on is refused at OK: nothing leaves, the window stays open
    // and says why, until a usable port is typed.
    void unusableListenPortsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        // The rows cover zero, values above 65535, a negative, an empty text, letters and
        // 3000000000, which exceeds a 32-bit signed int.
        for (const char* text : {"0", "65536", "99999", "-5", "", "abc", "3000000000"})
            QTest::newRow(text) << QString(text);
    }

    void unusableListenPortsAreRefused()
    {
        QFETCH(QString, text);
        controller->SetVisible(true);
        window()->setProperty("oscListenPortString", text);
        Press("okButton");
        QVERIFY(!confirmed.emitted);
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->property("refusal").toString(), QString(vemo::osc::kListenPortRefused));
        QVERIFY(Child(Child(window(), "content"), "refusalLabel")->property("visible").toBool());
        // Typing a valid port and pressing OK again emits the settings and clears the refusal.
        window()->setProperty("oscListenPortString", "55038");
        Press("okButton");
        QCOMPARE(confirmed.settings.oscListenPort, 55038);
        QCOMPARE(window()->property("refusal").toString(), QString());
    }

    // The editor refuses a destination the cue sender could never send to, and stays open; the
    // list keeps its rows. A port is taken as typed: none wraps into another.
    void destinationsThatCannotReceiveAreRefused_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("refusal");
        // Besides 70000 and 0, which are out of range, most of these would read as 8000 under a
        // loose parse: 4294975296 is 2^32 + 8000, -4294959296 is 8000 - 2^32, 8e3 is 8000 as a
        // float and 0x1F40 is 8000 in hexadecimal; every one must be refused.
        for (const char* port : {"70000", "0", "4294975296", "-4294959296", "80.7", "8e3", "0x1F40", "abc", ""})
            QTest::addRow("port %s", port) << "10.0.0.5" << QString(port) << QString(vemo::osc::kDestinationPortRefused);
        QTest::newRow("host name") << "lightdesk.local" << "9000" << QString(vemo::osc::kDestinationAddressRefused);
        // 256 lies beyond the 0 to 255 of an address octet.
        QTest::newRow("not an address") << "1.2.3.256" << "9000" << QString(vemo::osc::kDestinationAddressRefused);
    }

    void destinationsThatCannotReceiveAreRefused()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, refusal);
        controller->SetVisible(true);
        // The same values go through a new destination and through an edit of row 0; after each
        // refusal the editor is closed by hand.
        for (const char* button : {"newButton", "editButton"}) {
            Child(window(), "networkList")->setProperty("currentIndex", 0);
            Press(button);
            QObject* editor = Child(window(), "networkEditor");
            editor->setProperty("ipAddress", ip);
            Child(editor, "portField")->setProperty("text", port);
            QMetaObject::invokeMethod(editor, "confirm");
            QVERIFY(editor->property("visible").toBool());
            QCOMPARE(editor->property("refusal").toString(), refusal);
            QMetaObject::invokeMethod(editor, "close");
        }
        Press("okButton");
        // Neither path left a row behind or changed row 0.
        QVERIFY(confirmed.networks.size() == 2 && confirmed.networks[0] == Path("NETWORK0", "Lights", "10.0.0.5", 9000, 0));
    }

    // A port typed as a whole number from 1 to 65535 is the destination's port, in a new row and in
    // an edited one.
    void destinationPortsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        // Spaces around the number are trimmed.
        QTest::newRow("blanks around") << " 8100 " << 8100;
    }

    void destinationPortsAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        controller->SetVisible(true);
        // The editor is looked up once and used for both the new row and the edit.
        QObject* editor = Child(window(), "networkEditor");
        Press("newButton");
        Child(editor, "portField")->setProperty("text", text);
        QMetaObject::invokeMethod(editor, "confirm");
        // The new row is appended as row 2; row 0 is then edited to the same port.
        Child(window(), "networkList")->setProperty("currentIndex", 0);
        Press("editButton");
        Child(editor, "portField")->setProperty("text", text);
        QMetaObject::invokeMethod(editor, "confirm");
        QCOMPARE(editor->property("visible").toBool(), false);
        Press("okButton");
        // Two original rows plus the new one.
        QCOMPARE(confirmed.networks.size(), std::size_t(3));
        QCOMPARE(confirmed.networks[0].Port(), port);
        QCOMPARE(confirmed.networks[2].Port(), port);
    }

    // A receiver that cannot apply the settings keeps the window open with its reason; the next OK
    // that it takes hides the window and clears the reason.
    void aRefusedConfirmationKeepsTheWindowOpen()
    {
        QString reason = "The OSC listening port 47214 is in use by another program.";
        // This second receiver fills the signal's refusal argument, while the receiver connected
        // in Open takes only the first two arguments; a non-empty refusal keeps the window open.
        connect(controller.get(), &OscManagerController::oscSettingsUpdated,
                [&reason](vemo::osc::OscSettings, CL::NetworkPathVectorT&, QString& refusal) { refusal = reason; });
        controller->SetVisible(true);
        Press("okButton");
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->property("refusal").toString(), reason);
        QVERIFY(Child(Child(window(), "content"), "refusalLabel")->property("visible").toBool());
        // reason is captured by reference, so clearing it lets the next OK through.
        reason.clear();
        Press("okButton");
        QVERIFY(!window()->isVisible());
        QCOMPARE(window()->property("refusal").toString(), QString());
    }

    void createDeleteAndCreate()
    {
        player = Engine({});
        Open(vemo::osc::OscSettings());
        controller->onCreateNetwork_("10.1.1.1", "8000", "udp", "A");
        controller->onCreateNetwork_("10.1.1.2", "8001", "udp", "B");
        QCOMPARE(Ids(), (QStringList{"NETWORK0", "NETWORK1"}));
        Child(window(), "networkList")->setProperty("currentIndex", 1);
        Press("deleteButton");
        QCOMPARE(Ids(), QStringList{"NETWORK0"});
        // Ids follow the rows, so after NETWORK1 is deleted the next destination gets NETWORK1
        // again.
        controller->onCreateNetwork_("10.1.1.3", "8002", "udp", "C");
        QCOMPARE(Ids(), (QStringList{"NETWORK0", "NETWORK1"}));
        Press("okButton");
        QCOMPARE(confirmed.networks.size(), std::size_t(2));
        // Transport "udp" is stored as 0.
        QVERIFY(confirmed.networks[1] == Path("NETWORK1", "C", "10.1.1.3", 8002, 0));
    }

    void okWithAnEmptyList()
    {
        player = Engine({});
        Open(vemo::osc::OscSettings());
        Press("okButton");
        // An empty list is still sent on OK, with the default OscSettings().
        QVERIFY(confirmed.emitted);
        QVERIFY(confirmed.networks.empty());
    }

    void deleteWithoutCurrentRowDeletesNothing()
    {
        // With no current row, the delete leaves both rows in place.
        Child(window(), "networkList")->setProperty("currentIndex", -1);
        QMetaObject::invokeMethod(window(), "deleteButton");
        QCOMPARE(controller->Model().rowCount(), 2);
    }

    // "New Network" opens the editor with fixed values; its OK creates the destination.
    void newNetworkThroughTheEditor()
    {
        controller->SetVisible(true);
        Press("newButton");
        QObject* editor = Child(window(), "networkEditor");
        QCOMPARE(editor->property("visible").toBool(), true);
        QCOMPARE(editor->property("networkName").toString(), QString("New Network Destination"));
        QCOMPARE(Child(editor, "portField")->property("text").toString(), QString("8000"));
        QMetaObject::invokeMethod(editor, "confirm");
        QCOMPARE(editor->property("visible").toBool(), false);
        // The created row is appended at index 2 with the next id, NETWORK2, and the editor's
        // default address and port over UDP.
        QCOMPARE(controller->Model().dataStr(2, "second").toString(), QString("127.0.0.1:8000, UDP"));
        QCOMPARE(controller->Model().dataStr(2, "networkId").toString(), QString("NETWORK2"));
    }

    // Editing the TCP row keeps its transport (its stored port 70000 is one the editor refuses).
    void editKeepsTheRowsMode()
    {
        controller->SetVisible(true);
        Child(window(), "networkList")->setProperty("currentIndex", 1);
        Press("editButton");
        QObject* editor = Child(window(), "networkEditor");
        QCOMPARE(editor->property("isEdit").toBool(), true);
        QCOMPARE(editor->property("ipAddress").toString(), QString("10.0.0.6"));
        // The mode comes from row 1's transport 1; the port is changed to 9100 because the editor
        // would refuse the stored 70000.
        QCOMPARE(editor->property("mode").toString(), QString("tcp"));
        editor->setProperty("networkName", "Sound desk");
        Child(editor, "portField")->setProperty("text", "9100");
        QMetaObject::invokeMethod(editor, "confirm");
        QCOMPARE(controller->Model().dataStr(1, "first").toString(), QString("Sound desk"));
        Press("okButton");
        // Name and port change while transport 1 stays.
        QVERIFY(confirmed.networks.at(1) == Path("NETWORK1", "Sound desk", "10.0.0.6", 9100, 1));
    }

    void editOutsideTheListDoesNothing()
    {
        QSignalSpy changed(&controller->Model(), &QAbstractItemModel::dataChanged);
        // Row 2 is one past the end of the two rows and -1 lies before the start; neither may
        // change data or add a row.
        controller->onEditNetwork_(2, "1.1.1.1", "1", "udp", "x", "X");
        controller->onEditNetwork_(-1, "1.1.1.1", "1", "udp", "x", "X");
        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller->Model().rowCount(), 2);
    }

    // Cancel and Escape only hide; the next opening shows the change log's destinations again.
    void cancelSendsNothing()
    {
        controller->SetVisible(true);
        controller->onCreateNetwork_("10.1.1.1", "8000", "udp", "A");
        Press("cancelButton");
        QCOMPARE(window()->isVisible(), false);
        QVERIFY(!confirmed.emitted);
        // Open builds a new controller, which reads the destinations from the player again, so the
        // row created before Cancel is gone.
        Open(vemo::osc::OscSettings());
        QCOMPARE(controller->Model().rowCount(), 2);
    }

    void keysReachTheColumn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void keysReachTheColumn()
    {
        QFETCH(int, key);
        QFETCH(bool, confirms);
        controller->SetVisible(true);
        // The window must be active for the key clicks to reach it; focus goes to the port field
        // before the key is sent.
        QVERIFY(Activate(window()));
        QMetaObject::invokeMethod(Child(window(), "portField"), "forceActiveFocus");
        QTest::keyClick(window(), Qt::Key(key));
        // Return confirms as OK does and Escape cancels; both hide the window.
        QCOMPARE(confirmed.emitted, confirms);
        QCOMPARE(window()->isVisible(), false);
    }

    // Exporting twice overwrites the patch; its port stays 55036 whatever the listen port.
    void exportWritesThePatch()
    {
        Open(vemo::osc::OscSettings(true, 55100));
        const QString folder = QString::fromStdString((TestRoot() / "export").string());
        QDir().mkpath(folder);
        const QString path = folder + "/qlab_network_patch_definition.qlabnetwork";
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The stale file is 20000 bytes, so a write that left any of it behind would make the JSON
        // parse below fail.
        stale.write(QByteArray(20000, 'x'));
        stale.close();
        for (int i = 0; i < 2; ++i) {
            // exportQLab takes the folder as a URL string.
            QMetaObject::invokeMethod(window(), "exportQLab", Q_ARG(QString, QUrl::fromLocalFile(folder).toString()));
        }
        const QJsonObject patch = QJsonDocument::fromJson(ReadFile(path)).object();
        QCOMPARE(patch["network"].toArray().at(0).toObject()["defaultPort"].toInt(), 55036);
        // Only the patch file remains in the folder; nothing else is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"qlab_network_patch_definition.qlabnetwork"});
    }

    // A failed export keeps the old patch as it was.
    void failedExportKeepsTheOldPatch_data()
    {
        QTest::addColumn<bool>("belowAFile");
        QTest::newRow("writer fails") << false;
        QTest::newRow("folder below a regular file") << true;
    }

    void failedExportKeepsTheOldPatch()
    {
        QFETCH(bool, belowAFile);
        const QString folder = QString::fromStdString((TestRoot() / "kept").string());
        QDir().mkpath(folder);
        const QString path = folder + "/qlab_network_patch_definition.qlabnetwork";
        // The first export succeeds and gives the contents that must survive the failure.
        controller->exportQLab_(QUrl::fromLocalFile(folder).toString());
        const QByteArray good = ReadFile(path);
        QVERIFY(good.startsWith("{"));
        QString target = folder;
        QString expected;
        if (belowAFile) {
            // The target lies below the patch file itself, which is a regular file, so no folder
            // can be made there.
            target = path + "/inner";
            expected = "Error exporting qlab: Cannot write " + target + "/qlab_network_patch_definition.qlabnetwork: ";
        } else {
            // Makes the player's next GetSongNamesBySongNumber call throw, so the export fails
            // with that message.
            player->Probe().FailNext("GetSongNamesBySongNumber", std::make_exception_ptr(std::runtime_error("song list gone")));
            expected = "Error exporting qlab: song list gone\n";
        }
        StreamCapture errors(std::cerr);
        QSignalSpy shown(controller.get(), &OscManagerController::error);
        controller->exportQLab_(QUrl::fromLocalFile(target).toString());
        const QString line = QString::fromStdString(errors.text());
        // The error goes to standard error as exactly one line that starts with the expected text.
        QVERIFY2(line.startsWith(expected) && line.endsWith('\n') && line.count('\n') == 1, qPrintable(line));
        QCOMPARE(shown.size(), 1);
        // The error signal carries the title as its second argument.
        QCOMPARE(shown[0][1].value<std::string>(), std::string("QLab Export Failed"));
        // The patch keeps its first contents and no other file appears.
        QCOMPARE(ReadFile(path), good);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"qlab_network_patch_definition.qlabnetwork"});
    }

    // A document that does not load: the controller touches nothing and showing it throws.
    void documentThatDoesNotLoad()
    {
        QQmlEngine bare;
        StreamCapture errors(std::cerr);
        OscManagerController broken(&bare, vemo::osc::OscSettings(), player, nullptr);
        QCOMPARE(broken.QmlObject(), nullptr);
        // QmlObject is null, yet the model is still filled from the player's two destinations.
        QCOMPARE(broken.Model().rowCount(), 2);
        bool emitted = false;
        connect(&broken, &OscManagerController::oscSettingsUpdated, [&emitted] { emitted = true; });
        // OK without a window emits nothing.
        broken.onOkayClicked_();
        QVERIFY(!emitted);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, broken.SetVisible(true));
        // The second call checks the exception's message.
        try {
            broken.SetVisible(true);
        } catch (const std::runtime_error& error) {
            QCOMPARE(std::string(error.what()), std::string("Cannot Set QML Object visible. Qml Object is null."));
        }
    }

private:
    void Open(const vemo::osc::OscSettings& settings)
    {
        // The old controller and its deferred deletions are gone before the new one is built on
        // the same QML engine, and confirmed is cleared so results from an earlier controller
        // never reach the test.
        controller.reset();
        DeliverDeferredDeletes();
        confirmed = {};
        controller = std::make_unique<OscManagerController>(engine.get(), settings, player, nullptr);
        QVERIFY(controller->QmlObject());
        // Records every emission; receivers connected later, such as the one in
        // aRefusedConfirmationKeepsTheWindowOpen, run after this one.
        connect(controller.get(), &OscManagerController::oscSettingsUpdated,
                [this](vemo::osc::OscSettings settings, CL::NetworkPathVectorT& networks) {
                    confirmed = {true, settings, networks};
                });
    }

    // Null when the controller has no QML object or that object is not a QQuickWindow.
    QQuickWindow* window() { return qobject_cast<QQuickWindow*>(controller->QmlObject()); }

    // A button of the manager itself (the editor window has buttons of the same names).
    void Press(const QString& button)
    {
        QMetaObject::invokeMethod(Child(Child(window(), "content"), button), "clicked");
    }

    // The networkId of each model row, top to bottom.
    QStringList Ids()
    {
        QStringList ids;
        for (int row = 0; row < controller->Model().rowCount(); ++row) {
            ids << controller->Model().dataStr(row, "networkId").toString();
        }
        return ids;
    }

    // QML engine shared by every controller a test builds; made in init.
    std::unique_ptr<QQmlEngine> engine;
    // Replaced in tests that need an empty list, after which Open must be called so the controller
    // uses the new player.
    std::shared_ptr<AudioInterface> player;
    std::unique_ptr<OscManagerController> controller;
    Confirmed confirmed;
};

QTEST_MAIN(TestOscManager)
#include "test_osc_manager.moc"
