/*
 * Checks which characters look alike enough in any orientation to be called neutral, per language,
 * and how the mean recognition distance of a line leaves them out. Small hand-linked lines stand
 * in for recognized ones. Double-byte codes have their lead byte in the low half.
 */
#include "ocr/core/OrientationNeutral.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// A line node with one character per (first candidate, distance); a code of 0 makes a character
// without candidates.
struct Line {
    Line(std::initializer_list<std::pair<uint16_t, uint16_t>> characters)
    {
        size_t i = 0;
        for (const auto& [code, distance] : characters) {
            PageNode& node = nodes[i];
            node.candCount = code == 0 ? 0 : 1;
            node.candCodes[0] = code;
            node.candDist[0] = distance;
            // The last node ends the chain with null; an empty list leaves firstChild null as
            // well.
            node.next = i + 1 < characters.size() ? &nodes[i + 1] : nullptr;
            ++i;
        }
        line.firstChild = characters.size() > 0 ? &nodes[0] : nullptr;
    }
    PageNode line {};
    std::array<PageNode, 8> nodes {};
};

TEST(OrientationNeutral, NeutralSetsByLanguage)
{
    EXPECT_EQ(IsOrientationNeutralChinese(1, '('), 1);
    EXPECT_EQ(IsOrientationNeutralChinese(2, '('), 0);
    EXPECT_EQ(IsOrientationNeutralChinese(2, 'O'), 1);
    // The low byte is the lead: 0x6aa1 is A1 6A. A1 7D and A2 6A below are near neighbours that
    // must not match.
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0x6aa1), 1);
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0x73a1), 1);
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0x7ca1), 1);
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0x7da1), 0);
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0x6aa2), 0);
    // The same code is neutral for language 2 but not for 1, since each language has its own
    // character set.
    EXPECT_EQ(IsOrientationNeutralChinese(2, 0xfeb6), 1);
    EXPECT_EQ(IsOrientationNeutralChinese(1, 0xfeb6), 0);
    EXPECT_EQ(IsOrientationNeutralJapanese('l'), 1);
    EXPECT_EQ(IsOrientationNeutralJapanese(0xfb8c), 1);
    EXPECT_EQ(IsOrientationNeutralJapanese('A'), 0);
    EXPECT_EQ(IsOrientationNeutralKorean('|'), 1);
    EXPECT_EQ(IsOrientationNeutralKorean(0xe9ec), 1);
    EXPECT_EQ(IsOrientationNeutralKorean(0xfb8c), 0);
}

TEST(OrientationNeutral, MeanDistanceLeavesOutNeutralAndUnreadCharacters)
{
    // The two distances of 1000 would lift the mean far above 35 if the neutral '0' or the
    // character without candidates were counted.
    Line line {{0x4182, 30}, {'0', 1000}, {0, 1000}, {0x4282, 41}};
    int32_t count = -1;
    EXPECT_EQ(MeanLineDistance(3, &line.line, &count), 35); // (30 + 41) / 2, truncated
    EXPECT_EQ(count, 2);
}

TEST(OrientationNeutral, MeanDistanceCountsOnlyCjkCodes)
{
    Line line {{0x4182, 30}};
    int32_t count = -1;
    // Language 5 counts no character here, and an empty count gives -1 instead of a division by
    // zero.
    EXPECT_EQ(MeanLineDistance(5, &line.line, &count), -1);
    EXPECT_EQ(count, 0);
    Line neutral {{'.', 3}, {'o', 4}};
    EXPECT_EQ(MeanLineDistance(1, &neutral.line, &count), -1);
    // Both the line and the count pointer may be null.
    EXPECT_EQ(MeanLineDistance(4, nullptr, nullptr), -1);
}

} // namespace
