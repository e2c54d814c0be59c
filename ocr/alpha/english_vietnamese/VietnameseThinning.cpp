#include "ocr/alpha/english_vietnamese/VietnameseThinning.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr uint8_t kInk = 0;
constexpr uint8_t kBackground = 255;

// The neighbours clockwise from up, as their bits of the neighbour code.
constexpr std::array<uint8_t, 8> kClockwise = {2, 1, 8, 32, 64, 128, 16, 4};

// Zhang and Suen: a boundary pixel with two to six ink neighbours, one background-to-ink step
// around it, goes when the half's two triples of up, right, down, left each hold background.
constexpr ThinningTable thinningHalf(bool secondHalf)
{
    ThinningTable table {};
    for (int code = 0; code < 256; ++code) {
        auto ink = [&](int k) { return (code & kClockwise[static_cast<size_t>(k % 8)]) != 0 ? 1 : 0; };
        int neighbours = 0;
        int steps = 0;
        for (int k = 0; k < 8; ++k) {
            neighbours += ink(k);
            steps += ink(k) == 0 && ink(k + 1) == 1 ? 1 : 0;
        }
        const int up = ink(0);
        const int right = ink(2);
        const int down = ink(4);
        const int left = ink(6);
        const bool open = secondHalf ? up * right * left == 0 && up * down * left == 0
                                     : up * right * down == 0 && right * down * left == 0;
        table[static_cast<size_t>(code)] = neighbours >= 2 && neighbours <= 6 && steps == 1 && open ? 0 : 1;
    }
    return table;
}

// The first half of a pass reads the second table.
constexpr std::array<ThinningTable, 2> kTables = {thinningHalf(true), thinningHalf(false)};

// One half: from one buffer into the other; answers the pixels it cleared.
int thinHalf(const uint8_t* from, uint8_t* to, int32_t width, int32_t height, const ThinningTable& table)
{
    auto ink = [&](int32_t x, int32_t row) {
        return x >= 0 && x < width && row >= 0 && row < height && from[row * width + x] == kInk;
    };
    int cleared = 0;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(row * width + x);
            if (from[at] != kInk) {
                to[at] = kBackground;
                continue;
            }
            const int code = (ink(x + 1, row + 1) ? 1 : 0) | (ink(x, row + 1) ? 2 : 0) | (ink(x - 1, row + 1) ? 4 : 0)
                | (ink(x + 1, row) ? 8 : 0) | (ink(x - 1, row) ? 16 : 0) | (ink(x + 1, row - 1) ? 32 : 0)
                | (ink(x, row - 1) ? 64 : 0) | (ink(x - 1, row - 1) ? 128 : 0);
            const bool keep = table[static_cast<size_t>(code)] != 0;
            to[at] = keep ? kInk : kBackground;
            cleared += keep ? 0 : 1;
        }
    }
    return cleared;
}

} // namespace

const std::array<ThinningTable, 2>& ThinningTables()
{
    return kTables;
}

void ThinCellImage(uint8_t* source, uint8_t* target, int32_t width, int32_t height, int passes)
{
    if (source == nullptr || target == nullptr || width <= 0 || height <= 0)
        return;
    for (int p = 0; p < passes; ++p) {
        const int cleared
            = thinHalf(source, target, width, height, kTables[1]) + thinHalf(target, source, width, height, kTables[0]);
        if (cleared == 0)
            return;
    }
}

int ReclassifyThinnedCell(const LinePass& pass, const LineNode* cell, char16_t target)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    const uint16_t wanted = pass.tables.classOf(target);
    if (cell->cellBitmap == nullptr || w <= 0 || h <= 0 || wanted == kNoClass)
        return 2;
    const auto size = static_cast<size_t>(w) * static_cast<size_t>(h);
    const std::unique_ptr<uint8_t[]> source(new (std::nothrow) uint8_t[size]);
    const std::unique_ptr<uint8_t[]> thinned(new (std::nothrow) uint8_t[size]);
    if (source == nullptr || thinned == nullptr)
        return 2;
    for (int passes = 1; passes <= 3; ++passes) {
        std::copy_n(cell->cellBitmap, size, source.get());
        ThinCellImage(source.get(), thinned.get(), w, h, passes);
        CellCandidateBlock block;
        if (!pass.classify(thinned.get(), cell->box, block))
            return 2;
        if (block.count > 0 && block.candidates[0] == wanted)
            return 1;
        // The thinned cell reads as the cell did: the thinning confirms the first reading.
        if (block.count > 0 && cell->result.count > 0 && block.candidates[0] == cell->result.candidates[0])
            return 2;
    }
    return 2;
}
