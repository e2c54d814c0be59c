/*
 * Adjusts the reading of one cell from the cells beside it and, for some Greek letters, re-cuts or
 * joins cells of the line. Both entry points skip a cell without candidates and otherwise end in
 * the frame's letter-shape rules, unless the Russian one meets "№" or a Greek rule claims the
 * cell. The Greek rules first reorder candidates by the neighbours' kinds, then try greekRecuts,
 * which merges neighbouring bitmaps and has them read again through ResplitMergedPair or joinInto.
 * In these bitmaps 0 is ink and row 0 is the bottom row, so a box's top is its larger coordinate.
 */
#include "ocr/alpha/russian-greek/CharContextRules.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"
#include "ocr/alpha/russian-greek/GreekCellResplit.h"
#include "ocr/alpha/russian-greek/ScriptChoice.h"

#include <algorithm>
#include <memory>

namespace {

// A missing neighbour or a space matches no set, so callers may pass the previous or next pointer
// unchecked at either end of the line.
bool reads(const FirstFrameLinePass& pass, const LineNode* cell, std::u32string_view set)
{
    return cell != nullptr && cell->spaceFlag == 0 && pass.isOneOf(FirstClass(cell), set);
}

uint8_t kindOf(const FirstFrameLinePass& pass, const LineNode* cell)
{
    const uint16_t cls = FirstClass(cell);
    return cls < pass.tables.kinds.size() ? pass.tables.kinds[cls] : 0;
}

bool readsDigit(const FirstFrameLinePass& pass, const LineNode* cell)
{
    return cell != nullptr && cell->spaceFlag == 0 && kindOf(pass, cell) == kKindDigit;
}

// The right cell starts at or left of the left cell's last column.
bool touches(const LineNode* left, const LineNode* right)
{
    // Box edges are inclusive: after a left cell ending at column 20, a right cell starting at 20
    // touches it and one starting at 21 does not.
    return right != nullptr && right->spaceFlag == 0 && right->box.left <= left->box.right;
}

// "№" before a number stays; before a word (or at the end of the line) it was a letter pair the
// classifier ranks second.
void numberSign(const FirstFrameLinePass& pass, LineNode* cell)
{
    const LineNode* next = cell->next;
    if (cell->result.count < 2 || readsDigit(pass, next))
        return;
    const auto startsWord = [&](const LineNode* c) {
        // A cell without candidates starts no word, which lets the test after this lambda look
        // past it for a digit.
        if (c->result.count == 0)
            return false;
        const char16_t ch = pass.module.classCharacter(FirstClass(c));
        return (ch >= u'b' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'А' && ch <= u'я') || ch == u'Ё'
            || ch == u'ё';
    };
    // One cell further on, a digit still keeps the "№" if the cell between starts no word. At the
    // end of the line next is null, so the second candidate is promoted.
    if (next != nullptr && !startsWord(next) && readsDigit(pass, next->next))
        return;
    PromoteCandidate(cell->result, 1);
}

// The joined bitmap of two neighbours; null when memory is short.
std::unique_ptr<uint8_t[]> joined(LineBox& box, const LineNode* a, const LineNode* b)
{
    // A cell without a bitmap also gives null, so callers must take null as "no join" and leave
    // box unused.
    if (a->cellBitmap == nullptr || b->cellBitmap == nullptr)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(BuildMergedCellBitmap(box, a, b));
}

// The cell takes the joined reading of itself and the given cells, which leave the line.
bool joinInto(FirstFrameLinePass& pass, LineNode* cell, std::initializer_list<LineNode*> others, uint8_t weight)
{
    CellReading reading;
    // The merging works on a copy of the node, so the line stays untouched until the joined ink
    // has been read. The other cells must come in line order, because the last one's next cell
    // serves as the right neighbour.
    LineNode current = *cell;
    std::unique_ptr<uint8_t[]> held;
    for (LineNode* other : others) {
        LineBox box {};
        std::unique_ptr<uint8_t[]> bitmap = joined(box, &current, other);
        if (bitmap == nullptr)
            return false;
        // The new bitmap was built from the one held so far, so the old one may go only now. For
        // "0/0" the first round merges ring and slash, the second adds the lower ring.
        held = std::move(bitmap);
        current.box = box;
        current.cellBitmap = held.get();
    }
    reading.box = current.box;
    reading.bitmap = std::move(held);
    const LineNode* after = cell;
    for (const LineNode* other : others)
        after = other;
    if (!pass.read(reading, cell->previous, after->next, pass.italic))
        return false;
    for (LineNode* other : others)
        RemoveComponentNode(pass.area, other);
    FirstFrameLinePass::adopt(cell, reading, weight);
    cell->finalFlag = 1;
    cell->mergeMark = 0;
    return true;
}

// "0/0" in three cells is a percent sign: two small rings, the lower one after the slash.
bool percentSign(FirstFrameLinePass& pass, LineNode* cell, int32_t H)
{
    LineNode* slash = cell->next;
    LineNode* ring = slash != nullptr ? slash->next : nullptr;
    // Both rings must stay under 0.7 of H: with H at 30 a height of 20 passes (200 < 210) and 21
    // fails. The last test wants the second ring wholly below the first.
    if (10 * cell->box.height() >= 7 * H || !reads(pass, slash, U"/") || !reads(pass, ring, U"0Oo")
        || 10 * ring->box.height() >= 7 * H || ring->box.top >= cell->box.bottom)
        return false;
    return joinInto(pass, cell, {slash, ring}, kWeightMerged);
}

// The middle of the blank between the second and third ink runs of the joined cell's middle row;
// -1 without a third run.
int32_t thirdRunGap(const uint8_t* bitmap, int32_t w, int32_t h)
{
    const uint8_t* row = bitmap + static_cast<ptrdiff_t>(h / 2) * w;
    int runs = 0;
    int32_t blankStart = -1;
    for (int32_t x = 0; x < w; ++x) {
        const bool ink = row[x] == 0;
        const bool startsRun = ink && (x == 0 || row[x - 1] != 0);
        // With ink at columns 0-1, 4-5 and 10-11, blankStart is 6 and the third run starts at 10,
        // so the result is (6 + 10 - 1) / 2 = 7.
        if (startsRun && ++runs == 3)
            return (blankStart + x - 1) / 2;
        if (!ink && x > 0 && row[x - 1] == 0 && runs == 2)
            blankStart = x;
    }
    return -1;
}

// σ or c run into the next letter: cut the joined pair at the narrowest place of its middle half.
void recutAtNarrowest(FirstFrameLinePass& pass, LineNode* prev, LineNode* cell)
{
    LineBox box {};
    const std::unique_ptr<uint8_t[]> bitmap = joined(box, prev, cell);
    if (bitmap == nullptr)
        return;
    const int32_t w = box.width();
    const std::vector<int32_t> extents = ColumnExtents(bitmap.get(), w, box.height());
    // Only the middle half is searched, columns 5 to 15 of a width of 20, so a thin outer stroke
    // of either letter cannot draw the cut.
    const int32_t from = w / 4;
    const int32_t to = 3 * w / 4;
    if (from >= to)
        return;
    const auto at = [&](int32_t x) { return extents[static_cast<size_t>(x)]; };
    int32_t narrowest = from;
    for (int32_t x = from; x <= to; ++x) {
        if (at(x) < at(narrowest))
            narrowest = x;
    }
    const int32_t e = at(narrowest);
    // From the narrowest column the valley is followed both ways until the extent grows by 3 or
    // the middle half ends. The cut falls four tenths across it: edges at 10 and 20 give column
    // 14.
    int32_t i = narrowest;
    while (i > from && at(i) < e + 3)
        --i;
    int32_t v = narrowest;
    while (v < to && at(v) < e + 3)
        ++v;
    ResplitMergedPair(pass, prev, cell, bitmap.get(), box, i + 4 * (v - i) / 10);
    if (reads(pass, cell, U"Ί"))
        PromoteOrInsertCandidate(cell->result, pass.tables.classOf(U'ι'));
}

// Two cells read as three letters' strokes ("r" "r" "r" or "r" and "π"): the two first letters are
// cut where the middle row's third stroke starts.
bool recutAtThirdStroke(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, LineNode* third)
{
    LineBox box {};
    std::unique_ptr<uint8_t[]> bitmap = joined(box, cell, next);
    if (bitmap == nullptr)
        return false;
    if (third != nullptr) {
        // A temporary node stands for the merged pair so that the third cell can be joined to it.
        // It borrows the bitmap, which must live until the whole has been built.
        LineNode pair = *cell;
        pair.box = box;
        pair.cellBitmap = bitmap.get();
        LineBox all {};
        std::unique_ptr<uint8_t[]> whole = joined(all, &pair, third);
        if (whole == nullptr)
            return false;
        bitmap = std::move(whole);
        box = all;
    }
    const int32_t c = thirdRunGap(bitmap.get(), box.width(), box.height());
    // The cut must lie beyond a third of the width: at width 30, column 10 is refused and 11
    // accepted. Refusing here, before the third cell is removed, leaves the line as it was.
    if (c < 0 || box.width() >= 3 * c)
        return false;
    // The third cell's ink is already in the joined bitmap and goes to the second cell, so its
    // node leaves before the pieces are read and is not taken as their neighbour.
    if (third != nullptr)
        RemoveComponentNode(pass.area, third);
    ResplitMergedPair(pass, cell, next, bitmap.get(), box, c);
    return true;
}

// The Greek letters the extraction runs together with their neighbour.
bool greekRecuts(FirstFrameLinePass& pass, LineNode* cell)
{
    LineNode* prev = cell->previous;
    LineNode* next = cell->next;
    const uint16_t o = FirstClass(cell);
    const auto is = [&](std::u32string_view set) { return pass.isOneOf(o, set); };
    if (is(U"r")) {
        if (reads(pass, prev, U"σ") && touches(prev, cell)) {
            recutAtNarrowest(pass, prev, cell);
            return true;
        }
        LineNode* next2 = next != nullptr ? next->next : nullptr;
        // A difference of 1 between the inclusive edges means that no blank column parts the two
        // cells.
        if (reads(pass, next, U"r") && next->box.left - cell->box.right <= 1 && reads(pass, next2, U"r")
            && touches(next, next2))
            return recutAtThirdStroke(pass, cell, next, next2);
        if (reads(pass, next, U"π") && touches(cell, next))
            return recutAtThirdStroke(pass, cell, next, nullptr);
        return false;
    }
    if (is(U"π") && reads(pass, prev, U"c(") && touches(prev, cell)) {
        recutAtNarrowest(pass, prev, cell);
        return true;
    }
    // Only a cell about as wide as it is high qualifies: at height 20 a width of 19 passes (200 <
    // 209), 18 does not. The joined pair is then cut in the middle.
    if (is(U"Vvν") && 10 * cell->box.height() < 11 * cell->box.width() && reads(pass, next, U"Γ")
        && touches(cell, next)) {
        LineBox box {};
        const std::unique_ptr<uint8_t[]> bitmap = joined(box, cell, next);
        if (bitmap != nullptr)
            ResplitMergedPair(pass, cell, next, bitmap.get(), box, box.width() / 2);
        return true;
    }
    if (is(U"TΤτ") && reads(pass, next, U"rτ") && touches(cell, next)) {
        const int32_t span = next->box.right - cell->box.left + 1;
        const int32_t height
            = std::max(cell->box.top, next->box.top) - std::min(cell->box.bottom, next->box.bottom) + 1;
        // A pair narrower than 1.3 of its height is read as one letter: at height 20 a span of 25
        // joins (250 < 260), 26 stays two cells. If the joined reading fails, the shape rules
        // still get the cell.
        if (10 * span < 13 * height)
            return joinInto(pass, cell, {next}, kWeightSplit);
    }
    return false;
}

// The Greek rules of a cell's reading between its neighbours; true when one applied.
bool greekReadings(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    LineNode* cell = in.cell;
    CellCandidateBlock& block = cell->result;
    const uint16_t o = FirstClass(cell);
    const auto is = [&](std::u32string_view set) { return pass.isOneOf(o, set); };
    const auto promote = [&](char32_t c, int ratio) { PromoteIfClose(block, pass.tables.classOf(c), ratio); };
    const uint8_t u = in.left;
    const uint8_t r = in.right;
    // A zero beside a full stop, with neither neighbour of a known kind, turns to "O"; an "O" in
    // parentheses or after a digit turns to "0". Whatever fits neither is tried as the first ring
    // of a percent sign.
    if (is(U"O0")) {
        const bool betweenDots
            = u == 0 && r == 0 && (reads(pass, cell->previous, U".") || reads(pass, cell->next, U"."));
        const bool inParens = u == 0 && r == 0 && reads(pass, cell->previous, U"(") && reads(pass, cell->next, U")");
        const bool afterDigit = u == kKindDigit && (r == 0 || r == kKindDigit);
        if (is(U"0") && betweenDots)
            PromoteIfPresent(block, pass.tables.classOf(U'O'));
        else if (is(U"O") && (inParens || afterDigit))
            PromoteIfPresent(block, pass.tables.classOf(U'0'));
        else
            percentSign(pass, cell, in.H);
        // True goes back even when no candidate moved, here and in the two branches below, so
        // these readings never reach the letter-shape rules.
        return true;
    }
    if (is(U"9") || is(U"BΒ")) {
        if (u == kKindLower && r == kKindLower)
            promote(is(U"9") ? U'g' : U'β', 15);
        return true;
    }
    // A digit on one side is enough if the other side has kind 0 or is a digit too; a letter there
    // keeps the Greek reading.
    if (is(U"βό")) {
        if ((r == kKindDigit && (u == 0 || u == kKindDigit)) || (u == kKindDigit && r == 0))
            promote(U'6', 15);
        return true;
    }
    return greekRecuts(pass, cell);
}

} // namespace

void CheckRussianCharContext(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    if (in.cell->result.count == 0)
        return;
    if (pass.is(FirstClass(in.cell), U'№'))
        numberSign(pass, in.cell);
    else
        ApplyLetterShapeRules(pass, in);
}

void CheckGreekCharContext(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    if (in.cell->result.count == 0)
        return;
    if (!greekReadings(pass, in))
        ApplyLetterShapeRules(pass, in);
}
