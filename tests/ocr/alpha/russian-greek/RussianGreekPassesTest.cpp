// The Russian and Greek modules' own rules on the frame's stages, on small made-up lines: the
// per-character rules of the context pass, the letter-case passes, the judges of the broken-cell
// joins, the split thresholds and refusals, and the length limits of the fragment joining.

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/DictionaryCorrection.h"
#include "ocr/alpha/russian-greek/BrokenCellJoins.h"
#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/LetterCase.h"
#include "ocr/alpha/russian-greek/RussianModule.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A line of the module that a test may also make more of, beside its own.
class ModuleLine : public ContextLineFixture {
public:
    explicit ModuleLine(const ModuleConstants& module)
        : ContextLineFixture(module)
    {
    }
    void TestBody() override { }
    using ContextLineFixture::cell;
    using ContextLineFixture::m_tables;
    using ContextLineFixture::read;
    using ContextLineFixture::run;
    FirstFrameLinePass& pass() { return m_pass; }
    // Clearly read letters, one cell each, of the given height.
    void letters(std::u32string_view text, int height = 20)
    {
        for (const char32_t c : text)
            cell({{c, 100}}, 10, height);
    }
    void space()
    {
        m_line.addCell(0, m_left, m_left + 7, 20, true);
        m_left += 10;
    }
    std::u32string text() const
    {
        std::u32string out;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? U' ' : read(n));
        return out;
    }

    FirstFrameLinePass m_pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
};

class RussianLine : public ModuleLine {
public:
    RussianLine()
        : ModuleLine(kRussianModule)
    {
    }
};

class GreekLine : public ModuleLine {
public:
    GreekLine()
        : ModuleLine(kGreekModule)
    {
    }
};

// "№" before a number stays; before a word its second reading is taken.
TEST_F(RussianLine, ANumberSignStaysBeforeANumberOnly)
{
    struct Case {
        std::u32string_view after;
        char32_t expected;
    };
    const Case cases[] = {{U"5", U'№'}, {U"a5", U'№'}, {U"ab", U'Н'}, {U"", U'Н'}, {U"к", U'Н'}};
    for (const Case& c : cases) {
        RussianLine line;
        LineNode* sign = line.cell({{U'№', 1000}, {U'Н', 1500}});
        line.letters(c.after);
        line.run();
        EXPECT_EQ(line.read(sign), c.expected) << std::string(c.after.begin(), c.after.end()).size();
    }
}

// A stroke at x-height is an "i" after a small letter, but stays "I" after a soft sign (the stem of
// a "ы" in two cells).
TEST_F(RussianLine, AStrokeAfterASoftSignStaysAStroke)
{
    for (const char32_t before : {U'с', U'ь'}) {
        RussianLine line;
        line.letters(U"м");
        LineNode* left = line.cell({{before, 100}});
        left->positionFlags = 0x2;
        LineNode* stroke = line.cell({{U'I', 1000}, {U'i', 1100}});
        stroke->positionFlags = 0x2;
        line.run();
        EXPECT_EQ(line.read(stroke), before == U'с' ? U'i' : U'I');
    }
}

// A "7" whose stem stands at its cell's edges has no interior ink below its bar, so no lean: the
// Russian and Greek stem test says nothing of it, where the frame's reads the lean as upright and
// takes the "1".
TEST(StemTest, SaysNothingOfACellWithoutALean)
{
    for (const ModuleConstants* module : {&kRussianModule, &kGreekModule, &kTurkishModule}) {
        ModuleLine line(*module);
        LineNode* seven = line.cell({{U'7', 1000}, {U'1', 1100}}, 6, 20);
        for (int32_t y = 0; y < 14; ++y) {
            for (int32_t x = 1; x < 5; ++x)
                seven->cellBitmap[y * 6 + x] = 255;
        }
        line.run();
        EXPECT_EQ(line.read(seven), module == &kTurkishModule ? U'1' : U'7') << module->name;
    }
}

// A Greek "O" between digits is a zero however far the zero stands; a Russian one is left to the
// frame's ratios. A Greek "^" is a Λ.
TEST_F(GreekLine, AnOBetweenDigitsIsAZeroAndACaretALambda)
{
    letters(U"1");
    LineNode* o = cell({{U'O', 1000}, {U'0', 3000}});
    letters(U"2");
    space();
    LineNode* caret = cell({{U'^', 1000}, {U'Λ', 1100}, {U'A', 1150}});
    run();
    EXPECT_EQ(read(o), U'0');
    EXPECT_EQ(read(caret), U'Λ');

    RussianLine russian;
    russian.letters(U"1");
    LineNode* ro = russian.cell({{U'O', 1000}, {U'0', 3000}});
    russian.letters(U"2");
    russian.run();
    EXPECT_EQ(russian.read(ro), U'O');
}

TEST_F(RussianLine, ALetterTakesTheCaseOfItsNeighbours)
{
    letters(U"м");
    LineNode* k = cell({{U'К', 1000}, {U'к', 1100}});
    letters(U"т");
    space();
    letters(U"м");
    LineNode* yo = cell({{U'Ё', 1000}, {U'ё', 1200}});
    letters(U"л");
    space();
    // The first letter of a word before small letters keeps its case.
    LineNode* first = cell({{U'К', 1000}, {U'к', 1100}});
    letters(U"от");
    CorrectRussianLetterCase(pass());
    EXPECT_EQ(read(k), U'к');
    EXPECT_EQ(read(yo), U'ё');
    EXPECT_EQ(read(first), U'К');
}

TEST_F(RussianLine, ACapitalAInsideAWordMakesTheWordCapitals)
{
    letters(U"мАма");
    space();
    letters(U"Мама");
    CorrectRussianLetterCase(pass());
    EXPECT_EQ(text(), U"МАМА Мама");
}

// Capitals of the same shape as their small letter are small when no taller than the line's small
// letters.
TEST_F(RussianLine, ASameShapeCapitalAsLowAsTheSmallLettersIsSmall)
{
    for (const char32_t c : U"абеда") {
        LineNode* n = cell({{c, 100}}, 10, 14);
        n->positionFlags = c == U'д' ? 0x4 : 0x2;
        if (c == U'д')
            n->box.top = static_cast<int16_t>(n->box.bottom + 19);
    }
    space();
    LineNode* low = cell({{U'К', 1000}, {U'к', 1200}}, 10, 14);
    space();
    LineNode* tall = cell({{U'К', 1000}, {U'к', 1200}}, 10, 20);
    CorrectRussianLetterCase(pass());
    EXPECT_EQ(read(low), U'к');
    EXPECT_EQ(read(tall), U'К');
}

// An upsilon among small letters is a gamma; a small kappa among capitals a capital.
TEST_F(GreekLine, AnUpsilonAmongSmallLettersIsAGamma)
{
    letters(U"αΥα");
    space();
    letters(U"ΤΑΧΙΣΤκ");
    CorrectGreekLetterCase(pass());
    EXPECT_EQ(text(), U"αγα ΤΑΧΙΣΤΚ");
}

// The judges of the first joining pass: a soft sign and a stroke are a "ы" below 2700 (Russian
// only); an accent standing apart is weighed with a Greek capital and joins it below 1600; a Greek
// "M" of two λ is refused.
TEST_F(RussianLine, TheJoinJudgesOfBothModules)
{
    LineNode* sign = cell({{U'ь', 1500}});
    LineNode* stroke = cell({{U'I', 1500}}, 4, 10);
    LineNode* quote1 = cell({{U'\'', 900}}, 3, 6);
    LineNode* quote2 = cell({{U'\'', 900}}, 3, 6);
    m_state.charHeight = 20;
    EXPECT_TRUE(IsRussianSoftSignAndStroke(pass(), sign, stroke));
    EXPECT_FALSE(IsRussianSoftSignAndStroke(pass(), stroke, sign));
    EXPECT_TRUE(AreRussianSmallMarks(pass(), quote1, quote2));
    EXPECT_TRUE(AreRussianSmallMarks(pass(), quote1, stroke)); // a stroke under 0.6 of the line
    EXPECT_FALSE(AreRussianSmallMarks(pass(), sign, quote2));
    EXPECT_EQ(kGreekModule.brokenMerge.forcedPair, nullptr);

    auto pair = [&](const LineNode* l, const LineNode* r, char32_t joined, uint32_t score) {
        return BrokenPair {
            l, r, m_tables.classOf(joined), FirstClass(l), FirstClass(r), score, 1500, 1500, 1, 1, 20, 10, 20};
    };
    EXPECT_EQ(JudgeRussianBrokenPair(pass(), pair(sign, stroke, U'ы', 2699), false), PairVerdict::Joined);
    EXPECT_EQ(JudgeRussianBrokenPair(pass(), pair(sign, stroke, U'ы', 2700), false), PairVerdict::Undecided);
    EXPECT_EQ(JudgeRussianBrokenPair(pass(), pair(quote1, quote2, U'"', 2000), false), PairVerdict::Joined);

    GreekLine greek;
    LineNode* accent = greek.cell({{U'\'', 1500}}, 3, 6);
    accent->box.top = 19;
    accent->box.bottom = 14;
    LineNode* eta = greek.cell({{U'Η', 500}}, 12, 18);
    LineNode* lambda1 = greek.cell({{U'λ', 1200}});
    LineNode* lambda2 = greek.cell({{U'λ', 1200}});
    auto greekPair = [&](const LineNode* l, const LineNode* r, char32_t joined, uint32_t score) {
        return BrokenPair {
            l, r, greek.m_tables.classOf(joined), FirstClass(l), FirstClass(r), score, 1500, 500, 1, 1, 20, 10, 20};
    };
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(accent, eta, U'Ή', 1599), false), PairVerdict::Joined);
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(accent, eta, U'Ή', 1600), false), PairVerdict::Undecided);
    // The accent is weighed with its capital whatever their gap; Υ and Ω take it as Η does.
    EXPECT_EQ(kGreekModule.brokenMerge.weighedDespiteGap, &IsGreekAccentAndCapital);
    EXPECT_TRUE(IsGreekAccentAndCapital(greek.pass(), accent, eta));
    EXPECT_FALSE(IsGreekAccentAndCapital(greek.pass(), eta, accent));
    LineNode* upsilon = greek.cell({{U'Υ', 500}}, 12, 18);
    LineNode* omega = greek.cell({{U'Ω', 500}}, 12, 18);
    LineNode* lambda = greek.cell({{U'λ', 500}}, 12, 18);
    EXPECT_FALSE(IsGreekAccentAndCapital(greek.pass(), accent, lambda));
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(accent, upsilon, U'Ύ', 1599), false), PairVerdict::Joined);
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(accent, omega, U'Ώ', 1599), false), PairVerdict::Joined);
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(accent, omega, U'Ύ', 1599), false), PairVerdict::Undecided);
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(lambda1, lambda2, U'M', 900), true), PairVerdict::Refused);
    // Two overlapping ν are a "w", as two "v" are in the frame's rule; apart they are not.
    LineNode* nu1 = greek.cell({{U'ν', 1500}});
    LineNode* nu2 = greek.cell({{U'ν', 1500}});
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(nu1, nu2, U'w', 1000), false), PairVerdict::Undecided);
    nu2->box.left = nu1->box.right;
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(nu1, nu2, U'w', 1000), false), PairVerdict::Joined);
    EXPECT_EQ(JudgeGreekBrokenPair(greek.pass(), greekPair(sign, stroke, U'ы', 900), false), PairVerdict::Undecided);
}

// The splitting departures of the records: the left parts of the multi-cut walk and the word-level
// thresholds and refusals.
TEST(SplitDepartures, LeftPartsThresholdsAndRefusals)
{
    EXPECT_NE(kRussianModule.splitting.leftPartClasses.find(U'ь'), std::u32string_view::npos);
    EXPECT_NE(kGreekModule.splitting.leftPartClasses.find(U'τ'), std::u32string_view::npos);
    EXPECT_EQ(kRussianModule.splitting.lowBoundLetters, U"h");
    EXPECT_EQ(kGreekModule.splitting.lowBoundLetters, U"hMmwW");
    auto refuses = [](const ModuleConstants& m, std::u16string_view rule) {
        return std::find(m.words.refusedSplits.begin(), m.words.refusedSplits.end(), rule)
            != m.words.refusedSplits.end();
    };
    EXPECT_TRUE(refuses(kGreekModule, u"mτn"));
    EXPECT_FALSE(refuses(kRussianModule, u"mτn"));
    EXPECT_TRUE(refuses(kRussianModule, u"hIэ"));
    EXPECT_TRUE(refuses(kGreekModule, u"hIύ"));
}

// Fragment joining tries Russian words of up to 21 letters (the frame: 20), Greek ones up to 20.
TEST(FragmentJoining, ARussianWordOf21LettersIsTriedAndOneOf22IsNot)
{
    const std::string word21 = "абвгдежзийклмнопрстуф";
    const std::string word22 = word21 + "х";
    for (const bool longer : {false, true}) {
        const ClassTables tables = BuildClassTables(kRussianModule);
        const std::vector<uint16_t> masks = BuildGroupMasks(kRussianModule, tables, 2);
        const BuiltDictionary built(
            {longer ? word22 : word21}, "cp1251", 25, kRussianModule.words, kRussianModule.languageCode, 2);
        LineRecognitionState state;
        LineFixture line;
        BitmapPTR image {};
        FirstFrameLinePass pass {kRussianModule, tables, state, line.area, image, masks, 7, 2, built.dictionary()};
        const std::u32string letters = longer ? U"абвгдежзийклмнопрстуфх" : U"абвгдежзийклмнопрстуф";
        LineNode* doubtful = nullptr;
        int left = 0;
        for (const char32_t c : letters) {
            LineNode* n = line.add(left, 19, left + 9, 0);
            left += 12;
            n->result.count = 1;
            n->result.candidates[0] = tables.classOf(c);
            n->result.distances[0] = 100;
            if (c == U'к') {
                doubtful = n;
                n->result.count = 2;
                n->result.candidates[0] = tables.classOf(U'н');
                n->result.distances[0] = 1000;
                n->result.candidates[1] = tables.classOf(U'к');
                n->result.distances[1] = 1050;
            }
        }
        CorrectWordsByDictionary(pass);
        EXPECT_EQ(kRussianModule.classCharacter(doubtful->result.candidates[0]), longer ? U'н' : U'к') << longer;
    }
}

} // namespace
