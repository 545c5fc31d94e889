// Times one save's road through the main window over a generated song of 400 bars with 300 events
// in all, 25 of each kind spread over the song (bench::FillEveryKind), in a show folder of 300 event
// logs, offscreen, on the simulated engine's manual clock: (a) onSaveButton() up to its
// SaveCompleted() (the log is written off the window's thread, which runs its events meanwhile),
// against (b) the engine's bare SaveChangelog() and LoadNewChangeLog() in the same run. Each run's new file is removed again (untimed), so every run scans the same 300 files, written
// (as a user's are) well before the saves. Prints the medians of 50 runs after warm-up and the ratio
// of (a) to (b) against the goal of at most 1.5; a full run exits 1 when it is missed, a short run
// when it is missed grossly (goals.h).

#include "app/data_directory.h"
#include "app/tolbrin_player_factory.h"
#include "main_window/musical_main_controller.h"

#include "bench_support.h"
#include "goals.h"

#include <vemo_core/change_log_header.h>
#include <vemo_core/types.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_tolbrin2_uiPlugin)

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBars = 400;
constexpr int kEachKind = 25;
constexpr int kLogFiles = 300;
constexpr int kRuns = 50;
constexpr int kWarmUp = 5;
constexpr double kGoal = 1.5;
// The highest of the generated logs is 1.44, so every save writes 1.45.
const char* const kSavedName = "Bench-1.45.logdata";

// The generated show as the current show of the product's data folder, with copies of its log
// under versions 0.1 to 0.255 and 1.1 to 1.44 beside its 1.0. Returns the show folder.
fs::path InstallShow(const QTemporaryDir& root, const fs::path& dataDirectory)
{
    const fs::path written = bench::WriteShow(root, kBars, [](CL::SongDocument& events) {
        bench::FillEveryKind(events, kBars, kEachKind);
    });
    const fs::path folder = bench::InstallAsCurrentShow(written, dataDirectory, "bench");
    for (int file = 1; file < kLogFiles; ++file) {
        const int major = file <= 255 ? 0 : 1;
        const int minor = file <= 255 ? file : file - 255;
        fs::copy_file(folder / "Bench-1.0.logdata",
                      folder / ("Bench-" + std::to_string(major) + "." + std::to_string(minor) + ".logdata"));
    }
    return folder;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Microseconds from the start of `work` to the moment it sets `finished`; nullopt when it does not.
// The time from `work`'s start until `finished` is set; the window's thread runs its events meanwhile, as
// the main window's save is written off it and ends on it. Nothing when it has not finished within a minute.
std::optional<double> Timed(const std::function<void()>& work, Clock::time_point& finished)
{
    finished = Clock::time_point();
    const Clock::time_point start = Clock::now();
    work();
    while (finished == Clock::time_point() && Clock::now() - start < std::chrono::minutes(1))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (finished == Clock::time_point())
        return std::nullopt;
    return std::chrono::duration<double, std::micro>(finished - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QTemporaryDir root;
    bench::UseOffscreenSoftware(root);
    qputenv("VEMO_STANDIN_CLOCK", "manual");
    QGuiApplication app(argc, argv);
    vemo::core::RegisterQtMetaTypes();
    Q_INIT_RESOURCE(vemo_images);

    vemo::qt::TolbrinPlayerFactory factory;
    factory.oscEnabled = false;
    const fs::path folder = InstallShow(root, vemo::ProductDataDirectory(factory.productKey));
    // A show folder's logs were written days before the save that lists them: long enough ago that
    // the version reader keeps what it read of each (ChangeLogHeaders), as it does for a user's.
    std::this_thread::sleep_for(CL::ChangeLogHeaders::kSettle);
    QQmlApplicationEngine qml;
    qml.addImportPath("qrc:/qt/qml");
    vemo::qt::MusicalMainController window(&qml, &factory);
    const auto bare = bench::MakeEngine(folder);

    Clock::time_point finished;
    QObject::connect(&window, &vemo::qt::MusicalMainController::SaveCompleted, [&finished] { finished = Clock::now(); });
    const auto save = [&] { window.onSaveButton(); };
    const auto bareSave = [&] {
        bare->SaveChangelog(1, 45);
        bare->LoadNewChangeLog();
        finished = Clock::now();
    };

    std::vector<double> saves;
    std::vector<double> bareSaves;
    // A short run takes a warm-up and three rounds: the first save of a process pays for what it loads
    // once, and one round's ratio on a busy machine was 13 times the goal.
    const int warmUp = mode.Short() ? 1 : kWarmUp;
    for (int run = 0; run < warmUp + (mode.Short() ? 3 : kRuns); ++run) {
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            shown->setVisible(false);
        const std::optional<double> saveTime = Timed(save, finished);
        bench::DeliverDeferredDeletes();
        fs::remove(folder / kSavedName);
        const std::optional<double> bareTime = Timed(bareSave, finished);
        fs::remove(folder / kSavedName);
        if (!saveTime || !bareTime) {
            std::fprintf(stderr, "The save did not complete.\n");
            return 1;
        }
        if (run >= warmUp) {
            saves.push_back(*saveTime);
            bareSaves.push_back(*bareTime);
        }
    }

    const double ratio = Median(saves) / Median(bareSaves);
    std::printf("%-44s median %10.1f us\n", "save from the main window", Median(saves));
    std::printf("%-44s median %10.1f us\n", "engine's save and reload", Median(bareSaves));
    bench::Goals goals;
    const bool met = goals.AtMost("save from the main window / engine's save", ratio, kGoal);
    std::printf("ratio %.2f (goal <= %.1f): %s\n", ratio, kGoal, met ? "met" : "NOT met");
    return goals.Finish(mode);
}
