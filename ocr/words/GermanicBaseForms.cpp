#include "ocr/words/BaseForms.h"

#include "ocr/core/CodePages.h"
#include "ocr/words/SuffixRules.h"

#include <algorithm>
#include <array>

namespace {

bool isVowel(char c)
{
    return IsAsciiVowel(static_cast<uint8_t>(c)) != 0;
}

// The Dutch infinitive of the word less `cut` letters at its end and `cutFront` at its start.
std::string dutchInfinitive(const RuleWord& w, size_t cut, size_t cutFront)
{
    return BuildDutchInfinitive(w.word().substr(cutFront, w.size() - cut - cutFront));
}

} // namespace

int IsAsciiVowel(uint8_t c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ? 1 : 0;
}

std::string BuildDutchInfinitive(std::string stem)
{
    const std::string small = SmallLetterWord(OcrDutch, stem);
    const size_t n = small.size();
    if (n == 0)
        return stem;
    const char c = small[n - 1];
    const char b = n >= 2 ? small[n - 2] : '\0';
    const char a = n >= 3 ? small[n - 3] : '\0';
    if (isVowel(c)) {
        if (small.ends_with("ie")) {
            stem.back() = '\353'; // ë
            return stem + "n";
        }
        return stem + "en";
    }
    if (c == b)
        return stem.substr(0, n - 1) + "en";
    if (c == 'f' || c == 's') {
        stem.back() = c == 'f' ? 'v' : 'z';
        return stem + "en";
    }
    if (n >= 3 && isVowel(a) && isVowel(b))
        return stem.erase(n - 2, 1) + "en";
    return stem + "en";
}

int DeriveGermanBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrGerman, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    // Adjectives: schönen, schönem, schöner, schönes lose their last letter.
    if (w.endsWithAny({"em", "en", "er", "es"}) && w.tryCut(1, "", 4, 3, output))
        return 0;
    // Verbs: every cut the ending allows, each tried as the stem plus -n and plus -en.
    std::array<size_t, 4> cuts {};
    size_t count = 0;
    if (w.endsWithAny({"t", "e"}))
        cuts[count++] = 1;
    if (w.endsWithAny({"st", "te"}))
        cuts[count++] = 2;
    if (w.endsWithAny({"tet", "ten"}))
        cuts[count++] = 3;
    if (w.endsWith("test"))
        cuts[count++] = 4;
    for (size_t i = 0; i < count; ++i)
        if (w.tryCut(cuts[i], "n", 2, cuts[i] + 1, output) || w.tryCut(cuts[i], "en", 1, cuts[i] + 1, output))
            return 0;
    return -1;
}

int DeriveDutchBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrDutch, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    const size_t n = w.size();
    if (n >= 4 && w.endsWith("t") && w.found(dutchInfinitive(w, 1, 0), 1, output))
        return 0;
    if (n >= 5 && w.endsWithAny({"te", "de"}) && w.found(dutchInfinitive(w, 2, 0), 2, output))
        return 0;
    if (n >= 6 && w.endsWithAny({"ten", "den"}) && w.found(dutchInfinitive(w, 3, 0), 2, output))
        return 0;
    if (n >= 6 && w.beginsWith("ge") && w.endsWithAny({"t", "d"}) && w.found(dutchInfinitive(w, 1, 2), 4, output))
        return 0;
    return -1;
}

int DeriveSwedishBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrSwedish, word, lists.longestWord))
        return -1;
    static const SuffixRow kRows[] = {
        {{"n", "t", "r"}, {{1, "", 2, 2}}},
        {{"ar", "er", "en", "it"}, {{1, "", 2, 2}, {2, "", 2, 3}}},
        {{"de", "te"}, {{2, "", 2, 3}}},
        {{"or"}, {{2, "a", 4, 3}, {1, "", 2, 2}}},
        {{"dde"}, {{2, "", 2, 3}, {3, "", 2, 4}}},
    };
    return runSuffixTable(RuleWord(language, word, lists), kRows, output);
}

int DeriveDanishBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrDanish, word, lists.longestWord))
        return -1;
    static const SuffixRow kRows[] = {
        {{"e"}, {{1, "", 1, 4}}},
        {{"en", "er", "et"}, {{2, "", 1, 5}}},
        {{"ene"}, {{1, "", 1, 4}, {3, "", 1, 6}}},
        {{"erne"}, {{1, "", 1, 4}, {4, "", 1, 7}}},
    };
    return runSuffixTable(RuleWord(language, word, lists), kRows, output);
}

int DeriveNorwegianBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrNorwegian, word, lists.longestWord))
        return -1;
    static const SuffixRow kRows[] = {
        {{"e"}, {{1, "", 2, 2}}},
        {{"en", "er"}, {{2, "", 1, 3}}},
        {{"et"}, {{2, "", 1, 3}, {1, "e", 4, 2}, {2, "e", 4, 3}}},
        {{"t", "d"}, {{1, "e", 4, 2}}},
        {{"dd"}, {{2, "", 4, 4}, {1, "e", 4, 2}}},
        {{"de", "te"}, {{1, "", 2, 2}, {2, "e", 4, 3}}},
        {{"dde"}, {{1, "", 2, 3}, {3, "", 4, 5}, {2, "e", 4, 3}}},
        {{"ene"}, {{3, "", 1, 4}, {1, "", 2, 3}}},
        {{"ere"}, {{1, "", 2, 3}, {3, "", 2, 4}}},
        {{"est"}, {{3, "", 2, 4}, {1, "e", 4, 3}}},
        {{"este"}, {{1, "", 2, 4}, {4, "", 2, 5}, {2, "e", 4, 4}}},
    };
    return runSuffixTable(RuleWord(language, word, lists), kRows, output);
}

int DeriveFinnishBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrFinnish, word, lists.longestWord))
        return -1;
    using Table = std::initializer_list<std::string_view>;
    static const Table kParticles = {"kin", "ko", "k\366", "han", "h\344n", "pa", "p\344", "kaan", "k\344\344n"};
    static const Table kPossessives = {"ni", "si", "nsa", "mme", "nne"};
    static const Table kCases = {"n", "den", "tten", "t", "a", "\344", "ta", "t\344", "tta", "tt\344", "ssa", "ss\344",
        "sta", "st\344", "seen", "siin", "lla", "ll\344", "lta", "lt\344", "lle", "na", "n\344", "ksi", "ine"};
    static const Table kPlural = {"i", "t"};
    static const Table kComparison = {"ta", "t\344", "tta", "tt\344"};
    static const Table kPluralConditional = {"i", "isi", "ne"};
    static const Table kPerson = {"n", "t", "u", "mme", "tte", "vat"};
    static const Table kInfinitive
        = {"a", "\344", "ta", "t\344", "da", "d\344", "e", "de", "te", "ma", "m\344", "va", "v\344", "nut", "nyt"};
    static const std::initializer_list<const Table*> kPasses[] = {
        {&kParticles, &kPossessives, &kCases, &kPlural},
        {&kComparison, &kPluralConditional, &kPerson, &kParticles},
        {&kComparison, &kInfinitive, &kPlural, &kCases, &kPossessives, &kParticles},
    };
    const RuleWord w(language, word, lists);
    // Taking each table's first ending as listed, a short one shadows the longer ones behind it:
    // "laiturilla" loses only its "a" and is no word. So the passes run again taking each table's
    // longest ending and looking the stem up after every ending of two letters or more, lest the
    // plural "i" be cut from "laituri" as well; a single letter off a misread word too often leaves
    // a word ("sinune", "sinun").
    for (const bool longest : {false, true}) {
        for (const auto& pass : kPasses) {
            std::string current = w.small();
            bool used = false;
            for (const Table* table : pass) {
                size_t cut = 0;
                for (const std::string_view entry : *table) {
                    if (current.ends_with(entry) && current.size() > entry.size()) {
                        cut = std::max(cut, entry.size());
                        if (!longest)
                            break;
                    }
                }
                if (cut == 0)
                    continue;
                // A word's final t falls before the plural i ("kevät", "keväitä"): a stem that ends
                // in t there is the plural "rannat" read with a stray "ia", no base form.
                if (table == &kPlural && current.ends_with("ti")) {
                    used = false;
                    break;
                }
                current.resize(current.size() - cut);
                used = true;
                if (longest && cut >= 2 && w.found(current, kAnyPartOfSpeech, output))
                    return 0;
            }
            if (used && w.found(current, kAnyPartOfSpeech, output))
                return 0;
        }
    }
    return -1;
}
