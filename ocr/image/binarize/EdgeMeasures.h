#pragma once

// The page binariser's measures of stroke edges: how strong and how fragmented the differences
// between the picture and its smoothed copy are, the edge map drawn from local gradients, and how
// much of the picture that map covers. The smoothing decisions of the binariser rest on them.

#include "ocr/image/binarize/GreyPlane.h"

#include <cstddef>
#include <cstdint>

struct EdgeStats {
    int32_t contrast = 0; // upper minus lower mean of the smoothed values at strong pixels
    int32_t meanDifference = 0; // mean |picture - smoothed| over strong pixels (sum / (count + 1))
    int32_t strongCount = 0;
    int32_t startCount = 0; // strong pixels with no strong left neighbour nor neighbour in the row before
    int32_t fragmentSize = 0; // strongCount / (startCount + 1)
    int32_t edgeStarts = 0; // edge pixels whose left neighbour and three neighbours below are flat
    int32_t edgePercentage = 0;
};

// The rows both measures look at: H/8 (100 rows from 808 rows up) away from top and bottom, at
// least row 1 and below row H - 1.
struct MeasureBand {
    int32_t first;
    int32_t end; // one past the last row
};
MeasureBand measureBand(int32_t height);

// Fills contrast, mean difference, strong and start counts and fragment size; a pixel is strong
// when |picture - smoothed| reaches the threshold.
void MeasureEdgeContrast(const GreyPlane& picture, const GreyPlane& smoothed, int32_t threshold, EdgeStats& stats);

// Scratch bytes BuildEdgeMap needs for a width.
size_t EdgeMapScratchSize(int32_t width);
// Turns the image in place into the edge map: 0 where the gradient |p(x+1) - p(x-1)| + |p(y+1) -
// p(y-1)| summed over the 3 x 3 neighbourhood reaches the threshold, 255 elsewhere and on the two
// outermost rows and columns. False (image unchanged) when the scratch is too small.
bool BuildEdgeMap(const GreyPlane& image, int32_t threshold, uint8_t* scratch, size_t scratchSize);

// Fills edge starts and edge percentage over the band and the first W - 4 columns.
void MeasureEdgeMap(const GreyPlane& edges, EdgeStats& stats);
