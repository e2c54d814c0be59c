#pragma once

// The word spaces of a Hindi line. The letters of one word hang from one headline, so two letters of
// a word touch or nearly touch at the top: a gap between their bodies' ink weighs with the blank
// column runs of the line (which set the thresholds) and with the bars, digits, Latin look-alikes
// and quotation marks that stand between Devanagari letters.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The sides of a cell that carry a letter body up to the box's edge. A computed mask always holds
// kHindiSidesKnown, so that 0 in a node's shape-flags word means "not yet computed" while the pass
// keeps the masks there.
inline constexpr uint16_t kHindiLeftBody = 0x1;
inline constexpr uint16_t kHindiRightBody = 0x2;
inline constexpr uint16_t kHindiSidesKnown = 0x8000;
uint16_t ClassifyHindiCellSides(const LineNode* node);

// True when the class's glyph ends in a part that stands loose on its right (a visible virama, the
// vowel e, a long u sign under a later letter).
bool HasLooseRightPart(uint16_t cls);

// The narrowest column distance between the left node's rightmost ink and the right node's leftmost
// ink over the upper half of the rows the two boxes share; -1 when they share no row, the distance
// of the boxes when no row of that half holds ink in both.
int32_t MeasureInkGap(const LineNode* left, const LineNode* right);

// The space threshold X (no space at or below it, save from ink evidence) and the joining limit Q
// (a space always above it) of the line.
struct HindiSpaceThresholds {
    int32_t space = 0;
    int32_t join = 0;
};
HindiSpaceThresholds HindiSpaceThresholdsOf(const LineNode* textLine, int32_t W, bool italic);

// Inserts a space node at every word boundary of the line; false when a space node's cell mask
// cannot be had (the spaces made before it stay). W is the typical glyph width, italic the line's
// slant. The nodes' shape-flag words, used meanwhile for the side masks, are 0 on every return.
bool InsertHindiWordSpaces(LineNode* textLine, LineWorkArea& area, int32_t W, bool italic);

// Hindi sets a danda or double danda right after its sentence's last letter. A face that draws the
// stroke with a wide side bearing leaves a gap there which the spacing rules take for a word break,
// and the look-alike and visarga rules weigh the danda by that space; once they have run, a space
// between a Devanagari letter and a danda goes, so the text reads "है।" as it was written.
void RemoveSpacesBeforeDanda(LineNode* textLine, LineWorkArea& area);
