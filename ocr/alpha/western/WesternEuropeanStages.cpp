// The stages where the Western European line differs from the frame's, run by the frame's hooks.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ThinJointSplit.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"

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
        r.candidates[last] = t.classOf(r.candidates[0] == a ? western_european::kRaisedA : western_european::kRaisedO);
        r.distances[last] = 1;
        PromoteCandidate(r, last);
    }
    return true;
}

bool FinishWesternContextPass(FirstFrameLinePass& pass)
{
    MarkItalianRaisedLetters(pass);
    RepairMisreadWords(pass);
    return true;
}

bool SplitWesternEuropeanTouchingCells(FirstFrameLinePass& pass)
{
    SplitCellsAtThinJoints(pass, true);
    SplitCellsAtThinJoints(pass, false);
    SplitCellsAtThinJoints(pass, false);
    return true;
}
