/*
 * Resamples a cell to a fixed square grid and describes it in 385 bytes for the classifier.
 * NormaliseCharImage must fill the grid first; ComputeCharFeatures then reads outline profiles
 * from the four sides (32 band sums, 32 slopes), ink and stroke directions in 8 x 8 blocks (64 and
 * 256 values) and the cell's proportions (1 value). The direction weights come from tables built
 * at compile time. Rounding and feature order must stay as they are, because the trained weights
 * are applied to these exact values.
 */
#include "ocr/alpha/common/CharFeatures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

constexpr int kBands = 8;
constexpr int kProfileDepth = 32;
// The largest block sum: 64 pixels with a weight of at most 15 each, so the scaled value just
// reaches 255.
constexpr int kDirectionNormaliser = 960;

// Bits of the neighbour code: 0 upper-left, 1 up, 2 upper-right, 3 left, 4 right, 5 lower-left,
// 6 down, 7 lower-right. Per axis: the two positions on it, then the three on each side.
struct AxisPositions {
    int on[2];
    int side[3];
    int otherSide[3];
};

constexpr AxisPositions kAxes[4] = {
    {{3, 4}, {0, 1, 2}, {5, 6, 7}}, // horizontal
    {{1, 6}, {0, 3, 5}, {2, 4, 7}}, // vertical
    {{0, 7}, {1, 2, 4}, {3, 5, 6}}, // diagonal
    {{2, 5}, {0, 1, 3}, {4, 7, 6}}, // anti-diagonal
};

constexpr int bitCount(uint8_t code, const int* positions, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += (code >> positions[i]) & 1;
    return count;
}

using DirectionTables = std::array<std::array<uint8_t, 256>, 4>;

constexpr DirectionTables makeDirectionTables()
{
    DirectionTables tables {};
    for (int axis = 0; axis < 4; ++axis) {
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<uint8_t>(code);
            const int m = bitCount(c, kAxes[axis].on, 2);
            const int u = bitCount(c, kAxes[axis].side, 3);
            const int l = bitCount(c, kAxes[axis].otherSide, 3);
            const int across = u - l < 0 ? l - u : u - l;
            const int along = u + l - 3 * m < 0 ? 3 * m - u - l : u + l - 3 * m;
            // Imbalance between the two sides counts four times. On the horizontal axis, ink left,
            // right and along the whole upper side gives 4 x 3 + 3 = 15, a bare horizontal line
            // gives 6, and a fully surrounded or isolated pixel gives 0.
            tables[static_cast<size_t>(axis)][static_cast<size_t>(code)] = static_cast<uint8_t>(4 * across + along);
        }
    }
    return tables;
}

constexpr DirectionTables kDirectionTables = makeDirectionTables();

// ((i x (256 n - 256)) div 64 + 128) div 256: about i x (n - 1) / 64, rounded.
void fillIndexMap(int32_t* map, int32_t n)
{
    for (int32_t i = 0; i < kGridSize; ++i)
        map[i] = ((i * (256 * n - 256)) / kGridSize + 128) / 256;
}

// Each term is divided and truncated by itself: a flat profile of 32 stays 32, but one of 3
// becomes 0 + 1 + 0 = 1. Joining the divisions would change the features.
void smooth(const int32_t* p, int32_t* s)
{
    s[0] = (p[0] + p[1]) / 2;
    for (int k = 1; k < kGridSize - 1; ++k)
        s[k] = p[k - 1] / 4 + p[k] / 2 + p[k + 1] / 4;
    s[kGridSize - 1] = (p[kGridSize - 2] + p[kGridSize - 1]) / 2;
}

// Band sums at 8d + b, slopes at 32 + 8d + b.
void storeProfile(const int32_t* profile, int d, CharFeatureVector& features)
{
    int32_t s[kGridSize];
    smooth(profile, s);
    for (int b = 0; b < kBands; ++b) {
        int32_t sum = 0;
        for (int k = 0; k < 8; ++k)
            sum += s[8 * b + k];
        // A band blank to the full depth sums to 8 x 32 = 256, one more than a byte holds, hence
        // the limit.
        features[static_cast<size_t>(kBandSumFeatures + 8 * d + b)] = static_cast<uint8_t>(std::min(sum, 255));
        // Smoothed depths lie between 0 and 32, so the slope is stored as 96 to 160, with 128 for
        // a level band.
        features[static_cast<size_t>(kBandSlopeFeatures + 8 * d + b)]
            = static_cast<uint8_t>(s[8 * b + 7] - s[8 * b] + 128);
    }
}

// Depths are taken from the left, top, right and bottom, in that order. The search stops at the
// middle of the grid, so ink beyond it reads as blank.
void computeProfiles(const NormalisedCharImage& grid, CharFeatureVector& features)
{
    const auto& g = grid.pixels;
    int32_t profile[kGridSize];
    auto firstBlack = [](auto pixelAt) {
        for (int k = 0; k < kProfileDepth; ++k) {
            if (pixelAt(k) != 0)
                return k;
        }
        return kProfileDepth;
    };
    for (int i = 0; i < kGridSize; ++i)
        profile[i] = firstBlack([&](int k) { return g[i][k]; });
    storeProfile(profile, 0, features);
    for (int j = 0; j < kGridSize; ++j)
        profile[j] = firstBlack([&](int k) { return g[k][j]; });
    storeProfile(profile, 1, features);
    for (int i = 0; i < kGridSize; ++i)
        profile[i] = firstBlack([&](int k) { return g[i][kGridSize - 1 - k]; });
    storeProfile(profile, 2, features);
    for (int j = 0; j < kGridSize; ++j)
        profile[j] = firstBlack([&](int k) { return g[kGridSize - 1 - k][j]; });
    storeProfile(profile, 3, features);
}

// Places outside the grid count as blank. The pixel itself is not looked at, so blank pixels
// beside ink also add to the direction sums.
uint8_t neighbourCode(const NormalisedCharImage& grid, int y, int x)
{
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    uint8_t code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int ny = y + kOffsets[bit][0];
        const int nx = x + kOffsets[bit][1];
        if (ny >= 0 && ny < kGridSize && nx >= 0 && nx < kGridSize && grid.pixels[ny][nx] != 0)
            code = static_cast<uint8_t>(code | (1 << bit));
    }
    return code;
}

void computeBlocks(const NormalisedCharImage& grid, CharFeatureVector& features)
{
    for (int p = 0; p < kBands; ++p) {
        for (int q = 0; q < kBands; ++q) {
            int32_t ink = 0;
            int32_t sums[4] = {};
            for (int y = 8 * p; y < 8 * p + 8; ++y) {
                for (int x = 8 * q; x < 8 * q + 8; ++x) {
                    ink += grid.pixels[y][x];
                    const uint8_t code = neighbourCode(grid, y, x);
                    for (size_t k = 0; k < 4; ++k)
                        sums[k] += kDirectionTables[k][code];
                }
            }
            const int block = 8 * p + q;
            features[static_cast<size_t>(kBlockInkFeatures + block)] = static_cast<uint8_t>(ink);
            for (int k = 0; k < 4; ++k)
                features[static_cast<size_t>(kDirectionFeatures + 4 * block + k)]
                    = static_cast<uint8_t>(sums[k] * 255 / kDirectionNormaliser);
        }
    }
}

// 128 stands for a square, more for tall and less for wide: 20 x 30 gives 128 + 8 = 136, 30 x 20
// gives 120. The limit of 127 either way keeps the result in 1 to 255. Both sides must be at least
// 1.
uint8_t aspectFeature(int32_t width, int32_t height)
{
    int32_t v = height > width ? std::min(16 * (height - width) / width, 127)
                               : std::max(-(16 * (width - height)) / height, -127);
    return static_cast<uint8_t>(128 + v);
}

} // namespace

uint8_t DirectionWeight(int axis, uint8_t neighbourCode)
{
    return kDirectionTables[static_cast<size_t>(axis)][neighbourCode];
}

// Picks one source pixel per grid place without averaging. Returns false for an empty cell, a null
// bitmap or missing memory, with the grid untouched.
bool NormaliseCharImage(int32_t width, int32_t height, const uint8_t* cell, NormalisedCharImage& grid)
{
    if (width < 1 || height < 1 || cell == nullptr)
        return false;
    std::unique_ptr<int32_t[]> rows(new (std::nothrow) int32_t[kGridSize]);
    std::unique_ptr<int32_t[]> columns(new (std::nothrow) int32_t[kGridSize]);
    if (rows == nullptr || columns == nullptr)
        return false;
    fillIndexMap(rows.get(), height);
    fillIndexMap(columns.get(), width);
    for (int i = 0; i < kGridSize; ++i) {
        const uint8_t* row = cell + static_cast<size_t>(rows[static_cast<size_t>(i)]) * static_cast<size_t>(width);
        // Turns the rows over, from bottom first in the cell to top first in the grid, and the ink
        // value from 0 to 1, so that pixels can be summed.
        for (int j = 0; j < kGridSize; ++j)
            grid.pixels[kGridSize - 1 - i][j] = row[static_cast<size_t>(columns[static_cast<size_t>(j)])] == 0 ? 1 : 0;
    }
    return true;
}

void ComputeCharFeatures(const NormalisedCharImage& grid, int32_t width, int32_t height, CharFeatureVector& features)
{
    computeProfiles(grid, features);
    computeBlocks(grid, features);
    // The grid stretches every cell to the same square, so this is the one feature that still
    // tells a tall shape from a wide one.
    features[kAspectFeature] = aspectFeature(std::max(width, 1), std::max(height, 1));
}
