#pragma once

// The segmentation context of the component-row line finder: a byte label map of the 1-bit page,
// the page's connected components in the raster order of their first pixel, and the typical
// character size read off them. It lives for one line-finding call.

#include "ocr/core/BitmapPTR.h"
#include "ocr/lines/CompRect.h"

#include <cstdint>
#include <vector>

// Label-map values: ink of an accepted component, ink not yet labelled, ink of a refused
// component, background, background a border trace has probed.
enum ComponentLabel : uint8_t {
    kLabelAccepted = 0,
    kLabelInk = 1,
    kLabelRefused = 2,
    kLabelBackground = 3,
    kLabelProbed = 4,
};

// The state word of a record: taken, dropped by the thinning, listed (no row yet).
inline constexpr int16_t kRecordTaken = 4;
inline constexpr int16_t kRecordDropped = 2;
inline constexpr int16_t kRecordListed = 0;

struct ComponentRecord {
    CompRect box;
    int16_t direction;
    int16_t centreX; // box.centreColumn()
    // The component's text band, its box's rows at first; the row measures move it along the line.
    int16_t bandBottom;
    int16_t bandTop;
    int32_t row = -1; // the row that holds it, an index into the table's rows; -1 none
};

// A row of components, later one text line. Its members stand in row order; a row emptied by a
// merge keeps no member and leaves the list when the pass that emptied it is done.
struct ComponentRow {
    CompRect rect;
    std::vector<int32_t> members; // indices of the records, in row order
    int16_t direction = 0; // 0 a horizontal row, 1 a vertical one
    // 0; 1 when the seed stood small among taller text; -1 a row of tall components.
    int32_t state = 0;
    int16_t textHeight = 0;
    int16_t ascent = 0; // how far the components reach above the band
    int16_t descent = 0; // and below it
};

struct ComponentTable {
    int16_t charWidth = 0;
    int16_t charHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> labels; // width x height, row 0 the top row of the page
    // The component list, in the raster order of each component's first pixel. It grows as the
    // page asks: no component is cut off.
    std::vector<ComponentRecord> records;
    std::vector<ComponentRow> rows;
    int32_t maxHeight = 0;
    uint16_t language = 5;
    bool resegment = false;
    // Set while the second, vertical-only pass of attaching small rows runs (Thai).
    bool verticalMergePass = false;
};

// The next record of the list, taken (direction 4, no band yet); none when memory runs out.
ComponentRecord* AddComponentRecord(ComponentTable& table);

// The header's checks before a pixel is read: a 40-byte header, 1 <= width, height <= 32,767,
// bottom-up rows, pointers set and a pixel block the header's image size covers. -1 when it fails,
// -12 when the page is not 1-bit, else 0.
int CheckLinePageHeader(const BitmapPTR& image);

// Record a takes the union of both boxes, its centre and a band of the new box; b leaves the list
// (its direction becomes kRecordDropped). The merged record stands at the earlier place of the two
// in (top, left) order: when it belongs at b's place it moves there and a's place is the one that
// leaves. Answers the index of the merged record. Nothing may hold a row yet.
int32_t MergeComponentRecords(ComponentTable& table, int32_t a, int32_t b);

// Sizes the table to the page and fills its label map: a clear bit (black under the engine's
// palette) is ink, a set bit background. False when memory runs out.
bool BuildLabelMap(ComponentTable& table, const BitmapPTR& image);
