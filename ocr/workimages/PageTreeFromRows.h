#pragma once

// The page tree of a 1-bit page built from the rows of its components that a line finder grew:
// one block, a line for each row in order (horizontal, tagged with the row's text height and
// extents), a character for each of the row's components, and the rows' boxes listed for the
// caller. Boxes come in with rows counted from the top and go into the tree counted from the bottom.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"

#include <cstdint>
#include <span>

// A box of the component table: columns and rows, inclusive, rows counted from the top.
struct PageRowBox {
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
};

// One row: its box, the indices of its components among the table's component boxes (in the order
// the characters take), its text height and the extents above and below it.
struct PageRow {
    PageRowBox box;
    std::span<const int32_t> members;
    int16_t textHeight = 0;
    int16_t upperExtent = 0;
    int16_t lowerExtent = 0;
};

struct PageRowTable {
    std::span<const PageRowBox> components;
    std::span<const PageRow> rows;
};

// The bytes of a page-tree record: the pool record and its 16,384 nodes.
int32_t PageTreeRecordBytes();

// Lays a PageNodePool at the start of treeRecord (PageTreeRecordBytes() bytes, aligned for a
// pointer) and builds the tree of the table's rows in it. The first `capacity` rows' boxes (rows
// from the top, unchanged) go into lineBoxes, which is cleared first, and their number into
// lineCount; the tree keeps every row, so a page with more rows than boxes loses no line. 0 done
// (no rows: an empty pool); 1 when the pool ran out (the tree holds the lines made so far, the
// block's box covering them); -1 without a page image or record, with a member index outside the
// table, or when the pool cannot be set up.
int BuildPageTreeFromLines(const PageRowTable& table, const BitmapPTR& page, void* treeRecord, int* lineCount,
    LineBoxRecord* lineBoxes, int capacity);
