#pragma once

// Small steps on character nodes: the CJK readings, their cross-check and the merges of alphabetic
// runs into them build and copy the characters of a line with these.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The first candidate code, or 0 for a character without candidates.
inline uint16_t firstCode(const PageNode* character)
{
    return character->candCount > 0 ? character->candCodes[0] : 0;
}

// A new character between prev and next holding a copy of the source's box, code, mark and
// candidates; none when the pool is exhausted.
PageNode* InsertCharCopy(PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, const PageNode& source);

// A new character between prev and next reading one code with one distance; none when the pool is
// exhausted.
PageNode* InsertCharReading(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code, uint16_t distance);

// The list's count, codes, second values, distances and reject flag into the character.
void WriteCandidates(PageNode& character, const CandidateList& list);

// The union of two boxes.
PageBox UnionBox(PageBox a, PageBox b);

// Replaces the destination line's characters by copies of the source line's and gives it the
// source line's code, box, measure, mark, attr and flags. The copies are made before anything is
// freed: false, with the destination as it was, when the pool cannot hold them.
bool TakeLineChars(PageNodePool& pool, PageNode* destination, const PageNode* source);
