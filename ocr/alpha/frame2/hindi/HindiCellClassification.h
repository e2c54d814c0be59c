#pragma once

// The reading of one Hindi cell: its class group from its proportions against the line's typical
// glyph size (small marks, flat signs or every class), the classes of the group the request allows,
// and the staged classifier over them.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"

#include <cstdint>
#include <span>
#include <vector>

// Class groups of a cell.
enum HindiClassGroup : uint16_t {
    kHindiAllClasses = 0,
    kHindiFlatSigns = 1000,
    kHindiNarrowGlyphs = 0x2000,
    kHindiSmallMarks = 0x4000,
};

struct HindiCell {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t group = kHindiAllClasses;
    const uint8_t* bitmap = nullptr; // width x height bytes, 0 ink, rows from the bottom
};

// Per class, the request bits that allow it: 1 letters of both scripts (Devanagari digits among
// them), 2 ASCII digits, 4 signs.
std::vector<uint16_t> MakeHindiClassMasks();

uint16_t HindiCellGroup(int32_t width, int32_t height, int32_t typicalWidth, int32_t typicalHeight);

// The classes of the cell's group that the class value allows, written to classes (room for 2,527);
// their number. The narrow group lists the classes with the narrow shape bit and, for a request of
// letters (class value 1, 3, 5 or 7), "J" after them whatever its mask.
int SelectHindiCandidateClasses(
    const HindiCell& cell, uint16_t* classes, std::span<const uint16_t> masks, uint8_t classValue);

// The candidates of a cell, best first, into the record; their number, or -1.
int RecognizeHindiCell(ClassifierContext& context, const HindiCell& cell, CellCandidateBlock& record,
    std::span<const uint16_t> masks, uint8_t classValue);

// Reads a free-standing cell bitmap of the box, its group from the box's proportions; 1 when the
// record holds its candidates, 0 when it cannot be read.
int RecognizeHindiCellImage(ClassifierContext& context, const uint8_t* bitmap, const LineBox& box,
    CellCandidateBlock& record, int32_t typicalWidth, int32_t typicalHeight, std::span<const uint16_t> masks,
    uint8_t classValue);

// Reads a cell bitmap against every class; the number of candidates, or -1.
int RecognizeHindiCharImage(ClassifierContext& context, const uint8_t* bitmap, int16_t width, int16_t height,
    CellCandidateBlock& record, std::span<const uint16_t> masks);

// Reads a node's cell bitmap into its candidates; a node that cannot be read becomes a space.
// Answers the count, 0 for a space node, negative on failure.
int RecognizeHindiLineNode(ClassifierContext& context, LineNode* node, int32_t typicalWidth, int32_t typicalHeight,
    std::span<const uint16_t> masks, uint8_t classValue);

// The same with the group given by the caller: 1 narrow glyphs, 2 flat signs, 3 small marks, any
// other every class.
int RecognizeHindiLineNodeByGroup(
    ClassifierContext& context, LineNode* node, int group, std::span<const uint16_t> masks, uint8_t classValue);

// A cell that took no mark from above its headline holds no anusvara or candrabindu: its first
// reading without one comes first when it is within 1.3 times the best distance.
void PreferReadingsWithoutNasal(CellCandidateBlock& record);

// A cell that took no dot of its own holds no nukta: its first reading without one (and, in a cell
// that took no mark from above its headline, without a nasal sign) comes first when it is within
// 1.3 times the best distance.
void PreferReadingsWithoutNukta(CellCandidateBlock& record, bool nasalMarked);

// A conjunct (a reading with a virama) must read clearly better than the best reading without one,
// which comes first when it is within 1.1 times the best distance; a reading with the short e or o
// (which Hindi does not write) gives way likewise to one without within 1.3 times. A cell that took
// no mark from above its headline takes no reading with a nasal sign so.
void PreferPlainReadings(CellCandidateBlock& record, bool nasalMarked);

// On a line of Devanagari, a cell read as a Latin letter or sign that has a Devanagari look-alike
// among its candidates within 1.3 times the best distance (the digit zero and o) reads the
// Devanagari one; a bare bar (a tall cell nine tenths ink, which no feature tells from l, I, 1 or
// the vertical line but its face's proportions) reads the danda whenever it is a candidate.
void PreferDevanagariLookAlike(LineNode* node, const HindiConfusableGroups& groups, std::span<const uint8_t> counts);

// True when the line's ink slants: the common italic test over the cells read as glyphs with
// upright stems (b d f h i j m n p q r t u B D E F H I J L P T U 0 1 8, ! ( ) - _ = + [ ] : |, and
// 34 Devanagari letters with a stem and the dandas) at a best distance below 1800.
bool DetectHindiItalicLine(const LineNode* textLine);

// The typical glyph width and height of the line's children; true when its glyphs are wide.
bool EstimateGlyphSizes(const LineNode* textLine, int32_t& typicalWidth, int32_t& typicalHeight);
