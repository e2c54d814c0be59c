// The marked-letter rules that read the shape of the mark: the acute above a against a tilde or a
// circumflex, an acute alone against one beside a circumflex, the circumflex's roof against a tilde,
// the tone over a breve or a circumflex in small print, the thinning, and a cell read again thinned
// by the module's classifier.

#include "ocr/alpha/english_vietnamese/VietnameseAccentShapes.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/english_vietnamese/VietnameseStackedMarks.h"
#include "ocr/alpha/english_vietnamese/VietnameseThinning.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const ClassTables& tables()
{
    return vietnameseModule().tables();
}

// A body of eight rows under a blank row, with the mark above it (top row first).
std::vector<std::string> withBody(std::vector<std::string> mark)
{
    const std::string blank(mark.front().size(), '.');
    mark.push_back(blank);
    for (int i = 0; i < 8; ++i)
        mark.push_back(i == 0 || i == 7 ? ".######." : "#......#");
    return mark;
}

// A cell drawn from text art ('#' ink, top row first), read as the given candidates at 1000, 1100 ...
LineNode* drawn(LineFixture& line, const std::vector<std::string>& rows, std::u16string_view candidates = u"a")
{
    const auto h = static_cast<int>(rows.size());
    const auto w = static_cast<int>(rows.front().size());
    LineNode* cell = line.add(0, h - 1, w - 1, 0);
    cell->cellBitmap = new uint8_t[static_cast<size_t>(w * h)];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            cell->cellBitmap[(h - 1 - y) * w + x]
                = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? 0 : 255;
    }
    cell->result.count = static_cast<uint8_t>(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k) {
        cell->result.candidates[k] = VietnameseCodeToClass(candidates[k]);
        cell->result.distances[k] = static_cast<uint16_t>(1000 + 100 * k);
    }
    return cell;
}

const std::vector<std::string> kAcute = {".....##.", "....##..", "...##...", "..##...."};
const std::vector<std::string> kAcuteRight = {"......##", ".....##.", ".....#..", "........"};
const std::vector<std::string> kTilde = {"..##...#", ".#..#..#", "#....##."};
const std::vector<std::string> kCircumflex = {"...##...", "..#..#..", ".#....#.", "#......#"};

TEST(VietnameseAccentShapes, EachTypeTellsItsMark)
{
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        AccentShape type;
        int expected;
    };
    for (const Case& c : {Case {"acute_above_a", kAcute, AccentShape::AcuteAboveA, 1},
             {"tilde_is_no_acute", kTilde, AccentShape::AcuteAboveA, 2},
             {"circumflex_is_no_acute", kCircumflex, AccentShape::AcuteAboveA, 2},
             {"acute_alone", kAcute, AccentShape::AcuteAlone, 1},
             {"acute_right_of_the_middle_is_not_alone", kAcuteRight, AccentShape::AcuteAlone, 2},
             {"acute_right_of_the_middle_beside_a_circumflex", kAcuteRight, AccentShape::AcuteBesideCircumflex, 1},
             {"acute_alone_is_not_beside_a_circumflex", kAcute, AccentShape::AcuteBesideCircumflex, 2},
             {"circumflex_roof", kCircumflex, AccentShape::Circumflex, 1},
             {"tilde_is_no_roof", kTilde, AccentShape::Circumflex, 2}}) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        LineNode* cell = drawn(line, withBody(c.mark));
        const std::vector<uint8_t> before(cell->cellBitmap, cell->cellBitmap + cell->box.width() * cell->box.height());
        EXPECT_EQ(TestAccentShape(cell, c.type), c.expected);
        // The walk leaves the bitmap as it found it.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), cell->cellBitmap));
    }
    // No mark in the top quarter: no shape.
    LineFixture line;
    LineNode* bare = drawn(line, {"........", "........", "........", ".######.", "#......#", ".######."});
    EXPECT_EQ(TestAccentShape(bare, AccentShape::AcuteAboveA), 2);
}

TEST(VietnameseAccentShapes, TheUpperMarkBandStartsAtTheFirstThinRowAboveTheMiddle)
{
    LineFixture line;
    // Rows from the top: a mark of three rows, a thin neck, a full body.
    LineNode* cell = drawn(line,
        {"..####..", ".#....#.", "#......#", "...#....", "########", "########", "########", "########", "########",
            "########"});
    int32_t bottom = 0;
    int32_t left = 3;
    int32_t right = 3;
    ASSERT_TRUE(FindUpperMarkBand(cell, 9, bottom, left, right));
    EXPECT_EQ(bottom, 6); // the neck
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 7);
    LineFixture solid;
    LineNode* full = drawn(solid, std::vector<std::string>(6, "####"));
    EXPECT_FALSE(FindUpperMarkBand(full, 5, bottom, left, right));
    EXPECT_EQ(bottom, -1);
}

// ã or â with a close á, and é with a close ế, take them by the acute's shape; ã with a close â by
// the roof of its mark; a candidate too far behind, or the italic flag for é, keeps the first.
TEST(VietnameseAccentShapes, TheMarkRulesTakeTheCandidateTheShapeShows)
{
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        std::u16string_view candidates;
        uint16_t secondDistance;
        bool italic;
        char16_t expected;
    };
    for (const Case& c : {Case {"a_tilde_with_an_acute", kAcute, u"ãá", 1100, false, u'á'},
             {"a_circumflex_with_an_acute", kAcute, u"âá", 1100, false, u'á'},
             {"acute_too_far_behind", kAcute, u"ãá", 1150, false, u'ã'},
             {"a_tilde_stays", kTilde, u"ãá", 1100, false, u'ã'},
             {"e_acute_beside_a_circumflex", kAcuteRight, u"éế", 1100, false, u'ế'},
             {"e_acute_italic", kAcuteRight, u"éế", 1100, true, u'é'},
             {"a_tilde_with_a_roof", kCircumflex, u"ãâ", 1150, false, u'â'},
             {"a_tilde_with_a_tilde", kTilde, u"ãâ", 1150, false, u'ã'}}) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        LineNode* cell = drawn(line, withBody(c.mark), c.candidates);
        cell->result.distances[1] = c.secondDistance;
        ResolveVietnameseMarkedLetters(tables(), line.line, c.italic, nullptr);
        EXPECT_EQ(tables().classCodes[cell->result.candidates[0]], c.expected);
    }
}

// The marks above a small vowel at 20 px in the serif face, where the tone runs into the breve or
// the circumflex under it: the vowel mark by the legs of the lowest row, the tone by the top row.
TEST(VietnameseStackedMarks, TheTopRowTellsTheToneAndTheLowestRowTheVowelMark)
{
    using Mark = std::vector<std::string>;
    const std::pair<Mark, StackedMarks> cases[] = {
        {{".....##.", "..#####.", ".####...", ".#...#.."}, {true, StackedTone::RightOfCentre}}, // hook beside ^
        {{".###....", "..####..", "..###...", ".#...#.."}, {true, StackedTone::Tilde}}, // tilde over ^
        {{"..##..#.", "...###..", "...###..", "..#..##."}, {true, StackedTone::Tilde}}, // in two runs
        {{"..###...", ".#####..", ".#....#."}, {true, StackedTone::None}}, // bare circumflex
        {{"...##...", ".#.###..", ".##.##..", "..###..."}, {false, StackedTone::Acute}}, // acute over breve
        {{"..#.....", ".#.#.#..", ".##.##..", "..###..."}, {false, StackedTone::Grave}}, // grave over breve
        {{"...#....", ".#.#.#..", ".##.##..", "..###..."}, {false, StackedTone::HookAbove}}, // hook over breve
        {{".###....", "..####..", ".#.###..", "..###..."}, {false, StackedTone::Tilde}}, // tilde over breve
        {{".#...#..", ".#####..", "..###..."}, {false, StackedTone::None}}, // bare breve
        {{".##...#.", "..###...", "#...##.."}, {false, StackedTone::Tilde}}, // tilde alone
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [mark, expected] = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        LineFixture line;
        const StackedMarks marks = ReadStackedMarks(drawn(line, withBody(mark)));
        EXPECT_EQ(marks.hat, expected.hat);
        EXPECT_EQ(marks.tone, expected.tone);
    }
    LineFixture line;
    EXPECT_EQ(ReadStackedMarks(drawn(line, withBody({"........"}))).tone, StackedTone::Unknown);
}

// A small ă â ê ô read with the wrong marks takes the close candidate of its vowel whose marks the
// cell shows; one whose marks agree, or whose candidate is far, stays.
TEST(VietnameseStackedMarks, TheMarkedLetterRulesTakeTheCandidateTheMarksShow)
{
    const std::vector<std::string> acuteOverBreve = {"...##...", ".#.###..", ".##.##..", "..###..."};
    const std::vector<std::string> hookBesideCircumflex = {".....##.", "..#####.", ".####...", ".#...#.."};
    const std::vector<std::string> bareCircumflex = {"..###...", ".#####..", ".#....#."};
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        std::u16string_view candidates;
        char16_t expected;
    };
    for (const Case& c : {Case {"breve_acute_read_tilde", acuteOverBreve, u"ẵẳắầ", u'ắ'},
             {"circumflex_hook_read_breve_tilde", hookBesideCircumflex, u"ẵắẫẩ", u'ẩ'},
             {"circumflex_acute_or_hook_stays", hookBesideCircumflex, u"ểế", u'ể'},
             {"bare_circumflex_read_with_a_hook", bareCircumflex, u"ểêè", u'ê'},
             {"agreeing_marks_stay", acuteOverBreve, u"ắẵ", u'ắ'}}) {
        SCOPED_TRACE(c.name);
        LineFixture line;
        LineNode* cell = drawn(line, withBody(c.mark), c.candidates);
        ResolveVietnameseMarkedLetters(tables(), line.line, false, nullptr);
        EXPECT_EQ(tables().classCodes[cell->result.candidates[0]], c.expected);
    }
    LineFixture line;
    LineNode* far = drawn(line, withBody(acuteOverBreve), u"ẵắ");
    far->result.distances[1] = 1600;
    ResolveVietnameseMarkedLetters(tables(), line.line, false, nullptr);
    EXPECT_EQ(tables().classCodes[far->result.candidates[0]], u'ẵ');
}

// ễ with a close ề takes it when its mark is lopsided, in cells tall enough for the mark's symmetry
// to tell; in small print it stays.
TEST(VietnameseAccentShapes, ALopsidedMarkIsAGraveBesideTheCircumflexInLargePrint)
{
    const std::vector<std::string> lopsided = {"......##", ".....##.", "...##...", "..#..#..", ".#....#."};
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "large" : "small");
        std::vector<std::string> rows;
        for (const std::string& row : withBody(lopsided)) {
            std::string twice; // the drawing at twice the size
            for (const char pixel : row)
                twice += std::string(2, pixel);
            rows.insert(rows.end(), large ? 2 : 1, large ? twice : row);
        }
        LineFixture line;
        LineNode* cell = drawn(line, rows, u"ễề");
        ResolveVietnameseMarkedLetters(tables(), line.line, false, nullptr);
        EXPECT_EQ(tables().classCodes[cell->result.candidates[0]], large ? u'ề' : u'ễ');
    }
}

TEST(VietnameseThinning, ABarThinsToAConnectedStroke)
{
    const int32_t w = 6;
    const int32_t h = 14;
    std::vector<uint8_t> image(static_cast<size_t>(w * h), 255);
    for (int32_t r = 1; r < h - 1; ++r)
        std::fill_n(image.begin() + r * w + 1, 4, uint8_t {0});
    std::vector<uint8_t> unchanged = image;
    std::vector<uint8_t> target(image.size(), 7);
    ThinCellImage(image.data(), target.data(), w, h, 0);
    EXPECT_EQ(image, unchanged);

    ThinCellImage(image.data(), target.data(), w, h, 20);
    int32_t lowest = h;
    int32_t highest = -1;
    for (int32_t r = 0; r < h; ++r) {
        const auto ink = std::count(image.begin() + r * w, image.begin() + (r + 1) * w, uint8_t {0});
        EXPECT_LE(ink, 2) << "row " << r;
        if (ink > 0) {
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
        }
    }
    ASSERT_LT(lowest, highest);
    EXPECT_GE(highest - lowest, h / 2); // the stroke keeps its length
    for (int32_t r = lowest; r <= highest; ++r)
        EXPECT_NE(std::count(image.begin() + r * w, image.begin() + (r + 1) * w, uint8_t {0}), 0) << "row " << r;
    // The passes stopped when one cleared nothing: its first half is the same image.
    EXPECT_EQ(target, image);
    // Each half keeps a lone pixel and an end of a stroke.
    for (const ThinningTable& table : ThinningTables()) {
        EXPECT_EQ(table[0], 1);
        EXPECT_EQ(table[64], 1);
    }
}

// A letter drawn in a held-out face is read again thinned by the module's classifier.
TEST(VietnameseThinning, AThinnedCellIsReadAgain)
{
    const std::vector<std::string> paths = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
    const std::unique_ptr<FontFace> face = FontFace::open(paths.front());
    ASSERT_NE(face, nullptr);
    LineRecognitionState state;
    ASSERT_TRUE(vietnameseModule().createClassifierContext(&state.context));
    SetCells set(*face, 32);
    ASSERT_TRUE(set.add(U"ầ", 0, 1));
    LineNode* cell = set.line().last();
    state.charWidth = static_cast<uint16_t>(cell->box.width());
    state.charHeight = static_cast<uint16_t>(3 * cell->box.height() / 4); // the mark stands above the line's letters
    const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables(), 2);
    const BitmapPTR image;
    const WordDictionary none;
    const FirstFrameLinePass pass {kVietnameseModule, tables(), state, set.line().area, image, masks, 7, 2, none};
    EXPECT_EQ(ReclassifyThinnedCell(pass, cell, u'ầ'), 1);
    EXPECT_EQ(ReclassifyThinnedCell(pass, cell, u'x'), 2);
    EXPECT_EQ(ReclassifyThinnedCell(pass, cell, u'€'), 2); // no class
    // Read â first, its thinned image reads â before it reads ầ: the thinning confirms â.
    cell->result.count = 1;
    cell->result.candidates[0] = tables().classOf(U'â');
    EXPECT_EQ(ReclassifyThinnedCell(pass, cell, u'ầ'), 2);
    FirstFrameModule::destroyClassifierContext(&state.context);
}

} // namespace
