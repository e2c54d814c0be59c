#pragma once

// How the lines of an Arabic pen-camera picture lie to each other, as the join tests, the line
// assembly and the line choice measure them: the columns two pieces share, and the straight run
// through the centres of a line's letters.

#include "ocr/core/PageNode.h"
#include "ocr/pencam/ComponentGeometry.h"

#include <algorithm>
#include <cstdint>

// Shared by the Arabic line passes only, in a namespace of their own.
namespace arabic_lines {

// Shared columns counted inclusively; 0 when apart.
inline int32_t sharedColumns(const PageNode* a, const PageNode* b)
{
    return std::max(std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left) + 1, 0);
}

// The straight run of the centres of a line's text pieces (at least half the character height high):
// row = base + slope x column; not valid with fewer than three such pieces.
struct Run {
    bool valid = false;
    double slope = 0;
    double base = 0;
    double rowAt(int32_t column) const { return base + slope * column; }
};

// The least-squares run through the centres of the pieces visit hands to its callback; not valid
// with fewer than three.
template <class Visit> Run leastSquaresRun(Visit visit)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    visit([&](const PageNode* p) {
        const double x = centreColumn(p), y = centreRow(p);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    });
    Run run;
    const double spread = n * sxx - sx * sx;
    if (n < 3 || spread <= 0)
        return run;
    run.valid = true;
    run.slope = (n * sxy - sx * sy) / spread;
    run.base = (sy - run.slope * sx) / n;
    return run;
}

// Whether two lines side by side continue one another: the straight run through the letters of both
// passes through most of the letters of each near the gap, and through the letter at the gap on each
// side (with growShort, a piece lower than the letter height there counts as a letter of that height
// either way: a short letter at a curl lies off the run through the taller letters' centres). On a
// slant the boxes of the pen's line's fragments share few rows, while a neighbour line lies a line
// pitch off any run the two share.
bool runsMeet(const PageNode* left, const PageNode* right, int32_t charHeight, bool growShort = false);

} // namespace arabic_lines
