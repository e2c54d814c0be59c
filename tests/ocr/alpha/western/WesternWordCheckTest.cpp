// The word test of the Western European lines over small built dictionaries: each language's
// suffix rules, the compounds of German, Swedish and Finnish, and words glued to an elision.

#include "ocr/alpha/western/WesternWordCheck.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/words/BaseForms.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Latin-1 bytes of a UTF-8 text of Latin-1 letters.
std::string latin1(std::string_view utf8)
{
    // One output byte stands for one letter, so the lengths the word check counts are letters:
    // "schöne" is 7 bytes in UTF-8 but 6 here.
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        // The bound keeps a lead byte at the very end from reading past the text; it is then
        // copied unchanged.
        if (c >= 0xC0 && i + 1 < utf8.size()) {
            // ö is C3 B6, so 0x03 << 6 is 0xC0, and with 0x36 it makes 0xF6. The increment inside
            // the index consumes the second byte.
            bytes.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<uint8_t>(utf8[++i]) & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(c));
        }
    }
    return bytes;
}

// The UTF-16 text of a UTF-8 text of Latin-1 letters.
std::u16string utf16(std::string_view utf8)
{
    // Each Latin-1 byte equals its code point and becomes one unit. The cast to uint8_t must come
    // first: where char is signed, 0xF6 would otherwise widen to 0xFFF6.
    std::u16string text;
    for (const char c : latin1(utf8))
        text.push_back(static_cast<uint8_t>(c));
    return text;
}

// Builds a dictionary with the settings of the Western European module. longest is the greatest
// word length the list is built for; the compound tests pass 25 for root words.
BuiltDictionary words(const std::vector<std::string>& list, int16_t variant, int longest = 30)
{
    return BuiltDictionary(list, "latin-1", longest, kWesternEuropeanModule.words, 6, variant);
}

// The dictionary is built from dictionaryWord alone, so a hit proves that the rules reached
// exactly this form and no other.
struct SuffixCase {
    const char* label;
    uint16_t variant;
    const char* word; // UTF-8
    const char* dictionaryWord; // what the rule must reach
    bool valid;
};

// Rows marked false fix the limits of the rules. French accepts a bare stem ("chantons" with
// "chant"), Italian does not ("parlava" with "parl"), and variant 12 rejects "casas" although
// "casa" is listed.
const SuffixCase kSuffixCases[] = {
    {"GermanGeheToGehen", 3, "gehe", "gehen", true},
    {"GermanMachtestToMachen", 3, "machtest", "machen", true},
    {"GermanSchoenesToSchoene", 3, "SCHÖNES", "schöne", true},
    {"SpanishHablamosToHablar", 6, "hablamos", "hablar", true},
    {"SpanishComeisToComer", 6, "coméis", "comer", true},
    {"SpanishCasasToCasa", 6, "casas", "casa", true},
    {"FrenchFinissonsToFinir", 2, "finissons", "finir", true},
    {"FrenchParlaientToParler", 2, "parlaient", "parler", true},
    {"FrenchStemAlone", 2, "chantons", "chant", true},
    {"ItalianParlavaToParlare", 5, "parlava", "parlare", true},
    {"ItalianStemAloneIsNoCandidate", 5, "parlava", "parl", false},
    {"DutchLooptToLopen", 4, "loopt", "lopen", true},
    {"DutchReistToReizen", 4, "reist", "reizen", true},
    {"DutchSkietToSkien", 4, "skiet", "skiën", true},
    {"DutchGewerktToWerken", 4, "gewerkt", "werken", true},
    {"DutchShortWordRefused", 4, "lot", "loen", false},
    {"SwedishFlickorToFlicka", 7, "flickor", "flicka", true},
    {"NorwegianBilerToBil", 9, "biler", "bil", true},
    {"DanishHusene", 10, "husene", "hus", true},
    {"DanishThreeLettersRefused", 10, "bie", "bi", false},
    // "a" comes before "ssa" and "lla" among the case endings, and the plural "i" after them.
    {"FinnishTalossaToTalo", 11, "talossa", "talo", true},
    {"FinnishTaloaToTalo", 11, "taloa", "talo", true},
    {"FinnishKirjassakinToKirja", 11, "kirjassakin", "kirja", true},
    {"FinnishLaiturillaToLaituri", 11, "laiturilla", "laituri", true},
    // The list holds plurals too: a plural's t never takes the plural i, so "rannatia" is no word.
    {"FinnishNoPluralIAfterAPluralT", 11, "rannatia", "rannat", false},
    // The mended table holds "avas" with the second person: falavas reaches falares, not falar.
    {"PortugueseFalavasToFalares", 8, "falavas", "falares", true},
    {"PortugueseFalavasNotToFalar", 8, "falavas", "falar", false},
    {"PortugueseFalavaFromTheMendedAramAva", 8, "falava", "falar", true},
    {"PortugueseFalawamosIsNoEnding", 8, "faláwamos", "falarmos", false},
    {"PortugueseFalavamosToFalarmos", 8, "falávamos", "falarmos", true},
    {"PortugueseComeriamos", 8, "comeríamos", "comermos", true},
    {"PortugueseFaladoToFalar", 8, "falado", "falar", true},
    {"OneLetterNeverValid", 6, "s", "ss", false},
    {"ForeignVariantHasNoRules", 12, "casas", "casa", false},
};

class WesternSuffixRules : public ::testing::TestWithParam<SuffixCase> { };

TEST_P(WesternSuffixRules, ReachTheirDictionaryWord)
{
    const SuffixCase& c = GetParam();
    const BuiltDictionary dictionary = words({c.dictionaryWord}, static_cast<int16_t>(c.variant));
    // The check answers 0 for a word and -1 for none, so the flag is translated. The word goes in
    // as Latin-1 bytes, with its capitals left for the check to fold.
    EXPECT_EQ(CheckWordBySuffixRules(dictionary.dictionary(), c.variant, latin1(c.word)), c.valid ? 0 : -1);
}

// These run under the prefix TenLanguages/, which keeps them apart from the plain tests that use
// the same suite name below.
INSTANTIATE_TEST_SUITE_P(TenLanguages, WesternSuffixRules, ::testing::ValuesIn(kSuffixCases),
    [](const ::testing::TestParamInfo<SuffixCase>& p) { return std::string(p.param.label); });

TEST(WesternSuffixRules, WordsLongerThanTheDictionarysAreCheckedWhole)
{
    // 33 letters: "test" goes, "n" comes, and the 30 letters are a word.
    const std::string stem(29, 'a');
    // The 29 letters and the "n" make exactly 30, the longest length words() allows by default,
    // while the word under test is longer than any entry.
    const BuiltDictionary dictionary = words({stem + "n"}, 3);
    EXPECT_EQ(CheckWordBySuffixRules(dictionary.dictionary(), 3, stem + "test"), 0);
    EXPECT_EQ(CheckWordBySuffixRules(dictionary.dictionary(), 3, std::string(37, 'a') + "test"), -1); // 41
}

TEST(WesternWordLookUp, FindsWordsBeyondTheFirst32768OfALength)
{
    // 26^4 = 456,976 four-letter words would be slow to build; 40,000 of them are enough.
    std::vector<std::string> list;
    // Writes i as four base-26 digits, last letter first, so the list comes out in alphabetical
    // order without duplicates. For example, 32768 is 1, 22, 12, 8, which gives "bwmi".
    for (int i = 0; i < 40000; ++i) {
        std::string w(4, 'a');
        for (int k = 3, v = i; k >= 0; --k, v /= 26)
            w[static_cast<size_t>(k)] = static_cast<char>('a' + v % 26);
        list.push_back(w);
    }
    const BuiltDictionary dictionary = words(list, 3);
    // The last entry has index 39999 and is "chel".
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), list.back()), 0);
    // Index 32768 is the first that a signed 16-bit number cannot hold, so a narrower index in the
    // search would fail here.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), list[32768]), 0);
    // The list has words of four letters but ends before this one, hence -1 and not the -2 of a
    // length without words.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), "zzzz"), -1);
}

TEST(WesternSuffixRules, DutchInfinitives)
{
    EXPECT_EQ(BuildDutchInfinitive("lop"), "lopen");
    // The doubled vowel is reduced before "en" is added, so "loop" and "lop" meet in the same
    // infinitive.
    EXPECT_EQ(BuildDutchInfinitive("loop"), "lopen");
    EXPECT_EQ(BuildDutchInfinitive("zett"), "zeten"); // one of the doubled consonants goes
    EXPECT_EQ(BuildDutchInfinitive("leef"), "leeven"); // f before the vowel pair
    EXPECT_EQ(BuildDutchInfinitive("ga"), "gaen");
    // The final e turns into ë and only an n follows. The escape ends by itself, because n is not
    // a hexadecimal digit.
    EXPECT_EQ(BuildDutchInfinitive("skie"), "ski\xEBn");
    // An empty stem stays empty instead of becoming the bare ending "en".
    EXPECT_EQ(BuildDutchInfinitive(""), "");
}

TEST(WesternWordLookUp, FoldsCaseOfAccentedCapitals)
{
    const BuiltDictionary dictionary = words({"häuser"}, 3);
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), latin1("Häuser")), 0);
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), latin1("HÄUSER")), 0);
    // Same length as the listed word but with a plain a: folding joins upper and lower case, never
    // a letter and its accented form.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), "hauser"), -1);
    // -2 says that the list has no words of this length at all, whereas -1 says that there are
    // some but none matches.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), "h"), -2);
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), "haus"), -2); // no word of 4 letters
    // The literals are split because b is a hexadecimal digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(CompareWordsFolded("\xC4"
                                 "b",
                  "\xE4"
                  "b",
                  2),
        0);
    EXPECT_EQ(CompareWordsFolded("\xDE", "\xFE", 1), -1); // Þ is not folded there
    // With a count of zero no letter is compared, so any two words are equal.
    EXPECT_EQ(CompareWordsFolded("b", "a", 0), 0);
    // 0xD7 lies in the middle of the accented capitals, so lowering the whole range by adding 0x20
    // would wrongly turn it into ÷, 0xF7.
    EXPECT_EQ(WesternEuropeanToLower('\xD7'), 0xD7); // × is no letter
}

TEST(WesternWordLookUp, FoldsLatin1NotWindows1250)
{
    // Windows-1250 pairs 0xAA with 0xBA (Ş ş); in Latin-1 they are the ordinals ª and º, two letters.
    const BuiltDictionary dictionary = words({"mª", "nº"}, 6);
    // Only the M is folded; the ordinal has to match as it stands.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), latin1("Mª")), 0);
    // "nª" and the listed "nº" differ only in 0xAA against 0xBA, so a match here would mean that
    // the two ordinals had been folded together.
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), latin1("nª")), -1);
    EXPECT_EQ(LookupWesternEuropeanWord(dictionary.dictionary(), latin1("Nº")), 0);
}

// dictionary holds the possible heads and roots the possible tails; a compound needs one from
// each.
struct CompoundCase {
    const char* label;
    uint16_t variant;
    const char* word;
    std::vector<std::string> dictionary;
    std::vector<std::string> roots;
    bool valid;
};

// The rows cover the joints between head and tail. "Arbeitszimmer" is arbeit, a linking s and
// zimmer; "skolväska" finds its head only as "skola", and "cykel" only as "cykla". The rows of
// repeated letters test the length limit: 25 + 14 = 39 letters pass in Finnish and 26 + 14 = 40 do
// not, while German still accepts 40.
const CompoundCase kCompoundCases[] = {
    {"GermanArbeitszimmerLinksWithS", 3, "Arbeitszimmer", {"arbeit"}, {"zimmer"}, true},
    {"GermanSchweinebratenDropsTheE", 3, "Schweinebraten", {"schwein"}, {"braten"}, true},
    {"GermanRootAloneIsNotEnough", 3, "Arbeitszimmer", {"werk"}, {"zimmer"}, false},
    {"GermanSevenLettersNeverACompound", 3, "Hausbot", {"hau"}, {"sbot"}, false},
    {"GermanEightLettersSplitFourAndFour", 3, "Hausboot", {"haus"}, {"boot"}, true},
    {"SwedishSkolvaskaTriesSkola", 7, "skolväska", {"skola"}, {"väska"}, true},
    {"SwedishElBecomesLa", 7, "cykelstyre", {"cykla"}, {"styre"}, true},
    {"FinnishDropsTheS", 11, "taloskoulu", {"talo"}, {"koulu"}, true},
    {"FinnishThirtyNineLettersChecked", 11, "aaaaaaaaaaaaaaaaaaaaaaaaakirjastokortti", {"aaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"kirjastokortti"}, true},
    {"FinnishFortyLettersNotChecked", 11, "aaaaaaaaaaaaaaaaaaaaaaaaaakirjastokortti", {"aaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"kirjastokortti"}, false},
    {"GermanFortyLettersChecked", 3, "aaaaaaaaaaaaaaaaaaaaaaaaaaaschreibtische", {"aaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"schreibtische"}, true},
    {"FrenchHasNoCompounds", 2, "Hausboot", {"haus"}, {"boot"}, false},
};

class WesternCompounds : public ::testing::TestWithParam<CompoundCase> { };

TEST_P(WesternCompounds, HeadInTheDictionaryTailInTheRootWords)
{
    const CompoundCase& c = GetParam();
    const BuiltDictionary dictionary = words(c.dictionary, static_cast<int16_t>(c.variant));
    const BuiltDictionary roots = words(c.roots, static_cast<int16_t>(c.variant), 25);
    const WesternWordLists lists {dictionary.dictionary(), roots.dictionary()};
    // The two calls differ in input and answer: this one takes Latin-1 bytes and returns 0 or -1,
    // the next takes UTF-16 and returns 1 or 0. Expecting 0 from the full check also shows that no
    // other rule accepts the rejected compounds.
    EXPECT_EQ(CheckCompoundWord(lists, c.variant, latin1(c.word)), c.valid ? 0 : -1);
    EXPECT_EQ(IsWesternEuropeanWord(lists, c.variant, utf16(c.word)), c.valid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(GermanSwedishFinnish, WesternCompounds, ::testing::ValuesIn(kCompoundCases),
    [](const ::testing::TestParamInfo<CompoundCase>& p) { return std::string(p.param.label); });

TEST(WesternCompounds, NoRootListNoCompound)
{
    const BuiltDictionary dictionary = words({"arbeit"}, 3);
    const WordDictionary none {};
    // The head "arbeit" is listed, so the empty root list alone makes this fail.
    EXPECT_EQ(CheckCompoundWord({dictionary.dictionary(), none}, 3, "arbeitszimmer"), -1);
    EXPECT_EQ(LookupWesternEuropeanRootWord(none, "zimmer"), -2);
}

TEST(WesternElisions, FrenchAndItalianWordsGluedToTheirArticle)
{
    const BuiltDictionary french = words({"homme", "eau"}, 2);
    const WordDictionary none {};
    const WesternWordLists frenchLists {french.dictionary(), none};
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"l'homme"), 1);
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"L'HOMME"), 1);
    // The elided part may be longer than one letter, but it must be one the language knows:
    // "x'homme" below fails although "homme" is listed.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"qu'eau"), 1);
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"x'homme"), 0);
    // An article with nothing after the apostrophe is not a word.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"l'"), 0);
    // Only one elision is taken off; what remains, "l'homme", is not itself in the dictionary.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"l'l'homme"), 0);
    // Typeset French elides with the typographic apostrophe (Windows-1252 0x92) as often.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"l\x92homme"), 1);
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"L\x92HOMME"), 1);
    // Split after the escape because the e of "eau" is a hexadecimal digit and would be drawn into
    // it.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2,
                  u"qu\x92"
                  u"eau"),
        1);
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"l\x92l'homme"), 0);
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 2, u"x\x92homme"), 0);
    // The lists are still the French ones, so the variant alone decides that the article is not
    // taken off.
    EXPECT_EQ(IsWesternEuropeanWord(frenchLists, 3, u"l'homme"), 0); // no elisions in German
    const BuiltDictionary italian = words({"anno"}, 5);
    EXPECT_EQ(IsWesternEuropeanWord({italian.dictionary(), none}, 5, u"dell'anno"), 1);
    // "anno" is listed, so the refusal comes from "del", which does not count as an elided form
    // where "dell" does.
    EXPECT_EQ(IsWesternEuropeanWord({italian.dictionary(), none}, 5, u"del'anno"), 0);
}

} // namespace
