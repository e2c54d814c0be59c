/*
 * Ties the grouping's fixed order of line steps to the free functions that do the work, and adds
 * another way to choose the pen's line, by a score. The class of passes holds no data, so one
 * shared object can serve every caller. The score choice measures the lines of the first group,
 * frees the losers and stamps the winner with its piece count and character height.
 */
#include "ocr/pencam/GroupingLinePasses.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingLineMerging.h"
#include "ocr/pencam/GroupingLineTrim.h"
#include "ocr/pencam/GroupingMeasures.h"
#include "ocr/pencam/GroupingPenLineSelection.h"
#include "ocr/pencam/GroupingRegroup.h"
#include "ocr/pencam/GroupingWideComponentCuts.h"

#include <cstdlib>
#include <vector>

bool SelectLineByScore(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr || group->firstChild == nullptr)
        return true;
    // The lines are copied first, with measures running parallel to them, because the freeing
    // below could not follow next out of a freed line.
    std::vector<PageNode*> lines;
    std::vector<LineMeasure> measures;
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
        lines.push_back(line);
        measures.push_back(MeasureLine(grouping, line));
    }
    const auto n = static_cast<double>(lines.size());
    double heights = 0.0, counts = 0.0, centres = 0.0, ranks = 0.0;
    // Rows grow upward, so the highest line has rank 1. With three lines n / 2 is 1.5: ranks 1 and
    // 2 each lose 0.5 * 3 / 6 = 0.25, and rank 3 loses 0.75.
    std::vector<double> rank(lines.size(), 1.0);
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t j = 0; j < lines.size(); ++j)
            rank[i] += j != i && measures[j].meanCentre > measures[i].meanCentre ? 1.0 : 0.0;
        heights += measures[i].typicalHeight;
        counts += measures[i].count;
        centres += measures[i].meanCentre;
        ranks += rank[i];
    }
    // Divides a value by the mean over the lines, so an average height or count adds 1 to the
    // score; a sum of 0 gives 0 instead of a division by zero.
    auto share = [n](double value, double sum) { return sum > 0.0 ? value * n / sum : 0.0; };
    PageNode* kept = lines.front();
    // The first line stays when no score is above 0, and the earlier line wins a tie.
    double best = 0.0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double score = share(measures[i].typicalHeight, heights) + share(measures[i].count, counts)
            - share(std::abs(grouping.height() / 2.0 - measures[i].meanCentre), centres)
            - share(std::abs(rank[i] - n / 2.0), ranks);
        if (score > best) {
            best = score;
            kept = lines[i];
        }
    }
    for (PageNode* line : lines) {
        if (line != kept)
            FreeGroupSubtree(pool, line);
    }
    LineShapeStats stats;
    ComputeLineShapeStats(grouping, kept, stats);
    kept->measure = stats.pieceCount();
    kept->flags = stats.largestPeak();
    return true;
}

int PenLinePasses::MergeLinesPass(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // would call itself without end. The wrappers below need it too.
    return ::MergeLinesPass(grouping, pool);
}

void PenLinePasses::JoinHindiLineFragments(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    ::JoinHindiLineFragments(grouping, pool);
}

bool PenLinePasses::CutWidePieces(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return ::CutWidePieces(grouping, pool);
}

bool PenLinePasses::CutWidePiecesHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return ::CutWidePiecesHindi(grouping, pool);
}

bool PenLinePasses::SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return ::SelectPenLine(grouping, pool);
}

void PenLinePasses::TrimLineNoise(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    ::TrimLineNoise(grouping, pool);
}

void PenLinePasses::TrimLineNoiseThai(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    ::TrimLineNoiseThai(grouping, pool);
}

void PenLinePasses::TrimLineNoiseHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    ::TrimLineNoiseHindi(grouping, pool);
}

int PenLinePasses::RegroupMergeLines(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return ::RegroupMergeLines(grouping, pool);
}

bool PenLinePasses::RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return ::RegroupSelectLine(grouping, pool);
}

const GroupingLinePasses& defaultLinePasses()
{
    // Built on the first call and alive until the program ends, so a reference to it may be kept.
    static const PenLinePasses passes;
    return passes;
}
