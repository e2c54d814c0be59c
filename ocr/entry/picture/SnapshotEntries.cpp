// The snapshot entries: a region of a picture that may lie turned by a quarter turn, cut out,
// turned upright, read, and its boxes moved back into the upright picture.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/entry/picture/PictureGeometry.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"

namespace {

// Angles outside these four, such as 360 or -90, are refused rather than reduced.
bool validTurn(int turn)
{
    return turn == 0 || turn == 90 || turn == 180 || turn == 270;
}

void emptyLines(std::span<OcrCharResult> lines)
{
    if (!lines.empty())
        lines[0].count = kLastLineRecordCount;
}

// The stored box as the image operations take it.
PageBox pageBoxOf(const StoredBox& box)
{
    // The corners are cut to 16 bits, so the side limit and ClampStoredBox must have bounded the
    // box first.
    return {static_cast<int16_t>(box.left), static_cast<int16_t>(box.top), static_cast<int16_t>(box.right),
        static_cast<int16_t>(box.bottom)};
}

// A failed read hands its code back unchanged, before picture is used.
int phrasesFromPicture(int read, const OwnedBitmap& picture, int turn, PictureRect region, OcrModeMask mask,
    std::span<uint16_t> phraseList)
{
    if (read != 0)
        return read;
    return RecognizeSnapshotRegion(picture.get(), turn, region, mask, phraseList, {}, false);
}

} // namespace

// The region is given in the upright picture. It is mapped to a box in the stored picture, that
// box is copied and turned, the copy is read whole, and the result boxes are moved by an origin
// worked out from the same box and turn. Only the list that asLines selects is written or checked,
// so callers pass an empty span for the other.
int RecognizeSnapshotRegion(const BitmapPTR& picture, int turn, PictureRect region, OcrModeMask mask,
    std::span<uint16_t> phraseList, std::span<OcrCharResult> lines, bool asLines)
{
    // The chosen list is prepared before any check, so the early returns below come after it.
    if (asLines)
        emptyLines(lines);
    else
        PhraseListWriter {phraseList};
    // The header test must stay ahead of the size reads below, which go through that pointer.
    if (picture.header == nullptr || !validTurn(turn) || (asLines ? lines.empty() : phraseList.empty()))
        return OcrFailure;
    const int32_t width = picture.header->width, height = picture.header->height;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return OcrNoLanguageData;
    const StoredBox box = ClampStoredBox(SnapshotRegionRect(width, height, turn, region), width, height);
    OwnedBitmap copy;
    // The turn works in place, so it is given the copy and the caller's picture keeps its
    // orientation. It is tried only when the copy succeeded; copy frees its block on either
    // failure.
    if (CopyDibRegion(picture, copy.get(), pageBoxOf(box), true) != 1 || RotateBitmapPtrInPlace(copy.get(), turn) != 1)
        return OcrFailure;
    const PixelImage upright = pixelsOf(copy.get());
    // Corners are inclusive: a turned copy of 640 by 480 gives 0, 0, 639, 479.
    const PictureRect whole {0, 0, upright.width - 1, upright.height - 1};
    const int answer = asLines ? OcrRecognizePhraseLines(upright, whole, mask, lines)
                               : OcrRecogPhraseWithImage(upright, whole, kInterpolateSmallText, mask, phraseList);
    // Boxes are moved only after a successful read; positive answers count as success too.
    if (answer < 0)
        return answer;
    // The box here must be the clamped one that was cut out, since the results are relative to its
    // corner and not to the region asked for.
    const UprightOrigin origin = UprightOriginOf(box, width, height, turn);
    if (asLines)
        MapCharResultsToImage(lines, origin);
    else
        MapPhraseListToImage(phraseList, origin);
    return answer;
}

int OcrSnapshotRecognizeFromImageFile(
    const char* path, int turn, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines)
{
    emptyLines(lines);
    OwnedBitmap picture;
    const int read = ReadPictureFile(path, picture);
    if (read != 0)
        return read;
    // Only left is tested, and the other three values are then ignored. The read code has to be
    // checked first, because width() and height() go through the bitmap header.
    if (region.left == -1) {
        // The whole upright picture, whichever way the stored one lies.
        const UprightSize upright = UprightSizeOf(picture.width(), picture.height(), turn);
        region = {0, 0, upright.width - 1, upright.height - 1};
    }
    return RecognizeSnapshotRegion(picture.get(), turn, region, mask, {}, lines, true);
}

int OcrSnapshotRecognizePhrasesFromFile(
    const char* path, int turn, PictureRect region, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    // The writer is constructed for its effect on phraseList, and ahead of the read so that it has
    // run when the read fails.
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = ReadPictureFile(path, picture);
    return phrasesFromPicture(read, picture, turn, region, mask, phraseList);
}

// Unlike the line entry, neither this nor the function it calls turns a left of -1 into the whole
// picture.
int OcrSnapshotRecognizePhrasesFromFileXY(const char* path, int turn, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
    OcrModeMask mask, std::span<uint16_t> phraseList)
{
    return OcrSnapshotRecognizePhrasesFromFile(path, turn, {x1, y1, x2, y2}, mask, phraseList);
}

int OcrSnapshotRecognizePhrasesFromJpegMemory(
    std::span<const uint8_t> jpeg, int turn, PictureRect region, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = DecodeJpegPicture(jpeg, picture);
    return phrasesFromPicture(read, picture, turn, region, mask, phraseList);
}
