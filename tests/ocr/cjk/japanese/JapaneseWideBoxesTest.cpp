#include "ocr/cjk/japanese/JapaneseWideBoxes.h"
#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"
#include "tests/ocr/support/InkPage.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

constexpr uint16_t kKanji = 0x93FA; // 日

// A cell 40 wide of two blocks of ink 18 wide, full height, joined by a bridge of bridgeRows rows
// in the columns 18 to 21 (none for 0).
std::vector<uint8_t> twoBlocks(int height, int bridgeRows)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(40 * height), 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < 40; ++c) {
            const bool bridge = c >= 18 && c < 22;
            pixels[static_cast<size_t>(r * 40 + c)] = !bridge || r < bridgeRows ? 1 : 0;
        }
    return pixels;
}

TEST(JapaneseWideBoxes, CutsGoWhereTheInkThinsOut)
{
    struct Case {
        int height;
        int bridgeRows;
        std::vector<int32_t> cuts;
    };
    for (const Case& c : {
             Case {20, 0, {18, 21}}, // an empty gap: cut at its start and, 3 columns on, its end
             Case {40, 0, {18}}, // a taller cell wants cuts more than 5 columns apart
             Case {20, 4, {18, 21}}, // a thin bridge cuts as a gap does
             Case {20, 8, {}}, // a bridge of 40 % of the height is part of the character
             Case {20, 20, {}}, // solid ink
         }) {
        SCOPED_TRACE(testing::Message() << c.height << ' ' << c.bridgeRows);
        const CellColumnProfile profile = ColumnExtentProfile(twoBlocks(c.height, c.bridgeRows), 40, c.height);
        ASSERT_EQ(profile.scores.size(), 40u);
        EXPECT_EQ(profile.extents[0], c.height);
        EXPECT_EQ(ChooseCutColumns(profile.scores, c.height), c.cuts);
    }
    // Pixels that do not fill the cell give no profile.
    EXPECT_TRUE(ColumnExtentProfile(std::vector<uint8_t>(10, 1), 40, 20).scores.empty());
}

TEST(JapaneseWideBoxes, TheCutThatReadsBestWins)
{
    const PageBox cell = PageTreeFixture::box(0, 19, 39, 0);
    const PageBox left = PageTreeFixture::box(0, 19, 17, 0);
    const PageBox right = PageTreeFixture::box(22, 19, 39, 0);
    for (const bool wholeReads : {false, true}) {
        RuleLine rule({RuleCell {cell, wholeReads ? jis(kKanji) : reading({{'?', 3000}})}});
        rule.source.set(left, jis(kKanji));
        rule.source.set(right, jis(kKanji));
        const std::vector<PageBox> pieces = SplitCellByCost(rule.work, cell, twoBlocks(20, 0), {18, 21});
        if (wholeReads) {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(pieces[0].right, 39);
        } else {
            ASSERT_EQ(pieces.size(), 2u);
            EXPECT_EQ(pieces[0].right, left.right);
            EXPECT_EQ(pieces[1].left, right.left);
        }
    }
}

TEST(JapaneseWideBoxes, AWideBoxOfTwoKanjiIsCutAndTheLineRebuilt)
{
    // 日, two blocks 33 and 37 wide joined by a bridge 2 rows high (one box 70 wide), 日.
    const PageBox wide = PageTreeFixture::box(34, 39, 103, 10);
    const std::vector<PageBox> ink {PageTreeFixture::box(0, 39, 29, 10), PageTreeFixture::box(34, 39, 66, 10),
        PageTreeFixture::box(67, 25, 70, 24), PageTreeFixture::box(71, 39, 103, 10),
        PageTreeFixture::box(108, 39, 137, 10)};
    const uint16_t kanji = storedCode(kKanji);
    const uint16_t other = storedCode(0x8E73);
    InkPage page(140, 50, ink);
    for (const int16_t kanjiWidth : {30, 45}) {
        SCOPED_TRACE(kanjiWidth);
        RuleLine rule(
            {cellAt(0, 39, 29, 10, kanji), RuleCell {wide, reading({{'?', 3000}})}, cellAt(108, 39, 137, 10, kanji)});
        rule.source.set(PageTreeFixture::box(34, 39, 66, 10), jis(0x8E73));
        rule.source.set(PageTreeFixture::box(67, 39, 103, 10), jis(0x8E73));
        rule.work.page = page.bitmap;
        rule.work.kanjiWidth = kanjiWidth;
        SplitWideSingleBoxes(rule.work);
        // A box no wider than 1.7 kanji widths (76 for 45) is left alone.
        const bool cut = kanjiWidth == 30;
        EXPECT_EQ(rule.codes(),
            cut ? (std::vector<uint16_t> {kanji, other, other, kanji}) : (std::vector<uint16_t> {kanji, '?', kanji}));
        EXPECT_EQ(rule.work.boxCount, cut ? 4 : 3);
        EXPECT_EQ(rule.work.widths.size(), cut ? 4u : 3u);
        EXPECT_EQ(positionBox(rule.work, cut ? 3 : 2).left, 108);
    }
}

TEST(JapaneseWideBoxes, AFullStopJoinedToTheCharacterBeforeItIsCutOff)
{
    const uint16_t kanji = storedCode(kKanji);
    const uint16_t stop = storedCode(0x8142);
    const uint16_t joined = storedCode(0x82DC); // ま
    const PageBox character = PageTreeFixture::box(0, 39, 23, 10);
    const PageBox low = PageTreeFixture::box(26, 19, 33, 10);
    const PageBox high = PageTreeFixture::box(26, 39, 33, 30);
    struct Case {
        const char* what;
        PageBox mark;
        bool oneBox; // the line finder's box holds both; else the cut joined two boxes
        int direction;
        std::vector<uint16_t> expected;
    };
    for (const Case& c : {
             Case {"a stop in the character's box", low, true, 0, {kanji, stop}},
             Case {"a stop given to the character by the cut", low, false, 0, {kanji, stop}},
             Case {"a mark at the top", high, true, 0, {joined}},
             Case {"a vertical line", low, true, 1, {joined}},
         }) {
        SCOPED_TRACE(c.what);
        InkPage page(40, 50, {character, c.mark});
        const PageBox both = PageTreeFixture::box(0, 39, 33, 10);
        const std::vector<RuleCell> cells = c.oneBox
            ? std::vector<RuleCell> {RuleCell {both, jis(0x82DC)}}
            : std::vector<RuleCell> {RuleCell {character, jis(kKanji)}, RuleCell {c.mark, jis(0x8142)}};
        RuleLine rule(cells, 0, c.direction);
        rule.work.page = page.bitmap;
        rule.source.set(character, jis(kKanji));
        rule.source.set(c.mark, jis(0x8142));
        rule.source.set(both, jis(0x82DC));
        if (!c.oneBox)
            ASSERT_GE(ReplacePathRange(rule.work, 0, 1, 0), 0);
        SplitJoinedFullStops(rule.work);
        EXPECT_EQ(rule.codes(), c.expected);
    }
}

} // namespace
