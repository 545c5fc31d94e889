// Times the start-up show download of 8 files of 32 MiB (256 MiB), unthrottled: the download
// controller with its "Downloading Show" window (offscreen, software renderer), from Download() to
// DownloadFinishedSignal, against the web library's PerformShowDownload with empty callbacks on the
// same plan. Medians of 5 alternating runs and their ratio (goal at most 1.1); also the number of
// totalProgressChanged signals (goal at most elapsed / 100 ms + 1) and the GUI thread's longest
// stall under a 10 ms timer (goal under 50 ms). A full run that misses a goal exits 1 and names it.

#include "goals.h"
#include "run_mode.h"

#include "shows/show_downloader_controller.h"

#include "bench_support.h"

#include <vemo_networking_http/network_api.h>
#include <vemo_networking_http/show_download.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

// These import the statically linked QML plugins, so the engine can resolve the modules the
// download window uses.
Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)

namespace {

constexpr int kFiles = 8;
constexpr std::size_t kFileBytes = 32u * 1024 * 1024;
constexpr int kRounds = 5;
// How far past its 50 ms a short run's longest stall may be: a stall is absolute, and a busy machine
// lengthens it (123 ms at a load of 33).
constexpr double kStallGrossFactor = 10.0;
// The same token names the credential in credentials.json, in the show record and in the client
// that fetches the plan.
const char* const kCredential = "bench-credential";

void WriteFile(const std::filesystem::path& file, const QByteArray& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
}

// A service folder holding show "bench" with kFiles files of kFileBytes each.
void WriteService(const std::filesystem::path& service)
{
    const auto show = service / "shows" / "bench";
    std::filesystem::create_directories(show / "files");
    WriteFile(service / "credentials.json",
              QJsonDocument(QJsonObject{{"tokens", QJsonObject{{kCredential, "bench"}}}}).toJson());
    QJsonArray files;
    for (int i = 0; i < kFiles; ++i) {
        // Each file is one repeated letter ('a' for file0, 'b' for file1 and so on), so the files
        // differ. The digest is taken of the very bytes written.
        QByteArray bytes(static_cast<qsizetype>(kFileBytes), char('a' + i));
        const QString name = QString("file%1.bin").arg(i);
        WriteFile(show / "files" / name.toStdString(), bytes);
        // JSON numbers are doubles in QJsonValue, hence the double for the size.
        files.append(QJsonObject{{"type", "EXTRA"},
                                 {"name", name},
                                 {"size", double(bytes.size())},
                                 {"sha256", QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}});
    }
    WriteFile(show / "files.json", QJsonDocument(QJsonObject{{"files", files}}).toJson());
}

std::unique_ptr<vemo::networking::DownloadPlan> FreshPlan(const std::filesystem::path& target)
{
    // The target is emptied and made again, so every run's plan is validated against an empty
    // folder, as the first run's is.
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    vemo::networking::NetworkApiInterface client(vemo::networking::DefaultApiBaseAddress());
    client.SetCredentials(kCredential, 1);
    // If the service returns no file list, value() throws std::bad_optional_access.
    return client.ValidateDownloadPlan(client.GetDownloadPlan(client.GetAllShowFiles().data.value()), target);
}

struct WindowRun {
    double milliseconds = 0;
    int totalReports = 0;
    double longestStallMs = 0;
};

// While the download runs, the 10 ms ticker measures the gap since its previous timeout. A gap
// well past 10 ms means the GUI thread was busy: timeouts 10 ms and then 62 ms apart leave a
// longest stall of 62 ms.
WindowRun RunWithWindow(QQmlEngine& engine, const std::filesystem::path& target)
{
    auto plan = FreshPlan(target);
    WindowRun run;
    QEventLoop loop;
    QTimer ticker;
    QElapsedTimer sinceTick;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    auto controller = std::make_unique<vemo::qt::ShowDownloaderController>(&engine, nullptr, 1,
                                                                        vemo::qt::DownloadProgress::SteadyTicks);
    // The connection is queued to the loop, so each report is counted on the GUI thread, whatever
    // thread emits it.
    QObject::connect(controller.get(), &vemo::qt::ShowDownloaderController::totalProgressChanged, &loop,
                     [&] { ++run.totalReports; }, Qt::QueuedConnection);
    // Because the connection is queued, a finish emitted before exec starts still waits in the
    // queue and quits the loop once it runs.
    QObject::connect(controller.get(), &vemo::qt::ShowDownloaderController::DownloadFinishedSignal, &loop,
                     &QEventLoop::quit, Qt::QueuedConnection);
    ShowRecord record;
    record.id = "bench";
    record.credential = kCredential;
    // The clocks start just before Download, so the time covers everything from Download to the
    // delivered finish signal.
    QElapsedTimer elapsed;
    elapsed.start();
    sinceTick.start();
    ticker.start();
    controller->Download(record, std::move(plan));
    loop.exec();
    run.milliseconds = elapsed.nsecsElapsed() / 1e6;
    ticker.stop();
    // The controller is destroyed inside the run, so it is gone before the next round makes its
    // plan and controller.
    controller.reset();
    bench::DeliverDeferredDeletes();
    return run;
}

double RunLibraryAlone(const std::filesystem::path& target)
{
    auto plan = FreshPlan(target);
    QElapsedTimer elapsed;
    elapsed.start();
    // Fresh, empty callbacks mean the library downloads with nothing drawn or counted.
    vemo_download::PerformShowDownload(kCredential, std::make_shared<vemo::networking::DownloadCallbacks>(), nullptr,
                                       std::string(), 1, plan.get());
    return elapsed.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QTemporaryDir root;
    bench::UseOffscreenSoftware(root);
    QGuiApplication app(argc, argv);
    vemo::core::RegisterQtMetaTypes();
    const std::filesystem::path base = root.path().toStdString();
    WriteService(base / "service");
    qputenv("VEMO_WEB_BASE", QByteArray::fromStdString("file://" + (base / "service").string()));
    qunsetenv("VEMO_WEB_THROTTLE_BPS");
    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");

    std::vector<double> withWindow;
    std::vector<double> alone;
    int maxReports = 0;
    int allowedReports = 0;
    bool reportsMet = true;
    double longestStall = 0;
    // Each round runs the window first and the library alone after it, so drift in the machine's
    // load falls on both medians.
    for (int round = 0; round < mode.Rounds(kRounds); ++round) {
        const WindowRun run = RunWithWindow(engine, base / "show");
        withWindow.push_back(run.milliseconds);
        maxReports = std::max(maxReports, run.totalReports);
        // Each run is judged against its own limit. A run of 2350 ms allows int(23.5) + 1 = 24
        // reports. The printed goal is the largest limit of any run, which need not belong to the
        // run with the most reports.
        allowedReports = std::max(allowedReports, int(run.milliseconds / 100) + 1);
        reportsMet = reportsMet && run.totalReports <= int(run.milliseconds / 100) + 1;
        longestStall = std::max(longestStall, run.longestStallMs);
        alone.push_back(RunLibraryAlone(base / "show"));
    }
    // For example, 1100 ms with the window and 1000 ms alone give 1.100, just within the goal.
    const double ratio = Median(withWindow) / Median(alone);
    bench::Goals goals;
    std::printf("show download, 8 x 32 MiB: with window median %.1f ms, library alone median %.1f ms, "
                "ratio %.3f (goal <= 1.1): %s\n",
                Median(withWindow), Median(alone), ratio,
                goals.AtMost("with window / library alone", ratio, 1.1) ? "met" : "missed");
    std::printf("totalProgressChanged: at most %d per run (goal <= %d, each run its own): %s\n", maxReports,
                allowedReports, goals.Judge("totalProgressChanged per run", reportsMet) ? "met" : "missed");
    std::printf("longest GUI stall under a 10 ms timer: %.1f ms (goal < 50 ms): %s\n", longestStall,
                goals.AtMost("longest GUI stall, ms", longestStall, 50.0, true, kStallGrossFactor) ? "met" : "missed");
    return goals.Finish(mode);
}
