/*
 * Checks the rules that settle a character's code by its neighbours, its size and its place in the
 * line. A test lays out cells with codes and boxes, runs rules on the line's work and compares the
 * codes that remain. The full set of Latin rules runs after the class sizes have been measured,
 * while the ellipsis, punctuation and small kana rules are also called alone. The last test pins
 * the code tables and small lookups for such rules, including their answers for codes they do not
 * cover.
 */
#include "ocr/cjk/japanese/JapaneseLatinRules.h"
#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

constexpr uint16_t j(uint16_t natural)
{
    return storedCode(natural);
}

struct LatinCase {
    const char* name;
    std::vector<RuleCell> cells;
    std::vector<uint16_t> expected;
};

// Latin letters 14 x 22 and digits; kanji and kana 30 x 30.
RuleCell letter(int left, uint16_t code)
{
    // The tests place letters 18 apart, which leaves 4 blank columns between them.
    return cellAt(left, 32, left + 13, 11, code);
}

// The same code ends differently by its surroundings: a hyphen becomes 一 between kanji but ー after
// katakana, even with a hiragana behind it. Shape and height count too. The 7 that becomes マ is 30
// wide and 24 high, and the grave accent that becomes a comma lies in rows 10 to 18 of a line
// reaching up to 39.
TEST(JapaneseLatinRules, NeighboursDecideLookalikes)
{
    const uint16_t dai = j(0x91E6); // 第
    const uint16_t kanji = j(0x93FA); // 日
    const uint16_t katakana = j(0x8341); // ア
    const std::vector<LatinCase> cases {
        {"一 between Latin letters", {letter(0, 'A'), cellAt(18, 23, 31, 21, j(0x88EA)), letter(35, 'B')},
            {'A', '-', 'B'}},
        {"hyphen between kanji",
            {cellAt(0, 39, 29, 10, kanji), cellAt(34, 26, 63, 24, '-'), cellAt(68, 39, 97, 10, kanji)},
            {kanji, j(0x88EA), kanji}},
        {"hyphen after katakana",
            {cellAt(0, 39, 29, 10, katakana), cellAt(34, 26, 63, 24, '-'), cellAt(68, 39, 97, 10, j(0x82A0))},
            {katakana, j(0x815B), j(0x82A0)}},
        {"第ニ", squareCells({dai, j(0x836A)}), {dai, j(0x93F1)}},
        {"第l", {cellAt(0, 39, 29, 10, dai), cellAt(34, 36, 37, 10, 'l')}, {dai, '1'}},
        {"⌒ ∂", {cellAt(0, 39, 9, 10, j(0x81DC)), cellAt(14, 39, 43, 10, kanji), cellAt(48, 39, 57, 10, j(0x81DD))},
            {'(', kanji, ')'}},
        {"カ between kanji", squareCells({kanji, j(0x834A), kanji}), {kanji, j(0x97CD), kanji}},
        {"カ between katakana", squareCells({katakana, j(0x834A), katakana}), {katakana, j(0x834A), katakana}},
        {"7 between katakana in a wide cell",
            {cellAt(0, 39, 29, 10, katakana), cellAt(34, 39, 63, 16, '7'), cellAt(68, 39, 97, 10, katakana)},
            {katakana, j(0x837D), katakana}},
        {"grave accent low beside a kana",
            {cellAt(0, 39, 29, 10, j(0x82A0)), cellAt(32, 18, 38, 10, '`'), cellAt(44, 39, 73, 10, j(0x82A2))},
            {j(0x82A0), j(0x8141), j(0x82A2)}},
        {"O between digits", {letter(0, '1'), letter(18, 'O'), letter(36, '2')}, {'1', '0', '2'}},
    };
    for (const LatinCase& c : cases) {
        SCOPED_TRACE(c.name);
        RuleLine rule(c.cells);
        // Measured before the rules run, so the sizes belong to the codes as they were first read.
        MeasureCharacterClassSizes(rule.work);
        ApplyJapaneseLatinRules(rule.work);
        EXPECT_EQ(rule.codes(), c.expected);
    }
}

TEST(JapaneseLatinRules, FullStopsJoinIntoEllipsesExceptOnTheirSide)
{
    // Each stop is 4 by 4 near the foot of the line, with 4 blank columns before the next.
    auto stops = [](int count) {
        std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x93FA))};
        for (int k = 0; k < count; ++k)
            cells.push_back(cellAt(34 + 8 * k, 14, 37 + 8 * k, 11, '.'));
        return cells;
    };
    RuleLine three(stops(3));
    JoinDotsIntoEllipsis(three.work);
    EXPECT_EQ(three.codes(), (std::vector<uint16_t> {j(0x93FA), j(0x8163)}));
    // Three stops make one ellipsis, so the fourth is left over as a plain full stop.
    RuleLine four(stops(4));
    JoinDotsIntoEllipsis(four.work);
    EXPECT_EQ(four.codes(), (std::vector<uint16_t> {j(0x93FA), j(0x8163), '.'}));
    RuleLine turned(stops(3), 1);
    JoinDotsIntoEllipsis(turned.work);
    // All four codes are still there: the kanji and three separate stops. The punctuation rules
    // below depend on that, as they work on the same line.
    EXPECT_EQ(turned.codes().size(), 4u);
    // On their side the full stops read as middle dots.
    ApplyPunctuationAndCaseRules(turned.work);
    EXPECT_EQ(turned.codes()[1], j(0x8145));
}

TEST(JapaneseLatinRules, SmallKanaByTheirNeighboursSize)
{
    // き, then や less high than き, then a kana.
    std::vector<RuleCell> cells {
        cellAt(0, 39, 29, 10, j(0x82AB)), cellAt(34, 30, 55, 10, j(0x82E2)), cellAt(60, 39, 89, 10, j(0x82A0))};
    // No class sizes are measured here; the kana is judged against its neighbours. や is 21 rows
    // high beside a き of 30.
    RuleLine rule(cells);
    ApplySmallKanaRules(rule.work);
    EXPECT_EQ(rule.codes()[1], j(0x82E1));
    // Of full height it stays.
    RuleLine full(squareCells({j(0x82AB), j(0x82E2), j(0x82A0)}));
    // The codes are the same as above, so only the height can explain the different result.
    ApplySmallKanaRules(full.work);
    EXPECT_EQ(full.codes()[1], j(0x82E2));
    // つ after a kanji before て, less high: っ.
    std::vector<RuleCell> tsu {
        cellAt(0, 39, 29, 10, j(0x8D7E)), cellAt(34, 30, 55, 10, j(0x82C2)), cellAt(60, 39, 89, 10, j(0x82C4))};
    RuleLine small(tsu);
    ApplySmallKanaRules(small.work);
    EXPECT_EQ(small.codes()[1], j(0x82C1));
}

// c and C share one shape, so the letter itself cannot tell the case. All three boxes here are 22
// high.
TEST(JapaneseLatinRules, CaseFollowsTheTallestCapital)
{
    // "O c R": the small c as tall as the capitals becomes C.
    RuleLine rule({letter(0, 'O'), letter(18, 'c'), letter(36, 'R')});
    MeasureCharacterClassSizes(rule.work);
    ApplyJapaneseLatinRules(rule.work);
    EXPECT_EQ(rule.codes(), (std::vector<uint16_t> {'O', 'C', 'R'}));
}

TEST(JapaneseLatinRules, CodeTables)
{
    // The kana size table is read only for 0x829F-0x8396: full-width digits and Greek letters of
    // the same lead bytes have no index.
    EXPECT_EQ(KanaIndex(j(0x829F)), 0);
    // The index leaves room for unused codes. 180 is what comes out if lead byte 0x82 takes 94
    // places, for trail bytes 0x9F to 0xFC, and 0x8396 lies 86 past 0x8340. A table read with this
    // index needs 181 entries.
    EXPECT_EQ(KanaIndex(j(0x8396)), 180);
    EXPECT_EQ(KanaIndex(j(0x824F)), -1); // ０
    EXPECT_EQ(KanaIndex(j(0x839F)), -1); // Α
    EXPECT_EQ(KanaIndex('a'), -1);
    uint16_t partner = 0;
    // The answer is a number and not just yes or no: つ gives 2, and a code without a small form
    // gives 0. The small form itself comes back through the second argument.
    EXPECT_EQ(SmallKanaOf(j(0x82C2), partner), 2);
    EXPECT_EQ(partner, j(0x82C1));
    EXPECT_EQ(SmallKanaOf(j(0x93FA), partner), 0);
    EXPECT_TRUE(IsSmallKanaContext(j(0x82AB), 1)); // き before ゃ
    EXPECT_FALSE(IsSmallKanaContext(j(0x82A0), 1));
    EXPECT_EQ(UpperCaseLookalike('c'), 'C');
    // A letter without a lookalike in the other case comes back unchanged, so the result can be
    // used without a check.
    EXPECT_EQ(UpperCaseLookalike('a'), 'a');
    EXPECT_EQ(LowerCaseLookalike('Z'), 'z');
    EXPECT_EQ(LowerCaseLookalike('B'), 'B');
    EXPECT_EQ(JapaneseCodeKind(0), 0);
    EXPECT_EQ(JapaneseCodeKind(j(0x815B)), 2); // ー
    // べ has a kind apart from other hiragana, as its shape is nearly the same in katakana. The
    // long vowel mark above counts as katakana.
    EXPECT_EQ(JapaneseCodeKind(j(0x82D7)), 3); // べ
    EXPECT_EQ(JapaneseCodeKind(j(0x82A0)), 1);
    EXPECT_EQ(JapaneseCodeKind(j(0x8341)), 2);
    EXPECT_EQ(JapaneseCodeKind('x'), 8);
    EXPECT_EQ(JapaneseCodeKind(j(0x93FA)), 4);
    // The second argument gives the direction: 0 from katakana to kanji, 1 back again. Unlike the
    // case lookups, this one answers 0 when there is no lookalike, so the result must be tested
    // before it replaces a code.
    EXPECT_EQ(KanjiLookalikeOf(j(0x834A), 0), j(0x97CD)); // カ 力
    EXPECT_EQ(KanjiLookalikeOf(j(0x97CD), 1), j(0x834A));
    EXPECT_EQ(KanjiLookalikeOf(j(0x82A0), 0), 0);
    EXPECT_EQ(IsSingleByteSymbol('-'), 1);
    EXPECT_EQ(IsSingleByteSymbol('a'), 0);
    // A full stop stored in two bytes is not a single-byte symbol, though it is punctuation.
    EXPECT_EQ(IsSingleByteSymbol(j(0x8142)), 0);
}

} // namespace
