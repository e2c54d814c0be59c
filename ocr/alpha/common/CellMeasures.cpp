/*
 * Cuts each component's bitmap out of the label map and estimates the line's typical character
 * size from the component boxes. The bitmaps are new[] arrays that pass to the caller or to the
 * node, with row 0 at the box's bottom. The size estimates are integer means over the child list,
 * each pass using the one before to drop outliers.
 */
#include "ocr/alpha/common/CellMeasures.h"

#include <algorithm>
#include <new>

uint8_t* CutCellBitmap(const LineNode* node, const LabelMap& labels)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    auto* cell = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
    if (cell == nullptr)
        return nullptr;
    std::fill_n(cell, static_cast<size_t>(w) * static_cast<size_t>(h), uint8_t {255});
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (labels.at(node->box.left + x, node->box.bottom + y) == node->labelId)
                cell[y * w + x] = 0;
        }
    }
    return cell;
}

bool BuildCellBitmaps(LineNode* textLine, const LabelMap& labels)
{
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return false;
    for (LineNode* child = textLine->firstChild; child != nullptr; child = child->next) {
        uint8_t* cell = CutCellBitmap(child, labels);
        if (cell == nullptr)
            return false;
        // The old bitmap is freed only once the new one exists, so a failed allocation leaves this
        // child with the bitmap it had.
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
    // Four passes narrow the estimate: a rough height, a height near it, a width in proportion to
    // that height, then a width near that width. Heights of five 20s and one 100 give a = 33; the
    // second pass keeps only 17 to 98, so h = 20.
    const int32_t a = mean(
        heightOf, [](int32_t v) { return v >= 5; }, false, 1);
    const int32_t h = mean(
        heightOf, [&](int32_t v) { return a / 2 < v && v < 3 * a; }, false, a);
    const int32_t c = mean(
        widthOf, [&](int32_t v) { return h / 4 < v && v < 2 * h; }, false, 3 * h / 4);
    // Only this pass lets space cells in, and they must fit the same width window as letters. With
    // no width in the window the result is three quarters of the height.
    const int32_t w = mean(
        widthOf, [&](int32_t v) { return 2 * c / 3 < v && v < std::min(2 * c, 5 * a / 3); }, true, 3 * h / 4);
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
}

bool IsWideCharacterLine(const LineNode* textLine, int32_t height)
{
    // The flag's own means, in 32 bits: a long line's sums overflow 16.
    const int32_t a = MeanCellHeight(textLine);
    int32_t wideSum = 0;
    int32_t wide = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->box.width() > height / 4) {
            wideSum += c->box.width();
            ++wide;
        }
    }
    // Cross-multiplied to stay in integers: with a mean height of 20, a mean width of 27 passes
    // (260 < 270) and 26 does not.
    return wide > 0 && 13 * a < 10 * (wideSum / wide);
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
