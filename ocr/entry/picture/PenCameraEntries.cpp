// The pen-camera entries: the strip of lines around the pen point cut out of a picture that may lie
// turned, read with the point inside it, and the phrases moved back into the upright picture.

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/entry/picture/PictureGeometry.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"

namespace {

// Pictures smaller than this both ways are read at twice their size.
constexpr int32_t kSmallPictureSide = 1024;

// Only the vertical bit alone counts; a mask with both directions set is not vertical text here.
bool verticalText(OcrModeMask mask)
{
    return (mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical)) == OcrModeBits::Vertical;
}

// The narrowing to 16 bits relies on the box being clamped to a picture whose sides passed the
// kMaxPictureSide test.
PageBox pageBoxOf(const StoredBox& box)
{
    return {static_cast<int16_t>(box.left), static_cast<int16_t>(box.top), static_cast<int16_t>(box.right),
        static_cast<int16_t>(box.bottom)};
}

// The strip's picture, cut out of the stored one and turned by the angle.
int cutStrip(const BitmapPTR& picture, const StoredBox& box, int angle, OwnedBitmap& strip)
{
    // Cutting comes first because the box is in the stored picture's coordinates; it also means
    // only the strip has to be turned.
    if (CopyDibRegion(picture, strip.get(), pageBoxOf(box), true) != 1
        || RotateBitmapPtrInPlace(strip.get(), angle) != 1)
        return OcrFailure;
    return 0;
}

// Only whole quarter turns are taken; 360 or -90 is refused, not reduced.
bool usablePicture(const BitmapPTR& picture, int turn)
{
    return picture.header != nullptr && (turn == 0 || turn == 90 || turn == 180 || turn == 270);
}

// The engine-wide held picture.
OwnedBitmap& heldPicture()
{
    static OwnedBitmap held;
    return held;
}

// Takes the reader's result so that a picture that could not be read ends here with the reader's
// own code.
int fromPicture(int read, const OwnedBitmap& picture, const PenPhraseRequest& request, std::span<uint16_t> phraseList,
    PhraseRect* resultRect, BitmapPTR* phraseImage, int32_t option)
{
    if (read != 0)
        return read;
    return RecognizePenCameraPhrase(picture.get(), request, phraseList, resultRect, phraseImage, option);
}

int betweenFromPicture(
    int read, const OwnedBitmap& picture, const PenPointsRequest& request, std::span<uint16_t> phraseList)
{
    if (read != 0)
        return read;
    return RecognizePenCameraPhraseBetweenPoints(picture.get(), request, phraseList);
}

} // namespace

// Cuts the strip around the point, reads it through the entry that fits the image source and mask,
// then moves the phrases back to picture coordinates. The picture is only read, so the caller
// keeps it.
int RecognizePenCameraPhrase(const BitmapPTR& picture, const PenPhraseRequest& request, std::span<uint16_t> phraseList,
    PhraseRect* resultRect, BitmapPTR* phraseImage, int32_t option)
{
    const PhraseListWriter empty(phraseList);
    if (!usablePicture(picture, request.turn) || phraseList.empty())
        return OcrFailure;
    const int32_t width = picture.header->width, height = picture.header->height;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return OcrNoLanguageData;
    const OcrModeMask mask = request.mask;
    const bool penCamera = imageSourceOfMask(mask) == ImageSource::PenCamera;
    int turn = request.turn;
    int32_t x = request.x, y = request.y;
    // For vertical pen-camera text the requested turn is replaced, and the point is moved into the
    // turned frame to match. In a 640 by 480 picture the point (100, 50) becomes (429, 100) with
    // the quarter-turn bit and (50, 539) without it.
    if (penCamera && verticalText(mask)) {
        const bool quarter = (mask & OcrModeBits::VerticalPenQuarterTurn) != 0;
        turn = quarter ? 90 : 270;
        x = quarter ? height - 1 - request.y : request.y;
        y = quarter ? request.x : width - 1 - request.x;
    }
    const PenBand strip = PenStripRect(width, height, turn, x, y, mask);
    OwnedBitmap cut;
    // A pen-camera strip is cut but not turned; turn still serves to place the strip and to map
    // the phrases back. Strips of other sources are really turned.
    if (cutStrip(picture, ClampStoredBox(strip.box, width, height), penCamera ? 0 : turn, cut) != 0)
        return OcrFailure;
    // Both sides of the whole picture are tested, not those of the strip: 640 by 2000 is not
    // small.
    const bool small = width < kSmallPictureSide && height < kSmallPictureSide;
    const PixelImage image = pixelsOf(cut.get());
    const uint16_t language = languageOfMask(mask);
    // For other image sources phraseImage is ignored and not touched.
    const bool imageWanted = penCamera && phraseImage != nullptr;
    int answer = 0;
    if (imageSourceOfMask(mask) == ImageSource::Snapshot) {
        answer = OcrRecognizeSnapshotPhraseAtPoint(image, strip.x, request.v, strip.y, mask, phraseList, resultRect);
    } else if (imageWanted) {
        // The option has effect only for languages numbered up to OcrJapanese; for the rest it is
        // passed as false.
        const PhraseImageRequest wanted {phraseImage, language <= OcrJapanese && option != 0};
        // Reading in any direction needs both direction bits and a language from OcrChineseBig5 to
        // OcrJapanese; every other case takes the plain entry.
        const bool bothWays = (mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical))
            == (OcrModeBits::Horizontal | OcrModeBits::Vertical);
        const bool chineseOrJapanese = language >= OcrChineseBig5 && language <= OcrJapanese;
        answer = bothWays && chineseOrJapanese ? OcrCalibratePhraseAtPointAnyDirection(
                     image, strip.x, request.v, strip.y, small ? 1 : 0, mask, phraseList, resultRect, wanted)
                                               : OcrCalibratePhraseAtPoint(image, strip.x, request.v, strip.y,
                                                   small ? 1 : 0, mask, phraseList, resultRect, wanted);
    } else {
        answer = OcrRecognizePhraseAtPoint(
            image, strip.x, request.v, strip.y, small ? 1 : 0, mask, phraseList, resultRect);
    }
    // When an image is wanted the phrases are not mapped back here. A negative answer is an error
    // code, so there is nothing to map.
    if (answer >= 0 && !imageWanted)
        MapPenPhraseToImage(phraseList, resultRect, strip, width, height, turn, mask);
    return answer;
}

int OcrPenCameraPhraseFromImageFile(
    const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect)
{
    return OcrPenCameraPhraseFromImageFileEx(path, request, phraseList, resultRect, nullptr, 0);
}

// The picture lives only for this call. A read error is returned unchanged and no recognition is
// tried.
int OcrPenCameraPhraseFromImageFileEx(const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList,
    PhraseRect* resultRect, BitmapPTR* phraseImage, int32_t option)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = ReadPictureFile(path, picture);
    return fromPicture(read, picture, request, phraseList, resultRect, phraseImage, option);
}

int OcrPenCameraPhraseFromImageFileWithBinaryImage(const char* path, const PenPhraseRequest& request,
    std::span<uint16_t> phraseList, PhraseRect* resultRect, BitmapPTR* phraseImage)
{
    return OcrPenCameraPhraseFromImageFileEx(path, request, phraseList, resultRect, phraseImage, 0);
}

int OcrPenCameraPhraseFromJpegFile(
    const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = ReadJpegPicture(path, picture);
    return fromPicture(read, picture, request, phraseList, resultRect, nullptr, 0);
}

// The rectangle is needed by the call below but dropped on return, so this form gives its caller
// just the phrase list.
int OcrPenCameraPhraseFromJpegFileAtPoint(
    const char* path, int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    PhraseRect rect;
    return OcrPenCameraPhraseFromJpegFile(path, {turn, x, y, -2, mask}, phraseList, &rect);
}

int OcrPenCameraPhraseFromJpegMemory(std::span<const uint8_t> jpeg, const PenPhraseRequest& request,
    std::span<uint16_t> phraseList, PhraseRect* resultRect)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = DecodeJpegPicture(jpeg, picture);
    return fromPicture(read, picture, request, phraseList, resultRect, nullptr, 0);
}

int OcrPenCameraPhraseFromJpegMemoryAtPoint(
    std::span<const uint8_t> jpeg, int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    PhraseRect rect;
    return OcrPenCameraPhraseFromJpegMemory(jpeg, {turn, x, y, -2, mask}, phraseList, &rect);
}

// The buffer is turned into a grey picture first, so from there on it takes the same path as a
// decoded file.
int OcrPenCameraPhraseFromCameraBuffer(const uint8_t* luminance, int32_t width, int32_t height,
    const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    if (!CreateGreyDibFromCameraBuffer(luminance, width, height, picture))
        return OcrFailure;
    return RecognizePenCameraPhrase(picture.get(), request, phraseList, resultRect, nullptr, 0);
}

// Success is 1 here, not 0 as from the reader. The earlier picture is let go before reading, so it
// is gone even when the new one fails.
int OcrHoldPenImageFile(const char* path)
{
    OwnedBitmap& held = heldPicture();
    held.reset();
    return ReadPictureFile(path, held) == 0 ? 1 : OcrFailure;
}

int OcrHoldPenImageJpegMemory(std::span<const uint8_t> jpeg)
{
    OwnedBitmap& held = heldPicture();
    held.reset();
    return DecodeJpegPicture(jpeg, held) == 0 ? 1 : OcrFailure;
}

// After this, reading from the held picture answers OcrFailure until another one has been held.
void ReleaseHeldPenImage()
{
    heldPicture().reset();
}

// The held picture is not released, so one hold serves many points.
int OcrPenCameraPhraseFromHeldImage(int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    const OwnedBitmap& held = heldPicture();
    if (held.empty())
        return OcrFailure;
    PhraseRect rect;
    return RecognizePenCameraPhrase(held.get(), {turn, x, y, -2, mask}, phraseList, &rect, nullptr, 0);
}

// As the single-point entry, but the strip covers two points and is turned by the requested angle
// whatever the image source.
int RecognizePenCameraPhraseBetweenPoints(
    const BitmapPTR& picture, const PenPointsRequest& request, std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    if (!usablePicture(picture, request.turn) || phraseList.empty())
        return OcrFailure;
    const int32_t width = picture.header->width, height = picture.header->height;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return OcrNoLanguageData;
    StripPoints points {request.x1, request.y1, request.x2, request.y2};
    // The points must go through this call before they are used with the cut strip below.
    const PenBand strip = PenStripRectForPoints(width, height, request.turn, points, request.mask);
    // The clamped box is kept because the cut and the mapping back must start from the same
    // corner; using the unclamped one for either would shift the phrases.
    const StoredBox box = ClampStoredBox(strip.box, width, height);
    OwnedBitmap cut;
    if (cutStrip(picture, box, request.turn, cut) != 0)
        return OcrFailure;
    const int answer = OcrRecognizePhraseBetweenPoints(pixelsOf(cut.get()), points.x1, points.y1, points.x2, points.y2,
        kInterpolateSmallText, request.mask, phraseList);
    // Mapping takes the turn too, since the phrases were found in the turned strip. Error codes
    // skip it.
    if (answer >= 0)
        MapPhraseListToImage(phraseList, UprightOriginOf(box, width, height, request.turn));
    return answer;
}

int OcrPenCameraPhraseBetweenPointsFromJpegFile(
    const char* path, const PenPointsRequest& request, std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = ReadJpegPicture(path, picture);
    return betweenFromPicture(read, picture, request, phraseList);
}

// The JPEG bytes are needed only while decoding; recognition works on the decoded picture, which
// is freed on return.
int OcrPenCameraPhraseBetweenPointsFromJpegMemory(
    std::span<const uint8_t> jpeg, const PenPointsRequest& request, std::span<uint16_t> phraseList)
{
    const PhraseListWriter empty(phraseList);
    OwnedBitmap picture;
    const int read = DecodeJpegPicture(jpeg, picture);
    return betweenFromPicture(read, picture, request, phraseList);
}
