// Two neighbouring cells read as one: kept by a fitting reading, by force, or by a close reading of
// two cells that touch even when the shape bits reject it; the node that stays takes the joined
// cell, and preferred classes behind the first come closer.

#include "ocr/alpha/frame2/NodePairMerge.h"

#include "ocr/alpha/frame2/NodeLists.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// One line with two cells, each four columns by six rows. The gap is the distance from the first
// cell's right edge to the second's left edge, so 1 means adjacent columns and 2 leaves one blank
// column between them. The nodes keep the bitmaps allocated here, and the destructor releases only
// the area.
struct PairLine {
    LineWorkArea area;
    LineNode* line = nullptr;
    LineNode* a = nullptr;
    LineNode* b = nullptr;

    // a: columns 0-3, b: 4 + gap - 1 .. 7 + gap, both rows 0-5 with a vertical stroke.
    explicit PairLine(int16_t gap)
    {
        EXPECT_TRUE(InitLineWorkArea(area, 100, 50));
        LineNode* block = InsertLineGroupNode(area, nullptr, nullptr, {}, 0);
        line = InsertTextLineNode(area, block, nullptr, nullptr, {}, 0);
        a = InsertComponentNode(area, line, nullptr, nullptr, LineBox {0, 5, 3, 0}, 0);
        b = InsertComponentNode(
            area, line, a, nullptr, LineBox {static_cast<int16_t>(3 + gap), 5, static_cast<int16_t>(6 + gap), 0}, 0);
        for (LineNode* n : {a, b}) {
            n->cellBitmap = new uint8_t[24];
            std::fill_n(n->cellBitmap, 24, uint8_t {255});
            // Column 1 of each row is ink, six pixels per cell, so a joined cell must count
            // twelve.
            for (int y = 0; y < 6; ++y)
                n->cellBitmap[y * 4 + 1] = 0;
        }
        // Only the second cell is marked here, so the mark found on the first one after a merge
        // shows that it is carried over.
        b->mergeMark = 1;
    }
    ~PairLine() { ReleaseLineWorkArea(area); }
    PairLine(const PairLine&) = delete;
    PairLine& operator=(const PairLine&) = delete;
};

// Reads every joined cell as the given record; no class fits the bits 0x10 it reports (twice the best).
NodePairReading readingAs(const CellCandidateBlock& record, bool fits)
{
    NodePairReading r;
    // The record is copied into the lambda, so the reading does not depend on the caller's record
    // staying alive.
    r.classify = [record](const uint8_t*, const LineBox&, CellCandidateBlock& out) {
        out = record;
        return true;
    };
    r.shapeFlags = [](const LineBox&, const LineNode*, const LineNode*) { return uint16_t {0x10}; };
    // A reading that fits reports its own best distance and one that does not reports double, so
    // 1850 turns into 3700, well past the 2100 limit. The unsigned factor keeps the product from
    // wrapping at sixteen bits.
    r.fittingDistance = [fits](const CellCandidateBlock& rec, uint16_t) {
        return fits ? uint32_t {rec.distances[0]} : 2u * rec.distances[0];
    };
    r.keepShape = [](LineNode* n, uint16_t flags, uint8_t confidence) {
        n->positionFlags = static_cast<int16_t>(flags);
        n->positionWeight = confidence;
    };
    return r;
}

CellCandidateBlock reads(std::initializer_list<std::pair<uint16_t, uint16_t>> candidates)
{
    CellCandidateBlock r;
    // Candidates are stored in the order given and without a bound check, so a list has to be
    // written best first and must fit the record.
    for (const auto& [cls, distance] : candidates) {
        r.candidates[r.count] = cls;
        r.distances[r.count++] = distance;
    }
    return r;
}

TEST(NodePairMerge, KeptWhenItFitsIsForcedOrReadsCloseAndTouches)
{
    struct Case {
        const char* what;
        uint16_t distance;
        bool fits;
        int16_t gap;
        bool force;
        int merged;
    };
    // The limit of 2100 is exclusive: 2050 merges and 2100 does not. A reading the bits reject
    // still merges at 1850 when the gap is at most 2, but 1950 is too far off even for adjacent
    // cells. Force overrides both distance and gap.
    const Case cases[] = {
        {"fitting below 2100", 2050, true, 10, false, 1},
        {"fitting at 2100", 2100, true, 10, false, 0},
        {"two halves touching, the bits reject", 1850, false, 2, false, 1},
        {"two halves three apart", 1850, false, 3, false, 0},
        {"touching but not close", 1950, false, 1, false, 0},
        {"forced", 3000, false, 10, true, 1},
    };
    for (const Case& c : cases) {
        PairLine p(c.gap);
        const std::array<uint16_t, 0> none {};
        EXPECT_EQ(ClassifyMergedNodePair(p.area, p.a, p.b, readingAs(reads({{7, c.distance}}), c.fits), none, c.force),
            c.merged)
            << c.what;
        // A refused merge must leave the pair as it was, with the link and the first cell's right
        // edge unchanged.
        if (c.merged == 0) {
            EXPECT_EQ(p.a->next, p.b) << c.what;
            EXPECT_EQ(p.a->box.right, 3) << c.what;
            continue;
        }
        EXPECT_EQ(p.line->firstChild, p.a) << c.what;
        EXPECT_EQ(p.a->next, nullptr) << c.what;
        EXPECT_EQ(p.a->box.right, 6 + c.gap) << c.what;
        EXPECT_EQ(p.a->result.candidates[0], 7) << c.what;
        EXPECT_EQ(p.a->positionFlags, 0x10) << c.what;
        EXPECT_EQ(p.a->positionWeight, 128) << c.what;
        EXPECT_EQ(p.a->mergeMark, 1) << c.what;
        EXPECT_EQ(p.a->finalFlag, 1) << c.what;
        EXPECT_EQ(p.a->pixelCount, 12) << c.what;
        // The second cell starts at column 3 + gap and its stroke is one column further in, hence
        // gap + 4. With a gap of 10 that is column 14 of a joined row 17 wide.
        EXPECT_EQ(p.a->cellBitmap[c.gap + 4], 0) << c.what << ": b's stroke in the joined cell";
    }
}

TEST(NodePairMerge, PreferredClassesComeCloserByATenth)
{
    const std::array<uint16_t, 2> preferred {5, 6};
    PairLine p(1);
    // The best class, 1, is not preferred, so classes 5 and 6 lose a tenth: 1100 becomes 990 and
    // 1300 becomes 1170. The list is then sorted again, which puts 5 in front of 1000 while 6
    // stays last.
    ASSERT_EQ(ClassifyMergedNodePair(p.area, p.a, p.b,
                  readingAs(reads({{1, 1000}, {2, 1050}, {5, 1100}, {6, 1300}}), true), preferred, false),
        1);
    const CellCandidateBlock& r = p.a->result;
    EXPECT_EQ((std::vector<uint16_t>(r.candidates, r.candidates + 4)), (std::vector<uint16_t> {5, 1, 2, 6}));
    EXPECT_EQ((std::vector<uint16_t>(r.distances, r.distances + 4)), (std::vector<uint16_t> {990, 1000, 1050, 1170}));

    // A new pair is needed, as the first one is already merged. Class 6 leads and is itself
    // preferred, so class 5 keeps 1100; lowered to 990 it would have overtaken the leader.
    PairLine q(1);
    ASSERT_EQ(
        ClassifyMergedNodePair(q.area, q.a, q.b, readingAs(reads({{6, 1000}, {5, 1100}}), true), preferred, false), 1);
    EXPECT_EQ(q.a->result.distances[1], 1100) << "a preferred first class leaves the rest";
}

TEST(NodePairMerge, ACellWithoutABitmapIsNotJoined)
{
    PairLine p(1);
    delete[] p.b->cellBitmap;
    // Cleared after the delete so that the area does not meet a dangling pointer when it is
    // released.
    p.b->cellBitmap = nullptr;
    const std::array<uint16_t, 0> none {};
    // The reading fits at 100 and the merge is forced, so only the absent bitmap can be what stops
    // it.
    EXPECT_EQ(ClassifyMergedNodePair(p.area, p.a, p.b, readingAs(reads({{7, 100}}), true), none, true), 0);
    EXPECT_EQ(p.a->next, p.b);
}

} // namespace
