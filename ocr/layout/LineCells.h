#pragma once

// The work set that the page clean-up passes share: a region of a 1-bit page read into a label
// buffer of one signed 16-bit value per pixel (rows from the top of the region), the connected
// cells of its ink, and the page's pixels rewritten from the buffer. Labels: 0 background, k the
// pixels of cell k (1, 2, ... from the top of the region down); the passes give other values
// their own meanings while they work.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <functional>
#include <vector>

// The label that marks a pixel to erase.
inline constexpr int16_t kEraseLabel = 32767;

// A 1-bit page as its clean-up reads and writes it: palette entry 0 black or white, whichever
// the palette says.
class InkPage {
public:
    // Nothing (valid() false) for a page that is not 1-bit or lacks a part.
    explicit InkPage(const BitmapPTR& image);

    bool valid() const { return bits_ != nullptr; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Rows counted from the bottom, as the bitmap stores them.
    bool isInk(int32_t x, int32_t row) const;
    void setInk(int32_t x, int32_t row, bool ink);

private:
    uint8_t* bits_ = nullptr;
    int64_t stride_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int inkBit_ = 0;
};

// A cell's box in the label buffer's rows (from the top): top <= bottom.
struct CellBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
};

// One connected cell: its box, its pixel count and its label.
struct LineCell {
    CellBox box;
    int32_t area;
    int16_t label;
    uint8_t mark = 0;
};

// The pixels of a region of the page; left and top are the region's page column and its top row
// counted from the bottom of the page.
struct LabelBuffer {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int16_t> labels;

    int16_t& at(int32_t x, int32_t y)
    {
        return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    int16_t at(int32_t x, int32_t y) const
    {
        return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // The page row of a buffer row.
    int32_t pageRow(int32_t y) const { return top - y; }
};

// The 8-connected parts of the pixels of box for which member holds, in the order their first
// run is met from the top; each part's pixels get its number (1, 2, ...) in parts, a buffer of
// box's size. Empty when there is no member pixel.
std::vector<LineCell> LabelParts(
    const CellBox& box, const std::function<bool(int32_t x, int32_t y)>& member, std::vector<int32_t>& parts);

// Reads the region (page columns left..right, page rows top down to bottom) into the buffer and
// labels its cells. False when the region holds no ink, is empty, or has more cells than a label
// holds.
bool LabelLineCells(const InkPage& page, int32_t left, int32_t top, int32_t right, int32_t bottom, LabelBuffer& buffer,
    std::vector<LineCell>& cells);

// Every pixel of the box holding a becomes b.
void RelabelCell(LabelBuffer& buffer, const CellBox& box, int16_t a, int16_t b);

// Writes the region back: ink where the label is positive and not kEraseLabel, paper elsewhere.
void WriteBackRegion(InkPage& page, const LabelBuffer& buffer);
// Turns to paper every page pixel whose label is kEraseLabel.
void RedrawLine(InkPage& page, const LabelBuffer& buffer);
