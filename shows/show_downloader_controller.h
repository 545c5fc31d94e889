#pragma once

#include "app/qml_controller.h"
#include "shows/download_progress.h"

#include <vemo_core/show_record.h>
#include <vemo_networking_http/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QQmlEngine;

namespace vemo::qt {

// Drives the "Downloading Show" window while the show's missing files download at start-up: runs
// the show download on a worker thread, passes its status, progress and errors to the window, lets
// the user cancel, and hands the show's record on with DownloadFinishedSignal.
class ShowDownloaderController : public QmlController, public vemo::networking::IReportProgressCallback {
    Q_OBJECT

public:
    // Loads the window (shown once the event loop runs). `clock` paces the progress reports.
    ShowDownloaderController(QQmlEngine* engine, QObject* parent, int32_t productType, DownloadProgress::Clock clock);
    // Cancels a running download and waits for it. Call on the GUI thread.
    ~ShowDownloaderController() override;

    // Starts the download of `plan` with the record's credential on a worker thread (after a
    // previous one has ended). Ends with DownloadFinishedSignal, with Cancelled() (cancelled with
    // nothing obtained), or with an error that ends the run, which the user acknowledges in the
    // window. A file the run could not obtain only emits downloadError: the run goes on with the
    // window showing its progress. A run that obtained nothing without a cancel emits downloadError
    // and then DownloadFinishedSignal with the empty record. Throws std::system_error when no thread
    // can be made.
    void Download(ShowRecord record, std::unique_ptr<vemo::networking::DownloadPlan> plan);

    // The five callbacks of a show download, bound to this controller.
    std::shared_ptr<vemo::networking::DownloadCallbacks> Callbacks();

    void ReportStatus(std::string text) override;
    void ReportProgress(std::string file, uint64_t received, uint64_t total) override;

signals:
    void progressChanged(double bytesReceived, double total);
    void totalProgressChanged(double bytesReceived, double total);
    // Every error of the run, a file's or the run's own.
    void downloadError(const QString& msg);
    // The error that ended the run, shown in the window's dialog.
    void downloadFailed(const QString& msg);
    void statusChanged(const QString& status);
    void DownloadFinishedSignal(ShowRecord record);
    void Closing();
    void Cancelled();

public slots:
    void Cancel_();
    void DownloadFinished_();

private:
    void RunDownload(std::string credential, vemo::networking::DownloadPlan* plan);
    void SetStatus(std::string text);
    // The run ended with an error: shows the error dialog and hides the window; after a cancel or
    // once the user acknowledged an error, only writes the message on standard error.
    void ReportError(std::string message);
    // A file the run could not obtain: passed on with downloadError only. A dialog of the window
    // would stay open while the run goes on and be deleted with the window when the run ends.
    void ReportFileError(std::string message);
    void SetWindowVisible(bool visible);
    void ConnectDocument();
    ShowRecord StoredRecord() const;

    std::string statusText_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> errorAcknowledged_{false};
    mutable std::mutex recordMutex_;
    ShowRecord record_;
    int32_t productType_;
    DownloadProgress progress_;
    std::unique_ptr<vemo::networking::DownloadPlan> plan_;
};

} // namespace vemo::qt
