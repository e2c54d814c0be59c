#include "ocr/image/barcode/ByteSums.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The vector loops against a byte at a time, at every length about the sixteen-byte steps and from
// unaligned starts, so that both the lanes and the tail count; the greys include the extremes,
// where a difference of 255 must not wrap.
TEST(ByteSums, SumsEqualThoseOfAPlainLoop)
{
    std::mt19937 random(88);
    std::vector<uint8_t> a(80);
    std::vector<uint8_t> b(80);
    for (int32_t round = 0; round < 40; ++round) {
        for (size_t k = 0; k < a.size(); ++k) {
            a[k] = round % 4 == 0 ? static_cast<uint8_t>(random() % 2 * 255) : static_cast<uint8_t>(random());
            b[k] = round % 3 == 0 ? static_cast<uint8_t>(random() % 3) : static_cast<uint8_t>(random());
        }
        const auto level = static_cast<uint8_t>(random());
        for (int64_t start = 0; start < 3; ++start) {
            for (int64_t count = 0; start + count <= static_cast<int64_t>(a.size()); ++count) {
                uint64_t differences = 0;
                uint64_t distances = 0;
                uint64_t darkDifferences = 0;
                for (int64_t k = start; k < start + count; ++k) {
                    const auto at = static_cast<size_t>(k);
                    differences += static_cast<uint64_t>(std::abs(a[at] - b[at]));
                    distances += static_cast<uint64_t>(std::abs(a[at] - level));
                    darkDifferences += (a[at] == 0) != (b[at] == 0) ? 1 : 0;
                }
                const uint8_t* from = a.data() + start;
                const uint8_t* other = b.data() + start;
                ASSERT_EQ(SumOfByteDifferences(from, other, count), differences) << start << " " << count;
                ASSERT_EQ(SumOfByteDistances(from, level, count), distances) << start << " " << count;
                ASSERT_EQ(CountDarkDifferences(from, other, count), darkDifferences) << start << " " << count;
            }
        }
    }
}

// Two levels in place (the picture prepared over its own greys) and into other bytes, the levels 0
// and 255 included, with the dark side 0 or 255 (a threshold below every grey).
TEST(ByteSums, TwoLevelsInPlaceEqualThoseOfAPlainLoop)
{
    std::mt19937 random(5);
    for (const uint8_t level : {uint8_t {0}, uint8_t {1}, uint8_t {127}, uint8_t {128}, uint8_t {254}, uint8_t {255}}) {
        for (const uint8_t below : {uint8_t {0}, uint8_t {255}}) {
            std::vector<uint8_t> greys(53);
            for (uint8_t& grey : greys)
                grey = static_cast<uint8_t>(random());
            greys[3] = level;
            std::vector<uint8_t> expected(greys.size());
            for (size_t k = 0; k < greys.size(); ++k)
                expected[k] = greys[k] > level ? 255 : below;
            std::vector<uint8_t> apart(greys.size(), 7);
            TwoLevelBytes(greys.data(), apart.data(), static_cast<int64_t>(greys.size()), level, below);
            TwoLevelBytes(greys.data(), greys.data(), static_cast<int64_t>(greys.size()), level, below);
            EXPECT_EQ(apart, expected) << int32_t {level} << " " << int32_t {below};
            EXPECT_EQ(greys, expected) << int32_t {level} << " " << int32_t {below};
        }
    }
}

} // namespace
