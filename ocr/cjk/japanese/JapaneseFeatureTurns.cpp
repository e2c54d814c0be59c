#include "ocr/cjk/japanese/JapaneseFeatureTurns.h"

#include <array>

namespace {

constexpr size_t kBands = 16;
constexpr size_t kDensityFirst = 128;
constexpr size_t kDirectionFirst = 384;
constexpr size_t kDirectionBlocks = 8;

using Positions = std::array<uint16_t, kCjkRawFeatures>;

// The direction a stroke of direction d had before a quarter turn: the turn carries the neighbour
// at (dr, dc) to (dc, -dr).
int directionBeforeTurn(int d)
{
    constexpr std::array<uint8_t, 4> kStrokes {0x18, 0x42, 0x81, 0x24}; // across, down, falling, rising
    constexpr std::array<uint8_t, 4> kTurned {0x42, 0x18, 0x24, 0x81};
    for (size_t k = 0; k < kStrokes.size(); ++k)
        if (StrokeDirection(kTurned[k]) == d)
            return StrokeDirection(kStrokes[k]);
    return d;
}

// Position of each feature of the cell turned clockwise by a quarter, in the unturned features:
// the top side comes from the left, the right from the top, the bottom from the right and the left
// from the bottom, with the band order reversed where the side's reading direction turns.
Positions quarterTurn()
{
    Positions positions {};
    enum Side : size_t { Left, Top, Right, Bottom };
    for (size_t part : {size_t {0}, size_t {64}})
        for (size_t b = 0; b < kBands; ++b) {
            positions[part + Left * kBands + b] = static_cast<uint16_t>(part + Bottom * kBands + b);
            positions[part + Top * kBands + b] = static_cast<uint16_t>(part + Left * kBands + (kBands - 1 - b));
            positions[part + Right * kBands + b] = static_cast<uint16_t>(part + Top * kBands + b);
            positions[part + Bottom * kBands + b] = static_cast<uint16_t>(part + Right * kBands + (kBands - 1 - b));
        }
    for (size_t i = 0; i < kBands; ++i)
        for (size_t j = 0; j < kBands; ++j)
            positions[kDensityFirst + kBands * i + j]
                = static_cast<uint16_t>(kDensityFirst + kBands * (kBands - 1 - j) + i);
    for (size_t i = 0; i < kDirectionBlocks; ++i)
        for (size_t j = 0; j < kDirectionBlocks; ++j)
            for (int d = 0; d < 4; ++d) {
                const size_t from = ((kDirectionBlocks - 1 - j) * kDirectionBlocks + i) * 4;
                positions[kDirectionFirst + (i * kDirectionBlocks + j) * 4 + static_cast<size_t>(d)]
                    = static_cast<uint16_t>(kDirectionFirst + from + static_cast<size_t>(directionBeforeTurn(d)));
            }
    return positions;
}

// The three orientations' tables: a turn of k quarters reads through the quarter table k times.
const std::array<Positions, 3>& turnTables()
{
    static const std::array<Positions, 3> tables = [] {
        std::array<Positions, 3> built {};
        built[0] = quarterTurn();
        for (size_t k = 1; k < built.size(); ++k)
            for (size_t i = 0; i < kCjkRawFeatures; ++i)
                built[k][i] = built[k - 1][built[0][i]];
        return built;
    }();
    return tables;
}

} // namespace

CjkRawFeatures TurnJapaneseFeatures(const CjkRawFeatures& saved, int orientation)
{
    if (orientation < 1 || orientation > 3)
        return saved;
    const Positions& table = turnTables()[static_cast<size_t>(orientation - 1)];
    CjkRawFeatures turned {};
    for (size_t i = 0; i < kCjkRawFeatures; ++i)
        turned[i] = saved[table[i]];
    return turned;
}
