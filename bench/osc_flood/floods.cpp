/*
 * Sends the benchmark's floods and the desk's real commands as OSC datagrams over UDP to the
 * loopback port. Each function sends from a Sender of its own, except CommandFlood, which uses the
 * one it is given. Paced sets the rate of every flood function. SendRealCommands instead sleeps
 * until each command's fixed moment in its cycle. BusyLoops spins its threads until its destructor
 * raises the flag and joins them.
 */
#include "floods.h"

#include <osc/osc_datagram_builder.h>

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace osc_flood {

namespace {

// Calls `send(n)` for the n-th message as its moment comes, `perSecond` a second, for `seconds`;
// returns how many were sent. Sleeps a fifth of a millisecond between bursts.
template <typename Send>
long long Paced(double seconds, double perSecond, const Send& send)
{
    long long sent = 0;
    const auto start = Clock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        // Sends catch up to the count due by the elapsed time, so a late wakeup sends a burst. For
        // example, at 0.0105 s and 10,000 a second, messages up to n = 104 go out.
        for (; sent < static_cast<long long>(elapsed * perSecond); ++sent)
            send(sent);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return sent;
}

const std::vector<RealCommand>& RealCommands()
{
    using std::chrono::milliseconds;
    // Offsets within each 400 ms cycle. The play at 202 ms leaves right after the stop at 200 ms.
    static const std::vector<RealCommand> commands{
        {"/vemo/song/2/play", {"LoadSong", "Play"}, milliseconds(0)},
        {"/vemo/stop", {"Stop"}, milliseconds(200)},
        {"/vemo/play", {"Stop", "Play"}, milliseconds(202)},
        {"/vemo/song/1/play", {"LoadSong", "Play"}, milliseconds(300)},
    };
    return commands;
}

} // namespace

Sender::Sender(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)), port_(port) {}

Sender::~Sender()
{
    ::close(socket_);
}

void Sender::Send(const QByteArray& datagram) const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(socket_, datagram.constData(), static_cast<std::size_t>(datagram.size()), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void BadFlood(std::uint16_t port, double seconds)
{
    const Sender sender(port);
    // The length is given explicitly so that the trailing NUL is kept; the char* constructor alone
    // would stop at it.
    const QByteArray undecodable("#bundle\0", 8);
    const QByteArray unknown = vemo::osc::BuildOscDatagram("/vemo/nosuch/play 1");
    // The address datagram is followed by a padded ",b" type tag, a four-byte size field and
    // kBlobBytes filler bytes.
    const QByteArray blob
        = vemo::osc::BuildOscDatagram("/vemo/volume") + QByteArray(",b\0\0", 4) + QByteArray("\0\0\xea\x60", 4)
        + QByteArray(kBlobBytes, 'x');
    // The blobs' pace is a hundredth of the bad messages': one blob after each hundred.
    Paced(seconds, kBadPerSecond, [&](long long n) {
        sender.Send(n % 2 == 0 ? undecodable : unknown);
        // 10,000 / 100 = 100, so a blob follows messages 0, 100, 200 and so on.
        if (n % static_cast<long long>(kBadPerSecond / kBlobsPerSecond) == 0)
            sender.Send(blob);
    });
}

long long LevelFlood(std::uint16_t port, double seconds, int senderIndex)
{
    const Sender sender(port);
    const QByteArray otherShow = vemo::osc::BuildOscDatagram("/vemo/show/another_show/song/1/play");
    const QByteArray missingSong = vemo::osc::BuildOscDatagram("/vemo/song/999/play");
    return Paced(seconds, kLevelsPerSecond, [&](long long n) {
        // Of every 100 messages, number 50 is the other show and number 99 is the missing song;
        // the other 98 are levels. A level is -0.001 × (n mod 20000) − senderIndex, so sender 1 at
        // n = 1234 sends −2.234.
        if (n % 100 == 50)
            sender.Send(otherShow);
        else if (n % 100 == 99)
            sender.Send(missingSong);
        else
            sender.Send(vemo::osc::BuildOscDatagram(
                QString("/vemo/volume %1").arg(-0.001 * static_cast<double>(n % 20000) - senderIndex)));
    });
}

long long CommandFlood(const Sender& sender, double seconds, double perSecond)
{
    const QByteArray commands[] = {
        vemo::osc::BuildOscDatagram("/vemo/event/MRK1/go"),
        vemo::osc::BuildOscDatagram("/vemo/sfx/sfx.1/play"),
        vemo::osc::BuildOscDatagram(QString("/vemo/song/%1/stop").arg(kFloodSong)),
        vemo::osc::BuildOscDatagram(QString("/vemo/song/%1/play").arg(kFloodSong)),
    };
    // Cycles through the four commands in turn by n mod 4.
    return Paced(seconds, perSecond, [&](long long n) { sender.Send(commands[n % 4]); });
}

long long SongPlays(std::uint16_t port, double seconds, long long count)
{
    const Sender sender(port);
    const QByteArray play = vemo::osc::BuildOscDatagram(QString("/vemo/song/%1/play").arg(kFloodSong));
    // For example, 300 plays over 12 s gives 25 a second.
    const double perSecond = static_cast<double>(count) / seconds;
    return Paced(seconds, perSecond, [&](long long) { sender.Send(play); });
}

const RealCommand& CommandAt(int index)
{
    // The index wraps every four, so command i repeats the four in order.
    return RealCommands()[static_cast<std::size_t>(index) % RealCommands().size()];
}

std::vector<Clock::time_point> SendRealCommands(std::uint16_t port, double seconds)
{
    const Sender sender(port);
    // The count is capped by kCommandSeconds: a 12 s run gives min(12, 10) × 10 = 100 commands,
    // and a 2 s run gives 20.
    const int count = static_cast<int>(std::min(seconds, kCommandSeconds) * kCommandsPerSecond);
    const auto cycles = static_cast<int>(RealCommands().size());
    // 1000 × 4 / 10 = 400 ms per cycle. Command i waits until start + 400 ms × (i / 4) + its
    // offset.
    const auto cycle = std::chrono::milliseconds(static_cast<long long>(1000.0 * cycles / kCommandsPerSecond));
    std::vector<Clock::time_point> sent;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + cycle * (i / cycles) + CommandAt(i).offset);
        // The moment is taken before the send, so the measured lateness includes the send itself.
        sent.push_back(Clock::now());
        sender.Send(vemo::osc::BuildOscDatagram(CommandAt(i).address));
    }
    return sent;
}

BusyLoops::BusyLoops()
{
    // At least two cores are assumed, so there is always at least one thread; eight cores give
    // four.
    const unsigned cores = std::max(2U, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores / 2; ++i) {
        threads_.emplace_back([this] {
            // Spins without a pause, as a build or a render beside the program would.
            while (!stopping_.load(std::memory_order_relaxed)) {
            }
        });
    }
}

BusyLoops::~BusyLoops()
{
    // The flag must be set before joining, or the spinning threads never end and join never
    // returns.
    stopping_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

} // namespace osc_flood
