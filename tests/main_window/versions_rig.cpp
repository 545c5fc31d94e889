/*
 * Builds a main-window test around the demo show. The constructor replaces every .logdata file in
 * the show folder with one per requested version, points VEMO_WEB_BASE at a folder that holds no
 * service, creates the window and waits for its start-up service work. On first use, Service()
 * makes a ServiceFixture the default, and ShareOnService adds logs to it under the same names that
 * LogName gives local files. The static readers reach the running rig through the file-level
 * pointer current, and they find top-level windows by a class-name prefix after calling
 * DeliverDeferredDeletes.
 */
#include "versions_rig.h"

#include <vemo_core/change_log_document.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest>


namespace vemo::testing {
namespace {

// One show id names the folder under DataDirectory()/shows and is stamped into every log this rig
// writes or shares, so local and service logs belong to the same show.
constexpr const char* kShowId = "the-lantern-keeper";

// Returns the first window in topLevelWindows() order whose meta-object class name starts with
// classPrefix, or null when none does. A prefix is matched, so class names with a suffix added
// still match.
QObject* TopLevel(const char* classPrefix)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (QString(window->metaObject()->className()).startsWith(classPrefix))
            return window;
    }
    return nullptr;
}

} // namespace

namespace {

// The rig of the running test, whose service work the static readers wait for.
const VersionsRig* current = nullptr;

// Lets the static readers wait on the running rig's service work. With no rig alive they go on at
// once.
void WaitForCurrentService()
{
    if (current != nullptr)
        current->WaitForService();
}

} // namespace

VersionsRig::VersionsRig(const std::vector<std::string>& versions)
{
    // A later rig replaces this one here, and the destructor clears it only while it still points
    // at this rig.
    current = this;
    // No service until Service(): a start never asks the service an earlier test left behind.
    qputenv("VEMO_WEB_BASE", QByteArray("file://") + QByteArray::fromStdString((TestRoot() / "no-service").string()));
    // Every existing .logdata file is removed first, so the folder holds exactly the requested
    // versions. Other files stay.
    for (const auto& [name, bytes] : LogFiles())
        std::filesystem::remove(ShowFolder() / name);
    for (const std::string& version : versions) {
        // Each version is split at its first dot, so "1.10" gives major 1 and minor 10.
        const std::size_t point = version.find('.');
        WriteLog(LogName(version), LogBytes(std::stoi(version.substr(0, point)), std::stoi(version.substr(point + 1))));
    }
    // The window is created only after the logs are on disk, so its start reads the logs of this
    // test.
    window.Create();
    // The start has asked for no service before a test names one.
    WaitForService();
}

std::filesystem::path VersionsRig::ShowFolder()
{
    // For example DataDirectory()/shows/the-lantern-keeper.
    return DataDirectory() / "shows" / kShowId;
}

std::string VersionsRig::LogName(const std::string& version)
{
    // "1.1" gives "TheLanternKeeper-1.1.logdata".
    return "TheLanternKeeper-" + version + ".logdata";
}

std::string VersionsRig::LogBytes(int majorVersion, int minorVersion)
{
    // The log carries only the show id and version. The casts narrow to UInt16, so callers pass
    // small non-negative numbers.
    CL::ChangeLogDocument log;
    log.SetShowId(kShowId);
    log.SetVersion(cmn::VEMOVersion{static_cast<UInt16>(majorVersion), static_cast<UInt16>(minorVersion)});
    return log.Serialize();
}

std::map<std::string, std::string> VersionsRig::LogFiles()
{
    std::map<std::string, std::string> files;
    // The map is keyed by file name, so it iterates in name order. directory_iterator throws when
    // the show folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(ShowFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.ends_with(".logdata"))
            files[name] = ServiceFixture::ReadBytes(entry.path());
    }
    return files;
}

void VersionsRig::WriteLog(const std::string& fileName, const std::string& bytes)
{
    ServiceFixture::WriteBytes(ShowFolder() / fileName, bytes);
}

ServiceFixture& VersionsRig::Service()
{
    // Made once on the first call and made the default only then. Later calls return the same
    // fixture.
    if (!service) {
        service = std::make_unique<ServiceFixture>(kShowId, "demo-lantern-keeper");
        service->UseAsDefault();
    }
    return *service;
}

void VersionsRig::ShareOnService(int majorVersion, int minorVersion)
{
    // Built the way LogName expects: 2 and 3 give "2.3", stored as "TheLanternKeeper-2.3.logdata".
    const std::string version = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
    Service().AddLog({.majorVersion = majorVersion,
                      .minorVersion = minorVersion,
                      .fileName = LogName(version),
                      .bytes = LogBytes(majorVersion, minorVersion)});
}

void VersionsRig::Edit()
{
    // Calls the controller's handler directly with song "1" and value 1, as a change in the window
    // would.
    controller().onAttaccaStageChanged("1", 1);
}

VersionsRig::~VersionsRig()
{
    // An older rig destroyed after a newer one was built leaves the newer one reachable.
    if (current == this)
        current = nullptr;
}

void VersionsRig::WaitForService() const
{
    // Passes at once when the window has no controller. Otherwise it polls WaitingForService() for
    // up to kLoadedMachineWaitMs and fails the test through QVERIFY if the controller is still
    // waiting.
    QVERIFY(QTest::qWaitFor([this] { return !window.controller || !window.controller->WaitingForService(); },
                            kLoadedMachineWaitMs));
}

std::vector<ShownDialog> VersionsRig::Dialogs() const
{
    // Service answers can open dialogs, so they are waited for before the dialogs are read.
    WaitForService();
    return DialogsNow();
}

std::vector<ShownDialog> VersionsRig::DialogsNow() const
{
    // Closed dialogs are dealt with before the children are read, so they are not listed.
    MainWindowRig::Unshow();
    DeliverDeferredDeletes();
    std::vector<ShownDialog> shown;
    // Children of the root keep their order. Only those whose class name starts with
    // FlatDialogWindow count, read through their title and text properties.
    for (QObject* child : window.Root()->children()) {
        if (QString(child->metaObject()->className()).startsWith("FlatDialogWindow"))
            shown.push_back({child->property("title").toString(), child->property("text").toString()});
    }
    return shown;
}

QObject* VersionsRig::Prompt()
{
    // The method is static, so it waits through current. With no rig alive it skips the wait.
    WaitForCurrentService();
    DeliverDeferredDeletes();
    return TopLevel("FlatInputWindow");
}

void VersionsRig::Answer(const char* signal)
{
    QObject* prompt = Prompt();
    // With no prompt open nothing is invoked, but the waits below still run.
    if (prompt != nullptr)
        QMetaObject::invokeMethod(prompt, signal);
    WaitForCurrentService();
    DeliverDeferredDeletes();
}

bool VersionsRig::ManagerOpen()
{
    // The manager's controller goes first, and its window in turn.
    DeliverDeferredDeletes();
    DeliverDeferredDeletes();
    const QObject* manager = TopLevel("ChangelogManagerWindow");
    // The window is kept, hidden, between openings.
    return manager != nullptr && manager->property("opened").toBool();
}

void VersionsRig::OpenManager()
{
    // A manager let go before is gone first, so that the rows read are the new one's.
    DeliverDeferredDeletes();
    DeliverDeferredDeletes();
    // Goes straight to the controller's method. LocalRows is called next only for its wait on the
    // service.
    controller().ShowChangelogManager_();
    // The rows are discarded; only the wait inside LocalRows matters.
    static_cast<void>(LocalRows());
}

QStringList VersionsRig::LocalRows()
{
    QStringList rows;
    const QObject* shown = TopLevel("ChangelogManagerWindow");
    // A manager window that is kept but has opened false counts as absent and gives empty rows.
    const QObject* manager = shown != nullptr && shown->property("opened").toBool() ? shown : nullptr;
    // A manager still waiting for the service gives its rows as they are: the comparison then fails.
    if (manager != nullptr)
        static_cast<void>(QTest::qWaitFor(
            [manager] { return manager->property("waitingFor").toString().isEmpty(); }, kLoadedMachineWaitMs));
    const auto* model = manager ? manager->property("localModel").value<QAbstractItemModel*>() : nullptr;
    if (model == nullptr)
        return rows;
    // Role numbers are looked up by name in roleNames(). For an unknown name, key() returns 0.
    const auto role = [model](const QByteArray& name) { return model->roleNames().key(name); };
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString detail = model->data(index, role("detail")).toString();
        // Version "1.1" with detail "shared" gives "1.1: shared". An empty detail leaves just
        // "1.1".
        rows << model->data(index, role("version")).toString() + (detail.isEmpty() ? "" : ": " + detail);
    }
    return rows;
}

} // namespace vemo::testing
