/*
 * Saves, shares and downloads event logs for the main window, running the slow parts on a service
 * worker through AskService and finishing on the controller. A save numbers the new log one minor
 * version above the highest log in the folder or the loaded one. A share first asks the service
 * for its line of logs, may ask the operator before sharing over a log it holds, then writes the
 * log as the next major version and uploads it. The runningTransfer string lets only one transfer
 * run at a time and drives the panel's serviceActivity text; EndTransfer clears both. EditCount
 * and logLoads are captured before each background step and compared when it returns, so an edit
 * made or a log loaded meanwhile changes what happens next.
 */
#include "main_window/musical_main_controller.h"

#include "editing/edit_controller.h"
#include "main_window/log_versions.h"
#include "main_window/question_prompt.h"
#include "main_window/show_manager.h"
#include "shows/log_file_names.h"

#include <vemo_core/version.h>
#include <vemo_networking_http/downloader.h>
#include <vemo_networking_http/network_api.h>

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace vemo::qt {

using namespace vemo::networking;

namespace {

// Highest value a major or minor number may take; saves and shares throw rather than number past
// it.
constexpr int kLastVersion = 255;

// VersionText(3, 12) gives "3.12".
std::string VersionText(int major, int minor)
{
    return std::to_string(major) + "." + std::to_string(minor);
}

// What the operator can do about what the show folder holds of a version that the service's copy
// did not replace. A log of other bytes can be loaded and shared (a loaded log that is not on the
// service lights Share) or given up for the service's; a file that is no log only given up; anything
// else has to be moved away first.
std::string KeptLogAdvice(const std::string& version, const vemo::networking::VEMODownloader& downloader)
{
    // The checks run in this order, so a kept file that reads as a log gets the first advice
    // whatever the other flags say.
    if (downloader.KeptReadsAsLog()) {
        return "To give its edits to the company, load it under View Past Logs and choose Share Edits; to use "
               "the service's log instead, choose the service's " + version + " there.";
    }
    if (downloader.KeptOtherBytes()) {
        return "The show skips it when it opens, and View Past Logs does not list it. To use the service's " +
               version + ", choose it under View Past Logs and answer Yes to replace this computer's file.";
    }
    return "Move it out of the show folder, then download again.";
}

} // namespace

void MusicalMainController::onSaveButton()
{
    // The Save button needs nothing done after the save, so it passes an empty callback.
    SaveEdits([] {});
}

void MusicalMainController::SaveEdits(const std::function<void()>& saved)
{
    // Refused while any transfer runs, because a save would change the loaded log under it.
    if (!runningTransfer.empty()) {
        SaveFailedWith(runningTransfer + " is still running; the edits stay open here. Save again once it has "
                       "finished.");
        return;
    }
    try {
        // Only throws raised before the write starts (missing folder, version limit, preparing the
        // save) land in this catch; a failing write reports through WriteLog's failure callback
        // instead.
        SaveNextMinorVersion(saved);
    } catch (const std::exception& failure) {
        SaveFailedWith(std::string("The edits could not be saved. ") + failure.what());
    }
}

void MusicalMainController::SaveFailedWith(const std::string& message)
{
    // Every save failure goes through here, so the dialog and the SaveFailed signal always come
    // together.
    showDialog(message, "Save Failed", 0);
    emit SaveFailed();
}

void MusicalMainController::SaveNextMinorVersion(const std::function<void()>& saved)
{
    // Example: folder holds up to 3.4 and the loaded log is 3.2, so the save prepares 3.5. All
    // checks run before runningTransfer is set, so a throw here leaves no transfer open.
    RequireShowFolder("save");
    const LocalLogVersion loaded = LoadedLogVersion();
    const std::string loadedFile = player->GetChangelogFilename();
    std::error_code error;
    // True only when the loaded log has a name and symlink_status reports not_found. Any other
    // outcome, including another stat error, counts as present.
    const bool loadedFileGone =
        !loadedFile.empty() &&
        std::filesystem::symlink_status(std::filesystem::path(showFolder) / loadedFile, error).type() ==
            std::filesystem::file_type::not_found;
    // Above the loaded log too: a sync tool may have emptied the folder under it.
    const LocalLogVersion highest = std::max(highestLocalLogVersion(showFolder), loaded);
    // A minor of 255 cannot be followed, so the save stops before anything is written.
    if (highest.minor >= kLastVersion) {
        throw std::runtime_error("Version " + std::to_string(highest.major) +
                                 ".255 is the last minor version an event log can have.");
    }
    ChangelogSave save = player->PrepareChangelogSave(highest.major, highest.minor + 1);
    runningTransfer = "The save of your edits";
    SetServiceActivity("Saving log " + save.version.GetAsString() + "...");
    WriteLog(
        std::move(save),
        [this, saved, loaded, loadedFile, loadedFileGone](const ChangelogSave& written) {
            EndTransfer();
            emit SaveCompleted();
            const std::string saidSaved = "These changes are only saved locally and are NOT distributed to your "
                                          "cast. We always recommend sharing changes when possible.";
            if (!loadedFileGone) {
                showDialog(saidSaved, "Save Complete", 2);
            } else {
                showDialog("The edits were saved as log " + written.version.GetAsString() + ". The log they were "
                           "made on, " + VersionText(loaded.major, loaded.minor) + " (" + loadedFile + "), is no "
                           "longer in the show folder " + showFolder + ", so the new log is numbered above it "
                           "rather than from what the folder holds. " + saidSaved,
                           "Save Complete", 1);
            }
            // Runs only after a written save and its dialog; a failure never reaches it.
            saved();
        },
        [this](const std::string& failure) {
            EndTransfer();
            SaveFailedWith("The edits could not be saved. " + failure);
        });
}

void MusicalMainController::WriteLog(ChangelogSave save, const std::function<void(const ChangelogSave&)>& written,
                                     const std::function<void(const std::string&)>& failed)
{
    // The edit count and the load counter are taken before the write so the completion can tell
    // whether either moved while the worker ran.
    const unsigned edits = EditCount();
    const int load = logLoads;
    // Both the worker and the completion read the same save through this pointer.
    auto shared = std::make_shared<const ChangelogSave>(std::move(save));
    AskService<bool>(
        "Save",
        [shared] {
            shared->Write();
            return true;
        },
        [this, shared, edits, load, written, failed](bool) {
            try {
                // The file is already written, but it is not registered with the player; the
                // message tells where it went.
                if (load != logLoads) {
                    throw std::runtime_error("Another event log was loaded while they were written; they are in "
                                             "the show folder as log " + shared->version.GetAsString() + ".");
                }
                // Registers the save with the player, then reloads the change log in the show
                // manager's player. Any throw from these steps goes to failed, and written is not
                // called.
                player->ChangelogSaved(*shared);
                showManager->GetPlayer()->LoadNewChangeLog();
                // An edit made while the copy was written is not in it: the log stays unsaved.
                if (edits == EditCount())
                    editController->MarkChangeLogSaved();
                else
                    editController->UpdateLogVersionText();
            } catch (const std::exception& failure) {
                failed(failure.what());
                return;
            }
            written(*shared);
        },
        failed);
}

LocalLogVersion MusicalMainController::LoadedLogVersion() const
{
    const CL::Editor* editor = showManager->GetEditor();
    // With no editor the default LocalLogVersion is returned.
    if (editor == nullptr)
        return {};
    const cmn::VEMOVersion version = editor->GetVersion();
    // Only the low eight bits of each number are kept: a major of 258 becomes 2.
    return {version.majorVersion & 0xFF, version.minorVersion & 0xFF};
}

void MusicalMainController::RequireShowFolder(const std::string& retry) const
{
    std::error_code error;
    // The error_code overload turns an unreadable path into "missing" instead of a thrown
    // filesystem_error. retry names the action, so "save" gives "...then save again."
    if (!std::filesystem::is_directory(showFolder, error)) {
        throw std::runtime_error("The show folder " + showFolder + " is missing; the edits stay open here. Put the "
                                 "folder back, then " + retry + " again.");
    }
}

void MusicalMainController::onSaveAndUploadButton()
{
    // When a transfer is already running, StartTransfer has shown its dialog, and nothing else
    // happens.
    if (!StartTransfer("The share of your edits", "Sharing: asking the service for its logs..."))
        return;
    // The credential, folder and base major are copied so the worker needs nothing from the
    // controller.
    const std::string credential = showRecords->CurrentRecord().credential;
    const std::filesystem::path folder = showFolder;
    const int base = LoadedLogVersion().major;
    AskService<LineCheck>(
        "Share", [credential, folder, base] { return CheckLineWithService(credential, folder, base); },
        [this](LineCheck check) { RunShareStep([&] { ShareAfterListing(check); }); });
}

// Lets each share step throw: any std::exception ends the transfer and shows one Save and Share
// Failed dialog.
void MusicalMainController::RunShareStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        EndTransfer();
        showDialog(std::string("The edits could not be shared. ") + failure.what(), "Save and Share Failed", 0);
    }
}

int MusicalMainController::NextSharedMajor(const ServiceLine& service) const
{
    // Above every version the service lists, every one this computer holds and the loaded one: a
    // share whose upload failed leaves a version here that the service never heard of.
    int highestMajor = std::max(highestLocalLogVersion(showFolder), LoadedLogVersion()).major;
    if (const std::optional<std::pair<int, int>> listed = HighestListed(service))
        highestMajor = std::max(highestMajor, listed->first);
    // At 255 there is no next major, so the share stops before writing.
    if (highestMajor >= kLastVersion)
        throw std::runtime_error("Version 255 is the last major version an event log can have.");
    return highestMajor + 1;
}

void MusicalMainController::ShareAfterListing(const LineCheck& check)
{
    // No answer from the service ends the transfer before anything is written.
    if (!check.service.answered) {
        EndTransfer();
        showDialog("Failed to get current log on server. Check internet connectivity?", "Server Error on Save", 0);
        return;
    }
    RequireShowFolder("share");
    const LocalLogVersion loaded = LoadedLogVersion();
    const LineStanding base = StandingOf(check.standings, player->GetChangelogFilename());
    // When sharing would not leave the service's edits out, the share goes ahead with no question.
    if (!ShareLeavesServiceEditsOut(loaded.major, base, check.service)) {
        ShareNextMajorVersion(check.service);
        return;
    }
    const auto [major, minor] = *HighestListed(check.service);
    const std::string theirs = VersionText(major, minor);
    const std::string mine = VersionText(loaded.major, 0);
    std::string holds;
    // One of three explanations: the service is on a newer major; its log of the same major
    // clashes with this one; or the service never received this computer's base log.
    if (major > loaded.major)
        holds = "The service holds " + theirs + ", newer than the " + mine + " these edits start from.";
    else if (base == LineStanding::Clashing)
        holds = "The service holds " + theirs + ", made on another " + mine + " than the one these edits start from.";
    else
        holds = "The service holds " + theirs + " but not the " + mine + " these edits start from: this computer's " +
                mine + " never reached it.";
    // The transfer stays running while the prompt waits, so no other transfer can start in the
    // meantime.
    SetServiceActivity("Sharing: waiting for your answer...");
    // The prompt is kept in sharePrompt so it outlives this call. Accepting shares under
    // RunShareStep with its own copy of the service line; Cancel and the negative answer both just
    // end the transfer.
    auto prompt = std::make_shared<QuestionPrompt>(
        engine, "Share Over Another Log",
        holds + " Sharing makes " + VersionText(NextSharedMajor(check.service), 0) + " from this computer's edits "
            "alone; " + theirs + "'s edits will not be in it. To see " + theirs + " first, choose Cancel, then "
            "choose it under View Past Logs, Server Logs.",
        "Share Anyway", "Cancel");
    prompt->MakeCancelTheDefault();
    connect(prompt.get(), &QuestionPrompt::accepted, this,
            [this, service = check.service] { RunShareStep([&] { ShareNextMajorVersion(service); }); });
    connect(prompt.get(), &QuestionPrompt::cancelled, this, &MusicalMainController::EndTransfer);
    connect(prompt.get(), &QuestionPrompt::negated, this, &MusicalMainController::EndTransfer);
    sharePrompt = std::move(prompt);
}

void MusicalMainController::ShareNextMajorVersion(const ServiceLine& service)
{
    RequireShowFolder("share");
    // The new log is always minor 0 of the next major. Once it is written, uploading runs as a
    // further share step, and a failed write ends the transfer.
    ChangelogSave save = player->PrepareChangelogSave(NextSharedMajor(service), 0);
    SetServiceActivity("Sharing log " + save.version.GetAsString() + ": saving...");
    WriteLog(
        std::move(save), [this](const ChangelogSave&) { RunShareStep([this] { UploadSavedLog(); }); },
        [this](const std::string& failure) {
            EndTransfer();
            showDialog("The edits could not be shared. " + failure, "Save and Share Failed", 0);
        });
}

void MusicalMainController::UploadSavedLog()
{
    // Read from the editor after the save, so this is the version just written.
    const cmn::VEMOVersion version = showManager->GetEditorForEdit()->GetVersion();
    const std::string fileName = player->GetChangelogFilename();
    const int load = logLoads;
    // runningTransfer is renamed to name the version, and the share stays marked as running until
    // FinishShare.
    runningTransfer = "The share of log " + version.GetAsString();
    SetServiceActivity("Sharing log " + version.GetAsString() + ": uploading...");
    const vemo::core::DataVector authorization = player->GetShowAuthorizationData();
    const std::string credential = showRecords->CurrentRecord().credential;
    const std::filesystem::path folder = showFolder;
    const int majorVersion = version.majorVersion;
    const int minorVersion = version.minorVersion;
    // Everything the upload needs is copied into locals first, so the worker's [=] lambda reads
    // only these values.
    const int productType = factory->productType;
    AskService<bool>(
        "Share",
        [=] { return UploadChangelog(authorization, fileName, majorVersion, minorVersion, credential, folder, productType); },
        [this, version = version.GetAsString(), fileName, load](bool uploaded) {
            FinishShare(uploaded, version, fileName, load);
        });
}

void MusicalMainController::FinishShare(bool uploaded, const std::string& version, const std::string& fileName,
                                        int load)
{
    // The transfer ends first, so every outcome frees it.
    EndTransfer();
    // An edit made during the upload, or another log loaded meanwhile, is not what was shared.
    const bool unchanged = load == logLoads && fileName == player->GetChangelogFilename() && !hasUnsavedEdits();
    // On a failed upload the log stays saved locally, its file time is not touched, and the edits
    // are not marked uploaded.
    if (!uploaded) {
        showDialog("Log " + version + " was saved on this computer but not shared: the upload returned an error. "
                   "Share again when the service can be reached.",
                   "Save and Share Failed", 0);
        return;
    }
    if (unchanged)
        editController->MarkChangeLogUploaded();
    // The shared file's time is touched even when the open edits changed meanwhile.
    touchFile(QString::fromStdString(fileName));
    showDialog("Your edits are now available in Vask|ora and Tol|brin.", "Share Complete", 2);
}

bool MusicalMainController::StartTransfer(const std::string& transfer, const std::string& activity)
{
    // A running transfer is not replaced. A caller that gets true must reach EndTransfer on every
    // path.
    if (!runningTransfer.empty()) {
        showDialog(runningTransfer + " is still running. Try again once it has finished.", "Please Wait", 1);
        return false;
    }
    runningTransfer = transfer;
    SetServiceActivity(activity);
    return true;
}

void MusicalMainController::EndTransfer()
{
    runningTransfer.clear();
    SetServiceActivity(std::string());
}

void MusicalMainController::SetServiceActivity(const std::string& activity)
{
    // Nothing happens when the panel item is missing; an empty string clears the text.
    if (QObject* panel = RootItem("editPanelControl"))
        panel->setProperty("serviceActivity", QString::fromStdString(activity));
}

// What a download of the service's latest log brought: the version and the name of the file that
// holds it, or why there is none.
struct LatestLogDownload {
    // Empty only on success; every failure path fills it.
    std::string problem;
    // Filled once the service names its latest version, so most failure messages can still quote
    // it.
    std::string version;
    // Filled only on success, from what the downloader stored.
    std::string storedName;
};

namespace {

// Runs on the worker and returns failures as text instead of throwing. The service's file name
// goes through CheckServiceLogName before anything is written.
LatestLogDownload DownloadLatestLog(const ShowRecord& record, int productType, const std::string& showFolder)
{
    NetworkApiInterface web(DefaultApiBaseAddress());
    web.SetCredentials(record.credential, productType);
    const RequestResult<LogVersion> latest = web.GetLatestLog();
    if (!latest.data)
        return {"Get Latest Log Version Failed. " + latest.GetDisplayMessage(), {}, {}};
    const std::string version = VersionText(latest.data->majorVersion, latest.data->minorVersion);
    const RequestResult<ChangelogFullInfo> linked = web.GetChangelogLinkByVersion(latest.data->majorVersion,
                                                                                   latest.data->minorVersion);
    if (!linked.data)
        return {"Latest Log Link Request Failed. " + linked.GetDisplayMessage(), version, {}};
    const ChangelogFullInfo& link = *linked.data;
    std::error_code error;
    if (!std::filesystem::is_directory(showFolder, error))
        return {"The show folder " + showFolder + " is missing.", version, {}};
    const std::optional<std::filesystem::path> target = CheckServiceLogName(link.fileName, version, showFolder);
    if (!target)
        return {"The web service sent an unsafe file name", version, {}};
    VEMODownloader downloader;
    if (!downloader.Download(link.link, *target, link.text, convertHexToVec(link.key), "KQTZ5", record.keyMaterial1,
                             record.keyMaterial2)) {
        // The downloader kept a local file that differs from the service's copy: the message says
        // why it was kept, adds the damage note only when the service copy does not load, and ends
        // with KeptLogAdvice.
        if (downloader.KeptDifferingFile()) {
            const std::string damaged = downloader.ServiceCopyLoads()
                                            ? std::string()
                                            : "The service's " + version + " is damaged: it is not an event log "
                                              "this program can open. ";
            return {"Log " + version + " on this computer " + downloader.KeptBecause() + ". It was kept. " + damaged +
                        KeptLogAdvice(version, downloader),
                    version, {}};
        }
        return {"Could not store " + link.fileName + ": " + downloader.Problem() + ".", version, {}};
    }
    return {std::string(), version, downloader.StoredName()};
}

} // namespace

void MusicalMainController::GetLatestLogClicked_()
{
    // The whole download is started through SwitchVersion, never directly.
    SwitchVersion([this] {
        if (!StartTransfer("The download of the latest log", "Downloading the latest log..."))
            return;
        const ShowRecord record = showRecords->CurrentRecord();
        const int productType = factory->productType;
        const std::string folder = showFolder;
        // Taken before the download; a different count afterwards means edits were made while it
        // ran.
        const unsigned edits = EditCount();
        AskService<LatestLogDownload>(
            "Download", [record, productType, folder] { return DownloadLatestLog(record, productType, folder); },
            [this, edits](LatestLogDownload download) {
                EndTransfer();
                FinishLatestLogDownload(download, edits != EditCount());
            },
            [this](const std::string& failure) {
                EndTransfer();
                SayDownloadFailed(failure);
            });
    });
}

void MusicalMainController::FinishLatestLogDownload(const LatestLogDownload& download, bool editedMeanwhile)
{
    // A failure found by the worker is shown with the same dialog as a failure of the worker
    // itself.
    if (!download.problem.empty()) {
        SayDownloadFailed(download.problem);
        return;
    }
    // The success dialog is shown before the log is loaded, so a failed load follows it with a
    // Download Error.
    showDialog("Log version " + download.version + " has been downloaded.", "Download successful", 2);
    const auto load = [this, download] { LoadDownloadedLog(download); };
    // An edit made during the download is asked about again before the load.
    if (editedMeanwhile)
        SwitchVersion(load);
    else
        load();
}

void MusicalMainController::SayDownloadFailed(const std::string& reason)
{
    showDialog("Log failed to download. " + reason, "Download Error", 0);
}

namespace {

// The log a download of `version`, stored as `storedName`, loads: that copy, unless the show folder
// holds a newer version; then the copy of that version the start would open. Read off the window's
// thread.
ChangelogRead ReadDownloadedLog(const std::string& showFolder, const std::string& version,
                                const std::string& storedName)
{
    const std::string newest = newestLocalLogPath(showFolder);
    const std::optional<std::string> newestVersion = LogNameVersion(newest);
    std::string file = storedName;
    // Trace: the download stored 4.1 but the folder's newest is 5.0, so 5.0's file is read. If the
    // newest name gives no version, or no file of that version is found, the newest path itself is
    // read. An empty folder listing keeps storedName.
    if (!newest.empty() && newestVersion != version) {
        const std::optional<std::filesystem::path> copy =
            newestVersion ? FindLocalLogFile(showFolder, *newestVersion) : std::nullopt;
        file = copy ? copy->filename().string() : newest;
    }
    return ReadChangelogFile(showFolder, file);
}

} // namespace

void MusicalMainController::LoadDownloadedLog(const LatestLogDownload& download)
{
    // logLoads and the edit count are taken before the read so the result can be dropped or held
    // for a question.
    const int load = logLoads;
    const unsigned edits = EditCount();
    const std::string folder = showFolder;
    auto said = [this](const std::string& failure) { SayDownloadFailed(failure); };
    AskService<std::shared_ptr<ChangelogRead>>(
        "Download",
        [folder, version = download.version, storedName = download.storedName] {
            // The read is held in a shared_ptr so the completion and its deferred use share it,
            // and LoadVersionFile can move it out once.
            return std::make_shared<ChangelogRead>(ReadDownloadedLog(folder, version, storedName));
        },
        [this, load, edits, said](std::shared_ptr<ChangelogRead> read) {
            // Another log loaded meanwhile was the user's choice after this one.
            if (load != logLoads)
                return;
            const auto use = [this, read, said] {
                try {
                    // A throw from the load or the song reload is reported as a download failure.
                    LoadVersionFile(std::move(*read));
                    ReloadSongAfterLogChange();
                } catch (const std::exception& failure) {
                    said(failure.what());
                }
            };
            // An edit made while the log was read is asked about before the switch.
            if (edits != EditCount())
                SwitchVersion(use);
            else
                use();
        },
        said);
}

unsigned MusicalMainController::EditCount() const
{
    // With no edit controller the count is always 0, so before/after comparisons see no edits.
    return editController ? editController->GetEditModel()->edits : 0;
}

bool MusicalMainController::touchFile(QString path)
{
    // path is relative to the show folder.
    QFile file(QString::fromStdString((std::filesystem::path(showFolder) / path.toStdString()).string()));
    // A missing file, or one that cannot be opened for reading and writing, gives false without
    // creating anything.
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return false;
    // Only the modification time is set, to now, through the open handle; the contents are not
    // changed.
    const bool touched = file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    file.close();
    return touched;
}

void MusicalMainController::ReloadSongAfterLogChange()
{
    // Reloads the show's current song in the show manager's player, then tells listeners the
    // change log has changed.
    showManager->GetPlayer()->LoadSong(showManager->GetCurrentSongNumber());
    emit ChangeLogLoaded();
}

} // namespace vemo::qt
