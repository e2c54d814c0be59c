#pragma once

// What every pass over one Korean line works on: the line's boxes and their measures, the segment
// lattice (for N boxes, the segment of boxes first..last, at most six, is cell first + (last - first)
// x N), the segmentation paths as lattice indices from left to right, and the line's page, tree and
// request. It lives for one line.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>
#include <vector>

class KoreanClassifier;
class KoreanSuccessors;

inline constexpr int kMaxKoreanLineBoxes = 299;
inline constexpr int kMaxSegmentBoxes = 6;
// A reading at or above this distance is not trusted.
inline constexpr uint16_t kKoreanConfident = 1850;

struct SegmentCell {
    PageBox box {};
    int16_t sourceValue = 0;
    CandidateList candidates {};
    int32_t score = 0;
};

namespace SegmentState {
inline constexpr int16_t Empty = 0;
inline constexpr int16_t Boxed = 1;
inline constexpr int16_t Classified = 2;
inline constexpr int16_t Chosen = 3;
} // namespace SegmentState

// A main and a second value; the second is 0 unless the values fall into two groups.
struct TypicalSize {
    float main = 0;
    float second = 0;
};

struct KoreanLineBoxes {
    std::vector<PageBox> boxes;
    std::vector<std::array<int32_t, 2>> sizes; // width, height
    std::vector<int16_t> gaps; // to the next box: its left - this right - 1
    std::vector<int16_t> shapeClasses;
    TypicalSize width;
    TypicalSize height;
    TypicalSize gap;
};

struct KoreanLineContext {
    KoreanClassifier& classifier;
    KoreanSuccessors& successors;
    KoreanLineBoxes measures;
    int boxCount = 0;
    std::vector<SegmentCell> cells;
    std::vector<int16_t> cellStates;
    std::vector<int16_t> firstPath;
    std::vector<int16_t> path;
    float referenceSize = 0;
    int16_t colonHangulSize = 0;
    int16_t colonBox = -1;
    int16_t digitHeight = 0;
    int16_t digitWidth = 0;
    int16_t hangulHeight = 0;
    int16_t hangulWidth = 0;
    int16_t latinHeight = 0;
    int16_t latinWidth = 0;
    BitmapPTR bitmap {};
    PageNodePool* pool = nullptr;
    PageNode* line = nullptr;
    uint32_t rotation = 0;
    uint32_t direction = 0;
    int16_t classWord = 0;
    uint8_t variantFlag = 0;

    int firstBox(int index) const { return index % boxCount; }
    int lastBox(int index) const { return index % boxCount + index / boxCount; }
    int cellIndex(int first, int last) const { return first + (last - first) * boxCount; }
};
