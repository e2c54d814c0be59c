// The ink components of a byte bitmap: joined at corners and through later rows, a run that joins two
// keeping the first one it meets (its label and its place in the order, which the CJK shape tests
// read), a label map that agrees with the records, and more components than a byte can number.

#include "ocr/image/BitmapComponents.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Rows as written, '#' ink; row 0 is the first written.
std::vector<uint8_t> bits(std::initializer_list<std::string_view> rows, int32_t& w, int32_t& h)
{
    w = static_cast<int32_t>(rows.begin()->size());
    h = static_cast<int32_t>(rows.size());
    std::vector<uint8_t> out;
    for (const std::string_view r : rows) {
        for (const char c : r)
            out.push_back(c == '#' ? 1 : 0);
    }
    return out;
}

// left, firstRow, right, lastRow, label, pixels
using Record = std::array<int32_t, 6>;

Record recordOf(const BitmapInkComponent& c)
{
    return {c.left, c.firstRow, c.right, c.lastRow, c.label, c.pixels};
}

struct LabellingCase {
    const char* name;
    std::initializer_list<std::string_view> rows;
    std::vector<Record> components;
};

TEST(BitmapComponents, RunsJoinAtCornersAndThroughLaterRows)
{
    const LabellingCase cases[] = {
        // The U is started as components 1 and 2 and joined into 1 by its bottom run; the speck at
        // the right touches the stroke below it at a corner (3); the last speck stands alone (4).
        {"a U, a hooked stroke and a speck",
            {"#...#..#", //
                "#...#.#.", //
                "#####.#.", //
                "......#.", //
                ".#......"},
            {{0, 0, 4, 2, 1, 9}, {6, 0, 7, 3, 3, 4}, {1, 4, 1, 4, 4, 1}}},
        // The U's bottom run touches its left arm at a corner; the dots of rows 2 and 3 do too.
        {"a U joined at a corner, a dot and a diagonal pair",
            {"#...#..#", //
                "#...#...", //
                ".####..#", //
                "......#."},
            {{0, 0, 4, 2, 1, 8}, {7, 0, 7, 0, 3, 1}, {6, 2, 7, 3, 4, 2}}},
        // The bottom run meets the left arm (3) before the right one (1, started first): the joined
        // component is 3 and comes after the dot (2).
        {"a join kept by the later component",
            {"....#..#", //
                "#...#...", //
                "#####..."},
            {{7, 0, 7, 0, 2, 1}, {0, 0, 4, 2, 3, 8}}},
    };
    for (const LabellingCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t w = 0;
        int32_t h = 0;
        const std::vector<uint8_t> b = bits(c.rows, w, h);
        std::vector<BitmapInkComponent> components;
        std::vector<int32_t> labels;
        ASSERT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels), static_cast<int>(c.components.size()));
        std::vector<Record> found;
        for (const BitmapInkComponent& component : components)
            found.push_back(recordOf(component));
        EXPECT_EQ(found, c.components);
        // Every pixel carries the label of the component holding it, inside that component's box.
        ASSERT_EQ(labels.size(), b.size());
        for (const BitmapInkComponent& component : components) {
            int32_t labelled = 0;
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    if (labels[static_cast<size_t>(y * w + x)] != component.label)
                        continue;
                    ++labelled;
                    EXPECT_TRUE(x >= component.left && x <= component.right && y >= component.firstRow
                        && y <= component.lastRow)
                        << x << "," << y;
                }
            }
            EXPECT_EQ(labelled, component.pixels) << component.label;
        }
        for (size_t i = 0; i < b.size(); ++i)
            EXPECT_EQ(labels[i] != 0, b[i] != 0) << i;
    }
    EXPECT_TRUE(RunsOverlapOrTouch(0, 2, 3, 5)) << "a corner";
    EXPECT_FALSE(RunsOverlapOrTouch(0, 2, 4, 5));
}

TEST(BitmapComponents, ThreeHundredSpecksKeepThreeHundredLabels)
{
    const int32_t w = 40;
    const int32_t h = 30;
    std::vector<uint8_t> b(static_cast<size_t>(w * h), 0);
    for (int32_t y = 0; y < h; y += 2) {
        for (int32_t x = 0; x < w; x += 2)
            b[static_cast<size_t>(y * w + x)] = 1;
    }
    std::vector<BitmapInkComponent> components;
    std::vector<int32_t> labels;
    ASSERT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels), 300);
    std::set<int32_t> seen;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] != 0) {
            EXPECT_NE(labels[i], 0) << i;
            seen.insert(labels[i]);
        }
    }
    EXPECT_EQ(seen.size(), 300U) << "the 256th speck is no background";
    EXPECT_EQ(components.back().label, 300);
}

TEST(BitmapComponents, AnEmptyBitmapHasNone)
{
    const std::vector<uint8_t> b(12, 0);
    std::vector<BitmapInkComponent> components {BitmapInkComponent {}};
    std::vector<int32_t> labels;
    EXPECT_EQ(LabelBitmapComponents(b.data(), 4, 3, components, labels), 0);
    EXPECT_TRUE(components.empty());
    EXPECT_EQ(LabelBitmapComponents(nullptr, 4, 3, components, labels), 0);
    EXPECT_EQ(LabelBitmapComponents(b.data(), 0, 3, components, labels), 0);
    EXPECT_TRUE(labels.empty());
}

// Four neighbours join only through an edge: a diagonal step parts two components.
TEST(BitmapComponents, FourNeighboursJoinOnlyThroughAnEdge)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> rows;
        int eight;
        int four;
    };
    const Case cases[] = {
        {"a diagonal step", {"#.", ".#"}, 1, 2},
        {"a row and a column meeting", {"##", "#."}, 1, 1},
        {"a cross of diagonal steps", {"#.#", ".#.", "#.#"}, 1, 5},
    };
    for (const Case& c : cases) {
        int32_t w = 0;
        int32_t h = 0;
        const std::vector<uint8_t> b = bits(c.rows, w, h);
        std::vector<BitmapInkComponent> components;
        std::vector<int32_t> labels;
        EXPECT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels), c.eight) << c.name;
        EXPECT_EQ(LabelBitmapComponents(b.data(), w, h, components, labels, BitmapConnectivity::Four), c.four)
            << c.name;
        EXPECT_EQ(static_cast<int>(components.size()), c.four) << c.name;
    }
}

} // namespace
