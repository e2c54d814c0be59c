// The phrase image of a pen-camera reading: the phrase cut out of the work image with the list's
// boxes moved into it, and a vertical phrase laid out again in one row.

#include "ocr/entry/picture/PhraseImage.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A fresh bitmap is expected to be white all over, because the tests count black pixels on it
// without clearing it first.
OwnedBitmap whitePage(int32_t width, int32_t height)
{
    OwnedBitmap page;
    EXPECT_EQ(AllocDib(page.get(), width, height, 1, 11811, 11811), 1);
    return page;
}

// Rows are stored bottom first, so row 0 from the top is the last one in memory. The leftmost
// pixel of a byte is its highest bit, and a clear bit is black.
bool blackAt(const BitmapPTR& page, int32_t x, int32_t yFromTop)
{
    const int32_t row = page.header->height - 1 - yFromTop;
    return (page.bits[row * dibStride(page.header->width, 1) + x / 8] & (0x80 >> (x % 8))) == 0;
}

// Both ends are included: 40 to 49 paints 10 columns. Bits are only cleared, so overlapping
// rectangles simply merge.
void paint(BitmapPTR& page, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const int32_t row = page.header->height - 1 - y;
            page.bits[row * dibStride(page.header->width, 1) + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
}

// Counts up to the picture's width only, so the padding bits at the end of a row never enter the
// sum.
int blackCount(const BitmapPTR& page)
{
    int count = 0;
    for (int32_t y = 0; y < page.header->height; ++y)
        for (int32_t x = 0; x < page.header->width; ++x)
            count += blackAt(page, x, y) ? 1 : 0;
    return count;
}

// A list of records, each its box, text, then character boxes when given, 0xFFFF; 0xFFFE at the end.
struct Phrase {
    // Left, top, right, bottom, all inclusive, with rows counted from the top.
    std::vector<uint16_t> box;
    std::u16string text;
    std::vector<std::vector<uint16_t>> characters;
};

std::vector<uint16_t> listOf(const std::vector<Phrase>& phrases, size_t capacity = 256)
{
    std::vector<uint16_t> list;
    for (const Phrase& p : phrases) {
        list.insert(list.end(), p.box.begin(), p.box.end());
        list.insert(list.end(), p.text.begin(), p.text.end());
        // The zero ends the text, so the character boxes begin right after it.
        list.push_back(0);
        for (const auto& c : p.characters)
            list.insert(list.end(), c.begin(), c.end());
        list.push_back(kPhraseRecordEnd);
    }
    list.push_back(kPhraseListEnd);
    // Pads with zeros after the end mark. A list longer than the capacity would be cut here and
    // lose that mark.
    list.resize(capacity, 0);
    return list;
}

TEST(PasteBinaryImage, CopiesFromTheCornerAndCutsAtTheEdges)
{
    OwnedBitmap target = whitePage(20, 10);
    OwnedBitmap source = whitePage(8, 8);
    paint(source.get(), 0, 0, 7, 0); // its top row
    EXPECT_EQ(PasteBinaryImage(target.get(), source.get(), 15, 9), 1);
    EXPECT_TRUE(blackAt(target.get(), 15, 9));
    EXPECT_TRUE(blackAt(target.get(), 19, 9));
    // The source is 8 wide but only columns 15 to 19 exist in the target, so 5 of its 8 black
    // pixels land. Row 9 is the last, so only the source's top row fits.
    EXPECT_EQ(blackCount(target.get()), 5);
    // A corner outside the target is refused rather than cut: column 20 is one past the last, row
    // -1 one above the first.
    EXPECT_EQ(PasteBinaryImage(target.get(), source.get(), 20, 0), -1);
    EXPECT_EQ(PasteBinaryImage(target.get(), source.get(), 0, -1), -1);
}

TEST(PhraseImage, HorizontalPhraseIsCutOutAndLosesItsCharacterBoxes)
{
    OwnedBitmap work = whitePage(200, 60);
    paint(work.get(), 40, 10, 49, 29);
    paint(work.get(), 52, 10, 61, 29);
    std::vector<uint16_t> list = listOf({{{40, 10, 61, 29}, u"ab", {{40, 10, 49, 29}, {52, 10, 61, 29}}}});
    OwnedBitmap out;
    EXPECT_EQ(MakePhraseBinaryImage(OcrEnglish, 16, list, out.get(), true, work.get(), 1), 1);
    // 61 - 40 + 1 columns by 29 - 10 + 1 rows. The two blank columns between the characters stay,
    // so the ink is 2 * 10 * 20 = 400.
    EXPECT_EQ(out.width(), 22);
    EXPECT_EQ(out.height(), 20);
    EXPECT_EQ(blackCount(out.get()), 400);
    // The end mark directly after the record's end shows that the character boxes were taken out
    // and the list closed up.
    const std::vector<uint16_t> expected {0, 0, 21, 19, u'a', u'b', 0, kPhraseRecordEnd, kPhraseListEnd};
    EXPECT_EQ(std::vector<uint16_t>(list.begin(), list.begin() + 9), expected);
}

TEST(PhraseImage, DoubledWorkImageIsCutAtItsOwnScale)
{
    OwnedBitmap work = whitePage(200, 60);
    paint(work.get(), 20, 10, 39, 29);
    std::vector<uint16_t> list = listOf({{{10, 5, 19, 14}, u"a", {}}});
    OwnedBitmap out;
    EXPECT_EQ(MakePhraseBinaryImage(OcrEnglish, 16, list, out.get(), false, work.get(), 2), 1);
    // The list's box is 10 by 10 in undoubled pixels and covers columns 20 to 39 and rows 10 to 29
    // of the work image.
    EXPECT_EQ(out.width(), 20);
    EXPECT_EQ(out.height(), 20);
    EXPECT_EQ(blackCount(out.get()), 400);
    EXPECT_EQ(list[0], 0);
    // The right edge is (19 - 10) * 2 = 18, one less than the image's last column, 19.
    EXPECT_EQ(list[2], 18);
}

TEST(PhraseImage, NoPhraseNoImage)
{
    OwnedBitmap work = whitePage(20, 20);
    std::vector<uint16_t> list {kPhraseListEnd};
    OwnedBitmap out;
    // A list holding nothing but its end mark gives -1, and the output bitmap stays unallocated.
    EXPECT_EQ(MakePhraseBinaryImage(OcrEnglish, 16, list, out.get(), false, work.get(), 1), -1);
    EXPECT_TRUE(out.empty());
}

// A vertical phrase of three characters, the middle a small mark, is turned and laid out in a row:
// every character's ink is kept, the cells stand side by side, and the list holds the row's box.
TEST(PhraseImage, VerticalPhraseIsTurnedAndLaidOutInOneRow)
{
    OwnedBitmap work = whitePage(60, 120);
    paint(work.get(), 10, 10, 29, 29);
    paint(work.get(), 18, 40, 21, 43);
    paint(work.get(), 10, 60, 29, 79);
    std::vector<uint16_t> list
        = listOf({{{10, 10, 29, 79}, u"\u4E00\u3001\u4E8C", {{10, 10, 29, 29}, {18, 40, 21, 43}, {10, 60, 29, 79}}}});
    OwnedBitmap out;
    EXPECT_EQ(MakePhraseBinaryImage(OcrJapanese | 0x2000, 32, list, out.get(), true, work.get(), 1), 1);
    EXPECT_EQ(blackCount(out.get()), 400 + 16 + 400);
    // The phrase stood 20 wide and 70 high, so an image wider than high can't be the upright
    // column.
    EXPECT_GT(out.width(), out.height());
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, false);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].textLength, 3U);
    EXPECT_EQ(list[0], 0);
    // The row's exact width is not fixed by the test; the box only has to end at the image's last
    // column.
    EXPECT_EQ(list[2], out.width() - 1);
}

TEST(PhraseRecords, ARecordWithoutItsEndIsNotListed)
{
    std::vector<uint16_t> list = listOf({{{1, 2, 3, 4}, u"ab", {}}});
    ASSERT_EQ(ListPhraseRecords(list, false).size(), 1U);
    // The record takes 4 box units, 2 letters, the zero and then its end mark at index 7, so 7
    // units keep everything but the mark.
    list.resize(7); // cut before the record's end
    EXPECT_TRUE(ListPhraseRecords(list, false).empty());
    EXPECT_TRUE(ListPhraseRecords(list, true).empty());
}

} // namespace
