#pragma once

#include "app/qml_controller.h"
#include "shows/changelog_list_model.h"
#include "shows/line_check.h"
#include "shows/watched_local_logs.h"

#include <vemo_core/show_record.h>
#include <vemo_networking_http/downloader.h>
#include <vemo_networking_http/network_api.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QQuickWindow;

class QQmlEngine;

namespace vemo::qt {

// Drives the "Event Log Manager" window: lists the event-log versions of the current show's folder
// (marking those the company lacks) and of the web service, downloads a chosen
// service version on request, and reports the row the user picked. The local rows are listed at
// once; every question to the service runs on a thread of its own, and its answer fills the window
// when it comes, while the window says what it waits for.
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

    // Lists the local rows (a failure is reported on standard error), shows the window and asks the
    // service for its list and for the local rows' marks; both arrive later (ServiceListed,
    // ServiceChecked). The window may be shown again after the user closed it: nothing of the last
    // opening stays (marks, selection, rows of a folder changed since), and its answers still to
    // come are dropped.
    void Show();
    // Hides the window, kept for the next Show(), without reporting Closing().
    void Hide();
    void RefreshLocal();
    // Asks the service for its versions once; the server list is refilled when the answer comes,
    // then the local rows the company lacks are marked (not on the service, or another log under
    // the version's number): those the list settles at once, the others as the one more request for
    // each whole version both hold answers (a service that cannot be asked marks none).
    void RefreshServer();
    // Whether the service has yet to answer a question of RefreshServer.
    bool AskingService() const { return asking_; }
    // RefreshLocal() and a change notice to the views; failures go to standard error.
    void RefreshLocalAndNotify();
    // What a fetch of a service version met when it stored nothing.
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

    // What fetching a service version needs, taken from the store on the window's thread.
    struct ServiceVersionRequest {
        std::string credential;
        std::filesystem::path showFolder;
        std::filesystem::path recordFile;
        std::string versionText;
        vemo::networking::ExistingLog existing = vemo::networking::ExistingLog::Keep;
        std::vector<std::string> replaced;
    };
    // What a fetch stored: the name of the file that holds the version, or "" and why not.
    struct ServiceVersionFetch {
        std::string fileName;
        Refusal refusal;
    };
    // The request for the service's version `versionText`: a log of that version with the service's
    // bytes counts as stored, under whichever name; anything else of that version is kept unless
    // `existing` asks to replace the entries `replaced` names (a refusal's `replaceable`).
    ServiceVersionRequest RequestFor(std::string versionText,
                                     vemo::networking::ExistingLog existing = vemo::networking::ExistingLog::Keep,
                                     std::vector<std::string> replaced = {}) const;
    // Stores the requested version in the show folder. Touches nothing of a controller, so that it
    // runs off the window's thread; never throws.
    static ServiceVersionFetch FetchServiceVersion(const ServiceVersionRequest& request);
    // Removes byte-identical copies of a version (see RemoveDuplicateLogFiles); failures go to
    // standard error.
    void CleanupDuplicateLogFiles();

signals:
    void ChangelogLocalSelected(int index);
    void ChangelogServerSelected(int index);
    void Closing();
    // The service's list arrived and the server list holds it (empty when the service failed).
    void ServiceListed();
    // Every local row has its mark; the window waits for nothing more.
    void ServiceChecked();

public slots:
    void LoadSelectedLocal_(int index);
    void LoadSelectedServer_(int index);

private:
    void ConnectDocument();
    // Hides the lists and the button until `window` has shown its first frame.
    void DrawContentAfterFirstFrame(QQuickWindow& window);
    // Empties the server list, the marks and both selections, and drops the answers still to come.
    void ForgetLastOpening();
    void FillServerList(const vemo::networking::ChangelogFullInfoList& list);
    // A comparison of the local logs with the service's line under way: the whole versions both
    // hold whose link is still to be asked, in order.
    struct Comparison {
        int generation = 0;
        std::string credential;
        LineCheck check;
        std::vector<std::pair<int, int>> left;
    };
    // Marks the local rows, the logs `local` lists, by their standing in the service's line `service`
    // (its list): the rows the list settles at once, then each whole version both hold as its link
    // request answers, one request at a time off the window's thread; then ends the check.
    void MarkLocalAgainstService(int generation, ServiceLine service, std::vector<LocalLogEntry> local);
    // Asks the link of the next version `comparison` has left, off the window's thread, and marks the
    // rows anew with its answer; ends the check when none is left.
    void CompareNextVersion(Comparison comparison);
    // Marks the rows the company lacks, when that differs from the rows marked now.
    void MarkStandings(const std::vector<LocalLogStanding>& standings);
    void EndCheck();
    void SayWaitingFor(const QString& text);

    std::unique_ptr<ChangelogListModel> localModel_;
    std::unique_ptr<ChangelogListModel> serverModel_;
    std::shared_ptr<ShowRecordStore> store_;
    std::filesystem::path showFolder_;
    std::filesystem::path recordFile_;
    WatchedLocalLogs localLogs_;
    // Tells a later RefreshServer's answers from an earlier one's.
    int generation_ = 0;
    bool asking_ = false;
    // The rows marked now: the logs the company lacks, with their standing.
    std::vector<LocalLogStanding> marks_;
};

} // namespace vemo::qt
