#pragma once

#include "osc/bad_message_log.h"
#include "osc/osc_command_processor.h"
#include "osc/osc_message.h"
#include "osc/osc_proc_interface.h"
#include "osc/qudp_socket_wrapper.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vemo::osc {

// A bind the system refused. what() is "Unable to bind to OSC server port N: <Qt's error string>";
// Reason() says it to the user: "The OSC listening port N is in use by another program." when
// another socket holds the port, else "The OSC listening port N cannot be used: <Qt's error string>".
class BindError : public std::runtime_error {
public:
    BindError(const std::string& what, std::string reason, bool portInUse)
        : std::runtime_error(what), reason_(std::move(reason)), portInUse_(portInUse)
    {
    }
    const std::string& Reason() const { return reason_; }
    // Another socket holds the port: a later bind may succeed.
    bool PortInUse() const { return portInUse_; }

private:
    std::string reason_;
    bool portInUse_;
};

// Listens for OSC datagrams on one UDP port of every local address. The socket is read and each
// datagram decoded on a thread of the server's own, as it arrives; a datagram that does not decode,
// or whose address the processor would refuse, is dropped there. The decoded messages go to the command processor on the thread that made the
// server, in arrival order. Messages that cannot be used (undecodable, or refused by the processor
// or the handlers) are counted, and said on standard error at most once a second.
class OscServer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReportInterval{1000};

    // Binds the port (0 lets the system choose) and takes the handlers over. Throws BindError when
    // the system refuses the bind; nothing of the server is left then.
    OscServer(std::uint16_t port, std::unique_ptr<OscProcInterface> handlers,
              std::chrono::milliseconds reportInterval = kReportInterval);
    ~OscServer() override;

    // Starts a server on a listen port from the settings. A port outside 1 to 65535 starts nothing
    // and throws std::runtime_error "OSC listen port N is outside 1 to 65535.", as a refused bind does.
    static std::unique_ptr<OscServer> Start(int listenPort, std::unique_ptr<OscProcInterface> handlers);

    // The messages that could not be used so far.
    std::uint64_t BadMessages() const { return badMessages_.Total(); }
    // The socket's receive buffer as the system granted it, in bytes.
    int ReceiveBufferBytes() const { return wrapper_->receiveBufferBytes(); }

private:
    // Reading thread.
    void Receive(const std::uint8_t* data, std::size_t size);
    // Thread of the server.
    void ProcessArrived();

    std::unique_ptr<OscCommandProcessor> processor_;
    QTimer reportTimer_;
    BadMessageLog badMessages_;
    std::mutex arrivedMutex_;
    std::vector<OscMessage> arrived_;
    std::unique_ptr<QUdpSocketWrapper> wrapper_;
    std::uint16_t port_ = 0;
};

} // namespace vemo::osc
