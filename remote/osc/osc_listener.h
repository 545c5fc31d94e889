#pragma once

#include "osc/osc_server.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vemo::osc {

// What the user reads when another program holds the listen port.
std::string PortHeldMessage(int port);
// Where a refusal is read: the start-up dialog (and the OSC Manager's state) says that remote control
// is off; the OSC Manager, refusing a port typed in it, keeps the port that listens.
enum class RefusalSeen { RemoteControlOff, InOscManager };
// What the user reads when the system refuses the listen port: how, in the program's words, and what
// the user can do, in the same words wherever it is read. A held port with remote control off gives
// PortHeldMessage.
std::string RefusalMessage(int port, QAbstractSocket::SocketError refusal, const std::string& systemWords,
                           RefusalSeen seen = RefusalSeen::RemoteControlOff);

// Keeps remote control listening on one port. A port that another program holds leaves remote
// control off only until it is free: the port is tried again every few seconds, quietly (a plain
// bind of a throwaway socket, no handlers made), and the moment it binds, commands are handled.
// Every other refusal of the port ends there, and a retry refused so says why and what to do.
class OscListener : public QObject {
    Q_OBJECT
public:
    // Makes a server with fresh handlers, bound to the port; throws as OscServer::Start does.
    using Bind = std::function<std::unique_ptr<OscServer>(int port)>;
    static constexpr std::chrono::milliseconds kRetryInterval{3000};

    explicit OscListener(Bind bind, QObject* parent = nullptr);
    ~OscListener() override;

    // Closes the server listening now, then binds `port`: true when bound. A port that another
    // program holds returns false and is tried again until it binds or Stop; every other failure
    // throws what OscServer::Start throws, and nothing is tried again.
    bool Listen(int port);
    // Listens through `server`, already bound to `port`, in place of the server listening now.
    void Adopt(std::unique_ptr<OscServer> server, int port);
    // Closes the server and tries nothing again.
    void Stop();

    bool Listening() const { return server_ != nullptr; }
    // Whether the port is tried again until it is free.
    bool Waiting() const { return retry_.isActive(); }
    // What the OSC Manager says of remote control now.
    QString State() const;

signals:
    // Listening, waiting or off: one of them has changed.
    void stateChanged();
    // A port that was held has been bound by a retry.
    void listeningAgain();
    // A retry was refused for another reason than a held port: nothing is tried again. `message`
    // says why and what the user can do (RefusalMessage).
    void refused(const QString& message);

private:
    void Retry();

    Bind bind_;
    std::unique_ptr<OscServer> server_;
    QTimer retry_;
    int port_ = 0;
    // What the last retry's refusal said; empty unless that ended the retries.
    QString refusal_;
};

} // namespace vemo::osc
