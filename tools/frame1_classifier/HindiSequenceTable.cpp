#include "tools/frame1_classifier/HindiSequenceTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <utility>

namespace {

// Sizes of the sections of lengths 2 to 7; their sum is the table's length.
constexpr std::array<size_t, 6> kSectionSizes = {556, 764, 657, 294, 80, 14};
// The first class of the composed sections.
constexpr size_t kFirstSequenceClass = 162;

constexpr char16_t kVirama = 0x094D;
constexpr char16_t kNukta = 0x093C;
constexpr char16_t kJoiner = 0x200D;
constexpr char16_t kLeftSign = 0x093F;

bool isConsonant(char16_t c)
{
    return c >= 0x0915 && c <= 0x0939 && c != 0x0929 && c != 0x0931 && c != 0x0934;
}
bool isVowel(char16_t c)
{
    return (c >= 0x0905 && c <= 0x0914) || c == 0x0960 || c == 0x0961;
}
bool isNasal(char16_t c)
{
    return c == 0x0901 || c == 0x0902;
}
constexpr std::array<char16_t, 15> kVowelSigns = {0x093E, 0x093F, 0x0940, 0x0941, 0x0942, 0x0943, 0x0944, 0x0945,
    0x0946, 0x0947, 0x0948, 0x0949, 0x094A, 0x094B, 0x094C};
bool isVowelSign(char16_t c)
{
    return std::find(kVowelSigns.begin(), kVowelSigns.end(), c) != kVowelSigns.end();
}
// The consonants U+0958-U+095F stand for.
constexpr std::array<char16_t, 8> kNuktaBases = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};

std::u16string utf16Of(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t n = 1;
        if (b >= 0xF0)
            return {}; // nothing of the word list lies beyond the BMP
        if (b >= 0xE0 && i + 2 < utf8.size()) {
            c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            n = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        }
        out.push_back(static_cast<char16_t>(c));
        i += n;
    }
    return out;
}

// The composed form the engine reads: the nukta letters as consonant and nukta, one way for all.
std::u16string normalised(const std::u16string& word)
{
    std::u16string out;
    for (const char16_t c : word) {
        if (c >= 0x0958 && c <= 0x095F) {
            out += {kNuktaBases[static_cast<size_t>(c - 0x0958)], kNukta};
        } else if (c == 0x0929 || c == 0x0931 || c == 0x0934) {
            out += {static_cast<char16_t>(c - 1), kNukta};
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The clusters of a word that a cell may hold: a consonant group (consonants joined by the virama,
// each with its nukta) with one vowel sign and its nasal signs, or a vowel with its nasal signs.
void addClusters(const std::u16string& w, std::map<std::u16string, size_t>& counts)
{
    const size_t n = w.size();
    auto at = [&](size_t j) { return j < n ? w[j] : char16_t {0}; };
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        if (isConsonant(w[i])) {
            if (at(j) == kNukta)
                ++j;
            while (at(j) == kVirama && isConsonant(at(j + 1))) {
                j += 2;
                if (at(j) == kNukta)
                    ++j;
            }
            if (at(j) == kVirama) {
                i = j + 1; // a word-final virama: the visible-virama classes are fixed rows
                continue;
            }
            if (isVowelSign(at(j)))
                ++j;
        } else if (!isVowel(w[i])) {
            i = j;
            continue;
        }
        while (isNasal(at(j)))
            ++j;
        if (j - i >= 2 && j - i <= 7)
            ++counts[w.substr(i, j - i)];
        i = j;
    }
}

std::u16string seq(std::initializer_list<char16_t> units)
{
    return std::u16string(units);
}

// The bases of the fixed rows: every consonant, with a nukta those that take one, and the
// conjuncts that keep a half form of their own.
std::vector<std::u16string> consonantBases()
{
    std::vector<std::u16string> bases;
    for (char16_t c = 0x0915; c <= 0x0939; ++c) {
        if (isConsonant(c))
            bases.push_back(seq({c}));
    }
    for (const char16_t c : kNuktaBases)
        bases.push_back(seq({c, kNukta}));
    return bases;
}
const std::array<std::u16string, 3> kVisibleViramaConjuncts
    = {seq({0x0915, kVirama, 0x0937}), seq({0x091C, kVirama, 0x091E}), seq({0x0924, kVirama, 0x0930})};
const std::array<std::u16string, 5> kHalfFormConjuncts
    = {seq({0x0915, kVirama, 0x0937}), seq({0x091C, kVirama, 0x091E}), seq({0x0924, kVirama, 0x0930}),
        seq({0x0936, kVirama, 0x0930}), seq({0x0938, kVirama, 0x0924})};
constexpr size_t kHalfFormsBeforeLeftSign = 30;

} // namespace

namespace {

// The clusters of the words with their uses, and each consonant's uses as a half form.
struct WordClusters {
    std::map<std::u16string, size_t> counts;
    std::map<char16_t, size_t> halfFormUse;
};

WordClusters readWordClusters(const std::string& wordListPath)
{
    WordClusters clusters;
    std::ifstream in(wordListPath);
    std::string line;
    std::getline(in, line); // the count
    while (std::getline(in, line)) {
        const std::u16string word = normalised(utf16Of(line.substr(0, line.find('/'))));
        addClusters(word, clusters.counts);
        for (size_t i = 0; i + 2 < word.size(); ++i) {
            if (isConsonant(word[i]) && word[i + 1] == kVirama && isConsonant(word[i + 2]))
                ++clusters.halfFormUse[word[i]];
        }
    }
    return clusters;
}

// The classes the module's passes name by number: each sequence sits at its class, and the rows
// between two of a section come from the words, so that a family of classes (ख's forms from खँ to
// ख्) spans the classes it is known by.
struct Anchor {
    std::u16string text;
    size_t cls;
};

std::vector<Anchor> anchors()
{
    constexpr char16_t kRa = 0x0930;
    constexpr char16_t kKa = 0x0915;
    constexpr char16_t kKha = 0x0916;
    constexpr char16_t kJa = 0x091C;
    constexpr char16_t kLa = 0x0932;
    constexpr char16_t kTa = 0x0924;
    const std::u16string halfRa = seq({kRa, kVirama});
    return {
        // The sections' bounds: the first rows of lengths 2 and 7, the first visible virama, the last
        // half forms of lengths 3 and 4.
        {seq({0x0905, 0x0901}), 162},
        {seq({kKa, kVirama}), 212},
        {seq({0x0939, kVirama, kJoiner}), 1481},
        {seq({0x0939, kVirama, kJoiner, kLeftSign}), 2138},
        {seq({0x0918, kVirama, kRa, kVirama, kRa, kVirama, kRa}), 2513},
        // Half forms, viramas and the forms of ta and ra the composition names.
        {seq({0x0917, kVirama, kJoiner}), 834},
        {seq({0x092A, kVirama, kJoiner}), 1169},
        {seq({0x0936, kVirama, kJoiner}), 1413},
        {seq({0x0938, kVirama, kJoiner}), 1445},
        {halfRa, 605},
        {seq({kRa, kVirama, kJoiner, kLeftSign}), 2032},
        {seq({0x092A, kVirama, kTa}), 1167},
        {seq({0x0928, kVirama}), 483},
        {seq({0x0929, kVirama}), 485},
        {seq({kRa, kLeftSign}), 593},
        {seq({kTa, kLeftSign}), 408},
        {seq({kTa, kVirama}), 421},
        {seq({kTa, kNukta, kLeftSign}), 1040},
        {seq({kTa, kLeftSign, 0x0902}), 1046},
        {seq({kTa, kVirama, kJoiner}), 1062},
        {seq({kTa, kVirama, kJoiner, kLeftSign}), 1655},
        {seq({0x092C, kVirama, kJoiner, kLeftSign}), 1797},
        // The four consonant families: their single classes and the bounds of their ranges.
        {halfRa + kKha, 1325},
        {seq({kKha, kNukta, kVirama, kRa, 0x0941}), 2155},
        {seq({kKha, kNukta, kVirama, kJoiner, kLeftSign}), 2156},
        {seq({kKha, 0x0901}), 213},
        {seq({kKha, kVirama}), 229},
        {seq({kKha, kNukta, 0x0902}), 762},
        {seq({kKha, kVirama, kJoiner}), 796},
        {seq({kKha, kNukta, 0x093E, 0x0901}), 1521},
        {seq({kKha, kVirama, kJoiner, kLeftSign}), 1533},
        {halfRa + kKha + kNukta, 1830},
        {halfRa + kKha + char16_t {0x094B}, 1836},
        {halfRa + kKha + kNukta + char16_t {0x093E}, 2266},
        {halfRa + kKha + char16_t {0x094B} + char16_t {0x0902}, 2269},
        {halfRa + kJa, 1330},
        {seq({kJa, kNukta, kVirama, kRa, 0x0947, 0x0902}), 2440},
        {halfRa + seq({kJa, kVirama, 0x091E, 0x093E}), 2471},
        {seq({kJa, 0x0901}), 298},
        {seq({kJa, kVirama}), 313},
        {seq({kJa, kNukta, 0x0902}), 887},
        {seq({kJa, kVirama, kJoiner}), 923},
        {seq({kJa, kNukta, 0x093E, 0x0902}), 1558},
        {seq({kJa, kVirama, kJoiner, kLeftSign}), 1576},
        {halfRa + kJa + char16_t {0x0902}, 1858},
        {halfRa + kJa + char16_t {0x094B}, 1866},
        {seq({kJa, kNukta, kVirama, kJoiner, kLeftSign}), 2163},
        {seq({kJa, kVirama, kRa, 0x094B, 0x0902}), 2167},
        {halfRa + kJa + kNukta + char16_t {0x093E}, 2283},
        {halfRa + seq({kJa, kVirama, 0x091E}), 2293},
        {halfRa + kLa, 1347},
        {seq({kLa, kVirama, kRa, 0x0940, 0x0902}), 2389},
        {seq({kLa, 0x0901}), 609},
        {seq({kLa, 0x0952}), 625},
        {seq({kLa, kNukta, 0x093E}), 1354},
        {seq({kLa, kVirama, kJoiner}), 1375},
        {halfRa + kLa + char16_t {0x0902}, 1986},
        {halfRa + kLa + char16_t {0x094B}, 1992},
        {seq({kLa, kNukta, 0x093E, 0x0902}), 2033},
        {seq({kLa, kVirama, kJoiner, kLeftSign}), 2036},
        {halfRa + kLa + char16_t {0x093E} + char16_t {0x0902}, 2365},
        {halfRa + kLa + char16_t {0x094B} + char16_t {0x0902}, 2368},
        {halfRa + kKa, 1324},
        {seq({kKa, kVirama, kJoiner, kLeftSign}), 1520},
        {halfRa + seq({kKa, kVirama, kRa, kLeftSign}), 2468},
        {seq({kKa, 0x0901}), 194},
        {seq({kKa, kNukta, 0x0902}), 718},
        {seq({kKa, kNukta, 0x093E}), 719},
        {seq({kKa, kVirama, kJoiner}), 761},
        {seq({kKa, kNukta, 0x093E, 0x0901}), 1482},
        {seq({kKa, kVirama, kRa, 0x094C}), 1507},
        {halfRa + kKa + char16_t {0x0902}, 1821},
        {halfRa + kKa + char16_t {0x094B}, 1829},
        {seq({kKa, kVirama, kRa, 0x093E, 0x0901}), 2141},
        {seq({kKa, kVirama, kRa, 0x094C, 0x0902}), 2148},
        {halfRa + kKa + kNukta + char16_t {0x093E}, 2258},
        {halfRa + seq({kKa, kVirama, kRa}), 2264},
    };
}

// The rows every table holds: the visible viramas, the half forms, the half forms before the
// left-side vowel sign (ha's, the last of its section, those the module names, and the consonants
// most used as half forms), and the first rows of the sections of lengths 2 and 7.
std::set<std::u16string> fixedRows(const WordClusters& clusters)
{
    std::set<std::u16string> fixed;
    const std::vector<std::u16string> bases = consonantBases();
    // ya with a nukta, which Hindi does not write, keeps no visible virama: the one of nna (U+0929)
    // stands in its place.
    const std::u16string nuktaYa = seq({0x092F, kNukta});
    for (const std::u16string& b : bases) {
        if (b != nuktaYa)
            fixed.insert(b + kVirama);
        fixed.insert(b + kVirama + kJoiner);
    }
    for (const std::u16string& c : kVisibleViramaConjuncts)
        fixed.insert(c + kVirama);
    for (const std::u16string& c : kHalfFormConjuncts)
        fixed.insert(c + kVirama + kJoiner);
    std::vector<std::pair<size_t, char16_t>> byUse;
    for (const std::u16string& b : bases) {
        if (b.size() == 1 && b[0] != 0x0939) {
            const auto use = clusters.halfFormUse.find(b[0]);
            byUse.emplace_back(use == clusters.halfFormUse.end() ? 0 : use->second, b[0]);
        }
    }
    std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::set<std::u16string> beforeLeftSign {seq({0x0939, kVirama, kJoiner, kLeftSign})};
    for (const Anchor& a : anchors()) {
        if (a.text.ends_with(seq({kJoiner, kLeftSign})))
            beforeLeftSign.insert(a.text);
    }
    for (size_t i = 0; i < byUse.size() && beforeLeftSign.size() < kHalfFormsBeforeLeftSign; ++i)
        beforeLeftSign.insert(seq({byUse[i].second, kVirama, kJoiner, kLeftSign}));
    fixed.insert(beforeLeftSign.begin(), beforeLeftSign.end());
    fixed.insert(seq({0x0905, 0x0901}));
    fixed.insert(seq({0x0918, kVirama, 0x0930, kVirama, 0x0930, kVirama, 0x0930}));
    return fixed;
}

// Every other row by the words' use, most used first (code order among equals), then rows made of
// the used clusters with one more sign, for a section the words do not fill.
std::vector<std::u16string> candidateRows(const WordClusters& clusters, const std::set<std::u16string>& fixed)
{
    std::vector<std::pair<size_t, std::u16string>> ranked;
    for (const auto& [text, count] : clusters.counts)
        ranked.emplace_back(count, text);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::u16string> pool;
    std::set<std::u16string> pooled;
    auto offer = [&](const std::u16string& s) {
        if (s.size() >= 2 && s.size() <= 7 && !fixed.contains(s) && pooled.insert(s).second)
            pool.push_back(s);
    };
    for (const auto& entry : ranked)
        offer(entry.second);
    for (char16_t v = 0x0905; v <= 0x0914; ++v) {
        offer(seq({v, 0x0902}));
        offer(seq({v, 0x0901}));
    }
    for (const std::u16string& b : consonantBases()) {
        offer(b);
        for (const char16_t sign : kVowelSigns) {
            offer(b + sign);
            offer(b + sign + char16_t {0x0902});
        }
        offer(b + char16_t {0x0902});
        offer(b + char16_t {0x0901});
    }
    for (const auto& entry : ranked) {
        const std::u16string& s = entry.second;
        if (isConsonant(s.back()) || s.back() == kNukta) {
            for (const char16_t sign : kVowelSigns)
                offer(s + sign);
        }
    }
    for (const auto& entry : ranked) {
        const std::u16string& s = entry.second;
        if (isConsonant(s.back()) || s.back() == kNukta) {
            for (const char16_t sign : kVowelSigns) {
                offer(s + sign + char16_t {0x0901});
                offer(s + sign + char16_t {0x0902});
            }
        }
    }
    // Then forms the words do not use, for the gaps between two classes the module names by number:
    // every consonant with a nukta and a vowel sign, with a vowel sign and a nasal sign, or after the
    // reph, alone or with a vowel sign; and the
    // three letters written with their nukta in one code, which the words spell apart.
    for (char16_t c = 0x0915; c <= 0x0939; ++c) {
        if (!isConsonant(c))
            continue;
        offer(seq({0x0930, kVirama, c}));
        for (const char16_t sign : kVowelSigns) {
            offer(seq({c, kNukta, sign}));
            offer(seq({c, sign, 0x0901}));
            offer(seq({c, sign, 0x0902}));
            offer(seq({0x0930, kVirama, c, sign}));
        }
    }
    for (const char16_t c : {char16_t {0x0929}, char16_t {0x0931}, char16_t {0x0934}}) {
        for (const char16_t sign : kVowelSigns)
            offer(seq({c, sign}));
        offer(seq({c, 0x0901}));
        offer(seq({c, 0x0902}));
    }
    return pool;
}

// The section of one length: its anchors at their classes, and between each two (and before the
// first and after the last) the fixed rows that lie there and the most used candidates that fit;
// none when the words cannot fill a gap or the fixed rows overfill one.
std::vector<std::u16string> sectionOf(
    size_t length, size_t firstClass, const std::set<std::u16string>& fixed, const std::vector<std::u16string>& pool)
{
    const size_t size = kSectionSizes[length - 2];
    std::vector<Anchor> bounds;
    for (const Anchor& a : anchors()) {
        if (a.text.size() == length)
            bounds.push_back({a.text, a.cls - firstClass});
    }
    std::sort(bounds.begin(), bounds.end(), [](const Anchor& a, const Anchor& b) { return a.cls < b.cls; });
    std::set<std::u16string> taken;
    for (const Anchor& a : bounds)
        taken.insert(a.text);
    std::vector<std::u16string> section;
    for (size_t gap = 0; gap <= bounds.size(); ++gap) {
        const std::u16string* low = gap == 0 ? nullptr : &bounds[gap - 1].text;
        const std::u16string* high = gap == bounds.size() ? nullptr : &bounds[gap].text;
        const size_t from = gap == 0 ? 0 : bounds[gap - 1].cls + 1;
        const size_t to = gap == bounds.size() ? size : bounds[gap].cls;
        auto inside = [&](const std::u16string& s) {
            return s.size() == length && (low == nullptr || s > *low) && (high == nullptr || s < *high)
                && !taken.contains(s);
        };
        if (low != nullptr && high != nullptr && *high <= *low) {
            std::fprintf(stderr, "hindi sequences: anchors out of order at class %zu\n", firstClass + to);
            return {};
        }
        std::vector<std::u16string> rows;
        for (const std::u16string& s : fixed) {
            if (inside(s))
                rows.push_back(s);
        }
        for (const std::u16string& s : pool) {
            if (rows.size() >= to - from)
                break;
            if (inside(s) && !fixed.contains(s))
                rows.push_back(s);
        }
        if (rows.size() != to - from) {
            std::fprintf(stderr, "hindi sequences: %zu rows for classes %zu-%zu\n", rows.size(), firstClass + from,
                firstClass + to - 1);
            return {};
        }
        std::sort(rows.begin(), rows.end());
        section.insert(section.end(), rows.begin(), rows.end());
        if (high != nullptr)
            section.push_back(*high);
    }
    return section;
}

} // namespace

std::vector<std::u16string> BuildHindiSequenceTable(const std::string& wordListPath)
{
    const WordClusters clusters = readWordClusters(wordListPath);
    if (clusters.counts.empty())
        return {};
    const std::set<std::u16string> fixed = fixedRows(clusters);
    const std::vector<std::u16string> pool = candidateRows(clusters, fixed);
    std::vector<std::u16string> table;
    for (size_t length = 2; length <= 7; ++length) {
        const std::vector<std::u16string> section = sectionOf(length, kFirstSequenceClass + table.size(), fixed, pool);
        if (section.empty())
            return {};
        table.insert(table.end(), section.begin(), section.end());
    }
    return table;
}

bool WriteHindiSequenceRows(const std::vector<std::u16string>& table, const std::string& path)
{
    std::ofstream out(path);
    out << "#pragma once\n\n// Generated by tools/frame1_classifier from hunspell-hi's words; do not edit.\n"
           "// The sequences of the Hindi module's composed classes 162-2526, in class order.\n\n"
           "#include <array>\n#include <cstddef>\n\n"
           "inline constexpr size_t kHindiSequenceCount = "
        << table.size()
        << ";\n\ninline constexpr std::array<std::array<char16_t, 8>, kHindiSequenceCount> kHindiSequenceRows = {{\n";
    size_t length = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].size() != length) {
            length = table[i].size();
            out << "    // class " << i + 162 << ": length " << length << "\n";
        }
        out << "    {";
        for (size_t k = 0; k < table[i].size(); ++k) {
            char unit[8];
            std::snprintf(unit, sizeof unit, "0x%04X", static_cast<unsigned>(table[i][k]));
            out << (k == 0 ? "" : ", ") << unit;
        }
        out << "},\n";
    }
    out << "}};\n";
    return static_cast<bool>(out);
}
