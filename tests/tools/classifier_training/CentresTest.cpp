#include "tools/classifier_training/CoarseCentres.h"
#include "tools/classifier_training/KMedians.h"
#include "tools/classifier_training/SampleEditing.h"
#include "tools/classifier_training/ValueTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Pair = std::array<int16_t, 2>;

std::vector<TrainingPoint> pointsOf(const std::vector<Pair>& pairs)
{
    return std::vector<TrainingPoint>(pairs.begin(), pairs.end());
}

std::vector<Centre> sorted(std::vector<Centre> centres)
{
    std::sort(centres.begin(), centres.end());
    return centres;
}

TEST(KMediansTest, MedianIsTakenPerCoordinateAndIgnoresOutliers)
{
    const std::vector<Pair> pairs {{1, 50}, {2, 40}, {900, 30}, {3, -700}, {4, 10}};
    EXPECT_EQ(CoordinateMedian(pointsOf(pairs)), (Centre {3, 30}));
    EXPECT_EQ(CoordinateMedian(pointsOf({{7, -7}})), (Centre {7, -7}));
    EXPECT_TRUE(CoordinateMedian({}).empty());
}

// Three tight groups far apart, each with one stray point: whatever the seed, every group gets
// its own centre at its median, and the strays do not pull them (a mean would move).
TEST(KMediansTest, FindsTheMediansOfSeparateGroups)
{
    const std::vector<Pair> pairs {
        {0, 0}, {1, 0}, {2, 1}, {1, 2}, {1, 1}, {30, 40}, // group at (1, 1)
        {1000, 1000}, {1001, 1002}, {999, 1001}, {1000, 1001}, {1001, 999}, // (1000, 1001)
        {-800, 500}, {-801, 501}, {-799, 499}, {-800, 500}, {-760, 540}, // (-800, 500)
    };
    const std::vector<Centre> expected {{-800, 500}, {1, 1}, {1000, 1001}};
    for (uint64_t seed : {1ull, 0x5EEDull, 12345ull}) {
        Lcg random {seed};
        EXPECT_EQ(sorted(KMedians(pointsOf(pairs), 3, random)), expected) << seed;
    }
}

TEST(KMediansTest, NeverMoreCentresThanPoints)
{
    Lcg random {1};
    EXPECT_EQ(KMedians(pointsOf({{5, 5}, {9, 9}}), 10, random).size(), 2u);
    EXPECT_TRUE(KMedians({}, 3, random).empty());
    EXPECT_EQ(L1Distance(pointsOf({{3, -4}})[0], Centre {0, 0}), 7u);
}

// Class 0 lies round (0, 0) with one stray among class 1's, which is left out; a point halfway, or a
// little nearer class 1's centre (96 against 104), stays, and one at 92 against 108 goes. Class 2
// lies mostly among class 1's: left out so, it would lose its drawings, so it keeps them all.
TEST(SampleEditingTest, PointsClearlyNearerAnotherClassAreLeftOutUnlessTheirClassWouldLoseMost)
{
    const std::vector<Pair> pairs {
        {0, 0}, {1, 0}, {0, 1}, {90, 90}, {50, 50}, {52, 52}, {54, 54}, // class 0
        {100, 100}, {99, 101}, {101, 99}, // class 1
        {0, 200}, {95, 95}, {96, 96}, // class 2
    };
    const std::vector<uint16_t> classes {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    const std::vector<Centre> centres {{0, 0}, {100, 100}, {0, 200}};
    const std::vector<uint16_t> centreClasses {0, 1, 2};
    const std::vector<bool> kept = PointsNearTheirOwnCentres(pointsOf(pairs), classes, centres, centreClasses, 3);
    EXPECT_EQ(
        kept, (std::vector<bool> {true, true, true, false, true, true, false, true, true, true, true, true, true}));
    EXPECT_TRUE(PointsNearTheirOwnCentres({}, {}, centres, centreClasses, 3).empty());
    EXPECT_EQ(PointsNearTheirOwnCentres(pointsOf(pairs), classes, {}, {}, 3), std::vector<bool>(pairs.size(), true));
}

TEST(CoarseCentresTest, EachCentreListsTheClassesOfItsPoints)
{
    const std::vector<Pair> pairs {{0, 0}, {1, 1}, {2, 0}, {500, 500}, {501, 499}, {499, 500}, {0, 1}};
    const std::vector<uint16_t> classes {4, 2, 4, 7, 9, 7, 2};
    Lcg random {3};
    const CoarseCentres coarse = BuildCoarseCentres(pointsOf(pairs), classes, 2, random);
    ASSERT_EQ(coarse.centres.size(), 2u);
    ASSERT_EQ(coarse.classes.size(), 2u);
    const size_t low = coarse.centres[0][0] < 250 ? 0 : 1;
    EXPECT_EQ(coarse.centres[low], (std::vector<int16_t> {1, 1}));
    EXPECT_EQ(coarse.centres[1 - low], (std::vector<int16_t> {500, 500}));
    EXPECT_EQ(coarse.classes[low], (std::vector<uint16_t> {2, 4}));
    EXPECT_EQ(coarse.classes[1 - low], (std::vector<uint16_t> {7, 9}));
    EXPECT_TRUE(BuildCoarseCentres({}, {}, 4, random).centres.empty());
}

// Class 5 lies mostly at the first centre and once at the second, class 7 once at each (the first
// centre ranks first of equals): a round gives each class its next centre by number of samples, in
// class order, until the capacity is met.
TEST(CoarseCentresTest, WideningListsClassesUnderTheCentresOfTheirSamplesUpToTheCapacity)
{
    const std::vector<Pair> pairs {{1, 1}, {2, 2}, {99, 99}, {100, 100}, {1, 0}};
    const std::vector<uint16_t> classes {5, 5, 5, 7, 7};
    EXPECT_EQ(NearestCentre(pointsOf(pairs)[2], {{0, 0}, {100, 100}}), 1u);
    EXPECT_EQ(NearestCentre(pointsOf(pairs)[0], {{0, 0}, {0, 0}}), 0u);
    const auto widened = [&](size_t capacity) {
        CoarseCentres coarse {{{0, 0}, {100, 100}}, {{5}, {7}}};
        WidenClassLists(coarse, pointsOf(pairs), classes, capacity);
        return coarse.classes;
    };
    EXPECT_EQ(widened(2), (std::vector<std::vector<uint16_t>> {{5}, {7}}));
    EXPECT_EQ(widened(3), (std::vector<std::vector<uint16_t>> {{5, 7}, {7}}));
    EXPECT_EQ(widened(4), (std::vector<std::vector<uint16_t>> {{5, 7}, {5, 7}}));
    EXPECT_EQ(widened(100), (std::vector<std::vector<uint16_t>> {{5, 7}, {5, 7}}));
}

TEST(ValueTableTest, QuantilesAscendStrictlyAndStayInSixteenBits)
{
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"spread",
            [] {
                std::vector<double> v;
                for (int i = -5000; i <= 5000; i += 3)
                    v.push_back(i);
                return v;
            }()},
        {"all equal", std::vector<double>(1000, 42.0)},
        {"beyond 16 bits", {-90000.0, -40000.0, 0.0, 40000.0, 90000.0}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        const ValueTable table = QuantileValueTable(c.values);
        for (size_t i = 1; i < table.size(); ++i)
            ASSERT_LT(table[i - 1], table[i]) << c.name << " at " << i;
        EXPECT_GE(table.front(), -32767) << c.name;
        if (!c.values.empty()) {
            const auto [low, high] = std::minmax_element(c.values.begin(), c.values.end());
            EXPECT_EQ(table.front(), std::max(-32767.0, *low)) << c.name;
            if (*high < 32000) {
                EXPECT_LE(table.back(), std::max(*high, *low + 255)) << c.name;
            }
        }
    }
}

TEST(ValueTableTest, NearestEntryRoundsToTheCloserValueAndClampsAtTheEnds)
{
    ValueTable table {};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<int16_t>(10 * static_cast<int>(i) - 1000);
    struct Case {
        double value;
        uint8_t entry;
    };
    const Case cases[] = {
        {-1000, 0},
        {-5000, 0},
        {-996, 0},
        {-995, 0},
        {-994, 1},
        {0, 100},
        {4, 100},
        {6, 101},
        {1550, 255},
        {9999, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestTableEntry(table, c.value), c.entry) << c.value;
}

} // namespace
