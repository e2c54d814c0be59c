#pragma once

// The grouping passes that decide a block's text direction from the shape of its lines and fold a
// one-line block into a block it lies across.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Frees blocks without lines; switches a one-line block taller than twice its width, and a block
// of short lines (fewer than three characters each) whose lines are wide or do not share columns.
// 1 when a block changed direction, else 0.
int ReorientShortLineBlocks(PageNodePool& pool, const BitmapPTR& image);

// Switches an unmeasured block of small, narrow text whose widest row gap is narrower than its
// widest column gap. 0, or -2 when a profile cannot be allocated.
int ReorientByGapProfile(PageNodePool& pool, int32_t meanCharSize, const BitmapPTR& image);

// Without a pair: every one-line block that a larger block of its direction covers (99 %, per
// axis) and whose characters all sit in the columns of the larger block's lines is merged into it;
// answers 1. With a pair (small, large): only that pair is tested; 1 when it merged, else 0.
int MergeCrossingSingleLineBlocks(PageNodePool& pool, PageNode* small, PageNode* large, const BitmapPTR& image);
