#pragma once

// The Hangul cells the verification's tests build: from rows of text, from a drawn character, and a
// syllable node verified against a drawn cell with two candidates.

#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <span>
#include <string>
#include <vector>

inline constexpr int kHangulSizes[] = {20, 32, 48};

// The KR faces of fonts-noto-cjk, held out of the classifier's training: the regular ones first.
inline const drawncells::HeldOutFace kNotoKrFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK KR", 0},
};

// The figures of each face, read(face, code table, figures) run with the Korean recognition data of
// the resources and the code table of the KS X 1001 set.
template <typename Figures, typename Read>
std::vector<Figures> readKoreanFaces(std::span<const drawncells::HeldOutFace> faces, Read read)
{
    return drawncells::readEachFace<Figures>(
        faces, LORIMEL_RESOURCES_DIR, [](const drawncells::HeldOutFace&) { return 4; },
        [&](FontFace& face, const CjkCodeTable& table, const drawncells::HeldOutFace&, Figures& f) {
            if (KoreanEngine().classifier().available())
                read(face, table, f);
        },
        ReleaseKoreanEngine);
}

// A cell from rows of text written top row first ('#' black), turned into rows counted from the bottom.
inline CellImage cellOfRows(const std::vector<std::string>& rowsFromTop)
{
    const int height = static_cast<int>(rowsFromTop.size());
    const int width = static_cast<int>(rowsFromTop[0].size());
    std::vector<uint8_t> pixels;
    for (int r = height - 1; r >= 0; --r)
        for (char c : rowsFromTop[static_cast<size_t>(r)])
            pixels.push_back(c == '#' ? 1 : 0);
    return CellImage::fromPixels(width, height, std::move(pixels));
}

// The drawn character's cell, its top row last.
inline CellImage cellOfDrawing(const drawncells::Cell& drawn)
{
    std::vector<uint8_t> pixels;
    for (int r = drawn.height - 1; r >= 0; --r)
        for (int x = 0; x < drawn.width; ++x)
            pixels.push_back(drawn.ink[static_cast<size_t>(r * drawn.width + x)] != 0 ? 1 : 0);
    return CellImage::fromPixels(drawn.width, drawn.height, std::move(pixels));
}

// The node's first code after verifying the drawn cell with the candidates given.
inline uint16_t verifiedFirst(
    const JamoLayoutTable& table, const drawncells::Cell& drawn, uint16_t first, uint16_t second)
{
    PageTreeFixture tree;
    PageNode* node = tree.addChar(tree.addLine(tree.addBlock()), PageTreeFixture::box(0, 1, 1, 0));
    node->candCount = 2;
    node->candCodes[0] = first;
    node->candCodes[1] = second;
    node->candDist[0] = 1000;
    node->candDist[1] = 1100;
    CellImage cell = cellOfDrawing(drawn);
    VerifySyllableCell(table, *node, cell);
    return node->candCodes[0];
}
