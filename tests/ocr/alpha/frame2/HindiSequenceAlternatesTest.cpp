// The Hindi sequence alternates: a known alternative reading put first from the three confusion
// tables (the second candidate only, the second to sixth, forced for a cut-off left part), the lone
// reph without a lower mark, and the tables' look-up.

#include "ocr/alpha/frame2/hindi/HindiSequenceAlternates.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiConfusionTables.h"
#include "ocr/core/Utf16.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace {

uint16_t cls(std::u16string_view sequence)
{
    const int32_t c = HindiSequenceToClass(sequence.data(), static_cast<uint16_t>(sequence.size()));
    EXPECT_GE(c, 0) << "no class";
    return static_cast<uint16_t>(c);
}

// A cell whose candidates are the sequences' classes, best first, 100 apart.
LineNode* cellReading(LineFixture& f, std::initializer_list<std::u16string_view> readings)
{
    LineNode* n = f.add(0, 20, 10, 0);
    for (const std::u16string_view reading : readings) {
        n->result.candidates[n->result.count] = cls(reading);
        n->result.distances[n->result.count] = static_cast<uint16_t>(1000 + 100 * n->result.count);
        ++n->result.count;
    }
    return n;
}

// Every filled slot of the kept entries is found by the class look-up the passes use.
template <size_t N> void expectClassSequences(const HindiConfusionTable<N>& table)
{
    for (size_t e = 0; e < table.count; ++e)
        for (size_t slot = 0; slot < kConfusionEntryUnits / kConfusionSlotUnits; ++slot) {
            const char16_t* units = table.entries[e].data() + slot * kConfusionSlotUnits;
            if (units[0] != 0)
                EXPECT_GE(HindiStringToClass(units), 0) << "entry " << e << " slot " << slot;
        }
}

uint16_t first(const LineNode* n)
{
    return n->result.candidates[0];
}

TEST(HindiSequenceAlternates, FindsKeysByBisectionAndAnswersMinusOneForOthers)
{
    const auto& table = kHindiNearCandidateAlternates;
    for (size_t i = 0; i < table.count; ++i)
        EXPECT_EQ(FindSortedUtf16Entry(
                      table.entries.front().data(), table.count, kConfusionEntryUnits, table.entries[i].data()),
            static_cast<int>(i));
    // A key's prefix and a key with one more unit are not keys.
    EXPECT_EQ(
        FindSortedUtf16Entry(table.entries.front().data(), table.count, kConfusionEntryUnits, u"\u0939\u094D"), -1);
    EXPECT_EQ(
        FindSortedUtf16Entry(table.entries.front().data(), table.count, kConfusionEntryUnits, u"\u0935\u093E\u0902"),
        -1);
    EXPECT_EQ(FindSortedUtf16Entry(table.entries.front().data(), 0, kConfusionEntryUnits, u"\u0935\u093E"), -1);
}

TEST(HindiSequenceAlternates, TablesKeepEveryEntryWhoseKeyAndAlternativesAreClasses)
{
    // Part of the conjunct rows name sequences the class inventory has no class for; the tables read
    // keep the others, each resolving through the class look-up.
    EXPECT_EQ(kHindiSecondCandidateAlternates.count, 8U);
    EXPECT_EQ(kHindiNearCandidateAlternates.count, 22U);
    EXPECT_EQ(kHindiSplitCellAlternates.count, 6U);
    expectClassSequences(kHindiSecondCandidateAlternates);
    expectClassSequences(kHindiNearCandidateAlternates);
    expectClassSequences(kHindiSplitCellAlternates);
}

TEST(HindiSequenceAlternates, SecondCandidateTableLooksAtTheSecondCandidateOnly)
{
    LineFixture f;
    LineNode* second = cellReading(f, {u"\u0924\u094D\u0924", u"\u0932", u"\u0924"});
    LineNode* third = cellReading(f, {u"\u0924\u094D\u0924", u"\u0915", u"\u0932"});
    PromoteHindiSequenceAlternates(f.line);
    EXPECT_EQ(first(second), cls(u"\u0932"));
    EXPECT_EQ(second->result.distances[0], 1100);
    EXPECT_EQ(second->result.candidates[1], cls(u"\u0924\u094D\u0924"));
    EXPECT_EQ(first(third), cls(u"\u0924\u094D\u0924"));
}

TEST(HindiSequenceAlternates, NearTableLooksAtTheCountedSecondToSixthCandidates)
{
    LineFixture f;
    LineNode* sixth = cellReading(f, {u"\u0939\u094D\u0930", u"\u0915", u"\u0916", u"\u0917", u"\u0918", u"\u0939"});
    LineNode* seventh
        = cellReading(f, {u"\u0939\u094D\u0930", u"\u0915", u"\u0916", u"\u0917", u"\u0918", u"\u091A", u"\u0939"});
    // A slot past the count holds a stale class from an earlier reading: it is not a candidate.
    LineNode* stale = cellReading(f, {u"\u0939\u094D\u0930", u"\u0915"});
    stale->result.candidates[3] = cls(u"\u0939");
    PromoteHindiSequenceAlternates(f.line);
    EXPECT_EQ(first(sixth), cls(u"\u0939"));
    EXPECT_EQ(first(seventh), cls(u"\u0939\u094D\u0930"));
    EXPECT_EQ(first(stale), cls(u"\u0939\u094D\u0930"));
    EXPECT_EQ(stale->result.count, 2);
}

TEST(HindiSequenceAlternates, LoneRephBecomesRaOnlyWithoutALowerZone)
{
    LineFixture f;
    LineNode* plain = cellReading(f, {u"\u0930\u094D", u"\u0915"});
    LineNode* zoned = cellReading(f, {u"\u0930\u094D", u"\u0915"});
    zoned->devanagari.lowerZone = ZoneBox {0, 10, 3, 0};
    PromoteHindiSequenceAlternates(f.line);
    EXPECT_EQ(first(plain), cls(u"\u0930"));
    EXPECT_EQ(plain->result.count, 3);
    EXPECT_EQ(first(zoned), cls(u"\u0930\u094D"));
}

TEST(HindiSequenceAlternates, KeysAbsentFromTheTablesAndNonLetterCellsChangeNothing)
{
    LineFixture f;
    LineNode* absent = cellReading(f, {u"\u0915", u"\u0916"});
    LineNode* latin = cellReading(f, {u"a", u"\u0930"});
    LineNode* space = cellReading(f, {u"\u0930\u094D", u"\u0915"});
    space->spaceFlag = 1;
    PromoteHindiSequenceAlternates(f.line);
    PromoteSplitCellAlternates(f.line);
    EXPECT_EQ(first(absent), cls(u"\u0915"));
    EXPECT_EQ(first(latin), cls(u"a"));
    EXPECT_EQ(first(space), cls(u"\u0930\u094D"));
}

TEST(HindiSequenceAlternates, SplitOffLeftPartTakesItsHalfFormEvenWhenNotACandidate)
{
    LineFixture f;
    LineNode* cut = cellReading(f, {u"\u0935", u"\u0915"});
    cut->devanagari.pieceKind = kLeftCutPiece;
    LineNode* whole = cellReading(f, {u"\u0935", u"\u0915"});
    PromoteSplitCellAlternates(f.line);
    EXPECT_EQ(first(cut), cls(u"\u0915\u094D\u200D"));
    EXPECT_EQ(cut->result.candidates[1], cls(u"\u0935"));
    EXPECT_EQ(cut->result.count, 3);
    EXPECT_EQ(first(whole), cls(u"\u0935"));
}

} // namespace
