#pragma once

#include "osc/bad_message_log.h"
#include "osc/doorbell.h"
#include "osc/osc_arrivals.h"
#include "osc/osc_command_processor.h"
#include "osc/osc_message.h"
#include "osc/osc_proc_interface.h"
#include "osc/qudp_socket_wrapper.h"
#include "osc/sender_drops.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vemo::osc {

// A bind the system refused. what() is "Unable to bind to OSC server port N: <Qt's error string>";
// RefusalMessage (osc_listener.h) says it to the user.
class BindError : public std::runtime_error {
public:
    BindError(std::uint16_t port, QAbstractSocket::SocketError refusal, std::string systemWords);
    // Another socket holds the port: a later bind may succeed.
    bool PortInUse() const { return refusal_ == QAbstractSocket::AddressInUseError; }
    std::uint16_t Port() const { return port_; }
    // How the system refused, and its words for it.
    QAbstractSocket::SocketError Refusal() const { return refusal_; }
    const std::string& SystemWords() const { return systemWords_; }

private:
    std::uint16_t port_;
    QAbstractSocket::SocketError refusal_;
    std::string systemWords_;
};

// Listens for OSC datagrams on one UDP port of every local address. The socket is read and each
// datagram decoded on a thread of the server's own, as it arrives; a datagram that does not decode,
// or whose address the processor would refuse, is dropped there (the latter only noticed by the
// handlers, a few times a second). The decoded messages wait, per sender and bounded (OscArrivals),
// for the thread that made the server, which hands them to the command processor taking the
// senders in turn, each sender's in the order it sent them: level changes in slices short enough
// that the thread's other work goes on between them, any other command one a turn, so that what it
// sets off on the thread is done before the next sender's command. Messages that cannot be
// used (undecodable, or refused by the processor or the handlers) are counted and said on standard
// error at most once a second, in a line that also counts the messages replaced or dropped while
// they waited (naming the senders dropped from) and the datagrams the system dropped before they were
// read; a sender's dropped commands, and the datagrams the system dropped, are also told to the
// window (commandsDropped). The reading thread wakes the server's thread through a Doorbell, which
// takes no lock that thread holds.
class OscServer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReportInterval{1000};
    // The longest the server's thread hands messages over before its other work has a turn.
    static constexpr std::chrono::milliseconds kSlice{4};

    // Binds the port (0 lets the system choose) and takes the handlers over. Throws BindError when
    // the system refuses the bind; nothing of the server is left then.
    OscServer(std::uint16_t port, std::unique_ptr<OscProcInterface> handlers,
              std::chrono::milliseconds reportInterval = kReportInterval);
    ~OscServer() override;

    // Starts a server on a listen port from the settings. A port outside 1 to 65535 starts nothing
    // and throws std::runtime_error "OSC listen port N is outside 1 to 65535.", as a refused bind does.
    static std::unique_ptr<OscServer> Start(int listenPort, std::unique_ptr<OscProcInterface> handlers);

    // Whether a message of `address` (one of the program's) only sets a level, which a later one of
    // the same address sets anew: such a message may give way to a later one.
    static bool Replaceable(const std::string& address);

    // The messages that could not be used so far.
    std::uint64_t BadMessages() const { return badMessages_.Total(); }
    // The messages so far replaced, dropped while waiting, or lost before they were read.
    std::uint64_t Tallied(BadMessageLog::Tally tally) const { return badMessages_.Total(tally); }
    // The messages waiting for the server's thread.
    std::size_t Waiting() const { return arrivals_.Waiting(); }
    // Whether the system tells the datagrams lost before they were read.
    bool CountsLost() const { return wrapper_->countsLost(); }
    // Counts `count` datagrams the system dropped before they were read: on standard error and to
    // the window as the senders' drops are. The reading thread calls it as the system tells; any thread.
    void CountLost(std::uint64_t count);
    // The socket's receive buffer as the system granted it, in bytes.
    int ReceiveBufferBytes() const { return wrapper_->receiveBufferBytes(); }

signals:
    // A sender's commands were dropped while too many of its own waited, or, with an empty sender,
    // the system dropped datagrams before they were read (DroppedMessage words it): said at once,
    // then at most once a second for as long as more are dropped.
    void commandsDropped(const QString& sender, const QString& message);

private:
    // What the doorbell is rung for.
    enum Reason : std::uint32_t {
        kArrived = 1,
        kReport = 2,
        kDrops = 4,
        kWriteNow = 8,
    };

    // Reading thread.
    void Receive(const std::uint8_t* data, std::size_t size, const std::string& sender);
    // Any thread: only the wake-up goes through the doorbell, the data waits in arrivals_ and the
    // delay in reportDelay_ (guarded by their own means, so that a race checker sees how).
    void ScheduleReport(BadMessageLog::Clock::duration delay);
    // Thread of the server.
    void Answer(std::uint32_t reasons);
    Q_INVOKABLE void ProcessArrived();
    void StartReportTimer();
    void SayDrops();
    void SayChangedDrops();

    std::unique_ptr<OscCommandProcessor> processor_;
    QTimer reportTimer_;
    // Takes again once a level held for its frame may be handled.
    QTimer heldTimer_;
    std::atomic<std::int64_t> reportDelay_{0};
    BadMessageLog badMessages_;
    SenderDrops drops_;
    // Said again once it times out, if more were dropped meanwhile.
    QTimer dropsTimer_;
    OscArrivals arrivals_;
    Doorbell doorbell_;
    std::unique_ptr<QUdpSocketWrapper> wrapper_;
    std::uint16_t port_ = 0;
};

} // namespace vemo::osc
