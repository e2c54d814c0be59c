#include "ocr/dispatch/ArabicLineCrop.h"

#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The band of rows counted from the image's edge inwards: row 0 is the edge row, row depth - 1
// the row next to the line's box.
struct Band {
    const BitmapPTR& line;
    int32_t height;
    bool fromTop;
    int32_t depth;

    int64_t stride() const { return dibStride(line.header->width, 1); }
    // The stored row of band row d; a bottom-up image stores its top row last.
    int32_t storedRow(int32_t d) const
    {
        const bool bottomUp = line.header->height > 0;
        return fromTop == bottomUp ? height - 1 - d : d;
    }
    uint8_t& byteAt(int32_t x, int32_t d) const { return line.bits[storedRow(d) * stride() + x / 8]; }
    bool ink(int32_t x, int32_t d) const { return (byteAt(x, d) & (0x80 >> (x % 8))) == 0; }
    void clear(int32_t x, int32_t d) const { byteAt(x, d) = static_cast<uint8_t>(byteAt(x, d) | (0x80 >> (x % 8))); }
};

// The extent of one piece of a band's ink, in band rows and image columns.
struct Piece {
    int32_t left;
    int32_t right;
    int32_t outermost;
    int32_t innermost;
    bool atEdge;
};

// Whether the line's box holds ink in the piece's columns within the band's depth of its edge: a
// hamza stands over its alef, a yeh's dots under its tail.
bool overLineInk(const Band& band, const Piece& p)
{
    for (int32_t d = band.depth; d < std::min(2 * band.depth, band.height); ++d)
        for (int32_t x = p.left; x <= p.right; ++x)
            if (band.ink(x, d))
                return true;
    return false;
}

// A piece stays when it is clear of the image's edge, comes within a third of the band of the box
// and stands over or under the line's ink. Under the box only dots stay (at most half the band
// high, narrower than it): the pen's strips showed the other ink there costs more readings than
// it mends.
bool keeps(const Band& band, const Piece& p)
{
    if (p.atEdge || 3 * (band.depth - 1 - p.innermost) > band.depth || !overLineInk(band, p))
        return false;
    const bool dotSized = 2 * (p.innermost - p.outermost + 1) <= band.depth && p.right - p.left < band.depth;
    return band.fromTop || dotSized;
}

// Clears every piece of the band's ink (eight-neighbour, within the band) that does not stay.
void clearNeighbourPieces(const Band& band)
{
    const int32_t width = band.line.header->width;
    std::vector<uint8_t> seen(static_cast<size_t>(width) * static_cast<size_t>(band.depth), 0);
    const auto seenAt = [&](int32_t x, int32_t d) -> uint8_t& { return seen[static_cast<size_t>(d * width + x)]; };
    std::vector<std::pair<int32_t, int32_t>> pixels;
    for (int32_t d = 0; d < band.depth; ++d) {
        for (int32_t x = 0; x < width; ++x) {
            if (seenAt(x, d) != 0 || !band.ink(x, d))
                continue;
            pixels.assign(1, {x, d});
            seenAt(x, d) = 1;
            Piece piece {x, x, d, d, false};
            for (size_t at = 0; at < pixels.size(); ++at) {
                const auto [px, pd] = pixels[at];
                piece = {std::min(piece.left, px), std::max(piece.right, px), std::min(piece.outermost, pd),
                    std::max(piece.innermost, pd), piece.atEdge || pd == 0};
                for (int32_t nd = std::max(pd - 1, 0); nd <= std::min(pd + 1, band.depth - 1); ++nd) {
                    for (int32_t nx = std::max(px - 1, 0); nx <= std::min(px + 1, width - 1); ++nx) {
                        if (seenAt(nx, nd) == 0 && band.ink(nx, nd)) {
                            seenAt(nx, nd) = 1;
                            pixels.emplace_back(nx, nd);
                        }
                    }
                }
            }
            if (!keeps(band, piece))
                for (const auto& [px, pd] : pixels)
                    band.clear(px, pd);
        }
    }
}

} // namespace

void ClearArabicNeighbourInk(BitmapPTR& line, int32_t above, int32_t below)
{
    if (line.header == nullptr || line.bits == nullptr || line.header->bitCount != 1 || line.header->width <= 0)
        return;
    const int32_t height = std::abs(line.header->height);
    for (const auto& [fromTop, depth] : {std::pair {true, above}, std::pair {false, below}})
        if (depth > 0)
            clearNeighbourPieces(Band {line, height, fromTop, std::min(depth, height)});
}
