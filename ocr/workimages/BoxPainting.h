#pragma once

// Whitening of listed boxes in a 1-bit page for the region entry points: the boxes of the kinds 0
// and 1 of a component-group record made by the pen-camera grouping, and a list of boxes that
// spares the components inside them. A box is x-min, y-min, x-max, y-max with rows counted from
// the top; the page's rows are stored bottom row first, so rows are turned before painting.
//
// With a clip box the page is the clip's picture (twice its size when doubled): boxes that overlap
// the clip strictly (touching an edge is not overlapping) are moved into its frame, the rest are
// skipped. Nothing is painted outside the page.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <span>

struct GroupBox {
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
};

// A group of the record: its kind and, for each of the three box arrays, the first index and the
// one past its last.
struct ComponentGroup {
    uint16_t kind;
    uint16_t first[3];
    uint16_t end[3];
};

// The three box arrays: boxes followed by two values, bare boxes, and boxes behind six values. The
// painting reads only the boxes.
struct TaggedGroupBox {
    GroupBox box;
    uint16_t values[2];
};

struct TrailingGroupBox {
    uint16_t values[6];
    GroupBox box;
};

struct ComponentGroupRecord {
    std::span<const ComponentGroup> groups;
    std::span<const TaggedGroupBox> tagged;
    std::span<const GroupBox> bare;
    std::span<const TrailingGroupBox> trailing;
};

// A box of a linked box or component list.
struct ListedBox {
    GroupBox box;
    const ListedBox* next;
};

// Paints white, for every group of kind 0 or 1, the boxes of its ranges: the trailing array's
// first, then the tagged, then the bare ones. Index ranges are cut to their arrays.
void WhiteOutListedBoxes(const BitmapPTR& page, const ComponentGroupRecord& record, const GroupBox* clip, bool doubled);

// Paints each listed box white except the bytes that a listed component inside it covers; answers
// the number of boxes in the list.
int WhiteOutBoxesExceptComponents(
    const BitmapPTR& page, const ListedBox* boxes, const ListedBox* components, const GroupBox* clip, bool doubled);
