// Debug pictures of layout blocks and pen frames: the binarised block as a BMP file in the engine's
// debug folder, never anywhere else, and only when a developer has set that folder.

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/picture/BlockReading.h"
#include "ocr/image/BmpFile.h"
#include "ocr/layout/BlockMasking.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The file's name: the folder, the prefix, the local time and the block's box.
std::string blockFileName(const char* folder, const char* prefix, const DaBlock& block)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The first snprintf only measures. The buffer gets one more byte for the terminator, which
    // pop_back drops again. A prefix of Frame on 5 March at 14:07:09 with the box 10,20 to 300,400
    // gives Frame[03-05]1407-09(10,20)(300,400).bmp.
    const int length
        = std::snprintf(nullptr, 0, "%s[%02d-%02d]%02d%02d-%02d(%d,%d)(%d,%d).bmp", prefix, local.tm_mon + 1,
            local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, block.left, block.top, block.right, block.bottom);
    std::string name(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(name.data(), name.size(), "%s[%02d-%02d]%02d%02d-%02d(%d,%d)(%d,%d).bmp", prefix, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, block.left, block.top, block.right, block.bottom);
    name.pop_back();
    // No separator is put between the two, so the folder has to end with its own.
    return std::string(folder) + name;
}

int saveBlock(BlockReading reading, const char* prefix, bool frameOnly)
{
    const char* folder = ocrEngineState().values.debugFolder;
    // An empty folder setting ends the call before any picture work is done.
    if (folder[0] == '\0' || reading.block == nullptr || reading.image.rows == nullptr || reading.image.width <= 0
        || reading.image.height == 0 || pictureTooLarge(reading.image))
        return OcrFailure;
    // Owns the turned rows when the picture was top-down, so it must live as long as reading.image
    // is used. The reading is a copy, so the caller's image record keeps its own rows.
    std::unique_ptr<uint8_t, void (*)(void*)> flipped(nullptr, std::free);
    if (!BottomUpPicture(reading.image, flipped))
        return OcrFailure;
    PictureRect region;
    OwnedBitmap work;
    int binarized = 0;
    if (frameOnly) {
        // Halving changes the caller's block record and must come before its box is read. The
        // other branch leaves it to PrepareBlockImage, so the record is halved at most once per
        // call. The file name then carries the box as it stands after halving.
        HalveLineTableCoords(reading.halveBlock, reading.block, reading.overlaps);
        const DaBlock& b = *reading.block;
        region = clampRegion({b.left, b.top, b.right, b.bottom}, reading.image.width, reading.image.height);
        binarized = BinarizeRegion(reading.image, region, false, 0, work);
    } else {
        FoundLines unused;
        int32_t doubled = 0;
        binarized = PrepareBlockImage(reading, region, work, unused, doubled);
    }
    if (binarized < 0 || work.empty())
        return OcrFailure;
    const std::string path = blockFileName(folder, prefix, *reading.block);
    // On success the binarisation's own answer is passed on, which can be above 0.
    return WriteBmpFile(path.c_str(), work.get()) == 0 ? binarized : OcrFailure;
}

} // namespace

int SaveBlockBitmap(const PixelImage& image, bool halveBlock, DaBlock* block, DaOverlap* overlaps)
{
    return saveBlock({image, halveBlock, 0, block, overlaps}, "", false);
}

// With frameOnly set the grouping boxes have no effect, because that path only cuts out and
// binarises the block's box.
int SavePenFrameBitmap(const PixelImage& image, bool halveBlock, DaBlock* block, DaOverlap* overlaps,
    const PenGroupingBoxes* grouping, bool frameOnly)
{
    return saveBlock({image, halveBlock, 0, block, overlaps, grouping}, frameOnly ? "Frame" : "", frameOnly);
}
