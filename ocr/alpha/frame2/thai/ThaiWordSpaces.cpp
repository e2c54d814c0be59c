/*
 * Places space nodes in a Thai line by comparing the gap before each cell with two limits taken
 * from the line's own gaps. Small and middle gap means set the limits; gaps between them are
 * decided by the shapes and readings of the cells on both sides. The walk goes from left to right
 * and carries the right edge reached, the cells counted since the last space and that space
 * itself, which a later insertion may remove again.
 */
#include "ocr/alpha/frame2/thai/ThaiWordSpaces.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/WordSpaces.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"

#include <algorithm>

namespace {

constexpr uint16_t kClassSeven = 59;
constexpr uint16_t kClassSaraE = 149; // U+0E40
constexpr uint16_t kClassJ = 35;
constexpr uint16_t kClassApostrophe = 84;
constexpr uint16_t kClassComma = 87;

uint16_t classOf(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

// A bar-like cell (narrower and taller than a glyph) that reads as a bare bar, a seven, sara e or,
// on a slanted line, a slim "J".
bool isBar(const LineNode* node, int32_t W, bool slanted)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    if (w >= W || h <= W)
        return false;
    const uint16_t cls = classOf(node);
    // The three classes must also be over three times as tall as wide: a width of 8 needs a height
    // of 25 or more.
    return ThaiNarrowSignValue(cls) == 2
        || ((cls == kClassSeven || cls == kClassSaraE || (slanted && cls == kClassJ)) && h > 3 * w);
}

} // namespace

ThaiSpaceThresholds ThaiSpaceThresholdsOf(const LineNode* textLine, int32_t W)
{
    const LineGaps gaps = MeasureLineGaps(textLine);
    ThaiSpaceThresholds t;
    t.meanGap = gaps.mean;
    const int32_t base = ScaledMeanGap(gaps.mean, W, {17, 10, 5, 3, 10});
    t.noSpace = t.space = base;
    const GapMeans means = MeanGapSizes(gaps, base, 3 * W, W);
    const int32_t A = means.small;
    const int32_t B = means.middle;
    // Without both a small and a middle group the limits stay equal, so no gap falls between them.
    if (A == 0 || B == 0)
        return t;
    const int32_t M = (A + B) / 2;
    // The midpoint of the two means is held between 2.2 and 3 times the small one. With A = 4, B =
    // 16 gives 10, B = 8 gives 8 and B = 30 gives 12.
    t.noSpace = M > 3 * A ? 3 * A : (10 * M < 22 * A ? 22 * A / 10 : M);
    const int32_t Y = means.middleCount >= 2 ? (A + 2 * B) / 3 + 1 : 3 * A;
    // With A = 4, B = 16, two middle gaps and W = 20, Y is 13 and stays 13, within 8 to 16. A Y
    // below half of W is replaced by W / 2.
    t.space = 2 * Y < W ? W / 2 : std::clamp(Y, 2 * A, 4 * A);
    return t;
}

bool InsertThaiSpaces(LineNode* textLine, LineWorkArea& area, int32_t W, bool slanted, int32_t& noSpaceOut)
{
    const ThaiSpaceThresholds t = ThaiSpaceThresholdsOf(textLine, W);
    noSpaceOut = t.noSpace;
    const int32_t v = t.noSpace;
    const int32_t u = t.space;
    int32_t run = 0;
    int32_t narrow = 0;
    int32_t rightmost = INT32_MIN;
    LineNode* lastSpace = nullptr;
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        LineNode* p = n->previous;
        const auto isDot = [](const LineNode* x) { return x != nullptr && classOf(x) == kThaiClassFullStop; };
        // An ellipsis takes no spaces of its own.
        if (isDot(n) && isDot(n->next) && isDot(n->next->next) && n->next->next->next != nullptr) {
            n = n->next->next;
            rightmost = std::max<int32_t>(rightmost, n->box.right);
            run = 0;
            narrow = 0;
            continue;
        }
        ++run;
        narrow += ThaiNarrowSignValue(classOf(n)) != 0 ? 1 : 0;
        // The gap starts at the furthest right edge so far, not at the previous cell's, so a cell
        // that overhangs its successor hides no ink. The first cell takes 0 without using
        // INT32_MIN in the subtraction.
        const int32_t gap = p == nullptr ? 0 : std::max(0, n->box.left - rightmost);
        rightmost = std::max<int32_t>(rightmost, n->box.right);
        if (p == nullptr)
            continue;
        const bool yamok = classOf(n) == kThaiClassMaiYamok;
        bool insert = false;
        if (gap <= v) {
            // With a mean gap of 5, mai yamok needs a gap of 10 or more, and must end the line or
            // have a gap above u after it.
            insert = yamok && 10 * gap > 18 * t.meanGap && (n->next == nullptr || n->next->box.left - n->box.right > u);
        } else if (gap > u) {
            insert = true;
        } else {
            // A bar beside a narrow sign gets no space at this width, nor does one beside a badly
            // read cell when narrow signs make up about half of the run.
            const bool lp = isBar(p, W, slanted)
                && (ThaiNarrowSignValue(classOf(n)) != 0 || (n->result.distances[0] >= 1901 && run / 2 <= narrow));
            const bool rn = isBar(n, W, slanted)
                && (ThaiNarrowSignValue(classOf(p)) != 0 || (p->result.distances[0] >= 2101 && run / 2 <= narrow));
            // A single cell since the last space needs a gap wider than that space.
            const bool weighed = !lp && !rn && (run >= 2 || (lastSpace != nullptr && lastSpace->box.width() < gap));
            if (weighed && (n->next != nullptr || yamok)) {
                const uint16_t pc = classOf(p);
                const bool lowSign = pc == kClassApostrophe || pc == kClassComma || pc == kThaiClassFullStop;
                // With u = 20 and W = 20 the gap must be at least 12, and after a low sign that
                // sign must be at least 14 high.
                insert = 10 * gap >= 6 * u && (!lowSign || 10 * p->box.height() >= 7 * W);
            }
        }
        if (!insert || p->spaceFlag != 0)
            continue;
        LineNode* space = InsertSpaceNode(area, textLine, p, n);
        if (space == nullptr)
            return false;
        space->positionFlags = n->positionFlags;
        MakeSpaceNode(space);
        // When one cell stands between two spaces and the earlier space is no wider than u, that
        // space goes and the cell joins the text on its left.
        if (run < 2 && lastSpace != nullptr && lastSpace->box.width() <= u && classOf(p) != kThaiClassMaiYamok)
            RemoveComponentNode(area, lastSpace);
        lastSpace = space;
        run = 0;
        narrow = 0;
    }
    return true;
}
