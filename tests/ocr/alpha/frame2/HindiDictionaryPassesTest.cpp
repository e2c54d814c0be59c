// The Hindi dictionary passes on lines of cells given their readings: word gathering, the
// correction of a weak reading into a dictionary word, the colon or visarga decision, the competitor
// ratio, and the built "dict_in.dat" searched word by word.

#include "ocr/alpha/frame2/hindi/HindiDictionaryPasses.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/words/HindiWords.h"
#include "ocr/words/WordGroups.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

uint16_t classOf(std::u16string_view units)
{
    const int32_t cls = HindiSequenceToClass(units.data(), static_cast<uint16_t>(units.size()));
    EXPECT_GE(cls, 0);
    return static_cast<uint16_t>(cls);
}

// "dict_in.dat" of the given words in the builder's layout: entries up to length 25, each length's
// words sorted.
std::vector<uint8_t> dictionaryOf(std::vector<std::u16string> words)
{
    std::sort(words.begin(), words.end());
    std::vector<uint32_t> header(kLongestHindiWord + 2, 0);
    header[1] = static_cast<uint32_t>(4 * header.size());
    std::vector<char16_t> area;
    for (size_t n = kShortestHindiWord; n <= kLongestHindiWord; ++n) {
        header[n] = static_cast<uint32_t>(area.size());
        for (const std::u16string& word : words)
            if (word.size() == n)
                area.insert(area.end(), word.begin(), word.end());
    }
    header[kLongestHindiWord + 1] = static_cast<uint32_t>(area.size());
    std::vector<uint8_t> bytes(4 * header.size() + 2 * area.size());
    for (size_t i = 0; i < header.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(header[i] >> (8 * b));
    for (size_t i = 0; i < area.size(); ++i) {
        bytes[4 * header.size() + 2 * i] = static_cast<uint8_t>(area[i]);
        bytes[4 * header.size() + 2 * i + 1] = static_cast<uint8_t>(area[i] >> 8);
    }
    return bytes;
}

constexpr int32_t kHeight = 30; // the typical height: gaps up to 6 are near, up to 9 a visarga's

// A line of cells, each a class with its candidates, 10 columns wide and `gap` apart.
class WordLine {
public:
    explicit WordLine(std::vector<std::u16string> words = {})
        : m_dictionary(dictionaryOf(std::move(words)))
    {
        BuildHindiConfusableGroups(m_groups, m_counts);
    }

    // A cell read as `units` (a class sequence) with further candidates, `gap` columns after the last.
    LineNode* cell(std::u16string_view units, int gap = 1,
        std::initializer_list<std::pair<std::u16string_view, uint16_t>> others = {}, uint16_t best = 1000)
    {
        LineNode* n = m_line.addCell(classOf(units), nextLeft(gap), nextLeft(gap) + 9, kHeight);
        n->result.distances[0] = best;
        for (const auto& [other, distance] : others) {
            n->result.candidates[n->result.count] = classOf(other);
            n->result.distances[n->result.count++] = distance;
        }
        return n;
    }
    LineNode* space() { return m_line.addCell(32, nextLeft(1), nextLeft(1) + 9, kHeight, true); }

    HindiWordPass pass(bool withDictionary = true) const
    {
        return {
            withDictionary ? ByteReader(m_dictionary.data(), m_dictionary.size()) : ByteReader(), m_groups, m_counts};
    }
    LineNode* line() const { return m_line.line; }

    std::u16string read() const
    {
        std::u16string out;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag != 0) {
                out += u' ';
                continue;
            }
            const std::span<const char16_t> units = GetHindiClassSequence(n->result.candidates[0]);
            out.append(units.begin(), units.end());
        }
        return out;
    }

private:
    int nextLeft(int gap) const
    {
        const LineNode* last = m_line.last();
        return last == nullptr ? 0 : last->box.right + 1 + gap;
    }

    LineFixture m_line;
    std::vector<uint8_t> m_dictionary;
    HindiConfusableGroups m_groups {};
    std::array<uint8_t, 162> m_counts {};
};

TEST(HindiWordClasses, BreaksAndConfusionProneClasses)
{
    for (const auto& [cls, expected] : {std::pair {61, 0}, {62, 1}, {83, 1}, {95, 1}, {96, 0}, {149, 0}, {150, 1},
             {151, 1}, {161, 1}, {162, 0}, {2527, 0}, {3000, 0}})
        EXPECT_EQ(IsWordBreakClass(static_cast<uint16_t>(cls)), expected) << cls;
    for (const auto& [units, expected] : {std::pair<std::u16string_view, int> {u"c", 1}, {u"r", 1}, {u"R", 0},
             {u"C", 1}, {u"9", 1}, {u"1", 0}, {u".", 1}, {u"\u0924", 1}, {u"\u0939", 1}, {u"\u0915", 0},
             {u"\u0924\u094D\u0924", 1}, {u"\u0915\u094D\u0924", 0}})
        EXPECT_EQ(IsConfusionProneClass(classOf(units)), expected) << static_cast<int>(units[0]);
    EXPECT_EQ(IsConfusionProneClass(kHindiVisargaClass), 0);
}

TEST(HindiWordClasses, CompetitorRatioLooksPastLookAlikesAndNeverDividesByZero)
{
    HindiConfusableGroups groups {};
    std::array<uint8_t, 162> counts {};
    BuildHindiConfusableGroups(groups, counts);
    // A look-alike of "o" among the single-code classes.
    const uint16_t o = classOf(u"o");
    ASSERT_GT(counts[o], 0);
    const uint16_t lookAlike = groups[o][0];
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> candidates;
        uint16_t ratio;
    };
    const uint16_t ka = classOf(u"\u0915");
    const uint16_t kta = classOf(u"\u0915\u094D\u0924");
    const Case cases[] = {
        {{{o, 1000}, {lookAlike, 1010}, {ka, 1500}}, 150}, {{{o, 1000}, {lookAlike, 1010}}, 255}, {{{o, 1000}}, 255},
        {{{o, 0}, {ka, 900}}, 255}, // a best distance of 0 has no ratio
        {{{kta, 1000}, {ka, 1190}}, 119}, // composed: the second candidate whatever it is
        {{{ka, 1}, {o, 10000}}, 65535}, // held at 16 bits, never wrapped
    };
    for (const Case& c : cases) {
        CellCandidateBlock record;
        for (const auto& [cls, distance] : c.candidates) {
            record.candidates[record.count] = cls;
            record.distances[record.count++] = distance;
        }
        EXPECT_EQ(CompetitorDistanceRatio(record, groups, counts), c.ratio);
    }
}

TEST(HindiWords, NextWordGathersCellsBetweenBreaks)
{
    WordLine w;
    w.cell(u"\u0915");
    w.cell(u"A");
    LineNode* half = w.cell(u"\u0915\u094D\u200D");
    w.cell(u"\u0964"); // danda ends the word
    w.space();
    w.cell(u"\u0926");
    HindiWordText word;
    LineNode* next = nullptr;
    ASSERT_EQ(NextHindiWord(w.line()->firstChild, word, next), 3U);
    EXPECT_EQ(word.text, u"\u0915a\u0915\u094D\u200D");
    EXPECT_EQ(word.ends, (std::vector<size_t> {0, 1, 4}));
    EXPECT_EQ(word.nodes[2], half);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->spaceFlag, 0);
    ASSERT_EQ(NextHindiWord(next, word, next), 1U);
    EXPECT_EQ(word.text, u"\u0926");
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(NextHindiWord(next, word, next), 0U);
}

TEST(HindiWords, AWeakReadingGivesWayToOneThatMakesADictionaryWord)
{
    // कमल read as कमव, its ल within the limit: 7 x 3 units + 128 over 128 of the best.
    WordLine w({u"\u0915\u092E\u0932", u"\u0926\u0947\u0936"});
    w.cell(u"\u0915");
    w.cell(u"\u092E");
    LineNode* weak = w.cell(u"\u0935", 1, {{u"\u0932", 1100}});
    w.space();
    // A word that is found keeps its readings.
    w.cell(u"\u0926\u0947");
    LineNode* kept = w.cell(u"\u0936", 1, {{u"\u0937", 1010}});
    w.space();
    // A competitor too far (ratio 120) is not tried.
    w.cell(u"\u0915");
    w.cell(u"\u092E");
    w.cell(u"\u0935", 1, {{u"\u0932", 1200}});
    CorrectHindiWordsByDictionary(w.line(), w.pass());
    EXPECT_EQ(w.read(), u"\u0915\u092E\u0932 \u0926\u0947\u0936 \u0915\u092E\u0935");
    EXPECT_EQ(weak->result.distances[0], 1100);
    EXPECT_EQ(kept->result.count, 2);
    // Without a dictionary nothing changes.
    WordLine bare;
    bare.cell(u"\u0915");
    bare.cell(u"\u092E");
    bare.cell(u"\u0935", 1, {{u"\u0932", 1100}});
    CorrectHindiWordsByDictionary(bare.line(), bare.pass(false));
    EXPECT_EQ(bare.read(), u"\u0915\u092E\u0935");
}

TEST(HindiWords, TrialWordsReplaceOnlyTheCellsUnits)
{
    // The first cell, a half form, is tried as another half form: the units after it stay, and the
    // joiner the half form ends in is not looked up.
    for (const auto& [word, expected] :
        {std::pair<std::u16string, int> {u"\u0915\u094D\u0925\u093E", 0}, {u"\u0916\u094D\u0925\u093E", 1}}) {
        WordLine w({word});
        w.cell(u"\u0915\u094D\u200D", 1, {{u"\u0916\u094D\u200D", 1001}});
        w.cell(u"\u0925\u093E");
        HindiWordText text;
        LineNode* next = nullptr;
        ASSERT_EQ(NextHindiWord(w.line()->firstChild, text, next), 2U);
        EXPECT_EQ(TryHindiWordCandidates(w.pass(), text.nodes[0], text, 0), expected);
        EXPECT_EQ(w.read(), expected == 1 ? u"\u0916\u094D\u200D\u0925\u093E" : u"\u0915\u094D\u200D\u0925\u093E");
    }
}

TEST(HindiWords, LatinWordsOfMoreThanThreeLettersTakeTheirMajorityCase)
{
    WordLine w;
    // hELlo: small letters are the more; E and L read e and l where those are candidates.
    w.cell(u"h");
    w.cell(u"E", 1, {{u"e", 1200}});
    w.cell(u"L", 1, {{u"l", 1300}});
    w.cell(u"l");
    w.cell(u"o");
    w.space();
    // Three letters, an even split and a digit are left as they are.
    w.cell(u"a");
    w.cell(u"B", 1, {{u"b", 1100}});
    w.cell(u"c");
    w.space();
    w.cell(u"a");
    w.cell(u"B", 1, {{u"b", 1100}});
    w.cell(u"C");
    w.cell(u"d");
    w.space();
    w.cell(u"A");
    w.cell(u"B");
    w.cell(u"c", 1, {{u"C", 1100}});
    w.cell(u"1");
    w.cell(u"D");
    UnifyHindiLatinWordCase(w.line());
    EXPECT_EQ(w.read(), u"hello aBc aBCd ABc1D");
}

struct ColonCase {
    const char* name;
    std::vector<std::u16string> words;
    int gap; // between the letter and the colon
    bool spaceAndKa; // a space and a word beginning with क follow the colon
    bool dandaBefore; // the colon's word starts at it: a danda stands before
    char16_t expected;
};

TEST(HindiWords, AColonAfterALetterIsWeighedAsTheVisarga)
{
    constexpr char16_t kColon = u':';
    const ColonCase cases[] = {
        {"touching, then a word of ka", {}, 1, true, false, kVisarga},
        {"far, no dictionary word", {}, 8, false, false, kColon},
        {"far, but a dictionary word with the visarga", {u"\u0905\u0924\u0903"}, 8, false, false, kVisarga},
        {"near, the word before it is a word", {u"\u0905\u0924"}, 2, false, false, kColon},
        {"near, the word before it is none", {u"\u0905\u0915"}, 2, false, false, kVisarga},
        {"beyond the visarga's gap", {u"\u0905\u0924\u0903"}, 10, false, false, kColon},
        {"first in its word", {u"\u0905\u0924"}, 2, false, true, kColon},
    };
    for (const ColonCase& c : cases) {
        WordLine w(c.words);
        if (c.dandaBefore) {
            w.cell(u"\u0905");
            w.cell(u"\u0924");
            w.cell(u"\u0964");
        } else {
            w.cell(u"\u0905");
            w.cell(u"\u0924");
        }
        LineNode* colon = w.cell(u":", c.gap);
        if (c.spaceAndKa) {
            w.space();
            w.cell(u"\u0915\u093E");
        }
        ResolveColonOrVisarga(w.line(), w.pass(), kHeight);
        const std::span<const char16_t> units = GetHindiClassSequence(colon->result.candidates[0]);
        ASSERT_EQ(units.size(), 1U) << c.name;
        EXPECT_EQ(units[0], c.expected) << c.name;
    }
}

TEST(HindiWords, AColonBeyondTheGatheredUnitsStaysAColon)
{
    // Five clusters of seven units fill the 34 units before the colon is reached.
    uint16_t seven = 0;
    for (uint16_t cls = kHindiSingleClasses; cls < kHindiClassCount && seven == 0; ++cls) {
        const std::span<const char16_t> units = GetHindiClassSequence(cls);
        if (units.size() == 7 && units.back() != 0x0902 && units.back() != kNukta && units.back() != kVirama
            && units.back() != kZeroWidthJoiner)
            seven = cls;
    }
    ASSERT_NE(seven, 0);
    const std::span<const char16_t> units = GetHindiClassSequence(seven);
    WordLine w({u"\u0905\u0924"});
    for (int i = 0; i < 5; ++i)
        w.cell(std::u16string_view(units.data(), units.size()));
    LineNode* colon = w.cell(u":", 2);
    ResolveColonOrVisarga(w.line(), w.pass(), kHeight);
    EXPECT_EQ(GetHindiClassSequence(colon->result.candidates[0])[0], u':');
}

// The built dictionary holds 15,983 words, each length's words ascending under the look-up's order,
// and every one of them is found.
TEST(HindiWords, TheBuiltDictionaryFindsEveryWord)
{
    const std::filesystem::path path = std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_in.dat";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), {}};
    const ByteReader file(bytes.data(), bytes.size());
    const std::optional<uint32_t> longest = longestUtf16WordLength(file);
    ASSERT_TRUE(longest);
    size_t words = 0;
    for (size_t n = kShortestHindiWord; n <= *longest; ++n) {
        const std::optional<WordGroup> group = utf16WordGroup(file, n);
        if (!group)
            continue;
        std::u16string previous;
        for (uint32_t i = 0; i < group->count; ++i) {
            std::u16string word(n, u'\0');
            for (size_t k = 0; k < n; ++k)
                word[k] = static_cast<char16_t>(*group->word(i).u16le(2 * k));
            if (i > 0)
                EXPECT_LT(CompareHindiWordN(previous.data(), word.data(), n), 0) << n << " " << i;
            EXPECT_EQ(LookupHindiWord(file, word), 0) << n << " " << i;
            previous = word;
            ++words;
        }
    }
    EXPECT_EQ(words, 15983U);
}

} // namespace
