#pragma once

// The text-line binariser of pen-camera pictures and text-line images: it turns an 8-bit grey
// CHDBitmap into a 1-bit one in place, with one global threshold chosen from the shape of the grey
// histogram and from how many edge ends the picture holds (a sharpening step first for busy
// pictures), detects light text on a dark ground and swaps it, and reinforces light-on-dark and
// valley-thresholded pictures with their strong gradient edges drawn black.
//
// One object per Binarize call, on the caller's stack; the bitmap is not owned.

#include "ocr/image/binarize/CBinBase.h"
#include "ocr/image/binarize/Histogram.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// An inclusive box of the picture, rows in storage order.
struct BinBox {
    int32_t left;
    int32_t firstRow;
    int32_t right;
    int32_t lastRow;
};

// One region of the picture with the class its binarisation gave it.
struct BinRegion {
    BinRegion* next;
    int32_t left;
    int32_t right;
    int32_t lastRow;
    int32_t firstRow;
    uint8_t pictureClass;
};

// A region record with every field zero; null when memory runs out. FreeRegionList releases it.
BinRegion* NewRegionRecord();
// Releases the records of a list made by NewRegionRecord, following `next`; null is an empty list.
void FreeRegionList(BinRegion* list);

// What BinarizeRegion found: 0 normal, 2 dark majority after a global threshold, 3 normal after a
// valley threshold, 5 light on dark.
namespace BinPictureClass {
inline constexpr int32_t Normal = 0;
inline constexpr int32_t DarkMajority = 2;
inline constexpr int32_t Valley = 3;
inline constexpr int32_t LightOnDark = 5;
} // namespace BinPictureClass

class CBinTextLine : public CBinBase {
public:
    explicit CBinTextLine(CHDBitmap* bitmap);

    // True with the bitmap now 1-bit (black text on white); false, the picture as it was, for a
    // picture that is not 8 bits deep or when memory runs out.
    bool Binarize();

    // The steps of Binarize, over buffers of stride x height bytes laid out as the picture's rows.
    int32_t BinarizeRegion(const BinBox& box, const uint8_t* grey, uint8_t* work, uint8_t* labels);
    void PostProcessRegions(uint8_t* labels, uint8_t* edges, const BinRegion* regions);
    // Fills the working histogram from the buffer over the box.
    void HistogramBox(const uint8_t* buffer, const BinBox& box);
    void CopyBox(const BinBox& box, const uint8_t* source, uint8_t* destination) const;
    // Below t black (0); otherwise white (255) when the flag is set or the destination byte is not
    // black. 2 when the middle three fifths of the rows came out mostly black, else 0.
    int32_t ThresholdBox(
        const BinBox& box, int32_t t, const uint8_t* source, uint8_t* destination, bool whiteAlways) const;
    void SharpenBox(const BinBox& box, const uint8_t* source, uint8_t* destination, double factor) const;
    // The Sobel magnitude over the box, clamped to 255, 0 on the picture's first and last rows and
    // outer columns; with the flag, interior pixels become 0 above the edge limit and 255 otherwise.
    void SobelEdgeMap(const uint8_t* source, uint8_t* output, const BinBox& box, bool threshold) const;
    void MergeEdges(const uint8_t* edges, uint8_t* labels, const BinBox& box) const;
    // 1 when few pixels are mid-grey, 0 when few are bright, else 2.
    int32_t ClassifyDarkness();
    // The edge ends of the picture at an edge level adapted to how much of it is edge.
    int32_t EdgeEndCount(const uint8_t* grey);
    // The edge level the walk of EdgeEndCount settles on: from the start it takes the level `adjust`
    // answers until that stays put or the walk has moved both up (or reached 3) and down (or reached
    // 0); the start counts as a move from level 1.
    static int32_t SettleEdgeLevel(int32_t start, const std::function<int32_t(int32_t level)>& adjust);
    int32_t AdjustEdgeLevel(const uint8_t* edges, int32_t level) const;
    int32_t CountEdgeEnds(const uint8_t* edges) const;
    // The histogram of the picture sampled every step columns and rows, into the working histogram.
    void GreyHistogram(int32_t step);

    const Histogram256& histogram() const { return m_histogram; }
    int16_t edgeLimit() const { return m_edgeLimit; }

private:
    size_t bufferSize() const;
    BinBox wholePicture() const { return {0, 0, m_width - 1, m_height - 1}; }
    int32_t lightOnDark(const BinBox& box, uint8_t* work, uint8_t* labels);

    Histogram256 m_histogram {};
    int16_t m_edgeLimit = 0;
};
