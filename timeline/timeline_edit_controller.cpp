/*
 * Keeps the editor bar's change-log buttons in step with the edit model and the edit right. The
 * constructor finds each button through the bar's properties and wires the bar's button signals
 * either to slots or straight on to this controller's request signals. The Mark* calls set the
 * needs-save and needs-upload flags, publish each through the notify dispatcher, then recompute
 * Undo, Redo, Save and Share from the change-log editor. Edit and Delete follow the selected event
 * instead, and change only when UpdateEditDeleteEnabled runs.
 */
#include "timeline/timeline_edit_controller.h"

#include "main_window/edit_model.h"
#include "timeline/document_access.h"

#include <vemo_core/notify.h>

#include <QMetaObject>
#include <QQuickItem>

namespace vemo::qt {

namespace {

// A button the bar does not expose is null and is skipped, so every update works on a bar that
// lacks some of them.
void Enable(QQuickItem* button, bool enabled)
{
    if (button != nullptr)
        button->setProperty("enabled", enabled);
}

} // namespace

TimelineEditController::TimelineEditController(EditModel* model, QQuickItem* bar, QQmlEngine* qmlEngine,
                                               bool right)
    : QmlController(bar, qmlEngine)
    , editModel(model)
    , editRight(right)
    , editButton(ItemProperty(bar, "editButtonControl"))
    , deleteButton(ItemProperty(bar, "deleteButtonControl"))
    , undoButton(ItemProperty(bar, "undoButtonControl"))
    , redoButton(ItemProperty(bar, "redoButtonControl"))
    , saveButton(ItemProperty(bar, "saveControl"))
    , shareButton(ItemProperty(bar, "shareControl"))
{
    // Edit and Delete are set before any signal is wired; Undo, Redo, Save and Share keep the
    // state the document gave them until the first UpdateUndoRedoState.
    UpdateEditDeleteEnabled();
    ConnectDocument(bar, SIGNAL(editButton()), this, SLOT(OnEditButton_()));
    // Delete, Undo and Redo are relayed as signals only; this controller changes nothing itself
    // for them.
    ConnectDocument(bar, SIGNAL(deleteButton()), this, SIGNAL(DeleteRequested()));
    ConnectDocument(bar, SIGNAL(undoButton()), this, SIGNAL(UndoRequested()));
    ConnectDocument(bar, SIGNAL(redoButton()), this, SIGNAL(RedoRequested()));
    ConnectDocument(bar, SIGNAL(saveButton()), this, SLOT(OnSaveButton_()));
    ConnectDocument(bar, SIGNAL(shareButton()), this, SLOT(OnSaveAndUploadButton_()));
}

void TimelineEditController::SetNeedsSave(bool value)
{
    editModel->needsSave = value;
    // Listeners receive the address of the model's field rather than the value.
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsSave, &editModel->needsSave);
}

void TimelineEditController::SetNeedsUpload(bool value)
{
    editModel->needsUpload = value;
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsUpload, &editModel->needsUpload);
}

void TimelineEditController::MarkChangeLogModified()
{
    // Each modification adds one to the model's edit count before the flags change and are
    // published.
    ++editModel->edits;
    SetNeedsSave(true);
    SetNeedsUpload(true);
    UpdateUndoRedoState();
}

void TimelineEditController::MarkChangeLogSaved()
{
    SetNeedsSave(false);
    UpdateUndoRedoState();
}

void TimelineEditController::MarkChangeLogShared()
{
    SetNeedsSave(false);
    SetNeedsUpload(false);
    UpdateUndoRedoState();
}

void TimelineEditController::MarkChangeLogLoaded(bool needsShare)
{
    SetNeedsSave(false);
    SetNeedsUpload(needsShare);
    UpdateUndoRedoState();
}

void TimelineEditController::UpdateUndoRedoState()
{
    // Without a show manager or an editor, the buttons keep whatever state they had and no
    // UndoRedoStateUpdated is emitted.
    if (!editModel->showManager)
        return;
    const CL::Editor* editor = editModel->showManager->GetEditor();
    if (editor == nullptr)
        return;
    // Every button also needs the edit right: with a pending save but no right, Save stays
    // disabled and canSave is reported false.
    const bool canRedo = editor->CanRedo() && editRight;
    const bool canUndo = editor->CanUndo() && editRight;
    const bool canSave = editModel->needsSave && editRight;
    const bool canShare = editModel->needsUpload && editRight;
    Enable(redoButton, canRedo);
    Enable(undoButton, canUndo);
    Enable(saveButton, canSave);
    Enable(shareButton, canShare);
    emit UndoRedoStateUpdated(canUndo, canRedo, canSave, canShare);
}

void TimelineEditController::UpdateEditDeleteEnabled()
{
    // Edit and Delete act on the selected event, so both go off when nothing is selected.
    const bool enabled = editRight && editModel->selectedEvent != nullptr;
    Enable(editButton, enabled);
    Enable(deleteButton, enabled);
}

void TimelineEditController::SetSaveEnabled(bool enabled)
{
    Enable(saveButton, enabled);
}

void TimelineEditController::OnAdminPermissionSet(bool admin)
{
    // The admin flag replaces the edit right given at construction, and both button groups are
    // recomputed from it.
    editRight = admin;
    UpdateUndoRedoState();
    UpdateEditDeleteEnabled();
}

void TimelineEditController::OnEditButton_()
{
    emit EditButtonSignal(editModel->selectedEvent);
}

void TimelineEditController::SaveStarted()
{
    Enable(saveButton, false);
    // Queued, so the recompute waits for a later event-loop turn; whatever has been set on the
    // flags by then decides whether Save comes back.
    QMetaObject::invokeMethod(this, [this] { UpdateUndoRedoState(); }, Qt::QueuedConnection);
}

void TimelineEditController::OnSaveButton_()
{
    SaveStarted();
}

void TimelineEditController::OnSaveAndUploadButton_()
{
    // Share starts exactly like Save: only Save is disabled here, and Share stays as it is until
    // the queued update.
    SaveStarted();
}

} // namespace vemo::qt
