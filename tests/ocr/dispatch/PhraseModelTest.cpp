// The phrase model on lines whose candidates the tests set: the word at a point, marked ranges,
// Chinese names, the scores of phrases, the windows of Korean lines and the written records.

#include "ocr/dispatch/PhraseModel.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/ChineseFamilyNames.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/StarDictIndex.h"
#include "tests/ocr/dispatch/PhraseFiles.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The code tables are copied from the project's resources; the phrase files and dictionaries are
// written by the tests themselves.
const fs::path kResources = LORIMEL_RESOURCES_DIR;

// GB codes as the recogniser stores them (lead byte in the low half).
constexpr uint16_t kZhong = 0xD0D6, kGuo = 0xFAB9, kRen = 0xCBC8, kMin = 0xF1C3, kZhang = 0xC5D5, kWei = 0xB0CE,
                   kMing = 0xF7C3, kShuo = 0xB5CB, kHao = 0xC3BA;
constexpr uint16_t kGbMode = 2;

// One reading of a character: its code in the stored byte order and its distance, where the
// smaller distance is the nearer match.
struct Candidate {
    uint16_t code;
    uint16_t distance;
};

// Gives each test a data folder with the code tables and a page tree to draw lines in. A test
// loads its phrases first, draws a line, then calls read() with a point or a range and compares
// the words that come back.
class PhraseModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("phrase-model-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* table : {"tab_gb.dat", "tab_ks.dat", "tab_jp.dat"})
            fs::copy_file(kResources / table, folder / table, fs::copy_options::overwrite_existing);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        // The index mapping is opened by a call of its own, so it is closed here before its files
        // are removed and before another test could read from it.
        CloseStarDictMapping();
        ocrEngineState().reset();
        fs::remove_all(folder);
    }

    void loadGb(const std::vector<std::u16string>& phrases) { load(kGbMode, "phgbk30.dat", phrases); }
    // Writes the phrases under the file name that belongs to the mode, then loads the code table
    // and the phrase data. A failed ASSERT_EQ leaves only this helper, not the test that called
    // it.
    void load(uint16_t mode, const char* file, const std::vector<std::u16string>& phrases)
    {
        wordfixtures::writeBytes(folder / file, phrasefiles::phraseFile(phrases));
        ASSERT_EQ(LoadCodeTable(mode), 1);
        ASSERT_EQ(LoadPhraseData(mode), 1);
    }

    // Characters 20 pixels wide with a gap of 2, rows 10 to 29; each a list of candidates.
    PageNode* line(const std::vector<std::vector<Candidate>>& characters)
    {
        // Each call adds a new block and line to the same tree, so a test can draw a second line
        // without disturbing the first.
        PageNode* l = tree.addLine(tree.addBlock());
        int left = 0;
        for (const std::vector<Candidate>& candidates : characters) {
            PageNode* c = tree.addChar(l, PageTreeFixture::box(left, 29, left + 19, 10));
            c->candCount = static_cast<uint16_t>(candidates.size());
            for (size_t i = 0; i < candidates.size(); ++i) {
                c->candCodes[i] = candidates[i].code;
                c->candDist[i] = candidates[i].distance;
            }
            c->resultCount = c->candCount;
            left += 22;
        }
        // The last step moved left 22 past the last character's start, so its right edge, start +
        // 19, is left - 3.
        l->box = PageTreeFixture::box(0, 29, left - 3, 10);
        return l;
    }
    // A line where every character has one candidate at distance 300, so only the phrases and
    // rules decide how it is divided.
    PageNode* plainLine(std::initializer_list<uint16_t> codes)
    {
        std::vector<std::vector<Candidate>> characters;
        for (const uint16_t code : codes)
            characters.push_back({{code, 300}});
        return line(characters);
    }

    // The words of the written records, in order.
    std::vector<std::u16string> read(PageNode* l, int32_t x, int32_t rangeEnd, uint16_t mode = kGbMode)
    {
        // A record is four box values, the codes up to a zero, then optional character boxes up to
        // 0xFFFF; 0xFFFE ends the list. The reader skips the boxes, keeps the codes and leaves the
        // call's return value in answer.
        out.assign(512, 0);
        answer = ApplyCjkPhraseModel(page, tree.pool, l, mode, x, rangeEnd, 20, 0, out, rect.data(), 0);
        std::vector<std::u16string> words;
        size_t i = 0;
        while (i < out.size() && out[i] != 0xFFFE) {
            i += 4;
            std::u16string word;
            while (out[i] != 0)
                word += static_cast<char16_t>(out[i++]);
            words.push_back(word);
            while (out[i] != 0xFFFF)
                ++i;
            ++i;
        }
        return words;
    }

    fs::path folder;
    PageTreeFixture tree {1024, 1024, 100};
    BitmapPTR page {};
    std::vector<uint16_t> out;
    std::array<int32_t, 4> rect {};
    int answer = -1;
};

TEST_F(PhraseModelTest, APointOnAWordsFirstCharacterGivesTheWord)
{
    // With every distance at 300, the four-character phrase scores 300 - 30 x 16 = -180 and each
    // pair 300 - 30 x 4 = 180. The lower score wins, so the long phrase is read although two
    // shorter ones cover the same characters.
    loadGb({u"中国", u"人民", u"中国人民"});
    // The characters start at columns 0, 22, 44, 66 and 88, so x = 50 falls on the third and x =
    // 95 on the fifth.
    PageNode* l = plainLine({kZhong, kGuo, kRen, kMin, kShuo});
    EXPECT_EQ(read(l, 5, -2).front(), u"中国人民");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(read(l, 50, -2).front(), u"人民") << "a point on the third character starts the window there";
    EXPECT_EQ(read(l, 95, -2).front(), u"说");
}

TEST_F(PhraseModelTest, TheWordIsSpelledWithTheCandidatesThatMakeAPhrase)
{
    loadGb({u"中国"});
    // 好 is the nearer reading of the second character, but only 国 at distance 400 completes a
    // phrase, so the word overrides the order of the candidates.
    PageNode* l = line({{{kZhong, 300}}, {{kHao, 200}, {kGuo, 400}}, {{kShuo, 300}}});
    const std::vector<std::u16string> words = read(l, 5, -2);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), u"中国");
    // Beyond the distance limit no candidate takes part in a phrase.
    PageNode* far = line({{{kZhong, 300}}, {{kHao, 200}, {kGuo, 2600}}});
    EXPECT_EQ(read(far, 5, -2).front(), u"中");
}

TEST_F(PhraseModelTest, AFamilyNameWithATwoCharacterGivenNameReadsAsTheWholeName)
{
    // The name is in no phrase; 说好 is loaded so that the two characters behind the name form a
    // word of their own.
    loadGb({u"说好"});
    PageNode* l = plainLine({kZhang, kWei, kMing, kShuo, kHao});
    const std::vector<std::u16string> words = read(l, 5, -2);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), u"张伟明");
}

TEST_F(PhraseModelTest, AMarkedRangeReadsAsOneWord)
{
    loadGb({u"中国", u"人民"});
    // Columns 2 and 60 lie in the first and third characters. The range cuts through 人民, yet its
    // three characters stay together as one word.
    PageNode* l = plainLine({kZhong, kGuo, kRen, kMin, kShuo});
    // From inside the first character to inside the third.
    const std::vector<std::u16string> words = read(l, 2, 60);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), u"中国人");
}

TEST_F(PhraseModelTest, PhrasesScoreTheirMeanDistanceLessThirtyTimesTheSquareOfTheirLength)
{
    loadGb({u"中国", u"人民说"});
    std::vector<PageNode*> chars;
    PageNode* l = line({{{kZhong, 400}}, {{kGuo, 600}}, {{kRen, 200}}, {{kMin, 300}}, {{kShuo, 400}}});
    for (PageNode* c = l->firstChild; c != nullptr; c = c->next)
        chars.push_back(c);
    // Positions 0 and 4 are the first and last characters of the window, both included. The cells
    // have to be built before their scores are read.
    std::unique_ptr<PhraseModelWork> work = AllocPhraseModelWork(kGbMode, chars, 0, 4, true);
    ASSERT_NE(work, nullptr);
    BuildPhraseCells(*work);
    // A cell is addressed by start and length. 中国 has the mean (400 + 600) / 2 = 500, less 30 x 4,
    // which gives 380; 人民说 has 300, less 30 x 9, which gives 30. 国人 is no phrase and keeps the
    // mark for none.
    EXPECT_EQ(work->cell(0, 2).best, 380);
    EXPECT_EQ(work->cell(2, 3).best, 30);
    EXPECT_EQ(work->cell(1, 2).best, kNoPhraseScore);
}

TEST_F(PhraseModelTest, AMappedStarDictIndexTakesThePlaceOfThePhraseData)
{
    loadGb({u"说好"});
    // 人民说 is listed before 人口 although its UTF-8 bytes sort after, so the conversion has to put
    // the records in order. Each entry covers one byte of the three-byte dictionary file.
    wordfixtures::writeBytes(
        folder / "dict.idx", wordfixtures::idxBytes({{"中国", 0, 1}, {"人民说", 1, 1}, {"人口", 2, 1}}));
    wordfixtures::writeBytes(folder / "dict.dict", {'a', 'b', 'c'});
    ASSERT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), (folder / "dict.sorted").c_str()), 0);
    ASSERT_EQ(OpenStarDictMapping((folder / "dict.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
    PageNode* l = plainLine({kZhong, kGuo, kRen, kMin, kShuo, kHao});
    EXPECT_EQ(read(l, 5, -2).front(), u"中国");
    EXPECT_EQ(read(l, 50, -2).front(), u"人民说") << "the run of records that start with 人 is searched through";
    EXPECT_EQ(read(l, 95, -2).front(), u"说") << "the phrase data is not read beside the index";
}

TEST_F(PhraseModelTest, JapaneseInflectedWordsReadWholeByTheirBaseForm)
{
    // The only phrase loaded has nothing to do with the line, so 書かない can come only from the
    // inflection rules.
    load(3, "phjis30.dat", {u"学生"});
    // Shift-JIS codes stored with the lead byte low: 書 か な い, and katakana ナ.
    constexpr uint16_t kKaku = 0x918F, kKa = 0xA982, kNa = 0xC882, kI = 0xA282, kKatakanaNa = 0x6983;
    PageNode* l = line({{{kKaku, 300}}, {{kKa, 300}}, {{kKatakanaNa, 200}, {kNa, 400}}, {{kI, 300}}});
    const std::vector<std::u16string> words = read(l, 5, -2, 3);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), u"書かない") << "the hiragana among the first three candidates makes the word";
    // Kana before the kanji: no stem starts there, so no inflection is read.
    PageNode* after = line({{{kKa, 300}}, {{kKaku, 300}}, {{kKa, 300}}, {{kNa, 300}}, {{kI, 300}}});
    EXPECT_EQ(read(after, 5, -2, 3).front(), u"か");
}

TEST_F(PhraseModelTest, AKoreanWindowThatIsAPhraseWithAnEndingReadsWhole)
{
    // The ending 에서 comes from the grammar list and 학교 from the phrase data; the word read whole
    // is the two joined. 서 has to be picked at distance 500 over 생 at 200.
    wordfixtures::buildDictionary(folder, "ksc_grammar.dat", "utf16", {"에", "에서"});
    wordfixtures::buildDictionary(folder, "ksc_rootword.dat", "utf16", {"하다"});
    load(4, "phksc30.dat", {u"학교", u"학생"});
    // KS X 1001 codes stored with the lead byte low: 학 교 에 서, and 생 as a look-alike of 서.
    constexpr uint16_t kHak = 0xD0C7, kGyo = 0xB3B1, kE = 0xA1BF, kSeo = 0xADBC, kSaeng = 0xFDBB;
    PageNode* l = line({{{kHak, 300}}, {{kGyo, 300}}, {{kE, 300}}, {{kSaeng, 200}, {kSeo, 500}}});
    const std::vector<std::u16string> words = read(l, 5, -2, 4);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), u"학교에서") << "the ending takes the candidate that makes it one";
    // Without an ending the window holds no whole word and the phrase comes first.
    PageNode* plain = line({{{kHak, 300}}, {{kGyo, 300}}, {{kSaeng, 300}}});
    EXPECT_EQ(read(plain, 5, -2, 4).front(), u"학교");
}

TEST_F(PhraseModelTest, PointsFarFromEveryCharacterGiveNothing)
{
    loadGb({u"中国"});
    // The first box covers columns 0 to 19 and the second starts at 22. Column 21 is two away from
    // the first and one from the second, so it reads 国.
    PageNode* l = plainLine({kZhong, kGuo});
    // Left of the first character by more than the line height.
    const std::vector<std::u16string> words = read(l, -40, -2);
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(answer, 0);
    // The list is ended even when nothing is found, so a reader can walk it without looking at the
    // return value.
    EXPECT_EQ(out[0], 0xFFFE);
    // A point between characters takes the nearer one.
    EXPECT_EQ(read(l, 21, -2).front(), u"国");
}

TEST_F(PhraseModelTest, ALineWithoutRoomForTheFirstRecordGivesAnEmptyList)
{
    loadGb({u"中国"});
    PageNode* l = plainLine({kZhong, kGuo});
    // A two-character record needs at least 4 + 2 + 1 + 1 = 8 entries, one more than there are
    // here. The fill of 1 shows that the end mark was written by the call.
    std::vector<uint16_t> small(7, 1);
    EXPECT_EQ(ApplyCjkPhraseModel(page, tree.pool, l, kGbMode, 5, -2, 20, 0, small, nullptr, 0), 0);
    EXPECT_EQ(small[0], 0xFFFE);
}

TEST_F(PhraseModelTest, RecordsCarryTheWordBoxTheCodesAndWithBoxModeEachCharactersBox)
{
    loadGb({u"中国"});
    PageNode* l = plainLine({kZhong, kGuo});
    BitmapInfoHeader header {};
    // Boxes count rows from the bottom, so the page height is needed to turn them: row 29 becomes
    // 99 - 29 = 70, halved 35, and row 10 becomes 89, halved 44.
    header.height = 100;
    page.header = &header;
    std::vector<uint16_t> list(64, 0);
    ASSERT_EQ(ApplyCjkPhraseModel(page, tree.pool, l, kGbMode, 5, -2, 20, 1, list, rect.data(), 1), 1);
    // Rows from the top of a page 100 high, every value halved.
    const std::vector<uint16_t> first(list.begin(), list.begin() + 16);
    EXPECT_EQ(first, (std::vector<uint16_t> {0, 35, 20, 44, u'中', u'国', 0, 0, 35, 9, 44, 11, 35, 20, 44, 0xFFFF}));
    // The first word's rectangle of a longer word is its first character's box.
    EXPECT_EQ(rect, (std::array<int32_t, 4> {0, 35, 9, 44}));
}

TEST_F(PhraseModelTest, AKoreanWindowNeverCrossesASpace)
{
    ASSERT_EQ(LoadCodeTable(4), 1);
    // KS X 1001 codes stored with the lead byte low: 한국 사람
    PageNode* l = plainLine({0xD1C7, 0xB9B1, 32, 0xE7BB, 0xF7B6});
    std::vector<PageNode*> chars;
    const auto before = ChoosePhraseWindow(tree.pool, l, 4, 5, -2, chars);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->start, 0);
    EXPECT_EQ(before->end, 1);
    EXPECT_TRUE(before->bounded);
    const auto after = ChoosePhraseWindow(tree.pool, l, 4, 95, -2, chars);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->start, 3) << "the window reaches back to the space";
    EXPECT_EQ(after->end, 4);
}

TEST_F(PhraseModelTest, ThaiMarksSharingABoxJoinTheirBaseUpToTenCodes)
{
    PageNode* l = tree.addLine(tree.addBlock());
    // All twelve share one box, so they become a single character with the codes as its
    // candidates. The tenth is 0x0E01 + 9 = 0x0E0A, and the last two are dropped.
    for (int i = 0; i < 12; ++i)
        tree.addChar(l, PageTreeFixture::box(0, 29, 19, 10), static_cast<uint16_t>(0x0E01 + i), 100)->resultCount = 1;
    l->box = PageTreeFixture::box(0, 29, 19, 10);
    std::vector<PageNode*> chars;
    ASSERT_TRUE(ChoosePhraseWindow(tree.pool, l, OcrThai, 5, -2, chars));
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]->candCount, 10);
    EXPECT_EQ(chars[0]->candCodes[9], 0x0E0A);
}

TEST(ChineseFamilyNamesTest, EachListIsAscendingAndHoldsItsNames)
{
    for (const bool gb : {false, true}) {
        for (const auto& [list, size] :
            {std::pair {ChineseFamilyNameList::Common, 270u}, std::pair {ChineseFamilyNameList::Further, 84u}}) {
            const std::span<const uint16_t> names = ChineseFamilyNames(gb, list);
            EXPECT_EQ(names.size(), size);
            // Searching for a neighbour that is greater or equal also catches a name listed twice.
            EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end());
        }
    }
    EXPECT_TRUE(IsChineseFamilyName(kZhang, true, ChineseFamilyNameList::Common));
    EXPECT_FALSE(IsChineseFamilyName(kGuo, true, ChineseFamilyNameList::Common));
    EXPECT_TRUE(IsChineseFamilyName(0x42A4, false, ChineseFamilyNameList::Common)); // Big5 丁
    EXPECT_TRUE(IsChineseFamilyName(0xCDB0, true, ChineseFamilyNameList::Further)); // GB 巴
}

TEST(TypicalMeasureTest, SmallAndLargeMeansDecide)
{
    struct Case {
        std::vector<uint16_t> measures;
        int32_t expected;
    };
    // In the third case the mean is 13, so only 20 counts as large, and the small mean is 10 + 1 =
    // 11. In the last, (11 + 2 x 12) / 3 + 1 = 12 falls below the floor of 22, which is returned
    // instead.
    for (const Case& c : std::vector<Case> {
             {{}, 0}, {{10, 10, 10}, 10}, // nothing above the mean
             {{10, 10, 20}, 33}, // one large measure: three times the small mean 11
             {{10, 10, 30, 30}, 24}, // (11 + 2 x 30) / 3 + 1
             {{10, 10, 10, 12, 12}, 22}, // never below twice the small mean
         })
        EXPECT_EQ(EstimateTypicalMeasure(c.measures), c.expected);
}

} // namespace
