#pragma once

// Where the part of a stored picture that the snapshot and pen-camera entries read lies: a region
// or a strip of the upright picture found in the stored one by its quarter turn, the point moved
// into the strip, and the result boxes moved back into the upright picture.

#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/picture/PictureEntryPoints.h"

#include <cstdint>
#include <span>

// A box of the stored picture with rows counted from the bottom, before it is clamped.
struct StoredBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The upright picture's size for a stored W x H picture.
struct UprightSize {
    int32_t width;
    int32_t height;
};
UprightSize UprightSizeOf(int32_t width, int32_t height, int turn);

// The region of the upright picture in the stored W x H picture.
StoredBox SnapshotRegionRect(int32_t width, int32_t height, int turn, PictureRect region);

// The stored box clamped into the picture.
StoredBox ClampStoredBox(StoredBox box, int32_t width, int32_t height);

// Where the box's corner lies in the upright picture: the amount to move the boxes read from its
// turned copy by.
struct UprightOrigin {
    int32_t x;
    int32_t y;
};
UprightOrigin UprightOriginOf(StoredBox box, int32_t width, int32_t height, int turn);

// Moves every phrase box of the list up to its end, or every record of a line list up to and
// including its last line record.
void MapPhraseListToImage(std::span<uint16_t> list, UprightOrigin origin);
void MapCharResultsToImage(std::span<OcrCharResult> lines, UprightOrigin origin);

// The strip of a pen-camera picture that holds the pen's line: a band across the lines that holds
// the pen point, rows for horizontal text, columns for vertical, the whole picture the other way.
struct PenBand {
    int32_t from = 0; // the band's first and last row (column) of the upright picture
    int32_t to = 0;
    StoredBox box {}; // the band in the stored picture
    int32_t x = 0; // the pen point inside the band
    int32_t y = 0;
};

// The band around one pen point of the upright picture (x, y) in a stored W x H picture.
PenBand PenStripRect(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask);
PenBand PenStripRectHorizontal(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask);
PenBand PenStripRectVertical(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask);

// The band around two pen points; the points come back inside it in points.
struct StripPoints {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
PenBand PenStripRectForPoints(int32_t width, int32_t height, int turn, StripPoints& points, OcrModeMask mask);
PenBand PenStripRectForPointsHorizontal(int32_t width, int32_t height, int turn, StripPoints& points);
PenBand PenStripRectForPointsVertical(int32_t width, int32_t height, int turn, StripPoints& points);

// Moves the phrases read in a strip and the result rectangle back into the upright picture;
// vertical pen-camera text is then turned into the upright frame (turn 270 or 90).
void MapPenPhraseToImage(std::span<uint16_t> list, PhraseRect* rect, const PenBand& strip, int32_t width,
    int32_t height, int turn, OcrModeMask mask);
