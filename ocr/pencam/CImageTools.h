#pragma once

// The one object through which the engine runs an image operation on a CHDBitmap: text-line
// binarisation, component listing, noise filtering, grouping, and crop with quarter turns. Each
// operation makes its worker on the spot, runs it once and destroys it. A row of plain functions
// wraps it for callers that hold a BitmapPTR: each views the caller's picture (never owning or
// freeing it), checks its depth and runs one operation.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/image/CHDBitmap.h"

#include <cstdint>

class CImageTools {
public:
    CImageTools() = default;
    explicit CImageTools(CHDBitmap* bitmap)
        : m_bitmap(bitmap)
    {
    }
    virtual ~CImageTools() = default;

    CImageTools(const CImageTools&) = delete;
    CImageTools& operator=(const CImageTools&) = delete;

    // The options and orientation the grouping reads; set before GroupComponents.
    void setOptions(const GlimmetOptions* options) { m_options = options; }
    void setOrientation(int32_t orientation) { m_orientation = orientation; }

    // The 8-bit picture becomes a 1-bit one in place; false when it could not.
    bool BinarizeTextLine();
    // The picture's black components into the pool as one group holding one line; false when the
    // picture is not 1-bit or a component found no node (the tree then misses it).
    bool ListComponents(PageNodePool& pool);
    // The whole grouping with the options, orientation and the options' language; its result.
    bool GroupComponents(PageNodePool& pool);
    // The box cut out and turned (turn types of CRotateImage::CropRotate) into the result bitmap,
    // which is consumed on success; answers the bitmap that holds the result, none on failure.
    CHDBitmap* CropAndTurn(PageBox box, int turnType, CHDBitmap* result);
    // The default noise pass (specks, side strokes, bars). True.
    bool RemoveNoise(PageNodePool& pool);
    // The noise pass of the language value (option word & 0xFF00): Arabic and Hindi their own,
    // Thai its graded specks, every other value the default. True.
    bool RemoveNoiseByOption(PageNodePool& pool, uint16_t language);

private:
    CHDBitmap* m_bitmap = nullptr;
    const GlimmetOptions* m_options = nullptr;
    int32_t m_orientation = 0;
};

// A 1-bit copy of the packed picture in the output, in a new block the caller frees: a colour
// picture goes to grey first, a grey one through the text-line binariser, and a 1-bit one is copied
// and inverted when mostly black. False, and the output untouched, for a picture that cannot be
// copied or binarised (no memory, a depth other than 1, 8, 24 or 32).
bool BinarizeBitmapPtr(BitmapInfoHeader* packed, BitmapPTR& output);
// The wrappers of the operations over a caller's 1-bit picture; false (CropAndTurnBitmapPtr -1)
// when the picture is not 1 bit deep. The two 16-bit values of the noise wrappers are not read.
bool ListComponentsBitmapPtr(PageNodePool& pool, BitmapPTR image);
bool RemoveNoiseBitmapPtr(PageNodePool& pool, uint16_t unused1, uint16_t unused2, BitmapPTR image);
bool RemoveNoiseByOptionBitmapPtr(
    PageNodePool& pool, const GlimmetOptions& options, uint16_t unused1, uint16_t unused2, BitmapPTR image);
bool GroupComponentsBitmapPtr(PageNodePool& pool, const GlimmetOptions& options, int32_t orientation, BitmapPTR image);
// The box cut and turned into a new block of the output, which the caller frees. 1; -1 when the
// source is not 1-bit or the crop fails (the output then untouched).
int CropAndTurnBitmapPtr(PageBox box, uint16_t turnType, BitmapPTR& output, BitmapPTR source);
// Inverts every pixel of a 1-bit picture whose middle three fifths of rows hold clearly more black
// pixels than white ones (black by the palette: the clear bits unless entry 0 is the lighter); the
// padding bits beyond the width stay as they are.
void InvertIfMostlyBlack(BitmapPTR image);
// Inverts the pixels of every row of a 1-bit picture; the padding bits stay.
void InvertBits(BitmapPTR image);
