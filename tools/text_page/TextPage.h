#pragma once

// Pages of text drawn at test time with a small 5 x 7 bitmap font of our own, for the binarisers'
// tests and benchmarks: the ink mask that was drawn, and a grey picture of it with soft edges and
// noise, in either polarity, that the tests compare the binarisers' output against.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct TextPageStyle {
    int32_t scale = 4; // pixels per font dot
    uint8_t ink = 30;
    uint8_t ground = 225;
    int32_t noise = 0; // largest deviation added to each pixel, 0 for none
    int32_t specks = 0; // isolated dark dots scattered on the ground
    uint32_t seed = 1;
    int32_t width = 0; // the page is at least this wide and high; the text stays at the top left
    int32_t height = 0;
};

// A picture as rows top-down in memory order of a test, one byte per pixel.
struct TextPage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> ink; // 1 where a glyph was drawn, rows from the top
    std::vector<uint8_t> grey; // the drawn picture, rows from the top

    // An engine bitmap of the grey picture at 8 or 24 bits (rows bottom-up), allocated; the caller
    // releases it with releaseBitmapBlock.
    BitmapPTR toBitmap(int32_t depth) const;
};

// Lines of text, each on a line of its own, with a margin of two characters around the block.
TextPage drawTextPage(const std::vector<std::string_view>& lines, const TextPageStyle& style);

// The share of the drawn ink pixels that the 1-bit picture (rows bottom-up, clear bit black) shows
// black, and the share of its black pixels that are drawn ink.
struct MaskAgreement {
    double inkFound;
    double blackIsInk;
};
MaskAgreement compareWithInk(const TextPage& page, const BitmapPTR& oneBit);

// True when the pixel (x from the left, y from the top) of the 1-bit picture is black.
bool isBlackAt(const BitmapPTR& oneBit, int32_t x, int32_t yFromTop);
