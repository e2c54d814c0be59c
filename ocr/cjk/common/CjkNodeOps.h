#pragma once

// What the CJK recognisers do to the page tree beside the page pool's own operations
// (ocr/image/PageTree.h): order a node's children by right edge, move a candidate within a
// character, rebuild a block's line boxes, and turn a candidate list's distances into a score.

#include "ocr/core/CandidateList.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Orders the children by right edge, ascending or descending; equal edges keep their order. Each
// child moves to the front of the node, which takes in its box.
void SortCjkChildrenByRight(PageNode* node, bool ascending);

// Frees the block's lines without characters and sets every other line's box to the union of its
// characters' boxes.
void RebuildCjkLineBoxes(PageNodePool& pool, PageNode* block);

// The candidate at place p goes first, those before it move down one place with their distances;
// the first place keeps its distance. Nothing for place 0 or a place past the count.
void MoveCandidateToFront(PageNode& character, uint16_t place);

// The candidates at places a and b exchange code and distance; nothing when either lies past the
// count.
void ExchangeCandidates(PageNode& character, uint16_t a, uint16_t b);

// Puts the code at the place: a candidate already held exchanges code and distance with the one
// there (and stays where it is when the place lies past the count); otherwise the candidates from
// the place move down one (a full list loses its tenth) and the code takes the place with the
// distance that was there.
void PromoteCodeInNode(PageNode& character, uint16_t code, uint16_t place);

// The second distance takes the first; the first becomes a score of 256 less the first distance's
// share of the second in 256ths (255 for one candidate or a second distance of 0); the rest become 0.
void CandidateDistancesToScores(CandidateList& list);
