// bench_osc_codec [rounds [calls]]: decodes and encodes the same OSC messages with our codec, liblo and
// oscpack, in interleaved rounds of one run, and prints ns/op per side and the ratios. The run fails when
// the libraries decode different values or our bytes differ from liblo's. Goals, per message: ours
// decodes it in no more time than liblo, and encodes it in at most 5 us; a full run that misses one
// exits 1, a short run one missed grossly (goals.h).
#include "goals.h"
#include "run_mode.h"

#include "osc/osc_datagram_builder.h"
#include "osc/osc_message.h"

#include <lo/lo.h>
#include <osc/OscReceivedElements.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

// One expected argument of a case. `type` picks which value field LibloMessage reads: 'i' reads i,
// 'f' reads f, and any other type reads s. The other fields keep their defaults.
struct Argument {
    char type;
    std::int32_t i = 0;
    float f = 0.0F;
    const char* s = "";
};

// A message in two forms. Our encoder parses `text`: the address, then arguments separated by
// spaces, with a quoted argument read as a string. `address` and `arguments` build the same
// message through liblo, so both forms must carry the same values for SameEncoding and
// SameDecoding to hold.
struct Case {
    const char* name;
    QString text;
    std::string address;
    std::vector<Argument> arguments;
};

std::vector<Case> Cases()
{
    // The fields are positional, so {'f', 0, 2.5F} sets i to 0 and f to 2.5, and leaves s at its
    // default.
    return {
        {"play", "/vemo/play", "/vemo/play", {}},
        {"song+show play", "/vemo/song/12/show/main_stage/play", "/vemo/song/12/show/main_stage/play", {}},
        {"fadeto -6 2.5", "/vemo/fadeto -6 2.5", "/vemo/fadeto", {{'i', -6}, {'f', 0, 2.5F}}},
        {"volume -6.5", "/vemo/volume -6.5", "/vemo/volume", {{'f', 0, -6.5F}}},
        {"cue text", "/cue/12/go \"Scene 4\" 1 0.5", "/cue/12/go", {{'s', 0, 0, "Scene 4"}, {'i', 1}, {'f', 0, 0.5F}}},
    };
}

// Builds a liblo message holding the case's arguments in order but no address. The caller gives
// the address when serialising and must release the message with lo_message_free.
lo_message LibloMessage(const Case& c)
{
    lo_message message = lo_message_new();
    for (const Argument& argument : c.arguments) {
        switch (argument.type) {
        case 'i':
            lo_message_add_int32(message, argument.i);
            break;
        case 'f':
            lo_message_add_float(message, argument.f);
            break;
        default:
            lo_message_add_string(message, argument.s);
            break;
        }
    }
    return message;
}

// The datagram liblo sends for a case: always with a type-tag string.
std::vector<char> LibloBytes(const Case& c)
{
    lo_message message = LibloMessage(c);
    std::size_t size = 0;
    void* bytes = lo_message_serialise(message, c.address.c_str(), nullptr, &size);
    // The bytes are copied into the vector before std::free releases the buffer that
    // lo_message_serialise returned.
    std::vector<char> datagram(static_cast<char*>(bytes), static_cast<char*>(bytes) + size);
    std::free(bytes);
    lo_message_free(message);
    return datagram;
}

constexpr double kEncodeGoalNs = 5000.0;

// Measure adds each round's sum into this volatile, so the compiler cannot drop the timed calls as
// unused.
volatile std::uint64_t sink = 0;

// A cheap value that depends on a string's length and last byte, so a decoder must really have
// produced the string. For example, "/vemo/play" gives 10 + 'y' (121) = 131.
std::uint64_t Touch(const std::string& text)
{
    return text.size() + static_cast<unsigned char>(text.empty() ? 0 : text.back());
}

// Folds the address and each argument into one sum, the same way the liblo and oscpack-owned
// decoders do, so SameDecoding can compare sums. An int is added as unsigned 32-bit, so -6 adds
// 4294967290. A float is added as twice its value converted to an integer, so 2.5 adds 5.
std::uint64_t DecodeOurs(std::vector<char>& datagram)
{
    const auto message
        = vemo::osc::ParseOscMessage(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size());
    std::uint64_t sum = Touch(message.address);
    for (const auto& argument : message.arguments) {
        switch (argument->type()) {
        case vemo::osc::kOscTypeInt32:
            sum += static_cast<std::uint32_t>(argument->toInt32());
            break;
        case vemo::osc::kOscTypeFloat32:
            sum += static_cast<std::uint64_t>(argument->toFloat32() * 2);
            break;
        default:
            sum += Touch(argument->toString());
            break;
        }
    }
    return sum;
}

std::uint64_t DecodeLiblo(std::vector<char>& datagram)
{
    int result = 0;
    // The message holds only the types and arguments, so the address is read separately from the
    // raw bytes with lo_get_path.
    lo_message message = lo_message_deserialise(datagram.data(), datagram.size(), &result);
    const char* path = lo_get_path(datagram.data(), static_cast<ssize_t>(datagram.size()));
    std::uint64_t sum = Touch(std::string(path));
    const char* types = lo_message_get_types(message);
    lo_arg** argv = lo_message_get_argv(message);
    for (int i = 0, n = lo_message_get_argc(message); i < n; ++i) {
        switch (types[i]) {
        case 'i':
            sum += static_cast<std::uint32_t>(argv[i]->i);
            break;
        case 'f':
            sum += static_cast<std::uint64_t>(argv[i]->f * 2);
            break;
        default:
            // A string argument's characters start at the s member itself, so its address is the C
            // string.
            sum += Touch(std::string(&argv[i]->s));
            break;
        }
    }
    // The message is freed only after the loop, which keeps types and argv valid while they are
    // read.
    lo_message_free(message);
    return sum;
}

using OwnedArgument = std::variant<std::int32_t, float, std::string>;

// Copies everything into owned values first, the address as a std::string and each argument as a
// variant, and sums them afterwards. Its time therefore includes the allocations that a decoder
// keeping the message would pay. The Unchecked accessors are reached only after the switch has
// read the type tag.
std::uint64_t DecodeOscpackOwned(std::vector<char>& datagram)
{
    const osc::ReceivedMessage message(osc::ReceivedPacket(datagram.data(), static_cast<osc::osc_bundle_element_size_t>(datagram.size())));
    const std::string address = message.AddressPattern();
    std::vector<OwnedArgument> arguments;
    arguments.reserve(message.ArgumentCount());
    for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it) {
        switch (it->TypeTag()) {
        case 'i':
            arguments.emplace_back(static_cast<std::int32_t>(it->AsInt32Unchecked()));
            break;
        case 'f':
            arguments.emplace_back(it->AsFloatUnchecked());
            break;
        default:
            arguments.emplace_back(std::string(it->AsStringUnchecked()));
            break;
        }
    }
    std::uint64_t sum = Touch(address);
    for (const OwnedArgument& argument : arguments) {
        if (const auto* i = std::get_if<std::int32_t>(&argument)) {
            sum += static_cast<std::uint32_t>(*i);
        } else if (const auto* f = std::get_if<float>(&argument)) {
            sum += static_cast<std::uint64_t>(*f * 2);
        } else {
            sum += Touch(std::get<std::string>(argument));
        }
    }
    return sum;
}

// Reads through oscpack's views without copying and touches only one byte per string. Its sum
// therefore differs from the other decoders', and SameDecoding leaves it out. It shows how fast a
// decoder that copies nothing can be.
std::uint64_t DecodeOscpackView(std::vector<char>& datagram)
{
    const osc::ReceivedMessage message(osc::ReceivedPacket(datagram.data(), static_cast<osc::osc_bundle_element_size_t>(datagram.size())));
    // Index 1 is the first character after the address's leading slash.
    std::uint64_t sum = static_cast<unsigned char>(message.AddressPattern()[1]);
    for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it) {
        switch (it->TypeTag()) {
        case 'i':
            sum += static_cast<std::uint32_t>(it->AsInt32Unchecked());
            break;
        case 'f':
            sum += static_cast<std::uint64_t>(it->AsFloatUnchecked() * 2);
            break;
        default:
            sum += static_cast<unsigned char>(it->AsStringUnchecked()[0]);
            break;
        }
    }
    return sum;
}

std::uint64_t EncodeOurs(const Case& c)
{
    // The timed encode starts from the text form, so it includes parsing that text.
    const QByteArray datagram = vemo::osc::BuildOscDatagram(c.text);
    return static_cast<std::uint64_t>(datagram.size()) + static_cast<unsigned char>(datagram.back());
}

std::uint64_t EncodeLiblo(const Case& c)
{
    // Liblo's side includes building the message from the typed arguments as well as serialising
    // it, matching our side building from text.
    lo_message message = LibloMessage(c);
    std::size_t size = 0;
    void* bytes = lo_message_serialise(message, c.address.c_str(), nullptr, &size);
    const std::uint64_t sum = size + static_cast<unsigned char*>(bytes)[size - 1];
    std::free(bytes);
    lo_message_free(message);
    return sum;
}

// Nanoseconds per call: the median over interleaved rounds of the sides of one comparison.
std::vector<double> Measure(const std::vector<std::function<std::uint64_t()>>& sides, int rounds, int iterations)
{
    // One vector per side; each round adds one per-call sample to each vector.
    std::vector<std::vector<double>> samples(sides.size());
    for (int round = 0; round < rounds; ++round) {
        // Within a round the sides run one after another, so a slow spell of the machine falls on
        // every side's samples rather than on one side's.
        for (std::size_t side = 0; side < sides.size(); ++side) {
            const auto start = std::chrono::steady_clock::now();
            std::uint64_t sum = 0;
            for (int i = 0; i < iterations; ++i) {
                sum += sides[side]();
            }
            const auto end = std::chrono::steady_clock::now();
            sink = sink + sum;
            // Elapsed time divided by the number of calls. For example, 4 ms for 20000 calls gives
            // 200 ns per call.
            samples[side].push_back(std::chrono::duration<double, std::nano>(end - start).count() / iterations);
        }
    }
    std::vector<double> medians;
    for (auto& values : samples) {
        std::sort(values.begin(), values.end());
        // Index size / 2 is the middle of an odd count, index 7 of 15 rounds. For an even count it
        // is the upper of the two middle values, index 2 of 4.
        medians.push_back(values[values.size() / 2]);
    }
    return medians;
}

bool SameDecoding(std::vector<char>& datagram)
{
    // Only the folded sums are compared, so two decodings that fold to the same sum pass as equal.
    return DecodeOurs(datagram) == DecodeLiblo(datagram) && DecodeOurs(datagram) == DecodeOscpackOwned(datagram);
}

bool SameEncoding(const Case& c)
{
    // Ours writes no type-tag string for a message without arguments; liblo always does.
    const QByteArray ours = vemo::osc::BuildOscDatagram(c.text);
    std::vector<char> theirs = LibloBytes(c);
    // Without arguments, liblo adds a type-tag string that is a lone comma padded to 4 bytes. Its
    // datagram must then be exactly 4 bytes longer than ours, and ours must match its start.
    if (c.arguments.empty()) {
        return theirs.size() == std::size_t(ours.size()) + 4 && std::equal(ours.begin(), ours.end(), theirs.begin());
    }
    // With four iterators, std::equal also requires both datagrams to have the same length.
    return std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end());
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    // A short run takes a few rounds too: each takes milliseconds, and the median of one round is
    // whatever a busy machine did to it.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : mode.Short() ? 5 : 15;
    // The call count is read from the second argument, so it can only be given after a round
    // count.
    const int iterations = argc > 2 ? std::atoi(argv[2]) : 20000;
    std::printf("OSC codec, %d interleaved rounds of %d calls per side; ns/op is the median round\n\n", rounds, iterations);

    bool agree = true;
    bench::Goals goals;
    std::printf("Decode%-22s %10s %10s %12s %12s %10s %12s %12s\n", "", "ours", "liblo", "oscpack-own", "oscpack-view",
        "liblo/us", "oscpack-own/us", "oscpack-view/us");
    for (const Case& c : Cases()) {
        // Every decoder reads liblo's bytes, which carry a type-tag string even for a message
        // without arguments.
        std::vector<char> datagram = LibloBytes(c);
        if (!SameDecoding(datagram)) {
            std::printf("  %s: the libraries decode different values\n", c.name);
            agree = false;
        }
        // The order of the sides fixes the indices: ns[0] is ours, ns[1] liblo, ns[2]
        // oscpack-owned and ns[3] oscpack-view.
        const auto ns = Measure({[&] { return DecodeOurs(datagram); }, [&] { return DecodeLiblo(datagram); },
                                    [&] { return DecodeOscpackOwned(datagram); }, [&] { return DecodeOscpackView(datagram); }},
            rounds, iterations);
        std::printf("  %-26s %10.1f %10.1f %12.1f %12.1f %9.2fx %11.2fx %11.2fx\n", c.name, ns[0], ns[1], ns[2], ns[3],
            ns[1] / ns[0], ns[2] / ns[0], ns[3] / ns[0]);
        // The goal is ours / liblo at most 1.0. For example, 120 ns against 150 ns gives 0.8,
        // which is met. The printed ratios are the other way round (liblo / ours), where above 1
        // means met.
        goals.AtMost(std::string("decode ") + c.name + ": ours / liblo", ns[0] / ns[1], 1.0);
    }

    std::printf("\nEncode%-22s %10s %10s %10s\n", "", "ours", "liblo", "liblo/us");
    for (const Case& c : Cases()) {
        if (!SameEncoding(c)) {
            std::printf("  %s: our bytes differ from liblo's\n", c.name);
            agree = false;
        }
        const auto ns = Measure({[&] { return EncodeOurs(c); }, [&] { return EncodeLiblo(c); }}, rounds, iterations);
        std::printf("  %-26s %10.1f %10.1f %9.2fx\n", c.name, ns[0], ns[1], ns[1] / ns[0]);
        // An absolute goal: our encode time in ns against 5000.
        goals.AtMost(std::string("encode ") + c.name + ": ours, ns", ns[0], kEncodeGoalNs);
    }
    std::printf("\nA ratio above 1 means ours is faster. Decoded values %s across the three libraries; "
                "encoded bytes %s liblo's.\n",
        agree ? "agree" : "DISAGREE", agree ? "match" : "do not all match");
    std::printf("Goals: ours decodes each message in no more time than liblo, and encodes each in at most %.0f us.\n",
        kEncodeGoalNs / 1000.0);
    const int status = goals.Finish(mode);
    // A disagreement exits 1 whatever the goals returned.
    return agree ? status : 1;
}
