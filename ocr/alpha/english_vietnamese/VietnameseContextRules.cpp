#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

namespace {

bool reads(const FirstFrameLinePass& pass, const LineNode* cell, char32_t c)
{
    return cell != nullptr && !IsSpaceCell(cell) && pass.is(FirstClass(cell), c);
}

uint8_t kindOf(const FirstFrameLinePass& pass, const LineNode* cell)
{
    const uint16_t cls = FirstClass(cell);
    return cls < pass.tables.kinds.size() && !IsSpaceCell(cell) ? pass.tables.kinds[cls] : 0;
}

// An "e" or "E" right after a "T" or "t": the cell after it is the last letter of "Tel".
bool afterTe(const FirstFrameLinePass& pass, const LineNode* previous)
{
    return (reads(pass, previous, U'e') || reads(pass, previous, U'E'))
        && (reads(pass, previous->previous, U'T') || reads(pass, previous->previous, U't'));
}

// An apostrophe low in the line before a letter is the top of an "r", else an "I" whose foot the
// line lost.
void lowApostrophe(FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous)
{
    const LineNode* textLine = FirstTextLine(pass.area);
    if (cell->next == nullptr || textLine == nullptr
        || 2 * cell->box.bottom >= textLine->box.top + textLine->box.bottom)
        return;
    if (!IsLetterKind(FindNeighbourKinds(pass, cell, previous, cell->next).right))
        return;
    if (PromoteIfPresent(cell->result, pass.tables.classOf(U'r')) == 0)
        cell->result.candidates[0] = pass.tables.classOf(U'I');
}

// A "/" ends "Tel/" as its "l", and one standing tall after a space is an "l".
void slashAsStroke(FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous)
{
    const LineNode* next = cell->next;
    if (pass.italic
        || (afterTe(pass, previous)
            && (next == nullptr || IsSpaceCell(next)
                || !IsLetterKind(FindNeighbourKinds(pass, cell, previous, next).right)))) {
        ReadStrokeSlash(pass, cell, previous);
        return;
    }
    if (2 * cell->box.width() < cell->box.height() && previous != nullptr && IsSpaceCell(previous))
        PromoteIfPresent(cell->result, pass.tables.classOf(U'l'));
}

// The second walk: a capital of the O or U family read inside a word of small letters is its small
// letter when the classifier offered it.
void lowerCapitalVowels(FirstFrameLinePass& pass, LineNode* textLine)
{
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        const LineNode* previous = cell->previous;
        const LineNode* next = cell->next;
        if (IsSpaceCell(cell) || cell->result.count == 0 || previous == nullptr || next == nullptr)
            continue;
        const uint16_t first = FirstClass(cell);
        const int family = VietnameseVowelFamily(first);
        if (family != 1 && family != 3)
            continue;
        const int at = CandidatePosition(cell->result, pass.context.counterpart(first));
        if (at <= 0)
            continue;
        const NeighbourKinds k = FindNeighbourKinds(pass, cell, previous, next);
        const auto ofFamily
            = [](const LineNode* c) { return !IsSpaceCell(c) && VietnameseVowelFamily(FirstClass(c)) != 0; };
        // After a capital ("MƠ", "ĐỐ") neither the word's end nor another vowel of the family
        // ("MƠỖN" whose space was lost) says anything of its case: a small letter must follow.
        const bool rightAllows = kindOf(pass, previous) == kKindUpper
            ? k.right == kKindLower || kindOf(pass, next) == kKindLower
            : k.right != kKindUpper || ofFamily(next);
        const bool leftAllows = k.left == kKindLower || ofFamily(previous)
            || (!IsSpaceCell(previous) && pass.isOneOf(FirstClass(previous), U"ĐlhdđDM"));
        if (rightAllows && leftAllows)
            PromoteCandidate(cell->result, at);
    }
}

} // namespace

bool ApplyVietnameseSignRule(FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous, bool& again)
{
    again = false;
    const uint16_t first = FirstClass(cell);
    if (pass.is(first, U'\'')) {
        lowApostrophe(pass, cell, previous);
        return true;
    }
    if (pass.is(first, U'/')) {
        slashAsStroke(pass, cell, previous);
        return true;
    }
    return false;
}

void ApplyVietnameseContextRules(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass)
{
    RunContextPass(pass, H, W, laterPass);
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine != nullptr)
        lowerCapitalVowels(pass, textLine);
}

bool MergeVietnameseCellsIfBetter(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view allowed, bool force, bool requireF)
{
    return MergeCellsIfRead(pass, cell, next, H, W, allowed, {.force = force, .requireF = requireF, .closePair = true});
}
