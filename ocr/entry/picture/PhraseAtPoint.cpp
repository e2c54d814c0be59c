// The one-point phrase entries: a work image of the caller's picture, its lines, the line the point
// means, and the phrase cut from that line's reading.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/CjkPhrases.h"
#include "ocr/entry/PhraseCutting.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/LineChoice.h"
#include "ocr/entry/picture/PenCameraLine.h"
#include "ocr/entry/picture/PhraseImage.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/entry/picture/RegionLines.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"
#include "ocr/layout/LineResegmentation.h"
#include "ocr/layout/PenStripCheck.h"

namespace {

// Calibrate and AnyDirection may straighten a pen-camera picture, can deliver a phrase image and
// answer with the text direction; Plain and Snapshot answer with the line's height. Snapshot also
// decides on doubling by itself and skips the pen-camera steps.
enum class PointEntry { Plain, Calibrate, AnyDirection, Snapshot };

// Codes whose lines have no word spaces: their phrase comes from the phrase model.
bool readsByPhraseModel(uint16_t language)
{
    return isCjkLanguage(language) || language == OcrThai;
}

// Clears both direction bits before setting one, so a mask that came with the other direction, or
// with both, names just the direction being read. Anything but 32 counts as horizontal.
OcrModeMask withOrientation(OcrModeMask mask, int orientation)
{
    const OcrModeMask bits = orientation == 32 ? OcrModeBits::Vertical : OcrModeBits::Horizontal;
    return (mask & ~(OcrModeBits::Horizontal | OcrModeBits::Vertical)) | bits;
}

// The call's point, scaled into the work image.
struct WorkPoint {
    int32_t x;
    // Values of 0 or less are markers and are not scaled; -2 makes chooseLine look for the line
    // near the point instead of at it.
    int32_t x2;
    int32_t y;
};

// The work image of one call and what was learnt making it.
struct PointWork {
    OwnedBitmap image;
    // What was really done to the image, 1 or 2, whatever the caller asked for; the point must be
    // multiplied by it.
    int32_t factor = 1;
    // A left edge of -1 means no strip, and it stays so unless the pen-camera clean-up fills it
    // in.
    PageBox strip {-1, 0, -1, 0};
};

int makeWorkImage(PointEntry entry, const PixelImage& image, int32_t interpolation, OcrModeMask mask, PointWork& work)
{
    const PictureRect whole {0, 0, image.width - 1, image.height - 1};
    // A one-bit picture is copied at its own size without binarizing, so the interpolation request
    // has no effect and the factor stays 1.
    if (image.depth == 1)
        return CopyPixelRegionToDib(image, whole, work.image.get()) == 1 ? 0 : OcrFailure;
    bool doubled = interpolation > 0;
    // This pass only serves to learn the scale. Its image is dropped, and the work image is made
    // anew below with the phrase binarizing option.
    if (entry == PointEntry::Snapshot) {
        FoundLines decision;
        const int scale = PrepareRegionLinesForResegmenting(image, whole, mask, work.image, decision);
        if (scale < 0)
            return scale;
        doubled = scale != RegionScale::Keep;
        work.image.reset();
    }
    // The size limit has the last word over both the caller's wish and the snapshot's decision.
    doubled = doubled && canDouble(image.width, image.height);
    work.factor = doubled ? 2 : 1;
    const int binarized = BinarizeRegion(image, whole, doubled, phraseBinarizeOption(mask), work.image);
    return binarized < 0 ? binarized : 0;
}

// The pen-camera rule comes before the x2 marker, so for such pictures -2 makes no difference
// here. A negative answer means no line was chosen.
int chooseLine(PointEntry entry, const FoundLines& lines, int orientation, const WorkPoint& p, OcrModeMask mask,
    const BitmapPTR& image, const PageBox& strip)
{
    if (entry != PointEntry::Snapshot && imageSourceOfMask(mask) == ImageSource::PenCamera)
        return ChoosePenCameraLine(lines.pool, orientation, p.x, p.y, mask, image, strip);
    if (p.x2 == -2)
        return ChooseLineNearPoint(lines.pool, p.x, p.y, image.header->height);
    return ChooseLineAtPoint(lines.pool, p.x, p.y, image.header->height);
}

// Finds the lines, straightening a pen-camera picture once where the entry may.
int findLines(
    PointEntry entry, PointWork& work, int orientation, const WorkPoint& p, OcrModeMask mask, FoundLines& lines)
{
    const uint16_t language = languageOfMask(mask);
    int found = FindLines(work.image.get(), orientation, language, lines);
    if (found != 0)
        return found;
    const bool mayDeskew = entry == PointEntry::Calibrate || entry == PointEntry::AnyDirection;
    // Turning the image leaves the boxes in the pool describing the old picture, so the lines must
    // be found again before anything uses them. The second result is not checked for slope, which
    // limits the straightening to one turn.
    if (mayDeskew && DeskewPenCameraImage(lines.pool, work.image.get(), orientation, p.x, p.y, mask, work.strip) == 1)
        found = FindLines(work.image.get(), orientation, language, lines);
    return found;
}

// The box mode reaches only the phrase model; the cutter for languages with word spaces has no
// such argument.
int readPhrase(const FoundLines& lines, int line, const WorkPoint& p, int32_t interpolation, const BitmapPTR& image,
    OcrModeMask mask, std::span<uint16_t> list, int32_t* rect, int boxMode)
{
    if (readsByPhraseModel(languageOfMask(mask)))
        return RecognizeCjkPhraseAtPoint(
            lines.pool, line, mask, p.x, p.x2, p.y, image, interpolation, list, rect, boxMode);
    return CutPhraseAtPoint(lines.pool, line, p.x, p.x2, p.y, interpolation, image, mask, list, rect);
}

// Both orientations of a Chinese or Japanese strip: the work image as it is and turned a quarter.
int readAnyDirection(PointWork& work, const WorkPoint& p, int32_t interpolation, OcrModeMask mask,
    std::span<uint16_t> list, int32_t* rect, bool characterBoxes, PhraseImageRequest phraseImage)
{
    const uint16_t language = languageOfMask(mask);
    FoundLines across;
    int found = findLines(PointEntry::AnyDirection, work, 16, p, mask, across);
    if (found != 0)
        return found;
    OwnedBitmap turned;
    const bool quarter = (mask & OcrModeBits::VerticalPenQuarterTurn) != 0;
    // The copy is taken after findLines, so it includes any straightening, and the unturned image
    // remains for the horizontal reading. The turned copy goes straight to FindLines and is not
    // straightened itself.
    if (CloneDib(work.image.get(), turned.get(), true) != 1
        || RotateBitmapPtrInPlace(turned.get(), quarter ? 90 : 270) != 1)
        return OcrFailure;
    const int32_t turnedWidth = turned.width(), turnedHeight = turned.height();
    const WorkPoint down
        = quarter ? WorkPoint {turnedHeight - 1 - p.y, p.x2, p.x} : WorkPoint {p.y, p.x2, turnedWidth - 1 - p.x};
    FoundLines downward;
    found = FindLines(turned.get(), 32, language, downward);
    if (found != 0)
        return found;
    const int acrossLine = chooseLine(PointEntry::AnyDirection, across, 16, p, mask, work.image.get(), work.strip);
    const int downLine = chooseLine(PointEntry::AnyDirection, downward, 32, down, mask, turned.get(), work.strip);
    // One direction without a line is no failure; the other is then read alone.
    if (acrossLine < 0 && downLine < 0)
        return OcrNoLine;
    // Loaded only once a line is known, and kept until the function returns because each reading
    // below needs it.
    const LanguageDataScope data(mask);
    if (!data.loaded())
        return OcrNoLanguageData;
    const int boxMode = characterBoxes ? 1 : 0;
    int orientation = 16;
    int read = 0;
    // Relies on the language codes from OcrChineseBig5 to OcrJapanese being consecutive. Only
    // these have both directions compared; for other languages the horizontal line wins whenever
    // there is one.
    const bool chineseOrJapanese = language >= OcrChineseBig5 && language <= OcrJapanese;
    if (acrossLine >= 0 && downLine >= 0 && chineseOrJapanese) {
        const CjkPageReading horizontal {across.pool, acrossLine, p.x, p.y, &work.image.get()};
        const CjkPageReading vertical {downward.pool, downLine, down.x, down.y, &turned.get()};
        read = ChooseCjkPhraseOrientation(horizontal, vertical, mask, interpolation, list, rect, boxMode, &orientation);
    } else if (acrossLine >= 0) {
        read = readPhrase(
            across, acrossLine, p, interpolation, work.image.get(), withOrientation(mask, 16), list, rect, boxMode);
    } else {
        orientation = 32;
        read = RecognizeCjkPhraseAtPoint(downward.pool, downLine, withOrientation(mask, 32), down.x, down.x2, down.y,
            turned.get(), interpolation, list, rect, boxMode);
    }
    if (read < 0)
        return read;
    if (phraseImage.image != nullptr) {
        // The phrase's boxes refer to the bitmap it was read from, so the phrase image must be cut
        // from that same one.
        const BitmapPTR& source = orientation == 32 ? turned.get() : work.image.get();
        const int made
            = MakePhraseBinaryImage(mask, orientation, list, *phraseImage.image, characterBoxes, source, work.factor);
        if (made < 0)
            return made;
    }
    return orientation == 32 ? 2 : 1;
}

int recognizeAtPoint(PointEntry entry, const PixelImage& image, WorkPoint p, int32_t interpolation, OcrModeMask mask,
    std::span<uint16_t> list, PhraseRect* firstWordRect, PhraseImageRequest phraseImage)
{
    const PhraseListWriter empty(list);
    if (list.empty() || image.rows == nullptr || image.width <= 0 || image.height <= 0)
        return OcrFailure;
    if (pictureTooLarge(image))
        return OcrNoLanguageData;
    const uint16_t language = languageOfMask(mask);
    int orientation = LineOrientationOfMask(mask);
    const bool calibrating = entry == PointEntry::Calibrate || entry == PointEntry::AnyDirection;
    // A mask without a direction means horizontal for languages cut at word spaces; those read by
    // the phrase model keep 0, which FindLines then receives.
    if (entry == PointEntry::Calibrate && orientation == 0 && !readsByPhraseModel(language))
        orientation = 16;

    PointWork work;
    const int made = makeWorkImage(entry, image, interpolation, mask, work);
    if (made < 0)
        return made;
    // With factor 2, the point {50, 70, 30} becomes {100, 140, 60}. An x2 of -2 must stay as it
    // is, since doubled to -4 it would no longer match the test in chooseLine.
    p = {p.x * work.factor, p.x2 > 0 ? p.x2 * work.factor : p.x2, p.y * work.factor};
    // Tells the readers whether the image was in fact doubled, which can differ from the caller's
    // request when the picture is too large to double.
    const int32_t readInterpolation = work.factor == 2 ? 1 : 0;

    if (entry != PointEntry::Snapshot && imageSourceOfMask(mask) == ImageSource::PenCamera) {
        // Has to run before lines are sought: it changes the image and supplies the strip box that
        // both the straightening and the line choice use.
        EraseLargeComponentsInStrip(work.image.get(), mask, work.strip);
        if (orientation == 32) {
            const int angle = (mask & OcrModeBits::VerticalPenQuarterTurn) != 0 ? 90 : 270;
            if (RotateBitmapPtrInPlace(work.image.get(), angle) != 1)
                return OcrFailure;
        }
    }
    ResegmentLines(work.image.get(), mask);

    // Only the phrase model writes character boxes.
    const bool characterBoxes = calibrating && phraseImage.characterBoxes && readsByPhraseModel(language);
    PhraseRectSlot rect(firstWordRect);
    // Branches off only now, so that both ways share the same scaled and cleaned work image.
    if (entry == PointEntry::AnyDirection)
        return readAnyDirection(work, p, readInterpolation, mask, list, rect.values(), characterBoxes, phraseImage);

    FoundLines lines;
    const int found = findLines(entry, work, orientation, p, mask, lines);
    if (found != 0)
        return found;
    const int line = chooseLine(entry, lines, orientation, p, mask, work.image.get(), work.strip);
    if (line < 0)
        return line;
    int answer = 0;
    {
        // The language data is held just for the reading; the phrase image below is cut after this
        // scope has ended.
        const LanguageDataScope data(mask);
        if (!data.loaded())
            return OcrNoLanguageData;
        answer = readPhrase(
            lines, line, p, readInterpolation, work.image.get(), mask, list, rect.values(), characterBoxes ? 1 : 0);
    }
    if (answer < 0)
        return answer;
    // On success the plain and snapshot entries return the line's height, the calibrating ones 2
    // for vertical and 1 for other text. Failures are negative, so callers must test the sign
    // first.
    if (!calibrating)
        return LineHeightAt(*lines.pool, line);
    if (phraseImage.image != nullptr) {
        // The direction may still be 0 here for phrase-model languages, and it is passed on as
        // horizontal.
        const int cut = MakePhraseBinaryImage(
            mask, orientation == 32 ? 32 : 16, list, *phraseImage.image, characterBoxes, work.image.get(), work.factor);
        if (cut < 0)
            return cut;
    }
    return orientation == 32 ? 2 : 1;
}

} // namespace

int OcrRecognizePhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect)
{
    return recognizeAtPoint(PointEntry::Plain, image, {x, x2, y}, interpolation, mask, phraseList, firstWordRect, {});
}

int OcrCalibratePhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect, PhraseImageRequest phraseImage)
{
    return recognizeAtPoint(
        PointEntry::Calibrate, image, {x, x2, y}, interpolation, mask, phraseList, firstWordRect, phraseImage);
}

int OcrCalibratePhraseAtPointAnyDirection(const PixelImage& image, int32_t x, int32_t x2, int32_t y,
    int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect,
    PhraseImageRequest phraseImage)
{
    return recognizeAtPoint(
        PointEntry::AnyDirection, image, {x, x2, y}, interpolation, mask, phraseList, firstWordRect, phraseImage);
}

int OcrRecognizeSnapshotPhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, OcrModeMask mask,
    std::span<uint16_t> phraseList, PhraseRect* firstWordRect)
{
    // The 0 for interpolation is a placeholder, as makeWorkImage replaces it with the snapshot's
    // own decision.
    return recognizeAtPoint(PointEntry::Snapshot, image, {x, x2, y}, 0, mask, phraseList, firstWordRect, {});
}
