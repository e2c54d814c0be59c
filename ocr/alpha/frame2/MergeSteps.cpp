/*
 * Holds the shared parts of joining cells: character tests, a trial reading of two cells as one,
 * and the commit that puts the result in the list. ReadJoinedCells leaves both cells in place, so
 * a caller can weigh the trial, also through JoinedStandIn, before CommitJoin hands its bitmap and
 * reading to the first cell.
 */
#include "ocr/alpha/frame2/MergeSteps.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

char mergeCharacterOf(const SecondFrameLinePass& pass, uint16_t cls)
{
    return static_cast<char>(cls < pass.tables.classCodes.size() ? pass.tables.classCodes[cls] & 0xFF : 0);
}

char mergeLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool breaksMergeWords(const SecondFrameLinePass& pass, const LineNode* n)
{
    return n->spaceFlag != 0 || pass.isOneOf(pass.firstClass(n), U"!@#$%&*=+;?\"");
}

bool ReadJoinedCells(SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, const LineNode* previous,
    const LineNode* next, int32_t Wc, int32_t Hc, CellReading& joined, bool& failed)
{
    joined.bitmap.reset(BuildMergedCellBitmap(joined.box, a, b));
    // This exit does not set failed, so the caller must give it a starting value.
    if (joined.bitmap == nullptr)
        return false;
    failed = !pass.readTrialCell(
        pass.geometry, joined, previous, next, pass.italic, static_cast<uint16_t>(Wc), static_cast<uint16_t>(Hc));
    return !failed;
}

LineNode JoinedStandIn(const CellReading& joined)
{
    LineNode cell {};
    cell.box = joined.box;
    cell.cellBitmap = joined.bitmap.get();
    return cell;
}

void CommitJoin(SecondFrameLinePass& pass, MergeWalk& walk, LineNode* a, std::initializer_list<LineNode*> removed,
    CellReading& joined)
{
    uint8_t mark = a->mergeMark;
    for (LineNode* part : removed) {
        mark = static_cast<uint8_t>(mark | part->mergeMark);
        // The walk is told while part->next can still be read, before the node leaves the list.
        walk.removed(part, part->next);
        RemoveComponentNode(pass.area, part);
    }
    // Marks are carried over for a single removed cell only.
    a->mergeMark = removed.size() == 1 ? mark : 0;
    a->finalFlag = 1;
    FreeCellBitmap(a);
    a->box = joined.box;
    a->cellBitmap = joined.bitmap.release();
    a->result = joined.block;
    ClearCandidateSlots(a->result);
    a->positionFlags = joined.flags;
    a->positionWeight = joined.flags != 0 ? kWeightMerged : 0;
    a->pixelCount = CountBlackPixels(a->cellBitmap, a->box);
}
