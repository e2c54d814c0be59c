#pragma once

// Drawn Devanagari-like lines for the tests of the Devanagari stage: rows of text art repeated, the
// line extracted into its components sorted by left column, and the words and pieces the Hindi
// passes take.

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devanagari_test {

// Rows of text art ('#' ink), each drawn the given number of times, top first.
using RepeatedRows = std::vector<std::pair<std::string, int>>;

inline std::unique_ptr<LineImage> drawRows(const RepeatedRows& rows)
{
    int32_t height = 0;
    for (const auto& [row, times] : rows)
        height += times;
    auto image = std::make_unique<LineImage>(static_cast<int32_t>(rows.front().first.size()), height);
    int32_t y = height;
    for (const auto& [row, times] : rows) {
        for (int i = 0; i < times; ++i) {
            --y;
            for (size_t x = 0; x < row.size(); ++x) {
                if (row[x] == '#')
                    image->setBlack(static_cast<int32_t>(x), y);
            }
        }
    }
    return image;
}

// A drawn line extracted into its components, sorted by left column.
struct DrawnLine {
    std::unique_ptr<LineImage> image;
    LineWorkArea area;
    LabelMap labels;
    LineNode* textLine = nullptr;

    explicit DrawnLine(std::initializer_list<const char*> art)
        : DrawnLine(LineImage::fromArt(art))
    {
    }
    explicit DrawnLine(const RepeatedRows& rows)
        : DrawnLine(drawRows(rows))
    {
    }
    explicit DrawnLine(std::unique_ptr<LineImage> drawn)
        : image(std::move(drawn))
        , textLine(ExtractSortedLine(area, labels, *image))
    {
        EXPECT_NE(textLine, nullptr);
    }
    ~DrawnLine() { ReleaseLineWorkArea(area); }
    DrawnLine(const DrawnLine&) = delete;
    DrawnLine& operator=(const DrawnLine&) = delete;

    std::vector<std::pair<int, int>> columns() const
    {
        std::vector<std::pair<int, int>> out;
        for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next)
            out.emplace_back(n->box.left, n->box.right);
        return out;
    }
};

// The word is the line's first component; its headline rows all `headline`, its strokes t thick.
inline LineNode* prepareWord(DrawnLine& drawn, int32_t headline, int32_t t)
{
    LineNode* word = drawn.textLine->firstChild;
    EXPECT_NE(word, nullptr);
    word->devanagari.headlineRows.assign(static_cast<size_t>(word->box.width()), static_cast<uint16_t>(headline));
    word->devanagari.strokeThickness = static_cast<uint16_t>(t);
    return word;
}

// A piece of the word's label with the given box and piece kind, after `after`.
inline LineNode* addPiece(DrawnLine& drawn, const LineNode* word, LineNode* after, LineBox box, uint8_t kind = 0)
{
    LineNode* piece = InsertComponentNode(drawn.area, drawn.textLine, after, after->next, box, 0);
    EXPECT_NE(piece, nullptr);
    piece->labelId = word->labelId;
    piece->devanagari.pieceKind = kind;
    return piece;
}

} // namespace devanagari_test
