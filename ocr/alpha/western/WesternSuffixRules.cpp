// The suffix rules of the Western European word test. German, Dutch and Finnish check a word by the
// base-form rules of the word services, which are the same rules; the other seven languages by rows
// of their own, run by the same engine (ocr/words/SuffixRules.h) over the module's word list.
// Endings are Latin-1 bytes, accented letters written as octal escapes.

#include "ocr/alpha/western/WesternWordCheck.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/SuffixRules.h"

#include <span>
#include <string>
#include <string_view>

namespace {

// Both bounds count bytes and are inclusive. A one-letter word would have nothing left once even
// the shortest ending is cut, while two letters can be enough: Spanish "da" loses "a", gains "ar"
// and becomes "dar".
constexpr size_t kShortestCheckedWord = 2;
// The module checks words of up to 40 letters, longer than the word services do.
constexpr size_t kLongestCheckedWord = 40;

// clang-format off
const SuffixRow kSpanish[] = {
    {{"s"}, {{1, "", kAnyPartOfSpeech, 3}}},
    {{"es"}, {{2, "", kAnyPartOfSpeech, 3}}},
    {{"a", "o"}, {{1, "ar", kAnyPartOfSpeech, 2}}},
    {{"an", "as"}, {{2, "ar", kAnyPartOfSpeech, 3}}},
    {{"\341is"}, {{3, "ar", kAnyPartOfSpeech, 4}}},
    {{"amos"}, {{4, "ar", kAnyPartOfSpeech, 5}}},
    {{"e", "o"}, {{1, "er", kAnyPartOfSpeech, 2}, {1, "ir", kAnyPartOfSpeech, 2}}},
    {{"en", "es"}, {{2, "er", kAnyPartOfSpeech, 3}, {2, "ir", kAnyPartOfSpeech, 3}}},
    {{"\351is"}, {{3, "er", kAnyPartOfSpeech, 4}}},
    {{"\355s"}, {{2, "ir", kAnyPartOfSpeech, 3}}},
    {{"emos"}, {{4, "er", kAnyPartOfSpeech, 5}}},
    {{"imos"}, {{4, "ir", kAnyPartOfSpeech, 5}}},
};

// Endings of one to six letters share a row, so the cut is kCutEnding and not a number. The ending
// alone does not tell the verb class, hence the overlap between rows: "vendait" gives "vender" by
// the first and "vendre" by the second, and the word list decides. The last row also takes plural
// forms as the base, so "buvait" can rest on "buvons". An octal escape ends after three digits, so
// the letters behind it remain part of the ending.
const SuffixRow kFrench[] = {
    {{"a", "e", "ai", "as", "es", "ez", "ais", "ait", "ent", "ons", "ont", "iez", "\342mes", "\342tes", "inos", "aient", "\350rent"}, {{kCutEnding, "er", kAnyPartOfSpeech, 0}, {kCutEnding, "", kAnyPartOfSpeech, 0}}},
    {{"a", "s", "ai", "as", "is", "it", "ez", "ais", "ait", "ent", "ons", "ont", "iez", "\356mes", "\356tes", "inos", "aient", "irent"}, {{kCutEnding, "re", kAnyPartOfSpeech, 0}, {kCutEnding, "", kAnyPartOfSpeech, 0}}},
    {{"a", "ai", "as", "is", "it", "ez", "ais", "ait", "ons", "ont", "iez", "\356mes", "\356tes", "inos", "aient", "irent", "issez", "issons", "issent"}, {{kCutEnding, "ir", kAnyPartOfSpeech, 0}, {kCutEnding, "ons", kAnyPartOfSpeech, 0}, {kCutEnding, "ent", kAnyPartOfSpeech, 0}, {kCutEnding, "", kAnyPartOfSpeech, 0}}},
};

// One row per infinitive class. An ending runs from the end of the stem and so includes the vowel
// that the infinitive changes: "parlerò" must lose all of "erò" to leave "parl" and give
// "parlare". Short endings such as "o" stand in all three rows, so "parlo" fits "parlare",
// "parlere" and "parlire", of which the list has to know one.
const SuffixRow kItalian[] = {
    {{"a", "i", "o", "ai", "era", "ava", "ate", "avi", "ano", "ino", "ato", "er\362", "asse", "iate", "aste", "erai", "erei", "assi", "asti", "imao", "ando", "iamo", "ammo", "avate", "erete", "avamo", "eremo", "arano", "arono", "erebbe", "ereste", "eresti", "assimo", "eremmo", "eranno", "assero"}, {{kCutEnding, "are", kAnyPartOfSpeech, 0}}},
    {{"a", "e", "i", "o", "ei", "era", "eva", "ete", "evi", "ano", "ino", "ono", "uto", "evo", "er\340", "iate", "este", "erai", "erei", "essi", "esti", "endo", "iamo", "emmo", "evate", "erete", "evamo", "eremo", "evano", "erono", "erebbe", "ereste", "eresti", "essimo", "eremmo", "eranno", "essero"}, {{kCutEnding, "ere", kAnyPartOfSpeech, 0}}},
    {{"a", "e", "i", "o", "ii", "ira", "iva", "ite", "ivi", "ano", "ono", "ito", "ivo", "ir\362", "isse", "iate", "iste", "irai", "irei", "issi", "isti", "endo", "iamo", "immo", "ivate", "irete", "ivamo", "iremo", "ivano", "irono", "irebbe", "ireste", "iresti", "issimo", "iremmo", "iranno", "issero"}, {{kCutEnding, "ire", kAnyPartOfSpeech, 0}}},
};

// Participles and gerunds, then the conjugations: per verb class (-ar, -er, -ir) and person, the
// endings replaced by the personal infinitive of that person.
const SuffixRow kPortuguese[] = {
    {{"ado"}, {{3, "ar", kAnyPartOfSpeech, 4}}},
    {{"ando"}, {{4, "ar", kAnyPartOfSpeech, 5}}},
    {{"ido"}, {{3, "er", kAnyPartOfSpeech, 4}, {3, "ir", kAnyPartOfSpeech, 4}}},
    {{"endo"}, {{4, "er", kAnyPartOfSpeech, 5}}},
    {{"indo"}, {{4, "ir", kAnyPartOfSpeech, 5}}},
    {{"ei", "ara", "ava", "o", "arei", "aria", "asse", "e", "ar"}, {{kCutEnding, "ar", kAnyPartOfSpeech, 0}}},
    {{"aste", "aras", "avas", "as", "ar\341s", "arias", "asses", "es", "ares"}, {{kCutEnding, "ares", kAnyPartOfSpeech, 0}}},
    {{"\341mos", "\341ramos", "\341vamos", "amos", "aremos", "ar\355amos", "\341ssemos", "emos", "armos"}, {{kCutEnding, "armos", kAnyPartOfSpeech, 0}}},
    {{"astes", "\341reis", "\341veis", "ais", "areis", "ar\355eis", "\341sseis", "eis", "ardes"}, {{kCutEnding, "ardes", kAnyPartOfSpeech, 0}}},
    {{"aram", "aram", "avam", "am", "ar\343o", "ariam", "assem", "em", "arem"}, {{kCutEnding, "arem", kAnyPartOfSpeech, 0}}},
    {{"i", "era", "ia", "o", "erei", "eria", "esse", "a", "er"}, {{kCutEnding, "er", kAnyPartOfSpeech, 0}}},
    {{"este", "eras", "ias", "es", "er\341s", "erias", "esses", "as", "eres"}, {{kCutEnding, "eres", kAnyPartOfSpeech, 0}}},
    {{"emos", "\352ramos", "\355amos", "emos", "eremos", "er\355amos", "\352ssemos", "amos", "ermos"}, {{kCutEnding, "ermos", kAnyPartOfSpeech, 0}}},
    {{"estes", "\352reis", "\355eis", "eis", "ereis", "er\355eis", "\352sseis", "ais", "erdes"}, {{kCutEnding, "erdes", kAnyPartOfSpeech, 0}}},
    {{"eram", "eram", "iam", "em", "er\343o", "eriam", "essem", "am", "erem"}, {{kCutEnding, "erem", kAnyPartOfSpeech, 0}}},
    {{"i", "ira", "ia", "o", "irei", "iria", "isse", "a", "ir"}, {{kCutEnding, "ir", kAnyPartOfSpeech, 0}}},
    {{"iste", "iras", "ias", "es", "ir\341s", "irias", "isses", "as", "ires"}, {{kCutEnding, "ires", kAnyPartOfSpeech, 0}}},
    {{"imos", "\355ramos", "\355amos", "imos", "iremos", "ir\355amos", "\355ssemos", "amos", "irmos"}, {{kCutEnding, "irmos", kAnyPartOfSpeech, 0}}},
    {{"istes", "\355reis", "\355eis", "is", "ireis", "ir\355eis", "\355sseis", "ais", "irdes"}, {{kCutEnding, "irdes", kAnyPartOfSpeech, 0}}},
    {{"iram", "iram", "iam", "em", "ir\343o", "iriam", "issem", "am", "irem"}, {{kCutEnding, "irem", kAnyPartOfSpeech, 0}}},
};

// Most endings are simply dropped, but "or" must give back an "a": "flickor" becomes "flicka".
// "dde" needs its own row because cutting "de" from "trodde" would leave "trod" instead of "tro".
const SuffixRow kSwedish[] = {
    {{"n", "r", "t"}, {{1, "", kAnyPartOfSpeech, 2}}},
    {{"de", "en", "ar", "er", "it"}, {{2, "", kAnyPartOfSpeech, 3}}},
    {{"dde"}, {{3, "", kAnyPartOfSpeech, 4}}},
    {{"or"}, {{2, "a", kAnyPartOfSpeech, 3}}},
};

// "et" stands in two rows on purpose: "huset" needs the bare stem "hus", while "kastet" can also
// go back to "kaste" with the "e" restored. In the same way "levd" loses one letter and gains "e"
// to give "leve".
const SuffixRow kNorwegian[] = {
    {{"e"}, {{1, "", kAnyPartOfSpeech, 2}}},
    {{"d", "t"}, {{1, "e", kAnyPartOfSpeech, 2}}},
    {{"en", "er", "et"}, {{2, "", kAnyPartOfSpeech, 3}}},
    {{"de", "te", "et"}, {{2, "e", kAnyPartOfSpeech, 3}}},
    {{"dd"}, {{2, "", kAnyPartOfSpeech, 4}}},
    {{"ene", "ere", "est"}, {{3, "", kAnyPartOfSpeech, 4}}},
    {{"dde"}, {{3, "", kAnyPartOfSpeech, 5}}},
    {{"este"}, {{4, "", kAnyPartOfSpeech, 5}}},
};

// No row adds letters, so what remains after the cut must itself be a listed word: "bilerne" loses
// four letters and leaves "bil".
const SuffixRow kDanish[] = {
    {{"e"}, {{1, "", kAnyPartOfSpeech, 4}}},
    {{"en", "er", "et"}, {{2, "", kAnyPartOfSpeech, 5}}},
    {{"ene"}, {{3, "", kAnyPartOfSpeech, 6}}},
    {{"erne"}, {{4, "", kAnyPartOfSpeech, 7}}},
};
// clang-format on

std::span<const SuffixRow> rowsOf(uint16_t language)
{
    // Each span views a constant table of static lifetime and takes its length from the array, so
    // a row can be added without updating a count. Languages without a table here get an empty
    // span, which the caller must test for.
    switch (language) {
    case OcrSpanish:
        return kSpanish;
    case OcrFrench:
        return kFrench;
    case OcrItalian:
        return kItalian;
    case OcrPortuguese:
        return kPortuguese;
    case OcrSwedish:
        return kSwedish;
    case OcrNorwegian:
        return kNorwegian;
    case OcrDanish:
        return kDanish;
    default:
        return {};
    }
}

} // namespace

// Variants 2 to 11 map by a fixed offset, so the language codes from OcrFrench on must keep the
// same order without gaps: variant 5 becomes OcrFrench + 3. The range test comes first, as
// variants 0 and 1 would otherwise land below OcrFrench.
uint16_t WesternLanguageOfVariant(uint16_t variant)
{
    constexpr uint16_t kFrenchVariant = 2;
    constexpr uint16_t kFinnishVariant = 11;
    if (variant < kFrenchVariant || variant > kFinnishVariant)
        return OcrLanguageNone;
    return static_cast<uint16_t>(variant - kFrenchVariant + OcrFrench);
}

// Wraps the two dictionaries as the look-up callbacks the rule engine calls. The lambdas hold
// references, so the dictionaries must outlive the returned value. They ignore the language and
// the last argument; the dictionary alone determines what is searched.
WordLists WesternLookUps(const WesternWordLists& lists)
{
    const WordDictionary& words = lists.words;
    const WordDictionary& roots = lists.roots;
    WordLists lookUps;
    lookUps.word
        = [&words](uint16_t, std::string_view word, uint16_t) { return LookupWesternEuropeanWord(words, word); };
    lookUps.rootWord
        = [&roots](uint16_t, std::string_view word, uint16_t) { return LookupWesternEuropeanRootWord(roots, word); };
    lookUps.longestWord = kLongestCheckedWord;
    return lookUps;
}

// Returns 0 when a rule leads from the word to an accepted base form, else -1, also for a word
// outside the length bounds. It does not test first whether the word itself is listed;
// IsWesternEuropeanWord does that before calling.
int16_t CheckWordBySuffixRules(const WordDictionary& words, uint16_t variant, std::string_view word)
{
    if (word.size() < kShortestCheckedWord || word.size() > kLongestCheckedWord)
        return -1;
    const WordDictionary noRoots;
    const WordLists lists = WesternLookUps({words, noRoots});
    const uint16_t language = WesternLanguageOfVariant(variant);
    std::string base;
    // Only the status of a derivation counts; the text in base is dropped. Every non-zero status
    // becomes -1, so callers cannot tell a failed look-up from a word without a base.
    switch (language) {
    case OcrGerman:
        return DeriveGermanBaseForm(language, word, base, lists) == 0 ? 0 : -1;
    case OcrDutch:
        return DeriveDutchBaseForm(language, word, base, lists) == 0 ? 0 : -1;
    case OcrFinnish:
        return DeriveFinnishBaseForm(language, word, base, lists) == 0 ? 0 : -1;
    default:
        break;
    }
    // The conditional applies to the whole && expression, so an unknown variant, which has no
    // rows, gives -1 without running the engine.
    const std::span<const SuffixRow> rows = rowsOf(language);
    return !rows.empty() && runSuffixTable(RuleWord(language, word, lists), rows, base) == 0 ? 0 : -1;
}
