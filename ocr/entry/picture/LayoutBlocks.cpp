// The layout-block entries: one block of a page layout into a line list.

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LineJoining.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/BlockReading.h"
#include "ocr/entry/picture/RegionLines.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"
#include "ocr/layout/BlockMasking.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Context turns on the cancel polls, progress reports and line joining in readBlock; Layout goes
// without all three.
enum class BlockEntry { Layout, Context };

// The recognizer takes a signed 32-bit capacity, so a longer span is capped at INT32_MAX; a plain
// cast could turn negative.
int32_t capacityOf(std::span<OcrCharResult> lines)
{
    return static_cast<int32_t>(std::min<size_t>(lines.size(), INT32_MAX));
}

// A null callback is allowed and skips the report. Coordinates are narrowed to 16 bits, so they
// must fit that range.
void report(ContextProgressCallback progress, void* context, int16_t kind, int32_t left, int32_t top, int32_t right,
    int32_t bottom)
{
    if (progress != nullptr)
        progress(context,
            {kind, static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                static_cast<int16_t>(bottom)});
}

// The reading is taken by value because flipping the picture changes its rows and height; the
// caller's image stays as it was. An error code can come from any step, and what later steps would
// have filled is then left undone.
int readBlock(BlockEntry entry, BlockReading reading, std::span<OcrCharResult> lines, ContextProgressCallback progress,
    void* context)
{
    if (lines.empty())
        return OcrFailure;
    // The end mark goes into the first record before anything else can fail, so a caller that
    // walks the list after an early return stops at once.
    lines[0].count = kLastLineRecordCount;
    if (entry == BlockEntry::Context && OcrTakeCancelRequest() == 1)
        return OcrCancelled;
    // A negative height passes this test: it means rows stored top first, which BottomUpPicture
    // turns over below.
    if (reading.block == nullptr || reading.image.rows == nullptr || reading.image.width <= 0
        || reading.image.height == 0)
        return OcrFailure;
    if (pictureTooLarge(reading.image))
        return OcrNoLanguageData;
    // This owns the turned-over copy that reading.image points into afterwards, so it must live
    // until recognition is done. The free deleter matches memory handed out by the C allocator.
    std::unique_ptr<uint8_t, void (*)(void*)> flipped(nullptr, std::free);
    if (!BottomUpPicture(reading.image, flipped))
        return OcrFailure;
    PictureRect region;
    OwnedBitmap work;
    FoundLines found;
    int32_t doubled = 0;
    const int prepared = PrepareBlockImage(reading, region, work, found, doubled);
    if (prepared < 0)
        return prepared;
    // PrepareBlockImage may already have found the lines while choosing a scale; a null pool means
    // the search is still to do. A block orientation of 16 is passed to FindLines as 32, and any
    // other value as 16.
    if (found.pool == nullptr) {
        const int orientation = reading.block->orientation == 16 ? 32 : 16;
        const int code = FindLines(work.get(), orientation, languageOfMask(reading.mask), found);
        // Cancelling keeps its own code so the caller can tell it apart; every other non-zero code
        // becomes OcrNoLine.
        if (code != 0)
            return code == OcrCancelled ? OcrCancelled : OcrNoLine;
    }
    int answer = 0;
    {
        // The inner braces hold the language data just for the recognition call; it is let go
        // before the line reports and the joining.
        const LanguageDataScope data(reading.mask);
        if (!data.loaded())
            return OcrNoLanguageData;
        if (entry == BlockEntry::Context) {
            // A second poll, since preparing the picture and loading the data lie between this
            // point and the first one. It comes before the start report, so a block cancelled here
            // is not announced.
            if (OcrTakeCancelRequest() == 1)
                return OcrCancelled;
            report(progress, context, ContextProgressKind::BlockStarts, region.left, region.top, region.right,
                region.bottom);
        }
        answer = RecognizePageTreeLines(
            region.left, region.top, found.pool, doubled, reading.mask, lines.data(), capacityOf(lines), work.get());
    }
    if (entry != BlockEntry::Context)
        return answer;
    if (answer == 0) {
        // Line records are mixed with others in the list, so the rest are skipped. The walk ends
        // at the record marked as last, because what follows it is not part of the result; without
        // such a mark the span's end stops it.
        for (const OcrCharResult& record : lines) {
            if (!isLineRecord(record))
                continue;
            report(
                progress, context, ContextProgressKind::LineRead, record.left, record.top, record.right, record.bottom);
            if (record.count == kLastLineRecordCount)
                break;
        }
        // Joining comes after the reports, so the callback sees the lines as they were recognized
        // and not as they are joined.
        if ((reading.mask & OcrModeBits::JoinLines) != 0)
            JoinRecognizedLines(reading.mask, lines.data(), capacityOf(lines));
    }
    return answer;
}

} // namespace

// Makes the height positive by pointing the image at a turned-over copy: a height of -480 becomes
// 480 with rows in flipped. The image then depends on flipped staying alive. When no copy can be
// made it returns false and leaves the image unchanged; a positive height costs nothing.
bool BottomUpPicture(PixelImage& image, std::unique_ptr<uint8_t, void (*)(void*)>& flipped)
{
    if (image.height >= 0)
        return true;
    flipped.reset(FlipRowsCopy(image.rows, image.width, -image.height, image.depth));
    if (!flipped)
        return false;
    image.rows = flipped.get();
    image.height = -image.height;
    return true;
}

// Fills work with the block's binarised region and tells through doubled whether it is at twice
// the size. The scale comes either from trying the lines, with chooseScale, or from the block's
// mean character size. A negative result is an error code that readBlock hands on.
int PrepareBlockImage(
    const BlockReading& reading, PictureRect& region, OwnedBitmap& work, FoundLines& lines, int32_t& doubled)
{
    DaBlock& block = *reading.block;
    // The caller's own block is passed here, not a copy, and it must happen before the box and
    // meanCharSize are read below.
    if (reading.halveBlock)
        HalveLineTableCoords(true, &block, reading.overlaps);
    // The layout's block holds the letters' bodies; an Arabic line's hamza and dots can stand
    // above and below them, out of the block.
    const int32_t markRoom = languageOfMask(reading.mask) == OcrArabic ? block.meanCharSize / 3 : 0;
    // With a meanCharSize of 30 the Arabic room is 10 rows above and 10 below; clamping cuts it
    // off at the picture's edges.
    region = clampRegion({block.left, block.top - markRoom, block.right, block.bottom + markRoom}, reading.image.width,
        reading.image.height);
    // Edges are inclusive, so equal ones still make a region one pixel wide or high; only crossed
    // edges are refused.
    if (region.left > region.right || region.top > region.bottom)
        return OcrFailure;
    doubled = 0;
    if (reading.chooseScale && reading.image.depth != 1) {
        const int scale = PrepareRegionLines(reading.image, region, reading.mask, work, lines);
        if (scale < 0)
            return scale;
        // Keep means the work image and lines made during the choice are used as they are, so
        // nothing is binarised again.
        if (scale == RegionScale::Keep)
            return 0;
        doubled = scale == RegionScale::Double ? 1 : 0;
    } else {
        const int16_t small
            = languageOfMask(reading.mask) == OcrArabic ? kSmallArabicBlockCharSize : kSmallBlockCharSize;
        doubled = block.meanCharSize < small ? 1 : 0;
    }
    // Inclusive edges need the added 1: columns 10 to 19 are 10 wide. A 1-bit picture, or a region
    // that canDouble refuses, is read at its own size whatever was chosen above.
    const int32_t width = region.right - region.left + 1, height = region.bottom - region.top + 1;
    if (reading.image.depth == 1 || !canDouble(width, height))
        doubled = 0;
    const int binarized = BinarizeRegion(reading.image, region, doubled == 1, 0, work);
    if (binarized < 0)
        return binarized;
    // With chooseScale the region stays as binarised; the masking by selected lines and by
    // grouping boxes below applies only without it.
    if (reading.chooseScale)
        return binarized;
    KeepSelectedLines(work.get(), doubled == 1, block, reading.overlaps);
    if (reading.grouping != nullptr) {
        // The boxes are in picture coordinates while work starts at the region's corner and may be
        // doubled, so the masking calls need both the clip and the scale.
        const GroupBox clip {static_cast<int16_t>(region.left), static_cast<int16_t>(region.top),
            static_cast<int16_t>(region.right), static_cast<int16_t>(region.bottom)};
        WhiteOutListedBoxes(work.get(), reading.grouping->groups, &clip, doubled == 1);
        WhiteOutBoxesExceptComponents(
            work.get(), reading.grouping->boxes, reading.grouping->components, &clip, doubled == 1);
    }
    return binarized;
}

int RecognizeContextBlock(const PixelImage& image, bool halveBlock, OcrModeMask mask, std::span<OcrCharResult> lines,
    DaBlock* block, DaOverlap* overlaps, ContextProgressCallback progress, void* context)
{
    return readBlock(BlockEntry::Context, {image, halveBlock, mask, block, overlaps}, lines, progress, context);
}

int OcrRecognizeLayoutBlock(const PixelImage& image, bool halveBlock, OcrModeMask mask, std::span<OcrCharResult> lines,
    DaBlock* block, DaOverlap* overlaps)
{
    return readBlock(BlockEntry::Layout, {image, halveBlock, mask, block, overlaps}, lines, nullptr, nullptr);
}

// The grouping boxes take effect only when chooseScale is false, as PrepareBlockImage returns
// before using them otherwise.
int OcrRecognizeLayoutBlockEx(const PixelImage& image, bool halveBlock, OcrModeMask mask,
    std::span<OcrCharResult> lines, DaBlock* block, DaOverlap* overlaps, const PenGroupingBoxes* grouping,
    bool chooseScale)
{
    return readBlock(
        BlockEntry::Layout, {image, halveBlock, mask, block, overlaps, grouping, chooseScale}, lines, nullptr, nullptr);
}
