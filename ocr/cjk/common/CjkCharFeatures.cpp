/*
 * Turns a character cell into the feature numbers a CJK classifier compares. The cell is spread
 * over a square plane by its ink, and three feature groups are then read from that plane into
 * separate ranges of one raw array: edge runs and their changes from 0, block densities from 128,
 * stroke directions from 384. A projection by a weight matrix shortens the raw array to 16-bit
 * values. Reducing a very large cell is a separate step on the pixels, ahead of the plane.
 */
#include "ocr/cjk/common/CjkCharFeatures.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// The cap also keeps the sums in a byte: a band of 4 lines holds at most 4 * 32 = 128.
constexpr int kMaxRun = 32;
constexpr int kBandWidth = 4;
constexpr int kDirectionBlock = 8;
constexpr int8_t X = -1; // no direction

// By neighbour mask; see StrokeDirection.
constexpr std::array<int8_t, 256> kDirections {
    X, 3, 0, 0, 1, 0, 0, 0, 2, 2, 3, 3, 3, 3, 0, 3, // 0
    2, 1, 1, 0, 2, 1, 1, 1, X, 3, 0, 0, 1, 0, 0, 0, // 16
    1, 2, 3, 3, X, 3, 0, 0, 2, 2, 2, 3, 2, 2, 3, 3, // 32
    3, X, 1, 0, 2, 1, 1, 0, 1, 2, 3, 3, X, 3, 0, 0, // 48
    0, 1, X, 3, 3, X, 1, 0, 1, 2, 2, 2, 1, 2, 3, 3, // 64
    3, 3, 2, 1, 2, 2, 2, 1, 0, 1, X, 3, 3, X, 1, 0, // 80
    0, 1, 1, 2, 0, 1, X, 3, 1, 1, 2, 2, 1, 2, 2, 2, // 96
    0, 0, 3, X, 3, 3, 2, 1, 0, 1, 1, 2, 0, 1, X, 3, // 112
    3, X, 1, 0, 2, 1, 1, 0, 1, 2, 3, 3, X, 3, 0, 0, // 128
    2, 2, 2, 1, 2, 2, 1, 1, 3, X, 1, 0, 2, 1, 1, 0, // 144
    0, 1, X, 3, 3, X, 1, 0, 1, 2, 2, 2, 1, 2, 3, 3, // 160
    3, 3, 2, 1, 2, 2, 2, 1, 0, 1, X, 3, 3, X, 1, 0, // 176
    0, 0, 3, X, 3, 3, 2, 1, 0, 1, 1, 2, 0, 1, X, 3, // 192
    3, 3, 2, 2, 3, 2, 2, 2, 0, 0, 3, X, 3, 3, 2, 1, // 208
    0, 0, 0, 1, 0, 0, 3, X, 1, 1, 1, 2, 0, 1, 1, 2, // 224
    3, 0, 3, 3, 3, 3, 2, 2, 0, 0, 0, 1, 0, 0, 3, X, // 240
};

// Output positions of the source rows (or columns) from their weights: the first ends at its
// weight's share less 1, each next one its share further, the last at the output's last position.
std::vector<float> edgePositions(const std::vector<int>& weights, int outSize)
{
    int sum = 0;
    for (int weight : weights)
        sum += weight;
    const float scale = static_cast<float>(outSize) / static_cast<float>(sum);
    const size_t count = weights.size();
    std::vector<float> edges(count);
    // With weights 4, 4, 8 and 64 output positions the scale is 4, and the edges are 15, 31 and
    // 63.
    edges[0] = static_cast<float>(weights[0]) * scale - 1.0f;
    for (size_t i = 1; i + 1 < count; ++i)
        edges[i] = edges[i - 1] + static_cast<float>(weights[i]) * scale;
    // Setting the last edge outright keeps float rounding out of it. With a single row or column
    // it also replaces the first edge, so sourceIndexes answers 0 for every position and never
    // looks for a second edge.
    edges[count - 1] = static_cast<float>(outSize - 1);
    return edges;
}

// The source index of every output position.
std::vector<int> sourceIndexes(const std::vector<float>& edges, int outSize)
{
    std::vector<int> sources(static_cast<size_t>(outSize));
    size_t j = 1;
    for (int y = 0; y < outSize; ++y) {
        const auto position = static_cast<float>(y);
        if (position <= edges[0]) {
            sources[static_cast<size_t>(y)] = 0;
            continue;
        }
        // Positions only rise, so j carries on from the previous one; the size test stops it at
        // the last edge.
        while (j + 1 < edges.size() && edges[j] < position)
            ++j;
        const float fraction = (position - edges[j - 1]) / (edges[j] - edges[j - 1]);
        // The source index changes about halfway between two edges, and 0.4999 sends an exact half
        // to the lower one. With edges 15, 31 and 63, position 23 gives 0.5 + 0.4999 and stays at
        // 0, while position 24 gives 0.5625 + 0.4999 and moves to 1.
        const double source = static_cast<double>(fraction) + static_cast<double>(j - 1) + 0.4999;
        sources[static_cast<size_t>(y)] = std::min(static_cast<int>(source), static_cast<int>(edges.size()) - 1);
    }
    return sources;
}

bool ink(const CjkPlane& plane, int row, int column)
{
    return plane[static_cast<size_t>(row * kCjkPlaneSide + column)] != 0;
}

// The run of blank bytes from the edge along row (or column) index, at most kMaxRun. step picks the
// side: the run starts at position first and moves by delta.
int runFrom(const CjkPlane& plane, int index, bool alongRow, int first, int delta)
{
    int run = 0;
    for (int position = first; run < kMaxRun; position += delta, ++run) {
        const bool isInk = alongRow ? ink(plane, index, position) : ink(plane, position, index);
        if (isInk)
            break;
    }
    return run;
}

} // namespace

bool NormalizeCharImage(int outWidth, int outHeight, int width, int height, const uint8_t* source, uint8_t* output)
{
    if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0 || source == nullptr)
        return false;
    constexpr int kBaseWeight = 4;
    // Every row and column also counts its ink, which grows with the cell: past the largest cell the
    // classifiers are trained on, the base weight grows with it, so a large cell is spread over the
    // plane as one of that size would be.
    constexpr int kLargestTrainedCell = 40;
    // A cell 100 wide and 60 high gets 4 * 100 / 40 = 10; up to 49 pixels the whole-number
    // division still gives 4. The base also keeps blank rows and columns from weighing nothing, so
    // the weight sum is never 0.
    const int base = std::max(kBaseWeight, kBaseWeight * std::max(width, height) / kLargestTrainedCell);
    std::vector<int> rowWeights(static_cast<size_t>(height), base);
    std::vector<int> columnWeights(static_cast<size_t>(width), base);
    for (int r = 0; r < height; ++r)
        for (int k = 0; k < width; ++k)
            if (source[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(k)] != 0) {
                // A row or column rich in ink gets a larger share of the output, which widens
                // dense parts of the character and narrows empty ones.
                ++rowWeights[static_cast<size_t>(r)];
                ++columnWeights[static_cast<size_t>(k)];
            }
    const std::vector<int> rows = sourceIndexes(edgePositions(rowWeights, outHeight), outHeight);
    const std::vector<int> columns = sourceIndexes(edgePositions(columnWeights, outWidth), outWidth);
    // Each output byte is a plain copy of one source byte, without blending, so output needs room
    // for outWidth * outHeight bytes.
    uint8_t* out = output;
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* row = source + static_cast<size_t>(rows[static_cast<size_t>(y)]) * static_cast<size_t>(width);
        for (int x = 0; x < outWidth; ++x)
            *out++ = row[columns[static_cast<size_t>(x)]];
    }
    return true;
}

// The fixed offsets here and in the other feature groups fit a plane side of 64: 4 sides of 16
// bands fill 0 to 63 with run sums, and 64 to 127 hold the changes.
void PeripheralFeatures(const CjkPlane& plane, CjkRawFeatures& raw)
{
    constexpr int kLast = kCjkPlaneSide - 1;
    constexpr int kBands = kCjkPlaneSide / kBandWidth;
    // Sides in feature order: left runs of rows, top runs of columns, right runs, bottom runs.
    struct Side {
        bool alongRow;
        int first;
        int delta;
    };
    constexpr std::array<Side, 4> kSides {Side {.alongRow = true, .first = 0, .delta = 1},
        Side {.alongRow = false, .first = 0, .delta = 1}, Side {.alongRow = true, .first = kLast, .delta = -1},
        Side {.alongRow = false, .first = kLast, .delta = -1}};
    for (size_t side = 0; side < kSides.size(); ++side) {
        std::array<int, kBands> runs {};
        std::array<int, kBands> changes {};
        // The first line of a side is compared with 0, so its whole run counts as a change. After
        // that the previous run is carried across band borders.
        int previous = 0;
        for (int index = 0; index < kCjkPlaneSide; ++index) {
            const int run = runFrom(plane, index, kSides[side].alongRow, kSides[side].first, kSides[side].delta);
            runs[static_cast<size_t>(index / kBandWidth)] += run;
            changes[static_cast<size_t>(index / kBandWidth)] += std::abs(run - previous);
            previous = run;
        }
        for (int band = 0; band < kBands; ++band) {
            raw[side * kBands + static_cast<size_t>(band)] = static_cast<uint8_t>(runs[static_cast<size_t>(band)]);
            raw[64 + side * kBands + static_cast<size_t>(band)]
                = static_cast<uint8_t>(changes[static_cast<size_t>(band)]);
        }
    }
}

void DensityFeatures(const CjkPlane& plane, CjkRawFeatures& raw)
{
    constexpr int kBlocks = kCjkPlaneSide / kBandWidth;
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            int count = 0;
            for (int r = 4 * i; r < 4 * i + 4; ++r)
                for (int c = 4 * j; c < 4 * j + 4; ++c)
                    count += ink(plane, r, c) ? 1 : 0;
            // A 4 x 4 block gives 0 to 16. The 16 x 16 blocks fill 128 to 383, row after row,
            // ending just before the direction counts.
            raw[static_cast<size_t>(128 + kBlocks * i + j)] = static_cast<uint8_t>(count);
        }
}

int StrokeDirection(uint8_t neighbours)
{
    // The table is indexed by the mask DirectionFeatures builds, so its bit order and the table
    // must change together.
    return kDirections[neighbours];
}

void DirectionFeatures(const CjkPlane& plane, CjkRawFeatures& raw)
{
    constexpr int kBlocks = kCjkPlaneSide / kDirectionBlock;
    std::array<int, kBlocks * kBlocks * 4> counts {};
    // Neighbours outside the plane count as blank, so border pixels need no case of their own.
    const auto at
        = [&](int r, int c) { return r >= 0 && r < kCjkPlaneSide && c >= 0 && c < kCjkPlaneSide && ink(plane, r, c); };
    for (int r = 0; r < kCjkPlaneSide; ++r)
        for (int c = 0; c < kCjkPlaneSide; ++c) {
            if (!ink(plane, r, c))
                continue;
            const int mask = (at(r - 1, c - 1) ? 0x01 : 0) | (at(r - 1, c) ? 0x02 : 0) | (at(r - 1, c + 1) ? 0x04 : 0)
                | (at(r, c - 1) ? 0x08 : 0) | (at(r, c + 1) ? 0x10 : 0) | (at(r + 1, c - 1) ? 0x20 : 0)
                | (at(r + 1, c) ? 0x40 : 0) | (at(r + 1, c + 1) ? 0x80 : 0);
            const int direction = StrokeDirection(static_cast<uint8_t>(mask));
            // Each 8 x 8 block has four counters side by side. Ink at row 20, column 43 with
            // neighbours only above and to the right has mask 0x12 and direction 1; it lies in
            // block row 2, column 5, so counter (2 * 8 + 5) * 4 + 1 = 85 rises, which ends up in
            // raw[469]. A counter reaches at most 64 and fits a byte.
            if (direction >= 0)
                ++counts[static_cast<size_t>(((r / kDirectionBlock) * kBlocks + c / kDirectionBlock) * 4 + direction)];
        }
    for (size_t i = 0; i < counts.size(); ++i)
        raw[384 + i] = static_cast<uint8_t>(counts[i]);
}

void ProjectFeatures(const CjkRawFeatures& raw, std::span<const int16_t> matrix,
    const std::array<int32_t, kCjkProjected>& means, int shift, CjkProjected& projected)
{
    for (size_t i = 0; i < kCjkProjected; ++i) {
        // The matrix holds one row of kCjkRawFeatures weights per projected value, so it must have
        // kCjkProjected such rows.
        const int16_t* weights = matrix.data() + i * kCjkRawFeatures;
        int64_t sum = 0;
        for (size_t f = 0; f < kCjkRawFeatures; ++f)
            sum += int64_t {raw[f]} * weights[f];
        // The mean is taken off after the shift and so must be on the shifted scale. The shift
        // rounds down, also below zero: with a shift of 3, a sum of 1000 gives 125 and one of
        // -1001 gives -126.
        const int64_t value = (sum >> shift) - means[i];
        // Clamping makes an outsized value stop at the 16-bit limit instead of wrapping to the
        // other sign.
        projected[i] = static_cast<int16_t>(
            std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    }
}

// The answer either is the cell as given, with reduced untouched, or points into reduced, which
// must then stay alive and unchanged while the cell is used.
CjkCellPixels ReduceLargeCjkCell(CjkCellPixels cell, std::vector<uint8_t>& reduced)
{
    constexpr int kLargestPlainSide = 48;
    constexpr int kReducedSide = 32;
    if (cell.pixels == nullptr || cell.width <= 0 || cell.height <= 0
        || std::max(cell.width, cell.height) <= kLargestPlainSide)
        return cell;
    const int longer = std::max(cell.width, cell.height);
    // The longer side becomes 32 and the other follows in proportion, rounded: 100 x 60 gives 32 x
    // 19. The lower limit of 1 keeps a thin stroke, as 100 x 1 would otherwise get a height of 0.
    const int width = std::max(1, (cell.width * kReducedSide + longer / 2) / longer);
    const int height = std::max(1, (cell.height * kReducedSide + longer / 2) / longer);
    reduced.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int top = y * cell.height / height;
        const int bottom = std::max(top + 1, (y + 1) * cell.height / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * cell.width / width;
            const int right = std::max(left + 1, (x + 1) * cell.width / width);
            int inked = 0;
            for (int r = top; r < bottom; ++r) {
                const uint8_t* row = cell.pixels + static_cast<size_t>(r) * static_cast<size_t>(cell.width);
                inked += static_cast<int>(std::count_if(row + left, row + right, [](uint8_t p) { return p != 0; }));
            }
            // A pixel is ink when at least half of its source block is, ties included. For 100 x
            // 60 the first block is 3 x 3, so 5 inked pixels are needed.
            reduced[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                = 2 * inked >= (bottom - top) * (right - left) ? 1 : 0;
        }
    }
    return {width, height, reduced.data()};
}

bool CjkCellRawFeatures(int width, int height, const uint8_t* pixels, CjkPlane& plane, CjkRawFeatures& raw)
{
    // The plane must be filled before the feature groups read it. They write separate ranges, so
    // their own order is free, and a refused cell leaves raw as it was.
    if (!NormalizeCharImage(kCjkPlaneSide, kCjkPlaneSide, width, height, pixels, plane.data()))
        return false;
    PeripheralFeatures(plane, raw);
    DensityFeatures(plane, raw);
    DirectionFeatures(plane, raw);
    return true;
}
