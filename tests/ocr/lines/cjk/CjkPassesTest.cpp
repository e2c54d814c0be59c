// The passes of the CJK line finder on small trees and bitmaps built by hand: labelling and the
// component filter, the block analysis's drops and cells, the chaining and its measures, and the
// cuts at column gaps, edges and gutters, with the faults they must not have (a page-wide line of
// unchained characters, lines lost past the output array, 16-bit profiles, edges off the page).

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockAnalysis.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/CentreGrouping.h"
#include "ocr/lines/cjk/CjkLabelling.h"
#include "ocr/lines/cjk/CjkLineFinder.h"
#include "ocr/lines/cjk/ColumnEdgePasses.h"
#include "ocr/lines/cjk/ColumnGapPasses.h"
#include "ocr/lines/cjk/ComponentPasses.h"
#include "ocr/lines/cjk/LineGroups.h"
#include "ocr/lines/cjk/LineMergePasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A box from its left and bottom edges and its size.
PageBox at(int32_t left, int32_t bottom, int32_t width, int32_t height)
{
    // Both edges of a box are inclusive and rows count upwards, hence the minus ones: at(10, 10,
    // 30, 30) runs from 10 to 39 on both axes. The fields are filled in the order left, top,
    // right, bottom.
    return {static_cast<int16_t>(left), static_cast<int16_t>(bottom + height - 1),
        static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
}

// A pool of its own with one block; lines are added from their characters' boxes.
struct Tree {
    // The capacity bounds how many nodes a pass can take; a test that wants the pool to run dry
    // passes a small one.
    explicit Tree(uint32_t capacity = 4096)
        : storage(capacity)
    {
        InitPageNodePool(storage.data(), pool, capacity, capacity, 100);
        block = InsertPageBlockNode(pool, nullptr, nullptr, at(0, 0, 1, 1), 0);
    }

    // Appends a line after the block's last one. The list must not be empty, since the first box
    // is read before the loop, and the characters are linked in the order given, not sorted by
    // position.
    PageNode* line(const std::vector<PageBox>& chars)
    {
        PageNode* line = InsertPageLineNode(pool, block, lastLine(), nullptr, chars.front(), 0);
        PageNode* previous = nullptr;
        for (const PageBox& box : chars)
            previous = InsertPageCharNode(pool, line, previous, nullptr, box, 0);
        // The line was inserted with the box of its first character alone; this fits it to all of
        // them, which the passes and the box checks rely on.
        UpdateNodeBox(line, true);
        return line;
    }

    // Walks the sibling chain and answers null for a block without lines, which line() then passes
    // on as "no previous line".
    PageNode* lastLine() const
    {
        PageNode* last = block->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        return last;
    }

    // The boxes are copied out, so a result is a snapshot: it has to be asked for again after a
    // pass has merged, cut or freed lines.
    std::vector<PageBox> lineBoxes() const
    {
        std::vector<PageBox> boxes;
        for (const PageNode* l = block->firstChild; l != nullptr; l = l->next)
            boxes.push_back(l->box);
        return boxes;
    }

    // The pool and the block pointer refer to nodes inside this vector, so it must not be resized
    // once the constructor has run.
    std::vector<PageNode> storage;
    PageNodePool pool;
    PageNode* block;
};

// A row of characters of one size, each gap being the next left edge - the previous right edge.
std::vector<PageBox> row(int32_t left, int32_t bottom, int32_t size, const std::vector<int32_t>& gaps)
{
    std::vector<PageBox> chars {at(left, bottom, size, size)};
    for (int32_t gap : gaps) {
        // A gap counts from edge to edge, so it is one more than the white columns between. With
        // size 30 and gap 5, a box at 10 ends at 39 and the next starts at 44, leaving 4 white
        // columns; a gap of 1 means touching.
        left += size - 1 + gap;
        chars.push_back(at(left, bottom, size, size));
    }
    return chars;
}

// A white 1-bit page on which pixels are set black, rows from the bottom.
class Page {
public:
    Page(int32_t width, int32_t height)
        : m_width(width)
    {
        AllocDib(m_image, width, height, 1, 11811, 11811);
        // A set bit is white. The whole stride is filled, so the padding at the end of each row is
        // white as well.
        std::fill_n(m_image.bits, dibStride(width, 1) * height, uint8_t {0xFF});
    }
    ~Page() { ReleaseBitmapPtrBlock(&m_image); }
    // The destructor releases the bitmap, so a copied page would release the same bits twice.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void black(int32_t x, int32_t y)
    {
        // Row 0 is the first in memory and the leftmost pixel is the highest bit: x = 10 clears
        // 0x20 in byte 1. Nothing checks the range, so callers must keep their pixels on the page.
        uint8_t& byte = m_image.bits[y * dibStride(m_width, 1) + x / 8];
        byte = static_cast<uint8_t>(byte & ~(0x80 >> (x % 8)));
    }
    void fill(const PageBox& box)
    {
        for (int32_t y = box.bottom; y <= box.top; ++y)
            for (int32_t x = box.left; x <= box.right; ++x)
                black(x, y);
    }
    const BitmapPTR& image() const { return m_image; }

private:
    int32_t m_width;
    BitmapPTR m_image {};
};

// Gathers the characters of all blocks and lines in tree order, so a test can count what a pass
// left without caring how it spread them over lines.
std::vector<PageNode*> charsOf(const PageNodePool& pool)
{
    std::vector<PageNode*> chars;
    for (PageNode* b = pool.firstTop; b != nullptr; b = b->next)
        for (PageNode* l = b->firstChild; l != nullptr; l = l->next)
            for (PageNode* c = l->firstChild; c != nullptr; c = c->next)
                chars.push_back(c);
    return chars;
}

// Four shapes go in and two components come out: the dot and the 3 x 3 square vanish, while the
// diagonal and the U stay whole.
TEST(CjkLabelling, SpecksVanishAndTouchingPiecesBecomeOneComponent)
{
    Page page(64, 40);
    page.black(2, 2); // a dot
    page.fill(at(6, 2, 3, 3)); // within 3 x 3
    for (int32_t i = 0; i < 10; ++i) // a diagonal touching only at corners
        page.black(15 + i, 5 + i);
    // A U whose arms meet only in its top row; the right arm starts lower.
    page.fill(at(40, 10, 2, 12));
    // This arm starts at row 8 and the left one at row 10, so scanning upwards meets two separate
    // pieces that prove to be one only at row 21.
    page.fill(at(50, 8, 2, 14));
    page.fill(at(40, 21, 12, 1));
    Tree tree;
    PageNodePool pool;
    std::vector<PageNode> storage(256);
    InitPageNodePool(storage.data(), pool, 256, 256, 100);
    ASSERT_EQ(LabelCjkRuns(pool, page.image()), 1);
    const std::vector<PageNode*> chars = charsOf(pool);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->box, at(15, 5, 10, 10));
    EXPECT_EQ(chars[0]->measure, 10u);
    EXPECT_EQ(chars[1]->box, at(40, 8, 12, 14));
    // The measure counts black pixels once each: 2 x 12 in the left arm, 2 x 14 in the right one,
    // and the 8 columns of the 12-wide top row that lie in neither arm.
    EXPECT_EQ(chars[1]->measure, 24u + 28u + 8u);
    // The line that holds the components spans the whole 64 x 40 page, not just their ink.
    EXPECT_EQ(pool.firstTop->firstChild->box, (PageBox {0, 39, 63, 0}));
}

TEST(CjkLabelling, TheFilterRemovesRulesAndPicturesButKeepsUnderlines)
{
    struct Case {
        const char* name;
        int32_t pageWidth;
        PageBox piece;
        bool resegment;
        bool kept;
    };
    // The rule covers 900 of 1200 columns and the underline only 40 at much the same thickness, so
    // length tells them apart. The last picture is 900 of 1000 columns wide and still stays,
    // because resegment is set.
    const Case cases[] = {
        {"page rule", 1200, at(10, 400, 900, 3), false, false},
        {"underline", 1200, at(10, 400, 40, 2), false, true},
        {"picture", 1000, at(300, 300, 400, 400), false, false},
        {"wide picture with resegment", 1000, at(50, 300, 900, 320), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.line(row(10, 10, 30, {5, 5, 5, 5}));
        PageNode* line = tree.block->firstChild;
        // The piece goes in ahead of the five ordinary characters, which have to survive in each
        // case: 6 characters remain when it is kept, 5 when it is not.
        PageNode* piece = InsertPageCharNode(tree.pool, line, nullptr, line->firstChild, c.piece, 0);
        FilterCjkComponents(c.pageWidth, 900, tree.pool, c.resegment);
        const std::vector<PageNode*> chars = charsOf(tree.pool);
        EXPECT_EQ(std::find(chars.begin(), chars.end(), piece) != chars.end(), c.kept);
        EXPECT_EQ(chars.size(), c.kept ? 6u : 5u);
    }
}

TEST(CjkBlockAnalysis, PageSizedComponentsGoOnlyOnLargePages)
{
    // The component is 180 x 420 on both pages. It takes up a larger share of the 499-wide page,
    // yet stays there, so it is the page's own size that switches the pass off.
    for (const int32_t width : {600, 499}) {
        Tree tree;
        tree.line({at(10, 10, 180, 420), at(300, 300, 20, 20)});
        DropPageSizedComponents(tree.pool, width, 600);
        EXPECT_EQ(charsOf(tree.pool).size(), width == 600 ? 1u : 2u) << width;
    }
}

TEST(CjkBlockAnalysis, ANestedRadicalJoinsItsCharacterAndThinLinesGo)
{
    Tree tree;
    // The second box (columns 14 to 21, rows 14 to 33) lies wholly inside the first (10 to 39 both
    // ways), while the third stands clear, so two characters remain.
    tree.line({at(10, 10, 30, 30), at(14, 14, 8, 20), at(60, 10, 30, 30)});
    // A line only 9 rows high, which the second pass has to remove with its character.
    tree.line({at(10, 100, 30, 9)});
    MergeNestedComponents(tree.pool);
    DropThinLinesAndComponents(tree.pool);
    ASSERT_EQ(tree.lineBoxes().size(), 1u);
    EXPECT_EQ(CountChildren(tree.block->firstChild), 2);
}

// Two pieces in one run of the column profile become one cell even when they do not touch, and
// heights summing past 16 bits still count as ink.
TEST(CjkBlockAnalysis, ColumnRunsBecomeCells)
{
    Tree tree;
    // The first two boxes share columns 12 to 27 but leave rows 20 to 29 white between them; the
    // third starts at column 50, after a run of empty columns, and stays a cell of its own.
    PageNode* line = tree.line({at(10, 10, 20, 10), at(12, 30, 16, 10), at(50, 10, 20, 30)});
    Tree tall;
    // Four heights of 16384 add up to 65536, which a 16-bit sum would wrap to 0, making the
    // columns look empty.
    PageNode* stacked
        = tall.line({at(0, 0, 100, 16384), at(0, 0, 100, 16384), at(0, 0, 100, 16384), at(0, 0, 100, 16384)});
    ASSERT_EQ(MergeComponentsByColumnProfile(tree.pool), 1);
    ASSERT_EQ(MergeComponentsByColumnProfile(tall.pool), 1);
    EXPECT_EQ(CountChildren(line), 2);
    EXPECT_EQ(CountChildren(stacked), 1);
}

TEST(CjkBlockAnalysis, AWideCellIsSplitAtItsValleys)
{
    // Three blocks of ink joined by a one-pixel stroke, in a line of square cells.
    Page page(400, 100);
    // The blocks cover columns 100 to 129, 134 to 163 and 168 to 197. In the four columns between
    // two of them the stroke leaves one black pixel against 30 in a block, and these are the
    // valleys to cut at.
    for (int32_t i = 0; i < 3; ++i)
        page.fill(at(100 + 34 * i, 20, 30, 30));
    page.fill(at(100, 35, 100, 1));
    page.fill(at(66, 20, 30, 30));
    page.fill(at(202, 20, 30, 30));
    Tree tree;
    // The middle cell spans all three blocks, 98 columns beside neighbours of 30. Cut into three,
    // it brings the line from 3 characters to 5.
    PageNode* line = tree.line({at(66, 20, 30, 30), at(100, 20, 98, 30), at(202, 20, 30, 30)});
    SplitWideCells(tree.pool, page.image());
    ASSERT_EQ(CountChildren(line), 5);
    int32_t left = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        EXPECT_GE(c->box.left, left);
        // The blocks are 30 wide; the allowance up to 36 leaves open which column of a valley
        // takes the cut.
        EXPECT_LE(c->box.width(), 36);
        left = c->box.right;
    }
}

TEST(CjkComponentPasses, SizesDirectionsAndTheThinnessLimit)
{
    Tree tree;
    tree.line(row(10, 10, 12, {4, 4, 4}));
    Page page(200, 100);
    CjkCharSizes sizes;
    // Four characters of 12 pixels yield no typical size: the call answers 0 and both sizes must
    // read 0, not a partial result.
    EXPECT_EQ(MeasureComponentSizes(tree.pool, sizes, page.image()), 0);
    EXPECT_EQ(sizes.width, 0);
    EXPECT_EQ(sizes.height, 0);

    Tree empty;
    // A tree without characters has no majority and answers 16.
    EXPECT_EQ(MajorityDirection(empty.pool), 16);
    tree.block->firstChild->firstChild->setDirection(1);
    tree.block->firstChild->firstChild->next->setDirection(1);
    // Two of the four characters are marked 1, and this even split already answers 32.
    EXPECT_EQ(MajorityDirection(tree.pool), 32);
    EXPECT_EQ(MarkTreeDirection(tree.pool, 32), 1);
    // The third character was not marked by hand, so its direction shows that the call with 32
    // reached the whole tree. The call with 8 below is refused with 0.
    EXPECT_EQ(tree.block->firstChild->firstChild->next->next->direction(), 1);
    EXPECT_EQ(MarkTreeDirection(tree.pool, 8), 0);

    // The three results fit 65 hundredths of the argument rounded down: 100 gives 65, 20 gives 13,
    // and 1 gives 0.65 and so 0.
    EXPECT_EQ(ThinnessLimit(100), 65);
    EXPECT_EQ(ThinnessLimit(20), 13);
    EXPECT_EQ(ThinnessLimit(1), 0);
}

TEST(CjkComponentPasses, TypicalSizesComeFromTheHistogramPeaks)
{
    Tree tree;
    tree.line(row(10, 10, 30, {5, 5, 5, 5, 5}));
    // One box of 20 x 60 against six of 30 x 30: it must not move the typical width or height, but
    // it does set the largest size.
    tree.line({at(10, 100, 20, 60)});
    Page page(400, 200);
    CjkCharSizes sizes;
    ASSERT_EQ(MeasureComponentSizes(tree.pool, sizes, page.image()), 1);
    EXPECT_EQ(sizes.width, 30);
    EXPECT_EQ(sizes.height, 30);
    EXPECT_EQ(sizes.largest, 60);
}

// Characters stacked in columns with wide gaps between the columns turn vertical; the same page
// turned a quarter, in rows, stays horizontal.
TEST(CjkComponentPasses, NeighboursDecideTheDirection)
{
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        Tree tree;
        std::vector<PageBox> chars;
        for (int32_t i = 0; i < 6; ++i)
            for (int32_t j = 0; j < 2; ++j)
                chars.push_back(columns ? at(40 + 80 * j, 40 + 34 * i, 30, 30) : at(40 + 34 * i, 40 + 80 * j, 30, 30));
        // Along a column or row the boxes are 34 apart, leaving 4 white pixels; across they are 80
        // apart, leaving 50. Swapping the two coordinates turns the layout without changing any
        // distance.
        tree.line(chars);
        Page page(400, 400);
        CjkCharSizes sizes;
        ASSERT_EQ(MeasureComponentSizes(tree.pool, sizes, page.image()), 1);
        MarkTreeDirection(tree.pool, 4);
        DecideComponentDirections(tree.block, 400, sizes);
        RefineComponentDirections(tree.block, 400, sizes);
        for (const PageNode* c : charsOf(tree.pool))
            EXPECT_EQ(c->direction(), columns ? 1 : 0);
    }
}

TEST(CjkComponentPasses, ProbeCoverageCountsEachBoxPerDirection)
{
    ProbeBoxes probes {};
    // The other probes are parked far from the measured box, so that only probes 0 and 4 can add
    // to the sums.
    probes.fill(at(1000, 1000, 1, 1));
    probes[0] = at(0, 0, 10, 10);
    probes[4] = at(5, 0, 10, 10);
    ProbeSums sums {};
    AddProbeCoverage(at(8, 2, 4, 4), 1, probes, sums);
    // The sums are indexed by probe, then by direction. The box covers columns 8 to 11 and rows 2
    // to 5; probe 0 ends at column 9 and so shares 2 x 4 pixels, while probe 4 covers columns 5 to
    // 14 and shares all 4 x 4.
    EXPECT_EQ(sums[0][1], 2 * 4);
    EXPECT_EQ(sums[4][1], 4 * 4);
    EXPECT_EQ(sums[0][0], 0);
    EXPECT_EQ(sums[1][1], 0);
}

TEST(CjkBlockLines, ChainingReachesThirtyColumnsForSmallCharacters)
{
    // The two gaps lie on either side of the limit: for characters of 10 pixels an edge distance
    // of 30 still chains, and 31 starts a second line.
    for (const int32_t gap : {30, 31}) {
        Tree tree;
        tree.line(row(10, 10, 10, {gap}));
        ASSERT_EQ(ChainCharsIntoLines(tree.pool), 1);
        EXPECT_EQ(tree.lineBoxes().size(), gap == 30 ? 1u : 2u) << gap;
    }
}

// The white after a closing bracket and around a centred comma is about a character wide: the reach
// that the line's full characters set holds after the small bracket, and it grows with characters
// over 60 pixels (the doubled picture of 48-pixel print), which a fixed 120 columns cut apart.
TEST(CjkBlockLines, ChainingReachFollowsTheLinesFullCharactersPastSmallMarks)
{
    struct Case {
        int32_t size;
        int32_t bracketHeight;
        int32_t gap;
    };
    for (const Case& c : {Case {20, 14, 34}, Case {90, 60, 160}}) {
        Tree tree;
        // Size 20 puts the bracket at columns 32 to 37 and the next character at 71; size 90 puts
        // them at 102 to 131 and 291. The bracket is two thirds of the full height or a little
        // more, so a reach taken from it alone would be shorter.
        const int32_t bracketLeft = 10 + c.size + 2;
        const int32_t bracketWidth = c.size / 3;
        tree.line({at(10, 10, c.size, c.size), at(bracketLeft, 10, bracketWidth, c.bracketHeight),
            at(bracketLeft + bracketWidth - 1 + c.gap, 10, c.size, c.size)});
        ASSERT_EQ(ChainCharsIntoLines(tree.pool), 1);
        EXPECT_EQ(tree.lineBoxes().size(), 1u) << c.size;
    }
}

// A fragment joins the line it lies in, and that line joins the fragment and a full stop beyond it:
// the pair joined both ways must not loop, or labelling parts the stop from its line.
TEST(CjkLineGroups, LinesJoinedBothWaysStayOneGroup)
{
    LineGroups groups;
    groups.clear(3);
    groups.unite(0, 1);
    groups.unite(1, 2);
    // This closes a ring between 0 and 1 while 2 hangs on 1 only. Labels are compared with each
    // other, as their numbering does not matter here.
    groups.unite(1, 0);
    groups.label();
    EXPECT_EQ(groups.labelOf(0), groups.labelOf(1));
    EXPECT_EQ(groups.labelOf(2), groups.labelOf(1));
}

TEST(CjkBlockLines, ChainingSkipsCharactersFiveTimesTheSeed)
{
    Tree tree;
    // The seed is 7 high and its neighbour 40, more than 5 x 7 = 35. They are only 4 columns apart
    // and share rows, so height alone keeps them in two lines.
    tree.line({at(10, 10, 7, 7), at(20, 5, 10, 40)});
    ASSERT_EQ(ChainCharsIntoLines(tree.pool), 1);
    EXPECT_EQ(tree.lineBoxes().size(), 2u);
}

// Running out of nodes while chaining fails the page: the characters not chained would otherwise
// reach recognition as one page-wide line.
TEST(CjkBlockLines, ChainingThatRunsOutOfNodesFailsAndFreesTheRest)
{
    // One block, one line and ten characters use 12 nodes, which leaves too few for the lines that
    // five rows need.
    Tree tree(14);
    std::vector<PageBox> chars;
    for (int32_t r = 0; r < 5; ++r)
        for (const PageBox& box : row(10, 10 + 50 * r, 20, {5}))
            chars.push_back(box);
    tree.line(chars);
    Page page(300, 300);
    EXPECT_EQ(FindBlockLines(tree.pool, 16, {}, false, page.image()), 0);
    // The rows lie 50 rows apart: no line may hold characters of two of them.
    for (const PageNode* l = tree.block->firstChild; l != nullptr; l = l->next)
        EXPECT_LT(l->box.height(), 40) << "a line of unchained characters stayed";
}

TEST(CjkBlockLines, BlockLineHeightIsAtLeastTwentyFour)
{
    // A height of 20 is raised to the floor of 24, while 60 passes through unchanged.
    for (const int32_t height : {20, 60}) {
        Tree tree;
        for (int32_t i = 0; i < 4; ++i)
            tree.line(row(10, 10 + 100 * i, height, {2, 2, 2}));
        EXPECT_EQ(EstimateBlockLineHeight(tree.block), std::max(24, height));
    }
}

TEST(CjkBlockLines, ImplausibleLinesGoOnLargePagesOnly)
{
    Tree tree;
    tree.line(row(10, 10, 13, {2, 2}));
    tree.line(row(10, 100, 14, {2, 2}));
    DropImplausibleLines(tree.pool, false, 640, 200);
    ASSERT_EQ(tree.lineBoxes().size(), 1u);
    EXPECT_EQ(tree.lineBoxes()[0].height(), 14);

    Tree small;
    small.line(row(10, 10, 13, {2, 2}));
    DropImplausibleLines(small.pool, false, 639, 200);
    EXPECT_EQ(small.lineBoxes().size(), 1u);

    Tree wide;
    // Each line is a single component. The one as wide as the page goes; one column less is enough
    // to stay.
    wide.line({at(0, 10, 640, 20)});
    wide.line({at(0, 50, 639, 20)});
    DropPageWideSingleLines(wide.pool, 640, 200);
    ASSERT_EQ(wide.lineBoxes().size(), 1u);
    EXPECT_EQ(wide.lineBoxes()[0].width(), 639);
}

TEST(CjkColumnPasses, LargestCharGapAnswersNineHundredNinetyNineForALoneWidestGap)
{
    struct Case {
        std::vector<int32_t> gaps;
        int32_t answer;
    };
    // One gap well above the rest gives 999. Two nearly equal wide ones, 40 and 41, give 39, and a
    // line of one character has no gap and gives 0.
    for (const Case& c : {Case {{10, 10, 40}, 999}, Case {{40, 41}, 39}, Case {{}, 0}}) {
        Tree tree;
        EXPECT_EQ(LargestCharGap(tree.line(row(0, 0, 20, c.gaps))), c.answer);
    }
    EXPECT_EQ(LargestCharGap(nullptr), 999);
}

TEST(CjkColumnPasses, AGapRunOpenAtTheLastColumnIsNotTaken)
{
    GapRun run;
    // The run at level 3 reaches the last column with nothing to end it, so it is refused; one
    // more column of 0 closes it, and the same six columns are found from index 2. The closed run
    // of two columns further down is too short.
    EXPECT_EQ(FindLongestGapRun({0, 0, 3, 3, 3, 3, 3, 3}, 3, 6, run), 0);
    EXPECT_EQ(FindLongestGapRun({0, 0, 3, 3, 3, 3, 3, 3, 0}, 3, 6, run), 1);
    EXPECT_EQ(run.start, 2);
    EXPECT_EQ(run.length, 6);
    EXPECT_EQ(run.level, 3);
    EXPECT_EQ(FindLongestGapRun({0, 3, 3, 0}, 0, 6, run), 0);
}

TEST(CjkColumnPasses, DenseEdgeRangeTiesGoTowardTheMiddle)
{
    // Two equal peaks, at 1 and 6. Scanning from 0 to 9 settles on 6 and scanning from 9 to 0 on
    // 1, so a tie goes to the peak met later. With a reach of 5 both fit in one range, which
    // counts 4.
    const std::vector<int32_t> histogram {0, 2, 0, 0, 0, 0, 2, 0, 0, 0};
    const EdgeRange left = FindDenseEdgeRange(histogram, 0, 9, 1);
    EXPECT_EQ(left.start, 6);
    EXPECT_EQ(left.count, 2);
    const EdgeRange right = FindDenseEdgeRange(histogram, 9, 0, 1);
    EXPECT_EQ(right.start, 1);
    const EdgeRange joined = FindDenseEdgeRange(histogram, 0, 9, 5);
    EXPECT_EQ(joined.start, 1);
    EXPECT_EQ(joined.end, 6);
    EXPECT_EQ(joined.count, 4);
}

TEST(CjkColumnPasses, SplittingNeedsAWideEnoughGapInTheRange)
{
    Tree tree;
    PageNode* single = tree.line({at(0, 0, 30, 30)});
    single->setTag(30);
    // A line of one character has no gap to cut at.
    EXPECT_EQ(SplitLineAtGap(tree.pool, tree.block, single, 0, 100, 10), 0);

    Tree before;
    // The characters cover 0 to 29, 32 to 61, 121 to 150 and 153 to 182, so the wide gap lies
    // between columns 61 and 121. The range 200 to 300 misses it and 60 to 130 holds it.
    PageNode* line = before.line(row(0, 0, 30, {3, 60, 3}));
    line->setTag(30);
    EXPECT_EQ(SplitLineAtGap(before.pool, before.block, line, 200, 300, 10), 0);
    EXPECT_EQ(SplitLineAtGap(before.pool, before.block, line, 60, 130, 400), 1);
    ASSERT_NE(line->next, nullptr);
    EXPECT_EQ(line->box.right, 61);
    EXPECT_EQ(line->next->box.left, 121);
}

TEST(CjkColumnPasses, AContinuingLineFarTallerThanItsTagIsUntagged)
{
    Tree tree;
    PageNode* r = tree.line(row(0, 0, 30, {3}));
    // The line is 100 high, more than three times its tag of 30. The test not only answers 0 but
    // also clears the tag, so calling it changes the tree.
    PageNode* s = tree.line({at(80, 0, 30, 100)});
    s->setTag(30);
    EXPECT_EQ(LinesContinue(r, s, 30, 63, 17), 0);
    EXPECT_EQ(s->tag(), 0);
}

TEST(CjkColumnPasses, NoGutterWithoutLinesAtTheMargins)
{
    Tree tree;
    // All four lines share a white gutter at columns 194 to 252, but they start at 100 and end at
    // 346 on a page 1000 wide, far from both margins.
    for (int32_t i = 0; i < 4; ++i)
        tree.line(row(100, 100 * i + 10, 30, {3, 3, 60, 3, 3}));
    EXPECT_EQ(CutLinesAtGutter(tree.pool, tree.block, 1000, 800), 0);
    EXPECT_EQ(tree.lineBoxes().size(), 4u);
}

// A stack whose line ends lie beyond the page edge counts only what lies on the page.
TEST(CjkColumnPasses, EdgesOffThePageAreLeftOut)
{
    Tree tree;
    // This line starts at column -60. The five below it end at 323 and the last one at 479, on a
    // page 300 wide, so line ends fall off both sides.
    tree.line(row(-60, 200, 20, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    for (int32_t i = 1; i < 6; ++i)
        tree.line(row(10, 200 - 25 * i, 20, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    tree.line(row(250, 25, 20, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    // The block was inserted with a 1 x 1 box, so it is fitted to its lines before the pass runs.
    UpdateBlockBox(tree.block);
    CutLinesAtColumnEdges(tree.pool, tree.block, 300, 300);
    int32_t chars = 0;
    for (const PageNode* l = tree.block->firstChild; l != nullptr; l = l->next)
        chars += CountChildren(l);
    // Whether a cut is made is left open; what must hold is that each character is still in some
    // line.
    EXPECT_EQ(chars, 12 + 5 * 15 + 11);
}

TEST(CjkColumnPasses, StacksOfThreeLinesAreLeftAlone)
{
    Tree tree;
    // The first nine characters end at column 187, just like the two lines below, and two more
    // follow from 227. That looks like a column edge, but three lines are too few to prove one.
    tree.line(row(0, 100, 20, {2, 2, 2, 2, 2, 2, 2, 2, 40, 2, 2}));
    tree.line(row(0, 75, 20, {2, 2, 2, 2, 2, 2, 2, 2}));
    tree.line(row(0, 50, 20, {2, 2, 2, 2, 2, 2, 2, 2}));
    UpdateBlockBox(tree.block);
    EXPECT_EQ(CutLinesAtColumnEdges(tree.pool, tree.block, 400, 200), 0);
    EXPECT_EQ(tree.lineBoxes().size(), 3u);
}

TEST(CjkMergePasses, OverlappingLinesMergeIntoTheirHost)
{
    Tree tree;
    tree.line(row(0, 100, 30, {3, 3, 3, 3}));
    // This box, columns 60 to 79 and rows 104 to 127, lies wholly within the first line's box,
    // which makes that line its host.
    tree.line({at(60, 104, 20, 24)});
    MergeLineIntoHost(tree.pool, tree.block);
    ASSERT_EQ(tree.lineBoxes().size(), 1u);

    Tree one;
    one.line(row(0, 100, 30, {3, 3}));
    EXPECT_EQ(MergeEnclosedLines(one.pool, one.block), 0);
}

TEST(CjkMergePasses, ShortLinePairsFormCharactersOfNormalShape)
{
    Tree tree;
    // The two pieces fill rows 22 to 31 and 10 to 21 over the same columns. Joined they measure 20
    // x 22, close to square.
    tree.line({at(10, 22, 20, 10)});
    tree.line({at(10, 10, 20, 12)});
    EXPECT_EQ(MergeShortLinePairs(tree.pool, tree.block), 1);
    ASSERT_EQ(tree.lineBoxes().size(), 1u);
    EXPECT_EQ(tree.lineBoxes()[0], at(10, 10, 20, 22));
    EXPECT_EQ(tree.pool.blockCount, 1u);
}

TEST(CjkMergePasses, StackedStrokesMergeOnlyOnPagesOfFewCharacters)
{
    for (const int32_t extra : {0, 11}) {
        Tree tree;
        tree.block->measure = 1002;
        tree.line({at(10, 60, 40, 4)});
        tree.line({at(5, 40, 50, 4)});
        // The extra row adds 11 characters, made from 10 gaps, which brings the page to 13. The
        // two strokes are the same in both rounds, so only the count can change the answer.
        if (extra != 0)
            tree.line(row(200, 200, 10, std::vector<int32_t>(static_cast<size_t>(extra - 1), 2)));
        EXPECT_EQ(MergeStackedCharPairs(tree.pool, tree.block), extra == 0 ? 1 : 0);
    }
}

TEST(CjkMergePasses, JoiningAcrossGapsNeedsAMeanTag)
{
    Tree tree;
    tree.line(row(0, 0, 10, {2, 2}));
    tree.line(row(44, 0, 10, {2, 2}));
    // The answer 1 does not mean that anything was joined. line() sets no tags, so there is no
    // mean to judge the gap by, and both lines remain.
    EXPECT_EQ(JoinLinesAcrossGaps(tree.pool, tree.block), 1);
    EXPECT_EQ(tree.lineBoxes().size(), 2u);
}

TEST(CjkCentreGrouping, AlignedLinesRegroupAndLargeComponentsGo)
{
    Tree tree;
    tree.line(row(0, 0, 20, {2}));
    // Two rows higher than the first line and to its right: near enough in height to join it,
    // while the line at row 100 stays apart.
    tree.line(row(60, 2, 20, {2}));
    tree.line(row(0, 100, 20, {2}));
    tree.line({at(300, 300, 200, 200)});
    // The 200 x 200 component is dropped before the grouping, so it cannot draw lines together;
    // three lines remain, and the grouping turns them into two.
    DropLargeComponents(tree.pool);
    EXPECT_EQ(tree.lineBoxes().size(), 3u);
    GroupCjkLines(tree.pool);
    ASSERT_EQ(tree.lineBoxes().size(), 2u);
    EXPECT_EQ(CountChildren(tree.block->firstChild), 4);
}

} // namespace
