/*
 * Opens the manager windows (audio, MIDI, OSC, output paths, sound effects), applies the settings
 * those windows send back, and forwards list, timeline and drag edits to the edit and timeline
 * controllers. Failures are turned into dialogs rather than escaping into Qt's event handling.
 * WindowStep wraps the single steps, and ShowManagerWindow builds a window into a unique_ptr
 * member, connects its signals and shows it. The handlers check for a player and for the edit or
 * timeline controller first, so they do nothing until those exist.
 */
#include "main_window/musical_main_controller.h"

#include "app/app_settings.h"
#include "audio_output/audio_manager_controller.h"
#include "audio_output/output_paths_manager_controller.h"
#include "editing/edit_controller.h"
#include "main_window/drag_clamp.h"
#include "main_window/show_manager.h"
#include "osc/osc_entry_check.h"
#include "osc/osc_listener.h"
#include "sfx/sfx_manager_tool_controller.h"
#include "timeline/timeline_controller.h"
#include "windows/midi_manager_controller.h"
#include "windows/osc_manager_controller.h"

#include <osc/osc_listener.h>
#include <osc/osc_server.h>
#include <vemo_core/codes.h>
#include <vemo_core/editor.h>

#include <QQmlApplicationEngine>

#include <stdexcept>
#include <utility>

namespace vemo::qt {

// Runs `step` and shows the message of any std::exception it throws in an "Error" dialog. Other
// thrown types are not caught here.
void MusicalMainController::WindowStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        showDialog(e.what(), "Error", 0);
    }
}

// Shared by the audio, MIDI and OSC managers. Each call replaces the window held in `held`, then
// wires it and shows it. On any std::exception the slot is left empty, whether make, wire or
// SetVisible threw.
template <class Window>
void MusicalMainController::ShowManagerWindow(std::unique_ptr<Window>& held,
                                              const std::function<std::unique_ptr<Window>()>& make,
                                              const std::function<void(Window&)>& wire)
{
    // Without a player nothing is built, and a window already held stays as it was.
    if (!player)
        return;
    try {
        held = make();
        wire(*held);
        held->SetVisible(true);
    } catch (const std::exception& e) {
        // This drops a window that was made but not fully wired or shown. When make itself threw,
        // it also drops the previously held window.
        held.reset();
        showDialog(e.what(), "Error", 0);
    }
}

void MusicalMainController::ShowAudioManager_()
{
    ShowManagerWindow<AudioManagerController>(
        audioManager, [this] { return std::make_unique<AudioManagerController>(engine, player, QmlObject()); },
        [this](AudioManagerController& window) {
            connect(&window, &QmlController::error, this, &MusicalMainController::onError);
            connect(&window, &AudioManagerController::audioSettingsUpdated, this,
                    &MusicalMainController::onAudioSettingsUpdated);
        });
}

void MusicalMainController::ShowMidiManager_()
{
    ShowManagerWindow<MidiManagerController>(
        midiManager,
        [this] {
            // Settings are reloaded before the window is built, so the window is constructed from
            // what Load reads.
            settings->Load();
            return std::make_unique<MidiManagerController>(engine, showManager, settings, QmlObject());
        },
        [this](MidiManagerController& window) {
            connect(&window, &QmlController::error, this, &MusicalMainController::onError);
            // The controller's learn and unlearn signals reach the window's slots of the same
            // names. Qt removes these connections when the window is destroyed.
            connect(this, &MusicalMainController::MidiLearned, &window, &MidiManagerController::MidiLearned);
            connect(this, &MusicalMainController::MidiUnlearned, &window, &MidiManagerController::MidiUnlearned);
        });
}

void MusicalMainController::ShowOscManager_()
{
    ShowManagerWindow<OscManagerController>(
        oscManager,
        [this] { return std::make_unique<OscManagerController>(engine, oscSettings, player, QmlObject()); },
        [this](OscManagerController& window) {
            connect(&window, &QmlController::error, this, &MusicalMainController::onError);
            connect(&window, &OscManagerController::oscSettingsUpdated, this,
                    &MusicalMainController::onOscSettingsUpdated_);
            // The window starts out showing the listener's current state.
            window.ShowListening(oscListener->State());
        });
}

void MusicalMainController::ShowOutputPaths_()
{
    // Without an output paths controller this does nothing.
    if (outputPathsController)
        WindowStep([this] { outputPathsController->Show(); });
}

void MusicalMainController::ShowSfxManager_()
{
    WindowStep([this] { sfxManager->Show(); });
}

// Reads the device and volume from the open audio window. Playback is stopped before the player
// switches device, and the player is changed before the settings. A failed Save therefore still
// leaves the new device and volume in effect for the running program, and only the dialog reports
// it.
void MusicalMainController::onAudioSettingsUpdated()
{
    if (!player || !audioManager)
        return;
    try {
        const QString deviceId = audioManager->DeviceId();
        const double volume = audioManager->Volume();
        player->Stop();
        player->SetOutputDeviceUid(deviceId.toUtf8().constData());
        player->SetVolume(volume, VolumeType::Default);
        settings->SetDefaultVolume(volume);
        settings->SetDefaultOutputDevice(deviceId);
        if (!settings->Save())
            throw std::runtime_error("The general settings could not be saved: this output device and volume apply "
                                     "until the program ends.");
    } catch (const std::exception& e) {
        showDialog(e.what(), "Error Updating Audio Settings", 0);
    }
}

// The new listen port is bound before anything else changes. If binding is refused, the refusal
// text goes back through `refusal` and the method returns with the file, the destinations and
// oscSettings untouched. Otherwise the file is saved, the destinations are written into the change
// log, the settings are adopted and the server is restarted. Errors from the save and from the
// change-log update are collected into a single dialog.
void MusicalMainController::onOscSettingsUpdated_(osc::OscSettings newSettings, CL::NetworkPathVectorT& newNetworks,
                                                  QString& refusal)
{
    // The OSC Manager refuses such a port; should one come anyway, the working port stays, in the file too.
    if (!osc::IsUsablePort(newSettings.oscListenPort)) {
        showDialog(osc::kListenPortRefused, "OSC Settings Failed to Save", 0);
        return;
    }
    // A new port is bound while the working server still listens: one that another program holds
    // leaves the server, the file and the destinations as they were. The port in use is closed
    // before it is bound again.
    std::unique_ptr<osc::OscServer> bound;
    // A new server is bound only when OSC is enabled both by the factory and in the new settings,
    // and the port differs. For example, 8000 to 9000 binds 9000 here; 8000 to 8000 leaves `bound`
    // null for restartOscServer.
    if (factory->oscEnabled && newSettings.oscEnabled && newSettings.oscListenPort != oscSettings.oscListenPort) {
        try {
            bound = BindOscServer(newSettings.oscListenPort);
        } catch (const osc::BindError& e) {
            // The refusal is worded for display in the OSC Manager.
            refusal = QString::fromStdString(osc::RefusalMessage(e.Port(), e.Refusal(), e.SystemWords(),
                                                                   osc::RefusalSeen::InOscManager));
            return;
        } catch (const std::exception& e) {
            refusal = QString::fromStdString(e.what());
            return;
        }
    }
    // Keeps the first error only. If both the file save and UpdateNetworks fail, the dialog shows
    // the file's error.
    std::string failure;
    // The destinations live in the change log: they are applied even when the settings file fails.
    try {
        newSettings.Save(oscSettingsPath());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (player && editController) {
        try {
            player->GetChangeLogEditor()->UpdateNetworks(newNetworks);
            editController->ReloadChangeLog();
            editController->RefreshAfterEdit({});
        } catch (const std::exception& e) {
            if (failure.empty())
                failure = e.what();
        }
    }
    if (!failure.empty())
        showDialog(failure, "OSC Settings Failed to Save", 0);
    // The settings are adopted even when saving the file failed, so the running program follows
    // what was asked.
    oscSettings = newSettings;
    restartOscServer(std::move(bound));
}

void MusicalMainController::onAddOutputhPath(const CL::OutputPath& path)
{
    ChangeOutputPath(&Interface::onAddOutputhPath, path);
}

void MusicalMainController::onRemoveOutputhPath(const CL::OutputPath& path)
{
    ChangeOutputPath(&Interface::onRemoveOutputhPath, path);
}

// Add and remove share this body through a member pointer into Interface. After the change, the
// log is marked modified and saving is enabled so the change can be written.
void MusicalMainController::ChangeOutputPath(void (Interface::*change)(const CL::OutputPath&),
                                             const CL::OutputPath& path)
{
    if (!player || !editController)
        return;
    // The paths are kept with the event log, which now has a change to save.
    WindowStep([&] {
        ((*player).*change)(path);
        editController->MarkChangeLogModified();
        editController->SetSaveEnabled(true);
    });
}

void MusicalMainController::onEventItemChanged(EventInfoItem item)
{
    // Selecting an event clears the marker list's selection, so at most one of the two lists shows
    // a selection.
    if (timelineController && editController) {
        WindowStep([&] {
            timelineController->SelectEventItem(item);
            editController->ClearMarkerListSelection();
        });
    }
}

void MusicalMainController::onMarkerItemChanged(MarkerInfoItem item)
{
    // The mirror of onEventItemChanged: selecting a marker clears the event list's selection.
    if (timelineController && editController) {
        WindowStep([&] {
            timelineController->SelectMarkerItem(item);
            editController->ClearEventListSelection();
        });
    }
}

void MusicalMainController::onVemoEditSelectedExternally(const cmn::VemoEvent* event)
{
    if (event == nullptr || !editController)
        return;
    WindowStep([&] {
        // Markers go to the marker handler, which takes a non-const pointer, hence the const_cast.
        // Every other code goes to the edit handler. In both cases the other list's selection is
        // cleared first.
        if (event->code() == codes::kMarker) {
            editController->ClearEventListSelection();
            editController->onVemoMarkerSelectedExternally(const_cast<cmn::VemoEvent*>(event));
        } else {
            editController->ClearMarkerListSelection();
            editController->onVemoEditSelectedExternally(event);
        }
    });
}

void MusicalMainController::onAttaccaStageChanged(std::string songNum, UInt8 state)
{
    if (!player)
        return;
    WindowStep([&] {
        // The attacca change reaches the player even without an edit controller. Only the modified
        // mark depends on it.
        player->SetAttacca(songNum, state);
        if (editController)
            editController->MarkChangeLogModified();
    });
}

void MusicalMainController::onVemoEditDragged(const cmn::VemoEvent* event, int start, int end, bool adjustLeft,
                                              bool adjustRight)
{
    if (event == nullptr || !player || !editController)
        return;
    WindowStep([&] {
        const std::string song = player->GetCurrentSongNumber();
        // The drag is clamped to the current song's start tick and length, taken from the show
        // manager, before the edit controller moves the event.
        const DragTicks ticks = ClampDrag(start, end, adjustLeft, adjustRight,
                                            showManager->GetSongStartTickIndex(song), showManager->GetSongLength(song));
        editController->onVemoMoveEvent(*event, ticks.start, ticks.end, adjustLeft, adjustRight);
        // Runs after the move, inside the same WindowStep, so its exceptions also become a dialog.
        onEditValueUpdated();
    });
}

} // namespace vemo::qt
