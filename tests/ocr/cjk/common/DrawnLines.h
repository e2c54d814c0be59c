#pragma once

// What the drawn-line accuracy tests of the CJK recognisers share: the line of character nodes the
// line finder leaves over a drawn line's ink (its connected components, those sharing columns taken
// together), and the strict score of a reading (the drawn characters less the edits that turn them
// into the reading, spaces aside).

#include "ocr/core/PageBox.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace drawnlines {

// The parts left to right, those sharing columns taken together.
inline std::vector<PageBox> mergeSharedColumns(std::vector<PageBox> parts)
{
    std::stable_sort(parts.begin(), parts.end(), [](const PageBox& a, const PageBox& b) { return a.left < b.left; });
    std::vector<PageBox> columns;
    for (const PageBox& part : parts) {
        if (!columns.empty() && part.left <= columns.back().right) {
            PageBox& last = columns.back();
            last = {last.left, std::max(last.top, part.top), std::max(last.right, part.right),
                std::min(last.bottom, part.bottom)};
        } else {
            columns.push_back(part);
        }
    }
    return columns;
}

// A line over the ink of the box (page frame) whose characters are the parts, merged by columns.
inline PageNode* addComponentLine(PageTreeFixture& tree, const BitmapPTR& page, PageBox box, std::vector<PageBox> parts)
{
    TrimBoxToInk(page, box);
    PageNode* line = tree.addLine(tree.addBlock(), box);
    for (const PageBox& part : mergeSharedColumns(std::move(parts)))
        tree.addChar(line, part);
    return line;
}

inline std::u32string withoutSpaces(std::u32string text)
{
    std::erase(text, U' ');
    return text;
}

struct Score {
    size_t characters = 0;
    size_t edits = 0;
    size_t right() const { return characters - std::min(edits, characters); }
    double share() const
    {
        return characters == 0 ? 0 : static_cast<double>(right()) / static_cast<double>(characters);
    }
};

} // namespace drawnlines
