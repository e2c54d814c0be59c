#pragma once

// Turning the pixel widths of a found symbol into narrow (1) and wide (2) elements (Code 39,
// Codabar and the two-of-five family). Each kind of element (bars, spaces) gets a narrow and a
// wide estimate, and every element of the kind becomes the nearer of the two.

#include <cstdint>
#include <span>

// The elements of one kind in a copied symbol: count elements from first on, every step-th run.
struct ElementKind {
    int32_t first;
    int32_t step;
    int32_t count;
};

struct NarrowWideEstimate {
    double narrow;
    double wide;
};

// The estimates by sorted fractions: the kind's widths in order of width; the narrow estimate is the mean
// of the narrowCount narrowest, the wide estimate the sum of the others divided by wideDivisor
// (the number of wide elements the symbology expects). False for a share that leaves either
// estimate without elements.
bool estimateBySortedFractions(
    const int32_t* runs, ElementKind kind, int32_t narrowCount, int32_t wideDivisor, NarrowWideEstimate& estimate);

// The widths of the kind's elements, in order; false when they do not fit the list.
bool gatherKind(const int32_t* runs, ElementKind kind, std::span<int32_t> widths);

// The estimates by extremes, for symbologies whose number of wide elements varies from character
// to character but whose narrowest and widest few are known to be narrow and wide: the narrow
// estimate is the mean of the narrowCount narrowest widths, the wide one the mean of the wideCount
// widest. The widths are reordered. False when the counts are not positive or overlap. Whole pixel
// widths (Codabar's) are taken as they are; widths with fractions (excesses over a measured narrow
// width) as doubles.
bool estimateByExtremes(
    std::span<int32_t> widths, int32_t narrowCount, int32_t wideCount, NarrowWideEstimate& estimate);
bool estimateByExtremes(std::span<double> widths, int32_t narrowCount, int32_t wideCount, NarrowWideEstimate& estimate);

// Rewrites each element of the kind as 1 or 2, by the nearer estimate; equal distances give
// narrow, or wide when tiesWide is set. False when an element lies farther than tolerance x the
// narrow estimate from the nearer one; the kind is then partly rewritten.
bool classifyNarrowWide(
    int32_t* runs, ElementKind kind, NarrowWideEstimate estimate, double tolerance, bool tiesWide = false);
