// bench_osc_cue_timing [--short] [seconds] [--without=slack|fifo|slice ...]: the cue sender under a show's load on
// 127.0.0.1, on a quiet and then a busy machine, beside a plain thread that sends the same load pattern.
// The run lasts 60 s by default, 2 s in a short run (--short).
// --without leaves out one of what the sending thread asks of the system when it starts (timer slack of
// 1 ns, SCHED_FIFO, a short time slice under the default policy); it may be given more than once.
//
// The load pattern: every 20 ms, 0 to 4 cues with delays of 0 to 20 ms (the engine reaching cues), and
// every 2 to 4 s a flush of 4, 8 or 16 held cues with delay 0 (the program's Play from stop).
// - Sender: a thread standing in for the engine and one standing in for the GUI's flush call
//   ExecuteEvent at the pattern's times. The player is the simulated engine on the demo show, set
//   playing, with NETWORK0 pointed at the receiver. Due time = call + delay. The sending thread is
//   scheduled as it asked (printed).
// - Reference: one plain thread with the default policy sleeps on the steady clock until each due time
//   of the same pattern (planned call + delay, in due order) and sends a datagram with sendto. Due time
//   = planned due.
// For the second half of the run, one busy thread per core this process may use spins at normal
// priority inside this process. The kernel stamps every sequence-numbered arrival (SO_TIMESTAMPNS; on
// loopback inside the sending call), so the receiving thread's own wake-up does not count. The stamps
// are on the realtime clock: they are moved to the steady clock by the offset between the two, read at
// the start and at the end; a run whose offset moved (a clock step) does not count. Error = arrival -
// due. A cue counts as sent with at most 8 pending when at its call at most 8 cues of its side (itself
// included) had been called and had not yet arrived.
// A full run that misses a goal which counts exits 1 and names it; in a run with a clock step none counts.
// A short run takes several rounds of 2 s, each a quiet and a busy half, and judges its goals on the
// median of the rounds' own figures (the busy ratio: the median of the rounds' ratios); a round with a
// clock step is left out.
#include "goals.h"
#include "run_mode.h"

#include "send/timely_wakeups.h"
#include "send/vemo_player_osc_callback.h"

#include <vemo_core/show_record.h>
#include <vemo_core/types.h>
#include <vemo_demo_show/install.h>
#include <vemo_player_core/audio_interface.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxPending = 8;
constexpr int kReferenceBase = 1 << 24; // sequence numbers of the reference's datagrams start here
constexpr double kGoalUs = 1000.0;
// How far past kGoalUs a short run's p99 may be: a cue's lateness is absolute and grows with the load,
// which the ratio to the reference does not (with SCHED_FIFO 3.5 ms at a load of 32-34).
constexpr double kAbsoluteGrossFactor = 10.0;
// How far past its goal a short run's busy ratio may be: a round's p99 of about a hundred cues on each
// side is nearly each side's slowest cue, and one early reference cue moves one round's ratio threefold
// on a busy machine (3.04 times the goal seen at a load of 8-11 with nothing changed), which the median
// of the rounds does not follow: on two busy cores (load 12-19) the rounds' ratios reached 1.66 times
// the goal and their medians 0.25 times. A sender that lost its real-time priority sends as the
// reference does (a median of 1.9 times the goal), which a full run fails. A sender gone slow fails a
// short run on its absolute p99 too, and a full run on either.
constexpr double kRatioGrossFactor = 5.0;
// The rounds of a short run.
constexpr int kShortRounds = 7;
// How far the offset between the realtime and the steady clock may move in a run: reading jitter, not a
// clock step.
constexpr double kOffsetToleranceUs = 50.0;

double Microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// One cue of the load pattern: when it is called, from the start of the run, and its delay.
struct Planned {
    Clock::duration call;
    unsigned delayMs = 0;
    bool flush = false;
};

std::vector<Planned> LoadPattern(int seconds)
{
    std::vector<Planned> pattern;
    const Clock::duration length = std::chrono::seconds(seconds);
    std::mt19937 engine(1);
    for (Clock::duration tick{}; tick < length; tick += std::chrono::milliseconds(20)) {
        const int cues = std::uniform_int_distribution(0, 4)(engine);
        for (int i = 0; i < cues; ++i) {
            pattern.push_back({tick, static_cast<unsigned>(std::uniform_int_distribution(0, 20)(engine)), false});
        }
    }
    std::mt19937 flushes(2);
    const int sizes[] = {4, 8, 16};
    Clock::duration at{};
    for (int round = 0;; ++round) {
        at += std::chrono::milliseconds(std::uniform_int_distribution(2000, 4000)(flushes));
        if (at >= length) {
            break;
        }
        for (int i = 0; i < sizes[round % 3]; ++i) {
            pattern.push_back({at, 0, true});
        }
    }
    std::stable_sort(pattern.begin(), pattern.end(), [](const Planned& a, const Planned& b) { return a.call < b.call; });
    return pattern;
}

std::int64_t RealtimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The realtime clock minus the steady clock, in ns: of many readings, the one whose two steady reads
// around the realtime read lie closest together.
std::int64_t RealtimeMinusSteadyNs()
{
    std::int64_t offset = 0;
    Clock::duration narrowest = Clock::duration::max();
    for (int i = 0; i < 64; ++i) {
        const Clock::time_point before = Clock::now();
        const std::int64_t realtime = RealtimeNs();
        const Clock::time_point after = Clock::now();
        if (after - before < narrowest) {
            narrowest = after - before;
            const Clock::time_point middle = before + (after - before) / 2;
            offset = realtime - std::chrono::duration_cast<std::chrono::nanoseconds>(middle.time_since_epoch()).count();
        }
    }
    return offset;
}

// A blocking UDP socket on 127.0.0.1 whose datagrams the kernel stamps on arrival (realtime clock).
class Receiver {
public:
    Receiver()
    {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        const int buffer = 4 << 20;
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        const int stamp = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_TIMESTAMPNS, &stamp, sizeof stamp);
        timeval timeout{0, 200000};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        thread_ = std::thread([this] { Run(); });
    }

    ~Receiver()
    {
        running_ = false;
        thread_.join();
        ::close(socket_);
    }

    std::uint16_t Port() const { return port_; }

    // Sequence number (the datagram's last int32) to the kernel's arrival stamp, in ns on the realtime
    // clock.
    std::map<int, std::int64_t> Arrivals()
    {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

    std::size_t Unstamped()
    {
        std::lock_guard lock(mutex_);
        return unstamped_;
    }

private:
    void Run()
    {
        char buffer[512];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        while (running_) {
            iovec data{buffer, sizeof buffer};
            msghdr message{};
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t size = ::recvmsg(socket_, &message, 0);
            if (size < 4) {
                continue;
            }
            std::optional<std::int64_t> stamp;
            for (cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr; part = CMSG_NXTHDR(&message, part)) {
                if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec when{};
                    std::memcpy(&when, CMSG_DATA(part), sizeof when);
                    stamp = std::int64_t{when.tv_sec} * 1'000'000'000 + when.tv_nsec;
                }
            }
            std::uint32_t sequence = 0;
            std::memcpy(&sequence, buffer + size - 4, 4);
            std::lock_guard lock(mutex_);
            if (stamp) {
                arrivals_.emplace(static_cast<int>(ntohl(sequence)), *stamp);
            } else {
                ++unstamped_;
            }
        }
    }

    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> running_ = true;
    std::thread thread_;
    std::mutex mutex_;
    std::map<int, std::int64_t> arrivals_;
    std::size_t unstamped_ = 0;
};

// One cue as it went: when it was called and when it was due.
struct Sent {
    Clock::time_point call;
    Clock::time_point due;
};

// The cues of one side, by sequence number.
class Ledger {
public:
    int Add(Clock::time_point call, Clock::time_point due)
    {
        std::lock_guard lock(mutex_);
        sent_.push_back({call, due});
        return static_cast<int>(sent_.size()) - 1;
    }

    std::vector<Sent> All()
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    std::mutex mutex_;
    std::vector<Sent> sent_;
};

// `count` threads that spin until told to stop, at normal priority.
class BusyThreads {
public:
    void Start(int count)
    {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }

    void Stop()
    {
        stop_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

int CoresOfThisProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return CPU_COUNT(&set);
}

struct Figures {
    std::size_t cues = 0;
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    std::size_t lost = 0;
};

Figures Summarise(std::vector<double> errors, std::size_t lost)
{
    Figures figures;
    figures.lost = lost;
    figures.cues = errors.size();
    if (errors.empty()) {
        return figures;
    }
    std::sort(errors.begin(), errors.end());
    const auto at = [&errors](double fraction) {
        return errors[std::min(errors.size() - 1, static_cast<std::size_t>(fraction * errors.size()))];
    };
    figures.p50 = at(0.5);
    figures.p99 = at(0.99);
    figures.max = errors.back();
    return figures;
}

struct HalfFigures {
    Figures calm;    // at most 8 pending
    Figures crowded; // more than 8 pending
};

// The arrival stamps on the steady clock.
std::map<int, Clock::time_point> OnTheSteadyClock(const std::map<int, std::int64_t>& stamps, std::int64_t offsetNs)
{
    std::map<int, Clock::time_point> arrivals;
    for (const auto& [sequence, realtime] : stamps) {
        arrivals.emplace(sequence, Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::nanoseconds(realtime - offsetNs))));
    }
    return arrivals;
}

// The figures of one side in each half (due before `middle`, and from it on).
std::array<HalfFigures, 2> Evaluate(const std::vector<Sent>& sent, int firstSequence,
                                    const std::map<int, Clock::time_point>& arrivals, Clock::time_point middle)
{
    std::vector<std::optional<Clock::time_point>> arrived(sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto found = arrivals.find(firstSequence + static_cast<int>(i));
        if (found != arrivals.end()) {
            arrived[i] = found->second;
        }
    }
    std::array<std::vector<double>, 4> errors; // half * 2 + crowded
    std::array<std::size_t, 4> lost{};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        int pending = 0;
        for (std::size_t j = 0; j < sent.size(); ++j) {
            if (sent[j].call <= sent[i].call && (!arrived[j] || *arrived[j] > sent[i].call)) {
                ++pending;
            }
        }
        const std::size_t slot = (sent[i].due < middle ? 0 : 2) + (pending > kMaxPending ? 1 : 0);
        if (arrived[i]) {
            errors[slot].push_back(Microseconds(*arrived[i] - sent[i].due));
        } else {
            ++lost[slot];
        }
    }
    std::array<HalfFigures, 2> halves;
    for (int half = 0; half < 2; ++half) {
        halves[half].calm = Summarise(errors[half * 2], lost[half * 2]);
        halves[half].crowded = Summarise(errors[half * 2 + 1], lost[half * 2 + 1]);
    }
    return halves;
}

void PrintLine(const char* half, const char* side, const char* pending, const Figures& figures)
{
    std::printf("%-6s %-10s %-6s %6zu %9.1f %9.1f %9.1f %5zu\n", half, side, pending, figures.cues, figures.p50,
                figures.p99, figures.max, figures.lost);
}

// Sends the pattern's cues from one plain thread at their due times, each a datagram "/bench/ref i".
void RunReference(const std::vector<Planned>& pattern, Clock::time_point start, std::uint16_t port, Ledger& ledger)
{
    std::vector<Clock::time_point> dues;
    for (const Planned& cue : pattern) {
        dues.push_back(start + cue.call + std::chrono::milliseconds(cue.delayMs));
    }
    std::vector<std::size_t> order(pattern.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&dues](std::size_t a, std::size_t b) { return dues[a] < dues[b]; });
    std::vector<int> sequences(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        sequences[i] = kReferenceBase + ledger.Add(start + pattern[i].call, dues[i]);
    }
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    char datagram[20] = "/bench/ref\0\0,i\0";
    for (const std::size_t i : order) {
        std::this_thread::sleep_until(dues[i]);
        const std::uint32_t wire = htonl(static_cast<std::uint32_t>(sequences[i]));
        std::memcpy(datagram + 16, &wire, 4);
        ::sendto(socket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ::close(socket);
}

struct Options {
    int seconds = 0;
    vemo::WakeRequest wake;
};

// Reads [seconds] (by default `seconds`) and any --without=slack|fifo|slice; nothing on a word it does
// not know.
std::optional<Options> ReadOptions(int argc, char** argv, int seconds)
{
    Options options;
    options.seconds = seconds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--without=slack") {
            options.wake.timerSlack = false;
        } else if (word == "--without=fifo") {
            options.wake.realTime = false;
        } else if (word == "--without=slice") {
            options.wake.shortSlice = false;
        } else if (!word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos) {
            options.seconds = std::max(2, std::atoi(argv[i]));
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// What one round measured.
struct Round {
    std::array<HalfFigures, 2> ours;
    std::array<HalfFigures, 2> reference;
    std::size_t lost = 0;
    bool clockSteady = false;
    vemo::WakeGrant granted;
};

// One round of `options.seconds`: the pattern sent from the sender and the reference on a quiet, then a
// busy machine. Prints the round's table.
Round RunRound(const Options& options, const std::filesystem::path& data, const std::filesystem::path& show,
               int cores)
{
    Receiver receiver;
    vemo::AudioInterface::Options engineOptions;
    engineOptions.clock = vemo::AudioInterface::Options::Clock::Manual;
    auto engine = std::make_shared<vemo::AudioInterface>(show.string(), data.string(), false, nullptr, engineOptions);
    CL::NetworkPathVectorT networks = engine->GetNetworks();
    networks.at(0).SetPort(receiver.Port());
    engine->GetChangeLogEditor()->UpdateNetworks(networks);
    engine->LoadNewChangeLog();
    engine->Probe().SetTransport(true, false, false);

    auto sender = std::make_unique<vemo::VemoPlayerOscCallback>(receiver.Port(), options.wake);
    sender->SetPlayer(engine);
    Round round;
    round.granted = sender->SendingThreadGranted();
    Ledger senderLedger;
    Ledger referenceLedger;
    const auto send = [&](unsigned delayMs) {
        const Clock::time_point call = Clock::now();
        const int sequence = senderLedger.Add(call, call + std::chrono::milliseconds(delayMs));
        sender->ExecuteEvent(CL::Osc(0, "OSC1", CL::OscProperties("/bench/cue " + std::to_string(sequence), "NETWORK0")),
                             delayMs);
    };

    const std::vector<Planned> pattern = LoadPattern(options.seconds);
    std::printf("Sending %zu cues in %d s from the sender and as many from the reference; %d busy threads in the "
                "second half...\n",
                pattern.size(), options.seconds, cores);
    std::fflush(stdout);
    const std::int64_t offsetAtStart = RealtimeMinusSteadyNs();
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(100);
    const Clock::time_point middle = start + std::chrono::seconds(options.seconds) / 2;
    // Replays the pattern's cues of one kind at their call times.
    const auto replay = [&](bool flush) {
        for (const Planned& cue : pattern) {
            if (cue.flush == flush) {
                std::this_thread::sleep_until(start + cue.call);
                send(cue.delayMs);
            }
        }
    };
    std::thread engineThread(replay, false);
    std::thread flushThread(replay, true);
    std::thread referenceThread(RunReference, std::cref(pattern), start, receiver.Port(), std::ref(referenceLedger));
    BusyThreads busy;
    std::this_thread::sleep_until(middle);
    busy.Start(cores);
    engineThread.join();
    flushThread.join();
    referenceThread.join();
    sender.reset();
    busy.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::int64_t offsetAtEnd = RealtimeMinusSteadyNs();
    engine->Shutdown();

    const auto arrivals = OnTheSteadyClock(receiver.Arrivals(), offsetAtStart);
    round.ours = Evaluate(senderLedger.All(), 0, arrivals, middle);
    round.reference = Evaluate(referenceLedger.All(), kReferenceBase, arrivals, middle);
    std::printf("\nerror = arrival - due, in us\n%-6s %-10s %-6s %6s %9s %9s %9s %5s\n", "half", "side", "pending",
                "cues", "p50", "p99", "max", "lost");
    const char* names[] = {"quiet", "busy"};
    for (int half = 0; half < 2; ++half) {
        PrintLine(names[half], "sender", "<=8", round.ours[half].calm);
        PrintLine(names[half], "sender", ">8", round.ours[half].crowded);
        PrintLine(names[half], "reference", "<=8", round.reference[half].calm);
        PrintLine(names[half], "reference", ">8", round.reference[half].crowded);
        round.lost += round.ours[half].calm.lost + round.ours[half].crowded.lost;
    }
    const double offsetMovedUs = std::abs(static_cast<double>(offsetAtEnd - offsetAtStart)) / 1000.0;
    round.clockSteady = offsetMovedUs <= kOffsetToleranceUs;
    std::printf("Clock offset moved by %.1f us: %s; %zu arrivals without a stamp.\n\n", offsetMovedUs,
                round.clockSteady ? "the stamps are good" : "a clock step, the round does NOT count",
                receiver.Unstamped());
    return round;
}

// The median of `values`; 0 for none.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    vemo::core::RegisterQtMetaTypes();
    const std::optional<Options> options = ReadOptions(argc, argv, mode.Short() ? 2 : 60);
    if (!options) {
        std::fprintf(stderr, "Usage: bench_osc_cue_timing [--short] [seconds] [--without=slack|fifo|slice ...]\n");
        return 2;
    }
    const int cores = CoresOfThisProcess();
    utsname system{};
    ::uname(&system);

    QTemporaryDir root;
    const std::filesystem::path data = root.filePath("data").toStdString();
    vemo::demo::InstallIfNoCurrentShow(data);
    const std::filesystem::path show = vemo::core::ShowRecordStore(data).CurrentShowFolder();

    std::printf("Kernel %s, %d cores for this process, load average %s.\n", system.release, cores,
                LoadAverage().c_str());
    std::printf("Sending thread asked for: timer slack %s, SCHED_FIFO %s, short time slice %s.\n",
                OnOff(options->wake.timerSlack), OnOff(options->wake.realTime), OnOff(options->wake.shortSlice));
    const int roundCount = mode.WithShortRounds(kShortRounds, 0).Rounds(1);
    std::vector<Round> rounds;
    for (int i = 0; i < roundCount; ++i) {
        if (roundCount > 1)
            std::printf("Round %d of %d.\n", i + 1, roundCount);
        rounds.push_back(RunRound(*options, data, show, cores));
    }
    const vemo::WakeGrant granted = rounds.front().granted;
    std::printf("Sending thread got: %s.\n", granted.Describe().c_str());

    // Each goal's figure: the round's own in a full run, the median of the rounds that count in a short one.
    std::vector<double> quietP99s;
    std::vector<double> quietReferenceP99s;
    std::vector<double> busyP99s;
    std::vector<double> busyReferenceP99s;
    std::vector<double> busyRatios;
    std::size_t lost = 0;
    bool clockSteady = false;
    for (const Round& round : rounds) {
        if (!round.clockSteady)
            continue;
        clockSteady = true;
        quietP99s.push_back(round.ours[0].calm.p99);
        quietReferenceP99s.push_back(round.reference[0].calm.p99);
        busyP99s.push_back(round.ours[1].calm.p99);
        busyReferenceP99s.push_back(round.reference[1].calm.p99);
        busyRatios.push_back(round.ours[1].calm.p99 / round.reference[1].calm.p99);
        lost += round.lost;
    }
    const double quietP99 = Median(quietP99s);
    const double quietReferenceP99 = Median(quietReferenceP99s);
    const double busyP99 = Median(busyP99s);
    const double busyReferenceP99 = Median(busyReferenceP99s);
    const double busyRatio = Median(busyRatios);
    const bool quietCounts = quietReferenceP99 <= kGoalUs;
    const bool quietMet = quietP99 <= kGoalUs;
    const bool busyRatioMet = busyRatio <= 0.5;
    const bool busyBoundMet = !granted.RealTime() || busyP99 <= kGoalUs;
    const char* over = roundCount > 1 ? " (median of the rounds)" : "";
    if (roundCount > 1) {
        std::printf("Each round's busy ratio, sender p99 / reference p99:");
        for (const double ratio : busyRatios)
            std::printf(" %.2f", ratio);
        std::printf("\n");
    }
    std::printf("\nLoad average at the end: %s.\n", LoadAverage().c_str());
    std::printf("Clock: %s.\n", clockSteady ? "the stamps are good" : "a clock step in every round, the run does NOT count");
    std::printf("Quiet half: sender p99 %.0f us%s, goal at most %.0f us: %s; counts only with the reference's p99 "
                "within %.0f us (%.0f us): %s.\n",
                quietP99, over, kGoalUs, quietMet ? "met" : "NOT met", kGoalUs, quietReferenceP99,
                quietCounts ? "counts" : "does not count");
    std::printf("Busy half: sender p99 %.0f us%s, goal at most 0.5 x the reference's p99 %.0f us; ratio %.2f%s: %s.\n",
                busyP99, over, busyReferenceP99, busyRatio, over, busyRatioMet ? "met" : "NOT met");
    if (granted.RealTime()) {
        std::printf("Busy half with SCHED_FIFO: sender p99 %.0f us, goal at most %.0f us: %s.\n", busyP99, kGoalUs,
                    busyBoundMet ? "met" : "NOT met");
    }
    std::printf("Nothing lost: %zu of the sender's cues lost: %s.\n", lost, lost == 0 ? "met" : "NOT met");
    const char* quietVerdict = !quietCounts ? "does not count" : quietMet ? "met" : "NOT met";
    std::printf("Verdict: %s; quiet half %s, busy half %s, nothing lost %s.\n",
                clockSteady ? "the run counts" : "the run does NOT count (clock step)", quietVerdict,
                busyRatioMet && busyBoundMet ? "met" : "NOT met", lost == 0 ? "met" : "NOT met");
    bench::Goals goals;
    goals.AtMost("quiet half p99, us", quietP99, kGoalUs, clockSteady && quietCounts, kAbsoluteGrossFactor);
    goals.AtMost("busy half p99 / the reference's", busyRatio, 0.5, clockSteady, kRatioGrossFactor);
    goals.AtMost("busy half p99 with SCHED_FIFO, us", busyP99, kGoalUs, clockSteady && granted.RealTime(),
                 kAbsoluteGrossFactor);
    goals.Judge("nothing lost", lost == 0, clockSteady);
    return goals.Finish(mode);
}
