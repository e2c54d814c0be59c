// The Devanagari glyph rules on drawn cells: which rules a reading calls for, the nukta taken away
// where no dot stands below the letter, the anusvara added for a dot above it, the working
// sequence's room, i against dda keeping the sign after the letter, and every rule on cells whose
// measured boxes fall outside their bitmaps.

#include "ocr/alpha/frame2/hindi/DevanagariGlyphRules.h"
#include "ocr/alpha/frame2/hindi/DevanagariLetterRules.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kTypicalHeight = 20;

uint16_t cls(std::u16string_view sequence)
{
    const int32_t c = HindiSequenceToClass(sequence.data(), static_cast<uint16_t>(sequence.size()));
    EXPECT_GE(c, 0) << "no class";
    return static_cast<uint16_t>(c);
}

GlyphSequence sequenceOf(std::u16string_view units)
{
    GlyphSequence s;
    for (const char16_t c : units)
        s.insert(s.length, c);
    return s;
}

void setReadings(LineNode* n, std::initializer_list<std::u16string_view> readings)
{
    for (const std::u16string_view reading : readings) {
        n->result.candidates[n->result.count] = cls(reading);
        n->result.distances[n->result.count] = static_cast<uint16_t>(1000 + 100 * n->result.count);
        ++n->result.count;
    }
}

// A cell of the rows ('#' ink, top row first) from the given column on.
LineNode* addRows(LineFixture& f, int left, const std::vector<std::string>& rows)
{
    const auto h = static_cast<int32_t>(rows.size());
    const auto w = static_cast<int32_t>(rows.front().size());
    LineNode* n = f.add(left, h - 1, left + w - 1, 0);
    n->cellBitmap = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            n->cellBitmap[(h - 1 - y) * w + x] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? 0 : 255;
    return n;
}

// A 16 x 20 cell: a letter of a 2-row headline and 12 rows under it from row `top`, and a 3 x 3 dot
// whose top left is (dotColumn, dotRow) when dotRow is not negative.
std::vector<std::string> letterWithDot(int top, int dotColumn, int dotRow)
{
    std::vector<std::string> rows(20, std::string(16, '.'));
    rows[static_cast<size_t>(top)] = rows[static_cast<size_t>(top + 1)] = std::string(16, '#');
    for (int y = top + 2; y < top + 14; ++y)
        rows[static_cast<size_t>(y)] = y < top + 10 ? "..##........##.."
            : y < top + 12                          ? "..##########.##."
                                                    : "............##..";
    for (int y = dotRow; y >= 0 && y < dotRow + 3; ++y)
        rows[static_cast<size_t>(y)].replace(static_cast<size_t>(dotColumn), 3, "###");
    return rows;
}

TEST(DevanagariGlyphRules, FeatureMaskSelectsTheRulesOfTheReading)
{
    const struct {
        std::u16string_view sequence;
        uint16_t mask;
    } kCases[] = {
        {u"\u0916", 0},
        {u"\u0939\u0948\u093C", kNuktaCheck | kAnusvaraCheck},
        {u"\u0917\u094D\u0930", kGraOrPraRule},
        {u"\u092A", kGaOrPaRule | kPaMaYaRule},
        {u"\u0939\u094D\u092E", 0},
        {u"\u092E\u094D\u200D", 0},
        {u"\u0935\u0924", kVaCaBaKaRule}, // the scan stops at va
        {u"\u091F\u0940", kDaOrTtaRule | kAnusvaraCheck},
        {u"\u0921\u093C", kIOrDdaNuktaRule | kNuktaCheck},
        {u"\u0924", kTaOrTaTaRule},
        {u"\u0924\u094D\u0930", 0},
        {u"\u0915\u0940\u0901", kCandrabinduRule},
        {u"\u0930\u094D\u0915", kAnusvaraCheck},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(DevanagariFeatureMask(sequenceOf(c.sequence)), c.mask)
            << std::string(c.sequence.begin(), c.sequence.end());
}

TEST(DevanagariGlyphRules, WorkingSequenceHoldsSixteenUnitsAndALongerResultHasNoClass)
{
    GlyphSequence s = sequenceOf(u"\u0924\u094D\u0924\u094D\u0935\u093F\u0902");
    ASSERT_EQ(s.length, 7);
    EXPECT_GE(GlyphSequenceClass(sequenceOf(u"\u0915\u094D\u0937")), 0);
    // Two inserted codes make 9 units: room enough, but no class.
    EXPECT_TRUE(s.insert(1, kVirama));
    EXPECT_TRUE(s.insert(2, 0x0924));
    EXPECT_EQ(GlyphSequenceClass(s), -1);
    while (s.length < GlyphSequence::kCapacity)
        EXPECT_TRUE(s.insert(s.length, 0x0915));
    EXPECT_FALSE(s.insert(0, 0x0915));
    EXPECT_EQ(s.length, GlyphSequence::kCapacity);
    EXPECT_EQ(s.units[GlyphSequence::kCapacity], 0);
}

TEST(DevanagariGlyphRules, MarksOfTheInkDecideTheNuktaAndTheAnusvara)
{
    // The letter's top row, the dot's top left (row -1 for none), the readings best first, the
    // reading put first.
    const struct {
        int top;
        int dotColumn;
        int dotRow;
        std::initializer_list<std::u16string_view> readings;
        std::u16string_view expected;
    } kCases[] = {
        // No dot below: the nukta goes, and a partner reading ranked before the plain one wins.
        {0, 0, -1, {u"\u091C\u093C\u093E", u"\u091C\u094D\u091E\u093E", u"\u091C\u093E"}, u"\u091C\u094D\u091E\u093E"},
        {0, 0, -1, {u"\u091C\u093C\u093E", u"\u091C\u093E", u"\u091C\u094D\u091E\u093E"}, u"\u091C\u093E"},
        {0, 6, 16, {u"\u091C\u093C\u093E", u"\u091C\u093E"}, u"\u091C\u093C\u093E"},
        // A dot above the right part adds the anusvara when that reading is a candidate.
        {5, 12, 0, {u"\u0915\u0940", u"\u0916", u"\u0915\u0940\u0902"}, u"\u0915\u0940\u0902"},
        {5, 0, -1, {u"\u0915\u0940", u"\u0915\u0940\u0902"}, u"\u0915\u0940"},
        {5, 12, 0, {u"\u0915\u0940", u"\u0916"}, u"\u0915\u0940"},
    };
    for (const auto& c : kCases) {
        LineFixture f;
        LineNode* cell = addRows(f, 0, letterWithDot(c.top, c.dotColumn, c.dotRow));
        setReadings(cell, c.readings);
        ApplyDevanagariGlyphRules(f.line, kTypicalHeight);
        EXPECT_EQ(cell->result.candidates[0], cls(c.expected)) << "case " << (&c - kCases);
    }
}

TEST(DevanagariGlyphRules, IFromDdaKeepsTheSignAfterTheLetter)
{
    LineFixture f;
    // A stroke down to the cell's foot under a headline as thick as the margin: the tail of i.
    LineNode* cell = f.addArtCell(0,
        {"############", "############", "############", "############", "..###.......", "..###.......", "..###.......",
            "..###.......", "..###.......", "..###.......", "..###.......", "..###.......", "..###.......",
            "..###.......", "..###.......", "..###.......", "..###.......", "..###.......", "..###.......",
            "..###.......", "..###.......", "..###.......", "..###.......", "..###.......", "..###.......",
            "..###......."});
    const CellInkBits ink = CopyCellInk(cell);
    uint16_t changes = 0;
    GlyphSequence withSign = sequenceOf(u"\u0921\u0940");
    ResolveIOrDdaNukta(cell, ink, withSign, changes);
    EXPECT_EQ(withSign, sequenceOf(u"\u0907\u0940"));
    EXPECT_EQ(changes, kIOrDdaNuktaRule);
    GlyphSequence withNukta = sequenceOf(u"\u0921\u093C\u0940");
    ResolveIOrDdaNukta(cell, ink, withNukta, changes);
    EXPECT_EQ(withNukta, sequenceOf(u"\u0907\u0940"));
}

TEST(DevanagariGlyphRules, BoxProfileCountsBackgroundFromEachSide)
{
    LineFixture f;
    LineNode* cell = f.addArtCell(0, {"....", ".##.", "...#", "...."});
    const CellInkBits ink = CopyCellInk(cell);
    const InkBox box {0, 3, 0, 3};
    EXPECT_EQ(MeasureBoxProfile(ink, box, BoxSide::Top), (std::vector<uint16_t> {4, 1, 1, 2}));
    EXPECT_EQ(MeasureBoxProfile(ink, box, BoxSide::Bottom), (std::vector<uint16_t> {4, 2, 2, 1}));
    EXPECT_EQ(MeasureBoxProfile(ink, box, BoxSide::Left), (std::vector<uint16_t> {4, 1, 3, 4}));
    EXPECT_EQ(MeasureBoxProfile(ink, box, BoxSide::Right), (std::vector<uint16_t> {4, 1, 0, 4}));
    // A box reaching past the cell reads background there.
    EXPECT_EQ(MeasureBoxProfile(ink, InkBox {2, 5, 1, 1}, BoxSide::Top), (std::vector<uint16_t> {0, 1, 1, 1}));
}

TEST(DevanagariGlyphRules, LetterBodyStartsUnderAHeadlineAtLeastTheMarginThick)
{
    LineFixture f;
    std::initializer_list<const char*> thick
        = {"############", "############", "############", "############", "..##....##..", "..##....##..",
            "..##....##..", "..##....##..", "..########..", "........##..", "........##..", "........##.."};
    LineNode* cell = f.addArtCell(0, thick);
    const CellInkBits ink = CopyCellInk(cell);
    InkBox body;
    body.lower = ink.height - 1;
    ASSERT_TRUE(FindLetterBodyBox(cell, ink, sequenceOf(u"\u0915"), 4, body));
    EXPECT_EQ(body.left, 0);
    EXPECT_EQ(body.right, 5);
    EXPECT_EQ(body.upper, 4); // the run's end plus the stroke (0 here)
    // A right vowel sign narrows the body to the left two fifths.
    ASSERT_TRUE(FindLetterBodyBox(cell, ink, sequenceOf(u"\u0915\u093E"), 4, body));
    EXPECT_EQ(body.right, 4);
    // A headline of 2 rows is thinner than the margin: no body box.
    LineNode* thin = f.addArtCell(20,
        {"############", "############", "..##....##..", "..##....##..", "..##....##..", "..########..",
            "........##.."});
    InkBox none;
    none.lower = 6;
    EXPECT_FALSE(FindLetterBodyBox(thin, CopyCellInk(thin), sequenceOf(u"\u0915"), 4, none));
}

TEST(DevanagariGlyphRules, CandrabinduAfterASignWithAnEmptyRowIsTheBarAa)
{
    LineFixture f;
    std::vector<std::string> rows(24, "##########");
    rows[12] = "..........";
    LineNode* cell = addRows(f, 0, rows);
    GlyphSequence s = sequenceOf(u"\u0915\u0947\u0901");
    uint16_t changes = 0;
    ResolveCandrabinduAfterSign(cell, CopyCellInk(cell), s, changes);
    EXPECT_EQ(s, sequenceOf(u"\u0915\u093E\u0901"));
    EXPECT_EQ(changes, kCandrabinduRule);
    // Another last code: the rule does nothing.
    GlyphSequence other = sequenceOf(u"\u0915\u0947");
    ResolveCandrabinduAfterSign(cell, CopyCellInk(cell), other, changes);
    EXPECT_EQ(other, sequenceOf(u"\u0915\u0947"));
}

TEST(DevanagariGlyphRules, PaMaYaKeepsTheReadingWhereNoGapFitsTheMargin)
{
    LineFixture f;
    // Ten columns leave no gap of three with two margins of 4 beside it under the headline.
    LineNode* narrow
        = addRows(f, 0, {"##########", "##########", ".#..#...#.", ".#..#...#.", ".####...#.", "........#."});
    GlyphSequence ma = sequenceOf(u"\u092E");
    uint16_t changes = 0;
    ResolvePaMaYa(narrow, CopyCellInk(narrow), ma, changes);
    EXPECT_EQ(ma, sequenceOf(u"\u092E"));
    EXPECT_EQ(changes, 0);
    // Wide enough and with neither finding: ma becomes pa.
    LineNode* wide = addRows(f, 20,
        {"########################", "########################", "..#...............##....", "..#...............##....",
            "..#...............##....", "..#...............##....", "..#...............##....",
            "..#...............##...."});
    ResolvePaMaYa(wide, CopyCellInk(wide), ma, changes);
    EXPECT_EQ(ma, sequenceOf(u"\u092A"));
    EXPECT_EQ(changes, kPaMaYaRule);
}

TEST(DevanagariGlyphRules, RulesReadNothingOutsideTheCellWhateverItsZones)
{
    using Rule = void (*)(LineNode*, const CellInkBits&, GlyphSequence&, uint16_t&);
    const Rule kRules[] = {ResolveGraOrPra, ResolveGaOrPa, ResolvePaMaYa, ResolveVaCaBaKa, ResolveDaOrTta,
        ResolveIOrDdaNukta, ResolveTaOrTaTa, ResolveCandrabinduAfterSign, ResolveRephAndAnusvara};
    LineFixture f;
    LineNode* cells[] = {f.addArtCell(0, {"#"}), f.addArtCell(2, {"##", "##", "##", "##", "##", "##", "##", "##"}),
        f.addArtCell(10, {"########################"}), addRows(f, 40, letterWithDot(5, 12, 0))};
    // Zones measured before a merge: far below and far right of the cell as it is now.
    cells[3]->devanagari.upperZone = ZoneBox {0, 300, 1, 0};
    cells[3]->devanagari.lowerZone = ZoneBox {200, 300, 400, 300};
    cells[3]->devanagari.bodyZone = ZoneBox {200, 300, 900, 800};
    cells[3]->devanagari.strokeThickness = 40;
    for (LineNode* cell : cells) {
        const CellInkBits ink = CopyCellInk(cell);
        ASSERT_EQ(ink.width * ink.height, static_cast<int32_t>(ink.bits.size()));
        for (const Rule rule : kRules) {
            for (const std::u16string_view reading : {u"\u0930\u094D\u0924\u094D\u0924\u0940\u0901",
                     u"\u0921\u093C\u0935\u093F", u"\u092A\u092E\u0917\u0926\u0907"}) {
                GlyphSequence s = sequenceOf(reading);
                uint16_t changes = 0;
                rule(cell, ink, s, changes);
                EXPECT_LE(s.length, static_cast<int>(reading.size()) + 2);
            }
        }
    }
    ApplyDevanagariGlyphRules(f.line, kTypicalHeight);
}

} // namespace
