// The Vietnamese module's own stages on small drawn cells: the horn found where a vowel touches the
// next letter, narrow dashes, spaces inside numbers, and the marked-letter rules (the slant of the
// mark above an i, the dot below a stroke).

#include "ocr/alpha/english_vietnamese/VietnameseStages.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/english_vietnamese/VietnameseWordSpaces.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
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
// Liberation Serif's d and đ at 20 px: the serif of the d reaches one column left of its stem, the
// bar of the đ three.
const std::vector<std::string> kSerifD = {".....###", "......##", "......##", "......##", "......##", "..######",
    ".#....##", "##....##", "##....##", "##....##", "##....##", "##....##", "###...##", ".####.##"};
const std::vector<std::string> kSerifBarredD
    = {".....###.", "......##.", "...######", "......##.", "......##.", "......##.", "..######.", ".#....##.",
        "##....##.", "##....##.", "##....##.", "##....##.", "###...##.", ".####.##."};

TEST(VietnameseStages, TheBarLeftOfTheStemTellsDFromBarredD)
{
    struct Case {
        const char* name;
        const std::vector<std::string>* art;
        char16_t first;
        char16_t second;
        bool italic;
        char16_t read;
    };
    const Case cases[] = {
        {"d read as barred d", &kSerifD, u'đ', u'd', false, u'd'},
        {"barred d read as d", &kSerifBarredD, u'd', u'đ', false, u'đ'},
        {"d kept", &kSerifD, u'd', u'đ', false, u'd'},
        {"barred d kept", &kSerifBarredD, u'đ', u'd', false, u'đ'},
        {"no d among the candidates", &kSerifD, u'đ', u'a', false, u'đ'},
        {"italic line", &kSerifD, u'đ', u'd', true, u'đ'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        LineNode* cell = drawn(line, c.first, 0, *c.art);
        cell->result.count = 2;
        cell->result.candidates[1] = VietnameseCodeToClass(c.second);
        cell->result.distances[1] = 1100;
        EXPECT_EQ(HasBarLeftOfStem(cell), c.art == &kSerifBarredD);
        ResolveBarredD(tables(), line.line, c.italic);
        EXPECT_EQ(read(cell), c.read);
    }
}

TEST(VietnameseStages, AnItalicLineTakesTheItalicLetterGapWhateverItsCells)
{
    // Five letters with gaps of 2, 2, 6 and 2 columns, W = 20: fewer than twice as many cells as
    // gaps. The italic rule gives a letter gap of 4 and a word gap of 5, so that the gap of 6 is a
    // space; the upright rule would take it for a letter gap (6).
    for (const bool vietnamese : {true, false}) {
        SCOPED_TRACE(vietnamese ? "module" : "frame");
        LineFixture line;
        int left = 0;
        for (const int gap : {0, 2, 2, 6, 2}) {
            left += gap;
            line.addCell(tables().classOf(u'a'), left, left + 7, 20);
            left += 8;
        }
        line.line->box = {0, 19, static_cast<int16_t>(left - 1), 0};
        LineRecognitionState state;
        const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables(), 2);
        const BitmapPTR image;
        const WordDictionary none;
        FirstFrameLinePass pass {kVietnameseModule, tables(), state, line.area, image, masks, 7, 2, none};
        pass.italic = true;
        ASSERT_TRUE(vietnamese ? PlaceVietnameseSpaceCells(pass, 20)
                               : InsertWordSpaces(tables(), line.line, line.area, 20, true));
        std::vector<int> spaces;
        int index = 0;
        for (const LineNode* n = line.line->firstChild; n != nullptr; n = n->next, ++index) {
            if (n->spaceFlag != 0)
                spaces.push_back(index);
        }
        EXPECT_EQ(spaces, vietnamese ? std::vector<int> {3} : std::vector<int> {});
        if (vietnamese)
            EXPECT_EQ(pass.letterGap, 4);
    }
}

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
