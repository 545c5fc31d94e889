// Remote control under a flood: the program plays its demo show while one thread sends it, over
// 127.0.0.1, 10,000 small bad OSC messages a second (every other one a datagram that does not decode,
// the others well-formed messages with an address the program does not know) and 100 blobs of 60 KB a
// second, with ten real commands a second among them ("/vemo/volume" with a level of its own each,
// which the engine journals as it applies it). The flood lasts 10 s (2 s in a short run).
// Printed: how many of the real commands took effect, and whether in the order sent (a correctness
// check: any loss or reordering fails the run, short or full); the longest gap between two frames of
// the main window during the flood, beside the same while the show plays with no flood; and the
// lines the program wrote to standard error during the flood. Goals: 100 of 100 commands in order,
// no frame gap above 100 ms, at most one line a second on standard error.
// Run it on an X display:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/osc_flood/bench_osc_flood

#include "program_runs.h"
#include "run_mode.h"

#include <osc/osc_datagram_builder.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBadPerSecond = 10000;
constexpr double kBlobsPerSecond = 100;
constexpr double kCommandsPerSecond = 10;
constexpr int kBlobBytes = 60000;
constexpr double kGapGoalMs = 100;

// The level of real command `index`, in decibels: each one its own.
float CommandDecibels(int index)
{
    return -1.0F - 0.25F * static_cast<float>(index);
}

// The gain the engine is given for a level, as the command processor computes it.
double GainOf(float decibels)
{
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// The program, started with its standard error in `errorFile`; its frames measured by the code it
// links (frame_gaps.cpp), which answers on standard output.
class Program {
public:
    Program(const QProcessEnvironment& environment, const QString& errorFile) : errorFile(errorFile)
    {
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(errorFile);
        process.start(OSC_FLOOD_TOLBRIN, {});
    }

    ~Program()
    {
        process.kill();
        process.waitForFinished();
    }

    std::optional<std::string> WaitForWindow()
    {
        if (!process.waitForStarted(30000))
            return std::nullopt;
        const std::optional<QByteArray> ready = Line("ready ", bench::kFirstWindowSeconds);
        if (!ready)
            return std::nullopt;
        return ready->mid(6).toStdString();
    }

    void StartMeasuring() { process.write("start\n"); }

    // The longest gap between two frames since StartMeasuring, in milliseconds, and the frames.
    std::optional<std::pair<double, long long>> Gaps()
    {
        process.write("gaps\n");
        const std::optional<QByteArray> answer = Line("gaps ", 20);
        if (!answer)
            return std::nullopt;
        const QList<QByteArray> fields = answer->split(' ');
        return std::make_pair(fields.value(1).toDouble() / 1000.0, fields.value(2).toLongLong());
    }

    QByteArray StandardError() const
    {
        QFile file(errorFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    std::optional<QByteArray> Line(const char* start, int seconds)
    {
        return bench::LineStarting(process, start, seconds);
    }

    QString errorFile;
    QProcess process;
};

class Sender {
public:
    explicit Sender(std::uint16_t port) : socket(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Sender() { ::close(socket); }

    void Send(const QByteArray& datagram)
    {
        ::sendto(socket, datagram.constData(), static_cast<std::size_t>(datagram.size()), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int socket;
    sockaddr_in to{};
};

// Sends the flood for `seconds`, each kind at its pace, the real commands among it; returns how many
// real commands were sent.
int Flood(std::uint16_t port, double seconds)
{
    Sender sender(port);
    const QByteArray undecodable("#bundle\0", 8);
    const QByteArray unknown = vemo::osc::BuildOscDatagram("/vemo/nosuch/play 1");
    const QByteArray blob
        = vemo::osc::BuildOscDatagram("/vemo/volume") + QByteArray(",b\0\0", 4) + QByteArray("\0\0\xea\x60", 4)
        + QByteArray(kBlobBytes, 'x');
    long long bad = 0;
    long long blobs = 0;
    int commands = 0;
    const auto start = Clock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        for (; bad < static_cast<long long>(elapsed * kBadPerSecond); ++bad)
            sender.Send(bad % 2 == 0 ? undecodable : unknown);
        for (; blobs < static_cast<long long>(elapsed * kBlobsPerSecond); ++blobs)
            sender.Send(blob);
        // Command i leaves at i / rate: the first at once, the last a tenth of a second before the end.
        for (; commands < std::min(static_cast<int>(elapsed * kCommandsPerSecond) + 1,
                                   static_cast<int>(seconds * kCommandsPerSecond));
             ++commands)
            sender.Send(vemo::osc::BuildOscDatagram(QString("/vemo/volume %1").arg(CommandDecibels(commands))));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return commands;
}

// The indexes of the real commands among the engine's journal's volume changes, in the order the
// engine applied them; -1 for a change that is none of them.
std::vector<int> AppliedCommands(const QString& journal, int sent)
{
    QFile file(journal);
    std::vector<int> applied;
    if (!file.open(QIODevice::ReadOnly))
        return applied;
    static const QRegularExpression volume(R"(^SetVolume\(([-0-9.e+]+),0\))");
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = volume.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        const double gain = match.captured(1).toDouble();
        int found = -1;
        for (int i = 0; i < sent && found < 0; ++i) {
            if (std::abs(gain - GainOf(CommandDecibels(i))) <= 1e-5 * GainOf(CommandDecibels(i)))
                found = i;
        }
        applied.push_back(found);
    }
    return applied;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    const double seconds = mode.Short() ? 2 : 10;
    QTemporaryDir root;
    bench::UsePrivateFolders(root);
    QCoreApplication application(argc, argv);
    const std::optional<std::uint16_t> ownPort = bench::PrepareDemoProgram(root);
    if (!ownPort)
        return 1;
    const std::uint16_t port = *ownPort;
    const QString journal = root.filePath("journal.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VEMO_STANDIN_JOURNAL", journal);
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    std::printf("flood: %.0f small bad messages/s (half undecodable, half unknown addresses), %.0f blobs of %d "
                "bytes/s, %.0f real commands/s among them, for %.0f s; net.core.rmem_max %s bytes\n",
                kBadPerSecond, kBlobsPerSecond, kBlobBytes, kCommandsPerSecond, seconds,
                [] {
                    QFile file("/proc/sys/net/core/rmem_max");
                    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : std::string("?");
                }()
                    .c_str());

    Program program(environment, root.filePath("stderr.txt"));
    const std::optional<std::string> graphics = program.WaitForWindow();
    if (!graphics) {
        std::fprintf(stderr, "The program showed no window; its standard error:\n%s\n",
                     program.StandardError().constData());
        return 1;
    }
    Sender(port).Send(vemo::osc::BuildOscDatagram("/vemo/play"));
    QThread::sleep(mode.Short() ? 1 : 3);

    program.StartMeasuring();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto quiet = program.Gaps();

    const qsizetype errorBefore = program.StandardError().count('\n');
    program.StartMeasuring();
    const int sent = Flood(port, seconds);
    const auto flooded = program.Gaps();
    // What is still on its way is handled within a moment.
    QThread::msleep(1500);
    const qsizetype errorLines = program.StandardError().count('\n') - errorBefore;
    if (!quiet || !flooded) {
        std::fprintf(stderr, "The program stopped answering\n");
        return 1;
    }

    const std::vector<int> applied = AppliedCommands(journal, sent);
    int inOrder = 0;
    for (const int index : applied)
        inOrder += index == inOrder ? 1 : 0;
    const bool allApplied = static_cast<int>(applied.size()) == sent && inOrder == sent;
    std::printf("window drawn with %s\n", graphics->c_str());
    std::printf("real commands: %d sent, %zu applied, %d in the order sent (goal: all, in order): %s\n", sent,
                applied.size(), inOrder, allApplied ? "met" : "missed");
    // Without a flood the window must keep the goal itself, or this machine (busy with other work) cannot
    // tell whether the flood costs frames: such a run is reported and not counted.
    const bool counts = quiet->first <= kGapGoalMs;
    const bool gapMet = flooded->first <= kGapGoalMs;
    std::printf("longest frame gap: quiet %.1f ms (%lld frames), flood %.1f ms (%lld frames) (goal at most %.0f ms): "
                "%s\n",
                quiet->first, quiet->second, flooded->first, flooded->second, kGapGoalMs,
                counts ? (gapMet ? "met" : "missed") : "not counted, the quiet window misses the goal already");
    std::printf("standard error during the flood: %lld lines in %.0f s (goal at most one a second): %s\n",
                static_cast<long long>(errorLines), seconds, errorLines <= seconds + 1 ? "met" : "missed");
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    if (!allApplied) {
        std::fprintf(stderr, "Real commands were lost or reordered: the engine applied");
        for (const int index : applied)
            std::fprintf(stderr, " %d", index);
        std::fprintf(stderr, "\n");
        return 1;
    }
    return mode.Status((gapMet || !counts) && errorLines <= seconds + 1);
}
