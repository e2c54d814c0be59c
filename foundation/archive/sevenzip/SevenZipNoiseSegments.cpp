#include "foundation/archive/sevenzip/SevenZipNoiseSegments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace {

// The G statistic of 256 values has 255 degrees of freedom: mean 255, standard deviation about 23.
// Random bytes stay below this bound except once in millions of segments; data with any order-0
// structure worth coding (a photo's headers and markers, text) lies far above it.
constexpr double kUniformityBound = 400.0;
// Fewer bytes than this say too little about their spread; they are coded.
constexpr size_t kSmallestJudged = size_t {64} << 10;

// A segment is stored when at most this share of its anchors was seen before.
constexpr double kRepeatedShare = 0.01;

// Content-defined anchors: a gear hash of the last 64 bytes whose top six bits are zero, about one
// position in 64. Two copies of the same bytes have the same anchors wherever they lie, so a repeat
// of a few hundred bytes or more shares anchors with its first copy.
constexpr std::array<uint64_t, 256> kGear = [] {
    std::array<uint64_t, 256> table {};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& value : table) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t mixed = state;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
        value = mixed ^ (mixed >> 31);
    }
    return table;
}();

class RepeatFinder {
public:
    void add(std::span<const uint8_t> bytes)
    {
        scan(bytes, [this](uint64_t anchor) { m_seen.insert(anchor); });
    }

    // The share of the bytes' anchors already seen; the bytes then join the history.
    double seenShare(std::span<const uint8_t> bytes)
    {
        size_t anchors = 0;
        size_t seen = 0;
        scan(bytes, [&](uint64_t anchor) {
            ++anchors;
            if (!m_seen.insert(anchor).second)
                ++seen;
        });
        return anchors == 0 ? 0.0 : static_cast<double>(seen) / static_cast<double>(anchors);
    }

private:
    template <typename OnAnchor> void scan(std::span<const uint8_t> bytes, OnAnchor onAnchor)
    {
        for (const uint8_t byte : bytes) {
            m_hash = (m_hash << 1) + kGear[byte];
            if ((m_hash >> 58) == 0)
                onAnchor(m_hash);
        }
    }

    uint64_t m_hash = 0;
    std::unordered_set<uint64_t> m_seen;
};

size_t segmentCount(std::span<const uint8_t> block)
{
    return std::max<size_t>(1, block.size() / kNoiseSegmentSize);
}

std::span<const uint8_t> segment(std::span<const uint8_t> block, size_t index)
{
    const size_t start = index * kNoiseSegmentSize;
    return index + 1 == segmentCount(block) ? block.subspan(start) : block.subspan(start, kNoiseSegmentSize);
}

} // namespace

bool looksLikeNoise(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kSmallestJudged)
        return false;
    std::array<uint64_t, 256> counts {};
    for (const uint8_t byte : bytes)
        ++counts[byte];
    const double expected = static_cast<double>(bytes.size()) / 256.0;
    double g = 0;
    for (const uint64_t count : counts) {
        if (count != 0)
            g += static_cast<double>(count) * std::log(static_cast<double>(count) / expected);
    }
    return 2.0 * g < kUniformityBound;
}

std::vector<BlockRun> blockRuns(std::span<const uint8_t> block, std::span<const uint8_t> history)
{
    const size_t count = segmentCount(block);
    std::vector<bool> noise(count);
    for (size_t index = 0; index < count; ++index)
        noise[index] = looksLikeNoise(segment(block, index));
    std::optional<RepeatFinder> repeats;
    if (std::find(noise.begin(), noise.end(), true) != noise.end()) {
        repeats.emplace();
        repeats->add(history);
    }
    std::vector<BlockRun> runs;
    for (size_t index = 0; index < count; ++index) {
        const std::span<const uint8_t> part = segment(block, index);
        bool stored = false;
        if (noise[index])
            stored = repeats->seenShare(part) <= kRepeatedShare;
        else if (repeats)
            repeats->add(part);
        if (runs.empty() || runs.back().stored != stored)
            runs.push_back({index * kNoiseSegmentSize, 0, stored, false});
        runs.back().size += part.size();
        runs.back().repeats = runs.back().repeats || (noise[index] && !stored);
    }
    return runs;
}

size_t quietTail(std::span<const uint8_t> block, size_t limit)
{
    size_t tail = 0;
    for (size_t index = segmentCount(block); index > 0 && tail < limit; --index) {
        const std::span<const uint8_t> part = segment(block, index - 1);
        if (looksLikeNoise(part))
            break;
        tail += part.size();
    }
    return std::min(tail, limit);
}
