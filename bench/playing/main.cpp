// The cost of playing a song, on each of Qt Quick's two backends: OpenGL (under Xvfb Mesa's llvmpipe,
// which draws with the CPU) and software (QT_QUICK_BACKEND=software). Qt chooses the backend once per
// process, so every process here gets one from its environment, and prints which it got. On each
// backend both sides are whole processes on the same X display, measured the same way: after their
// window's first frame, then a settling time (5 s; 1 s in a short run), the process's CPU time (user +
// system, all threads, from /proc/<pid>/stat) over the measured time (20 s; 2 s), as CPU seconds per
// second, and the frames its window swapped in that time; and the CPU time per frame.
// - The program: started on the demo show with its files up to date (no download), an OSC listen port
//   of its own and private data, config and runtime folders; "/vemo/play" is sent over OSC when its
//   window is up. Song 1 reaches its open vamp at bar 3 and stays in it; once the program's Exit Vamp
//   button shows its glow (its frame counter says so), the settling time runs, then the measured time,
//   at whose end the glow must still be shown: every frame measured draws the playhead and the glow, in
//   a short run as in a full one. Then "/vemo/stop", and after the settling time the frames it swaps
//   over 5 s (2 s) while stopped.
// - The reference: a bare Qt Quick program with one 1366 x 768 window in which one 2-pixel line moves
//   every 20 ms, as the playhead moves on the engine's position reports: both windows draw at about
//   the same rate, and the ratios are given per second and per frame.
// The X server's CPU time over each interval is printed beside, not counted. Goals: on the software
// backend, playing at most 0.1 CPU s/s and at most 5 times the bare window; on OpenGL, where llvmpipe
// draws the whole window each frame, no more CPU time a frame than the program takes today
// (kOpenGlFrameGoalMs: absolute, for this machine; the ratios to the bare window are printed beside);
// on both, no frame drawn while stopped. A full run that misses a goal exits 1 and names it; a short run, one
// missed grossly (goals.h). A run in which a window drew no frame while it was measured playing
// measured nothing and fails, short or full.
// To compare with an earlier build on OpenGL, `--against <its bench_playing_tolbrin>` measures that
// program and this build's in turns instead (`--pairs <n>` pairs, 6 by default, one in a short run; the
// first of each pair alternates), each while it plays as above, and prints each pair and the medians;
// this build's medians may be at most kAgainstGoal times the other's, per frame and per second.
// With VEMO_BENCH_SWAP_COST_MS=<ms> in its environment, the program (not the bare window) spins that
// long on each frame it swaps (frame_counter.cpp): the benchmark's own check that a costlier frame
// fails it.
// An earlier build's program that does not say whether it glows is measured from 5 s after Play (bar 3
// of song 1 begins 4 s in).
// Run it on an X display with a screen wider than the window:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playing/bench_playing

#include "program_runs.h"
#include "goals.h"
#include "run_mode.h"

#include <osc/osc_udp_client.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bench::Backend;

constexpr double kSoftwareGoal = 0.1;
constexpr double kSoftwareRatioGoal = 5.0;
// The program's CPU time a frame on OpenGL. No ratio to the bare window tells a costlier frame on every
// setting: the bare window's frame costs llvmpipe half as much on two cores (fewer threads) as on
// eight, and a costlier frame lowers the frame rate, so the time a second hardly grows. Measured in
// full runs on 8 cores of a shared machine (llvmpipe, LLVM 15, 256 bits) at a load of 29-41: on all
// cores 16.2 ms a frame (4.4 times the bare window's, 4.8 a second), on two cores beside two busy loops
// 16.1 (9.4 times the bare window's, 6.5 a second); with 30 ms spun on each swap
// (VEMO_BENCH_SWAP_COST_MS=30) 45.0 ms (11.7 times, and 4.0 a second). So the goal is absolute, for that
// machine, above every unchanged run and far below the costlier frame.
constexpr double kOpenGlFrameGoalMs = 24.0;
// This build against another one on OpenGL, per frame and per second: 1 and a tenth for the noise
// between runs of the same build (this build against itself, four pairs at a load of 31-36: 0.97 a
// frame, 1.06 a second).
constexpr double kAgainstGoal = 1.1;
// Where the program learns the cost to add to each frame; the bare window never does.
constexpr const char* kSwapCost = "VEMO_BENCH_SWAP_COST_MS";
// How long the program may take from "/vemo/play" to its vamp's glow.
constexpr int kVampWaitSeconds = 30;
// When an earlier build's program does not say whether it glows: from "/vemo/play" to well inside the
// vamp that song 1 reaches at bar 3, 4 s in.
constexpr int kVampStartSeconds = 5;
constexpr int kPairs = 6;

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
    // Whether the Exit Vamp button glowed at both ends; none when the program does not say.
    std::optional<bool> glowing = std::nullopt;
};

// What a program's frame counter answers: its frames so far, and whether its Exit Vamp glows (none
// from an earlier build's counter, which does not say).
struct Answer {
    long long frames = 0;
    std::optional<bool> glow;
};

// One of the programs in `environment`, started with its standard error in `errorFile`, its frames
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
        const std::optional<QByteArray> ready = Line("ready ", bench::kFirstWindowSeconds);
        if (!ready)
            return Fail("showed no window");
        graphics = ready->mid(6).toStdString();
        return true;
    }

    // Waits, after "/vemo/play", until the program plays in its vamp: until its Exit Vamp glows, or
    // kVampStartSeconds when it does not say.
    bool WaitForVamp()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kVampWaitSeconds);
        while (std::chrono::steady_clock::now() < until) {
            const std::optional<Answer> answer = Ask();
            if (!answer)
                return false;
            if (!answer->glow) {
                QThread::sleep(kVampStartSeconds);
                return true;
            }
            if (*answer->glow)
                return true;
            QThread::msleep(100);
        }
        return Fail("did not reach its vamp: Exit Vamp never glowed");
    }

    // What draws the window: "software", or "OpenGL" and its renderer.
    const std::string& Graphics() const { return graphics; }

    // The CPU time and frames over the next `seconds`; the X server's CPU time over the same span.
    // With `inVamp`, the program must still show the vamp's glow at the end.
    std::optional<Interval> Measure(int seconds, qint64 server, bool inVamp = false)
    {
        const auto serverBefore = server != 0 ? CpuSeconds(server) : std::nullopt;
        const auto before = Ask();
        const auto cpuBefore = CpuSeconds(process.processId());
        const auto started = std::chrono::steady_clock::now();
        QThread::sleep(seconds);
        const auto after = Ask();
        const auto cpuAfter = CpuSeconds(process.processId());
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto serverAfter = server != 0 ? CpuSeconds(server) : std::nullopt;
        if (!before || !after || !cpuBefore || !cpuAfter) {
            Fail("stopped answering");
            return std::nullopt;
        }
        if (inVamp && (before->glow == false || after->glow == false)) {
            Fail("was not in its vamp while it was measured: Exit Vamp did not glow");
            return std::nullopt;
        }
        Interval interval{(*cpuAfter - *cpuBefore) / elapsed, after->frames - before->frames, elapsed};
        if (before->glow && after->glow)
            interval.glowing = *before->glow && *after->glow;
        if (serverBefore && serverAfter)
            interval.serverCpuPerSecond = (*serverAfter - *serverBefore) / elapsed;
        return interval;
    }

private:
    std::optional<Answer> Ask()
    {
        process.write("\n");
        const std::optional<QByteArray> line = Line("frames ", 10);
        if (!line)
            return std::nullopt;
        const QList<QByteArray> fields = line->split(' ');
        Answer answer{fields.value(1).toLongLong(), std::nullopt};
        if (fields.size() == 4 && fields[2] == "glow")
            answer.glow = fields[3] == "1";
        return answer;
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

// Whether `interval` of `side` has frames; says so on standard error when it has none.
bool Drew(const char* side, const Interval& interval)
{
    if (interval.frames > 0)
        return true;
    std::fprintf(stderr, "The %s window drew no frame in %.1f s: nothing was measured\n", side, interval.seconds);
    return false;
}

// What the run shares: its intervals, the program's OSC port, the standard error file and the X server.
struct Setting {
    Intervals seconds;
    std::uint16_t port = 0;
    QString errorFile;
    qint64 server = 0;
};

// The program `program` while it plays in its vamp; `stopped`, when given, then gets its interval
// after "/vemo/stop".
std::optional<Interval> MeasurePlaying(const char* program, Backend backend, const Setting& setting,
                                       std::string& graphics, Interval* stopped = nullptr)
{
    Measured measured(program, bench::EnvironmentFor(backend), setting.errorFile);
    if (!measured.WaitForWindow() || !SendOsc(setting.port, "/vemo/play") || !measured.WaitForVamp())
        return std::nullopt;
    graphics = measured.Graphics();
    QThread::sleep(setting.seconds.settle);
    const std::optional<Interval> playing = measured.Measure(setting.seconds.measured, setting.server, true);
    if (!playing || !Drew("program's", *playing))
        return std::nullopt;
    if (stopped != nullptr) {
        if (!SendOsc(setting.port, "/vemo/stop"))
            return std::nullopt;
        QThread::sleep(setting.seconds.settle);
        const std::optional<Interval> still = measured.Measure(setting.seconds.stopped, setting.server);
        if (!still)
            return std::nullopt;
        *stopped = *still;
    }
    return playing;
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

std::optional<BackendRun> RunBackend(Backend backend, const Setting& setting)
{
    BackendRun run;
    {
        QProcessEnvironment environment = bench::EnvironmentFor(backend);
        environment.remove(kSwapCost);
        Measured reference(BARE_PLAYING, environment, setting.errorFile);
        if (!reference.WaitForWindow())
            return std::nullopt;
        run.bareGraphics = reference.Graphics();
        QThread::sleep(setting.seconds.settle);
        const std::optional<Interval> bare = reference.Measure(setting.seconds.measured, setting.server);
        if (!bare || !Drew("bare", *bare))
            return std::nullopt;
        run.bare = *bare;
    }
    const std::optional<Interval> playing =
        MeasurePlaying(TOLBRIN_PLAYING, backend, setting, run.programGraphics, &run.stopped);
    if (!playing)
        return std::nullopt;
    run.playing = *playing;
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
    if (interval.glowing == true)
        std::printf(", Exit Vamp glowing");
    if (interval.serverCpuPerSecond >= 0.0)
        std::printf("; X server beside it %.3f CPU s/s\n", interval.serverCpuPerSecond);
    else
        std::printf("; X server not found\n");
}

// Prints one backend's figures and goals, and judges them in `goals`.
void PrintBackend(Backend backend, const BackendRun& run, bench::Goals& goals)
{
    const bool software = backend == Backend::Software;
    std::printf("\n%s backend: the bare window drawn with %s, the program with %s\n", bench::Name(backend),
                run.bareGraphics.c_str(), run.programGraphics.c_str());
    Print("bare", run.bare);
    Print("playing", run.playing);
    Print("stopped", run.stopped);
    const double perSecond = run.playing.cpuPerSecond / run.bare.cpuPerSecond;
    const double perFrame = CpuMillisecondsPerFrame(run.playing) / CpuMillisecondsPerFrame(run.bare);
    const std::string name = bench::Name(backend);
    if (software) {
        const bool cheap = goals.AtMost(name + " playing CPU s/s", run.playing.cpuPerSecond, kSoftwareGoal);
        const bool near = goals.AtMost(name + " playing / bare per second", perSecond, kSoftwareRatioGoal);
        std::printf("  playing: %.3f CPU s/s (goal at most %.1f): %s\n", run.playing.cpuPerSecond, kSoftwareGoal,
                    cheap ? "met" : "missed");
        std::printf("  playing / bare: %.2f per second (goal at most %.0f): %s; %.2f per frame\n", perSecond,
                    kSoftwareRatioGoal, near ? "met" : "missed", perFrame);
    } else {
        const double frameMs = CpuMillisecondsPerFrame(run.playing);
        const bool cheap = goals.AtMost(name + " playing CPU ms a frame", frameMs, kOpenGlFrameGoalMs);
        std::printf("  playing: %.2f CPU ms a frame (goal at most %.0f on the machine measured): %s\n", frameMs,
                    kOpenGlFrameGoalMs, cheap ? "met" : "missed");
        std::printf("  playing / bare: %.2f per second, %.2f per frame\n", perSecond, perFrame);
    }
    const bool still = goals.Judge(name + " frames while stopped", run.stopped.frames == 0);
    std::printf("  frames while stopped: %lld (goal 0): %s\n", run.stopped.frames, still ? "met" : "missed");
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// This build's program and `other` in turns on OpenGL, `pairs` times; prints each pair and the medians,
// and judges their ratios in `goals`.
bool CompareOnOpenGl(const char* other, int pairs, const Setting& setting, bench::Goals& goals)
{
    const char* programs[2] = {TOLBRIN_PLAYING, other};
    std::vector<double> perFrame[2], perSecond[2];
    std::string graphics[2];
    std::printf("\nOpenGL, this build's program against %s, %d pairs in turns:\n", other, pairs);
    for (int pair = 0; pair < pairs; ++pair) {
        Interval measured[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (pair + turn) % 2;
            const std::optional<Interval> playing = MeasurePlaying(programs[side], Backend::OpenGl, setting,
                                                                   graphics[side]);
            if (!playing)
                return false;
            measured[side] = *playing;
            perFrame[side].push_back(CpuMillisecondsPerFrame(*playing));
            perSecond[side].push_back(playing->cpuPerSecond);
        }
        std::printf("  pair %d (load %s):\n", pair + 1, bench::LoadAverage().c_str());
        Print("this", measured[0]);
        Print("other", measured[1]);
    }
    std::printf("drawn with: this build's %s, the other %s\n", graphics[0].c_str(), graphics[1].c_str());
    std::printf("medians: this build %.3f CPU s/s, %.2f CPU ms a frame; the other %.3f CPU s/s, %.2f CPU ms a frame\n",
                Median(perSecond[0]), Median(perFrame[0]), Median(perSecond[1]), Median(perFrame[1]));
    const double frameRatio = Median(perFrame[0]) / Median(perFrame[1]);
    const double secondRatio = Median(perSecond[0]) / Median(perSecond[1]);
    const bool frame = goals.AtMost("this / other per frame", frameRatio, kAgainstGoal);
    const bool second = goals.AtMost("this / other per second", secondRatio, kAgainstGoal);
    std::printf("this / other: %.3f per frame: %s, %.3f per second: %s (goal at most %.2f each)\n", frameRatio,
                frame ? "met" : "missed", secondRatio, second ? "met" : "missed", kAgainstGoal);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    const QStringList arguments = [&] {
        QStringList all;
        for (int i = 1; i < argc; ++i)
            all.append(QString::fromLocal8Bit(argv[i]));
        return all;
    }();
    const qsizetype against = arguments.indexOf("--against");
    const qsizetype pairsAt = arguments.indexOf("--pairs");
    const std::string other = against >= 0 ? arguments.value(against + 1).toStdString() : std::string();
    bool pairsNumber = pairsAt < 0;
    const int pairs = pairsAt < 0 ? mode.Rounds(kPairs) : arguments.value(pairsAt + 1).toInt(&pairsNumber);
    if ((against >= 0 && other.empty()) || !pairsNumber || pairs < 1
        || arguments.size() != (against >= 0 ? 2 : 0) + (pairsAt >= 0 ? 2 : 0)) {
        std::fprintf(stderr, "Usage: bench_playing [--short] [--against <bench_playing_tolbrin of another build> "
                             "[--pairs <n>]]\n");
        return 2;
    }
    QTemporaryDir root;
    bench::UsePrivateFolders(root);
    QCoreApplication application(argc, argv);
    const std::optional<std::uint16_t> ownPort = bench::PrepareDemoProgram(root);
    if (!ownPort)
        return 1;
    const Setting setting{mode.Short() ? kShort : kFull, *ownPort, root.filePath("stderr.txt"), XServerPid()};
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    const QByteArray swapCost = qgetenv(kSwapCost);
    if (!swapCost.isEmpty())
        std::printf("The program spins %s ms on each frame it swaps (%s)\n", swapCost.constData(), kSwapCost);
    bench::Goals goals;
    if (!other.empty()) {
        const bool compared = CompareOnOpenGl(other.c_str(), pairs, setting, goals);
        std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
        return compared ? goals.Finish(mode) : 1;
    }

    std::vector<std::pair<Backend, BackendRun>> runs;
    for (const Backend backend : {Backend::OpenGl, Backend::Software}) {
        std::optional<BackendRun> run = RunBackend(backend, setting);
        if (!run)
            return 1;
        runs.emplace_back(backend, std::move(*run));
    }
    for (const auto& [backend, run] : runs)
        PrintBackend(backend, run, goals);
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    return goals.Finish(mode);
}
