// The transport slots of the main window: each turns a user or remote command into engine calls.
#include "main_window/musical_main_controller.h"

#include "main_window/show_manager.h"

#include <osc/fade_time.h>

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace vemo::qt {

// Runs a step and turns any std::exception it throws into a Playback Error dialog, so a failing
// engine call does not leave the slot; exceptions of other types are not caught here.
void MusicalMainController::Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        onError(e.what(), "Playback Error");
    }
}

// Wraps an engine call that starts playback. onPlaybackStarting runs first. If the call throws,
// onPlaybackStartFailed runs and the exception is rethrown for Guarded to report. Pending OSC
// commands are flushed only after a start that did not throw.
void MusicalMainController::StartPlayback(const std::function<void()>& engineCall)
{
    onPlaybackStarting();
    try {
        engineCall();
    } catch (...) {
        onPlaybackStartFailed();
        throw;
    }
    FlushPendingOscCommands();
}

// Builds the callback the engine runs when a fade ends. It emits FadeComplete with gotoNextSong,
// and when stopAfter is set it queues a Stop onto the controller's thread instead of stopping from
// the engine's thread.
std::function<void()> MusicalMainController::FadeCompletion(bool gotoNextSong, bool stopAfter)
{
    // Made on the GUI thread; the engine calls the completion on its own thread, and the engine is
    // shut down before this controller goes, so the guard is never read while it is being cleared.
    QPointer<MusicalMainController> self(this);
    return [self, gotoNextSong, stopAfter] {
        // The controller may already be gone when the engine finishes the fade; then nothing
        // happens.
        if (!self)
            return;
        emit self->FadeComplete(gotoNextSong);
        if (stopAfter) {
            // The stop is posted to the controller's event loop, so it runs after the completion
            // has returned to the engine. The guard is checked again because the controller can go
            // before the queued call runs.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self && self->player)
                        self->Guarded([&] { self->player->Stop(); });
                },
                Qt::QueuedConnection);
        }
    };
}

void MusicalMainController::Play_()
{
    if (!player)
        return;
    Guarded([this] { StartPlayback([this] { player->Play(); }); });
}

void MusicalMainController::Stop_()
{
    if (!player)
        return;
    Guarded([this] { player->Stop(); });
}

void MusicalMainController::PauseToggleSlot_()
{
    PauseToggle_(false);
}

void MusicalMainController::PauseToggle_()
{
    PauseToggle_(false);
}

void MusicalMainController::PauseToggle_(bool fadeCompleted)
{
    if (!player)
        return;
    Guarded([this, fadeCompleted] {
        // A player that is faded but not playing counts as not stopped, so it is paused rather
        // than started; only a paused or fully stopped player is started.
        const bool stopped = !player->GetIsPlaying() && !player->GetIsFaded();
        if (player->GetIsPaused() || stopped) {
            StartPlayback([this] { player->Play(); });
        } else {
            player->Pause(fadeCompleted);
        }
    });
}

void MusicalMainController::ContinuePlay_()
{
    if (!player)
        return;
    Guarded([this] { StartPlayback([this] { player->Continue(); }); });
}

void MusicalMainController::ContinueFlow_()
{
    if (!player)
        return;
    Guarded([this] { StartPlayback([this] { player->FlowControlExit(); }); });
}

void MusicalMainController::NextSong_()
{
    if (!player)
        return;
    // The queue is cleared before the engine call and stays cleared even if NextSong throws.
    onClearOscQueue();
    Guarded([this] { player->NextSong(); });
}

void MusicalMainController::PrevSong_()
{
    if (!player)
        return;
    onClearOscQueue();
    Guarded([this] { player->PrevSong(); });
}

void MusicalMainController::Fade_(int fadeTimeMs)
{
    if (!player)
        return;
    Guarded([this, fadeTimeMs] {
        // Unlike FadeTo_, this does nothing unless the player is playing. Its completion asks
        // FadeComplete_ to move on to the next song.
        if (player->GetIsPlaying())
            player->Fade(FadeCompletion(true, false), osc::FadeSeconds(fadeTimeMs));
    });
}

void MusicalMainController::FadeTo_(int fadeTimeMs, double targetVolumerPercent)
{
    if (!player)
        return;
    Guarded([this, fadeTimeMs, targetVolumerPercent] {
        // Runs whether or not the player is playing. Its completion passes gotoNextSong as false,
        // so FadeComplete_ only cancels the fade. The percent is narrowed to float.
        player->FadeTo(FadeCompletion(false, false), osc::FadeSeconds(fadeTimeMs),
                       static_cast<float>(targetVolumerPercent));
    });
}

void MusicalMainController::FadeToStop_(int fadeTimeMs)
{
    if (!player)
        return;
    Guarded([this, fadeTimeMs] {
        // Same as Fade_, but the completion also queues a Stop after FadeComplete is emitted.
        if (player->GetIsPlaying())
            player->Fade(FadeCompletion(true, true), osc::FadeSeconds(fadeTimeMs));
    });
}

void MusicalMainController::FadeComplete_(bool gotoNextSong)
{
    if (!player)
        return;
    Guarded([this, gotoNextSong] {
        // The song changes only if the player is still faded; CancelFade runs in every case, after
        // any song change.
        if (player->GetIsFaded() && gotoNextSong)
            player->NextSong();
        player->CancelFade();
    });
}

void MusicalMainController::JumpToBar_(QString barNum)
{
    if (!player)
        return;
    onClearOscQueue();
    // Capturing barNum by reference is sound because Guarded runs the step before this slot
    // returns.
    Guarded([this, &barNum] { emit JumpToBarResult(player->SeekToBar(barNum.toStdString())); });
}

void MusicalMainController::JumpToBarStartRequested()
{
    if (QObject* root = QmlObject())
        QMetaObject::invokeMethod(root, "startJumpToBar");
}

void MusicalMainController::SeekNextBarRequested_()
{
    // The bar and marker seeks go through the show manager's player, not `player`, and are skipped
    // when there is no show manager.
    if (showManager)
        Guarded([this] { showManager->GetPlayer()->SeekToNextMeasure(); });
}

void MusicalMainController::SeekPrevBarRequested_()
{
    if (showManager)
        Guarded([this] { showManager->GetPlayer()->SeekToPreviousMeasure(); });
}

void MusicalMainController::SeekNextMarkerRequested_()
{
    if (showManager)
        Guarded([this] { showManager->GetPlayer()->SeekRight(); });
}

void MusicalMainController::SeekPrevMarkerRequested_()
{
    if (showManager)
        Guarded([this] { showManager->GetPlayer()->SeekLeft(); });
}

void MusicalMainController::ZoomInRequested_()
{
    // Does nothing when the QML tree has no timelineControl item.
    if (QObject* timeline = RootItem("timelineControl"))
        QMetaObject::invokeMethod(timeline, "zoomin", Q_ARG(QVariant, 0.6), Q_ARG(QVariant, true));
}

void MusicalMainController::ZoomOutRequested_()
{
    if (QObject* timeline = RootItem("timelineControl"))
        QMetaObject::invokeMethod(timeline, "zoomout", Q_ARG(QVariant, 0.6), Q_ARG(QVariant, true));
}

void MusicalMainController::onSelectAllRequested_()
{
    QObject* root = QmlObject();
    if (!player || root == nullptr)
        return;
    // Both ticks are read before either QML call, so a throwing engine call leaves the selection
    // as it was.
    Guarded([this, root] {
        const std::string song = player->GetCurrentSongNumber();
        const UInt32 start = player->GetSongAudioStartTick(song);
        const UInt32 end = player->GetSongAudioEndTick(song);
        QMetaObject::invokeMethod(root, "setSelectionStart", Q_ARG(QVariant, QVariant::fromValue(start)));
        QMetaObject::invokeMethod(root, "setSelectionEnd", Q_ARG(QVariant, QVariant::fromValue(end)));
    });
}

void MusicalMainController::setHighlightContinueButton(bool highlight)
{
    SetRootProperty("highlightContinueButton", highlight);
}

} // namespace vemo::qt
