// The correction rules on a path made by hand: no cell here needs the classifier.

#include "ocr/cjk/korean/KoreanCorrectionRules.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanSuccessors.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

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

} // namespace
