#pragma once

// Choosing the text line a pen point means among the lines of a page tree: the line under the
// point, the line near it (a start-of-phrase point may lie a little before the first word), and the
// lines between two points. Lines are counted in tree order from 0; the point is in work-image
// pixels with rows from the top.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <vector>

// The line whose character nearest the point lies nearest across the line, among the lines whose
// box holds the point; a character holding the point chooses its line at once. Equal distances
// keep the earlier line. The index; -1 no tree; -3 no blocks or no such line.
int ChooseLineAtPoint(const PageNodePool* pool, int32_t x, int32_t y, int32_t imageHeight);

// As ChooseLineAtPoint over the line boxes grown by the line's height on every side, with a
// character counting only within the line's height of the point along the line.
int ChooseLineNearPoint(const PageNodePool* pool, int32_t x, int32_t y, int32_t imageHeight);

struct PointPair {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// The lines from the first point's line to the second's in reading order, in the band the two lines
// span, of the first line's direction; points comes back in reading order (Arabic on one line
// right to left). orientation 0 takes the first line's. The number of lines (0 when either point
// has none), their indices in lines.
int ChooseLinesBetweenPoints(const PageNodePool* pool, int orientation, uint16_t language, PointPair& points,
    int32_t imageHeight, std::vector<int32_t>& lines);
