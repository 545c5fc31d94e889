// OSC in both directions: the command server and the cue sender with its held cues.
#include "main_window/musical_main_controller.h"

#include "editing/edit_controller.h"
#include "windows/osc_manager_controller.h"

#include <handlers/vemo_osc_callbacks.h>
#include <osc/fade_time.h>
#include <osc/osc_listener.h>
#include <osc/osc_server.h>
#include <send/vemo_player_osc_callback.h>

#include <QMetaObject>
#include <QStringList>
#include <QVariant>

namespace vemo::qt {

namespace {

constexpr char kOscServerErrorTitle[] = "OSC Server Error";

} // namespace

// Stops the listener before anything else, so a failure below leaves it stopped rather than on the
// old port. With OSC disabled in the factory, nothing is touched, not even the listener. A server
// already bound by the caller is adopted instead of binding the port again. Only a successful
// listen reaches onOscListening.
void MusicalMainController::restartOscServer(std::unique_ptr<osc::OscServer> bound)
{
    if (!factory->oscEnabled)
        return;
    oscListener->Stop();
    try {
        // With OSC switched off in settings, any earlier error dialog is taken back and the player
        // stops processing OSC.
        if (!oscSettings.oscEnabled) {
            WithdrawOscOff();
            if (player)
                player->DoOscProcessing(false);
            return;
        }
        if (bound) {
            oscListener->Adopt(std::move(bound), oscSettings.oscListenPort);
        } else if (!oscListener->Listen(oscSettings.oscListenPort)) {
            // Another program holds the port: it is tried again until it is free, and the dialog
            // goes once it is.
            ShowOscOff(osc::PortHeldMessage(oscSettings.oscListenPort));
            return;
        }
        onOscListening();
    } catch (const osc::BindError& refused) {
        oscListener->Stop();
        ShowOscOff(osc::RefusalMessage(refused.Port(), refused.Refusal(), refused.SystemWords()));
    } catch (const std::exception& e) {
        oscListener->Stop();
        ShowOscOff(e.what());
    }
}

// Keeps one error dialog at a time. The previous one is withdrawn first, and the message is stored
// because withdrawing finds the dialog by its message and title.
void MusicalMainController::ShowOscOff(std::string message)
{
    WithdrawOscOff();
    oscOffMessage = std::move(message);
    showDialog(oscOffMessage, kOscServerErrorTitle, 0);
}

void MusicalMainController::WithdrawOscOff()
{
    // An empty message means no error dialog is showing.
    if (oscOffMessage.empty())
        return;
    dialogs.Withdraw(oscOffMessage, kOscServerErrorTitle);
    oscOffMessage.clear();
}

void MusicalMainController::onOscListening()
{
    // What the dialog said of remote control no longer holds.
    WithdrawOscOff();
    if (player) {
        player->SetOscControlDefaultPort(static_cast<std::uint16_t>(oscSettings.oscListenPort));
        player->DoOscProcessing(true);
    }
}

void MusicalMainController::HighlightOscNotice()
{
    // The lamp stays lit half a second after its last highlight: lit again at most every tenth of a
    // second, it looks the same, and a flood of messages costs the window a call into the document
    // only ten times a second.
    const auto now = std::chrono::steady_clock::now();
    // For messages at 0, 40 and 120 milliseconds, the banner is called at 0 and 120, and the one
    // at 40 is dropped.
    if (now - oscNoticeShown < std::chrono::milliseconds(100))
        return;
    oscNoticeShown = now;
    InvokeOnBanner("highlightOscNotice");
}

void MusicalMainController::ShowOscState()
{
    if (oscManager)
        oscManager->ShowListening(oscListener->State());
}

// Creates the handlers, wires their signals to this controller, then hands them to the server it
// starts on port. The connections are made through the pointer before the move, which leaves the
// handler object itself in place. Fade times pass through SaturatingMilliseconds, and the third
// FadeToRequested argument is ignored.
std::unique_ptr<osc::OscServer> MusicalMainController::BindOscServer(int port)
{
    auto handlers = std::make_unique<VemoOscCallbacks>(player, showName.toStdString());
    connect(handlers.get(), &VemoOscCallbacks::FadeRequested, this,
            [this](float fadeTime) { Fade_(osc::SaturatingMilliseconds(fadeTime)); });
    connect(handlers.get(), &VemoOscCallbacks::FadeToRequested, this,
            [this](float fadeTime, float targetVolumePercent, bool) {
                FadeTo_(osc::SaturatingMilliseconds(fadeTime), targetVolumePercent);
            });
    connect(handlers.get(), &VemoOscCallbacks::Notification, this, &MusicalMainController::HighlightOscNotice);
    connect(handlers.get(), &VemoOscCallbacks::PlaybackStarting, this, &MusicalMainController::onPlaybackStarting);
    connect(handlers.get(), &VemoOscCallbacks::RequestPlayQueudOscEvents, this,
            &MusicalMainController::FlushPendingOscCommands);
    connect(handlers.get(), &VemoOscCallbacks::PlaybackStartFailed, this,
            &MusicalMainController::onPlaybackStartFailed);
    auto server = osc::OscServer::Start(port, std::move(handlers));
    connect(server.get(), &osc::OscServer::commandsDropped, this, &MusicalMainController::ShowOscDrops);
    return server;
}

void MusicalMainController::ShowOscDrops(const QString& sender, const QString& message)
{
    // Keeps the latest message per sender, so repeated drops from one sender replace its line
    // rather than add one. Entries are not removed here, and the banner gets every stored line
    // joined by newlines.
    oscDrops[sender] = message;
    QStringList lines;
    for (const auto& [from, said] : oscDrops)
        lines << said;
    if (QObject* banner = RootItem("statusBannerControl"))
        QMetaObject::invokeMethod(banner, "showOscDrops", Q_ARG(QVariant, lines.join('\n')));
}

void MusicalMainController::connectOscCallbackSignals()
{
    if (!oscCallback)
        return;
    // UniqueConnection lets this run more than once without each slot being called twice.
    connect(oscCallback.get(), &VemoPlayerOscCallback::enqueueOscCommand, this,
            &MusicalMainController::onEnqueueOscCommand, Qt::UniqueConnection);
    connect(oscCallback.get(), &VemoPlayerOscCallback::OutgoingNotification, this,
            &MusicalMainController::onOscOutgoingNotification, Qt::UniqueConnection);
}

void MusicalMainController::onOscOutgoingNotification()
{
    InvokeOnBanner("highlightOscOutgoingNotice");
}

void MusicalMainController::onEnqueueOscCommand(CL::Osc osc, uint32_t delay)
{
    // With no callback, the command is dropped rather than queued.
    if (oscCallback)
        Guarded([&] { pendingOscCommands.Enqueue(osc, delay, player.get(), *oscCallback); });
}

// Driven by the handlers' PlaybackStarting signal, which BindOscServer connects;
// PlaybackStartFailed releases the hold with false.
void MusicalMainController::onPlaybackStarting()
{
    if (oscCallback)
        oscCallback->HoldBackForStart();
}

void MusicalMainController::onPlaybackStartFailed()
{
    if (oscCallback)
        oscCallback->ReleaseAfterStart(false);
}

void MusicalMainController::FlushPendingOscCommands()
{
    // Without a callback the held commands cannot be sent, so they are cleared instead of kept.
    if (oscCallback)
        pendingOscCommands.Flush(player.get(), *oscCallback);
    else
        pendingOscCommands.Clear();
}

void MusicalMainController::onClearOscQueue()
{
    pendingOscCommands.Clear();
}

} // namespace vemo::qt
