/*
 * Walks the text line once and re-reads small signs from their box and their letter's mean
 * baseline, which must have been measured beforehand. The checks form one chain, so a cell takes
 * at most one change. Coordinates grow upward: a smaller bottom lies lower.
 */
#include "ocr/alpha/frame2/arabic/ArabicPunctuation.h"

#include "ocr/alpha/frame2/arabic/ArabicCandidateMoves.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

namespace {

bool isClassOf(uint16_t cls, char16_t code)
{
    return cls == CodeToArabicClass(code);
}

// A zero's look-alikes: the hyphen when the cell lies flat, the full stop when it sits low.
void settleZero(LineNode* n)
{
    // A width above 1.5 heights in whole numbers: 16 by 10 gives 160 > 150 and is flat, 15 by 10
    // is not.
    const bool flat = 10 * ArabicWidth(n) > 15 * ArabicHeight(n);
    const bool low = n->box.bottom < n->arabic.meanBaseline;
    if (SwapArabicCandidateToFront(
            n, 2, 3, [&](uint16_t cls) { return (flat && isClassOf(cls, u'-')) || (low && isClassOf(cls, u'.')); }))
        SetArabicNodeOpen(n, false);
}

} // namespace

void FixPunctuationByPosition(LineNode* textLine, int32_t stroke)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (!IsArabicPiece(n) || n->result.count == 0)
            continue;
        const uint16_t cls = n->result.candidates[0];
        const int32_t base = n->arabic.meanBaseline;
        // Zero means that no class was forced.
        if (n->arabic.forcedClass != 0) {
            n->result.candidates[0] = static_cast<uint16_t>(n->arabic.forcedClass);
            SetArabicNodeOpen(n, false);
        } else if (isClassOf(cls, u'\u0660')) {
            settleZero(n);
        } else if ((isClassOf(cls, u'\'') && n->box.bottom < base + stroke)
            || (isClassOf(cls, u'*') && n->box.top < base + stroke)) {
            SetArabicNodeReading(n, u'.');
        } else if (isClassOf(cls, u'_') && n->box.bottom > base) {
            SetArabicNodeReading(n, u'-');
        }
    }
}
