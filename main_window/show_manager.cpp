/*
 * Wraps the engine of the loaded show. It caches the song list, the show folder and the change-log
 * editor when a player is set. It re-takes the editor, refreshes the attacca state and shows load
 * warnings in message boxes whenever a change log is loaded. Most getters forward to the player
 * and need one to be set.
 */
#include "main_window/show_manager.h"

#include "app/message_box.h"

#include <stdexcept>

namespace vemo {

ShowManager::ShowManager(std::shared_ptr<Interface> player)
{
    SetPlayer(std::move(player));
}

void ShowManager::SetPlayer(std::shared_ptr<Interface> newPlayer)
{
    // The constructor starts with no player, so its own call passes this check. A second player
    // needs ShutdownPlayer first.
    if (player)
        throw std::runtime_error("You must delete the previous player before instantiating a new one!");
    player = std::move(newPlayer);
    // Songs are ordered by NumericStringCompare in `songs`, and `songEntries` copies them in that
    // order for indexed access.
    const SongNameMap names = player->GetSongNamesBySongNumber();
    songs.clear();
    songs.insert(names.begin(), names.end());
    songEntries.assign(songs.begin(), songs.end());
    RefreshAttacca();
    showDirectory = player->GetShowDirectory();
    // A raw pointer owned on the player's side. ShowLoadedChangelog fetches it again after each
    // log switch.
    editor = player->GetChangeLogEditor();
    ShowTempoScaleWarning();
    ShowModifiedClickWarning();
    ShowInvertedLoopWarning();
}

void ShowManager::LoadChangelog(const std::string& fileName)
{
    player->SetChangelogFilename(fileName);
    ShowLoadedChangelog();
}

void ShowManager::LoadChangelog(ChangelogRead read)
{
    player->UseChangelog(std::move(read));
    ShowLoadedChangelog();
}

void ShowManager::ShowLoadedChangelog()
{
    player->Pause(false);
    editor = player->GetChangeLogEditor();
    RefreshAttacca();
    ShowModifiedClickWarning();
    ShowTempoScaleWarning();
    ShowInvertedLoopWarning();
}

void ShowManager::ShutdownPlayer()
{
    if (!player)
        return;
    try {
        // Each step has its own try, so a throwing Shutdown still lets the player be released.
        // Afterwards `player` is null, and a later call returns early.
        player->Shutdown();
    } catch (...) {
    }
    try {
        player.reset();
    } catch (...) {
    }
}

std::string ShowManager::GetCurrentSongNumber() const
{
    return player->GetCurrentSongNumber();
}

std::string ShowManager::GetBarString(unsigned tick) const
{
    return player->GetBarString(tick);
}

CL::Editor* ShowManager::GetEditorForEdit()
{
    // Playback is paused before the editor is handed out for a change.
    player->Pause(false);
    return editor;
}

std::vector<std::unique_ptr<cmn::VemoEvent>> ShowManager::GetChangeLogPanelEvents() const
{
    return player->GetChangeLogPanelEvents();
}

std::string ShowManager::GetLogVersion() const
{
    return player->GetLogVersion();
}

std::vector<std::pair<cmn::VemoEvent*, std::string>> ShowManager::GetMarkersWithBars() const
{
    std::vector<std::pair<cmn::VemoEvent*, std::string>> pairs;
    // Each marker is paired with the bar text of its absolute time, in the order GetMarkers
    // returns them.
    for (cmn::VemoEvent* marker : player->GetMarkers())
        pairs.emplace_back(marker, player->GetBarString(marker->abs_time()));
    return pairs;
}

unsigned ShowManager::GetSongLength(const std::string& song) const
{
    return player->GetSongLength(song);
}

unsigned ShowManager::GetSongStartTickIndex(const std::string& song) const
{
    return player->GetSongStartTickIndex(song);
}

void ShowManager::SelectSongLogForEditing(const std::string& song)
{
    editor->SelectSongLogForEditing(song);
}

void ShowManager::RefreshAttacca() const
{
    // Asks the player for the attacca of each song in `songs` order. Nothing is stored here.
    for (const auto& [number, title] : songs)
        player->GetAttacca(number);
}

void ShowManager::ShowModifiedClickWarning() const
{
    const std::string log = player->GetModifiedClickEditLog();
    if (!log.empty())
        qt::OpenMessageBox(log);
}

void ShowManager::ShowTempoScaleWarning() const
{
    const std::string warnings = player->GetTempoScaleWarnings();
    if (!warnings.empty())
        qt::OpenMessageBox(warnings);
}

void ShowManager::ShowInvertedLoopWarning() const
{
    // A count of zero shows nothing. Otherwise the player's description is appended to a fixed
    // explanation.
    if (player->GetInvertedLoopEventCount() == 0)
        return;
    qt::OpenMessageBox(std::string("We have detected and automatically fixed some unusual")
                       + " change log edits. Please review the following changes to"
                       + " ensure that they work as you expect.\n\n" + player->GetInvertedLoopEventDescription());
}

} // namespace vemo
