/*
 * Runs a request from raw pixels, or from a BMP file in memory, through a process step and writes
 * the characters found as five-value records. All three entry points meet in singlePhrase, which
 * checks the pixels, runs the step, turns the picture by the step's answer and only then touches
 * the caller's output. The entry points differ in the step they pass and in whether the mode must
 * yield class flags. The BMP form first reduces the file to bottom-up pixels.
 */
#include "ocr/entry/glimmet/SinglePhraseEntries.h"

#include "ocr/core/ByteReader.h"
#include "ocr/core/ModeOptions.h"
#include "ocr/entry/glimmet/GlimmetResults.h"
#include "ocr/entry/glimmet/LineRectsCore.h"
#include "ocr/image/QuarterTurns.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kCharRecordCount = kFlatResultBytes / sizeof(CharRecord);
// BMP file: the file header, then the info header.
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpHeaders = kBmpFileHeader + kBitmapInfoHeaderSize;

// For blocks from the C heap, which unique_ptr's default delete must not release.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

LanguageOptionRecord languageOptions(OcrModeMask mode, int32_t orientation)
{
    LanguageOptionRecord record {0, 0, 0, orientation};
    OcrOptionsFromModeMask(mode, &record.classFlags, &record.primaryId, &record.secondId);
    return record;
}

// Copies the records into the output, five values each while the k-th record's code is not 0 and
// 5k < capacity - 1, then a closing code 0 (when there is room for one).
void copyRecords(std::span<const CharRecord> records, std::span<uint16_t> output)
{
    // Returning here also keeps output.size() - 1 below from wrapping round.
    if (output.empty())
        return;
    size_t at = 0;
    for (size_t k = 1; k <= records.size(); ++k) {
        const CharRecord& record = records[k - 1];
        // With a capacity of 12, records 1 and 2 pass (5 < 11, 10 < 11) and record 3 stops (15 >=
        // 11), so the closing 0 goes to index 10. With a capacity of 1 no record passes and the 0
        // goes to index 0.
        if (record.code == 0 || kCharRecordUnits * k >= output.size() - 1)
            break;
        const uint16_t values[] = {record.code, record.left, record.top, record.right, record.bottom};
        std::copy(std::begin(values), std::end(values), output.begin() + static_cast<ptrdiff_t>(at));
        at += kCharRecordUnits;
    }
    output[at] = 0;
}

void handBack(const BitmapInfoHeader& turned, UprightPicture* upright)
{
    if (upright == nullptr)
        return;
    // The size is set even when the rows do not fit, so the caller can tell a picture that was too
    // large from one that was never made.
    upright->size[0] = static_cast<uint16_t>(turned.width);
    upright->size[1] = static_cast<uint16_t>(std::abs(turned.height));
    const int64_t bytes = dibStride(turned.width, turned.bitCount) * std::abs(static_cast<int64_t>(turned.height));
    upright->rowsWritten = upright->rows.data() != nullptr && static_cast<uint64_t>(bytes) <= upright->rows.size();
    if (upright->rowsWritten) {
        auto* block = reinterpret_cast<uint8_t*>(const_cast<BitmapInfoHeader*>(&turned));
        // The rows lie behind the header and a palette of four bytes per entry, whose length
        // depends on the depth.
        const uint8_t* rows = block + kBitmapInfoHeaderSize
            + static_cast<size_t>(bitmapPaletteEntries(turned.bitCount, BitmapPaletteRule::GreyRampUpToEightBits)) * 4;
        std::memcpy(upright->rows.data(), rows, static_cast<size_t>(bytes));
    }
}

// Steps 1-5 of the single-phrase forms around a process step.
int32_t singlePhrase(const GlimmetPixels& pixels, const LanguageOptionRecord& record, bool needClassFlags,
    const GlimmetProcessStep& step, std::span<uint16_t> output, UprightPicture* upright)
{
    // Pixels are judged before class flags, so a request that fails both gets the pixel code.
    if (const int32_t checked = CheckGlimmetPixels(pixels); checked != 0)
        return checked;
    if (needClassFlags && record.classFlags == 0)
        return GlimmetCode::NoClassFlags;
    GlimmetRun run;
    const int32_t answer = RunGlimmetStep(pixels, record, step, run);
    // Only 1 to 4 are turn types. Anything else is the step's error code, returned before the
    // output or the upright picture is touched.
    if (answer < 1 || answer > GlimmetCode::LastTurnType)
        return answer;
    BitmapInfoHeader* turnedBlock = nullptr;
    if (RotateImageByType(&turnedBlock, answer, run.picture) != 1)
        return GlimmetCode::NoMemory;
    const std::unique_ptr<BitmapInfoHeader, FreeDeleter> turned(turnedBlock);
    // Zeroed memory gives every record not written the code 0, which is what ends the copying.
    const std::unique_ptr<CharRecord, FreeDeleter> records(
        static_cast<CharRecord*>(std::calloc(kCharRecordCount, sizeof(CharRecord))));
    if (records == nullptr)
        return GlimmetCode::NoMemory;
    run.options.inputKind = run.flat.orientation;
    const std::span<CharRecord> list(records.get(), kCharRecordCount);
    // The boxes are turned with the size of the turned picture, not the original: a quarter turn
    // swaps width and height. This is why the rotation has to come first.
    CharRecordsFromFlatResult(run.flatValues(), list, turned->width, std::abs(turned->height), answer);
    copyRecords(list, output);
    handBack(*turned, upright);
    return answer;
}

} // namespace

int32_t OcrRecognizeSinglePhrase(const GlimmetPixels& pixels, OcrModeMask mode, int32_t orientation,
    uint8_t processFlag, std::span<uint16_t> output, UprightPicture* upright)
{
    return singlePhrase(
        pixels, languageOptions(mode, orientation), true, KernelProcessStep(processFlag), output, upright);
}

int32_t OcrRecognizeSinglePhraseFromBmpImage(std::span<const uint8_t> file, OcrModeMask mode, int32_t orientation,
    uint8_t processFlag, std::span<uint16_t> output, UprightPicture* upright)
{
    const ByteReader reader(file.data(), file.size());
    // In a BMP file the width, height and bit depth stand at bytes 18, 22 and 28, counted from the
    // start of the file header.
    const auto width = reader.i32le(18);
    const auto height = reader.i32le(22);
    if (file.data() == nullptr || !width || !height || *width == 0 || *height == 0)
        return GlimmetCode::NoPicture;
    const auto depth = reader.u16le(28);
    if (!depth || file.size() < kBmpHeaders || file[0] != 'B' || file[1] != 'M')
        return -1;
    const size_t rowsAt
        = kBmpHeaders + static_cast<size_t>(bitmapPaletteEntries(*depth, BitmapPaletteRule::GreyRampUpToEightBits)) * 4;
    // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before abs is taken
    // below. The first test keeps subspan within the file.
    if (rowsAt > file.size() || *width < 0 || *height == INT32_MIN)
        return -1;
    GlimmetPixels pixels {*width, std::abs(*height), *depth, file.subspan(rowsAt)};
    // Has to pass before any flipping, since FlipRowsCopy is given only a pointer and relies on
    // the rows being there in full.
    if (const int32_t checked = CheckGlimmetPixels(pixels); checked != 0)
        return checked;
    // A top-down file is read from a copy turned bottom-up; the caller's bytes stay as they are.
    std::unique_ptr<uint8_t, FreeDeleter> flipped;
    if (*height < 0) {
        flipped.reset(FlipRowsCopy(pixels.rows.data(), pixels.width, pixels.height, pixels.depth));
        if (flipped == nullptr)
            return -1;
        // pixels now points into the copy, so flipped must stay alive until the recognition below
        // returns.
        pixels.rows = {flipped.get(), static_cast<size_t>(dibStride(pixels.width, pixels.depth) * pixels.height)};
    }
    return OcrRecognizeSinglePhrase(pixels, mode, orientation, processFlag, output, upright);
}

int32_t OcrExtractLineRects(const GlimmetPixels& pixels, OcrModeMask mode, int32_t orientation, uint8_t processFlag,
    std::span<const uint16_t> boxList, std::span<uint16_t> output)
{
    // The step holds only a view of the box list, which is enough because it runs before this
    // function returns.
    const auto step
        = [processFlag, boxList](BitmapInfoHeader** picture, const GlimmetOptions& options, GlimmetFlatResult& flat) {
              return ExtractLineRectsCore(*picture, options, processFlag, boxList, flat);
          };
    const int32_t answer = singlePhrase(pixels, languageOptions(mode, orientation), false, step, output, nullptr);
    // ExtractLineRectsCore answers 1 on success, which singlePhrase takes as turn type 1, the one
    // that keeps the boxes as they are. Callers of this form see 0 instead.
    return answer >= 1 && answer <= GlimmetCode::LastTurnType ? 0 : answer;
}
