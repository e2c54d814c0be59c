/*
 * Checks the matching chain from the nearest centres through their class lists and prototype
 * distances to a candidate list, and then the edits made to such a list. Data comes from two
 * makers: centresAt fills the centre tables by hand and gives no class a prototype, while
 * smallData reads a small file with real prototypes but leaves the centres alone. Distances are
 * 16-bit and must stop at 65535 and at their lower bound; most expectations sit right at such a
 * limit.
 */
#include "ocr/cjk/common/CjkPrototypeMatch.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cjkfixture;

// The last 80 bytes before the matrix are room for 40 class-list entries of two bytes each.
constexpr CjkDataLayout kLayout {
    .fileName = "small", .classCount = 20, .prototypeCount = 8, .matrixOffset = 34564 + 80};

// Holds the file's bytes next to the data read from them, so that the bytes live as long as the
// data.
struct SmallData {
    std::vector<uint8_t> bytes;
    CjkRecognitionData data;
};

// The optional is dereferenced without a check, so the builder has to be made with kLayout itself;
// any other size would be refused by the reader.
SmallData smallData(const DataBuilder& builder)
{
    SmallData small {.bytes = builder.bytes(), .data = {}};
    small.data = *ReadCjkRecognitionData(ByteReader(small.bytes.data(), small.bytes.size()), kLayout);
    return small;
}

// Centres 0-3 lie d0..d3 from the zero vector and list classes 5, 4, 6 and 2; the others lie far.
CjkRecognitionData centresAt(uint32_t d0, uint32_t d1)
{
    // Only the first component of each centre is set, so its distance from the zero vector is that
    // component alone: 237 stored gives 237 measured.
    CjkRecognitionData data;
    data.centres.assign(size_t {kCjkCentres} * kCjkProjected, 0);
    const std::array<uint32_t, 4> near {d0, d1, 300, 400};
    for (int k = 0; k < kCjkCentres; ++k)
        data.centres[static_cast<size_t>(k * kCjkProjected)]
            = static_cast<int16_t>(k < 4 ? near[static_cast<size_t>(k)] : 1000u + k);
    // Centre k below 4 owns the single entry k, as starts k and k + 1 enclose it. The remaining
    // starts are all 4, which closes centre 3's list and leaves the later centres with empty ones.
    data.classList = {5, 4, 6, 2};
    data.centreStarts.assign(kCjkCentres + 1, 4);
    for (uint32_t k = 0; k < 4; ++k)
        data.centreStarts[k] = k;
    data.classStarts.assign(21, 0);
    return data;
}

// With the second centre at 256, a first distance of 237 still joins all four lists, while 236
// takes the nearest centre's list alone. The joined classes come out in ascending order, not in
// centre order: 5, 4, 6, 2 becomes 2, 4, 5, 6.
TEST(CjkPrototypeMatch, CloseCentresGiveTheUnionOfTheirLists)
{
    const CjkProjected zero {};
    NearestCentres nearest;
    const CjkRecognitionData close = centresAt(237, 256);
    EXPECT_EQ(FindNearestCentres(close, zero, nearest), 0);
    EXPECT_EQ(nearest.count, 4);
    EXPECT_EQ(nearest.centre, (std::array<int16_t, 4> {0, 1, 2, 3}));
    EXPECT_EQ(nearest.distance, (std::array<uint32_t, 4> {237, 256, 300, 400}));
    EXPECT_EQ(CandidateClasses(close, nearest), (std::vector<uint16_t> {2, 4, 5, 6}));

    const CjkRecognitionData apart = centresAt(236, 256);
    FindNearestCentres(apart, zero, nearest);
    EXPECT_EQ(CandidateClasses(apart, nearest), (std::vector<uint16_t> {5}));
}

TEST(CjkPrototypeMatch, EqualCentresKeepTheirOrder)
{
    const CjkProjected zero {};
    NearestCentres nearest;
    // Centre 2 also lies at 300, so this is a tie of three, and the lower index has to come first.
    const CjkRecognitionData data = centresAt(300, 300);
    FindNearestCentres(data, zero, nearest);
    EXPECT_EQ(nearest.centre, (std::array<int16_t, 4> {0, 1, 2, 3}));
}

TEST(CjkPrototypeMatch, MatchingMeasuresPenalisesAndKeepsTheBest)
{
    const Cell bar = rectangleCell(8, 8, 0, 3, 7, 4);
    const Cell post = rectangleCell(8, 8, 3, 0, 4, 7);
    // Prototypes are numbered in the order added: 0 is class 1's bar, 1 is class 2's post, 2 and 3
    // are class 3's bar and post.
    SmallData small
        = smallData(DataBuilder(kLayout).add(1, 'a', bar).add(2, 'b', post).add(3, 'c', bar).add(3, 'c', post));
    const CjkRecognitionData& data = small.data;
    PrototypeList list(data);
    for (uint16_t cls : {1, 2, 3})
        list.admitClass(cls);
    ASSERT_EQ(list.entries().size(), 4u);
    const CjkProjected vector = projectedOf(bar);
    // Class 3's prototypes (2 and 3) carry the largest penalty: added to a distance it stays at 65 535.
    MatchPrototypes(data, vector,
        RangePenalties {.level2First = 1, .extendedFirst = 2, .symbolsFirst = 4, .level2 = 300, .extended = 65535},
        list.entries());
    EXPECT_EQ(list.entries()[0].distance, 0);
    EXPECT_EQ(list.entries()[1].distance, PrototypeDistance(data, vector, 1) + 300);
    EXPECT_EQ(list.entries()[2].distance, 65535);
    // Without a distance above 0 the sum would be exactly 65535, and the next check could not tell
    // a saturated sum from a plain one.
    ASSERT_GT(PrototypeDistance(data, vector, 3), 0u);
    EXPECT_EQ(list.entries()[3].distance, 65535);
    // A measured append takes 95 % of the plain distance.
    list.appendMeasured(2, vector, 95, 100);
    EXPECT_EQ(list.entries().back().distance, PrototypeDistance(data, vector, 1) * 95 / 100);

    // With D the plain distance of prototype 1, the five entries stand at 0, D + 300, 65535, 65535
    // and 0.95 D. The best three are therefore 0, 0.95 D and D + 300, the last two both from
    // prototype 1.
    const std::vector<PrototypeEntry> best = KeepBestPrototypes(list.entries(), 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].prototype, 0);
    EXPECT_EQ(best[1].prototype, 1); // the appended twin of prototype 1 is nearer: it comes first
    EXPECT_LT(best[1].distance, best[2].distance);
    CandidateList candidates {};
    BuildCandidateList(data, best, candidates);
    // "b" comes twice among the best; it is listed once with its first distance.
    ASSERT_EQ(candidates.count, 2);
    EXPECT_EQ(candidates.codes[1], 'b');
    EXPECT_EQ(candidates.dist[1], best[1].distance);
}

// Class 1 has three prototypes, so five appends would make 15 entries; the third append already
// reaches the limit of 8.
TEST(CjkPrototypeMatch, TheListHoldsNoMoreThanTheFileHasPrototypes)
{
    const Cell bar = rectangleCell(8, 8, 0, 3, 7, 4);
    SmallData small = smallData(DataBuilder(kLayout).add(1, 'a', bar).add(1, 'a', bar).add(1, 'a', bar));
    PrototypeList list(small.data);
    for (int i = 0; i < 5; ++i)
        list.appendMeasured(1, projectedOf(bar), 1, 1);
    EXPECT_EQ(list.entries().size(), kLayout.prototypeCount);
    list.admitClass(25); // no such class
    EXPECT_EQ(list.entries().size(), kLayout.prototypeCount);
}

// A promoted code takes the old first distance less 4, so 100 gives 96, and the others move down
// with their distances unchanged. A code that already leads keeps its distance.
TEST(CjkPrototypeMatch, PromotionMovesOrInsertsACode)
{
    CandidateList moved = listOf({{'a', 100}, {'b', 120}, {'c', 130}});
    PromoteCandidate(moved, 'c', 0);
    EXPECT_EQ(moved.codes[0], 'c');
    EXPECT_EQ(moved.codes[1], 'a');
    EXPECT_EQ(moved.codes[2], 'b');
    EXPECT_EQ(moved.dist[0], 96);
    EXPECT_EQ(moved.dist[1], 100);

    CandidateList inserted = listOf({{'-', 300}});
    PromoteCandidate(inserted, 0x40A4, 0);
    ASSERT_EQ(inserted.count, 2);
    EXPECT_EQ(inserted.codes[0], 0x40A4);
    EXPECT_EQ(inserted.dist[0], 296);
    EXPECT_EQ(inserted.codes[1], '-');

    // A first distance below 4 gives 0, not a wrap to 65 533.
    CandidateList small = listOf({{'a', 2}, {'b', 9}});
    PromoteCandidate(small, 'b', 0);
    EXPECT_EQ(small.dist[0], 0);

    CandidateList full;
    full = CandidateList {};
    for (uint16_t i = 0; i < 10; ++i) {
        full.codes[i] = static_cast<uint16_t>('a' + i);
        full.dist[i] = static_cast<uint16_t>(10 * i + 10);
    }
    full.count = 10;
    PromoteCandidate(full, 'z', 0);
    EXPECT_EQ(full.count, 10);
    EXPECT_EQ(full.codes[0], 'z');
    EXPECT_EQ(full.codes[9], 'i'); // "j" fell off
    CandidateList same = listOf({{'a', 5}});
    PromoteCandidate(same, 'a', 0);
    EXPECT_EQ(same.dist[0], 5);
}

TEST(CjkPrototypeMatch, DistanceShiftsSaturateAndRejectFollowsTheFirst)
{
    CandidateList list = listOf({{'a', 500}, {'b', 65400}});
    ShiftCandidateDistances(list, 300);
    EXPECT_EQ(list.dist[0], 800);
    EXPECT_EQ(list.dist[1], 65535);
    // 800 - 600 leaves 200; the next shift would give -400 and stops at 1, not at 0 as a promotion
    // does.
    ShiftCandidateDistances(list, -600);
    EXPECT_EQ(list.dist[0], 200);
    ShiftCandidateDistances(list, -600);
    EXPECT_EQ(list.dist[0], 1);

    // The limit itself is still accepted: 2000 passes and 2001 is rejected. A list without
    // candidates counts as rejected.
    for (const auto& [first, rejected] : std::vector<std::pair<uint16_t, int32_t>> {{2000, 0}, {2001, 1}}) {
        CandidateList one = listOf({{'a', first}});
        SetRejected(one, 2000);
        EXPECT_EQ(one.reject, rejected) << first;
    }
    CandidateList empty {};
    SetRejected(empty, 2000);
    EXPECT_EQ(empty.reject, 1);
}

} // namespace
