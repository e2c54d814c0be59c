/*
 * Runs the phrase pass over lines whose characters carry several candidates and reads back which
 * candidate ends up first. The pass weighs the cost of single readings against dictionary phrases
 * that the candidates can spell, and moves the cheaper choice to the front. The code table and
 * dictionary files must be in the folder before the first run, because the data is loaded then.
 * The return value tells whether the line was processed, not whether it changed.
 */
#include "ocr/cjk/common/CjkPhrasePass.h"

#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace wordfixtures;

// GB codes in stored form (lead byte low): 中国人民的好学生.
uint16_t gb(const char16_t unit)
{
    // 中 is the bytes D6 D0, hence 0xD0D6. Characters outside these eight give 0, so lines in the
    // tests must keep to them.
    switch (unit) {
    case u'中':
        return 0xD0D6;
    case u'国':
        return 0xFAB9;
    case u'人':
        return 0xCBC8;
    case u'民':
        return 0xF1C3;
    case u'的':
        return 0xC4B5;
    case u'好':
        return 0xC3BA;
    case u'学':
        return 0xA7D1;
    case u'生':
        return 0xFAC9;
    default:
        return 0;
    }
}

// The members are built before SetUp writes the files, which works because nothing is read until a
// run. The pass works on the data object next to it, so data must be declared first, and tests can
// ask it whether loading succeeded.
class CjkPhrasePassTest : public WordDataTest {
protected:
    void SetUp() override
    {
        WordDataTest::SetUp();
        const std::string command
            = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_code_tables.py dat '" + folder.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The entry with an x in it is there to show that a Latin letter stops even a phrase
        // spelled with it.
        writeBytes(folder / "phgbk30.dat", phraseDictionary({u"中国", u"人民", u"学生", u"中x国"}));
    }

    // A line of characters, each with its candidates (unit, distance), 10 wide side by side.
    PageNode* line(const std::vector<std::vector<std::pair<char16_t, uint16_t>>>& characters)
    {
        PageNode* l = tree.addLine(tree.addBlock());
        int left = 0;
        for (const auto& candidates : characters) {
            PageNode* c = tree.addChar(l, PageTreeFixture::box(left, 20, left + 9, 11));
            // Resetting the count lets the given candidates fill the list from place 0.
            c->candCount = 0;
            for (const auto& [unit, distance] : candidates) {
                // ASCII units are their own codes; the others go through the GB mapping.
                c->candCodes[c->candCount] = unit < 0x80 ? unit : gb(unit);
                c->candDist[c->candCount] = distance;
                ++c->candCount;
            }
            left += 10;
        }
        return l;
    }

    std::u16string firsts(const PageNode* l)
    {
        std::u16string text;
        for (const PageNode* c : PageTreeFixture::children(l)) {
            const uint16_t code = c->candCodes[0];
            char16_t unit = code < 0x80 ? code : u'?';
            // Maps a code back by trying each known character; a code that none of them has shows
            // as a question mark.
            for (char16_t candidate : std::u16string(u"中国人民的好学生"))
                if (gb(candidate) == code)
                    unit = candidate;
            text += unit;
        }
        return text;
    }

    int run(PageNode* l) { return pass.run(tree.pool, l, OcrChineseGb, 0x20, 0, 0); }

    PageTreeFixture tree;
    CjkPhraseData data;
    CjkPhrasePass pass {data};
};

TEST_F(CjkPhrasePassTest, SecondCandidatesThatSpellAPhraseWinWhenCheaper)
{
    // 人民 from the second candidates: (400 + 500) / 2 - 120 = 330, twice 660 against 340 + 330.
    PageNode* dearer = line({{{u'好', 340}, {u'人', 400}}, {{u'生', 330}, {u'民', 500}}});
    EXPECT_EQ(run(dearer), 1);
    EXPECT_EQ(firsts(dearer), u"人民");
    // The phrase's character took the front place together with the front distance, 340 instead of
    // its own 400.
    EXPECT_EQ(dearer->firstChild->candDist[0], 340);
    // Against 300 + 300 the single characters stay.
    PageNode* cheaper = line({{{u'好', 300}, {u'人', 400}}, {{u'生', 300}, {u'民', 500}}});
    // The result is 1 here too, although no reading changes.
    EXPECT_EQ(run(cheaper), 1);
    EXPECT_EQ(firsts(cheaper), u"好生");
}

TEST_F(CjkPhrasePassTest, NoPhraseALatinCharacterOrAClearDigitKeepsTheReadings)
{
    PageNode* none = line({{{u'好', 900}, {u'的', 950}}, {{u'生', 900}}});
    EXPECT_EQ(run(none), 1);
    EXPECT_EQ(firsts(none), u"好生");
    // "x" reads only Latin letters: no phrase crosses it, not even one that holds it.
    PageNode* latin = line({{{u'好', 900}, {u'中', 100}}, {{'x', 100}, {'y', 950}}, {{u'生', 900}, {u'国', 100}}});
    EXPECT_EQ(run(latin), 1);
    // 中x国 is in the dictionary and would cost only 100 at each place, far below the 900 of the
    // outer readings, yet they stay.
    EXPECT_EQ(firsts(latin), u"好x生");
    // A digit read clearly stays a digit, though 人民 would cost 760 against 500 + 300; read
    // doubtfully, it is the phrase's: 1760 against 1600 + 300.
    PageNode* clear = line({{{'3', 500}, {u'人', 700}}, {{u'民', 300}}});
    // The phrase cost is (700 + 300) / 2 - 120 = 380 for each character, 760 for both, so cost
    // alone would have replaced the digit.
    EXPECT_EQ(run(clear), 1);
    EXPECT_EQ(firsts(clear), u"3民");
    PageNode* doubtful = line({{{'3', 1600}, {u'人', 1700}}, {{u'民', 300}}});
    EXPECT_EQ(run(doubtful), 1);
    // Here (1700 + 300) / 2 - 120 = 880 for each, and the digit at 1600 no longer counts as clear,
    // so the cheaper phrase wins.
    EXPECT_EQ(firsts(doubtful), u"人民");
}

TEST_F(CjkPhrasePassTest, AFunctionWordBetweenTwoPhrasesWins)
{
    PageNode* l = line(
        {{{u'好', 100}}, {{u'中', 100}}, {{u'国', 100}}, {{u'生', 200}, {u'的', 300}}, {{u'学', 100}}, {{u'生', 100}}});
    EXPECT_EQ(run(l), 1);
    // On its own 生 at 200 would beat 的 at 300; standing between 中国 and 学生 is what turns the
    // choice.
    EXPECT_EQ(firsts(l), u"好中国的学生");
}

TEST_F(CjkPhrasePassTest, LongLinesAreSkippedAndTheDataStays)
{
    std::vector<std::vector<std::pair<char16_t, uint16_t>>> characters(
        kMaxPhraseLineChars + 1, {{u'好', 300}, {u'人', 400}});
    PageNode* l = line(characters);
    EXPECT_EQ(run(l), 0);
    // A failed load also returns 0, so this tells a line that is too long from missing data.
    EXPECT_TRUE(data.loaded());
    EXPECT_EQ(firsts(l), std::u16string(kMaxPhraseLineChars + 1, u'好'));
}

TEST_F(CjkPhrasePassTest, MissingOrDamagedFilesMapNothing)
{
    PageNode* l = line({{{u'好', 340}, {u'人', 400}}, {{u'生', 330}, {u'民', 500}}});
    // Removed after SetUp but before the first run, so the load itself meets the gap.
    std::filesystem::remove(folder / "tab_gb.dat");
    EXPECT_EQ(run(l), 0);
    EXPECT_FALSE(data.loaded());
    // One missing file leaves the whole set unloaded, and the line keeps its readings.
    EXPECT_FALSE(data.codeTable().mapped());
    EXPECT_EQ(firsts(l), u"好生");
    // A code table with a byte too many is refused.
    std::vector<uint8_t> table(2 * 8178 * 2 + 1, 0);
    // The table is 32,713 bytes long, one more than 2 * 8178 * 2 = 32,712.
    writeBytes(folder / "tab_gb.dat", table);
    EXPECT_EQ(run(l), 0);
    EXPECT_FALSE(data.loaded());
}

TEST(CjkPhraseScripts, PhraseScriptsAndSorting)
{
    // Blocks are not taken whole: U+E000 is inside but U+F7EF is not, and U+AC00 is inside but
    // U+D7AF is not.
    for (char16_t inside : {u'\u4E00', u'\u3041', u'\u3005', u'\uAC00', u'\uE000', u'\u9FB3'})
        EXPECT_FALSE(IsOutsideCjkPhraseScripts(inside));
    for (char16_t outside : {u'a', u'\u3000', u'\u30FB', u'\uF7EF', u'\uD7AF'})
        EXPECT_TRUE(IsOutsideCjkPhraseScripts(outside));
    PageTreeFixture tree;
    PageNode* l = tree.addTextLine({'a', 'b', 'c'});
    SortLineForPhrasePass(l, 0, 2);
    EXPECT_EQ(l->firstChild->candCodes[0], 'c');
    // Starts from the order the first sort left, c in front, and brings a back to the front.
    SortLineForPhrasePass(l, 1, 0);
    EXPECT_EQ(l->firstChild->candCodes[0], 'a');
}

} // namespace
