/*
 * Draws lines of capital letters from a built-in dot font into an ink mask, derives a softened and
 * optionally noisy grey picture from it, and measures how far a 1-bit picture agrees with the
 * mask. The mask is filled first, since both the blur and the specks read it. The grey picture can
 * then be turned into a bottom-up bitmap, while the comparison reads a 1-bit bitmap against the
 * mask. One seeded generator supplies the noise and then the specks, so equal lines and style give
 * an equal page.
 */
#include "tools/text_page/TextPage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// One letter as seven rows of five characters, '#' for a dot of ink. The drawing loop reads five
// characters of each row, so no row may be shorter.
struct Glyph {
    char letter;
    std::array<const char*, 7> rows;
};

// clang-format off
constexpr Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
};
// clang-format on

const Glyph* glyphOf(char letter)
{
    // The font holds only the capitals A to Z. A space, a digit or a small letter gives null,
    // which the drawing loop leaves as a blank cell.
    for (const Glyph& glyph : kFont)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

constexpr int32_t kCell = 6; // five dots and a gap
constexpr int32_t kLinePitch = 10; // seven dots and a gap of three

// A small deterministic generator, so that every run draws the same noise.
struct Noise {
    uint32_t state;
    uint32_t next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on. The low eight
        // bits are dropped because in a generator of this kind they repeat after short periods.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

} // namespace

TextPage drawTextPage(const std::vector<std::string_view>& lines, const TextPageStyle& style)
{
    size_t longest = 0;
    for (std::string_view line : lines)
        longest = std::max(longest, line.size());
    const int32_t s = style.scale;
    TextPage page;
    // The four extra cells are the margin, two on either side: ten letters at scale 4 need (10 +
    // 4) * 6 * 4 = 336 pixels.
    page.width = std::max(style.width, (static_cast<int32_t>(longest) + 4) * kCell * s);
    page.height = std::max(style.height, (static_cast<int32_t>(lines.size()) * kLinePitch + 4 * kCell) * s);
    page.ink.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    const auto at = [&](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x);
    };
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t c = 0; c < lines[l].size(); ++c) {
            const Glyph* glyph = glyphOf(lines[l][c]);
            if (glyph == nullptr)
                continue;
            // The column counts undrawn characters too, so a space keeps its width. At scale 4 the
            // second character starts at (12 + 6) * 4 = 72.
            const int32_t left = (2 * kCell + static_cast<int32_t>(c) * kCell) * s;
            const int32_t top = (2 * kCell + static_cast<int32_t>(l) * kLinePitch) * s;
            for (int32_t row = 0; row < 7; ++row)
                for (int32_t dot = 0; dot < 5; ++dot)
                    if (glyph->rows[static_cast<size_t>(row)][dot] == '#')
                        for (int32_t y = 0; y < s; ++y)
                            for (int32_t x = 0; x < s; ++x)
                                page.ink[at(left + dot * s + x, top + row * s + y)] = 1;
        }
    // Soft edges: each pixel mixes ink and ground over its 3 x 3 neighbourhood, as a scanned or
    // photographed stroke does.
    page.grey.assign(page.ink.size(), style.ground);
    Noise noise {style.seed};
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            // The pixel itself weighs 4 and its eight neighbours 1 each, 12 in all. With ink 30 on
            // ground 225, a pixel just inside a long straight edge has 9 covered and becomes 79;
            // one just outside has 3 and becomes 177.
            int32_t covered = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // At the page's border the nearest pixel stands in for the missing neighbours,
                    // so the weights still add up to 12.
                    const int32_t nx = std::clamp(x + dx, 0, page.width - 1);
                    const int32_t ny = std::clamp(y + dy, 0, page.height - 1);
                    covered += (dx == 0 && dy == 0 ? 4 : 1) * page.ink[at(nx, ny)];
                }
            int32_t value = style.ground + (style.ink - style.ground) * covered / 12;
            // The remainder lies in 0 to 2 * noise, so the shift centres it: noise 10 gives -10 to
            // 10. Without noise no number is drawn, and the specks then start from the seed
            // itself.
            if (style.noise > 0)
                value += static_cast<int32_t>(noise.next() % static_cast<uint32_t>(2 * style.noise + 1)) - style.noise;
            page.grey[at(x, y)] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    // A speck that lands on drawn ink is skipped but still counts, so fewer may show. The mask
    // stays as it is: a speck that ends up black in a 1-bit picture counts against blackIsInk.
    for (int32_t i = 0; i < style.specks; ++i) {
        const auto x = static_cast<int32_t>(noise.next() % static_cast<uint32_t>(page.width));
        const auto y = static_cast<int32_t>(noise.next() % static_cast<uint32_t>(page.height));
        if (page.ink[at(x, y)] == 0)
            page.grey[at(x, y)] = style.ink;
    }
    return page;
}

BitmapPTR TextPage::toBitmap(int32_t depth) const
{
    BitmapPTR bitmap;
    allocateBitmapPTR(bitmap, width, height, depth, 11811, 11811, BitmapPaletteRule::GreyRampUpToEightBits);
    const auto stride = static_cast<size_t>(dibStride(width, depth));
    // One byte at depth 8 and three at 24, all set to the same grey, so the colour stays neutral.
    // A depth below 8 would give 0 and write no pixel.
    const int32_t bytes = depth / 8;
    for (int32_t y = 0; y < height; ++y) {
        // Bitmap rows run bottom-up, so the page's row 0 goes to the last row in memory. The
        // stride, not the width, separates rows, as they may be padded.
        uint8_t* row = bitmap.bits + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x)
            std::memset(row + static_cast<size_t>(x * bytes),
                grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)],
                static_cast<size_t>(bytes));
    }
    return bitmap;
}

bool isBlackAt(const BitmapPTR& oneBit, int32_t x, int32_t yFromTop)
{
    const int32_t height = oneBit.header->height;
    const auto stride = static_cast<size_t>(dibStride(oneBit.header->width, 1));
    // Nothing checks the range here: x and yFromTop must lie inside the picture.
    const uint8_t byte = oneBit.bits[static_cast<size_t>(height - 1 - yFromTop) * stride + static_cast<size_t>(x / 8)];
    // The leftmost pixel is the highest bit: x = 10 is in byte 1 under the mask 0x20.
    return (byte & (0x80 >> (x % 8))) == 0;
}

MaskAgreement compareWithInk(const TextPage& page, const BitmapPTR& oneBit)
{
    // The bitmap must be at least as large as the page, as each page pixel is looked up in it.
    int64_t ink = 0;
    int64_t black = 0;
    int64_t both = 0;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            const bool drawn
                = page.ink[static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)] != 0;
            const bool shown = isBlackAt(oneBit, x, y);
            ink += drawn;
            black += shown;
            both += drawn && shown;
        }
    // With 100 ink pixels, 80 black and 60 in both, the shares are 0.6 and 0.75. A page without
    // ink or a picture without black gives 0 instead of a division by zero.
    return {ink > 0 ? static_cast<double>(both) / static_cast<double>(ink) : 0.0,
        black > 0 ? static_cast<double>(both) / static_cast<double>(black) : 0.0};
}
