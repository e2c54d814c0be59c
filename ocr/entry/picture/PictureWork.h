#pragma once

// What every picture entry point makes and frees within its call: the 1-bit work image, the page
// tree of its lines, and the loaded language data, each released by its owner on every path.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineBoxRecord.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/entry/picture/PictureEntryPoints.h"

#include <array>
#include <cstdint>
#include <memory>

// A picture block owned by one call; released when it goes.
class OwnedBitmap {
public:
    OwnedBitmap() = default;
    ~OwnedBitmap();
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    OwnedBitmap(OwnedBitmap&& other) noexcept;
    OwnedBitmap& operator=(OwnedBitmap&& other) noexcept;

    BitmapPTR& get() { return m_bitmap; }
    const BitmapPTR& get() const { return m_bitmap; }
    bool empty() const { return m_bitmap.header == nullptr; }
    int32_t width() const { return m_bitmap.header->width; }
    int32_t height() const { return m_bitmap.header->height; }
    void reset();
    // Hands the block to the caller, who frees it.
    BitmapPTR release();

private:
    BitmapPTR m_bitmap {};
};

// The most line boxes a line finding lists.
inline constexpr int kMaxLineBoxes = 512;

// Where a line finding stopped.
enum class LineFindingStep { Query, Allocation, Run, Done };

// A page tree found in a work image, with its line boxes (rows from the top).
struct FoundLines {
    LineFindingStep reached = LineFindingStep::Query;
    std::unique_ptr<std::max_align_t[]> storage;
    PageNodePool* pool = nullptr;
    std::array<LineBoxRecord, kMaxLineBoxes> boxes {};
    int count = 0;
};

// Finds the lines with the engine's line finder: a size query, the allocation, the run, and tells
// in reached which step failed. 0; -1 when the query answers 0 or the memory cannot be had; the
// finder's negative code unchanged.
int FindLines(BitmapPTR image, int orientation, uint16_t language, FoundLines& lines);

// The line finder's orientation of a mask: both bits 12 and 13 set 0, bit 13 alone 32, else 16.
int LineOrientationOfMask(OcrModeMask mask);

// Image source (bits 20-21): 0 ordinary, 1 pen camera, 2 screen snapshot.
inline constexpr uint32_t imageSourceOfMask(OcrModeMask mask)
{
    return (mask & OcrModeBits::ImageSourceMask) >> 20;
}
namespace ImageSource {
inline constexpr uint32_t PenCamera = 1;
inline constexpr uint32_t Snapshot = 2;
} // namespace ImageSource

// The binarisation option of the phrase entries: mask bits 20-22 plus 8.
inline constexpr uint16_t phraseBinarizeOption(OcrModeMask mask)
{
    return static_cast<uint16_t>(((mask >> 20) & 7) + 8);
}

// True when the picture is too large for the engine's 16-bit boxes (or has no rows).
bool pictureTooLarge(const PixelImage& image);

// A doubling that would leave 16-bit boxes is dropped.
bool canDouble(int32_t width, int32_t height);

// Copies the rectangle (corners with rows from the top) of a 1-, 8-, 16- or 24-bit (and 32-bit)
// bottom-up picture into a new bitmap of its depth at 300 dpi. 1 done; 0 another depth, a
// rectangle outside the picture or no memory.
int CopyPixelRegionToDib(const PixelImage& image, PictureRect region, BitmapPTR& out);

// The region binarised into a new 1-bit work image, twice its size when doubled (a 1-bit picture
// is copied, never doubled). 0 or more done; -1 a failed size query or no memory; the
// binariser's negative code unchanged.
int BinarizeRegion(const PixelImage& image, PictureRect region, bool doubled, uint16_t option, OwnedBitmap& work);

// A bitmap header that describes the picture's rows, so that a BitmapPTR can view them where they
// stay (height as the picture gives it).
BitmapInfoHeader PictureHeaderOf(const PixelImage& image);

// The whole page binarised into a new 1-bit work image of the page's size. Binarisation costs by
// the pixel, so the blank margins of an 8-bit page (rows and columns without a pixel darker than a
// light grey) are left out of it, bar a band that keeps the binariser's windows seeing what they
// would, and come out white. Codes as BinarizeRegion.
int BinarizePage(const PixelImage& image, OwnedBitmap& work);

// The region clamped to the picture.
PictureRect clampRegion(PictureRect region, int32_t width, int32_t height);

// Loads the mode's language data for the length of a scope and always unloads it after.
class LanguageDataScope {
public:
    explicit LanguageDataScope(OcrModeMask mask);
    ~LanguageDataScope();
    LanguageDataScope(const LanguageDataScope&) = delete;
    LanguageDataScope& operator=(const LanguageDataScope&) = delete;
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded;
};

// The chosen line's height (top - bottom + 1), 0 when there is no such line.
int32_t LineHeightAt(const PageNodePool& pool, int32_t lineIndex);

// A box of four 32-bit values as the phrase writers take it, copied into the caller's rectangle.
struct PhraseRectSlot {
    explicit PhraseRectSlot(PhraseRect* rect);
    ~PhraseRectSlot();
    PhraseRectSlot(const PhraseRectSlot&) = delete;
    PhraseRectSlot& operator=(const PhraseRectSlot&) = delete;
    int32_t* values() { return m_rect != nullptr ? m_values : nullptr; }

private:
    PhraseRect* m_rect;
    int32_t m_values[4];
};
