/*
 * Builds tar archives in memory through score_tests' PackedStream. The unpacked size is summed
 * first and handed to the stream. Then each page is written as a header and its padded bytes, then
 * the optional sparse filler, then the end blocks.
 */
#include "score_archives.h"

#include <algorithm>
#include <random>

namespace bench {
namespace {

constexpr std::uint64_t kBlock = 512;

std::uint64_t PaddedSize(std::uint64_t size)
{
    // Rounds up to whole 512-byte tar blocks: 513 gives 1024, 0 stays 0.
    return (size + kBlock - 1) / kBlock * kBlock;
}

} // namespace

std::string NoisePage(std::size_t size, std::uint32_t seed)
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // A size below 8 still keeps the full signature.
    bytes.resize(std::max<std::size_t>(size, bytes.size()));
    std::mt19937_64 random(seed);
    // One 64-bit draw fills 8 bytes, low byte first; for size 20 the draws cover bytes 8 to 15,
    // then 16 to 19.
    for (std::size_t i = 8; i < bytes.size(); i += 8) {
        const std::uint64_t value = random();
        for (std::size_t j = 0; j < 8 && i + j < bytes.size(); ++j)
            bytes[i + j] = static_cast<char>(value >> (8 * j));
    }
    return bytes;
}

std::string ScoreArchive(Filter filter, const std::vector<ScorePage>& pages, std::uint64_t hiddenZeros)
{
    const std::uint64_t hidden = PaddedSize(hiddenZeros);
    // Two end blocks, plus a header block for the filler; for one 100-byte page the total is 1024
    // + 512 + 512 = 2048.
    std::uint64_t total = 2 * kBlock + (hidden > 0 ? kBlock + hidden : 0);
    for (const ScorePage& page : pages)
        total += kBlock + PaddedSize(page.bytes.size());
    score_tests::PackedStream stream(filter, total);
    for (const ScorePage& page : pages) {
        stream.Write(score_tests::TarHeader(page.name, '0', page.bytes.size()));
        stream.Write(score_tests::Padded(page.bytes));
    }
    if (hidden > 0) {
        // Typeflag 'S' marks the old GNU sparse entry.
        stream.Write(score_tests::TarHeader("filler.bin", 'S', hidden));
        stream.Zeros(hidden);
    }
    stream.Zeros(2 * kBlock);
    return stream.Finish();
}

std::string ScoreBomb(Filter filter, std::uint64_t zeros)
{
    return ScoreArchive(filter, {{"pages/page-1.png", score_tests::Png(8, 10, 1)}}, zeros);
}

} // namespace bench
