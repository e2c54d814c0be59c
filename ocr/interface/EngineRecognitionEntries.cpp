#include "ocr/interface/EngineRecognitionEntries.h"

#include "ocr/entry/picture/PictureEntryPoints.h"

#include <bit>
#include <cstring>
#include <memory>

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are turned as little-endian words");

// The facade hands RGBA pixels; the engine's 32-bit pictures are blue, green, red and a fourth byte.
// One pass into a block left unfilled until then: a page is tens of megabytes.
class EnginePixels {
public:
    explicit EnginePixels(const OcrRgbaPixels& pixels)
    {
        const size_t size = pixels.rgba.size() / 4 * 4;
        if (size > 0)
            m_bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
        const uint8_t* from = pixels.rgba.data();
        uint8_t* to = m_bytes.get();
        // A pixel as one little-endian word: red and blue change places (the compiler vectorises it).
        for (size_t at = 0; at < size; at += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, from + at, 4);
            pixel = (pixel & 0xFF00FF00U) | ((pixel >> 16) & 0xFFU) | ((pixel & 0xFFU) << 16);
            std::memcpy(to + at, &pixel, 4);
        }
        m_image = PixelImage {pixels.width, pixels.height, 32, m_bytes.get()};
    }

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
        const std::span<int16_t> values(reinterpret_cast<int16_t*>(model.data()), model.size());
        if (progress == nullptr)
            return int32_t {OcrContextModelFromPixels(EnginePixels(pixels).image(), mode, values)};
        ProgressRelay relay {progress, context};
        return int32_t {
            OcrContextModelFromPixelsWithProgress(EnginePixels(pixels).image(), mode, values, relayProgress, &relay)};
    };
    entries.snapshotLines = [](const char* path, int32_t turn, std::array<int32_t, 4> region, uint32_t mode,
                                std::span<OcrCharResult> lines) {
        return int32_t {OcrSnapshotRecognizeFromImageFile(path, turn, pictureRect(region), mode, lines)};
    };
    entries.penCameraPhrase = [](const char* path, int32_t turn, int16_t x, int16_t y, int32_t value, uint32_t mode,
                                  std::span<uint16_t> phraseList, std::array<int32_t, 4>& rect, BitmapPTR* strip) {
        const PenPhraseRequest request {turn, x, y, value, mode};
        PhraseRect found;
        const int answer = strip != nullptr
            ? OcrPenCameraPhraseFromImageFileWithBinaryImage(path, request, phraseList, &found, strip)
            : OcrPenCameraPhraseFromImageFile(path, request, phraseList, &found);
        copyRect(found, rect);
        return int32_t {answer};
    };
    return entries;
}
