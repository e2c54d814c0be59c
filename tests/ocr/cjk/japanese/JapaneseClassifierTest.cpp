#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/cjk/japanese/JapaneseClassification.h"
#include "ocr/cjk/japanese/JapaneseFeatureTurns.h"
#include "tests/ocr/cjk/japanese/JapaneseDataFixture.h"

#include <algorithm>

namespace {

using namespace japanesefixture;

CandidateList sentinel()
{
    CandidateList list {};
    list.count = 7;
    list.codes[0] = 0x1234;
    return list;
}

bool holds(const CandidateList& list, uint16_t natural)
{
    return std::find(list.codes, list.codes + list.count, storedCode(natural)) != list.codes + list.count;
}

using JapaneseClassifierTest = JapaneseDataTest;

TEST_F(JapaneseClassifierTest, WithoutGoodDataNothingIsRead)
{
    CandidateList list = sentinel();
    EXPECT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), -2);
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.codes[0], 0x1234);
    // The file's tables are checked, not trusted: a short file, a class number past the classes and
    // a class start past the prototypes are all refused.
    const std::vector<uint8_t> good = japaneseData();
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> badClass = good;
    badClass[34564] = 0xFF;
    badClass[34565] = 0xFF;
    std::vector<uint8_t> badStart = good;
    const size_t lastStart = 197686 + 66 * 10311 + 2 * 6627;
    badStart[lastStart] = 0xFF;
    badStart[lastStart + 1] = 0xFF;
    for (const auto* bytes : {&shortFile, &badClass, &badStart}) {
        writeData(*bytes);
        EXPECT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), -2);
        EXPECT_EQ(list.count, 7);
        EXPECT_FALSE(JapaneseClassifierDataMapped());
    }
}

TEST_F(JapaneseClassifierTest, TheDataIsMappedOnceUntilReleased)
{
    writeData();
    CandidateList list {};
    EXPECT_FALSE(JapaneseClassifierDataMapped());
    ASSERT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), 0);
    EXPECT_TRUE(JapaneseClassifierDataMapped());
    std::filesystem::remove(folder / "jocr");
    EXPECT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), 0);
    ReleaseJapaneseEngine();
    EXPECT_FALSE(JapaneseClassifierDataMapped());
    ReleaseJapaneseEngine(); // twice does nothing
    EXPECT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), -2);
    writeData();
    EXPECT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), kEverything), list, nullptr), 0);
    EXPECT_TRUE(JapaneseClassifierDataMapped());
}

TEST_F(JapaneseClassifierTest, TheRequestAdmitsItsClasses)
{
    writeData();
    const struct {
        uint16_t classes;
        std::vector<uint16_t> in;
        std::vector<uint16_t> out;
    } cases[] = {
        // Digits only: the digits and the 17 signs, never a kana or a letter.
        {CjkCellClasses::Digits, {'0', '#'}, {0x834A, 0x8347, 'o'}},
        {CjkCellClasses::Letters, {'o', '#'}, {0x834A, '0'}},
        {kKanaKanji, {0x834A, 0x8347, '#'}, {'0', 'o'}},
    };
    for (const auto& c : cases) {
        CandidateList list {};
        ASSERT_EQ(ClassifyJapaneseChar(cellImage(boxCell(), c.classes), list, nullptr), 0);
        for (uint16_t code : c.in)
            EXPECT_TRUE(holds(list, code)) << std::hex << c.classes << " " << code;
        for (uint16_t code : c.out)
            EXPECT_FALSE(holds(list, code)) << std::hex << c.classes << " " << code;
    }
}

TEST_F(JapaneseClassifierTest, LookalikePairsLeadTheList)
{
    const auto data = japaneseData();
    writeData(data);
    const CjkCellImage cell = cellImage(boxCell(), kKanaKanji);
    JapaneseClassifierContext context;
    ASSERT_EQ(SetUpJapaneseClassifier(context, cell), 0);
    const struct {
        uint16_t best;
        std::vector<uint16_t> codes;
    } cases[] = {
        {0x834A, {0x834A, 0x97CD}}, // カ: カ (d - 4), 力 (d)
        {0x97CD, {0x97CD, 0x834A}}, {0x8347, {0x8347, 0x8D48, 0x8346}}, // エ: エ, 工, ェ
        {0x8363, {0x8363, 0x8362}}, // ツ ッ
    };
    for (const auto& c : cases) {
        // A best prototype carrying the code: the first prototype of a made-up class.
        CjkRecognitionData data = *context.data;
        data.prototypeCodes[0] = storedCode(c.best);
        JapaneseClassifierContext own = context;
        own.data = &data;
        own.best = {PrototypeEntry {.prototype = 0, .distance = 500}};
        CandidateList list {};
        ASSERT_EQ(AddLookalikePairCandidates(own, list), static_cast<int>(c.codes.size()));
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(list.codes[i], storedCode(c.codes[i])) << std::hex << c.best;
            EXPECT_EQ(list.dist[i], i == 0 ? 496 : 500);
        }
    }
}

TEST_F(JapaneseClassifierTest, AnEmptySelectionReadsAQuestionMark)
{
    writeData();
    CjkCellImage cell = cellImage(boxCell(), kEverything);
    cell.shapeFlags = CjkCellShape::Extreme;
    CandidateList list {};
    ASSERT_EQ(ClassifyJapaneseChar(cell, list, nullptr), 0);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.codes[0], '?');
    EXPECT_EQ(list.dist[0], 3000);
    EXPECT_EQ(list.reject, 0);
}

TEST_F(JapaneseClassifierTest, HintsWinOverEquallyDistantCodes)
{
    writeData();
    CandidateList plain {};
    // A post with a foot: near both posts, at the same distance.
    const Cell footed = rectangleCell(24, 24, 10, 0, 13, 23);
    Cell cell = footed;
    for (int x = 6; x < 18; ++x)
        cell.pixels[static_cast<size_t>(23 * 24 + x)] = 1;
    ASSERT_EQ(ClassifyJapaneseChar(cellImage(cell, kKanaKanji), plain, nullptr), 0);
    ASSERT_GT(plain.dist[0], 20);
    ASSERT_GE(plain.count, 2);
    EXPECT_EQ(plain.codes[0], storedCode(0x889F)); // 亜 before 唖 by class order
    const uint8_t hints[] = {0x88, 0xA0, 0x81, 0x42, 0};
    CandidateList hinted {};
    ASSERT_EQ(ClassifyJapaneseChar(cellImage(cell, kKanaKanji), hinted, hints), 0);
    EXPECT_EQ(hinted.codes[0], storedCode(0x88A0));
    EXPECT_LT(hinted.dist[0], plain.dist[0]);
    // A hint string longer than 36 codes is cut there, the selection growing as far as the hints.
    std::vector<uint8_t> many;
    for (int i = 0; i < 40; ++i)
        many.insert(many.end(), {0x88, 0xA0});
    many.push_back(0);
    CandidateList manyHints {};
    ASSERT_EQ(ClassifyJapaneseChar(cellImage(cell, kKanaKanji), manyHints, many.data()), 0);
    EXPECT_EQ(manyHints.codes[0], storedCode(0x88A0));
}

TEST_F(JapaneseClassifierTest, AmongCodesMeasuresOnlyTheListWithoutRules)
{
    writeData();
    const uint16_t codes[] = {storedCode(0x815A), '0', 'O', 0};
    CandidateList list {};
    ASSERT_EQ(ClassifyJapaneseCharAmongCodes(cellImage(boxCell(), kEverything), list, codes), 0);
    // 〇 and 0 own the same box: 〇 stays where it is (the rules would put 0 first), カ is not measured.
    EXPECT_EQ(list.codes[0], storedCode(0x815A));
    EXPECT_EQ(list.codes[1], '0');
    EXPECT_FALSE(holds(list, 0x834A));
    EXPECT_EQ(list.count, 2);
}

TEST_F(JapaneseClassifierTest, TheFeatureSetReadsTurnedFeatures)
{
    writeData();
    CjkRawFeatures raw {};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i * 7);
    // Four quarter turns give the features back; a half turn carries the first density block to the last.
    EXPECT_EQ(TurnJapaneseFeatures(TurnJapaneseFeatures(raw, 3), 1), raw);
    EXPECT_EQ(TurnJapaneseFeatures(TurnJapaneseFeatures(raw, 2), 2), raw);
    EXPECT_EQ(TurnJapaneseFeatures(raw, 2)[128], raw[128 + 255]);
    EXPECT_EQ(TurnJapaneseFeatures(raw, 1)[0], raw[48]); // the left side comes from the bottom
    JapaneseFeatureSet set;
    set.marks.fill(1);
    ASSERT_EQ(ClassifyJapaneseFeatureSet(cellImage(boxCell(), kEverything), set, 0), 0);
    ASSERT_EQ(ClassifyJapaneseFeatureSet(cellImage(boxCell(), kEverything), set, 2), 0);
    EXPECT_GT(set.lists[0].count, 0);
    EXPECT_GT(set.lists[2].count, 0);
    EXPECT_EQ(set.marks[0], 0);
    EXPECT_EQ(set.marks[1], 1);
    EXPECT_EQ(ClassifyJapaneseFeatureSet(cellImage(boxCell(), kEverything), set, 4), -1);
}

TEST_F(JapaneseClassifierTest, ListedClassesAreMeasuredPlainly)
{
    writeData();
    const CjkCellImage cell = cellImage(boxCell(), kEverything);
    JapaneseClassifierContext context;
    ASSERT_EQ(SetUpJapaneseClassifier(context, cell), 0);
    context.listedClasses = {classOf(0x834A), classOf('0'), static_cast<uint16_t>(JapaneseClass::End)};
    MeasureListedClasses(context);
    ASSERT_EQ(context.selection.size(), 2u);
    EXPECT_EQ(context.selection[0].distance, PrototypeDistance(*context.data, context.projected, 0));
    ClearJapaneseDataAreas(context);
    EXPECT_EQ(context.data, nullptr);
}

TEST_F(JapaneseClassifierTest, AShapedCellIsMeasuredAgainstItsShapesListOnly)
{
    writeData();
    // A wide kana cell: of the fixture's classes only エ is on the wide list (い へ エ ニ ハ ユ 心 一 二).
    CjkCellImage cell = cellImage(boxCell(), kEverything);
    cell.shapeFlags = CjkCellShape::Wide;
    JapaneseClassifierContext context;
    ASSERT_EQ(SetUpJapaneseClassifier(context, cell), 0);
    NearestCentres nearest;
    SelectJapanesePrototypes(context, nearest);
    ASSERT_EQ(context.selection.size(), 1u);
    EXPECT_EQ(context.data->prototypeCodes[context.selection[0].prototype], storedCode(0x8347));
    EXPECT_EQ(nearest.count, 0);
    // Without kana requested the wide list is the signs alone, none of which the fixture draws.
    cell.charClasses = CjkCellClasses::Digits;
    ASSERT_EQ(SetUpJapaneseClassifier(context, cell), 0);
    SelectJapanesePrototypes(context, nearest);
    EXPECT_TRUE(context.selection.empty());
}

TEST(JapaneseCandidateSwap, SwapsOnlyInsideTheList)
{
    CandidateList list = listOf({{1, 10}, {2, 20}, {3, 30}});
    EXPECT_EQ(SwapCandidateCodes(list, 0, 2), 0);
    EXPECT_EQ(list.codes[0], 3);
    EXPECT_EQ(list.codes[2], 1);
    EXPECT_EQ(list.dist[0], 10);
    EXPECT_EQ(SwapCandidateCodes(list, 1, 3), 3);
    EXPECT_EQ(SwapCandidateCodes(list, -1, 0), 3);
    EXPECT_EQ(list.codes[1], 2);
}

} // namespace
