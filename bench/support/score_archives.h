#pragma once

// Score archives for the benchmarks, written as a stream so that one may unpack to far more than is
// ever held, with the score tests' archive helpers (filters, tar headers).

#include "score_archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using score_tests::Filter;

struct ScorePage {
    std::string name;
    std::string bytes;
};

// `size` bytes of noise behind a PNG signature: a page that no filter shrinks, as PNG pages hardly
// shrink. The same `seed` gives the same bytes.
std::string NoisePage(std::size_t size, std::uint32_t seed);

// The tar archive of `pages`, in their order, packed with the filter. With `hiddenZeros`, a hostile
// entry follows them: an old GNU sparse header giving its real size as 0 over that many stored
// zeros, so that its header promises nothing and a reader skipping it unpacks them all.
std::string ScoreArchive(Filter filter, const std::vector<ScorePage>& pages, std::uint64_t hiddenZeros = 0);

// 1 GiB: what a score bomb hides.
constexpr std::uint64_t kBombZeros = 1ull << 30;

// A score bomb: one small page, then `zeros` hidden zeros. Of 1 GiB, packed, about 1 KB with bzip2,
// 155 KB with xz and 1.1 MB with gzip.
std::string ScoreBomb(Filter filter, std::uint64_t zeros = kBombZeros);

} // namespace bench
