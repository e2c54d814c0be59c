// The first measures of an Arabic line's components, on drawn lines extracted as the driver
// extracts them: letter bodies against marks, the stroke width, gap spaces and the marks' size.

#include "ocr/alpha/frame2/arabic/ArabicComponentStages.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The drawing's components as the driver extracts them, sorted by left edge.
struct Extracted {
    LineWorkArea area;
    LabelMap labels;
    LineNode* line;

    explicit Extracted(std::initializer_list<const char*> art)
        : line(ExtractSortedLine(area, labels, *LineImage::fromArt(art)))
    {
        EXPECT_NE(line, nullptr);
    }
    ~Extracted() { ReleaseLineWorkArea(area); }

    // Each child as 'B' (body), 'm' (mark) or '_' (space), left to right.
    std::string roles() const
    {
        std::string out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->spaceFlag != 0 ? '_' : c->arabic.role == 1 ? 'B' : 'm');
        return out;
    }
};

// Two bodies with a stroke of 2 rows along their foot, a dot over the second, a dot under the first,
// and a full stop past the last body.
const std::initializer_list<const char*> kTwoWords {
    "..............................................",
    "......................##......................",
    "......................##......................",
    "..............................................",
    "..##..............##..........##..............",
    "..##..............##..........##..............",
    "..##..............##..........##..............",
    "..##..............##..........##..............",
    "..##..............##..........##..............",
    "..##..............##..........##..............",
    "..############....################............",
    "..############....################.......##...",
    "..........................................##...",
    "......##......................................",
    "......##......................................",
    "..............................................",
};

TEST(ArabicComponentRoles, BodiesMarksAndTheFullStopPastTheLastBody)
{
    Extracted e(kTwoWords);
    ClassifyArabicComponentRoles(e.line);
    // First body, the dot under it, the dot over the second, the second body, the full stop.
    EXPECT_EQ(e.roles(), "BmBmB");
}

TEST(ArabicComponentRoles, ADotStartingOverABodysLastColumnIsItsMark)
{
    // A teh's second dot hangs past its body: it shares the body's last column, so it is no lone
    // sign before the next word.
    Extracted e({
        "........................",
        ".........###............",
        ".........###............",
        "........................",
        ".#########.....#########",
        ".#########.....#########",
        ".#########.....#########",
        ".#########.....#########",
        ".#########.....#########",
        ".#########.....#########",
        "........................",
    });
    ClassifyArabicComponentRoles(e.line);
    EXPECT_EQ(e.roles(), "BmB");
}

TEST(ArabicComponentRoles, AShortBodyStandingWithinALongerOneIsAMark)
{
    // A stroke as high as half the line's mean stands inside a wide letter's columns: a sign in
    // its bowl, not a letter of its own.
    Extracted e({
        "................",
        "..##............",
        "..##............",
        "..##....##......",
        "..##....##......",
        "..##....##......",
        "..##....##......",
        "..##....##......",
        "..##............",
        "..##............",
        "..##............",
        "..############..",
        "..############..",
        "................",
    });
    ClassifyArabicComponentRoles(e.line);
    EXPECT_EQ(e.roles(), "Bm");
}

TEST(ArabicStrokeWidth, TheCommonestLowColumnOfAWideBody)
{
    Extracted e(kTwoWords);
    ClassifyArabicComponentRoles(e.line);
    EXPECT_EQ(MeasureArabicStrokeWidth(e.line, e.labels), 2);
    const LineNode* first = e.line->firstChild;
    ASSERT_EQ(first->arabic.topProfile.size(), 12U);
    EXPECT_EQ(first->arabic.topProfile[0], 11); // the upright's top row
    EXPECT_EQ(first->arabic.topProfile[5], 5);
    EXPECT_EQ(first->arabic.bottomProfile[5], 4);
}

TEST(ArabicStrokeWidth, NoWideBodyGivesTheLineHeightLessOne)
{
    Extracted e({
        "......",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "......",
    });
    ClassifyArabicComponentRoles(e.line);
    EXPECT_EQ(MeasureArabicStrokeWidth(e.line, e.labels), e.line->box.top - e.line->box.bottom);
}

TEST(ArabicGapSpaces, AGapGivesASpaceAndAnOverlapOfMoreThanFiveColumnsOneOfNoWidth)
{
    LineFixture f;
    f.add(0, 20, 9, 0);
    f.add(14, 20, 29, 0); // after a gap
    f.add(25, 20, 35, 0); // overlapping, 6 columns further
    f.add(33, 20, 39, 0); // overlapping, 4 columns further: no space
    for (LineNode* c = f.line->firstChild; c != nullptr; c = c->next)
        c->arabic.role = 1;
    ASSERT_TRUE(InsertArabicGapSpaces(f.area, f.line));
    std::vector<std::pair<int, int>> spaces;
    for (const LineNode* c = f.line->firstChild; c != nullptr; c = c->next)
        if (c->spaceFlag != 0)
            spaces.emplace_back(c->box.left, c->box.right);
    EXPECT_EQ(spaces, (std::vector<std::pair<int, int>> {{9, 14}, {29, 29}}));
    EXPECT_EQ(f.childCount(), 6);
}

TEST(ArabicMarkSize, MeansWithoutOutliersAndTheStrokeWithoutMarks)
{
    struct Case {
        std::vector<std::pair<int, int>> marks; // width, height
        int stroke;
        int width, height;
    };
    const std::vector<Case> cases {
        {{}, 3, 3, 3}, // no mark
        {{{4, 4}, {4, 4}, {5, 4}, {20, 4}}, 3, 4, 4}, // a long stroke left out
        {{{6, 6}, {6, 6}}, 3, 3, 3}, // too few marks as large as 1.5 strokes
        {{{8, 4}, {8, 4}, {8, 4}}, 3, 4, 4}, // all too long: the plain means, as high as wide
        {{{4, 5}, {4, 5}, {4, 5}}, 3, 4, 5},
    };
    for (const Case& c : cases) {
        LineFixture f;
        int16_t x = 0;
        for (const auto& [w, h] : c.marks) {
            f.add(x, static_cast<int16_t>(30 + h - 1), static_cast<int16_t>(x + w - 1), 30);
            x = static_cast<int16_t>(x + w + 4);
        }
        f.add(x, 40, static_cast<int16_t>(x + 30), 0)->arabic.role = 1;
        const ArabicMarkSize size = MeasureArabicMarkSize(f.line, c.stroke);
        EXPECT_EQ(size.width, c.width) << c.marks.size() << " marks";
        EXPECT_EQ(size.height, c.height) << c.marks.size() << " marks";
    }
}

} // namespace
