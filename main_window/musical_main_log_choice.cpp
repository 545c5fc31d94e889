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
    if (editController)
        editController->MarkChangeLogLoaded(LoadedLogNeedsShare());
}

bool MusicalMainController::LoadedLogNeedsShare() const
{
    const CL::Editor* editor = showManager->GetEditor();
    if (editor == nullptr)
        return false;
    const cmn::VEMOVersion version = editor->GetVersion();
    return ServiceLacksLog(showRecords->CurrentRecord().credential,
                           std::filesystem::path(showFolder) / player->GetChangelogFilename(), version.majorVersion,
                           version.minorVersion);
}

void MusicalMainController::SettleStartingLog(bool shareLit)
{
    const LocalLogVersion loaded = LoadedLogVersion();
    const ServiceLog service = AskServiceForLog(showRecords->CurrentRecord().credential, loaded.major, loaded.minor);
    std::string file = player->GetChangelogFilename();
    if (!file.empty()) {
        const std::string preferred =
            PreferredLogCopy(showFolder, LocalLogCopies(showFolder, loaded.Text()),
                             service.kind == ServiceLog::Kind::Listed ? service.sha256 : std::string());
        if (!preferred.empty() && preferred != file) {
            try {
                showManager->LoadChangelog(preferred);
                ReloadSongAfterLogChange();
                file = preferred;
            } catch (const std::exception& failure) {
                std::cerr << "Keeping event log " << file << " over " << preferred << ": " << failure.what()
                          << std::endl;
            }
        }
    }
    const LogOnService standing =
        file.empty() ? (service.kind == ServiceLog::Kind::NotListed ? LogOnService::Lacking : LogOnService::Unknown)
                     : CompareWithService(service, std::filesystem::path(showFolder) / file);
    if (!shareLit && NeedsShare(loaded.minor, standing))
        editController->MarkChangeLogLoaded(true);
    if (standing != LogOnService::Other)
        return;
    const std::string version = loaded.Text();
    showDialog("Log " + version + " on this computer (" + file + ") is not the company's: the service holds "
               "another log under the same number. The show opens with this computer's " + version + ". To give "
               "its edits to the company, choose Share Edits: they are shared as the next version. To use the "
               "company's " + version + " instead, choose it under View Past Logs, Server Logs, and answer Yes to "
               "replace this computer's copy.",
               "Another Log " + version + " on the Service", 0);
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
    const std::string fileName = changelogManager->DownloadLogByVersion(versionText, existing, replaced);
    if (fileName.empty()) {
        const ChangelogManagerController::Refusal& refusal = changelogManager->LastRefusal();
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
    LoadReplacingVersionFile(fileName, replaced);
    changelogManager->CleanupDuplicateLogFiles();
    changelogManager->RefreshLocalAndNotify();
    ReloadSongAfterLogChange();
    ReleaseChangelogManager();
    emit SignalAttaccaUpdate();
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
