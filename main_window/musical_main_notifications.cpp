// The engine's notifications: handed over from the engine's thread, then shown in the main window
// and passed to the controllers of the loaded show.
#include "main_window/musical_main_controller.h"

#include "audio_output/mixer_controller.h"
#include "editing/edit_controller.h"
#include "shows/score_view_controller.h"
#include "timeline/timeline_controller.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

namespace vemo::qt {
namespace {

// Picks the background colour for a flow-control label by a case-insensitive substring test, taken
// in the order skip, repeat, vamp, caesura. The first hit wins, so a label of Repeat Skip gets the
// skip colour, and an empty or unmatched label gets the last fallback.
QString FlowControlColor(const QString& label)
{
    const QString lower = label.toLower();
    if (lower.contains("skip"))
        return "#6e3493";
    if (lower.contains("repeat"))
        return "#DAA520";
    if (lower.contains("vamp"))
        return "#00BFFF";
    if (lower.contains("caesura"))
        return "#DC143C";
    return "#333";
}

} // namespace

// Runs on the engine's thread and hands the event to the controller's thread through a queued
// call. Events that arrive while QmlObject is null are dropped. The QPointer lets the queued call
// skip itself if the controller was destroyed before it ran.
void MusicalMainController::postEngineEvent(int id, int value, const char* text)
{
    if (QmlObject() == nullptr)
        return;
    // Copied now: the engine's text lives only during this call.
    QString copy = QString::fromUtf8(text);
    QPointer<MusicalMainController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id, value, copy = std::move(copy)] {
            if (self)
                self->onEngineEvent(id, value, copy.trimmed());
        },
        Qt::QueuedConnection);
}

// Runs on the controller's thread with text already trimmed. Each id maps to a signal, a root
// property of the window or a child controller. Ids outside 0 to 21 are ignored, and child
// controllers not yet created are skipped.
void MusicalMainController::onEngineEvent(int id, int value, QString text)
{
    Guarded([&] {
        switch (id) {
        case 0:
            emit PlayStarted();
            break;
        case 1:
            emit Stopped();
            break;
        case 2:
            emit Paused();
            break;
        case 3:
            emit Fading();
            break;
        case 4:
            HandleFlowControl(value, text);
            break;
        case 5:
            SetRootProperty("key", text);
            break;
        case 6:
            SetRootProperty("tempo", text);
            break;
        case 7:
            SetRootProperty("meter", text);
            break;
        case 8:
            SetRootProperty("transpose", QString::number(value, 10));
            break;
        case 9:
            SetRootProperty("tempoScale", text);
            break;
        case 10:
            // For a text of 0012:03 the measure gets the first four characters, 0012, and the beat
            // gets the last two, 03.
            SetRootProperty("beat", text.right(2));
            SetRootProperty("measure", text.left(4));
            break;
        case 11:
            if (editController)
                editController->UpdatePassedMarker(static_cast<UInt32>(value));
            break;
        case 12:
            if (scoreController)
                scoreController->setCurrentPage(static_cast<unsigned>(value));
            break;
        case 13:
            if (timelineController)
                timelineController->SetPlayheadTick(value);
            break;
        case 14:
            SetRootProperty("songTitle", text);
            break;
        case 15:
            HandleSongLoaded(text);
            break;
        case 16:
            // Unpacks four fields from value. For 0x01B47F the arguments are 0x01, 0xB0, 0x04 and
            // 0x7F, with the middle byte split into its high and low nibble.
            emit MidiLearned((value >> 16) & 0xFF, (value >> 8) & 0xF0, (value >> 8) & 0x0F, value & 0xFF);
            break;
        case 17:
            emit MidiUnlearned(value);
            // A learn whose command could not be saved says why.
            if (!text.isEmpty())
                showDialog(text.toStdString(), "MIDI Settings Failed to Save", 0);
            break;
        case 18:
            InvokeOnBanner("highlightMidiNotice");
            break;
        case 19:
            setHighlightContinueButton(true);
            break;
        case 20:
            setHighlightContinueButton(false);
            break;
        case 21:
            // The engine's integer is scaled down by a thousand, so 75000 shows as 75.
            SetRootProperty("volumeLevelPercent", value / 1000.0);
            break;
        default:
            break;
        }
    });
}

void MusicalMainController::HandleFlowControl(int value, const QString& text)
{
    // ClearPickupBeat empties the label, which also hides the value and falls back to the default
    // colour.
    const QString label = text == "ClearPickupBeat" ? QString() : text;
    SetRootProperty("flowControlLabel", label);
    // The number shows only beside a label and only when nonzero. Otherwise an empty string
    // replaces it, so a bare 0 is not shown.
    SetRootProperty("flowControlValue", !label.isEmpty() && value != 0 ? QVariant(value) : QVariant(QString()));
    SetRootProperty("flowControlBackgroundColor", FlowControlColor(label));
}

void MusicalMainController::HandleSongLoaded(const QString& songNumber)
{
    const std::string song = songNumber.toStdString();
    if (timelineController)
        timelineController->LoadSong(song);
    if (editController)
        editController->OnSongChanged(song);
    // Timeline and edit controllers get the song first. A mixer controller is then built on each
    // song load when the factory enables the mixer and the window has a mixerControl item, and it
    // replaces whatever mixerController held.
    auto* mixerItem = qobject_cast<QQuickItem*>(RootItem("mixerControl"));
    if (factory->showMixer && mixerItem != nullptr)
        mixerController = factory->CreateMixerController(mixerItem, engine, player, settings);
}

void MusicalMainController::InvokeOnBanner(const char* function)
{
    // Calls a no-argument QML function by name on the status banner, and does nothing if the
    // banner item is missing.
    if (QObject* banner = RootItem("statusBannerControl"))
        QMetaObject::invokeMethod(banner, function);
}

} // namespace vemo::qt
