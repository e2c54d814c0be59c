/*
 * Counts how many boxes cover each pixel row or column of a node and reads run and gap sizes from
 * the counts. A profile is allocated zeroed, filled by one of the adding functions with the same
 * axis, and then analysed. The adding functions accumulate, so several calls can build up one
 * profile.
 */
#include "ocr/layout/CoverageProfile.h"

#include "ocr/image/ZeroAlloc.h"

#include <algorithm>
#include <cstddef>

int AllocProfile(const PageNode* node, int axis, int32_t** profile, int32_t* count)
{
    const int32_t extent = axis == 0 ? node->box.height() : node->box.width();
    // A height of 20 gives 22 entries. An inverted box, whose extent may be negative, still gets
    // two, so the closing zero is there.
    const int32_t entries = extent + 2 > 0 ? extent + 2 : 2;
    *profile = static_cast<int32_t*>(ZeroAlloc(0, entries * static_cast<int32_t>(sizeof(int32_t))));
    if (*profile == nullptr) {
        *count = 0;
        return -2;
    }
    *count = entries;
    return 0;
}

void AddChildCoverageProfile(const PageNode* node, const PageBox& origin, int axis, int32_t* profile, int32_t count)
{
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next) {
        const int32_t from = axis == 0 ? child->box.bottom - origin.bottom : child->box.left - origin.left;
        const int32_t to = axis == 0 ? child->box.top - origin.bottom : child->box.right - origin.left;
        for (int32_t i = from; i <= to; ++i) {
            // Leaving the loop means a child that starts before the origin adds nothing, even for
            // its part inside, while one that runs past the end counts up to the last entry.
            if (i < 0 || i >= count)
                break;
            ++profile[i];
        }
    }
}

void AddGrandchildCoverageProfile(const PageNode* node, int axis, int32_t* profile, int32_t count)
{
    // The node's box is the origin for all grandchildren, so their counts share one scale.
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
        AddChildCoverageProfile(child, node->box, axis, profile, count);
}

int AnalyseProfileRuns(
    const int32_t* profile, int32_t count, int32_t minimumRun, bool widestRunLength, ProfileRuns* out)
{
    *out = ProfileRuns {};
    out->widestRun = 0;
    if (profile == nullptr)
        return 0;
    int64_t runSum = 0, gapSum = 0;
    int32_t runs = 0, gaps = 0, longest = 0;
    int32_t run = 0, runPeak = 0, gap = 0;
    bool started = false; // a run was counted or a noise run absorbed
    for (int32_t i = 0; i < count; ++i) {
        if (profile[i] != 0) {
            runPeak = run == 0 ? profile[i] : std::max(runPeak, profile[i]);
            ++run;
            continue;
        }
        // A run is closed only by a zero entry, so one that reaches the end of the array would go
        // uncounted without the spare zeros.
        if (run > 0) {
            // Zeros 5, noise 3, zeros 4 become one gap of 12.
            if (run <= 6 && runPeak <= 1) {
                // Noise: the gap around it goes on through it.
                gap += run;
                started = true;
            } else {
                // The margin before the first run is no gap, and neither is the one after the
                // last, as only a following run closes a gap.
                if (started && gap > 0) {
                    gapSum += gap;
                    ++gaps;
                    if (gap > out->widestGap) {
                        out->widestGap = gap;
                        out->widestGapEnd = i - run - 1;
                    }
                }
                // A run too short to count still ends the gap before it.
                if (run > minimumRun) {
                    runSum += run;
                    ++runs;
                    if (run > longest) {
                        longest = run;
                        out->widestRun = widestRunLength ? run : i - 1;
                    }
                    started = true;
                }
                gap = 0;
            }
            run = 0;
        }
        ++gap;
    }
    // Runs of 10, 10 and 50 give 150 against 140, so the 50 is dropped and the mean is 10. The
    // widest run reported is still the 50.
    if (runs > 1 && static_cast<int64_t>(longest) * runs > 2 * runSum) {
        runSum -= longest;
        --runs;
    }
    out->meanRun = runs > 0 ? static_cast<int32_t>(runSum / runs) : 0;
    out->meanGap = gaps > 0 ? static_cast<int32_t>(gapSum / gaps) : 0;
    return 1;
}

void FindLongestProfileRun(const int32_t* profile, int32_t count, int32_t* start, int32_t* end, int32_t* length)
{
    *start = *end = -1;
    *length = 0;
    int32_t runStart = -1;
    // The extra step past the end closes a run that reaches the last entry.
    for (int32_t i = 0; i <= count; ++i) {
        const bool inRun = i < count && profile[i] != 0;
        if (inRun && runStart < 0)
            runStart = i;
        if (!inRun && runStart >= 0) {
            // Of equally long runs the first is kept.
            if (i - runStart > *length) {
                *length = i - runStart;
                *start = runStart;
                *end = i - 1;
            }
            runStart = -1;
        }
    }
}
