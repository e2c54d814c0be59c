// The Hindi look-alike pass over lines of read cells: a reading of another kind than its neighbours
// gives way to a close candidate of theirs, a capital among small letters to its small twin,
// punctuation is settled by its shape, and the per-class rules for bars, rings, the avagraha,
// brackets and the "7" with its top bar.

#include "ocr/alpha/frame2/hindi/HindiLookAlikes.h"

#include "ocr/alpha/frame2/LookAlikeRules.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kH = 30;
constexpr int32_t kW = 20;

using Reading = std::initializer_list<std::pair<char16_t, uint16_t>>;

struct ReadLine {
    LineWorkArea area;
    HindiLineNode* line = nullptr;
    HindiLineNode* last = nullptr;
    int16_t x = 0;
    ClassifierContext context;

    ReadLine()
    {
        EXPECT_TRUE(CreateLineWorkArea(area, 100, 50));
        HindiLineNode* block = InsertBlockNode(area, nullptr, nullptr, {}, 0);
        line = InsertTextLineNode(area, block, nullptr, nullptr, {}, 0);
    }
    ~ReadLine() { ReleaseLineWorkArea(area); }
    ReadLine(const ReadLine&) = delete;
    ReadLine& operator=(const ReadLine&) = delete;

    // A cell of w x h whose lower row is at bottom, read as the candidates; a letter-sized cell by default.
    HindiLineNode* cell(Reading candidates, int16_t w = 16, int16_t h = 30, int16_t bottom = 0)
    {
        last = InsertCharNode(area, line, last, nullptr,
            LineBox {x, static_cast<int16_t>(bottom + h - 1), static_cast<int16_t>(x + w - 1), bottom}, 0);
        x = static_cast<int16_t>(x + w + 3);
        for (const auto& [code, distance] : candidates) {
            last->result.candidates[last->result.count] = HindiSingleClass(code);
            last->result.distances[last->result.count++] = distance;
        }
        last->pixelCount = w * h / 2;
        return last;
    }
    HindiLineNode* space()
    {
        HindiLineNode* s = cell({}, 10);
        s->spaceFlag = 1;
        return s;
    }
    bool resolve(bool italic = false)
    {
        return ResolveHindiLookAlikes(hindiModule(), context, area, line, kH, kW, italic);
    }
};

char16_t first(const HindiLineNode* n)
{
    return kHindiSingleCodes[n->result.candidates[0]];
}

TEST(HindiLookAlikes, AReadingOfAnotherKindGivesWayToACloseCandidateOfTheNeighbours)
{
    struct Case {
        const char* what;
        Reading before;
        Reading cell;
        Reading after;
        char16_t expected;
    };
    const Case cases[] = {
        // "1" is digit-like and both neighbours are present: T = 140.
        {"1 between Devanagari letters, a letter at 120 %", {{u'\u0915', 900}}, {{u'1', 1000}, {u'\u0917', 1200}},
            {{u'\u0916', 900}}, u'\u0917'},
        {"1 between Devanagari letters, a letter at 145 %", {{u'\u0915', 900}}, {{u'1', 1000}, {u'\u0917', 1450}},
            {{u'\u0916', 900}}, u'1'},
        {"l between digits, the first digit within T", {{u'4', 900}}, {{u'l', 1000}, {u'x', 1010}, {u'1', 1300}},
            {{u'2', 900}}, u'1'},
        {"X between small letters without a small candidate is x", {{u'a', 900}}, {{u'X', 1000}, {u'K', 1100}},
            {{u'e', 900}}, u'x'},
        {"l between Devanagari letters with danda is danda", {{u'\u0915', 900}}, {{u'l', 1000}, {u'\u0964', 1500}},
            {{u'\u0916', 900}}, u'\u0964'},
    };
    for (const Case& c : cases) {
        ReadLine l;
        l.cell(c.before);
        HindiLineNode* q = l.cell(c.cell);
        l.cell(c.after);
        ASSERT_TRUE(l.resolve()) << c.what;
        EXPECT_EQ(first(q), c.expected) << c.what;
    }
}

TEST(HindiLookAlikes, BarsAndRingsByTheirNeighbours)
{
    {
        // A bar, a ring and a period at the start of a line read as ten and a period.
        ReadLine l;
        HindiLineNode* bar = l.cell({{u'l', 1000}, {u'1', 1100}}, 4);
        l.cell({{u'o', 1000}, {u'0', 1100}});
        l.cell({{u'.', 1000}}, 4, 4);
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(bar), u'1');
    }
    {
        ReadLine l;
        l.cell({{u'\u0967', 900}});
        HindiLineNode* ring = l.cell({{u'0', 1000}, {u'\u0966', 1300}});
        l.cell({{u'\u0968', 900}});
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(ring), u'\u0966');
    }
    {
        ReadLine l;
        l.cell({{u'3', 900}});
        HindiLineNode* ring = l.cell({{u'O', 1000}, {u'0', 1300}});
        l.cell({{u'5', 900}});
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(ring), u'0');
    }
    {
        // "S" after a Devanagari letter at the end of the line is the avagraha.
        ReadLine l;
        l.cell({{u'\u0915', 900}});
        HindiLineNode* s = l.cell({{u'S', 1000}, {u'\u093D', 1600}});
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(s), u'\u093D');
    }
}

TEST(HindiLookAlikes, PunctuationBySize)
{
    {
        // A period taller than wide, raised against the letter before it.
        ReadLine l;
        l.cell({{u'\u0915', 900}});
        HindiLineNode* dot = l.cell({{u'.', 1000}, {u'\'', 1500}}, 4, 8, 22);
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(dot), u'\'');
    }
    for (const bool web : {false, true}) {
        // A square "-" is a period, unless the line holds an address.
        ReadLine l;
        if (web) {
            l.cell({{u'w', 900}});
            l.cell({{u'w', 900}});
            l.cell({{u'w', 900}});
        }
        HindiLineNode* dash = l.cell({{u'-', 1000}, {u'_', 1100}}, 5, 5);
        l.cell({{u'c', 900}});
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(dash), web ? u'-' : u'.') << web;
    }
    {
        // An opening bracket after "Te" with no closing bracket later is "l".
        ReadLine l;
        l.cell({{u'T', 900}});
        l.cell({{u'e', 900}});
        HindiLineNode* bracket = l.cell({{u'(', 1000}, {u'C', 1100}}, 6);
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(bracket), u'l');
    }
}

TEST(HindiLookAlikes, BracketsKeepTheirPairAndTheTPromotionUsesFactorFifteen)
{
    {
        ReadLine l;
        HindiLineNode* open = l.cell({{u'[', 1000}, {u'E', 1200}}, 6);
        l.cell({{u'a', 900}});
        l.cell({{u']', 1000}}, 6);
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(open), u'[') << "a \"]\" later in the word";
    }
    for (const auto& [distance, expected] : {std::pair<uint16_t, char16_t> {1550, u't'}, {2000, u'['}}) {
        // A narrow "[" at the line's end: "t" within 1.5 (1.6 below 1400) times the best, never at 7.8.
        ReadLine l;
        HindiLineNode* open = l.cell({{u'[', 1000}, {u't', distance}}, 6);
        open->devanagari.shapeFlags = 0x40;
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(open), expected) << distance;
    }
}

TEST(HindiLookAlikes, ASevenIsOneWhenItsTopIsNoWiderThanItsStem)
{
    std::vector<std::string> wideBar(2, "##########");
    std::vector<std::string> plain(2, "#####.....");
    for (int i = 0; i < 18; ++i) {
        wideBar.emplace_back("........##");
        plain.emplace_back("#####.....");
    }
    for (const auto& [rows, expected] : {std::pair {wideBar, u'7'}, std::pair {plain, u'1'}}) {
        ReadLine l;
        HindiLineNode* seven = l.cell({{u'7', 1000}, {u'1', 1200}}, 10, 20);
        HindiLineNode* n = seven;
        n->cellBitmap = new uint8_t[200];
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 10; ++x)
                n->cellBitmap[y * 10 + x] = rows[static_cast<size_t>(19 - y)][static_cast<size_t>(x)] == '#' ? 0 : 255;
        }
        EXPECT_EQ(SevenReadsAsOne(seven, false), expected == u'1');
        ASSERT_TRUE(l.resolve());
        EXPECT_EQ(first(seven), expected);
    }
}

TEST(HindiLookAlikes, AClassWithoutCodesEndsThePass)
{
    ReadLine l;
    HindiLineNode* q = l.cell({{u'a', 900}});
    q->result.candidates[0] = 4000;
    EXPECT_FALSE(l.resolve());
    ReadLine empty;
    EXPECT_TRUE(empty.resolve());
}

} // namespace
