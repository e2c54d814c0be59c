#pragma once

// The text band of a row of components: the height of the main body of its letters and how far
// ascenders and descenders reach beyond it, followed from component to component by the angle of
// the line through neighbours, so that a slanted or curved line keeps one band. Angles are whole
// degrees (truncated), rows counted downward: a band rising to the right has a positive angle.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>
#include <span>

// The measures of one row; state -1 marks a row of components taller than its band allows.
struct RowMeasure {
    int16_t textHeight = 0;
    int16_t ascent = 0;
    int16_t descent = 0;
    int32_t state = 0;
};

// The top and bottom angles between two points' band lines over dx = |x2 - x1|, from top1 - top2
// and bottom1 - bottom2; answers the bottom angle.
int32_t BandAngles(int32_t x1, int32_t top1, int32_t bottom1, int32_t x2, int32_t top2, int32_t bottom2,
    int32_t* topAngle, int32_t* bottomAngle);
// The same from two records' centre columns and bands, the left one first.
int32_t RecordBandAngles(const ComponentRecord& a, const ComponentRecord& b, int32_t* topAngle, int32_t* bottomAngle);

// Moves q's band against its neighbour p (band height t, dx columns apart, rows 0 to limit): a band
// of the right height (lo to hi) on a steep bottom line moves by dx x tan(|angle| - 5 degrees)
// towards p's band; a band of the wrong height keeps its bottom (or, when only the bottom line is
// steep, its top) and takes height t, or copies p's band when both lines are steep.
void AdjustBandByAngle(ComponentRecord& q, const ComponentRecord& p, int32_t t, int32_t dx, int32_t limit, int32_t hi,
    int32_t lo, int32_t topAngle, int32_t bottomAngle);

// Measures the row whose components (in row order) are chain and whose box is rowBox; limit is
// the page's last row. The band height is the fullest bin of the components' band heights; from
// an anchor component of that height the bands are followed along the row when follow is set, and
// the extents are the furthest reach above and below the bands. 1 when an anchor was followed,
// 2 otherwise.
int EstimateRowBand(std::span<ComponentRecord* const> chain, const CompRect& rowBox, bool vertical, int32_t limit,
    bool follow, RowMeasure* row);
