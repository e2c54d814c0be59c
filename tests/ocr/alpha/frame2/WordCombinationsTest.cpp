// The English module's search over the candidates of a run of cells, its candidate lists and the
// helpers that keep them, over a word file made by the project's builder.

#include "ocr/alpha/frame2/english/WordCombinations.h"
#include "tests/ocr/alpha/frame2/WordFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the English word search end to end and the candidate lists it draws from. positions()
// turns strings and distances into a run of records, and search() runs them against one word file
// and returns the readings with their costs. The file is built on first use and kept static,
// because the dictionary handed out points into its bytes. The last two tests work on the records
// directly, without a search.
const BuiltWordFile& wordFile()
{
    static const BuiltWordFile file({"abc", "abe", "abed", "cat", "cod", "stop\t4"});
    return file;
}

// One position per string of candidates, each at the distance given for it.
std::vector<CandidateRecord> positions(
    std::initializer_list<std::pair<std::u16string_view, std::vector<uint16_t>>> letters)
{
    // Each string needs at least as many distances as codes, since the fill loop checks neither
    // length. Boxes are 8 wide and start 10 apart, so neighbours never touch.
    std::vector<CandidateRecord> out;
    int16_t left = 0;
    for (const auto& [codes, distances] : letters) {
        CandidateRecord r;
        r.box = {left, 20, static_cast<int16_t>(left + 8), 0};
        left = static_cast<int16_t>(left + 10);
        for (size_t k = 0; k < codes.size(); ++k) {
            r.codes[k] = codes[k];
            r.distances[k] = distances[k];
        }
        r.count = static_cast<uint16_t>(codes.size());
        out.push_back(r);
    }
    return out;
}

// The default reference is so high that the cost limit does not drop these short words; a test of
// the limit passes its own.
std::vector<CombinationResult> search(const std::vector<CandidateRecord>& word, int64_t reference = 100000)
{
    std::vector<CombinationResult> results;
    SearchWordCombinations(wordFile().dictionary(), word, ListMode::Word, 30, reference, results);
    return results;
}

TEST(WordCombinations, ACaseChangeInsideAShortWordCostsMore)
{
    struct Case {
        std::u16string_view letters;
        int64_t cost;
    };
    // The distances alone sum to 3000 for three letters, so "aBe" pays 1000 extra and "aBc" 500,
    // while the four letters of "aBed" cost just their 4000.
    for (const Case& c : {Case {u"aBe", 4000}, Case {u"aBc", 3500}, Case {u"aBed", 4000}}) {
        std::vector<CandidateRecord> word;
        // Every call starts again at left 0, so these letters all share one box.
        for (const char16_t letter : c.letters)
            word.push_back(positions({{std::u16string(1, letter), {1000}}})[0]);
        const std::vector<CombinationResult> results = search(word);
        ASSERT_FALSE(results.empty()) << std::string(c.letters.begin(), c.letters.end());
        EXPECT_EQ(results[0].cost, c.cost) << std::string(c.letters.begin(), c.letters.end());
    }
}

TEST(WordCombinations, TheCheapestDictionaryReadingIsKept)
{
    // The nearest letters spell "cad" at 2600, which is not in the list. "cat" costs 900 + 900 +
    // 900 = 2700 and "cod" 900 + 1100 + 800 = 2800, so only "cat" stays.
    const auto word = positions({{u"ce", {900, 1000}}, {u"ao", {900, 1100}}, {u"dt", {800, 900}}});
    const std::vector<CombinationResult> results = search(word);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "cat");
    EXPECT_EQ(results[0].cost, 2700);
    // 145 % of 1800 is 2610, just under the 2700 of "cat".
    EXPECT_TRUE(search(word, 1800).empty()) << "above 145 % of the reference cost";
}

TEST(WordCombinations, AnEndingMakesAWordOfAStem)
{
    // The list holds only "stop" with its mask, so "stopped" must come from the stem, a doubled
    // "p" and the ending.
    const auto word = positions({{u"s", {900}}, {u"t", {900}}, {u"o", {900}}, {u"p", {900}}, {u"p", {900}},
        {u"ec", {900, 1000}}, {u"d", {900}}});
    const std::vector<CombinationResult> results = search(word);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0].text, "stopped");
}

TEST(WordCombinations, WordsThatCannotBeSearched)
{
    EXPECT_TRUE(search(positions({{u"c", {900}}, {u"4", {900}}, {u"t", {900}}})).empty()) << "a digit in a word";
    // The only candidate, at 3400, is too far to be listed, and one position without candidates
    // ends the whole search.
    EXPECT_TRUE(search(positions({{u"c", {900}}, {u"a", {3400}}, {u"t", {900}}})).empty()) << "an empty list";
    std::vector<CandidateRecord> tooLong(26, positions({{u"a", {900}}})[0]);
    EXPECT_TRUE(search(tooLong).empty());
    EXPECT_TRUE(search({}).empty());
}

TEST(WordCombinations, ListsTakeThePlausibleCandidates)
{
    struct Case {
        std::u16string_view codes;
        size_t position;
        ListMode mode;
        std::u16string_view listed;
    };
    const auto word
        = positions({{u"oO0", {900, 950, 1000}}, {u"l1!'", {900, 950, 1000, 1100}}, {u"0oO.", {900, 950, 1000, 1050}}});
    for (const Case& c : {Case {u"oO0", 0, ListMode::Every, u"oO0"}, Case {u"oO0", 0, ListMode::Word, u"o"},
             Case {u"", 1, ListMode::Word, u"l'"}, Case {u"", 2, ListMode::Word, u"o."},
             Case {u"", 2, ListMode::WordWithoutLookAlikeDigits, u"0."},
             Case {u"", 1, ListMode::WordWithoutLookAlikeDigits, u"l'"}}) {
        std::u16string got;
        // The list holds indexes into the record's candidates, not codes.
        for (const uint8_t k : DrawCandidateList(word, c.position, c.mode))
            got.push_back(word[c.position].codes[k]);
        EXPECT_EQ(got, c.listed) << c.position << ' ' << static_cast<int>(c.mode);
    }
}

TEST(WordCombinations, CandidateListsKeepTheirOrder)
{
    CandidateRecord r = positions({{u"abc", {900, 1000, 1100}}})[0];
    // A code already present moves instead of being doubled, and at the front it gets one less
    // than the former best distance: 900 - 1 = 899.
    InsertCandidateAt(r, 'c', 0);
    EXPECT_EQ(std::u16string(r.codes, r.codes + r.count), u"cab");
    EXPECT_EQ(r.distances[0], 899);
    // A position past the end appends.
    InsertCandidateAt(r, 'x', 9);
    EXPECT_EQ(std::u16string(r.codes, r.codes + r.count), u"cabx");
    CandidateRecord full = positions({{u"abcdefghijklmno", std::vector<uint16_t>(15, 900)}})[0];
    // With all 15 places taken, the insertion shifts the rest down and the last code, "o", falls
    // out.
    InsertCandidateAt(full, 'z', 1);
    EXPECT_EQ(full.count, 15);
    EXPECT_EQ(full.codes[1], 'z');
    EXPECT_EQ(full.codes[14], 'n');

    CandidateRecord o = positions({{u"O0", {900, 950}}})[0];
    AddLookAlikeCandidates(o);
    EXPECT_EQ(std::u16string(o.codes, o.codes + o.count), u"O0c");
    CandidateRecord six = positions({{u"6", {900}}})[0];
    AddLookAlikeCandidates(six);
    EXPECT_EQ(std::u16string(six.codes, six.codes + six.count), u"6o");
    // A full record has no room for look-alikes, so its count must stay at 15.
    AddLookAlikeCandidates(full);
    EXPECT_EQ(full.count, 15);
}

} // namespace
