/*
 * Carries cues from the engine's threads and the GUI thread to OscCueSendThread. Each cue's
 * destination is resolved on the current player, and each cue is keyed by id and tick so it can be
 * withdrawn. While a start hold is open, reached cues and landings are parked in start_ until
 * ReleaseAfterStart posts them or re-emits them. One lock guards the player and default port, and
 * a second guards the start state. reports_ relays the sending thread's callbacks off that thread.
 */
#include "send/vemo_player_osc_callback.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace vemo {
namespace {

const std::string kNotConfigured = "Unable to fully configure OSC Send command: ";

void PrintLine(const std::string& line)
{
    // The line end is joined first so the line goes out in one insertion, then is flushed.
    std::ostringstream text;
    text << line << '\n';
    std::cerr << text.str() << std::flush;
}

} // namespace

// reports_ is declared before sending_, so it exists before the sending thread can call Sent or
// Failed.
VemoPlayerOscCallback::VemoPlayerOscCallback(std::uint16_t defaultPort, const WakeRequest& wake)
    : defaultPort_(defaultPort),
      reports_(std::make_unique<CueSendReports>([this] { emit OutgoingNotification(); },
                                                [](const QString& text) { PrintLine(text.toStdString()); })),
      sending_(std::make_unique<OscCueSendThread>([this] { reports_->Sent(); },
                                                  [this](const QString& text) { reports_->Failed(text); }, wake))
{
}

VemoPlayerOscCallback::~VemoPlayerOscCallback()
{
    // Every accepted cue leaves, and the last notification is emitted, while this object is whole.
    sending_.reset();
    // This happens only after the sending thread has joined, because that thread's callbacks use
    // reports_.
    reports_.reset();
}

void VemoPlayerOscCallback::ExecuteEvent(const CL::Osc& cue, unsigned delayMs)
{
    // The due time is counted from now on the steady clock, for example a delay of 250 gives now +
    // 250 ms.
    ExecuteEventAt(cue, OscCueSendThread::Clock::now() + std::chrono::milliseconds(delayMs));
}

void VemoPlayerOscCallback::ExecuteEventAt(const CL::Osc& cue, OscCueSendThread::Clock::time_point due)
{
    Destination destination;
    // A cue whose destination fails is dropped here, with the reason already printed by Resolve.
    if (!Resolve(cue, destination)) {
        return;
    }
    Resolved resolved{due, QString::fromStdString(cue.osc_properties().Message()), std::move(destination), KeyOf(cue)};
    std::lock_guard hold(startMutex_);
    // During a hold the cue keeps its own due time; if that has passed by the release, the thread
    // sends it at once.
    if (start_) {
        start_->reached.push_back(std::move(resolved));
        return;
    }
    Post(std::move(resolved));
}

void VemoPlayerOscCallback::ExecuteHeldEvent(const CL::Osc& cue)
{
    // A held cue goes for a start: with the player stopped again, the next start sends its own.
    Destination destination;
    // Without a player PlayerStopped is false, so held cues still go.
    if (PlayerStopped() || !Resolve(cue, destination)) {
        return;
    }
    std::lock_guard hold(startMutex_);
    Post({start_ ? start_->moment : OscCueSendThread::Clock::now(), QString::fromStdString(cue.osc_properties().Message()),
          std::move(destination), KeyOf(cue)});
}

void VemoPlayerOscCallback::WithdrawEvent(const CL::Osc& cue)
{
    const std::string key = KeyOf(cue);
    // Under the start's lock: a cue held back for the start is either still here or already posted.
    std::lock_guard hold(startMutex_);
    // The cue's latest hand-over is the one withdrawn: an earlier one was reached and goes.
    if (start_) {
        // Every landing with the key is dropped, but among reached cues only the last one is.
        std::erase_if(start_->landed, [&key](const Landed& landed) { return KeyOf(landed.cue) == key; });
        const auto reached = std::find_if(start_->reached.rbegin(), start_->reached.rend(),
                                          [&key](const Resolved& cue) { return cue.key == key; });
        if (reached != start_->reached.rend()) {
            // std::next(...).base() turns the reverse iterator into the forward iterator of the
            // same element.
            start_->reached.erase(std::next(reached).base());
            return;
        }
    }
    // The result is ignored: false only means nothing with this key was still waiting.
    sending_->Withdraw(key);
}

std::string VemoPlayerOscCallback::KeyOf(const CL::Osc& cue)
{
    // For example, an id "A" at tick 480 gives "A@480".
    return cue.EventId() + '@' + std::to_string(cue.start());
}

void VemoPlayerOscCallback::HoldBackForStart()
{
    std::lock_guard hold(startMutex_);
    // A second call keeps the first moment, so held cues stay ahead of everything reached since
    // then.
    if (!start_) {
        start_ = Start{OscCueSendThread::Clock::now(), {}, {}};
    }
}

void VemoPlayerOscCallback::ReleaseAfterStart(bool started)
{
    // Landings are collected under the lock and emitted after it is released, so no connected slot
    // runs with startMutex_ held.
    std::vector<Landed> toHold;
    {
        std::lock_guard hold(startMutex_);
        if (!start_) {
            return;
        }
        const bool playing = started && PlayerPlays();
        for (const Landed& landed : start_->landed) {
            Destination destination;
            if (!playing) {
                toHold.push_back(landed);
            } else if (Resolve(landed.cue, destination)) {
                // A landing is due at moment plus delay, for example T + 40 ms; landings are
                // posted before reached cues, so at equal due times their lower sequence sends
                // them first.
                Post({start_->moment + std::chrono::milliseconds(landed.delayMs),
                      QString::fromStdString(landed.cue.osc_properties().Message()), std::move(destination),
                      KeyOf(landed.cue)});
            }
        }
        for (Resolved& reached : start_->reached) {
            Post(std::move(reached));
        }
        start_.reset();
    }
    for (const Landed& landed : toHold) {
        emit enqueueOscCommand(landed.cue, landed.delayMs);
    }
}

void VemoPlayerOscCallback::Post(Resolved cue)
{
    sending_->Post(cue.due, std::move(cue.text), std::move(cue.destination.address), cue.destination.port,
                   std::move(cue.key));
}

std::shared_ptr<Interface> VemoPlayerOscCallback::Player() const
{
    std::lock_guard lock(mutex_);
    // The shared_ptr copy keeps the player alive after the lock is released, even if ClearPlayer
    // runs meanwhile.
    return player_;
}

bool VemoPlayerOscCallback::PlayerPlays() const
{
    const std::shared_ptr<Interface> player = Player();
    return player && player->GetIsPlaying();
}

bool VemoPlayerOscCallback::PlayerStopped() const
{
    const std::shared_ptr<Interface> player = Player();
    return player && player->IsStopped();
}

bool VemoPlayerOscCallback::Resolve(const CL::Osc& cue, Destination& destination) const
{
    std::shared_ptr<Interface> player;
    {
        std::lock_guard lock(mutex_);
        player = player_;
        // The port is read under the same lock as the player, so the two belong to one state.
        destination.port = defaultPort_;
    }
    destination.address = QHostAddress(QHostAddress::LocalHost);
    if (player) {
        const std::uint16_t defaultPort = destination.port;
        std::string ip;
        // The port is kept wide so that a value such as 70000 is caught before it is narrowed.
        std::int32_t port = defaultPort;
        bool resolved = false;
        try {
            const CL::NetworkPath network = player->GetNetwork(cue.osc_properties().NetworkId());
            ip = network.IpAddress();
            port = network.Port();
            resolved = true;
        } catch (const std::exception& error) {
            PrintLine(kNotConfigured + error.what() + ". Using default values of localhost:" + std::to_string(defaultPort));
        }
        if (resolved) {
            destination.address = QHostAddress(QString::fromStdString(ip));
            if (destination.address.isNull()) {
                PrintLine(kNotConfigured + ip + " is not an IP address. The cue was not sent.");
                return false;
            }
            if (port < 1 || port > 65535) {
                PrintLine(kNotConfigured + "port " + std::to_string(port) + " is out of range. The cue was not sent.");
                return false;
            }
            destination.port = static_cast<std::uint16_t>(port);
        }
    }
    // This is reached on the fallback path, where a default port of 0 drops the cue.
    if (destination.port == 0) {
        PrintLine(kNotConfigured + "port 0 is out of range. The cue was not sent.");
        return false;
    }
    return true;
}

void VemoPlayerOscCallback::EnqueueEvent(const CL::Osc& cue, unsigned delayMs)
{
    {
        std::lock_guard hold(startMutex_);
        // During a hold a landing is kept unresolved; it is resolved only at release, and only if
        // playback started.
        if (start_) {
            start_->landed.push_back({cue, delayMs});
            return;
        }
    }
    // Round the GUI thread, a cue for a player that already plays would fall behind the engine's next ones.
    if (PlayerPlays()) {
        ExecuteEvent(cue, delayMs);
        return;
    }
    // When the player is not playing, the cue is passed on through the signal for the receiver to
    // hold.
    emit enqueueOscCommand(cue, delayMs);
}

void VemoPlayerOscCallback::SetDefaultPort(std::uint16_t port)
{
    std::lock_guard lock(mutex_);
    defaultPort_ = port;
}

void VemoPlayerOscCallback::SetPlayer(std::shared_ptr<Interface> player)
{
    std::lock_guard lock(mutex_);
    player_ = std::move(player);
}

void VemoPlayerOscCallback::ClearPlayer()
{
    // released is declared before the guard, so it is destroyed after the unlock, and the old
    // player's last reference drops outside mutex_.
    std::shared_ptr<Interface> released;
    std::lock_guard lock(mutex_);
    released.swap(player_);
}

} // namespace vemo
