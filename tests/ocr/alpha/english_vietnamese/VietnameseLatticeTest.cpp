// The Vietnamese word stages on the line's codes: the lattice search over a word (which spelling
// wins, at which cost, with which edits, within its budget), the correction written into cells, and
// the word spaces put in by case, by the dictionary and at a sign between two words.

#include "ocr/alpha/english_vietnamese/VietnameseLattice.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/english_vietnamese/VietnameseWordCase.h"
#include "ocr/alpha/english_vietnamese/VietnameseWordSpaces.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/english_vietnamese/VietnameseWordFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ops = std::vector<std::pair<int, int>>;

// A search over a small word set, folded as the module's look-up folds.
struct Words {
    std::set<std::u16string> words;
    int asked = 0;

    WordRepairSearch search()
    {
        WordRepairSearch s;
        s.lookups = kVietnameseLookupsPerWord;
        s.isWord = [this](std::u16string_view w) {
            ++asked;
            std::u16string folded;
            for (const char16_t c : w)
                folded.push_back(VietnameseToLower(c));
            return words.count(folded) > 0;
        };
        return s;
    }
};

Ops opsOf(const WordCandidate& c)
{
    Ops out;
    for (int i = 0; i < c.editCount; ++i)
        out.emplace_back(c.edits[static_cast<size_t>(i)].position, c.edits[static_cast<size_t>(i)].kind);
    return out;
}

struct LatticeCase {
    const char16_t* read;
    std::set<std::u16string> words;
    int answer;
    const char16_t* corrected;
    int cost;
    Ops ops;
};

const LatticeCase kLatticeCases[] = {
    {u"rnột", {u"một"}, 1, u"một", 0, {{0, 12}}},
    {u"iiiột", {u"một"}, 1, u"một", 0, {{0, 13}}},
    {u"ứẻ", {u"trẻ"}, 1, u"trẻ", 0, {{0, 21}}},
    {u"nuy", {u"may"}, 1, u"may", 0, {{0, 22}}},
    {u"ngờa", {u"ngời"}, 1, u"ngời", 0, {{2, 22}}},
    {u"vwvx", {u"wwx"}, 1, u"wwx", 0, {{0, 23}}},
    {u"vwvx", {u"vwwx"}, -1, u"", 0, {}}, // "vwv" only becomes "ww"
    {u"Nguời", {u"người"}, 2, u"Người", 3, {{2, 11}}}, // the capital kept, the look-up folded
    {u"tôi", {u"tôi"}, 0, u"tôi", 0, {}},
    // Seven letters allow one substitution, eight two.
    {u"ccccccc", {u"eeccccc"}, -1, u"", 0, {}},
    {u"cccccccc", {u"eecccccc"}, 2, u"eecccccc", 6, {{0, 11}, {1, 11}}},
    // A substitution with a multi-letter misreading elsewhere.
    {u"rnưọt", {u"mượt"}, 2, u"mượt", 3, {{0, 12}, {3, 11}}},
    // Two readings of equal cost: the lower position wins.
    {u"oc", {u"ac", u"oe"}, 2, u"ac", 3, {{0, 11}}},
};

TEST(VietnameseLattice, EachKindOfMisreadingAndItsCost)
{
    for (const LatticeCase& c : kLatticeCases) {
        SCOPED_TRACE(static_cast<int>(&c - kLatticeCases));
        Words words {c.words};
        WordRepairSearch search = words.search();
        WordCandidateList list;
        ASSERT_EQ(CorrectVietnameseWord(c.read, search, list), c.answer);
        if (c.answer < 0) {
            EXPECT_EQ(list.count, 0);
            continue;
        }
        ASSERT_GT(list.count, 0);
        EXPECT_EQ(list.records[0].word, c.corrected);
        EXPECT_EQ(list.records[0].cost, c.cost);
        EXPECT_EQ(opsOf(list.records[0]), c.ops);
    }
}

TEST(VietnameseLattice, LengthsBudgetAndNoDictionary)
{
    Words words {{u"ab"}};
    WordCandidateList list;
    WordRepairSearch search = words.search();
    EXPECT_EQ(SearchVietnameseCandidateLattice(u"a", search, list), 0);
    EXPECT_EQ(SearchVietnameseCandidateLattice(std::u16string(21, u'o'), search, list), 0);
    EXPECT_EQ(words.asked, 0);
    EXPECT_EQ(CorrectVietnameseWord(std::u16string(21, u'o'), search, list), -1);
    WordRepairSearch none;
    EXPECT_EQ(CorrectVietnameseWord(u"ab", none, list), -1);
    // The worst word: every letter has several readings and none makes a word. The look-ups stop at
    // the word's budget.
    const std::u16string worst(20, u'v');
    search = words.search();
    EXPECT_EQ(CorrectVietnameseWord(worst, search, list), -1);
    EXPECT_EQ(words.asked, kVietnameseLookupsPerWord + 1);
    EXPECT_EQ(search.lookups, 0);
}

TEST(VietnameseLattice, ResultsKeepTheOrderOfEqualCosts)
{
    WordCandidateList list;
    const WordEditOperation later[] = {{3, 11}, {1, 12}};
    InsertLatticeWord(list, u"b", 3, later);
    InsertLatticeWord(list, u"a", 0, {});
    InsertLatticeWord(list, u"c", 3, {});
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.records[0].word, u"a");
    EXPECT_EQ(list.records[1].word, u"b");
    EXPECT_EQ(opsOf(list.records[1]), (Ops {{1, 12}, {3, 11}}));
    EXPECT_EQ(list.records[2].word, u"c");
    for (int i = 0; i < 20; ++i)
        InsertLatticeWord(list, u"d", 6, {});
    EXPECT_EQ(list.count, kWordCandidateCapacity);
    EXPECT_EQ(list.records[19].word, u"d");
    InsertLatticeWord(list, u"e", 6, {}); // behind the twentieth
    EXPECT_EQ(list.records[19].word, u"d");
}

TEST(VietnameseLattice, WordBreaksAndLetterCases)
{
    struct Case {
        char16_t code;
        int wordBreak;
        int letterCase;
    };
    for (const Case c : {Case {u'a', 0, 1}, {u'Z', 0, 2}, {u'7', 0, 0}, {u'(', 0, 0}, {u'/', 0, 0}, {u'\\', 0, 0},
             {u'À', 0, 2}, {u'ý', 0, 1}, {u'Ă', 0, 2}, {u'đ', 0, 1}, {u'Ư', 0, 2}, {u'ư', 0, 1}, {u'Ạ', 0, 2},
             {u'ạ', 0, 1}, {u'Ỹ', 0, 2}, {u'ỹ', 0, 1}, {u' ', 1, 0}, {u'-', 1, 0}, {u'\'', 1, 0}, {u'«', 1, 0},
             {u'Ä', 1, 2}, {u'ç', 1, 1}, {char16_t {0x1EFA}, 1, 0}}) {
        EXPECT_EQ(IsVietnameseWordBreak(c.code), c.wordBreak) << static_cast<int>(c.code);
        EXPECT_EQ(VietnameseLetterCase(c.code), c.letterCase) << static_cast<int>(c.code);
    }
}

// A line of converted cells (codes), each letter 8 columns wide.
class WordLine {
public:
    explicit WordLine(const WordDictionary& words)
        : m_words(words)
    {
    }
    // The letters, the first gap columns right of the last cell, the others 2.
    WordLine& letters(std::u16string_view text, int gap = 2)
    {
        for (const char16_t c : text) {
            const int left = m_right + gap;
            m_line.addCell(c, left, left + 7, 12, c == u' ');
            m_right = left + 7;
            gap = 2;
        }
        return *this;
    }
    // A further candidate of the last cell.
    WordLine& orAlso(char16_t code)
    {
        CellCandidateBlock& r = m_line.last()->result;
        r.candidates[r.count] = code;
        r.distances[r.count] = 200;
        ++r.count;
        return *this;
    }
    std::u16string text() const
    {
        std::u16string out;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? u' ' : static_cast<char16_t>(n->result.candidates[0]));
        return out;
    }
    const LineNode* cell(size_t index) const
    {
        const LineNode* n = m_line.line->firstChild;
        for (size_t i = 0; i < index && n != nullptr; ++i)
            n = n->next;
        return n;
    }
    void correct()
    {
        FirstFrameLinePass pass {kVietnameseModule, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        CorrectVietnameseWordsByLattice(pass);
    }
    void harmonize()
    {
        FirstFrameLinePass pass {kVietnameseModule, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        HarmonizeVietnameseWordCase(pass, false);
    }
    void space(int32_t letterGap)
    {
        FirstFrameLinePass pass {kVietnameseModule, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        InsertVietnameseWordSpaces(pass, 0, letterGap);
    }

private:
    const WordDictionary& m_words;
    ClassTables m_tables = BuildClassTables(kVietnameseModule);
    std::vector<uint16_t> m_masks = BuildGroupMasks(kVietnameseModule, m_tables, 2);
    LineRecognitionState m_state;
    BitmapPTR m_image {};
    LineFixture m_line;
    int m_right = -2;
};

TEST(VietnameseWordLine, CorrectionsGoIntoTheCells)
{
    const WordFile words({"một", "trẻ", "ơi", "ba"});
    WordLine line(words.dictionary);
    line.letters(u"oi rnột ứẻ oi .").correct();
    // The line's first word of two letters stays, the same word later is corrected; "rn" is one
    // cell "m" over both boxes; "ứ" is cut in two at its middle column.
    EXPECT_EQ(line.text(), u"oi một trẻ ơi .");
    const LineNode* m = line.cell(3);
    EXPECT_EQ(m->result.candidates[0], u'm');
    EXPECT_EQ(m->box.left, 27);
    EXPECT_EQ(m->box.right, 43);
    const LineNode* t = line.cell(7);
    const LineNode* r = line.cell(8);
    ASSERT_EQ(r->result.candidates[0], u'r');
    EXPECT_EQ(t->box.right, 75);
    EXPECT_EQ(r->box.left, 75);
    EXPECT_EQ(r->result.count, 1);

    // A line that ends in "-" keeps the word broken there as read.
    WordLine broken(words.dictionary);
    broken.letters(u"ba rnột rnột-").correct();
    EXPECT_EQ(broken.text(), u"ba một rnột-");
}

TEST(VietnameseWordLine, WithoutADictionaryOnlyCaseSplitsRemain)
{
    const WordFile none({});
    WordLine line(none.dictionary);
    line.letters(u"ba rnột oi").letters(u"việtnam", 8).letters(u"Nam", 9);
    line.correct();
    line.space(10);
    EXPECT_EQ(line.text(), u"ba rnột oiviệtnam Nam");
    // The line's last run is split at its last letter too.
    WordLine last(none.dictionary);
    last.letters(u"ba tôi").letters(u"V", 9).space(10);
    EXPECT_EQ(last.text(), u"ba tôi V");
}

struct SpaceCase {
    const char* name;
    std::vector<std::u16string_view> pieces; // each after the gap but the first
    int gap;
    const char16_t* spaced;
};

TEST(VietnameseWordLine, SpacesByCaseDictionaryAndSign)
{
    const WordFile words({"việt", "nam", "nhà", "đi", "về", "anh"});
    // Letter gap 10: a change of case needs a gap of 9, a dictionary split 7.
    const SpaceCase cases[] = {
        {"case", {u"anh", u"Nam"}, 9, u"anh Nam"},
        {"case narrow", {u"anh", u"Nam"}, 8, u"anhNam"},
        {"case in a word", {u"việt", u"Nam"}, 9, u"việt Nam"},
        {"dictionary", {u"việt", u"nam"}, 7, u"việt nam"},
        {"dictionary narrow", {u"việt", u"nam"}, 6, u"việtnam"},
        {"one-letter word", {u"ở", u"nhà"}, 7, u"ở nhà"},
        {"one-letter word narrow", {u"ở", u"nhà"}, 6, u"ởnhà"},
        {"a word is not split", {u"nh", u"à"}, 9, u"nhà"},
        {"several words", {u"việt", u"nam", u"ở", u"anh"}, 7, u"việt nam ở anh"},
        {"several words narrow", {u"việt", u"nam", u"anh"}, 6, u"việtnamanh"},
        {"sign apart", {u"đi", u",", u"về"}, 3, u"đi, về"},
        {"apostrophe apart", {u"đi", u"'", u"về"}, 3, u"đi về"},
        {"sign touching", {u"đi", u",", u"về"}, 0, u"đi,về"},
        {"hyphen", {u"đi", u"-", u"về"}, 3, u"đi-về"},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        WordLine line(words.dictionary);
        line.letters(u"ba ");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            line.letters(c.pieces[i], i == 0 ? 2 : c.gap);
        line.letters(u" ba").space(10);
        EXPECT_EQ(line.text(), u"ba " + std::u16string(c.spaced) + u" ba");
    }
}

TEST(VietnameseWordLine, KnownWordsTakeTheCaseOfMostOfTheirLetters)
{
    const WordFile words({"việt", "nam", "tôi", "buồn"});
    struct Case {
        const char16_t* read;
        const char16_t* harmonized;
    };
    // Words of four letters or more that the dictionary knows; the first letter only counts when it
    // is a small letter among capitals.
    const Case cases[] = {{u"vIỆT", u"VIỆT"}, {u"ViỆt", u"Việt"}, {u"vIệT", u"VIỆT"}, {u"BuỒn", u"Buồn"},
        {u"nAM", u"nAM"}, {u"vIỆx", u"vIỆx"}, {u"BUỒn", u"BUỒN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        WordLine line(words.dictionary);
        line.letters(c.read).letters(u" ba");
        line.harmonize();
        EXPECT_EQ(line.text(), std::u16string(c.harmonized) + u" ba");
    }
}

TEST(VietnameseWordLine, AMarkedCapitalBetweenSmallLettersIsSmall)
{
    const WordFile none({});
    struct Case {
        const char16_t* before;
        char16_t capital;
        const char16_t* after;
        char16_t settled;
    };
    const Case cases[] = {{u"t", u'Ô', u"i ", u'ô'}, {u"T", u'Ô', u"i ", u'ô'}, {u"xt", u'Ư', u" ", u'ư'},
        {u" ", u'Ô', u"i ", u'Ô'}, {u"T", u'Ô', u"I ", u'Ô'}, {u"t", u'Ô', u"I ", u'Ô'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        WordLine line(none.dictionary);
        line.letters(u"ba")
            .letters(c.before)
            .letters(std::u16string(1, c.capital))
            .orAlso(VietnameseToLower(c.capital));
        line.letters(c.after).letters(u"ba");
        line.harmonize();
        const std::u16string read = line.text();
        EXPECT_EQ(read[2 + std::char_traits<char16_t>::length(c.before)], c.settled);
    }
    // Without its small letter among the candidates the capital stays.
    WordLine line(none.dictionary);
    line.letters(u"tÔi ba").harmonize();
    EXPECT_EQ(line.text(), u"tÔi ba");
}

} // namespace
