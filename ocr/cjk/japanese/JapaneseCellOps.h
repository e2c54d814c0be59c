#pragma once

// Small operations around the Japanese classifier: a cell box carried into a turned line's frame,
// the kana-or-kanji test of a code, the components of a box of the 1-bit page, and the bridging of
// one-pixel breaks in a cell's strokes.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <cstdint>
#include <vector>

// Maps the box for a line turned by rotation type 1-3 in an image of width x height (rows from the
// bottom), then orders its edges; other types only order them.
void TransformJapaneseCellBox(int32_t width, int32_t height, PageBox& box, int rotationType);

// 1 for a hiragana, katakana or kanji-row code (stored form), else 0.
int IsKanaOrKanjiCode(uint16_t code);

// A component of a box of the page: its edges in page coordinates, rows from the bottom.
struct BitImageComponent {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// The 8-connected ink components of the box (clipped to the page), met from the box's lower edge
// upward, replacing what the list held. An empty list when the box misses the page or memory runs out.
void LabelBitImageComponents(const BitmapPTR& page, PageBox box, std::vector<BitImageComponent>& components);
void FreeBitImageComponents(std::vector<BitImageComponent>& components);

// Inks each blank pixel between two ink runs of its row (column) whose neighbours on both sides
// run at least 3 along the row (column) and further than across it. Judged on the pixels as given.
void BridgeOnePixelGaps(int width, int height, uint8_t* pixels);
