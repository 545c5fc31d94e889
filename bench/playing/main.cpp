// The cost of playing a song, on each of Qt Quick's two backends: OpenGL (under Xvfb Mesa's llvmpipe,
// which draws with the CPU) and software (QT_QUICK_BACKEND=software). Qt chooses the backend once per
// process, so every process here gets one from its environment, and prints which it got. On each
// backend both sides are whole processes on the same X display, measured the same way: after their
// window's first frame, then a settling time (5 s; 1 s in a short run), the process's CPU time (user +
// system, all threads, from /proc/<pid>/stat) over the measured time (20 s; 2 s), as CPU seconds per
// second, and the frames its window swapped in that time; and the CPU time per frame.
// - The program: started on the demo show with its files up to date (no download), an OSC listen port
//   of its own and private data, config and runtime folders; "/vemo/play" is sent over OSC when its
//   window is up, and the interval starts after the settling time, while song 1 plays (its open vamp
//   keeps it playing). Then "/vemo/stop", and after the settling time the frames it swaps over 5 s
//   (2 s) while stopped.
// - The reference: a bare Qt Quick program with one 1366 x 768 window in which one 2-pixel line moves
//   every 20 ms, as the playhead moves on the engine's position reports: both windows draw at about
//   the same rate, and the ratios are given per second and per frame.
// The X server's CPU time over each interval is printed beside, not counted. Goals: on the software
// backend, playing at most 0.1 CPU s/s and at most 5 times the bare window; on OpenGL, no more than
// the program of an earlier build in the same conditions, per frame as well as per second (printed,
// to compare); on both, no frame drawn while stopped.
// Run it on an X display with a screen wider than the window:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playing/bench_playing

#include "program_runs.h"
#include "run_mode.h"

#include <osc/osc_udp_client.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kSoftwareGoal = 0.1;
constexpr double kSoftwareRatioGoal = 5.0;

// Seconds of each interval: in a full run, and in a short one.
struct Intervals {
    int settle = 5;
    int measured = 20;
    int stopped = 5;
};
constexpr Intervals kFull{};
constexpr Intervals kShort{1, 2, 2};

// The user and system CPU time of process `pid`, all its threads, in seconds; none when it is gone.
std::optional<double> CpuSeconds(qint64 pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return std::nullopt;
    // The fields after the command name, which is in parentheses and may hold blanks: state is the
    // 3rd field, utime the 14th and stime the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; values.size() < 13 && fields >> value;)
        values.push_back(value);
    if (values.size() < 13)
        return std::nullopt;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(values[11]) + std::stod(values[12])) / ticks;
}

// The X server of this display: the process with an argument equal to DISPLAY's ":<number>", whose
// program is named X, Xorg, Xvfb or Xwayland; 0 when none is found (another user's, or remote).
qint64 XServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY").section('.', 0, 0);
    if (!display.startsWith(':'))
        return 0;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (!number || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        const QString program = QString::fromUtf8(arguments.value(0)).section('/', -1);
        if ((program == "Xvfb" || program == "Xorg" || program == "X" || program == "Xwayland")
            && arguments.contains(display.toUtf8()))
            return pid;
    }
    return 0;
}

struct Interval {
    double cpuPerSecond = 0.0;
    long long frames = 0;
    double seconds = 0.0;
    double serverCpuPerSecond = -1.0; // negative when the X server was not found
};

// One of the two programs in `environment`, started with its standard error in `errorFile`, its frames
// counted by the code both link (frame_counter.cpp), which answers on standard output.
class Measured {
public:
    Measured(const char* program, const QProcessEnvironment& environment, const QString& errorFile)
        : program(program), errorFile(errorFile)
    {
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(errorFile);
        process.start(program, {});
    }

    ~Measured()
    {
        process.kill();
        process.waitForFinished();
    }

    // Waits until the window has swapped its first frame; what draws it is then known.
    bool WaitForWindow()
    {
        if (!process.waitForStarted(30000))
            return Fail("did not start");
        const std::optional<QByteArray> ready = Line("ready ", 60);
        if (!ready)
            return Fail("showed no window");
        graphics = ready->mid(6).toStdString();
        return true;
    }

    // What draws the window: "software", or "OpenGL" and its renderer.
    const std::string& Graphics() const { return graphics; }

    // The CPU time and frames over the next `seconds`; the X server's CPU time over the same span.
    std::optional<Interval> Measure(int seconds, qint64 server)
    {
        const auto serverBefore = server != 0 ? CpuSeconds(server) : std::nullopt;
        const auto framesBefore = Frames();
        const auto cpuBefore = CpuSeconds(process.processId());
        const auto started = std::chrono::steady_clock::now();
        QThread::sleep(seconds);
        const auto framesAfter = Frames();
        const auto cpuAfter = CpuSeconds(process.processId());
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto serverAfter = server != 0 ? CpuSeconds(server) : std::nullopt;
        if (!framesBefore || !framesAfter || !cpuBefore || !cpuAfter) {
            Fail("stopped answering");
            return std::nullopt;
        }
        Interval interval{(*cpuAfter - *cpuBefore) / elapsed, *framesAfter - *framesBefore, elapsed};
        if (serverBefore && serverAfter)
            interval.serverCpuPerSecond = (*serverAfter - *serverBefore) / elapsed;
        return interval;
    }

private:
    std::optional<long long> Frames()
    {
        process.write("\n");
        const std::optional<QByteArray> answer = Line("frames ", 10);
        if (!answer)
            return std::nullopt;
        return answer->mid(7).toLongLong();
    }

    std::optional<QByteArray> Line(const char* start, int seconds)
    {
        return bench::LineStarting(process, start, seconds);
    }

    bool Fail(const char* what)
    {
        QFile errors(errorFile);
        const QByteArray errorText = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
        std::fprintf(stderr, "%s %s; its standard error:\n%s\n", program, what, errorText.constData());
        return false;
    }

    const char* program;
    QString errorFile;
    QProcess process;
    std::string graphics;
};

bool SendOsc(std::uint16_t port, const char* command)
{
    vemo::osc::OscUdpClient client;
    if (client.send(command, QHostAddress::LocalHost, port))
        return true;
    std::fprintf(stderr, "Could not send %s to port %u\n", command, port);
    return false;
}

// Qt Quick's two backends, each chosen by the environment of the processes that use it.
enum class Backend { OpenGl, Software };

// This process's environment, with the X display's platform and `backend` for Qt Quick.
QProcessEnvironment EnvironmentFor(Backend backend)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    if (backend == Backend::Software) {
        environment.insert("QT_QUICK_BACKEND", "software");
    } else {
        environment.remove("QT_QUICK_BACKEND");
        environment.insert("QSG_RHI_BACKEND", "opengl");
    }
    return environment;
}

// The figures of one backend: what drew each window, the bare window's interval, and the program's
// while it plays and while it is stopped.
struct BackendRun {
    std::string bareGraphics;
    std::string programGraphics;
    Interval bare;
    Interval playing;
    Interval stopped;
};

std::optional<BackendRun> RunBackend(Backend backend, const Intervals& seconds, std::uint16_t port,
                                     const QString& errorFile, qint64 server)
{
    const QProcessEnvironment environment = EnvironmentFor(backend);
    BackendRun run;
    {
        Measured reference(BARE_PLAYING, environment, errorFile);
        if (!reference.WaitForWindow())
            return std::nullopt;
        run.bareGraphics = reference.Graphics();
        QThread::sleep(seconds.settle);
        const std::optional<Interval> bare = reference.Measure(seconds.measured, server);
        if (!bare)
            return std::nullopt;
        run.bare = *bare;
    }
    Measured program(TOLBRIN_PLAYING, environment, errorFile);
    if (!program.WaitForWindow() || !SendOsc(port, "/vemo/play"))
        return std::nullopt;
    run.programGraphics = program.Graphics();
    QThread::sleep(seconds.settle);
    const std::optional<Interval> playing = program.Measure(seconds.measured, server);
    if (!playing || !SendOsc(port, "/vemo/stop"))
        return std::nullopt;
    run.playing = *playing;
    QThread::sleep(seconds.settle);
    const std::optional<Interval> stopped = program.Measure(seconds.stopped, server);
    if (!stopped)
        return std::nullopt;
    run.stopped = *stopped;
    return run;
}

// CPU milliseconds per frame drawn; 0 without a frame.
double CpuMillisecondsPerFrame(const Interval& interval)
{
    return interval.frames > 0 ? 1000.0 * interval.cpuPerSecond * interval.seconds / interval.frames : 0.0;
}

void Print(const char* side, const Interval& interval)
{
    std::printf("  %-9s %.3f CPU s/s, %lld frames in %.1f s (%.1f a second", side, interval.cpuPerSecond,
                interval.frames, interval.seconds, interval.frames / interval.seconds);
    if (interval.frames > 0)
        std::printf(", %.2f CPU ms a frame)", CpuMillisecondsPerFrame(interval));
    else
        std::printf(")");
    if (interval.serverCpuPerSecond >= 0.0)
        std::printf("; X server beside it %.3f CPU s/s\n", interval.serverCpuPerSecond);
    else
        std::printf("; X server not found\n");
}

// Prints one backend's figures and goals; whether its goals were met.
bool PrintBackend(Backend backend, const BackendRun& run)
{
    const bool software = backend == Backend::Software;
    std::printf("\n%s backend: the bare window drawn with %s, the program with %s\n",
                software ? "Software" : "OpenGL", run.bareGraphics.c_str(), run.programGraphics.c_str());
    Print("bare", run.bare);
    Print("playing", run.playing);
    Print("stopped", run.stopped);
    const double perSecond = run.playing.cpuPerSecond / run.bare.cpuPerSecond;
    const double perFrame = CpuMillisecondsPerFrame(run.playing) / CpuMillisecondsPerFrame(run.bare);
    bool met = run.stopped.frames == 0;
    if (software) {
        const bool cheap = run.playing.cpuPerSecond <= kSoftwareGoal;
        const bool near = perSecond <= kSoftwareRatioGoal;
        met = met && cheap && near;
        std::printf("  playing: %.3f CPU s/s (goal at most %.1f): %s\n", run.playing.cpuPerSecond, kSoftwareGoal,
                    cheap ? "met" : "missed");
        std::printf("  playing / bare: %.2f per second (goal at most %.0f): %s; %.2f per frame\n", perSecond,
                    kSoftwareRatioGoal, near ? "met" : "missed", perFrame);
    } else {
        std::printf("  playing / bare: %.2f per second, %.2f per frame (goal: no more than an earlier build's in "
                    "the same conditions)\n",
                    perSecond, perFrame);
    }
    std::printf("  frames while stopped: %lld (goal 0): %s\n", run.stopped.frames,
                run.stopped.frames == 0 ? "met" : "missed");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    const Intervals seconds = mode.Short() ? kShort : kFull;
    QTemporaryDir root;
    bench::UsePrivateFolders(root);
    QCoreApplication application(argc, argv);
    const std::optional<std::uint16_t> ownPort = bench::PrepareDemoProgram(root);
    if (!ownPort)
        return 1;
    const std::uint16_t port = *ownPort;
    const QString errorFile = root.filePath("stderr.txt");
    const qint64 server = XServerPid();
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());

    std::vector<std::pair<Backend, BackendRun>> runs;
    for (const Backend backend : {Backend::OpenGl, Backend::Software}) {
        std::optional<BackendRun> run = RunBackend(backend, seconds, port, errorFile, server);
        if (!run)
            return 1;
        runs.emplace_back(backend, std::move(*run));
    }
    bool met = true;
    for (const auto& [backend, run] : runs)
        met = PrintBackend(backend, run) && met;
    std::printf("\ngoals %s\n", met ? "met" : "missed");
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    return 0;
}
