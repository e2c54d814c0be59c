/*
 * Checks how inflected words of the alphabetic languages are reduced to a base form. A test writes
 * small word lists into the fixture's folder, loads them for a language code and then asks
 * DerivePrototypeWord, so the lists have to be built before the load. The driver answers 1 with a
 * base form, 0 when it finds none and -1 when there is no word list to ask. Other tests call the
 * rule functions directly, or put a scripted look-up or a StarDict index in front of the lists.
 */
#include "WordFixtures.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/WordLookup.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/WordDictionaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace wordfixtures;

class BaseFormsTest : public WordDataTest {
protected:
    // The language is made current only after its lists have loaded; a failed assertion leaves
    // this helper before that.
    void load(uint16_t language)
    {
        ASSERT_EQ(LoadWordDictionaries(language), 1);
        ocrEngineState().values.currentLanguage = language;
    }
    // Checks the driver's answer against the expected one and returns its text, which starts empty
    // on each call, so u"" shows that a refused word wrote nothing.
    std::u16string derive(uint16_t language, std::u16string_view word, int expected = 1)
    {
        std::u16string output;
        EXPECT_EQ(DerivePrototypeWord(language, word, output, false), expected);
        return output;
    }
};

TEST_F(BaseFormsTest, TurkishCapitalsFoldAsTheDictionaryWasFolded)
{
    // I is the capital of dotless ı and İ that of i, in the builder's words and in the look-up.
    buildDictionary(folder, "dict_tky.dat", "eightbit", {"İstanbul", "ışık", "kitap"}, "cp1254");
    load(16);
    // The answer keeps the capitals of the word asked, not those of the list: KİTAP is found
    // through kitap and comes back as KİTAP.
    for (const std::u16string word : {u"İstanbul", u"İSTANBUL", u"Işık", u"IŞIK", u"ışık", u"KİTAP"})
        EXPECT_EQ(derive(16, word), word) << std::string(word.begin(), word.end());
    EXPECT_EQ(derive(16, u"KITAP", 0), u""); // "kıtap" is no word
}

TEST_F(BaseFormsTest, EnglishInflectionsReduceToTheirStem)
{
    // The number after the tab is the part of speech that the rules ask for. With 5, stop can be
    // reached from -ed, -ing and -s, but not from -er, which asks for 2.
    buildDictionary(folder, "dict_eng.dat", "english",
        {"stop\t5", "try\t5", "happiness\t2", "happy\t2", "dog\t1", "big\t2", "make\t5", "run\t5", "quickly\t2",
            "quick\t2", "kind\t2"});
    load(5);
    struct Case {
        std::u16string word;
        std::u16string base;
    };
    // The pairs cover the ways a stem is restored: stopped loses -ed and one p, tries turns -ies
    // into y, making gets its e back. The first listed form ends the search, so unhappiness gives
    // happiness although happy is listed too, and quickly stays whole although quick is there.
    const Case cases[] = {
        {u"stopped", u"stop"},
        {u"stopping", u"stop"},
        {u"stops", u"stop"},
        {u"Stopped", u"Stop"}, // keeps the case of the letters it keeps
        {u"tries", u"try"},
        {u"tried", u"try"},
        {u"unhappiness", u"happiness"},
        {u"dog's", u"dog"},
        {u"biggest", u"big"},
        {u"making", u"make"},
        {u"running", u"run"},
        {u"quickly", u"quickly"}, // in the dictionary as it stands
        {u"unkind", u"kind"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(derive(5, c.word), c.base) << std::string(c.word.begin(), c.word.end());
    // Without -ing only an s is left of sing, which the list does not hold.
    EXPECT_EQ(derive(5, u"sing", 0), u"");
    EXPECT_EQ(derive(5, u"stopper", 0), u""); // -er asks for an adjective; stop is none
}

TEST_F(BaseFormsTest, EnglishRulesLookUpWithTheirPartsOfSpeech)
{
    // Here stop is an adjective, so the answers are the reverse of those with stop as 5: stopper
    // now reduces and stopped does not.
    buildDictionary(folder, "dict_eng.dat", "english", {"stop\t2"});
    load(5);
    std::string output;
    EXPECT_EQ(DeriveEnglishBaseForm(5, "stopped", output), -1); // asks for 5: noun or verb
    // The rule functions answer 0 for success and -1 for a refusal, unlike the driver, where 1 is
    // success and 0 means no base form.
    EXPECT_EQ(DeriveEnglishBaseForm(5, "stopper", output), 0); // asks for 2: adjective
    EXPECT_EQ(output, "stop");
    // The last three calls are refused for another language code, a single letter and a word of 30
    // letters.
    EXPECT_EQ(DeriveEnglishBaseForm(6, "stopper", output), -1);
    EXPECT_EQ(DeriveEnglishBaseForm(5, "s", output), -1);
    EXPECT_EQ(DeriveEnglishBaseForm(5, std::string(30, 's'), output), -1);
}

// One word of one language. The entries and the root words are written in the given encoding, and
// a null root means that no root word list is built for the case.
struct LanguageCase {
    const char* name;
    uint16_t language;
    const char* file;
    const char* root;
    const char* encoding;
    std::vector<std::string> dictionary;
    std::u16string word;
    std::u16string base;
};

class SuffixRulesTest : public BaseFormsTest, public ::testing::WithParamInterface<LanguageCase> { };

TEST_P(SuffixRulesTest, ReducesTheWord)
{
    const LanguageCase& c = GetParam();
    buildDictionary(folder, c.file, "eightbit", c.dictionary, c.encoding);
    // One set of root words serves all the languages that have such a list: haus closes the German
    // compounds and stad the Swedish one.
    if (c.root != nullptr)
        buildDictionary(folder, c.root, "eightbit", {"bahnhof", "haus", "stad", "talo"}, c.encoding);
    load(c.language);
    EXPECT_EQ(derive(c.language, c.word), c.base);
}

// Each base is either an entry of the case's own list or, for a compound, the whole word, so list
// and base have to change together. Gartenhaus stands because garten is an entry and haus a root
// word; arbeitshaus also needs its linking s skipped. For woonde, -de goes, oo becomes o and -en
// is added: wonen. The two Hungarian cases take the same word to kér or kértet, depending on which
// is listed. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SuffixRulesTest,
    ::testing::Values(
        LanguageCase {"german_verb", 7, "dict_ger.dat", "rootword_ger.dat", "cp1252", {"machen"}, u"machte", u"machen"},
        LanguageCase {"german_adjective", 7, "dict_ger.dat", "rootword_ger.dat", "cp1252", {"schöne", "schönen"},
            u"schönem", u"schöne"},
        LanguageCase {"german_compound", 7, "dict_ger.dat", "rootword_ger.dat", "cp1252", {"garten"}, u"Gartenhaus",
            u"Gartenhaus"},
        LanguageCase {"german_linked_compound", 7, "dict_ger.dat", "rootword_ger.dat", "cp1252", {"arbeit"},
            u"arbeitshaus", u"arbeitshaus"},
        LanguageCase {"dutch_double_vowel", 8, "dict_dut.dat", nullptr, "cp1252", {"wonen"}, u"woonde", u"wonen"},
        LanguageCase {"dutch_f", 8, "dict_dut.dat", nullptr, "cp1252", {"leeven"}, u"leeft", u"leeven"},
        LanguageCase {"dutch_ie", 8, "dict_dut.dat", nullptr, "cp1252", {"ziën"}, u"ziet", u"ziën"},
        LanguageCase {"dutch_participle", 8, "dict_dut.dat", nullptr, "cp1252", {"werken"}, u"gewerkt", u"werken"},
        LanguageCase {"swedish", 11, "dict_swe.dat", "rootword_swe.dat", "cp1252", {"flicka"}, u"flickor", u"flicka"},
        LanguageCase {
            "swedish_compound", 11, "dict_swe.dat", "rootword_swe.dat", "cp1252", {"kyrka"}, u"kyrkstad", u"kyrkstad"},
        LanguageCase {"danish", 14, "dict_dk.dat", nullptr, "cp1252", {"bil"}, u"biler", u"bil"},
        LanguageCase {"norwegian", 13, "dict_no.dat", nullptr, "cp1252", {"hus"}, u"huset", u"hus"},
        LanguageCase {"finnish", 15, "dict_fi.dat", "rootword_fi.dat", "cp1252", {"talo"}, u"talokin", u"talo"},
        LanguageCase {"spanish_verb", 10, "dict_sp.dat", nullptr, "cp1252", {"hablar"}, u"hablamos", u"hablar"},
        LanguageCase {"spanish_er", 10, "dict_sp.dat", nullptr, "cp1252", {"comer"}, u"comes", u"comer"},
        LanguageCase {"french", 6, "dict_fr.dat", nullptr, "cp1252", {"parler"}, u"parlaient", u"parler"},
        LanguageCase {"french_elision", 6, "dict_fr.dat", nullptr, "cp1252", {"arbre"}, u"l'arbre", u"arbre"},
        LanguageCase {"italian", 9, "dict_it.dat", nullptr, "cp1252", {"parlare"}, u"parlerai", u"parlare"},
        LanguageCase {"italian_ire", 9, "dict_it.dat", nullptr, "cp1252", {"dormire"}, u"dormiamo", u"dormire"},
        LanguageCase {"portuguese_gerund", 12, "dict_pt.dat", nullptr, "cp1252", {"falar"}, u"falando", u"falar"},
        LanguageCase {
            "portuguese_imperfect", 12, "dict_pt.dat", nullptr, "cp1252", {"falares"}, u"falávamos", u"falares"},
        LanguageCase {
            "portuguese_conditional", 12, "dict_pt.dat", nullptr, "cp1252", {"comeres"}, u"comeríamos", u"comeres"},
        LanguageCase {
            "portuguese_first_person", 12, "dict_pt.dat", nullptr, "cp1252", {"falarem"}, u"falava", u"falarem"},
        LanguageCase {"hungarian_past", 19, "dict_hu.dat", nullptr, "cp1250", {"kér"}, u"kértetek", u"kér"},
        LanguageCase {"hungarian_present", 19, "dict_hu.dat", nullptr, "cp1250", {"kértet"}, u"kértetek", u"kértet"},
        LanguageCase {"slovak", 23, "dict_sk.dat", nullptr, "cp1250", {"robiť"}, u"robila", u"robiť"},
        LanguageCase {"russian_in_dictionary", 17, "dict_ru.dat", nullptr, "cp1251", {"слово"}, u"Слово", u"Слово"},
        LanguageCase {"greek_in_dictionary", 25, "dict_gr.dat", nullptr, "cp1253", {"λόγος"}, u"λόγος", u"λόγος"}),
    [](const ::testing::TestParamInfo<LanguageCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BaseFormsTest, WordsTheCodePageCannotWriteHaveNoBaseForm)
{
    buildDictionary(folder, "dict_eng.dat", "english", {"cat"});
    load(5);
    EXPECT_EQ(derive(5, u"cаt", 0), u""); // a Cyrillic а, not written as some other byte
    // Thirty letters are too many for a look-up; as the list is loaded, the answer is 0 and not
    // -1.
    EXPECT_EQ(derive(5, std::u16string(30, u'a'), 0), u"");
}

TEST_F(BaseFormsTest, AMissingWordListIsReported)
{
    // Nothing has been loaded at this point, so the answer is -1, not the 0 of a loaded list that
    // lacks the word.
    EXPECT_EQ(derive(5, u"cats", -1), u"");
    // Arabic words are the recogniser's: without it behind its seam there is no dictionary, whatever
    // the language's load mapped.
    buildDictionary(folder, "dict_ar.dat", "utf16", {"كتاب"});
    load(28);
    EXPECT_EQ(derive(28, u"كتاب", -1), u"");
}

// A recogniser's word look-up as the seam holds it: its answers and base forms as set.
class ScriptedWordLookup final : public WordLookup {
public:
    int lookupWord(std::u16string_view) override { return found; }
    int matchBaseForm(std::u16string_view, std::u16string& output) override
    {
        ++matched;
        // The text is written even when rule is 0, so the case with that rule also proves that the
        // driver drops the output of a failed match.
        output = u"base";
        return rule;
    }

    int found = -1;
    int rule = 0;
    int matched = 0;
};

// The word itself when the recogniser finds it, else the base form its rules find; no dictionary,
// or none of the word's length, is reported without asking the rules.
TEST_F(BaseFormsTest, ArabicWordsGoThroughTheRecognizersLookup)
{
    // The first and last rows set a rule of 5 that would succeed if asked; their matched count of
    // 0 shows that the rules were not reached. Any rule number above 0, such as 23, becomes the
    // answer 1.
    const struct {
        int found;
        int rule;
        int answer;
        std::u16string output;
        int matched;
    } cases[] = {
        {0, 5, 1, u"word", 0},
        {-1, 23, 1, u"base", 1},
        {-1, 0, 0, u"", 1},
        {-2, 5, -1, u"", 0},
    };
    ScriptedWordLookup lookup;
    ocrEngineState().values.arabicWords = &lookup;
    for (const auto& c : cases) {
        // Assigning in place clears the counter and the answers while the object keeps its
        // address, so the pointer in the engine state still holds.
        lookup = {};
        lookup.found = c.found;
        lookup.rule = c.rule;
        EXPECT_EQ(derive(28, u"word", c.answer), c.output) << c.found << " " << c.rule;
        EXPECT_EQ(lookup.matched, c.matched) << c.found << " " << c.rule;
    }
}

TEST_F(BaseFormsTest, AStarDictIndexIsAskedFirst)
{
    // The index has one entry, Running, with offset 0 and size 1, which matches the single byte of
    // the dict file. The index must be converted to its sorted form before it can be opened.
    writeBytes(folder / "dict.idx", idxBytes({{"Running", 0, 1}}));
    writeBytes(folder / "dict.dict", {'x'});
    ASSERT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), (folder / "dict.sorted").c_str()), 0);
    ASSERT_EQ(OpenStarDictMapping((folder / "dict.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
    // The look-up ignores case, and the answer has the spelling of the word asked, not that of the
    // index.
    EXPECT_EQ(derive(5, u"running"), u"running"); // no dictionary needed
    std::u16string output;
    // With the last argument true, a word the index lacks gets 0 even though this test loads no
    // word list.
    EXPECT_EQ(DerivePrototypeWord(5, u"walked", output, true), 0);
}

TEST_F(BaseFormsTest, RuleFunctionsKeepToTheirLanguageAndLengths)
{
    std::string output;
    // Each rule function refuses a language code that is not its own with -1; here these are 20, 6
    // and, for the German rules, 8.
    EXPECT_EQ(ApplySuffixRules(20, "besede", output), -1);
    EXPECT_EQ(ApplyCompoundRules(6, "arbeitshaus", output), -1);
    EXPECT_EQ(SplitGermanCompound(7, "hausbau", output), -1); // fewer than 8 letters
    EXPECT_EQ(DeriveGermanBaseForm(8, "machte", output), -1);
    EXPECT_EQ(IsAsciiVowel('e'), 1);
    EXPECT_EQ(IsAsciiVowel('y'), 0);
}

} // namespace
