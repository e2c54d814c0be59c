// The two-point phrase entry: the text from one pen point to the other over the lines between.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LinePhrases.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/LineChoice.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/entry/picture/RegionLines.h"

#include <vector>

// Brings the picture to a 1-bit work image, picks the lines between the points in it and writes
// their text. Everything after the binarisation runs in work-image pixels, so factor has to match
// the size that image was made in.
int OcrRecognizePhraseBetweenPoints(const PixelImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
    int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    // Built ahead of the checks, so an early return leaves an empty list behind.
    const PhraseListWriter empty(phraseList);
    if (phraseList.empty() || image.rows == nullptr || image.width <= 0 || image.height <= 0)
        return OcrFailure;
    if (pictureTooLarge(image))
        return OcrNoLanguageData;
    const uint16_t language = languageOfMask(mask);
    const PictureRect whole {0, 0, image.width - 1, image.height - 1};
    OwnedBitmap work;
    FoundLines lines;
    int32_t factor = 1;
    if (image.depth == 1) {
        if (CopyPixelRegionToDib(image, whole, work.get()) != 1)
            return OcrFailure;
    } else {
        // Without interpolation the picture is read at its own size, whatever its text's size.
        const int scale
            = interpolation > 0 ? PrepareRegionLines(image, whole, mask, work, lines) : RegionScale::TooLarge;
        if (scale < 0)
            return scale;
        // Keep uses work and lines as PrepareRegionLines left them; the other values binarise into
        // work here.
        if (scale != RegionScale::Keep) {
            const bool doubled = scale == RegionScale::Double && canDouble(image.width, image.height);
            factor = doubled ? 2 : 1;
            const int binarized = BinarizeRegion(image, whole, doubled, 0, work);
            if (binarized < 0)
                return binarized;
        }
    }
    // Still null for a 1-bit picture, and whenever no earlier step left lines behind.
    if (lines.pool == nullptr) {
        const int found = FindLines(work.get(), LineOrientationOfMask(mask), language, lines);
        if (found != 0)
            return found;
    }
    // Pen points follow the doubling: (100, 40) becomes (200, 80) at factor 2.
    PointPair points {x1 * factor, y1 * factor, x2 * factor, y2 * factor};
    std::vector<int32_t> indices;
    if (ChooseLinesBetweenPoints(lines.pool, LineOrientationOfMask(mask), language, points, work.height(), indices)
        == 0)
        return OcrNoLine;
    // Loaded only once a line is chosen, and held until the text is written.
    const LanguageDataScope data(mask);
    if (!data.loaded())
        return OcrNoLanguageData;
    return WriteLinesBetweenPoints(lines.pool, indices, {points.x1, points.y1}, {points.x2, points.y2}, work.get(),
        factor == 2 ? 1 : 0, mask, phraseList);
}
