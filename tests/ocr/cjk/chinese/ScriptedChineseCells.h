#pragma once

// The Chinese lines and work records the tests of the line recogniser build over the scripted cells.

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseLineWork.h"
#include "ocr/cjk/chinese/ChineseSegmentation.h"
#include "tests/ocr/cjk/common/ScriptedCjkCells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace scriptedcells {

// A hanzi written in character-set order, read at the distance.
inline CandidateList hanzi(uint16_t natural, uint16_t distance = 300)
{
    return reading({{storedCode(natural), distance}});
}

// A line of hanzi boxes read as the codes given, one box each.
inline PageNode* hanziLine(PageTreeFixture& tree, ScriptedCells& cells, const std::vector<uint16_t>& natural)
{
    const auto spans = evenSpans(static_cast<int>(natural.size()));
    PageNode* line = lineOf(tree, spans);
    size_t i = 0;
    for (const uint16_t code : natural)
        cells.set(spanBox(spans[i++]), hanzi(code));
    return line;
}

// A work record over the line's boxes, read through the cells, as RecognizeChineseLine sets it up.
struct LineWork {
    ChineseLineWork work;

    LineWork(PageTreeFixture& tree, PageNode* line, ScriptedCells& cells, bool gb = false)
    {
        work.line = line;
        work.pool = &tree.pool;
        work.gbCodes = gb;
        work.classWord = gb ? CjkCellClasses::Simplified : CjkCellClasses::Traditional;
        work.source = &cells;
        MeasureChineseLineBoxes(line, 0, work);
        EXPECT_TRUE(work.segments.allocate(work.boxCount));
        int32_t i = 0;
        for (const PageNode* node : PageTreeFixture::children(line))
            work.segment(i++).box = node->box;
    }
};

} // namespace scriptedcells
