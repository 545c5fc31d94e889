/*
 * Takes the program from start-up to its main window. It finds, makes and locks the data folder,
 * installs the demo show when there is no current show, and asks the service which files the
 * current show folder lacks. With nothing to fetch, the main controller is made at once; otherwise
 * a ShowDownloaderController fetches the plan, and its completion, cancel or close launches the
 * main controller, which `launched` keeps to a single time. Once the main window exists, its close
 * goes through ClosingSaveQuery, which may ask to save, and then CloseApp, which waits for a
 * running transfer before the loop exits. A failure before the main window exists shows an error
 * dialog and ends the run with exit code 1 once that dialog is gone.
 */
#include "app/launcher.h"

#include "app/crash_log_writer.h"
#include "app/data_directory.h"
#include "app/data_folder_lock.h"
#include "main_window/musical_main_controller.h"
#include "main_window/unsaved_changes_prompt.h"
#include "shows/off_window_work.h"
#include "shows/show_downloader_controller.h"

#include <vemo_ui/controllers/dialog_controller.h>

#include <vemo_core/errors.h>
#include <vemo_core/types.h>
#include <vemo_demo_show/install.h>
#include <vemo_networking_http/network_api.h>

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QWindow>

#include <iostream>

namespace vemo::qt {
namespace {

// Dialog kinds passed as the type argument of DialogController, showDialog and showDialogInTurn.
constexpr int kErrorDialog = 0;
constexpr int kWarningDialog = 1;
constexpr int kInformationDialog = 2;

} // namespace

Launcher::Launcher(QQmlApplicationEngine* engine, std::unique_ptr<PlayerFactory> factory, CrashLogWriter& crashLog,
                   QObject* parent)
    : QObject(parent), factory(std::move(factory)), crashLog(crashLog), engine(engine)
{
    // An exception from the demo install, the record store or the server check ends the run
    // through ReportShowNotOpened; the two folder steps report their own failures and return false
    // instead.
    try {
        dataDirectory = vemo::ProductDataDirectory(this->factory->productKey).string();
        if (!MakeDataDirectory() || !LockDataDirectory())
            return;
        vemo::demo::InstallIfNoCurrentShow(dataDirectory);

        showRecords = std::make_shared<ShowRecordStore>(dataDirectory);
        const std::filesystem::path showFolder = showRecords->CurrentShowFolder();

        // The plan comes back empty when the service gave no file list, so a start without the
        // service opens the show as it is on disk.
        std::unique_ptr<vemo::networking::DownloadPlan> plan = CheckShowFilesOnServer(showFolder);
        if (plan->empty()) {
            LaunchTnMainController();
        } else {
            StartDownload(std::move(plan));
        }
    } catch (const std::exception& failure) {
        ReportShowNotOpened(failure);
    }
}

Launcher::~Launcher()
{
    // A share or download that was running when the loop ended finishes before the windows go.
    WaitForOffWindowWork();
}

bool Launcher::MakeDataDirectory()
{
    try {
        vemo::MakeDirectoryIfNeeded(dataDirectory);
        return true;
    } catch (const std::filesystem::filesystem_error& failure) {
        RefuseStart("The data folder " + dataDirectory + " could not be made: " + failure.code().message() + ".",
                    "Data Folder Could Not Be Made");
        return false;
    }
}

bool Launcher::LockDataDirectory()
{
    folderLock = std::make_unique<DataFolderLock>(dataDirectory);
    // A lock refused for a reason other than another copy does not stop the start: it is logged
    // here and shown as a warning once the main window exists.
    if (!folderLock->Problem().empty())
        std::cerr << "A second copy of the program is not kept off this data folder: " << folderLock->Problem()
                  << std::endl;
    if (!folderLock->HeldElsewhere())
        return true;
    const std::string name = factory->displayName.toStdString();
    RefuseStart(name + " is already running with the data folder " + dataDirectory +
                    ". Only one copy at a time can use it: switch to the one that is running, or close it and "
                    "start again.",
                name + " Is Already Running");
    return false;
}

void Launcher::RefuseStart(const std::string& message, const std::string& title)
{
    std::cerr << message << std::endl;
    ShowErrorDialog(message, title);
    EndRunWithErrorDialog();
}

std::unique_ptr<vemo::networking::DownloadPlan> Launcher::CheckShowFilesOnServer(const std::filesystem::path& showFolder)
{
    vemo::networking::NetworkApiInterface client(vemo::networking::DefaultApiBaseAddress());
    client.SetCredentials(showRecords->CurrentRecord().credential, factory->productType);
    const auto files = client.GetAllShowFiles();
    if (files.status != vemo::networking::API_SUCCESS) {
        std::string message = client.GetDisplayMessage();
        if (message.empty())
            message = "No error message. Possible network failure.";
        std::cerr << "Getting file list failed: " << message << std::endl;
    }
    if (!files.data)
        return std::make_unique<vemo::networking::DownloadPlan>();
    return client.ValidateDownloadPlan(client.GetDownloadPlan(*files.data), showFolder);
}

void Launcher::StartDownload(std::unique_ptr<vemo::networking::DownloadPlan> plan)
{
    downloadController = std::make_unique<ShowDownloaderController>(engine, nullptr, factory->productType, DownloadClock());
    ShowDownloaderController* download = downloadController.get();
    // The worker's completion and cancel arrive queued. The window's close stays direct: the main
    // window has to exist before Qt sees the last window closed, or the program would quit.
    connect(download, &ShowDownloaderController::DownloadFinishedSignal, this, &Launcher::DownloadFinished,
            Qt::QueuedConnection);
    connect(download, &ShowDownloaderController::Cancelled, this, &Launcher::DownloadStopped, Qt::QueuedConnection);
    connect(download, &ShowDownloaderController::Closing, this, &Launcher::DownloadStopped);
    // Queued as the completion is, so every error the run reported has arrived when it ends.
    connect(download, &ShowDownloaderController::downloadError, this, &Launcher::DownloadFailed,
            Qt::QueuedConnection);
    // The plan is moved into the download, so a copy is kept; when the download ends, that copy is
    // checked against the folder again to find the files still missing.
    updateText = BuildUpdateMessage(*plan);
    plannedFiles = std::make_unique<vemo::networking::DownloadPlan>(*plan);
    download->Download(showRecords->CurrentRecord(), std::move(plan));
}

QString Launcher::BuildUpdateMessage(const vemo::networking::DownloadPlan& plan)
{
    QString logVersion;
    bool showFiles = false;
    for (const vemo::networking::DownloadPlanEntry& entry : plan.entries) {
        if (entry.type == "LOG") {
            // Only the last LOG entry's version is kept. For example, LOG 2.3 plus one show file
            // gives the sentence naming version 2.3 and the repaired show files.
            logVersion = QString::number(entry.majorVersion) + "." + QString::number(entry.minorVersion);
        } else {
            showFiles = true;
        }
    }
    if (!logVersion.isEmpty() && showFiles)
        return "The event log has been updated to version " + logVersion +
               " and the show files have been repaired or updated to the latest version.";
    if (!logVersion.isEmpty())
        return "The event log has been updated to version " + logVersion + ".";
    if (showFiles)
        return "The show files have been repaired or updated to the latest version.";
    return QString();
}

DownloadProgress::Clock Launcher::DownloadClock()
{
    return DownloadProgress::SteadyTicks;
}

void Launcher::DownloadFinished(const ShowRecord& record)
{
    // A download counts as having updated the files only when it hands back a record with an id;
    // only then can the update message be shown.
    filesUpdated = !record.id.empty();
    LaunchTnMainController();
}

void Launcher::DownloadFailed(const QString& message)
{
    downloadFailures.Add(message.toStdString());
}

void Launcher::DownloadStopped()
{
    // Once the main controller has been launched, a late stop changes nothing, because the failure
    // text has already been worked out. Before launch, a stop makes DownloadFailureText return
    // nothing.
    if (!launched)
        downloadStopped = true;
    LaunchTnMainController();
}

std::string Launcher::DownloadFailureText(const std::string& openedVersion) const
{
    // No text when no download ran or it was stopped. Otherwise the planned files are validated
    // against the folder again, and those still missing are matched with the reported errors.
    if (!plannedFiles || downloadStopped)
        return std::string();
    vemo::networking::NetworkApiInterface client(vemo::networking::DefaultApiBaseAddress());
    const std::unique_ptr<vemo::networking::DownloadPlan> missing = client.ValidateDownloadPlan(
        std::make_unique<vemo::networking::DownloadPlan>(*plannedFiles), plannedFiles->targetFolder);
    return downloadFailures.Describe(*missing, openedVersion);
}

void Launcher::LaunchTnMainController()
{
    // Completion, cancel and close of the download can each arrive here; only the first makes the
    // main controller.
    if (launched)
        return;
    launched = true;
    if (downloadController) {
        // Nothing the worker still reports while it is joined may start a second launch.
        downloadController->disconnect(this);
        // Dropped before the failure text is worked out, so the download has ended and every error
        // it reported has already been added.
        downloadController.reset();
    }
    try {
        mainController = std::make_unique<MusicalMainController>(engine, factory.get());
    } catch (const CL::ChangeLogVersionError& versionError) {
        ShowErrorDialog(std::string("Loading show edits failed with the following error: ") + versionError.what() +
                            ". \n\nBecause the error is related to log versioning, you may be able to fix this issue "
                            "by downloading the latest version of the application from the VEMO website.",
                        "Loading Edits Failed");
        EndRunWithErrorDialog();
        return;
    } catch (const std::exception& failure) {
        ReportShowNotOpened(failure);
        return;
    }
    connect(mainController.get(), &MusicalMainController::Closing, this, &Launcher::ClosingSaveQuery);
    connect(mainController.get(), &MusicalMainController::SaveCompleted, this, &Launcher::CloseAfterSave);
    // After a failed save the program goes on, and the next save must not quit.
    connect(mainController.get(), &MusicalMainController::SaveFailed, this, &Launcher::NegateClose);
    // The lock problem logged at start-up is shown here as a warning, in turn with the other
    // start-up dialogs.
    if (folderLock && !folderLock->Problem().empty()) {
        const std::string name = factory->displayName.toStdString();
        mainController->showDialogInTurn("Nothing keeps a second copy of " + name + " off the data folder " +
                                             dataDirectory + ", since it " + folderLock->Problem() +
                                             ". Make sure no other copy uses it.",
                                         "Data Folder Not Locked", kWarningDialog);
    }
    // The download has ended here (its worker is joined above): what the folder still lacks failed.
    const std::string failures = DownloadFailureText(mainController->loadedLogVersion());
    // A failure report takes the place of the update message, so the two are never shown together.
    if (!failures.empty())
        mainController->showDialogInTurn(failures, "Download Failed", kErrorDialog);
    else if (filesUpdated && !updateText.isEmpty())
        mainController->showDialogInTurn(updateText.toStdString(), "Files Were Updated", kInformationDialog);
}

void Launcher::ShowErrorDialog(const std::string& message, const std::string& title)
{
    // Each call replaces the previous dialog controller; EndRunWithErrorDialog reads the current
    // one.
    errorDialog = std::make_unique<DialogController>(message, title, kErrorDialog, nullptr, engine);
}

void Launcher::ReportShowNotOpened(const std::exception& failure)
{
    crashLog.Write(failure);
    ShowErrorDialog(failure.what(), "Show Could Not Be Opened");
    EndRunWithErrorDialog();
}

void Launcher::EndRunWithErrorDialog()
{
    // The run ends with exit code 1 when the error dialog is hidden. If there is no visible window
    // anyone could close, it ends as soon as the event loop runs.
    auto* window = qobject_cast<QWindow*>(errorDialog->QmlObject());
    if (window == nullptr || !window->isVisible()) {
        // Nobody could close it: the run ends once its loop starts.
        QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return;
    }
    connect(window, &QWindow::visibleChanged, this, [](bool visible) {
        if (!visible)
            QCoreApplication::exit(1);
    });
}

void Launcher::CloseApp()
{
    // Quits at once with code 0 when there is no main controller or no transfer is running.
    if (mainController == nullptr || mainController->RunningTransfer().empty()) {
        QCoreApplication::exit(0);
        return;
    }
    // A transfer cut off halfway could leave the service or the show folder half told: it ends first.
    mainController->showDialog(mainController->RunningTransfer() + " is still running. " +
                                   factory->displayName.toStdString() + " closes once it has finished.",
                               "Closing After the Transfer", kInformationDialog);
    // A repeated close request shows the notice again but connects the quit only once.
    if (closeAfterTransfer)
        return;
    closeAfterTransfer = true;
    connect(mainController.get(), &MusicalMainController::ServiceAnswered, this, [this] {
        if (mainController->RunningTransfer().empty())
            QCoreApplication::exit(0);
    });
}

void Launcher::ClosingSaveQuery()
{
    if (mainController == nullptr || !mainController->hasUnsavedEdits()) {
        CloseApp();
        return;
    }
    // Set so that SaveCompleted quits; NegateClose clears it when the user stays or the save
    // fails.
    closeAfterSave = true;
    UnsavedChangesPrompt* prompt = ShowUnsavedChangesPrompt("Save and Close", "Close Without Saving");
    if (prompt == nullptr) {
        // Without a prompt nobody can answer: the program goes on with its edits.
        NegateClose();
        return;
    }
    // The save quits once written (SaveCompleted), or ends the close when it fails (SaveFailed).
    connect(prompt, &UnsavedChangesPrompt::accepted, mainController.get(), &MusicalMainController::onSaveButton);
    // The cancel choice is the one labelled to close without saving, so it goes straight to
    // CloseApp.
    connect(prompt, &UnsavedChangesPrompt::cancelled, this, &Launcher::CloseApp);
    connect(prompt, &UnsavedChangesPrompt::negated, this, &Launcher::NegateClose);
}

void Launcher::CloseAfterSave()
{
    if (closeAfterSave)
        CloseApp();
}

void Launcher::NegateClose()
{
    closeAfterSave = false;
}

UnsavedChangesPrompt* Launcher::ShowUnsavedChangesPrompt(const QString& acceptText, const QString& cancelText)
{
    // Each prompt replaces the last one. A prompt whose window could not be made is reported as
    // null, so the caller keeps the program open.
    savePrompt = std::make_unique<UnsavedChangesPrompt>(engine, kQuitWithUnsavedChanges, acceptText, cancelText);
    return savePrompt->Window() != nullptr ? savePrompt.get() : nullptr;
}

} // namespace vemo::qt
