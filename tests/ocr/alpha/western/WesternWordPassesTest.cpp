// The word passes of a Western European line over small made-up lines and built dictionaries: the
// misread letters a word is tried with, and the case of capitals that differ from their small
// letters by size alone.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/DictionaryCorrection.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Candidate {
    char32_t c;
    uint16_t distance;
};

class WesternWordLine : public ::testing::Test {
protected:
    LineNode* cell(std::vector<Candidate> candidates)
    {
        LineNode* n = m_line->add(m_left, 19, m_left + 9, 0);
        m_left += 12;
        n->result.count = static_cast<uint16_t>(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            n->result.candidates[i] = m_tables.classOf(candidates[i].c);
            n->result.distances[i] = candidates[i].distance;
        }
        return n;
    }
    void word(std::u32string_view letters)
    {
        for (const char32_t c : letters)
            cell({{c, 100}});
    }

    template <typename Pass> void run(int16_t variant, const std::vector<std::string>& words, Pass pass)
    {
        const BuiltDictionary dictionary(words, "latin-1", 30, kWesternEuropeanModule.words, 6, variant);
        const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, m_tables, variant);
        FirstFrameLinePass line {kWesternEuropeanModule, m_tables, m_state, m_line->area, m_image, masks, 7, variant,
            dictionary.dictionary()};
        pass(line);
    }
    void newLine()
    {
        m_line = std::make_unique<LineFixture>();
        m_state = {};
        m_left = 0;
    }
    char32_t read(const LineNode* n) const { return kWesternEuropeanModule.classCharacter(n->result.candidates[0]); }
    // Closes the line with a space and "treno", repairs its words and reads the cells back.
    std::string repairedBeforeTreno(
        const std::vector<LineNode*>& cells, int16_t variant, const std::vector<std::string>& words)
    {
        MakeSpaceNode(cell({{U'a', 1}}));
        word(U"treno");
        run(variant, words, RepairMisreadWords);
        std::string got;
        for (const LineNode* n : cells)
            got.push_back(static_cast<char>(read(n)));
        return got;
    }

    ClassTables m_tables = BuildClassTables(kWesternEuropeanModule);
    LineRecognitionState m_state;
    BitmapPTR m_image {};
    std::unique_ptr<LineFixture> m_line = std::make_unique<LineFixture>();
    int m_left = 0;
};

TEST_F(WesternWordLine, AnAccentedIReadForAPlainOneIsRepairedByTheDictionary)
{
    word(U"c");
    LineNode* i = cell({{U'ì', 700}, {U'i', 800}});
    word(U"ttà");
    run(5, {"città"}, RepairMisreadWords);
    EXPECT_EQ(read(i), U'i');
}

TEST_F(WesternWordLine, ARepairTakesOnlyACloseCandidateOfTheCell)
{
    word(U"c");
    LineNode* far = cell({{U'ì', 700}, {U'i', 1400}});
    word(U"ttà");
    run(5, {"città"}, RepairMisreadWords);
    EXPECT_EQ(read(far), U'ì');
}

TEST_F(WesternWordLine, AValidWordAndAShortFirstWordAreLeftAsRead)
{
    LineNode* e = cell({{U'E', 100}, {U'F', 110}});
    LineNode* bar = cell({{U'I', 100}, {U'l', 110}});
    run(6, {"el", "fi"}, RepairMisreadWords);
    EXPECT_EQ(read(e), U'E');
    EXPECT_EQ(read(bar), U'I');
}

// I and l are one shape in a sans face: a line's first word of them is written as a sentence
// starts only when the word as read is not one and that spelling is.
TEST_F(WesternWordLine, ALineStartOfIAndLShapesTakesTheCaseOfASentenceStart)
{
    struct Case {
        std::u32string_view before;
        std::string_view bars;
        std::vector<std::string> words;
        std::string_view expected;
    };
    const Case cases[] = {
        {U"", "II", {"il", "li", "treno"}, "Il"},
        {U"", "ll", {"il", "li", "treno"}, "Il"},
        {U"", "lI", {"il", "li", "treno"}, "lI"},
        {U"", "III", {"il", "li", "treno"}, "III"},
        {U"", "II", {"li", "treno"}, "II"},
        {U"treno", "lI", {"il", "li", "treno"}, "lI"},
    };
    for (const Case& c : cases) {
        newLine();
        if (!c.before.empty()) {
            word(c.before);
            MakeSpaceNode(cell({{U'a', 1}}));
        }
        std::vector<LineNode*> bars;
        for (const char bar : c.bars)
            bars.push_back(cell({{static_cast<char32_t>(bar), 100}, {bar == 'I' ? U'l' : U'I', 110}}));
        EXPECT_EQ(repairedBeforeTreno(bars, 5, c.words), c.expected)
            << c.bars << (c.before.empty() ? " at the line's start" : " after a word");
    }
}

// Inside a word of small letters, a bar read as a capital I after the first letter is a small l
// when that spelling is a word and the word as read is not; the first letter keeps its case.
TEST_F(WesternWordLine, ACapitalIAmongSmallLettersIsASmallLWhenThatMakesAWord)
{
    struct Case {
        std::string_view read;
        std::vector<std::string> words;
        std::string_view expected;
    };
    const Case cases[] = {
        {"IIIalla", {"illalla", "treno"}, "Illalla"},
        {"laituriIla", {"laiturilla", "treno"}, "laiturilla"},
        {"iIIalla", {"illalla", "treno"}, "illalla"},
        {"kaIla", {"kaila", "kalla", "treno"}, "kaIla"},
        {"kaIIa", {"treno"}, "kaIIa"},
        {"KAIIA", {"kalla", "treno"}, "KAIIA"},
    };
    for (const Case& c : cases) {
        newLine();
        std::vector<LineNode*> cells;
        for (const char letter : c.read)
            cells.push_back(
                letter == 'I' ? cell({{U'I', 100}, {U'l', 110}}) : cell({{static_cast<char32_t>(letter), 100}}));
        EXPECT_EQ(repairedBeforeTreno(cells, 11, c.words), c.expected) << c.read;
    }
}

TEST_F(WesternWordLine, ACapitalOAmongSmallLettersTakesItsSmallLetterWhenClose)
{
    word(U"sj");
    LineNode* close = cell({{U'Ö', 700}, {U'ö', 850}});
    run(7, {"sjö"}, HarmoniseLetterCase);
    EXPECT_EQ(read(close), U'ö');
}

// The classifier sees "ö" and "Ö" at one size: one whose dots reach no higher than the line's
// capitals is small however far behind its small letter reads; one that rises above them keeps to
// the closer bound.
TEST_F(WesternWordLine, AnODottedNoHigherThanTheCapitalsIsSmall)
{
    word(U"sj");
    LineNode* low = cell({{U'Ö', 755}, {U'ö', 1066}});
    MakeSpaceNode(cell({{U'a', 1}}));
    word(U"sj");
    LineNode* high = cell({{U'Ö', 755}, {U'ö', 1066}});
    high->box.top = 25;
    m_state.levels.top = 19;
    run(7, {"sjö"}, HarmoniseLetterCase);
    EXPECT_EQ(read(low), U'ö');
    EXPECT_EQ(read(high), U'Ö');
}

TEST_F(WesternWordLine, SharpSCountsWithNeitherCase)
{
    // G r Ö ß e: one capital and two small letters after the first once ß is left out.
    word(U"Gr");
    LineNode* o = cell({{U'Ö', 700}, {U'ö', 2000}});
    word(U"ße");
    run(3, {"größe"}, HarmoniseLetterCase);
    EXPECT_EQ(read(o), U'ö');
}

TEST_F(WesternWordLine, ACapitalIBeforeAnApostropheIsTheLOfAFrenchArticle)
{
    LineNode* bar = cell({{U'I', 100}, {U'l', 300}});
    word(U"'homme");
    run(2, {"homme"}, [](FirstFrameLinePass& pass) { RepairSignsInWords(pass); });
    EXPECT_EQ(read(bar), U'l');
}

TEST_F(WesternWordLine, GermanHasNoElidedArticleAndKeepsTheI)
{
    LineNode* bar = cell({{U'I', 100}, {U'l', 300}});
    word(U"'homme");
    run(3, {"homme"}, [](FirstFrameLinePass& pass) { RepairSignsInWords(pass); });
    EXPECT_EQ(read(bar), U'I');
}

} // namespace
