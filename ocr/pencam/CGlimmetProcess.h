#pragma once

// The pen-camera kernel: one call recognises a pen-camera picture (a few lines of text around the
// line the pen points at). The picture is copied and binarised by the text-line binariser, its lines
// re-segmented, and then the process normalises the 1-bit palette, clears the columns that are edges
// in every row, lists the components into a grouping pool, removes noise by language, groups the
// pieces into lines, keeps the pen's line and has it read into a buffer of 16-bit values.
//
// The reading itself is the engine's layout-text entry point, which sits above this library: the
// caller hands it in (the pen-camera entry points pass OcrRecognizeLayoutText).
//
// Everything lives for one call, on the calling thread, under the engine lock.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <memory>

// The kernel's answers besides success (1-4, 20 or 36: the orientation byte after recognition plus
// one) and 0 (the picture could not be copied or binarised).
namespace GlimmetResultCode {
inline constexpr int NoComponent = 0xE100; // nothing survived the noise filter
inline constexpr int ListingFailed = 0xE101; // not 1-bit, or components lost for want of nodes
inline constexpr int GroupingFailed = 0xE102;
inline constexpr int RecognitionFailed = 0xE104; // the line reader answered a negative code
inline constexpr int NoMemory = 0xE002; // the output buffer could not be allocated
inline constexpr int PoolFailed = 0xEC01; // the grouping pool could not be created
} // namespace GlimmetResultCode

// The recognised characters of a successful run: per character left, top, right, bottom (rows from
// the top), the candidate count and that many codes, then 0xFFFF. The buffer holds kValues values
// and is the caller's from the moment it is allocated, also when the reading then fails.
struct GlimmetResult {
    static constexpr int32_t kValues = 0x4000;

    uint8_t kind = 0; // 16 horizontal (orientation byte 0 or 2), 32 vertical
    std::unique_ptr<uint16_t[]> values;
};

// Reads the first line of the pool's first group into out (capacity values); the hint byte comes
// in as the orientation value's low byte and goes out as the rotation used. Negative on failure.
using GlimmetLineReader = int (*)(const BitmapPTR& page, PageNodePool& pool, const GlimmetOptions& options,
    uint8_t* hint, uint16_t* out, int32_t capacity);

// Runs the whole kernel over the caller's packed picture, which stays as it is. The selector not 0
// asks for the horizontal orientation family (17-19), 0 the vertical one (33-35). Answers as above.
int RunGlimmetProcess(BitmapInfoHeader** image, const GlimmetOptions& options, uint8_t selector, GlimmetResult& result,
    GlimmetLineReader readLine);

// A new zero-filled block holding a copy of the packed picture's header, palette (2^depth entries up
// to 8 bits) and rows; none when the source is none, its header describes no picture of the engine
// (a size other than 40, an empty or oversized picture, a depth other than 1, 4, 8, 24 or 32) or
// memory runs out. The caller frees it with std::free.
BitmapInfoHeader* DuplicatePackedImage(const BitmapInfoHeader* packed);

class CKernelProcessBase {
public:
    CKernelProcessBase() = default;
    virtual ~CKernelProcessBase() = default;

    CKernelProcessBase(const CKernelProcessBase&) = delete;
    CKernelProcessBase& operator=(const CKernelProcessBase&) = delete;
};

class CGlimmetProcess : public CKernelProcessBase {
public:
    CGlimmetProcess() = default;
    ~CGlimmetProcess() override;

    // The packed picture binarised into the record (BinarizeBitmapPtr); false, the record untouched,
    // when it could not be.
    static bool Prepare(BitmapInfoHeader* packed, BitmapPTR& binarised);
    // The process over the binarised picture; the answers of RunGlimmetProcess.
    int Run(BitmapPTR image, const GlimmetOptions& options, uint8_t selector, GlimmetResult& result,
        GlimmetLineReader readLine);
    // Hands the held picture back, flipped upright, in place of the caller's one (freed with std::free).
    // True; false, and the caller's picture kept, when nothing is held or a copy fails.
    bool HandBack(BitmapInfoHeader** image);
    // Takes a packed picture to hand back; the process frees it.
    void hold(BitmapInfoHeader* packed);

    bool holdsImage() const { return m_heldImage != nullptr; }
    uint32_t orientation() const { return m_orientation; }

private:
    void releaseHeld();

    uint32_t m_state = 0;
    BitmapInfoHeader* m_heldImage = nullptr;
    uint32_t m_orientation = 0;
    const GlimmetOptions* m_options = nullptr;
};

// Palette entry 0 black and entry 1 white, every byte of the rows inverted.
void NormaliseBlackWhite(BitmapPTR image);
// Toggles, in every row but the first and the last, the columns whose pixel differs from a
// horizontal neighbour in every row (the edges of full-height strokes); nothing for fewer than 3 rows.
void ClearFullHeightEdgeColumns(BitmapPTR image);
