// The English module's segmentation of one cell into a word, over words drawn touching in the
// held-out faces, read by the English classifier against a word file made by the builder.

#include "ocr/alpha/frame2/english/WordSegmentation.h"
#include "tests/ocr/alpha/frame2/DrawnCellLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>
#include <vector>

namespace {

const BuiltWordFile& wordFile()
{
    static const BuiltWordFile file({"modern", "corner", "this"});
    return file;
}

// The word drawn as one cell: the columns where each letter starts after the first.
struct DrawnCell {
    DrawnCellLine line;
    LineNode* cell = nullptr;
    std::vector<int32_t> letterEdges;

    DrawnCell(FontFace& face, int size, std::u32string_view word)
        : line(wordFile(), face, size)
    {
        RenderStyle style;
        style.pixelSize = size;
        int32_t x = 0;
        for (size_t i = 0; i + 1 < word.size(); ++i) {
            GlyphCell g;
            EXPECT_TRUE(face.renderCell(word[i], style, g));
            x += g.width;
            letterEdges.push_back(x);
        }
        EXPECT_TRUE(line.set.add(word, 0));
        cell = line.set.line().line->firstChild;
        for (int32_t& edge : letterEdges)
            edge += cell->box.left;
    }
};

std::string segment(DrawnCell& d, const std::vector<int32_t>& cuts)
{
    EXPECT_TRUE(d.line.read());
    EXPECT_EQ(SegmentCellIntoWord(d.line.pass, d.cell, cuts, d.line.pass.Wc, d.line.pass.Hc), 1);
    return d.line.text();
}

// The cuts between the letters, and one more through the middle of each letter wider than six
// columns.
std::vector<int32_t> cutsThroughLetters(const DrawnCell& d)
{
    std::vector<int32_t> cuts;
    int32_t start = d.cell->box.left;
    for (const int32_t edge : d.letterEdges) {
        if (edge - start > 6)
            cuts.push_back((start + edge) / 2);
        cuts.push_back(edge);
        start = edge;
    }
    return cuts;
}

std::string folded(std::string text)
{
    // An "o" or "s" alone cannot be told from its capital; the line's geometry settles that later.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Cut between the letters and through the wide ones: the cheapest pieces read "comer", "modem" or
// "co'-ner", and the dictionary puts the letters together again.
TEST(WordSegmentation, ACellCutThroughItsLettersReadsAsTheWord)
{
    struct Case {
        size_t face; // Sans, Serif, Mono
        int size;
        std::u32string_view word;
    };
    for (const Case& c : {Case {1, 20, U"corner"}, Case {1, 20, U"modern"}, Case {1, 20, U"this"},
             Case {2, 20, U"corner"}, Case {2, 32, U"modern"}, Case {0, 32, U"modern"}}) {
        std::unique_ptr<FontFace> face = heldOutFace(c.face);
        ASSERT_NE(face, nullptr) << "fonts-liberation2";
        DrawnCell d(*face, c.size, c.word);
        EXPECT_EQ(folded(segment(d, cutsThroughLetters(d))), std::string(c.word.begin(), c.word.end()))
            << "face " << c.face << " at " << c.size << " px";
    }
    std::unique_ptr<FontFace> serif = heldOutFace(1);
    DrawnCell withoutWords(*serif, 20, U"corner");
    withoutWords.line.dictionary = WordDictionary {};
    EXPECT_EQ(folded(segment(withoutWords, cutsThroughLetters(withoutWords))), "comer");
}

// Without a dictionary word among the readings, the forms of numbers: an amount and a time.
TEST(WordSegmentation, AnAmountAndATimeReadAsDrawn)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    for (const std::u32string_view word : {U"$25", U"9pm"}) {
        DrawnCell d(*face, 32, word);
        EXPECT_EQ(segment(d, d.letterEdges), std::string(word.begin(), word.end()));
    }
}

// A cell cut at every column holds far more pieces than a fixed lattice of 80 would: every span is
// read and the cell is rebuilt into cells of at most four pieces.
TEST(WordSegmentation, TheLatticeHoldsAsManyPiecesAsTheCellIsCutInto)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    DrawnCell d(*face, 48, U"modern");
    std::vector<int32_t> cuts(static_cast<size_t>(d.cell->box.width() - 1));
    std::iota(cuts.begin(), cuts.end(), d.cell->box.left + 1);
    ASSERT_GT(cuts.size(), 100U);
    const std::string read = segment(d, cuts);
    EXPECT_GE(read.size() * kLongestSpan, cuts.size() + 1);
    for (const LineNode* c = d.line.set.line().line->firstChild; c != nullptr; c = c->next)
        EXPECT_LE(c->box.width(), 4);
}

// Cuts that do not rise or lie outside the cell, and a cell without its bitmap, give nothing and
// leave the cell whole.
TEST(WordSegmentation, BadCutsLeaveTheCellAsItWas)
{
    std::unique_ptr<FontFace> face = heldOutFace(0);
    ASSERT_NE(face, nullptr) << "fonts-liberation2";
    DrawnCell d(*face, 32, U"this");
    ASSERT_TRUE(d.line.read());
    const LineBox box = d.cell->box;
    const int32_t l = box.left;
    const int32_t r = box.right;
    const std::vector<std::vector<int32_t>> bad = {{l + 9, l + 5}, {l + 5, l + 5}, {l}, {r + 1}, {l - 3}};
    for (const std::vector<int32_t>& cuts : bad)
        EXPECT_EQ(SegmentCellIntoWord(d.line.pass, d.cell, cuts, d.line.pass.Wc, d.line.pass.Hc), 0);
    uint8_t* bitmap = d.cell->cellBitmap;
    d.cell->cellBitmap = nullptr;
    EXPECT_EQ(SegmentCellIntoWord(d.line.pass, d.cell, d.letterEdges, d.line.pass.Wc, d.line.pass.Hc), 0);
    d.cell->cellBitmap = bitmap;
    EXPECT_EQ(d.line.set.line().line->firstChild, d.cell);
    EXPECT_EQ(d.cell->next, nullptr);
    EXPECT_EQ(d.cell->box.left, box.left);
    EXPECT_EQ(d.cell->box.right, box.right);
}

} // namespace
