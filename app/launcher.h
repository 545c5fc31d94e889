#pragma once

#include "app/download_failures.h"
#include "app/player_factory.h"
#include "shows/download_progress.h"

#include <vemo_core/show_record.h>

#include <QObject>
#include <QString>

#include <exception>

#include <filesystem>
#include <memory>
#include <string>

class QQmlApplicationEngine;

namespace vemo {
class CrashLogWriter;
class DataFolderLock;
} // namespace vemo

namespace vemo::networking {
struct DownloadPlan;
} // namespace vemo::networking

namespace vemo::qt {

class DialogController;
class MusicalMainController;
class ShowDownloaderController;
class UnsavedChangesPrompt;

// Start-up and close of the program. At start-up it makes sure the data directory exists and that no
// other running copy of the program holds it (it then holds it until it is gone; either failure is
// told in a dialog whose close ends the program with exit code 1), installs the bundled demo show
// when there is no current show, asks the web service which of the current show's files are missing
// or outdated, and either fetches them in the "Downloading Show" window or opens the main window at
// once; after a download it tells the user what was updated, or which files failed and with which
// event log the show opens. A data folder that cannot be locked at all is said in the main window. When the main window asks to close it
// quits at once, or, with unsaved edits, asks whether to save them first. A show that cannot be
// opened is written to the crash log and reported in "Show Could Not Be Opened", whose close ends
// the program with exit code 1.
class Launcher : public QObject {
    Q_OBJECT

public:
    Launcher(QQmlApplicationEngine* engine, std::unique_ptr<PlayerFactory> factory, CrashLogWriter& crashLog,
             QObject* parent);
    ~Launcher() override;

    // The "Files Were Updated" text for a download plan; empty when the plan fetches nothing.
    static QString BuildUpdateMessage(const vemo::networking::DownloadPlan& plan);
    // The clock that paces the download window's progress reports: a steady one, since a step of the
    // wall clock would stop the reports or flood the window with them.
    static DownloadProgress::Clock DownloadClock();

public slots:
    // Opens the main window, once: later calls (a download's completion, cancel or closed window
    // arriving after the first) do nothing.
    void LaunchTnMainController();
    void CloseApp();
    // The main window asks to close: quits at once without unsaved edits, otherwise asks first.
    void ClosingSaveQuery();
    // A save has completed: quits when the user chose "Save and Close".
    void CloseAfterSave();
    // The user went back to the program, or the save chosen to close with failed: a later save no
    // longer quits.
    void NegateClose();

private slots:
    void DownloadFinished(const ShowRecord& record);
    void DownloadFailed(const QString& message);
    // The user stopped the download (Cancel or the window's close): what it did not bring goes
    // unsaid, and the main window opens at once.
    void DownloadStopped();

private:
    // False, with the user told why, when the data directory cannot be made.
    bool MakeDataDirectory();
    // False, with the user told so, when another running program holds the data directory.
    bool LockDataDirectory();
    // Tells the user why the program cannot start; its close ends the run. Writes no file.
    void RefuseStart(const std::string& message, const std::string& title);
    std::unique_ptr<vemo::networking::DownloadPlan> CheckShowFilesOnServer(const std::filesystem::path& showFolder);
    void StartDownload(std::unique_ptr<vemo::networking::DownloadPlan> plan);
    // What the ended download failed to bring, "" when nothing (or when the user stopped it).
    std::string DownloadFailureText(const std::string& openedVersion) const;
    void ShowErrorDialog(const std::string& message, const std::string& title);
    // Records the failure in the crash log and tells the user; the program ends once they close it.
    void ReportShowNotOpened(const std::exception& failure);
    // The start-up failed: the run ends with exit code 1 once the error dialog is closed, or at once
    // when it could not be shown.
    void EndRunWithErrorDialog();
    // Shows the "Unsaved Changes" prompt with these two answers besides "Cancel", replacing an
    // earlier one; null when its window could not be made.
    UnsavedChangesPrompt* ShowUnsavedChangesPrompt(const QString& acceptText, const QString& cancelText);

    // Released last, once nothing of this run writes to the data directory any more.
    std::unique_ptr<DataFolderLock> folderLock;
    // Releases its window on every answer.
    std::unique_ptr<UnsavedChangesPrompt> savePrompt;
    bool closeAfterSave = false;
    // A close came while a share or a download ran: the program ends once it has finished.
    bool closeAfterTransfer = false;
    std::unique_ptr<DialogController> errorDialog;
    QString updateText;
    std::string dataDirectory;
    std::unique_ptr<MusicalMainController> mainController;
    std::shared_ptr<ShowRecordStore> showRecords;
    std::unique_ptr<ShowDownloaderController> downloadController;
    std::unique_ptr<PlayerFactory> factory;
    CrashLogWriter& crashLog;
    QQmlApplicationEngine* engine;
    // Set when the main window's launch begins, so that it runs once.
    bool launched = false;
    // The files the download was asked for, and the errors it reported.
    std::unique_ptr<vemo::networking::DownloadPlan> plannedFiles;
    DownloadFailures downloadFailures;
    bool downloadStopped = false;
    // Whether the download obtained the show, so that the main window names the updated files.
    bool filesUpdated = false;
};

} // namespace vemo::qt
