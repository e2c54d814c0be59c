/*
 * Checks the stage that puts blocks into reading order, both pass by pass and as a whole through
 * GetLayout. Blocks are classed by text size, moved from the page's top level into regions, which
 * are grouped into zones, and later emitted back to the top level in order. A large block lying
 * across a zone can cut it into parts above and below. Most tests enter in the middle and build by
 * hand the tables that earlier passes would have filled, so they must also set the status and
 * recompute the zone boxes themselves. LayoutTables holds zones and regions together, and blocks
 * are moved by a region's number.
 */
#include "ocr/layout/LayoutStage.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockFilter.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/LayoutPasses.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/layout/ZoneSplitting.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kLatin = 5;

PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

class LayoutStageTest : public ::testing::Test {
protected:
    LayoutStageTest() { AllocDib(image, 2000, 3000, 1, 11811, 11811); }
    ~LayoutStageTest() override { ReleaseBitmapPtrBlock(&image); }

    // A block of lines of text size tag, lines rows apart, spanning the columns.
    PageNode* addBlock(int left, int top, int right, int lines, int tag, int lineGap = 10)
    {
        // Appended at the end, so pool.firstTop is the first block a test adds, until blocks are
        // moved to regions.
        PageNode* block = InsertPageBlockNode(pool, NodeChain::last(pool.firstTop), nullptr, box(0, 0, 0, 0), 0);
        PageNode* lastLine = nullptr;
        for (int i = 0; i < lines; ++i) {
            // Rows count upwards, so later lines have lower tops. With size 20 and gap 10 the tops
            // fall by 30.
            const int lineTop = top - i * (tag + lineGap);
            lastLine = InsertPageLineNode(pool, block, lastLine, nullptr, box(0, 0, 0, 0), 0);
            // Characters are squares of the text size, 4 apart, and a last one that does not fit
            // is left out. The right edge is thus an upper limit: from 100 to 900 at size 20 the
            // last character starts at 868 and the block ends at 887.
            PageNode* last = nullptr;
            for (int x = left; x + tag - 1 <= right; x += tag + 4)
                last = InsertPageCharNode(
                    pool, lastLine, last, nullptr, box(x, lineTop, x + tag - 1, lineTop - tag + 1), 0);
        }
        UpdateBlockBox(block);
        UpdateBlockStatistics(block, 0, 0, 0, true);
        // Set after the statistics, so that the block carries exactly the requested size.
        block->setTag(static_cast<uint16_t>(tag));
        return block;
    }

    std::vector<const PageNode*> topLevel() const
    {
        // A snapshot of the chain at this moment; blocks that have been moved to a region are not
        // in it.
        std::vector<const PageNode*> blocks;
        for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
            blocks.push_back(block);
        return blocks;
    }

    PagePool pages;
    PageNodePool& pool = pages.pool;
    BitmapPTR image;
};

TEST_F(LayoutStageTest, LargeTextStartsAboveOneAndAHalfTimesTheMeanTag)
{
    PageNode* body[3];
    for (int i = 0; i < 3; ++i)
        body[i] = addBlock(100, 2800 - 300 * i, 900, 5, 20);
    // With a size of 20 the bound is 30: 31 is large and 30 is not.
    PageNode* large = addBlock(100, 1500, 900, 1, 31);
    PageNode* notLarge = addBlock(100, 1400, 900, 1, 30);
    // At twice the body size this block would be large, but its ten lines make it running text.
    PageNode* tenLines = addBlock(100, 1300, 200, 10, 40);
    int32_t a = 20, b = 20;
    ClassifyBlocksByTextSize(pool, &a, &b, kLatin);
    EXPECT_EQ(large->status, 2);
    EXPECT_EQ(notLarge->status, 1);
    EXPECT_EQ(tenLines->status, 1);
    EXPECT_EQ(body[0]->status, 1);
    EXPECT_EQ(a, 20);
}

TEST_F(LayoutStageTest, LargeTextThatOutweighsTheRestRaisesTheSizes)
{
    PageNode* small = addBlock(100, 2800, 300, 2, 20);
    // Both this block and the next exceed 30 and cover far more than the small one, so the text
    // size itself is taken to be higher. It rises from 20 to 30, and the classes are judged
    // against the new value.
    PageNode* large = addBlock(100, 2000, 1800, 8, 34);
    addBlock(100, 1500, 1800, 8, 60);
    int32_t a = 20, b = 20;
    ClassifyBlocksByTextSize(pool, &a, &b, kLatin);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(small->status, 1);
    EXPECT_EQ(large->status, 1); // 340 <= 17 x 30
    // The last block stays large after the raise: 600 is more than 17 x 30 = 510.
    EXPECT_EQ(large->next->status, 2);
}

TEST_F(LayoutStageTest, OneBlockPageComesOutUnchanged)
{
    PageNode* block = addBlock(100, 2800, 900, 5, 20);
    const PageBox before = block->box;
    EXPECT_EQ(GetLayout(&pool, kLatin, image), 0);
    ASSERT_EQ(topLevel().size(), 1u);
    // The same node must come back, after a trip through a region and out again, with its box and
    // lines intact.
    EXPECT_EQ(pool.firstTop, block);
    EXPECT_EQ(block->box, before);
    EXPECT_EQ(block->status, 1);
    EXPECT_EQ(CountChildren(block), 5);
    EXPECT_EQ(GetLayout(nullptr, kLatin, image), -2);
}

TEST_F(LayoutStageTest, BlocksOfUnlikeTextSizeShareNoRegion)
{
    // Side by side, the right one with twice the text size.
    addBlock(100, 2800, 700, 6, 20);
    // The blocks share most of their rows, 2800 to 2658, so it is the text size and not the
    // position that separates them.
    addBlock(760, 2800, 1500, 3, 41);
    int32_t a = 25, b = 25;
    ClassifyBlocksByTextSize(pool, &a, &b, kLatin);
    LayoutTables tables;
    EXPECT_EQ(AssignBlocksToRegions(pool, tables, kLatin), 0);
    EXPECT_EQ(tables.regions.count, 2);
    EXPECT_EQ(tables.zones.count, 2);
}

TEST_F(LayoutStageTest, SeventyFirstZoneIsNotMadeAndItsBlocksComeFirst)
{
    // 72 small blocks, each far from the others, each needing a zone.
    for (int i = 0; i < 72; ++i)
        addBlock(100 + (i % 8) * 230, 2900 - (i / 8) * 300, 150 + (i % 8) * 230, 2, 20);
    int32_t a = 20, b = 20;
    ClassifyBlocksByTextSize(pool, &a, &b, kLatin);
    SortBlocksByTop(pool, image);
    LayoutTables tables;
    // The table takes 70 zones. At the 71st the pass answers -2 and leaves the remaining 2 blocks
    // on the top level instead of losing them.
    EXPECT_EQ(AssignBlocksToRegions(pool, tables, kLatin), -2);
    EXPECT_EQ(tables.zones.count, 70);
    EXPECT_EQ(tables.regions.count, 70);
    // Taken before the regions are emitted, since that puts the other 70 blocks into the same
    // chain.
    const std::vector<const PageNode*> leftover = topLevel();
    ASSERT_EQ(leftover.size(), 2u);
    EmitRegionsInReadingOrder(pool, tables);
    const std::vector<const PageNode*> out = topLevel();
    ASSERT_EQ(out.size(), 72u);
    EXPECT_EQ(out[0], leftover[0]);
    EXPECT_EQ(out[1], leftover[1]);
}

TEST_F(LayoutStageTest, RegionsInOneRowBandReadLeftToRight)
{
    LayoutTables tables;
    LayoutRecord* zone = AddLayoutRecord(tables.zones, nullptr, nullptr, nullptr);
    PageNode* right = addBlock(900, 2800, 1500, 4, 20);
    PageNode* left = addBlock(100, 2790, 700, 4, 20); // a little lower, most rows shared
    PageNode* below = addBlock(100, 2000, 700, 4, 20);
    LayoutRecord* last = nullptr;
    // The regions are chained in the opposite of the expected order, so the result must come from
    // the sort. Each new region is linked behind the last and filled through its index.
    for (PageNode* block : {below, left, right}) {
        last = AddLayoutRecord(tables.regions, zone, last, nullptr);
        MoveBlockToRegion(pool, tables, last->index, block);
    }
    SortLayoutChain(zone, image);
    std::vector<const PageNode*> order;
    for (const LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next)
        order.push_back(region->blocks);
    // The left region covers rows 2790 to 2681 and the right one 2800 to 2691. With 100 of 110
    // rows in common they count as one band, where the column decides and not the higher top.
    EXPECT_EQ(order, (std::vector<const PageNode*> {left, right, below}));
}

TEST_F(LayoutStageTest, ZoneOfOneCharacterIsDropped)
{
    LayoutTables tables;
    PageNode* dot = addBlock(100, 2800, 119, 1, 20);
    PageNode* text = addBlock(100, 2000, 900, 3, 20);
    for (PageNode* block : {dot, text}) {
        LayoutRecord* zone = AddLayoutRecord(tables.zones, nullptr, nullptr, nullptr);
        LayoutRecord* region = AddLayoutRecord(tables.regions, zone, nullptr, nullptr);
        MoveBlockToRegion(pool, tables, region->index, block);
    }
    DropNoiseZonesAndBlocks(pool, tables);
    // Records are numbered from 1, so zone 1 held the single character. The zone stays in the
    // table without regions, and its block is freed from the pool as well.
    EXPECT_EQ(tables.zones.records[1].firstChild, nullptr);
    ASSERT_NE(tables.zones.records[2].firstChild, nullptr);
    EXPECT_EQ(tables.zones.records[2].firstChild->blocks, text);
    EXPECT_EQ(pool.blockCount, 1u);
}

// Two columns, each with a paragraph above and below a heading that crosses both and sticks out
// beyond them.
class CrossingHeadingTest : public LayoutStageTest {
protected:
    void drawPage()
    {
        // The upper paragraphs end at row 2661, the heading fills 2600 to 2561 and the lower ones
        // start at 2500, so the heading touches neither pair.
        above[0] = addBlock(300, 2800, 700, 5, 20);
        above[1] = addBlock(800, 2800, 1200, 5, 20);
        heading = addBlock(100, 2600, 1400, 1, 40);
        below[0] = addBlock(300, 2500, 700, 5, 20);
        below[1] = addBlock(800, 2500, 1200, 5, 20);
    }

    // The zone as region assignment would make it if the columns ran past the heading.
    void makeZone()
    {
        // No classification has run, so the heading is marked large by hand.
        heading->status = 2;
        zone = AddLayoutRecord(tables.zones, nullptr, nullptr, nullptr);
        LayoutRecord* last = nullptr;
        for (int column = 0; column < 2; ++column) {
            last = AddLayoutRecord(tables.regions, zone, last, nullptr);
            MoveBlockToRegion(pool, tables, last->index, below[column]);
            MoveBlockToRegion(pool, tables, last->index, above[column]);
        }
        // The box has to follow the moves, because regions are added empty. It is this box,
        // columns 300 to 1179, that the heading is compared with.
        RecomputeZoneBox(zone);
    }

    static std::vector<const PageNode*> blocksOf(const LayoutRecord* z)
    {
        std::vector<const PageNode*> blocks;
        for (const LayoutRecord* region = z->firstChild; region != nullptr; region = region->next)
            for (const PageNode* block = region->blocks; block != nullptr; block = block->next)
                blocks.push_back(block);
        // Sorted by address so that a comparison tests which blocks a zone holds and not their
        // order.
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    PageNode* above[2];
    PageNode* below[2];
    PageNode* heading;
    LayoutTables tables;
    LayoutRecord* zone = nullptr;
};

TEST_F(CrossingHeadingTest, HeadingAcrossTwoColumnsSplitsTheZone)
{
    drawPage();
    makeZone();
    EXPECT_EQ(FindCrossingLargeBlock(pool, zone), heading);
    // An answer of 1 means that a zone was cut. The old record is kept as the part above, and the
    // part below is a new record linked right behind it.
    EXPECT_EQ(SplitZonesAtLargeBlocks(pool, tables), 1);
    EXPECT_EQ(zone->kind, LayoutKind::Above);
    ASSERT_NE(zone->next, nullptr);
    const LayoutRecord* lower = zone->next;
    EXPECT_EQ(lower->kind, LayoutKind::Below);
    std::vector<const PageNode*> expectedAbove {above[0], above[1]};
    std::vector<const PageNode*> expectedBelow {below[0], below[1]};
    std::sort(expectedAbove.begin(), expectedAbove.end());
    std::sort(expectedBelow.begin(), expectedBelow.end());
    EXPECT_EQ(blocksOf(zone), expectedAbove);
    EXPECT_EQ(blocksOf(lower), expectedBelow);
    // The heading separates the parts without belonging to either; it stays on the top level.
    EXPECT_EQ(pool.firstTop, heading);
}

TEST_F(CrossingHeadingTest, HeadingThatLinesUpWithTheZoneDoesNotSplitIt)
{
    drawPage();
    makeZone();
    // The zone ends at column 1179, so the heading still runs 21 columns past it on the right.
    // That small overhang does not count as sticking out.
    heading->box = box(300, 2600, 1200, 2561); // as wide as the two columns
    EXPECT_EQ(FindCrossingLargeBlock(pool, zone), nullptr);
    // Here 2 means that nothing was cut.
    EXPECT_EQ(SplitZonesAtLargeBlocks(pool, tables), 2);
    EXPECT_EQ(zone->next, nullptr);
}

// A zone cut at a crossing block: each case draws named blocks (upper-case names stay on the
// page's top level, K is the crossing block), puts the others into zones and regions, cuts the
// first zone and describes the zones that follow: each zone's kind (P plain, A above, B below)
// and its regions' blocks, newest first, a region of kind above marked ^.
struct PlannedBlock {
    char name;
    int left, top, right, lines, tag;
};

struct ZoneCutCase {
    const char* name;
    std::vector<PlannedBlock> blocks;
    std::vector<std::vector<std::string>> zones;
    bool vertical;
    int answer;
    std::string after;
};

// The test framework finds this overload through the type's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const ZoneCutCase& cut, std::ostream* out)
{
    *out << cut.name;
}

class ZoneCutTest : public LayoutStageTest, public testing::WithParamInterface<ZoneCutCase> {
protected:
    void draw(const ZoneCutCase& cut)
    {
        // Blocks are all drawn on the top level first. Those named in a region are moved there
        // afterwards; the rest, such as K, simply stay.
        for (const PlannedBlock& planned : cut.blocks) {
            PageNode* block = addBlock(planned.left, planned.top, planned.right, planned.lines, planned.tag);
            block->status = planned.name == 'K' ? BlockClass::Large : BlockClass::Ordinary;
            // Just the block's direction changes. Its box stays as drawn, so the vertical case
            // uses the same coordinates as the horizontal ones.
            block->setDirection(cut.vertical ? 1 : 0);
            drawn[planned.name] = block;
        }
        for (const std::vector<std::string>& regions : cut.zones) {
            // Linking each zone behind the last gives the chain the order of the case, and the
            // first zone gets number 1, the one the tests cut.
            LayoutRecord* zone = AddLayoutRecord(tables.zones, nullptr, lastZone, nullptr);
            lastZone = zone;
            LayoutRecord* last = nullptr;
            for (const std::string& blocks : regions) {
                last = AddLayoutRecord(tables.regions, zone, last, nullptr);
                // A name that was not drawn makes at() throw, so a typing error in the table fails
                // the test instead of moving a null block.
                for (const char name : blocks)
                    MoveBlockToRegion(pool, tables, last->index, drawn.at(name));
            }
            RecomputeZoneBox(zone);
        }
    }

    std::string describe() const
    {
        // The cut may put a zone in front of the one it started from, and a record may be left
        // without regions. So the search takes the first record that has regions and then walks
        // back to the head of its chain.
        const LayoutRecord* zone = nullptr;
        for (int32_t number = 1; number <= tables.zones.count && zone == nullptr; ++number)
            if (tables.zones.records[static_cast<size_t>(number)].firstChild != nullptr)
                zone = &tables.zones.records[static_cast<size_t>(number)];
        while (zone != nullptr && zone->prev != nullptr)
            zone = zone->prev;
        std::string text;
        for (; zone != nullptr; zone = zone->next) {
            text += text.empty() ? "" : " ";
            // The letter is picked by the kind's value, which relies on plain, above and below
            // being 0, 1 and 2.
            text += "PAB"[zone->kind];
            text += '[';
            for (const LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
                text += region == zone->firstChild ? "" : "|";
                text += region->kind == LayoutKind::Above ? "^" : "";
                for (const PageNode* block = region->blocks; block != nullptr; block = block->next)
                    text += nameOf(block);
            }
            text += ']';
        }
        return text;
    }

    char nameOf(const PageNode* block) const
    {
        // Looks the map up backwards, from block to name. A block that was never drawn shows as
        // '?', which matches no expected text.
        const auto found = std::ranges::find(drawn, block, [](const auto& entry) { return entry.second; });
        return found != drawn.end() ? found->first : '?';
    }

    std::map<char, PageNode*> drawn;
    LayoutTables tables;
    LayoutRecord* lastZone = nullptr;
};

// The crossing block K mostly runs from column 100 to 975 over rows 2000 to 1961; a body block of
// three lines is 80 rows high.
const ZoneCutCase kZoneCuts[] = {
    {"RegionsBelowAndBesideLeaveTheZoneAboveAndTheNextZoneIsSplitToo",
        {{'K', 100, 2000, 1000, 1, 40}, {'a', 400, 2300, 800, 3, 20}, {'b', 400, 1900, 800, 3, 20},
            {'c', 1100, 2020, 1500, 3, 20}, {'d', 1100, 1700, 1500, 3, 20}, {'e', 400, 1000, 800, 3, 20},
            {'f', 400, 600, 800, 3, 20}},
        {{"a", "b", "c", "d"}, {"e"}, {"f"}}, false, 1, "A[a] P[d|c] B[b] P[e] P[f]"},
    {"RegionBesideOnTheLeftStartsAZoneOfItsOwn",
        {{'K', 1000, 2000, 1900, 1, 40}, {'a', 1200, 2300, 1600, 3, 20}, {'b', 1200, 1900, 1600, 3, 20},
            {'c', 300, 2020, 700, 3, 20}, {'d', 300, 1700, 700, 3, 20}},
        {{"a", "c", "b", "d"}}, false, 1, "A[a] B[b] P[d|c]"},
    {"RegionReachingPastThePartBelowTakesItBack",
        {{'K', 100, 2000, 1000, 1, 40}, {'t', 400, 2100, 600, 8, 20}, {'b', 400, 1900, 800, 3, 20},
            {'g', 850, 1900, 970, 3, 20}, {'a', 400, 2300, 800, 3, 20}},
        {{"t", "b", "g", "a"}}, false, 2, "P[g|tb|a]"},
    {"BlocksAboveTheCrossingBlockAreLiftedIntoTheRegionOverThem",
        {{'K', 100, 2000, 1000, 1, 40}, {'x', 400, 2200, 800, 3, 20}, {'y', 400, 1900, 800, 3, 20},
            {'a', 400, 2400, 800, 3, 20}},
        {{"xy", "a"}}, false, 1, "A[ax] B[y]"},
    {"BlocksAboveTheCrossingBlockFormARegionOfTheirOwn",
        {{'K', 100, 2600, 1400, 1, 40}, {'x', 300, 2800, 700, 5, 20}, {'y', 300, 2500, 700, 5, 20},
            {'v', 800, 2800, 1200, 5, 20}, {'w', 800, 2500, 1200, 5, 20}},
        {{"xy", "vw"}}, false, 1, "A[^v|^x] B[w|y]"},
    {"ZoneBesideJoinsThePartAboveWhenABlockSpansBoth",
        {{'F', 400, 1500, 1500, 1, 20}, {'K', 100, 2000, 1000, 1, 40}, {'a', 400, 2100, 800, 3, 20},
            {'b', 400, 1900, 800, 3, 20}, {'c', 1100, 2050, 1500, 3, 20}},
        {{"a", "b", "c"}}, false, 1, "A[a|c] B[b]"},
    {"VerticalZoneIsCutLikeAHorizontalOne",
        {{'K', 100, 2000, 1000, 1, 40}, {'a', 400, 2300, 800, 3, 20}, {'b', 400, 1900, 800, 3, 20}}, {{"a", "b"}}, true,
        1, "A[a] B[b]"},
};

TEST_P(ZoneCutTest, CutsTheZoneIntoTheDescribedZones)
{
    const ZoneCutCase& cut = GetParam();
    draw(cut);
    // In the first case a (rows 2300 to 2221) lies above K and b (1900 to 1821) below it, while c
    // and d start at column 1100, past K's edge at 975. They get a plain zone between the two
    // parts: A[a] P[d|c] B[b]. In the case answering 2, block t reaches from row 2100 down to
    // 1871, past K and into the part below, so the zone is whole again, with t and b now in one
    // region.
    EXPECT_EQ(SplitZoneAtCrossingBlock(pool, 1, tables), cut.answer);
    EXPECT_EQ(describe(), cut.after);
}

// Every cut needs a new zone, so a full zone table fails it.
TEST_P(ZoneCutTest, FullZoneTableFailsTheCut)
{
    // Drawing comes first because it needs zones of its own; the loop then uses up what is left.
    // Even the case that would end without a cut fails, since the new zone is needed before that
    // is known.
    draw(GetParam());
    while (AddLayoutRecord(tables.zones, nullptr, nullptr, nullptr) != nullptr) { }
    EXPECT_EQ(SplitZoneAtCrossingBlock(pool, 1, tables), -2);
}

INSTANTIATE_TEST_SUITE_P(CrossingBlocks, ZoneCutTest, testing::ValuesIn(kZoneCuts),
    [](const testing::TestParamInfo<ZoneCutCase>& param) { return std::string(param.param.name); });

TEST_F(CrossingHeadingTest, ReadingOrderPutsTheHeadingFirstThenColumnByColumn)
{
    drawPage();
    // The zone is not made by hand here: classification, region assignment and ordering all run
    // inside this call.
    EXPECT_EQ(GetLayout(&pool, kLatin, image), 0);
    const std::vector<const PageNode*> out = topLevel();
    ASSERT_EQ(out.size(), 5u);
    // The heading comes first although the upper paragraphs start 200 rows higher. After it the
    // upper pair is read left to right, then the lower pair.
    EXPECT_EQ(out[0], heading);
    EXPECT_EQ(out[1]->box.left, 300);
    EXPECT_EQ(out[1]->box.top, 2800);
    EXPECT_EQ(out[2]->box.left, 800);
    EXPECT_EQ(out[3]->box.left, 300);
    EXPECT_EQ(out[3]->box.top, 2500);
    EXPECT_EQ(out[4]->box.left, 800);
}

} // namespace
