#pragma once

// The quicksort of the component-row finder's lists: the pivot value is the truncated mean of the
// keys of the range's first and last elements, not an element; cursors close in from both ends and
// exchange the pairs they stop at. Each partition recurses into its smaller side and loops on the
// larger one, so the depth stays below log2 of the count; the order that comes out, ties included,
// is the one of recursing into the left side first.

#include <cstdint>

template <typename KeyAt, typename Exchange>
void MeanPivotSort(int32_t first, int32_t last, KeyAt keyAt, Exchange exchange)
{
    while (first < last) {
        const int32_t pivot = (keyAt(first) + keyAt(last)) / 2;
        int32_t i = first, j = last;
        while (i <= j) {
            while (keyAt(i) < pivot)
                ++i;
            while (keyAt(j) > pivot)
                --j;
            if (i <= j) {
                if (i != j)
                    exchange(i, j);
                ++i;
                --j;
            }
        }
        if (j - first < last - i) {
            MeanPivotSort(first, j, keyAt, exchange);
            first = i;
        } else {
            MeanPivotSort(i, last, keyAt, exchange);
            last = j;
        }
    }
}
