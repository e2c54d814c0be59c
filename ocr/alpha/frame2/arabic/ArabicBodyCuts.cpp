#include "ocr/alpha/frame2/arabic/ArabicBodyCuts.h"

#include <algorithm>
#include <vector>

namespace {

int32_t widthOf(const LineNode* n)
{
    return n->box.right - n->box.left + 1;
}

// A body whose columns have been measured: profiles and baseline rows, one entry a column.
bool isMeasuredBody(const LineNode* n)
{
    const auto w = static_cast<size_t>(widthOf(n));
    return n->arabic.role == 1 && n->spaceFlag == 0 && n->arabic.topProfile.size() == w
        && n->arabic.bottomProfile.size() == w && n->arabic.baselineRows.size() == w;
}

template <typename T> std::vector<T> columns(const std::vector<T>& all, int32_t from, int32_t to)
{
    return {all.begin() + from, all.begin() + to + 1};
}

// A piece of columns from..to of the body, inserted before it, its top and bottom its ink's.
LineNode* insertPiece(LineWorkArea& area, LineNode* textLine, const LineNode* body, int32_t from, int32_t to)
{
    const ArabicComponentFields& f = body->arabic;
    int32_t top = 0, bottom = body->box.top;
    for (int32_t i = from; i <= to; ++i) {
        const auto k = static_cast<size_t>(i);
        if (f.topProfile[k] == 0 && f.bottomProfile[k] == 0)
            continue;
        top = std::max<int32_t>(top, f.topProfile[k]);
        bottom = std::min<int32_t>(bottom, f.bottomProfile[k]);
    }
    const LineBox box {static_cast<int16_t>(body->box.left + from), static_cast<int16_t>(std::max(top, bottom)),
        static_cast<int16_t>(body->box.left + to), static_cast<int16_t>(bottom)};
    LineNode* piece
        = InsertComponentNode(area, textLine, body->previous, const_cast<LineNode*>(body), box, body->creationValue);
    if (piece == nullptr)
        return nullptr;
    piece->labelId = body->labelId;
    piece->arabic.role = 1;
    piece->arabic.topProfile = columns(f.topProfile, from, to);
    piece->arabic.bottomProfile = columns(f.bottomProfile, from, to);
    piece->arabic.baselineRows = columns(f.baselineRows, from, to);
    return piece;
}

bool inked(const LabelMap& labels, int32_t label, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == label;
}

// The cutting's measures of a body, and its per-column rows, which the costing may lower.
struct BodyColumns {
    LineNode* body;
    const LabelMap& labels;
    int32_t stroke;
    int32_t ascender;
    int32_t minor;
    std::vector<int16_t>& t;
    std::vector<int16_t>& b;
    const std::vector<int16_t>& g;

    int32_t width() const { return widthOf(body); }
    int32_t x(int32_t j) const { return body->box.left + j; }
    int32_t rise(int32_t j) const { return t[static_cast<size_t>(j)] - g[static_cast<size_t>(j)]; }
    int32_t depth(int32_t j) const { return g[static_cast<size_t>(j)] - stroke - b[static_cast<size_t>(j)]; }
    bool ink(int32_t j, int32_t y) const { return inked(labels, body->labelId, x(j), y); }
    // Background pixels among n of column j from row y downward.
    int32_t gapsBelow(int32_t j, int32_t y, int32_t n) const
    {
        int32_t gaps = 0;
        for (int32_t k = 0; k < n; ++k)
            gaps += ink(j, y - k) ? 0 : 1;
        return gaps;
    }
};

// Columns where a letter that joins nothing on its left ends: a tall stroke reaching below the
// baseline, soon followed by a column lifted half an ascender off it, with more body further on.
std::vector<bool> nonJoiningEnds(const BodyColumns& c)
{
    const int32_t w = c.width();
    std::vector<bool> ends(static_cast<size_t>(w), false);
    int32_t watch = -1;
    for (int32_t j = c.stroke + 1; j < w - c.stroke / 2; ++j) {
        const auto k = static_cast<size_t>(j);
        if (watch < 0) {
            if (c.b[k] < c.g[k] && c.t[k] - c.b[k] > c.ascender)
                watch = j;
            continue;
        }
        if ((c.b[k] - c.g[k]) * 10 < 5 * c.ascender)
            continue;
        if (j - watch <= 4) {
            for (int32_t r = j + 1; r < w && !ends[k]; ++r)
                ends[k] = c.b[static_cast<size_t>(r)] < c.g[static_cast<size_t>(r)];
        }
        watch = -1;
    }
    return ends;
}

int16_t plainCost(const BodyColumns& c, int32_t j)
{
    const int32_t k = std::max(0, c.rise(j));
    const int32_t l = std::min(c.ascender, std::max(0, c.depth(j) - 5));
    return static_cast<int16_t>(std::clamp(k + l, 0, 32767));
}

// A descender at the body's left end (a final letter's tail) that ends at column j: the columns of
// it under the next letter are lifted to the joining stroke's foot.
void clipTail(BodyColumns& c, std::vector<int16_t>& cost, int32_t j)
{
    const int32_t s = c.g[static_cast<size_t>(j - 1)] - c.b[static_cast<size_t>(j - 1)];
    if (j < c.ascender || j > 2 * c.ascender || c.depth(j - 1) <= c.stroke
        || c.gapsBelow(j - 1, c.g[static_cast<size_t>(j - 1)], s + 1) < std::max(3, 10 * (s + 1) / 25))
        return;
    int32_t low = 0, from = -1;
    for (int32_t k = j - 1; k > std::max(c.stroke, j - c.stroke - 4) && from < 0; --k)
        if (c.rise(k) <= c.minor && ++low == 4)
            from = k;
    for (int32_t k = std::max(from, 0); from >= 0 && k < j; ++k) {
        c.b[static_cast<size_t>(k)] = static_cast<int16_t>(c.g[static_cast<size_t>(k)] - c.stroke);
        cost[static_cast<size_t>(k)] = static_cast<int16_t>(c.rise(k) >= 5 ? c.rise(k) - 4 : 0);
    }
}

// Whether column j's top is a hook's tip: ink running in from the left at the previous column's
// top, nothing to the right, and no lifted bottom shortly before.
bool hookTip(const BodyColumns& c, int32_t j)
{
    const int32_t r = c.t[static_cast<size_t>(j - 1)];
    if (!c.ink(j - 1, r) || !c.ink(j - 2, r) || !c.ink(j - 3, r) || c.ink(j + 1, r) || c.ink(j + 1, r - 1))
        return false;
    const int32_t p9 = 9 * c.ascender / 10;
    for (int32_t k = j - 1; k > std::max(0, j - p9); --k)
        if (c.b[static_cast<size_t>(k)] - c.g[static_cast<size_t>(k)] > c.minor)
            return false;
    return true;
}

// Column j's cost; a column whose rise is another stroke's tip, not its own ink, is set down to the
// baseline.
int16_t columnCost(BodyColumns& c, const std::vector<int16_t>& cost, int32_t j)
{
    const int32_t w = c.width();
    const int32_t k = std::max(0, c.rise(j));
    const auto settle = [&] {
        c.t[static_cast<size_t>(j)] = c.g[static_cast<size_t>(j)];
        return int16_t {0};
    };
    if (j > 3 && j < w - 2 && c.t[static_cast<size_t>(j - 1)] > 1) {
        const int32_t mp = cost[static_cast<size_t>(j - 1)];
        if (mp < c.minor - 2 || mp + 4 >= k) {
            if (k > c.minor && mp > c.ascender && mp > k + 10) {
                for (int32_t y = c.t[static_cast<size_t>(j)]; y > c.t[static_cast<size_t>(j)] - k; --y) {
                    if (!c.ink(j, y))
                        return settle();
                    if (c.ink(j - 1, y))
                        break;
                }
            }
        } else if (hookTip(c, j)) {
            const int32_t need = k < 12 ? 3 : std::max(3, k / 3);
            if (c.gapsBelow(j, c.t[static_cast<size_t>(j)], k) >= need)
                return settle();
        }
    }
    return plainCost(c, j);
}

std::vector<int16_t> costs(BodyColumns& c)
{
    const int32_t w = c.width();
    std::vector<int16_t> cost(static_cast<size_t>(w), 0);
    const std::vector<bool> ends = nonJoiningEnds(c);
    bool tail = c.depth(0) > 5;
    for (int32_t j = 0; j < w; ++j) {
        if (ends[static_cast<size_t>(j)]) {
            cost[static_cast<size_t>(j)] = -1;
            continue;
        }
        if (tail && c.rise(j) > c.minor && (c.depth(j) < 6 || (j >= w - c.stroke && c.depth(j) > c.stroke))) {
            tail = false;
            if (j > 0)
                clipTail(c, cost, j);
        }
        cost[static_cast<size_t>(j)] = columnCost(c, cost, j);
    }
    return cost;
}

struct BodyCut {
    int32_t end; // the last column of the piece left of the cut
    int32_t nextStart; // the first of the next piece; -1 while it is sought
    bool nonJoining;
    uint8_t form; // of the piece left of the cut
};

struct CutLimits {
    int32_t start; // where the walk starts
    bool armed;
    int32_t threshold; // Ct
};

// Where the walk starts: past the first letter's rise when one shows early, at the first low column
// past seven tenths of the way otherwise, at S at the latest. The body's first column counts: in
// small print a final alef is that one column, and past it the next letter's rise would be taken
// for the first letter's.
CutLimits walkStart(const BodyColumns& c, const std::vector<int16_t>& cost, int32_t cb)
{
    const int32_t x = c.stroke, a = c.ascender;
    const int32_t q = 12 * x < 89 ? 8 : 12 * x / 10;
    const int32_t r = 14 * x < 190 ? 18 : 14 * x / 10;
    const int32_t s = std::min(std::min(c.rise(0) < -x ? q : r, a / 2), c.width() - 1);
    const int32_t pc = std::min(25 * x / 10, 65 * a / 100);
    CutLimits limits {s, false, cb};
    if (c.width() >= 3 && c.b[0] - c.g[0] > c.minor && c.b[1] - c.g[1] > c.minor && c.b[2] - c.g[2] > c.minor)
        limits.threshold = 2;
    for (int32_t j = 0; j < s; ++j) {
        if (10 * j < 7 * s ? c.rise(j) >= 9 * a / 10 : c.rise(j) >= pc)
            return {j + 1, true, limits.threshold};
        if (10 * j >= 7 * s && cost[static_cast<size_t>(j)] < limits.threshold)
            return {j, false, limits.threshold};
    }
    return limits;
}

// The cuts of one body, left to right; the walk's last cut is taken back when no piece follows it.
std::vector<BodyCut> walkCuts(BodyColumns& c, std::vector<int16_t>& cost)
{
    const int32_t w = c.width(), minor = c.minor;
    const int32_t cb = minor < 6 ? minor - 1 : 4;
    CutLimits limits = walkStart(c, cost, cb);
    enum class Seek { idle, armed, candidate } state = limits.armed ? Seek::armed : Seek::idle;
    std::vector<BodyCut> cuts;
    bool seekingStart = false, joined = false;
    int32_t g = 0, hc = 0, f = -1;
    for (int32_t j = std::max(limits.start, 1); j < w; ++j) {
        const int32_t v = cost[static_cast<size_t>(j)], previous = cost[static_cast<size_t>(j - 1)];
        // A bowl under the baseline (a final yeh's) is a letter of its own, never a join.
        const bool under = c.depth(j) > minor;
        const bool rising = v > previous, low = !rising && v < limits.threshold && !under;
        if (!seekingStart && state == Seek::candidate && rising) {
            const bool nonJoining = previous == -1;
            const uint8_t form
                = !joined ? (nonJoining ? 0 : 3) : (nonJoining ? 1 : (!cuts.empty() && cuts.back().nonJoining ? 3 : 2));
            cuts.push_back({g, -1, nonJoining, form});
            seekingStart = true;
            if (!joined && form == 3) {
                // Past the first joined letter a column's depth below the stroke weighs fully.
                joined = true;
                for (int32_t k = g; k < w; ++k)
                    if (cost[static_cast<size_t>(k)] != -1)
                        cost[static_cast<size_t>(k)]
                            = static_cast<int16_t>(std::max(0, c.rise(k)) + (c.depth(k) >= 5 ? c.depth(k) - 4 : 0));
                limits.threshold = std::max(limits.threshold, cb);
            }
        }
        // The rise that makes a cut may start the next piece too: one as high as a letter's (B), as
        // arms a cut; a medial beh's tooth rises no higher, and would be left between pieces.
        if (seekingStart) {
            if (low) {
                f = j;
            } else if (rising && v >= minor) {
                cuts.back().nextStart = std::max(f, cuts.back().end + 1);
                seekingStart = false;
                state = Seek::armed;
            }
            continue;
        }
        const bool letter = v >= minor && (rising || v >= limits.threshold)
            && c.t[static_cast<size_t>(j)] > c.g[static_cast<size_t>(j)] - c.stroke;
        if (state == Seek::idle && (letter || under)) {
            state = Seek::armed;
        } else if (state == Seek::armed && low) {
            state = Seek::candidate;
            g = j;
            hc = v < previous && v == 1 ? 0 : v;
        } else if (state == Seek::candidate && v < previous && v < hc) {
            hc = v;
            if (j - g < 3)
                g = j;
        }
        if (low)
            f = j;
    }
    if (seekingStart)
        cuts.pop_back();
    return cuts;
}

// The final piece's form, from the cut before it and the pieces made.
uint8_t finalForm(const std::vector<BodyCut>& cuts)
{
    if (cuts.empty())
        return 0;
    if (cuts.back().nonJoining)
        return cuts.back().form == 2 || cuts.back().form == 3 ? 1 : 0;
    const bool joined = std::any_of(cuts.begin(), cuts.end(), [](const BodyCut& k) { return k.form != 0; });
    return joined ? 1 : 0;
}

BodyColumns bodyColumns(LineNode* body, const LabelMap& labels, int32_t stroke, const ArabicStrokeHeights& heights)
{
    return {body, labels, stroke, heights.ascender, heights.minor, body->arabic.topProfile, body->arabic.bottomProfile,
        body->arabic.baselineRows};
}

} // namespace

std::vector<int16_t> ArabicColumnCosts(
    LineNode* body, const LabelMap& labels, int32_t stroke, const ArabicStrokeHeights& heights)
{
    if (!isMeasuredBody(body))
        return {};
    BodyColumns c = bodyColumns(body, labels, stroke, heights);
    return costs(c);
}

bool SplitArabicThinColumns(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        if (!isMeasuredBody(p)) {
            p = p->next;
            continue;
        }
        const ArabicComponentFields& f = p->arabic;
        const int32_t from = std::max<int32_t>(std::min<int32_t>(p->box.right, p->box.left + stroke), p->box.left + 1);
        const int32_t to = std::max<int32_t>(p->box.left, p->box.right - stroke) - 1;
        int32_t cut = -1;
        for (int32_t x = from; x <= to && cut < 0; ++x) {
            const auto i = static_cast<size_t>(x - p->box.left);
            // Rows count both ends: a column of one row is a thin join under a pen of three, but
            // half of a pen of two, an ordinary join in small print.
            if (2 * (f.topProfile[i] - f.bottomProfile[i] + 1) < stroke && f.baselineRows[i] + 1 >= f.topProfile[i]
                && f.baselineRows[i] - stroke < f.bottomProfile[i])
                cut = x;
        }
        if (cut < 0) {
            p = p->next;
            continue;
        }
        const auto i = static_cast<size_t>(cut - p->box.left);
        for (int32_t y = f.topProfile[i]; y > f.bottomProfile[i]; --y)
            if (labels.at(cut, y) == p->labelId)
                labels.at(cut, y) = 0;
        const int32_t w = widthOf(p);
        LineNode* left = insertPiece(area, textLine, p, 0, static_cast<int32_t>(i) - 1);
        LineNode* right
            = left != nullptr ? insertPiece(area, textLine, p, static_cast<int32_t>(i) + 1, w - 1) : nullptr;
        if (right == nullptr)
            return false;
        RemoveComponentNode(area, p);
        p = right; // the right part may hold another thin column
    }
    return true;
}

bool SegmentArabicComponents(
    LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t stroke, const ArabicStrokeHeights& heights)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        LineNode* next = p->next;
        if (!isMeasuredBody(p)) {
            p = next;
            continue;
        }
        BodyColumns c = bodyColumns(p, labels, stroke, heights);
        std::vector<int16_t> cost = costs(c);
        const std::vector<BodyCut> cuts = walkCuts(c, cost);
        if (cuts.empty()) {
            p->arabic.form = 0;
            p = next;
            continue;
        }
        int32_t start = 0;
        for (const BodyCut& k : cuts) {
            LineNode* piece = insertPiece(area, textLine, p, start, k.end);
            if (piece == nullptr)
                return false;
            piece->arabic.form = k.form;
            start = k.nextStart;
        }
        LineNode* last = insertPiece(area, textLine, p, start, widthOf(p) - 1);
        if (last == nullptr)
            return false;
        last->arabic.form = finalForm(cuts);
        RemoveComponentNode(area, p);
        p = next;
    }
    return true;
}
