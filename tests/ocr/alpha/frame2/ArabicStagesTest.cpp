// The Arabic line's class lists and its space and word-script stages, on lines of nodes made by
// hand.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"

#include <gtest/gtest.h>

#include <initializer_list>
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

    HandLine latin;
    latin.build({{u"a", 10}, {u"b", 10}, {u"|\uFE8D", 4}});
    HarmonizeWordScripts(latin.line);
    EXPECT_EQ(latin.line->firstChild->next->next->result.candidates[0], CodeToArabicClass(u'|'));
}

// A word of Arabic-Indic digits gives its look-alikes (an isolated 0) their Arabic-Indic reading.
TEST(ArabicWordStages, IndicDigitWordsTakeIndicReadings)
{
    HandLine hand;
    hand.build({{u"\u0661", 6}, {u"0\u0660", 6}, {u"\u0662", 6}});
    HarmonizeWordScripts(hand.line);
    EXPECT_EQ(hand.line->firstChild->next->result.candidates[0], CodeToArabicClass(0x0660));
}

} // namespace
