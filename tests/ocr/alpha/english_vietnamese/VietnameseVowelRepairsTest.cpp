// The vowel repairs after the joining passes: the two symmetry tests and the o-against-a choice on
// drawn cells, and a mark beside a circumflex vowel joined to it and read again by the module's
// classifier.

#include "ocr/alpha/english_vietnamese/VietnameseVowelRepairs.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/western/HeldOutCellsTest.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bottom row last; the bottom quarter of the body is the bowl band.
const std::initializer_list<const char*> kA = {
    ".######.",
    ".......#",
    ".......#",
    ".######.",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#.....##",
    ".#####.#",
};
const std::initializer_list<const char*> kO = {
    ".######.",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    "#......#",
    ".######.",
};
// A dot below under an "a": the band starts above the empty row.
const std::initializer_list<const char*> kDottedA = {
    ".######.",
    ".......#",
    ".######.",
    "#......#",
    "#......#",
    "#.....##",
    ".#####.#",
    "........",
    "...##...",
    "...##...",
};
// Lopsided in its lower half: a bowl on the left only.
const std::initializer_list<const char*> kLeftBowl = {
    "..#.....",
    "..#.....",
    "..#.....",
    "..#.....",
    "######..",
    "#.......",
    "#.......",
    "######..",
};

struct ShapeCase {
    const char* name;
    std::initializer_list<const char*> art;
    bool mirror;
    bool bowl;
};

TEST(VietnameseVowelShapes, MirrorAndBowlTests)
{
    // The mirror of column s is column w - 1 - s: an "o" is symmetric (against column w - s, the
    // next row's first pixel for s = 0, it was not).
    const ShapeCase cases[] = {
        {"o", kO, false, false},
        {"a", kA, true, true},
        {"a with a dot below", kDottedA, true, true},
        {"left bowl", kLeftBowl, true, true},
        {"one column", {"#", "#", "#", "#"}, false, false},
        {"one row", {"#.######"}, false, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture f;
        const LineNode* cell = f.addArtCell(0, c.art);
        EXPECT_EQ(TestMirrorSymmetry(cell), c.mirror);
        EXPECT_EQ(TestUpperBowlSymmetry(cell), c.bowl);
    }
}

TEST(VietnameseVowelShapes, OTakesItsATwinWhenTheShapeSaysSo)
{
    const ClassTables& tables = vietnameseModule().tables();
    struct Case {
        const char* name;
        char16_t first;
        char16_t second;
        char16_t third;
        std::initializer_list<const char*> art;
        bool italic;
        char16_t read;
    };
    const Case cases[] = {
        {"a-shaped o", u'o', u'a', u'c', kA, false, u'a'},
        {"o-shaped o", u'o', u'a', u'c', kO, false, u'o'},
        {"third candidate", u'ọ', u'o', u'ạ', kDottedA, false, u'ạ'},
        {"italic line", u'o', u'a', u'c', kA, true, u'o'},
        {"no twin offered", u'o', u'c', u'e', kA, false, u'o'},
        {"mirror test", u'ô', u'â', u'o', kLeftBowl, false, u'â'},
        {"not an o", u'c', u'a', u'o', kA, false, u'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture f;
        LineNode* cell = f.addArtCell(0, c.art);
        cell->result.count = 3;
        const char16_t letters[] = {c.first, c.second, c.third};
        for (int k = 0; k < 3; ++k) {
            cell->result.candidates[k] = tables.classOf(letters[k]);
            cell->result.distances[k] = static_cast<uint16_t>(1000 + 100 * k);
        }
        ResolveSmallOVersusA(tables, f.line, c.italic);
        EXPECT_EQ(cell->result.candidates[0], tables.classOf(c.read));
        EXPECT_EQ(cell->result.distances[0], 1000);
    }
}

// "â" and "ô" drawn as cells with a comma or apostrophe cell beside them, read by the classifier.
class SideToneMarks : public HeldOutCellsTest {
protected:
    SideToneMarks()
        : HeldOutCellsTest(vietnameseModule())
    {
    }

    void cells(std::u32string_view letters)
    {
        for (const char32_t c : letters) {
            ASSERT_TRUE(m_set->add(std::u32string(1, c), 0, 1));
            LineNode* n = m_set->line().last();
            n->result.count = 1;
            n->result.candidates[0] = tables().classOf(c);
            n->result.distances[0] = 1500;
        }
    }
    // The last cell's rows above its highest blank row become a cell of their own, read as the
    // given mark, after it: a mark the grouping left apart from its letter.
    LineNode* markApart(char16_t mark)
    {
        LineNode* letter = m_set->line().last();
        const int32_t w = letter->box.width();
        const int32_t h = letter->box.height();
        auto ink = [&](int32_t row) {
            return std::any_of(
                letter->cellBitmap + row * w, letter->cellBitmap + (row + 1) * w, [](uint8_t p) { return p == 0; });
        };
        int32_t gap = h - 1;
        while (gap > 0 && !ink(gap))
            --gap;
        while (gap > 0 && ink(gap))
            --gap;
        LineBox top = letter->box;
        top.bottom = static_cast<int16_t>(letter->box.bottom + gap + 1);
        LineNode* cell = InsertComponentNode(m_set->line().area, letter->owner, letter, letter->next, top, 0);
        const auto markRows = static_cast<size_t>(h - gap - 1);
        cell->cellBitmap = new uint8_t[static_cast<size_t>(w) * markRows];
        std::copy_n(letter->cellBitmap + (gap + 1) * w, static_cast<size_t>(w) * markRows, cell->cellBitmap);
        letter->box.top = static_cast<int16_t>(letter->box.bottom + gap - 1);
        auto* body = new uint8_t[static_cast<size_t>(w * gap)];
        std::copy_n(letter->cellBitmap, w * gap, body);
        FreeCellBitmap(letter);
        letter->cellBitmap = body;
        cell->result.count = 1;
        cell->result.candidates[0] = tables().classOf(mark);
        cell->result.distances[0] = 1500;
        return cell;
    }
    bool joinLooseMarks()
    {
        const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables(), 2);
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(m_set->line().line, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        const BitmapPTR image;
        const WordDictionary none;
        FirstFrameLinePass pass {kVietnameseModule, tables(), m_state, m_set->line().area, image, masks, 7, 2, none};
        return JoinLooseMarksToVowels(pass);
    }
    bool run()
    {
        const std::vector<uint16_t> masks = BuildGroupMasks(kVietnameseModule, tables(), 2);
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(m_set->line().line, W, H);
        m_state.charWidth = W;
        m_state.charHeight = H;
        const BitmapPTR image;
        const WordDictionary none;
        FirstFrameLinePass pass {kVietnameseModule, tables(), m_state, m_set->line().area, image, masks, 7, 2, none};
        return MergeSideToneMarks(pass);
    }
    static const ClassTables& tables() { return vietnameseModule().tables(); }
};

TEST_F(SideToneMarks, AMarkBesideACircumflexVowelJoinsIt)
{
    cells(U"tâ'n");
    const int16_t left = m_set->line().line->firstChild->next->box.left;
    const int16_t right = m_set->line().line->firstChild->next->next->box.right;
    ASSERT_TRUE(run());
    ASSERT_EQ(m_set->line().childCount(), 3);
    const LineNode* joined = m_set->line().line->firstChild->next;
    EXPECT_EQ(joined->box.left, left);
    EXPECT_EQ(joined->box.right, right);
    EXPECT_GT(joined->result.count, 0);
    EXPECT_NE(joined->result.candidates[0], tables().classOf(U'\''));
}

TEST_F(SideToneMarks, OnlyBesideACircumflexVowel)
{
    cells(U"ta'n,ôx");
    ASSERT_TRUE(run());
    // The apostrophe after "a" stays; the comma before "ô" joins it.
    EXPECT_EQ(m_set->line().childCount(), 6);
    EXPECT_EQ(m_set->line().line->firstChild->next->next->result.candidates[0], tables().classOf(U'\''));
}

// A mark the grouping left above its vowel joins it when the two read as the vowel with a mark; a
// mark beside a consonant stays.
TEST_F(SideToneMarks, AMarkLeftAboveAVowelJoinsIt)
{
    cells(U"t");
    cells(U"é");
    m_set->line().last()->result.candidates[0] = tables().classOf(U'e');
    markApart(u'\'');
    cells(U"é");
    m_set->line().last()->result.candidates[0] = tables().classOf(U't');
    markApart(u'\'');
    ASSERT_EQ(m_set->line().childCount(), 5);
    ASSERT_TRUE(joinLooseMarks());
    ASSERT_EQ(m_set->line().childCount(), 4);
    EXPECT_EQ(m_set->line().line->firstChild->next->result.candidates[0], tables().classOf(U'é'));
    EXPECT_EQ(m_set->line().last()->result.candidates[0], tables().classOf(U'\''));
}

} // namespace
