#pragma once

// What the Thai shape tests measure of one ink component of a cell: its outline seen from each side,
// the runs of ink along its columns and rows, the closed loops of background inside a part of it, and
// the recesses of an outline. Many Thai letters differ from a look-alike only by such a loop, notch
// or ascender, which the cell classifier's features blur.
//
// Profiles and runs are indexed from 0 at the component's left column or top row. Every read of a
// profile goes through the bounds-checked scans below: a component of a few pixels gives empty or
// inverted ranges, and an empty range decides nothing. Measuring throws std::bad_alloc when memory
// runs out; the shape tests catch it and decide nothing.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/image/BitmapComponents.h"

#include <cstdint>
#include <new>
#include <span>
#include <vector>

// A node's whole cell labelled into 8-connected ink components, rows from the cell's top row.
struct ThaiCellMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> labels; // width x height, 0 background
    std::vector<BitmapInkComponent> components; // in the order their first pixel is met row by row

    // Whether the pixel belongs to the component; false outside the cell.
    bool holds(const BitmapInkComponent& c, int32_t x, int32_t y) const;
};

// False when the node has no cell bitmap or memory runs out.
bool BuildThaiCellMask(const LineNode* node, ThaiCellMask& mask);

// A component's box as the tests name it: left L, top T, right R, bottom B (cell coordinates,
// inclusive), width W, height H and the middle column and row.
struct ThaiComponentBox {
    int32_t L, T, R, B, W, H, midX, midY;

    explicit ThaiComponentBox(const BitmapInkComponent& c)
        : L(c.left)
        , T(c.firstRow)
        , R(c.right)
        , B(c.lastRow)
        , W(c.width())
        , H(c.height())
        , midX((c.left + c.right) / 2)
        , midY((c.firstRow + c.lastRow) / 2)
    {
    }
};

enum ThaiProfileSide : uint8_t { kThaiSideTop = 0, kThaiSideLeft = 1, kThaiSideBottom = 2, kThaiSideRight = 3 };

// Per column (top, bottom) or per row (left, right): the pixels from that side of the component's box
// to its first pixel, the box's extent where the line holds none.
std::vector<int32_t> MeasureEdgeProfile(const ThaiCellMask& mask, const BitmapInkComponent& c, ThaiProfileSide side);
// Mode 0: per column, the separate vertical runs of the component; mode 1: per row, its pixels.
std::vector<int32_t> CountComponentCrossings(const ThaiCellMask& mask, const BitmapInkComponent& c, int mode);
// Mode 0: per column, mode 1: per row, the component's pixels.
std::vector<int32_t> CountComponentPixels(const ThaiCellMask& mask, const BitmapInkComponent& c, int mode);
// The stroke width: the rounded mean of the row runs no longer than the mean row run; 0 without runs.
int32_t EstimateThaiStrokeWidth(const ThaiCellMask& mask, const BitmapInkComponent& c);

// The first n runs of the component met along each line: direction 0 down each column, 1 rightwards
// along each row, 2 up each column, 3 leftwards along each row. Ends are cell coordinates; a missing
// run reads 0 in the first layer and -1 in the others.
struct ThaiComponentRuns {
    int32_t lines = 0;
    int32_t layers = 0;
    std::vector<int32_t> smaller; // layers x lines
    std::vector<int32_t> larger;

    // The run's smaller and larger end, and its length (larger - smaller + 1); layer 0's missing run
    // for a line outside the component.
    int32_t start(int32_t layer, int32_t line) const;
    int32_t end(int32_t layer, int32_t line) const;
    int32_t length(int32_t layer, int32_t line) const { return end(layer, line) - start(layer, line) + 1; }
};
ThaiComponentRuns FindComponentRuns(const ThaiCellMask& mask, const BitmapInkComponent& c, int direction, int32_t n);

// A rectangle of the cell, inclusive, rows from the cell's top row.
struct ThaiCellRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The first background region inside the rectangle, in the order its first pixel is met row by row,
// that touches none of the rectangle's borders and is at least minimum wide and high: a closed loop
// of the letter. Its box goes to hole. False when there is none, or memory runs out.
bool FindEnclosedHole(const LineNode* node, const ThaiCellRect& rect, int32_t minimum, ThaiCellRect& hole);

// Lifts every position i of [first, end) (i from 1 to n - 2) that lies exactly 2 below two equal
// neighbours to their value: a one-pixel dent of a drawn outline is no recess.
void SmoothProfileDips(std::vector<int32_t>& p, int32_t first, int32_t end);
// The position where a recess of the profile that begins in [from, to) comes back at least depth
// deep, after smoothing the range; 0 when there is none (also when the recess begins at position 0).
int32_t FindNotchInProfile(std::vector<int32_t>& p, int32_t from, int32_t to, int32_t depth);
// The same on the component's edge profile of the side.
int32_t FindProfileNotch(const ThaiCellMask& mask, const BitmapInkComponent& c, ThaiProfileSide side, int32_t from,
    int32_t to, int32_t depth);

// Scans of a profile over [from, end), clamped to the profile: the position of the smallest or the
// largest value (the first or the last on ties), -1 for an empty range; and the sum of the values.
enum class ThaiExtreme : uint8_t { FirstSmallest, LastSmallest, FirstLargest, LastLargest };
int32_t FindProfileExtreme(std::span<const int32_t> p, int32_t from, int32_t end, ThaiExtreme which);
int64_t SumProfile(std::span<const int32_t> p, int32_t from, int32_t end);
// The value at i, or fallback outside the profile.
inline int32_t ProfileAt(std::span<const int32_t> p, int32_t i, int32_t fallback)
{
    return i >= 0 && static_cast<size_t>(i) < p.size() ? p[static_cast<size_t>(i)] : fallback;
}

// value / divisor when value is above floor, else fallback: the tests' size-scaled margins.
inline int32_t ScaledMargin(int32_t value, int32_t floor, int32_t divisor, int32_t fallback)
{
    return value > floor ? value / divisor : fallback;
}

// A component under this many pixels wide or high is measured by no test: its ranges (a fifth to
// four fifths of the width, the columns right of the middle) come out empty or inverted.
inline constexpr int32_t kThaiSmallestMeasuredSide = 4;

// A shape test's answer on the component, or 0 (no decision) when the component is too small to
// measure or measuring runs out of memory.
template <class Test> char16_t DecideShape(const BitmapInkComponent& c, Test test)
{
    if (c.width() < kThaiSmallestMeasuredSide || c.height() < kThaiSmallestMeasuredSide)
        return 0;
    try {
        return test();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
