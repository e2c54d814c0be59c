#include "ocr/pencam/GroupingLinePasses.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/GroupingMeasures.h"
#include "ocr/pencam/PieceGeometry.h"

#include <cstdlib>

namespace {

// The mean height of the text-sized pieces of the tree (higher than 12, narrower than 1.5 times
// their height), else of all pieces; 0 without pieces.
int32_t meanTextHeight(const PageNodePool& pool)
{
    int64_t textSum = 0, allSum = 0;
    int32_t textCount = 0, allCount = 0;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                const int32_t h = pieceHeight(p);
                allSum += h;
                ++allCount;
                if (h > 12 && 10 * pieceWidth(p) < 15 * h) {
                    textSum += h;
                    ++textCount;
                }
            }
        }
    }
    if (textCount > 0)
        return static_cast<int32_t>(textSum / textCount);
    return allCount > 0 ? static_cast<int32_t>(allSum / allCount) : 0;
}

// The centre row of the line's first piece in reading order (the rightmost for orientation 17).
int32_t firstPieceRow(const CGroupingGlimmet& grouping, const PageNode* line)
{
    const bool rightToLeft = (grouping.orientation() & 0xFF) == 17;
    const PageNode* first = line->firstChild;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (rightToLeft ? p->box.right > first->box.right : p->box.left < first->box.left)
            first = p;
    }
    return centreRow(first);
}

} // namespace

bool KeepLineNearestMiddle(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const int32_t t = meanTextHeight(pool);
    const int32_t reference = grouping.height() / 2;
    PageNode* best = nullptr;
    int32_t bestDistance = 0;
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            if (line->firstChild == nullptr || 2 * pieceHeight(line) < t) {
                FreeGroupSubtree(pool, line);
            } else {
                const int32_t distance = std::abs(firstPieceRow(grouping, line) - reference);
                if (best == nullptr || distance < bestDistance) {
                    if (best != nullptr)
                        FreeGroupSubtree(pool, best);
                    best = line;
                    bestDistance = distance;
                } else {
                    FreeGroupSubtree(pool, line);
                }
            }
            line = next;
        }
    }
    for (PageNode* g = GetFirstGroup(pool); g != nullptr;) {
        PageNode* next = g->next;
        if (g->firstChild == nullptr)
            FreeGroupTopNode(pool, g);
        g = next;
    }
    if (best != nullptr) {
        LineShapeStats stats;
        ComputeLineShapeStats(grouping, best, stats);
        best->measure = stats.pieceCount();
        best->flags = stats.largestPeak();
    }
    return true;
}

int NearestLinePasses::MergeLinesPass(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
    return 0;
}

void NearestLinePasses::JoinHindiLineFragments(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
}

bool NearestLinePasses::CutWidePieces(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
    return true;
}

bool NearestLinePasses::CutWidePiecesHindi(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
    return true;
}

bool NearestLinePasses::SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return KeepLineNearestMiddle(grouping, pool);
}

void NearestLinePasses::TrimLineNoise(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
}

void NearestLinePasses::TrimLineNoiseThai(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
}

void NearestLinePasses::TrimLineNoiseHindi(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
}

int NearestLinePasses::RegroupMergeLines(const CGroupingGlimmet& /*grouping*/, PageNodePool& /*pool*/) const
{
    return 0;
}

bool NearestLinePasses::RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const
{
    return KeepLineNearestMiddle(grouping, pool);
}

const GroupingLinePasses& defaultLinePasses()
{
    static const NearestLinePasses passes;
    return passes;
}
