// The component table of the component-row line finder: the box tests at the edges where they
// change their answer, the mean-pivot sort on inputs that would run a plain recursion deep, the
// border-tracing labelling on small drawn maps, the thinning of crowded pages and the size estimate.

#include "ocr/lines/ComponentLabelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CompRect box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

TEST(CompRectTests, AnswerAtTheEdges)
{
    const CompRect a = box(0, 0, 5, 5);
    // Sharing one corner pixel is intersecting.
    EXPECT_TRUE(CompRectsIntersect(a, box(5, 5, 9, 9)));
    EXPECT_FALSE(CompRectsIntersect(a, box(6, 5, 9, 9)));

    int kind = -1;
    // One empty column between: apart for the coverage, gap 2.
    EXPECT_EQ(CompRectCoverage(a, box(7, 0, 9, 5), 50, false), 1);
    EXPECT_EQ(CompRectGapKind(a, box(7, 0, 9, 5), false, &kind), 2);
    EXPECT_EQ(kind, 2);
    // Touching: not apart (the shared area is nothing), gap 1.
    EXPECT_EQ(CompRectCoverage(a, box(6, 0, 9, 5), 50, false), 2);
    EXPECT_EQ(CompRectGapKind(a, box(6, 0, 9, 5), false, &kind), 1);
    EXPECT_EQ(CompRectGapKind(a, box(6, 8, 9, 9), false, &kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(CompRectGapKind(a, box(2, 2, 3, 3), false, &kind), -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(CompRectGap(a, box(6, 8, 9, 9), false), 999);
    EXPECT_EQ(CompRectGap(a, box(0, 9, 5, 12), true), 4);

    // Adjacent columns overlap by 0: too little for any share, apart only with a column between.
    EXPECT_EQ(CompRectOverlapLength(a, box(6, 0, 9, 5), false), 0);
    EXPECT_EQ(CompRectOverlapXOf(a, box(6, 0, 9, 5), 1), 2);
    EXPECT_EQ(CompRectOverlapXOf(a, box(7, 0, 9, 5), 1), 1);
    // Half of b's width shared: 50 % passes, 51 % does not; Both also asks it of a.
    EXPECT_EQ(CompRectOverlapXOf(a, box(4, 0, 7, 5), 50), 0);
    EXPECT_EQ(CompRectOverlapXOf(a, box(4, 0, 7, 5), 51), 2);
    EXPECT_EQ(CompRectOverlapXOfBoth(a, box(4, 0, 7, 5), 50), 2);
    EXPECT_EQ(CompRectOverlapYOfBoth(a, box(0, 0, 9, 5), 100), 0);

    // Percentage 0 stands for 78: 8 of b's 10 columns share, 80 % of its area.
    EXPECT_EQ(CompRectCoverage(box(0, 0, 9, 9), box(2, 0, 11, 9), 0, false), 0);
    EXPECT_EQ(CompRectCoverage(box(0, 0, 9, 9), box(3, 0, 12, 9), 0, false), 2);
    EXPECT_EQ(CompRectCoverage(box(0, 0, 9, 9), box(3, 0, 12, 9), 0, true), 0);
    EXPECT_EQ(CompRectCoverage(box(0, 0, 9, 9), box(1, 1, 2, 2), 99, false), 0);

    EXPECT_EQ(CompRectCentreDistance(a, box(10, 0, 14, 5), false, &kind), 10);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(CompRectGapBelow(a, box(0, 9, 1, 10)), 4);
    EXPECT_TRUE(CompRectContains(a, box(0, 0, 5, 5)));
}

TEST(CompRectSort, SortsByEitherKeyAndStaysShallow)
{
    // Descending, all equal and alternating keys: a recursion into the left side first would go
    // as deep as the count on some of them.
    const std::vector<std::vector<int>> keyLists = {
        [] {
            std::vector<int> k(200000);
            for (size_t i = 0; i < k.size(); ++i)
                k[i] = static_cast<int>((k.size() - i) % 30000);
            return k;
        }(),
        std::vector<int>(200000, 7),
        [] {
            std::vector<int> k(200000);
            for (size_t i = 0; i < k.size(); ++i)
                k[i] = i % 2 == 0 ? 0 : 32000;
            return k;
        }(),
    };
    for (const int key : {0, 1}) {
        for (const std::vector<int>& keys : keyLists) {
            std::vector<CompRect> boxes;
            for (const int k : keys)
                boxes.push_back(key == 0 ? box(k, 0, k, 0) : box(0, k, 0, k));
            std::vector<const CompRect*> order;
            for (const CompRect& b : boxes)
                order.push_back(&b);
            SortCompRectPointers(order.data(), 0, static_cast<int32_t>(order.size()) - 1, key);
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [key](const CompRect* x, const CompRect* y) {
                return key == 0 ? x->left < y->left : x->top < y->top;
            }));
        }
    }
    // Another key leaves the order alone.
    const CompRect b1 = box(5, 0, 5, 0), b2 = box(1, 0, 1, 0);
    const CompRect* two[] = {&b1, &b2};
    SortCompRectPointers(two, 0, 1, 2);
    EXPECT_EQ(two[0], &b1);
}

// A table over a drawn map: '#' ink, anything else background; rows from the top.
ComponentTable drawnTable(const std::vector<std::string>& rows, bool resegment = false)
{
    ComponentTable table;
    table.width = static_cast<int32_t>(rows.front().size());
    table.height = static_cast<int32_t>(rows.size());
    table.resegment = resegment;
    for (const std::string& row : rows)
        for (const char c : row)
            table.labels.push_back(c == '#' ? kLabelInk : kLabelBackground);
    return table;
}

uint8_t labelAt(const ComponentTable& table, int x, int y)
{
    return table.labels[static_cast<size_t>(y * table.width + x)];
}

std::vector<CompRect> boxesOf(const ComponentTable& table)
{
    std::vector<CompRect> boxes;
    for (const ComponentRecord& r : table.records)
        boxes.push_back(r.box);
    return boxes;
}

bool sameBox(const CompRect& a, const CompRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(LabelComponents, KeepsPiecesOfTextAndRefusesSpecks)
{
    ComponentTable table = drawnTable({
        "..............................",
        ".....#....##......#...........",
        "..........##......#...........",
        ".....##...........#...........",
        "..................#....#......",
        "..................#...........",
        "..............................",
    });
    ASSERT_EQ(LabelComponents(table), 1);
    // The 2 x 2 block and the 1 x 5 stroke are kept, in the raster order of their first pixel; the
    // single pixels and the two-pixel piece are refused and their ink marked so.
    const std::vector<CompRect> boxes = boxesOf(table);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameBox(boxes[0], box(10, 1, 11, 2)));
    EXPECT_TRUE(sameBox(boxes[1], box(18, 1, 18, 5)));
    EXPECT_EQ(table.records[0].centreX, 10) << "the left one of an even width's two middles";
    EXPECT_EQ(table.records[1].centreX, 18);
    EXPECT_EQ(table.records[1].bandTop, 1);
    EXPECT_EQ(table.records[1].bandBottom, 5);
    EXPECT_EQ(table.records[1].direction, kRecordTaken);
    EXPECT_EQ(table.maxHeight, 5);
    EXPECT_EQ(labelAt(table, 5, 1), kLabelRefused);
    EXPECT_EQ(labelAt(table, 6, 3), kLabelRefused);
    EXPECT_EQ(labelAt(table, 23, 4), kLabelRefused);
    EXPECT_EQ(labelAt(table, 18, 3), kLabelAccepted);
}

TEST(LabelComponents, FindsRingsAndWhatTheirHolesHold)
{
    ComponentTable table = drawnTable({
        "..............",
        "...#########..",
        "...#.......#..",
        "...#..###..#..",
        "...#..###..#..",
        "...#.......#..",
        "...#########..",
        "..............",
    });
    ASSERT_EQ(LabelComponents(table), 1);
    const std::vector<CompRect> boxes = boxesOf(table);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameBox(boxes[0], box(3, 1, 11, 6)));
    EXPECT_TRUE(sameBox(boxes[1], box(6, 3, 8, 4)));
    for (int y = 1; y <= 6; ++y)
        EXPECT_EQ(labelAt(table, 3, y), kLabelAccepted) << y;
}

TEST(LabelComponents, EndsATraceThatCirclesInsideItsComponent)
{
    // A breve of two pixels' thickness: the later rounds from the start circle the four pixels
    // around (2, 2) and would never meet the start again.
    ComponentTable table = drawnTable({
        "............",
        ".##.....##..",
        ".###...###..",
        "..#######...",
        "...#####....",
        "............",
    });
    BorderTrace trace {1, 1, 7, 0, {}};
    EXPECT_LT(TraceComponentBorder(table, trace, kLabelAccepted), 200);
    EXPECT_TRUE(sameBox(trace.box, box(1, 1, 9, 4)));

    ComponentTable again = drawnTable({
        "............",
        ".##.....##..",
        ".###...###..",
        "..#######...",
        "...#####....",
        "............",
    });
    ASSERT_EQ(LabelComponents(again), 1);
    ASSERT_EQ(again.records.size(), 1u);
    EXPECT_TRUE(sameBox(again.records[0].box, box(1, 1, 9, 4)));
}

TEST(LabelComponents, LeavesTheBorderColumnAndTheOuterRows)
{
    ComponentTable table = drawnTable({
        "##########....",
        "###...........",
        "###...........",
        "###....###....",
        ".......###....",
        "......########",
    });
    ASSERT_EQ(LabelComponents(table), 1);
    // Column 0 is background; the first and last rows hold no start; the block in the middle is
    // found whole.
    const std::vector<CompRect> boxes = boxesOf(table);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameBox(boxes[0], box(1, 0, 9, 3)));
    EXPECT_TRUE(sameBox(boxes[1], box(6, 3, 13, 5)));
}

TEST(LabelComponents, RefusesRulesUnlessRecuttingCells)
{
    const std::vector<std::string> rows = {
        "......................................",
        "..##################################..",
        "..##################################..",
        "......................................",
    };
    ComponentTable table = drawnTable(rows);
    ASSERT_EQ(LabelComponents(table), 1);
    EXPECT_TRUE(table.records.empty());
    EXPECT_EQ(labelAt(table, 10, 1), kLabelRefused);

    // Re-segmentation keeps flat pieces: only one over ten times taller than wide is refused.
    ComponentTable recut = drawnTable(rows, true);
    ASSERT_EQ(LabelComponents(recut), 1);
    EXPECT_EQ(recut.records.size(), 1u);
}

ComponentTable crowdedTable(int32_t width, int32_t height, const std::vector<int>& sides)
{
    ComponentTable table;
    table.width = width;
    table.height = height;
    for (size_t i = 0; i < sides.size(); ++i) {
        ComponentRecord record {};
        record.box = box(static_cast<int>(i % 100), static_cast<int>(i / 100), static_cast<int>(i % 100) + sides[i] - 1,
            static_cast<int>(i / 100) + sides[i] - 1);
        table.records.push_back(record);
    }
    return table;
}

TEST(ThinComponents, DoublesTheLimitUntilFewEnoughRemain)
{
    // 3000 x 4000: 15,000 components; the first limit tried is 16, which leaves 13,000, then 32.
    std::vector<int> sides(15000, 10);
    std::fill(sides.begin() + 2000, sides.end(), 20);
    std::fill(sides.begin() + 4000, sides.end(), 40);
    sides[14999] = 15;
    ComponentTable table = crowdedTable(3000, 4000, sides);
    EXPECT_EQ(DropSmallComponents(table, 16), 12999);
    table = crowdedTable(3000, 4000, sides);
    ThinComponents(table, 12000);
    ASSERT_EQ(table.records.size(), 10999u);
    EXPECT_EQ(table.records.front().box.width(), 40);
    EXPECT_EQ(table.records.back().box.left, 98);

    // A page under 900 pixels both ways gives no limit of its own: the thinning starts at 2.
    std::vector<int> small(13000, 1);
    std::fill(small.begin(), small.begin() + 100, 3);
    table = crowdedTable(800, 800, small);
    ThinComponents(table, 12000);
    EXPECT_EQ(table.records.size(), 100u);
}

TEST(EstimatePageCharSize, TakesTheLargerOfEqualPeaks)
{
    // Heights 15 (bin 5) and 30 to 32 (bin 10), three each; widths all 12.
    ComponentTable table;
    table.width = 900;
    table.height = 900;
    for (const int h : {15, 15, 15, 30, 31, 32}) {
        ComponentRecord record {};
        record.box = box(0, 0, 11, h - 1);
        table.records.push_back(record);
    }
    SizeEstimateCounts counts;
    ASSERT_TRUE(EstimatePageCharSize(table, &counts));
    EXPECT_EQ(table.charHeight, 31);
    EXPECT_EQ(table.charWidth, 12);
    EXPECT_EQ(counts.components, 6);
    EXPECT_EQ(counts.qualifying, 6);
    EXPECT_EQ(counts.heightMode, 3);
    EXPECT_EQ(counts.widthMode, 6);

    // Components under the page's 450th do not count; with none left the page's 450th is the size.
    table.width = 9000;
    ASSERT_TRUE(EstimatePageCharSize(table, &counts));
    EXPECT_EQ(counts.qualifying, 0);
    EXPECT_EQ(table.charWidth, 20);
    EXPECT_EQ(table.charHeight, 2);

    // Components too large for the histograms give no estimate, outside re-segmentation no width.
    table.width = 900;
    for (ComponentRecord& record : table.records)
        record.box = box(0, 0, 399, 19);
    EXPECT_FALSE(EstimatePageCharSize(table, &counts));
    table.resegment = true;
    EXPECT_TRUE(EstimatePageCharSize(table, &counts));

    // One component is its own size.
    table.records.resize(1);
    table.records[0].box = box(0, 0, 399, 499);
    ASSERT_TRUE(EstimatePageCharSize(table, &counts));
    EXPECT_EQ(table.charWidth, 400);
    EXPECT_EQ(table.charHeight, 500);
}

} // namespace
