#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/ByteReader.h"
#include "ocr/core/OcrEngineState.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderBytes = 120;
constexpr size_t kShortest = 2;
constexpr size_t kLongestListed = 25;

// ASCII folding, whatever the locale says.
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

int compareFolded(std::string_view a, std::string_view b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<uint8_t>(folded(a[i]));
        const auto y = static_cast<uint8_t>(folded(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

struct MappedBaseWords {
    uint8_t* region = nullptr;
    int32_t size = 0;
    EnglishBaseWords words;
};

MappedBaseWords& mapped()
{
    static MappedBaseWords state;
    return state;
}

} // namespace

std::optional<EnglishBaseWords> ReadEnglishBaseWords(std::span<const uint8_t> bytes)
{
    const ByteReader file(bytes);
    EnglishBaseWords out;
    if (!file.contains(0, kHeaderBytes))
        return std::nullopt;
    for (size_t i = 0; i < out.entries.size(); ++i)
        out.entries[i] = *file.u32le(4 * i);
    // The lengths' ends ascend and the word area (up to the mask section) lies in the file.
    const uint32_t area = out.entries[29];
    if (!file.contains(kHeaderBytes, area))
        return std::nullopt;
    for (size_t n = 1; n < 29; ++n) {
        if (out.entries[n] < out.entries[n - 1] || out.entries[n] > area)
            return std::nullopt;
    }
    out.words = bytes.subspan(kHeaderBytes, area);
    const uint64_t section = uint64_t {kHeaderBytes} + area;
    if (!file.contains(section, kHeaderBytes))
        return std::nullopt;
    for (size_t i = 0; i < out.firstMasks.size(); ++i)
        out.firstMasks[i] = *file.u32le(section + 4 * i);
    out.masks = bytes.subspan(static_cast<size_t>(section + kHeaderBytes));
    // Every word of every length has its mask inside the file.
    for (size_t n = kShortest; n <= kLongestListed; ++n) {
        const uint64_t count = (out.entries[n] - out.entries[n - 1]) / n;
        if (count > 0 && 2 * (uint64_t {out.firstMasks[n - 1]} + count) > out.masks.size())
            return std::nullopt;
    }
    return out;
}

int LookupEnglishBaseWord(const EnglishBaseWords& dictionary, std::string_view word, uint16_t mask)
{
    const size_t n = word.size();
    if (n < kShortest || n > kLongestListed)
        return -2;
    const uint32_t start = dictionary.entries[n - 1];
    const size_t count = (dictionary.entries[n] - start) / n;
    if (count == 0)
        return -2;
    auto entry = [&](size_t i) {
        return std::string_view(reinterpret_cast<const char*>(dictionary.words.data()) + start + i * n, n);
    };
    // The first entry not below the word without case, then the run of entries equal to it so.
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (compareFolded(entry(middle), word) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    for (size_t i = low; i < count && compareFolded(entry(i), word) == 0; ++i) {
        const std::string_view e = entry(i);
        const bool capitalised = e[0] >= 'A' && e[0] <= 'Z';
        if (capitalised && e != word)
            continue;
        const size_t at = 2 * (size_t {dictionary.firstMasks[n - 1]} + i);
        const auto entryMask = static_cast<uint16_t>(dictionary.masks[at] | dictionary.masks[at + 1] << 8);
        return (entryMask & mask) != 0 ? 1 : -1;
    }
    return -1;
}

int LookupEnglishBaseWord(std::string_view word, uint16_t mask)
{
    const EnglishBaseWords* words = LoadedEnglishBaseWords();
    return words == nullptr ? -2 : LookupEnglishBaseWord(*words, word, mask);
}

bool LoadEnglishBaseDictionary()
{
    MappedBaseWords& state = mapped();
    if (state.region != nullptr)
        return true;
    // A path of any length: one the system cannot open is a missing file.
    const std::string path = std::string(ocrEngineState().values.dataFolder) + "dicteng.dat";
    int32_t size = 0;
    void* region = mapDataFileReadOnly(path.c_str(), "DE10b", nullptr, &size);
    if (region == nullptr)
        return false;
    const std::optional<EnglishBaseWords> words
        = ReadEnglishBaseWords({static_cast<const uint8_t*>(region), static_cast<size_t>(std::max(size, 0))});
    if (!words) {
        unmapDataFile(region, nullptr, size);
        return false;
    }
    state = {static_cast<uint8_t*>(region), size, *words};
    return true;
}

bool UnloadEnglishBaseDictionary()
{
    MappedBaseWords& state = mapped();
    if (state.region != nullptr)
        unmapDataFile(state.region, nullptr, state.size);
    state = {};
    return true;
}

const EnglishBaseWords* LoadedEnglishBaseWords()
{
    const MappedBaseWords& state = mapped();
    return state.region != nullptr ? &state.words : nullptr;
}

bool ApplyEnglishSuffixRule(std::string& word, uint32_t rule)
{
    struct Rule {
        bool drop;
        bool repeat;
        std::string_view ending;
    };
    static constexpr std::array<Rule, 15> kRules = {{{false, false, "s"}, {false, false, "es"}, {true, false, "ies"},
        {false, false, "d"}, {false, false, "ed"}, {true, false, "ied"}, {false, false, "r"}, {false, false, "er"},
        {true, false, "ier"}, {false, false, "st"}, {false, false, "est"}, {true, false, "iest"}, {false, false, "ing"},
        {true, false, "ing"}, {false, true, "ing"}}};
    if (rule < 1 || rule > kRules.size())
        return true;
    const Rule& r = kRules[rule - 1];
    std::string result = word;
    if (r.drop && !result.empty())
        result.pop_back();
    if (r.repeat && !result.empty())
        result.push_back(result.back());
    result += r.ending;
    if (result.size() > kLongestEnglishWord)
        return false;
    word = std::move(result);
    return true;
}

int FindEnglishStems(const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems)
{
    const size_t n = word.size();
    // Endings are told without case: a line in capitals takes them too.
    auto last = [&](size_t k) { return n >= k ? folded(word[n - k]) : '\0'; };
    auto endsWith = [&](std::string_view ending) {
        return n >= ending.size() && compareFolded(word.substr(n - ending.size()), ending) == 0;
    };
    // Tries the word without its last k letters, followed by the given ones: 1 when listed with the
    // mask.
    auto tryStem = [&](size_t k, std::string_view followedBy, uint16_t mask, uint32_t rule) {
        std::string stem(word.substr(0, n - k));
        stem += followedBy;
        if (LookupEnglishBaseWord(dictionary, stem, mask) == 1)
            return true;
        stems.push_back({std::move(stem), uint32_t {mask} << 16 | rule, {}});
        return false;
    };
    if (n == 0)
        return 0;
    if (last(1) == 's') {
        if (tryStem(1, "", 5, 1) || (n >= 2 && last(2) == 'e' && tryStem(2, "", 5, 2))
            || (n >= 3 && last(2) == 'e' && last(3) == 'i' && tryStem(3, "y", 5, 3)))
            return 1;
    }
    if (last(1) == 'd') {
        if (tryStem(1, "", 4, 4))
            return 1;
        if (n == 1)
            return 0;
        if ((last(2) == 'e' && tryStem(2, "", 4, 5))
            || (n >= 3 && last(2) == 'e' && last(3) == 'i' && tryStem(3, "y", 4, 6)))
            return 1;
    }
    if (n >= 2 && last(2) == 'e' && last(1) == 'r') {
        if (tryStem(1, "", 2, 7) || tryStem(2, "", 2, 8))
            return 1;
        if (n == 2)
            return 0;
        if (last(3) == 'i' && tryStem(3, "y", 2, 9))
            return 1;
    }
    if (endsWith("est")) {
        if (tryStem(2, "", 2, 10) || tryStem(3, "", 2, 11) || (n >= 4 && last(4) == 'i' && tryStem(4, "y", 2, 12)))
            return 1;
    }
    if (endsWith("ing")) {
        if (tryStem(3, "", 4, 13) || tryStem(3, "e", 4, 14) || (n >= 5 && last(5) == last(4) && tryStem(4, "", 4, 15)))
            return 1;
    }
    return 0;
}

namespace {

// The misread-ending rules of one word: each try looks a stem up and ends the search when it is
// listed, or keeps it in the stem list.
class MisreadEndings {
public:
    MisreadEndings(const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems,
        MisreadEnding& found)
        : m_dictionary(dictionary)
        , m_word(word)
        , m_n(word.size())
        , m_stems(stems)
        , m_found(found)
    {
    }

    int run()
    {
        if (m_n == 0)
            return 0;
        const char end = last(1);
        if (end == 's' || end == 'd')
            return plural(end == 's' ? 5 : 4, end == 's' ? 2 : 5, end == 's' ? "fies" : "fied") || comparison() ? 1
                                                                                                                : ing();
        if (end == 'r') {
            const char before = last(2);
            if (before == 'e' && m_n == 2)
                return 0;
            if (before == 'c' || (before == 'e' && last(3) == 'h')) {
                if (plural(2, 8, "fier"))
                    return 1;
                if (m_n == 2)
                    return 0;
            }
        }
        return comparison() ? 1 : ing();
    }

private:
    char last(size_t k) const { return m_n >= k ? folded(m_word[m_n - k]) : '\0'; }

    // The word with "e" at the position.
    std::string withE(size_t at) const
    {
        std::string out(m_word);
        out[at] = 'e';
        return out;
    }

    bool tryStem(std::string stem, uint16_t mask, uint32_t rule, std::vector<WordEditOperation> edits, std::string out)
    {
        if (LookupEnglishBaseWord(m_dictionary, stem, mask) == 1) {
            m_found = {std::move(out), std::move(edits)};
            return true;
        }
        m_stems.push_back({std::move(stem), uint32_t {mask} << 16 | rule, std::move(edits)});
        return false;
    }

    static WordEditOperation edit(size_t position, int16_t kind) { return {static_cast<int16_t>(position), kind}; }

    // -es, -ies (and -ed, -ied, -er, -ier) with "c" read for "e" or "h" for "fi": the ending of
    // k letters after the stem, k = 2.
    bool plural(uint16_t mask, uint32_t rule, std::string_view fiEnding)
    {
        const char second = last(2);
        if (!(second == 'c' || (second == 'e' && m_n >= 3 && last(3) == 'h')))
            return false;
        if (tryStem(std::string(m_word.substr(0, m_n - 2)), mask, rule, {edit(m_n - 2, 11)}, withE(m_n - 2)))
            return true;
        return m_n >= 3 && yBase(3, mask, rule + 1, fiEnding, second == 'c');
    }

    // The stem before the letter k from the end ("i" or "h") with "y" or "fy", the ending's "e"
    // repaired when it was read "c".
    bool yBase(size_t k, uint16_t mask, uint32_t rule, std::string_view fiEnding, bool eReadAsC)
    {
        const char letter = last(k);
        if (letter != 'i' && letter != 'h')
            return false;
        const std::string head(m_word.substr(0, m_n - k));
        std::vector<WordEditOperation> edits;
        if (letter == 'h')
            edits.push_back(edit(m_n - k, 21));
        if (eReadAsC)
            edits.push_back(edit(m_n - k + 1, 11));
        if (letter == 'i')
            return tryStem(head + "y", mask, rule, {edit(m_n - k + 1, 11)}, withE(m_n - k + 1));
        return tryStem(head + "fy", mask, rule, edits, head + std::string(fiEnding));
    }

    // -est with "c" read for "e", or "h" for "fi" before it.
    bool comparison()
    {
        if (m_n < 3 || last(1) != 't' || last(2) != 's')
            return false;
        const char third = last(3);
        if (!(third == 'c' || (third == 'e' && m_n >= 4 && last(4) == 'h')))
            return false;
        if (tryStem(std::string(m_word.substr(0, m_n - 3)), 2, 11, {edit(m_n - 3, 11)}, withE(m_n - 3)))
            return true;
        return m_n >= 4 && yBase(4, 2, 12, "fiest", third == 'c');
    }

    // -ing read with one of its letters misread, or its "in" as "m".
    int ing()
    {
        if (m_n < 3)
            return 0;
        const char x = last(3);
        const char y = last(2);
        const char z = last(1);
        std::vector<WordEditOperation> edits;
        bool fiRow = false;
        size_t cut = 3; // the letters read for the ending
        if (x == 'i' && y == 'o' && z == 'g') {
            edits = {edit(m_n - 2, 11)};
        } else if (x == 'l' && y == 'n' && z == 'g') {
            edits = {edit(m_n - 3, 11)};
        } else if (x == 'i' && y == 'n' && z == 'y') {
            edits = {edit(m_n - 1, 11)};
        } else if (x == 'h' && y == 'n' && (z == 'g' || z == 'y')) {
            fiRow = true;
            edits = {edit(m_n - 3, 21)};
            if (z == 'y')
                edits.push_back(edit(m_n - 1, 11));
        } else if (y == 'm' && z == 'g') {
            edits = {edit(m_n - 2, 21)};
            cut = 2;
        } else {
            return 0;
        }
        std::string stem(m_word.substr(0, m_n - cut));
        if (fiRow)
            stem += 'f';
        if (tryStem(stem, 4, 13, edits, stem + "ing") || tryStem(stem + "e", 4, 14, edits, stem + "ing"))
            return 1;
        if (m_n < 5)
            return 0;
        // The doubled last letter (running read "runnmg"); in the rows of "h" for "fi", a stem
        // ending in "f" before the "h" (stuffing read "stufhng"), which the split makes again.
        const std::string before(m_word.substr(0, m_n - 3));
        if (fiRow) {
            if (before.empty() || folded(before.back()) != 'f')
                return 0;
            return tryStem(before, 4, 15, edits, before + "fing") ? 1 : 0;
        }
        if (stem.size() >= 2 && folded(stem[stem.size() - 1]) == folded(stem[stem.size() - 2])) {
            // The stem holds the doubled letter already: the full word is the stem and -ing.
            return tryStem(stem.substr(0, stem.size() - 1), 4, 15, edits, stem + "ing") ? 1 : 0;
        }
        return 0;
    }

    const EnglishBaseWords& m_dictionary;
    std::string_view m_word;
    size_t m_n;
    std::vector<StemCandidate>& m_stems;
    MisreadEnding& m_found;
};

} // namespace

int FindMisreadSuffixStems(
    const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems, MisreadEnding& found)
{
    return MisreadEndings(dictionary, word, stems, found).run();
}
