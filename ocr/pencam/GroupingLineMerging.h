#pragma once

// Line merging of the grouping: chaining cuts one text line into several lines (dots, accents,
// vowel signs and tone marks form chains of their own, gaps split a line), so every pair of lines
// of the first group is tested, first cheaply on the two boxes, then piece by piece, and the pairs
// that are one text line are joined.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// 1 when it merged two lines of the first group, else 0; callers repeat it until 0. Lines whose
// measure is 9999 never merge.
int MergeLinesPass(const CGroupingGlimmet& grouping, PageNodePool& pool);

// True when the pieces of the line with fewer pieces sit on the other line's rows, for at least
// half of them (heights are the lines' typical heights, counts their piece counts).
bool TestSameLine(
    const PageNode* a, const PageNode* b, int32_t heightA, int32_t heightB, int32_t countA, int32_t countB);
// As TestSameLine, with the rules of small kana parts and dots beside tall pieces and of flat strokes.
bool TestSameLineJapanese(
    const PageNode* a, const PageNode* b, int32_t heightA, int32_t heightB, int32_t countA, int32_t countB);
// Hindi: joins a line fragment to its left neighbour of the same row band (apart in columns, rows
// shared by more than 80 %, the facing text-high pieces by more than 70 %). True when it joined any.
bool JoinHindiLineFragments(const CGroupingGlimmet& grouping, PageNodePool& pool);
