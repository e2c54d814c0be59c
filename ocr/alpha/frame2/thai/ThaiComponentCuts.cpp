/*
 * Cuts connected components that reach over their neighbours in a text line, so that each piece
 * can be read alone. SplitOverhangingComponents walks the line and picks either a flat, wide
 * component above two glyphs or a tall one that hangs over a lower neighbour. CutFlatComponent and
 * CutTallComponent then choose a column from the component's ink profiles, and
 * CutComponentAtColumn does the cut. The list of nodes, their boxes and pixel counts and the label
 * map describe the same ink, so a cut changes them together. Rows grow upwards: a box's bottom is
 * its smallest row.
 */
#include "ocr/alpha/frame2/thai/ThaiComponentCuts.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// The column profiles of a component: ink count, ink span, highest and lowest ink row per column
// (rows from the box's lower row).
struct ColumnProfiles {
    std::vector<int32_t> ink;
    std::vector<int32_t> span;
    std::vector<int32_t> bounds; // spans, highest rows, lowest rows: 3 x width
    int32_t w = 0;
    int32_t h = 0;

    int32_t I(int32_t c) const { return ink[static_cast<size_t>(c)]; }
    int32_t S(int32_t c) const { return span[static_cast<size_t>(c)]; }
    // The three parts of bounds lie one after another. With w = 20 the highest row of column 3 is
    // at index 23 and the lowest at 43.
    int32_t T(int32_t c) const { return bounds[static_cast<size_t>(w + c)]; }
    int32_t B(int32_t c) const { return bounds[static_cast<size_t>(2 * w + c)]; }
};

// False for a box of one column or one row, or without memory.
bool measureColumns(const LineNode* node, const LabelMap& labels, ColumnProfiles& p)
{
    p.w = node->box.width();
    p.h = node->box.height();
    if (p.w < 2 || p.h < 2)
        return false;
    // The bitmap belongs to this function and is freed on every way out; the profiles keep what is
    // needed of it.
    const std::unique_ptr<uint8_t[]> cell(CutCellBitmap(node, labels));
    if (cell == nullptr)
        return false;
    try {
        p.ink = ColumnInkProfile(cell.get(), p.w, p.h);
        p.span = ColumnExtents(cell.get(), p.w, p.h);
        // Room for all three parts is made before the call that fills them.
        p.bounds.assign(static_cast<size_t>(3 * p.w), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    MeasureColumnInkBounds(cell.get(), p.w, p.h, p.bounds);
    return true;
}

int32_t sharedColumns(const LineBox& a, const LineBox& b)
{
    // Both edges belong to a box, hence the + 1: columns 10-20 and 18-30 share 3. Boxes side by
    // side give 0, and a gap is raised from a negative number to 0.
    return std::max(0, std::min<int32_t>(a.right, b.right) - std::max<int32_t>(a.left, b.left) + 1);
}

int32_t sharedRows(const LineBox& a, const LineBox& b)
{
    return std::max(0, std::min<int32_t>(a.top, b.top) - std::max<int32_t>(a.bottom, b.bottom) + 1);
}

bool isTall(const LineNode* n, int32_t H)
{
    // Strictly more than half of H: with H = 40 a box of 21 rows is tall and one of 20 is not.
    return 2 * n->box.height() > H;
}

// The 2-marks of the flat cut: thin columns, and the thinnest column of every run of thin columns.
std::vector<uint8_t> flatCutMarks(const ColumnProfiles& p, int32_t W)
{
    const int32_t n = p.w;
    const int32_t h = p.h;
    std::vector<uint8_t> marks(static_cast<size_t>(n), 0);
    auto mark = [&marks](int32_t c) -> uint8_t& { return marks[static_cast<size_t>(c)]; };
    for (int32_t c = W / 8; c < n - 1 && c < n - W / 8; ++c) {
        // A column is solid when its ink has few gaps between its highest and lowest row, or when
        // it has under three pixels.
        const bool solid = p.I(c) < 3 || std::abs(p.S(c) - p.I(c)) < p.I(c) / 2;
        // Where the span jumps by more than half the height, a stroke begins or ends, and the
        // thinner of the two columns gets the mark. On a tie it is the right one.
        if (2 * std::abs(p.S(c) - p.S(c + 1)) > h && solid)
            mark(p.I(c) >= p.I(c + 1) ? c + 1 : c) = 2;
        else if (mark(c) == 0 && ((4 * p.I(c) <= h && 3 * p.S(c) < h && solid) || (6 * p.I(c) <= h && 2 * p.S(c) > h)))
            mark(c) = 1;
    }
    for (int32_t c = std::max(W / 8, 0); c < n;) {
        if (mark(c) != 1) {
            ++c;
            continue;
        }
        int32_t least = c;
        int32_t end = c;
        for (; end < n && mark(end) != 0; ++end) {
            // On equal ink the later column wins in the left half and the earlier one in the right
            // half, which draws the cut towards the middle.
            if (p.I(end) < p.I(least) || (p.I(end) == p.I(least) && 2 * end < n))
                least = end;
        }
        if (least != 0)
            mark(least) = 2;
        c = end;
    }
    // Of two cuts closer than a quarter glyph the thinner stays.
    int32_t kept = -1;
    for (int32_t c = 0; c < n; ++c) {
        if (mark(c) != 2)
            continue;
        // With W = 40, cuts fewer than 10 columns apart compete. On equal ink the left one stays,
        // and later marks are measured from the one that was kept.
        if (kept >= 0 && 4 * (c - kept) < W) {
            if (p.I(c) < p.I(kept)) {
                mark(kept) = 0;
                kept = c;
            } else {
                mark(c) = 0;
            }
        } else {
            kept = c;
        }
    }
    return marks;
}

// The column (from the box's left) before which the tall cut marks the foot's notch, or -1.
int32_t tallCutMark(const ColumnProfiles& p)
{
    const int32_t n = p.w;
    const int32_t h = p.h;
    // Finds the left edge of the rightmost stem, a run of columns with ink in at least 0.4 of the
    // height. Without one the middle column stands in for it.
    int32_t i = n / 2;
    for (int32_t c = n - 1; c > n / 2; --c) {
        if (10 * p.I(c) > 4 * h) {
            i = c;
            while (i - 1 > n / 2 && 10 * p.I(i - 1) >= 4 * h)
                --i;
            break;
        }
    }
    // The search starts left of the stem by a fifth of the width from there to the right edge:
    // with n = 30 and a stem at 20 it starts at column 18.
    const int32_t j0 = i - (n - i) / 5;
    if (j0 < 2)
        return -1;
    int32_t anchor = -1;
    for (int32_t j = j0; j >= 2; --j) {
        if (anchor < 0) {
            // The anchor is the first column, going left, whose lowest ink is in the upper half
            // and lower than its left neighbour's. Later peaks are measured against it.
            if (2 * p.B(j) > h && p.B(j) < p.B(j - 1))
                anchor = j;
            continue;
        }
        if (p.B(j) <= p.B(j - 1))
            continue;
        // A peak of the bottom profile: a notch when it stands out of the foot on both sides.
        if (p.B(j) - p.B(anchor) <= 2) {
            // The peak is too close to the anchor's level, so the anchor slides right, down the
            // bottom profile, to give a fair measure of the depth on that side.
            anchor = std::min(anchor + 1, n - 1);
            while (anchor < i && anchor + 1 < n && p.B(anchor) >= p.B(anchor + 1))
                ++anchor;
        }
        if (p.B(j) - p.B(anchor) < 3)
            continue;
        // Walks down the left side of the peak. The notch counts only if it is at least 3 rows
        // higher than the lowest point there too.
        int32_t kk = j - 1;
        while (kk >= 2 && p.B(kk) >= p.B(kk - 1))
            --kk;
        if (p.B(j) - p.B(kk) <= 2)
            continue;
        int32_t index = j;
        for (int32_t t = j; t > index / 2 && t >= 1; --t) {
            if (p.T(t) < p.T(t - 1))
                break;
            // The cut moves left to a column where the top edge steps up by 3 rows or more and the
            // span more than doubles, since the taller stroke begins there.
            if (p.T(t) - p.T(t - 1) >= 3 && p.S(t) > 2 * p.S(t - 1))
                index = t;
        }
        return index - 1;
    }
    // Without a notch in the bottom profile the top profile decides: the last step of more than 2
    // rows met going left, before the top edge turns upwards again.
    int32_t remembered = -1;
    for (int32_t t = j0; t >= 2; --t) {
        if (p.T(t) < p.T(t - 1) && remembered >= 0)
            break;
        if (p.T(t) - p.T(t - 1) > 2)
            remembered = t;
    }
    return remembered >= 0 ? remembered - 1 : -1;
}

} // namespace

// The box keeps at least one row even if it holds none of the label's pixels. The columns are not
// touched.
void TrimRowsToLabel(LineNode* node, const LabelMap& labels)
{
    LineBox& b = node->box;
    const auto holds = [&](int32_t y) {
        for (int32_t x = b.left; x <= b.right; ++x) {
            if (labels.at(x, y) == node->labelId)
                return true;
        }
        return false;
    };
    while (b.bottom < b.top && !holds(b.bottom))
        ++b.bottom;
    while (b.top > b.bottom && !holds(b.top))
        --b.top;
}

// Column x stays with the node and the new piece starts at x + 1: a box of 10-29 cut at 19 gives
// 10-19 and 20-29. When it returns false, the node's box, pixels and labels are as before.
bool CutComponentAtColumn(LineWorkArea& area, LineNode* node, int32_t x, LabelMap& labels)
{
    if (x <= node->box.left || x >= node->box.right)
        return false;
    LineNode* piece = InsertComponentNode(area, node->owner, node, node->next, node->box, node->creationValue);
    if (piece == nullptr)
        return false;
    // The map's labels are 32 bits: a new one never wraps onto an old one.
    piece->labelId = ++labels.lastId;
    int32_t moved = 0;
    // Only pixels with the node's own label move, as other components may lie inside the same box.
    // The loop needs the old right edge, so the boxes are narrowed after it, and the rows are
    // trimmed last, by the new labels.
    for (int32_t y = node->box.bottom; y <= node->box.top; ++y) {
        for (int32_t c = x + 1; c <= node->box.right; ++c) {
            if (labels.at(c, y) == node->labelId) {
                labels.at(c, y) = piece->labelId;
                ++moved;
            }
        }
    }
    piece->pixelCount = moved;
    node->pixelCount -= moved;
    piece->box.left = static_cast<int16_t>(x + 1);
    node->box.right = static_cast<int16_t>(x);
    TrimRowsToLabel(node, labels);
    TrimRowsToLabel(piece, labels);
    return true;
}

bool CutFlatComponent(LineNode* node, LineWorkArea& area, LabelMap& labels, int32_t W)
{
    ColumnProfiles p;
    if (!measureColumns(node, labels, p))
        return false;
    const std::vector<uint8_t> marks = flatCutMarks(p, W);
    const int32_t n = p.w;
    const int32_t middle = (node->box.left + node->box.right) / 2 - node->box.left;
    int32_t cut = -1;
    // Only the middle third is searched, and the mark nearest the middle wins, the left one on a
    // tie. Without a mark the component is cut in the middle.
    for (int32_t c = n / 3; c < 2 * n / 3; ++c) {
        if (marks[static_cast<size_t>(c)] == 2 && (cut < 0 || std::abs(c - middle) < std::abs(cut - middle)))
            cut = c;
    }
    if (cut < 0)
        cut = middle;
    return CutComponentAtColumn(area, node, node->box.left + cut, labels);
}

bool CutTallComponent(LineNode* node, const LineNode* neighbour, LineWorkArea& area, LabelMap& labels)
{
    ColumnProfiles p;
    if (!measureColumns(node, labels, p))
        return false;
    const int32_t mark = tallCutMark(p);
    int32_t cut = neighbour->box.right;
    // The notch is trusted only near the neighbour's right edge. For a neighbour 20 columns wide
    // it may be up to 3 columns off; at 4 the edge itself is used.
    if (mark >= 0 && 5 * std::abs(node->box.left + mark - neighbour->box.right) < neighbour->box.width())
        cut = node->box.left + mark;
    return CutComponentAtColumn(area, node, cut, labels);
}

void SplitOverhangingComponents(LineNode* textLine, LineWorkArea& area, LabelMap& labels, int32_t W, int32_t H)
{
    for (LineNode* q = textLine->firstChild; q != nullptr;) {
        // Taken before a cut, because the new piece is linked in right after q. The walk therefore
        // never visits a piece it has just made.
        LineNode* const successor = q->next;
        const LineBox& qb = q->box;
        LineNode* p3 = nullptr;
        for (LineNode* m = q->previous; m != nullptr; m = m->previous) {
            // The walk left ends at the nearest tall component or at one that ends more than H
            // before q, whichever comes first.
            if (isTall(m, H) || m->box.right < qb.left - H) {
                p3 = m;
                break;
            }
        }
        bool cut = false;
        if (successor != nullptr) {
            LineNode* start = successor;
            if (p3 == nullptr || 10 * sharedColumns(p3->box, qb) < p3->box.width()) {
                // A tall glyph right under the flat component's left part stands in for the left partner.
                if (successor->box.top < qb.bottom && isTall(successor, H)
                    && successor->box.left < qb.left + qb.width() / 5) {
                    p3 = successor;
                    start = successor->next;
                }
            }
            LineNode* p4 = nullptr;
            for (LineNode* m = start; m != nullptr; m = m->next) {
                if (isTall(m, H) || m->box.left > qb.right) {
                    p4 = m;
                    break;
                }
            }
            // The left partner must lie wholly below q and the right one have its centre below q's
            // bottom, while q is over twice as wide as high and wider than both partners and H.
            if (p3 != nullptr && p4 != nullptr && p3->box.top < qb.bottom
                && p4->box.top + p4->box.bottom < 2 * qb.bottom && qb.width() > 2 * qb.height()
                && qb.width() > std::max({p3->box.width(), p4->box.width(), H})) {
                const int32_t w3 = p3->box.width();
                const int32_t w4 = p4->box.width();
                const int32_t o3 = sharedColumns(p3->box, qb);
                const int32_t o4 = sharedColumns(p4->box, qb);
                // Each partner must have more than 0.3 of its width under q: 7 columns of a glyph
                // of 20. For one partner wider than H, 0.3 of H is enough.
                if ((10 * o3 > 3 * w3 && 10 * o4 > 3 * w4) || (10 * o3 > 3 * w3 && w4 > H && 10 * o4 > 3 * H)
                    || (10 * o3 > 3 * H && w3 > H && 10 * o4 > 3 * w4)) {
                    CutFlatComponent(q, area, labels, W);
                    // Set even if the cut failed, so a component taken for flat is not tried as a
                    // tall one.
                    cut = true;
                }
            }
        }
        if (!cut && 2 * qb.height() > 3 * H) {
            // The first tall neighbour lower than q whose columns q's foot covers.
            auto overhung = [&](const LineNode* r) {
                return isTall(r, H) && 10 * (qb.top - r->box.top) > 4 * H && r->box.right < qb.right
                    && 10 * sharedColumns(r->box, qb) > 4 * r->box.width() && 2 * sharedRows(r->box, qb) > H;
            };
            const LineNode* r = nullptr;
            for (const LineNode* m = q->previous; m != nullptr && r == nullptr; m = m->previous) {
                // The component is tested before the distance check, so the one that ends the
                // search can still be chosen. The left side is searched first.
                if (overhung(m))
                    r = m;
                if (m->box.right < qb.left - H)
                    break;
            }
            for (const LineNode* m = successor; m != nullptr && r == nullptr; m = m->next) {
                if (overhung(m))
                    r = m;
                if (m->box.left > qb.right)
                    break;
            }
            if (r != nullptr)
                CutTallComponent(q, r, area, labels);
        }
        q = successor;
    }
}
