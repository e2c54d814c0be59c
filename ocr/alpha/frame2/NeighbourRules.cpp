/*
 * Looks at what stands beside a cell and edits the cell's candidates or its extent accordingly. A
 * candidate block is two parallel arrays, classes and distances, ranked from slot 0, and the list
 * helpers change the block they are given in place. The merge works on a local block and bitmap
 * first and touches the nodes only once the joined reading is accepted, so a refusal needs no
 * undoing.
 */
#include "ocr/alpha/frame2/NeighbourRules.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/LatinTextView.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::u32string_view kNeighbourPunctuation = U"!@#$%^&*()-_=+[{]};:\"<,>.?/\\";
constexpr std::u32string_view kNeighbourAmbiguous = U"hloIOZ01`~'|";

} // namespace

NeighbourKinds FindNeighbourCategories(const LatinTextView& pass, const LineNode* cell)
{
    auto punctuation = [&](const LineNode* c) { return pass.isOneOf(pass.firstClass(c), kNeighbourPunctuation); };
    auto ambiguousClass = [&](const LineNode* c) { return pass.isOneOf(pass.firstClass(c), kNeighbourAmbiguous); };
    // A neighbour is doubtful when its class has look-alikes, when its position weight is 1, or
    // when it reads poorly with a close rival. With a first distance of 1800, a second of 2100 is
    // close (21000 < 21600) and 2200 is not.
    auto ambiguous = [&](const LineNode* c) {
        const CellCandidateBlock& b = c->result;
        return ambiguousClass(c)
            || (b.distances[0] > 1700 && b.count > 1 && 10 * b.distances[1] < 12 * b.distances[0]
                && pass.mayPassRejected(c))
            || c->positionWeight == 1;
    };
    // Punctuation right beside the cell answers 0 at once. Otherwise doubtful cells are stepped
    // over until a clear one gives its kind, while a space or the line's end gives 0. The skipped
    // mark stays set even when the walk ends in 0.
    auto strict = [&](const LineNode* c, bool leftward, bool& skipped) -> uint8_t {
        if (c == nullptr || c->spaceFlag != 0 || punctuation(c))
            return 0;
        while (ambiguous(c)) {
            skipped = true;
            c = leftward ? c->previous : c->next;
            if (c == nullptr || c->spaceFlag != 0)
                return 0;
        }
        return punctuation(c) ? 0 : pass.kindOf(c);
    };
    NeighbourKinds k;
    k.left = strict(cell->previous, true, k.skippedLeft);
    k.right = strict(cell->next, false, k.skippedRight);
    if (k.left != 0 || k.right != 0)
        return k;
    // One known side is enough for the strict answer; the fallback runs only when both sides gave
    // 0.
    k.fellBack = true;
    auto loose = [&](const LineNode* c, bool leftward) -> uint8_t {
        const LineNode* passedOver = nullptr;
        for (; c != nullptr && c->spaceFlag == 0; c = leftward ? c->previous : c->next) {
            if (!ambiguousClass(c))
                return punctuation(c) ? 0 : pass.kindOf(c);
            // The nearest look-alike is remembered, so that a word made up only of look-alikes
            // still yields a kind. A symbol kind counts as unknown.
            passedOver = passedOver == nullptr ? c : passedOver;
        }
        const uint8_t kind = passedOver != nullptr ? pass.kindOf(passedOver) : 0;
        return kind == kKindSymbol ? 0 : kind;
    };
    k.left = loose(cell->previous, true);
    k.right = loose(cell->next, false);
    return k;
}

void SwapCandidates(CellCandidateBlock& block, int i, int j)
{
    std::swap(block.candidates[i], block.candidates[j]);
    std::swap(block.distances[i], block.distances[j]);
}

void PlaceClassAtRank(CellCandidateBlock& block, uint16_t cls, int rank)
{
    for (int i = 0; i < block.count; ++i) {
        if (block.candidates[i] == cls) {
            SwapCandidates(block, i, rank);
            return;
        }
    }
    // A list below ten grows by a slot, so the shift loses nothing; at ten the last class is
    // overwritten. Placing X at rank 1 of A B C gives A X B C.
    if (block.count < 10)
        ++block.count;
    for (int i = block.count - 1; i > rank; --i)
        block.candidates[i] = block.candidates[i - 1];
    block.candidates[rank] = cls;
}

void ForceClass(CellCandidateBlock& block, uint16_t cls, int from)
{
    for (int i = from; i < block.count; ++i) {
        if (block.candidates[i] == cls) {
            PromoteCandidate(block, i);
            return;
        }
    }
    ReplaceLastCandidate(block, cls);
}

// The next cell must exist, since its own successor is read for the position flags.
bool MergeWithNextAndReclassify(LatinTextView& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, bool forced, bool onlyF)
{
    LineBox box {};
    std::unique_ptr<uint8_t[]> joined(BuildMergedCellBitmap(box, cell, next));
    CellCandidateBlock block;
    if (joined == nullptr || !pass.readJoinedCell(joined.get(), box, W, H, block))
        return false;
    const int16_t flags = pass.joinedPositionFlags(box, cell->previous, next->next, W, H);
    const uint32_t fitting = pass.joinedDistance(block, flags);
    // A fitting distance of 2300 is still accepted when the best distance is 1850 and the gap is 2
    // columns.
    bool accept = fitting < 2100 || forced || (block.distances[0] < 1900 && next->box.left - cell->box.right <= 2);
    // This condition also binds a forced merge.
    if (onlyF)
        accept = accept && pass.is(block.candidates[0], U'F');
    if (!accept)
        return false;
    if (!preferred.empty() && !pass.isOneOf(block.candidates[0], preferred)) {
        for (int k = 1; k < block.count; ++k) {
            if (!pass.isOneOf(block.candidates[k], preferred))
                continue;
            // At distances 1000 and 1050 a preferred second class drops to 945 and takes the
            // front; from 1200 it drops to 1080 and stays behind. The swaps stay within slots 0 to
            // k, so the candidates still to be visited are not disturbed.
            block.distances[k] = static_cast<uint16_t>(block.distances[k] * 9 / 10);
            for (int j = k; j > 0 && block.distances[j] < block.distances[j - 1]; --j)
                SwapCandidates(block, j, j - 1);
        }
    }
    // The old bitmap goes before its pointer is overwritten, and the node then owns the joined
    // one.
    FreeCellBitmap(cell);
    cell->cellBitmap = joined.release();
    cell->box = box;
    cell->result = block;
    ClearCandidateSlots(cell->result);
    pass.adoptJoinedMarks(cell, next, flags);
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, box);
    // The next cell is removed last because its marks are still read just above.
    RemoveComponentNode(pass.lineArea(), next);
    return true;
}

int IsStrokeOrRoundChar(uint16_t code)
{
    return code < 128 && std::u16string_view(u"lI1Oo0").find(static_cast<char16_t>(code)) != std::u16string_view::npos
        ? 1
        : 0;
}

int IsLatinLetter(uint16_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ? 1 : 0;
}
