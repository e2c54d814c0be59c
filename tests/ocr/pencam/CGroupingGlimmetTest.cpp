/*
 * Runs a grouping over small hand-made trees and checks which line passes it calls, in what order,
 * and what it answers. Most tests swap in a recorder that notes each call and leaves the tree
 * alone, so the lists depend on the option word and on the earlier steps of the grouping. The
 * recorder has to be set before Group or Regroup runs. The last test sets none and checks the tree
 * itself.
 */
#include "GroupingTree.h"
#include "ocr/pencam/GroupingLinePasses.h"

#include <string>

namespace {

// Line passes that record which of them the grouping called, in order, and change nothing.
class RecordingPasses : public GroupingLinePasses {
public:
    // Mutable because the overridden passes are const and still have to append here.
    mutable std::vector<std::string> calls;

    int MergeLinesPass(const CGroupingGlimmet&, PageNodePool&) const override { return note("merge"), 0; }
    void JoinHindiLineFragments(const CGroupingGlimmet&, PageNodePool&) const override { note("fragments"); }
    bool CutWidePieces(const CGroupingGlimmet&, PageNodePool&) const override { return note("cut"); }
    bool CutWidePiecesHindi(const CGroupingGlimmet&, PageNodePool&) const override { return note("cutHindi"); }
    bool SelectPenLine(const CGroupingGlimmet&, PageNodePool&) const override { return note("select"); }
    void TrimLineNoise(const CGroupingGlimmet&, PageNodePool&) const override { note("trim"); }
    void TrimLineNoiseThai(const CGroupingGlimmet&, PageNodePool&) const override { note("trimThai"); }
    void TrimLineNoiseHindi(const CGroupingGlimmet&, PageNodePool&) const override { note("trimHindi"); }
    int RegroupMergeLines(const CGroupingGlimmet&, PageNodePool&) const override { return note("regroupMerge"), 0; }
    bool RegroupSelectLine(const CGroupingGlimmet&, PageNodePool&) const override { return note("regroupSelect"); }

private:
    // The true answer lets the bool passes report success, so a run goes on to its later passes.
    // The two int passes drop it through the comma operator and answer 0.
    bool note(const char* name) const
    {
        calls.emplace_back(name);
        return true;
    }
};

class CGroupingGlimmetTest : public GroupingTree {
protected:
    // A line of twelve letters 14 x 20 in a picture 300 x 100, as the component lister leaves it.
    void textLine()
    {
        // Lefts run from 20 to 20 + 11 * 18 = 218, so the last letter ends at column 231, with
        // four empty columns between neighbours.
        std::vector<PageBox> boxes;
        for (int i = 0; i < 12; ++i)
            boxes.push_back(box(20 + i * 18, 40, 14, 20));
        lineOf(boxes);
    }

    RecordingPasses passes;
};

TEST_F(CGroupingGlimmetTest, EachLanguageRunsItsOwnLinePasses)
{
    struct Case {
        uint16_t optionWord;
        std::vector<std::string> calls;
    };
    // The order matters as much as the names: 0x2200 and 0x1D00 cut before they merge, the first
    // two cases after it, and 0x1D00 neither selects nor trims.
    const std::vector<Case> cases {
        {0x0600, {"merge", "cut", "select", "trim"}}, {0x2100, {"merge", "cut", "select", "trimThai"}},
        {0x2200, {"cutHindi", "merge", "fragments", "select", "trimHindi"}}, {0x1D00, {"cut", "merge"}},
        {0x00C0, {"merge", "select", "trim"}}, // no bit outside 0x00C0: no cuts
    };
    for (const Case& c : cases) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        // Only the high byte goes in here, so 0x00C0 builds with language 0; the whole word
        // follows in the options.
        CGroupingGlimmet& grouping = groupingFor(300, 100, static_cast<uint16_t>(c.optionWord & 0xFF00));
        m_options.optionWord = c.optionWord;
        passes.calls.clear();
        grouping.setLinePasses(passes);
        textLine();
        EXPECT_TRUE(grouping.Group(m_pool)) << std::hex << c.optionWord;
        EXPECT_EQ(passes.calls, c.calls) << std::hex << c.optionWord;
    }
}

TEST_F(CGroupingGlimmetTest, ATreeTheFirstNoisePassEmptiesStopsThere)
{
    CGroupingGlimmet& grouping = groupingFor(300, 100);
    grouping.setLinePasses(passes);
    lineOf({box(10, 10, 1, 1), box(30, 10, 1, 1)});
    EXPECT_FALSE(grouping.Group(m_pool));
    EXPECT_TRUE(passes.calls.empty());
    EXPECT_TRUE(IsGroupTreeEmpty(m_pool));
}

TEST_F(CGroupingGlimmetTest, RegroupAnswersFalseWhenEveryLineIsTooSmall)
{
    CGroupingGlimmet& grouping = groupingFor(300, 100);
    grouping.setLinePasses(passes);
    // Each line fails in one direction only, 9 rows here and 9 columns below, so after the merge
    // no line is left to select from.
    lineOf({box(10, 10, 20, 9)});
    lineOf({box(40, 10, 9, 20)});
    EXPECT_FALSE(grouping.Regroup(m_pool));
    EXPECT_EQ(passes.calls, std::vector<std::string> {"regroupMerge"});
}

TEST_F(CGroupingGlimmetTest, TheFirstLinePassesKeepTheTextLineOverASpeckLine)
{
    CGroupingGlimmet& grouping = groupingFor(300, 100);
    textLine();
    EXPECT_TRUE(grouping.Group(m_pool));
    const PageNode* kept = firstLine();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->next, nullptr);
    EXPECT_EQ(count(kept->firstChild), 12);
    EXPECT_EQ(kept->measure, 12u); // piece count
    EXPECT_EQ(kept->flags, 21u); // largest peak height
}

} // namespace
