/*
 * Takes a line's cells through three stages that share the pass object: a first reading, a second
 * reading of doubtful cells, and a clean-up. The first stage stores the measured character size in
 * the pass and its state, which the classifier call then takes its sizes from. The second walks
 * the line word by word, picks classes for each cell whose margin is small, and replaces its
 * candidates only when the new first class qualifies. The last removes nodes from the line and
 * ends with the narrow spaces.
 */
#include "ocr/alpha/frame2/CellPass.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/LineEnds.h"
#include "ocr/alpha/frame2/LineGuides.h"
#include "ocr/alpha/frame2/LineWords.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>
#include <vector>

namespace {

// A class number beyond the module's table counts as outside the set, so the lookup never reads
// past its end.
bool inSet(const SecondFrameLinePass& pass, uint16_t cls, std::u16string_view characters)
{
    const std::u16string_view classes = pass.module.constants().classes;
    return cls < classes.size() && characters.find(classes[cls]) != std::u16string_view::npos;
}

// The classes a doubtful cell is read again over: its own candidates that fit its place when the
// last of them is far behind the first, else every class the line admits that fits it; an
// apostrophe only where it stands higher than a letter beside it.
std::vector<uint16_t> refineClasses(const SecondFrameLinePass& pass, const LineNode* cell)
{
    const CellCandidateBlock& r = cell->result;
    // A position weight of 0 or 1 waives the place test, so such a cell may take a class that does
    // not fit its flags.
    const bool anyPlace = cell->positionWeight == 0 || cell->positionWeight == 1;
    auto fits = [&](uint16_t cls) { return anyPlace || ClassFitsPosition(pass.tables, cls, cell->positionFlags) != 0; };
    std::vector<uint16_t> classes;
    // The last candidate must lie more than 1.2 times as far as the first: with 1000 and 1300 the
    // cell keeps its own list, with 1000 and 1150 it gets the line's whole class list. A single
    // candidate is both first and last, so it also gets the whole list.
    if (12u * r.distances[0] < 10u * r.distances[r.count - 1]) {
        std::copy_if(r.candidates, r.candidates + r.count, std::back_inserter(classes), fits);
    } else {
        for (int32_t cls = 0; cls < pass.tables.classCount; ++cls) {
            const auto c = static_cast<uint16_t>(cls);
            if ((pass.masks[c] & static_cast<uint16_t>(pass.selector)) != 0 && fits(c))
                classes.push_back(c);
        }
    }
    // Rows grow upwards here, so this holds when the cell's lower edge is less than a quarter of
    // the letter's height above the letter's. Beside a letter 40 high, a cell raised by 8 loses
    // the apostrophe class and one raised by 10 keeps it. The last cell of a line is exempt.
    auto belowLetter = [&](const LineNode* n) {
        return n != nullptr && n->spaceFlag == 0 && pass.kindOf(n) % 2 == 1
            && 4 * (cell->box.bottom - n->box.bottom) < n->box.height();
    };
    if (cell->next != nullptr && (belowLetter(cell->next) || belowLetter(cell->previous)))
        std::erase(classes, pass.tables.classOf(U'\''));
    return classes;
}

// Reads the cell again; 0 it stays, 1 read, -1 the classifier failed.
int readAgain(SecondFrameLinePass& pass, LineNode* cell, const std::vector<uint16_t>& classes)
{
    // With fewer than two classes there is nothing to choose between, and the cell keeps its
    // reading.
    if (classes.size() < 2)
        return 0;
    ClassifierCellInput input;
    input.width = static_cast<int16_t>(cell->box.width());
    input.height = static_cast<int16_t>(cell->box.height());
    input.bitmap = cell->cellBitmap;
    NormalisedCharImage grid;
    if (cell->cellBitmap == nullptr || !NormaliseCharImage(input.width, input.height, input.bitmap, grid))
        return 0;
    CharFeatureVector features;
    ComputeCharFeatures(grid, input.width, input.height, features);
    ClassifierContext& refine = pass.context.refine;
    if (MatchClasses(refine, features, classes.data(), static_cast<int32_t>(classes.size())) < 0)
        return -1;
    CellCandidateBlock block;
    block.count = refine.candidateCount;
    for (int i = 0; i < block.count; ++i) {
        block.candidates[i] = refine.candidates[static_cast<size_t>(i)].cls;
        // The matcher's distance is wider than the block's 16 bits, so it is capped; a plain cast
        // could wrap a poor match round to a good one.
        block.distances[i]
            = static_cast<uint16_t>(std::min<uint32_t>(refine.candidates[static_cast<size_t>(i)].distance, UINT16_MAX));
    }
    ApplyLookAlikeRules(pass.tables, grid, input, block, true);
    const SecondFrameConstants& module = pass.module.constants();
    const uint16_t before = pass.firstClass(cell);
    // The new block is taken whole or dropped whole: when the first class is unchanged, or neither
    // set allows the change, the old distances stay too. The result is 1 in either case.
    if (block.count > 0 && block.candidates[0] != before
        && (inSet(pass, before, module.replaceableFirst) || inSet(pass, block.candidates[0], module.preferredNew))) {
        ClearCandidateSlots(block);
        cell->result = block;
    }
    return 1;
}

// The nearest letter (small or capital, not the first class) on one side of the cell.
const LineNode* nearestLetter(const SecondFrameLinePass& pass, const LineNode* n, bool forward)
{
    for (const LineNode* c = forward ? n->next : n->previous; c != nullptr; c = forward ? c->next : c->previous) {
        if (c->spaceFlag == 0 && pass.kindOf(c) % 2 == 1 && pass.firstClass(c) != 0)
            return c;
    }
    return nullptr;
}

// An apostrophe that no letter beside it carries: too far from both, or not higher than a
// neighbour that is no tall letter.
bool strayApostrophe(const SecondFrameLinePass& pass, const LineNode* q, int32_t Hc, int32_t D)
{
    const LineNode* p = q->previous;
    const LineNode* n = q->next;
    const bool pCell = p != nullptr && p->spaceFlag == 0;
    const bool nCell = n != nullptr && n->spaceFlag == 0;
    if (!pCell && !nCell)
        return true;
    // A neighbour carries the apostrophe in any of three ways: it is a letter with flag 0x4, the
    // mark's top is more than Hc / 16 above its own, or it reads as an apostrophe itself, as in a
    // doubled mark. With Hc 32 the mark must top it by 3 rows.
    auto carriedBy = [&](const LineNode* m) {
        return ((m->positionFlags & 0x4) != 0 && pass.kindOf(m) % 2 == 1) || q->box.top > m->box.top + Hc / 16
            || pass.reads(m, U'\'');
    };
    if (p != nullptr && ((pCell && !carriedBy(p)) || q->box.top < p->box.top - Hc / 16))
        return true;
    if (n != nullptr && ((nCell && !carriedBy(n)) || (q->box.top < n->box.top - Hc / 16 && pass.firstClass(n) != 0)))
        return true;
    // Distance condemns the mark only when letters exist on both sides and both are further than
    // D; one near letter, or a side without letters, keeps it.
    const LineNode* left = nearestLetter(pass, q, false);
    const LineNode* right = nearestLetter(pass, q, true);
    return left != nullptr && right != nullptr && q->box.left - left->box.right > D
        && right->box.left - q->box.right > D;
}

} // namespace

void ClearCandidateSlots(CellCandidateBlock& block)
{
    std::fill(block.distances + block.count, block.distances + kMaxCandidates, kNoCandidateDistance);
}

void ClassifyLineCells(SecondFrameLinePass& pass, LineNode* textLine)
{
    ::ClassifyLineCells(
        pass.state, textLine, pass.area, pass.state.charWidth, pass.state.charHeight, pass.masks, pass.selector);
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        ClearCandidateSlots(c->result);
}

// The sizes must be in the pass state before the cells are read, because ClassifyLineCells passes
// them on from there.
void MeasureAndClassifyLineCells(SecondFrameLinePass& pass, LineNode* textLine)
{
    uint16_t w = 0;
    uint16_t h = 0;
    pass.wide = MeasureLineCharSize(textLine, w, h);
    pass.Wc = w;
    pass.Hc = h;
    pass.state.charWidth = w;
    pass.state.charHeight = h;
    ClassifyLineCells(pass, textLine);
}

bool RefineCellsInContext(SecondFrameLinePass& pass, LineNode* textLine)
{
    // Starting at the first cell makes the loop fetch a word at once. After that the word test
    // runs only on reaching the node behind the last word, so its verdict rests on the readings
    // from before that word's cells were read again.
    const LineNode* wordEnd = textLine->firstChild;
    bool isWord = false;
    for (LineNode* cell = textLine->firstChild; cell != nullptr;) {
        LineNode* next = cell->next;
        if (cell == wordEnd) {
            const EnglishWordText word = NextWordText(pass, cell, pass.italic);
            wordEnd = word.after;
            isWord = CheckEnglishWord(pass, word.text) == 1;
        }
        if (cell->spaceFlag != 0) {
            cell = next;
            continue;
        }
        const uint16_t first = pass.firstClass(cell);
        const bool sign = pass.kindOf(cell) == kKindSymbol && !pass.is(first, U'/');
        // A cell in an accepted word needs less margin, unless it is a sign other than a slash: a
        // margin of 110 is read again in an unknown word and left alone in a known one.
        if (LookAlikeMargin(pass.tables, cell->result) < (!isWord || sign ? 120u : 100u)) {
            if (readAgain(pass, cell, refineClasses(pass, cell)) < 0)
                return false;
        }
        if (cell->result.count == 0)
            RemoveComponentNode(pass.area, cell);
        cell = next;
    }
    return true;
}

// The order matters: the ends are trimmed first, which may empty the line, then stray marks go,
// and the spaces are judged last among the neighbours that remain.
void TrimLineAndStrayMarks(SecondFrameLinePass& pass, LineNode* textLine, int32_t Hc)
{
    TrimDoubtfulLineEnds(pass.area, textLine, [&](const LineNode* n) {
        return LineEndCell {
            n->contextMark == 0 || n->positionWeight == 1, pass.kindOf(n) == kKindSymbol, pass.reads(n, U'-')};
    });
    if (textLine->firstChild == nullptr)
        return;
    // The first cell's width serves as the distance limit for apostrophes along the whole line,
    // and it is taken before the loop because that cell may itself be removed.
    const int32_t D = textLine->firstChild->box.right - textLine->firstChild->box.left;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        const bool loneSpace = c->spaceFlag != 0 && c->previous == nullptr;
        if (loneSpace || (pass.reads(c, U'\'') && strayApostrophe(pass, c, Hc, D)))
            RemoveComponentNode(pass.area, c);
        c = next;
    }
    RemoveFalseSpaces(pass.area, textLine, pass.tables, static_cast<uint16_t>(Hc), SignSpaceRule::BetweenSigns);
}
