#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// What the OSC flood benchmark sends to the program over 127.0.0.1, and the busy loops it runs beside.
namespace osc_flood {

using Clock = std::chrono::steady_clock;

// The song the command flood plays and stops. The desk's real commands never name it, so that the
// journal tells the flood's transport calls from the desk's (desk_match.h).
inline constexpr const char* kFloodSong = "3";

// One UDP socket of its own, so one sender as the program sees it; Send may be called from several
// threads at once.
class Sender {
public:
    explicit Sender(std::uint16_t port);
    ~Sender();
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void Send(const QByteArray& datagram) const;

private:
    int socket_;
    std::uint16_t port_;
};

// 10,000 small bad messages a second (every other one a datagram that does not decode, the others an
// address the program does not know) and 100 blobs of 60 KB a second, for `seconds`.
void BadFlood(std::uint16_t port, double seconds);
inline constexpr double kBadPerSecond = 10000;
inline constexpr double kBlobsPerSecond = 100;
inline constexpr int kBlobBytes = 60000;

// One sender of 50,000 messages a second for `seconds`: level changes ("/vemo/volume", each a level
// of its own), and one in a hundred another show's song play, one in a hundred a song that does not
// exist. Returns how many it sent.
long long LevelFlood(std::uint16_t port, double seconds, int senderIndex);
inline constexpr double kLevelsPerSecond = 50000;

// One stream of `perSecond` commands that cost the window's thread work, for `seconds`, through
// `sender`: in turn an event go of the current song, a sound-effect play, a stop of the flood's song
// and a play of it. Returns how many it sent.
long long CommandFlood(const Sender& sender, double seconds, double perSecond);

// `count` plays of the flood's song evenly spread over `seconds`, from a sender of their own: the
// work of a command flood's song plays without the flood. Returns how many it sent.
long long SongPlays(std::uint16_t port, double seconds, long long count);

// The real commands, over and over: what each is sent as, the transport calls the engine journals for
// it, and when it leaves within its cycle of four (a tenth of a second apart on average).
struct RealCommand {
    const char* address;
    std::vector<std::string> calls;
    std::chrono::milliseconds offset;
};
const RealCommand& CommandAt(int index);
inline constexpr double kCommandsPerSecond = 10;
inline constexpr double kCommandSeconds = 10;

// Sends the real commands for `seconds` (at most kCommandSeconds) at their moments, from a sender of
// their own (the desk); returns when each left.
std::vector<Clock::time_point> SendRealCommands(std::uint16_t port, double seconds);

// Threads that spin on half the machine's cores while it lives: a busy machine of the benchmark's own.
class BusyLoops {
public:
    BusyLoops();
    ~BusyLoops();
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    int Count() const { return static_cast<int>(threads_.size()); }

private:
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

} // namespace osc_flood
