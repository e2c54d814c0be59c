// The region entries: the phrases or the lines of a rectangle of a picture, read at the size its
// text asks for.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LineJoining.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/LinePhrases.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PicturePreparation.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/entry/picture/RegionLines.h"
#include "ocr/entry/picture/WordSpaces.h"
#include "ocr/layout/LineResegmentation.h"

#include <algorithm>
#include <climits>

namespace {

enum class RegionOutput { Phrases, Lines };

// The region's work image and lines, read at the size the region's text asks for when it may be
// doubled, else at its own size: d comes back 1 when doubled. A 1-bit picture is read at its size. The
// region is read upright and without stray dots when its own-size binarisation shows either; the
// results stay in the caller's region, which the turn keeps about its centre.
int prepareRegion(RegionOutput output, const PixelImage& image, PictureRect region, OcrModeMask mask, bool mayDouble,
    OwnedBitmap& work, FoundLines& lines, int32_t& doubled)
{
    doubled = 0;
    const int plain = BinarizeRegion(image, region, false, 0, work);
    if (plain < 0)
        return image.depth == 1 ? OcrFailure : plain;
    // The work images below are binarised from the prepared picture, which lives until they are made.
    PixelImage picture = image;
    OwnedBitmap prepared;
    const int made = PreparePicture(picture, region, work, prepared, nullptr);
    if (made < 0)
        return made;
    if (image.depth != 1) {
        // Small print can thin to nothing at its own size, so a line finder that fails there asks
        // for the doubled picture rather than giving up on text it has not seen at its size.
        const int scale
            = mayDouble ? PrepareRegionLinesForResegmenting(picture, region, mask, work, lines) : RegionScale::TooLarge;
        if (scale < 0)
            return scale;
        if (scale != RegionScale::Keep) {
            const int32_t width = region.right - region.left + 1, height = region.bottom - region.top + 1;
            doubled = scale == RegionScale::Double && canDouble(width, height) ? 1 : 0;
            const uint16_t option = output == RegionOutput::Lines ? phraseBinarizeOption(mask) : 0;
            const int binarized = BinarizeRegion(picture, region, doubled == 1, option, work);
            if (binarized < 0)
                return binarized;
        }
    }
    if (output == RegionOutput::Lines)
        ResegmentLines(work.get(), mask);
    if (lines.pool == nullptr) {
        const int found = FindLines(work.get(), LineOrientationOfMask(mask), languageOfMask(mask), lines);
        if (found != 0)
            return found == OcrFailure && lines.reached != LineFindingStep::Run ? OcrFailure : OcrNoLine;
    }
    return 0;
}

bool badPicture(const PixelImage& image)
{
    return image.rows == nullptr || image.width <= 0 || image.height <= 0;
}

int32_t capacityOf(std::span<OcrCharResult> lines)
{
    return static_cast<int32_t>(std::min<size_t>(lines.size(), INT32_MAX));
}

} // namespace

int OcrRecogPhraseWithImage(const PixelImage& image, PictureRect region, int32_t interpolation, OcrModeMask mask,
    std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    if (phraseList.empty() || badPicture(image))
        return OcrFailure;
    if (pictureTooLarge(image))
        return OcrNoLanguageData;
    region = clampRegion(region, image.width, image.height);
    OwnedBitmap work;
    FoundLines lines;
    int32_t doubled = 0;
    const int prepared
        = prepareRegion(RegionOutput::Phrases, image, region, mask, interpolation > 0, work, lines, doubled);
    if (prepared != 0)
        return prepared;
    const LanguageDataScope data(mask);
    if (!data.loaded())
        return OcrNoLanguageData;
    return RecognizePageTreeToPhraseList(region.left, region.top, lines.pool, doubled, mask, phraseList, work.get());
}

int OcrRecognizePhraseLines(
    const PixelImage& image, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines)
{
    if (lines.empty())
        return OcrFailure;
    lines[0].count = kLastLineRecordCount;
    if (badPicture(image))
        return OcrFailure;
    if (pictureTooLarge(image))
        return OcrNoLanguageData;
    region = clampRegion(region, image.width, image.height);
    OwnedBitmap work;
    FoundLines found;
    int32_t doubled = 0;
    const int prepared = prepareRegion(RegionOutput::Lines, image, region, mask, true, work, found, doubled);
    if (prepared != 0)
        return prepared;
    int answer = 0;
    {
        const LanguageDataScope data(mask);
        if (!data.loaded())
            return OcrNoLanguageData;
        answer = RecognizePageTreeLines(
            region.left, region.top, found.pool, doubled, mask, lines.data(), capacityOf(lines), work.get());
    }
    if (answer == 0 && (mask & OcrModeBits::JoinLines) != 0)
        JoinRecognizedLines(mask, lines.data(), capacityOf(lines));
    return answer;
}

int OcrRecognizePhraseLinesWithSpaces(
    const PixelImage& image, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines)
{
    const int answer = OcrRecognizePhraseLines(image, region, mask, lines);
    const uint16_t language = languageOfMask(mask);
    if (answer >= 0 && language >= OcrChineseBig5 && language <= OcrJapanese)
        InsertWordSpaces(lines, (mask & OcrModeBits::Vertical) != 0);
    return answer;
}
