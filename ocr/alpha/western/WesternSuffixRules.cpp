// The suffix rules of the ten languages. Most are rows of endings, each with the shortest word it
// applies to, how many letters go and what is appended; Dutch and Finnish strip in steps and are
// code. Endings are written as UTF-16 text and made Latin-1 bytes once.

#include "ocr/alpha/western/WesternWordCheck.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kShortestRuleWord = 2;
constexpr size_t kLongestRuleWord = 40;

enum Variant : uint16_t {
    French = 2,
    German = 3,
    Dutch = 4,
    Italian = 5,
    Spanish = 6,
    Swedish = 7,
    Portuguese = 8,
    Norwegian = 9,
    Danish = 10,
    Finnish = 11,
};

std::string latin1(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text)
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

// A row: when the word has at least `shortest` letters (0: more letters than the ending) and ends
// with one of the endings, the word less `strip` letters (0: the ending's) followed by each of the
// appended texts in turn is looked up.
struct SuffixRow {
    std::initializer_list<std::u16string_view> endings;
    uint8_t shortest;
    uint8_t strip;
    std::initializer_list<std::u16string_view> appended;
};

struct RuleSet {
    uint16_t variant;
    size_t shortestWord;
    std::span<const SuffixRow> rows;
};

// The word's lower-cased form and the dictionary its candidates are looked up in.
struct RuleWord {
    const WordDictionary& words;
    std::string small;

    bool endsWith(std::string_view ending) const { return small.size() >= ending.size() && small.ends_with(ending); }
    bool found(const std::string& candidate) const { return LookupWesternEuropeanWord(words, candidate) == 0; }
    bool foundCut(size_t strip, std::string_view append) const
    {
        return strip <= small.size() && found(small.substr(0, small.size() - strip) + std::string(append));
    }
};

bool runRows(const RuleWord& w, std::span<const SuffixRow> rows)
{
    for (const SuffixRow& row : rows) {
        for (const std::u16string_view e : row.endings) {
            const std::string ending = latin1(e);
            const size_t shortest = row.shortest != 0 ? row.shortest : ending.size() + 1;
            if (w.small.size() < shortest || !w.endsWith(ending))
                continue;
            const size_t strip = row.strip != 0 ? row.strip : ending.size();
            for (const std::u16string_view append : row.appended) {
                if (w.foundCut(strip, latin1(append)))
                    return true;
            }
        }
    }
    return false;
}

// clang-format off
const SuffixRow kGerman[] = {
    {{u"em", u"en", u"er", u"es"}, 3, 1, {u""}},
    {{u"e", u"t"}, 2, 1, {u"n", u"en"}},
    {{u"st", u"te"}, 3, 2, {u"n", u"en"}},
    {{u"tet", u"ten"}, 4, 3, {u"n", u"en"}},
    {{u"test"}, 5, 4, {u"n", u"en"}},
};

const SuffixRow kSpanish[] = {
    {{u"s"}, 3, 1, {u""}},
    {{u"es"}, 3, 2, {u""}},
    {{u"a", u"o"}, 2, 1, {u"ar"}},
    {{u"an", u"as"}, 3, 2, {u"ar"}},
    {{u"áis"}, 4, 3, {u"ar"}},
    {{u"amos"}, 5, 4, {u"ar"}},
    {{u"e", u"o"}, 2, 1, {u"er", u"ir"}},
    {{u"en", u"es"}, 3, 2, {u"er", u"ir"}},
    {{u"éis"}, 4, 3, {u"er"}},
    {{u"ís"}, 3, 2, {u"ir"}},
    {{u"emos"}, 5, 4, {u"er"}},
    {{u"imos"}, 5, 4, {u"ir"}},
};

// Every French and Italian ending needs a letter before it: shortest 0, strip 0.
const SuffixRow kFrench[] = {
    {{u"a", u"e", u"ai", u"as", u"es", u"ez", u"ais", u"ait", u"ent", u"ons", u"ont", u"iez", u"âmes", u"âtes",
        u"inos", u"aient", u"èrent"}, 0, 0, {u"er", u""}},
    {{u"a", u"s", u"ai", u"as", u"is", u"it", u"ez", u"ais", u"ait", u"ent", u"ons", u"ont", u"iez", u"îmes", u"îtes",
        u"inos", u"aient", u"irent"}, 0, 0, {u"re", u""}},
    {{u"a", u"ai", u"as", u"is", u"it", u"ez", u"ais", u"ait", u"ons", u"ont", u"iez", u"îmes", u"îtes", u"inos",
        u"aient", u"irent", u"issez", u"issons", u"issent"}, 0, 0, {u"ir", u"ons", u"ent", u""}},
};

const SuffixRow kItalian[] = {
    {{u"a", u"i", u"o", u"ai", u"era", u"ava", u"ate", u"avi", u"ano", u"ino", u"ato", u"erò", u"asse", u"iate",
        u"aste", u"erai", u"erei", u"assi", u"asti", u"imao", u"ando", u"iamo", u"ammo", u"avate", u"erete", u"avamo",
        u"eremo", u"arano", u"arono", u"erebbe", u"ereste", u"eresti", u"assimo", u"eremmo", u"eranno", u"assero"},
        0, 0, {u"are"}},
    {{u"a", u"e", u"i", u"o", u"ei", u"era", u"eva", u"ete", u"evi", u"ano", u"ino", u"ono", u"uto", u"evo", u"erà",
        u"iate", u"este", u"erai", u"erei", u"essi", u"esti", u"endo", u"iamo", u"emmo", u"evate", u"erete", u"evamo",
        u"eremo", u"evano", u"erono", u"erebbe", u"ereste", u"eresti", u"essimo", u"eremmo", u"eranno", u"essero"},
        0, 0, {u"ere"}},
    {{u"a", u"e", u"i", u"o", u"ii", u"ira", u"iva", u"ite", u"ivi", u"ano", u"ono", u"ito", u"ivo", u"irò", u"isse",
        u"iate", u"iste", u"irai", u"irei", u"issi", u"isti", u"endo", u"iamo", u"immo", u"ivate", u"irete", u"ivamo",
        u"iremo", u"ivano", u"irono", u"irebbe", u"ireste", u"iresti", u"issimo", u"iremmo", u"iranno", u"issero"},
        0, 0, {u"ire"}},
};

const SuffixRow kPortugueseParticiples[] = {
    {{u"ado"}, 4, 3, {u"ar"}},
    {{u"ando"}, 5, 4, {u"ar"}},
    {{u"ido"}, 4, 3, {u"er", u"ir"}},
    {{u"endo"}, 5, 4, {u"er"}},
    {{u"indo"}, 5, 4, {u"ir"}},
};

const SuffixRow kSwedish[] = {
    {{u"n", u"r", u"t"}, 2, 1, {u""}},
    {{u"de", u"en", u"ar", u"er", u"it"}, 3, 2, {u""}},
    {{u"dde"}, 4, 3, {u""}},
    {{u"or"}, 3, 2, {u"a"}},
};

const SuffixRow kNorwegian[] = {
    {{u"e"}, 2, 1, {u""}},
    {{u"d", u"t"}, 2, 1, {u"e"}},
    {{u"en", u"er", u"et"}, 3, 2, {u""}},
    {{u"de", u"te", u"et"}, 3, 2, {u"e"}},
    {{u"dd"}, 4, 2, {u""}},
    {{u"ene", u"ere", u"est"}, 4, 3, {u""}},
    {{u"dde"}, 5, 3, {u""}},
    {{u"este"}, 5, 4, {u""}},
};

const SuffixRow kDanish[] = {
    {{u"e"}, 4, 1, {u""}},
    {{u"en", u"er", u"et"}, 5, 2, {u""}},
    {{u"ene"}, 6, 3, {u""}},
    {{u"erne"}, 7, 4, {u""}},
};

const RuleSet kRuleSets[] = {
    {German, kShortestRuleWord, kGerman},
    {Spanish, kShortestRuleWord, kSpanish},
    {French, kShortestRuleWord, kFrench},
    {Italian, kShortestRuleWord, kItalian},
    {Swedish, kShortestRuleWord, kSwedish},
    {Norwegian, kShortestRuleWord, kNorwegian},
    {Danish, 4, kDanish},
};

// The Portuguese conjugations: per verb class 45 endings, entry k of column k mod 5 (the persons
// I, you, we, you all, they) and replaced by that column's ending. The endings "aramava",
// "eramia" and "iramia" each hold two entries, and "áwamos" and "fríamos" are "ávamos" and
// "eríamos", as the base-form rules of the word services have them.
struct VerbClass {
    std::array<std::u16string_view, 5> replacements;
    std::array<std::u16string_view, 45> endings;
};

constexpr VerbClass kPortugueseVerbs[] = {
    {{u"ar", u"ares", u"armos", u"ardes", u"arem"},
        {u"ei", u"aste", u"ámos", u"astes", u"aram",
         u"ara", u"aras", u"áramos", u"áreis", u"aram",
         u"ava", u"avas", u"ávamos", u"áveis", u"avam",
         u"o", u"as", u"amos", u"ais", u"am",
         u"arei", u"arás", u"aremos", u"areis", u"arão",
         u"aria", u"arias", u"aríamos", u"aríeis", u"ariam",
         u"asse", u"asses", u"ássemos", u"ásseis", u"assem",
         u"e", u"es", u"emos", u"eis", u"em",
         u"ar", u"ares", u"armos", u"ardes", u"arem"}},
    {{u"er", u"eres", u"ermos", u"erdes", u"erem"},
        {u"i", u"este", u"emos", u"estes", u"eram",
         u"era", u"eras", u"êramos", u"êreis", u"eram",
         u"ia", u"ias", u"íamos", u"íeis", u"iam",
         u"o", u"es", u"emos", u"eis", u"em",
         u"erei", u"erás", u"eremos", u"ereis", u"erão",
         u"eria", u"erias", u"eríamos", u"eríeis", u"eriam",
         u"esse", u"esses", u"êssemos", u"êsseis", u"essem",
         u"a", u"as", u"amos", u"ais", u"am",
         u"er", u"eres", u"ermos", u"erdes", u"erem"}},
    {{u"ir", u"ires", u"irmos", u"irdes", u"irem"},
        {u"i", u"iste", u"imos", u"istes", u"iram",
         u"ira", u"iras", u"íramos", u"íreis", u"iram",
         u"ia", u"ias", u"íamos", u"íeis", u"iam",
         u"o", u"es", u"imos", u"is", u"em",
         u"irei", u"irás", u"iremos", u"ireis", u"irão",
         u"iria", u"irias", u"iríamos", u"iríeis", u"iriam",
         u"isse", u"isses", u"íssemos", u"ísseis", u"issem",
         u"a", u"as", u"amos", u"ais", u"am",
         u"ir", u"ires", u"irmos", u"irdes", u"irem"}},
};

// The Finnish endings, each table searched in its order: clitics, possessives, cases, plural,
// passive, mood, person, infinitives and participles.
using EndingTable = std::initializer_list<std::u16string_view>;
const EndingTable kClitics = {u"kin", u"ko", u"kö", u"han", u"hän", u"pa", u"pä", u"kaan", u"kään"};
const EndingTable kPossessives = {u"ni", u"si", u"nsa", u"mme", u"nne"};
const EndingTable kCases = {u"n", u"den", u"tten", u"t", u"a", u"ä", u"ta", u"tä", u"tta", u"ttä", u"ssa", u"ssä",
    u"sta", u"stä", u"seen", u"siin", u"lla", u"llä", u"lta", u"ltä", u"lle", u"na", u"nä", u"ksi", u"ine"};
const EndingTable kPlural = {u"i", u"t"};
const EndingTable kPassive = {u"ta", u"tä", u"tta", u"ttä"};
const EndingTable kMood = {u"i", u"isi", u"ne"};
const EndingTable kPerson = {u"n", u"t", u"u", u"mme", u"tte", u"vat"};
const EndingTable kInfinitives = {u"a", u"ä", u"ta", u"tä", u"da", u"dä", u"e", u"de", u"te", u"ma", u"mä", u"va",
    u"vä", u"nut", u"nyt"};
// clang-format on

const std::initializer_list<EndingTable> kFinnishPasses[] = {
    {kClitics, kPossessives, kCases, kPlural},
    {kPassive, kMood, kPerson, kClitics},
    {kPassive, kInfinitives, kPlural, kCases, kPossessives, kClitics},
};

bool checkPortuguese(const RuleWord& w)
{
    if (runRows(w, kPortugueseParticiples))
        return true;
    for (const VerbClass& verbs : kPortugueseVerbs) {
        for (size_t column = 0; column < verbs.replacements.size(); ++column) {
            const std::string replacement = latin1(verbs.replacements[column]);
            for (size_t k = column; k < verbs.endings.size(); k += verbs.replacements.size()) {
                const std::string ending = latin1(verbs.endings[k]);
                if (w.endsWith(ending) && w.foundCut(ending.size(), replacement))
                    return true;
            }
        }
    }
    return false;
}

bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

} // namespace

std::string BuildDutchInfinitive(std::string stem)
{
    if (stem.empty())
        return stem;
    const size_t n = stem.size();
    const char c = stem[n - 1];
    const char d = n >= 2 ? stem[n - 2] : '\0';
    const char b = n >= 3 ? stem[n - 3] : '\0';
    if (isVowel(c)) {
        if (c == 'e' && d == 'i')
            return stem.substr(0, n - 1) + "\xEBn";
        return stem + "en";
    }
    if (d == c)
        return stem.substr(0, n - 1) + "en";
    if (c == 'f')
        return stem.substr(0, n - 1) + "ven";
    if (c == 's')
        return stem.substr(0, n - 1) + "zen";
    if (isVowel(d) && isVowel(b))
        return stem.substr(0, n - 2) + c + "en";
    return stem + "en";
}

namespace {

bool checkDutch(const RuleWord& w)
{
    const std::string& s = w.small;
    const size_t n = s.size();
    if (n < 4)
        return false;
    std::vector<std::string> stems;
    if (w.endsWith("t"))
        stems.push_back(s.substr(0, n - 1));
    if (n >= 5 && (w.endsWith("de") || w.endsWith("te")))
        stems.push_back(s.substr(0, n - 2));
    if (n >= 6 && (w.endsWith("den") || w.endsWith("ten")))
        stems.push_back(s.substr(0, n - 3));
    if (n >= 6 && s.starts_with("ge") && (w.endsWith("d") || w.endsWith("t")))
        stems.push_back(s.substr(2, n - 3));
    for (const std::string& stem : stems) {
        if (w.found(BuildDutchInfinitive(stem)))
            return true;
    }
    return false;
}

bool checkFinnish(const RuleWord& w)
{
    for (const std::initializer_list<EndingTable>& pass : kFinnishPasses) {
        std::string stem = w.small;
        int stripped = 0;
        for (const EndingTable& table : pass) {
            for (const std::u16string_view e : table) {
                const std::string ending = latin1(e);
                if (ending.size() <= stem.size() && stem.ends_with(ending)) {
                    stem.resize(stem.size() - ending.size());
                    ++stripped;
                    break;
                }
            }
        }
        if (stripped > 0 && w.found(stem))
            return true;
    }
    return false;
}

} // namespace

int16_t CheckWordBySuffixRules(const WordDictionary& words, uint16_t variant, std::string_view word)
{
    if (word.size() < kShortestRuleWord || word.size() > kLongestRuleWord)
        return -1;
    const RuleWord w {words, WesternEuropeanLowerCase(word)};
    switch (variant) {
    case Dutch:
        return checkDutch(w) ? 0 : -1;
    case Portuguese:
        return checkPortuguese(w) ? 0 : -1;
    case Finnish:
        return checkFinnish(w) ? 0 : -1;
    default:
        break;
    }
    for (const RuleSet& set : kRuleSets) {
        if (set.variant == variant)
            return word.size() >= set.shortestWord && runRows(w, set.rows) ? 0 : -1;
    }
    return -1;
}
