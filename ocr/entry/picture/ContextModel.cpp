// The context model: the layout of a page and the reading of each of its blocks, flattened into one
// array of 16-bit values.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/BlockReading.h"
#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/entry/picture/PicturePreparation.h"
#include "ocr/layout/DocumentAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Room for the block count, one block item, one line item, one character item (1 + 3 * 5 = 16
// values) and the end mark. It also keeps the size - 1 in fits from wrapping.
constexpr size_t kLeastModelValues = 20;
constexpr size_t kMostBlocks = 256;
constexpr size_t kBlockLineRecords = 6144;

// Writes items of five values into the array, keeping one value free for the end mark.
class ModelWriter {
public:
    explicit ModelWriter(std::span<int16_t> model)
        : m_model(model)
    {
    }

    size_t used() const { return m_used; }
    // Room for n more values with the end mark after them.
    bool fits(size_t n) const { return m_used + n < m_model.size() - 1; }
    // Hands out a place to be filled later, because block and line items stand before their
    // characters while their boxes and counts are known only afterwards. It checks nothing, so
    // fits must be asked first.
    size_t reserve()
    {
        const size_t at = m_used;
        m_used += kContextModelItemValues;
        return at;
    }
    void put(size_t at, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t last)
    {
        const int32_t values[] {left, top, right, bottom, last};
        for (size_t k = 0; k < kContextModelItemValues; ++k)
            m_model[at + k] = static_cast<int16_t>(values[k]);
    }
    void finish(int16_t blocks)
    {
        m_model[m_used] = kContextModelEnd;
        m_model[0] = blocks;
    }

private:
    std::span<int16_t> m_model;
    size_t m_used = 1; // the block count
};

// Starts inside out so that the first line added sets the left and top edges.
struct Box {
    int32_t left = 32767;
    int32_t top = 32767;
    int32_t right = 0;
    int32_t bottom = 0;
    void add(const OcrCharResult& r)
    {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
};

// Writes one block's line list; false when the array is full and the walk ends.
bool writeBlock(ModelWriter& writer, std::span<const OcrCharResult> list)
{
    // In the list a line record follows its characters; in the model the line item precedes them.
    // A list of A, B and a line record therefore becomes a block item with 1 line, a line item
    // with 2 characters, then A and B. The block item and first line item are reserved without a
    // check, so the caller must have made sure of ten values.
    const size_t blockAt = writer.reserve();
    size_t lineAt = writer.reserve();
    int32_t lineCount = 0;
    int32_t characters = 0;
    bool full = false;
    bool listEnded = false;
    Box blockBox;
    for (const OcrCharResult& record : list) {
        if (!isLineRecord(record)) {
            // Once the array is full the walk still goes on to the next line record, so that the
            // line already begun gets its box and the number of characters really written.
            if (full || !writer.fits(kContextModelItemValues)) {
                full = true;
                continue;
            }
            writer.put(writer.reserve(), record.left, record.top, record.right, record.bottom, record.codes[0]);
            ++characters;
            continue;
        }
        writer.put(lineAt, record.left, record.top, record.right, record.bottom, characters);
        blockBox.add(record);
        ++lineCount;
        characters = 0;
        // The last line is marked by its count value. Stopping here also keeps a further line item
        // from being reserved with nothing to fill it.
        listEnded = record.count == kLastLineRecordCount;
        if (listEnded || full || !writer.fits(kContextModelItemValues))
            break;
        lineAt = writer.reserve();
    }
    writer.put(blockAt, blockBox.left, blockBox.top, blockBox.right, blockBox.bottom, lineCount);
    // True only if the last line was reached with no character dropped; otherwise the caller stops
    // adding blocks.
    return listEnded && !full;
}

} // namespace

// Binarises the page, analyses its layout and reads the blocks one by one into the model. It
// answers 0 when at least one block was written, 1 when it was cancelled after that, and a failure
// or cancel code when none was.
int BuildContextModel(
    const BitmapPTR& image, OcrModeMask mask, std::span<int16_t> model, ContextProgressCallback progress, void* context)
{
    if (model.empty())
        return OcrFailure;
    // Cleared before any other check, so a caller that looks only at the count sees no blocks
    // after a failure.
    model[0] = 0;
    if (model.size() < kLeastModelValues || image.header == nullptr)
        return OcrFailure;
    PixelImage pixels = pixelsOf(image);
    if (pictureTooLarge(pixels))
        return OcrNoLanguageData;
    OwnedBitmap work;
    PictureRect whole {0, 0, pixels.width - 1, pixels.height - 1};
    int binarized = BinarizePage(pixels, work);
    // The blocks are read from the prepared page when there is one: it must outlive the reading.
    OwnedBitmap prepared;
    if (binarized >= 0)
        binarized = PreparePicture(pixels, whole, work, prepared, nullptr);
    if (binarized < 0)
        return binarized == OcrCancelled ? OcrCancelled : OcrFailure;
    DaResult layout;
    const int16_t analysed = DaAnalysis_Conn(work.get(), &layout, 0, languageOfMask(mask));
    if (analysed != 0)
        return analysed;
    if (progress != nullptr)
        progress(context, {ContextProgressKind::LayoutDone, 0, 0, 0, 0});
    if (layout.blocks == nullptr) {
        DaFreeResult(&layout);
        return OcrNoLine;
    }
    ModelWriter writer(model);
    int16_t written = 0;
    bool cancelled = false;
    std::vector<OcrCharResult> list;
    try {
        list.resize(kBlockLineRecords);
    } catch (const std::bad_alloc&) {
        // Without memory for the list the model is still closed properly: a count of 0 and the end
        // mark right after it.
        writer.finish(0);
        DaFreeResult(&layout);
        return 0;
    }
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge one.
    const size_t blocks = std::min(static_cast<size_t>(std::max<int16_t>(layout.blockCount, 0)), kMostBlocks);
    for (size_t b = 0; b < blocks; ++b) {
        const int answer
            = RecognizeContextBlock(pixels, false, mask, list, &layout.blocks[b], layout.overlaps, progress, context);
        // OcrCancelled drops the current block, while an answer of 1 below means its list is still
        // worth writing before the loop ends.
        if (answer == OcrCancelled) {
            cancelled = true;
            break;
        }
        // A block that cannot be read is passed over and not counted, so the model's count can be
        // lower than the layout's.
        if (answer < 0)
            continue;
        // Covers the block item and first line item that writeBlock reserves unasked.
        if (!writer.fits(2 * kContextModelItemValues))
            break;
        // Counted before writing because a block cut short by a full array still stays in the
        // model.
        ++written;
        const bool whole = writeBlock(writer, list);
        if (answer == 1) {
            cancelled = true;
            break;
        }
        if (!whole)
            break;
    }
    writer.finish(written);
    DaFreeResult(&layout);
    if (written > 0)
        return cancelled ? 1 : 0;
    return cancelled ? OcrCancelled : OcrLineFailed;
}

int OcrContextModelFromPixelsWithProgress(const PixelImage& image, OcrModeMask mask, std::span<int16_t> model,
    ContextProgressCallback progress, void* context)
{
    if (!model.empty())
        model[0] = 0;
    if (image.rows == nullptr || image.width <= 0 || image.height == 0)
        return OcrFailure;
    if (pictureTooLarge(image))
        return OcrNoLanguageData;
    PixelImage upright = image;
    // Owns the rows of a top-down picture after turning, and must outlive BuildContextModel, which
    // reads them through the record below.
    std::unique_ptr<uint8_t, void (*)(void*)> flipped(nullptr, std::free);
    if (!BottomUpPicture(upright, flipped))
        return OcrFailure;
    // A picture record over the caller's rows, which stay the caller's.
    BitmapInfoHeader header = PictureHeaderOf(upright);
    const BitmapPTR picture {&header, nullptr, const_cast<uint8_t*>(upright.rows)};
    return BuildContextModel(picture, mask, model, progress, context);
}

int OcrContextModelFromPixels(const PixelImage& image, OcrModeMask mask, std::span<int16_t> model)
{
    return OcrContextModelFromPixelsWithProgress(image, mask, model, nullptr, nullptr);
}

int OcrContextModelFromJpegFileWithProgress(
    const char* path, OcrModeMask mask, std::span<int16_t> model, ContextProgressCallback progress, void* context)
{
    if (!model.empty())
        model[0] = 0;
    OwnedBitmap picture;
    if (ReadJpegPicture(path, picture) != 0)
        return OcrFailure;
    return BuildContextModel(picture.get(), mask, model, progress, context);
}

int OcrContextModelFromJpegFile(const char* path, OcrModeMask mask, std::span<int16_t> model)
{
    return OcrContextModelFromJpegFileWithProgress(path, mask, model, nullptr, nullptr);
}

// The count is cleared before decoding, since a failed decode returns without reaching
// BuildContextModel. The decoded picture belongs to this call and is released after the model is
// built.
int OcrContextModelFromJpegMemoryWithProgress(std::span<const uint8_t> jpeg, OcrModeMask mask, std::span<int16_t> model,
    ContextProgressCallback progress, void* context)
{
    if (!model.empty())
        model[0] = 0;
    OwnedBitmap picture;
    if (DecodeJpegPicture(jpeg, picture) != 0)
        return OcrFailure;
    return BuildContextModel(picture.get(), mask, model, progress, context);
}

int OcrContextModelFromJpegMemory(std::span<const uint8_t> jpeg, OcrModeMask mask, std::span<int16_t> model)
{
    return OcrContextModelFromJpegMemoryWithProgress(jpeg, mask, model, nullptr, nullptr);
}
