// Letters the cutting left in two pieces joined again: the final lam-alef by its marks, and the
// dad or sheen whose bowl was cut off.

#include "ocr/alpha/frame2/arabic/ArabicBrokenLetters.h"
#include "tests/ocr/alpha/frame2/ArabicCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// S 2, a mark 4 x 4, tall letters 20 rows high.
ArabicStageMeasures measures()
{
    return ArabicTestMeasures(2, 4, 20);
}

// The alef's side of a final lam-alef (crossed twice by its columns) and the lam's medial stroke
// after it, each with its ink under its own label.
struct LamAlef {
    LineFixture f;
    LabelMap labels;
    LineNode* alef = nullptr;
    LineNode* lam = nullptr;

    LamAlef()
    {
        labels.allocate(40, 30);
        alef = AddArabicCell(f, {0, 24, 11, 0}, u"\uFE8E\uFEFC", kArabicFinal);
        lam = AddArabicCell(f, {13, 24, 16, 0}, u"\uFEE0", kArabicMedial);
        lam->labelId = 2;
        for (LineNode* n : {alef, lam}) {
            n->arabic.extentCode = 2;
            for (int y = n->box.bottom; y <= n->box.top; ++y)
                labels.at(n->box.left + 1, y) = n->labelId;
            GiveArabicCellBitmap(n, labels);
        }
        alef->arabic.aspectClass = 1;
        alef->arabic.columnsFlag = 1;
        lam->arabic.aspectClass = 2;
    }
};

TEST(ArabicBrokenLetters, AFinalLamAlefTakesItsHamzaFromItsMarks)
{
    struct Case {
        const char* name;
        int32_t marks;
        uint8_t side;
        char16_t expected;
    };
    const std::vector<Case> cases {
        {"no mark: plain", 0, 0, u'\uFEFC'},
        {"one mark above: hamza above", 1, 0, u'\uFEF8'},
        {"one mark below: hamza below", 1, 1, u'\uFEFA'},
        {"two marks: plain", 2, 0, u'\uFEFC'},
    };
    for (const Case& c : cases) {
        LamAlef l;
        SetArabicNodeMarks(l.alef, c.marks);
        l.alef->arabic.markSide = c.side;
        MergeBrokenLetters(l.f.area, l.f.line, l.labels, measures());
        ASSERT_EQ(l.f.childCount(), 1) << c.name;
        EXPECT_EQ(ArabicFirstCode(l.alef), c.expected) << c.name;
        EXPECT_FALSE(ArabicNodeIsOpen(l.alef)) << c.name;
        EXPECT_EQ(l.alef->arabic.pieceCount, 1) << c.name;
        EXPECT_EQ(l.alef->box.right, 16) << c.name;
        EXPECT_EQ(l.alef->arabic.ownRight, 16) << c.name;
        // The lam's ink is the joined letter's, in the map and in its cell.
        EXPECT_EQ(l.labels.at(14, 5), 1) << c.name;
        EXPECT_EQ(l.alef->cellBitmap[5 * l.alef->box.width() + 14], 0) << c.name;
    }
}

TEST(ArabicBrokenLetters, ALamAlefPairOutOfShapeStaysApart)
{
    const std::vector<std::pair<const char*, void (*)(LamAlef&)>> cases {
        {"the lam has a mark", [](LamAlef& l) { SetArabicNodeMarks(l.lam, 1); }},
        {"the alef's rows cross it twice", [](LamAlef& l) { l.alef->arabic.rowsFlag = 1; }},
        {"the lam is not tall and narrow", [](LamAlef& l) { l.lam->arabic.aspectClass = 1; }},
        {"more than 2 columns lie between them", [](LamAlef& l) { l.lam->arabic.ownLeft = 15; }},
        {"the alef's side is the narrower", [](LamAlef& l) { l.lam->box.right = 28; }},
    };
    for (const auto& [name, change] : cases) {
        LamAlef l;
        change(l);
        MergeBrokenLetters(l.f.area, l.f.line, l.labels, measures());
        EXPECT_EQ(l.f.childCount(), 2) << name;
        EXPECT_EQ(ArabicFirstCode(l.alef), u'\uFE8E') << name;
    }
}

// A bowl and the looped piece after it, 20 columns wide and 20 rows high; the loop's second column
// holds ink from its bottom up to `inkTop`.
struct BowlAndLoop {
    LineFixture f;
    LabelMap labels;
    LineNode* bowl = nullptr;
    LineNode* loop = nullptr;

    BowlAndLoop(uint8_t form, int bowlWidth, int inkTop)
    {
        labels.allocate(80, 30);
        bowl = AddArabicCell(f, {0, 14, static_cast<int16_t>(bowlWidth - 1), 0}, u"\uFEE6", form);
        loop = AddArabicCell(f, {static_cast<int16_t>(bowlWidth), 19, static_cast<int16_t>(bowlWidth + 19), 0},
            u"\uFEAE", kArabicInitial);
        loop->labelId = 2;
        loop->arabic.loopFlag = 1;
        bowl->arabic.descenderShape = 1;
        bowl->arabic.aspectClass = 1;
        for (int y = 0; y <= inkTop; ++y)
            labels.at(loop->box.left + 1, y) = 2;
        labels.at(0, 0) = 1;
        GiveArabicCellBitmap(bowl, labels);
        GiveArabicCellBitmap(loop, labels);
    }
};

TEST(ArabicBrokenLetters, ABowlCutOffItsLoopIsADadOrASheen)
{
    struct Case {
        const char* name;
        uint8_t form;
        int bowlWidth;
        int inkTop;
        char16_t expected; // 0: not joined
    };
    // A dad's loop starts under half a mark's height (2 rows) over the bowl's top (row 14).
    const std::vector<Case> cases {
        {"isolated, the loop low: dad", kArabicFinal, 20, 15, u'\uFEBD'},
        {"isolated, the loop's ink high: sheen", kArabicFinal, 20, 16, u'\uFEB5'},
        {"isolated, a bowl 1.45 times as wide", kArabicFinal, 29, 10, u'\uFEBD'},
        {"isolated, a bowl 1.5 times as wide is not joined", kArabicFinal, 30, 10, 0},
        {"initial, the loop low: dad", kArabicMedial, 10, 10, u'\uFEBF'},
        {"initial, the loop's ink high: sheen", kArabicMedial, 10, 19, u'\uFEB7'},
        {"initial, a first part two thirds as wide is not joined", kArabicMedial, 14, 10, 0},
    };
    for (const Case& c : cases) {
        BowlAndLoop p(c.form, c.bowlWidth, c.inkTop);
        MergeBrokenLetters(p.f.area, p.f.line, p.labels, measures());
        if (c.expected == 0) {
            EXPECT_EQ(p.f.childCount(), 2) << c.name;
            EXPECT_EQ(ArabicFirstCode(p.bowl), u'\uFEE6') << c.name;
            continue;
        }
        ASSERT_EQ(p.f.childCount(), 1) << c.name;
        EXPECT_EQ(ArabicFirstCode(p.bowl), c.expected) << c.name;
        EXPECT_EQ(p.bowl->box.top, 19) << c.name;
        // The loop's initial form ends the joined letter's join on its left.
        EXPECT_EQ(p.bowl->arabic.form, c.form == kArabicFinal ? kArabicIsolated : kArabicInitial) << c.name;
    }
}

} // namespace
