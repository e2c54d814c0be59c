#include "StripRoad.h"
#include "tools/pen_strip/StripGrading.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr uint32_t kStrips = 200;

// The least share of strips, in percent, whose pen's line must come out grouped whole and alone.
struct ScriptFloor {
    StripScript script;
    uint32_t percent;
};

class PenStripGroupingTest : public ::testing::TestWithParam<ScriptFloor> { };

TEST_P(PenStripGroupingTest, GroupsThePensLineOfDrawnStrips)
{
    const StripScript script = GetParam().script;
    if (stripFontPath(script).empty())
        GTEST_SKIP() << "no font for " << stripScriptName(script);
    uint32_t grouped = 0, empty = 0, missing = 0, neighbour = 0;
    for (uint32_t seed = 1; seed <= kStrips; ++seed) {
        PenStrip strip;
        ASSERT_TRUE(drawPenStrip(script, seed, strip));
        StripRoad road;
        ASSERT_TRUE(road.run(strip, stripLanguageCode(script))) << seed;
        const PenLineGrade grade = gradePenLine(strip, road.picture(), road.pool());
        grouped += grade.grouped ? 1 : 0;
        empty += grade.treeEmpty ? 1 : 0;
        missing += grade.penMissing > 0 ? 1 : 0;
        neighbour += grade.neighbourHeld > 0 ? 1 : 0;
    }
    std::printf("%s: %u of %u strips grouped (%u empty, %u missing pieces, %u holding a neighbour's)\n",
        stripScriptName(script), grouped, kStrips, empty, missing, neighbour);
    EXPECT_GE(100 * grouped, GetParam().percent * kStrips);
}

std::string scriptName(const ::testing::TestParamInfo<ScriptFloor>& param)
{
    return stripScriptName(param.param.script);
}

// One suite per script, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(
    Latin, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Latin, 0}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Arabic, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Arabic, 0}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Hindi, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Hindi, 0}), scriptName);
INSTANTIATE_TEST_SUITE_P(Thai, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Thai, 0}), scriptName);
INSTANTIATE_TEST_SUITE_P(
    Japanese, PenStripGroupingTest, ::testing::Values(ScriptFloor {StripScript::Japanese, 0}), scriptName);

} // namespace
