#pragma once

// The candidate-ordering stage every module of the frame runs on its own steps: the line's typical
// glyph size and four levels measured afresh, every cell's shape bits from them, then each cell's
// candidates weighed against its bits.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <functional>

// A module's steps of the stage.
struct LineOrderSteps {
    std::function<void(const LineNode* textLine, int32_t& W, int32_t& H)> glyphSizes;
    // False when the levels cannot be had (memory short).
    std::function<bool(const LineNode* textLine, LineLevels& levels, int32_t H)> levels;
    std::function<void(LineNode* textLine, const LineLevels& levels, int32_t W, int32_t H, bool slanted)> shapeFlags;
    std::function<void(LineNode* cell)> promote;
};

// The measures the stage keeps for the passes after it.
struct LineOrderMeasures {
    LineLevels& levels;
    int32_t& typicalWidth;
    int32_t& typicalHeight;
};

// With measure, the sizes, levels and every cell's bits afresh; with promote, the promotion on every
// cell that is not a space. False when the levels cannot be had.
bool OrderLineCandidates(const LineOrderSteps& steps, const LineOrderMeasures& measures, LineNode* textLine,
    bool promote, bool measure, bool slanted);
