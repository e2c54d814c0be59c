// The outside box list read into a grouping tree and cleaned (backward steps split, contained
// duplicates, space runs and border rubbish removed), and the line-rectangle entry point that
// regroups it over the picture.

#include "ocr/entry/glimmet/BoxListTree.h"
#include "ocr/entry/glimmet/SinglePhraseEntries.h"
#include "ocr/image/GroupTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kHeight = 100;

// One line of the list: its box and its characters (a box each, from the left edge and width).
struct ListLine {
    std::array<uint16_t, 4> box;
    std::vector<std::array<uint16_t, 5>> chars;
};

std::vector<uint16_t> boxList(const std::vector<ListLine>& lines)
{
    std::vector<uint16_t> list;
    for (const ListLine& line : lines) {
        list.insert(list.end(), line.box.begin(), line.box.end());
        for (const auto& character : line.chars)
            list.insert(list.end(), character.begin(), character.end());
        list.push_back(kBoxListLineEnd);
    }
    list.push_back(kBoxListEnd);
    return list;
}

std::array<uint16_t, 5> glyph(uint16_t left, uint16_t code, uint16_t top = 10, uint16_t bottom = 30)
{
    return {left, top, static_cast<uint16_t>(left + 8), bottom, code};
}

class BoxListTree : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateGroupNodePool(pool, 1000, 500), 1);
        group = InsertGroupBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override { FreeGroupNodePool(pool); }

    // Each line's text.
    std::vector<std::string> lineTexts() const
    {
        std::vector<std::string> texts;
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            std::string text;
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
                text.push_back(static_cast<char>(c->code));
            texts.push_back(text);
        }
        return texts;
    }

    PageNodePool pool;
    PageNode* group = nullptr;
};

TEST_F(BoxListTree, ReadsLinesWithTabsAsSpacesAndRowsFromTheBottom)
{
    const auto list = boxList({{{0, 10, 40, 30}, {glyph(0, 'a'), glyph(10, 9), glyph(20, 'b')}}});
    ASSERT_EQ(ReadBoxListIntoTree(pool, group, list, kHeight), 1);
    EXPECT_EQ(lineTexts(), (std::vector<std::string> {"a b"}));
    const PageBox& box = group->firstChild->firstChild->box;
    EXPECT_EQ(box.top, kHeight - 1 - 10);
    EXPECT_EQ(box.bottom, kHeight - 1 - 30);
    EXPECT_EQ(group->firstChild->firstChild->candCount, 1);
}

TEST_F(BoxListTree, EmptyAndUnendedLists)
{
    EXPECT_EQ(ReadBoxListIntoTree(pool, group, std::vector<uint16_t> {kBoxListEnd}, kHeight), 57605);
    EXPECT_EQ(ReadBoxListIntoTree(pool, group, std::vector<uint16_t> {}, kHeight), 57605);
    // A list cut off inside its second character: the line holds the first one only.
    EXPECT_EQ(
        ReadBoxListIntoTree(pool, group, std::vector<uint16_t> {0, 10, 40, 30, 0, 10, 8, 30, 'a', 10, 10}, kHeight), 1);
    EXPECT_EQ(lineTexts(), (std::vector<std::string> {"a"}));
}

TEST_F(BoxListTree, CleaningSplitsMergesAndRemoves)
{
    const auto list = boxList({
        // Steps back after "cd": "ab" goes on a line of its own.
        {{0, 10, 90, 30}, {glyph(40, 'c'), glyph(50, 'd'), glyph(0, 'a'), glyph(10, 'b')}},
        // Three spaces become one.
        {{0, 40, 90, 60},
            {glyph(0, 'x', 40, 60), glyph(10, ' ', 40, 60), glyph(20, ' ', 40, 60), glyph(30, ' ', 40, 60),
                glyph(40, 'y', 40, 60)}},
        // Lies inside the first line and repeats its "c": removed.
        {{42, 12, 56, 28}, {glyph(42, 'c', 12, 28)}},
        // Lies flat on the top row: rubbish.
        {{0, 0, 90, 0}, {glyph(0, 'r', 0, 0), glyph(20, 's', 0, 0)}},
        // No characters.
        {{0, 70, 90, 80}, {}},
    });
    ASSERT_EQ(ReadBoxListIntoTree(pool, group, list, kHeight), 1);
    CleanBoxListTree(pool, group, kHeight);
    EXPECT_EQ(lineTexts(), (std::vector<std::string> {"cd", "ab", "x y"}));
    const PageNode* spaced = group->firstChild->next->next;
    EXPECT_EQ(spaced->firstChild->next->box.left, 10);
    EXPECT_EQ(spaced->firstChild->next->box.right, 38);
    // Boxes recomputed from the characters.
    EXPECT_EQ(group->firstChild->box.left, 40);
    EXPECT_EQ(group->firstChild->box.right, 58);
}

TEST(LineRectEntry, AnEmptyListAnswersItsCode)
{
    std::vector<uint8_t> rows(40 * 4 * 20, 0xFF);
    std::vector<uint16_t> output(64, 0xEEEE);
    EXPECT_EQ(OcrExtractLineRects({40, 20, 32, rows}, 5, 1032, 0, std::vector<uint16_t> {kBoxListEnd}, output), 57605);
    EXPECT_EQ(OcrExtractLineRects({40, 20, 32, {}}, 5, 1032, 0, std::vector<uint16_t> {kBoxListEnd}, output), -100);
    EXPECT_EQ(output[0], 0xEEEE);
}

} // namespace

namespace {

TEST(LineRectEntry, TheFirstLineComesBackAsRecords)
{
    std::vector<uint8_t> rows(200 * 4 * 60, 0xFF);
    const auto list = boxList({{{10, 10, 120, 40},
        {glyph(10, 'H', 10, 40), glyph(30, 'i', 10, 40), glyph(50, 9, 10, 40), glyph(70, 'y', 10, 40),
            glyph(90, 'o', 10, 40)}}});
    std::vector<uint16_t> output(64, 0xEEEE);
    const int32_t answer = OcrExtractLineRects({200, 60, 32, rows}, 5, 1032, 0, list, output);
    ASSERT_EQ(answer, 0);
    std::u16string text;
    for (size_t at = 0; output[at] != 0; at += 5)
        text.push_back(static_cast<char16_t>(output[at]));
    EXPECT_EQ(text, u"Hi yo");
    EXPECT_EQ(
        (std::vector<uint16_t>(output.begin() + 1, output.begin() + 5)), (std::vector<uint16_t> {10, 10, 18, 40}));
}

} // namespace
