// Which stretches of a block the LZMA2 writer stores as they are.

#include "foundation/archive/sevenzip/SevenZipNoiseSegments.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ArchiveFixtures::noise;

constexpr size_t kMiB = size_t {1} << 20;

// The span only points into the string, which must outlive it. A temporary is fine as an argument,
// since it lives to the end of the full expression.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Multiplying by 7919 modulo 100003 makes the numbers jump (0, 7919, 15838 and so on), so the text
// varies but stays far from evenly spread. The last word is cut to give the exact size.
std::string text(size_t size)
{
    std::string words;
    for (uint64_t n = 0; words.size() < size; ++n)
        words += "word " + std::to_string(n * 7919 % 100003) + ' ';
    return words.substr(0, size);
}

TEST(SevenZipNoiseSegments, OnlyEvenlySpreadBytesLookLikeNoise)
{
    std::string noLastValue = noise(kMiB, 2);
    // Turns 255 into 0 and leaves the rest alone, so one value is missing and another comes twice
    // as often.
    for (auto& byte : noLastValue)
        byte = static_cast<char>(static_cast<uint8_t>(byte) % 255);
    const struct {
        const char* name;
        std::string bytes;
        bool noise;
    } cases[] = {
        {"random mebibyte", noise(kMiB, 1), true},
        {"random 64 KiB", noise(64 << 10, 3), true},
        {"too few bytes to tell", noise(60 << 10, 4), false},
        {"text", text(kMiB), false},
        {"random but for one value never used", noLastValue, false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(looksLikeNoise(bytesOf(item.bytes)), item.noise) << item.name;
}

TEST(SevenZipNoiseSegments, NoiseIsStoredUnlessItRepeatsWhatCameBefore)
{
    const std::string photo = noise(2 * kMiB, 7);
    // In mebibytes: text 0 to 1, photo 1 to 3, text 3 to 4, the same photo 4 to 6. The second copy
    // is not stored, so it shares a run with the text before it, which gives three runs instead of
    // four.
    const std::string block = text(kMiB) + photo + text(kMiB) + photo;
    const std::vector<BlockRun> runs = blockRuns(bytesOf(block), {});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].start == 0 && runs[0].size == kMiB && !runs[0].stored);
    EXPECT_TRUE(runs[1].start == kMiB && runs[1].size == 2 * kMiB && runs[1].stored);
    EXPECT_TRUE(runs[2].start == 3 * kMiB && runs[2].size == 3 * kMiB && !runs[2].stored && runs[2].repeats);

    // Seen in the primer: compressed, with the bytes before it.
    const std::vector<BlockRun> primed = blockRuns(bytesOf(photo), bytesOf(photo));
    ASSERT_EQ(primed.size(), 1u);
    EXPECT_TRUE(!primed[0].stored && primed[0].repeats);

    // A short last stretch joins the segment before it rather than be judged alone.
    const std::string tail = noise(kMiB + 100, 9);
    const std::vector<BlockRun> whole = blockRuns(bytesOf(tail), {});
    ASSERT_EQ(whole.size(), 1u);
    // Judged alone, the last 100 bytes would be too few to pass for noise, and there would be a
    // second run that is not stored.
    EXPECT_TRUE(whole[0].stored && whole[0].size == tail.size());
}

TEST(SevenZipNoiseSegments, OnlyTheTextAfterTheLastNoisePrimesTheNextBlock)
{
    const std::string block = noise(kMiB, 5) + text(3 * kMiB / 2);
    // The text after the noise is 1.5 MiB, which fits the 4 MiB limit and is returned whole. With
    // a limit of 1 MiB the limit wins, and with noise at the end nothing is left.
    EXPECT_EQ(quietTail(bytesOf(block), 4 * kMiB), 3 * kMiB / 2);
    EXPECT_EQ(quietTail(bytesOf(block), kMiB), kMiB);
    EXPECT_EQ(quietTail(bytesOf(text(kMiB) + noise(kMiB, 6)), 4 * kMiB), 0u);
}

} // namespace
