#pragma once

// The reading of Thai cells: a cell's proportions against the line's typical glyph size choose its
// class group (small signs, small wide signs, narrow glyphs or every class), the classifier ranks
// the group's classes that the request allows, and the Thai candidate rules reorder readings the
// features confuse. Also the two distance summaries the later passes weigh candidates by.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>
#include <span>

// Class groups of a cell.
enum ThaiClassGroup : uint16_t { kThaiAllClasses = 0, kThaiSmallWide = 0x100, kThaiNarrow = 0x200, kThaiSmall = 0x400 };

struct ThaiCell {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t group = kThaiAllClasses;
    const uint8_t* bitmap = nullptr; // width x height bytes, 0 ink, rows from the bottom
};

uint16_t ThaiCellGroup(int32_t width, int32_t height, int32_t W, int32_t H);

// The classes of the cell's group that the class value allows (the narrow group takes "J" on a
// Latin-letter request whatever its mask), written to classes (room for 1,109); their number.
int BuildThaiClassSet(const ThaiCell& cell, uint16_t* classes, uint16_t classValue);

// The ranked classes of a cell into the record (at most ten) and the candidate rules; the count,
// or -1 when the cell cannot be read.
int ClassifyThaiCell(ClassifierContext& context, const ThaiCell& cell, CellCandidateBlock& record, uint16_t classValue);

// Reorders the record where the Thai rules know better than the features: "T" on a tall narrow
// cell is sara o, and an obsolete or look-alike consonant form gives way to its common one.
void ApplyThaiCandidateRules(const NormalisedCharImage& grid, const ThaiCell& cell, CellCandidateBlock& record);

// A node's candidates; a space node, and a node that cannot be read, becomes a space (class 32,
// distance 1). The count, 0 for a space.
int RecognizeLineNode(ThaiWorkPair& pair, LineNode* node, int32_t W, int32_t H, uint16_t classValue);
// A cell bitmap that no node holds yet (a joined or split cell) of the given box, read as a node
// would be into the record; false when it cannot be read.
bool RecognizeCellImage(ThaiWorkPair& pair, const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& record,
    int32_t W, int32_t H, uint16_t classValue);
// Every node whose cell is not a split or joined one read already (classified flag, finalFlag, clear).
void RecognizeLineNodes(ThaiWorkPair& pair, LineNode* textLine, int32_t W, int32_t H, uint16_t classValue);

// The distance of the first candidate that fits the shape flags, twice the best when none does.
uint32_t FittingCandidateDistance(const CellCandidateBlock& record, uint16_t flags);

// True when the line's ink leans: the common italic test over the cells read as glyphs with upright
// stems at a best distance below 1800.
bool DetectThaiItalicLine(const LineNode* textLine);
