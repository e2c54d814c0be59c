#include "ocr/alpha/common/CellMeasures.h"

#include <algorithm>
#include <new>

bool BuildCellBitmaps(LineNode* textLine, const LabelMap& labels)
{
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return false;
    for (LineNode* child = textLine->firstChild; child != nullptr; child = child->next) {
        const int32_t w = child->box.width();
        const int32_t h = child->box.height();
        auto* cell = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
        if (cell == nullptr)
            return false;
        std::fill_n(cell, static_cast<size_t>(w) * static_cast<size_t>(h), uint8_t {255});
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (labels.at(child->box.left + x, child->box.bottom + y) == child->labelId)
                    cell[y * w + x] = 0;
            }
        }
        FreeCellBitmap(child);
        child->cellBitmap = cell;
    }
    return true;
}

int32_t CountBlackPixels(const uint8_t* bitmap, const LineBox& box)
{
    const auto size = static_cast<size_t>(box.width()) * static_cast<size_t>(box.height());
    return static_cast<int32_t>(std::count(bitmap, bitmap + size, uint8_t {0}));
}

void MeasureCharSize(const LineNode* textLine, uint16_t& width, uint16_t& height)
{
    if (textLine->firstChild == nullptr)
        return;
    // The mean of the sizes that pass a test, in 32 bits: a long line's sum overflows 16.
    auto mean = [&](auto size, auto passes, bool spacesToo, int32_t fallback) {
        int32_t sum = 0;
        int32_t n = 0;
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if ((spacesToo || c->spaceFlag == 0) && passes(size(c))) {
                sum += size(c);
                ++n;
            }
        }
        return n > 0 ? sum / n : fallback;
    };
    auto heightOf = [](const LineNode* c) { return c->box.height(); };
    auto widthOf = [](const LineNode* c) { return c->box.width(); };
    const int32_t a = mean(
        heightOf, [](int32_t v) { return v >= 5; }, false, 1);
    const int32_t h = mean(
        heightOf, [&](int32_t v) { return a / 2 < v && v < 3 * a; }, false, a);
    const int32_t c = mean(
        widthOf, [&](int32_t v) { return h / 4 < v && v < 2 * h; }, false, 3 * h / 4);
    const int32_t w = mean(
        widthOf, [&](int32_t v) { return 2 * c / 3 < v && v < std::min(2 * c, 5 * a / 3); }, true, 3 * h / 4);
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
}

int32_t MeanCellHeight(const LineNode* textLine)
{
    int32_t sum = 0;
    int32_t n = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->box.height() >= 5) {
            sum += c->box.height();
            ++n;
        }
    }
    return n > 0 ? sum / n : 1;
}
