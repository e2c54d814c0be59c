// The Latin-text context passes on the Latin words of an Arabic line: the case and kind rules
// from the neighbours (Arabic letters give no Latin context), the neighbour look-up over rejected
// cells whatever the first-mark flag, the address repair, the merge of a split bracket pair read
// through the Arabic classifier, and the slash among a stroke's look-alikes.

#include "ocr/alpha/frame2/arabic/ArabicLatinText.h"
#include "ocr/alpha/frame2/ContextCorrection.h"
#include "ocr/alpha/frame2/NeighbourRules.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr char32_t kBeh = 0xFE8F;

// An Arabic line's work area with the module's classifier pair and the Latin-text view over them.
struct ArabicLatinLine {
    ArabicModule module;
    ArabicClassifierPair pair;
    LineFixture f;
    std::optional<ArabicLatinText> view;

    ArabicLatinLine()
    {
        module.init(2);
        if (module.createClassifier(pair))
            view.emplace(f.area, *pair.first, uint8_t {7});
    }
    ~ArabicLatinLine()
    {
        view.reset();
        ArabicModule::destroyClassifier(pair);
        module.release();
    }
    ArabicLatinLine(const ArabicLatinLine&) = delete;
    ArabicLatinLine& operator=(const ArabicLatinLine&) = delete;

    // A cell reading the characters in order, best first, at the given distances.
    LineNode* cell(std::u32string_view reading, std::initializer_list<uint16_t> distances, int left, int right)
    {
        LineNode* n = f.add(left, 9, right, 0);
        n->result.count = static_cast<uint16_t>(reading.size());
        size_t i = 0;
        for (const uint16_t d : distances) {
            n->result.candidates[i] = view->classOf(reading[i]);
            n->result.distances[i] = d;
            ++i;
        }
        return n;
    }
    // One-candidate cells 8 wide with gaps of 2 from the column on; ' ' is a space 3 wide, '~' one
    // 12 wide. The column after the last.
    int cells(std::u32string_view text, int x)
    {
        for (const char32_t c : text) {
            const int width = c == U'~' ? 12 : c == U' ' ? 3 : 8;
            if (c == U' ' || c == U'~')
                f.add(x, 9, x + width - 1, 0)->spaceFlag = 1;
            else
                cell(std::u32string(1, c), {500}, x, x + width - 1);
            x += width + 2;
        }
        return x;
    }
    std::u32string text() const
    {
        std::u32string out;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            out += n->spaceFlag != 0 ? (n->box.width() > 8 ? U'~' : U' ') : view->characterOf(view->firstClass(n));
        return out;
    }
};

TEST(ArabicLatinText, StrokesAndRingsTakeTheirNeighboursKinds)
{
    struct Case {
        std::u32string before;
        std::u32string reading;
        std::u32string after;
        char32_t read;
    };
    const std::u32string beh(1, kBeh);
    const Case cases[] = {
        {U"A", U"lI", U"B", U'I'},
        {beh, U"lI", beh, U'l'}, // Arabic letters are no capitals
        {U"4", U"O0", U"5", U'0'},
        {beh, U"O0", beh, U'O'},
    };
    for (const Case& c : cases) {
        ArabicLatinLine a;
        ASSERT_TRUE(a.view.has_value());
        const int x = a.cells(c.before, 0);
        LineNode* q = a.cell(c.reading, {1000, 1050}, x, x + 7);
        a.cells(c.after, x + 10);
        CorrectLineByContext(*a.view, 20, 10);
        EXPECT_EQ(a.view->characterOf(a.view->firstClass(q)), c.read) << static_cast<uint32_t>(c.before[0]);
    }
}

// A heavily rejected cell is passed over whether or not the byte of the position flags holds the
// first-mark flag; a well read one is the neighbour.
TEST(ArabicLatinText, NeighboursPassOverRejectedCells)
{
    struct Case {
        uint16_t first;
        uint16_t second;
        bool firstMarkNarrow;
        uint8_t left;
        bool skipped;
    };
    const Case cases[] = {
        {1800, 1900, false, kKindUpper, true},
        {1800, 1900, true, kKindUpper, true},
        {1800, 2500, true, kKindLower, false},
        {500, 600, true, kKindLower, false},
    };
    for (const Case& c : cases) {
        ArabicLatinLine a;
        ASSERT_TRUE(a.view.has_value());
        a.cells(U"A", 0);
        LineNode* x = a.cell(U"mn", {c.first, c.second}, 10, 17);
        SetArabicNodeFirstMarkNarrow(x, c.firstMarkNarrow);
        LineNode* q = a.cell(U"lI", {500, 600}, 20, 27);
        const NeighbourKinds k = FindNeighbourCategories(*a.view, q);
        EXPECT_EQ(k.left, c.left) << c.second << " " << c.firstMarkNarrow;
        EXPECT_EQ(k.skippedLeft, c.skipped) << c.second << " " << c.firstMarkNarrow;
        EXPECT_EQ(k.right, 0);
    }
}

TEST(ArabicLatinText, AddressRepair)
{
    struct Case {
        std::u32string line;
        std::u32string repaired;
    };
    const Case cases[] = {
        {U"/1www. x,y", U"//www.x.y"}, // the stroke before "www" is a slash
        {U"a@ b ,c", U"a@b .c"}, {U"www.~x", U"www.~x"}, // a wide space stays
        {U"ab ,c", U"ab ,c"}, // no address
    };
    for (const Case& c : cases) {
        ArabicLatinLine a;
        ASSERT_TRUE(a.view.has_value());
        a.cells(c.line, 0);
        RepairAddressText(*a.view, 10);
        EXPECT_TRUE(a.text() == c.repaired) << std::string(c.line.begin(), c.line.end());
    }
}

// The halves of a ring read as "(" and ")": 1 apart they are joined and read again through the
// Arabic classifier (the node keeps its first-mark flag); as far apart as a quarter of the
// character height they stay two, and a node holding ligature codes is not read as a bracket.
TEST(ArabicLatinText, SplitBracketsAreJoined)
{
    struct Case {
        int gap;
        bool holdsCodes;
        int children;
    };
    const Case cases[] = {{1, false, 1}, {5, false, 2}, {1, true, 2}};
    for (const Case& c : cases) {
        ArabicLatinLine a;
        ASSERT_TRUE(a.view.has_value());
        LineNode* open = a.f.addArtCell(
            0, {"..####", ".#....", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....", ".#....", "..####"});
        LineNode* close = a.f.addArtCell(5 + c.gap,
            {"####..", "....#.", ".....#", ".....#", ".....#", ".....#", ".....#", ".....#", "....#.", "####.."});
        for (LineNode* n : {open, close}) {
            n->result.count = 1;
            n->result.distances[0] = 500;
            n->pixelCount = 20;
        }
        open->result.candidates[0] = a.view->classOf(U'(');
        close->result.candidates[0] = a.view->classOf(U')');
        SetArabicNodeFirstMarkNarrow(open, true);
        SetArabicNodeHoldsCodes(open, c.holdsCodes);
        CorrectLineByContext(*a.view, 20, 10);
        ASSERT_EQ(a.f.childCount(), c.children) << c.gap << " " << c.holdsCodes;
        if (c.children != 1)
            continue;
        EXPECT_EQ(open->box.left, 0);
        EXPECT_EQ(open->box.right, 11);
        EXPECT_EQ(open->pixelCount, 32);
        EXPECT_TRUE(ArabicNodeFirstMarkNarrow(open));
        EXPECT_LT(open->result.candidates[0], kArabicClassCount);
        EXPECT_GT(open->result.count, 0);
    }
}

// A stroke read as "l" with "/" close behind it is a slash when it leans right and its left
// columns stand low; one leaning left, or a "/" read too far behind, stays "l".
TEST(ArabicLatinText, ARightLeaningStrokeIsASlash)
{
    struct Case {
        bool leansRight;
        uint16_t slashDistance;
        char32_t read;
    };
    const Case cases[] = {{true, 1200, U'/'}, {false, 1200, U'l'}, {true, 1400, U'l'}};
    for (const Case& c : cases) {
        ArabicLatinLine a;
        ASSERT_TRUE(a.view.has_value());
        LineNode* q = c.leansRight ? a.f.addArtCell(0,
                          {"......##", ".....##.", ".....##.", "....##..", "....##..", "...##...", "...##...",
                              "..##....", "..##....", ".##.....", ".##.....", "##......"})
                                   : a.f.addArtCell(0,
                                       {"##......", ".##.....", ".##.....", "..##....", "..##....", "...##...",
                                           "...##...", "....##..", "....##..", ".....##.", ".....##.", "......##"});
        q->result.count = 2;
        q->result.candidates[0] = a.view->classOf(U'l');
        q->result.candidates[1] = a.view->classOf(U'/');
        q->result.distances[0] = 1000;
        q->result.distances[1] = c.slashDistance;
        CorrectLineByContext(*a.view, 20, 10);
        EXPECT_EQ(a.view->characterOf(a.view->firstClass(q)), c.read) << c.leansRight << " " << c.slashDistance;
    }
}

} // namespace
