// The mark-sequence checks on drawn cells: which readings are examined, a single consonant judged
// only when it is one piece of ink, an ascender taken for mai ek, nikhahit before sara aa read as
// the mai han-akat of sara am, and lines too small for the shape tests left alone.

#include "ocr/alpha/frame2/thai/ThaiMarkSequences.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint16_t classOf(std::u16string_view codes)
{
    return static_cast<uint16_t>(ThaiCodesToClass(codes.data(), static_cast<int>(codes.size())));
}

ThaiCodeSequence sequence(std::u16string_view codes)
{
    ThaiCodeSequence s;
    for (const char16_t c : codes)
        s.codes[static_cast<size_t>(s.count++)] = c;
    return s;
}

TEST(ThaiMarkSequences, FlagsTellWhichReadingsAreExamined)
{
    struct Case {
        std::u16string codes;
        bool lookAlike, upper, tone;
    };
    const Case cases[] = {
        {u"\u0E01", false, false, false}, // ko kai has no look-alike the tests tell
        {u"\u0E14", true, false, false},
        {u"\u0E43", true, false, false}, // sara ai maimalai alone is its own base
        {u"\u0E48", false, false, false}, // a lone tone mark has no consonant to check it on
        {u"\u0E01\u0E34", false, true, false},
        {u"\u0E01\u0E38", false, false, false}, // a lower vowel is no upper one
        {u"\u0E1A\u0E48", true, false, true},
        {u"\u0E19\u0E35\u0E49", true, true, true},
        {u"\u0E01\u0E4D", false, true, false},
    };
    for (const Case& c : cases) {
        const ThaiSequenceFlags f = ThaiSequenceFlagsOf(sequence(c.codes));
        EXPECT_EQ(f.lookAlikeConsonant, c.lookAlike) << static_cast<int>(c.codes[0]);
        EXPECT_EQ(f.upperVowel, c.upper) << static_cast<int>(c.codes[0]);
        EXPECT_EQ(f.toneMark, c.tone) << static_cast<int>(c.codes[0]);
    }
}

// A solid body: no loop, no notch, no ascender.
const char* const kBody = "##########";

std::vector<const char*> rows(std::initializer_list<const char*> top, int bodyRows)
{
    std::vector<const char*> r(top);
    for (int i = 0; i < bodyRows; ++i)
        r.push_back(kBody);
    return r;
}

LineNode* addRows(LineFixture& f, const std::vector<const char*>& art)
{
    // addArtCell takes an initializer list: rebuild the cell from the rows given.
    const auto h = static_cast<int32_t>(art.size());
    const auto w = static_cast<int32_t>(std::strlen(art[0]));
    LineNode* n = f.add(f.last() == nullptr ? 0 : f.last()->box.right + 2, h - 1, 0, 0);
    n->box.right = static_cast<int16_t>(n->box.left + w - 1);
    n->cellBitmap = new uint8_t[static_cast<size_t>(w * h)];
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            n->cellBitmap[(h - 1 - y) * w + x] = art[static_cast<size_t>(y)][x] == '#' ? 0 : 255;
    }
    return n;
}

// A reading with a second candidate behind it.
void read(LineNode* n, uint16_t cls, uint16_t second)
{
    n->result.count = 2;
    n->result.candidates[0] = cls;
    n->result.distances[0] = 1500;
    n->result.candidates[1] = second;
    n->result.distances[1] = 2500;
}

TEST(ThaiMarkSequences, ASingleConsonantIsJudgedOnlyAsOnePieceOfInk)
{
    // To tao without the notch in its top reads as do dek; a second piece of ink stops the test.
    LineFixture f;
    LineNode* alone = addRows(f, rows({}, 20));
    LineNode* split = addRows(f, rows({"########..", "..........", ".........."}, 17));
    const ThaiCodeSequence toTao = sequence(u"\u0E15");
    const ThaiSequenceFlags flags = ThaiSequenceFlagsOf(toTao);
    EXPECT_EQ(CheckSingleCodeCell(alone, toTao, flags), classOf(u"\u0E14"));
    EXPECT_EQ(CheckSingleCodeCell(split, toTao, flags), -1);
    // Kho khwai without loop or notch: the test takes no decision.
    const ThaiCodeSequence kho = sequence(u"\u0E04");
    EXPECT_EQ(CheckSingleCodeCell(alone, kho, ThaiSequenceFlagsOf(kho)), -1);
}

TEST(ThaiMarkSequences, AnAscenderReadAsMaiEkMakesTheTallTwin)
{
    LineFixture f;
    LineNode* n = addRows(f, rows({}, 24));
    const ThaiCodeSequence phoEk = sequence(u"\u0E1C\u0E48");
    EXPECT_EQ(CheckTwoCodeCell(n, phoEk, ThaiSequenceFlagsOf(phoEk)), classOf(u"\u0E1D"));
    const ThaiCodeSequence foEk = sequence(u"\u0E1D\u0E48");
    EXPECT_EQ(CheckTwoCodeCell(n, foEk, ThaiSequenceFlagsOf(foEk)), classOf(u"\u0E1D"));
    // Any other mark on one piece of ink is not tested.
    const ThaiCodeSequence phoI = sequence(u"\u0E1C\u0E34");
    EXPECT_EQ(CheckTwoCodeCell(n, phoI, ThaiSequenceFlagsOf(phoI)), -1);
}

// Kho khwai, which takes no nikhahit, under a round filled mark read as mai ek.
TEST(ThaiMarkSequences, NikhahitBeforeSaraAaIsTheMaiHanAkatOfSaraAm)
{
    for (const bool saraAaFollows : {true, false}) {
        LineFixture f;
        LineNode* n = addRows(f,
            rows({"...###....", "..#####...", ".#######..", "#########.", "#########.", "#########.", ".#######..",
                     "..#####...", "...###....", "..........", "..........", ".........."},
                18));
        f.addCell(saraAaFollows ? kThaiClassSaraAa : classOf(u"\u0E01"), 20, 25, 30);
        const ThaiCodeSequence khoEk = sequence(u"\u0E04\u0E48");
        EXPECT_EQ(
            CheckTwoCodeCell(n, khoEk, ThaiSequenceFlagsOf(khoEk)), saraAaFollows ? classOf(u"\u0E04\u0E31") : -1);
        EXPECT_EQ(n->saraAmMark, saraAaFollows ? 1 : 0);
    }
}

TEST(ThaiMarkSequences, AThreeCodeCellKeepsMaiHanAkatWhenItsTestAnswersAToneMark)
{
    // Ko kai with mai han-akat and mai tho: both marks are tall strokes, which the tone test reads as
    // mai ek. The tone becomes mai ek; the vowel stays, a tone mark being no vowel.
    ASSERT_GE(ThaiCodesToClass(u"\u0E01\u0E31\u0E48", 3), 0);
    LineFixture f;
    const char* const a = "####......";
    const char* const both = "####..####";
    const char* const b = "......####";
    LineNode* n = addRows(
        f, rows({a, a, both, both, both, both, both, both, both, both, b, b, "..........", ".........."}, 16));
    const ThaiCodeSequence s = sequence(u"\u0E01\u0E31\u0E49");
    EXPECT_EQ(CheckThreeCodeCell(n, s, ThaiSequenceFlagsOf(s), 30), classOf(u"\u0E01\u0E31\u0E48"));
    // One piece of ink is too few to take apart.
    LineNode* solid = addRows(f, rows({}, 24));
    EXPECT_EQ(CheckThreeCodeCell(solid, s, ThaiSequenceFlagsOf(s), 30), -1);
}

TEST(ThaiMarkSequences, TheLinePassPromotesAnOfferedReadingOnGlyphsLargeEnough)
{
    const uint16_t phoEk = classOf(u"\u0E1C\u0E48");
    const uint16_t fo = classOf(u"\u0E1D");
    struct Case {
        int32_t H;
        uint16_t second;
        uint16_t best;
    };
    // Small glyphs are left alone; the tests' reading comes first only when the classifier offered it.
    const Case cases[] = {{12, fo, phoEk}, {30, fo, fo}, {30, classOf(u"\u0E01"), phoEk}};
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = addRows(f, rows({}, 24));
        read(n, phoEk, c.second);
        LineNode* space = f.addCell(0, 30, 34, 24, true);
        CheckThaiMarkSequences(f.line, c.H);
        EXPECT_EQ(n->result.candidates[0], c.best) << c.H;
        EXPECT_EQ(n->result.distances[0], c.best == phoEk ? 1500 : 2500) << c.H;
        EXPECT_EQ(n->result.count, 2);
        EXPECT_EQ(space->result.candidates[0], 32);
    }
}

} // namespace
