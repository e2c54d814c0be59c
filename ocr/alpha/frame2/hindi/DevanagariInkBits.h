#pragma once

// What the Devanagari glyph rules read of a cell: its ink as one byte a pixel (1 ink) with row 0 the
// box's upper row, every read outside it background (a merged cell's measured columns can lie past
// its bitmap); the working copy of the cell's reading that the rules edit; and the measures they
// share: the stroke margin, a side profile and the box of the letter's body under the headline.

#include "ocr/alpha/common/LineWorkArea.h"

#include <array>
#include <cstdint>
#include <vector>

struct CellInkBits {
    std::vector<uint8_t> bits;
    int32_t width = 0;
    int32_t height = 0;

    bool ink(int32_t column, int32_t row) const
    {
        return column >= 0 && row >= 0 && column < width && row < height
            && bits[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] != 0;
    }
    // The first column of [from, to) with ink in the row, or none.
    int32_t firstInkColumn(int32_t row, int32_t from, int32_t to, int32_t none) const;
    // The first row of [from, to) with ink in the column, or none.
    int32_t firstInkRow(int32_t column, int32_t from, int32_t to, int32_t none) const;
    // The first row at or after from whose pixel in the column is background; to when the ink runs on.
    int32_t inkRunEnd(int32_t column, int32_t from, int32_t to) const;
    bool rowHasInk(int32_t row, int32_t from, int32_t to) const { return firstInkColumn(row, from, to, to) < to; }
    bool columnHasInk(int32_t column, int32_t from, int32_t to) const { return firstInkRow(column, from, to, to) < to; }
};

// The cell's ink, or empty ink bits when the cell has no bitmap or memory runs out.
CellInkBits CopyCellInk(const LineNode* cell);

// A reading being edited: room for two codes more than any class holds; an edit that would not fit
// is refused, and a result longer than a class's sequence has no class.
struct GlyphSequence {
    static constexpr int kCapacity = 16;
    std::array<char16_t, kCapacity + 1> units {};
    int length = 0;

    // The first position of [from, length) holding the code, or -1.
    int find(char16_t code, int from = 0) const;
    bool contains(char16_t code) const { return find(code) >= 0; }
    bool insert(int at, char16_t code);
    void remove(int at);
    bool operator==(const GlyphSequence& other) const;
};

GlyphSequence ReadClassSequence(uint16_t cls);
// The class of the sequence, -1 when it has none.
int32_t GlyphSequenceClass(const GlyphSequence& sequence);
// The class of the edited sequence is moved to the front, or inserted there when it is not a
// candidate, when it exists and differs from the first.
void PromoteEditedSequence(LineNode* cell, const GlyphSequence& sequence);

// A box in ink-bit coordinates: columns, and rows counted from the cell's upper row.
struct InkBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t upper = 0;
    int32_t lower = 0;
};

enum class BoxSide : uint8_t { Top = 0, Left = 1, Bottom = 2, Right = 3 };

// Per column (top, bottom) or per row (left, right) of the box: the background pixels from that side
// to the first ink, the box's extent where there is none.
std::vector<uint16_t> MeasureBoxProfile(const CellInkBits& ink, const InkBox& box, BoxSide side);

// The cell's stroke thickness and the margin the rules scale by.
int32_t CellStroke(const LineNode* cell);
int32_t StrokeMargin(int32_t stroke);
// Rows from the cell's upper row down to the lower row of its upper zone; -1 without one.
int32_t RowsToUpperZone(const LineNode* cell);
bool HasLowerZone(const LineNode* cell);

// The body of the letter under the headline: its columns from the sequence's vowel signs, its upper
// row from the headline run, its lower row as given in the box. False when no column shows the
// headline run (a headline thinner than the margin g): the upper row is then the scan's first row,
// the headline itself, and the rules that measure the body from it have no evidence.
bool FindLetterBodyBox(
    const LineNode* cell, const CellInkBits& ink, const GlyphSequence& sequence, int32_t g, InkBox& box);
