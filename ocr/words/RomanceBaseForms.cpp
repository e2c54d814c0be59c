// Suffix rules of Spanish, French, Italian and Portuguese. Endings are Windows-1252 bytes, accented
// letters written as octal escapes (\341 á), which unlike hexadecimal ones never take in a following letter.

#include "ocr/words/BaseForms.h"
#include "ocr/words/SuffixRules.h"

#include <array>

namespace {

// Cut lengths selected by endings, in increasing order, for French and Italian.
struct CutEndings {
    uint8_t cut;
    std::initializer_list<std::string_view> endings;
};

// For every cut the word's ending selects (the word longer than the cut), the replacements in order.
bool tryCuts(const RuleWord& w, std::initializer_list<CutEndings> cuts, std::initializer_list<std::string_view> appends,
    uint16_t mask, std::string& output)
{
    for (const CutEndings& cut : cuts) {
        if (w.size() <= cut.cut || !w.endsWithAny(cut.endings))
            continue;
        for (const std::string_view append : appends)
            if (w.found(w.cut(cut.cut, append), mask, output))
                return true;
    }
    return false;
}

} // namespace

int DeriveSpanishBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrSpanish, word, lists.longestWord))
        return -1;
    // Rows by ending; the candidates are tried plural first, then the -ar, -er and -ir verbs.
    static const SuffixRow kRows[] = {
        {{"s"}, {{1, "", 1, 3}}},
        {{"es"}, {{1, "", 1, 3}, {2, "", 1, 3}, {2, "er", 4, 3}, {2, "ir", 8, 3}}},
        {{"a"}, {{1, "ar", 2, 2}}},
        {{"o"}, {{1, "ar", 2, 2}, {1, "er", 4, 2}, {1, "ir", 8, 2}}},
        {{"as"}, {{1, "", 1, 3}, {2, "ar", 2, 3}}},
        {{"an"}, {{2, "ar", 2, 3}}},
        {{"\341is"}, {{1, "", 1, 3}, {3, "ar", 2, 4}}},
        {{"amos"}, {{1, "", 1, 4}, {4, "ar", 2, 5}}},
        {{"e"}, {{1, "er", 4, 2}, {1, "ir", 8, 2}}},
        {{"en"}, {{2, "er", 4, 3}, {2, "ir", 8, 3}}},
        {{"\351is"}, {{1, "", 1, 3}, {3, "er", 4, 4}}},
        {{"emos"}, {{1, "", 1, 4}, {4, "er", 4, 5}}},
        {{"\355s"}, {{1, "", 1, 3}, {2, "ir", 8, 3}}},
        {{"imos"}, {{1, "", 1, 4}, {4, "ir", 8, 5}}},
    };
    static constexpr std::array<uint16_t, 4> kGroupOrder = {1, 2, 4, 8};
    return runSuffixTable(RuleWord(language, word, lists), kRows, output, kGroupOrder);
}

int DeriveFrenchBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrFrench, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    const bool found
        = tryCuts(w,
              {{1, {"a", "e"}}, {2, {"ai", "as", "es", "ez"}}, {3, {"ais", "ait", "ent", "iez", "ons", "ont"}},
                  {4, {"\342mes", "\342tes"}}, {5, {"aient", "\350rent"}}},
              {"er", ""}, 1, output)
        || tryCuts(w,
            {{1, {"a", "s"}}, {2, {"ai", "as", "ez", "is", "it"}}, {3, {"ais", "ait", "ent", "iez", "ons", "ont"}},
                {4, {"\356mes", "\356tes"}}, {5, {"aient", "irent"}}},
            {"re", ""}, 2, output)
        || tryCuts(w,
            {{1, {"a"}}, {2, {"ai", "as", "ez", "is", "it"}}, {3, {"ais", "ait", "iez", "ons", "ont"}},
                {4, {"\356mes", "\356tes"}}, {5, {"aient", "irent", "issez"}}, {6, {"issons", "issent"}}},
            {"ir", "ons", "ent", ""}, 4, output);
    if (found)
        return 0;
    // Elision: l'arbre and d'accord are looked up without their article.
    if (w.size() >= 4 && (w.small()[0] == 'l' || w.small()[0] == 'd') && w.small()[1] == '\''
        && w.found(w.word().substr(2), 8, output))
        return 0;
    return -1;
}

int DeriveItalianBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrItalian, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    const bool found
        = tryCuts(w,
              {{1, {"a", "i", "o"}}, {2, {"ai"}}, {3, {"ano", "aro", "ate", "ato", "ava", "avi", "era", "ino"}},
                  {4, {"ammo", "ando", "asse", "assi", "aste", "asti", "erai", "erei", "iamo", "iate"}},
                  {5, {"arono", "avamo", "avate", "eremo", "erete"}},
                  {6, {"assero", "assimo", "eranno", "erebbe", "eremmo", "ereste", "eresti"}}},
              {"are"}, 1, output)
        || tryCuts(w,
            {{1, {"a", "e", "i", "o"}}, {2, {"ei"}},
                {3, {"ano", "era", "ete", "eva", "evi", "evo", "ino", "ono", "uto"}},
                {4, {"emmo", "endo", "erai", "erei", "essi", "este", "esti", "iamo", "iate"}},
                {5, {"eremo", "erete", "erono", "evamo", "evano", "evate"}},
                {6, {"eranno", "erebbe", "eremmo", "ereste", "eresti", "essero", "essimo"}}},
            {"ere"}, 2, output)
        || tryCuts(w,
            {{1, {"a", "e", "i", "o"}}, {2, {"ii"}}, {3, {"ano", "ira", "ite", "ito", "iva", "ivi", "ivo", "ono"}},
                {4, {"endo", "iamo", "iate", "immo", "irai", "irei", "isse", "issi", "iste", "isti"}},
                {5, {"iremo", "irete", "irono", "ivamo", "ivano", "ivate"}},
                {6, {"iranno", "irebbe", "iremmo", "ireste", "iresti", "issero", "issimo"}}},
            {"ire"}, 4, output);
    return found ? 0 : -1;
}

int DerivePortugueseBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrPortuguese, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    // Participles and gerunds.
    static const SuffixRow kParticiples[] = {
        {{"ado"}, {{3, "ar", 1, 4}}},
        {{"ando"}, {{4, "ar", 1, 5}}},
        {{"ido"}, {{3, "er", 2, 4}}},
        {{"endo"}, {{4, "er", 2, 5}}},
        {{"ido"}, {{3, "ir", 4, 4}}},
        {{"indo"}, {{4, "ir", 4, 5}}},
    };
    if (runSuffixTable(w, kParticiples, output) == 0)
        return 0;
    // The conjugations: the endings of the -ar, -er and -ir verbs side by side, nine rows a column; an
    // ending of column c is replaced by target c of its class ("ar", "ares", "armos", "ardes", "arem"
    // for the -ar verbs). The first two rows of a column are the preterite and pluperfect of one
    // person, so the last column rightly begins with "aram" twice.
    struct Conjugation {
        uint8_t column;
        std::array<std::string_view, 3> endings;
    };
    static constexpr auto kThemeVowels = std::to_array<std::string_view>({"a", "e", "i"});
    static constexpr auto kTargetEndings = std::to_array<std::string_view>({"r", "res", "rmos", "rdes", "rem"});
    // clang-format off
    static constexpr auto kConjugations = std::to_array<Conjugation>({
        {0, {"ei", "i", "i"}},
        {0, {"ara", "era", "ira"}},
        {0, {"avas", "ias", "ias"}},
        {0, {"as", "es", "es"}},
        {0, {"ar\341s", "er\341s", "ir\341s"}},
        {0, {"arias", "erias", "irias"}},
        {0, {"asses", "esses", "isses"}},
        {0, {"es", "as", "as"}},
        {0, {"ares", "eres", "ires"}},
        {1, {"aste", "este", "iste"}},
        {1, {"aras", "eras", "iras"}},
        {1, {"\341vamos", "\355amos", "\355amos"}},
        {1, {"amos", "emos", "imos"}},
        {1, {"aremos", "eremos", "iremos"}},
        {1, {"ar\355amos", "er\355amos", "ir\355amos"}},
        {1, {"\341ssemos", "\352ssemos", "\355ssemos"}},
        {1, {"emos", "amos", "amos"}},
        {1, {"armos", "ermos", "irmos"}},
        {2, {"\341mos", "emos", "imos"}},
        {2, {"\341ramos", "\352ramos", "\355ramos"}},
        {2, {"\341veis", "\355eis", "\355eis"}},
        {2, {"ais", "eis", "is"}},
        {2, {"areis", "ereis", "ireis"}},
        {2, {"ar\355eis", "er\355eis", "ir\355eis"}},
        {2, {"\341sseis", "\352sseis", "\355sseis"}},
        {2, {"eis", "ais", "ais"}},
        {2, {"ardes", "erdes", "irdes"}},
        {3, {"astes", "estes", "istes"}},
        {3, {"\341reis", "\352reis", "\355reis"}},
        {3, {"avam", "iam", "iam"}},
        {3, {"am", "em", "em"}},
        {3, {"ar\343o", "er\343o", "ir\343o"}},
        {3, {"ariam", "eriam", "iriam"}},
        {3, {"assem", "essem", "issem"}},
        {3, {"em", "am", "am"}},
        {3, {"arem", "erem", "irem"}},
        {4, {"aram", "eram", "iram"}},
        {4, {"aram", "eram", "iram"}},
        {4, {"ava", "ia", "ia"}},
        {4, {"o", "o", "o"}},
        {4, {"arei", "erei", "irei"}},
        {4, {"aria", "eria", "iria"}},
        {4, {"asse", "esse", "isse"}},
        {4, {"e", "a", "a"}},
        {4, {"ar", "er", "ir"}},
    });
    // clang-format on
    static_assert(kConjugations.size() == kTargetEndings.size() * 9);
    for (size_t verbClass = 0; verbClass < kThemeVowels.size(); ++verbClass)
        for (const Conjugation& conjugation : kConjugations) {
            const std::string_view ending = conjugation.endings[verbClass];
            const std::string target
                = std::string(kThemeVowels[verbClass]) + std::string(kTargetEndings[conjugation.column]);
            if (w.endsWith(ending) && w.found(w.cut(ending.size(), target), 8, output))
                return 0;
        }
    return -1;
}
