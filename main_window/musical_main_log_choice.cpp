/*
 * Lets the user pick an event log version from the manager window's local or server list and loads
 * it, then checks the loaded log against the service. Local and server choices go through
 * ChooseVersion, which asks about unsaved edits via SwitchVersion and loads inside
 * LoadChosenVersion, so a thrown failure becomes a dialog. At start, SettleStartingLog asks the
 * service how each local log stands, may switch to a preferred copy, and shows a notice of logs
 * the company lacks; it retries through RetryLineCheck while the service is silent. Replies that
 * arrive later compare the logLoads counter and the player's file with what they captured, and do
 * nothing if another load has happened since.
 */
#include "main_window/musical_main_controller.h"

#include "editing/edit_controller.h"
#include "main_window/question_prompt.h"
#include "main_window/shared_log_check.h"
#include "main_window/show_manager.h"
#include "main_window/unsaved_changes_prompt.h"
#include "shows/changelog_manager_controller.h"
#include "shows/log_file_names.h"

#include <vemo_player_core/show_log_name.h>

#include <QTimer>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <iostream>
#include <stdexcept>

namespace vemo::qt {
namespace {

// The version text of a row of `model`, or "" for a row it does not have.
std::string RowVersion(const ChangelogListModel& model, int row)
{
    // A negative row, such as -1 for no selection, gives "", which ChooseVersion treats as nothing
    // chosen.
    if (row < 0 || row >= model.rowCount())
        return std::string();
    return model.versionText(row).toStdString();
}

// "a", "a and b", "a, b and c".
std::string JoinedNames(const std::vector<std::string>& names)
{
    std::string joined;
    // For {"a", "b", "c"}: "a" gets no separator, "b" gets ", " because 2 is not the size 3, and
    // "c" gets " and ", giving "a, b and c".
    for (std::size_t at = 0; at < names.size(); ++at)
        joined += (at == 0 ? "" : at + 1 == names.size() ? " and " : ", ") + names[at];
    return joined;
}

// What the Replace question says of the service's copy: that it is the damaged side, when it does
// not open as an event log.
std::string ServiceCopyDamage(const std::string& versionText, bool serviceCopyLoads)
{
    // A loading service copy adds nothing to the question's text.
    if (serviceCopyLoads)
        return std::string();
    return " The service's " + versionText + " is the damaged one: it is not an event log this program can open, "
           "so replacing will most likely fail and remove nothing.";
}

} // namespace

void MusicalMainController::MakeChangelogManager()
{
    // The deleter calls deleteLater instead of delete, so the Qt object is freed once control is
    // back in the event loop, not inside a call that may still be using it.
    changelogManager = std::shared_ptr<ChangelogManagerController>(
        new ChangelogManagerController(engine, showRecords, QmlObject()),
        [](ChangelogManagerController* manager) { manager->deleteLater(); });
    connect(changelogManager.get(), &ChangelogManagerController::ChangelogLocalSelected, this,
            &MusicalMainController::ChangelogLocalSelected_);
    connect(changelogManager.get(), &ChangelogManagerController::ChangelogServerSelected, this,
            &MusicalMainController::ChangelogServerSelected_);
}

void MusicalMainController::ReleaseChangelogManager()
{
    // Cuts every signal from the manager to this controller before the pointer goes, so a manager
    // awaiting deferred deletion cannot still deliver a selection.
    if (changelogManager)
        disconnect(changelogManager.get(), nullptr, this, nullptr);
    changelogManager.reset();
}

void MusicalMainController::PrepareChangelogManager()
{
    // Made while the start waits anyway, so that opening the manager only shows its window; a
    // failure here is said at the opening, which tries again.
    try {
        MakeChangelogManager();
        // A manager without a QML object is dropped, so ShowChangelogManager_ makes a new one at
        // the next opening.
        if (changelogManager->QmlObject() == nullptr)
            ReleaseChangelogManager();
    } catch (const std::exception& failure) {
        ReleaseChangelogManager();
        // Only logged: this runs at start, and the user sees the failure when opening the manager.
        std::cerr << "Event log manager: " << failure.what() << std::endl;
    }
}

void MusicalMainController::ShowChangelogManager_()
{
    // The manager's window is kept, hidden, between openings.
    try {
        if (!changelogManager) {
            // A new manager is made visible once; later openings only call Show.
            MakeChangelogManager();
            changelogManager->SetVisible(true);
        }
        changelogManager->Show();
    } catch (const std::exception& failure) {
        // Dropping the failed manager lets the next opening start from scratch.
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
    // Selections that arrive after the manager was released are ignored.
    if (!changelogManager)
        return;
    ChangelogListModel& model = fromServer ? changelogManager->serverModel() : changelogManager->localModel();
    const std::string version = RowVersion(model, index);
    if (version.empty())
        return;
    // A version that several local files hold is listed once per file: the row names its own.
    const std::string file = model.filePath(index).filename().string();
    // SwitchVersion may first ask to save unsaved edits; the load itself runs inside
    // LoadChosenVersion so any exception becomes a dialog.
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
        // Any std::exception from the load, including those thrown by LoadFetchedVersion, ends
        // here as a dialog.
        load();
    } catch (const std::exception& failure) {
        showDialog(failure.what(), "Loading Edits Failed", 0);
    }
}

void MusicalMainController::LoadVersionFile(const std::string& fileName)
{
    showManager->LoadChangelog(fileName);
    LoadedVersionFile();
}

void MusicalMainController::LoadVersionFile(ChangelogRead read)
{
    showManager->LoadChangelog(std::move(read));
    LoadedVersionFile();
}

void MusicalMainController::LoadedVersionFile()
{
    // Every load bumps logLoads; callbacks that captured an older value know that their answer is
    // stale.
    ++logLoads;
    if (editController) {
        // A whole version (minor 0) is first marked with false; LightShareIfLoadedLogNeedsIt may
        // set it to true once the service has answered.
        editController->MarkChangeLogLoaded(LoadedLogVersion().minor != 0);
        LightShareIfLoadedLogNeedsIt();
    }
}

void MusicalMainController::LightShareIfLoadedLogNeedsIt()
{
    // Only whole versions need the service's word; a minor version was already marked with true.
    if (LoadedLogVersion().minor != 0)
        return;
    // The first callable gets only copies of the credential, folder and file, not this; the second
    // compares them with the current state.
    const int load = logLoads;
    const std::string credential = showRecords->CurrentRecord().credential;
    const std::string file = player->GetChangelogFilename();
    const std::filesystem::path folder = showFolder;
    AskService<LineCheck>(
        "Share check", [credential, folder, file] { return CheckLoadedLogLine(credential, folder, file); },
        [this, load, file](LineCheck check) {
            // The answer counts only while the same load of the same file is current and an edit
            // controller still exists.
            const bool stillLoaded = load == logLoads && file == player->GetChangelogFilename() && editController;
            if (stillLoaded && !editController->GetEditModel()->needsUpload &&
                NotTheCompanys(StandingOf(check.standings, file)))
                editController->MarkChangeLogLoaded(true);
        });
}

namespace {

// What the start learns of its logs from the service and the show folder.
struct StartingLog {
    // The service's answer, the local standings and any whole versions whose service copy does not
    // open.
    LineCheck line;
    // The copy of the loaded version PreferredLogCopy chooses; "" for none.
    std::string preferred;
};

// Fetches the service's copy of each whole version that clashes with a local one, beside the kept
// local copies (nothing is stored), and notes those that do not load as a log.
void FindDamagedServiceCopies(LineCheck& check, const ChangelogManagerController::ServiceVersionRequest& request)
{
    for (const LocalLogStanding& log : check.standings) {
        // Versions are recorded as {major, 0}, the key ServiceCopyDamaged searches for.
        const std::pair<int, int> version{log.major, 0};
        // Only clashing whole versions are fetched, and a major is fetched once even when several
        // local files hold it.
        if (log.standing != LineStanding::Clashing || log.minor != 0 ||
            std::find(check.damagedOnService.begin(), check.damagedOnService.end(), version) !=
                check.damagedOnService.end())
            continue;
        ChangelogManagerController::ServiceVersionRequest clashing = request;
        clashing.versionText = std::to_string(log.major) + ".0";
        const ChangelogManagerController::ServiceVersionFetch fetched =
            ChangelogManagerController::FetchServiceVersion(clashing);
        // A refusal that kept the local copy because the service's copy does not load marks that
        // major as damaged on the service.
        if (fetched.fileName.empty() && fetched.refusal.keptLocal && !fetched.refusal.serviceCopyLoads)
            check.damagedOnService.push_back(version);
    }
}

StartingLog AskAboutStartingLog(const ChangelogManagerController::ServiceVersionRequest& request,
                                const std::string& file, const LocalLogVersion& loaded)
{
    const std::filesystem::path& folder = request.showFolder;
    // The preferred copy starts empty and stays so when no log file is loaded.
    StartingLog answer{CheckLineWithService(request.credential, folder), {}};
    FindDamagedServiceCopies(answer.line, request);
    if (file.empty())
        return answer;
    // The service's entry for the loaded version, if listed, is passed to PreferredLogCopy;
    // otherwise it gets "".
    const auto listed = answer.line.service.listed.find({loaded.major, loaded.minor});
    answer.preferred = PreferredLogCopy(folder, LocalLogCopies(folder, loaded.Text()),
                                        listed == answer.line.service.listed.end() ? std::string() : listed->second);
    return answer;
}

} // namespace

void MusicalMainController::SettleStartingLog()
{
    const LocalLogVersion loaded = LoadedLogVersion();
    // The load counter and file are captured so that a reply can tell whether the user has loaded
    // something else meanwhile.
    const int load = logLoads;
    const ChangelogManagerController::ServiceVersionRequest request{
        showRecords->CurrentRecord().credential, showFolder, showRecords->CurrentRecordFile(), {}, {}, {}};
    const std::string started = player->GetChangelogFilename();
    AskService<StartingLog>(
        "Start", [request, started, loaded] { return AskAboutStartingLog(request, started, loaded); },
        [this, load, started, loaded](StartingLog answer) {
            // A stale reply is dropped whole: no switch, no marking, no notice and no retry.
            if (load != logLoads || started != player->GetChangelogFilename() || !editController)
                return;
            std::string file = started;
            // Not under a save or a transfer that is running: it writes or loads the log itself.
            const bool edited = editController->GetEditModel()->needsSave || !runningTransfer.empty();
            // The preferred copy replaces the opened one only when both are known, they differ,
            // and nothing is being saved or transferred.
            if (!file.empty() && !answer.preferred.empty() && answer.preferred != file && !edited) {
                try {
                    showManager->LoadChangelog(answer.preferred);
                    // The counter is bumped by hand because this load bypasses LoadVersionFile.
                    ++logLoads;
                    ReloadSongAfterLogChange();
                    file = answer.preferred;
                } catch (const std::exception& failure) {
                    // A failed switch keeps the file that was opened, so the standing below is
                    // taken for it.
                    std::cerr << "Keeping event log " << file << " over " << answer.preferred << ": "
                              << failure.what() << std::endl;
                }
            }
            const ServiceLine& service = answer.line.service;
            // Without a file, a service that answered but does not list the loaded version means
            // Lacking; an unanswered service means Unknown.
            const LineStanding standing =
                !file.empty() ? StandingOf(answer.line.standings, file)
                : service.answered && !service.listed.contains({loaded.major, loaded.minor}) ? LineStanding::Lacking
                                                                                              : LineStanding::Unknown;
            // A minor version, or a log the company does not have, is marked loaded with true,
            // unless an upload is already pending.
            if (!editController->GetEditModel()->needsUpload && (loaded.minor != 0 || NotTheCompanys(standing)))
                editController->MarkChangeLogLoaded(true);
            // The notice also names any other local copies of the loaded version that were not
            // opened.
            SayLogsNotOnTheService(answer.line, UnopenedLogCopies());
            if (!service.answered) {
                serviceUnheard = true;
                // The retry repeats every serviceRetryInterval until the service answers, through
                // RetryLineCheck.
                QTimer::singleShot(serviceRetryInterval, this, &MusicalMainController::RetryLineCheck);
            }
        });
}

void MusicalMainController::RetryLineCheck()
{
    // A cleared flag stops a retry already scheduled.
    if (!serviceUnheard)
        return;
    const ChangelogManagerController::ServiceVersionRequest request{
        showRecords->CurrentRecord().credential, showFolder, showRecords->CurrentRecordFile(), {}, {}, {}};
    AskService<LineCheck>(
        "Service check",
        [request] {
            LineCheck check = CheckLineWithService(request.credential, request.showFolder);
            FindDamagedServiceCopies(check, request);
            return check;
        },
        [this](LineCheck check) {
            if (!check.service.answered) {
                // Still no answer: the next retry is scheduled and serviceUnheard stays set.
                QTimer::singleShot(serviceRetryInterval, this, &MusicalMainController::RetryLineCheck);
                return;
            }
            serviceUnheard = false;
            // The standing is taken for whatever file is loaded when the answer arrives.
            const LineStanding standing = StandingOf(check.standings, player->GetChangelogFilename());
            if (editController && !editController->GetEditModel()->needsUpload && NotTheCompanys(standing))
                editController->MarkChangeLogLoaded(true);
            // The several-copies text was already shown with the start's notice, so it is not
            // repeated.
            SayLogsNotOnTheService(check, std::string());
        });
}

std::string MusicalMainController::UnopenedLogCopies() const
{
    const std::string file = player->GetChangelogFilename();
    const std::string version = LoadedLogVersion().Text();
    std::vector<std::string> others = LocalLogCopies(showFolder, version);
    const auto opened = std::find(others.begin(), others.end(), file);
    // No text when no file is open, the open file is not among the copies, or it is the only copy.
    if (file.empty() || opened == others.end() || others.size() < 2)
        return std::string();
    // For copies {x, y, z} with y opened, others becomes {x, z}: the text says 3 files, and "x and
    // z were not opened".
    others.erase(opened);
    // The opened file is called the show's own file when it carries the show's name for that
    // version.
    const bool own = file == ShowLogFileNameIn(showFolder, version);
    return "The show folder holds " + std::to_string(others.size() + 1) + " files of log " + version + ". The show "
           "opens with " + file + (own ? ", the show's own file" : "") + "; " + JoinedNames(others) +
           (others.size() == 1 ? " was" : " were") + " not opened. To use another copy, choose it under View Past "
           "Logs, Local Logs.";
}

namespace {

bool ServiceCopyDamaged(const LineCheck& check, int major)
{
    // Damage is recorded per major, so every minor version saved on a damaged whole version
    // reports it too.
    return std::find(check.damagedOnService.begin(), check.damagedOnService.end(), std::pair{major, 0}) !=
           check.damagedOnService.end();
}

// One line of the notice: the log, its file and how it stands.
std::string OffLineEntry(const LocalLogStanding& log, const LineCheck& check)
{
    // A clashing 3.2 reads "Log 3.2 (file): saved on 3.0, which differs from the service's 3.0.";
    // a lacking 3.0 reads "Log 3.0 (file): not on the service."
    const std::string version = std::to_string(log.major) + "." + std::to_string(log.minor);
    const std::string whole = std::to_string(log.major) + ".0";
    const bool clashing = log.standing == LineStanding::Clashing;
    const std::string damaged = ServiceCopyDamaged(check, log.major)
                                    ? " (the service's copy is the damaged one: it is not an event log this program "
                                      "can open)"
                                    : "";
    std::string entry = "Log " + version + " (" + log.fileName + "): ";
    if (log.minor == 0)
        return entry + (clashing ? "differs from the service's " + whole + damaged : "not on the service") + ".";
    return entry + "saved on " + whole + (clashing ? ", which differs from the service's " + whole + damaged
                                                   : ", which is not on the service either") + ".";
}

} // namespace

void MusicalMainController::SayLogsNotOnTheService(const LineCheck& check, const std::string& copies)
{
    // Only logs the company does not have, as NotTheCompanys decides, go into the notice.
    std::vector<LocalLogStanding> offLine;
    std::copy_if(check.standings.begin(), check.standings.end(), std::back_inserter(offLine),
                 [](const LocalLogStanding& log) { return NotTheCompanys(log.standing); });
    if (offLine.empty()) {
        // With every log on the service, only the several-copies text, if any, is shown, under its
        // own title.
        if (!copies.empty())
            showDialogInTurn(copies, "Several Copies of Log " + LoadedLogVersion().Text(), 1);
        return;
    }
    // Sorting by major, minor and file name gives the same order at every showing.
    std::sort(offLine.begin(), offLine.end(), [](const LocalLogStanding& a, const LocalLogStanding& b) {
        return std::tie(a.major, a.minor, a.fileName) < std::tie(b.major, b.minor, b.fileName);
    });
    const std::string file = player->GetChangelogFilename();
    // The advice depends on whether the loaded file is itself one of the logs the company lacks.
    const bool loadedOffLine = std::any_of(offLine.begin(), offLine.end(),
                                           [&](const LocalLogStanding& log) { return log.fileName == file; });
    // The company's copy is offered only where it opens.
    const bool replaceable = std::any_of(offLine.begin(), offLine.end(), [&](const LocalLogStanding& log) {
        // A clashing log whose service copy does not open gets no offer to replace it.
        return log.standing == LineStanding::Clashing && !ServiceCopyDamaged(check, log.major);
    });
    std::string text = "The company does not have " + std::string(offLine.size() == 1 ? "this log" : "these logs") +
                       " of this computer:\n";
    for (const LocalLogStanding& log : offLine)
        text += OffLineEntry(log, check) + "\n";
    if (!file.empty())
        text += "The show opens with " + file + ". ";
    text += loadedOffLine ? "To give their edits to the company, choose Share Edits: the loaded log is shared as the "
                            "next version."
                          : "To give their edits to the company, load the newest of them under View Past Logs, Local "
                            "Logs, and choose Share Edits: it is shared as the next version.";
    if (replaceable) {
        text += " To use the company's version instead, choose it under View Past Logs, Server Logs, and answer Yes "
                "to replace this computer's copy.";
    }
    text += " If a later version shared from this computer was made on them, their edits are in it already: move "
            "them out of the show folder and this notice ends.";
    // The several-copies text is joined to this notice instead of making a second dialog.
    if (!copies.empty())
        text += "\n" + copies;
    showDialogInTurn(text, "Edits Not on the Service", 1);
}

void MusicalMainController::LoadLocalVersion(const std::string& versionText, const std::string& listedFile)
{
    // A listed file is opened by name from the show folder; without one, FindLocalLogFile picks
    // the file for the version.
    const std::optional<std::filesystem::path> file =
        listedFile.empty() ? FindLocalLogFile(showFolder, versionText)
                            : std::optional(std::filesystem::path(showFolder) / listedFile);
    // A version with no file is ignored without a message.
    if (!file)
        return;
    // Only the file name is passed; the show manager resolves it against the show folder.
    LoadVersionFile(file->filename().string());
    ReloadSongAfterLogChange();
    HideChangelogManager();
    emit SignalAttaccaUpdate();
}

void MusicalMainController::LoadServerVersion(const std::string& versionText, vemo::networking::ExistingLog existing,
                                              const std::vector<std::string>& replaced)
{
    if (!changelogManager)
        return;
    const bool replacing = existing == vemo::networking::ExistingLog::Replace;
    // StartTransfer can refuse, for example while another transfer runs; nothing is then fetched.
    if (!StartTransfer((replacing ? "The replacement of log " : "The download of log ") + versionText,
                       "Downloading log " + versionText + "..."))
        return;
    const ChangelogManagerController::ServiceVersionRequest request =
        changelogManager->RequestFor(versionText, existing, replaced);
    // The edit count before the download is compared with the count after it to spot edits made
    // while it ran.
    const unsigned edits = EditCount();
    AskService<ChangelogManagerController::ServiceVersionFetch>(
        "Download", [request] { return ChangelogManagerController::FetchServiceVersion(request); },
        [this, versionText, replaced, edits](ChangelogManagerController::ServiceVersionFetch fetched) {
            // The transfer ends before loading, so a SwitchVersion prompt or an error does not
            // find it still running.
            EndTransfer();
            // The lambda holding references is run at once inside LoadChosenVersion, while fetched
            // and versionText are still alive.
            LoadChosenVersion([&] { LoadFetchedVersion(versionText, fetched, replaced, edits != EditCount()); });
        });
}

void MusicalMainController::LoadFetchedVersion(const std::string& versionText,
                                               const ChangelogManagerController::ServiceVersionFetch& fetched,
                                               const std::vector<std::string>& replaced, bool editedMeanwhile)
{
    // An empty file name means the service refused; the checks go from a damaged service copy, to
    // a plain failure, to a local copy that cannot be replaced, to asking.
    if (fetched.fileName.empty()) {
        const ChangelogManagerController::Refusal& refusal = fetched.refusal;
        // With no replacement requested, the damaged copy was fetched for a plain download.
        if (refusal.serviceCopyDamaged && replaced.empty()) {
            throw std::runtime_error("The service's " + versionText + " is damaged: it is not an event log this "
                                     "program can open. Nothing was stored, and the loaded log stays open.");
        }
        if (refusal.serviceCopyDamaged) {
            throw std::runtime_error("The service's " + versionText + " is damaged: it is not an event log this "
                                     "program can open. Nothing was replaced: this computer's " + versionText +
                                     " stays as it was, and the loaded log stays open.");
        }
        // Without a kept local copy the refusal is an ordinary download failure with the service's
        // reason.
        if (!refusal.keptLocal)
            throw std::runtime_error("Log " + versionText + " could not be downloaded: " + refusal.reason + ".");
        if (refusal.replaceable.empty()) {
            throw std::runtime_error("Log " + versionText + " on this computer " + refusal.kept + ", which the "
                                     "service's log cannot replace. Move it out of the show folder, then choose the "
                                     "service's " + versionText + " again.");
        }
        // No exception here: the user is asked, and a Yes comes back through LoadServerVersion
        // with Replace.
        AskToReplaceLocalVersion(versionText, refusal.kept, refusal.replaceable, refusal.serviceCopyLoads);
        return;
    }
    // The file name and the replaced list are copied in, because the load may run later from a
    // SwitchVersion prompt.
    const auto load = [this, fileName = fetched.fileName, replaced] {
        LoadReplacingVersionFile(fileName, replaced);
        if (changelogManager) {
            // Removes duplicate log files and refreshes the local list, then tells listeners.
            changelogManager->CleanupDuplicateLogFiles();
            changelogManager->RefreshLocalAndNotify();
        }
        ReloadSongAfterLogChange();
        HideChangelogManager();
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
    // The name is taken before the load, since a failed load may have found that file already
    // replaced.
    const std::string loaded = player->GetChangelogFilename();
    try {
        LoadVersionFile(fileName);
    } catch (const std::exception&) {
        // The loaded log's file was written over or removed: its edits are only in memory now, and
        // quitting or switching has to ask before they go.
        if (std::find(replaced.begin(), replaced.end(), loaded) != replaced.end() && editController)
            editController->MarkChangeLogModified();
        // Rethrown so LoadChosenVersion reports the failure.
        throw;
    }
}

void MusicalMainController::AskToReplaceLocalVersion(const std::string& versionText, const std::string& kept,
                                                     const std::vector<std::string>& replaced, bool serviceCopyLoads)
{
    const std::string loaded = player->GetChangelogFilename();
    std::string names;
    for (std::size_t at = 0; at < replaced.size(); ++at) {
        // Joined like JoinedNames, but the loaded file is tagged so the user sees that the open
        // log is among the removed.
        names += at == 0 ? "" : at + 1 == replaced.size() ? " and " : ", ";
        names += replaced[at] + (replaced[at] == loaded ? " (the loaded log)" : "");
    }
    auto prompt = std::make_shared<QuestionPrompt>(
        engine, "Replace Local Event Log",
        "Log " + versionText + " on this computer " + kept + "." + ServiceCopyDamage(versionText, serviceCopyLoads) +
            " Load the service's log in its place? Yes removes " + names + " once the service's copy has opened; "
            "what only " + (replaced.size() == 1 ? "it holds" : "they hold") + " will be lost.",
        "Yes", "No");
    // No is the default answer, since Yes removes local files.
    prompt->MakeCancelTheDefault();
    connect(prompt.get(), &QuestionPrompt::accepted, this, [this, versionText, replaced] {
        LoadChosenVersion([this, versionText, replaced] {
            // The replacement runs inside LoadChosenVersion, so a refusal or failure becomes a
            // dialog.
            LoadServerVersion(versionText, vemo::networking::ExistingLog::Replace, replaced);
        });
    });
    // The member holds the prompt alive while it waits; a later prompt takes its place.
    replacePrompt = std::move(prompt);
}

void MusicalMainController::ChangelogManagerClosing_()
{
    HideChangelogManager();
}

void MusicalMainController::HideChangelogManager()
{
    if (changelogManager)
        changelogManager->Hide();
}

void MusicalMainController::SwitchVersion(std::function<void()> switchVersion)
{
    // Without unsaved edits the switch runs at once, with no prompt.
    if (!hasUnsavedEdits()) {
        switchVersion();
        return;
    }
    auto prompt = std::make_shared<UnsavedChangesPrompt>(engine, kSwitchWithUnsavedChanges, "Save and Switch",
                                                         "Switch Without Saving");
    // Save and Switch hands the switch to SaveEdits; Switch Without Saving is the cancelled signal
    // and switches directly.
    connect(prompt.get(), &UnsavedChangesPrompt::accepted, this, [this, switchVersion] { SaveEdits(switchVersion); });
    connect(prompt.get(), &UnsavedChangesPrompt::cancelled, this, switchVersion);
    // Kept in a member so the prompt outlives this call until answered.
    switchPrompt = std::move(prompt);
}

} // namespace vemo::qt
