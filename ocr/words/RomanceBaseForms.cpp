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

int DeriveSpanishBaseForm(uint16_t language, std::string_view word, std::string& output)
{
    if (!ruleApplies(language, OcrSpanish, word))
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
    return runSuffixTable(RuleWord(language, word), kRows, output, kGroupOrder);
}

int DeriveFrenchBaseForm(uint16_t language, std::string_view word, std::string& output)
{
    if (!ruleApplies(language, OcrFrench, word))
        return -1;
    const RuleWord w(language, word);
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

int DeriveItalianBaseForm(uint16_t language, std::string_view word, std::string& output)
{
    if (!ruleApplies(language, OcrItalian, word))
        return -1;
    const RuleWord w(language, word);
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

int DerivePortugueseBaseForm(uint16_t language, std::string_view word, std::string& output)
{
    if (!ruleApplies(language, OcrPortuguese, word))
        return -1;
    const RuleWord w(language, word);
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
    // The conjugations, five columns of nine endings per verb class; column c gives target c. The
    // first two endings of a column are the preterite and pluperfect of one person, so the last
    // column rightly begins with "aram" twice.
    struct VerbClass {
        std::array<std::string_view, 5> targets;
        std::array<std::string_view, 45> endings;
    };
    // clang-format off
    static constexpr auto kClasses = std::to_array<VerbClass>({
        {{"ar", "ares", "armos", "ardes", "arem"},
            {
                "ei", "ara", "avas", "as", "ar\341s", "arias", "asses", "es", "ares",
                "aste", "aras", "\341vamos", "amos", "aremos", "ar\355amos", "\341ssemos", "emos", "armos",
                "\341mos", "\341ramos", "\341veis", "ais", "areis", "ar\355eis", "\341sseis", "eis", "ardes",
                "astes", "\341reis", "avam", "am", "ar\343o", "ariam", "assem", "em", "arem",
                "aram", "aram", "ava", "o", "arei", "aria", "asse", "e", "ar",
            }},
        {{"er", "eres", "ermos", "erdes", "erem"},
            {
                "i", "era", "ias", "es", "er\341s", "erias", "esses", "as", "eres",
                "este", "eras", "\355amos", "emos", "eremos", "er\355amos", "\352ssemos", "amos", "ermos",
                "emos", "\352ramos", "\355eis", "eis", "ereis", "er\355eis", "\352sseis", "ais", "erdes",
                "estes", "\352reis", "iam", "em", "er\343o", "eriam", "essem", "am", "erem",
                "eram", "eram", "ia", "o", "erei", "eria", "esse", "a", "er",
            }},
        {{"ir", "ires", "irmos", "irdes", "irem"},
            {
                "i", "ira", "ias", "es", "ir\341s", "irias", "isses", "as", "ires",
                "iste", "iras", "\355amos", "imos", "iremos", "ir\355amos", "\355ssemos", "amos", "irmos",
                "imos", "\355ramos", "\355eis", "is", "ireis", "ir\355eis", "\355sseis", "ais", "irdes",
                "istes", "\355reis", "iam", "em", "ir\343o", "iriam", "issem", "am", "irem",
                "iram", "iram", "ia", "o", "irei", "iria", "isse", "a", "ir",
            }},
    });
    // clang-format on
    for (const VerbClass& verbClass : kClasses)
        for (size_t column = 0; column < verbClass.targets.size(); ++column)
            for (size_t row = 0; row < 9; ++row) {
                const std::string_view ending = verbClass.endings[9 * column + row];
                if (w.endsWith(ending) && w.found(w.cut(ending.size(), verbClass.targets[column]), 8, output))
                    return 0;
            }
    return -1;
}
