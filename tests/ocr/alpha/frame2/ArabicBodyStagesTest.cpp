// The Arabic stages after the cutting, each on a small line of pieces, marks and spaces: mark order
// and attachment, regrouping, piece features, piece checks, tails, merges, quote marks, cells.

#include "ocr/alpha/frame2/arabic/ArabicBodyChecks.h"
#include "ocr/alpha/frame2/arabic/ArabicBodyMerges.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"
#include "ocr/alpha/frame2/arabic/ArabicMarkAttachment.h"
#include "ocr/alpha/frame2/arabic/ArabicShapeMeasures.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A line of nodes over a label map of 120 x 60, each node's box painted with a label of its own.
struct PieceLine : LineFixture {
    LabelMap labels;
    int32_t nextLabel = 1;

    PieceLine()
    {
        labels.allocate(120, 60);
        line->box = {0, 59, 119, 0};
    }

    LineNode* node(int left, int top, int right, int bottom, uint8_t role, uint8_t form = 0, int baseline = 10)
    {
        LineNode* n = add(left, top, right, bottom);
        n->arabic.role = role;
        n->arabic.form = form;
        n->arabic.meanBaseline = baseline;
        n->labelId = nextLabel++;
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x)
                labels.at(x, y) = n->labelId;
        return n;
    }
    LineNode* piece(int left, int top, int right, int bottom, uint8_t form = 0)
    {
        return node(left, top, right, bottom, 1, form);
    }
    LineNode* mark(int left, int top, int right, int bottom) { return node(left, top, right, bottom, 0); }

    // Each child as P (piece), m (mark) or _ (space), left to right.
    std::string kinds() const
    {
        std::string out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.push_back(IsArabicSpace(c) ? '_' : (IsArabicPiece(c) ? 'P' : 'm'));
        return out;
    }
};

std::vector<const LineNode*> chain(const LineNode* piece)
{
    std::vector<const LineNode*> out;
    const LineNode* m = piece->arabic.nextMark;
    for (int i = 0; m != nullptr && i < piece->arabic.markCount; ++i, m = m->arabic.nextMark)
        out.push_back(m);
    return out;
}

TEST(ArabicMarkOrder, MarksMoveBeforeTheFirstLaterPieceRightOfThemAndNeverBack)
{
    PieceLine f;
    LineNode* a = f.piece(0, 20, 20, 5);
    LineNode* m1 = f.mark(40, 30, 43, 27);
    LineNode* b = f.piece(30, 20, 50, 5);
    LineNode* c = f.piece(60, 20, 80, 5);
    LineNode* m2 = f.mark(25, 30, 27, 27); // belongs before b, but the walk has passed it
    OrderArabicMarks(f.line);
    std::vector<const LineNode*> order;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
        order.push_back(n);
    EXPECT_EQ(order, (std::vector<const LineNode*> {a, b, m1, m2, c}));
}

TEST(ArabicMarkAttachment, EachMarkGoesToThePieceItBelongsTo)
{
    PieceLine f;
    LineNode* before = f.mark(0, 30, 3, 27); // no piece before it: to the next one
    LineNode* p = f.piece(5, 20, 25, 8);
    LineNode* over = f.mark(12, 30, 15, 27);
    LineNode* under = f.mark(14, 6, 17, 3);
    LineNode* q = f.piece(40, 20, 60, 8);
    LineNode* last = f.mark(62, 30, 64, 27); // no piece after it: to the one before
    AttachArabicMarks(f.line, 2, 4);
    EXPECT_EQ(chain(p), (std::vector<const LineNode*> {before, over, under}));
    EXPECT_EQ(chain(q), (std::vector<const LineNode*> {last}));
    EXPECT_EQ(under->arabic.markSide, 1); // under the baseline
    EXPECT_EQ(over->arabic.markSide, 0);

    // Two teeth a pen apart, a heap clear of the first over the whole of the second: the heap's
    // centre lies as near the first tooth's edge as the second's, yet it is the second's.
    PieceLine g;
    LineNode* t1 = g.piece(70, 16, 74, 9, 2);
    LineNode* heap = g.mark(75, 26, 81, 22);
    LineNode* t2 = g.piece(76, 18, 80, 9, 2);
    AttachArabicMarks(g.line, 2, 4);
    EXPECT_TRUE(chain(t1).empty());
    EXPECT_EQ(chain(t2), (std::vector<const LineNode*> {heap}));
}

TEST(ArabicMarkRegrouping, AboveThenBelowTheFiveLargestOfASideAndAtMostThree)
{
    PieceLine f;
    LineNode* p = f.piece(0, 20, 60, 8, 3);
    std::vector<LineNode*> above;
    for (int i = 0; i < 7; ++i) // sizes 1 ... 7 columns wide
        above.push_back(f.mark(i * 8, 30, i * 8 + i, 27));
    LineNode* below = f.mark(70, 4, 73, 1);
    for (LineNode* m : above)
        AppendArabicMark(p, m);
    AppendArabicMark(p, below);
    ASSERT_EQ(below->arabic.markSide, 1);
    RegroupArabicMarks(f.line);
    EXPECT_EQ(p->arabic.markCount, 3);
    // The largest above first; the final piece has marks on both sides.
    const std::vector<const LineNode*> kept = chain(p);
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept[0], above[6]);
    EXPECT_EQ(p->arabic.markSide, 2);
    EXPECT_TRUE(p->arabic.topProfile.empty());
}

TEST(ArabicShapeMeasures, ExtentAspectAndLoops)
{
    // A ring two pixels thick (a loop) and a tall stroke reaching A over the baseline.
    PieceLine f;
    LineNode* ring = f.piece(0, 21, 11, 10);
    for (int y = 12; y <= 19; ++y)
        for (int x = 2; x <= 9; ++x)
            f.labels.at(x, y) = 0;
    LineNode* tall = f.piece(20, 40, 22, 10, 0);
    for (LineNode* p : {ring, tall}) {
        const auto w = static_cast<size_t>(ArabicWidth(p));
        p->arabic.topProfile.assign(w, p->box.top);
        p->arabic.bottomProfile.assign(w, p->box.bottom);
        p->arabic.baselineRows.assign(w, 10);
    }
    EXPECT_EQ(CountStrokeCrossings(ring, f.labels, ring->box, false), 8);
    EXPECT_EQ(CountStrokeCrossings(ring, f.labels, ring->box, true), 8);
    ComputeArabicPieceFeatures(f.line, f.labels, 2, 20);
    EXPECT_EQ(ring->arabic.extentCode, 0);
    EXPECT_EQ(ring->arabic.aspectClass, 1); // as high as wide
    EXPECT_EQ(ring->arabic.rowsFlag, 1);
    EXPECT_EQ(ring->arabic.columnsFlag, 1);
    EXPECT_EQ(tall->arabic.extentCode, 2);
    EXPECT_EQ(tall->arabic.aspectClass, 2);
    EXPECT_EQ(tall->arabic.meanBaseline, 10);
}

TEST(ArabicTallHeight, TheMeanOfTheTallPiecesWithoutOutliers)
{
    struct Case {
        std::vector<int> heights; // of pieces of aspect class 2
        int ascender, expected;
    };
    const std::vector<Case> cases {
        {{30, 30, 30, 30, 30, 40}, 10, 30}, // the 40 is left out
        {{}, 10, 12}, // none: 12/10 of A
        {{12, 12}, 20, 24}, // below A: 12/10 of A
    };
    for (const Case& c : cases) {
        PieceLine f;
        int x = 0;
        for (int h : c.heights) {
            f.piece(x, h - 1, x + 3, 0)->arabic.aspectClass = 2;
            x += 6;
        }
        EXPECT_EQ(MeasureArabicTallHeight(f.line, c.ascender, 4), c.expected) << c.heights.size();
    }
}

TEST(ArabicBodyChecks, NoiseAndStrayMarksGoAndAFinalLettersNeighbourJoinsNothing)
{
    PieceLine f;
    LineNode* p = f.piece(0, 20, 20, 8);
    LineNode* dot = f.mark(8, 24, 11, 21);
    LineNode* tiny = f.mark(14, 23, 14, 23); // narrower than e
    AppendArabicMark(p, dot);
    AppendArabicMark(p, tiny);
    f.piece(24, 10, 25, 9); // 2 x 2: noise
    f.piece(28, 18, 28, 8); // one column, yet half as high as the tall letters: an alef
    f.piece(32, 16, 32, 8); // one column, lower: noise
    ASSERT_TRUE(ValidateArabicPieces(f.area, f.line, 2, 20, 4));
    EXPECT_EQ(f.kinds(), "Pm_P"); // the noise gives way to one space
    EXPECT_EQ(chain(p), (std::vector<const LineNode*> {dot}));

    PieceLine g;
    LineNode* left = g.piece(0, 20, 10, 8, 0);
    LineNode* q = g.piece(12, 20, 20, 8, 3);
    LineNode* right = g.piece(22, 20, 30, 8, 1);
    bool ok = false;
    EXPECT_EQ(RemoveArabicPiece(g.area, g.line, q, ok), right);
    EXPECT_TRUE(ok);
    EXPECT_EQ(right->arabic.form, 0);
    EXPECT_EQ(g.kinds(), "P_P");
    EXPECT_EQ(left->next->box.left, 10);
    EXPECT_EQ(left->next->box.right, 22);
}

// Marks of 4 rows more than 7 rows over a tooth are too far above it, unless they make a heap: the
// two feet stay under the dot that stands on them (a sheen's over its low middle tooth).
TEST(ArabicBodyChecks, AHeapHighOverALowToothStaysALoneDotThereGoes)
{
    PieceLine f;
    LineNode* tooth = f.piece(40, 16, 44, 9, 2);
    LineNode* left = f.mark(38, 27, 41, 24);
    LineNode* top = f.mark(40, 31, 43, 28);
    LineNode* right = f.mark(42, 27, 45, 24);
    for (LineNode* m : {left, top, right})
        AppendArabicMark(tooth, m);
    LineNode* other = f.piece(60, 16, 64, 9, 2);
    AppendArabicMark(other, f.mark(60, 27, 63, 24));
    ASSERT_TRUE(ValidateArabicPieces(f.area, f.line, 2, 20, 4));
    EXPECT_EQ(chain(tooth), (std::vector<const LineNode*> {left, top, right}));
    EXPECT_TRUE(chain(other).empty());
    EXPECT_EQ(other->arabic.markCount, 0);
}

TEST(ArabicTails, ThePartOfTheNextPieceUnderAnIsolatedLetterBecomesItsMark)
{
    PieceLine f;
    LineNode* p = f.piece(10, 30, 30, 12, 0);
    LineNode* z = f.node(30, 30, 30, 12, 0);
    z->spaceFlag = 1;
    LineNode* n = f.piece(14, 20, 50, 2, 3); // reaches under p
    ASSERT_TRUE(DetachArabicTails(f.area, f.line, f.labels, 4));
    ASSERT_EQ(p->arabic.markCount, 1);
    const LineNode* tail = p->arabic.nextMark;
    EXPECT_EQ(tail->box.left, 14);
    EXPECT_EQ(tail->box.right, 30);
    EXPECT_EQ(tail->labelId, n->labelId);
    EXPECT_EQ(n->box.left, 31);
}

TEST(ArabicBodyMerges, TwoPiecesBecomeOneWithTheirMarksAndLabel)
{
    PieceLine f;
    LineNode* q = f.piece(0, 20, 10, 8, 3);
    f.node(10, 20, 12, 8, 0)->spaceFlag = 1;
    LineNode* m = f.mark(11, 26, 13, 24);
    LineNode* r = f.piece(12, 24, 22, 6, 1);
    LineNode* rm = f.mark(15, 4, 17, 2);
    AppendArabicMark(r, rm);
    const int32_t rLabel = r->labelId;
    MergeTwoArabicPieces(f.area, f.labels, q, r);
    EXPECT_EQ(f.kinds(), "Pmm");
    EXPECT_EQ(q->box.left, 0);
    EXPECT_EQ(q->box.right, 22);
    EXPECT_EQ(q->box.top, 24);
    EXPECT_EQ(q->box.bottom, 6);
    EXPECT_EQ(q->arabic.form, 0); // joined on its right to a letter joined on its left: one letter
    EXPECT_EQ(q->arabic.pieceCount, 2);
    EXPECT_EQ(chain(q), (std::vector<const LineNode*> {rm}));
    EXPECT_EQ(f.labels.at(20, 10), q->labelId);
    EXPECT_NE(f.labels.at(20, 10), rLabel);
    EXPECT_EQ(q->next, m);
}

// A word's last letter is the first piece after the space before it: a seen's bowl there, its tail
// dipping and coming back, still takes the two teeth on its right; any other piece there starts no
// window.
TEST(ArabicBodyMerges, AWordsLastSeenTakesItsTeethAfterTheSpace)
{
    for (const uint8_t descender : {1, 0}) {
        PieceLine f;
        f.node(0, 14, 2, 2, 0)->spaceFlag = 1;
        LineNode* bowl = f.piece(4, 14, 24, 2, 3);
        bowl->arabic.descenderShape = descender;
        bowl->arabic.extentCode = 1;
        f.piece(23, 18, 27, 9, 2);
        f.piece(29, 18, 33, 9, 1);
        MergeArabicPieces(f.area, f.line, f.labels, 2);
        SCOPED_TRACE(descender);
        EXPECT_EQ(f.kinds(), descender == 1 ? "_P" : "_PPP");
        EXPECT_EQ(bowl->arabic.pieceCount, descender == 1 ? 3 : 1);
        EXPECT_EQ(bowl->box.right, descender == 1 ? 33 : 24);
    }
}

TEST(ArabicQuotes, TwoStrokesAboveTheBaselineAreADoubleQuoteOneAnApostrophe)
{
    PieceLine f;
    LineNode* s = f.piece(10, 30, 11, 24); // 2 wide, 7 high, 14 rows over the baseline
    f.node(12, 30, 13, 24, 0)->spaceFlag = 1;
    f.piece(14, 30, 15, 24);
    f.piece(40, 20, 60, 8); // a letter
    LineNode* lone = f.piece(70, 30, 71, 24);
    MarkArabicQuotes(f.area, f.line, f.labels, 2, 4, 4);
    EXPECT_EQ(s->arabic.forcedClass, CodeToArabicClass(u'"'));
    EXPECT_EQ(s->box.right, 15);
    EXPECT_EQ(lone->arabic.forcedClass, CodeToArabicClass(u'\''));
    EXPECT_EQ(f.kinds(), "PPP");
}

TEST(ArabicCells, AJoinedLetterTakesSomeOfItsJoiningStrokeAndItsMarks)
{
    PieceLine f;
    LineNode* fin = f.piece(0, 20, 9, 8, 3);
    const int32_t label = fin->labelId;
    LineNode* ini = f.piece(16, 20, 30, 8, 1);
    // One body: the joining stroke between the two pieces carries their label.
    for (int x = 10; x <= 15; ++x)
        f.labels.at(x, 8) = label;
    for (int y = 8; y <= 20; ++y)
        for (int x = 16; x <= 30; ++x)
            f.labels.at(x, y) = label;
    ini->labelId = label;
    LineNode* dot = f.mark(2, 5, 4, 3);
    AppendArabicMark(fin, dot);
    ASSERT_TRUE(BuildArabicCellBitmaps(f.line, f.labels));
    // The final letter reaches 4 columns into the stroke; its cell holds its dot.
    EXPECT_EQ(fin->box.left, 0);
    EXPECT_EQ(fin->box.right, 13);
    EXPECT_EQ(fin->box.bottom, 3);
    EXPECT_EQ(fin->arabic.ownRight, 9);
    ASSERT_NE(fin->cellBitmap, nullptr);
    const int w = fin->box.width();
    EXPECT_EQ(fin->cellBitmap[(8 - 3) * w + 12], 0); // the stroke
    EXPECT_EQ(fin->cellBitmap[(4 - 3) * w + 3], 0); // the dot
    EXPECT_EQ(fin->cellBitmap[(4 - 3) * w + 8], 255);
    // The initial letter reaches back 4 columns, up to the final one's own edge.
    EXPECT_EQ(ini->box.left, 12);
    ASSERT_TRUE(DropLooseArabicMarks(f.area, f.line));
    EXPECT_EQ(f.kinds(), "PP");

    PieceLine marksOnly;
    marksOnly.mark(0, 4, 3, 1);
    EXPECT_FALSE(DropLooseArabicMarks(marksOnly.area, marksOnly.line));
}

} // namespace
