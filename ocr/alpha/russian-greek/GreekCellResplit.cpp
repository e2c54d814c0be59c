/*
 * Cuts a joined bitmap at a column and has each side read as a cell of its own. ResplitMergedPair
 * serves two cells already in the line, while SplitLatinDoubleU first makes the second cell and
 * afterwards turns Latin readings into their Greek twins.
 */
#include "ocr/alpha/russian-greek/GreekCellResplit.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/alpha/russian-greek/ScriptChoice.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

void readPiece(const FirstFrameLinePass& pass, LineNode* cell, const uint8_t* joined, const LineBox& box, int32_t first,
    int32_t last)
{
    CellReading piece;
    piece.box = box;
    // The columns count from the joined box's left edge, so the piece's place in the line is that
    // edge plus its first and last column.
    piece.box.left = static_cast<int16_t>(box.left + first);
    piece.box.right = static_cast<int16_t>(box.left + last);
    piece.bitmap.reset(CropCellPart(joined, piece.box, box.width(), box.height(), first, last));
    if (pass.read(piece, cell->previous, cell->next, false))
        FirstFrameLinePass::adopt(cell, piece, kWeightSplit);
}

} // namespace

void ResplitMergedPair(const FirstFrameLinePass& pass, LineNode* first, LineNode* second, const uint8_t* joined,
    const LineBox& box, int32_t cut)
{
    const int32_t w = box.width();
    // Each side needs at least one column: at width 10 a cut of 8 leaves column 9 to the second
    // cell, and 9 is refused.
    if (joined == nullptr || cut < 0 || cut + 1 >= w)
        return;
    readPiece(pass, first, joined, box, 0, cut);
    readPiece(pass, second, joined, box, cut + 1, w - 1);
}

bool SplitLatinDoubleU(FirstFrameLinePass& pass, LineNode* cell)
{
    const LineBox whole = cell->box;
    const int32_t cut = whole.width() / 2;
    if (cell->cellBitmap == nullptr || cut + 1 >= whole.width())
        return false;
    LineBox left = whole;
    left.right = static_cast<int16_t>(whole.left + cut);
    LineNode* made = InsertComponentNode(pass.area, cell->owner, cell->previous, cell, left, cell->creationValue);
    if (made == nullptr)
        return false;
    // The cell's own bitmap is replaced while it is cut, so the cut reads a copy.
    const size_t size = static_cast<size_t>(whole.width()) * static_cast<size_t>(whole.height());
    const std::unique_ptr<uint8_t[]> joined(new (std::nothrow) uint8_t[size]);
    if (joined == nullptr) {
        // The inserted node has to leave again, or the line would hold an extra cell over the left
        // half.
        RemoveComponentNode(pass.area, made);
        return false;
    }
    std::copy_n(cell->cellBitmap, size, joined.get());
    // The new cell starts with the old reading, so it has candidates even if its half cannot be
    // read.
    made->result = cell->result;
    made->positionFlags = cell->positionFlags;
    made->positionWeight = cell->positionWeight;
    ResplitMergedPair(pass, made, cell, joined.get(), whole, cut);
    for (LineNode* piece : {made, cell}) {
        CellCandidateBlock& r = piece->result;
        // The class is checked against the class count before its character is looked up.
        if (r.count == 0 || r.candidates[0] >= pass.tables.classCount)
            continue;
        const char16_t letter = pass.module.classCharacter(r.candidates[0]);
        const char16_t twin = GreekLookAlike(letter);
        if (letter < 0x80 && twin != letter)
            PromoteOrInsertCandidate(r, pass.tables.classOf(twin));
    }
    return true;
}
