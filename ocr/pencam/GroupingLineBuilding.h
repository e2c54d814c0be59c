#pragma once

// Line building of the grouping: before it, the tree holds one group with one line holding every
// piece. Each piece is chained to its nearest right-hand neighbour in the same row band, every chain
// becomes a line, lines that belong together are merged, and side-by-side lines that a dash bridges
// are joined. A piece's measure holds its chain label meanwhile.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

bool BuildLines(const CGroupingGlimmet& grouping, PageNodePool& pool);
void ChainPiecesIntoLines(const CGroupingGlimmet& grouping, PageNodePool& pool);

// The next piece of a's chain among the unlabelled pieces after it, or none.
PageNode* FindNextPiece(PageNode* a);
// Thai and Hindi take the rows, for the row band and the nearness, along a slant of `slant` rows per
// 1024 columns (0: level).
PageNode* FindNextPieceThaiHindi(const CGroupingGlimmet& grouping, PageNode* a, int32_t e, int32_t slant = 0);
PageNode* FindNextPieceJapanese(const CGroupingGlimmet& grouping, PageNode* a, int32_t e);

// The slant of the text, in rows per 1024 columns: the middle of the slants from each text-sized
// piece (at least half of e high and wide) to the next piece its chain would take when that is text
// sized too; 0 with fewer than three such pairs.
int32_t EstimateLineSlant(const CGroupingGlimmet& grouping, PageNode* line, int32_t e);

// Gives every chain of the line its own line at the front of the group, frees the emptied line and
// drops the group's empty lines.
void SplitLineByChain(PageNodePool& pool, PageNode* line);

// True when it joined two side-by-side lines of the first group that a dash or a bridging piece
// connects.
bool JoinLinesAcrossDash(const CGroupingGlimmet& grouping, PageNodePool& pool);
bool TestBridgingPiece(const PageNode* piece, const PageNode* leftLine, const PageNode* rightLine, int32_t leftHeight,
    int32_t rightHeight);
// Moves every piece of the source to the target, frees the source, and sorts and column-merges the
// target. True.
bool JoinLines(PageNodePool& pool, PageNode* source, PageNode* target);
