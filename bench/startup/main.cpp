// Times the program's start-up: from the start of the process to the main window's first frame, in
// wall time and in the process's CPU time (every thread's, user and system), and the resident set
// (VmRSS) at that frame, against a bare Qt Quick program with one 1366 x 768 ApplicationWindow in the
// Basic style, on each of Qt Quick's two backends: OpenGL (under Xvfb Mesa's llvmpipe) and software
// (QT_QUICK_BACKEND=software); each process gets its backend from its environment and prints what drew
// it. The program starts on the demo show with its files up to date (no download) and an OSC listen
// port of its own; both programs get private data, config and runtime folders. Only a clean start
// counts: a run fails when anything but one line each of the OSC cue sender and the OSC receiving
// thread (what each thread was granted, written when it starts) was written on standard error before
// its first frame, or when another window (a dialog) was open then. 10 alternating runs of each on each
// backend (one in a short run); medians printed.
// Goals, per backend (own_share.h): the program's own share of the CPU time to the first frame, its
// CPU time beyond the bare program's over the bare program's in the same run, and the megabytes it adds
// to the bare program's resident set then. The bare window's resident set is mostly the graphics
// driver's (about 110 MB on OpenGL, 42 MB on software), so a ratio to it says little of the program;
// the ratios are printed beside, as before. Memory does not change with the machine's load; the wall
// time does, many times over, and its own share with it: it is printed beside, not judged. The CPU
// time moves far less (own_share.h gives the figures).
// In the same rounds the program also starts on the demo show whose score is a 1 KB bzip2 score bomb
// (1 GiB of zeros behind a header that promises nothing), in the show folder and in the web service
// with its listed size and digest, so that the start-up check plans no download that would repair
// it; there the page walk's warning on standard error is accepted too. Its delay, the bomb's start
// beyond the program's own on the same show, is judged in CPU time as a share of the program's.
// With VEMO_BENCH_SLOWER_START=<factor> in its environment, the program's starts (not the bare
// window's) do that many times their work (first_frame.cpp): the benchmark's own check that a slower
// start fails it.
// Run it on an X display with a screen wider than the window:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/startup/bench_startup

#include "goals.h"
#include "own_share.h"
#include "program_runs.h"
#include "run_mode.h"
#include "score_archives.h"

#include <vemo_core/show_record.h>
#include <vemo_networking_http/network_api.h>
#include <vemo_security/score_package.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace {

using bench::Backend;

constexpr int kRounds = 10;

constexpr const char* kScoreName = "TheLanternKeeper.score";
constexpr int kProductType = 1;
// What the page walk says when it stops a bomb.
const QByteArray kWalkWarning = "Score archive reading stopped: too much archive data";
// How the lines of the OSC cue sender and of the OSC receiving thread begin; the rest follows what the
// system grants each thread.
const QByteArray kCueSenderLine = "OSC cue sender: ";
const QByteArray kReceiverLine = "OSC receiving thread: ";

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Sample {
    bench::startup::Start start;
    // What drew the window: "software", or "OpenGL" and its renderer.
    std::string graphics;
};

// Where the program's starts learn how many times slower to be; the bare window never does.
constexpr const char* kSlowerStart = "VEMO_BENCH_SLOWER_START";

bool DownloadPlanned(const std::filesystem::path& dataDirectory)
{
    const ShowRecordStore store(dataDirectory);
    vemo::networking::NetworkApiInterface client(vemo::networking::DefaultApiBaseAddress());
    client.SetCredentials(store.CurrentRecord().credential, kProductType);
    const auto files = client.GetAllShowFiles();
    return !files.data || !client.ValidateDownloadPlan(client.GetDownloadPlan(*files.data), store.CurrentShowFolder())->empty();
}

QByteArray ReadBytes(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool WriteBytes(const std::filesystem::path& file, const QByteArray& bytes)
{
    QFile out(QString::fromStdString(file.string()));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// The demo's score package and where the show and the web service keep it.
class DemoScore {
public:
    explicit DemoScore(const std::filesystem::path& dataDirectory)
    {
        const ShowRecordStore store(dataDirectory);
        showFile_ = store.CurrentShowFolder() / kScoreName;
        const std::filesystem::path service =
            QUrl(QString::fromStdString(vemo::networking::DefaultApiBaseAddress())).toLocalFile().toStdString();
        serviceFolder_ = service / "shows" / store.CurrentShowId();
        own_ = ReadBytes(showFile_);
        const ShowRecord& record = store.CurrentRecord();
        const std::filesystem::path packed = dataDirectory / "bomb.score";
        vemo_sec::WriteScorePackage(packed, bench::ScoreBomb(bench::Filter::Bzip2), record.keyMaterial1,
                                    record.keyMaterial2);
        bomb_ = ReadBytes(packed);
        std::filesystem::remove(packed);
    }

    qsizetype BombBytes() const { return bomb_.size(); }

    // Puts the bomb, or the show's own score, into the show folder and the web service, whose file
    // list then gives its size and digest.
    bool Use(bool bomb) const
    {
        const QByteArray& bytes = bomb ? bomb_ : own_;
        if (own_.isEmpty() || !WriteBytes(showFile_, bytes) || !WriteBytes(serviceFolder_ / "files" / kScoreName, bytes))
            return false;
        QJsonObject list = QJsonDocument::fromJson(ReadBytes(serviceFolder_ / "files.json")).object();
        QJsonArray files = list.value("files").toArray();
        for (qsizetype i = 0; i < files.size(); ++i) {
            QJsonObject entry = files[i].toObject();
            if (entry.value("name").toString() == kScoreName) {
                entry.insert("size", bytes.size());
                entry.insert("sha256", QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
                files[i] = entry;
            }
        }
        list.insert("files", files);
        return WriteBytes(serviceFolder_ / "files.json", QJsonDocument(list).toJson());
    }

private:
    std::filesystem::path showFile_;
    std::filesystem::path serviceFolder_;
    QByteArray own_;
    QByteArray bomb_;
};

// Whether what was written on standard error before the first frame is nothing but whole lines of
// the accepted warning, and at most one line each of the cue sender and the receiving thread, wherever
// they come.
bool CleanStart(const QByteArray& written, const QByteArray& accepted)
{
    if (written.isEmpty())
        return true;
    if (!written.endsWith('\n'))
        return false;
    bool senderLine = false;
    bool receiverLine = false;
    for (const QByteArray& line : written.chopped(1).split('\n')) {
        if (!senderLine && line.startsWith(kCueSenderLine))
            senderLine = true;
        else if (!receiverLine && line.startsWith(kReceiverLine))
            receiverLine = true;
        else if (accepted.isEmpty() || line != accepted)
            return false;
    }
    return true;
}

// Runs one program on `backend` to its first frame. Its standard error goes to `errorFile`, of which
// the program reports how much was written before that frame; only `accepted` lines may be there.
std::optional<Sample> Run(const char* program, Backend backend, const QString& errorFile,
                          const QByteArray& accepted = {})
{
    QProcess process;
    QProcessEnvironment environment = bench::EnvironmentFor(backend);
    if (std::string_view(program) == BARE_STARTUP)
        environment.remove(kSlowerStart);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(errorFile);
    const long long started = MonotonicNanoseconds();
    process.start(program, {});
    const bool ended = process.waitForFinished(bench::kFirstWindowSeconds * 1000);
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
    QByteArray graphics;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 5 && fields[0] == "first-frame") {
            const bench::startup::Start start{(fields[1].toLongLong() - started) / 1e6, fields[4].toLongLong() / 1e6,
                                              fields[2].toLongLong() / 1024.0};
            sample = Sample{start, {}};
            errorBytes = fields[3].toLongLong();
        } else if (line.startsWith("graphics ")) {
            graphics = line.mid(9);
        } else if (line.startsWith("other-window ")) {
            otherWindows.append(line.mid(13));
        }
    }
    if (!sample) {
        std::fprintf(stderr, "%s reported no first frame\n", program);
        return std::nullopt;
    }
    const QByteArray beforeFrame = errorText.left(errorBytes < 0 ? errorText.size() : errorBytes);
    if (errorBytes < 0 || !CleanStart(beforeFrame, accepted)) {
        std::fprintf(stderr, "%s wrote on standard error before its first frame:\n%s\n", program,
                     beforeFrame.constData());
        return std::nullopt;
    }
    if (!otherWindows.isEmpty()) {
        std::fprintf(stderr, "%s had another window open at its first frame: \"%s\"\n", program,
                     otherWindows.join("\", \"").constData());
        return std::nullopt;
    }
    sample->graphics = graphics.toStdString();
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The medians of `starts`.
bench::startup::Start Medians(const std::vector<bench::startup::Start>& starts)
{
    std::vector<double> wall, cpu, megabytes;
    for (const bench::startup::Start& start : starts) {
        wall.push_back(start.wallMilliseconds);
        cpu.push_back(start.cpuMilliseconds);
        megabytes.push_back(start.megabytes);
    }
    return {Median(wall), Median(cpu), Median(megabytes)};
}

// The start-ups of one backend, in rounds; prints its figures and goals and judges them in `goals`.
// False when a start failed.
bool RunBackend(Backend backend, const bench::RunMode& mode, const DemoScore& score, const QString& errorFile,
                bench::Goals& goals)
{
    // Each round starts the three in a turning order: the program, the program on the bomb, the bare one.
    enum Kind { Program, Bomb, Bare };
    std::vector<bench::startup::Start> starts[3];
    std::string graphics[3];
    for (int round = 0; round < mode.Rounds(kRounds); ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            const int kind = (round + turn) % 3;
            if (!score.Use(kind == Bomb))
                return false;
            const std::optional<Sample> sample = Run(kind == Bare ? BARE_STARTUP : TOLBRIN_STARTUP, backend, errorFile,
                                                     kind == Bomb ? kWalkWarning : QByteArray());
            if (!sample)
                return false;
            starts[kind].push_back(sample->start);
            graphics[kind] = sample->graphics;
        }
    }
    const bench::startup::Goal goal =
        backend == Backend::OpenGl ? bench::startup::kOpenGlGoal : bench::startup::kSoftwareGoal;
    const bench::startup::Figures figures{Medians(starts[Program]), Medians(starts[Bare]), Medians(starts[Bomb])};
    const bench::startup::Verdict own = bench::startup::Judge(figures, goal, bench::Name(backend), goals);
    const bench::startup::Start& program = figures.program;
    const bench::startup::Start& bare = figures.bare;
    const bench::startup::Start& bomb = figures.bomb;
    std::printf("\n%s backend: drawn with: program %s, bare Qt Quick %s\n", bench::Name(backend),
                graphics[Program].c_str(), graphics[Bare].c_str());
    std::printf("  first frame: program %.1f ms, bare Qt Quick %.1f ms: the program's own %.1f ms, %.2f of the bare "
                "one's; ratio %.2f\n",
                program.wallMilliseconds, bare.wallMilliseconds, program.wallMilliseconds - bare.wallMilliseconds,
                own.wallOwnShare, program.wallMilliseconds / bare.wallMilliseconds);
    std::printf("  CPU time to it: program %.1f ms, bare Qt Quick %.1f ms: the program's own %.1f ms, %.2f of the "
                "bare one's (goal at most %.2f): %s\n",
                program.cpuMilliseconds, bare.cpuMilliseconds, program.cpuMilliseconds - bare.cpuMilliseconds,
                own.ownShare, goal.ownShare, own.quick ? "met" : "missed");
    std::printf("  VmRSS then:  program %.1f MB, bare Qt Quick %.1f MB: the program's own %.1f MB (goal at most "
                "%.0f): %s; ratio %.2f\n",
                program.megabytes, bare.megabytes, own.ownMegabytes, goal.megabytes, own.small ? "met" : "missed",
                program.megabytes / bare.megabytes);
    std::printf("  score bomb (%lld bytes, bzip2): first frame %.1f ms, %.1f ms after the program's own (%.2f of "
                "it); CPU time %.1f ms, %.1f ms beyond the program's, %.2f of it (goal at most %.2f): %s; VmRSS "
                "%.1f MB\n",
                static_cast<long long>(score.BombBytes()), bomb.wallMilliseconds,
                bomb.wallMilliseconds - program.wallMilliseconds, own.bombWallShare, bomb.cpuMilliseconds,
                bomb.cpuMilliseconds - program.cpuMilliseconds, own.bombShare, goal.bombShare,
                own.bombHeld ? "met" : "missed", bomb.megabytes);
    std::printf("  load average: %s\n", bench::LoadAverage().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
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
    const DemoScore score(dataDirectory);
    if (!score.Use(true) || DownloadPlanned(dataDirectory) || !score.Use(false)) {
        std::fprintf(stderr, "The score bomb could not be put in place of the demo's score\n");
        return 1;
    }

    const QByteArray slower = qgetenv(kSlowerStart);
    if (!slower.isEmpty())
        std::printf("The program's starts do %s times their work (%s)\n", slower.constData(), kSlowerStart);
    bench::Goals goals;
    for (const Backend backend : {Backend::OpenGl, Backend::Software}) {
        if (!RunBackend(backend, mode, score, errorFile, goals))
            return 1;
    }
    std::printf("\nload average at the end: %s\n", bench::LoadAverage().c_str());
    return goals.Finish(mode);
}
