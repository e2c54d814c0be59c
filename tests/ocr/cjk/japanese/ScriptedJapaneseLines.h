#pragma once

// Japanese lines and work records over the scripted cells, as RecognizeJapaneseLine sets them up.

#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSegmentation.h"
#include "tests/ocr/cjk/common/ScriptedCjkCells.h"

#include <gtest/gtest.h>

#include <vector>

namespace scriptedcells {

// A kana or kanji written in Shift-JIS order, read at the distance.
inline CandidateList jis(uint16_t natural, uint16_t distance = 300)
{
    return reading({{storedCode(natural), distance}});
}

// count boxes of the width with the gap, rows 10 to 39.
inline std::vector<std::pair<int, int>> spansOf(int count, int width = 30, int gap = 4)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0, left = 0; i < count; ++i, left += width + gap)
        spans.emplace_back(left, left + width - 1);
    return spans;
}

inline PageBox boxOf(std::pair<int, int> span, int top = 39, int bottom = 10)
{
    return PageTreeFixture::box(span.first, top, span.second, bottom);
}

// A line of square boxes read as the codes given (Shift-JIS order), one box each.
inline PageNode* jisLine(PageTreeFixture& tree, ScriptedCells& cells, const std::vector<uint16_t>& natural)
{
    const auto spans = spansOf(static_cast<int>(natural.size()));
    PageNode* line = lineOf(tree, spans);
    size_t i = 0;
    for (const uint16_t code : natural)
        cells.set(boxOf(spans[i++]), jis(code));
    return line;
}

struct JapaneseWork {
    JapaneseLineWork work;

    JapaneseWork(PageTreeFixture& tree, PageNode* line, ScriptedCells& cells, int rotation = 0)
    {
        work.line = line;
        work.pool = &tree.pool;
        work.rotation = rotation;
        work.source = &cells;
        MeasureJapaneseLineBoxes(line, 0, work);
        EXPECT_TRUE(work.segments.allocate(work.boxCount));
        int32_t i = 0;
        for (const PageNode* node : PageTreeFixture::children(line))
            work.segment(i++).box = node->box;
    }
};

inline std::vector<uint16_t> codesOf(const PageNode* line)
{
    std::vector<uint16_t> codes;
    for (const PageNode* node : PageTreeFixture::children(line))
        codes.push_back(node->candCount > 0 ? node->candCodes[0] : 0);
    return codes;
}

} // namespace scriptedcells
