#pragma once

// Regroup's merge over lines the caller gave (one per text-line rectangle, with character pieces):
// lines that belong to one text line are joined, with a space piece where a gap separates them; and
// the further grouping operations that regroup a line by aligned pieces and join lines whose pieces
// share a band.

#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

class CGroupingGlimmet;

// 1 when it merged two lines of the first group, else 0; Regroup repeats it until 0. Lines whose
// measure is 9999 never merge.
int RegroupMergeLines(const CGroupingGlimmet& grouping, PageNodePool& pool);

// For every line of every group: pieces aligned on their centres share a chain and every chain
// becomes a line; pieces sharing ink columns merge; lines whose pieces share a band join. False when
// a label buffer cannot be made.
bool RegroupByAlignment(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Labels the line's pieces 1, 2, ... (in their measure), gives aligned pieces the least label among
// them and splits the line by label. False when the label buffer cannot be made.
bool RelabelAlignedPieces(PageNodePool& pool, PageNode* line);
// The labels of the pieces aligned with the piece (itself included); the least of them is written
// into least. Answers their count.
int32_t CollectAlignedLabels(
    const PageNode* line, const PageNode* piece, std::vector<uint32_t>& labels, uint32_t& least);
// One piece's centre row lies strictly inside the other's rows and their centre columns are less than
// three times the larger height apart.
bool TestCentreAligned(const PageNode* p, const PageNode* q);
// Joins into a line of the group every other line that overlaps it or lies close and fits its band
// (TestLinesJoinable). True when it joined anything.
bool MergeJoinableLines(PageNodePool& pool, PageNode* group);
// Whether the pieces of the line with the smaller height value lie in the other line's band.
bool TestLinesJoinable(const PageNode* x, const PageNode* y, int32_t heightX, int32_t heightY);
// Larger bottom - smaller top - 1 of two boxes: the rows between them, negative when they overlap.
int32_t BoxRowGap(const PageBox& a, const PageBox& b);
