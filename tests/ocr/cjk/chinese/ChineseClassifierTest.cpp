/*
 * Runs the Chinese classifier on small data files that the fixture writes to a folder, with cells
 * drawn to match known classes. A set's file is mapped by the first classify call that needs it
 * and stays mapped until release. Classify returns 0 when it has filled the list, -1 for a cell
 * without pixels, and -2 when the set's data cannot be had or the cell names both sets. On the
 * failures checked against a prefilled list, that list must come back untouched.
 */
#include "ocr/cjk/chinese/ChineseClassifier.h"

#include "tests/ocr/cjk/chinese/ChineseDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace chinesefixture;

constexpr uint16_t T = CjkCellClasses::Traditional;
constexpr uint16_t S = CjkCellClasses::Simplified;
// No hanzi set is included, so a test that wants hanzi read adds its own set bit.
constexpr uint16_t kAll = CjkCellClasses::Letters | CjkCellClasses::Digits;

// A list with recognisable contents, passed to calls that should fail: a count of 7 and the code
// 0x1234 afterwards show that nothing was written.
CandidateList sentinel()
{
    CandidateList list {};
    list.count = 7;
    list.codes[0] = 0x1234;
    return list;
}

// Looks only at the first count entries; codes beyond them do not belong to the result.
bool holds(const CandidateList& list, uint16_t code)
{
    return std::find(list.codes, list.codes + list.count, code) != list.codes + list.count;
}

using ChineseClassifierTest = ChineseDataTest;

TEST_F(ChineseClassifierTest, WithoutDataNothingIsRead)
{
    ChineseClassifier classifier;
    CandidateList list = sentinel();
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), -2);
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.codes[0], 0x1234);
    // A damaged file is no better than a missing one.
    std::vector<uint8_t> bytes = chineseData(T);
    // One byte short is enough for the file to be refused, and the refusal leaves nothing mapped.
    bytes.pop_back();
    writeBytes(folder / "cocr_trad", bytes);
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), -2);
    EXPECT_FALSE(classifier.mapped(T));
}

TEST_F(ChineseClassifierTest, EachSetMapsItsOwnFileOnceUntilReleased)
{
    writeData(T);
    ChineseClassifier classifier;
    CandidateList list {};
    // The missing simplified file fails only its own set: the traditional one still loads on the
    // next call.
    EXPECT_EQ(classifier.classify(cellImage(barCell(), S | kAll, S), list), -2);
    ASSERT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), 0);
    EXPECT_TRUE(classifier.mapped(T));
    EXPECT_FALSE(classifier.mapped(S));
    // The mapping stays: the file is not read again.
    std::filesystem::remove(folder / "cocr_trad");
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), 0);
    classifier.release();
    EXPECT_FALSE(classifier.mapped(T));
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), -2);
    // A failed load is not remembered. The same classifier returned -2 just before, and reads
    // again as soon as the file is back.
    writeData(T);
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | kAll, T), list), 0);
    EXPECT_TRUE(classifier.mapped(T));
}

TEST_F(ChineseClassifierTest, ReadsTheDrawnClassesOfEachSet)
{
    writeData(T);
    writeData(S);
    ChineseClassifier classifier;
    for (uint16_t set : {T, S}) {
        CandidateList list {};
        ASSERT_EQ(classifier.classify(cellImage(barCell(), set | kAll, set), list), 0);
        ASSERT_GE(list.count, 1);
        EXPECT_EQ(list.codes[0], ClassToChineseCode(0, set)) << set;
        EXPECT_EQ(list.dist[0], 0);
        EXPECT_EQ(list.reject, 0);
        // "-" is not admitted on plain cells, "l" never, "1" and "I" only with their switches.
        EXPECT_FALSE(holds(list, '-'));
        CandidateList post {};
        // With letters as the only admitted classes, neither hanzi nor digits may appear, however
        // well they match the drawing.
        ASSERT_EQ(classifier.classify(cellImage(postCell(), CjkCellClasses::Letters, set), post), 0);
        EXPECT_EQ(post.codes[0], 'I');
        EXPECT_FALSE(holds(post, 'l'));
        EXPECT_FALSE(holds(post, '1'));
        EXPECT_FALSE(holds(post, ClassToChineseCode(0, set)));
    }
    // A cell that names both sets is refused.
    CandidateList both = sentinel();
    EXPECT_EQ(classifier.classify(cellImage(barCell(), T | S, T), both), -2);
    EXPECT_EQ(both.count, 7);
}

TEST_F(ChineseClassifierTest, TheMostFrequentCharacterAndHintsAreMeasuredBeyondTheCentres)
{
    writeData(T);
    writeData(S);
    ChineseClassifier classifier;
    CandidateList traditional {};
    ASSERT_EQ(classifier.classify(cellImage(boxCell(), T, T), traditional), 0);
    // AABA is class 6 x 157 + 63 + 25 = 1030 of the traditional set. The simplified check below
    // uses the same number to show that this class gets no special treatment there.
    EXPECT_EQ(traditional.codes[0], storedCode(0xAABA)); // 的
    CandidateList simplified {};
    ASSERT_EQ(classifier.classify(cellImage(boxCell(), S, S), simplified), 0);
    EXPECT_FALSE(holds(simplified, ClassToChineseCode(1030, S)));

    CandidateList plain {};
    ASSERT_EQ(classifier.classify(cellImage(barCell(), T, T), plain), 0);
    EXPECT_FALSE(holds(plain, storedCode(0xA443)));
    // Hints are natural Big5 codes, lead byte first, closed by a zero byte. A443 is class 3; C940
    // further down is class 5401, the first beyond the first level, and adds no candidate.
    const uint8_t hints[] = {0xA4, 0x43, 0x00};
    CandidateList hinted {};
    ASSERT_EQ(classifier.classify(cellImage(barCell(), T, T), hinted, hints), 0);
    EXPECT_TRUE(holds(hinted, storedCode(0xA443))); // 七
    const uint8_t level2Hint[] = {0xC9, 0x40, 0x00};
    CandidateList ignored {};
    ASSERT_EQ(classifier.classify(cellImage(barCell(), T, T), ignored, level2Hint), 0);
    EXPECT_EQ(ignored.count, plain.count);
}

TEST_F(ChineseClassifierTest, ShapeFlagsChooseTheClassesWithoutTheCoarseStep)
{
    writeData(T);
    ChineseClassifier classifier;
    CjkCellImage cell = cellImage(barCell(), 0, T);
    // The class mask is 0, so the shape flags alone supply the candidates. This is also where '-'
    // may be read, which plain cells do not admit.
    cell.shapeFlags = CjkCellShape::Small | CjkCellShape::Wide;
    CandidateList list {};
    ASSERT_EQ(classifier.classify(cell, list), 0);
    ASSERT_GE(list.count, 1);
    for (uint16_t i = 0; i < list.count; ++i)
        EXPECT_TRUE(list.codes[i] == '~' || list.codes[i] == '-') << list.codes[i];
    // An empty nearest list shows that the coarse step did not run for this cell.
    EXPECT_EQ(classifier.lastNearest().count, 0);
}

TEST_F(ChineseClassifierTest, RestrictedShapeAdmitsOnlyTheShapesClasses)
{
    writeData(T);
    ChineseClassifier classifier;
    CjkCellImage cell = cellImage(postCell(), T | kAll, T);
    cell.restrictedShape = 1;
    CandidateList list {};
    ASSERT_EQ(classifier.classify(cell, list), 0);
    // A plain cell reads digits and the 49 letters; 一 is no wide or tall hanzi.
    EXPECT_TRUE(holds(list, '1'));
    EXPECT_TRUE(holds(list, 'I'));
    EXPECT_FALSE(holds(list, ClassToChineseCode(0, T)));
    EXPECT_FALSE(holds(list, 'l'));
}

TEST_F(ChineseClassifierTest, ACellWithoutPixelsFails)
{
    // The data is written so that the failure can only come from the cell: without it the result
    // could be -2 instead of -1.
    writeData(T);
    ChineseClassifier classifier;
    CandidateList list = sentinel();
    CjkCellImage cell = cellImage(barCell(), T, T);
    cell.width = 0;
    EXPECT_EQ(classifier.classify(cell, list), -1);
    EXPECT_EQ(list.count, 7);
}

} // namespace
