// The Vietnamese module's own stages on small drawn cells: the horn found where a vowel touches the
// next letter, narrow dashes, spaces inside numbers, and the marked-letter rules (the slant of the
// mark above an i, the dot below a stroke).

#include "ocr/alpha/english_vietnamese/VietnameseStages.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const ClassTables& tables()
{
    return vietnameseModule().tables();
}

// A cell of the given class drawn from text art ('#' ink, top row first) at a column.
LineNode* drawn(LineFixture& line, char16_t c, int left, const std::vector<std::string>& rows)
{
    const auto h = static_cast<int>(rows.size());
    const auto w = static_cast<int>(rows.front().size());
    LineNode* cell = line.add(left, h - 1, left + w - 1, 0);
    cell->cellBitmap = new uint8_t[static_cast<size_t>(w * h)];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            cell->cellBitmap[(h - 1 - y) * w + x]
                = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? 0 : 255;
    }
    cell->result.count = 1;
    cell->result.candidates[0] = VietnameseCodeToClass(c);
    cell->result.distances[0] = 1000;
    return cell;
}

char16_t read(const LineNode* cell)
{
    return static_cast<char16_t>(tables().classCodes[cell->result.candidates[0]]);
}

// A "u" whose upper right runs into an "n" beside it.
void drawUAndN(LineFixture& line, int gap)
{
    drawn(line, u'u', 0,
        {"#....##", "#....##", "#....#.", "#....#.", "#....#.", "#....#.", "#....#.", "#....#.", "#....#.", ".####.."});
    drawn(line, u'n', 7 + gap,
        {"##.....", "##.....", "#.###..", "##...#.", "#....#.", "#....#.", "#....#.", "#....#.", "#....#.", "#....#."});
}

TEST(VietnameseStages, AVowelTouchingTheNextLetterAtTheHornIsHorned)
{
    LineFixture touching;
    drawUAndN(touching, 0);
    MarkHornedVowels(tables(), touching.line);
    EXPECT_EQ(read(touching.line->firstChild), u'ư');

    LineFixture apart;
    drawUAndN(apart, 2);
    MarkHornedVowels(tables(), apart.line);
    EXPECT_EQ(read(apart.line->firstChild), u'u');
}

// Cells of the lines above and below are taken off a line of 30 rows or more; a line whose ink lies
// so high in its image that its rows pass the last bucket loses nothing (and reads no bucket past
// the table).
TEST(VietnameseStages, CellsOfTheNeighbouringLinesAreTakenOff)
{
    struct Case {
        const char* name;
        int base; // the bottom row of the line's letters
        int letterTop;
        bool fragments; // a piece of the line below and of the line above
        int expectedCells;
    };
    for (const Case& c :
        {Case {"fragments_of_both_lines", 12, 30, true, 11}, {"rows_past_the_last_bucket", 100, 130, false, 10}}) {
        SCOPED_TRACE(c.name);
        // The cells in the order of their left columns, as the pipeline keeps them.
        std::vector<LineBox> boxes;
        auto box = [](int left, int top, int right, int bottom) {
            return LineBox {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                static_cast<int16_t>(bottom)};
        };
        for (int i = 0; i < 10; ++i)
            boxes.push_back(box(10 + 12 * i, c.letterTop, 20 + 12 * i, c.base));
        if (c.fragments) {
            boxes.push_back(box(0, c.base - 7, 8, c.base - 10)); // the line below's ascender
            boxes.push_back(box(72, c.letterTop + 10, 78, c.letterTop + 6)); // a tone left apart, over its letter
            boxes.push_back(box(90, c.letterTop + 17, 98, c.letterTop + 14)); // the line above's descender
        }
        std::stable_sort(
            boxes.begin(), boxes.end(), [](const LineBox& a, const LineBox& b) { return a.left < b.left; });
        LineFixture line;
        for (const LineBox& b : boxes)
            line.add(b.left, b.top, b.right, b.bottom);
        int bottom = 32767;
        int top = -32768;
        for (const LineNode* n = line.line->firstChild; n != nullptr; n = n->next) {
            bottom = std::min<int>(bottom, n->box.bottom);
            top = std::max<int>(top, n->box.top);
        }
        line.line->box = LineBox {0, static_cast<int16_t>(top), 100, static_cast<int16_t>(bottom)};
        DropCellsBelowBaseBand(line.area, line.line);
        DropCellsAboveTopBand(line.area, line.line);
        EXPECT_EQ(line.childCount(), c.expectedCells);
    }
}

TEST(VietnameseStages, AStrayDotOnTheImagesBottomEdgeGoesAndADotBelowStays)
{
    LineFixture line;
    line.add(0, 30, 10, 8);
    line.add(12, 3, 14, 0);
    line.add(16, 4, 18, 1);
    line.line->box = LineBox {0, 30, 18, 0};
    DropBottomEdgeStrayDots(line.area, line.line);
    EXPECT_EQ(line.lefts(), (std::vector<int> {0, 16}));
}

TEST(VietnameseStages, ANarrowDashIsASpaceBetweenWordsAndGoneBeforeOne)
{
    LineFixture line;
    line.addCell(VietnameseCodeToClass(u'a'), 0, 19);
    LineNode* dash = line.addCell(VietnameseCodeToClass(u'-'), 24, 26);
    line.addCell(VietnameseCodeToClass(u'b'), 30, 49);
    line.addCell(0, 50, 59, 10, true);
    line.addCell(VietnameseCodeToClass(u'-'), 60, 62);
    line.addCell(VietnameseCodeToClass(u'c'), 66, 85);
    TurnNarrowDashesIntoSpaces(tables(), line.area, line.line);
    EXPECT_EQ(dash->spaceFlag, 1);
    EXPECT_EQ(dash->box.left, 20);
    EXPECT_EQ(dash->box.right, 29);
    EXPECT_EQ(line.lefts(), (std::vector<int> {0, 20, 30, 50, 66}));
}

TEST(VietnameseStages, SpacesInsideNumbersAreTakenOut)
{
    struct Case {
        const char* name;
        std::u16string text; // "_" the space
        int spaceWidth;
        bool removed;
    };
    const int H = 20;
    for (const Case& c : {Case {"digit_and_one", u"2_1", 9, true}, {"wide_space_stays", u"2_1", 10, false},
             {"one_and_digit", u"1_5", 9, true}, {"digits_without_one", u"2_3", 5, false},
             {"point_of_a_number", u"2._1", 9, true}, {"beside_a_dash", u"a_-", 19, true},
             {"wide_beside_a_dash", u"a_-", 20, false}}) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        int column = 0;
        LineNode* space = nullptr;
        for (const char16_t unit : c.text) {
            const int width = unit == u'_' ? c.spaceWidth : 10;
            LineNode* cell = line.addCell(
                unit == u'_' ? uint16_t {0} : VietnameseCodeToClass(unit), column, column + width - 1, H, unit == u'_');
            space = unit == u'_' ? cell : space;
            column += width;
        }
        RemoveSpacesInNumbers(tables(), line.area, line.line, H);
        EXPECT_EQ(line.childCount(), static_cast<int>(c.text.size()) - (c.removed ? 1 : 0));
    }
}

// An i whose mark above is an acute, a grave or a dot, and an l with a mark set apart above it.
TEST(VietnameseMarkRules, TheMarkAboveAnITellsItsTone)
{
    const std::vector<std::string> stem(12, "..##..");
    struct Case {
        const char* name;
        char16_t first;
        std::vector<std::string> mark;
        char16_t expected;
    };
    for (const Case& c : {Case {"acute", u'i', {"....##", "...##.", "..##..", ".##...", "......"}, u'í'},
             {"grave", u'i', {"##....", ".##...", "..##..", "...##.", "......"}, u'ì'},
             {"dot", u'i', {"..##..", "..##..", "......", "......", "......"}, u'i'},
             {"l_with_an_acute", u'l', {"....##", "...##.", "..##..", ".##...", "......"}, u'í'}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = c.mark;
        rows.insert(rows.end(), stem.begin(), stem.end());
        LineFixture drawnLine;
        LineNode* letter = drawn(drawnLine, c.first, 0, rows);
        ResolveVietnameseMarkedLetters(tables(), drawnLine.line, false, nullptr);
        EXPECT_EQ(read(letter), c.expected);
        // The italic flag keeps the slant rules out.
        letter->result.candidates[0] = VietnameseCodeToClass(c.first);
        ResolveVietnameseMarkedLetters(tables(), drawnLine.line, true, nullptr);
        EXPECT_EQ(read(letter), c.first);
    }
}

// A small vowel read with one tone takes the close candidate whose tone its mark's slant shows; a
// plain circumflex whose mark is lopsided (a tone joined to it) takes its toned candidate; a
// circumflex with an acute or a hook above the one the right edge of its mark shows.
TEST(VietnameseMarkRules, TheSlantAndSymmetryOfTheMarkSettleTheTone)
{
    const std::vector<std::string> body
        = {"..####..", ".#....#.", "......#.", "..#####.", ".#....#.", ".#....#.", ".#...##.", "..###.#."};
    struct Case {
        const char* name;
        char16_t first;
        char16_t second;
        std::vector<std::string> mark;
        char16_t expected;
    };
    for (const Case& c : {Case {"grave_read_as_acute", u'á', u'à',
                              {"..##....", "...##...", "....##..", ".....##.", "........", "........"}, u'à'},
             {"acute_stays_acute", u'á', u'à', {".....##.", "....##..", "...##...", "..##....", "........", "........"},
                 u'á'},
             {"symmetric_circumflex", u'â', u'ầ',
                 {"........", "........", "...##...", "..#..#..", ".#....#.", "........"}, u'â'},
             {"circumflex_with_a_grave", u'â', u'ầ',
                 {"....##..", ".....##.", "...##.##", "..#..#..", ".#....#.", "........"}, u'ầ'},
             // Beside a circumflex, a hook's curl reaches further right below its top row; an
             // acute's top row is its rightmost.
             {"hook_read_as_acute", u'ấ', u'ẩ',
                 {"....##..", "......##", ".....##.", "...##...", "..#..#..", ".#....#."}, u'ẩ'},
             {"acute_stays_acute", u'ấ', u'ẩ', {"......##", ".....##.", "...##.#.", "..#..#..", ".#....#.", "........"},
                 u'ấ'},
             {"acute_read_as_hook", u'ổ', u'ố',
                 {"......##", ".....##.", "...##.#.", "..#..#..", ".#....#.", "........"}, u'ố'}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = c.mark;
        for (int i = 0; i < 4; ++i) // cells tall enough for the symmetry test
            rows.insert(rows.end(), body.begin(), body.end());
        LineFixture line;
        LineNode* letter = drawn(line, c.first, 0, rows);
        letter->result.count = 2;
        letter->result.candidates[1] = VietnameseCodeToClass(c.second);
        letter->result.distances[1] = 1100;
        ResolveVietnameseMarkedLetters(tables(), line.line, false, nullptr);
        EXPECT_EQ(read(letter), c.expected);
    }
}

TEST(VietnameseMarkRules, AStrokeWithADotBelowIsDottedI)
{
    LineFixture line;
    LineNode* i = drawn(line, u'i', 0, {"##", "..", "##", "##", "##", "##", "##", "##", "..", "##"});
    LineNode* bang = drawn(line, u'!', 4, {"##", "..", "##", "##", "##", "##", "##", "##", "..", "##"});
    LineNode* between = drawn(line, u'!', 8, {"##", "##", "##", "##", "##", "##", "##", "##", "..", "##"});
    line.addCell(VietnameseCodeToClass(u'N'), 12, 20);
    LineNode* alone = drawn(line, u'!', 30, {"##", "##", "##", "##", "##", "##", "##", "##", "..", "##"});
    ResolveVietnameseMarkedLetters(tables(), line.line, false, nullptr);
    EXPECT_EQ(read(i), u'ị');
    EXPECT_EQ(read(bang), u'ị');
    EXPECT_EQ(read(between), u'Ị'); // between letters, one a capital
    EXPECT_EQ(read(alone), u'!');
    EXPECT_TRUE(HasGapInLowerHalf(alone));
    EXPECT_FALSE(HasGapInUpperHalf(alone));
    EXPECT_TRUE(HasTopMarkGap(i));
    EXPECT_FALSE(HasTopMarkGap(alone));
}

} // namespace
