#pragma once

// The per-class look-alike rules of the Hindi and Thai passes: for a cell whose first class is a bar
// ("|", "1", "l", "I" or the script's own bar), a ring ("o", "O", "0" or the script's zero), "s"/"S"
// against the avagraha, or one of a few Latin signs that are broken or merged glyphs ("j", "\", "^",
// "[", "]", "=", "7", "Z", "9"), the neighbours and the cell's own ink decide which candidate goes
// first, or the cell is joined with its next cell into one character. Both modules number the Latin
// letters, digits and ASCII signs alike (LatinSingleCodes.h); what is their own comes as parameters.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <functional>
#include <span>

// The module's own classes and tests; a class the script lacks is 0xFFFF.
struct LookAlikeScript {
    uint16_t bar; // the script's vertical bar (danda)
    uint16_t zero; // the script's zero
    uint16_t avagraha; // the script's sign drawn as "S"
    bool (*isLetter)(uint16_t cls); // a class of the script
    bool (*isDigit)(uint16_t cls); // a digit of the script
    uint8_t (*kindOf)(uint16_t cls); // the category byte: bit 0 a letter, bit 3 a digit
    int32_t candidateCapacity; // the candidates a cell keeps
    // The module's promotion of a close candidate (factor in tenths of the first distance).
    int (*promoteIfClose)(CellCandidateBlock& record, uint16_t cls, int factor);
    // Whether the line's end beyond a neighbour counts as no letter, as a space does ("Z" as "2").
    bool lineEndIsNoLetter;
};

// The pass's view of the cell.
struct LookAlikeContext {
    uint8_t mask = 0; // the letters (1) or digits (8) its neighbours agree on, 0 none
    uint16_t shapeFlags = 0; // the cell's shape bits, 0 when never measured
    uint8_t previousKind = 0; // kinds of the letter cells either side (0 none)
    uint8_t nextKind = 0;
    int32_t H = 0; // the typical glyph height and width
    int32_t W = 0;
    bool italic = false;
    // Joins the cell with its next cell when the joined cell reads as one of the classes (force: keep
    // the reading whatever its distance); true when the cell now stands for both.
    std::function<bool(LineNode* cell, std::span<const uint16_t> classes, bool force)> join;
};

// Applies the rule of the cell's first class, if it has one.
void ApplyLookAlikeRules(LineNode* cell, const LookAlikeScript& script, const LookAlikeContext& context);

// The rules of the broken and merged signs alone ("j", "\", "^", "[", "]", "=", "7", "Z", "9"), which
// a module with its own bar and ring rules applies; false when the first class is none of them.
bool ApplyLookAlikeSignRules(LineNode* cell, const LookAlikeScript& script, const LookAlikeContext& context);

// A bar on an upright line with a close "/" behind it and an upper third clear of ink at its left
// edge leans as a slash: "/" goes first and true.
bool BarReadsAsSlash(LineNode* cell, const LookAlikeContext& context);
// A bar whose second reading is "(" before a close ")" is a ring, and a bar before a close "<" a "K":
// true when the cell now stands for both.
bool JoinBarWithNext(LineNode* cell, const LookAlikeContext& context);
// previous opens a number (a digit, a space, "." or ",") and next goes on with one (a digit, a ring,
// the script's zero, ".", ",", "%", a quote or a space): a ring between them is "0".
bool RingStandsInNumber(const LineNode* previous, const LineNode* next, uint16_t zero);

// The stem and top bar of a "1" or "7" cell: the stem's ink per row below the cut and the bar's in
// its top rows (both x 10), the widest row, the stem's lean and the lean a straight stem stays under.
struct StemAndBar {
    int32_t stem = 0;
    int32_t bar = 0;
    int32_t widest = 0;
    int32_t slant = 0;
    int32_t straightBelow = 0;
    int32_t height = 0;
};
// False for a cell of fewer than 2 rows, without a bitmap or without a bar.
bool MeasureStemAndBar(const LineNode* cell, StemAndBar& measure);
// The bar no wider than a thin, straight stem reads "1"; one well over it on a leaning stem "7".
bool StemAndBarReadsOne(const StemAndBar& measure, bool italic);
bool StemAndBarReadsSeven(const StemAndBar& measure, bool italic);

// The "7"/"1" measure: true when a "7" reads better as "1" by its top bar, which is no wider than its
// stem, on a straight stem. Needs "1" among the first five candidates, close enough.
bool SevenReadsAsOne(const LineNode* cell, bool italic);

// The line holds "www" (in either case) or "@": its dashes and dots belong to an address.
bool LineHoldsWebAddress(const LineNode* textLine);

// A slash drawn as the stem and dot of "i": a lower run of ink rows, a gap of at least two empty
// rows, and a run up to the top longer than a tenth of the height.
bool SlashReadsAsI(const LineNode* cell);
