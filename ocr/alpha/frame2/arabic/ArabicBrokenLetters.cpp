#include "ocr/alpha/frame2/arabic/ArabicBrokenLetters.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/arabic/ArabicBodyMerges.h"
#include "ocr/alpha/frame2/arabic/ArabicCandidateMoves.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <algorithm>

namespace {

bool loneBarePiece(const LineNode* p)
{
    return p->arabic.pieceCount == 1 && p->arabic.markCount == 0;
}

// Final alef run apart from its lam: the lam's final piece, the alef's medial one after it.
bool isBrokenLamAlef(const LineNode* n, const LineNode* x)
{
    const ArabicComponentFields& a = n->arabic;
    const ArabicComponentFields& b = x->arabic;
    return a.form == kArabicFinal && b.form == kArabicMedial && b.ownLeft - a.ownRight <= 2 && a.aspectClass != 0
        && b.aspectClass == 2 && a.extentCode == 2 && b.extentCode == 2 && a.columnsFlag != 0 && a.rowsFlag == 0
        && b.markCount == 0 && ArabicWidth(n) > ArabicWidth(x);
}

// The loop after a bowl: no taller, over its letter height and stroke, than 10/12 of its width.
bool isLoopAfter(const LineNode* n, const LineNode* x, const ArabicStageMeasures& m)
{
    return loneBarePiece(x) && x->arabic.loopFlag != 0 && x->box.left - n->box.right < 2
        && (ArabicHeight(x) - (m.markHeight + m.stroke)) * 12 <= ArabicWidth(x) * 10;
}

bool isBrokenFinalBowl(const LineNode* n, const LineNode* x, const ArabicStageMeasures& m)
{
    if (n->arabic.form != kArabicFinal || n->arabic.descenderShape != 1 || !loneBarePiece(n) || !isLoopAfter(n, x, m))
        return false;
    // Widths within half of each other, as a 16.16 ratio.
    const int64_t wn = ArabicWidth(n), wx = ArabicWidth(x);
    return (std::max(wn, wx) * 65536 / std::min(wn, wx)) * 10 < 983040;
}

bool isBrokenInitialBowl(const LineNode* n, const LineNode* x, const ArabicStageMeasures& m)
{
    const int32_t wn = ArabicWidth(n), wx = ArabicWidth(x);
    return n->arabic.form == kArabicMedial && n->arabic.aspectClass == 1 && loneBarePiece(n) && isLoopAfter(n, x, m)
        && ArabicHeight(n) <= ArabicHeight(x) - m.markHeight && 15 * wn < 10 * wx && wx < 8 * wn;
}

// The highest row of the loop's ink in its second column (its bottom row when there is none): low
// in a dad's loop, high under a sheen's teeth.
int32_t loopColumnTop(const LineNode* x, const LabelMap& labels)
{
    const int32_t column = x->box.left + 1;
    int32_t y = x->box.top;
    if (column < 0 || column >= labels.width)
        return x->box.bottom;
    while (y > x->box.bottom && (y >= labels.height || labels.at(column, y) != x->labelId))
        --y;
    return y;
}

// Takes x into n as one piece: their cells joined, x's ink and marks given to n.
bool joinPieces(LineWorkArea& area, LabelMap& labels, LineNode* n, LineNode* x)
{
    if (n->cellBitmap == nullptr || x->cellBitmap == nullptr)
        return false;
    LineBox cell;
    uint8_t* joined = BuildMergedCellBitmap(cell, n, x);
    if (joined == nullptr)
        return false;
    ArabicComponentFields& f = n->arabic;
    f.ownLeft = std::min(f.ownLeft, x->arabic.ownLeft);
    f.ownRight = std::max(f.ownRight, x->arabic.ownRight);
    f.ownTop = std::max(f.ownTop, x->arabic.ownTop);
    f.ownBottom = std::min(f.ownBottom, x->arabic.ownBottom);
    MergeTwoArabicPieces(area, labels, n, x);
    FreeCellBitmap(n);
    n->cellBitmap = joined;
    n->box = cell;
    f.pieceCount = 1;
    SetArabicNodeOpen(n, false);
    return true;
}

} // namespace

void MergeBrokenLetters(LineWorkArea& area, LineNode* textLine, LabelMap& labels, const ArabicStageMeasures& measures)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        LineNode* x = n->next;
        if (!IsArabicPiece(n) || n->result.count == 0 || x == nullptr || !IsArabicPiece(x))
            continue;
        if (isBrokenLamAlef(n, x)) {
            if (!joinPieces(area, labels, n, x))
                continue;
            const bool one = n->arabic.markCount == 1;
            SetArabicNodeReading(n, !one ? u'\uFEFC' : (n->arabic.markSide == 0 ? u'\uFEF8' : u'\uFEFA'));
            continue;
        }
        const bool isolated = isBrokenFinalBowl(n, x, measures);
        if (!isolated && !isBrokenInitialBowl(n, x, measures))
            continue;
        const bool dad = loopColumnTop(x, labels) < n->box.top + measures.markHeight / 2;
        if (joinPieces(area, labels, n, x))
            SetArabicNodeReading(n, isolated ? (dad ? u'\uFEBD' : u'\uFEB5') : (dad ? u'\uFEBF' : u'\uFEB7'));
    }
}
