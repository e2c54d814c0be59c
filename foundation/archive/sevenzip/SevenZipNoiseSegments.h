#pragma once

// Which parts of a block the LZMA2 writer stores as they are. Bytes as evenly spread as random ones
// (photos, archives, encrypted files) gain nothing from LZMA, yet its match finder spends on them
// what it spends on text: its tables miss the cache at every byte. Such a segment is stored unless
// it repeats bytes that came before it within the encoder's reach (a second copy of a photo), which
// LZMA would find.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The size of the segments a block is judged by; the last one takes the rest of the block.
inline constexpr size_t kNoiseSegmentSize = size_t {1} << 20;

// True when the byte values pass a G-test of uniformity: what an order-0 coder could gain is within
// what random bytes of this length show by chance.
bool looksLikeNoise(std::span<const uint8_t> bytes);

// A stretch of the block stored as it is or compressed. A compressed run that repeats looks like
// noise in part: the noise was seen before, and its encoder needs the bytes before the run.
struct BlockRun {
    size_t start = 0;
    size_t size = 0;
    bool stored = false;
    bool repeats = false;
};

// The block cut into runs of whole segments. The history is what the encoder sees before the block:
// its primer.
std::vector<BlockRun> blockRuns(std::span<const uint8_t> block, std::span<const uint8_t> history);

// How many of the block's last bytes, at most limit, follow its last segment that looks like noise:
// what is worth priming the next block with.
size_t quietTail(std::span<const uint8_t> block, size_t limit);
