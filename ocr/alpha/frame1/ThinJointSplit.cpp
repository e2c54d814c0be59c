/*
 * Picks the cells that may hold joined characters and hands them to the cutting functions.
 * SplitCellsAtThinJoints walks the lines of the first group, asks WantsProfileSplit and cuts with
 * SplitCell; SplitSuspectCellsByShape walks the first text line word by word, asks IsSuspectCell
 * and cuts with SplitCellWithDictionary. Both judgements weigh the cell's width against the
 * character height, its distance and the gaps beside it, and turn to shape tests where the
 * distance alone does not decide.
 */
#include "ocr/alpha/frame1/ThinJointSplit.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The gap to a neighbour that is there and no space, else 100.
int32_t gapTo(const LineNode* neighbour, int32_t gap)
{
    return neighbour == nullptr || neighbour->spaceFlag != 0 ? 100 : std::max(0, gap);
}

// The smaller gap to a neighbour; 0 when neither is near.
int32_t smallerGap(const LineNode* cell)
{
    const int32_t left = gapTo(cell->previous, cell->previous ? cell->box.left - cell->previous->box.right : 0);
    const int32_t right = gapTo(cell->next, cell->next ? cell->next->box.left - cell->box.right : 0);
    // With no near neighbour on either side the result is 0, not 100, so that the callers' tests
    // of width against gap do not fire for a cell standing alone.
    return left >= 100 && right > 99 ? 0 : std::min(left, right);
}

} // namespace

bool WantsProfileSplit(FirstFrameLinePass& pass, const LineNode* cell, int32_t H, int32_t& strokeWidth)
{
    const int32_t g = smallerGap(cell);
    const uint32_t U = pass.cellDistance(cell);
    const int32_t w = cell->box.width();
    const CellCandidateBlock& r = cell->result;
    const uint32_t first = r.distances[0];
    const uint16_t c = r.count > 0 ? r.candidates[0] : kNoClass;
    // With H = 30, a cell over 50 wide is cut if its distance is above 1600, and one over 75 at
    // any distance. This exit leaves strokeWidth unmeasured.
    if ((3 * w > 5 * H && U > 1600) || 2 * w > 5 * H)
        return true;
    auto thinJoint = [&] { return HasThinJoint(cell, strokeWidth, pass.italic, pass.lineImage); };
    if (90 * w < 100 * H || w < 4 * g || (6 * g >= H && w < 2 * H)) {
        // For a cell of modest width or with wide gaps, the joint test alone decides, unless the
        // cell is badly read; then it goes on to the distance rules below.
        if (9 * w < 5 * cell->box.height() || first < 3000 || (pass.isOneOf(c, U"mwMW") && first <= 3499))
            return thinJoint();
    }
    // Runs before the rules below because they read strokeWidth, which this call receives by
    // reference.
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
        // The second candidate must be less than a tenth worse: with first = 2200, a second of
        // 2400 cuts and one of 2420 does not.
        return 10u * r.distances[1] < 11 * first;
    }
    if (pass.isOneOf(c, U"mM")) {
        if (U > 2500)
            return true;
        return r.count >= 2 && 12 * first > 10u * r.distances[1];
    }
    return true;
}

void SplitCellsAtThinJoints(FirstFrameLinePass& pass, bool passFlag)
{
    const LineNode* group = FirstLineGroup(pass.area);
    for (LineNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next) {
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(line, W, H);
        // W is at least two thirds of the height: H = 30 gives 20 or more.
        W = std::max<uint16_t>(W, static_cast<uint16_t>(2 * H / 3));
        int32_t strokeWidth = -1;
        for (LineNode* cell = line->firstChild; cell != nullptr;) {
            // Cells cut off before this one are not visited again.
            LineNode* following = cell->next;
            if (cell->finalFlag == 0 && cell->spaceFlag == 0 && cell->cellBitmap != nullptr
                && WantsProfileSplit(pass, cell, H, strokeWidth)) {
                if (passFlag && pass.italic)
                    ShearCellBitmap(cell);
                // A very wide cell is accepted before any joint test, so the stroke may still be
                // -1. Only the measurement is wanted here, and the answer is dropped.
                if (strokeWidth < 0)
                    HasThinJoint(cell, strokeWidth, pass.italic, pass.lineImage);
                SplitCell(pass, cell, W, H, true);
            }
            cell = following;
        }
    }
}

bool IsSuspectCell(FirstFrameLinePass& pass, const LineNode* cell, int32_t W, int32_t H, bool valid, size_t letters,
    uint32_t& distance)
{
    const CellCandidateBlock& r = cell->result;
    const uint16_t h = pass.reader.firstClass(cell);
    const uint32_t first = r.distances[0];
    // These letters skip the distance threshold, however well they read, but must still pass the
    // later tests.
    const bool always = pass.isOneOf(h, U"wnUHd") || (pass.italic && pass.is(h, U'p'));
    if (cell->spaceFlag != 0 || cell->cellBitmap == nullptr
        || (!always && first <= (cell->finalFlag != 0 ? 2300u : 1000u)))
        return false;
    uint32_t v = cell->positionWeight == kWeightUnfit ? 12 * first / 10 : first;
    // The discount applies after the surcharge: 1500 in an unfit position becomes 1800, then 1200
    // in a known word of seven letters or 1500 in one of four.
    if (valid && !pass.reader.isSymbol(cell))
        v = letters > 5 ? 2 * v / 3 : 5 * v / 6;
    distance = v;
    if (pass.is(h, U'"'))
        return false;
    const uint32_t bound = pass.is(h, U'h') ? 1700 : pass.examinedByContext(cell) ? 1900 : 1800;
    const int32_t w = cell->box.width();
    if ((3 * w > 5 * H && v > 1600) || 2 * w > 5 * H)
        return true;
    const auto flags = static_cast<uint16_t>(cell->positionFlags);
    if (2 * w < W || w < 3 * smallerGap(cell) || (flags & (kPlaceSmallMark | kPlaceFlatMark | kPlaceNarrow)) != 0)
        return false;
    // A cell with a single candidate or a distance below the bound is suspect only by its shape,
    // and only as "d", "n", "U" or "H".
    if (r.count == 1 || v < bound) {
        if (pass.is(h, U'd'))
            return HasRightQuarterGap(cell);
        if (!pass.isOneOf(h, U"nUH"))
            return false;
        int32_t stroke = 0;
        // Called for the stroke that HasThinLowerColumn needs; its own answer is not used.
        HasThinJoint(cell, stroke, pass.italic, pass.lineImage);
        return HasThinLowerColumn(cell, stroke);
    }
    if (pass.is(h, U'&'))
        return v > 2500 || !(v < 2101 || r.count <= 1 || 11 * first <= 10u * r.distances[1]);
    if (pass.isOneOf(h, U"hb"))
        return 11 * first > 10u * r.distances[1] || !(valid || 12 * first <= 10u * r.distances[1]);
    return true;
}

bool SplitSuspectCellsByShape(FirstFrameLinePass& pass, int32_t W, int32_t H)
{
    LineNode* textLine = FirstTextLine(pass.area);
    bool split = false;
    bool valid = false;
    size_t letters = 0;
    // The walk takes the next word where the last one ended, so that a "/" an italic line keeps inside
    // a word starts no word of its own.
    const LineNode* nextWord = textLine != nullptr ? textLine->firstChild : nullptr;
    for (LineNode* cell = textLine != nullptr ? textLine->firstChild : nullptr; cell != nullptr;) {
        // Cells cut off before this one are not visited again.
        LineNode* following = cell->next;
        // The word's validity and length are found once at its first cell and hold for its other
        // cells, even after one of them is cut.
        if (cell == nextWord) {
            const WordText word = ExtractWordAt(pass.reader, cell, pass.italic);
            valid = pass.checkWord(word.text) == kWordFound;
            letters = word.text.size();
            nextWord = word.nextStart;
        }
        uint32_t v = 0;
        if (IsSuspectCell(pass, cell, W, H, valid, letters, v)) {
            const uint16_t h = pass.reader.firstClass(cell);
            // The cut search's kinds: "h" or "b" of an unknown word, "&", any other cell.
            const int mode = !valid && pass.isOneOf(h, U"hb") ? 1 : pass.is(h, U'&') ? 2 : 3;
            const std::vector<int32_t> ink = ColumnInkProfile(cell->cellBitmap, cell->box.width(), cell->box.height());
            // The call stands before the "|| split", since the other order would skip every cut
            // after the first success.
            split = SplitCellWithDictionary(pass, cell, W, ink, static_cast<int32_t>(v), mode) || split;
        }
        cell = following;
    }
    return split;
}
