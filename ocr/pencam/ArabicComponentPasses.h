#pragma once

// The grouping passes of Arabic pen-camera pictures that work on single components: the overlap
// test of the piece merge (Hindi uses it too), the joining of dots and marks with their letters,
// the drop of edge components, the successor of a component in a chain and the Arabic noise pass.
// None allocates.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// 1 when two overlapping components share at least 80 % of the smaller area and the taller one's
// centre lies less than 3 rows above the higher bottom edge; else 0.
int ComponentOverlapMergeTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b);
// Joins stacked dots and marks of the first line (sorted by left edge) with their letters; 1 when it
// joined any. Callers repeat it until 0.
int MergeArabicComponentPieces(const CGroupingGlimmet& grouping, PageNodePool& pool);
// The character height of the first line; for Arabic pictures less than five heights high, the
// too tall or flat components of the right fifth and eighth go. Answers the height.
int32_t DropArabicEdgeComponents(const CGroupingGlimmet& grouping, PageNodePool& pool);
// The next component of a's chain among the unlabelled ones after it, or none.
PageNode* FindArabicSuccessor(const CGroupingGlimmet& grouping, PageNode* a);
// Frees small lines and lone oversized ones, and removes specks and oversized components from the
// others; frees emptied lines and groups. 1.
int RemoveArabicNoise(int32_t imageWidth, int32_t imageHeight, PageNodePool& pool);
