#pragma once

#include "osc/priority_inheriting_mutex.h"
#include "send/cue_send_reports.h"
#include "send/osc_cue_send_thread.h"

#include <vemo_core/events.h>
#include <vemo_player_core/callbacks.h>
#include <vemo_player_core/interface.h>

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vemo {

// Sends the OSC cues the engine reaches, each as one datagram at the time the engine gives (the moment
// playback reaches the cue's tick) or after the delay it asks for, counted from the call. One sending
// thread of its own sends them in order of due time, cues due together in call order. A cue the engine
// withdraws (WithdrawEvent: playback stopped or moved before reaching its tick) does not leave if it
// is still waiting, here or in the sending thread; every other cue the engine hands over leaves,
// whatever the transport does by the time it arrives here (the engine hands over what playback
// reached, and a late batch of its steps may end in a Stop before the batch's cues arrive). The
// destination is the cue's network looked up in the player; without a player every cue goes to
// 127.0.0.1 on the default port. Cues the engine hands over for later are passed on through
// enqueueOscCommand, or sent at once when the player already plays.
//
// While playback starts, the engine may reach its first cues before the GUI thread has sent the cues
// held while stopped. Between HoldBackForStart and ReleaseAfterStart the sender therefore holds back
// what the engine reaches, so that the held cues (ExecuteHeldEvent) leave first.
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
    void ExecuteEventAt(const CL::Osc& cue, OscCueSendThread::Clock::time_point due) override;
    void WithdrawEvent(const CL::Osc& cue) override;
    void EnqueueEvent(const CL::Osc& cue, unsigned delayMs) override;
    void SetDefaultPort(std::uint16_t port) override;

    // How the sending thread is scheduled.
    const WakeGrant& SendingThreadGranted() const { return sending_->Granted(); }
    // GUI thread, before the engine calls that start playback. Until ReleaseAfterStart, the cues the
    // engine reaches wait here, and the cues it hands over for later (the start's own landing) are
    // kept for the start. A second call before the release changes nothing.
    void HoldBackForStart();
    // GUI thread. A cue held while stopped: due at the moment the hold began, so it leaves before
    // every cue the start made the engine send; without a hold, due at once. Dropped when the player
    // is stopped again: the next start sends the cues of where it starts.
    void ExecuteHeldEvent(const CL::Osc& cue);
    // GUI thread. Ends the hold. When playback started, the landing's cues go as held cues, then the
    // engine's at their own due times; otherwise the engine's go and the landing's are passed on
    // through enqueueOscCommand, to be held. Without a hold, nothing happens.
    void ReleaseAfterStart(bool started);

    virtual void SetPlayer(std::shared_ptr<Interface> player);
    virtual void ClearPlayer();

signals:
    void enqueueOscCommand(CL::Osc osc, uint32_t delay);
    // A cue left in full (emitted on an ordinary thread of this object's own, never the sending one).
    void OutgoingNotification();

private:
    struct Destination {
        QHostAddress address;
        std::uint16_t port = 0;
    };

    struct Resolved {
        OscCueSendThread::Clock::time_point due;
        QString text;
        Destination destination;
        std::string key;  // the cue's, for a withdrawal
    };
    struct Landed {
        CL::Osc cue;
        unsigned delayMs = 0;
    };
    // What the engine handed over while playback started.
    struct Start {
        OscCueSendThread::Clock::time_point moment;
        std::vector<Resolved> reached;
        std::vector<Landed> landed;
    };

    // Resolves the cue's destination on the player. False when the destination cannot receive.
    bool Resolve(const CL::Osc& cue, Destination& destination) const;
    std::shared_ptr<Interface> Player() const;
    bool PlayerPlays() const;
    bool PlayerStopped() const;
    // What names a cue for a withdrawal: its id and tick.
    static std::string KeyOf(const CL::Osc& cue);
    void Post(Resolved cue);

    // Both locks are taken by the engine's threads and the GUI thread: an engine that hands cues over
    // from a real-time thread never waits behind a preempted GUI thread.
    mutable osc::PriorityInheritingMutex mutex_;  // guards player_ and defaultPort_
    std::shared_ptr<Interface> player_;
    std::uint16_t defaultPort_;
    osc::PriorityInheritingMutex startMutex_;  // guards start_; never taken while mutex_ is held
    std::optional<Start> start_;
    std::unique_ptr<CueSendReports> reports_; // what the sending thread reports, passed on off that thread
    std::unique_ptr<OscCueSendThread> sending_;
};

} // namespace vemo
