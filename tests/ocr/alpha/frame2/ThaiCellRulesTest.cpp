// The Thai candidate rules that settle letter pairs the features confuse by the cell's shape, and
// the module's single-character reading.

#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

// A cell bitmap of text art ('#' ink, top row first), stored from its lower row.
struct ArtCell {
    // Owns the bytes that the cell points to, so the cell may be used only while this object
    // lives.
    std::vector<uint8_t> pixels;
    // Copying this cell copies only the pointer to the pixels. Copying a whole ArtCell would
    // likewise leave the new cell pointing at the old object's bytes.
    ThaiCell cell;

    // The width comes from the first row, so there must be at least one row and no later row may
    // be shorter than it.
    ArtCell(std::initializer_list<const char*> rows)
    {
        const auto h = static_cast<int32_t>(rows.size());
        const auto w = static_cast<int32_t>(std::strlen(*rows.begin()));
        pixels.assign(static_cast<size_t>(w * h), 255);
        // The text runs from the top down but storage starts at the bottom. In a cell of 12 rows
        // and 10 columns, the first text row lands in bytes 110 to 119.
        int32_t y = h - 1;
        for (const char* row : rows) {
            for (int32_t x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y * w + x)] = row[x] == '#' ? 0 : 255;
            --y;
        }
        // Built last, once the vector has its final size, because resizing it later could move the
        // bytes away from the stored pointer.
        cell = ThaiCell {static_cast<int16_t>(w), static_cast<int16_t>(h), kThaiAllClasses, pixels.data()};
    }
};

// Keeps the candidates in the order given, so the first pair is the best reading. Nothing is
// sorted, and the count is expected to start at 0 in a fresh block.
CellCandidateBlock record(std::initializer_list<std::pair<char16_t, uint16_t>> candidates)
{
    CellCandidateBlock r;
    for (const auto& [code, distance] : candidates) {
        r.candidates[r.count] = cls(code);
        r.distances[r.count] = distance;
        ++r.count;
    }
    return r;
}

const ArtCell& capitalR()
{
    // Static, so that the address taken in the case table and the pixel pointer inside stay valid
    // after the function returns.
    static const ArtCell art({
        "#########.",
        "#.......#.",
        "#........#",
        "#........#",
        "#.......#.",
        "########..",
        "#...#.....",
        "#....#....",
        "#.....#...",
        "#......#..",
        "#.......#.",
        "#........#",
    });
    return art;
}

const ArtCell& capitalH()
{
    // The top row has ink only in its two outer columns, where the R has a bar over nine of ten.
    // That is the difference the A and H cases turn on.
    static const ArtCell art({
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "##########",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
    });
    return art;
}

const ArtCell& ring()
{
    static const ArtCell art({
        "..####..",
        ".#....#.",
        "#......#",
        "#......#",
        "#......#",
        "#......#",
        ".#....#.",
        "..####..",
    });
    return art;
}

const ArtCell& tailedRing()
{
    // Differs from the plain ring only in the lower right, where a stroke runs down from inside
    // the ring and the bottom row reaches the last column.
    static const ArtCell art({
        "..####..",
        ".#....#.",
        "#......#",
        "#......#",
        "#......#",
        "#....#.#",
        ".#....##",
        "..######",
    });
    return art;
}

const ArtCell& capitalE()
{
    static const ArtCell art({"######", "#.....", "#.....", "#.....", "#.....", "#####.", "#.....", "#.....", "#.....",
        "#.....", "#.....", "######"});
    return art;
}

const ArtCell& capitalF()
{
    // The same as the E except for the bottom row, which has one ink pixel instead of six.
    static const ArtCell art({"######", "#.....", "#.....", "#.....", "#.....", "#####.", "#.....", "#.....", "#.....",
        "#.....", "#.....", "#....."});
    return art;
}

// A normalised grid whose right half holds the given ink above and below its middle row.
NormalisedCharImage rightHalfInk(int upper, int lower)
{
    NormalisedCharImage grid {};
    // Fills rows of 32 pixels from column 32 on. An upper count of 100 gives three full rows and 4
    // pixels in the fourth. Counts above 1024 would spill past row 31 into the lower half.
    for (int i = 0; i < upper; ++i)
        grid.pixels[i / 32][32 + i % 32] = 1;
    for (int i = 0; i < lower; ++i)
        grid.pixels[32 + i / 32][32 + i % 32] = 1;
    return grid;
}

TEST(ThaiCandidateRules, LetterPairsAreSettledByTheCellsShape)
{
    // Used wherever the cell's art and the distances are to decide. Only the three G cases bring a
    // grid with ink.
    const NormalisedCharImage blank {};
    struct Case {
        const char* what;
        const ArtCell* art;
        NormalisedCharImage grid;
        CellCandidateBlock in;
        char16_t best;
    };
    // Neighbouring cases vary one input at a time where they can. The A cases first change the
    // art, then only the distance of R from 1200 to 1400. H at 1800 stays although its R is
    // relatively closer than in the case that moves, so the distance of H itself counts as well.
    const Case cases[] = {
        {"A with a top bar is R", &capitalR(), blank, record({{u'A', 1000}, {u'R', 1200}}), u'R'},
        {"A without one stays", &capitalH(), blank, record({{u'A', 1000}, {u'R', 1200}}), u'A'},
        {"A with R too far stays", &capitalR(), blank, record({{u'A', 1000}, {u'R', 1400}}), u'A'},
        {"H closed at the top is R", &capitalR(), blank, record({{u'H', 2000}, {u'R', 2500}}), u'R'},
        {"H open at the top stays", &capitalH(), blank, record({{u'H', 2000}, {u'R', 2500}}), u'H'},
        {"H read surely stays", &capitalR(), blank, record({{u'H', 1800}, {u'R', 2000}}), u'H'},
        {"G with little more ink low is C", &ring(), rightHalfInk(100, 110),
            record({{u'G', 1000}, {u'C', 1100}, {u'c', 1200}}), u'C'},
        {"G with much more ink low stays", &ring(), rightHalfInk(100, 150),
            record({{u'G', 1000}, {u'C', 1100}, {u'c', 1200}}), u'G'},
        {"G with only c close stays", &ring(), rightHalfInk(100, 110), record({{u'G', 1000}, {u'c', 1100}}), u'G'},
        {"Q as a plain ring is O", &ring(), blank, record({{u'Q', 1000}, {u'O', 1100}}), u'O'},
        {"Q with its tail stays", &tailedRing(), blank, record({{u'Q', 1000}, {u'O', 1100}}), u'Q'},
        {"F on a foot bar is E", &capitalE(), blank, record({{u'F', 1500}, {u'E', 1600}}), u'E'},
        {"F without one stays", &capitalF(), blank, record({{u'F', 1500}, {u'E', 1600}}), u'F'},
        {"F with a far E stays", &capitalE(), blank, record({{u'F', 1700}, {u'E', 2200}}), u'F'},
        {"T on a tall narrow cell before sara o", &capitalF(), blank, record({{u'T', 1000}, {u'\u0E42', 1500}}),
            u'\u0E42'},
    };
    for (const Case& c : cases) {
        // The rules change the record in place, so each case works on a copy of its input.
        CellCandidateBlock r = c.in;
        // Copied so that the width can be changed for one case without touching the shared art.
        // The pixels are still those of the art.
        ThaiCell cell = c.art->cell;
        // The expected answer doubles as the mark of the one case that needs a narrower cell. The
        // art's 72 bytes still cover the 60 pixels of 12 rows by 5 columns.
        if (c.best == u'\u0E42')
            cell.width = 5; // twelve rows over five columns
        ApplyThaiCandidateRules(c.grid, cell, r);
        EXPECT_EQ(r.candidates[0], cls(c.best)) << c.what;
    }
    // The promoted "C" takes a distance just below the "G" it replaced.
    CellCandidateBlock g = record({{u'G', 1000}, {u'C', 1100}});
    ApplyThaiCandidateRules(rightHalfInk(100, 110), ring().cell, g);
    // One less than the 1000 of the G. Had the C kept its own 1100, the best entry would carry a
    // larger distance than the one it displaced.
    EXPECT_EQ(g.distances[0], 999);
}

// The single-character operation reads a drawn letter of a held-out face into the counted form; a
// buffer too small for the answer gets 0, as does an image that is not 1-bit.
// Ko kai drawn in the held-out Norasi at the size; an empty cell when the face is missing.
GlyphCell norasiKoKai(int size)
{
    GlyphCell glyph;
    const std::unique_ptr<FontFace> face = FontFace::open("/usr/share/fonts/truetype/tlwg/Norasi.ttf");
    RenderStyle style;
    style.pixelSize = size;
    // Either failure resets the glyph, so a width of 0 is the one sign of failure that callers
    // have to check.
    if (face == nullptr || !face->renderCell(std::u16string(u"\u0E01"), style, glyph))
        glyph = GlyphCell {};
    return glyph;
}

TEST(ThaiSingleCharacter, ReadsALetterIntoTheCountedForm)
{
    ASSERT_TRUE(thaiModule().hasClassifierData());
    const GlyphCell glyph = norasiKoKai(48);
    ASSERT_GT(glyph.width, 0) << "fonts-tlwg-norasi-ttf";
    const std::unique_ptr<LineImage> image = LineImage::fromCell(glyph.width, glyph.height, glyph.pixels.data());
    // The fill value makes an unwritten word show: 0xEEEE left in the first word would break its
    // upper limit of 10.
    std::vector<uint16_t> output(128, 0xEEEE);
    ASSERT_EQ(thaiModule().recognizeChar(output, image->bitmap), 1);
    EXPECT_GE(output[0], 1);
    EXPECT_LE(output[0], 10);
    EXPECT_EQ(output[1], 1);
    // The code follows two leading words: a count from 1 to 10, and a 1 for this one-code answer.
    EXPECT_EQ(output[2], 0x0E01);
    // Three words would hold just the part of the answer checked above, yet the call must refuse
    // them.
    std::vector<uint16_t> small(3);
    EXPECT_EQ(thaiModule().recognizeChar(small, image->bitmap), 0);
    LineImage gray(4, 4);
    gray.bitmap.header->bitCount = 8;
    EXPECT_EQ(thaiModule().recognizeChar(output, gray.bitmap), 0);
    // Set back before the image goes out of scope, so that its cleanup runs on a 1-bit header.
    gray.bitmap.header->bitCount = 1;
}

TEST(ThaiSingleCharacter, ACellImageOfNoNodeIsReadAsANodeWouldBe)
{
    ThaiWorkPair pair;
    ASSERT_TRUE(thaiModule().createWorkObject(pair));
    const GlyphCell glyph = norasiKoKai(32);
    ASSERT_GT(glyph.width, 0) << "fonts-tlwg-norasi-ttf";
    // Edges are inclusive, hence the - 1. The casts are there because brace initialisation does
    // not allow an int to be narrowed.
    const LineBox box {0, static_cast<int16_t>(glyph.height - 1), static_cast<int16_t>(glyph.width - 1), 0};
    // Inside this test the name hides the record() helper above.
    CellCandidateBlock record;
    ASSERT_TRUE(RecognizeCellImage(pair, glyph.pixels.data(), box, record, glyph.width, glyph.height, 1));
    // The reading keeps at least one alternative beside the best candidate.
    EXPECT_GE(record.count, 2);
    EXPECT_EQ(record.candidates[0], cls(u'\u0E01'));
    // Nothing to read: no bitmap, or an empty box.
    EXPECT_FALSE(RecognizeCellImage(pair, nullptr, box, record, glyph.width, glyph.height, 1));
    // The right edge lies one column before the left one, so the width is 4 - 5 + 1 = 0. The
    // pixels passed are real, which leaves the box as the only reason to refuse.
    EXPECT_FALSE(RecognizeCellImage(pair, glyph.pixels.data(), LineBox {5, 3, 4, 3}, record, 20, 20, 1));
}

TEST(ThaiSingleCharacter, ACellReadAgainTakesTheReadingKeptForItsPixels)
{
    ThaiWorkPair pair;
    ASSERT_TRUE(thaiModule().createWorkObject(pair));
    const GlyphCell glyph = norasiKoKai(32);
    ASSERT_GT(glyph.width, 0) << "fonts-tlwg-norasi-ttf";
    const LineBox box {0, static_cast<int16_t>(glyph.height - 1), static_cast<int16_t>(glyph.width - 1), 0};
    CellCandidateBlock first;
    ASSERT_TRUE(RecognizeCellImage(pair, glyph.pixels.data(), box, first, glyph.width, glyph.height, 1));
    // The same pixels further along the line: the kept reading, whole.
    LineBox moved = box;
    // Both edges move by the same 40 columns, so the size is unchanged and only the position
    // differs.
    moved.left = static_cast<int16_t>(moved.left + 40);
    moved.right = static_cast<int16_t>(moved.right + 40);
    CellCandidateBlock again;
    ASSERT_TRUE(RecognizeCellImage(pair, glyph.pixels.data(), moved, again, glyph.width, glyph.height, 1));
    // Still one entry after two calls: position is not part of what identifies a kept reading.
    EXPECT_EQ(pair.readings.size(), 1U);
    EXPECT_EQ(again.count, first.count);
    EXPECT_TRUE(std::equal(first.candidates, first.candidates + first.count, again.candidates));
    EXPECT_TRUE(std::equal(first.distances, first.distances + first.count, again.distances));
    // Another class value, or one pixel more, is another cell.
    ASSERT_TRUE(RecognizeCellImage(pair, glyph.pixels.data(), box, again, glyph.width, glyph.height, 7));
    EXPECT_EQ(pair.readings.size(), 2U);
    std::vector<uint8_t> flipped = glyph.pixels;
    // Turns one corner pixel from ink to paper or back, in a copy, so the box and the class value
    // match the first call and only this byte differs.
    flipped.front() = flipped.front() == 0 ? 255 : 0;
    ASSERT_TRUE(RecognizeCellImage(pair, flipped.data(), box, again, glyph.width, glyph.height, 1));
    // Each differing cell adds an entry beside the earlier ones instead of replacing them.
    EXPECT_EQ(pair.readings.size(), 3U);
}

} // namespace
