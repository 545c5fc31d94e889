#pragma once

#include "send/osc_cue_send_thread.h"

#include <vemo_core/events.h>
#include <vemo_player_core/callbacks.h>
#include <vemo_player_core/interface.h>

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

namespace vemo {

// Sends the OSC cues the engine reaches, each as one datagram after the delay the engine asks for,
// counted from the call. One sending thread of its own sends them in order of due time, cues due
// together in call order. The destination is the cue's network looked up in the player; without a
// player every cue goes to 127.0.0.1 on the default port. Cues the engine hands over for later are
// passed on through enqueueOscCommand.
class VemoPlayerOscCallback : public QObject, public PlayerOscCallback {
    Q_OBJECT

public:
    // The caller converts a listen port outside 1 to 65535 to 0: nothing is ever sent to port 0.
    // `wake` is what the sending thread asks of the system so that it wakes on time.
    explicit VemoPlayerOscCallback(std::uint16_t defaultPort, const WakeRequest& wake = {});
    // Waits until every accepted cue is sent at its due time; nothing is sent or emitted afterwards.
    ~VemoPlayerOscCallback() override;

    // Engine threads, and the GUI thread for cues held while stopped. Returns at once.
    void ExecuteEvent(const CL::Osc& cue, unsigned delayMs) override;
    void EnqueueEvent(const CL::Osc& cue, unsigned delayMs) override;
    void SetDefaultPort(std::uint16_t port) override;

    // How the sending thread is scheduled.
    const WakeGrant& SendingThreadGranted() const { return sending_->Granted(); }

    virtual void SetPlayer(std::shared_ptr<Interface> player);
    virtual void ClearPlayer();

signals:
    void enqueueOscCommand(CL::Osc osc, uint32_t delay);
    // A cue left in full (emitted on the sending thread).
    void OutgoingNotification();

private:
    struct Destination {
        QHostAddress address;
        std::uint16_t port = 0;
    };

    // Resolves the cue's destination on the player. False when the cue is to be dropped.
    bool Resolve(const CL::Osc& cue, Destination& destination) const;

    mutable std::mutex mutex_;  // guards player_ and defaultPort_
    std::shared_ptr<Interface> player_;
    std::uint16_t defaultPort_;
    std::unique_ptr<OscCueSendThread> sending_;
};

} // namespace vemo
