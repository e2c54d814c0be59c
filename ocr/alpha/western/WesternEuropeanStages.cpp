// The stages where the Western European line differs from the frame's, run by the frame's hooks.

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ThinJointSplit.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"

#include <algorithm>
#include <vector>

// Corrects a line's cell readings in place and splits touching cells. Raised letters and inverted
// exclamations are told from plain ones by where the cell sits on the line, and the winning class
// is moved to the front of the cell's candidates. The context pass runs both corrections before
// the dictionary repairs, which build their words from those first candidates. Splitting is a
// separate entry that changes the cells themselves.
bool MarkItalianRaisedLetters(FirstFrameLinePass& pass)
{
    if (pass.variant != western_european::kItalian)
        return true;
    const ClassTables& t = pass.tables;
    const uint16_t a = t.classOf(U'a');
    const uint16_t o = t.classOf(U'o');
    LineNode* textLine = FirstTextLine(pass.area);
    for (LineNode* cell = textLine != nullptr ? textLine->firstChild : nullptr; cell != nullptr; cell = cell->next) {
        const auto flags = static_cast<uint16_t>(cell->positionFlags);
        CellCandidateBlock& r = cell->result;
        if (cell->spaceFlag != 0 || r.count == 0 || (flags & kPlaceHigh) == 0
            || (flags & (kPlaceSmallMark | kPlaceFlatMark)) == 0 || (r.candidates[0] != a && r.candidates[0] != o))
            continue;
        // The raised letter takes the last place with distance 1 and moves to the first.
        const int last = r.count - 1;
        // With a single candidate, last is 0 and the plain letter itself is overwritten.
        r.candidates[last] = t.classOf(r.candidates[0] == a ? western_european::kRaisedA : western_european::kRaisedO);
        r.distances[last] = 1;
        PromoteCandidate(r, last);
    }
    return true;
}

namespace {

// The middle of the values; 0 for none.
int16_t median(std::vector<int16_t> values)
{
    if (values.empty())
        return 0;
    // An even count takes the upper middle: four values give index 2, so 10, 12, 14, 20 yield 14.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

bool ReadInvertedExclamations(FirstFrameLinePass& pass)
{
    const uint16_t mark = pass.tables.classOf(western_european::kInvertedExclamation[0]);
    const uint16_t i = pass.tables.classOf(U'i');
    LineNode* textLine = FirstTextLine(pass.area);
    if (mark == kNoClass || textLine == nullptr)
        return true;
    // The small letters' top and baseline, from the cells the geometry placed as small letters.
    std::vector<int16_t> tops;
    std::vector<int16_t> bottoms;
    for (const LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        // Equality, not a mask test: a cell with any further place flag is left out of the
        // measure.
        if (cell->spaceFlag == 0 && static_cast<uint16_t>(cell->positionFlags) == kPlaceBody) {
            tops.push_back(cell->box.top);
            bottoms.push_back(cell->box.bottom);
        }
    }
    const int16_t top = median(tops);
    const int16_t baseline = median(bottoms);
    // Coordinates grow upward, so top exceeds baseline. Without small letters both medians are 0
    // and the line is left alone.
    const int32_t height = top - baseline;
    if (height <= 0)
        return true;
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        CellCandidateBlock& r = cell->result;
        if (cell->spaceFlag != 0 || r.count == 0 || r.candidates[0] != i)
            continue;
        const int j = CandidatePosition(r, mark);
        // The mark must already be a runner-up within one and a half times the best distance: 300
        // at most against 200.
        const bool close = j > 0 && 2 * r.distances[j] <= 3 * r.distances[0];
        // For a height of 40, the cell must reach more than 8 below the baseline and rise at most
        // 5 above the small letters' top.
        if (close && 5 * (baseline - cell->box.bottom) > height && 8 * (cell->box.top - top) <= height)
            PromoteCandidate(r, j);
    }
    return true;
}

bool FinishWesternContextPass(FirstFrameLinePass& pass)
{
    MarkItalianRaisedLetters(pass);
    ReadInvertedExclamations(pass);
    RepairMisreadWords(pass);
    return true;
}

bool SplitWesternEuropeanTouchingCells(FirstFrameLinePass& pass)
{
    SplitCellsAtThinJoints(pass, true);
    // The second of these two equal calls works on the cells as the first left them.
    SplitCellsAtThinJoints(pass, false);
    SplitCellsAtThinJoints(pass, false);
    return true;
}
