/*
 * Carries out picture operations by wrapping a bitmap in a short-lived worker and passing back
 * that worker's result. A caller with a BitmapPTR gets a local CHDBitmap view and a temporary
 * CImageTools, so what outlasts the call is the pool's tree or the output block. Listing
 * components fills the tree that the noise and grouping operations then work on. The two inversion
 * functions at the end touch the row bytes directly and need a 1-bit picture.
 */
#include "ocr/pencam/CImageTools.h"

#include "ocr/image/CRotateImage.h"
#include "ocr/image/binarize/CBinTextLine.h"
#include "ocr/image/binarize/CCCList.h"
#include "ocr/image/binarize/CRemoveNoiseFilter.h"
#include "ocr/pencam/CGroupingGlimmet.h"

#include <memory>

namespace {

// Compared with the option word after its low byte is masked off, so each value has a zero low
// byte.
constexpr uint16_t kArabic = 0x1D00;
constexpr uint16_t kThai = 0x2100;
constexpr uint16_t kHindi = 0x2200;

} // namespace

bool CImageTools::BinarizeTextLine()
{
    return CBinTextLine(m_bitmap).Binarize();
}

bool CImageTools::ListComponents(PageNodePool& pool)
{
    return CCCList(m_bitmap).Build(pool) == 1;
}

bool CImageTools::GroupComponents(PageNodePool& pool)
{
    auto grouping = std::make_unique<CGroupingGlimmet>(m_bitmap);
    grouping->setOptions(m_options);
    grouping->setOrientation(m_orientation);
    // Without options the language is 0, which matches none of the special language values.
    grouping->setLanguage(static_cast<uint16_t>(m_options != nullptr ? m_options->optionWord & 0xFF00 : 0));
    return grouping->Group(pool);
}

CHDBitmap* CImageTools::CropAndTurn(PageBox box, int turnType, CHDBitmap* result)
{
    return CRotateImage(m_bitmap).CropRotate(box, turnType, result);
}

bool CImageTools::RemoveNoise(PageNodePool& pool)
{
    CRemoveNoiseFilter(m_bitmap).RemoveNoiseAndBars(pool);
    return true;
}

bool CImageTools::RemoveNoiseByOption(PageNodePool& pool, uint16_t language)
{
    CRemoveNoiseFilter filter(m_bitmap);
    if (language == kArabic || language == kHindi)
        filter.RemoveNoise(pool);
    else if (language == kThai)
        filter.RemoveNoiseAndSpecks(pool);
    else
        filter.RemoveNoiseAndBars(pool);
    return true;
}

bool BinarizeBitmapPtr(BitmapInfoHeader* packed, BitmapPTR& output)
{
    if (packed == nullptr)
        return false;
    // The binariser changes its bitmap in place, so the work is done on a copy and the caller's
    // packed picture keeps its pixels.
    std::unique_ptr<CHDBitmap> picture = CHDBitmap::copyOf(CHDBitmap(packed));
    if (picture == nullptr)
        return false;
    if (picture->IsColour()) {
        auto grey = std::make_unique<CHDBitmap>();
        if (!grey->Create(picture->width(), picture->height(), 8) || !picture->ConvertToGrey(*grey))
            return false;
        picture = std::move(grey);
    }
    if (picture->IsOneBit()) {
        if (!picture->CopyToBitmapPtr(output))
            return false;
        // The BitmapPTR goes by value but points to the same pixel block, so the inversion shows
        // in output.
        InvertIfMostlyBlack(output);
        return true;
    }
    return CImageTools(picture.get()).BinarizeTextLine() && picture->ExportToBitmapPtr(output, false);
}

bool ListComponentsBitmapPtr(PageNodePool& pool, BitmapPTR image)
{
    CHDBitmap view(image);
    return view.IsOneBit() && CImageTools(&view).ListComponents(pool);
}

bool RemoveNoiseBitmapPtr(PageNodePool& pool, uint16_t /*unused1*/, uint16_t /*unused2*/, BitmapPTR image)
{
    CHDBitmap view(image);
    return view.IsOneBit() && CImageTools(&view).RemoveNoise(pool);
}

bool RemoveNoiseByOptionBitmapPtr(
    PageNodePool& pool, const GlimmetOptions& options, uint16_t /*unused1*/, uint16_t /*unused2*/, BitmapPTR image)
{
    CHDBitmap view(image);
    return view.IsOneBit()
        && CImageTools(&view).RemoveNoiseByOption(pool, static_cast<uint16_t>(options.optionWord & 0xFF00));
}

bool GroupComponentsBitmapPtr(PageNodePool& pool, const GlimmetOptions& options, int32_t orientation, BitmapPTR image)
{
    CHDBitmap view(image);
    if (!view.IsOneBit())
        return false;
    // Options and orientation must be set before the call, because GroupComponents hands them to
    // the grouping object before running it.
    CImageTools tools(&view);
    tools.setOptions(&options);
    tools.setOrientation(orientation);
    return tools.GroupComponents(pool);
}

int CropAndTurnBitmapPtr(PageBox box, uint16_t turnType, BitmapPTR& output, BitmapPTR source)
{
    CHDBitmap view(source);
    if (!view.IsOneBit())
        return -1;
    // If the crop fails, this pointer still owns the bitmap and frees it on return; ownership is
    // given up after a success.
    auto result = std::make_unique<CHDBitmap>();
    CHDBitmap* turned = CImageTools(&view).CropAndTurn(box, turnType, result.get());
    if (turned == nullptr)
        return -1;
    // The crop consumed the result bitmap: what it answers is the one to free.
    static_cast<void>(result.release());
    const std::unique_ptr<CHDBitmap> owned(turned);
    return owned->CopyToBitmapPtr(output) ? 1 : -1;
}

void InvertIfMostlyBlack(BitmapPTR image)
{
    CHDBitmap view(image);
    if (!view.IsOneBit())
        return;
    const int32_t w = view.width(), h = view.height();
    const int64_t stride = view.stride();
    // Which bit is black depends on the palette: a picture with white first keeps its text set.
    const uint8_t* palette = image.palette;
    // Palette entries are four bytes apart, so this compares the colour sums of entries 0 and 1;
    // equal sums count the clear bit as black.
    const bool clearIsBlack = palette[0] + palette[1] + palette[2] <= palette[4] + palette[5] + palette[6];
    int64_t set = 0, clear = 0;
    // Skips a fifth of the rows at each end: a height of 100 examines rows 20 to 79.
    for (int32_t y = h / 5; y <= h - h / 5 - 1; ++y) {
        const uint8_t* row = image.bits + y * stride;
        for (int32_t x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit of its byte. Here set counts white pixels and
            // clear counts black ones, whichever bit value stands for them.
            const bool white = ((row[x / 8] >> (7 - x % 8) & 1) != 0) == clearIsBlack;
            set += white ? 1 : 0;
            clear += white ? 0 : 1;
        }
    }
    // Black must outnumber white by more than a tenth: with 1000 white pixels, 1100 black ones
    // leave the picture alone and 1101 invert it.
    if (11 * set >= 10 * clear)
        return;
    InvertBits(image);
}

void InvertBits(BitmapPTR image)
{
    CHDBitmap view(image);
    const int32_t w = view.width();
    for (int32_t y = 0; y < view.height(); ++y) {
        uint8_t* row = image.bits + y * view.stride();
        for (int32_t i = 0; i < w / 8; ++i)
            row[i] = static_cast<uint8_t>(~row[i]);
        // Flips the leading bits of the last partial byte: for 3 remaining pixels, 0xFF00 >> 3 cut
        // to a byte is 0xE0, the top three bits.
        if (const int32_t rest = w % 8; rest != 0)
            row[w / 8] ^= static_cast<uint8_t>(0xFF00 >> rest);
    }
}
