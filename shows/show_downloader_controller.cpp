/*
 * Runs a show download on a worker thread and relays its callbacks to the ShowDownloader QML
 * window through signals. Download joins any earlier worker, keeps the plan alive in plan_, and
 * starts RunDownload. RunDownload stores the resulting record under recordMutex_ and emits the
 * finishing signal. cancel_ is handed to the download code as its stop flag, and
 * errorAcknowledged_ mutes later run errors. The window's cancel and acknowledge signals come back
 * through the Cancel_ and DownloadFinished_ slots, and visibility changes are queued so that the
 * worker may call them.
 */
#include "shows/show_downloader_controller.h"

#include <vemo_networking_http/show_download.h>

#include <QPointer>

#include <iostream>

namespace vemo::qt {
namespace {
const char* const kDocument = "qrc:/qt/qml/com/quorvane/musical_ui/qml/ShowDownloader.qml";
// Sent with downloadError when a run ends with an empty record and no cancel.
const std::string kNothingObtained = "the download ended without obtaining the show";
} // namespace

ShowDownloaderController::ShowDownloaderController(QQmlEngine* engine, QObject* parent, int32_t productType,
                                                   DownloadProgress::Clock clock)
    : QmlController(engine, QUrl(kDocument), parent, true, {})
    , productType_(productType)
    , progress_(std::move(clock))
{
    // Queued, so the window appears once the event loop runs.
    SetWindowVisible(true);
    ConnectDocument();
}

ShowDownloaderController::~ShowDownloaderController()
{
    if (worker_.joinable()) {
        // Setting the stop flag that the download polls before the join asks the run to end
        // instead of waiting for it to finish.
        cancel_ = true;
        worker_.join();
    }
}

void ShowDownloaderController::ConnectDocument()
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    connect(window, SIGNAL(cancel()), this, SLOT(Cancel_()));
    connect(window, SIGNAL(downloadErrorAcknowledged()), this, SLOT(DownloadFinished_()));
    connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()));
    connect(this, SIGNAL(statusChanged(QString)), window, SIGNAL(statusChanged(QString)));
    // Queued: the worker never waits for the window, so the destructor can always join it.
    connect(this, SIGNAL(downloadFailed(QString)), window, SIGNAL(downloadError(QString)), Qt::QueuedConnection);
    connect(this, SIGNAL(totalProgressChanged(double,double)), window, SIGNAL(totalProgressChanged(double,double)));
    connect(this, SIGNAL(progressChanged(double,double)), window, SIGNAL(progressChanged(double,double)));
}

void ShowDownloaderController::Download(ShowRecord record, std::unique_ptr<vemo::networking::DownloadPlan> plan)
{
    // Waits for the previous run before plan_ is replaced, because that run still reads the old
    // plan through a raw pointer.
    if (worker_.joinable())
        worker_.join();
    plan_ = std::move(plan);
    // The credential is copied into the thread. The plan goes in as a raw pointer while plan_ owns
    // it until the next Download or destruction.
    worker_ = std::thread(&ShowDownloaderController::RunDownload, this, record.credential, plan_.get());
}

std::shared_ptr<vemo::networking::DownloadCallbacks> ShowDownloaderController::Callbacks()
{
    // Each callback captures this and runs on the worker thread, so the callbacks must not outlive
    // the controller.
    auto callbacks = std::make_shared<vemo::networking::DownloadCallbacks>();
    callbacks->status = [this](std::string text) { SetStatus(std::move(text)); };
    callbacks->fileStatus = [this](std::string text) { ReportStatus(std::move(text)); };
    callbacks->fileProgress = [this](std::string file, uint64_t received, uint64_t total) {
        ReportProgress(std::move(file), received, total);
    };
    callbacks->expectedTotal = [this](int32_t expected) { progress_.SetExpectedTotal(expected); };
    callbacks->error = [this](std::string message) { ReportFileError(std::move(message)); };
    return callbacks;
}

void ShowDownloaderController::RunDownload(std::string credential, vemo::networking::DownloadPlan* plan)
{
    try {
        try {
            ShowRecord record =
                vemo_download::PerformShowDownload(credential, Callbacks(), &cancel_, std::string(), productType_, plan);
            // Only the store is locked; DownloadFinished_ reads the record through StoredRecord
            // under the same mutex.
            std::lock_guard lock(recordMutex_);
            record_ = std::move(record);
        } catch (const vemo_download::DownloadException& failure) {
            ReportError(failure.what());
            return;
        }
        const ShowRecord record = StoredRecord();
        // An empty record with the stop flag set counts as a cancel. Cancel_ then hides the window
        // and emits Cancelled from the worker thread.
        if (record.id.empty() && cancel_) {
            Cancel_();
            return;
        }
        // Nothing obtained without a cancel is a failure, which whoever started the run says.
        if (record.id.empty())
            emit downloadError(QString::fromStdString(kNothingObtained));
        // Emitted from the worker thread, so receivers living on another thread get it queued.
        emit DownloadFinishedSignal(record);
    } catch (const std::exception& failure) {
        std::cerr << "An error occured: " << failure.what() << "\n";
        ReportError(failure.what());
        SetStatus("Error!");
    }
}

void ShowDownloaderController::ReportStatus(std::string text)
{
    SetStatus(std::move(text));
}

void ShowDownloaderController::ReportProgress(std::string file, uint64_t received, uint64_t total)
{
    // progress_ decides whether this report is due, paced by its clock. If it is not due, nothing
    // is emitted, and the total is sent only when the report carries one.
    const std::optional<DownloadProgress::Report> report = progress_.Add(file, received, total);
    if (!report)
        return;
    emit progressChanged(report->fileReceived, report->fileSize);
    if (report->total)
        emit totalProgressChanged(report->total->first, report->total->second);
}

void ShowDownloaderController::SetStatus(std::string text)
{
    statusText_ = std::move(text);
    emit statusChanged(QString::fromStdString(statusText_));
}

void ShowDownloaderController::ReportError(std::string message)
{
    // Once cancelled or acknowledged, the user has already answered the run, so the message only
    // goes to standard error.
    if (cancel_ || errorAcknowledged_) {
        std::cerr << message << std::endl;
        return;
    }
    emit downloadError(QString::fromStdString(message));
    // This one reaches the window's downloadError signal queued; the downloadError above goes to
    // whoever connected to it.
    emit downloadFailed(QString::fromStdString(message));
    SetWindowVisible(false);
}

void ShowDownloaderController::ReportFileError(std::string message)
{
    emit downloadError(QString::fromStdString(message));
}

void ShowDownloaderController::Cancel_()
{
    SetWindowVisible(false);
    cancel_ = true;
    emit Cancelled();
}

void ShowDownloaderController::DownloadFinished_()
{
    // Set first, so that an error the still-running worker reports afterwards only goes to
    // standard error.
    errorAcknowledged_ = true;
    // Hands on whatever record the worker has stored so far, which may be empty.
    emit DownloadFinishedSignal(StoredRecord());
}

ShowRecord ShowDownloaderController::StoredRecord() const
{
    std::lock_guard lock(recordMutex_);
    return record_;
}

void ShowDownloaderController::SetWindowVisible(bool visible)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // The call is queued to the window's thread, so the property is set there even when the worker
    // asks. Because the window is the context, the call is dropped if the window is gone by then.
    QMetaObject::invokeMethod(
        window, [window, visible] { window->setProperty("visible", visible); }, Qt::QueuedConnection);
}

} // namespace vemo::qt
