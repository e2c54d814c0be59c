/*
 * Checks the class-choosing steps of reading a cell on small inputs made by hand: which classes
 * are tried, how distances are projected and measured, how candidates are ranked and how close
 * their rivals come. The later tests work on whole lines or on finished candidate lists, where
 * classes become code-page codes, doubtful spaces go, a slant is detected and a runner-up letter
 * may replace the first. Class tables come from the Turkish and Central European modules, built
 * once each and shared read-only by the tests. Expected class numbers are written out in places,
 * so a change of class order in a module shows up here.
 */
#include "ocr/alpha/common/CharClassifier.h"

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/frame1/LetterConfusions.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/core/CodePages.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Built on the first call and kept for the whole run, so the returned reference stays valid across
// tests.
const ClassTables& turkish()
{
    static const ClassTables tables = BuildClassTables(kTurkishModule);
    return tables;
}

const ClassTables& centralEuropean()
{
    static const ClassTables tables = BuildClassTables(kCentralEuropeanModule);
    return tables;
}

uint16_t cls(const ClassTables& t, char32_t c)
{
    return t.classOf(c);
}

// The buffer is sized for every class plus one, then cut to the count the selection returns, so
// the result holds just the chosen classes in the order they were written. The masks are those of
// Turkish variant 2, and apart from the restriction the cell keeps its default fields.
std::vector<uint16_t> selected(const ClassTables& t, uint16_t restriction, int16_t selector)
{
    const std::vector<uint16_t> masks = BuildGroupMasks(kTurkishModule, t, 2);
    ClassifierCellInput cell;
    cell.restriction = restriction;
    std::vector<uint16_t> classes(static_cast<size_t>(t.classCount) + 1);
    classes.resize(static_cast<size_t>(SelectCandidateClasses(cell, t, classes.data(), masks, selector)));
    return classes;
}

TEST(CharClassifier, ShapeRestrictionChoosesTheClassSet)
{
    // The last two arguments stay at 12 and 20, so the first two alone choose the restriction
    // here: 5 by 10 is a small mark, 7 by 10 a flat one, 3 by 11 a thin cell, and 8 by 20 is left
    // unrestricted.
    EXPECT_EQ(CellRestrictionFor(5, 10, 12, 20), kSmallMark);
    EXPECT_EQ(CellRestrictionFor(7, 10, 12, 20), kFlatMark);
    EXPECT_EQ(CellRestrictionFor(3, 11, 12, 20), kThinCell);
    EXPECT_EQ(CellRestrictionFor(8, 20, 12, 20), kNoRestriction);

    // The comparison covers order as well as membership. Both mark lists start with the same seven
    // classes; the flat list then has 75, 76 and 63 where the small one has 89.
    EXPECT_EQ(selected(turkish(), kSmallMark, 7), (std::vector<uint16_t> {62, 69, 71, 74, 84, 85, 87, 89}));
    EXPECT_EQ(selected(turkish(), kFlatMark, 7), (std::vector<uint16_t> {62, 69, 71, 74, 84, 85, 87, 75, 76, 63}));
    // Thin cells get a narrowed set: "l" is in it, "m" is not, and "J" comes last. With selector 4
    // instead of 1 the "J" is absent, so it depends on the selector and not on the shape alone.
    const std::vector<uint16_t> thin = selected(turkish(), kThinCell, 1);
    EXPECT_EQ(thin.back(), cls(turkish(), U'J'));
    EXPECT_NE(std::find(thin.begin(), thin.end(), cls(turkish(), U'l')), thin.end());
    EXPECT_EQ(std::find(thin.begin(), thin.end(), cls(turkish(), U'm')), thin.end());
    const std::vector<uint16_t> thinSymbols = selected(turkish(), kThinCell, 4);
    EXPECT_EQ(std::find(thinSymbols.begin(), thinSymbols.end(), cls(turkish(), U'J')), thinSymbols.end());
    const std::vector<uint16_t> digits = selected(turkish(), kNoRestriction, 2);
    EXPECT_EQ(digits, (std::vector<uint16_t> {52, 53, 54, 55, 56, 57, 58, 59, 60, 61}));
    // No class carries this selector bit, and the result is an empty list rather than a fall back
    // to all classes.
    EXPECT_TRUE(selected(turkish(), kNoRestriction, 0x800).empty());
}

TEST(CharClassifier, VariantsChooseTheNationalLetters)
{
    // Classes numbered from the size of the shared set upwards are the module's own letters. Those
    // whose group mask has a bit in common with the variant's selector are collected in class
    // order and decoded through the module's code page, so that the expectations can be written as
    // letters.
    auto allowedNational = [](const ModuleConstants& m, const ClassTables& t, int16_t selector, int16_t variant) {
        const int16_t s = SelectorForVariant(m, selector, variant);
        const std::vector<uint16_t> masks = BuildGroupMasks(m, t, variant);
        std::u32string letters;
        for (auto c = static_cast<int32_t>(m.sharedClasses.size()); c < t.classCount; ++c) {
            if ((masks[static_cast<size_t>(c)] & static_cast<uint16_t>(s)) != 0)
                letters.push_back(
                    static_cast<char32_t>(CodePageToUnicode(t.classCodes[static_cast<size_t>(c)], t.languageCode, 0)));
        }
        return letters;
    };
    EXPECT_EQ(allowedNational(kTurkishModule, turkish(), 1, 2), U"ÇĞÖÜİŞçğöüışÂÎÛâîû");
    EXPECT_EQ(allowedNational(kTurkishModule, turkish(), 1, 1), U"");
    // Variant 8 adds the bit 0x200 to selector 1. That bit lets through the ten letters expected
    // below, while variant 20 lets through none and variant 9 lets through 82.
    EXPECT_EQ(SelectorForVariant(kCentralEuropeanModule, 1, 8), 0x201);
    EXPECT_EQ(allowedNational(kCentralEuropeanModule, centralEuropean(), 1, 8), U"ŠŽšžĆČĐćčđ");
    EXPECT_EQ(allowedNational(kCentralEuropeanModule, centralEuropean(), 1, 20), U"");
    EXPECT_EQ(allowedNational(kCentralEuropeanModule, centralEuropean(), 1, 9).size(), 82u);
}

TEST(CharClassifier, CandidatesKeepTheTenBestInOrder)
{
    // Class 3 arrives after three classes with distances 100 to 102 and must still move to the
    // front with its 50; the others follow in order of distance.
    std::array<ClassDistance, 10> buffer {};
    uint8_t n = 0;
    for (uint16_t c = 0; c < 10; ++c)
        InsertCandidate(n, buffer.data(), c, c == 3 ? 50 : 100 + c, 10);
    EXPECT_EQ(buffer[0].cls, 3);
    InsertCandidate(n, buffer.data(), 20, 100, 10); // equal to class 0's: after it
    EXPECT_EQ(n, 10);
    EXPECT_EQ(buffer[1].cls, 0);
    EXPECT_EQ(buffer[2].cls, 20);
    EXPECT_EQ(buffer[9].cls, 8); // 9 fell out
    // The list is full and its last distance is 108, so a candidate at 500 is dropped without
    // moving anything.
    InsertCandidate(n, buffer.data(), 21, 500, 10);
    EXPECT_EQ(buffer[9].cls, 8);
}

// A projected value is the weighted sum of the features less the axis mean, held within -32767 and
// 32767. Axis 0 sums to 3,216,900,225, which is beyond a signed 32-bit integer, so a narrower sum
// would wrap and could even change sign. Axis 2 does the same downwards, and its limit is -32767,
// not -32768. Axis 3 has zero weights and mean, and shows that its neighbours do not spill over.
TEST(CharClassifier, ProjectionSumsDoNotOverflow)
{
    ClassifierData data;
    data.weights.assign(static_cast<size_t>(kProjectedLength) * kFeatureLength, 0);
    data.means.assign(kProjectedLength, 0);
    std::fill_n(data.weights.begin(), kFeatureLength, int16_t {32767}); // axis 0: 385 x 32767 x 255
    data.means[1] = 40000; // axis 1: 0 - 40000
    std::fill_n(data.weights.begin() + 2 * kFeatureLength, kFeatureLength, int16_t {-32768});
    ClassifierContext context;
    context.data = &data;
    CharFeatureVector features;
    features.fill(255);
    const std::unique_ptr<int16_t[]> p = ProjectFeatures(context, features);
    EXPECT_EQ(p[0], 32767);
    EXPECT_EQ(p[1], -32767);
    EXPECT_EQ(p[2], -32767);
    EXPECT_EQ(p[3], 0);
}

TEST(CharClassifier, DistanceIsTheNearestPrototype)
{
    ClassifierData data;
    // Maps a stored byte to its value less 128, so byte 130 stands for 2 and byte 127 for -1.
    for (size_t i = 0; i < 256; ++i)
        data.dequantisation[i] = static_cast<int16_t>(static_cast<int>(i) - 128);
    ClassifierContext context;
    context.data = &data;
    int16_t x[kProjectedLength] = {};
    std::array<uint8_t, 2 * kProjectedLength> prototypes {};
    prototypes.fill(130); // +2 on every axis: 128
    // The nearer prototype is the second one, so stopping after the first would give 128 instead
    // of 64. The distance adds up absolute differences: 64 axes, each 1 away from x, which is all
    // zeros.
    std::fill_n(prototypes.begin() + kProjectedLength, kProjectedLength, uint8_t {127}); // -1: 64
    EXPECT_EQ(PrototypeDistance(context, x, prototypes.data(), 2, kProjectedLength), 64u);
    // Without prototypes the distance is the largest value; 0 would look like a perfect match.
    EXPECT_EQ(PrototypeDistance(context, x, prototypes.data(), 0, kProjectedLength), UINT32_MAX);
}

TEST(CharClassifier, LookAlikeGroupsAndMargin)
{
    const ClassTables& t = turkish();
    const uint16_t I = cls(t, U'I');
    ASSERT_EQ(t.partnerCounts[I], 3);
    EXPECT_EQ(t.partners[I][0], cls(t, U'l'));
    EXPECT_EQ(t.partners[I][1], cls(t, U'1'));
    EXPECT_EQ(t.partners[I][2], cls(t, U'|'));
    EXPECT_EQ(t.partnerCounts[cls(t, U'Ü')], 0);
    // Look-alikes may differ in both case and accent.
    EXPECT_TRUE(IsLookAlikePair(centralEuropean(), cls(centralEuropean(), U'Ź'), cls(centralEuropean(), U'ż')));

    CellCandidateBlock b;
    b.count = 3;
    b.candidates[0] = cls(t, U'l');
    b.candidates[1] = I;
    b.candidates[2] = cls(t, U'x');
    b.distances[0] = 100;
    b.distances[1] = 110;
    b.distances[2] = 150;
    // The margin is the distance of the first rival that is not a look-alike, in percent of the
    // best distance. "I" at 110 is a partner of "l" and is passed over, so "x" counts: 150 x 100 /
    // 100 = 150. With no such rival left, as for the counts 2 and 1 below, the margin is 255.
    EXPECT_EQ(LookAlikeMargin(t, b), 150);
    b.count = 2;
    EXPECT_EQ(LookAlikeMargin(t, b), 255);
    b.count = 1;
    EXPECT_EQ(LookAlikeMargin(t, b), 255);
    b.count = 3;
    b.distances[0] = 0; // a perfect match: no ratio to take
    EXPECT_EQ(LookAlikeMargin(t, b), 255);
}

TEST(CharClassifier, FirstCompatibleDistanceKeepsAFarDistanceFar)
{
    const ClassTables& t = turkish();
    // A descending position: "a" and "o" do not fit it, "p" does.
    const int16_t descends = kPlaceDescending;
    const uint16_t a = cls(t, U'a');
    const uint16_t o = cls(t, U'o');
    const uint16_t p = cls(t, U'p');
    // These three hold the test up: if "a" or "o" fitted a descending position, the distances
    // below would no longer show that candidates are passed over.
    ASSERT_EQ(ClassFitsPosition(t, a, descends), 0);
    ASSERT_EQ(ClassFitsPosition(t, o, descends), 0);
    ASSERT_EQ(ClassFitsPosition(t, p, descends), 1);
    const uint16_t candidates[] = {a, o, p};
    const uint16_t distances[] = {20000, 30000, 40000};
    EXPECT_EQ(FirstCompatibleDistance(t, candidates, distances, 3, descends), 40000u);
    // With no position given, the first candidate is taken as it is.
    EXPECT_EQ(FirstCompatibleDistance(t, candidates, distances, 3, 0), 20000u);
    // No candidate fits: twice the first distance, held at the largest distance rather than
    // wrapped (a cell read at 40,000 scores 65,535, not 14,464).
    EXPECT_EQ(FirstCompatibleDistance(t, candidates, distances, 2, descends), 40000u);
    const uint16_t far[] = {40000};
    EXPECT_EQ(FirstCompatibleDistance(t, candidates, far, 1, descends), 65535u);
    const uint16_t farthest[] = {UINT16_MAX};
    EXPECT_EQ(FirstCompatibleDistance(t, candidates, farthest, 1, descends), 65535u);
}

TEST(CharClassifier, FinalConversionGivesCodePageCodes)
{
    // Three nodes: a letter, a space and a cell without candidates. The conversion drops the last
    // one, so two children remain, and the space gets the code 32.
    LineFixture f;
    f.addCell(98, 0, 5);
    f.addCell(0, 6, 8, 10, true);
    LineNode* empty = f.addCell(0, 9, 12);
    empty->result.count = 0;
    ConvertClassesToCodes(f.area, turkish());
    ASSERT_EQ(f.childCount(), 2);
    EXPECT_EQ(f.line->firstChild->result.candidates[0], 221); // İ in Windows-1254
    EXPECT_EQ(f.line->firstChild->next->result.candidates[0], 32);

    LineFixture g;
    g.addCell(104, 0, 5);
    ConvertClassesToCodes(g.area, centralEuropean());
    EXPECT_EQ(g.line->firstChild->result.candidates[0], 163); // Ł in Windows-1250
}

// One space between two neighbours. A neighbour of 0 is itself a space node, not a cell of class
// 0.
struct SpaceCase {
    const char* name;
    char32_t before; // 0: a space node
    int spaceWidth;
    char32_t after;
    bool removed;
};

TEST(CharClassifier, SpaceReview)
{
    // The first three rows vary one thing at a time: the same 3-pixel space goes between 1 and 2
    // but stays between 2 and 3, and at 12 pixels it stays between 1 and 2 as well.
    const SpaceCase cases[] = {
        {"narrow between 1 and 2", U'1', 3, U'2', true},
        {"narrow between 2 and 3", U'2', 3, U'3', false},
        {"wide between 1 and 2", U'1', 12, U'2', false},
        {"before a full stop after a space", 0, 3, U'.', true},
        {"between a and a space", U'a', 3, 0, false},
        {"between a hyphen and a space", U'-', 3, 0, true},
    };
    for (const SpaceCase& c : cases) {
        LineFixture f;
        const ClassTables& t = turkish();
        f.addCell(c.before != 0 ? cls(t, c.before) : 0, 0, 5, 10, c.before == 0);
        // Box edges are inclusive, so a space from 6 to 5 + spaceWidth is exactly spaceWidth
        // pixels wide.
        f.addCell(0, 6, 5 + c.spaceWidth, 10, true);
        f.addCell(c.after != 0 ? cls(t, c.after) : 0, 20, 25, 10, c.after == 0);
        RemoveFalseSpaces(f.area, f.line, t, 20);
        EXPECT_EQ(f.childCount(), c.removed ? 2 : 3) << c.name;
    }
}

TEST(CharClassifier, ALineWithoutInkIsNotItalic)
{
    LineFixture f;
    LineNode* n = f.addCell(cls(turkish(), U'x'), 0, 3, 4);
    n->cellBitmap = new uint8_t[16];
    // 255 is blank paper and 0 is ink, so this 4 by 4 cell has nothing to measure a slant on.
    std::fill_n(n->cellBitmap, 16, uint8_t {255});
    EXPECT_EQ(DetectItalicLine(turkish(), f.line), 0);
    // A cell leaning right: each row's ink one column right of the row below.
    LineNode* s = f.addCell(cls(turkish(), U'l'), 10, 19, 10);
    s->cellBitmap = new uint8_t[100];
    std::fill_n(s->cellBitmap, 100, uint8_t {255});
    // Row 0 is the bottom row. Each row has three ink pixels starting at column y, cut off at the
    // cell's right edge: row 9 keeps only column 9.
    for (int y = 0; y < 10; ++y) {
        for (int x = y; x < std::min(10, y + 3); ++x)
            s->cellBitmap[y * 10 + x] = 0;
    }
    EXPECT_EQ(DetectItalicLine(turkish(), f.line), 1);
}

TEST(CharClassifier, LetterRulesPromoteOnlyWhenTheShapeSaysSo)
{
    const ClassTables& t = turkish();
    // The right half holds the same ink above and below: G stays.
    NormalisedCharImage grid {};
    // Columns 32 to 51 are filled in all 64 rows, which makes 20 x 32 = 640 pixels in the upper
    // half and as many in the lower.
    for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 52; ++x)
            grid.pixels[y][x] = 1;
    }
    CellCandidateBlock b;
    b.count = 2;
    b.candidates[0] = cls(t, U'G');
    b.candidates[1] = cls(t, U'C');
    b.distances[0] = 1000;
    b.distances[1] = 1100;
    ClassifierCellInput cell;
    ResolveLetterConfusions(t, grid, cell, b);
    EXPECT_EQ(b.candidates[0], cls(t, U'G'));
    // Ten more pixels below (650 against 640): C, with the distance of G minus 1.
    for (int x = 52; x < 62; ++x)
        grid.pixels[63][x] = 1;
    ResolveLetterConfusions(t, grid, cell, b);
    EXPECT_EQ(b.candidates[0], cls(t, U'C'));
    EXPECT_EQ(b.candidates[1], cls(t, U'G'));
    // The promoted letter goes just ahead of the one it replaces: 1000 - 1 = 999, whatever its own
    // distance was. "G" moves to second place.
    EXPECT_EQ(b.distances[0], 999);

    // F with E third at 2101 stays F whatever the cell.
    CellCandidateBlock f;
    f.count = 3;
    f.candidates[0] = cls(t, U'F');
    f.candidates[1] = cls(t, U'P');
    f.candidates[2] = cls(t, U'E');
    f.distances[0] = 2000;
    f.distances[1] = 2050;
    f.distances[2] = 2101;
    // Ink everywhere, including the foot where an "E" has the stroke that an "F" lacks. The shape
    // therefore favours "E", and the distance alone decides between the two calls.
    std::vector<uint8_t> solid(20 * 30, 0);
    ClassifierCellInput fCell {20, 30, kNoRestriction, solid.data()};
    ResolveLetterConfusions(t, grid, fCell, f);
    EXPECT_EQ(f.candidates[0], cls(t, U'F'));
    // The limit is inclusive: against 2000, a third candidate at 2100 may be promoted and one at
    // 2101 may not.
    f.distances[2] = 2100;
    ResolveLetterConfusions(t, grid, fCell, f);
    EXPECT_EQ(f.candidates[0], cls(t, U'E'));

    // Q on a cell one pixel wide or two rows high: the rule's divisors are 0 and it does not apply.
    CellCandidateBlock q;
    q.count = 2;
    q.candidates[0] = cls(t, U'Q');
    q.candidates[1] = cls(t, U'O');
    q.distances[0] = 100;
    q.distances[1] = 101;
    // Both cells below hold four pixels, 1 by 4 and 2 by 2, so one array serves for both. "O" is
    // only 1 behind "Q", so it is not a large distance that keeps "Q" first.
    const uint8_t column[] = {0, 0, 0, 0};
    ResolveLetterConfusions(t, grid, ClassifierCellInput {1, 4, kNoRestriction, column}, q);
    ResolveLetterConfusions(t, grid, ClassifierCellInput {2, 2, kNoRestriction, column}, q);
    EXPECT_EQ(q.candidates[0], cls(t, U'Q'));
}

} // namespace
