/*
 * Sets up what a benchmark needs before it starts the program: private folders under a temporary
 * root, the demo show with its server files fetched, a freshly bound OSC port saved in the
 * program's settings, and per-backend Qt variables for the child processes. ProgramDataFolder
 * mirrors the XDG_DATA_HOME that UsePrivateFolders sets, so the two must agree.
 * PrepareUpToDateDemo and WriteOwnOscPort then write into that folder.
 */
#include "program_runs.h"

#include <vemo_core/show_record.h>
#include <vemo_demo_show/install.h>
#include <vemo_networking_http/network_api.h>
#include <vemo_networking_http/show_download.h>

#include <osc/osc_settings.h>

#include <QDir>
#include <QFile>
#include <QUdpSocket>

#include <atomic>
#include <fstream>

namespace bench {
namespace {

constexpr int kProductType = 1;

} // namespace

void UsePrivateFolders(const QTemporaryDir& root)
{
    qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
    // The root's machine folder is searched before /usr/share, so system-wide data stays
    // reachable.
    qputenv("XDG_DATA_DIRS", (root.filePath("machine") + ":/usr/share").toUtf8());
    // Qt warns on standard error when the runtime folder is missing, or open to others.
    const QString runtime = root.filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qunsetenv("VEMO_NO_DEMO");
    qunsetenv("VEMO_WEB_BASE");
    qunsetenv("VEMO_WEB_THROTTLE_BPS");
}

std::filesystem::path ProgramDataFolder(const QTemporaryDir& root)
{
    // The program's own subfolder under the XDG_DATA_HOME set above.
    return std::filesystem::path(root.filePath("data").toStdString()) / "tolbrin";
}

bool PrepareUpToDateDemo(const std::filesystem::path& dataDirectory)
{
    // Installs only when no show is current, so a show already current is checked as it stands.
    vemo::demo::InstallIfNoCurrentShow(dataDirectory);
    const ShowRecordStore store(dataDirectory);
    const ShowRecord record = store.CurrentRecord();
    vemo::networking::NetworkApiInterface client(vemo::networking::DefaultApiBaseAddress());
    client.SetCredentials(record.credential, kProductType);
    const auto files = client.GetAllShowFiles();
    // No file list (for instance, no network) means the show cannot be brought up to date.
    if (!files.data)
        return false;
    // The plan, checked against the current show folder, holds what the folder lacks; the cancel
    // flag is never set, so the download runs to its end.
    auto plan = client.ValidateDownloadPlan(client.GetDownloadPlan(*files.data), store.CurrentShowFolder());
    std::atomic<bool> cancel{false};
    vemo_download::PerformShowDownload(record.credential, std::make_shared<vemo::networking::DownloadCallbacks>(),
                                       &cancel, std::string(), kProductType, plan.get());
    // Recomputed from the same file list without fetching it again: an empty plan means nothing is
    // left to download.
    return client.ValidateDownloadPlan(client.GetDownloadPlan(*files.data), store.CurrentShowFolder())->empty();
}

std::uint16_t WriteOwnOscPort(const std::filesystem::path& dataDirectory)
{
    QUdpSocket probe;
    // Port 0 lets the system pick a free port; the probe closes on return, so the port is only
    // free at that moment.
    probe.bind(QHostAddress::AnyIPv4, 0);
    const std::uint16_t port = probe.localPort();
    vemo::osc::OscSettings(true, port).Save((dataDirectory / "osc_settings.vemo").string());
    return port;
}

const char* Name(Backend backend)
{
    return backend == Backend::OpenGl ? "OpenGL" : "Software";
}

QProcessEnvironment EnvironmentFor(Backend backend)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    if (backend == Backend::Software) {
        environment.insert("QT_QUICK_BACKEND", "software");
    } else {
        // An inherited QT_QUICK_BACKEND would override the RHI choice, so it is removed.
        environment.remove("QT_QUICK_BACKEND");
        environment.insert("QSG_RHI_BACKEND", "opengl");
    }
    return environment;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    // An unreadable file leaves the three strings empty, giving two spaces.
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace bench
