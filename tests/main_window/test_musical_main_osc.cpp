// OSC in the main window: the server started from the settings (and its failures shown), received
// fades, the cues the engine hands over while stopped, and the banner's OSC lamp.
#include "main_window_rig.h"
#include "show_desk.h"

#include <osc/osc_datagram_builder.h>
#include <osc/osc_entry_check.h>
#include <osc/osc_listener.h>
#include <osc/osc_settings.h>
#include <osc_test_support.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/qml_engine.h>

#include <QFile>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <stdexcept>
#include <string>

using vemo::osc::testing::FreeUdpPort;
using vemo::testing::MainWindowRig;
using vemo::testing::ShowDesk;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

void Send(std::uint16_t port, const QString& command)
{
    QUdpSocket socket;
    socket.writeDatagram(vemo::osc::BuildOscDatagram(command), QHostAddress(QHostAddress::LocalHost), port);
}

CL::Osc CueTo(const std::string& networkId, const std::string& message = "/test/cue 1")
{
    return CL::Osc(0, "OSCT", CL::OscProperties(message, networkId));
}

QString SettingsPath()
{
    return QString::fromStdString((vemo::testing::DataDirectory() / "osc_settings.vemo").string());
}

QByteArray SettingsFileBytes()
{
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sends a command to `port` until the window's incoming-OSC lamp lights: a server that is still
// waiting for its port answers once it has it.
void ExpectAnswerOn(MainWindowRig& rig, std::uint16_t port)
{
    const QVariant lit = rig.Child("statusBanner")->property("highlightedNotificationColor");
    QTRY_VERIFY_WITH_TIMEOUT((Send(port, "/vemo/stop"), rig.Child("oscLamp")->property("color") == lit),
                             kLoadedMachineWaitMs);
}

// Makes the window while `holder` holds its listen port, with the port tried again every few
// milliseconds; returns the port.
std::uint16_t HeldAtStartUp(MainWindowRig& rig, QUdpSocket& holder)
{
    const std::uint16_t port = FreeUdpPort();
    [&] { QVERIFY(holder.bind(QHostAddress::Any, port)); }();
    vemo::testing::WriteOscListenPort(port);
    rig.Create();
    if (auto* retry = rig.controller->findChild<QTimer*>("oscListenRetry"))
        retry->setInterval(10);
    return port;
}

// Opens the OSC Manager over the window (which shows only over a main window that shows).
QObject* OpenOscManager(MainWindowRig& rig)
{
    rig.Root()->setProperty("visible", true);
    rig.controller->ShowOscManager_();
    return rig.WindowOfType("OscManager_");
}

// Makes the window with its OSC server on a free port, and returns the port.
std::uint16_t CreateListening(MainWindowRig& rig)
{
    const std::uint16_t port = FreeUdpPort();
    vemo::testing::WriteOscListenPort(port);
    rig.Create();
    return port;
}

// Opens the window stopped, then the engine hands over a cue for the show's desk from its thread.
void HoldCue(MainWindowRig& rig, unsigned delayMs)
{
    rig.Create();
    rig.Advance(0);
    rig.Engine().FireOscCue(CueTo("NETWORK0"), delayMs, true);
    rig.Engine().Drain();
    QCoreApplication::processEvents();
}

} // namespace

class TestMusicalMainOsc : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Save one: the offscreen platform cannot resize the kept message window to a message of
        // another height, and says so.
        QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support propagateSizeHints\\(\\)$).*"));
    }

    // A listen port that another program holds starts no server and says what to do; port 0 in the
    // settings file is said in a dialog of its own and the default port taken instead (held here,
    // so that it cannot be bound either). From the first show load on, cues without a destination
    // of their own go to the listen port.
    void heldPortsSayWhatToDo_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("port");
        const int free = FreeUdpPort();
        QTest::newRow("bound elsewhere") << free << free;
        QTest::newRow("zero in the file") << 0 << 55037;
    }

    void heldPortsSayWhatToDo()
    {
        QFETCH(int, written);
        QFETCH(int, port);
        // Another program may hold the default port already: held it is, either way.
        QUdpSocket holder;
        holder.bind(QHostAddress::Any, static_cast<quint16>(port));
        QVERIFY(!QUdpSocket().bind(QHostAddress::Any, static_cast<quint16>(port)));
        MainWindowRig rig;
        vemo::testing::WriteOscListenPort(written);
        // The dialogs of the start come one after another: the first is open.
        QStringList titles{"OSC Server Error"};
        QStringList texts{QString::fromStdString(vemo::osc::PortHeldMessage(port))};
        if (written != port) {
            const QString fault = "The OSC settings file " + SettingsPath() + " gives the listen port 0, which is not "
                                  "a whole number from 1 to 65535. Remote control uses port 55037 instead.";
            QTest::ignoreMessage(QtWarningMsg, fault.toUtf8().constData());
            titles = QStringList{"OSC Settings Error"};
            texts = QStringList{fault};
        }
        rig.Create();
        QCOMPARE(rig.DialogTitles(), titles);
        QCOMPARE(rig.DialogTexts(), texts);

        QMetaObject::invokeMethod(rig.Root(), "play");
        rig.Advance(100);
        vemo::testing::CapturedStream errors(std::cerr);
        rig.Engine().FireOscCue(CueTo("NO_SUCH_NETWORK"), 0, false);
        rig.Engine().Drain();
        const std::string text = errors.text();
        QVERIFY2(text.find("Using default values of localhost:" + std::to_string(port) + "\n") != std::string::npos,
                 text.c_str());
    }

    // A port held at start-up is tried again until the holder lets it go; from then on commands are
    // handled with no click, and the OSC Manager says so.
    void aPortHeldAtStartUpListensOnceFree()
    {
        auto holder = std::make_unique<QUdpSocket>();
        MainWindowRig rig;
        const std::uint16_t port = HeldAtStartUp(rig, *holder);
        QObject* manager = OpenOscManager(rig);
        QCOMPARE(rig.DialogTexts(), QStringList{QString::fromStdString(vemo::osc::PortHeldMessage(port))});
        QCOMPARE(manager->property("listening").toString(), QString::fromStdString(vemo::osc::PortHeldMessage(port)));
        QVERIFY(!rig.JournalHas("SetOscControlDefaultPort"));

        holder.reset();
        ExpectAnswerOn(rig, port);
        QCOMPARE(manager->property("listening").toString(), "Remote control is listening on port " + QString::number(port) + ".");
        QVERIFY(rig.JournalHas("SetOscControlDefaultPort(" + std::to_string(port) + ")"));
    }

    // OK in the OSC Manager with the held port unchanged does what every OK does: the destinations
    // go to the change log, which then has a change to save, and the settings are saved. The message
    // says what to do, and the port is still tried until it is free.
    void okKeepingAHeldPortSavesAndWaitsForIt()
    {
        auto holder = std::make_unique<QUdpSocket>();
        MainWindowRig rig;
        const std::uint16_t port = HeldAtStartUp(rig, *holder);
        QFile::remove(SettingsPath());
        QObject* manager = OpenOscManager(rig);
        QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.9"), Q_ARG(QString, "9009"),
                                  Q_ARG(QString, "udp"), Q_ARG(QString, "Desk"));
        rig.Engine().ClearJournal();
        QMetaObject::invokeMethod(manager, "okay");

        QVERIFY(!manager->property("visible").toBool());
        QCOMPARE(manager->property("refusal").toString(), QString());
        QVERIFY(rig.JournalHas("UpdateNetworks"));
        QVERIFY(rig.controller->hasUnsavedEdits());
        vemo::osc::OscSettings saved(false, 0);
        QCOMPARE(saved.Load(SettingsPath().toStdString()), std::string());
        QCOMPARE(saved.oscListenPort, int(port));
        QCOMPARE(rig.DialogTexts(), QStringList{QString::fromStdString(vemo::osc::PortHeldMessage(port))});

        holder.reset();
        ExpectAnswerOn(rig, port);
    }

    // Each fault of the settings file is said once in a dialog that names the file, the value and
    // the port used instead.
    void settingsFileFaultsAreShown_data()
    {
        QTest::addColumn<QByteArray>("port");
        for (const char* port : {"0", "\"abc\"", "null", "70000", "-5", "8000.5"})
            QTest::newRow(port) << QByteArray(port);
    }

    void settingsFileFaultsAreShown()
    {
        QFETCH(QByteArray, port);
        // The port used instead is held, so that this run's server cannot disturb another's.
        QUdpSocket holder;
        holder.bind(QHostAddress::Any, 55037);
        MainWindowRig rig;
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"oscEnabled": true, "oscListenPort": )" + port + R"(, "version": "1.0"})");
        file.close();
        const QString fault = "The OSC settings file " + SettingsPath() + " gives the listen port " + QString(port)
                              + ", which is not a whole number from 1 to 65535. Remote control uses port 55037 instead.";
        QTest::ignoreMessage(QtWarningMsg, fault.toUtf8().constData());
        rig.Create();
        QCOMPARE(rig.DialogTitles(), QStringList{"OSC Settings Error"});
        QCOMPARE(rig.DialogTexts(), QStringList{fault});
    }

    // Settings that switch OSC off start no server, though the show load sets the switch to the
    // product's flag.
    void settingsThatSwitchOscOffStartNoServer()
    {
        MainWindowRig rig;
        const std::uint16_t port = FreeUdpPort();
        vemo::osc::OscSettings(false, port).Save(SettingsPath().toStdString());
        rig.Create();
        QCOMPARE(rig.DialogTitles(), QStringList());
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::Any, port));
    }

    // With 55037 held elsewhere, the configured port is the only one bound: no error.
    void theConfiguredPortIsTheFirstBound()
    {
        QUdpSocket holder;
        holder.bind(QHostAddress::Any, 55037);
        MainWindowRig rig;
        const std::uint16_t port = CreateListening(rig);
        QCOMPARE(rig.DialogTitles(), QStringList());
        QObject* banner = rig.Child("statusBanner");
        Send(port, "/vemo/stop");
        QTRY_COMPARE_WITH_TIMEOUT(rig.Child("oscLamp")->property("color"),
                                  banner->property("highlightedNotificationColor"), kLoadedMachineWaitMs);
    }

    // A listen port nothing could listen on is refused: typed into the OSC Manager, the window says
    // why; handed to the main window anyway, a dialog says so. Either way the settings file
    // keeps the working port and the server goes on listening there.
    void aListenPortTypoKeepsTheWorkingPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        for (const char* text : {"0", "65536", "99999", "-5", "", "abc"})
            QTest::addRow("typed %s", text) << QString(text) << true;
        QTest::newRow("handed over 99999") << "99999" << false;
    }

    void aListenPortTypoKeepsTheWorkingPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        MainWindowRig rig;
        const std::uint16_t port = CreateListening(rig);
        const QByteArray stored = SettingsFileBytes();
        if (typed) {
            rig.controller->ShowOscManager_();
            QWindow* manager = nullptr;
            for (QObject* child : rig.Root()->children()) {
                auto* window = qobject_cast<QWindow*>(child);
                manager = window != nullptr && window->title() == "OSC Manager" ? window : manager;
            }
            QVERIFY(manager != nullptr);
            manager->setProperty("oscListenPortString", text);
        QMetaObject::invokeMethod(manager, "okay");
            QCOMPARE(manager->property("refusal").toString(), QString(vemo::osc::kListenPortRefused));
            QCOMPARE(rig.DialogTitles(), QStringList());
        } else {
            CL::NetworkPathVectorT networks;
            QString refusal;
            rig.controller->onOscSettingsUpdated_(vemo::osc::OscSettings(true, text.toInt()), networks, refusal);
            QCOMPARE(rig.DialogTitles(), QStringList{"OSC Settings Failed to Save"});
        }
        QCOMPARE(SettingsFileBytes(), stored);
        ExpectAnswerOn(rig, port);
    }

    // OK in the OSC Manager binds a new listen port before it saves or applies anything: a port that
    // another socket holds is refused in the window, which stays open, while the file, the
    // destinations, the needs-save state and the working server stay as they were. A port kept as it
    // was is closed, then bound again.
    void okBindsANewListenPortFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new port held elsewhere") << "held";
        QTest::newRow("new port free") << "free";
        QTest::newRow("port unchanged") << "unchanged";
    }

    void okBindsANewListenPortFirst()
    {
        QFETCH(QString, kind);
        MainWindowRig rig;
        const std::uint16_t port = CreateListening(rig);
        const std::uint16_t typed = kind == "unchanged" ? port : FreeUdpPort();
        QUdpSocket holder;
        if (kind == "held")
            QVERIFY(holder.bind(QHostAddress::Any, typed));
        const QByteArray stored = SettingsFileBytes();
        // The manager shows only over a main window that shows.
        rig.Root()->setProperty("visible", true);
        rig.controller->ShowOscManager_();
        QObject* manager = rig.WindowOfType("OscManager_");
        QVERIFY(manager != nullptr);
        QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.9"), Q_ARG(QString, "9009"),
                                  Q_ARG(QString, "udp"), Q_ARG(QString, "Desk"));
        manager->setProperty("oscListenPortString", QString::number(typed));
        rig.Engine().ClearJournal();
        QMetaObject::invokeMethod(manager, "okay");

        const bool refused = kind == "held";
        QCOMPARE(manager->property("visible").toBool(), refused);
        QCOMPARE(manager->property("refusal").toString(),
                 refused ? "Port " + QString::number(typed)
                         + " cannot be used for remote control: it is in use by another program. Choose another "
                           "port, or close the program that holds it."
                         : "");
        QCOMPARE(rig.DialogTitles(), QStringList());
        QCOMPARE(rig.JournalHas("UpdateNetworks"), !refused);
        QCOMPARE(rig.JournalHas("SetOscControlDefaultPort(" + std::to_string(typed) + ")"), !refused);
        QCOMPARE(rig.controller->hasUnsavedEdits(), !refused);
        vemo::osc::OscSettings saved(false, 0);
        saved.Load(SettingsPath().toStdString());
        QCOMPARE(saved.oscListenPort, refused ? port : typed);
        if (refused)
            QCOMPARE(SettingsFileBytes(), stored);
        if (kind == "free")
            QVERIFY(QUdpSocket().bind(QHostAddress::Any, port));
        ExpectAnswerOn(rig, refused ? port : typed);
    }

    // Received fade times far outside the engine's range saturate; a NaN is refused on the way in.
    void receivedFadesSaturate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("call");
        QTest::newRow("fade out -1e30 s") << "/vemo/fadeout -1e30" << "Fade(";
        QTest::newRow("fade to over -1e30 s") << "/vemo/fadeto -12 -1e30" << "FadeTo(";
        QTest::newRow("fade out NaN") << "/vemo/fadeout nan" << "";
    }

    void receivedFadesSaturate()
    {
        QFETCH(QString, command);
        QFETCH(QString, call);
        MainWindowRig rig;
        const std::uint16_t port = CreateListening(rig);
        QMetaObject::invokeMethod(rig.Root(), "play");
        rig.Advance(100);
        rig.Engine().ClearJournal();
        vemo::testing::CapturedStream errors(std::cerr);
        Send(port, command);
        if (call.isEmpty()) {
            // A fade sent after it is the only one that arrives.
            Send(port, "/vemo/fadeout 2");
            QTRY_VERIFY_WITH_TIMEOUT(rig.JournalHas("Fade("), kLoadedMachineWaitMs);
            const std::vector<std::string> journal = rig.Engine().Journal();
            QCOMPARE(std::count_if(journal.begin(), journal.end(),
                                   [](const std::string& line) { return line.rfind("Fade", 0) == 0; }),
                     std::ptrdiff_t(1));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(rig.JournalHas(call.toStdString()), kLoadedMachineWaitMs);
        }
        rig.Advance(100);
        QCOMPARE(rig.DialogTitles(), QStringList());
    }

    // A cue the engine hands over from its thread while stopped is held, then goes out when
    // playback starts; the sent cue lights the OSC lamp gold. While it is held, a cue the paused
    // engine reaches later leaves, and the held one has not gone before it.
    void aCueHandedOverWhileStoppedIsHeldUntilPlay()
    {
        MainWindowRig rig;
        ShowDesk desk;
        HoldCue(rig, 5);
        rig.Engine().SetTransport(false, true, false);
        rig.Engine().FireOscCue(CueTo("NETWORK0", "/test/later 1"), 10, false);
        const QStringList beforePlay = desk.ReceivedUpTo("/test/later");
        QVERIFY(beforePlay.contains("/test/later"));
        QVERIFY(!beforePlay.contains("/test/cue"));
        rig.Engine().SetTransport(false, false, false);

        QMetaObject::invokeMethod(rig.Root(), "play");
        QVERIFY(desk.ReceivedUpTo("/test/cue").contains("/test/cue"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Child("oscLamp")->property("color").value<QColor>(), QColor("#FFD700"),
                                  kLoadedMachineWaitMs);
        rig.Advance(100);
    }

    // A Play whose engine call fails sends no held cue, and holds nothing back afterwards: a cue the
    // engine reaches later leaves at once.
    void aFailedPlaySendsNoHeldCue()
    {
        MainWindowRig rig;
        ShowDesk desk;
        HoldCue(rig, 0);
        rig.Engine().FailNext("Play", std::make_exception_ptr(std::runtime_error("No audio device")));
        QMetaObject::invokeMethod(rig.Root(), "play");
        QCOMPARE(rig.DialogTitles(), QStringList{"Playback Error"});

        rig.Engine().SetTransport(true, false, false);
        rig.Engine().FireOscCue(CueTo("NETWORK0", "/test/reached 1"), 0, false);
        const QStringList seen = desk.ReceivedUpTo("/test/reached");
        QVERIFY(seen.contains("/test/reached"));
        QVERIFY(!seen.contains("/test/cue"));
    }

    // A cue held in one song is dropped when the user moves to another: the next start sends none,
    // and a cue the playing engine reaches after it arrives alone.
    void movingToAnotherSongDropsHeldCues()
    {
        MainWindowRig rig;
        ShowDesk desk;
        HoldCue(rig, 0);
        QMetaObject::invokeMethod(rig.Root(), "nextSong");
        rig.Advance(0);
        QMetaObject::invokeMethod(rig.Root(), "prevSong");
        rig.Advance(0);
        QMetaObject::invokeMethod(rig.Root(), "play");
        rig.Engine().FireOscCue(CueTo("NETWORK0", "/test/later 1"), 0, false);
        const QStringList seen = desk.ReceivedUpTo("/test/later");
        QVERIFY(seen.contains("/test/later"));
        QVERIFY(!seen.contains("/test/cue"));
    }

    // Once a held port is listened on, no dialog still says that remote control is off.
    void theOffDialogGoesOnceListening()
    {
        auto holder = std::make_unique<QUdpSocket>();
        MainWindowRig rig;
        const std::uint16_t port = HeldAtStartUp(rig, *holder);
        QCOMPARE(rig.DialogTexts(), QStringList{QString::fromStdString(vemo::osc::PortHeldMessage(port))});
        holder.reset();
        ExpectAnswerOn(rig, port);
        QCOMPARE(rig.DialogTexts(), QStringList());
    }

    // An "oscEnabled" that is not true or false turns remote control off, and the start says so.
    void enabledThatIsNotABooleanIsSaidAtStart()
    {
        MainWindowRig rig;
        const std::uint16_t port = FreeUdpPort();
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"oscEnabled": "yes", "oscListenPort": )" + QByteArray::number(port) + R"(, "version": "1.0"})");
        file.close();
        const QString fault = "The OSC settings file " + SettingsPath() + R"( gives "oscEnabled" "yes", which is )"
                              "neither true nor false. Remote control is off; it can be turned on in the OSC Manager.";
        QTest::ignoreMessage(QtWarningMsg, fault.toUtf8().constData());
        rig.Create();
        QCOMPARE(rig.DialogTitles(), QStringList{"OSC Settings Error"});
        QCOMPARE(rig.DialogTexts(), QStringList{fault});
        QVERIFY(QUdpSocket().bind(QHostAddress::Any, port));
    }
};

QTEST_MAIN(TestMusicalMainOsc)
#include "test_musical_main_osc.moc"
