#include "main_window/musical_main_controller.h"

#include "editing/edit_controller.h"
#include "main_window/log_versions.h"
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
namespace {

constexpr int kLastVersion = 255;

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
    SaveEdits();
}

bool MusicalMainController::SaveEdits()
{
    try {
        SaveNextMinorVersion();
        return true;
    } catch (const std::exception& failure) {
        showDialog(std::string("The edits could not be saved. ") + failure.what(), "Save Failed", 0);
        return false;
    }
}

void MusicalMainController::SaveNextMinorVersion()
{
    RequireShowFolder("save");
    const LocalLogVersion loaded = LoadedLogVersion();
    const std::string loadedFile = player->GetChangelogFilename();
    std::error_code error;
    const bool loadedFileGone =
        !loadedFile.empty() &&
        std::filesystem::symlink_status(std::filesystem::path(showFolder) / loadedFile, error).type() ==
            std::filesystem::file_type::not_found;
    // Above the loaded log too: a sync tool may have emptied the folder under it.
    const LocalLogVersion highest = std::max(highestLocalLogVersion(showFolder), loaded);
    if (highest.minor >= kLastVersion) {
        throw std::runtime_error("Version " + std::to_string(highest.major) +
                                 ".255 is the last minor version an event log can have.");
    }
    player->SaveChangelog(highest.major, highest.minor + 1);
    showManager->GetPlayer()->LoadNewChangeLog();
    editController->MarkChangeLogSaved();
    emit SaveCompleted();
    const std::string saved = "These changes are only saved locally and are NOT distributed to your cast. We "
                              "always recommend sharing changes when possible.";
    if (!loadedFileGone) {
        showDialog(saved, "Save Complete", 2);
        return;
    }
    showDialog("The edits were saved as log " + VersionText(highest.major, highest.minor + 1) + ". The log they were "
               "made on, " + VersionText(loaded.major, loaded.minor) + " (" + loadedFile + "), is no longer in the "
               "show folder " + showFolder + ", so the new log is numbered above it rather than from what the folder "
               "holds. " + saved,
               "Save Complete", 1);
}

LocalLogVersion MusicalMainController::LoadedLogVersion() const
{
    const CL::Editor* editor = showManager->GetEditor();
    if (editor == nullptr)
        return {};
    const cmn::VEMOVersion version = editor->GetVersion();
    return {version.majorVersion & 0xFF, version.minorVersion & 0xFF};
}

void MusicalMainController::RequireShowFolder(const std::string& retry) const
{
    std::error_code error;
    if (!std::filesystem::is_directory(showFolder, error)) {
        throw std::runtime_error("The show folder " + showFolder + " is missing; the edits stay open here. Put the "
                                 "folder back, then " + retry + " again.");
    }
}

void MusicalMainController::onSaveAndUploadButton()
{
    try {
        ShareNextMajorVersion();
    } catch (const std::exception& failure) {
        showDialog(std::string("The edits could not be shared. ") + failure.what(), "Save and Share Failed", 0);
    }
}

void MusicalMainController::ShareNextMajorVersion()
{
    using namespace vemo::networking;
    const ShowRecord& record = showRecords->CurrentRecord();
    NetworkApiInterface web(DefaultApiBaseAddress());
    web.SetCredentials(record.credential, 0);
    const RequestResult<ChangelogInfoList> listed = web.GetAvailableLogs();
    if (!listed.data) {
        showDialog("Failed to get current log on server. Check internet connectivity?", "Server Error on Save", 0);
        return;
    }
    // Above every version the service lists, every one this computer holds and the loaded one: a
    // share whose upload failed leaves a version here that the service never heard of.
    RequireShowFolder("share");
    int highestMajor = std::max(highestLocalLogVersion(showFolder), LoadedLogVersion()).major;
    for (const ChangelogInfo& info : *listed.data)
        highestMajor = std::max<int>(highestMajor, info.majorVersion);
    if (highestMajor >= kLastVersion)
        throw std::runtime_error("Version 255 is the last major version an event log can have.");

    player->SaveChangelog(highestMajor + 1, 0);
    showManager->GetPlayer()->LoadNewChangeLog();
    const cmn::VEMOVersion version = showManager->GetEditorForEdit()->GetVersion();
    const std::string fileName = player->GetChangelogFilename();
    const bool uploaded = UploadChangelog(player->GetShowAuthorizationData(), fileName, version.majorVersion,
                                          version.minorVersion, record.credential, showFolder, factory->productType);
    if (!uploaded) {
        editController->MarkChangeLogSaved();
        showDialog("Log " + version.GetAsString() + " was saved on this computer but not shared: the upload "
                   "returned an error. Share again when the service can be reached.",
                   "Save and Share Failed", 0);
        return;
    }
    editController->MarkChangeLogUploaded();
    touchFile(QString::fromStdString(fileName));
    showDialog("Your edits are now available in Vask|ora and Tol|brin.", "Share Complete", 2);
}

void MusicalMainController::GetLatestLogClicked_()
{
    SwitchVersion([this] {
        try {
            LoadLatestLog();
        } catch (const std::exception& failure) {
            showDialog(std::string("Log failed to download. ") + failure.what(), "Download Error", 0);
        }
    });
}

void MusicalMainController::LoadLatestLog()
{
    using namespace vemo::networking;
    const ShowRecord& record = showRecords->CurrentRecord();
    NetworkApiInterface web(DefaultApiBaseAddress());
    web.SetCredentials(record.credential, factory->productType);
    const RequestResult<LogVersion> latest = web.GetLatestLog();
    if (!latest.data)
        throw std::runtime_error("Get Latest Log Version Failed. " + latest.GetDisplayMessage());
    const int major = latest.data->majorVersion;
    const int minor = latest.data->minorVersion;
    const RequestResult<ChangelogFullInfo> linked = web.GetChangelogLinkByVersion(latest.data->majorVersion,
                                                                                   latest.data->minorVersion);
    if (!linked.data)
        throw std::runtime_error("Latest Log Link Request Failed. " + linked.GetDisplayMessage());
    const ChangelogFullInfo& link = *linked.data;
    std::error_code error;
    if (!std::filesystem::is_directory(showFolder, error))
        throw std::runtime_error("The show folder " + showFolder + " is missing.");
    const std::optional<std::filesystem::path> target =
        CheckServiceLogName(link.fileName, VersionText(major, minor), showFolder);
    if (!target)
        throw std::runtime_error("The web service sent an unsafe file name");
    VEMODownloader downloader;
    if (!downloader.Download(link.link, *target, link.text, convertHexToVec(link.key), "KQTZ5", record.keyMaterial1,
                             record.keyMaterial2)) {
        if (downloader.KeptDifferingFile()) {
            const std::string damaged = downloader.ServiceCopyLoads()
                                            ? std::string()
                                            : "The service's " + VersionText(major, minor) + " is damaged: it is "
                                              "not an event log this program can open. ";
            throw std::runtime_error("Log " + VersionText(major, minor) + " on this computer " +
                                     downloader.KeptBecause() + ". It was kept. " + damaged +
                                     KeptLogAdvice(VersionText(major, minor), downloader));
        }
        throw std::runtime_error("Could not store " + link.fileName + ": " + downloader.Problem() + ".");
    }
    showDialog("Log version " + VersionText(major, minor) + " has been downloaded.", "Download successful", 2);

    // The copy it reported, unless the show folder holds a newer version: then the copy of that
    // version the start would open.
    const std::string newest = newestLocalLogPath(showFolder);
    const std::optional<std::string> newestVersion = LogNameVersion(newest);
    const bool fetchedIsNewest = newest.empty() || newestVersion == VersionText(major, minor);
    std::string file = downloader.StoredName();
    if (!fetchedIsNewest) {
        const std::optional<std::filesystem::path> copy =
            newestVersion ? FindLocalLogFile(showFolder, *newestVersion) : std::nullopt;
        file = copy ? copy->filename().string() : newest;
    }
    LoadVersionFile(file);
    ReloadSongAfterLogChange();
}

bool MusicalMainController::touchFile(QString path)
{
    QFile file(QString::fromStdString((std::filesystem::path(showFolder) / path.toStdString()).string()));
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return false;
    const bool touched = file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    file.close();
    return touched;
}

void MusicalMainController::ReloadSongAfterLogChange()
{
    showManager->GetPlayer()->LoadSong(showManager->GetCurrentSongNumber());
    emit ChangeLogLoaded();
}

} // namespace vemo::qt
