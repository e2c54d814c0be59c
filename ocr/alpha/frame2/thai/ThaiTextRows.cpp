#include "ocr/alpha/frame2/thai/ThaiTextRows.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

namespace {

// A stretch of ink rows in one strip; rows relative to the line's lower row.
struct Piece {
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t top = 0;
};

using Row = std::vector<Piece>;

int32_t width(const Row& row)
{
    return row.back().right - row.front().left + 1;
}

int32_t typicalHeight(const Row& row)
{
    std::vector<int32_t> heights;
    for (const Piece& p : row)
        heights.push_back(p.top - p.bottom + 1);
    return AverageRowHeight(heights);
}

bool overlapsColumns(const LineBox& a, const LineBox& b)
{
    return a.left <= b.right && b.left <= a.right;
}

bool overlapsRows(const LineBox& a, const LineBox& b)
{
    return a.bottom <= b.top && b.bottom <= a.top;
}

struct Strips {
    int32_t count = 0;
    int32_t left = 0; // the line's left column
    int32_t lineWidth = 0;
    int32_t bound(int32_t i) const { return left + (i + 1) * lineWidth / count; }
    int32_t start(int32_t i) const { return i == 0 ? left : bound(i - 1); }
};

// The trimmed ink runs of one strip's row counters that are tall enough to be a text row's.
void collectPieces(
    const std::vector<int32_t>& counters, int32_t H, int32_t left, int32_t right, std::vector<Piece>& out)
{
    const auto rows = static_cast<int32_t>(counters.size());
    for (int32_t r = 0; r < rows;) {
        if (counters[static_cast<size_t>(r)] == 0) {
            ++r;
            continue;
        }
        std::array<int32_t, 256> bins {};
        const int32_t bottom = r;
        for (; r < rows && counters[static_cast<size_t>(r)] != 0; ++r) {
            const int32_t v = counters[static_cast<size_t>(r)];
            if (2 * v > H)
                ++bins[static_cast<size_t>(std::min(v, 255))];
        }
        const int32_t top = r - 1;
        if (10 * (top - bottom + 1) <= 6 * H)
            continue;
        const auto mode = static_cast<int32_t>(std::max_element(bins.begin(), bins.end() - 1) - bins.begin());
        int32_t lo = bottom;
        while (lo < top && counters[static_cast<size_t>(lo)] < mode)
            ++lo;
        int32_t hi = top;
        while (hi > lo && counters[static_cast<size_t>(hi)] < mode)
            --hi;
        if (10 * (hi - lo + 1) > 6 * H)
            out.push_back(Piece {left, right, lo, hi});
    }
}

// The piece joins the row whose latest piece it overlaps most, among the rows that reached this
// strip's start less than 3H ago; else it starts a row.
void joinRow(std::vector<Row>& rows, const Piece& piece, int32_t H)
{
    Row* best = nullptr;
    int32_t bestOverlap = 0;
    for (Row& row : rows) {
        const Piece& last = row.back();
        if (piece.left - last.right >= 3 * H)
            continue;
        const int32_t overlap = std::min(piece.top, last.top) - std::max(piece.bottom, last.bottom);
        if (overlap >= 1 && overlap > bestOverlap) {
            best = &row;
            bestOverlap = overlap;
        }
    }
    if (best != nullptr)
        best->push_back(piece);
    else
        rows.push_back(Row {piece});
}

// The widest row, or a row over half the line wide whose typical height is nearer H.
const Row* mainRow(const std::vector<Row>& rows, int32_t H, int32_t lineWidth)
{
    if (rows.empty())
        return nullptr;
    const Row* main = &rows.front();
    for (const Row& row : rows) {
        if (width(row) > width(*main))
            main = &row;
    }
    int32_t hm = typicalHeight(*main);
    for (const Row& row : rows) {
        if (&row == main || lineWidth >= 2 * width(row))
            continue;
        const int32_t hr = typicalHeight(row);
        if (std::abs(hr - H) < std::abs(hm - H)) {
            main = &row;
            hm = hr;
        }
    }
    return main;
}

// From the main row's piece down (or up): the row where the ink of another text row begins, when a
// wide enough blank band or the limit parts it from the piece.
std::optional<int32_t> cutBeside(
    const std::vector<int32_t>& c, int32_t from, int32_t step, int32_t limit, int32_t bandPercent, int32_t H)
{
    const auto rows = static_cast<int32_t>(c.size());
    const auto inside = [rows](int32_t r) { return r >= 0 && r < rows; };
    const auto beyond = [step, limit](int32_t r) { return step < 0 ? r < limit : r >= limit; };
    int32_t r = from;
    while (inside(r) && c[static_cast<size_t>(r)] != 0)
        r += step;
    int32_t lastInk = r - step;
    for (;;) {
        int32_t g = 0;
        while (inside(r) && c[static_cast<size_t>(r)] == 0) {
            ++g;
            r += step;
        }
        if (!inside(r)) {
            if (step < 0)
                return lastInk < limit ? std::optional<int32_t>(limit) : std::nullopt;
            return limit < rows ? std::optional<int32_t>(limit) : std::nullopt;
        }
        if (beyond(r) || 100 * (g + 1) >= bandPercent * H)
            return r;
        while (inside(r) && c[static_cast<size_t>(r)] != 0)
            r += step;
        lastInk = r - step;
    }
}

// Without a main-row piece: a thin ink band at the bottom (or top) of the strip, set apart from the
// rest by a wide blank band, is another row's. The blank row next to it, or none.
std::optional<int32_t> strayBand(const std::vector<int32_t>& c, bool fromBottom, int32_t H)
{
    const auto rows = static_cast<int32_t>(c.size());
    const auto at = [&](int32_t i) { return c[static_cast<size_t>(fromBottom ? i : rows - 1 - i)]; };
    int32_t f = 0;
    while (f < rows && at(f) == 0)
        ++f;
    int32_t e = f;
    while (e < rows && at(e) != 0)
        ++e;
    int32_t n = e;
    while (n < rows && at(n) == 0)
        ++n;
    if (f >= rows || n >= rows)
        return std::nullopt;
    // Counted from the top, the line's top row is one row in: the conditions are the mirror image.
    const int32_t shift = fromBottom ? 0 : 1;
    const int32_t bandPercent = fromBottom ? 30 : 33;
    if (f + shift < rows / 8 && rows - n - shift > e - f && e - f < 4 * rows / 10 && 100 * (n - e) >= bandPercent * H)
        return fromBottom ? e : rows - 1 - e;
    return std::nullopt;
}

} // namespace

int32_t AverageRowHeight(std::span<const int32_t> heights)
{
    int64_t sum = 0;
    int32_t n = 0;
    for (const int32_t d : heights) {
        if (d > 4) {
            sum += d;
            ++n;
        }
    }
    const auto a = n > 0 ? static_cast<int32_t>(sum / n) : 1;
    sum = 0;
    n = 0;
    for (const int32_t d : heights) {
        if (2 * d > a && d < 3 * a) {
            sum += d;
            ++n;
        }
    }
    return n > 0 ? static_cast<int32_t>(sum / n) : a;
}

int32_t AverageRowHeight(const LineNode* textLine)
{
    std::vector<int32_t> heights;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        heights.push_back(c->box.height());
    return AverageRowHeight(heights);
}

namespace {

// The line's strips with their row counters, and the rows their ink runs form.
struct StripRows {
    Strips strips;
    std::vector<std::vector<int32_t>> counters;
    std::vector<Row> rows;
};

// Throws std::bad_alloc when memory runs out.
void measureStrips(const LineNode* textLine, int32_t H, StripRows& out)
{
    const LineBox& line = textLine->box;
    Strips& strips = out.strips;
    strips.count = std::max(line.width() / 128, 2);
    strips.left = line.left;
    strips.lineWidth = line.width();
    out.counters.assign(static_cast<size_t>(strips.count), std::vector<int32_t>(static_cast<size_t>(line.height()), 0));
    const LineNode* walk = textLine->firstChild;
    for (int32_t i = 0; i < strips.count; ++i) {
        std::vector<int32_t>& c = out.counters[static_cast<size_t>(i)];
        // A component that starts under its predecessor's end (a mark over the strip's border)
        // brings its neighbours back into this strip.
        if (walk != nullptr && walk->previous != nullptr && walk->previous->box.right >= walk->box.left
            && !overlapsRows(walk->previous->box, walk->box)) {
            const int32_t reach = walk->box.left - H / 2;
            while (walk->previous != nullptr && walk->previous->box.right >= reach)
                walk = walk->previous;
        }
        for (; walk != nullptr && walk->box.right <= strips.bound(i); walk = walk->next) {
            if (walk->spaceFlag != 0 || walk->box.width() * walk->box.height() <= 6)
                continue;
            for (int32_t r = walk->box.bottom; r <= walk->box.top; ++r)
                c[static_cast<size_t>(r - line.bottom)] += walk->box.width();
        }
        std::vector<Piece> pieces;
        collectPieces(c, H, strips.start(i), strips.bound(i), pieces);
        for (const Piece& p : pieces)
            joinRow(out.rows, p, H);
    }
}

// Strip by strip, the components beyond the blank band that parts another row's ink from the main
// row's piece (or, without a piece, a thin stray band at the strip's bottom or top).
void removeOtherRowsInk(LineWorkArea& area, LineNode* textLine, const StripRows& s, const Row& main, int32_t H)
{
    const int32_t lineBottom = textLine->box.bottom;
    const int32_t LH = textLine->box.height();
    LineNode* walk = textLine->firstChild;
    for (int32_t i = 0; i < s.strips.count; ++i) {
        const std::vector<int32_t>& c = s.counters[static_cast<size_t>(i)];
        const int32_t bound = s.strips.bound(i);
        const auto piece = std::find_if(main.begin(), main.end(), [&](const Piece& p) { return p.right == bound; });
        std::optional<int32_t> below;
        std::optional<int32_t> above;
        if (piece != main.end()) {
            below = cutBeside(c, piece->bottom, -1, std::max(0, piece->bottom - 8 * H / 10), 30, H);
            above = cutBeside(c, piece->top, 1, std::min(LH, piece->top + 14 * H / 10), 33, H);
        } else {
            below = strayBand(c, true, H);
            above = strayBand(c, false, H);
        }
        for (LineNode* n = walk; n != nullptr && n->box.right <= bound;) {
            LineNode* next = n->next;
            if ((below.has_value() && n->box.top - lineBottom <= *below)
                || (above.has_value() && n->box.bottom - lineBottom >= *above))
                RemoveComponentNode(area, n);
            n = next;
            walk = next;
        }
    }
}

// Every component over a main-row piece that lies apart from it: far (mode 0) or across a blank band
// from the nearest component over or under it.
void removeDetachedComponents(LineWorkArea& area, LineNode* textLine, const Row& main, int mode, int32_t H)
{
    const int32_t lineBottom = textLine->box.bottom;
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        const auto p = std::find_if(
            main.begin(), main.end(), [&](const Piece& q) { return q.left <= n->box.right && n->box.left <= q.right; });
        if (p == main.end() || n->spaceFlag != 0) {
            n = next;
            continue;
        }
        bool touching = false;
        std::optional<int32_t> gap;
        auto look = [&](const LineNode* m) {
            if (overlapsRows(m->box, n->box)) {
                touching = true;
                return;
            }
            const int32_t g
                = m->box.bottom > n->box.top ? m->box.bottom - n->box.top - 1 : n->box.bottom - m->box.top - 1;
            gap = gap.has_value() ? std::min(*gap, g) : g;
        };
        for (const LineNode* m = n->previous; m != nullptr && !touching; m = m->previous) {
            if (overlapsColumns(m->box, n->box))
                look(m);
            else if (mode == 1 || n->box.left - m->box.right >= H)
                break;
        }
        for (const LineNode* m = next; m != nullptr && !touching && overlapsColumns(m->box, n->box); m = m->next)
            look(m);
        const int32_t nLower = n->box.bottom - lineBottom;
        const int32_t nUpper = n->box.top - lineBottom;
        bool remove = false;
        if (!touching && mode == 0) {
            const bool far = 100 * (nLower - p->top) >= 95 * H || 100 * (p->bottom - nUpper) >= 30 * H;
            remove = (gap.has_value() && 100 * (nLower - p->top) >= 33 * H && 100 * *gap >= 33 * H) || far;
        } else if (!touching && gap.has_value()) {
            remove = (nLower > p->top && 100 * *gap >= 33 * H) || (p->bottom > nUpper && 100 * *gap >= 30 * H);
        }
        if (remove)
            RemoveComponentNode(area, n);
        n = next;
    }
}

} // namespace

bool SeparateThaiTextRows(LineWorkArea& area, LineNode* textLine, int mode, int32_t H)
{
    if (textLine->firstChild == nullptr)
        return true;
    StripRows s;
    try {
        measureStrips(textLine, H, s);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const Row* main = mainRow(s.rows, H, textLine->box.width());
    if (main == nullptr)
        return true;
    removeOtherRowsInk(area, textLine, s, *main, H);
    removeDetachedComponents(area, textLine, *main, mode, H);
    return true;
}
