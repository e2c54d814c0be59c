// The line finder on pages drawn at test time in the held-out font: every drawn line found once,
// its box within 2 pixels of the drawn ink, no line across a column gap, the lines of a text row
// in reading order; and the stage's answers for the size query, a cancel and pages it refuses.

#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/layout/DocumentAnalysis.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Draws text on a page, runs the line finder over it and compares the boxes found with the ink
// boxes the drawing reported, after trimming specks that the finder would refuse. Page tests go
// through findLines, which asks for the pool size and then runs the search; the stage's own tests
// call the finder directly, because they need answers other than 0. The engine state is shared by
// all tests in the process, so each test or its fixture resets it before the finder runs.
constexpr uint16_t kEnglish = 5;
constexpr uint16_t kArabic = 28;

struct Found {
    int32_t answer = 0;
    std::vector<LineBoxRecord> boxes;
};

// The finder is called twice: with null storage it only answers how many bytes it needs, and with
// storage of that size it searches. Boxes are copied out only when the answer is 0, so a failed
// run leaves the list empty and a test that checks the number of boxes also catches the failure.
// maxLines must not exceed 512, the number of records allocated here.
Found findLines(BitmapPTR image, uint16_t mode = kEnglish, int maxLines = 512)
{
    Found found;
    LineFinder& finder = LineFindingStage();
    int count = 0;
    std::vector<LineBoxRecord> boxes(512);
    const int32_t bytes = finder.getLineSkew(image, nullptr, 16, &count, boxes.data(), maxLines, mode, false);
    EXPECT_EQ(bytes, kLinePoolBytes);
    // The pool is zeroed for every call, so nothing carries over from one search to the next.
    void* storage = std::calloc(1, static_cast<size_t>(bytes));
    found.answer = finder.getLineSkew(image, storage, 16, &count, boxes.data(), maxLines, mode, false);
    std::free(storage);
    if (found.answer == 0)
        found.boxes.assign(boxes.begin(), boxes.begin() + count);
    return found;
}

// All four edges must agree within 2 pixels, the limit included: a left edge of 20 matches 22 but
// not 23. One edge further off is enough to refuse the pair.
bool near(const LineBoxRecord& a, const LineBoxRecord& b)
{
    return std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2 && std::abs(a.right - b.right) <= 2
        && std::abs(a.bottom - b.bottom) <= 2;
}

std::string describe(const LineBoxRecord& box)
{
    return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ","
        + std::to_string(box.bottom) + ")";
}

// The drawn line's ink without its specks (pieces of one to three pixels, which the labelling
// refuses; small print breaks up into a few).
LineBoxRecord withoutSpecks(const BitmapPTR& page, const LineBoxRecord& ink)
{
    // Box edges are inclusive, so a box from column 20 to column 29 is 10 wide.
    const int32_t width = ink.right - ink.left + 1, height = ink.bottom - ink.top + 1;
    const int64_t stride = dibStride(page.header->width, 1);
    std::vector<uint8_t> black(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up: page row 0 is the last row of the block, hence height - 1 -
        // row.
        const uint8_t* bits = page.bits + (page.header->height - 1 - (ink.top + y)) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t px = ink.left + x;
            // One bit per pixel, highest bit first, and a clear bit is black. Column 10, for
            // example, is byte 1 with mask 0x20.
            black[static_cast<size_t>(y * width + x)] = (bits[px / 8] & (0x80 >> (px % 8))) == 0 ? 1 : 0;
        }
    }
    // An inverted box, so the first piece kept sets all four edges through min and max. It comes
    // back unchanged when every piece is a speck, and then matches no box on the page.
    LineBoxRecord kept {INT32_MAX, INT32_MAX, -1, -1};
    std::vector<int32_t> stack;
    for (int32_t start = 0; start < width * height; ++start) {
        if (black[static_cast<size_t>(start)] == 0)
            continue;
        LineBoxRecord piece {INT32_MAX, INT32_MAX, -1, -1};
        int32_t pixels = 0;
        // A pixel is cleared when it is pushed, not when it is popped. Otherwise several
        // neighbours could push the same pixel and the count that decides whether the piece is a
        // speck would come out too high.
        black[static_cast<size_t>(start)] = 0;
        stack.push_back(start);
        while (!stack.empty()) {
            const int32_t at = stack.back();
            stack.pop_back();
            const int32_t x = at % width, y = at / width;
            ++pixels;
            piece = {
                std::min(piece.left, x), std::min(piece.top, y), std::max(piece.right, x), std::max(piece.bottom, y)};
            // Diagonal neighbours belong to the piece as well. The centre needs no test of its
            // own, since it has already been cleared.
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height
                        || black[static_cast<size_t>(ny * width + nx)] == 0)
                        continue;
                    black[static_cast<size_t>(ny * width + nx)] = 0;
                    stack.push_back(ny * width + nx);
                }
        }
        if (pixels < 4)
            continue;
        // The piece was measured inside the cut-out, so the ink box's corner is added to get back
        // to page coordinates.
        kept = {std::min(kept.left, ink.left + piece.left), std::min(kept.top, ink.top + piece.top),
            std::max(kept.right, ink.left + piece.right), std::max(kept.bottom, ink.top + piece.bottom)};
    }
    return kept;
}

std::vector<LineBoxRecord> withoutSpecks(const BitmapPTR& page, const std::vector<LineBoxRecord>& lines)
{
    std::vector<LineBoxRecord> kept;
    for (const LineBoxRecord& line : lines)
        kept.push_back(withoutSpecks(page, line));
    return kept;
}

// Each drawn line has exactly one found box within 2 pixels, and nothing else was found.
void expectEveryLineOnce(const std::vector<LineBoxRecord>& drawn, const std::vector<LineBoxRecord>& found)
{
    // Equal counts alone would let one missed line hide behind one false line, so matches are
    // checked from both sides. The second loop also names the box that belongs to no drawn line.
    EXPECT_EQ(found.size(), drawn.size());
    for (const LineBoxRecord& line : drawn) {
        int matches = 0;
        for (const LineBoxRecord& box : found)
            matches += near(line, box) ? 1 : 0;
        EXPECT_EQ(matches, 1) << "drawn line " << describe(line);
    }
    for (const LineBoxRecord& box : found) {
        bool drawnHere = false;
        for (const LineBoxRecord& line : drawn)
            drawnHere = drawnHere || near(line, box);
        EXPECT_TRUE(drawnHere) << "found line " << describe(box);
    }
}

const std::u32string kParagraph[] = {
    U"The quick brown fox jumps over",
    U"the lazy dog; pack my box with",
    U"five dozen liquor jugs, quietly.",
    U"Sphinx of black quartz, judge it!",
};

class LineFindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face = OpenHeldOutFont();
        SKIP_UNLESS_INSTALLED(m_face != nullptr, "fonts-liberation2");
        ocrEngineState().reset();
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(LineFindingTest, OneColumnAtEverySize)
{
    for (const int size : {8, 12, 20, 40}) {
        SCOPED_TRACE("size " + std::to_string(size));
        TextPage page(*m_face, 40 + 22 * size, 40 + 8 * size);
        // The pitch grows with the size: 14 rows at size 8, 62 at size 40.
        for (int i = 0; i < 4; ++i)
            page.addText(kParagraph[i], size, 20, 20 + i * (3 * size / 2 + 2));
        const Found found = findLines(page.image());
        ASSERT_EQ(found.answer, 0);
        expectEveryLineOnce(withoutSpecks(page.image(), page.lines()), found.boxes);
        // Strictly increasing tops prove the order, which the matching above ignores.
        for (size_t i = 1; i < found.boxes.size(); ++i)
            EXPECT_LT(found.boxes[i - 1].top, found.boxes[i].top);
    }
}

TEST_F(LineFindingTest, TwoColumnsUnderAHeadingWithACaption)
{
    constexpr int kSize = 20;
    TextPage page(*m_face, 1200, 500);
    page.addText(U"A Heading Across Both Columns", 32, 300, 20);
    for (int i = 0; i < 4; ++i) {
        page.addText(kParagraph[i], kSize, 20, 90 + i * 32);
        // The right column takes the paragraph backwards, so with four lines no text row holds the
        // same words twice.
        page.addText(kParagraph[3 - i], kSize, 620, 90 + i * 32);
    }
    page.addText(U"Figure 1: a caption under the columns", 14, 20, 260);
    const Found found = findLines(page.image());
    ASSERT_EQ(found.answer, 0);
    expectEveryLineOnce(withoutSpecks(page.image(), page.lines()), found.boxes);
    // Columns 580 to 620 lie in the gap before the right column, so a box reaching over both ends
    // has joined the two. The heading does cross the gap and is let through by its top, which lies
    // above row 60.
    for (const LineBoxRecord& box : found.boxes)
        EXPECT_FALSE(box.left < 580 && box.right > 620 && box.top > 60) << describe(box) << " spans the columns";
}

TEST_F(LineFindingTest, ASkewedParagraphKeepsItsLines)
{
    TextPage page(*m_face, 900, 400);
    // The pitch is 50 rows here, against 32 for the level columns of the same size, to leave room
    // for the climb of each line.
    for (int i = 0; i < 4; ++i)
        page.addText(kParagraph[i], 20, 20, 60 + i * 50, 2.0);
    const Found found = findLines(page.image());
    ASSERT_EQ(found.answer, 0);
    expectEveryLineOnce(withoutSpecks(page.image(), page.lines()), found.boxes);
}

TEST_F(LineFindingTest, LinesOfOneTextRowComeInReadingOrder)
{
    // The right line stands 3 rows higher, so the rows' own order puts it first.
    TextPage page(*m_face, 900, 120);
    const LineBoxRecord left = page.addText(U"left words", 20, 20, 40);
    const LineBoxRecord right = page.addText(U"right words", 20, 500, 37);
    Found found = findLines(page.image());
    ASSERT_EQ(found.answer, 0);
    ASSERT_EQ(found.boxes.size(), 2u);
    EXPECT_TRUE(near(found.boxes[0], left));
    EXPECT_TRUE(near(found.boxes[1], right));

    // The same page in the other reading direction: only the mode changes, and the right line must
    // now come first. The answer needs no check of its own, because a failure would leave no
    // boxes.
    found = findLines(page.image(), kArabic);
    ASSERT_EQ(found.boxes.size(), 2u);
    EXPECT_TRUE(near(found.boxes[0], right));
}

// The hamza under the alef of "to" stands apart below its line, less than a third as tall as the
// line; the two dots over a taa marbuta clear its bowl by their own height, and those under the final
// yeh of "in" hang half again as far below its tail: at every size, up to those a page reaches after its scaling,
// each stays in the line rather than make a line of its own.
TEST(ArabicLineFinding, MarksApartFromTheirLettersStayInTheirLine)
{
    const std::unique_ptr<FontFace> face = FontFace::open("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf");
    SKIP_UNLESS_INSTALLED(face != nullptr, "fonts-noto-core");
    ocrEngineState().reset();
    for (const int size : {46, 52, 58, 64, 70, 76, 84, 92, 100}) {
        TextPage page(*face, 20 * size, 4 * size);
        // The words hold the three letters in question: U+0625 with its hamza below, U+0629 with
        // two dots above and U+064A with two dots below. A mark split off as a line of its own
        // would raise the count above 1.
        page.addText(U"\u0630\u0647\u0628 \u0627\u0644\u0648\u0644\u062F \u0625\u0644\u0649 "
                     U"\u0627\u0644\u0645\u062F\u0631\u0633\u0629 \u0641\u064A \u0627\u0644\u0645\u0633\u0627\u0621",
            size, size, size);
        const Found found = findLines(page.image(), kArabic);
        ASSERT_EQ(found.answer, 0);
        EXPECT_EQ(found.boxes.size(), 1u) << size << " px";
    }
}

TEST_F(LineFindingTest, FewerRecordsThanLinesWritesExactlyThatMany)
{
    TextPage page(*m_face, 600, 200);
    for (int i = 0; i < 3; ++i)
        page.addText(kParagraph[i], 16, 20, 20 + 30 * i);
    // Running out of records is no error: the answer stays 0 and the count is cut to 2.
    const Found found = findLines(page.image(), kEnglish, 2);
    ASSERT_EQ(found.answer, 0);
    EXPECT_EQ(found.boxes.size(), 2u);
}

// Document analysis on the found lines: the heading, then the left column, then the right one.
TEST_F(LineFindingTest, DocumentAnalysisReadsTheHeadingThenEachColumn)
{
    // The analysis is given no finder as an argument, so the stage is entered in the engine state
    // first. This has to follow the reset in SetUp.
    ocrEngineState().values.lineFinder = &LineFindingStage();
    TextPage page(*m_face, 1500, 700);
    const LineBoxRecord heading = page.addText(U"A Heading Across Both Columns", 40, 300, 20);
    LineBoxRecord firstOf[2] {};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i) {
            // The second column starts one line further into the paragraph, so the columns differ
            // row by row.
            const LineBoxRecord line = page.addText(kParagraph[(c + i) % 4], 24, 20 + 700 * c, 140 + i * 36);
            if (i == 0)
                firstOf[c] = line;
        }
    DaResult result;
    ASSERT_EQ(DaAnalysis_Conn(page.image(), &result, 1, kEnglish), 0);
    ASSERT_EQ(result.blockCount, 3);
    const LineBoxRecord starts[] = {heading, firstOf[0], firstOf[1]};
    for (int b = 0; b < 3; ++b) {
        // Only the left and top edges are compared, since a column's block reaches further down
        // than its first line.
        EXPECT_NEAR(result.blocks[b].left, starts[b].left, 2) << "block " << b;
        EXPECT_NEAR(result.blocks[b].top, starts[b].top, 2) << "block " << b;
    }
    DaFreeResult(&result);
}

TEST(LineFindingStage, AnswersForPagesItCannotRead)
{
    ocrEngineState().reset();
    LineFinder& finder = LineFindingStage();
    int count = -1;
    LineBoxRecord box {};

    // The size query looks at no pixel; a pending cancel is answered and consumed.
    EXPECT_EQ(finder.getLineSkew(BitmapPTR {}, nullptr, 16, &count, &box, 1, kEnglish, false), kLinePoolBytes);
    EXPECT_EQ(GetLine_Skew(BitmapPTR {}, nullptr, 16, &count, &box, 1, kEnglish), kLinePoolBytes);
    // The block analysis of the CJK modes wants the image even for the size query.
    EXPECT_EQ(GetLine_SkewEx(BitmapPTR {}, nullptr, 16, &count, &box, 1, 4, 1), -1);
    // The first call after the request answers -6 and uses the request up, so the same call then
    // gives the pool size again.
    OcrRequestCancel();
    EXPECT_EQ(finder.getLineSkew(BitmapPTR {}, nullptr, 16, &count, &box, 1, kEnglish, false), -6);
    EXPECT_EQ(finder.getLineSkew(BitmapPTR {}, nullptr, 16, &count, &box, 1, kEnglish, false), kLinePoolBytes);

    // Real storage from here on, so that the calls get past the size query and look at the image.
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    BitmapPTR grey {};
    ASSERT_EQ(AllocDib(grey, 10, 10, 8, 0, 0), 1);
    EXPECT_EQ(finder.getLineSkew(grey, storage.data(), 16, &count, &box, 1, kEnglish, false), -12);
    ReleaseBitmapPtrBlock(&grey);

    BitmapPTR page {};
    ASSERT_EQ(AllocDib(page, 64, 32, 1, 0, 0), 1);
    struct Header {
        const char* what;
        int32_t width, height;
        uint32_t sizeImage;
    };
    // The block stays as allocated for 64 x 32 pixels, 8 bytes a row and 256 in all; only the
    // header lies about it. The last case would need 8 x 32000 = 256000 bytes.
    const Header refused[] = {
        {"top-down rows", 64, -32, 256},
        {"no width", 0, 32, 256},
        {"too wide", 40000, 32, 256},
        {"pixels beyond the block", 64, 32000, 256},
    };
    for (const Header& bad : refused) {
        SCOPED_TRACE(bad.what);
        page.header->width = bad.width;
        page.header->height = bad.height;
        page.header->sizeImage = bad.sizeImage;
        EXPECT_EQ(finder.getLineSkew(page, storage.data(), 16, &count, &box, 1, kEnglish, false), -1);
    }
    // The true header goes back before the page is read, so that the blank page is refused for
    // nothing left over from the loop.
    page.header->width = 64;
    page.header->height = 32;
    page.header->sizeImage = 256;
    // A blank page has no line.
    std::fill_n(page.bits, 256, uint8_t {0xFF});
    EXPECT_EQ(finder.getLineSkew(page, storage.data(), 16, &count, &box, 1, kEnglish, false), 0);
    EXPECT_EQ(count, 0);
    ReleaseBitmapPtrBlock(&page);
}

TEST(LineFindingStage, ReadsClutteredPagesInEveryScriptWithoutFault)
{
    // Pages of random blots, strokes, bars and specks: every road (Latin, Arabic, Thai, Hindi, each
    // also when lines are found again for re-segmentation) answers 0 with boxes on the page.
    ocrEngineState().reset();
    LineFinder& finder = LineFindingStage();
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    std::vector<LineBoxRecord> boxes(512);
    // A fixed seed draws the same pages on every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t below) {
        // Unsigned arithmetic wraps by definition. The low 8 bits are dropped because in a
        // generator of this kind they repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(below));
    };
    for (int round = 0; round < 6; ++round) {
        BitmapPTR page {};
        const int32_t width = 300 + 100 * round, height = 200 + 60 * round;
        ASSERT_EQ(AllocDib(page, width, height, 1, 0, 0), 1);
        const int64_t stride = dibStride(width, 1);
        std::fill_n(page.bits, stride * height, uint8_t {0xFF});
        for (int blot = 0; blot < 150 + 60 * round; ++blot) {
            // Every seventh blot may be up to 120 wide and every fifth up to 90 high, which gives
            // bars and strokes among the small pieces. Width is drawn before height, an order the
            // pages depend on.
            const int32_t w = 1 + next(blot % 7 == 0 ? 120 : 25), h = 1 + next(blot % 5 == 0 ? 90 : 25);
            const int32_t x0 = next(width), y0 = next(height);
            // Blots are cut at the page's edges, as writing past them would leave the row or the
            // block. Every third blot misses the pixels where x + y divides by 4, which hatches it
            // diagonally.
            for (int32_t y = y0; y < std::min(height, y0 + h); ++y)
                for (int32_t x = x0; x < std::min(width, x0 + w); ++x)
                    if (blot % 3 != 0 || (x + y) % 4 != 0)
                        page.bits[(height - 1 - y) * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
        for (const uint16_t mode : {kEnglish, kArabic, uint16_t {32}, uint16_t {33}})
            for (const bool resegment : {false, true}) {
                SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
                // Starts at -1, so a run that never writes the count fails the check below.
                int count = -1;
                // Storage and boxes are not cleared between runs, so each run starts on what the
                // one before left there.
                ASSERT_EQ(finder.getLineSkew(page, storage.data(), 16, &count, boxes.data(), 512, mode, resegment), 0);
                ASSERT_GE(count, 0);
                for (int i = 0; i < count; ++i) {
                    const LineBoxRecord& b = boxes[static_cast<size_t>(i)];
                    // Edges are inclusive, so right and bottom must stay below width and height,
                    // and a box of a single pixel is valid.
                    EXPECT_TRUE(b.left >= 0 && b.left <= b.right && b.right < width && b.top >= 0 && b.top <= b.bottom
                        && b.bottom < height)
                        << describe(b);
                }
            }
        ReleaseBitmapPtrBlock(&page);
    }
}

} // namespace
