// Sends volume datagrams carrying a sequence number from one sender thread over 127.0.0.1, at
// stepped rates, to the OSC server (read on its own thread, handled on this QCoreApplication's main
// thread) and to a liblo server thread, in alternating phases of one run. Prints the highest rate
// without loss for each and the send-to-handler latency at a moderate rate, with the ratios to liblo.
// Our server lets a level change that waits give way to a later one of its address (the later one sets
// what it set): such a datagram was received and is not lost, and is counted with those handled.
// Goals: ours takes at least liblo's highest rate without loss, and its p99 latency is at most 1.5
// times liblo's; a full run that misses one exits 1, a short run one missed grossly (goals.h). A full
// run judges the p99 of all its latency rounds together; a short run takes more rounds, each one
// liblo's and ours in turn, and judges the median of the rounds' own p99 ratios.
#include "goals.h"
#include "run_mode.h"

#include "osc/osc_proc_interface.h"
#include "osc/osc_server.h"

#include <lo/lo.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kP99RatioGoal = 1.5;
// How far past its goal a short run's p99 ratio may be. Ours hands each message from the reading thread
// to the window's thread, liblo calls its handler on the thread that read it: a wake-up more, which on
// a quiet virtual machine (idle processors, woken through the host) now and then takes milliseconds.
// There a short run's median of the rounds' own ratios went up to 34 (22 times the goal) with nothing
// changed, while at a load of 11-19 on two busy cores it kept within 2.8 times the goal and liblo's
// p99 was the noisier side. No smaller factor holds on both, so a short run catches only a road
// slower by milliseconds a message (a handler 0.9 ms slower put it at 90 times the goal); a full run
// judges the goal itself.
constexpr double kP99GrossFactor = 50.0;
// The latency rounds of a short run (of a full run: 5, judged together).
constexpr int kShortLatencyRounds = 9;

// Handler time stamps by sequence number, written by whichever thread handles the datagram.
struct Arrivals {
    explicit Arrivals(std::size_t count) : at(count), seen(count) {}

    void Record(std::int32_t sequence)
    {
        if (sequence >= 0 && std::size_t(sequence) < at.size()) {
            at[std::size_t(sequence)] = Clock::now();
            seen[std::size_t(sequence)].store(true, std::memory_order_release);
            received.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    std::vector<Clock::time_point> at;
    std::vector<std::atomic<bool>> seen;
    std::atomic<std::size_t> received{0};
};

// Reads the sequence number in Notify and stamps the arrival in Volume, as the program's handlers
// would act in Volume.
class StampingHandlers : public vemo::osc::OscProcInterface {
public:
    explicit StampingHandlers(Arrivals& arrivals) : arrivals_(arrivals) {}

    void Notify(const vemo::osc::OscMessage& message) override { sequence_ = message.arguments.at(1)->toInt32(); }
    void Volume(float) override { arrivals_.Record(sequence_); }

private:
    Arrivals& arrivals_;
    std::int32_t sequence_ = -1;
};

int LibloVolume(const char*, const char*, lo_arg** argv, int, lo_message, void* arrivals)
{
    static_cast<Arrivals*>(arrivals)->Record(argv[1]->i);
    return 0;
}

std::uint16_t FreePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// "/vemo/volume" ,fi -6.0 <sequence>, or with `song` above 0 "/vemo/song/<song>/volume" (which sets
// the same master volume): the sequence is the last 4 bytes.
std::vector<char> VolumeDatagram(int song = 0)
{
    std::string address = song > 0 ? "/vemo/song/" + std::to_string(song) + "/volume" : "/vemo/volume";
    address.resize((address.size() / 4 + 1) * 4, '\0');
    const char arguments[] = ",fi\0\xc0\xc0\0\0\0\0\0\0";
    std::vector<char> datagram(address.begin(), address.end());
    datagram.insert(datagram.end(), arguments, arguments + sizeof arguments - 1);
    return datagram;
}

// Sends `count` datagrams at `rate` per second to 127.0.0.1:port and returns their send times.
std::vector<Clock::time_point> SendPaced(std::uint16_t port, std::size_t count, double rate, int addresses)
{
    std::vector<Clock::time_point> sent(count);
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<std::vector<char>> datagrams;
    for (int song = addresses > 1 ? 1 : 0; song <= (addresses > 1 ? addresses : 0); ++song)
        datagrams.push_back(VolumeDatagram(song));
    const auto start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(i) / rate));
        if (due - Clock::now() > std::chrono::microseconds(200)) {
            std::this_thread::sleep_until(due - std::chrono::microseconds(100));
        }
        while (Clock::now() < due) {
        }
        std::vector<char>& datagram = datagrams[i % datagrams.size()];
        const std::uint32_t sequence = htonl(std::uint32_t(i));
        std::memcpy(datagram.data() + datagram.size() - 4, &sequence, 4);
        sent[i] = Clock::now();
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    return sent;
}

struct Phase {
    // Handled, or (ours) replaced unhandled by a later level change.
    std::size_t received = 0;
    std::vector<double> latenciesUs;
};

Phase Collect(const Arrivals& arrivals, const std::vector<Clock::time_point>& sent)
{
    Phase phase;
    phase.received = arrivals.received.load();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (arrivals.seen[i].load(std::memory_order_acquire)) {
            phase.latenciesUs.push_back(std::chrono::duration<double, std::micro>(arrivals.at[i] - sent[i]).count());
        }
    }
    std::sort(phase.latenciesUs.begin(), phase.latenciesUs.end());
    return phase;
}

// Runs the main thread's event loop while the sender works, then until nothing more arrives.
Phase RunOurs(std::size_t count, double rate, int addresses = 1)
{
    Arrivals arrivals(count);
    const std::uint16_t port = FreePort();
    vemo::osc::OscServer server(port, std::make_unique<StampingHandlers>(arrivals));
    std::vector<Clock::time_point> sent;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sent = SendPaced(port, count, rate, addresses);
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    std::size_t lastSeen = 0;
    int quietTicks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const std::size_t now = arrivals.received.load();
        quietTicks = (now == lastSeen) ? quietTicks + 1 : 0;
        lastSeen = now;
        if (now + server.Tallied(vemo::osc::BadMessageLog::Tally::Replaced) == count || (done && quietTicks >= 10)) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();
    sender.join();
    Phase phase = Collect(arrivals, sent);
    phase.received += server.Tallied(vemo::osc::BadMessageLog::Tally::Replaced);
    return phase;
}

Phase RunLiblo(std::size_t count, double rate, int addresses = 1)
{
    Arrivals arrivals(count);
    const std::string port = std::to_string(FreePort());
    lo_server_thread server = lo_server_thread_new(port.c_str(), nullptr);
    lo_server_thread_add_method(server, nullptr, "fi", LibloVolume, &arrivals);
    lo_server_thread_start(server);
    const auto sent = SendPaced(std::uint16_t(std::stoi(port)), count, rate, addresses);
    std::size_t lastSeen = 0;
    for (int quietTicks = 0; arrivals.received.load() < count && quietTicks < 10;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = arrivals.received.load();
        quietTicks = (now == lastSeen) ? quietTicks + 1 : 0;
        lastSeen = now;
    }
    lo_server_thread_stop(server);
    lo_server_thread_free(server);
    return Collect(arrivals, sent);
}

void Append(Phase& total, const Phase& round)
{
    total.received += round.received;
    total.latenciesUs.insert(total.latenciesUs.end(), round.latenciesUs.begin(), round.latenciesUs.end());
    std::sort(total.latenciesUs.begin(), total.latenciesUs.end());
}

double Percentile(const std::vector<double>& sorted, double p)
{
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
}

std::string KernelReceiveBuffer()
{
    std::ifstream file("/proc/sys/net/core/rmem_default");
    std::string value;
    file >> value;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int size = 0;
    socklen_t length = sizeof size;
    ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length);
    ::close(fd);
    return "net.core.rmem_default " + (value.empty() ? std::string("?") : value) + " bytes, SO_RCVBUF of a new socket "
        + std::to_string(size) + " bytes";
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    // The server's opening and closing lines would drown the table.
    std::cout.rdbuf(nullptr);
    const int repeats = mode.Rounds(2);
    constexpr double kStepSeconds = 0.4;
    const std::vector<double> rates = {5000, 10000, 20000, 40000, 80000, 160000, 320000};

    const int granted = vemo::osc::OscServer(FreePort(), nullptr).ReceiveBufferBytes();
    std::printf("OSC server on loopback 127.0.0.1, one sender thread; kernel default receive buffer: %s; ours asks "
                "for %d bytes and was granted SO_RCVBUF %d bytes\n\n",
        KernelReceiveBuffer().c_str(), vemo::osc::QUdpSocketWrapper::kReceiveBufferWanted, granted);
    std::printf("%10s %10s %20s %20s\n", "rate/s", "datagrams", "ours received", "liblo received");

    double oursBest = 0;
    double libloBest = 0;
    bool oursLossless = true;
    bool libloLossless = true;
    for (const double rate : rates) {
        if (!oursLossless && !libloLossless) {
            break;
        }
        const auto count = std::size_t(rate * kStepSeconds);
        std::size_t oursWorst = count;
        std::size_t libloWorst = count;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            if (oursLossless) {
                oursWorst = std::min(oursWorst, RunOurs(count, rate).received);
            }
            if (libloLossless) {
                libloWorst = std::min(libloWorst, RunLiblo(count, rate).received);
            }
        }
        oursLossless = oursLossless && oursWorst == count;
        libloLossless = libloLossless && libloWorst == count;
        oursBest = oursLossless ? rate : oursBest;
        libloBest = libloLossless ? rate : libloBest;
        std::printf("%10.0f %10zu %20zu %20zu\n", rate, count, oursWorst, libloWorst);
    }
    std::printf("\nHighest rate without loss in %d runs: ours %.0f/s, liblo %.0f/s (ours/liblo %.2f)%s\n", repeats,
        oursBest, libloBest, libloBest > 0 ? oursBest / libloBest : 0.0,
        oursLossless || libloLossless ? "; the highest step tried was without loss" : "");

    constexpr double kLatencyRate = 1000;
    constexpr std::size_t kLatencyCount = 400;
    // The server applies the level changes of one address at most once a frame (a later one within the
    // frame waits, or replaces the waiting one), so the latency is timed over 32 addresses in turn, each
    // of which comes once in 32 ms: the road from the socket to the handler, not the frame's wait.
    constexpr int kLatencyAddresses = 32;
    const int latencyRounds = mode.WithShortRounds(kShortLatencyRounds, 0).Rounds(5);
    Phase ours;
    Phase liblo;
    std::vector<double> roundRatios;
    for (int round = 0; round < latencyRounds; ++round) {
        const Phase oursRound = RunOurs(kLatencyCount, kLatencyRate, kLatencyAddresses);
        const Phase libloRound = RunLiblo(kLatencyCount, kLatencyRate, kLatencyAddresses);
        const double libloRoundP99 = Percentile(libloRound.latenciesUs, 0.99);
        roundRatios.push_back(libloRoundP99 > 0 ? Percentile(oursRound.latenciesUs, 0.99) / libloRoundP99 : 0.0);
        Append(ours, oursRound);
        Append(liblo, libloRound);
    }
    std::vector<double> sortedRatios = roundRatios;
    std::sort(sortedRatios.begin(), sortedRatios.end());
    const double medianRoundRatio = sortedRatios[sortedRatios.size() / 2];
    const double oursMedian = Percentile(ours.latenciesUs, 0.5);
    const double oursP99 = Percentile(ours.latenciesUs, 0.99);
    const double libloMedian = Percentile(liblo.latenciesUs, 0.5);
    const double libloP99 = Percentile(liblo.latenciesUs, 0.99);
    std::printf("\nLatency send-to-handler at %.0f/s, %d alternating rounds of %zu datagrams (received: ours %zu, liblo %zu)\n",
        kLatencyRate, latencyRounds, kLatencyCount, ours.received, liblo.received);
    std::printf("  ours  median %8.1f us  p99 %8.1f us\n", oursMedian, oursP99);
    std::printf("  liblo median %8.1f us  p99 %8.1f us\n", libloMedian, libloP99);
    std::printf("  ours/liblo median %.2f, p99 %.2f (below 1 means ours is quicker)\n", oursMedian / libloMedian,
        oursP99 / libloP99);
    std::printf("  each round's p99 ours/liblo:");
    for (const double ratio : roundRatios)
        std::printf(" %.2f", ratio);
    std::printf(" (median %.2f)\n", medianRoundRatio);
    bench::Goals goals;
    const bool rateMet = goals.AtLeast("highest rate without loss: ours, /s, against liblo's", oursBest, libloBest);
    const bool latencyMet =
        mode.Short() ? goals.AtMost("p99 latency: ours / liblo, median of the rounds' own", medianRoundRatio,
                                    kP99RatioGoal, true, kP99GrossFactor)
                     : goals.AtMost("p99 latency: ours / liblo", oursP99 / libloP99, kP99RatioGoal, true, kP99GrossFactor);
    std::printf("Goals: highest rate without loss at least liblo's: %s; p99 at most %.1f times liblo's: %s\n",
        rateMet ? "met" : "missed", kP99RatioGoal, latencyMet ? "met" : "missed");
    return goals.Finish(mode);
}
