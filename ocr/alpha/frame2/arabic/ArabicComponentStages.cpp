/*
 * Sorts one text line's components into letter bodies (role 1) and marks (role 0), then derives
 * from those roles the stroke width, the spaces between bodies and the typical mark size. The
 * roles have to be settled first, because the other three passes choose their components by them.
 * Children must run from left to right, since the scans compare each one only with the last body
 * kept. Rows count upward, so a box's top is its larger row, and both edges belong to the box.
 */
#include "ocr/alpha/frame2/arabic/ArabicComponentStages.h"

#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>
#include <vector>

namespace {

int32_t heightOf(const LineNode* n)
{
    return n->box.top - n->box.bottom + 1;
}

int32_t widthOf(const LineNode* n)
{
    return n->box.right - n->box.left + 1;
}

// The next child from n on (n included) of role 0 that is no space.
LineNode* markFrom(LineNode* n)
{
    while (n != nullptr && n->arabic.role != 0)
        n = n->next;
    return n;
}

// 16.16 ratios in 64 bits: a line 600 rows high would overflow 32.
int64_t fixed(int64_t v)
{
    // A mean height of 600 rows is 39,321,600 in this form; times 55, as the mark threshold needs,
    // it is 2,162,688,000, past the signed 32-bit limit of 2,147,483,647.
    return v * 65536;
}

// Walks two cursors rightward together, p over the bodies and s over the marks not yet decided, so
// each mark is settled against the first body that it does not lie past. On a line without a body
// the closing loop turns every child into one.
void promoteLoneMarks(LineNode* first, int64_t meanHeight)
{
    LineNode* s = markFrom(first);
    for (LineNode* p = first; p != nullptr; p = p->next) {
        if (p->arabic.role != 1)
            continue;
        // A mark 10 columns wide at column 20 stands alone before a body starting at 25 (5 >= 5)
        // but belongs to one starting at 24.
        while (s != nullptr && p->box.left - s->box.left >= widthOf(s) / 2 && fixed(heightOf(s)) < meanHeight) {
            s->arabic.role = 1;
            s = markFrom(s->next);
        }
        // The body's right column is its own: a dot starting there lies over it (a teh's second).
        if (s != nullptr && s->box.left <= p->box.right) {
            const int16_t right = p->box.right;
            do
                s = markFrom(s->next);
            while (s != nullptr && s->box.left <= right);
        }
    }
    // What lies past the last body (a full stop, a closing mark) reads on its own.
    for (; s != nullptr; s = s->next)
        s->arabic.role = 1;
}

// Compares each body with prev, the body reaching furthest right so far, and demotes at most one
// of the two. Where no case below applies, both stay bodies even though they overlap.
void demoteOverlappingBodies(LineNode* first, int64_t meanHeight)
{
    LineNode* prev = nullptr;
    for (LineNode* p = first; p != nullptr; p = p->next) {
        if (p->arabic.role != 1)
            continue;
        // Sharing just the edge column is no overlap: with prev ending at 30, a body starting at
        // 30 becomes the new prev untested.
        if (prev == nullptr || p->box.left >= prev->box.right) {
            prev = p;
            continue;
        }
        const int32_t overlap = prev->box.right - p->box.left;
        const int32_t narrower = std::min(widthOf(p), widthOf(prev));
        const int32_t hp = heightOf(p), hq = heightOf(prev), wp = widthOf(p);
        if (overlap >= narrower / 2) {
            if (hp > hq) {
                // A low prev gives way to a higher body only if it is wider than half its height,
                // so an upright stroke survives: 20 rows high, it stays at 10 columns and goes at
                // 11.
                if (fixed(hq) < meanHeight && 2 * widthOf(prev) > hq)
                    prev->arabic.role = 0;
            } else if (fixed(hp) < meanHeight) {
                p->arabic.role = 0;
                continue;
            } else if (hp > 4 * wp && prev->box.bottom > p->box.top) {
                // Here p is a thin upright of at least mean height lying wholly below prev, so
                // prev is the one that yields.
                prev->arabic.role = 0;
            } else if (p->box.left >= prev->box.left && p->box.right <= prev->box.right
                && (p->box.bottom >= prev->box.top || hp <= hq / 2)) {
                // Within prev's columns, p goes if it sits at or above prev's top or has at most
                // half its height: under a prev of 40 rows, 20 goes and 21 needs the first
                // condition.
                p->arabic.role = 0;
                continue;
            } else if (10 * hp > 25 * wp && p->box.left < prev->box.left + 5 && p->box.right <= prev->box.right) {
                // More than 2.5 times as high as wide, such as 30 rows by 11 columns, and starting
                // less than 5 columns from prev's left edge.
                p->arabic.role = 0;
                continue;
            }
        }
        // A body ending inside prev does not replace it; otherwise later children would be tested
        // against the shorter reach and miss their overlap with the longer one.
        if (p->arabic.role == 1 && p->box.right > prev->box.right)
            prev = p;
    }
}

// The first row from `from` toward `to` (inclusive, either way) holding the label in column x; 0
// when none does.
int16_t firstLabelledRow(const LabelMap& labels, int32_t label, int32_t x, int32_t from, int32_t to)
{
    const int32_t step = from <= to ? 1 : -1;
    // The end is tested after the row is read, so `to` itself is examined and a range of one row
    // works. Only rows are checked against the map, so x must already be one of its columns.
    for (int32_t y = from;; y += step) {
        if (y >= 0 && y < labels.height && labels.at(x, y) == label)
            return static_cast<int16_t>(y);
        if (y == to)
            return 0;
    }
}

LineNode* insertSpace(LineWorkArea& area, LineNode* textLine, LineNode* before, LineBox box)
{
    box.top = std::max(box.top, box.bottom);
    box.left = std::min(box.left, box.right);
    LineNode* space = InsertComponentNode(area, textLine, before->previous, before, box, 0);
    if (space != nullptr) {
        // Role 0 keeps the new node out of the passes that look for bodies.
        space->arabic.role = 0;
        MakeSpaceNode(space);
    }
    return space;
}

} // namespace

void ClassifyArabicComponentRoles(LineNode* textLine)
{
    LineNode* first = textLine->firstChild;
    int64_t sum = 0, n = 0;
    for (const LineNode* c = first; c != nullptr; c = c->next) {
        sum += heightOf(c);
        ++n;
    }
    // An empty line then gets a mean of 0 instead of a division by zero.
    n = std::max<int64_t>(n, 1);
    // Whole part and remainder are scaled apart: heights summing to 100 over 3 components give 33
    // * 65536 + 21845 = 2184533.
    const int64_t meanHeight = fixed(sum / n) + fixed(sum % n) / n;
    const int64_t markHeight = meanHeight * 55 / 100;
    // With a mean of 40 rows a mark is lower than 22 rows and narrower than 80 columns, so a flat
    // stroke 10 high and 90 wide starts out as a body.
    for (LineNode* c = first; c != nullptr; c = c->next)
        c->arabic.role = fixed(heightOf(c)) < markHeight && fixed(widthOf(c)) < 2 * meanHeight ? 0 : 1;
    // Promotion comes before demotion, so a mark just raised to a body still faces the overlap
    // test.
    promoteLoneMarks(first, meanHeight);
    demoteOverlappingBodies(first, meanHeight);
}

int32_t MeasureArabicStrokeWidth(LineNode* textLine, const LabelMap& labels)
{
    const int32_t lineHeight = heightOf(textLine);
    // The search at the end starts by reading counts[1], which needs two rows. This exit also
    // leaves the profiles unfilled.
    if (lineHeight <= 1)
        return 0;
    std::vector<int32_t> counts(static_cast<size_t>(lineHeight), 0);
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (p->arabic.role != 1)
            continue;
        const int32_t w = widthOf(p), h = heightOf(p);
        ArabicComponentFields& f = p->arabic;
        f.topProfile.assign(static_cast<size_t>(w), 0);
        f.bottomProfile.assign(static_cast<size_t>(w), 0);
        for (int32_t i = 0; i < w; ++i) {
            const int32_t x = p->box.left + i;
            f.topProfile[static_cast<size_t>(i)] = firstLabelledRow(labels, p->labelId, x, p->box.top, p->box.bottom);
            f.bottomProfile[static_cast<size_t>(i)]
                = firstLabelledRow(labels, p->labelId, x, p->box.bottom, p->box.top);
        }
        // Only a body wider than high lays its joins along the baseline; its low, thin columns are
        // the pen's own width.
        if (10 * w <= 7 * h)
            continue;
        // Narrow bodies have their profiles stored by now but cast no vote: at 40 rows high, 28
        // columns are too few and 29 are enough.
        for (int32_t i = 0; i < w; ++i) {
            const int32_t top = f.topProfile[static_cast<size_t>(i)], bottom = f.bottomProfile[static_cast<size_t>(i)];
            const int32_t t = top - bottom + 1;
            // In a body 40 rows high a column votes if its top is at most 38 rows above the box's
            // bottom or its lower end at most 30, and it is thinner than 20. Ink from 32 to 39 is
            // left out as lying wholly at the top. The last test keeps t inside the histogram.
            if ((top - p->box.bottom <= h * 95 / 100 || bottom - p->box.bottom <= h * 75 / 100) && t < h / 2 && t >= 0
                && t < lineHeight)
                ++counts[static_cast<size_t>(t)];
        }
    }
    int32_t stroke = 1;
    for (int32_t i = 1; i < lineHeight; ++i)
        if (counts[static_cast<size_t>(i)] >= counts[static_cast<size_t>(stroke)])
            stroke = i;
    return stroke;
}

// New nodes go in before p, so the walk never meets them. On failure the spaces already inserted
// stay in the line.
bool InsertArabicGapSpaces(LineWorkArea& area, LineNode* textLine)
{
    LineNode* prev = nullptr;
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (p->arabic.role != 1 || p->spaceFlag != 0)
            continue;
        if (prev != nullptr) {
            // With prev ending at 30, a body starting at 36 gets a space from 30 to 36. One
            // starting at 30 or earlier gets a space only if it ends at 36 or later.
            if (p->box.left > prev->box.right) {
                if (insertSpace(area, textLine, p, {prev->box.right, p->box.top, p->box.left, p->box.bottom})
                    == nullptr)
                    return false;
            } else if (p->box.right > prev->box.right + 5) {
                // Overlapping words still part: a space of no width keeps them apart.
                if (insertSpace(area, textLine, p, {prev->box.right, p->box.top, prev->box.right, p->box.bottom})
                    == nullptr)
                    return false;
            }
        }
        if (prev == nullptr || p->box.right > prev->box.right)
            prev = p;
    }
    return true;
}

// Averages twice: the first mean over all marks serves to find the outliers, the second is taken
// over what remains. If nothing remains, the first mean stands.
ArabicMarkSize MeasureArabicMarkSize(const LineNode* textLine, int32_t stroke)
{
    int64_t sumW = 0, sumH = 0, n = 0;
    const auto isMark = [](const LineNode* c) { return c->arabic.role == 0 && c->spaceFlag == 0; };
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (!isMark(c))
            continue;
        sumW += widthOf(c);
        sumH += heightOf(c);
        ++n;
    }
    if (n == 0)
        return {stroke, stroke};
    const int64_t meanW = fixed(sumW) / n, meanH = fixed(sumH) / n;
    int64_t keptW = 0, keptH = 0, kept = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (!isMark(c))
            continue;
        const int64_t w = widthOf(c), h = heightOf(c);
        const int64_t longer = std::max(w, h), shorter = std::max<int64_t>(std::min(w, h), 1);
        // Around a mean of 10 by 10, sides from 4 to 20 pass; of those, 14 by 10 is kept and 15 by
        // 10 is dropped as too long.
        const bool outlier = fixed(w) > 2 * meanW || fixed(h) > 2 * meanH || 100 * fixed(w) < 40 * meanW
            || 100 * fixed(h) < 40 * meanH || 10 * (fixed(longer) / shorter) > fixed(14);
        if (outlier)
            continue;
        keptW += w;
        keptH += h;
        ++kept;
    }
    ArabicMarkSize size = kept > 0
        ? ArabicMarkSize {static_cast<int32_t>(keptW / kept), static_cast<int32_t>(keptH / kept)}
        : ArabicMarkSize {static_cast<int32_t>(sumW / n), static_cast<int32_t>(sumH / n)};
    if (13 * size.height < 10 * size.width)
        size.width = size.height;
    const bool enough = n > 2 && kept > 2;
    // With a stroke of 4 and too few marks, a mean of 6 by 6 falls back to 4 by 4, while 5 by 6
    // stands because both sides must reach 6.
    if (!enough && 10 * size.width >= 15 * stroke && 10 * size.height >= 15 * stroke)
        size = {stroke, stroke};
    // A dot is drawn by the pen: in small print the threshold wears it down to a pixel or two, and
    // the distances measured in marks would throw it away from its own letter.
    return {std::max(size.width, stroke), std::max(size.height, stroke)};
}
