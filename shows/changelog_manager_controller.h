#pragma once

#include "app/qml_controller.h"
#include "shows/changelog_list_model.h"

#include <vemo_core/show_record.h>
#include <vemo_networking_http/downloader.h>
#include <vemo_networking_http/network_api.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QQmlEngine;

namespace vemo::qt {

// Drives the "Event Log Manager" window: lists the event-log versions of the current show's folder
// (marking those the service holds with other bytes) and of the web service, downloads a chosen service version on request, and reports the row the
// user picked. Everything runs on the GUI thread; the web calls are synchronous.
class ChangelogManagerController : public QmlController {
    Q_OBJECT

public:
    // The window stays hidden until Show(). Throws std::runtime_error when the store has no current
    // show.
    ChangelogManagerController(QQmlEngine* engine, std::shared_ptr<ShowRecordStore> store, QObject* parent);
    // Closes the window without reporting Closing().
    ~ChangelogManagerController() override;

    ChangelogListModel& localModel() { return *localModel_; }
    ChangelogListModel& serverModel() { return *serverModel_; }

    // Refreshes both lists (each on its own: a failure is reported on standard error) and shows the
    // window.
    void Show();
    void RefreshLocal();
    void RefreshServer();
    // Marks the local rows whose version the service holds with other bytes (one question to the
    // service per version listed here); a service that cannot be asked marks none.
    void MarkLocalAgainstService();
    // RefreshLocal() and a change notice to the views; failures go to standard error.
    void RefreshLocalAndNotify();
    // What the last DownloadLogByVersion met when it stored nothing.
    struct Refusal {
        // The show folder holds something of that version that is not the service's copy, and kept
        // it; `kept` says what it is, after "Log X.Y on this computer" (VEMODownloader::KeptBecause).
        bool keptLocal = false;
        std::string kept;
        // Then the names of the entries that replacing would write over or remove, by name; empty
        // when nothing can replace what is kept (a folder at the log's name).
        std::vector<std::string> replaceable;
        // Why nothing was stored.
        std::string reason;
        // Then whether the service's copy loads as an event log (VEMODownloader::ServiceCopyLoads).
        bool serviceCopyLoads = true;
        // A Replace fetched a copy that does not load: nothing was replaced.
        bool serviceCopyDamaged = false;
    };

    // Stores the service's version `versionText` in the show folder and returns the name of the file
    // that holds it, or "" when nothing was stored (then LastRefusal says why). A log of that version
    // with the service's bytes counts as stored, under whichever name; anything else of that version
    // is kept unless `existing` asks to replace the entries `replaced` names (a refusal's
    // `replaceable`). Never throws.
    std::string DownloadLogByVersion(std::string versionText,
                                     vemo::networking::ExistingLog existing = vemo::networking::ExistingLog::Keep,
                                     const std::vector<std::string>& replaced = {});
    const Refusal& LastRefusal() const { return refusal_; }
    // Removes byte-identical copies of a version (see RemoveDuplicateLogFiles); failures go to
    // standard error.
    void CleanupDuplicateLogFiles();

signals:
    void ChangelogLocalSelected(int index);
    void ChangelogServerSelected(int index);
    void Closing();

public slots:
    void LoadSelectedLocal_(int index);
    void LoadSelectedServer_(int index);
    vemo::networking::ChangelogFullInfoList GetAvailableLogs_();

private:
    void ConnectDocument();
    void SendCredential();
    std::string StoreServiceVersion(const std::string& versionText, vemo::networking::ExistingLog existing,
                                    const std::vector<std::string>& replaced);

    std::unique_ptr<ChangelogListModel> localModel_;
    std::unique_ptr<ChangelogListModel> serverModel_;
    std::shared_ptr<ShowRecordStore> store_;
    std::filesystem::path showFolder_;
    std::filesystem::path recordFile_;
    vemo::networking::NetworkApiInterface webClient_;
    Refusal refusal_;
};

} // namespace vemo::qt
