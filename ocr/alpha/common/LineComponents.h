#pragma once

// Component extraction of the alphabetic modules: the 8-connected components of the black pixels of a
// 1-bit line image, found in one pass over its rows, one kind-1 LineNode each under the single text
// line of a single line group, every black pixel labelled with its component. And the gap repair
// for lines broken into too many pieces (dotted, faint or eroded print): the enclosed background
// pixels are filled before the components are extracted again.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <memory>

// One label per pixel, (x, y) at y x width + x, y counting up from the bottom row; 0 no component.
// Labels are 32-bit: ids are never reused within an extraction and merges can use up many.
struct LabelMap {
    std::unique_ptr<int32_t[]> labels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t lastId = 0;

    // Allocates the map zeroed; false without memory or for an empty size.
    bool allocate(int32_t mapWidth, int32_t mapHeight);
    void clear();
    void release() { labels.reset(); }
    int32_t& at(int32_t x, int32_t y)
    {
        return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    int32_t at(int32_t x, int32_t y) const
    {
        return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// A speck on a crowded line is no ink of a character: a box of at most 4 x 4 pixels holding at most
// 3 of them. The dot of an i, an umlaut or a full stop of a line of 20 pixels and more is a solid
// block of more pixels, and stays.
inline constexpr int32_t kSpeckSize = 4;
inline constexpr int32_t kSpeckPixels = 3;

inline bool IsSpeck(const LineNode* component)
{
    return component->box.width() <= kSpeckSize && component->box.height() <= kSpeckSize
        && component->pixelCount <= kSpeckPixels;
}

// True when at least one component was found. False on allocation failure or when the image has no
// black pixel: the line group is removed. A line that outgrows the pool drops its finished specks
// to make room, and grows the pool when it has none.
bool ExtractLineComponents(LineWorkArea& area, LabelMap& labels, const BitmapPTR& lineImage);

enum class GapRepairNeed { None = 0, Repair = 1, TooManyComponents = 2 };

// On the sorted text line whose box is the union of its children.
GapRepairNeed NeedsGapRepair(const LineNode* textLine);

void PaintLabelledPixels(const LabelMap& labels, uint8_t* byteImage, int32_t width, int32_t height, int32_t stride);
// Sets to 0 every inner background pixel (not 0) with at least five 0 neighbours, judged on a copy.
void FillSmallGaps(uint8_t* byteImage, int32_t width, int32_t height, int32_t stride);
void WriteBackByteImage(const BitmapPTR& lineImage, const uint8_t* byteImage, int32_t width, int32_t height,
    int32_t rowBytes, int32_t stride);
// Paints the labelled pixels into a byte image, fills small gaps and writes the result back into the
// line image; false (image unchanged) when the byte image cannot be had.
bool RepairLineGaps(const LabelMap& labels, const BitmapPTR& lineImage);
// A copy of a 1-bit line image in a block of its own, for a reader whose gap repair must leave the
// caller's picture as it was; false for another depth or without memory.
bool CopyLineImage(const BitmapPTR& image, BitmapPTR& copy);

// 1 when the writing leans right: over the inner rows of every component's box, labelled pixels
// whose upper-right neighbour is labelled outnumber those whose lower-right one is by 32 per mille.
uint8_t MeasureSlantOnLabels(const LineNode* textLine, const LabelMap& labels);

// Every label-map entry of `from` inside the box becomes `to`.
void RelabelComponent(LabelMap& labels, const LineBox& box, int32_t from, int32_t to);
// g takes p: the union box, p's pixels and label; p stays linked for the caller to remove.
void MergeComponentInto(LabelMap& labels, LineNode* g, const LineNode* p);
// g takes p: the union box, p's pixels and label; p is released.
void JoinComponents(LineWorkArea& area, LabelMap& labels, LineNode* g, LineNode* p);
// The lean of a component's own pixels, per thousand: over the rows strictly inside its box and the
// columns left to right - 1, its pixels continued at the upper right (by any label) less those
// continued at the lower right, per pixel; false when it has no such pixel (fewer than 3 rows).
bool ComponentLean(const LabelMap& labels, const LineNode* c, int32_t& lean);
