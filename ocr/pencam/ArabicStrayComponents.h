#pragma once

// The last pass over the kept line of Arabic pen-camera pictures: tall strokes and edge components
// that stand apart from its text go.

#include "ocr/core/PageNodePool.h"

class CGroupingGlimmet;

// Removes tall strokes and edge components that stand apart from the kept line's text.
void DropArabicStrayComponents(const CGroupingGlimmet& grouping, PageNodePool& pool);
