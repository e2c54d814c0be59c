#pragma once

// The final trim of the pen's line: stray pieces at its ends and at the picture's border - bars,
// thin strokes, pieces of neighbouring lines standing apart after a record gap, pieces cut by the
// border - are removed. Each trim works on the lines of the first group, measuring against the
// line's character height (its flags value, estimated when 0), recomputes the line boxes, drops
// lines left without pieces and frees the group when no line is left.

#include "ocr/core/PageNodePool.h"

class CGroupingGlimmet;

void TrimLineNoise(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Thai: its own rules for tall vowel marks and neighbour pieces at the line's two ends.
void TrimLineNoiseThai(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Hindi: as Thai, from the headline-based character height, keeping pieces of the line's body.
void TrimLineNoiseHindi(const CGroupingGlimmet& grouping, PageNodePool& pool);
