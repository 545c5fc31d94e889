// Remote control under floods: the program plays its demo show while it is sent, over 127.0.0.1
// (floods.h says what each sends):
// - the level flood: the bad flood (small bad messages and 60 KB blobs, all dropped on the program's
//   reading thread) and two senders of 50,000 messages a second each that reach the window's thread,
//   98% of them level changes; once on a quiet machine and once beside the benchmark's own busy loops
//   on half the cores;
// - the command flood: one sender of commands that cost the window's thread work (event go,
//   sound-effect play, stop and play of song 3), in two streams of 2,000 and then of 5,000 a second;
// - in every run, the desk: ten real commands a second from a sender of its own, none of which the
//   program may drop or replace: song 2 play, stop, play (at once after the stop, so that the show
//   keeps drawing), song 1 play, over and over. Each is seen to take effect by its transport calls in
//   the engine's journal, which the program writes and flushes line by line; a watch on the file notes
//   when each line appears, and desk_match.h tells the command flood's calls from the desk's.
// Each run lasts 12 s (2 s in a short run), the real commands its first 10 s at most. Both sides of
// each comparison run the same real commands at the same moments while the show plays: a flood
// against the quiet run (without floods; the busy one beside the same busy loops), and a command
// flood's memory against a reference run without a flood that plays song 3 as many times as the flood
// got played, evenly spread, so that both sides load as many songs.
// Printed per run: how many real commands took effect, whether in the order sent (a correctness check:
// any loss, duplicate or reordering fails the run, short or full), the latest after it was sent; the
// program's largest resident memory; the longest gap between two frames of the main window; the
// longest answer of the window's thread to a request on its standard input (as a click would wait);
// the lines the program wrote to standard error. Goals, for every flood: each real command at most
// 100 ms after it was sent; no frame gap above 100 ms; resident memory at most 20 MB above the quiet
// run's (a level flood) or, for a command flood, its rise during the run at most 20 MB above the
// reference's rise; about one line a second on standard error. Lateness and frame gaps count only when
// the run without the flood (the quiet run, or a command flood's reference) keeps their goal: a machine
// too busy to keep it without a flood cannot tell what the flood costs.
// Run it on an X display:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/osc_flood/bench_osc_flood

#include "desk_match.h"
#include "floods.h"
#include "goals.h"
#include "journal_watch.h"
#include "program_runs.h"
#include "run_mode.h"

#include <osc/osc_datagram_builder.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using osc_flood::Clock;

constexpr double kGapGoalMs = 100;
constexpr double kLatenessGoalMs = 100;
constexpr double kMemoryGoalMb = 20;
constexpr int kLevelSenders = 2;
constexpr int kCommandStreams = 2;
// After a run, what is still on its way takes effect within this, or is late.
constexpr double kSettleSeconds = 1.5;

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

    // The program's resident memory now, in megabytes; nothing once it ended.
    std::optional<double> ResidentMb() const
    {
        QFile status(QString("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
        return std::nullopt;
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

// What one run sends beside the desk's real commands.
struct Setting {
    std::string name;
    bool levels = false;
    bool busy = false;
    // The command flood: per stream, a second; none when 0.
    double commandsPerStream = 0;
    // The reference's song plays.
    long long songPlays = 0;
};

// What one run measured.
struct Run {
    osc_flood::DeskMatch desk;
    double startMb = 0;
    double residentMb = 0;
    double gapMs = 0;
    long long frames = 0;
    double answerMs = 0;
    long long floodSent = 0;
    long long errorLines = 0;
    double errorSeconds = 0;
    // The program's standard error during the run.
    QByteArray errors;
};

// Runs the real commands for `seconds` with what `setting` sends, while the window's frames are
// measured, its thread asked for an answer and the program's memory read every tenth of a second.
std::optional<Run> Measure(Program& program, const JournalWatch& journal, std::uint16_t port, double seconds,
                           const Setting& setting)
{
    Run run;
    const QByteArray errorBefore = program.StandardError();
    const auto errorFrom = Clock::now();
    const std::size_t from = journal.Calls().size();
    run.startMb = program.ResidentMb().value_or(0);
    const std::unique_ptr<osc_flood::BusyLoops> busy
        = setting.busy ? std::make_unique<osc_flood::BusyLoops>() : nullptr;
    program.StartMeasuring();
    std::vector<Clock::time_point> sent;
    std::thread commands([&] { sent = osc_flood::SendRealCommands(port, seconds); });
    std::vector<std::thread> floods;
    std::vector<long long> counts(kLevelSenders + kCommandStreams + 1, 0);
    const osc_flood::Sender commandSender(port);
    if (setting.levels) {
        floods.emplace_back([&] { osc_flood::BadFlood(port, seconds); });
        for (int i = 0; i < kLevelSenders; ++i)
            floods.emplace_back(
                [&, i] { counts[static_cast<std::size_t>(i)] = osc_flood::LevelFlood(port, seconds, i); });
    }
    if (setting.commandsPerStream > 0) {
        for (int i = kLevelSenders; i < kLevelSenders + kCommandStreams; ++i) {
            floods.emplace_back([&, i] {
                counts[static_cast<std::size_t>(i)]
                    = osc_flood::CommandFlood(commandSender, seconds, setting.commandsPerStream);
            });
        }
    }
    if (setting.songPlays > 0)
        floods.emplace_back([&] { counts.back() = osc_flood::SongPlays(port, seconds, setting.songPlays); });
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    bool answering = true;
    while (Clock::now() < end && answering) {
        const auto asked = Clock::now();
        answering = program.Gaps().has_value();
        run.answerMs = std::max(run.answerMs, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        run.residentMb = std::max(run.residentMb, program.ResidentMb().value_or(0));
        std::this_thread::sleep_until(asked + std::chrono::milliseconds(100));
    }
    commands.join();
    for (std::thread& thread : floods)
        thread.join();
    const auto gaps = program.Gaps();
    if (!answering || !gaps)
        return std::nullopt;
    run.gapMs = gaps->first;
    run.frames = gaps->second;
    for (const long long count : counts)
        run.floodSent += count;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    run.desk = osc_flood::MatchDesk(journal.Calls(), from, sent);
    run.errors = program.StandardError().mid(errorBefore.size());
    run.errorLines = run.errors.count('\n');
    // The run, the moments after it and the measurement's own time: as long as the lines were counted.
    run.errorSeconds = std::chrono::duration<double>(Clock::now() - errorFrom).count();
    return run;
}

// The journal's lines around `line` (from 1), so that a miss shows what the engine was asked.
void PrintJournalAround(const QString& path, long long line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const long long first = std::max(1LL, line - 30);
    const long long last = std::min(static_cast<long long>(lines.size()), line + 30);
    std::fprintf(stderr, "The journal from line %lld to %lld (the first desk call that differs marked *):\n", first,
                 last);
    for (long long i = first; i <= last; ++i)
        std::fprintf(stderr, "%c%6lld %.160s\n", i == line ? '*' : ' ', i,
                     lines[static_cast<qsizetype>(i - 1)].constData());
}

// The datagrams the system dropped before the program read them, as its standard error counts them.
long long LostDatagrams(const QByteArray& errors)
{
    long long lost = 0;
    for (const QByteArray& line : errors.split('\n')) {
        const qsizetype at = line.indexOf(" OSC datagrams were lost");
        if (at < 0)
            continue;
        const qsizetype start = line.lastIndexOf(' ', at - 1) + 1;
        lost += line.mid(start, at - start).toLongLong();
    }
    return lost;
}

void PrintRun(const Setting& setting, const Run& run)
{
    const osc_flood::DeskMatch& desk = run.desk;
    std::printf("%s: real commands %d sent, %d applied in the order sent%s, latest %.1f ms after it was sent; "
                "resident memory %.1f MB at the start, largest %.1f MB; longest frame gap %.1f ms (%lld frames); "
                "longest answer of the window's thread %.1f ms; flood messages sent %lld",
                setting.name.c_str(), desk.sent, desk.applied, desk.mismatch ? ", then calls that differ" : "",
                desk.latestMs, run.startMb, run.residentMb, run.gapMs, run.frames, run.answerMs, run.floodSent);
    if (setting.commandsPerStream > 0)
        std::printf(", of its song plays applied %lld", desk.floodSongPlays);
    std::printf("; datagrams the system dropped %lld; standard error %lld lines in %.1f s\n", LostDatagrams(run.errors),
                run.errorLines, run.errorSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    const double seconds = mode.Short() ? 2 : 12;
    QTemporaryDir root;
    bench::UsePrivateFolders(root);
    QCoreApplication application(argc, argv);
    const std::optional<std::uint16_t> ownPort = bench::PrepareDemoProgram(root);
    if (!ownPort)
        return 1;
    const std::uint16_t port = *ownPort;
    const QString journalPath = root.filePath("journal.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VEMO_STANDIN_JOURNAL", journalPath);
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    std::printf("level flood: %.0f small bad messages/s (half undecodable, half unknown addresses), %.0f blobs of %d "
                "bytes/s; %d senders of %.0f handled messages/s each (98%% level changes, 1%% another show's song, "
                "1%% a missing song); command flood: one sender, %d streams (event go, sound-effect play, stop and "
                "play of song %s); %.0f real commands/s from the desk for at most %.0f s; each run %.0f s; busy "
                "loops on %d cores; net.core.rmem_max %s bytes\n",
                osc_flood::kBadPerSecond, osc_flood::kBlobsPerSecond, osc_flood::kBlobBytes, kLevelSenders,
                osc_flood::kLevelsPerSecond, kCommandStreams, osc_flood::kFloodSong, osc_flood::kCommandsPerSecond,
                osc_flood::kCommandSeconds, seconds,
                std::max(2, static_cast<int>(std::thread::hardware_concurrency())) / 2,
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
    std::printf("window drawn with %s\n", graphics->c_str());
    const JournalWatch journal(journalPath);
    osc_flood::Sender(port).Send(vemo::osc::BuildOscDatagram("/vemo/play"));
    QThread::sleep(mode.Short() ? 1 : 3);

    bench::Goals goals;
    bool correct = true;
    bool answering = true;
    // A deque: what `measure` returns stays where it is while later runs are added.
    std::deque<std::pair<Setting, Run>> runs;
    const auto measure = [&](const Setting& setting) -> const Run* {
        if (!answering)
            return nullptr;
        const std::optional<Run> run = Measure(program, journal, port, seconds, setting);
        if (!run) {
            answering = false;
            return nullptr;
        }
        PrintRun(setting, *run);
        std::fflush(stdout);
        const bool all = run->desk.applied == run->desk.sent && !run->desk.mismatch;
        correct = goals.Judge(setting.name + ": every real command applied once, in the order sent", all) && correct;
        if (!all && run->desk.firstDifferingLine > 0)
            PrintJournalAround(journalPath, run->desk.firstDifferingLine);
        runs.emplace_back(setting, *run);
        return &runs.back().second;
    };
    // A flood against the run without it, `quiet` (the quiet run beside the same load, or a command
    // flood's reference, run right after it): lateness and frame gaps count when that run keeps them;
    // memory against the quiet run's, or for a command flood, its rise against the rise of the reference,
    // which plays song 3 as often as the flood got it played.
    const auto judgeFlood = [&](const Setting& setting, const Run& flood, const Run& quiet, const Run* reference) {
        goals.AtMost(setting.name + ": latest real command after it was sent, ms", flood.desk.latestMs,
                     kLatenessGoalMs, quiet.desk.latestMs <= kLatenessGoalMs);
        goals.AtMost(setting.name + ": longest frame gap, ms", flood.gapMs, kGapGoalMs, quiet.gapMs <= kGapGoalMs);
        if (reference == nullptr)
            goals.AtMost(setting.name + ": resident memory above the quiet run's, MB",
                         std::max(0.0, flood.residentMb - quiet.residentMb), kMemoryGoalMb);
        else
            goals.AtMost(setting.name + ": memory rise above the reference's, MB",
                         std::max(0.0, (flood.residentMb - flood.startMb)
                                           - (reference->residentMb - reference->startMb)),
                         kMemoryGoalMb);
        // A line a second at most, and the first line at once.
        goals.AtMost(setting.name + ": standard error lines", static_cast<double>(flood.errorLines),
                     std::ceil(flood.errorSeconds) + 1);
    };

    const Run* quiet = measure({"quiet"});
    if (const Run* flood = quiet ? measure({"level flood", true}) : nullptr)
        judgeFlood(runs.back().first, *flood, *quiet, nullptr);
    for (const double perStream : {2000.0, 5000.0}) {
        const std::string rate
            = std::to_string(kCommandStreams) + " x " + std::to_string(static_cast<int>(perStream)) + "/s";
        const Run* flood = quiet ? measure({"command flood " + rate, false, false, perStream}) : nullptr;
        if (flood == nullptr)
            continue;
        const Setting floodSetting = runs.back().first;
        const Run floodRun = *flood;
        Setting referenceSetting{"reference for " + rate + ": as many song plays without a flood"};
        referenceSetting.songPlays = std::max(1LL, floodRun.desk.floodSongPlays);
        if (const Run* reference = measure(referenceSetting))
            judgeFlood(floodSetting, floodRun, *reference, reference);
    }
    const Run* quietBusy = measure({"quiet, busy cores", false, true});
    if (const Run* flood = quietBusy ? measure({"level flood, busy cores", true, true}) : nullptr)
        judgeFlood(runs.back().first, *flood, *quietBusy, nullptr);
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    if (!answering) {
        std::fprintf(stderr, "The program stopped answering\n");
        return 1;
    }
    const int status = goals.Finish(mode);
    for (const auto& [setting, run] : runs) {
        if (run.errorLines > static_cast<long long>(std::ceil(run.errorSeconds)) + 1) {
            // What was written, so that a miss shows whose lines they were.
            std::fprintf(stderr, "%s: standard error\n", setting.name.c_str());
            for (const QByteArray& line : run.errors.split('\n'))
                std::fprintf(stderr, "%.200s\n", line.constData());
        }
    }
    if (!correct) {
        root.setAutoRemove(false);
        std::fprintf(stderr, "Real commands were lost, reordered or joined by others; the journal and the program's "
                             "standard error are kept in %s\n",
                     qPrintable(root.path()));
        return 1;
    }
    return status;
}
