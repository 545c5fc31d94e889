/*
 * Central controller for the edit panel. It creates and owns the marker list, event list, song
 * list and edit bar sub-controllers from the panel's QML items, and forwards their signals. Each
 * edit request becomes a call on the show's CL::Editor, run inside Attempt, which passes the "Edit
 * Failed" title and a message prefix to Guard. After an edit, RefreshAfterEdit clears every
 * selection and reloads the change log in the player. It marks the log as needing save and upload,
 * then refreshes only the views the affected event codes need. The selected event lives in
 * editModel, is changed under editLock and is announced through the notify dispatcher. The
 * dispatcher subscriptions made at construction are removed first in the destructor.
 */
#include "editing/edit_controller.h"

#include "editing/event_kinds.h"
#include "lists/event_list.h"
#include "lists/marker_list.h"
#include "lists/song_list.h"
#include "timeline/document_access.h"
#include "timeline/timeline_controller.h"
#include "timeline/timeline_edit_controller.h"

#include <vemo_core/codes.h>
#include <vemo_core/errors.h>
#include <vemo_core/notify.h>

#include <QQuickItem>

#include <iostream>
#include <stdexcept>

namespace vemo::qt {

namespace {

// These are error titles: edits and refreshes report under the first, and marker seeks under the
// second.
const std::string kEditFailed = "Edit Failed";
const std::string kSeekFailed = "Error Seeking";

void AnnounceSelection()
{
    // The null payload announces that editModel->selectedEvent changed. Subscribers, including
    // this controller's own handler in Subscribe, read the new value from the model.
    notify::callbackDispatcher.Notify(notify::names::editModelUpdatedSelectedVemoEvent, nullptr);
}

template <typename Event>
Event* At(const std::vector<Event*>& events, int row)
{
    // Lookup is bounds-checked and yields nullptr for -1 or any row past the end. With three
    // events, row 3 gives nullptr.
    return row >= 0 && row < static_cast<int>(events.size()) ? events[static_cast<std::size_t>(row)] : nullptr;
}

} // namespace

EditController::EditController(QQmlEngine* qmlEngine, std::shared_ptr<ShowManager> manager,
                               std::shared_ptr<EditModel> model, std::shared_ptr<Interface> enginePlayer,
                               QQuickItem* editPanelItem, TimelineController* timelineController,
                               Permissions* editPermissions, bool includeSfx, bool osc)
    : QmlController(editPanelItem, qmlEngine)
    , permissions(editPermissions)
    , showManager(std::move(manager))
    , player(std::move(enginePlayer))
    , editModel(std::move(model))
    , timeline(timelineController)
    , includeSfxEvents(includeSfx)
    , enableOsc(osc)
{
    markerList = std::make_unique<MarkerListController>(ItemProperty(editPanelItem, "markerListControl"),
                                                        editModel.get());
    eventList = std::make_unique<EventListController>(ItemProperty(editPanelItem, "eventListControl"),
                                                      editModel.get(), includeSfxEvents);
    songList = std::make_unique<SongListController>(ItemProperty(editPanelItem, "songListControl"), player.get());
    // Edit rights are granted only when a permissions object exists and allows editing.
    editBar = std::make_unique<TimelineEditController>(editModel.get(), ItemProperty(editPanelItem, "editBarControl"),
                                                       qmlEngine, permissions != nullptr && permissions->edit);
    // Connections are made after all four parts exist, because ConnectParts connects to their
    // pointers.
    Subscribe();
    ConnectParts();
}

EditController::~EditController()
{
    // Callbacks are removed before the parts are released, so no notification can reach a
    // controller that is being torn down.
    notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    editBar.reset();
    eventList.reset();
    markerList.reset();
    songList.reset();
}

void EditController::Subscribe()
{
    auto& dispatcher = notify::callbackDispatcher;
    dispatcher.Subscribe(notify::names::vemoEventWidgetSelected, this, [this](void* payload) {
        // A null payload from the timeline is ignored. Otherwise the event is selected under the
        // lock, and then the editor is asked to show.
        if (payload == nullptr)
            return;
        SelectEventLocked(static_cast<const cmn::VemoEvent*>(payload));
        notify::callbackDispatcher.Notify(notify::names::editControllerShowEditor, nullptr);
    });
    dispatcher.Subscribe(notify::names::editModelUpdatedSelectedVemoEvent, this, [this](void*) {
        timeline->SuspendViewFollow(250);
        OnUpdatedSelectedVemoEvent_();
    });
    dispatcher.Subscribe(notify::names::EVT_CHANGE_LOG_PANEL_SELECTED, this, [this](void* payload) {
        // The payload is read as a pointer to an int row, and only when it is non-null.
        if (payload != nullptr)
            SelectChangeLogEventByIndex(*static_cast<int*>(payload));
    });
    dispatcher.Subscribe(notify::names::EVT_MARKER_PANEL_SELECTED, this, [this](void* payload) {
        if (payload != nullptr)
            SelectMarkerByIndex(*static_cast<int*>(payload));
    });
}

void EditController::ConnectParts()
{
    connect(editBar.get(), &TimelineEditController::DeleteRequested, this, &EditController::DeleteRequested);
    connect(editBar.get(), &TimelineEditController::UndoRequested, this, &EditController::UndoRequested);
    connect(editBar.get(), &TimelineEditController::RedoRequested, this, &EditController::RedoRequested);
    connect(editBar.get(), &TimelineEditController::UndoRedoStateUpdated, this, &EditController::UpdateUndoRedoState);
    connect(this, &EditController::AdminPermissionSet, editBar.get(), &TimelineEditController::OnAdminPermissionSet);
    // Panel QML signals are wired only when the panel exists. Both edit signals lead to the same
    // slot.
    if (QObject* panel = QmlObject()) {
        ConnectDocument(panel, SIGNAL(markerSelected(int)), this, SLOT(OnMarkerSelected_(int)));
        ConnectDocument(panel, SIGNAL(editSelectedMarkerItem()), this, SLOT(onVemoEditSelectedEvent()));
        ConnectDocument(panel, SIGNAL(editSelectedEventItem()), this, SLOT(onVemoEditSelectedEvent()));
    }
    connect(songList.get(), &SongListController::AttaccaStateChanged, this, &EditController::AttaccaStateChanged);
    connect(songList.get(), &QmlController::error, this, &QmlController::error);
    connect(editBar.get(), &TimelineEditController::EditButtonSignal, this, &EditController::EditButtonSignal);
    connect(eventList.get(), &EventListController::CurrentItemChangedSignal, this,
            &EditController::EventItemChangedSignal);
    connect(eventList.get(), &EventListController::EditSelectedItem, this, &EditController::onVemoEditSelectedEvent);
    connect(markerList.get(), &MarkerListController::CurrentItemChangedSignal, this,
            &EditController::MarkerItemChangedSignal);
}

CL::Editor& EditController::EditorForEdit()
{
    CL::Editor* editor = showManager->GetEditorForEdit();
    if (editor == nullptr)
        throw std::runtime_error("This show has no change log to edit.");
    return *editor;
}

bool EditController::Attempt(const std::string& prefix, const std::function<void()>& step)
{
    return Guard(kEditFailed, prefix, step);
}

void EditController::RefreshStep(const std::function<void()>& step)
{
    // The result is ignored, so a failed refresh step is reported but later steps still run.
    Attempt("The views could not be refreshed: ", step);
}

void EditController::ReportEditFailure(const std::string& message)
{
    emit error(message, kEditFailed);
}

void EditController::SetSaveEnabled(bool enabled)
{
    editBar->SetSaveEnabled(enabled);
}

void EditController::ClearSelection()
{
    const std::lock_guard lock(editLock);
    // Nothing is announced when nothing was selected, so repeated clears notify only once.
    if (editModel->selectedEvent == nullptr)
        return;
    editModel->selectedEvent = nullptr;
    AnnounceSelection();
}

// Edits

void EditController::onVemoMakeEvent(const cmn::VemoEvent& event)
{
    timeline->SuspendViewFollow(250);
    // Timeline items are cleared before the editor changes. The refresh below runs even when
    // adding failed.
    Attempt("The edit could not be made on this song. ", [&] {
        timeline->ClearItems();
        EditorForEdit().AddEvent(event);
    });
    // Empty codes leave it to EditedCodes to decide which views to refresh.
    RefreshAfterEdit({});
}

bool EditController::onVemoMoveEvent(const cmn::VemoEvent& event, UInt32 startValue, UInt32 endValue,
                                     bool adjustLeft, bool adjustRight)
{
    return Attempt("The edit could not be completed because: ", [&] {
        EditorForEdit().EditEventStartEndValues(event, startValue, endValue, adjustLeft, adjustRight);
    });
}

bool EditController::onVemoMoveEvent(const cmn::VemoEvent& event, UInt32 startValue, UInt32 endValue,
                                     bool adjustLeft)
{
    // The omitted adjust flags default to false, so neither neighbour is adjusted.
    return onVemoMoveEvent(event, startValue, endValue, adjustLeft, false);
}

bool EditController::onVemoMoveEvent(const cmn::VemoEvent& event, UInt32 startValue, UInt32 endValue)
{
    return onVemoMoveEvent(event, startValue, endValue, false, false);
}

bool EditController::onVemoEditEventStartEndValues(const cmn::VemoEvent& event, UInt32 startValue,
                                                   UInt32 endValue)
{
    return Attempt("A change to the start or end time could not be completed: ", [&] {
        // This does the same as a move with no adjustments, under its own failure message.
        EditorForEdit().EditEventStartEndValues(event, startValue, endValue, false, false);
    });
}

bool EditController::ValueChange(const std::function<void(CL::Editor&)>& change)
{
    // This is the shared wrapper for value edits: the editor is fetched inside the attempt, so a
    // missing change log is reported rather than thrown.
    return Attempt("A change to the event's value could not be completed: ", [&] { change(EditorForEdit()); });
}

bool EditController::onVemoEditEventStringValues(const cmn::VemoEvent& event, std::string value)
{
    return ValueChange([&](CL::Editor& editor) { editor.EditEventStringValue(event, value); });
}

bool EditController::onVemoEditEventIntValues(const cmn::VemoEvent& event, int value)
{
    return ValueChange([&](CL::Editor& editor) { editor.EditEventIntValue(event, value); });
}

bool EditController::onVemoEditEventFloatValues(const cmn::VemoEvent& event, float value)
{
    // The float is widened to double for the editor.
    return ValueChange([&](CL::Editor& editor) { editor.EditEventFloatValue(event, static_cast<double>(value)); });
}

bool EditController::EditEventSFXPropertyValues(const cmn::VemoEvent& event, CL::SfxProperties properties)
{
    return ValueChange([&](CL::Editor& editor) { editor.EditEventSFXPropertyValues(event, properties); });
}

bool EditController::EditEventOscPropertyValues(const cmn::VemoEvent& event, CL::OscProperties properties)
{
    return ValueChange([&](CL::Editor& editor) { editor.EditEventOscPropertyValues(event, properties); });
}

void EditController::DeleteRequested()
{
    timeline->SuspendViewFollow(250);
    // View following is paused even when nothing is selected and the call returns here.
    if (editModel->selectedEvent == nullptr)
        return;
    Attempt("The event could not be deleted: ", [&] {
        timeline->ClearItems();
        editModel->DeleteSelectedEvent();
    });
    // Views refresh even when the delete threw, because the timeline items were already cleared.
    RefreshAfterEdit({});
}

void EditController::StepHistory(const std::string& failurePrefix,
                                 const std::function<bool(const CL::Editor&)>& possible,
                                 const std::function<std::list<CL::HistoryItem>(CL::Editor&)>& apply)
{
    timeline->SuspendViewFollow(100);
    std::vector<int> codes;
    bool stepped = false;
    Attempt(failurePrefix, [&] {
        CL::Editor& editor = EditorForEdit();
        // The possibility check runs inside the attempt, because fetching the editor can throw.
        if (!possible(editor))
            return;
        // The flag is set before apply runs. A throwing undo or redo therefore still clears the
        // selection and refreshes, with empty codes, so EditedCodes decides what to refresh.
        stepped = true;
        timeline->ClearItems();
        // The history items the step returns are reduced to the event codes they touched.
        codes = CL::GetAffectedCodes(apply(editor));
    });
    if (!stepped)
        return;
    ClearSelection();
    RefreshAfterEdit(codes);
}

void EditController::UndoRequested()
{
    StepHistory("The edit could not be undone: ", [](const CL::Editor& editor) { return editor.CanUndo(); },
                [](CL::Editor& editor) { return editor.Undo(); });
}

void EditController::RedoRequested()
{
    StepHistory("The edit could not be redone: ", [](const CL::Editor& editor) { return editor.CanRedo(); },
                [](CL::Editor& editor) { return editor.Redo(); });
}

// Views and flags

std::vector<int> EditController::EditedCodes()
{
    try {
        return EditorForEdit().GetEditedCodes();
    } catch (const CL::EditorHistoryNoActionError&) {
        // When there is no action to report, every kind is refreshed without an error message. Any
        // other failure is reported, and every kind is refreshed as well.
        return AllKindCodes();
    } catch (const std::exception& failure) {
        emit error(std::string("The views could not be refreshed: ") + failure.what(), kEditFailed);
        return AllKindCodes();
    }
}

void EditController::RefreshAfterEdit(std::vector<int> codes)
{
    // No list keeps a row highlighted for the selection that goes, whatever kinds are refreshed.
    RefreshStep([this] {
        ClearSelection();
        ClearEventListSelection();
        ClearMarkerListSelection();
    });
    // For example, an undo that touched only markers passes its codes and skips the event list.
    // Make and delete pass nothing, so the editor is asked.
    if (codes.empty())
        codes = EditedCodes();
    // The change log is reloaded into the player before any view refreshes, so the views read the
    // edited log.
    RefreshStep([this] { ReloadChangeLog(); });
    const RefreshTargets targets = RefreshTargetsOf(codes);
    {
        // The selection lock is held while the model-backed views reload.
        const std::lock_guard lock(editLock);
        if (targets.barsBeats) {
            RefreshStep([this] {
                editModel->ReloadBarsBeats();
                std::cerr << "WARNING: Incomplete code translation from Python? Should update bars on display here."
                          << std::endl;
            });
        }
        if (targets.eventList)
            RefreshStep([this] { eventList->Refresh(); });
        if (targets.markerList)
            RefreshStep([this] { RefreshMarkerList(); });
        // The timeline refreshes whatever kinds changed.
        RefreshStep([this] { timeline->Refresh(); });
    }
    // Undo/redo state is updated last, after the lock is released.
    RefreshStep([this] { editBar->UpdateUndoRedoState(); });
}

void EditController::ReloadChangeLog()
{
    player->LoadNewChangeLog();
    // Each flag is set before it is announced, and its address is passed as the payload, so
    // subscribers read the current value.
    editModel->needsSave = true;
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsSave, &editModel->needsSave);
    editModel->needsUpload = true;
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsUpload, &editModel->needsUpload);
}

void EditController::MarkChangeLogModified()
{
    editBar->MarkChangeLogModified();
}

void EditController::MarkChangeLogSaved()
{
    editBar->MarkChangeLogSaved();
    UpdateLogVersionText();
}

void EditController::MarkChangeLogUploaded()
{
    editBar->MarkChangeLogShared();
    UpdateLogVersionText();
}

void EditController::MarkChangeLogLoaded(bool needsShare)
{
    editBar->MarkChangeLogLoaded(needsShare);
    UpdateLogVersionText();
}

void EditController::UpdateLogVersionText()
{
    if (QObject* panel = QmlObject())
        panel->setProperty("logVersionText", QString::fromStdString("Log v" + showManager->GetLogVersion()));
}

void EditController::ClearEventListSelection()
{
    eventList->SetCurrentIndex(-1);
}

void EditController::ClearMarkerListSelection()
{
    markerList->SetCurrentIndex(-1);
}

void EditController::OnSongChanged(std::string songNumber)
{
    const std::lock_guard lock(editLock);
    // Each step is guarded separately, so one failure does not stop the song switch from
    // finishing.
    RefreshStep([this] { ClearSelection(); });
    editModel->currentSong = songNumber;
    RefreshStep([&] { showManager->SelectSongLogForEditing(songNumber); });
    RefreshStep([this] { editModel->ReloadBarsBeats(); });
    RefreshStep([this] { RefreshMarkerList(); });
    RefreshStep([this] { eventList->Refresh(); });
    // An unknown song leaves the timeline empty instead of showing the previous song's items.
    if (!editModel->CurrentSongIsKnown()) {
        std::cerr << "Song " << songNumber << " is not in this show: no events are shown" << std::endl;
        RefreshStep([this] { timeline->ClearItems(); });
    }
    RefreshStep([&] { songList->SelectSong(songNumber); });
    RefreshStep([this] { editBar->UpdateUndoRedoState(); });
    RefreshStep([this] { UpdateLogVersionText(); });
}

void EditController::UpdatePassedMarker(UInt32 tick)
{
    // This does nothing once the marker list has been released.
    if (markerList)
        markerList->setPassedIndex(markerList->IndexForPosition(tick));
}

void EditController::TriggerAttaccaUpdate()
{
    songList->RefreshAttacca();
}

void EditController::RefreshMarkerList()
{
    markerList->Refresh();
}

// Selection

void EditController::onVemoEditSelectedExternally(const cmn::VemoEvent* event)
{
    eventList->SelectEvent(event);
}

void EditController::onVemoMarkerSelectedExternally(cmn::VemoEvent* event)
{
    markerList->SelectMarkerForEvent(event);
}

void EditController::onVemoEditSelectedEvent()
{
    emit EditButtonSignal(editModel->selectedEvent);
}

void EditController::OnUpdatedSelectedVemoEvent_()
{
    const cmn::VemoEvent* selected = editModel->selectedEvent;
    // Only markers move the marker list highlight. A marker missing from the model leaves row -1,
    // which clears the highlight.
    if (selected != nullptr && selected->code() == codes::kMarker) {
        int row = -1;
        for (std::size_t i = 0; i < editModel->markers.size(); ++i) {
            if (SameEvent(editModel->markers[i], selected)) {
                row = static_cast<int>(i);
                break;
            }
        }
        markerList->SetCurrentIndex(row);
    }
    // The edit and delete buttons follow every selection change, markers or not.
    editBar->UpdateEditDeleteEnabled();
}

void EditController::SelectChangeLogEventByIndex(int row)
{
    if (permissions == nullptr || !permissions->edit)
        return;
    const std::lock_guard lock(editLock);
    std::vector<cmn::VemoEvent*> rows;
    for (const auto& event : editModel->panelEvents) {
        // SFX and ambient SFX events are skipped unless includeSfxEvents is set. With [marker,
        // sfx, cut] and SFX excluded, row 1 picks the cut.
        const bool sfx = event->code() == codes::kSfx || event->code() == codes::kSfxAmbient;
        if (includeSfxEvents || !sfx)
            rows.push_back(event.get());
    }
    if (cmn::VemoEvent* event = At(rows, row))
        editModel->SelectEvent(event);
}

void EditController::SelectMarkerByIndex(int row)
{
    // Selection from the marker panel needs edit rights, as change-log selection does.
    if (permissions == nullptr || !permissions->edit)
        return;
    const std::lock_guard lock(editLock);
    if (cmn::VemoEvent* marker = At(editModel->markers, row))
        editModel->SelectEvent(marker);
}

void EditController::OnMarkerSelected_(int index)
{
    cmn::VemoEvent* marker = At(editModel->markers, index);
    if (marker == nullptr)
        return;
    // Seeking runs under the seek error title. Out-of-range rows return earlier without a message.
    Guard(kSeekFailed, "The marker could not be reached: ", [&] {
        const UInt32 tick = marker->abs_time();
        Seek(tick);
        SelectEventLocked(marker);
        // The payload points at a local, so it is valid only for the duration of Notify.
        notify::MarkerListSelection selection{tick, player->GetIsPlaying()};
        notify::callbackDispatcher.Notify(notify::names::editControllerMarkerListSelected, &selection);
    });
}

void EditController::SelectEventLocked(const cmn::VemoEvent* event)
{
    const std::lock_guard lock(editLock);
    // The model selection is changed only while holding editLock.
    editModel->SelectEvent(event);
}

void EditController::Seek(UInt32 tick)
{
    // The seek goes to the show manager's player.
    showManager->GetPlayer()->Seek(tick);
}

} // namespace vemo::qt
