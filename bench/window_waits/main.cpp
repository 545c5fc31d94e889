// Whether the main window keeps answering the desk while it saves, shares, downloads and lists a
// show's event logs, on a slow web service. The main window (the program's own controller and QML,
// on the X display with Qt Quick's OpenGL renderer) plays song 1 of a generated show of 40 songs
// with 10,080 events (a log of 2.8 MB, its events heavier than a production's 1.9 MB of as many),
// the stand-in web service answering every request, download and upload after 300 ms
// (VEMO_WEB_LATENCY_MS). A desk sends /vemo/pause and /vemo/play over UDP to the program's OSC server, one each second in turn; each command's moment of
// effect is the moment its engine call (Pause or Continue; Play) appears in the engine's journal
// (VEMO_STANDIN_JOURNAL). A one-pixel item animates on the main window without pause, so that the
// window draws every frame even while the show is paused, and the window's thread has to take part
// in each: a gap between two frames is a time the window's thread did not answer.
// Rows: the show folder holding 1, 80 and 160 local versions of the log (1 and 20 in a short run), as
// a production's month of saves leaves them: the version the company shares (2.0, which the service
// holds) and saves made on it (2.1 and on). For each count, the service is put back as it was before
// the rows, so that the versions the Share rows uploaded do not lengthen the next count's server
// list. For each count, the work a user starts from the window, repeated for 4 s (2 s in a short
// run), and in a full run at least fifteen times for Save and the manager, whose medians are compared:
// - open the log manager (View Past Logs), timed from the click until the window's thread is free
//   again, and left open for a second while the service's answers come, then closed;
// - Save, timed from the click to its SaveCompleted;
// - Share, timed from the click until the window has taken the upload's answer;
// - Download Latest Log, timed from the click until the window has loaded the log and taken the
//   service's answer about it.
// Each one's new log file is removed afterwards (untimed), so that every repetition finds the same
// versions, and the window runs on for a second before the next, as between a user's clicks. Before
// the rows, a quiet row with nothing started measures the machine itself.
// A row's first repetition does once what the later ones do not: the first opening of the manager
// after the versions changed lists the folder anew and reads the header of each file it has not seen
// (the later ones find the folder unchanged, as a user's next look after a load does), and the run's
// very first opening (with one version) shows the window for the first time. With the two
// repetitions that fit in 4 s a median is half that one-off work, different on the two sides of the
// ratio; many repetitions make it a repetition's own. An opening also waits a few milliseconds more
// or less for the X server's answer to the window's showing, with one version as with hundreds:
// fifteen repetitions keep that out of the median. Each row's first time is shown beside it.
// Goals: in every row, the longest frame gap and every desk command's lateness at most 100 ms; the
// median Save and the median manager opening with the most versions at most 1.5 times the same with
// one (the same work on both sides: a Save of the same log; an opening of the same show). Frame gap
// and lateness goals count only when the quiet row keeps them: a machine too busy to keep them with
// nothing started cannot tell what the work costs.
// Run it on an X display:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/window_waits/bench_window_waits

#include "app/data_directory.h"
#include "app/tolbrin_player_factory.h"
#include "main_window/musical_main_controller.h"

#include "bench_support.h"
#include "desk.h"
#include "frame_gap_clock.h"
#include "goals.h"
#include "journal_watch.h"
#include "program_runs.h"

#include <vemo_core/change_log_header.h>
#include <vemo_core/types.h>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_tolbrin2_uiPlugin)

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vemo::qt::MusicalMainController;

constexpr int kSongs = 40;
constexpr int kBars = 400;
// Of each of the twelve kinds in every song: 40 x 12 x 21 = 10,080 events.
constexpr int kEachKind = 21;
constexpr const char* kLatencyMs = "300";
constexpr double kGapGoalMs = 100;
constexpr double kLatenessGoalMs = 100;
constexpr double kRatioGoal = 1.5;
// How far past its goal a frame gap or a desk command's lateness fails a short run: one round on a busy
// machine of two cores draws a dialog's first frame or saves a 2.8 MB log in several hundred
// milliseconds; a window held for a second, as one service question per version held it, fails it.
constexpr double kWaitGrossFactor = 10.0;
// How many times a full run times each work whose medians are compared, at least.
constexpr std::size_t kLeastComparedTimes = 15;
// How long the log manager stays open after each opening, its service answers arriving meanwhile.
constexpr auto kManagerOpen = std::chrono::seconds(1);
// Between two repetitions of a work the window runs on, as between a user's clicks.
constexpr auto kBetweenClicks = std::chrono::seconds(1);
// What a user's work may take at most here before the run gives up on it.
constexpr auto kLongestWork = std::chrono::seconds(120);
// A desk command that has not taken effect this long after it was sent is counted as this late.
constexpr auto kCommandSettle = std::chrono::milliseconds(2500);

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The median of a row's times; 0 for the quiet row, which times nothing.
double Median(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : bench::Summarize(values, 50).median;
}

// Lets the window's thread run its events until `done` holds; false when `limit` passed first.
bool RunUntil(const std::function<bool()>& done, Clock::duration limit = kLongestWork)
{
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void RunFor(Clock::duration duration)
{
    const auto until = Clock::now() + duration;
    RunUntil([until] { return Clock::now() >= until; });
}

// The show folder's log files.
std::set<fs::path> Logs(const fs::path& folder)
{
    std::set<fs::path> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".logdata")
            logs.insert(entry.path());
    }
    return logs;
}

// The show folder's newest log by its file name's version: after a Share, the version it shared.
fs::path NewestLog(const fs::path& folder)
{
    const auto version = [](const fs::path& file) {
        const std::string stem = file.stem().string();
        const std::string number = stem.substr(stem.rfind('-') + 1);
        const std::size_t dot = number.find('.');
        return std::pair{std::stoi(number.substr(0, dot)), std::stoi(number.substr(dot + 1))};
    };
    const std::set<fs::path> logs = Logs(folder);
    return *std::max_element(logs.begin(), logs.end(),
                             [&](const fs::path& a, const fs::path& b) { return version(a) < version(b); });
}

// Runs `work` off the window's thread while the window runs on.
void RunBeside(const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    RunUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    done.get();
}

// Leaves `count` versions of the show's log in the show folder: `shared` (the version the service
// holds, as the company's last Share left it) and saves made on it, its minor versions 1 and on, each
// saying its version in its name and in its header. The service is put back as `savedService` holds
// it. False when `shared` does not begin with a whole version's header.
bool KeepVersions(const fs::path& folder, const fs::path& shared, int count, const fs::path& service,
                  const fs::path& savedService)
{
    bool kept = false;
    RunBeside([&] {
        for (const fs::path& file : Logs(folder))
            fs::remove(file);
        std::ifstream in(shared, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The writer puts the version first: the header's is the first minor number.
        const std::string wholeMinor = "\"minor\": 0";
        const std::size_t at = bytes.find(wholeMinor);
        if (at == std::string::npos || at > 200)
            return;
        const std::string stem = shared.stem().string();
        const std::string major = stem.substr(0, stem.rfind('.') + 1);
        for (int minor = 0; minor < count; ++minor) {
            std::string save = bytes;
            save.replace(at, wholeMinor.size(), "\"minor\": " + std::to_string(minor));
            std::ofstream(folder / (major + std::to_string(minor) + ".logdata"), std::ios::binary) << save;
        }
        fs::remove_all(service);
        fs::copy(savedService, service, fs::copy_options::recursive);
        kept = true;
    });
    // A show folder's versions were written days before: long enough ago that the version reader keeps
    // what it read of each (ChangeLogHeaders), as it does for a user's.
    RunFor(CL::ChangeLogHeaders::kSettle);
    return kept;
}

// One row: what a user starts from the window, repeated for the row's time.
struct Work {
    const char* name;
    // Starts the work from the window; returns once its part on the window's thread has run.
    std::function<void(MusicalMainController&)> start;
    // Whether what it started has ended.
    std::function<bool(const MusicalMainController&)> ended;
    // Runs after it ended, untimed.
    std::function<void(MusicalMainController&)> after;
    // Whether its median with the most versions is held against its median with one.
    bool compared = false;
};

bool ServiceIdle(const MusicalMainController& window)
{
    return !window.WaitingForService() && window.RunningTransfer().empty();
}

std::vector<Work> Works(bool& saved)
{
    return {
        {"open the log manager", [](MusicalMainController& window) { window.ShowChangelogManager_(); },
         [](const MusicalMainController&) { return true; },
         [](MusicalMainController& window) {
             RunFor(kManagerOpen);
             window.ChangelogManagerClosing_();
         },
         true},
        {"Save", [&saved](MusicalMainController& window) { saved = false, window.onSaveButton(); },
         [&saved](const MusicalMainController&) { return saved; }, [](MusicalMainController&) {}, true},
        {"Share", [](MusicalMainController& window) { window.onSaveAndUploadButton(); }, ServiceIdle,
         [](MusicalMainController&) {}},
        {"Download Latest Log", [](MusicalMainController& window) { window.GetLatestLogClicked_(); }, ServiceIdle,
         [](MusicalMainController&) {}},
    };
}

struct Row {
    std::string name;
    int versions = 0;
    Clock::time_point from;
    Clock::time_point to;
    std::vector<double> timesMs;
    double gapMs = 0;
    long long frames = 0;
    double latestMs = 0;
    int commands = 0;
};

// Repeats `work` for `duration`, at least `leastTimes` times, each time from the same show folder:
// what it wrote is removed again. Nothing when the work did not end.
std::optional<Row> Measure(MusicalMainController& window, FrameGapClock& frames, const fs::path& folder,
                           const Work& work, int versions, Clock::duration duration, std::size_t leastTimes)
{
    Row row;
    row.name = work.name;
    row.versions = versions;
    const std::set<fs::path> before = Logs(folder);
    row.from = Clock::now();
    frames.Restart();
    do {
        const auto started = Clock::now();
        work.start(window);
        if (!RunUntil([&] { return work.ended(window); }))
            return std::nullopt;
        row.timesMs.push_back(Milliseconds(Clock::now() - started));
        work.after(window);
        RunUntil([&] { return ServiceIdle(window); });
        for (const fs::path& file : Logs(folder)) {
            if (before.count(file) == 0)
                fs::remove(file);
        }
        RunFor(kBetweenClicks);
    } while (Clock::now() - row.from < duration || row.timesMs.size() < leastTimes);
    row.to = Clock::now();
    row.gapMs = frames.LongestMs();
    row.frames = frames.Frames();
    return row;
}

// The desk's commands sent during each row, against the journal: each is late by the time from its
// sending to the first of its calls after it that the journal shows, in the order sent.
void JudgeCommands(const std::vector<Desk::Sent>& sent, const std::vector<JournalWatch::Seen>& calls,
                   std::vector<Row>& rows)
{
    std::size_t next = 0;
    for (const Desk::Sent& command : sent) {
        while (next < calls.size()
               && (calls[next].at < command.at || command.calls.count(calls[next].call) == 0))
            ++next;
        const double lateMs = next < calls.size() ? Milliseconds(calls[next].at - command.at)
                                                  : Milliseconds(kCommandSettle);
        if (next < calls.size())
            ++next;
        for (Row& row : rows) {
            if (command.at >= row.from && command.at <= row.to) {
                ++row.commands;
                row.latestMs = std::max(row.latestMs, lateMs);
            }
        }
    }
}

// The main window's QQuickWindow, once it has shown a frame.
QQuickWindow* MainWindow()
{
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        auto* window = qobject_cast<QQuickWindow*>(shown);
        if (window != nullptr && window->title().startsWith("Tol|brin - ") && window->isExposed())
            return window;
    }
    return nullptr;
}

// The one-pixel item that moves on every frame, animated on the window's thread.
constexpr const char* kHeartbeat = R"(
import QtQuick
Rectangle {
    width: 1; height: 1; color: "#010101"
    NumberAnimation on x { from: 0; to: 1; duration: 500; loops: Animation.Infinite }
}
)";

void WriteServiceCredential(const fs::path& service, const std::string& credential)
{
    fs::create_directories(service);
    const QJsonObject tokens{{QString::fromStdString(credential), "bench"}};
    std::ofstream(service / "credentials.json")
        << QJsonDocument(QJsonObject{{"tokens", tokens}}).toJson().toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "No DISPLAY: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"\n");
        return 1;
    }
    const std::vector<int> versionCounts = mode.Short() ? std::vector<int>{1, 20} : std::vector<int>{1, 80, 160};
    const auto rowTime = std::chrono::seconds(mode.Short() ? 2 : 4);
    QTemporaryDir root;
    bench::UseDisplayOpenGl(root);
    const fs::path service = fs::path(root.path().toStdString()) / "service";
    WriteServiceCredential(service, "bench-credential");
    qputenv("VEMO_WEB_BASE", QUrl::fromLocalFile(QString::fromStdString(service.string())).toEncoded());
    qputenv("VEMO_WEB_LATENCY_MS", kLatencyMs);
    qunsetenv("VEMO_WEB_THROTTLE_BPS");
    const QString journalPath = root.filePath("journal.txt");
    qputenv("VEMO_STANDIN_JOURNAL", journalPath.toUtf8());
    QGuiApplication app(argc, argv);
    vemo::core::RegisterQtMetaTypes();
    Q_INIT_RESOURCE(vemo_images);

    vemo::qt::TolbrinPlayerFactory factory;
    const fs::path dataDirectory = vemo::ProductDataDirectory(factory.productKey);
    std::vector<bench::SongSpec> songs;
    for (int song = 1; song <= kSongs; ++song) {
        songs.push_back({std::to_string(song), kBars, [](CL::SongDocument& events) {
                             bench::FillEveryKind(events, kBars, kEachKind);
                         }});
    }
    const fs::path folder =
        bench::InstallAsCurrentShow(bench::WriteShow(root, songs), dataDirectory, "bench-credential");
    const std::uint16_t port = bench::WriteOwnOscPort(dataDirectory);
    std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
    const double logMegabytes = static_cast<double>(fs::file_size(folder / "Bench-1.0.logdata")) / 1e6;
    std::printf("show: %d songs, %d events, a log of %.2f MB; the service answers after %s ms\n", kSongs,
                kSongs * 12 * kEachKind, logMegabytes, kLatencyMs);

    QQmlApplicationEngine qml;
    qml.addImportPath("qrc:/qt/qml");
    MusicalMainController window(&qml, &factory);
    bool saved = false;
    QObject::connect(&window, &MusicalMainController::SaveCompleted, [&saved] { saved = true; });
    if (!RunUntil([] { return MainWindow() != nullptr; }, std::chrono::seconds(bench::kFirstWindowSeconds))) {
        std::fprintf(stderr, "The main window did not show\n");
        return 1;
    }
    QQuickWindow& shown = *MainWindow();
    const std::unique_ptr<QQuickItem> heartbeat = bench::MakeHost(qml, kHeartbeat, "qrc:/bench/Heartbeat.qml");
    if (!heartbeat)
        return 1;
    heartbeat->setParentItem(shown.contentItem());
    FrameGapClock frames(shown);
    const JournalWatch journal(journalPath, {"Pause", "Continue", "Play"});

    // The service holds a shared log to download, and the start has asked about the loaded one.
    window.onSaveAndUploadButton();
    if (!RunUntil([&] { return ServiceIdle(window); })) {
        std::fprintf(stderr, "The first share did not end\n");
        return 1;
    }
    const fs::path newest = NewestLog(folder);
    const fs::path shared = fs::path(root.path().toStdString()) / newest.filename();
    const fs::path savedService = fs::path(root.path().toStdString()) / "service-shared";
    RunBeside([&] {
        fs::copy_file(newest, shared);
        fs::copy(service, savedService, fs::copy_options::recursive);
    });
    std::printf("the service holds %s\n", shared.filename().c_str());
    window.Play_();
    Desk desk(port);
    RunFor(std::chrono::seconds(1));

    std::vector<Row> rows;
    Row quiet;
    quiet.name = "quiet: nothing started";
    quiet.versions = 1;
    quiet.from = Clock::now();
    frames.Restart();
    RunFor(rowTime);
    quiet.to = Clock::now();
    quiet.gapMs = frames.LongestMs();
    quiet.frames = frames.Frames();
    rows.push_back(quiet);
    const std::vector<Work> works = Works(saved);
    for (const int versions : versionCounts) {
        if (!KeepVersions(folder, shared, versions, service, savedService)) {
            std::fprintf(stderr, "%s does not begin with its version\n", shared.c_str());
            return 1;
        }
        for (const Work& work : works) {
            const std::size_t leastTimes = work.compared && !mode.Short() ? kLeastComparedTimes : 1;
            const std::optional<Row> row = Measure(window, frames, folder, work, versions, rowTime, leastTimes);
            if (!row) {
                std::fprintf(stderr, "%s with %d versions did not end\n", work.name, versions);
                return 1;
            }
            rows.push_back(*row);
        }
    }
    RunFor(kCommandSettle);
    const std::vector<Desk::Sent> sent = desk.Stop();
    JudgeCommands(sent, journal.Calls(), rows);

    std::printf("\n%-24s %8s %6s %12s %12s %16s %9s %9s\n", "row", "versions", "times", "median ms", "frame gap ms",
                "latest command ms", "commands", "first ms");
    for (const Row& row : rows) {
        std::printf("%-24s %8d %6zu %12.1f %12.1f %16.1f %9d %9.1f\n", row.name.c_str(), row.versions,
                    row.timesMs.size(), Median(row.timesMs), row.gapMs, row.latestMs, row.commands,
                    row.timesMs.empty() ? 0.0 : row.timesMs.front());
    }
    std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());

    bench::Goals goals;
    const bool gapCounts = rows.front().gapMs <= kGapGoalMs;
    const bool latenessCounts = rows.front().latestMs <= kLatenessGoalMs;
    if (!gapCounts || !latenessCounts)
        std::printf("the quiet row misses a goal already: the rows' frame gaps or lateness do not count\n");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string name = rows[i].name + ", " + std::to_string(rows[i].versions) + " versions";
        goals.AtMost(name + ": longest frame gap (ms)", rows[i].gapMs, kGapGoalMs, gapCounts, kWaitGrossFactor);
        goals.AtMost(name + ": latest desk command (ms)", rows[i].latestMs, kLatenessGoalMs, latenessCounts,
                     kWaitGrossFactor);
        goals.Judge(name + ": a desk command during it", rows[i].commands > 0);
    }
    for (const Work& work : works) {
        if (!work.compared)
            continue;
        const char* timed = work.name;
        const auto with = [&](int versions) {
            for (const Row& row : rows) {
                if (row.name == timed && row.versions == versions)
                    return Median(row.timesMs);
            }
            return 0.0;
        };
        const int most = versionCounts.back();
        const double ratio = with(most) / std::max(with(1), 1e-3);
        std::printf("%s: median %.1f ms with %d versions, %.1f ms with 1: ratio %.2f\n", timed, with(most), most,
                    with(1), ratio);
        goals.AtMost(std::string(timed) + ": " + std::to_string(most) + " versions / 1", ratio, kRatioGoal);
    }
    return goals.Finish(mode);
}
