#include "main_window/musical_main_controller.h"

#include "editing/edit_controller.h"
#include "main_window/question_prompt.h"
#include "main_window/shared_log_check.h"
#include "main_window/show_manager.h"
#include "main_window/unsaved_changes_prompt.h"
#include "shows/changelog_manager_controller.h"
#include "shows/log_file_names.h"

#include <vemo_player_core/show_log_name.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace vemo::qt {
namespace {

// The version text of a row of `model`, or "" for a row it does not have.
std::string RowVersion(const ChangelogListModel& model, int row)
{
    if (row < 0 || row >= model.rowCount())
        return std::string();
    return model.versionText(row).toStdString();
}

// What the Replace question says of the service's copy: that it is the damaged side, when it does
// not open as an event log.
std::string ServiceCopyDamage(const std::string& versionText, bool serviceCopyLoads)
{
    if (serviceCopyLoads)
        return std::string();
    return " The service's " + versionText + " is the damaged one: it is not an event log this program can open, "
           "so replacing will most likely fail and remove nothing.";
}

} // namespace

void MusicalMainController::ShowChangelogManager_()
{
    ReleaseChangelogManager();
    try {
        changelogManager = std::shared_ptr<ChangelogManagerController>(
            new ChangelogManagerController(engine, showRecords, QmlObject()),
            [](ChangelogManagerController* manager) { manager->deleteLater(); });
        connect(changelogManager.get(), &ChangelogManagerController::ChangelogLocalSelected, this,
                &MusicalMainController::ChangelogLocalSelected_);
        connect(changelogManager.get(), &ChangelogManagerController::ChangelogServerSelected, this,
                &MusicalMainController::ChangelogServerSelected_);
        connect(changelogManager.get(), &ChangelogManagerController::Closing, this,
                &MusicalMainController::ChangelogManagerClosing_);
        changelogManager->SetVisible(true);
        changelogManager->Show();
    } catch (const std::exception& failure) {
        ReleaseChangelogManager();
        showDialog(failure.what(), "Error", 0);
    }
}

void MusicalMainController::ChangelogLocalSelected_(int index)
{
    ChooseVersion(index, false);
}

void MusicalMainController::ChangelogServerSelected_(int index)
{
    ChooseVersion(index, true);
}

void MusicalMainController::ChooseVersion(int index, bool fromServer)
{
    if (!changelogManager)
        return;
    ChangelogListModel& model = fromServer ? changelogManager->serverModel() : changelogManager->localModel();
    const std::string version = RowVersion(model, index);
    if (version.empty())
        return;
    // A version that several local files hold is listed once per file: the row names its own.
    const std::string file = model.filePath(index).filename().string();
    SwitchVersion([this, version, file, fromServer] {
        LoadChosenVersion([this, version, file, fromServer] {
            if (fromServer)
                LoadServerVersion(version);
            else
                LoadLocalVersion(version, file);
        });
    });
}

void MusicalMainController::LoadChosenVersion(const std::function<void()>& load)
{
    try {
        load();
    } catch (const std::exception& failure) {
        showDialog(failure.what(), "Loading Edits Failed", 0);
    }
}

void MusicalMainController::LoadVersionFile(const std::string& fileName)
{
    showManager->LoadChangelog(fileName);
    ++logLoads;
    if (editController) {
        editController->MarkChangeLogLoaded(LoadedLogVersion().minor != 0);
        LightShareIfLoadedLogNeedsIt();
    }
}

void MusicalMainController::LightShareIfLoadedLogNeedsIt()
{
    const LocalLogVersion loaded = LoadedLogVersion();
    if (loaded.minor != 0)
        return;
    const int load = logLoads;
    const std::string credential = showRecords->CurrentRecord().credential;
    const std::string file = player->GetChangelogFilename();
    const std::filesystem::path path = std::filesystem::path(showFolder) / file;
    AskService<bool>(
        "Share check", [credential, path, loaded] { return ServiceLacksLog(credential, path, loaded.major, loaded.minor); },
        [this, load, file](bool lacks) {
            const bool stillLoaded = load == logLoads && file == player->GetChangelogFilename() && editController;
            if (lacks && stillLoaded && !editController->GetEditModel()->needsUpload)
                editController->MarkChangeLogLoaded(true);
        });
}

namespace {

// What the start learns of its log from the service and the show folder.
struct StartingLog {
    ServiceLog service;
    // The copy of the version PreferredLogCopy chooses; "" for none.
    std::string preferred;
    LogOnService loadedStanding = LogOnService::Unknown;
    LogOnService preferredStanding = LogOnService::Unknown;
};

StartingLog AskAboutStartingLog(const std::string& credential, const std::filesystem::path& folder,
                                const std::string& file, const LocalLogVersion& loaded)
{
    StartingLog answer;
    answer.service = AskServiceForLog(credential, loaded.major, loaded.minor);
    if (file.empty())
        return answer;
    answer.preferred = PreferredLogCopy(folder, LocalLogCopies(folder, loaded.Text()),
                                        answer.service.kind == ServiceLog::Kind::Listed ? answer.service.sha256
                                                                                        : std::string());
    answer.loadedStanding = CompareWithService(answer.service, folder / file);
    if (!answer.preferred.empty())
        answer.preferredStanding = CompareWithService(answer.service, folder / answer.preferred);
    return answer;
}

} // namespace

void MusicalMainController::SettleStartingLog()
{
    const LocalLogVersion loaded = LoadedLogVersion();
    const int load = logLoads;
    const std::string credential = showRecords->CurrentRecord().credential;
    const std::string started = player->GetChangelogFilename();
    const std::filesystem::path folder = showFolder;
    AskService<StartingLog>(
        "Start", [credential, folder, started, loaded] { return AskAboutStartingLog(credential, folder, started, loaded); },
        [this, load, started, loaded](StartingLog answer) {
            if (load != logLoads || started != player->GetChangelogFilename() || !editController)
                return;
            std::string file = started;
            LogOnService standing = answer.loadedStanding;
            const bool edited = editController->GetEditModel()->needsSave;
            if (!file.empty() && !answer.preferred.empty() && answer.preferred != file && !edited) {
                try {
                    showManager->LoadChangelog(answer.preferred);
                    ++logLoads;
                    ReloadSongAfterLogChange();
                    file = answer.preferred;
                    standing = answer.preferredStanding;
                } catch (const std::exception& failure) {
                    std::cerr << "Keeping event log " << file << " over " << answer.preferred << ": "
                              << failure.what() << std::endl;
                }
            }
            if (file.empty())
                standing = answer.service.kind == ServiceLog::Kind::NotListed ? LogOnService::Lacking
                                                                              : LogOnService::Unknown;
            if (!editController->GetEditModel()->needsUpload && NeedsShare(loaded.minor, standing))
                editController->MarkChangeLogLoaded(true);
            if (standing == LogOnService::Other) {
                const std::string version = loaded.Text();
                showDialog("Log " + version + " on this computer (" + file + ") is not the company's: the service "
                           "holds another log under the same number. The show opens with this computer's " + version +
                           ". To give its edits to the company, choose Share Edits: they are shared as the next "
                           "version. To use the company's " + version + " instead, choose it under View Past Logs, "
                           "Server Logs, and answer Yes to replace this computer's copy.",
                           "Another Log " + version + " on the Service", 0);
            }
            SayUnopenedLogCopies();
        });
}

void MusicalMainController::SayUnopenedLogCopies()
{
    const std::string file = player->GetChangelogFilename();
    const std::string version = LoadedLogVersion().Text();
    std::vector<std::string> others = LocalLogCopies(showFolder, version);
    const auto opened = std::find(others.begin(), others.end(), file);
    if (file.empty() || opened == others.end() || others.size() < 2)
        return;
    others.erase(opened);
    std::string names;
    for (std::size_t at = 0; at < others.size(); ++at)
        names += (at == 0 ? "" : at + 1 == others.size() ? " and " : ", ") + others[at];
    const bool own = file == ShowLogFileNameIn(showFolder, version);
    showDialog("The show folder holds " + std::to_string(others.size() + 1) + " files of log " + version + ". The "
               "show opens with " + file + (own ? ", the show's own file" : "") + "; " + names +
               (others.size() == 1 ? " was" : " were") + " not opened. To use another copy, choose it under View "
               "Past Logs, Local Logs.",
               "Several Copies of Log " + version, 1);
}

void MusicalMainController::LoadLocalVersion(const std::string& versionText, const std::string& listedFile)
{
    const std::optional<std::filesystem::path> file =
        listedFile.empty() ? FindLocalLogFile(showFolder, versionText)
                            : std::optional(std::filesystem::path(showFolder) / listedFile);
    if (!file)
        return;
    LoadVersionFile(file->filename().string());
    ReloadSongAfterLogChange();
    ReleaseChangelogManager();
    emit SignalAttaccaUpdate();
}

void MusicalMainController::LoadServerVersion(const std::string& versionText, vemo::networking::ExistingLog existing,
                                              const std::vector<std::string>& replaced)
{
    if (!changelogManager)
        return;
    const bool replacing = existing == vemo::networking::ExistingLog::Replace;
    if (!StartTransfer((replacing ? "The replacement of log " : "The download of log ") + versionText,
                       "Downloading log " + versionText + "..."))
        return;
    const ChangelogManagerController::ServiceVersionRequest request =
        changelogManager->RequestFor(versionText, existing, replaced);
    const unsigned edits = EditCount();
    AskService<ChangelogManagerController::ServiceVersionFetch>(
        "Download", [request] { return ChangelogManagerController::FetchServiceVersion(request); },
        [this, versionText, replaced, edits](ChangelogManagerController::ServiceVersionFetch fetched) {
            EndTransfer();
            LoadChosenVersion([&] { LoadFetchedVersion(versionText, fetched, replaced, edits != EditCount()); });
        });
}

void MusicalMainController::LoadFetchedVersion(const std::string& versionText,
                                               const ChangelogManagerController::ServiceVersionFetch& fetched,
                                               const std::vector<std::string>& replaced, bool editedMeanwhile)
{
    if (fetched.fileName.empty()) {
        const ChangelogManagerController::Refusal& refusal = fetched.refusal;
        if (refusal.serviceCopyDamaged) {
            throw std::runtime_error("The service's " + versionText + " is damaged: it is not an event log this "
                                     "program can open. Nothing was replaced: this computer's " + versionText +
                                     " stays as it was, and the loaded log stays open.");
        }
        if (!refusal.keptLocal)
            throw std::runtime_error("Log " + versionText + " could not be downloaded: " + refusal.reason + ".");
        if (refusal.replaceable.empty()) {
            throw std::runtime_error("Log " + versionText + " on this computer " + refusal.kept + ", which the "
                                     "service's log cannot replace. Move it out of the show folder, then choose the "
                                     "service's " + versionText + " again.");
        }
        AskToReplaceLocalVersion(versionText, refusal.kept, refusal.replaceable, refusal.serviceCopyLoads);
        return;
    }
    const auto load = [this, fileName = fetched.fileName, replaced] {
        LoadReplacingVersionFile(fileName, replaced);
        if (changelogManager) {
            changelogManager->CleanupDuplicateLogFiles();
            changelogManager->RefreshLocalAndNotify();
        }
        ReloadSongAfterLogChange();
        ReleaseChangelogManager();
        emit SignalAttaccaUpdate();
    };
    // An edit made during the download is asked about again before the load.
    if (editedMeanwhile)
        SwitchVersion([this, load] { LoadChosenVersion(load); });
    else
        load();
}

void MusicalMainController::LoadReplacingVersionFile(const std::string& fileName,
                                                     const std::vector<std::string>& replaced)
{
    const std::string loaded = player->GetChangelogFilename();
    try {
        LoadVersionFile(fileName);
    } catch (const std::exception&) {
        // The loaded log's file was written over or removed: its edits are only in memory now, and
        // quitting or switching has to ask before they go.
        if (std::find(replaced.begin(), replaced.end(), loaded) != replaced.end() && editController)
            editController->MarkChangeLogModified();
        throw;
    }
}

void MusicalMainController::AskToReplaceLocalVersion(const std::string& versionText, const std::string& kept,
                                                     const std::vector<std::string>& replaced, bool serviceCopyLoads)
{
    const std::string loaded = player->GetChangelogFilename();
    std::string names;
    for (std::size_t at = 0; at < replaced.size(); ++at) {
        names += at == 0 ? "" : at + 1 == replaced.size() ? " and " : ", ";
        names += replaced[at] + (replaced[at] == loaded ? " (the loaded log)" : "");
    }
    auto prompt = std::make_shared<QuestionPrompt>(
        engine, "Replace Local Event Log",
        "Log " + versionText + " on this computer " + kept + "." + ServiceCopyDamage(versionText, serviceCopyLoads) +
            " Load the service's log in its place? Yes removes " + names + " once the service's copy has opened; "
            "what only " + (replaced.size() == 1 ? "it holds" : "they hold") + " will be lost.",
        "Yes", "No");
    prompt->MakeCancelTheDefault();
    connect(prompt.get(), &QuestionPrompt::accepted, this, [this, versionText, replaced] {
        LoadChosenVersion([this, versionText, replaced] {
            LoadServerVersion(versionText, vemo::networking::ExistingLog::Replace, replaced);
        });
    });
    replacePrompt = std::move(prompt);
}

void MusicalMainController::ChangelogManagerClosing_()
{
    ReleaseChangelogManager();
}

void MusicalMainController::ReleaseChangelogManager()
{
    if (!changelogManager)
        return;
    disconnect(changelogManager.get(), nullptr, this, nullptr);
    changelogManager.reset();
}

void MusicalMainController::SwitchVersion(std::function<void()> switchVersion)
{
    if (!hasUnsavedEdits()) {
        switchVersion();
        return;
    }
    auto prompt = std::make_shared<UnsavedChangesPrompt>(engine, kSwitchWithUnsavedChanges, "Save and Switch",
                                                         "Switch Without Saving");
    connect(prompt.get(), &UnsavedChangesPrompt::accepted, this, [this, switchVersion] {
        if (SaveEdits())
            switchVersion();
    });
    connect(prompt.get(), &UnsavedChangesPrompt::cancelled, this, switchVersion);
    switchPrompt = std::move(prompt);
}

} // namespace vemo::qt
