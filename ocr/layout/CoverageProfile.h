#pragma once

// Coverage profiles: one 32-bit counter per pixel row or column of a node's box, plus a spare zero
// entry that closes the last run, and the run analysis that reads typical line heights, line gaps
// and gutters out of them. A run is a stretch of non-zero entries, a gap a stretch of zeros.
// Profiles are allocated here and freed by the caller with std::free.

#include "ocr/core/PageNode.h"

#include <cstdint>

// The profile of the node's rows (axis 0) or columns (other axes): extent + 2 zeroed entries.
// 0, or -2 when the allocation fails (the array is then none).
int AllocProfile(const PageNode* node, int axis, int32_t** profile, int32_t* count);
// Adds 1 for every row (axis 0, index = row - origin bottom) or column (index = column - origin
// left) that each child of the node covers; a child's walk stops at the first index outside.
void AddChildCoverageProfile(const PageNode* node, const PageBox& origin, int axis, int32_t* profile, int32_t count);
// AddChildCoverageProfile for each child of the node, with the node's own box as the origin.
void AddGrandchildCoverageProfile(const PageNode* node, int axis, int32_t* profile, int32_t count);

struct ProfileRuns {
    int32_t meanRun = 0;
    int32_t widestRun = -1; // last index of the longest counted run, or its length with the flag
    int32_t meanGap = 0;
    int32_t widestGapEnd = -1; // last index of the widest counted gap
    int32_t widestGap = 0;
};

// Counts runs longer than minimumRun (runs of 1 to 6 entries no higher than 1 are noise, absorbed
// into the gap around them) and the gaps between them, dropping an outlying longest run from the
// mean. Rewrites nothing but the outputs. 0 for no array, else 1.
int AnalyseProfileRuns(
    const int32_t* profile, int32_t count, int32_t minimumRun, bool widestRunLength, ProfileRuns* out);

// Start, end and length of the longest run of non-zero entries; -1, -1, 0 when none.
void FindLongestProfileRun(const int32_t* profile, int32_t count, int32_t* start, int32_t* end, int32_t* length);
