// The Hindi clean-up and box measures: fragments of the neighbouring lines along the bottom and top
// of the line box, the merging of two components, the large neighbour starting inside a piece, a
// box shrunk to its label, the first run of a label per column, the component count that sends a
// line to its gap repair, and that repair on a speckled line.

#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Box = std::array<int, 4>; // left, top, right, bottom

// The left columns of the components that stay when the fragments of a line of these boxes go.
std::vector<int> keptAfterFragments(std::initializer_list<Box> boxes, int32_t typicalHeight)
{
    LineFixture f;
    f.line->box = {INT16_MAX, 0, 0, INT16_MAX};
    for (const Box& b : boxes) {
        f.add(b[0], b[1], b[2], b[3]);
        f.line->box.left = static_cast<int16_t>(std::min<int>(f.line->box.left, b[0]));
        f.line->box.top = static_cast<int16_t>(std::max<int>(f.line->box.top, b[1]));
        f.line->box.right = static_cast<int16_t>(std::max<int>(f.line->box.right, b[2]));
        f.line->box.bottom = static_cast<int16_t>(std::min<int>(f.line->box.bottom, b[3]));
    }
    EXPECT_TRUE(RemoveAdjacentLineFragments(f.area, f.line, 1, typicalHeight));
    return f.lefts();
}

TEST(HindiLineFragments, ThinRunsApartFromTheTextGoBandByBand)
{
    struct Case {
        const char* what;
        std::vector<int> kept;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a run along the bottom under a blank row goes; where a letter reaches down nothing goes",
            keptAfterFragments({{0, 39, 30, 10}, {40, 3, 55, 0}, {110, 39, 130, 0}, {140, 3, 160, 0}}, 30),
            {0, 110, 140}},
        {"a wide flat sign between two close neighbours stays",
            keptAfterFragments({{10, 39, 30, 6}, {35, 3, 59, 0}, {65, 39, 85, 6}}, 30), {10, 35, 65}},
        {"the same sign under neighbours further than a quarter of the glyph height goes",
            keptAfterFragments({{10, 39, 30, 6}, {35, 3, 59, 0}, {65, 39, 85, 6}}, 10), {10, 65}},
        {"a run along the top over two blank rows goes",
            keptAfterFragments({{0, 30, 40, 0}, {50, 39, 70, 36}, {75, 30, 99, 0}}, 30), {0, 75}},
        {"one blank row under a top run is not enough",
            keptAfterFragments({{0, 30, 40, 0}, {50, 39, 70, 32}, {75, 30, 99, 0}}, 30), {0, 50, 75}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, c.expected) << c.what;
    LineFixture empty;
    EXPECT_FALSE(RemoveAdjacentLineFragments(empty.area, empty.line, 1, 30));
    EXPECT_FALSE(RemoveAdjacentLineFragments(empty.area, nullptr, 1, 30));
}

// A label map of 12 x 8 with the given label on the listed pixels.
LabelMap labelsWith(int32_t label, std::initializer_list<std::pair<int, int>> pixels)
{
    LabelMap labels;
    EXPECT_TRUE(labels.allocate(12, 8));
    for (const auto& [x, y] : pixels)
        labels.at(x, y) = label;
    return labels;
}

TEST(HindiBoxMeasures, MergingShrinkingAndColumnRuns)
{
    LabelMap labels = labelsWith(5, {{2, 1}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {6, 6}});
    labels.at(9, 2) = 7;
    LineNode keeper {};
    keeper.labelId = 5;
    keeper.pixelCount = 6;
    keeper.box = {0, 7, 7, 0};
    ASSERT_TRUE(ShrinkBoxToLabel(labels, &keeper));
    EXPECT_EQ((Box {keeper.box.left, keeper.box.top, keeper.box.right, keeper.box.bottom}), (Box {2, 6, 6, 1}));
    LineNode elsewhere = keeper;
    elsewhere.labelId = 7;
    EXPECT_FALSE(ShrinkBoxToLabel(labels, &elsewhere));
    EXPECT_EQ(elsewhere.box.left, 2);

    // Column 3 runs from row 1 up to row 4; seen from the top, column 6's run reaches the box's top.
    std::array<int16_t, 10> runs {};
    const LineBox columns {2, 6, 6, 1};
    ProfileColumnsOfLabel(labels, &keeper, columns, ColumnRunFrom::Bottom, runs.data());
    EXPECT_EQ(runs, (std::array<int16_t, 10> {1, 4, -1, -1, 6, 1, 1, -1, -1, 6}));
    ProfileColumnsOfLabel(labels, &keeper, columns, ColumnRunFrom::Top, runs.data());
    EXPECT_EQ(runs, (std::array<int16_t, 10> {1, 4, -1, -1, 6, 1, 1, -1, -1, 6}));

    LineNode absorbed {};
    absorbed.labelId = 7;
    absorbed.pixelCount = 1;
    absorbed.box = {9, 2, 9, 2};
    MergeHindiComponent(&keeper, &absorbed, labels);
    EXPECT_EQ(labels.at(9, 2), 5);
    EXPECT_EQ(keeper.pixelCount, 7);
    EXPECT_EQ((Box {keeper.box.left, keeper.box.top, keeper.box.right, keeper.box.bottom}), (Box {2, 6, 9, 1}));
}

TEST(HindiBoxMeasures, TheFirstLargeOverlappingNeighbourEndsTheSearch)
{
    LineFixture f;
    LineNode* n = f.add(0, 20, 20, 0);
    f.add(5, 4, 7, 2); // small: passed over
    LineNode* inside = f.add(10, 18, 30, 2);
    EXPECT_EQ(FindLargeNodeStartingInside(n, 20), inside);
    LineFixture g;
    LineNode* m = g.add(0, 20, 20, 0);
    g.add(25, 18, 45, 2); // large and overlapping, but starting beyond m
    g.add(10, 18, 30, 2);
    EXPECT_EQ(FindLargeNodeStartingInside(m, 20), nullptr);
}

TEST(HindiBoxMeasures, MoreThan1024ComponentsFailAndACrowdedLineIsRepaired)
{
    std::vector<LineNode> nodes(1025);
    LineNode line {};
    line.box = {0, 3, 32000, 0};
    line.firstChild = nodes.data();
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        nodes[i].next = &nodes[i + 1];
    EXPECT_EQ(CheckComponentCount(&line), GapRepairNeed::TooManyComponents);
    nodes[1022].next = nullptr;
    EXPECT_EQ(CheckComponentCount(&line), GapRepairNeed::None);
    line.box.right = 200; // 1,023 components on 201 columns
    EXPECT_EQ(CheckComponentCount(&line), GapRepairNeed::Repair);

    // Ten hollow squares on 60 columns trip the repair: their holes are filled in the image and
    // the line is read from it.
    LineImage image(60, 8);
    for (int s = 0; s < 10; ++s) {
        for (int x = 6 * s; x < 6 * s + 3; ++x) {
            for (int y = 2; y < 5; ++y) {
                if (x != 6 * s + 1 || y != 3)
                    image.setBlack(x, y);
            }
        }
    }
    OcrEngineState state;
    InstallSecondFrameModules(state);
    LineRecognizerModule* module = state.values.lineModules[static_cast<size_t>(EngineRecognizer::Hindi)];
    LineResultBlock block {};
    EXPECT_EQ(module->recognizeLine(block, 7, 2, image.bitmap), 1);
    EXPECT_EQ(image.row(3)[0] & 0x40, 0) << "the first square's hole is ink";
}

} // namespace
