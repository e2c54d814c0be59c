/*
 * Reduces the column profiles and labelled pixels of each letter piece to a few small codes.
 * ComputeArabicPieceFeatures takes the mean baseline and the extent code first, because the aspect
 * class and the choice between the tail and foot tests depend on that code; loops are counted from
 * the label map alone. MeasureArabicTallHeight reads the aspect classes, so it has to run after
 * the features of the line are filled.
 */
#include "ocr/alpha/frame2/arabic/ArabicShapeMeasures.h"

#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <algorithm>
#include <vector>

namespace {

// Top and bottom of a column measured from the baseline of that same column, positive above it.
// The index is not checked, so it must lie inside the profiles.
struct Rows {
    const LineNode* p;
    int32_t rise(int32_t i) const
    {
        return p->arabic.topProfile[static_cast<size_t>(i)] - p->arabic.baselineRows[static_cast<size_t>(i)];
    }
    int32_t drop(int32_t i) const
    {
        return p->arabic.bottomProfile[static_cast<size_t>(i)] - p->arabic.baselineRows[static_cast<size_t>(i)];
    }
};

uint8_t extentCode(const LineNode* p, const Rows& r, int32_t stroke, int32_t ascender)
{
    // The depth that counts as a descender, in 16.16: two strokes, or 1.6 strokes in heavy type.
    // Stroke 10 asks for 20 rows; stroke 20 with ascender 40 asks for 32.
    const int64_t limit
        = stroke > 15 && 2 * stroke >= ascender ? int64_t {stroke} * 16 * 65536 / 10 : int64_t {stroke} << 17;
    uint8_t code = 0;
    for (int32_t i = 0; i < ArabicWidth(p); ++i) {
        // Codes: 0 neither, 1 below, 2 above, 3 below and then above at a later column. The scan
        // ends at the first tall column, so a drop after it leaves the code at 2. Form 1 gets no
        // code for a drop.
        if (code == 0 && -int64_t {r.drop(i)} * 65536 >= limit) {
            code = p->arabic.form == 1 ? 0 : 1;
        } else if (r.rise(i) >= ascender) {
            code = code == 1 ? 3 : 2;
            break;
        }
    }
    return code;
}

// 1 for a tail that dips under the stroke and comes back up (noon, yeh), 2 for a long low tail
// that ends the letter (reh, waw); 0 for neither.
uint8_t descenderShape(const LineNode* p, const Rows& r, int32_t stroke, int32_t ascender)
{
    const int32_t x = stroke;
    // With stroke 10, a dip needs a bottom at -17 or lower and a top at -12 or lower. The second
    // term of each minimum keeps a margin for thin strokes: stroke 4 gives -10 and -5.
    const int32_t e = std::min(-175 * x / 100, -x - 6);
    int32_t g = std::min(-x - 1, -12 * x / 10);
    if (x > 15 && 2 * x >= ascender && p->arabic.form == 3)
        g = 1 - x;
    enum class State { tail, level, dip } state = State::tail;
    bool low = true, longTail = false;
    int32_t m = 0, l = 0;
    for (int32_t i = 0; i < ArabicWidth(p); ++i) {
        const int32_t rise = r.rise(i);
        if (state == State::tail) {
            // While the top stays under the stroke the piece is still in its tail. The tail is
            // long only if its columns stay below g from the first one to past half a stroke.
            if (rise < -x - 1) {
                low = low && rise < g;
                longTail = longTail || (low && i > x / 2);
                continue;
            }
            // Decided at the first column that climbs out of the tail: with stroke 10 that column
            // must have an index above 15.
            if (longTail && i > std::min(2 * x, 15))
                return 2;
            m = rise;
            state = State::level;
            continue;
        }
        if (state == State::level) {
            m = std::max(m, rise);
            if (rise <= g && r.drop(i) <= e) {
                state = State::dip;
                l = rise;
            }
            continue;
        }
        // Here m is the highest top before the dip and l the highest since. With stroke 10, a top
        // 3 above the baseline suffices once l reaches m; a top of only 2 needs l more than 3
        // above m.
        l = std::max(l, rise);
        if ((rise >= x / 3 && l >= m) || (rise >= x / 5 && l > m + (x < 6 ? x / 2 : 3)))
            return 1;
    }
    return 0;
}

// Whether a tall letter's stroke turns at its foot well before its left end (lam, kaf) rather
// than standing on it (alef).
uint8_t ascenderShape(const LineNode* p, const Rows& r, int32_t stroke, int32_t ascender)
{
    const int32_t w = ArabicWidth(p);
    const int32_t lowRise = stroke >= 16 ? stroke / 2 : 7;
    int32_t l = INT32_MIN, g = w, f = r.rise(w - 1);
    for (int32_t i = 0; i < w; ++i) {
        l = std::max(l, r.rise(i));
        // The foot is the first column near the far end whose top is low after an earlier top
        // stood more than an ascender higher. Without one, g stays at the width and the length
        // test below fails.
        if (i > w / 3 && i > w - 2 * stroke && r.rise(i) < lowRise && l - r.rise(i) > ascender) {
            g = i;
            f = r.rise(i);
            break;
        }
    }
    const int32_t at = std::min(g, w - 1);
    const int32_t h = -r.drop(at) - stroke;
    // A foot must leave more than 3 columns after it, or more than a quarter of a wider piece: at
    // width 20, g = 13 leaves 6 and passes, g = 14 leaves 5 and does not. Ink sinking over a
    // stroke below the baseline also counts.
    return w - 1 - g > (w <= 15 ? 3 : w / 4) || (h > 0 && f < 0) ? 1 : 0;
}

} // namespace

void MeasureArabicLoops(LineNode* p, const LabelMap& labels, int32_t stroke)
{
    ArabicComponentFields& f = p->arabic;
    const int32_t w = ArabicWidth(p), h = ArabicHeight(p);
    // At least 1, so that a piece lower than half a stroke does not divide by zero.
    const int32_t rows = std::max(1, h - stroke / 2);
    const int32_t r = CountStrokeCrossings(p, labels, p->box, false, stroke / 2);
    const int32_t c = CountStrokeCrossings(p, labels, p->box, true);
    f.rowRatio = static_cast<int32_t>(int64_t {r} * 65536 / rows);
    f.columnRatio = static_cast<int32_t>(int64_t {c} * 65536 / w);
    // Low pieces need three double rows, taller ones a fifth of the height above the stroke:
    // height 50 with stroke 10 needs 8.
    f.rowsFlag = (h - stroke < 20 ? r >= 3 : r >= (h - stroke) / 5) ? 1 : 0;
    f.columnsFlag = c >= w / 4 ? 1 : 0;
    f.loopFlag = f.rowsFlag != 0 && f.columnsFlag != 0 && r < c ? 1 : 0;
}

int32_t CountStrokeCrossings(
    const LineNode* piece, const LabelMap& labels, const LineBox& box, bool byColumns, int32_t skip)
{
    const auto at = [&](int32_t line, int32_t k) {
        const int32_t x = byColumns ? line : k, y = byColumns ? k : line;
        // Pixels outside the map count as unlabelled, so a box touching its edge can be scanned.
        return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == piece->labelId;
    };
    const int32_t first = byColumns ? box.left : box.bottom + skip;
    const int32_t last = byColumns ? box.right : box.top;
    const int32_t from = byColumns ? box.bottom : box.left, to = byColumns ? box.top : box.right;
    int32_t count = 0;
    for (int32_t line = first; line <= last; ++line) {
        int32_t runs = 0;
        bool in = false;
        for (int32_t k = from; k < to; ++k) {
            // Looking at two pixels at a time ignores single specks and single gaps: 11011 is one
            // run, 110011 two.
            if (!in && at(line, k) && at(line, k + 1)) {
                in = true;
                ++runs;
            } else if (in && !at(line, k) && !at(line, k + 1)) {
                in = false;
            }
        }
        count += runs == 2 ? 1 : 0;
    }
    return count;
}

void ComputeArabicPieceFeatures(LineNode* textLine, const LabelMap& labels, int32_t stroke, int32_t ascender)
{
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p) || !HasArabicColumns(p))
            continue;
        ArabicComponentFields& f = p->arabic;
        const int32_t w = ArabicWidth(p), h = ArabicHeight(p);
        int64_t sum = 0;
        for (int16_t row : f.baselineRows)
            sum += row;
        f.meanBaseline = static_cast<int32_t>(sum / w);
        const Rows rows {p};
        f.extentCode = extentCode(p, rows, stroke, ascender);
        // Tall means over twice as high as wide and reaching the ascender: 10 by 24 is class 2, 12
        // by 24 is class 1.
        f.aspectClass = h < w ? 0 : (2 * w < h && (f.extentCode == 2 || f.extentCode == 3) ? 2 : 1);
        MeasureArabicLoops(p, labels, stroke);
        f.descenderShape = 0;
        f.ascenderShape = 0;
        if ((f.form == 0 || f.form == 3) && f.extentCode == 1)
            f.descenderShape = descenderShape(p, rows, stroke, ascender);
        const bool beforeSpace = p->next != nullptr && p->next->spaceFlag != 0;
        if ((f.form == 1 || (f.form == 2 && beforeSpace)) && f.extentCode == 2 && 15 * w < 10 * h)
            f.ascenderShape = ascenderShape(p, rows, stroke, ascender);
    }
}

int32_t MeasureArabicTallHeight(const LineNode* textLine, int32_t ascender, int32_t markHeight)
{
    const auto meanOf = [&](auto keep) {
        int64_t sum = 0, n = 0;
        for (const LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
            if (IsArabicPiece(p) && p->arabic.aspectClass == 2 && keep(p)) {
                sum += ArabicHeight(p);
                ++n;
            }
        }
        return std::pair<int64_t, int64_t> {n > 0 ? sum * 65536 / n : 0, n};
    };
    const int64_t first = meanOf([](const LineNode*) { return true; }).first;
    const int64_t off = int64_t {markHeight} * 65536;
    const auto near = [&](const LineNode* p) { return std::abs(int64_t {ArabicHeight(p)} * 65536 - first) <= off; };
    auto [d, kept] = meanOf(near);
    // The mean may lie near none of its pieces: heights 40, 42 and 60 average 47.3, and with marks
    // 5 high none is kept, so the plain mean stands.
    if (kept == 0)
        d = first;
    // With few pieces left, the mean of the tall form 2 pieces replaces the result, but only if it
    // is lower by less than a mark's height.
    if (kept <= 4) {
        const auto [f, n] = meanOf([](const LineNode* p) { return p->arabic.form == 2; });
        if (n > 0 && d - off < f && f <= d)
            d = f;
    }
    if (d < int64_t {ascender} * 65536)
        return 12 * ascender / 10;
    return static_cast<int32_t>((d + 32768) / 65536);
}
