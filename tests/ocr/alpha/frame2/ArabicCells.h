#pragma once

// Letter cells of an Arabic line as the classifier leaves them, for the tests of the correction
// stages: a piece's box (its body's too), its candidates (presentation codes, best first), its
// joining form and label, open; the line's measures; the label map's ink drawn from text art; and
// the code a cell reads.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The line's measures the correction stages read: the stroke, a mark's size both ways and the tall
// letters' height.
inline ArabicStageMeasures ArabicTestMeasures(int32_t stroke, int32_t mark, int32_t tall)
{
    ArabicStageMeasures m;
    m.stroke = stroke;
    m.markWidth = mark;
    m.markHeight = mark;
    m.tallHeight = tall;
    return m;
}

inline LineNode* AddArabicCell(LineFixture& f, LineBox box, std::u16string_view codes, uint8_t form)
{
    LineNode* n = f.add(box.left, box.top, box.right, box.bottom);
    n->arabic.role = 1;
    n->arabic.form = form;
    n->arabic.ownLeft = box.left;
    n->arabic.ownTop = box.top;
    n->arabic.ownRight = box.right;
    n->arabic.ownBottom = box.bottom;
    n->labelId = 1;
    n->result.count = static_cast<uint16_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        n->result.candidates[i] = CodeToArabicClass(codes[i]);
        n->result.distances[i] = static_cast<uint16_t>(1000 + 100 * i);
    }
    SetArabicNodeOpen(n, true);
    return n;
}

// The cell's first candidate as its presentation code.
inline char16_t ArabicFirstCode(const LineNode* n)
{
    return ArabicClassTable()[n->result.candidates[0]].presentation;
}

// Writes the label into the map where the art ('#', top row first) has ink, its bottom-left corner
// at (left, bottom).
inline void DrawArabicLabel(
    LabelMap& labels, int32_t left, int32_t bottom, int32_t label, const std::vector<std::string>& rows)
{
    int32_t y = bottom + static_cast<int32_t>(rows.size()) - 1;
    for (const std::string& row : rows) {
        for (size_t x = 0; x < row.size(); ++x) {
            if (row[x] == '#')
                labels.at(left + static_cast<int32_t>(x), y) = label;
        }
        --y;
    }
}

// A blank cell bitmap of the node's box with its label's ink from the map.
inline void GiveArabicCellBitmap(LineNode* n, const LabelMap& labels)
{
    const int32_t w = n->box.width(), h = n->box.height();
    n->cellBitmap = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
    std::memset(n->cellBitmap, 255, static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (labels.at(n->box.left + x, n->box.bottom + y) == n->labelId)
                n->cellBitmap[y * w + x] = 0;
}
