/*
 * Adapts the engine's recognition functions to the set of callables that the facade keeps and
 * calls. Pixel entries first rebuild the caller's rows as an engine picture, in colour for phrases
 * and in grey for pages, and keep it alive for the length of the call. File entries pass the path
 * on and convert the rectangles and requests around it. The engine's integer answers go back
 * unchanged, so their meaning is left to the caller.
 */
#include "ocr/interface/EngineRecognitionEntries.h"

#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/image/GreyConversion.h"
#include "ocr/interface/OcrImagePixels.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The facade hands RGBA pixels with the bottom row first, or, to the page entry, an image's own
// blue-first rows with the top row first; the engine's 32-bit pictures are blue, green, red and a
// fourth byte, bottom row first. One pass into a block left unfilled until then: a page is tens of
// megabytes.
class EnginePixels {
public:
    enum class Depth { Colour, Grey };

    explicit EnginePixels(const OcrRgbaPixels& pixels, Depth depth = Depth::Colour)
    {
        const auto width = static_cast<size_t>(std::max(pixels.width, 0));
        const auto height = static_cast<size_t>(std::max(pixels.height, 0));
        // Dividing instead of multiplying keeps large sizes from overflowing: 800 by 600 needs
        // 1,920,000 bytes, and 1,920,000 / 4 / 800 gives the 600 rows. Negative sizes were raised
        // to zero and stop here too. On refusal the image stays as default-constructed.
        if (width == 0 || height == 0 || pixels.rgba.size() / 4 / width < height)
            return;
        const int32_t bits = depth == Depth::Grey ? 8 : 32;
        const auto stride = static_cast<size_t>(dibStride(pixels.width, bits));
        m_bytes = std::make_unique_for_overwrite<uint8_t[]>(stride * height);
        const bool redFirst = pixels.order == OcrPixelOrder::RgbaBottomUp;
        for (size_t row = 0; row < height; ++row) {
            // Source rows are packed at width * 4 bytes. Blue-first rows arrive top first and are
            // taken in reverse: with 3 rows, output row 0 reads source row 2.
            const uint8_t* from = pixels.rgba.data() + (redFirst ? row : height - 1 - row) * width * 4;
            uint8_t* to = m_bytes.get() + row * stride;
            if (depth == Depth::Grey) {
                ConvertRow32ToGrey(from, to, pixels.width, redFirst);
                // Grey rows are padded to the stride, so 5 pixels take 8 bytes. The block starts
                // uninitialised, and without this fill the last 3 would hold stray values. Colour
                // rows are whole multiples of four bytes and need none.
                std::fill(to + width, to + stride, uint8_t {0xFF});
            } else if (redFirst) {
                swapRedAndBlue(from, to, width);
            } else {
                std::memcpy(to, from, width * 4);
            }
        }
        m_image = PixelImage {pixels.width, pixels.height, bits, m_bytes.get()};
    }

    // The picture points into this object's block, so it must not be used after the object is
    // gone. A temporary passed within a call expression lives until that call returns.
    const PixelImage& image() const { return m_image; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    PixelImage m_image;
};

PictureRect pictureRect(const std::array<int32_t, 4>& box)
{
    return PictureRect {box[0], box[1], box[2], box[3]};
}

void copyRect(const PictureRect& rect, std::array<int32_t, 4>& box)
{
    box = {rect.left, rect.top, rect.right, rect.bottom};
}

// The facade's progress callback seen through the engine's.
struct ProgressRelay {
    OcrProgressCallback callback;
    void* context;
};

void relayProgress(void* context, const ContextProgress& progress)
{
    // The engine passes the context first and the facade's callback takes it last. The callback's
    // return value is dropped, so it cannot stop the reading.
    const auto* relay = static_cast<const ProgressRelay*>(context);
    relay->callback({progress.kind, progress.left, progress.top, progress.right, progress.bottom}, relay->context);
}

} // namespace

OcrRecognitionEntries engineRecognitionEntries()
{
    OcrRecognitionEntries entries;
    entries.phraseAtPoint = [](const OcrRgbaPixels& pixels, int32_t x1, int32_t x2, int32_t y1, int32_t interpolation,
                                uint32_t mode, std::span<uint16_t> phraseList, std::array<int32_t, 4>& firstWord) {
        PhraseRect rect;
        const int answer = OcrRecognizePhraseAtPoint(
            EnginePixels(pixels).image(), x1, x2, y1, interpolation, mode, phraseList, &rect);
        // Copied whatever the answer is; callers check the answer before using the box.
        copyRect(rect, firstWord);
        return int32_t {answer};
    };
    entries.phraseBetweenPoints = [](const OcrRgbaPixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      int32_t interpolation, uint32_t mode, std::span<uint16_t> phraseList) {
        return int32_t {OcrRecognizePhraseBetweenPoints(
            EnginePixels(pixels).image(), x1, y1, x2, y2, interpolation, mode, phraseList)};
    };
    entries.phrasesOfImage = [](const OcrRgbaPixels& pixels, std::array<int32_t, 4> region, int32_t interpolation,
                                 uint32_t mode, std::span<uint16_t> phraseList) {
        return int32_t {OcrRecogPhraseWithImage(
            EnginePixels(pixels).image(), pictureRect(region), interpolation, mode, phraseList)};
    };
    entries.contextModel = [](const OcrRgbaPixels& pixels, uint32_t mode, std::span<uint16_t> model,
                               OcrProgressCallback progress, void* context) {
        // Views the same memory as signed units, so results land directly in the caller's buffer
        // without a copy.
        const std::span<int16_t> values(reinterpret_cast<int16_t*>(model.data()), model.size());
        // The page road binarises, straightens and cleans the page from its grey alone.
        const EnginePixels page(pixels, EnginePixels::Depth::Grey);
        if (progress == nullptr)
            return int32_t {OcrContextModelFromPixels(page.image(), mode, values)};
        // The relay lives on this stack frame, so it is valid only until the engine call returns.
        ProgressRelay relay {progress, context};
        return int32_t {OcrContextModelFromPixelsWithProgress(page.image(), mode, values, relayProgress, &relay)};
    };
    entries.snapshotLines = [](const char* path, int32_t turn, std::array<int32_t, 4> region, uint32_t mode,
                                std::span<OcrCharResult> lines) {
        return int32_t {OcrSnapshotRecognizeFromImageFile(path, turn, pictureRect(region), mode, lines)};
    };
    entries.penCameraPhrase = [](const char* path, int32_t turn, int16_t x, int16_t y, int32_t value, uint32_t mode,
                                  std::span<uint16_t> phraseList, std::array<int32_t, 4>& rect, BitmapPTR* strip) {
        const PenPhraseRequest request {turn, x, y, value, mode};
        PhraseRect found;
        // A null strip selects the function without a binarised picture. The choice also settles
        // how the facade reads the answer: a turn with a strip, a line height without.
        const int answer = strip != nullptr
            ? OcrPenCameraPhraseFromImageFileWithBinaryImage(path, request, phraseList, &found, strip)
            : OcrPenCameraPhraseFromImageFile(path, request, phraseList, &found);
        copyRect(found, rect);
        return int32_t {answer};
    };
    return entries;
}
