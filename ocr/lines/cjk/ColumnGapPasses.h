#pragma once

// Joining and cutting lines at column gaps: line pieces that continue each other across a gap are
// joined, and lines that run across the gap between two side-by-side lines that continue each other
// are cut there. Every cut is made by SplitLineAtGap, which the edge and gutter passes share.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Cuts the line at its best gap within the columns [a, b]; c is the least gap in tenths of a
// column. The right piece becomes a new line right after the line. 1 when cut; 0 when no gap
// qualifies or no node is left.
int SplitLineAtGap(PageNodePool& pool, PageNode* block, PageNode* line, int32_t a, int32_t b, int32_t c);
// Cuts the line when one of its four widest gaps lies in [a, b]: the answer of SplitLineAtGap then,
// else 0.
int SplitLineAtCommonGap(PageNodePool& pool, PageNode* block, PageNode* line, int32_t a, int32_t b, int32_t c);
// 1 when s, beside r, continues r's text (their facing characters share a row); may untag s.
int LinesContinue(const PageNode* r, PageNode* s, int32_t hr, int32_t wr, int32_t gap);
// 1 when the line covers four fifths of c columns of [a, b] and its tag lies between e / 3 and d / 2.
int LineSpansGap(const PageNode* line, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// 1 when the line covers the columns [a, b] as text rather than leaving a gap there.
int LineGapProfile(const PageNode* line, int32_t a, int32_t b, int32_t c);

// Each: 1.
int JoinLinesAcrossGaps(PageNodePool& pool, PageNode* block);
int CutLinesAtColumnGaps(PageNodePool& pool, PageNode* block);
