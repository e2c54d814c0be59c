#pragma once

// A row across a turned code leaves the code's bars through their top or bottom edge before the
// code ends, and the light after that looks like a quiet zone: a piece of the code then reads as a
// whole symbol, and where the symbology has no check character, the rows beside it read the same
// piece and confirm it. Along the code's own direction the bars go on where the row's light begins;
// at a code's true end they stop there in the rows beside it too, a turn moving their end by a
// fraction of a pixel a row.

#include "ocr/image/barcode/BarcodeDecoders.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

// The stretch of a row that the decoders read: its runs (widths in pixels times scale), the column
// of its first bar and the column just past its last bar.
struct ReadStretch {
    const int32_t* runs;
    int32_t count;
    int32_t firstColumn;
    int32_t endColumn;
    int32_t scale = 1;
};

// The stretch of a row's runs from start, count runs long, with its columns (see ExtractRowRuns);
// widths are in pixels times scale.
inline ReadStretch stretchOfRow(
    const int32_t* runs, const std::array<int32_t, kMaxBarcodeRuns>& ends, int32_t start, int32_t count, int32_t scale)
{
    if (count <= 0)
        return {runs + start, 0, 0, 0, scale};
    const auto first = static_cast<size_t>(start);
    const auto last = static_cast<size_t>(start + count - 1);
    return {runs + start, count, ends[first] - runs[first] / scale, ends[last], scale};
}

// The rows beside a read row that are looked at, in pixel rows away from it, on either side.
inline constexpr int32_t kNearRows = 2;
inline constexpr int32_t kFarRows = 4;
inline constexpr int32_t kFarthestRows = 6;

// How far past a code's end print beside it reaches, in modules, and more: where the bars go on
// farther than this in both rows on one side of a read row, the row read a piece of the code. It
// crossed a hole in the bars (a blot of light, a glint), or left a code of short bars whose end the
// rows beside it reach alike.
inline constexpr int32_t kPrintModules = 2 * kQuietZoneModules;

// The farthest dark column reached from the column `from` stepping by `step` (1 or -1) over light
// stretches of at most `gap` pixels; `from` less the step when there is none.
template <class Dark>
int32_t farthestDarkColumn(Dark& dark, int32_t row, int32_t from, int32_t step, int32_t width, int32_t gap)
{
    int32_t farthest = from - step;
    int32_t light = 0;
    for (int32_t x = from; x >= 0 && x < width && light <= gap; x += step) {
        if (dark(row, x)) {
            farthest = x;
            light = 0;
        } else {
            ++light;
        }
    }
    return farthest;
}

// Whether the bars of the stretch read in the row go on beyond either of its ends in the rows on
// one side of it as a turned code's do: by more than a narrow element and the row distance
// kNearRows away, and by a narrow element more kFarRows away, as the rows farther off cross the
// code's edge farther along. The near row may stop a wide space short of where it leaves the bars,
// as far as the read row: then the rows kFarRows and kFarthestRows away must each go on farther.
// Print beside a code (digits a few modules from its end) reaches as far from both rows, or from
// one only, and no farther than kPrintModules. dark(row, column) tells the picture's pixels, width
// and height its size.
template <class Dark>
bool BarsContinueBeyondStretch(Dark&& dark, int32_t width, int32_t height, int32_t row, const ReadStretch& stretch)
{
    if (stretch.count <= 0)
        return false;
    const NarrowWidth narrowWidth = narrowWidthOf(stretch.runs, 0, stretch.count - 1);
    const auto narrow = std::max<int32_t>(
        1, static_cast<int32_t>(narrowWidth.sum / (narrowWidth.count * std::max(1, stretch.scale))));
    const int32_t gap = kQuietZoneModules * narrow;
    const int32_t last = stretch.endColumn - 1;
    // How far the bars of the row `rows` away reach past the end the step points to; 0 outside the
    // picture.
    const auto excess = [&](int32_t rows, int32_t step) {
        const int32_t beside = row + rows;
        if (beside < 0 || beside >= height)
            return 0;
        if (step > 0)
            return farthestDarkColumn(dark, beside, std::max(0, last - narrow), 1, width, gap) - last;
        return stretch.firstColumn
            - farthestDarkColumn(dark, beside, std::min(width - 1, stretch.firstColumn + narrow), -1, width, gap);
    };
    for (const int32_t side : {-1, 1}) {
        for (const int32_t step : {-1, 1}) {
            const int32_t near = excess(side * kNearRows, step);
            const int32_t far = excess(side * kFarRows, step);
            if (far < near + narrow)
                continue;
            if (near > narrow + kNearRows)
                return true;
            // The near row stopped at a wide space short of where it leaves the bars: the rows
            // farther off must go on farther still, as a turned code's do and print beside does not.
            if (far > narrow + kFarRows && excess(side * kFarthestRows, step) >= far + narrow)
                return true;
        }
    }
    for (const int32_t side : {-1, 1}) {
        for (const int32_t step : {-1, 1}) {
            if (std::min(excess(side * kNearRows, step), excess(side * kFarRows, step)) > kPrintModules * narrow)
                return true;
        }
    }
    return false;
}

// The decoders' bits of `read` without those of symbologies without a check character when the
// stretch's bars continue beside it; their slots get back what they held before the row.
template <class Dark>
uint32_t DropPiecesOfTurnedCodes(uint32_t read, DecoderSlots& slots, const DecoderSlots& before, Dark&& dark,
    int32_t width, int32_t height, int32_t row, const ReadStretch& stretch)
{
    uint32_t unchecked = 0;
    for (size_t slot = 0; slot < kBarcodeDecoderCount; ++slot) {
        if ((read >> slot & 1u) != 0 && !barcodeSlotChecked(slot))
            unchecked |= 1u << slot;
    }
    if (unchecked == 0 || !BarsContinueBeyondStretch(dark, width, height, row, stretch))
        return read;
    for (size_t slot = 0; slot < kBarcodeDecoderCount; ++slot) {
        if ((unchecked >> slot & 1u) != 0) {
            slots.texts[slot] = before.texts[slot];
            slots.scores[slot] = before.scores[slot];
        }
    }
    return read & ~unchecked;
}
