// The dictionary correction, the letter-case passes and the Central European word checks on small
// made-up lines read with small dictionaries built by the frame's dictionary builder.

#include "ocr/alpha/central-european/CentralEuropeanModule.h"
#include "ocr/alpha/central-european/CentralEuropeanWordChecks.h"
#include "ocr/alpha/frame1/DictionaryCorrection.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Candidate {
    char16_t c;
    uint16_t distance;
};

// A line of one module whose cells are given by their candidates, with a dictionary of the words.
class WordLine {
public:
    WordLine(const ModuleConstants& module, int16_t variant, const std::vector<std::string>& words)
        : m_module(module)
        , m_tables(BuildClassTables(module))
        , m_masks(BuildGroupMasks(module, m_tables, variant))
        , m_dictionary(words, module.languageCode == 16 ? "cp1254" : "cp1250", module.words.longestWord, module.words,
              module.languageCode, variant)
        , m_pass {module, m_tables, m_state, m_line.area, m_image, m_masks, 7, variant, m_dictionary.dictionary()}
    {
    }

    LineNode* cell(std::vector<Candidate> candidates, int gapBefore = 2)
    {
        m_left += gapBefore;
        LineNode* n = m_line.add(m_left, 19, m_left + 9, 0);
        m_left += 10;
        n->result.count = static_cast<uint16_t>(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            n->result.candidates[i] = m_tables.classOf(candidates[i].c);
            n->result.distances[i] = candidates[i].distance;
        }
        return n;
    }
    // Letters read clearly, one cell each.
    void letters(std::u16string_view text, int gapBefore = 2)
    {
        for (const char16_t c : text) {
            cell({{c, 100}}, gapBefore);
            gapBefore = 2;
        }
    }
    void space()
    {
        m_line.addCell(0, m_left + 2, m_left + 9, 20, true);
        m_left += 12;
    }
    // The first candidates of the line, a space for a space cell.
    std::u16string text() const
    {
        std::u16string out;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? u' ' : m_module.classCharacter(n->result.candidates[0]));
        return out;
    }
    // Candidates to codes, as the pipeline leaves them for the splitting checks.
    void convert() { ConvertClassesToCodes(m_line.area, m_tables); }
    std::u16string codes() const
    {
        std::u16string out;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next) {
            const uint16_t code = n->result.candidates[0];
            out.push_back(code == ' ' ? u' ' : m_module.classCharacter(m_tables.classOfCode(code)));
        }
        return out;
    }

    // The line's tall letters reach top, its small letters xHeight.
    void levels(int16_t top, int16_t xHeight) { m_state.levels = {top, xHeight, 0, 0}; }
    FirstFrameLinePass& pass() { return m_pass; }
    const ClassTables& tables() const { return m_tables; }
    LineFixture& line() { return m_line; }

private:
    const ModuleConstants& m_module;
    ClassTables m_tables;
    std::vector<uint16_t> m_masks;
    LineRecognitionState m_state;
    BitmapPTR m_image {};
    LineFixture m_line;
    BuiltDictionary m_dictionary;
    FirstFrameLinePass m_pass;
    int m_left = 0;
};

TEST(DictionaryCorrection, AKnownWordWithOneDoubtfulLetterIsReadRight)
{
    WordLine line(kTurkishModule, 2, {"kitap", "kalem"});
    line.letters(u"ki");
    line.cell({{u'l', 1000}, {u't', 1100}});
    line.letters(u"ap");
    CorrectWordsByDictionary(line.pass());
    EXPECT_EQ(line.text(), u"kitap");
}

TEST(DictionaryCorrection, WordsItDoesNotKnowOrKnowAsReadStay)
{
    WordLine line(kTurkishModule, 2, {"kitap", "kilap"});
    line.letters(u"xq");
    line.cell({{u'z', 1000}, {u'v', 1050}});
    line.letters(u"w");
    line.space();
    line.letters(u"ki");
    line.cell({{u'l', 1000}, {u't', 1010}});
    line.letters(u"ap");
    CorrectWordsByDictionary(line.pass());
    EXPECT_EQ(line.text(), u"xqzw kilap");
}

// A circumflexed vowel stands only where its mark wins clearly and the dictionary holds the word, as
// spelled or plain (lists spell dâhil as dahil); noise on an ü or an i loses to its close rival.
TEST(DictionaryCorrection, CircumflexedVowelsStandOnlyInKnownWordsWhereTheyWinClearly)
{
    struct Case {
        const char* label;
        std::u16string_view before;
        std::vector<Candidate> vowel;
        std::u16string_view after;
        std::u16string_view read;
    };
    const Case cases[] = {
        {"held as spelled", u"h", {{u'â', 1000}, {u'a', 2000}}, u"lâ", u"hâlâ"},
        {"held in its plain spelling", u"d", {{u'â', 1000}, {u'a', 2000}}, u"hil", u"dâhil"},
        {"two held words run together", u"millîm", {{u'a', 1000}}, u"hkûm", u"millîmahkûm"},
        {"a close rival takes the cell", u"d", {{u'û', 1000}, {u'ü', 1100}}, u"şünce", u"düşünce"},
        {"a close rival even in a held word", u"", {{u'î', 1000}, {u'i', 1050}}, u"yi", u"iyi"},
        {"a clear mark in a word not held", u"z", {{u'û', 1000}, {u'ü', 2000}}, u"rp", u"zurp"},
        {"a clear mark with no rival", u"kl", {{u'Â', 1000}}, u"m", u"klAm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WordLine line(kTurkishModule, 2, {"hâlâ", "dahil", "milli", "mahkum", "düşünce", "iyi"});
        line.letters(c.before);
        line.cell(c.vowel);
        line.letters(c.after);
        CorrectWordsByDictionary(line.pass());
        EXPECT_EQ(line.text(), c.read);
    }
}

TEST(DictionaryCorrection, ASignBetweenTwoWordsMayBeTheLetterThatJoinsThem)
{
    WordLine line(kTurkishModule, 2, {"kitaplar", "kalem"});
    line.letters(u"kitap");
    line.cell({{u',', 1000}, {u'l', 1100}});
    line.letters(u"ar");
    CorrectWordsByDictionary(line.pass());
    EXPECT_EQ(line.text(), u"kitaplar");
}

// A word the dictionary lacks takes the close second candidates of up to two cells when they make it
// one word; a far candidate, a choice of two words or a known word is left as read.
TEST(DictionaryCorrection, CloseSecondCandidatesAreSwappedIntoOneWord)
{
    struct Case {
        const char* label;
        std::vector<std::vector<Candidate>> cells;
        std::u16string_view read;
    };
    const Case cases[] = {
        {"two close swaps",
            {{{u's', 100}}, {{u't', 1000}, {u'l', 1150}}, {{u'a', 1000}, {u'o', 1100}}, {{u'v', 100}}, {{u'a', 100}}},
            u"slova"},
        {"two swaps in a short word",
            {{{u's', 100}}, {{u'e', 1000}, {u'o', 1100}}, {{u't', 1000}, {u'l', 1100}}, {{u'i', 100}}}, u"soli"},
        {"a candidate too far behind",
            {{{u's', 100}}, {{u't', 1000}, {u'l', 1150}}, {{u'a', 1000}, {u'o', 1600}}, {{u'v', 100}}, {{u'a', 100}}},
            u"stava"},
        {"two words the swaps could make",
            {{{u't', 1000}, {u's', 1100}}, {{u'a', 1000}, {u'o', 1100}}, {{u'v', 1000}, {u'l', 1100}}, {{u'a', 100}}},
            u"tava"},
        {"a word the dictionary holds", {{{u's', 100}}, {{u'e', 1000}, {u'o', 1100}}, {{u't', 1000}, {u'l', 1100}}},
            u"set"},
        {"three swaps",
            {{{u'x', 1000}, {u's', 1050}}, {{u't', 1000}, {u'l', 1150}}, {{u'a', 1000}, {u'o', 1100}}, {{u'v', 100}},
                {{u'a', 100}}},
            u"xtava"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WordLine line(kCentralEuropeanModule, 6, {"slova", "soli", "set", "sova", "tola"});
        for (const std::vector<Candidate>& cell : c.cells)
            line.cell(cell);
        CorrectWordsByDictionary(line.pass());
        EXPECT_EQ(line.text(), c.read);
    }
}

// Every cell of a long word has a close second: the repair that its last two cells make lies past
// the look-up budget, while the same repair of a short word is found.
TEST(DictionaryCorrection, CandidateSwapsStayWithinTheirLookUps)
{
    for (const size_t letters : {6, 17}) {
        SCOPED_TRACE(letters);
        const std::string repaired = std::string(letters - 2, 'a') + "ee";
        WordLine line(kCentralEuropeanModule, 6, {repaired});
        for (size_t i = 0; i < letters; ++i)
            line.cell({{u'a', 1000}, {u'e', 1100}});
        CorrectWordsByDictionary(line.pass());
        const std::u16string read = line.text();
        EXPECT_EQ(read.ends_with(u"ee"), letters == 6);
    }
}

TEST(LetterCase, TurkishCasePairsFollowTheDottedAndDotlessI)
{
    WordLine turkish(kTurkishModule, 2, {});
    const ContextClasses& t = turkish.pass().context;
    const ClassTables& tt = turkish.tables();
    EXPECT_EQ(t.counterpart(tt.classOf(U'ı')), tt.classOf(U'I'));
    EXPECT_EQ(t.counterpart(tt.classOf(U'i')), tt.classOf(U'İ'));
    EXPECT_EQ(t.counterpart(tt.classOf(U'ş')), tt.classOf(U'Ş'));
    WordLine central(kCentralEuropeanModule, 2, {});
    const ContextClasses& c = central.pass().context;
    const ClassTables& ct = central.tables();
    EXPECT_EQ(c.counterpart(ct.classOf(U'ż')), ct.classOf(U'Ż'));
    EXPECT_EQ(c.counterpart(ct.classOf(U'Ť')), ct.classOf(U'ť'));
    EXPECT_EQ(c.counterpart(ct.classOf(U'ß')), kNoClass);
}

TEST(LetterCase, AKnownWordOfMostlyCapitalsBecomesCapitals)
{
    WordLine line(kTurkishModule, 2, {"sıcak", "kalem"});
    line.letters(u"sıCAK");
    line.space();
    // As many capitals as small letters after the first: left alone.
    line.letters(u"kaLEm");
    HarmoniseLetterCase(line.pass());
    EXPECT_EQ(line.text(), u"SICAK kaLEm");
}

// At a word's start Ç Ö Ü Ş and their small letters differ only in size: a cell that stands no higher
// than the small letter does (a mark above within the tall letters, a mark below at the small
// letters' top) is small when its small letter is close behind.
TEST(LetterCase, ATurkishWordStartTakesTheCaseItsHeightShows)
{
    struct Case {
        const char* label;
        std::vector<Candidate> first;
        int16_t top;
        std::u16string_view after;
        std::u16string_view read;
    };
    const Case cases[] = {
        {"cedilla at the small letters' top", {{u'Ş', 1288}, {u'ş', 1296}}, 20, u"ey", u"şey"},
        {"cedilla as tall as the capitals", {{u'Ş', 1288}, {u'ş', 1296}}, 30, u"ey", u"Şey"},
        {"dots within the tall letters", {{u'Ö', 1335}, {u'ö', 1536}}, 29, u"ğrenci", u"öğrenci"},
        {"dots above the tall letters", {{u'Ö', 1335}, {u'ö', 1536}}, 36, u"ğrenci", u"Öğrenci"},
        {"small letter far behind", {{u'Ç', 1000}, {u'ç', 2500}}, 20, u"ay", u"Çay"},
        {"a capital after it", {{u'Ç', 1288}, {u'ç', 1296}}, 20, u"AY", u"ÇAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WordLine line(kTurkishModule, 2, {});
        line.levels(30, 20);
        line.letters(u"ve");
        line.space();
        line.cell(c.first)->box.top = c.top;
        line.letters(c.after);
        HarmoniseLetterCase(line.pass());
        EXPECT_EQ(line.text().substr(3), c.read);
    }
}

TEST(CentralEuropeanWords, TwoPiecesReadForOneLetterBecomeOneCell)
{
    WordLine line(kCentralEuropeanModule, 2, {"matka"});
    line.letters(u"rnatka");
    const int cells = line.line().childCount();
    CorrectCentralEuropeanLineWords(line.pass());
    EXPECT_EQ(line.text(), u"matka");
    EXPECT_EQ(line.line().childCount(), cells - 1);
    EXPECT_EQ(line.line().line->firstChild->box.left, 2);
    EXPECT_EQ(line.line().line->firstChild->box.right, 23);
}

TEST(CentralEuropeanWords, OneCellReadForTwoLettersIsCutAtItsMiddle)
{
    WordLine line(kCentralEuropeanModule, 2, {"clon"});
    line.letters(u"don");
    CorrectCentralEuropeanLineWords(line.pass());
    EXPECT_EQ(line.text(), u"clon");
    const LineNode* first = line.line().line->firstChild;
    EXPECT_EQ(first->box.right, 6);
    EXPECT_EQ(first->next->box.left, 6);
}

TEST(CentralEuropeanWords, SubstitutionsAreBoundedByTheWordsLength)
{
    // "boto" -> "beta" needs two substitutions: a four-letter word gets one at most.
    WordLine line(kCentralEuropeanModule, 2, {"beta", "bobobobobeta"});
    WordCandidateList found;
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(line.pass(), u"boto", found), -3);
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(line.pass(), u"bubobobobota", found), 2);
    EXPECT_EQ(found.records[0].word, u"bobobobobeta");
    EXPECT_EQ(found.records[0].cost, 6);
    ASSERT_EQ(found.records[0].editCount, 2);
    EXPECT_EQ(found.records[0].edits[0].position, 1);
    EXPECT_EQ(found.records[0].edits[1].position, 9);
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(line.pass(), u"beta", found), 0);
}

TEST(CentralEuropeanWords, LongWordsStayWithinTheCorrectionsBound)
{
    WordLine line(kCentralEuropeanModule, 2, {"mama"});
    WordCandidateList found;
    // Every letter is read by a rule that lengthens the word.
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(line.pass(), std::u16string(36, u'm'), found), -3);
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(line.pass(), std::u16string(37, u'm'), found), -2);
    WordLine without(kCentralEuropeanModule, 2, {});
    EXPECT_EQ(CheckAndCorrectCentralEuropeanWord(without.pass(), u"mama", found), -3);
}

TEST(CentralEuropeanWords, ACaseChangeSplitsAtTheGapLimit)
{
    WordLine line(kCentralEuropeanModule, 2, {});
    line.pass().italic = true;
    line.pass().spaceThreshold = 9; // limit 2T / 3 = 6
    line.letters(u"ab");
    // Gaps of 6 (the limit) and 5 columns.
    line.letters(u"Cd", 5);
    line.letters(u"ef");
    line.letters(u"Gh", 4);
    line.convert();
    SplitWordsAtCaseChange(line.pass());
    EXPECT_EQ(line.codes(), u"ab CdefGh");
}

TEST(CentralEuropeanWords, RunTogetherWordsSplitAfterAPrefix)
{
    WordLine polish(kCentralEuropeanModule, 2, {"dom", "kot"});
    polish.letters(u"of");
    polish.letters(u"dom", 2);
    polish.space();
    polish.letters(u"i");
    polish.letters(u"kot", 2);
    polish.space();
    polish.letters(u"z");
    polish.convert();
    SplitRunTogetherWords(polish.pass());
    EXPECT_EQ(polish.codes(), u"of dom i kot z");

    WordLine czech(kCentralEuropeanModule, 6, {"kot"});
    czech.letters(u"i");
    czech.letters(u"kot", 2);
    czech.space();
    czech.convert();
    SplitRunTogetherWords(czech.pass());
    EXPECT_EQ(czech.codes(), u"ikot ");
}

// The Hungarian article runs into the next word where a kerned "A v" leaves little gap: split when
// a gap is there at all, not in another language nor where the whole is a word.
TEST(CentralEuropeanWords, TheHungarianArticleIsAWordOfItsOwn)
{
    struct Case {
        const char* label;
        int16_t variant;
        std::u16string_view article;
        int gap;
        std::u16string_view read;
    };
    const Case cases[] = {
        {"sentence start", 3, u"A", 2, u"A vonat "},
        {"inside a sentence", 3, u"a", 2, u"a vonat "},
        {"no gap", 3, u"A", 0, u"Avonat "},
        {"Czech", 6, u"A", 2, u"Avonat "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WordLine line(kCentralEuropeanModule, c.variant, {"vonat"});
        line.letters(c.article);
        line.letters(u"vonat", c.gap);
        line.space();
        line.convert();
        SplitRunTogetherWords(line.pass());
        EXPECT_EQ(line.codes(), c.read);
    }
}

} // namespace
