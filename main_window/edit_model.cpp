/*
 * Holds the edit state that the timeline, lists and editing tools share for the song being edited.
 * Events from the engine are copies, so identity means kind code plus event id (SameEvent). The
 * selection is carried across reloads of the event-list events by that identity. Selection changes
 * and deletions are announced through the notify dispatcher, and the constructor announces whether
 * the loaded change log still needs sharing.
 */
#include "main_window/edit_model.h"

#include <vemo_core/events.h>
#include <vemo_core/notify.h>

#include <algorithm>

namespace vemo::qt {

namespace {

bool IsOsc(const cmn::VemoEvent* event)
{
    // Events with code 'S' are the ones governed by `oscEnabled`: while it is off, they can be
    // neither selected from the list nor deleted.
    return event->code() == 'S';
}

cmn::VemoEvent* FindSame(const std::vector<std::unique_ptr<cmn::VemoEvent>>& events, const cmn::VemoEvent* event)
{
    const auto found = std::find_if(events.begin(), events.end(),
                                    [event](const auto& candidate) { return SameEvent(candidate.get(), event); });
    return found == events.end() ? nullptr : found->get();
}

void AnnounceSelection()
{
    notify::callbackDispatcher.Notify(notify::names::editModelUpdatedSelectedVemoEvent, nullptr);
}

} // namespace

bool SameEvent(const cmn::VemoEvent* a, const cmn::VemoEvent* b)
{
    // Two nulls count as the same event; a null and a non-null never do.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->code() == b->code() && a->EventId() == b->EventId();
}

EditModel::EditModel(std::shared_ptr<ShowManager> manager, bool osc)
    : showManager(std::move(manager))
{
    // The song is picked first, its log is selected for editing, and only then are bars and beats
    // read for it.
    currentSong = showManager->GetCurrentSongNumber();
    showManager->SelectSongLogForEditing(currentSong);
    ReloadBarsBeats();
    oscEnabled = osc;
    needsUpload = NeedsShareOnLoad(showManager->GetEditorForEdit()->GetVersion());
    // The dispatcher receives the member's address, not a copy of its value.
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsUpload, &needsUpload);
}

std::vector<std::unique_ptr<cmn::VemoEvent>>& EditModel::ChangeLogPanelEvents()
{
    // The new list is fetched before the old one is replaced, so the selection can still be
    // matched against it.
    auto fresh = CurrentSongIsKnown() ? showManager->GetChangeLogPanelEvents()
                                      : std::vector<std::unique_ptr<cmn::VemoEvent>>{};
    // A selected event-list event dies with the list it belongs to. The selection moves to its
    // successor, the new event of the same kind code and id, or is dropped when the event is gone;
    // either way silently, as the user's choice has not changed.
    if (IsPanelElement(selectedEvent))
        selectedEvent = FindSame(fresh, selectedEvent);
    panelEvents = std::move(fresh);
    return panelEvents;
}

std::uint32_t EditModel::GetSongAudioEndTick() const
{
    return showManager->GetPlayer()->GetSongAudioEndTick(currentSong);
}

void EditModel::ReloadBarsBeats()
{
    barsBeats = std::make_shared<BarsBeatsEventSequence>(showManager->GetPlayer()->GetBarsBeats(currentSong));
}

void EditModel::ResetBarsBeats()
{
    barsBeats = std::make_shared<BarsBeatsEventSequence>(TL::TimelineSequence<TL::BarsBeats>{});
}

std::string EditModel::GetBarString(unsigned tick) const
{
    return showManager->GetBarString(tick);
}

std::vector<std::pair<cmn::VemoEvent*, std::string>> EditModel::RefreshMarkers()
{
    auto pairs = CurrentSongIsKnown() ? showManager->GetMarkersWithBars()
                                      : std::vector<std::pair<cmn::VemoEvent*, std::string>>{};
    markers.clear();
    markerIndexByTime.clear();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        markers.push_back(pairs[i].first);
        // Markers sharing an absolute time keep only the last one's index.
        markerIndexByTime[pairs[i].first->abs_time()] = static_cast<int>(i);
    }
    return pairs;
}

bool EditModel::CurrentSongIsKnown() const
{
    const auto& songs = showManager->SongEntries();
    return std::any_of(songs.begin(), songs.end(), [this](const auto& song) { return song.first == currentSong; });
}

bool EditModel::IsInChangeLogEvents(const cmn::VemoEvent* event) const
{
    if (event == nullptr || (IsOsc(event) && !oscEnabled))
        return false;
    // Searches the events currently held, not a fresh list from the engine.
    return FindSame(panelEvents, event) != nullptr;
}

bool EditModel::IsPanelElement(const cmn::VemoEvent* event) const
{
    // Compares pointers rather than identities: true only for an object owned by `panelEvents`.
    return event != nullptr
           && std::any_of(panelEvents.begin(), panelEvents.end(),
                          [event](const auto& panelEvent) { return panelEvent.get() == event; });
}

bool EditModel::IsMarker(const cmn::VemoEvent* event) const
{
    return std::any_of(markers.begin(), markers.end(),
                       [event](const cmn::VemoEvent* marker) { return SameEvent(marker, event); });
}

void EditModel::SelectEvent(const cmn::VemoEvent* event)
{
    // Reselecting the same event does nothing and announces nothing.
    if (event != nullptr && SameEvent(event, selectedEvent))
        return;
    if (event != nullptr && (IsInChangeLogEvents(event) || IsMarker(event))) {
        // The selection is read, never changed, through this pointer; tools edit copies.
        selectedEvent = const_cast<cmn::VemoEvent*>(event);
    } else if (selectedEvent != nullptr) {
        selectedEvent = nullptr;
    } else {
        // Clearing a selection that is already empty is silent.
        return;
    }
    AnnounceSelection();
}

void EditModel::DeleteSelectedEvent()
{
    if (selectedEvent == nullptr || (IsOsc(selectedEvent) && !oscEnabled))
        return;
    // The editor receives a copy. If DeleteEvent throws, the selection stays and nothing is
    // announced.
    const auto copy = CL::CopyVemoEvent(*selectedEvent);
    showManager->GetEditorForEdit()->DeleteEvent(*copy);
    selectedEvent = nullptr;
    AnnounceSelection();
}

} // namespace vemo::qt
