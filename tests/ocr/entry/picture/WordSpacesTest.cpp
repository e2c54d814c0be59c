// Spaces between the words of Chinese and Japanese lines, from the gaps between their characters.

#include "ocr/entry/picture/WordSpaces.h"
#include "ocr/entry/LineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A line of 30 x 30 characters; gaps[k] is the gap after character k.
std::vector<OcrCharResult> lineOf(const std::u16string& text, const std::vector<int32_t>& gaps, size_t room = 8)
{
    std::vector<OcrCharResult> lines;
    int32_t left = 10;
    for (size_t k = 0; k < text.size(); ++k) {
        OcrCharResult c {left, 10, left + 29, 39, 1, {static_cast<uint16_t>(text[k])}};
        lines.push_back(c);
        // A character fills left to left + 29, so the gap counts the empty columns between two
        // boxes: with a gap of 3 the next one starts at left + 33.
        left += 30 + (k < gaps.size() ? gaps[k] : 0);
    }
    OcrCharResult end {10, 10, left, 39, kLastLineRecordCount, {}};
    lines.push_back(end);
    // The spare records lie behind the closing record. A space takes one record, so a room of 0
    // leaves nowhere to put it.
    lines.resize(lines.size() + room);
    return lines;
}

std::u16string textOf(const std::vector<OcrCharResult>& lines)
{
    std::u16string text;
    for (const OcrCharResult& r : lines) {
        // Stops at the closing record, so the spare records behind it never reach the text.
        if (isLineRecord(r))
            break;
        text += static_cast<char16_t>(r.codes[0]);
    }
    return text;
}

TEST(WordSpaces, AWideGapBetweenIdeographsBecomesASpace)
{
    // The third character spans 76 to 105 and the fourth starts at 166, so the space should fill
    // 106 to 165.
    std::vector<OcrCharResult> lines = lineOf(u"\u65E5\u672C\u8A9E\u6587\u5B57\u5217", {3, 3, 60, 3, 3});
    InsertWordSpaces(lines, false);
    EXPECT_EQ(textOf(lines), u"\u65E5\u672C\u8A9E \u6587\u5B57\u5217");
    const OcrCharResult& space = lines[3];
    EXPECT_EQ(space.count, 1);
    EXPECT_EQ(space.left, lines[2].right + 1);
    EXPECT_EQ(space.right, lines[4].left - 1);
    // The insertion moves the closing record from index 6 to 7.
    EXPECT_EQ(lines[7].count, kLastLineRecordCount);
}

TEST(WordSpaces, EvenGapsGiveNoSpace)
{
    std::vector<OcrCharResult> lines = lineOf(u"\u65E5\u672C\u8A9E\u6587", {4, 5, 4});
    InsertWordSpaces(lines, false);
    EXPECT_EQ(textOf(lines), u"\u65E5\u672C\u8A9E\u6587");
}

TEST(WordSpaces, AFullListKeepsItsCharactersAndGetsNoSpace)
{
    // The gap of 60 would earn a space, but the vector ends with its closing record.
    std::vector<OcrCharResult> lines = lineOf(u"\u65E5\u672C\u8A9E\u6587", {3, 60, 3}, 0);
    InsertWordSpaces(lines, false);
    EXPECT_EQ(textOf(lines), u"\u65E5\u672C\u8A9E\u6587");
    EXPECT_EQ(lines.back().count, kLastLineRecordCount);
}

} // namespace
