// Remote control under a flood: the program plays its demo show while it is sent, over 127.0.0.1:
// - the bad flood: 10,000 small bad OSC messages a second (every other one a datagram that does not
//   decode, the others well-formed messages with an address the program does not know) and 100 blobs
//   of 60 KB a second, all dropped on the program's reading thread;
// - the handled flood: two senders of 50,000 well-formed messages a second each that reach the
//   window's thread: level changes ("/vemo/volume", each a level of its own), and one in a hundred
//   another show's song play, one in a hundred a song that does not exist;
// - ten real commands a second among them, none of which the program may drop or replace: song 2
//   play, stop, play (at once after the stop, so that the show keeps drawing), song 1 play, over and
//   over. Each is seen to take effect by its transport calls in the engine's journal, which the
//   program writes and flushes line by line; a watch on the file notes when each line appears.
// The flood lasts 12 s (2 s in a short run), the real commands its first 10 s at most. Both sides of each comparison run the same real
// commands at the same moments while the show plays: the quiet run without the floods, the flood run
// with both.
// Printed: how many real commands took effect, and whether in the order sent (a correctness check:
// any loss or reordering fails the run, short or full); the latest of them, after it was sent; the
// program's largest resident memory; the longest gap between two frames of the main window; the
// longest answer of the window's thread to a request on its standard input (as a click would wait);
// the lines the program wrote to standard error during the flood. Goals: every real command applied
// in order, each at most 100 ms after it was sent; resident memory at most 20 MB above the quiet
// run's; no frame gap above 100 ms; about one line a second on standard error. Lateness and frame
// gaps count only when the quiet run keeps their goal: a machine too busy to keep it without a flood
// cannot tell what the flood costs.
// Run it on an X display:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/osc_flood/bench_osc_flood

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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
constexpr int kHandledSenders = 2;
constexpr double kHandledPerSecond = 50000;
constexpr double kCommandsPerSecond = 10;
constexpr int kBlobBytes = 60000;
constexpr double kGapGoalMs = 100;
constexpr double kCommandSeconds = 10;
constexpr double kLatenessGoalMs = 100;
constexpr double kMemoryGoalMb = 20;
// After a run, what is still on its way takes effect within this, or is late.
constexpr double kSettleSeconds = 1.5;

// The real commands, over and over: what each is sent as, the transport calls the engine journals for
// it, and when it leaves within its cycle of four (a tenth of a second apart on average).
struct RealCommand {
    const char* address;
    std::vector<std::string> calls;
    std::chrono::milliseconds offset;
};

const std::vector<RealCommand>& RealCommands()
{
    using std::chrono::milliseconds;
    static const std::vector<RealCommand> commands{
        {"/vemo/song/2/play", {"LoadSong", "Play"}, milliseconds(0)},
        {"/vemo/stop", {"Stop"}, milliseconds(200)},
        {"/vemo/play", {"Stop", "Play"}, milliseconds(202)},
        {"/vemo/song/1/play", {"LoadSong", "Play"}, milliseconds(300)},
    };
    return commands;
}

const RealCommand& CommandAt(int index)
{
    return RealCommands()[static_cast<std::size_t>(index) % RealCommands().size()];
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

// Sends the bad flood for `seconds`, each kind at its pace.
void BadFlood(std::uint16_t port, double seconds)
{
    Sender sender(port);
    const QByteArray undecodable("#bundle\0", 8);
    const QByteArray unknown = vemo::osc::BuildOscDatagram("/vemo/nosuch/play 1");
    const QByteArray blob
        = vemo::osc::BuildOscDatagram("/vemo/volume") + QByteArray(",b\0\0", 4) + QByteArray("\0\0\xea\x60", 4)
        + QByteArray(kBlobBytes, 'x');
    long long bad = 0;
    long long blobs = 0;
    const auto start = Clock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        for (; bad < static_cast<long long>(elapsed * kBadPerSecond); ++bad)
            sender.Send(bad % 2 == 0 ? undecodable : unknown);
        for (; blobs < static_cast<long long>(elapsed * kBlobsPerSecond); ++blobs)
            sender.Send(blob);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Sends one sender's share of the handled flood for `seconds`; returns how many it sent.
long long HandledFlood(std::uint16_t port, double seconds, int senderIndex)
{
    Sender sender(port);
    const QByteArray otherShow = vemo::osc::BuildOscDatagram("/vemo/show/another_show/song/1/play");
    const QByteArray missingSong = vemo::osc::BuildOscDatagram("/vemo/song/999/play");
    long long sent = 0;
    const auto start = Clock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        for (; sent < static_cast<long long>(elapsed * kHandledPerSecond); ++sent) {
            if (sent % 100 == 50)
                sender.Send(otherShow);
            else if (sent % 100 == 99)
                sender.Send(missingSong);
            else
                sender.Send(vemo::osc::BuildOscDatagram(
                    QString("/vemo/volume %1").arg(-0.001 * static_cast<double>(sent % 20000) - senderIndex)));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return sent;
}

// Sends the real commands for `seconds` at their moments; returns when each left.
std::vector<Clock::time_point> SendRealCommands(std::uint16_t port, double seconds)
{
    Sender sender(port);
    const int count = static_cast<int>(std::min(seconds, kCommandSeconds) * kCommandsPerSecond);
    const auto cycles = static_cast<int>(RealCommands().size());
    const auto cycle = std::chrono::milliseconds(static_cast<long long>(1000.0 * cycles / kCommandsPerSecond));
    std::vector<Clock::time_point> sent;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + cycle * (i / cycles) + CommandAt(i).offset);
        sent.push_back(Clock::now());
        sender.Send(vemo::osc::BuildOscDatagram(CommandAt(i).address));
    }
    return sent;
}

// What one run (quiet or flooded) measured.
struct Run {
    int sent = 0;
    // The real commands whose calls the journal holds, in the order sent, before the first that differs.
    int applied = 0;
    // Calls past the expected ones, or a call that differs: something was lost, reordered or added.
    bool mismatch = false;
    double latestMs = 0;
    double residentMb = 0;
    double gapMs = 0;
    long long frames = 0;
    double answerMs = 0;
    long long handledSent = 0;
};

// Matches the transport calls journaled since `from` against the real commands sent, in order: each
// command's moment of effect is its last call's.
void Match(const std::vector<JournalWatch::Seen>& calls, std::size_t from,
           const std::vector<Clock::time_point>& sent, Run& run)
{
    run.sent = static_cast<int>(sent.size());
    std::size_t next = from;
    for (int i = 0; i < run.sent; ++i) {
        bool complete = true;
        for (const std::string& call : CommandAt(i).calls) {
            if (next >= calls.size() || calls[next].call != call) {
                complete = false;
                break;
            }
            ++next;
        }
        if (!complete) {
            run.mismatch = next < calls.size();
            return;
        }
        ++run.applied;
        run.latestMs = std::max(
            run.latestMs, std::chrono::duration<double, std::milli>(calls[next - 1].at - sent[static_cast<std::size_t>(i)]).count());
    }
    run.mismatch = next < calls.size();
}

// Runs the real commands for `seconds`, with the floods when `flood`, while the window's frames are
// measured, its thread asked for an answer and the program's memory read every tenth of a second.
std::optional<Run> Measure(Program& program, const JournalWatch& journal, std::uint16_t port, double seconds, bool flood)
{
    Run run;
    const std::size_t from = journal.Calls().size();
    program.StartMeasuring();
    std::vector<Clock::time_point> sent;
    std::thread commands([&] { sent = SendRealCommands(port, seconds); });
    std::vector<std::thread> floods;
    std::vector<long long> handled(kHandledSenders, 0);
    if (flood) {
        floods.emplace_back([&] { BadFlood(port, seconds); });
        for (int i = 0; i < kHandledSenders; ++i)
            floods.emplace_back([&, i] { handled[static_cast<std::size_t>(i)] = HandledFlood(port, seconds, i); });
    }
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
    for (const long long count : handled)
        run.handledSent += count;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    Match(journal.Calls(), from, sent, run);
    return run;
}

const char* Verdict(bool counts, bool met)
{
    return !counts ? "not counted, the quiet run misses the goal already" : met ? "met" : "missed";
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
    std::printf("flood: %.0f small bad messages/s (half undecodable, half unknown addresses), %.0f blobs of %d "
                "bytes/s; %d senders of %.0f handled messages/s each (98%% level changes, 1%% another show's song, "
                "1%% a missing song); %.0f real commands/s among them for at most %.0f s; for %.0f s; net.core.rmem_max %s bytes\n",
                kBadPerSecond, kBlobsPerSecond, kBlobBytes, kHandledSenders, kHandledPerSecond, kCommandsPerSecond,
                kCommandSeconds, seconds,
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
    const JournalWatch journal(journalPath);
    Sender(port).Send(vemo::osc::BuildOscDatagram("/vemo/play"));
    QThread::sleep(mode.Short() ? 1 : 3);

    const std::optional<Run> quiet = Measure(program, journal, port, seconds, false);
    const qsizetype errorBefore = program.StandardError().count('\n');
    const auto errorFrom = Clock::now();
    const std::optional<Run> flooded = quiet ? Measure(program, journal, port, seconds, true) : std::nullopt;
    const QByteArray errorText = program.StandardError();
    // The flood, the moments after it and the measurement's own time: as long as the lines were counted.
    const double errorSeconds = std::chrono::duration<double>(Clock::now() - errorFrom).count();
    const qsizetype errorLines = errorText.count('\n') - errorBefore;
    if (!quiet || !flooded) {
        std::fprintf(stderr, "The program stopped answering\n");
        return 1;
    }

    std::printf("window drawn with %s\n", graphics->c_str());
    std::printf("handled flood: %lld messages sent\n", flooded->handledSent);
    bool correct = true;
    for (const auto& [name, run] : {std::pair{"quiet", *quiet}, std::pair{"flood", *flooded}}) {
        const bool all = run.applied == run.sent && !run.mismatch;
        correct = correct && all;
        std::printf("real commands, %s: %d sent, %d applied in the order sent%s (goal: all, in order): %s\n", name,
                    run.sent, run.applied, run.mismatch ? ", then calls that differ" : "", all ? "met" : "missed");
    }
    // Without a flood the program must keep a goal itself, or this machine (busy with other work) cannot
    // tell whether the flood costs it: such a run is reported and not counted.
    const bool latenessCounts = quiet->latestMs <= kLatenessGoalMs;
    const bool latenessMet = flooded->latestMs <= kLatenessGoalMs;
    std::printf("latest real command after it was sent: quiet %.1f ms, flood %.1f ms (goal at most %.0f ms): %s\n",
                quiet->latestMs, flooded->latestMs, kLatenessGoalMs, Verdict(latenessCounts, latenessMet));
    const bool memoryMet = flooded->residentMb <= quiet->residentMb + kMemoryGoalMb;
    std::printf("largest resident memory: quiet %.1f MB, flood %.1f MB (goal at most %.0f MB more): %s\n",
                quiet->residentMb, flooded->residentMb, kMemoryGoalMb, memoryMet ? "met" : "missed");
    const bool gapCounts = quiet->gapMs <= kGapGoalMs;
    const bool gapMet = flooded->gapMs <= kGapGoalMs;
    std::printf("longest frame gap: quiet %.1f ms (%lld frames), flood %.1f ms (%lld frames) (goal at most %.0f ms): "
                "%s\n",
                quiet->gapMs, quiet->frames, flooded->gapMs, flooded->frames, kGapGoalMs, Verdict(gapCounts, gapMet));
    std::printf("longest answer of the window's thread: quiet %.1f ms, flood %.1f ms\n", quiet->answerMs,
                flooded->answerMs);
    // A line a second at most, and the first line at once.
    const bool errorMet = static_cast<double>(errorLines) <= std::ceil(errorSeconds) + 1;
    std::printf("standard error during the flood: %lld lines in %.1f s (goal about one a second): %s\n",
                static_cast<long long>(errorLines), errorSeconds, errorMet ? "met" : "missed");
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    if (!correct) {
        std::fprintf(stderr, "Real commands were lost, reordered or joined by others\n");
        return 1;
    }
    const bool met = (latenessMet || !latenessCounts) && memoryMet && (gapMet || !gapCounts) && errorMet;
    if (!errorMet) {
        // What was written, so that a miss shows whose lines they were.
        const QList<QByteArray> lines = errorText.split('\n');
        for (qsizetype i = errorBefore; i < lines.size(); ++i)
            std::fprintf(stderr, "%.200s\n", lines[i].constData());
    }
    if (!met)
        std::fprintf(stderr, "Missed:%s%s%s%s\n", latenessCounts && !latenessMet ? " lateness" : "",
                     memoryMet ? "" : " memory", gapCounts && !gapMet ? " frame gap" : "", errorMet ? "" : " standard error");
    return mode.Status(met);
}
