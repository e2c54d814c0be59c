/*
 * Turns, mirrors and crops small drawn bitmaps and checks that boxes move with their pixels.
 * Pictures are written and compared as text with the top row first, while pixel row 0 is the
 * bottom one; drawn and rowsOf convert between the two. Rotate takes over the bitmap it is given
 * when it succeeds and leaves it to the caller when it returns null, so the tests hold results in
 * unique_ptr and pass copies where the source is needed again.
 */
#include "ocr/image/CRotateImage.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using B = PageTreeFixture;

// A new 1-bit bitmap drawn from rows of '#' (set bit) and '.', the first string the top row.
CHDBitmap* drawn(const std::vector<std::string>& rows)
{
    auto* bitmap = new CHDBitmap;
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(bitmap->Create(width, height, 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, rows[static_cast<size_t>(height - 1 - y)][static_cast<size_t>(x)] == '#');
    return bitmap;
}

std::vector<std::string> rowsOf(const CHDBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < bitmap.width(); ++x)
            row += bitmap.GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(CRotateImage, RotateConsumesTheBitmapItTurns)
{
    CHDBitmap* picture = drawn({"#..", "##."});
    CRotateImage rotator(picture);
    std::unique_ptr<CHDBitmap> turned(rotator.Rotate(picture, 90));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width(), 2);
    EXPECT_EQ(turned->height(), 3);
    // At 90 a pixel (x, y) goes to (y, width - 1 - x), a clockwise turn: the corner at (0, 0)
    // moves to (0, 2), the top left.
    EXPECT_EQ(rowsOf(*turned), (std::vector<std::string> {"##", "#.", ".."}));

    // Only get() is passed: 45 is no quarter turn, the call fails, and the unique_ptr must still
    // own the bitmap.
    EXPECT_EQ(rotator.Rotate(turned.get(), 45), nullptr);
    EXPECT_EQ(turned->width(), 2); // kept alive
}

TEST(CRotateImage, MapRectMovesBoxesWithTheirPixels)
{
    CHDBitmap* source = drawn({"......", "......", "......", "......"});
    // The two pixels sit at opposite corners of the ink box, so a box mapped even one column or
    // row off would lose one.
    source->SetPixel(1, 2, 1);
    source->SetPixel(2, 1, 1);
    CRotateImage rotator(source);
    const PageBox ink = B::box(1, 2, 2, 1);
    const struct {
        int turnType;
        int angle;
    } cases[] = {{1, 90}, {2, 180}, {3, 270}};
    for (const auto& c : cases) {
        std::unique_ptr<CHDBitmap> copy = CHDBitmap::copyOf(*source);
        ASSERT_NE(copy, nullptr);
        // Rotate consumes its argument, so it gets a released copy. The source stays for the next
        // turn and for the rotator, which was built on it.
        std::unique_ptr<CHDBitmap> turned(rotator.Rotate(copy.release(), c.angle));
        ASSERT_NE(turned, nullptr);
        PageBox mapped = ink;
        rotator.MapRect(mapped, c.turnType);
        int inside = 0;
        int total = 0;
        for (int y = 0; y < turned->height(); ++y)
            for (int x = 0; x < turned->width(); ++x)
                if (turned->GetPixel(x, y)) {
                    ++total;
                    // At 90, for example, the pixels land on (2, 4) and (1, 3), so the box must
                    // become columns 1 to 2 and rows 3 to 4.
                    inside += x >= mapped.left && x <= mapped.right && y >= mapped.bottom && y <= mapped.top;
                }
        EXPECT_EQ(total, 2) << c.angle;
        EXPECT_EQ(inside, 2) << c.angle;
        EXPECT_EQ(mapped.width(), c.turnType == 2 ? ink.width() : ink.height()) << c.angle;
    }
    delete source;
}

TEST(CRotateImage, MapRectInAHundredByFiftyFrame)
{
    CHDBitmap frame;
    ASSERT_TRUE(frame.Create(100, 50, 1));
    CRotateImage rotator(&frame);
    PageBox box = B::box(10, 40, 20, 30);
    rotator.MapRect(box, 2);
    // A half turn subtracts from the last column and row and swaps the edges: left is 99 - 20 =
    // 79, right 99 - 10 = 89, top 49 - 30 = 19 and bottom 49 - 40 = 9.
    EXPECT_EQ(box, B::box(79, 19, 89, 9));
    box = B::box(10, 40, 20, 30);
    // An unknown turn type leaves the box as it was.
    rotator.MapRect(box, 7);
    EXPECT_EQ(box, B::box(10, 40, 20, 30));

    PageTreeFixture tree;
    PageNode* node = tree.addBlock(B::box(0, 0, 0, 0));
    EXPECT_TRUE(rotator.RotateNodeBox(node, 1));
    // The quarter turn sends (0, 0) to (0, 100 - 1 - 0), the top left corner of the turned frame.
    EXPECT_EQ(node->box, B::box(0, 99, 0, 99));
}

TEST(CRotateImage, CropRotateByTurnType)
{
    CHDBitmap* source = drawn({"#...", ".#..", "..#."});
    CRotateImage rotator(source);

    std::unique_ptr<CHDBitmap> plain(rotator.CropRotate(B::box(0, 2, 1, 1), 0, new CHDBitmap));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(rowsOf(*plain), (std::vector<std::string> {"#.", ".#"}));

    std::unique_ptr<CHDBitmap> flipped(rotator.CropRotate(B::box(0, 2, 1, 1), 4, new CHDBitmap));
    EXPECT_EQ(rowsOf(*flipped), (std::vector<std::string> {".#", "#."}));

    std::unique_ptr<CHDBitmap> mirroredTurned(rotator.CropRotate(B::box(0, 2, 2, 1), 5, new CHDBitmap));
    ASSERT_NE(mirroredTurned, nullptr);
    // The crop is 3 wide and 2 high, so the exchanged sizes show that this type includes a quarter
    // turn.
    EXPECT_EQ(mirroredTurned->width(), 2);
    EXPECT_EQ(mirroredTurned->height(), 3);

    // The raw pointer is kept to show that this type hands back the very bitmap passed in; the
    // unique_ptr is its only owner.
    auto* result = new CHDBitmap;
    std::unique_ptr<CHDBitmap> same(rotator.CropRotate(B::box(0, 2, 1, 1), 6, result));
    EXPECT_EQ(same.get(), result);

    std::unique_ptr<CHDBitmap> upsideDown(rotator.CropRotate(B::box(0, 0, 1, 2), 1, new CHDBitmap));
    ASSERT_NE(upsideDown, nullptr); // bottom above top: a cleared result, turned
    // The reversed box counts as 2 columns by 3 rows, which the quarter turn makes 3 by 2.
    EXPECT_EQ(upsideDown->width(), 3);
    EXPECT_EQ(rowsOf(*upsideDown), (std::vector<std::string> {"...", "..."}));
    delete source;
}

TEST(CRotateImage, FlipsExchangeWholePixels)
{
    CHDBitmap* colour = new CHDBitmap;
    ASSERT_TRUE(colour->Create(2, 1, 24));
    const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(colour->bits(), pixels, 6);
    std::unique_ptr<CHDBitmap> mirrored(FlipBitmap(2, colour));
    ASSERT_NE(mirrored, nullptr);
    // The three bytes of a pixel move together and keep their order; reversing the row bytewise
    // would give 6, 5, 4, 3, 2, 1.
    EXPECT_EQ(std::vector<uint8_t>(mirrored->bits(), mirrored->bits() + 6), (std::vector<uint8_t> {4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(FlipBitmap(3, mirrored.get()), nullptr);
}

TEST(CRotateImage, RotateByAngle)
{
    CHDBitmap grey;
    ASSERT_TRUE(grey.Create(5, 3, 8));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grey.SetPixel(x, y, 10 * y + x);
    CRotateImage rotator(&grey);
    // Even at angle 0 the result must be a new bitmap, since the unique_ptr deletes it while grey
    // lives on the stack.
    std::unique_ptr<CHDBitmap> same(RotateByAngle(rotator, false, grey, 0));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(std::memcmp(same->bits(), grey.bits(), static_cast<size_t>(grey.stride() * 3)), 0);

    std::unique_ptr<CHDBitmap> quarter(RotateByAngle(rotator, false, grey, 90));
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->width(), 3);
    EXPECT_EQ(quarter->height(), 5);
    // The 20 comes from (0, 2), the top left, so this turn is anticlockwise. The mapping Rotate
    // uses at 90 would bring the 4 from (4, 0) here instead.
    EXPECT_EQ(quarter->GetPixel(0, 0), 20);
    EXPECT_EQ(quarter->GetPixel(2, 4), 4);

    std::unique_ptr<CHDBitmap> slanted(RotateByAngle(rotator, false, grey, 45));
    ASSERT_NE(slanted, nullptr);
    EXPECT_EQ(slanted->GetPixel(0, 0), 255); // the corners come from outside the source
}

} // namespace
