#pragma once

// The main window over the demo show, with its show folder's event logs set per test, a web
// service folder of the demo's credential, and readers of the dialogs and the prompt it shows.

#include "main_window_rig.h"

#include <vemo_test/service_fixture.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vemo::testing {

struct ShownDialog {
    QString title;
    QString text;
};

class VersionsRig {
public:
    // The demo show's folder holds exactly the logs `versions` ("1.0", ...), named as the engine
    // names them; the engine is made after, with no web service to reach.
    explicit VersionsRig(const std::vector<std::string>& versions = {"1.0", "1.1"});
    ~VersionsRig();
    VersionsRig(const VersionsRig&) = delete;
    VersionsRig& operator=(const VersionsRig&) = delete;

    static std::filesystem::path ShowFolder();
    // The engine's file name of a version: "TheLanternKeeper-<version>.logdata".
    static std::string LogName(const std::string& version);
    // A log file of the demo show with this version.
    static std::string LogBytes(int majorVersion, int minorVersion);
    // Every regular file of the show folder named "*.logdata", with its bytes.
    static std::map<std::string, std::string> LogFiles();
    static void WriteLog(const std::string& fileName, const std::string& bytes);

    // The service of the demo's credential, made the default address on first use.
    ServiceFixture& Service();
    // A log the service shares, stored under the engine's name of its version.
    void ShareOnService(int majorVersion, int minorVersion);

    // An edit of the log: song 1's attacca.
    void Edit();
    // Waits until the main window has every answer of the web service it asked for.
    void WaitForService() const;
    // The message dialogs over the main window, oldest first, once the service has answered.
    std::vector<ShownDialog> Dialogs() const;
    // The message dialogs over the main window now, oldest first.
    std::vector<ShownDialog> DialogsNow() const;
    // The open unsaved-changes prompt, or null, once the running test's rig has every answer of the
    // service.
    static QObject* Prompt();
    // Answers the open prompt by emitting one of its signals, then lets its release happen and the
    // service work it started end.
    static void Answer(const char* signal);
    // Opens the event-log manager and waits until the service has answered it.
    void OpenManager();
    // Whether the event-log manager window is open.
    static bool ManagerOpen();
    // The open event-log manager's local rows as "version" or "version: detail" (the line a row
    // shows under it), once the service has answered it; empty when the manager is not open.
    static QStringList LocalRows();

    MainWindowRig window;
    vemo::qt::MusicalMainController& controller() const { return *window.controller; }

private:
    std::unique_ptr<ServiceFixture> service;
};

} // namespace vemo::testing
