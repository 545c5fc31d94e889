// Drives the vemo-osc-listen program over 127.0.0.1: with oscsend from liblo-tools one command at a
// time, with datagrams of its own, and with the arguments it must refuse.
#include "osc/osc_datagram_builder.h"
#include "osc_test_support.h"
#include "show_fixture.h"

#include <vemo_test/test_environment.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

using vemo::osc::BuildOscDatagram;
using vemo::osc::testing::FreeUdpPort;

namespace {

// Upper bound in milliseconds for each wait on the runner, both for a line to appear and for the
// process to finish.
constexpr int kWaitMs = 15000;

// Environment for every runner these tests start, built from the test's own environment so every
// other variable still reaches the child.
QProcessEnvironment RunnerEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runner installs the demo show into this test's own data folder.
    environment.remove("VEMO_NO_DEMO");
    environment.insert("VEMO_STANDIN_CLOCK", "manual");
    return environment;
}

// The runner as a child process, with its standard output and error read as one text.
class Runner {
public:
    // The program starts at once with the given arguments; merging the channels puts standard
    // output and error in one buffer, so the line searches below see both streams.
    explicit Runner(const QStringList& arguments)
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setProcessEnvironment(RunnerEnvironment());
        process_.start(VEMO_OSC_LISTEN, arguments);
    }

    // A runner still going when its owner is destroyed is killed and reaped, so no child outlives
    // a failed test.
    ~Runner()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits for the whole line after the lines found so far, and moves past it.
    bool WaitForLine(const QString& line) { return WaitFor(line, false); }
    // The same for the report of a message that could not be used: its own line, or, within a second
    // of another, the line that counts it with those and ends with its reason.
    bool WaitForReport(const QString& reason) { return WaitFor(reason, true); }

    // Waits up to kWaitMs for the exit, keeps any output not yet read, and returns the exit code,
    // or -1 when the process did not exit normally, as after a crash or a kill.
    int Finish()
    {
        process_.waitForFinished(kWaitMs);
        output_ += process_.readAll();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // Used for SIGTERM and SIGINT, which the tests expect the program to answer with an exit code
    // of 0.
    void Signal(int signalNumber) { ::kill(static_cast<pid_t>(process_.processId()), signalNumber); }

    QByteArray Output() const { return output_; }

private:
    // Polls the child for up to kWaitMs. The wanted text carries its newline, so it must run to
    // the end of a line, and a match counts only where a line begins or, when counted, right after
    // "; the last: ". Searching starts at position_, so a line already matched is never found
    // twice and expected lines must arrive in the order they are asked for.
    bool WaitFor(const QString& line, bool counted)
    {
        // For example "[engine] Stop()" is sought as "[engine] Stop()\n", so neither "[engine]
        // Stop() later" nor "x[engine] Stop()" satisfies it.
        const QByteArray wanted = line.toUtf8() + '\n';
        const auto startsALine = [&](qsizetype at) {
            return at == 0 || output_.at(at - 1) == '\n' || (counted && output_.first(at).endsWith("; the last: "));
        };
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            output_ += process_.readAll();
            // Every occurrence after position_ is tried, since an earlier one may sit in the
            // middle of a longer line.
            for (qsizetype at = output_.indexOf(wanted, position_); at >= 0; at = output_.indexOf(wanted, at + 1)) {
                if (startsALine(at)) {
                    position_ = at + wanted.size();
                    return true;
                }
            }
            // Waits at most 100 ms for more output; once the child has ended, one final read
            // decides the result instead of polling until the full timeout.
            if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning) {
                output_ += process_.readAll();
                return output_.indexOf(wanted, position_) >= 0;
            }
        }
        return false;
    }

    QProcess process_;
    QByteArray output_;
    // Offset in output_ just past the last line matched; every wait searches from here.
    qsizetype position_ = 0;
};

} // namespace

// Qt Test runs these slots in declaration order and they share one runner: initTestCase starts it,
// the next three tests send it datagrams, and endsCleanlyOnSigterm stops it, so every later test
// starts a runner of its own.
class TestOscListenEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oscsendCommandsReachTheEngine();
    void datagramsOfItsOwn_data();
    void datagramsOfItsOwn();
    void endsCleanlyOnSigterm();
    void refusals_data();
    void refusals();
    void portInUseEndsWithTheBindError();
    void listensOnTheSettingsPortAndEndsOnSigint();

private:
    std::uint16_t port_ = 0;
    std::unique_ptr<Runner> runner_;
};

void TestOscListenEndToEnd::initTestCase()
{
    // Without oscsend the whole test case is skipped, because skipping in initTestCase skips every
    // test function.
    if (QStandardPaths::findExecutable("oscsend").isEmpty()) {
        QSKIP("oscsend (Debian package liblo-tools) is not installed.");
    }
    port_ = FreeUdpPort();
    runner_ = std::make_unique<Runner>(QStringList{"--port", QString::number(port_)});
    // The opening line shows the server is bound before any datagram is sent; on failure the
    // output so far becomes the message.
    QVERIFY2(runner_->WaitForLine("****Opening port " + QString::number(port_)), runner_->Output().constData());
    // Checked with contains, which ignores the read position, so where this line falls relative to
    // the opening line does not matter.
    QVERIFY(runner_->Output().contains("Show \"The Lantern Keeper\": address it as /vemo/show/the_lantern_keeper/..."));
}

void TestOscListenEndToEnd::oscsendCommandsReachTheEngine()
{
    // Each command, then the lines it must print before the next is sent.
    const QList<std::pair<QStringList, QStringList>> steps = {
        {{"/vemo/play"}, {"[engine] Stop()", "[engine] Play()", "[osc] RequestPlayQueudOscEvents"}},
        {{"/vemo/fadeto", "ff", "-6", "2.5"}, {"[engine] FadeTo(<fn>,2.5,0.5011872)"}},
        {{"/vemo/volume", "f", "-6.5"}, {"[engine] SetVolume(0.4731512665748596,0)"}},
        {{"/vemo/pause"}, {"[engine] GetIsPaused()->false", "[engine] Pause(false)"}},
        {{"/vemo/pause"}, {"[engine] GetIsPaused()->true", "[engine] Continue()", "[osc] RequestPlayQueudOscEvents"}},
        {{"/vemo/sfx/SFX1/play"}, {"[sfx] play SFX1 thunder 3000"}},
        {{"/vemo/sfx/*/stop"}, {"[sfx] stop SFX1"}},
        {{"/vemo/show/the_lantern_keeper/song/1/stop"}, {"[engine] Stop()"}},
    };
    // For each step oscsend must exit with 0, the runner must report the notification, and then
    // the step's lines must appear in the listed order; a line printed by an earlier step cannot
    // satisfy a later one. The two pause steps toggle: the first finds the engine running and
    // pauses it, the second finds it paused and continues.
    for (const auto& [arguments, lines] : steps) {
        QCOMPARE(QProcess::execute("oscsend", QStringList{"127.0.0.1", QString::number(port_)} + arguments), 0);
        QVERIFY2(runner_->WaitForLine("[osc] Notification"), runner_->Output().constData());
        // The expected gains equal 10^(x/20) of the sent value: -6 gives 0.5011872 and -6.5 gives
        // 0.4731512665748596; fadeto's time, 2.5, is printed before the gain.
        for (const QString& line : lines) {
            QVERIFY2(runner_->WaitForLine(line), qPrintable(arguments.join(' ') + " did not print " + line));
        }
    }

    // Song 2, and at once an event whose id exists in songs 1 and 2: song 2's marker is at 960.
    QCOMPARE(QProcess::execute("oscsend", {"127.0.0.1", QString::number(port_), "/vemo/song/2/play"}), 0);
    QCOMPARE(QProcess::execute("oscsend", {"127.0.0.1", QString::number(port_), "/vemo/event/MRK1/go"}), 0);
    // These lines must appear in this order: the song loads and plays, then the event seeks to
    // song 2's marker and continues.
    for (const QString& line : QStringList{"[engine] LoadSong(\"2\")", "[engine] Play()", "[engine] Seek(960)", "[engine] Continue()"}) {
        QVERIFY2(runner_->WaitForLine(line), qPrintable("the event go did not print " + line));
    }
}

void TestOscListenEndToEnd::datagramsOfItsOwn_data()
{
    // Each row is one datagram, sent as is, and the report line it must produce.
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("line");

    const QString notFinite = "Unable to process OSC command: OSC argument is not a finite number.";
    // nan and -inf are refused as not finite, while 1e30 below is accepted and printed as 1e+10,
    // so a huge finite value is capped rather than refused.
    QTest::newRow("nan volume") << BuildOscDatagram("/vemo/volume nan") << notFinite;
    QTest::newRow("-inf fadeout") << BuildOscDatagram("/vemo/fadeout -inf") << notFinite;
    QTest::newRow("1e30 volume") << BuildOscDatagram("/vemo/volume 1e30") << "[engine] SetVolume(1e+10,0)";
    QTest::newRow("1e30 fadeto") << BuildOscDatagram("/vemo/fadeto 1e30 1") << "[engine] FadeTo(<fn>,1,1e+10)";
    QTest::newRow("missing song") << BuildOscDatagram("/vemo/song/14/play")
                                  << "OSC was unable to load and play the specified song number: Song 14 does not exist.";
    QTest::newRow("unknown part") << BuildOscDatagram("/vemo/later/play") << "Unable to process OSC command: Unknown OSC command part: later";
    QTest::newRow("refused effect") << BuildOscDatagram("/vemo/sfx/NOPE/play")
                                    << "Unable to process OSC command: Unable to play sfx cue with id NOPE";
    // The raw address has no terminating NUL, so reading it runs past the end of the datagram.
    QTest::newRow("address without NUL") << QByteArray("/vemo/play")
                                         << "OSC string is larger than buffer during read of null terminator.";
    // These raw datagrams are given an explicit length of 16 because they contain NUL bytes, which
    // would otherwise end the literal early.
    QTest::newRow("bundle") << QByteArray("#bundle\0\0\0\0\0\0\0\0\1", 16)
                            << "OSC Bundle detected. OSC Bundles unsupported at this time.";
    QTest::newRow("blob") << QByteArray("/a\0\0,b\0\0\0\0\0\1\0\0\0\0", 16) << "Unsupported or unknown OSC Type.";
}

void TestOscListenEndToEnd::datagramsOfItsOwn()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, line);
    QVERIFY(runner_);
    QUdpSocket sender;
    // writeDatagram must report the whole datagram as sent; -1 or a short count fails the row.
    QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, port_), qint64(datagram.size()));
    // WaitForReport, because the rows follow each other within a second and their reports may be
    // folded into one counting line.
    QVERIFY2(runner_->WaitForReport(line), runner_->Output().constData());
}

void TestOscListenEndToEnd::endsCleanlyOnSigterm()
{
    QVERIFY(runner_);
    runner_->Signal(SIGTERM);
    // Finish comes first and collects all output up to the exit, so the lines below are found in
    // what was already read, in this order; 0 means a normal exit rather than death by the signal.
    QCOMPARE(runner_->Finish(), 0);
    QVERIFY(runner_->WaitForLine("[engine] Shutdown()"));
    QVERIFY(runner_->WaitForLine("****Closing port " + QString::number(port_)));
    QVERIFY(runner_->WaitForLine("Stopped on SIGTERM."));
    QVERIFY(runner_->Output().endsWith("Stopped on SIGTERM.\n"));
}

void TestOscListenEndToEnd::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    // The settings file is written into the test root while the rows are built; its listen port
    // does not matter because OSC is off.
    const QString settings = QString::fromStdString(vemo::testing::TestRoot().string()) + "/disabled_osc_settings.vemo";
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"version": "1.0", "oscEnabled": false, "oscListenPort": 9000})");
    file.close();

    // Ports are accepted only from 1 to 65535, so 70000 and 0 both fall outside.
    QTest::newRow("port 70000") << QStringList{"--port", "70000"} << "vemo-osc-listen: OSC listen port 70000 is outside 1 to 65535.";
    QTest::newRow("port 0") << QStringList{"--port", "0"} << "vemo-osc-listen: OSC listen port 0 is outside 1 to 65535.";
    QTest::newRow("port not a number") << QStringList{"--port", "udp"} << "vemo-osc-listen: The port must be a whole number: udp";
    QTest::newRow("OSC disabled") << QStringList{"--settings", settings}
                                  << "vemo-osc-listen: OSC is disabled in " + settings + ": no server runs.";
}

void TestOscListenEndToEnd::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    // A fresh runner per row; each must end by itself with a nonzero result.
    Runner runner(arguments);
    QVERIFY(runner.Finish() != 0);
    QVERIFY2(runner.WaitForLine(line), runner.Output().constData());
    // No port may have been opened before the refusal.
    QVERIFY(!runner.Output().contains("****Opening port"));
}

void TestOscListenEndToEnd::portInUseEndsWithTheBindError()
{
    const std::uint16_t port = FreeUdpPort();
    QUdpSocket holder;
    // Holding the port bound on every address makes the runner's own bind to it fail.
    QVERIFY(holder.bind(QHostAddress::Any, port));
    Runner runner({"--port", QString::number(port)});
    QVERIFY(runner.Finish() != 0);
    // Only this prefix is compared, so the reason that follows it may be any text.
    const QByteArray prefix = "vemo-osc-listen: Unable to bind to OSC server port " + QByteArray::number(port) + ": ";
    QVERIFY2(runner.Output().contains(prefix), runner.Output().constData());
    QVERIFY(!runner.Output().contains("****Opening port"));
}

void TestOscListenEndToEnd::listensOnTheSettingsPortAndEndsOnSigint()
{
    const std::uint16_t port = FreeUdpPort();
    const QString settings = QString::fromStdString(vemo::testing::TestRoot().string()) + "/port_osc_settings.vemo";
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The settings file alone supplies the listen port; no --port is passed.
    file.write(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": )" + QByteArray::number(port) + "}");
    file.close();

    Runner runner({"--settings", settings});
    QVERIFY2(runner.WaitForLine("****Opening port " + QString::number(port)), runner.Output().constData());
    runner.Signal(SIGINT);
    QCOMPARE(runner.Finish(), 0);
    // Closing the port and the SIGINT line must be the last two lines, in that order.
    QVERIFY(runner.Output().endsWith("****Closing port " + QByteArray::number(port) + "\nStopped on SIGINT.\n"));
}

QTEST_GUILESS_MAIN(TestOscListenEndToEnd)
#include "test_osc_listen_e2e.moc"
