#pragma once

// The engine's entry points that read a picture handed in from outside: the phrase under one pen
// point or between two, a pen-camera strip, a screen snapshot or a picture file that may lie turned
// by a quarter turn, a region, one layout block, and the context model of a whole page. Each call
// makes its own work image and page tree, loads the language data of its mode and releases all of
// it before it returns; none is reentrant, so callers go through the facade's engine lock.
//
// The records below are what the facade reads back:
// - the phrase list (ocr/entry/PhraseList.h): per phrase left, top, right, bottom (rows from the
//   top of the caller's picture), its UTF-16 units, 0, 0xFFFF; the list ends with 0xFFFE;
// - the line list (ocr/entry/LineList.h): OcrCharResult records, each line closed by a line
//   record, the last with count 0xFFFE;
// - the context-model array (kContextModel* below);
// - the result rectangle of the one-point entries (PhraseRect).
//
// Every picture here is refused with -2 when it is wider or taller than kMaxPictureSide: the page
// tree holds its boxes in 16 bits.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/layout/DaResult.h"
#include "ocr/workimages/BoxPainting.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t kMaxPictureSide = 32767;

// The capacities the facade hands over.
inline constexpr size_t kOnePointPhraseUnits = 36864; // 73,728 bytes
inline constexpr size_t kTwoPointPhraseUnits = 25600; // 51,200 bytes
inline constexpr size_t kContextModelValues = 81925; // 163,850 bytes
inline constexpr size_t kSnapshotLineRecords = 8192;

// The interpolation value of the region and two-point entries that lets the size of the picture's
// text decide the doubling (the engine's own callers hand it on).
inline constexpr int32_t kInterpolateSmallText = 1;

// A picture in the caller's memory: rows padded to 4 bytes, stored bottom row first; where an entry
// accepts a negative height the rows are stored top row first. Depth 1, 8, 16, 24 or 32 (blue,
// green, red and a fourth byte).
struct PixelImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    const uint8_t* rows = nullptr;
};

// A rectangle of a picture, edges inclusive, rows counted from the top.
struct PictureRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The box of the first phrase a one-point entry wrote, in the phrase list's coordinates.
using PhraseRect = PictureRect;

// Where a pen-camera phrase image is wanted: the record that receives the cut-out 1-bit phrase
// (a block of its own, freed by the caller with ReleaseBitmapPtrBlock), and whether each phrase of
// the list carries one box per character (left, top, right, bottom) after its text's 0 unit.
struct PhraseImageRequest {
    BitmapPTR* image = nullptr;
    bool characterBoxes = false;
};

// ---- Phrase at pen coordinates ----
// x, y: the pen point in the caller's picture (rows from the top). x2: the second point's x; 0 or
// less for none, -2 for the phrase that starts at or just after the point, at or beyond x for the
// letters across x..x2. interpolation > 0 doubles a picture that is not 1-bit. Answers the chosen
// line's height in work-image pixels (twice the caller's when doubled); -1 no output or no memory;
// -2 language data not loadable or a picture too large; -3 no line at the point; -4 no phrase
// there; -6 cancelled. The list is the empty list 0xFFFE before any work starts.
int OcrRecognizePhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect);

// The pen-camera forms (image source 1 of the mask): the line is chosen by the pen column among the
// strip's lines, a slanted strip is straightened once, and the phrase image is cut out when asked.
// 1 horizontal, 2 vertical, or the codes above.
int OcrCalibratePhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect, PhraseImageRequest phraseImage);
// For Chinese and Japanese with both orientations asked: reads the strip upright and turned and
// keeps the better reading.
int OcrCalibratePhraseAtPointAnyDirection(const PixelImage& image, int32_t x, int32_t x2, int32_t y,
    int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList, PhraseRect* firstWordRect,
    PhraseImageRequest phraseImage);

// A screen snapshot (image source 2): the size of its text decides the doubling.
int OcrRecognizeSnapshotPhraseAtPoint(const PixelImage& image, int32_t x, int32_t x2, int32_t y, OcrModeMask mask,
    std::span<uint16_t> phraseList, PhraseRect* firstWordRect);

// The text from the first point to the second, over every line between them, one phrase a line.
// interpolation > 0 lets small text be read at twice its size (the size of the picture's lines
// decides, as kMostPixelsToDouble allows); 0 or less reads the picture at its own size. A 1-bit
// picture is never doubled. 0; -3 when either point lies near no line; other codes as above.
int OcrRecognizePhraseBetweenPoints(const PixelImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
    int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList);

// ---- Context model and regions ----

// The context-model array: value 0 the number of blocks; then per block {left, top, right, bottom,
// line count}, each of its lines {left, top, right, bottom, character count}, each character
// {left, top, right, bottom, UTF-16 unit}; -1 after the last value written. Rows from the top.
inline constexpr size_t kContextModelItemValues = 5;
inline constexpr int16_t kContextModelEnd = -1;

// A progress report: kind 1 layout done (box 0), 2 a block is about to be read (its box), 3 a line
// was read (its box). Rows from the top.
struct ContextProgress {
    int16_t kind;
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

namespace ContextProgressKind {
inline constexpr int16_t LayoutDone = 1;
inline constexpr int16_t BlockStarts = 2;
inline constexpr int16_t LineRead = 3;
} // namespace ContextProgressKind

// Called on the calling thread; the context is the caller's, handed back unchanged.
using ContextProgressCallback = void (*)(void* context, const ContextProgress& progress);

// 0 filled (1 when a cancel ended it after blocks were written); -1 capacity below 20 values, a
// copy or binarisation failed; -3 no block array; -4 no block written; -6 cancelled before any; a
// code the page layout analysis answered, passed on as it is.
int BuildContextModel(const BitmapPTR& image, OcrModeMask mask, std::span<int16_t> model,
    ContextProgressCallback progress, void* context);
// A negative height means rows stored top row first.
int OcrContextModelFromPixels(const PixelImage& image, OcrModeMask mask, std::span<int16_t> model);
int OcrContextModelFromPixelsWithProgress(const PixelImage& image, OcrModeMask mask, std::span<int16_t> model,
    ContextProgressCallback progress, void* context);
int OcrContextModelFromJpegFile(const char* path, OcrModeMask mask, std::span<int16_t> model);
int OcrContextModelFromJpegFileWithProgress(
    const char* path, OcrModeMask mask, std::span<int16_t> model, ContextProgressCallback progress, void* context);
int OcrContextModelFromJpegMemory(std::span<const uint8_t> jpeg, OcrModeMask mask, std::span<int16_t> model);
int OcrContextModelFromJpegMemoryWithProgress(std::span<const uint8_t> jpeg, OcrModeMask mask, std::span<int16_t> model,
    ContextProgressCallback progress, void* context);

// One block of a layout into a line list. halveBlock halves the block record (found on a doubled
// picture) first. 0; 1 cancelled after records were written; -1 bad arguments or no memory; -2
// language data; -3 no lines; -4 nothing read; -6 cancelled with nothing written.
int RecognizeContextBlock(const PixelImage& image, bool halveBlock, OcrModeMask mask, std::span<OcrCharResult> lines,
    DaBlock* block, DaOverlap* overlaps, ContextProgressCallback progress, void* context);

// The phrases of a region (clamped to the picture), one per line; interpolation as for
// OcrRecognizePhraseBetweenPoints, except that a region in which no line is found at its own size is
// looked at doubled. 0; -1 no output or memory; -2 language data; -3 no lines; a binarisation code
// unchanged.
int OcrRecogPhraseWithImage(const PixelImage& image, PictureRect region, int32_t interpolation, OcrModeMask mask,
    std::span<uint16_t> phraseList);
// The lines of a region into a line list, over-wide cells re-cut first, joined into running text
// when the mask asks (bit 19).
int OcrRecognizePhraseLines(
    const PixelImage& image, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines);
// The same with spaces put between the words of Chinese and Japanese lines.
int OcrRecognizePhraseLinesWithSpaces(
    const PixelImage& image, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines);

// One block of a layout into a line list, without progress or cancel test (a negative height is
// accepted).
int OcrRecognizeLayoutBlock(const PixelImage& image, bool halveBlock, OcrModeMask mask, std::span<OcrCharResult> lines,
    DaBlock* block, DaOverlap* overlaps);

// What the pen-camera grouping found in a picture, painted white before a block is read: the boxes
// of its component groups, and its listed boxes except where the listed components cover them.
struct PenGroupingBoxes {
    ComponentGroupRecord groups;
    const ListedBox* boxes = nullptr;
    const ListedBox* components = nullptr;
};
// As OcrRecognizeLayoutBlock; with chooseScale the text size decides the doubling and nothing is
// painted, without it the grouping's boxes are painted white after the other blocks' ink.
int OcrRecognizeLayoutBlockEx(const PixelImage& image, bool halveBlock, OcrModeMask mask,
    std::span<OcrCharResult> lines, DaBlock* block, DaOverlap* overlaps, const PenGroupingBoxes* grouping,
    bool chooseScale);

// Writes the binarised block as a BMP file into the engine's debug folder (OcrSetDebugFolder),
// named by the local time and the block's box. The binarisation result; -1 bad arguments, no
// memory, a failed binarisation, no debug folder set or a name too long (no file).
int SaveBlockBitmap(const PixelImage& image, bool halveBlock, DaBlock* block, DaOverlap* overlaps);
// The same for a pen frame: with frameOnly the block is binarised at its size, nothing painted,
// and the name starts "Frame"; without it as SaveBlockBitmap, the grouping's boxes painted white.
int SavePenFrameBitmap(const PixelImage& image, bool halveBlock, DaBlock* block, DaOverlap* overlaps,
    const PenGroupingBoxes* grouping, bool frameOnly);

// ---- Snapshot and pen-camera pictures ----
// turn: 0, 90, 180 or 270, the quarter turn that makes the stored picture upright; every point,
// region and result box is in the upright picture. A file is read by its extension, compared
// without case: "bmp" as BMP, "jpg" or none as JPEG (8-bit grey); any other is refused.

// The lines of a region (region.left = -1: the whole upright picture) into a line list. As
// OcrRecognizePhraseLines; -2 another extension or an unreadable BMP; -1 an unreadable JPEG.
int OcrSnapshotRecognizeFromImageFile(
    const char* path, int turn, PictureRect region, OcrModeMask mask, std::span<OcrCharResult> lines);
// The phrases of a region into a phrase list; as OcrRecogPhraseWithImage and the codes above.
int OcrSnapshotRecognizePhrasesFromFile(
    const char* path, int turn, PictureRect region, OcrModeMask mask, std::span<uint16_t> phraseList);
// The same with the region's edges as separate values.
int OcrSnapshotRecognizePhrasesFromFileXY(const char* path, int turn, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
    OcrModeMask mask, std::span<uint16_t> phraseList);
int OcrSnapshotRecognizePhrasesFromJpegMemory(
    std::span<const uint8_t> jpeg, int turn, PictureRect region, OcrModeMask mask, std::span<uint16_t> phraseList);
// The region of a picture, turned upright, into a line list (asLines) or a phrase list.
int RecognizeSnapshotRegion(const BitmapPTR& picture, int turn, PictureRect region, OcrModeMask mask,
    std::span<uint16_t> phraseList, std::span<OcrCharResult> lines, bool asLines);

// The phrase under one pen point of a pen-camera or snapshot picture: a strip of lines around the
// point is cut, turned upright and read; v goes to the phrase reader as its x2 (the facade passes
// -2). The reader's answer; -1 when the strip cannot be cut or turned.
struct PenPhraseRequest {
    int turn = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t v = -2;
    OcrModeMask mask = 0;
};
// With a phrase-image record (pen-camera pictures) the strip's phrase image is cut into it, with
// character boxes laid out when option is set (Chinese and Japanese), and the boxes stay in it.
int RecognizePenCameraPhrase(const BitmapPTR& picture, const PenPhraseRequest& request, std::span<uint16_t> phraseList,
    PhraseRect* resultRect, BitmapPTR* phraseImage, int32_t option);
// -2 another extension or an unreadable BMP; -1 an unreadable JPEG.
int OcrPenCameraPhraseFromImageFile(
    const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect);
int OcrPenCameraPhraseFromImageFileEx(const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList,
    PhraseRect* resultRect, BitmapPTR* phraseImage, int32_t option);
int OcrPenCameraPhraseFromImageFileWithBinaryImage(const char* path, const PenPhraseRequest& request,
    std::span<uint16_t> phraseList, PhraseRect* resultRect, BitmapPTR* phraseImage);
// -1 an unreadable file or undecodable data.
int OcrPenCameraPhraseFromJpegFile(
    const char* path, const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect);
int OcrPenCameraPhraseFromJpegMemory(std::span<const uint8_t> jpeg, const PenPhraseRequest& request,
    std::span<uint16_t> phraseList, PhraseRect* resultRect);
// v = -2, the result rectangle kept inside the call.
int OcrPenCameraPhraseFromJpegFileAtPoint(
    const char* path, int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList);
int OcrPenCameraPhraseFromJpegMemoryAtPoint(
    std::span<const uint8_t> jpeg, int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList);
// 8-bit luminance rows, top row first, width bytes each. -1 no memory.
int OcrPenCameraPhraseFromCameraBuffer(const uint8_t* luminance, int32_t width, int32_t height,
    const PenPhraseRequest& request, std::span<uint16_t> phraseList, PhraseRect* resultRect);

// The held picture: one engine-wide picture kept between calls. A hold releases what was held;
// 1 held, -1 unreadable (or another extension; nothing is then held).
int OcrHoldPenImageFile(const char* path);
int OcrHoldPenImageJpegMemory(std::span<const uint8_t> jpeg);
void ReleaseHeldPenImage();
// As RecognizePenCameraPhrase with v = -2; -1 when nothing is held.
int OcrPenCameraPhraseFromHeldImage(int turn, int32_t x, int32_t y, OcrModeMask mask, std::span<uint16_t> phraseList);

// The text between two pen points of a pen-camera picture. The answer of
// OcrRecognizePhraseBetweenPoints; -1 when the strip cannot be cut or turned.
struct PenPointsRequest {
    int turn = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    OcrModeMask mask = 0;
};
int RecognizePenCameraPhraseBetweenPoints(
    const BitmapPTR& picture, const PenPointsRequest& request, std::span<uint16_t> phraseList);
int OcrPenCameraPhraseBetweenPointsFromJpegFile(
    const char* path, const PenPointsRequest& request, std::span<uint16_t> phraseList);
int OcrPenCameraPhraseBetweenPointsFromJpegMemory(
    std::span<const uint8_t> jpeg, const PenPointsRequest& request, std::span<uint16_t> phraseList);
