#include "ocr/alpha/frame1/ThinJointSplit.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/frame1/LinePass.h"
#include "ocr/alpha/frame1/TouchingSplit.h"

#include <algorithm>

namespace {

// The gap to a neighbour that is there and no space, else 100.
int32_t gapTo(const LineNode* neighbour, int32_t gap)
{
    return neighbour == nullptr || neighbour->spaceFlag != 0 ? 100 : std::max(0, gap);
}

} // namespace

bool WantsProfileSplit(LinePass& pass, const LineNode* cell, int32_t H, int32_t& strokeWidth)
{
    const int32_t left = gapTo(cell->previous, cell->previous ? cell->box.left - cell->previous->box.right : 0);
    const int32_t right = gapTo(cell->next, cell->next ? cell->next->box.left - cell->box.right : 0);
    const int32_t g = left >= 100 && right > 99 ? 0 : std::min(left, right);
    const uint32_t U = pass.cellDistance(cell);
    const int32_t w = cell->box.width();
    const CellCandidateBlock& r = cell->result;
    const uint32_t first = r.distances[0];
    const uint16_t c = r.count > 0 ? r.candidates[0] : kNoClass;
    if ((3 * w > 5 * H && U > 1600) || 2 * w > 5 * H)
        return true;
    auto thinJoint = [&] { return HasThinJoint(cell, strokeWidth, pass.italic, pass.lineImage); };
    if (90 * w < 100 * H || w < 4 * g || (6 * g >= H && w < 2 * H)) {
        if (9 * w < 5 * cell->box.height() || first < 3000 || (pass.isOneOf(c, U"mwMW") && first <= 3499))
            return thinJoint();
    }
    const bool thin = thinJoint();
    if (U <= 1899) {
        if ((pass.is(c, U'm') && strokeWidth <= 5) || U < 1426)
            return false;
        return thin && strokeWidth > 2 * g;
    }
    if (pass.is(c, U'&')) {
        if (U > 2500)
            return true;
        if (U < 2101 || r.count < 2)
            return false;
        return 10u * r.distances[1] < 11 * first;
    }
    if (pass.isOneOf(c, U"mM")) {
        if (U > 2500)
            return true;
        return r.count >= 2 && 12 * first > 10u * r.distances[1];
    }
    return true;
}

void SplitCellsAtThinJoints(LinePass& pass, bool passFlag)
{
    const LineNode* group = FirstLineGroup(pass.area);
    for (LineNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next) {
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(line, W, H);
        W = std::max<uint16_t>(W, static_cast<uint16_t>(2 * H / 3));
        int32_t strokeWidth = -1;
        for (LineNode* cell = line->firstChild; cell != nullptr;) {
            // Cells cut off before this one are not visited again.
            LineNode* following = cell->next;
            if (cell->finalFlag == 0 && cell->spaceFlag == 0 && cell->cellBitmap != nullptr
                && WantsProfileSplit(pass, cell, H, strokeWidth)) {
                if (passFlag && pass.italic)
                    ShearCellForItalic(cell);
                if (strokeWidth < 0)
                    HasThinJoint(cell, strokeWidth, pass.italic, pass.lineImage);
                SplitCell(pass, cell, W, H);
            }
            cell = following;
        }
    }
}
