#pragma once

// The assembly of the final lines of Arabic pen-camera pictures: the widest tall lines in turn take
// in the lines beside them on their rows.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// Picks the widest tall lines in turn and absorbs the lines beside them on their rows. 1.
int AssembleArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool);
// 1 when the line's characters sit off its centre (cut at the picture's top or bottom), else 0.
int LineCharsOffCentre(const CGroupingGlimmet& grouping, const PageNode* line);
