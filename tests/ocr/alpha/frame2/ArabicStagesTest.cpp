// The Arabic line's class lists, its space and word-script stages and its ligature reading and
// splitting, on lines of nodes made by hand.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

TEST(ArabicClassLists, GroupFlagsByKindFormMarksAndSize)
{
    EXPECT_EQ(ArabicGroupFlags(kArabicMarkKind, 0, 0, 5, 5, 20, 20), kArabicMarks);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 0, 0, 10, 30, 20, 30), kArabicIsolatedUndotted);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 0, 2, 10, 30, 20, 30), kArabicIsolatedDotted);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 0, 0, 10, 15, 20, 30), kArabicSmallNarrow);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 0, 0, 11, 15, 20, 30), kArabicSmallWide);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 1, 1, 10, 30, 20, 30), kArabicInitialDotted);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 2, 0, 10, 30, 20, 30), kArabicMedialUndotted);
    EXPECT_EQ(ArabicGroupFlags(kArabicPieceKind, 7, 0, 10, 30, 20, 30), kArabicFinalUndotted);
    EXPECT_EQ(ArabicGroupFlags(0, 0, 0, 10, 30, 20, 30), 0);
}

TEST(ArabicClassLists, TheClassByteKeepsItsKindsAndTheMarksWhole)
{
    EXPECT_EQ(SelectArabicClasses(0, 7).size(), 241U);
    const std::vector<uint16_t> digits = SelectArabicClasses(kArabicIsolatedUndotted, 2);
    EXPECT_EQ(digits, (std::vector<uint16_t> {52, 53, 54, 55, 56, 57, 58, 59, 60, 61}));
    EXPECT_EQ(SelectArabicClasses(kArabicMarks, 2).size(), 6U);
    EXPECT_TRUE(SelectArabicClasses(kArabicSmallNarrow, 2).empty());
    EXPECT_EQ(SelectArabicClasses(kArabicSmallWide, 7).size(), 16U);
    EXPECT_EQ(SelectArabicClasses(kArabicIsolatedUndotted, 7).size(), 116U);
    // The first flag set chooses.
    EXPECT_EQ(SelectArabicClasses(kArabicInitialUndotted | kArabicIsolatedDotted, 7).size(), 18U);
    EXPECT_EQ(ArabicClassMask(kArabicClassCount), 0);
}

// A line of nodes from left to right: a letter of the given code, or a space of the given width.
struct HandLine {
    LineWorkArea area;
    LineNode* line = nullptr;
    HandLine() { EXPECT_TRUE(InitLineWorkArea(area, 100, 50)); }
    ~HandLine() { ReleaseLineWorkArea(area); }

    void build(std::initializer_list<std::pair<std::u16string_view, int>> nodes)
    {
        const LineBox whole {0, 40, 2000, 0};
        LineNode* group = InsertLineGroupNode(area, nullptr, nullptr, whole, 0);
        line = InsertTextLineNode(area, group, nullptr, nullptr, whole, 0);
        LineNode* last = nullptr;
        int16_t x = 0;
        for (const auto& [codes, width] : nodes) {
            const bool space = codes.empty();
            const LineBox box {x, static_cast<int16_t>(space ? 40 : 30), static_cast<int16_t>(x + width - 1),
                static_cast<int16_t>(space ? 0 : 5)};
            last = InsertComponentNode(area, line, last, nullptr, box, 0);
            if (space) {
                MakeSpaceNode(last);
            } else {
                last->result.count = static_cast<uint16_t>(codes.size());
                for (size_t i = 0; i < codes.size(); ++i) {
                    last->result.candidates[i] = CodeToArabicClass(codes[i]);
                    last->result.distances[i] = static_cast<uint16_t>(1000 + 100 * i);
                }
                SetArabicNodeForm(last, ArabicFormOfClass(last->result.candidates[0]));
            }
            x = static_cast<int16_t>(x + width);
        }
    }
    std::vector<int> spaceWidths() const
    {
        std::vector<int> out;
        for (const LineNode* n = line->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag != 0)
                out.push_back(n->box.right - n->box.left + 1);
        }
        return out;
    }
};

// Gaps of 3, 3, 20, 20, 11 and 12 columns give a threshold of 11: the gap of exactly 11 goes, the
// one of 12 stays, and a kept space spans its neighbours' columns with the right one's rows.
TEST(ArabicWordStages, SpacesWiderThanTheLinesThresholdStay)
{
    HandLine hand;
    hand.build({{u"\uFE8D", 10}, {u"", 3}, {u"\uFE8D", 10}, {u"", 3}, {u"\uFE8D", 10}, {u"", 20}, {u"\uFE8D", 10},
        {u"", 20}, {u"\uFE8D", 10}, {u"", 11}, {u"\uFE8D", 10}, {u"", 12}, {u"\uFE8D", 10}});
    FilterArabicSpaces(hand.area, hand.line, 40);
    EXPECT_EQ(hand.spaceWidths(), (std::vector<int> {20, 20, 12}));
    const LineNode* space = hand.line->firstChild;
    while (space->spaceFlag == 0)
        space = space->next;
    EXPECT_EQ(space->box.top, 30);
    EXPECT_EQ(space->box.bottom, 5);
}

TEST(ArabicWordStages, LinesWithoutGapsToLearnFromKeepTheirSpaces)
{
    HandLine hand;
    hand.build({{u"\uFE8D", 10}, {u"", 1}, {u"\uFE8D", 10}, {u"", 80}, {u"\uFE8D", 10}});
    FilterArabicSpaces(hand.area, hand.line, 40);
    EXPECT_EQ(hand.spaceWidths(), (std::vector<int> {1, 80}));
}

// In an Arabic word a vertical line whose second candidate is the isolated alef becomes the alef;
// in a Latin word it stays a sign.
TEST(ArabicWordStages, LookAlikesFollowTheirWordsScript)
{
    HandLine arabic;
    arabic.build({{u"\uFE91", 10}, {u"|\uFE8D", 4}, {u"\uFEE2", 10}});
    HarmonizeWordScripts(arabic.line);
    EXPECT_EQ(arabic.line->firstChild->next->result.candidates[0], CodeToArabicClass(0xFE8D));

    // A full stop ending an Arabic word (its left-most cell) stays, its hamza reading behind it;
    // inside the word it is a look-alike of the hamza.
    HandLine stop;
    stop.build({{u".\uFE80", 4}, {u"\uFE91", 10}, {u".\uFE80", 4}, {u"\uFEE2", 10}});
    HarmonizeWordScripts(stop.line);
    EXPECT_EQ(stop.line->firstChild->result.candidates[0], CodeToArabicClass(u'.'));
    EXPECT_EQ(stop.line->firstChild->next->next->result.candidates[0], CodeToArabicClass(0xFE80));

    HandLine latin;
    latin.build({{u"a", 10}, {u"b", 10}, {u"|\uFE8D", 4}});
    HarmonizeWordScripts(latin.line);
    EXPECT_EQ(latin.line->firstChild->next->next->result.candidates[0], CodeToArabicClass(u'|'));
}

// A Latin letter in an Arabic word takes an Arabic candidate among its first three when that lies
// within 1.5 times its distance; between two Arabic letters of the word (a Kufi reh read as "J") the
// distance does not matter.
TEST(ArabicWordStages, LatinLettersInArabicWordsTakeArabicCandidates)
{
    struct Case {
        const char* name;
        int position; // of the Latin cell in a four-letter Arabic word
        std::u16string_view candidates;
        std::initializer_list<uint16_t> distances;
        char16_t read;
    };
    const Case cases[] = {
        {"between Arabic letters, far", 2, u"J\uFEAD\uFEEF", {479, 733, 1017}, 0xFEAD},
        {"between Arabic letters, near", 2, u"J\uFEAD", {479, 700}, 0xFEAD},
        {"between Arabic letters, fourth", 2, u"JSQ\uFEAD", {479, 500, 510, 520}, u'J'},
        {"at the word's end, far", 3, u"J\uFEAD\uFEEF", {479, 733, 1017}, u'J'},
        {"at the word's end, near", 3, u"J\uFEAD", {479, 700}, 0xFEAD},
    };
    for (const Case& c : cases) {
        HandLine hand;
        std::pair<std::u16string_view, int> nodes[]
            = {{u"\uFEE7", 10}, {u"\uFE8E", 10}, {u"\uFEF3", 10}, {u"\uFEA6", 10}};
        nodes[c.position] = {c.candidates, 10};
        hand.build({nodes[0], nodes[1], nodes[2], nodes[3]});
        LineNode* latin = hand.line->firstChild;
        for (int i = 0; i < c.position; ++i)
            latin = latin->next;
        std::copy(c.distances.begin(), c.distances.end(), latin->result.distances);
        HarmonizeWordScripts(hand.line);
        EXPECT_EQ(latin->result.candidates[0], CodeToArabicClass(c.read)) << c.name;
    }
}

// A word of Arabic-Indic digits gives its look-alikes (an isolated 0) their Arabic-Indic reading.
TEST(ArabicWordStages, IndicDigitWordsTakeIndicReadings)
{
    HandLine hand;
    hand.build({{u"\u0661", 6}, {u"0\u0660", 6}, {u"\u0662", 6}});
    HarmonizeWordScripts(hand.line);
    EXPECT_EQ(hand.line->firstChild->next->result.candidates[0], CodeToArabicClass(0x0660));
}

TEST(ArabicLigatures, CodesListsAndGains)
{
    EXPECT_EQ(ArabicLigatureCode(0), 0xFC08);
    EXPECT_EQ(ArabicLigatureCode(64), 0xFD88);
    EXPECT_EQ(ArabicLigatureCode(65), 0xFC8B);
    EXPECT_EQ(ArabicLigatureCode(69), 0xFDC8);
    EXPECT_EQ(ArabicLigatureCode(kArabicLigatureCount), 0);
    EXPECT_TRUE(ArabicLigatureClasses(kArabicMedial, 0).empty());
    EXPECT_TRUE(ArabicLigatureClasses(4, 0).empty());
    EXPECT_EQ(ArabicLigatureClasses(kArabicIsolated, 0).size(), 3U);
    EXPECT_EQ(ArabicLigatureClasses(kArabicIsolated, 2).size(), 16U);
    EXPECT_EQ(ArabicLigatureClasses(kArabicFinal, 1).size(), 14U);
    EXPECT_EQ(ArabicLigatureClasses(kArabicInitial, 1).back(), 69);
    struct Case {
        uint32_t old;
        uint32_t fresh;
        bool wins;
    };
    for (const Case c : {Case {2500, 1799, true}, {2499, 1799, false}, {2801, 1800, true}, {2800, 1800, false},
             {3300, 2299, true}, {4000, 2300, false}, {1000, 1500, false}})
        EXPECT_EQ(ArabicLigatureReadingWins(c.old, c.fresh), c.wins) << c.old << " " << c.fresh;
}

// Ligature values whose every class lies at 2053 from any cell but one, at 1799 or 1800: the
// projection of zero weights is 0, and each prototype byte b reads as 1798 + b on every axis.
struct LigatureSet {
    ClassifierData data;
    ClassifierContext context;
    explicit LigatureSet(uint16_t near, uint8_t nearByte)
    {
        data.classCount = kArabicLigatureCount;
        data.weights.assign(static_cast<size_t>(kProjectedLength) * kFeatureLength, 0);
        data.means.assign(kProjectedLength, 0);
        for (int b = 0; b < 256; ++b)
            data.dequantisation[static_cast<size_t>(b)] = static_cast<int16_t>(1798 + b);
        data.prototypeCounts.assign(kArabicLigatureCount, 1);
        for (uint32_t c = 0; c < kArabicLigatureCount; ++c)
            data.firstPrototype.push_back(c);
        data.prototypes.assign(static_cast<size_t>(kArabicLigatureCount) * kProjectedLength, 255);
        std::fill_n(data.prototypes.begin() + near * kProjectedLength, kProjectedLength, nearByte);
        context.classCount = kArabicLigatureCount;
        context.shift = 5;
        context.candidateCapacity = 10;
        context.candidates = std::make_unique<ClassDistance[]>(10);
        context.data = &data;
    }
};

// Opens every cell of the line and gives it a bitmap of ink.
void openInkedCells(LineNode* line)
{
    for (LineNode* n = line->firstChild; n != nullptr; n = n->next) {
        SetArabicNodeOpen(n, true);
        const auto size = static_cast<size_t>(n->box.width() * n->box.height());
        n->cellBitmap = new uint8_t[size];
        std::fill_n(n->cellBitmap, size, uint8_t {0});
    }
}

// Hah-meem (initial, class 42) lies at 1799 from every cell.
TEST(ArabicLigatures, WeakLettersTakeLigatureCodesOnlyWhenClearlyNearer)
{
    LigatureSet set(42, 1);
    HandLine hand;
    // Initial letters at 2500 (taken), 2499 (too small a gain) and 1900 (not weak); a medial one.
    hand.build({{u"\uFEA3", 10}, {u"\uFEA3", 10}, {u"\uFEA3", 10}, {u"\uFEA4", 10}});
    const uint16_t distances[] = {2500, 2499, 1900, 4000};
    size_t i = 0;
    for (LineNode* n = hand.line->firstChild; n != nullptr; n = n->next)
        n->result.distances[0] = distances[i++];
    openInkedCells(hand.line);
    ASSERT_TRUE(ReclassifyWeakArabicNodes(set.context, hand.line));
    const LineNode* taken = hand.line->firstChild;
    EXPECT_EQ(taken->result.count, 10); // every ligature of the list, none of the old classes
    EXPECT_EQ(taken->result.candidates[0], 0xFCAA);
    EXPECT_EQ(taken->result.distances[0], 1799);
    EXPECT_EQ(taken->result.distances[1], 2053);
    EXPECT_TRUE(ArabicNodeHoldsCodes(taken));
    EXPECT_TRUE(ArabicNodeIsOpen(taken));
    for (const LineNode* n = taken->next; n != nullptr; n = n->next) {
        EXPECT_FALSE(ArabicNodeIsOpen(n));
        EXPECT_FALSE(ArabicNodeHoldsCodes(n));
        EXPECT_EQ(n->result.count, 1);
        EXPECT_EQ(ArabicBaseCode(n->result.candidates[0]), 0x062D);
    }

    // At 1800 the gain must be 1001.
    LigatureSet farther(42, 2);
    HandLine again;
    again.build({{u"\uFEA3", 10}, {u"\uFEA3", 10}});
    again.line->firstChild->result.distances[0] = 2800;
    again.line->firstChild->next->result.distances[0] = 2801;
    openInkedCells(again.line);
    ASSERT_TRUE(ReclassifyWeakArabicNodes(farther.context, again.line));
    EXPECT_FALSE(ArabicNodeHoldsCodes(again.line->firstChild));
    EXPECT_TRUE(ArabicNodeHoldsCodes(again.line->firstChild->next));
}

// Yeh-reh before beh-reh turns round only for a node holding codes whose one mark stands upright.
TEST(ArabicLigatures, AnUprightDotMakesYehRehBehReh)
{
    HandLine hand;
    hand.build({{u"\uFEAE", 10}, {u"\uFEAE", 10}, {u"\uFEAE", 10}, {u"\uFEAE", 10}, {u"\uFEAE", 10}});
    struct Case {
        char16_t first;
        int32_t marks;
        bool narrow;
        bool codes;
        bool swapped;
    };
    const Case cases[] = {
        {0xFC91, 1, true, true, true}, {0xFC91, 1, false, true, false}, // a wide pair of dots
        {0xFC91, 2, true, true, false}, {0xFC6A, 1, true, true, false}, // already beh-reh first
        {0xFC91, 1, true, false, false}, // classes, not codes
    };
    LineNode* n = hand.line->firstChild;
    for (const Case& c : cases) {
        n->result.count = 2;
        n->result.candidates[0] = c.first;
        n->result.candidates[1] = c.first == 0xFC91 ? 0xFC6A : 0xFC91;
        n->result.distances[0] = 1500;
        n->result.distances[1] = 1600;
        SetArabicNodeMarks(n, c.marks);
        SetArabicNodeFirstMarkNarrow(n, c.narrow);
        SetArabicNodeHoldsCodes(n, c.codes);
        n = n->next;
    }
    SwapLigatureCandidates(hand.line);
    n = hand.line->firstChild;
    for (const Case& c : cases) {
        EXPECT_EQ(
            n->result.candidates[0] == 0xFC6A && n->result.candidates[1] == 0xFC91, c.swapped || c.first == 0xFC6A);
        EXPECT_EQ(n->result.distances[0], c.swapped ? 1600 : 1500);
        n = n->next;
    }
}

// Lam-alefs and ligature codes become one node per letter, read from the right: the list runs
// left to right, so the letter read last comes first.
TEST(ArabicLigatures, SplitsIntoLettersInReadingOrder)
{
    HandLine hand;
    hand.build({{u"\uFEFB", 10}, {u"\uFEF8", 10}, {u"\uFEA3", 10}, {u"\uFEA3", 10}, {u"\uFEA3", 10}, {u"", 12},
        {u"\uFEA3", 10}});
    LineNode* n = hand.line->firstChild->next->next;
    // Lam-meem-hah and lam-meem-jeem (initial), a medial node holding a code, and beh-reh (final).
    const char16_t codes[] = {0xFD88, 0xFDC8, 0xFC9C};
    const uint8_t forms[] = {kArabicInitial, kArabicInitial, kArabicMedial};
    for (size_t i = 0; i < 3; ++i, n = n->next) {
        n->result.candidates[0] = codes[i];
        SetArabicNodeForm(n, forms[i]);
        SetArabicNodeHoldsCodes(n, true);
    }
    n = n->next; // past the space
    n->result.candidates[0] = 0xFC6A;
    SetArabicNodeForm(n, kArabicFinal);
    SetArabicNodeHoldsCodes(n, true);
    ASSERT_TRUE(SplitLigatureNodes(hand.area, hand.line));
    ConvertArabicClassesToCodes(hand.line);
    std::u16string read;
    for (const LineNode* c = hand.line->firstChild; c != nullptr; c = c->next) {
        read += c->spaceFlag != 0 ? u' ' : static_cast<char16_t>(c->result.candidates[0]);
        if (c->spaceFlag == 0 && c->result.candidates[0] != 0xFC9C) {
            EXPECT_EQ(c->result.count, 1);
            EXPECT_EQ(c->result.distances[0], 1000);
        }
    }
    EXPECT_EQ(read, u"\u0627\u0644\u0623\u0644\u062D\u0645\u0644\u062C\u0645\u0644\uFC9C \u0631\u0628");
}

} // namespace
