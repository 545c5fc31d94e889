// Times the program's start-up: from the start of the process to the main window's first frame, and
// the resident set (VmRSS) at that frame, against a bare Qt Quick program with one 1366 x 768
// ApplicationWindow in the Basic style. The program starts on the demo show with its files up to date
// (no download) and an OSC listen port of its own; both programs get private data, config and runtime
// folders. Only a clean start counts: a run fails when anything was written on standard error before
// its first frame, or when another window (a dialog) was open then. 10 alternating runs of each;
// medians, ratios and goals printed (time at most 1.5, memory at most 1.45 times the bare program).
// Run it on an X display with a screen wider than the window:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/startup/bench_startup

#include "program_runs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 10;
constexpr double kTimeGoal = 1.5;
constexpr double kMemoryGoal = 1.45;

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Sample {
    double milliseconds = 0.0;
    double megabytes = 0.0;
};

// Runs one program to its first frame. Its standard error goes to `errorFile`, of which the program
// reports how much was written before that frame.
std::optional<Sample> Run(const char* program, const QString& errorFile)
{
    QProcess process;
    process.setStandardErrorFile(errorFile);
    const long long started = MonotonicNanoseconds();
    process.start(program, {});
    const bool ended = process.waitForFinished(60000);
    QFile errors(errorFile);
    const QByteArray errorText = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not end normally:\n%s\n", program, errorText.constData());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    std::optional<Sample> sample;
    long long errorBytes = -1;
    QList<QByteArray> otherWindows;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields[0] == "first-frame") {
            sample = Sample{(fields[1].toLongLong() - started) / 1e6, fields[2].toLongLong() / 1024.0};
            errorBytes = fields[3].toLongLong();
        } else if (line.startsWith("other-window ")) {
            otherWindows.append(line.mid(13));
        }
    }
    if (!sample) {
        std::fprintf(stderr, "%s reported no first frame\n", program);
        return std::nullopt;
    }
    if (errorBytes != 0) {
        std::fprintf(stderr, "%s wrote on standard error before its first frame:\n%s\n", program,
                     errorText.left(errorBytes < 0 ? errorText.size() : errorBytes).constData());
        return std::nullopt;
    }
    if (!otherWindows.isEmpty()) {
        std::fprintf(stderr, "%s had another window open at its first frame: \"%s\"\n", program,
                     otherWindows.join("\", \"").constData());
        return std::nullopt;
    }
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    bench::UsePrivateFolders(root);
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        std::fprintf(stderr, "No DISPLAY: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"\n");

    const std::filesystem::path dataDirectory = bench::ProgramDataFolder(root);
    if (!bench::PrepareUpToDateDemo(dataDirectory)) {
        std::fprintf(stderr, "The demo show could not be brought up to date\n");
        return 1;
    }
    bench::WriteOwnOscPort(dataDirectory);
    const QString errorFile = root.filePath("stderr.txt");

    std::vector<double> programTimes, programMemory, bareTimes, bareMemory;
    for (int round = 0; round < kRounds; ++round) {
        const bool programFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool program = (turn == 0) == programFirst;
            const std::optional<Sample> sample = Run(program ? TOLBRIN_STARTUP : BARE_STARTUP, errorFile);
            if (!sample)
                return 1;
            (program ? programTimes : bareTimes).push_back(sample->milliseconds);
            (program ? programMemory : bareMemory).push_back(sample->megabytes);
        }
    }

    const double timeRatio = Median(programTimes) / Median(bareTimes);
    const double memoryRatio = Median(programMemory) / Median(bareMemory);
    std::printf("first frame: program %.1f ms, bare Qt Quick %.1f ms, ratio %.2f (goal at most %.2f)\n",
                Median(programTimes), Median(bareTimes), timeRatio, kTimeGoal);
    std::printf("VmRSS then:  program %.1f MB, bare Qt Quick %.1f MB, ratio %.2f (goal at most %.2f)\n",
                Median(programMemory), Median(bareMemory), memoryRatio, kMemoryGoal);
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
    return 0;
}
