#pragma once

// Chinese characters drawn at test time in the faces kept out of the classifier's training (Noto
// Sans and Serif CJK: TC for Big5, SC for GB), cut at their ink boxes and handed to the classifier
// as the dispatch's re-cut hands a cell: the plain masks' class word and the shape flags of the
// cell on its line.

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "tools/glyphs/GlyphRenderer.h"
#include "tools/glyphs/StraddlingCell.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace drawncells {

struct HeldOutFace {
    const char* path;
    const char* family;
    uint16_t classSet;
};

inline constexpr HeldOutFace kHeldOutFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK TC", CjkCellClasses::Traditional},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC", CjkCellClasses::Traditional},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC", CjkCellClasses::Simplified},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", CjkCellClasses::Simplified},
};

// The face of the collection with that family name; none when the file holds none.
inline std::unique_ptr<FontFace> openFamily(const HeldOutFace& face)
{
    for (int index = 0;; ++index) {
        std::unique_ptr<FontFace> candidate = FontFace::open(face.path, index);
        if (!candidate)
            return nullptr;
        if (candidate->familyName() == face.family)
            return candidate;
    }
}

// The class word a plain Chinese mode gives its lines: the set with letters and digits.
inline uint16_t plainClassWord(uint16_t classSet)
{
    return static_cast<uint16_t>(classSet | CjkCellClasses::Letters | CjkCellClasses::Digits);
}

// The re-cut's shape flags of a w x h cell on a line of size s.
inline uint16_t shapeFlagsOf(int w, int h, int s)
{
    uint16_t flags = 0;
    if (w >= 4 * h)
        flags = CjkCellShape::Extreme | CjkCellShape::Wide;
    else if (h >= 4 * w)
        flags = CjkCellShape::Extreme | CjkCellShape::Tall;
    else if (w >= 2 * h)
        flags = CjkCellShape::Wide;
    else if (h >= 2 * w)
        flags = CjkCellShape::Tall;
    if ((w < 20 || h < 20) && 2 * w < s && 2 * h < s)
        flags |= CjkCellShape::Small;
    return flags;
}

using Cell = InkCell;

// A cell drawn on a line of size lineSize, as the classifiers take it, admitting the classes of
// classWord.
inline CjkCellImage cellImageOf(const Cell& cell, uint16_t classWord, int lineSize)
{
    CjkCellImage image;
    image.charClasses = classWord;
    image.shapeFlags = shapeFlagsOf(cell.width, cell.height, lineSize);
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.ink.data();
    return image;
}

// The candidates of a cell drawn on a line of size lineSize.
inline int classifyCell(int (*classify)(const CjkCellImage&, CandidateList&, const uint8_t*), const Cell& cell,
    uint16_t classSet, int lineSize, CandidateList& list)
{
    CjkCellImage image = cellImageOf(cell, plainClassWord(classSet), lineSize);
    image.classSet = classSet;
    return classify(image, list, nullptr);
}

inline bool drawCell(FontFace& face, char32_t character, int size, Cell& cell)
{
    RenderStyle style;
    style.pixelSize = size;
    GlyphCell glyph;
    if (!face.renderCell(character, style, glyph))
        return false;
    cell = Cell {glyph.width, glyph.height, InkRowsFromTop(glyph)};
    return true;
}

// A cell cut across two characters drawn side by side: from the middle of the first's ink to the
// middle of the second's, cropped to the ink rows.
inline bool drawStraddlingCell(FontFace& face, char32_t first, char32_t second, int size, Cell& cell)
{
    RenderStyle style;
    style.pixelSize = size;
    return RenderStraddlingCell(face, first, second, style, 0.5, cell);
}

struct TestCharacter {
    uint16_t code; // stored form
    char32_t character;
};

// count level-1 hanzi of the set drawn by a seeded generator (no repeats), then the digits, the
// letters and the marks a plain cell admits.
inline std::vector<TestCharacter> testCharacters(
    const CjkCodeTable& table, uint16_t classSet, size_t count, uint32_t seed)
{
    const ChineseClassLayout& layout = *ChineseLayoutOf(classSet);
    const uint16_t type = classSet == CjkCellClasses::Traditional ? 1 : 2;
    std::vector<uint32_t> classes(layout.level1Count);
    for (uint32_t cls = 0; cls < layout.level1Count; ++cls)
        classes[cls] = cls;
    std::mt19937 random(seed);
    for (size_t i = 0; i + 1 < classes.size(); ++i)
        std::swap(classes[i], classes[i + random() % (classes.size() - i)]);
    std::vector<TestCharacter> out;
    for (size_t i = 0; i < count && i < classes.size(); ++i) {
        const uint16_t code = ClassToChineseCode(classes[i], classSet);
        out.push_back({code, table.toUnicode(code, type, classSet)});
    }
    for (char c : std::string_view("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ~@#$%&*+,.?/"))
        out.push_back({static_cast<uint16_t>(c), static_cast<char32_t>(c)});
    return out;
}

} // namespace drawncells
