#pragma once

// The order in which barcode readers visit rows: from the bottom row up to the first row that
// reads (R1), from the top row down to the first that reads above R1 (R2), then from the middle
// of the two outwards (m, m + 1, m - 1, m + 2, ...) to the first that reads strictly between them.
// A code that reads the same in two passes is trusted over a single row's reading.

#include "ocr/image/barcode/BarcodePicture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

// The passes in the order they run. Readers keep their readings in arrays of kRowPasses indexed by
// the pass.
enum RowPass : size_t { BottomUpPass = 0, TopDownPass = 1, MiddleOutPass = 2 };
inline constexpr size_t kRowPasses = MiddleOutPass + 1;

struct ThreePassRows {
    int32_t firstRow = -1; // R1, or -1 when pass 1 read nothing
    int32_t secondRow = -1; // R2, or -1
};

// readRow(row, pass) reads one row in the pass and answers whether the pass stops there.
template <class ReadRow> ThreePassRows visitThreePasses(int32_t height, ReadRow readRow)
{
    ThreePassRows rows;
    for (int32_t r = 0; r < height; ++r) {
        if (readRow(r, BottomUpPass)) {
            rows.firstRow = r;
            break;
        }
    }
    if (rows.firstRow < 0)
        return rows;
    for (int32_t r = height - 1; r > rows.firstRow; --r) {
        if (readRow(r, TopDownPass)) {
            rows.secondRow = r;
            break;
        }
    }
    if (rows.secondRow < 0)
        return rows;
    const int32_t middle = (rows.firstRow + rows.secondRow) / 2;
    for (int32_t step = 0;; ++step) {
        const int32_t r = step % 2 == 1 ? middle + (step + 1) / 2 : middle - step / 2;
        if (r <= rows.firstRow || r >= rows.secondRow || readRow(r, MiddleOutPass))
            break;
    }
    return rows;
}

// The pass whose reading a second pass confirms: the middle-out pass when either other agrees with
// it, else the top-down pass when the bottom-up one does; none when no two passes agree.
template <class Agree> std::optional<RowPass> confirmedPass(Agree agree)
{
    if (agree(MiddleOutPass, TopDownPass) || agree(MiddleOutPass, BottomUpPass))
        return MiddleOutPass;
    if (agree(TopDownPass, BottomUpPass))
        return TopDownPass;
    return std::nullopt;
}

// visitThreePasses over a prepared picture, without reading again a row whose pixels repeat those
// of the row read just before it, next to it in the same pass: the pass went on, so that row
// failed, and the readers here read such a row as they read its neighbour (the width decoders
// see the same runs; bars continue straight into it, so POSTNET measures the same heights).
// Clean codes are many rows of one pattern, so most of their rows cost one comparison.
template <class ReadRow> ThreePassRows visitThreePassesOnce(const BarcodePixels& pixels, ReadRow readRow)
{
    const size_t rowBytes = (static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.depth) + 7) / 8;
    int32_t previousRow = -1;
    RowPass previousPass = BottomUpPass;
    return visitThreePasses(pixels.height, [&](int32_t row, RowPass pass) {
        const bool repeats = previousRow >= 0 && pass == previousPass && std::abs(row - previousRow) == 1
            && std::memcmp(pixels.row(row), pixels.row(previousRow), rowBytes) == 0;
        previousRow = row;
        previousPass = pass;
        return !repeats && readRow(row, pass);
    });
}
