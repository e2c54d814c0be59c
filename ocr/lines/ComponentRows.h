#pragma once

// The component-row line finder: the page's components grown into rows from left to right along
// their text band, the small marks (dots, accents, punctuation) attached to the row they belong
// to, and the page tree built from the rows: one block whose lines are the rows sorted by their top
// row, then their left edge, each line's characters the row's components.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/lines/CompRect.h"
#include "ocr/lines/ComponentTable.h"

#include <cstdint>
#include <vector>

// Puts the row's members in order of their left edge (a horizontal row) or top edge (a vertical
// one), equal edges in no particular order; another direction leaves them. True.
bool SortRowComponents(ComponentRow& row, const std::vector<ComponentRecord>& records);
// Puts the rows in order of their top edge; an exchange of two rows on one top is skipped when the
// first already stands further left.
void SortComponentRows(std::vector<ComponentRow>& rows);

// The whole path on a page whose header was checked and whose palette has black first: the pool
// record at the start of storage, the tree in it, up to maxLines boxes in tree order and their
// count. 0; -2 no memory or no size estimate; -1 the tree could not be built (the pool then holds
// no tree). After -2 the pool holds an empty tree. A page without ink succeeds with no line.
int32_t FindComponentRows(const BitmapPTR& image, void* poolStorage, uint16_t language, int* lineCount,
    LineBoxRecord* lineBoxes, int maxLines, bool resegment);
