#pragma once

// The two join tests of the line-pair merge on Arabic pen-camera pictures: lines side by side, and
// lines that overlap.

#include "ocr/core/PageNode.h"

#include <cstdint>

class CGroupingGlimmet;

// Lines that do not overlap in columns: sets near when they are a merge candidate and join when
// they are to be merged (both start false).
void ArabicSideBySideJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB, bool& near, bool& join);
// Lines that overlap: 1 when their components say they are one line, else 0.
int ArabicLinePairJoinTest(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, int32_t heightA,
    int32_t heightB, int32_t countA, int32_t countB);
