#include "send/vemo_player_osc_callback.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vemo {
namespace {

const std::string kNotConfigured = "Unable to fully configure OSC Send command: ";

void PrintLine(const std::string& line)
{
    std::ostringstream text;
    text << line << '\n';
    std::cerr << text.str() << std::flush;
}

} // namespace

VemoPlayerOscCallback::VemoPlayerOscCallback(std::uint16_t defaultPort, const WakeRequest& wake)
    : defaultPort_(defaultPort),
      sending_(std::make_unique<OscCueSendThread>([this] { emit OutgoingNotification(); },
                                                  [](const QString& text) { PrintLine(text.toStdString()); }, wake))
{
}

VemoPlayerOscCallback::~VemoPlayerOscCallback()
{
    // Every accepted cue leaves, and the last notification is emitted, while this object is whole.
    sending_.reset();
}

void VemoPlayerOscCallback::ExecuteEvent(const CL::Osc& cue, unsigned delayMs)
{
    const auto due = OscCueSendThread::Clock::now() + std::chrono::milliseconds(delayMs);
    Destination destination;
    if (!Resolve(cue, destination)) {
        return;
    }
    sending_->Post(due, QString::fromStdString(cue.osc_properties().Message()), std::move(destination.address),
                   destination.port);
}

bool VemoPlayerOscCallback::Resolve(const CL::Osc& cue, Destination& destination) const
{
    std::shared_ptr<Interface> player;
    {
        std::lock_guard lock(mutex_);
        player = player_;
        destination.port = defaultPort_;
    }
    destination.address = QHostAddress(QHostAddress::LocalHost);
    if (player) {
        const std::uint16_t defaultPort = destination.port;
        std::string ip;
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
        if (!player->GetIsPlaying()) {
            return false;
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
    if (destination.port == 0) {
        PrintLine(kNotConfigured + "port 0 is out of range. The cue was not sent.");
        return false;
    }
    return true;
}

void VemoPlayerOscCallback::EnqueueEvent(const CL::Osc& cue, unsigned delayMs)
{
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
    std::shared_ptr<Interface> released;
    std::lock_guard lock(mutex_);
    released.swap(player_);
}

} // namespace vemo
