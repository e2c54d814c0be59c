#pragma once

// Two late passes of the Thai line: the doubtful cells of a slanted line read again over the data
// set trained on slanted glyphs, the new readings merged into each cell's candidates; and the
// spaces that the word-space pass put inside numbers and around hyphens taken out again.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>

// 1 when at least one node's candidates changed, else 0; an upright line is left alone (0). A node
// left without candidates is removed.
int ReclassifyAmbiguousNodes(const ThaiModule& module, ThaiWorkPair& pair, LineNode* textLine, LineWorkArea& area,
    bool slanted, uint32_t classValue);

// A result of the second reading entering a node's ranked candidates: a listed class moves up when it
// reads closer, a new one takes its sorted place and pushes the last counted one out; the count stays.
void MergeReclassifiedCandidate(CellCandidateBlock& record, uint16_t cls, uint16_t distance);

// Removes the space nodes between a digit and a "1" (or a "1" and a digit, also across a ".") that
// are narrower than half the glyph height H, and those beside a "-" narrower than H.
void RemoveSpacesInNumbers(LineWorkArea& area, LineNode* textLine, int32_t H);
