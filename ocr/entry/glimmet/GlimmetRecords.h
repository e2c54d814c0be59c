#pragma once

// The records of the pen-camera process entry points (the process's flat result is the kernel's, in
// ocr/core): the character records of the single-phrase forms, the outside box list of the
// line-rectangle forms, and the process result record the list forms fill. Plain data; who owns
// what is said at each field.

#include "foundation/core/BitmapPTR.h"
#include "ocr/core/GlimmetFlatResult.h"
#include "ocr/core/GlimmetKernel.h"

#include <cstddef>
#include <cstdint>

class COCRChar;
template <typename Element, typename Argument> class CSDKList;
using OcrCharList = CSDKList<COCRChar*, COCRChar*>;

// Answers of the entry points besides the process's own codes.
namespace GlimmetCode {
inline constexpr int32_t NoPicture = -100;
inline constexpr int32_t NoClassFlags = -102;
// Codes of the process and of the line-rectangle grouping, handed back unchanged.
inline constexpr int32_t NoGroupingPool = kGlimmetNoGroupingPool;
inline constexpr int32_t EmptyBoxList = 57605;
inline constexpr int32_t NoMemory = 57346;
inline constexpr int32_t GroupingFailed = 60417;
// A turn type above this is an error code.
inline constexpr int32_t LastTurnType = 4;
} // namespace GlimmetCode

// One recognised character as the single-phrase forms answer it; a record of code 0 ends a list.
struct CharRecord {
    uint16_t code;
    uint16_t left;
    uint16_t top;
    uint16_t right;
    uint16_t bottom;
};
static_assert(sizeof(CharRecord) == 10);
inline constexpr size_t kCharRecordUnits = sizeof(CharRecord) / 2;

// The outside box list: per line left, top, right, bottom, then per character left, top, right,
// bottom and its code, then 0xFFFF; 0xFFFE in place of a line's left edge ends the list.
inline constexpr uint16_t kBoxListLineEnd = 0xFFFF;
inline constexpr uint16_t kBoxListEnd = 0xFFFE;

// The process result record. turnType 1-4: the picture is turned by 0, 90, 180 or 270 degrees to
// set its text upright; picture is that turned picture (packed, std::free), width and height its
// size. The list forms fill chars (owned), the single-phrase forms records (kFlatResultBytes,
// std::free). ReleaseGlimmetResult frees it all.
struct GlimmetResultRecord {
    int32_t turnType = 0;
    BitmapInfoHeader* picture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    OcrCharList* chars = nullptr;
    CharRecord* records = nullptr;
};
