#include "StripRoad.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/pen_strip/StripGrading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kStrips = 200;

// The least shares of strips, in percent, whose kept line holds the pen's line whole and alone
// (grouped), whose kept line holds nothing of a neighbour (clean), and whose kept line is the pen's
// (chosen: most of the pen's line, less of a neighbour's).
struct ScriptFloor {
    StripScript script;
    uint32_t grouped;
    uint32_t clean;
    uint32_t chosen;
};

class PenStripGroupingTest : public ::testing::TestWithParam<ScriptFloor> { };

TEST_P(PenStripGroupingTest, GroupsThePensLineOfDrawnStrips)
{
    const StripScript script = GetParam().script;
    SKIP_UNLESS_INSTALLED(!stripFontPath(script).empty(), std::string("the font of ") + stripScriptName(script));
    uint32_t grouped = 0, empty = 0, missing = 0, neighbour = 0, chosen = 0;
    StripRoad road;
    for (uint32_t seed = 1; seed <= kStrips; ++seed) {
        PenStrip strip;
        ASSERT_TRUE(drawPenStrip(script, seed, strip));
        ASSERT_TRUE(road.run(strip, stripLanguageCode(script))) << seed;
        const PenLineGrade grade = gradePenLine(strip, road.picture(), road.pool());
        grouped += grade.grouped ? 1 : 0;
        chosen += grade.chosen ? 1 : 0;
        empty += grade.treeEmpty ? 1 : 0;
        missing += grade.penMissing > 0 ? 1 : 0;
        neighbour += grade.neighbourHeld > 0 ? 1 : 0;
    }
    std::printf("%s: %u of %u strips grouped, %u chosen (%u empty, %u missing pieces, %u holding a neighbour's)\n",
        stripScriptName(script), grouped, kStrips, chosen, empty, missing, neighbour);
    EXPECT_GE(100 * grouped, GetParam().grouped * kStrips);
    EXPECT_GE(100 * (kStrips - neighbour), GetParam().clean * kStrips);
    EXPECT_GE(100 * chosen, GetParam().chosen * kStrips);
}

std::string scriptName(const ::testing::TestParamInfo<ScriptFloor>& param)
{
    return stripScriptName(param.param.script);
}

// One suite per script, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(
    Latin, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Latin, 99, 99, 99}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Arabic, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Arabic, 97, 97, 98}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Hindi, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Hindi, 99, 100, 100}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Thai, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Thai, 99, 99, 99}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Japanese, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Japanese, 96, 98, 97}), scriptName);

} // namespace
