#pragma once

// Lines of scripted cells with their chosen characters set, one per box, as the rules find them
// after the cut: each cell given by its box and reading.

#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "tests/ocr/cjk/japanese/ScriptedJapaneseLines.h"

#include <vector>

namespace scriptedcells {

struct RuleCell {
    PageBox box;
    CandidateList reading;
};

// A cell of the box (left, top, right, bottom) reading the code (stored form) at 300.
inline RuleCell cellAt(int left, int top, int right, int bottom, uint16_t code, uint16_t distance = 300)
{
    return {PageTreeFixture::box(left, top, right, bottom), reading({{code, distance}})};
}

// count square cells 30 x 30 with gaps of 4 reading the codes (stored form).
inline std::vector<RuleCell> squareCells(const std::vector<uint16_t>& codes)
{
    std::vector<RuleCell> cells;
    int left = 0;
    for (const uint16_t code : codes) {
        cells.push_back(cellAt(left, 39, left + 29, 10, code));
        left += 34;
    }
    return cells;
}

struct RuleLine {
    PageTreeFixture tree;
    ScriptedCells source;
    PageNode* line = nullptr;
    JapaneseLineWork work;

    explicit RuleLine(const std::vector<RuleCell>& cells, int rotation = 0, int direction = 0, float charSize = 30)
    {
        line = tree.addLine(tree.addBlock());
        PageBox all = cells.front().box;
        for (const RuleCell& cell : cells) {
            tree.addChar(line, cell.box, 'q', 77);
            source.set(cell.box, cell.reading);
            all.left = std::min(all.left, cell.box.left);
            all.right = std::max(all.right, cell.box.right);
            all.top = std::max(all.top, cell.box.top);
            all.bottom = std::min(all.bottom, cell.box.bottom);
        }
        line->box = all;
        work.line = line;
        work.pool = &tree.pool;
        work.rotation = rotation;
        work.direction = direction;
        work.source = &source;
        MeasureJapaneseLineBoxes(line, 0, work);
        EXPECT_TRUE(work.segments.allocate(work.boxCount));
        int32_t i = 0;
        for (const PageNode* node : PageTreeFixture::children(line)) {
            work.segment(i).box = node->box;
            work.state(i) = SegmentState::BoxSet;
            ++i;
        }
        work.charSize = charSize;
        work.heightEstimate.primary = charSize;
        for (int32_t box = 0; box < work.boxCount; ++box) {
            ClassifyJapaneseSegment(work, box, static_cast<int32_t>(charSize), 0, true);
            work.state(box) = SegmentState::OnPath;
            work.chosenPath.push_back(box);
        }
    }

    // The first codes of the chosen characters.
    std::vector<uint16_t> codes() const
    {
        std::vector<uint16_t> out;
        for (const int32_t index : work.chosenPath) {
            const CandidateList& list = work.segment(index).candidates;
            out.push_back(list.count > 0 ? list.codes[0] : 0);
        }
        return out;
    }
};

} // namespace scriptedcells
