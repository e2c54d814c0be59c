// The character list and the character records made from a flat result: which characters are
// kept, their candidates and full-width codes, the boxes turned for each turn type, and results
// that end early or claim more than they hold.

#include "ocr/entry/glimmet/GlimmetResults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PenOptionRecord optionsFor(int32_t primaryId)
{
    return PenOptionRecord {1, 0, primaryId, primaryId, 1032, nullptr};
}

std::vector<const COCRChar*> charsOf(const OcrCharList& list)
{
    std::vector<const COCRChar*> chars;
    for (auto* node = list.first(); node != nullptr; node = node->next)
        chars.push_back(node->element);
    return chars;
}

TEST(CharList, NodesComeFromBlocksAndDeleteAllEmptiesTheList)
{
    OcrCharList list(10);
    for (int i = 0; i < 25; ++i) {
        auto* character = new COCRChar;
        character->code = static_cast<uint16_t>(i);
        ASSERT_NE(list.AddTail(character), nullptr);
    }
    EXPECT_EQ(list.count(), 25);
    EXPECT_EQ(list.first()->element->code, 0);
    EXPECT_EQ(list.last()->element->code, 24);
    EXPECT_EQ(list.last()->previous->element->code, 23);
    list.DeleteAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.first(), nullptr);
    // The list is usable again after it was emptied.
    ASSERT_NE(list.AddTail(new COCRChar), nullptr);
    EXPECT_EQ(list.count(), 1);
    list.DeleteAll();
}

TEST(CharList, BuildSkipsEmptyBoxesAndConvertsBig5)
{
    const std::vector<uint16_t> flat {10, 20, 30, 40, 2, 'A', 'B', // kept, turned full-width
        50, 20, 49, 40, 1, 'C', // right edge = left - 1: no character
        60, 20, 80, 40, 1, 0x4E00, // kept as it is
        kFlatResultEnd};
    OcrCharList list;
    BuildCharList(flat, list, false, optionsFor(100));
    const auto chars = charsOf(list);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->candidateCount, 2);
    EXPECT_EQ(chars[0]->code, 0xA2CF);
    EXPECT_EQ(chars[0]->candidates[0], 0xA2CF);
    EXPECT_EQ(chars[0]->candidates[1], 0xA2D0);
    EXPECT_EQ(chars[0]->candidates[2], 0);
    EXPECT_EQ((std::array {chars[0]->left, chars[0]->top, chars[0]->right, chars[0]->bottom}),
        (std::array<int32_t, 4> {10, 20, 30, 40}));
    EXPECT_EQ(chars[1]->code, 0x4E00);

    // With the convert flag, or for a language without a page, the codes stay.
    BuildCharList(flat, list, true, optionsFor(100));
    EXPECT_EQ(charsOf(list)[0]->code, 'A');
    BuildCharList(flat, list, false, optionsFor(115));
    EXPECT_EQ(charsOf(list)[0]->code, 'A');
    list.DeleteAll();
}

TEST(CharList, ResultsThatClaimMoreThanTheyHoldStopThere)
{
    // The second character claims 40 candidates that the result does not hold; the third never
    // ends. Neither is read past the span.
    OcrCharList list;
    BuildCharList(std::vector<uint16_t> {1, 1, 5, 5, 1, 'x', 2, 2, 6, 6, 40, 'y'}, list, true, optionsFor(110));
    EXPECT_EQ(list.count(), 1);
    // More candidates than the object's 30 slots keep the first 30.
    std::vector<uint16_t> many {1, 1, 5, 5, 35};
    for (uint16_t i = 0; i < 35; ++i)
        many.push_back(static_cast<uint16_t>(0x100 + i));
    many.push_back(kFlatResultEnd);
    BuildCharList(many, list, true, optionsFor(110));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.first()->element->candidates[29], 0x100 + 29);
    list.DeleteAll();
}

struct TurnCase {
    const char* name;
    int32_t turnType;
    std::array<uint16_t, 4> expected;
};

// A character box {10, 20, 30, 60} in an upright picture 200 wide and 100 high.
const TurnCase kTurns[] = {
    {"Upright", 1, {10, 20, 30, 60}},
    {"Quarter", 2, {199 - 60, 10, 199 - 20, 30}},
    {"Half", 3, {199 - 30, 99 - 60, 199 - 10, 99 - 20}},
    {"ThreeQuarters", 4, {20, 99 - 30, 60, 99 - 10}},
};

class CharRecordTurns : public testing::TestWithParam<TurnCase> { };

TEST_P(CharRecordTurns, BoxesAreTurnedIntoTheUprightPicture)
{
    const std::vector<uint16_t> flat {10, 20, 30, 60, 2, 'K', 'X', kFlatResultEnd};
    std::array<CharRecord, 4> records {};
    records.fill(CharRecord {9, 9, 9, 9, 9});
    CharRecordsFromFlatResult(flat, records, 200, 100, GetParam().turnType);
    EXPECT_EQ(records[0].code, 'K');
    EXPECT_EQ((std::array {records[0].left, records[0].top, records[0].right, records[0].bottom}), GetParam().expected);
    EXPECT_EQ(records[1].code, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, CharRecordTurns, testing::ValuesIn(kTurns),
    [](const testing::TestParamInfo<TurnCase>& param) { return std::string(param.param.name); });

TEST(CharRecords, TheEndRecordAlwaysFits)
{
    const std::vector<uint16_t> flat {1, 1, 2, 2, 1, 'a', 3, 3, 4, 4, 1, 'b', 5, 5, 6, 6, 1, 'c', kFlatResultEnd};
    std::array<CharRecord, 2> records {};
    records.fill(CharRecord {9, 9, 9, 9, 9});
    CharRecordsFromFlatResult(flat, records, 10, 10, 1);
    EXPECT_EQ(records[0].code, 'a');
    EXPECT_EQ(records[1].code, 0);
}

TEST(GlimmetResultRelease, FreesEverythingAndClearsTheRecord)
{
    GlimmetResultRecord record;
    record.turnType = 2;
    record.picture = static_cast<BitmapInfoHeader*>(std::calloc(1, 64));
    record.chars = new OcrCharList;
    record.chars->AddTail(new COCRChar);
    record.records = static_cast<CharRecord*>(std::calloc(4, sizeof(CharRecord)));
    EXPECT_EQ(ReleaseGlimmetResult(&record), 0);
    EXPECT_EQ(record.picture, nullptr);
    EXPECT_EQ(record.chars, nullptr);
    EXPECT_EQ(record.records, nullptr);
    EXPECT_EQ(record.turnType, 0);
    EXPECT_EQ(ReleaseGlimmetResult(nullptr), -1);
}

} // namespace
