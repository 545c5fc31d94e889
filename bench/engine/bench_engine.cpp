// Plays the whole demo show on the manual clock as fast as possible with the scripted driver and
// reports simulated seconds per wall second, notifications per second and the cost of one engine
// step against its 20 ms budget (goal below 1 %: a full run exits 1 when it is missed). Works in a
// temporary data folder.

#include "goals.h"
#include "run_mode.h"

#include <vemo_demo_show/install.h>
#include <vemo_demo_show/scripted_driver.h>

#include <vemo_core/show_record.h>
#include <vemo_player_core/audio_interface.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStepMs = 20.0;

struct Run {
    double wallSeconds = 0.0;
    double showSeconds = 0.0;
    std::uint64_t notifications = 0;
    std::vector<double> stepMicros;
};

// A new engine per run on the manual clock, so show time advances only through Advance and each
// run starts from a freshly loaded show.
Run playOnce(const std::filesystem::path& showFolder, const std::filesystem::path& dataDirectory)
{
    vemo::AudioInterface::Options options;
    options.clock = vemo::AudioInterface::Options::Clock::Manual;
    vemo::AudioInterface engine(showFolder.string(), dataDirectory.string(), true, nullptr, options);
    engine.ThrowIfThreadExceptions();
    vemo::demo::ScriptedDriver driver(engine);
    Run run;
    double showMs = 0.0;
    const auto started = Clock::now();
    driver.Start();
    // The cap of one hour of show time (180000 steps of 20 ms) ends a run whose driver never
    // reports finishing.
    while (!driver.Finished() && showMs < 60 * 60 * 1000.0) {
        const auto before = Clock::now();
        // Each step's wall time includes the notifications the engine delivers during the step.
        engine.Probe().Advance(std::chrono::milliseconds(20));
        run.stepMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        showMs += kStepMs;
        // Polled after the step with the new show time, so the driver acts on the state the step
        // produced.
        driver.Poll(showMs);
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.showSeconds = showMs / 1000.0;
    run.notifications = driver.NotificationCount();
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QTemporaryDir root;
    // Both data locations point into the temporary folder, so the demo show is installed there and
    // no user data is read or changed.
    qputenv("XDG_DATA_HOME", (root.path() + "/home").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (root.path() + "/machine:/usr/share").toLocal8Bit());
    qunsetenv("VEMO_NO_DEMO");
    QCoreApplication app(argc, argv);
    const auto dataDirectory = std::filesystem::path(root.path().toStdString()) / "home" / "tolbrin";
    vemo::demo::InstallIfNoCurrentShow(dataDirectory);
    const auto showFolder = vemo::core::ShowRecordStore(dataDirectory).CurrentShowFolder();

    // Steps of all runs are pooled, so the mean and p99 below cover every run.
    const int runs = mode.Rounds(3);
    std::vector<double> steps;
    double wall = 0.0, show = 0.0;
    std::uint64_t notifications = 0;
    for (int i = 0; i < runs; ++i) {
        auto run = playOnce(showFolder, dataDirectory);
        wall += run.wallSeconds;
        show += run.showSeconds;
        notifications += run.notifications;
        steps.insert(steps.end(), run.stepMicros.begin(), run.stepMicros.end());
        // Delivers events the finished run left queued before the next engine is made.
        QCoreApplication::processEvents();
    }
    std::sort(steps.begin(), steps.end());
    double sum = 0.0;
    for (double s : steps)
        sum += s;
    const double mean = sum / static_cast<double>(steps.size());
    // The percentile is an index into the sorted pool, e.g. 9000 steps give index 8910.
    const double p99 = steps[steps.size() * 99 / 100];
    const double budgetMicros = kStepMs * 1000.0;
    std::printf("Demo show played %d times: %.1f s of show time in %.3f s of wall time\n", runs, show, wall);
    std::printf("Simulated seconds per wall second: %.0f\n", show / wall);
    std::printf("Notifications delivered per wall second: %.0f (%llu in all)\n", notifications / wall,
                static_cast<unsigned long long>(notifications));
    std::printf("Engine step incl. delivery: mean %.1f us, p99 %.1f us, max %.1f us\n", mean, p99, steps.back());
    bench::Goals goals;
    // Only the mean is judged: below 1 % of 20000 µs means at most 200 µs per step; p99 is printed
    // for information.
    const bool met = goals.AtMost("engine step mean / 20 ms budget", mean / budgetMicros, 0.01);
    std::printf("Step cost / 20 ms budget: mean %.3f %%, p99 %.3f %% (goal below 1 %%): %s\n", 100.0 * mean / budgetMicros,
                100.0 * p99 / budgetMicros, met ? "met" : "NOT met");
    return goals.Finish(mode);
}
