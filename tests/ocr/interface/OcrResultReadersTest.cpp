// The readers of the engine's result buffers: phrase lists, context-model arrays, line lists and
// progress records, on well-formed buffers and on buffers that end where they should not.

#include "ocr/interface/OcrResultReaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OcrResultReaders;

std::vector<uint16_t> phraseUnits(std::array<uint16_t, 4> box, std::u16string_view text)
{
    std::vector<uint16_t> units(box.begin(), box.end());
    units.insert(units.end(), text.begin(), text.end());
    units.push_back(0);
    units.push_back(0xFFFF);
    return units;
}

TEST(PhraseListReader, PhrasesInOrderSeparatorsSkippedEndRespected)
{
    std::vector<uint16_t> list {0xFFFF};
    for (const auto& part : {phraseUnits({1, 2, 11, 22}, u"ab"), phraseUnits({30, 2, 50, 22}, u"c")})
        list.insert(list.end(), part.begin(), part.end());
    list.push_back(0xFFFE);
    list.push_back(7); // after the end: never read
    const QList<CXPhraseInfo> phrases = phrasesOfPhraseList(list, list.size());
    ASSERT_EQ(phrases.size(), 2);
    EXPECT_EQ(phrases[0], CXPhraseInfo(QStringLiteral("ab"), QRectF(1, 2, 10, 20)));
    EXPECT_EQ(phrases[1], CXPhraseInfo(QStringLiteral("c"), QRectF(30, 2, 20, 20)));

    EXPECT_TRUE(phrasesOfPhraseList(std::vector<uint16_t> {0xFFFE, 1, 2, 3, 4}, 10).isEmpty());
    // The step limit counts phrases and skipped units.
    EXPECT_EQ(phrasesOfPhraseList(list, 2).size(), 1);
    // A phrase the span cuts off before its (0, 0xFFFF) pair is not read.
    const std::vector<uint16_t> cut {1, 2, 3, 4, 'x', 'y', 0};
    EXPECT_TRUE(phrasesOfPhraseList(cut, 100).isEmpty());
}

TEST(ContextModelReader, BlocksLinesAndWordsWithDirection)
{
    const std::vector<uint16_t> array {2, // blocks
        0, 0, 100, 100, 2, // block 1: two lines
        0, 0, 40, 40, 1, 1, 1, 9, 9, 'x', // a square line: vertical
        0, 50, 41, 90, 0, // wider than high
        200, 0, 300, 50, 1, // block 2: one line cut off by the span
        200, 0, 300};
    ContextModel model;
    readContextModel(array, model);
    ASSERT_EQ(model.blockModels.size(), 1);
    const BlockModel& block = model.blockModels[0];
    EXPECT_EQ(block.frame, QRectF(0, 0, 100, 100));
    ASSERT_EQ(block.lineModels.size(), 2);
    EXPECT_TRUE(block.lineModels[0].vertical);
    EXPECT_FALSE(block.lineModels[1].vertical);
    ASSERT_EQ(block.lineModels[0].wordModels.size(), 1);
    EXPECT_EQ(block.lineModels[0].wordModels[0], (WordModel {QRectF(1, 1, 8, 8), QStringLiteral("x")}));

    ContextModel none;
    readContextModel(std::vector<uint16_t> {0xFFFF, 0, 0, 1, 1, 0}, none);
    EXPECT_TRUE(none.blockModels.isEmpty()) << "a negative count reads no block";
}

OcrCharResult record(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t count, char16_t code = 0)
{
    OcrCharResult result {left, top, right, bottom, count, {}};
    result.codes[0] = code;
    return result;
}

TEST(LineListReader, LinesCloseOnTheirRecordsAndTheListEndsAtMinusTwo)
{
    const std::vector<OcrCharResult> list {
        record(0, 0, 10, 20, 1, u'a'), record(10, 20, 10, 20, 1, u' '), // a separator is a word of its own
        record(12, 0, 20, 20, 2, u'b'), record(0, 0, 20, 20, 0xFFFF), record(0, 30, 8, 50, 1, u'c'),
        record(0, 30, 8, 50, 0xFFFE), record(0, 60, 8, 70, 1, u'z'), // after the end
    };
    const QList<LineModel> lines = linesOfLineList(list);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].lineString(), QStringLiteral("a b"));
    EXPECT_EQ(lines[0].frame, QRectF(0, 0, 20, 20));
    EXPECT_EQ(lines[1].lineString(), QStringLiteral("c"));
    // A line the list never closes is dropped.
    EXPECT_TRUE(linesOfLineList(std::vector<OcrCharResult> {record(0, 0, 1, 1, 1, u'q')}).isEmpty());
}

TEST(ProgressRecords, BlocksAndLinesBecomeUserInfo)
{
    EXPECT_FALSE(progressUserInfo({1, 0, 0, 10, 10}));
    const auto block = progressUserInfo({2, 10, 20, 29, 39});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->value(QStringLiteral("UserInfoKey_RectInfo")).toString(), QStringLiteral("{{10, 20}, {20, 20}}"));
    EXPECT_EQ(block->value(QStringLiteral("UserInfoKey_RectType")).toString(), QStringLiteral("RectType_Block"));
    EXPECT_EQ(progressUserInfo({3, 0, 0, 0, 0})->value(QStringLiteral("UserInfoKey_RectType")).toString(),
        QStringLiteral("RectType_Line"));
}

TEST(CharRecordReader, TransposesForAQuarterTurn)
{
    const std::vector<uint16_t> records {'K', 10, 20, 30, 60, 0xE000, 1, 1, 2, 2, 0, 9, 9, 9, 9};
    const auto text = [](char16_t code) { return QString(QChar(code)); };
    const QList<CXPhraseInfo> upright = phrasesOfCharRecords(records, std::nullopt, text);
    ASSERT_EQ(upright.size(), 2);
    EXPECT_EQ(upright[0].phraseRect, QRectF(10, 20, 20, 40));
    const QList<CXPhraseInfo> turned = phrasesOfCharRecords(records, 200.0, text);
    EXPECT_EQ(turned[0].phraseRect, QRectF(20, 170, 40, 20));
}

} // namespace
