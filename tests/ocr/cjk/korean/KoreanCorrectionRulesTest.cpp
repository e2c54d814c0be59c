// The correction rules and their look-up tables on a path made by hand: no cell here needs the
// classifier (a merge without a code leaves the joined cell unread).

#include "ocr/cjk/korean/KoreanCorrectionRules.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanMergeRules.h"
#include "ocr/cjk/korean/KoreanMergeTables.h"
#include "ocr/cjk/korean/KoreanSuccessors.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {

struct Cells {
    KoreanClassifier classifier;
    KoreanSuccessors successors;
    KoreanLineContext context {.classifier = classifier, .successors = successors};

    // One-box cells reading the codes with distance 500, each w x h, 4 apart, all on the path.
    Cells(std::initializer_list<uint16_t> codes, int w, int h)
    {
        context.boxCount = static_cast<int>(codes.size());
        context.cells.resize(static_cast<size_t>(6 * context.boxCount));
        context.cellStates.assign(context.cells.size(), SegmentState::Empty);
        int left = 0;
        int16_t i = 0;
        for (uint16_t code : codes) {
            SegmentCell& cell = context.cells[static_cast<size_t>(i)];
            cell.box = PageTreeFixture::box(left, h, left + w - 1, 1);
            cell.candidates.count = 1;
            cell.candidates.codes[0] = code;
            cell.candidates.dist[0] = 500;
            cell.score = 500;
            context.cellStates[static_cast<size_t>(i)] = SegmentState::Chosen;
            context.path.push_back(i++);
            context.measures.shapeClasses.push_back(0);
            left += w + 4;
        }
        context.referenceSize = static_cast<float>(h);
    }

    uint16_t code(size_t position) const
    {
        return context.cells[static_cast<size_t>(context.path[position])].candidates.codes[0];
    }

    PageBox& box(size_t cell) { return context.cells[cell].box; }
};

TEST(KoreanCorrectionRules, ARingCutInTwoHalvesIsAZero)
{
    Cells c({'a', '(', ')', 'b'}, 10, 30);
    PairBrackets(c.context);
    ASSERT_EQ(c.context.path.size(), 3U);
    EXPECT_EQ(c.code(1), '0');
    EXPECT_EQ(c.context.path[1], 1 + 1 * 4); // boxes 1..2
    EXPECT_EQ(c.code(2), 'b');
}

TEST(KoreanCorrectionRules, TypicalSizesAndLatinBelowDigits)
{
    const uint16_t ga = 0xA1B0;
    Cells c({ga, ga, '5', '7', 'a', 'e'}, 20, 30);
    // The letters are lower than the digits: no Latin sizes.
    c.context.cells[4].box = PageTreeFixture::box(0, 12, 14, 1);
    c.context.cells[5].box = PageTreeFixture::box(0, 12, 14, 1);
    c.context.cells[2].box = PageTreeFixture::box(0, 30, 15, 1);
    c.context.cells[3].box = PageTreeFixture::box(0, 30, 15, 1);
    MeasureTypicalSizes(c.context);
    EXPECT_EQ(c.context.hangulHeight, 30);
    EXPECT_EQ(c.context.hangulWidth, 20);
    EXPECT_EQ(c.context.digitHeight, 30);
    EXPECT_EQ(c.context.digitWidth, 16);
    EXPECT_EQ(c.context.latinHeight, 0);
    EXPECT_EQ(c.context.latinWidth, 0);
}

TEST(KoreanCorrectionRules, WithoutOneBoxSyllablesTheSizesComeFromMultiBoxCells)
{
    const uint16_t ga = 0xA1B0;
    Cells c({ga, 'x', ga, 'y'}, 14, 30);
    // Two two-box cells of 30 x 30.
    c.context.cells[0 + 4].box = PageTreeFixture::box(0, 30, 29, 1);
    c.context.cells[0 + 4].candidates = c.context.cells[0].candidates;
    c.context.cells[2 + 4].box = PageTreeFixture::box(40, 30, 69, 1);
    c.context.cells[2 + 4].candidates = c.context.cells[2].candidates;
    c.context.path = {4, 6};
    MeasureTypicalSizes(c.context);
    EXPECT_EQ(c.context.hangulHeight, 30);
    EXPECT_EQ(c.context.hangulWidth, 30);
}

TEST(KoreanMergeTables, AreSortedWithTheirRowCounts)
{
    const auto ascending = [](std::span<const KoreanCodePair> table) {
        return std::adjacent_find(table.begin(), table.end(), [](const KoreanCodePair& a, const KoreanCodePair& b) {
            return a.key >= b.key;
        }) == table.end();
    };
    EXPECT_EQ(kStrokeTableA.size(), 74U);
    EXPECT_EQ(kStrokeTableB.size(), 89U);
    EXPECT_EQ(kVowelTable.size(), 215U);
    EXPECT_TRUE(ascending(kStrokeTableA));
    EXPECT_TRUE(ascending(kStrokeTableB));
    EXPECT_TRUE(ascending(kVowelTable));
}

TEST(KoreanMergeTables, LookUps)
{
    struct Case {
        uint16_t (*lookup)(uint16_t);
        uint16_t key;
        uint16_t value;
    };
    const Case cases[] = {
        {LookupStrokeA, 0xB0A1, 0xB0B3}, // 가 개
        {LookupStrokeA, 0xB0FA, 0xB1A5}, // 과 괘
        {LookupStrokeA, 0xC8E5, 0xC8F1}, // 흐 희, the last row
        {LookupStrokeA, 0xB0C5, 0}, // 거 is table B's
        {LookupStrokeB, 0xB0C5, 0xB0D4}, // 거 게
        {LookupStrokeB, 0xE9D1, 0xC1F6}, // 又 지
        {LookupStrokeB, 0xECD1, 0xBDC3}, // 人 시
        {LookupStrokeB, 0xF8A2, 0xBDC3}, // 八 시
        {LookupVowelAVariant, 0xB1E2, 0xB0A1}, // 기 가
        {LookupVowelAVariant, 0xB1AB, 0xB0FA}, // 괴 과
        {LookupVowelAVariant, 0xB1AD, 0xB0FC}, // 괸 관
        {LookupVowelAVariant, 0xB9A1, 0xB8FB}, // 묀 뫈
        {LookupVowelAVariant, 0xB9A0, 0}, // no character
        {LookupVowelAVariant, 0xBBE2, 0xBBA1}, // 삘 빨
        {LookupVowelAVariant, 0xBBE6, 0xBBA7}, // 삥 빵
        {LookupVowelAVariant, 0xC8F1, 0xC8AD}, // 희 화
        {LookupVowelAVariant, 0xB0A1, 0}, // 가
        {LookupVowelAVariant, 0, 0},
        {LookupVowelAVariant, 0xFFFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.key), c.value) << std::hex << c.key;
}

TEST(KoreanMergeRules, MarksSideBySideMakeOneSign)
{
    const uint16_t ga = 0xA1B0;
    struct Case {
        uint16_t first;
        uint16_t second;
        uint32_t rotation;
        uint16_t merged; // 0: the pair stays apart
    };
    const Case cases[] = {
        {'v', 'V', 0, 'w'},
        {'v', 'v', 1, 'w'},
        {'9', '.', 1, '?'},
        {'9', '.', 0, 0},
        {'l', '.', 1, 0}, // a stroke after a character is settled by the stroke step
        {'v', 'x', 0, 0},
    };
    for (const Case& c : cases) {
        Cells cells({ga, ga, c.first, c.second, ga, ga}, 20, 30);
        cells.context.rotation = c.rotation;
        MergePunctuationPairs(cells.context);
        if (c.merged == 0) {
            EXPECT_EQ(cells.context.path.size(), 6U) << c.first << c.second;
        } else {
            ASSERT_EQ(cells.context.path.size(), 5U) << c.first << c.second;
            EXPECT_EQ(cells.code(2), c.merged);
            EXPECT_EQ(cells.context.path[2], 2 + 6); // boxes 2..3
        }
    }
    // Two high commas close together are one mark; low ones are two.
    for (const bool high : {true, false}) {
        Cells cells({ga, ga, ',', ',', ga, ga}, 20, 30);
        const int bottom = high ? 22 : 1;
        cells.box(2) = PageTreeFixture::box(48, bottom + 7, 51, bottom);
        cells.box(3) = PageTreeFixture::box(54, bottom + 7, 57, bottom);
        MergePunctuationPairs(cells.context);
        EXPECT_EQ(cells.context.path.size(), high ? 5U : 6U);
    }
    // Too short a line is left alone.
    Cells four({ga, 'v', 'v', ga}, 20, 30);
    MergePunctuationPairs(four.context);
    EXPECT_EQ(four.context.path.size(), 4U);
}

TEST(KoreanMergeRules, ARunOfDotsAtMidLineIsADash)
{
    const uint16_t ga = 0xA1B0;
    for (const bool atTheEnd : {false, true}) {
        std::initializer_list<uint16_t> codes = {ga, '.', '.', '.', ga};
        Cells c(codes, 20, 30);
        PageNode line {};
        line.box = PageTreeFixture::box(0, 30, 200, 1);
        c.context.line = &line;
        // Pieces 5 high at mid-line, the middle one wide.
        c.box(1) = PageTreeFixture::box(24, 18, 27, 14);
        c.box(2) = PageTreeFixture::box(30, 18, 40, 14);
        c.box(3) = PageTreeFixture::box(43, 18, 46, 14);
        if (atTheEnd)
            c.context.path.pop_back();
        MergeDashRun(c.context);
        if (atTheEnd) {
            EXPECT_EQ(c.context.path.size(), 4U);
            continue;
        }
        ASSERT_EQ(c.context.path.size(), 3U);
        EXPECT_EQ(c.context.path[1], 1 + 2 * 5); // boxes 1..3
        const CandidateList& dash = c.context.cells[11].candidates;
        EXPECT_EQ(dash.codes[0], '-');
        // 23 pixels wide: the Hanja one reads second.
        EXPECT_EQ(dash.codes[1], 0xE9EC);
    }
}

TEST(KoreanMergeRules, ANarrowPieceCompletesASyllableSizedCell)
{
    const uint16_t ga = 0xA1B0;
    for (const int gap : {1, 4}) {
        Cells c({ga, ga, 'l', ga}, 20, 30);
        c.context.hangulHeight = 30;
        c.context.hangulWidth = 20;
        // A 12-wide half syllable and a 6-wide stroke `gap` columns on.
        c.box(1) = PageTreeFixture::box(24, 30, 35, 1);
        c.box(2) = PageTreeFixture::box(35 + gap, 30, 40 + gap, 1);
        MergeNarrowAsciiPiece(c.context);
        EXPECT_EQ(c.context.path.size(), gap == 1 ? 3U : 4U) << gap;
    }
}

} // namespace
