#pragma once

// A lighting desk on a UDP port the system chose, at which every network destination of the current
// show points: the show's cues arrive here, and no other program sends to it. The show's files are
// given back their bytes when the desk goes, so that later tests find the logs the service holds.

#include <QStringList>
#include <QUdpSocket>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace vemo::testing {

class ShowDesk {
public:
    // Binds the desk and points the current show's destinations (its description and every event
    // log in its folder) at it, installing the demo show first when there is no current show. Make it
    // before the window loads the show.
    ShowDesk();
    ~ShowDesk();
    ShowDesk(const ShowDesk&) = delete;
    ShowDesk& operator=(const ShowDesk&) = delete;

    std::uint16_t Port() const { return socket_.localPort(); }
    // The addresses of the datagrams that arrived since the last call, taken off the socket.
    QStringList Received();
    // Everything that arrived up to and including the first datagram whose address is `address`,
    // waited for while the machine is loaded; empty when it never came.
    QStringList ReceivedUpTo(const QString& address);

private:
    QUdpSocket socket_;
    std::vector<std::pair<std::filesystem::path, QByteArray>> originals_;
};

} // namespace vemo::testing
