#pragma once

// The passes the grouping runs after its lines are built: line merging, cuts of wide pieces, the
// choice of the pen's line and the trim of its ends, and the merge and choice of Regroup. The
// grouping calls them through this interface at fixed points of its order; every grouping object
// starts with defaultLinePasses().

#include "ocr/core/PageNodePool.h"

class CGroupingGlimmet;

class GroupingLinePasses {
public:
    GroupingLinePasses() = default;
    virtual ~GroupingLinePasses() = default;

    GroupingLinePasses(const GroupingLinePasses&) = delete;
    GroupingLinePasses& operator=(const GroupingLinePasses&) = delete;

    // 1 when it merged two lines of the first group; the grouping repeats it until 0.
    virtual int MergeLinesPass(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    // Hindi: joins a line fragment to a left neighbour of the same row band.
    virtual void JoinHindiLineFragments(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    // Cuts touching characters out of wide pieces; true.
    virtual bool CutWidePieces(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    virtual bool CutWidePiecesHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    // Keeps the pen's line and frees every other line; the first line of the first group then
    // carries the kept line's piece count (measure) and character height (flags). True.
    virtual bool SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    // Remove stray pieces at the kept line's ends and the picture's border; free the group when no
    // line is left.
    virtual void TrimLineNoise(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    virtual void TrimLineNoiseThai(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    virtual void TrimLineNoiseHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    // Regroup: 1 when it merged two given lines (repeated until 0); the choice of the kept line.
    virtual int RegroupMergeLines(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
    virtual bool RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const = 0;
};

// The grouping's own passes: line merging, the cuts of wide pieces, the rule-based choice of the
// pen's line and the trims of its ends, and Regroup's merge and choice.
class PenLinePasses : public GroupingLinePasses {
public:
    int MergeLinesPass(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    void JoinHindiLineFragments(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    bool CutWidePieces(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    bool CutWidePiecesHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    bool SelectPenLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    void TrimLineNoise(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    void TrimLineNoiseThai(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    void TrimLineNoiseHindi(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    int RegroupMergeLines(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
    bool RegroupSelectLine(const CGroupingGlimmet& grouping, PageNodePool& pool) const override;
};

// The passes a new grouping object runs.
const GroupingLinePasses& defaultLinePasses();

// Keeps the line of the first group with the best score of typical height and piece count against
// the mean centre row's distance from the picture's middle and the line's rank from the top
// (each measure as a share of its sum over the lines); frees the others and records the kept
// line's piece count (measure) and largest peak height (flags). True.
bool SelectLineByScore(const CGroupingGlimmet& grouping, PageNodePool& pool);
