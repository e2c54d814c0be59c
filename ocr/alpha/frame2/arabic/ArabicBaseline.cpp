#include "ocr/alpha/frame2/arabic/ArabicBaseline.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct BaselinePoint {
    int32_t col;
    int32_t row;
    bool dropped = false;
};

// The points one body gave, in column order.
struct BodyPoints {
    LineNode* body;
    std::vector<BaselinePoint> points;
};

int32_t heightOf(const LineNode* n)
{
    return n->box.top - n->box.bottom + 1;
}

int32_t widthOf(const LineNode* n)
{
    return n->box.right - n->box.left + 1;
}

bool isBody(const LineNode* n)
{
    return n->arabic.role == 1 && n->spaceFlag == 0;
}

// A run of columns as thick as the pen, the candidate of one point.
struct PenRun {
    bool open = false;
    bool ended = false;
    int32_t start = 0;
    int32_t last = 0;
    int32_t low = 0; // lowest and highest top row of its columns
    int32_t high = 0;
    int32_t breaks = 0; // columns of another thickness since its last one
};

// The row a closed run stands for: the commonest top row of its columns, drawn toward its lowest.
int32_t runRow(const PenRun& run, const std::vector<int32_t>& topRows)
{
    int32_t e = run.low;
    for (int32_t r = run.low; r <= run.high; ++r)
        if (topRows[static_cast<size_t>(r)] > topRows[static_cast<size_t>(e)])
            e = r;
    if (e == run.high && run.low + 2 < e)
        return run.low;
    return (e + run.low + 1) / 2;
}

// Where the runs are sought from: past the lead-in of the body's right-hand letter, whose tail or
// upright rises off the baseline. rise gets the highest top row passed.
int32_t leadInEnd(const LineNode* p, int32_t stroke, int32_t& rise)
{
    const auto& tp = p->arabic.topProfile;
    const auto& bp = p->arabic.bottomProfile;
    const int32_t w = widthOf(p);
    const int32_t lm = std::max(14 * stroke / 10, stroke + 4);
    auto span = [&](int32_t i) { return tp[static_cast<size_t>(i)] - bp[static_cast<size_t>(i)]; };
    int32_t j = std::min(w, lm);
    if (w > 3 && span(0) < 2 * stroke && span(1) < 2 * stroke && span(2) < 2 * stroke)
        j /= 2;
    const int32_t limit = std::min(w - 1, j * 35 / 10);
    int32_t c = 0;
    if (limit >= 1) {
        for (c = 1; c < limit; ++c) {
            if ((c > j && span(c) >= lm) || (span(c) >= 2 * lm && 10 * tp[static_cast<size_t>(c)] > 8 * p->box.top))
                break;
        }
    }
    rise = *std::max_element(tp.begin(), tp.begin() + c + 1);
    return limit < 1 ? 1 : c + 1;
}

// The body's candidate points, each the middle of a run of pen-thick columns that ends where the
// outline rises again; at most room of them.
std::vector<BaselinePoint> runPoints(
    const LineNode* p, int32_t stroke, std::vector<int32_t>& topRows, size_t room, const BaselinePoint* lastRecorded)
{
    const auto& tp = p->arabic.topProfile;
    const auto& bp = p->arabic.bottomProfile;
    std::vector<BaselinePoint> out;
    int32_t rise = 0;
    PenRun run;
    bool closedBefore = false;
    auto forget = [&] {
        for (int32_t r = run.low; r <= run.high; ++r)
            topRows[static_cast<size_t>(r)] = 0;
        run = {};
    };
    for (int32_t i = leadInEnd(p, stroke, rise); i < widthOf(p); ++i) {
        const int32_t t = tp[static_cast<size_t>(i)];
        if (std::abs(t - bp[static_cast<size_t>(i)] + 1 - stroke) <= 1) {
            if (run.open && run.breaks > 2)
                forget();
            if (!run.open)
                run = {true, false, i, i, t, t, 0};
            run.low = std::min(run.low, t);
            run.high = std::max(run.high, t);
            ++topRows[static_cast<size_t>(t)];
            run.last = i;
            run.ended = false;
            run.breaks = 0;
            continue;
        }
        if (!run.open) {
            rise = std::max(rise, t);
            continue;
        }
        ++run.breaks;
        if (t > run.high) {
            run.ended = true;
        } else if (run.breaks == 1 && t == run.high && run.high - run.low > stroke / 2) {
            run.ended = true;
            run.breaks = 3;
        }
        if (!run.ended || run.breaks <= 2)
            continue;
        const int32_t e = runRow(run, topRows);
        const BaselinePoint* previous = !out.empty() ? &out.back() : lastRecorded;
        const bool nearLast = closedBefore && previous != nullptr && previous->row >= e - stroke;
        // A run only counts where the outline rose before it, and below the body's top tenth.
        if (out.size() < room && rise >= run.low + (nearLast ? 1 : 0) && e < p->box.top - heightOf(p) / 10)
            out.push_back({p->box.left + (run.start + run.last) / 2, e});
        closedBefore = true;
        forget();
        rise = t;
    }
    // The last point stands only where the outline rises again after it.
    if (!out.empty()) {
        const int32_t tg = stroke < 6 ? stroke / 2 : 3;
        const auto from = static_cast<size_t>(out.back().col - p->box.left);
        if (std::none_of(tp.begin() + static_cast<ptrdiff_t>(from), tp.end(),
                [&](int16_t t) { return t > out.back().row + tg; }))
            out.pop_back();
    }
    return out;
}

enum class StrayCase { none, lastRemoved, neighbourDropped, highCurrentDropped, currentDropped };

// One pass over a body's points, each against its right neighbour, allowing the line's slope
// (about 7 %) and a few rows; answers the first stray met. before is the previous body's last point.
StrayCase sweepPoints(
    std::vector<BaselinePoint>& pts, const LineNode* p, int32_t lineHeight, int32_t stroke, const BaselinePoint* before)
{
    StrayCase first = StrayCase::none, earlier = StrayCase::none;
    const int32_t top = p->box.top, h = heightOf(p);
    size_t cur = 0;
    for (size_t n = 1; n < pts.size(); ++n) {
        const int32_t dist = pts[n].col - pts[cur].col;
        const int32_t step = (dist * 4587 + 32768) / 65536;
        const int32_t r = pts[cur].row, rn = pts[n].row;
        const int32_t expected = rn > r + 2 ? r + step : (rn < r - 2 ? r - step : r);
        const int32_t tolerance = (lineHeight + 2 * dist) / (2 * lineHeight) + 4;
        if (std::abs(rn - expected) <= tolerance) {
            cur = n;
            continue;
        }
        const bool tooHigh = rn > expected;
        StrayCase c;
        if (n + 1 == pts.size() && tooHigh
            && ((rn > top - h / 4 && earlier == StrayCase::none)
                || (rn > top - h * 35 / 100 && earlier != StrayCase::highCurrentDropped))) {
            pts[n].dropped = true;
            if (first == StrayCase::none)
                first = StrayCase::lastRemoved;
            break;
        }
        if (n + 2 == pts.size() && tooHigh
            && (r > p->box.bottom + 25 * stroke / 10
                || (before != nullptr && std::abs(before->row - r) < std::abs(before->row - rn)))) {
            pts[n].dropped = true; // the current point takes its place
            c = StrayCase::neighbourDropped;
        } else {
            pts[cur].dropped = true;
            c = tooHigh ? StrayCase::highCurrentDropped : StrayCase::currentDropped;
            cur = n;
        }
        if (first == StrayCase::none)
            first = c;
        earlier = c;
    }
    std::erase_if(pts, [](const BaselinePoint& q) { return q.dropped; });
    return first;
}

struct LineSlope {
    int64_t slope = 0; // 16.16 rows a column
    int64_t addend = 0;
};

// From the last points of the first and the last body that kept two or more; none when they lie
// too close, or differ by less than 3 rows or than 1.5 %.
LineSlope lineSlope(const std::vector<BodyPoints>& bodies, int32_t lineHeight)
{
    const BaselinePoint* g = nullptr;
    const BaselinePoint* f = nullptr;
    for (const BodyPoints& b : bodies) {
        if (b.points.size() < 2)
            continue;
        if (g == nullptr)
            g = &b.points.back();
        f = &b.points.back();
    }
    LineSlope s;
    if (g == nullptr || g == f)
        return s;
    const int64_t dr = f->row - g->row, dc = f->col - g->col;
    if (std::abs(dr) < 3 || dc <= lineHeight)
        return s;
    s.slope = dr * 65536 / dc;
    if (std::abs(s.slope) * 1000 < 15 * 65536)
        s.slope = 0;
    s.addend = s.slope > 0 ? 32768 : (s.slope < 0 ? -32768 : 0);
    return s;
}

// A body's lone point stays when it lies on the line's slope from the nearer of the last point
// before it and the first point of the next body with two or more, or not far above that one.
void checkLonePoints(std::vector<BodyPoints>& bodies, const LineSlope& s, int32_t lineHeight, int32_t stroke)
{
    const BaselinePoint* before = nullptr;
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::vector<BaselinePoint>& pts = bodies[i].points;
        if (pts.size() == 1) {
            const BaselinePoint* after = nullptr;
            for (size_t k = i + 1; k < bodies.size() && after == nullptr; ++k)
                if (bodies[k].points.size() >= 2)
                    after = &bodies[k].points.front();
            const BaselinePoint& q = pts.front();
            const BaselinePoint* ref = after;
            if (before != nullptr && (after == nullptr || std::abs(before->row - q.row) < std::abs(after->row - q.row)))
                ref = before;
            if (ref != nullptr) {
                const BaselinePoint& early = ref->col <= q.col ? *ref : q;
                const BaselinePoint& late = ref->col <= q.col ? q : *ref;
                const int64_t dc = late.col - early.col;
                const int64_t expected = early.row + (dc * s.slope + s.addend) / 65536;
                const int64_t tolerance
                    = (2 * dc * 65536 + int64_t {lineHeight} * 32768) / (int64_t {lineHeight} * 65536) + 3;
                const bool onSlope = std::abs(late.row - expected) <= tolerance;
                const bool near = q.row <= ref->row + 3 * stroke
                    && (q.row >= ref->row || q.row >= bodies[i].body->box.bottom + 15 * stroke / 10);
                if (!onSlope && !near)
                    pts.clear();
            }
        }
        if (!pts.empty())
            before = &pts.back();
    }
}

int32_t rowOnSegment(const BaselinePoint& a, const BaselinePoint& b, int32_t c)
{
    const int64_t dc = b.col - a.col;
    const int64_t slope = (int64_t {b.row - a.row} * 65536) / dc;
    const int64_t offset = (int64_t {a.row} * b.col - int64_t {a.col} * b.row) * 65536 / dc;
    return static_cast<int32_t>((c * slope + offset + 32768) >> 16);
}

// The broken line through the points (by column, one a column), carried on to the line's right
// edge halfway back toward the last point's row.
void fillFromPoints(LineNode* textLine, std::vector<BaselinePoint> pts)
{
    std::stable_sort(
        pts.begin(), pts.end(), [](const BaselinePoint& a, const BaselinePoint& b) { return a.col < b.col; });
    pts.erase(std::unique(pts.begin(), pts.end(),
                  [](const BaselinePoint& a, const BaselinePoint& b) { return a.col == b.col; }),
        pts.end());
    if (pts.size() < 2)
        return;
    const int32_t right = textLine->box.right;
    if (right > pts.back().col) {
        const int32_t extended = rowOnSegment(pts[pts.size() - 2], pts.back(), right);
        const int32_t end = std::min<int32_t>(textLine->box.top, std::max(0, (extended + pts.back().row + 1) / 2));
        pts.push_back({right, end});
    }
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!isBody(p))
            continue;
        size_t seg = 0;
        for (int32_t x = p->box.left; x <= p->box.right; ++x) {
            while (seg + 2 < pts.size() && x > pts[seg + 1].col)
                ++seg;
            int16_t row;
            if (x <= pts.front().col)
                row = static_cast<int16_t>(pts.front().row);
            else if (x >= pts.back().col)
                row = static_cast<int16_t>(pts.back().row);
            else
                row = static_cast<int16_t>(rowOnSegment(pts[seg], pts[seg + 1], x));
            p->arabic.baselineRows[static_cast<size_t>(x - p->box.left)] = row;
        }
    }
}

// Without two points: the window of half a stroke's rows (one row for a pen of one or two) holding
// the most ink of the wide bodies' middles, its highest row; the bodies' lowest row when that lies
// in the top quarter of their rows. An empty window would find no ink and always land on the top
// row, and rows counted from the image's bottom would judge the quarter by the margin below the
// text: either way a thin pen's line lost its baseline and with it every piece. A line without a
// wide body (a short word of upright letters) takes all its bodies: row 0 would lie under them.
int32_t inkRow(const LineNode* textLine, const LabelMap& labels, int32_t stroke)
{
    const auto isWide = [](const LineNode* p) { return isBody(p) && 10 * widthOf(p) > 12 * heightOf(p); };
    bool anyWide = false;
    for (const LineNode* p = textLine->firstChild; p != nullptr && !anyWide; p = p->next)
        anyWide = isWide(p);
    std::vector<int32_t> rows(static_cast<size_t>(labels.height), 0);
    int32_t highest = -1, lowest = labels.height;
    for (const LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (anyWide ? !isWide(p) : !isBody(p))
            continue;
        highest = std::max<int32_t>(highest, p->box.top);
        lowest = std::min<int32_t>(lowest, p->box.bottom);
        for (int32_t y = p->box.bottom; y <= p->box.top; ++y)
            for (int32_t x = p->box.left + 2 * stroke; x <= p->box.right - 2 * stroke; ++x)
                rows[static_cast<size_t>(y)] += labels.at(x, y) == p->labelId ? 1 : 0;
    }
    const int32_t w = std::max(1, stroke / 2);
    int32_t d = 0, best = -1;
    for (int32_t r = highest; r >= lowest + w - 1 && r >= 0; --r) {
        int32_t sum = 0;
        for (int32_t y = std::max(0, r - w + 1); y <= r; ++y)
            sum += rows[static_cast<size_t>(y)];
        if (sum > best) {
            best = sum;
            d = r;
        }
    }
    if (highest < lowest)
        return 0;
    return 100 * (d - lowest) > 75 * (highest - lowest) ? lowest : d;
}

} // namespace

void EstimateArabicBaseline(LineNode* textLine, const LabelMap& labels, int32_t stroke)
{
    const int32_t lineHeight = std::max(heightOf(textLine), 1);
    std::vector<int32_t> topRows(static_cast<size_t>(labels.height), 0);
    std::vector<BodyPoints> bodies;
    size_t recorded = 0;
    const BaselinePoint* lastRecorded = nullptr;
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        if (!isBody(p))
            continue;
        p->arabic.baselineRows.assign(static_cast<size_t>(widthOf(p)), 0);
        if (p->arabic.topProfile.size() != static_cast<size_t>(widthOf(p)) || 10 * widthOf(p) <= 5 * heightOf(p)
            || bodies.size() >= static_cast<size_t>(kArabicMostBaselineBodies))
            continue;
        const BaselinePoint* before = lastRecorded;
        BodyPoints b {p, runPoints(p, stroke, topRows, kArabicMostBaselinePoints - recorded, lastRecorded)};
        if (sweepPoints(b.points, p, lineHeight, stroke, before) != StrayCase::highCurrentDropped)
            sweepPoints(b.points, p, lineHeight, stroke, before);
        recorded += b.points.size();
        bodies.push_back(std::move(b));
        // The points' storage moves with its vector, not with the list of bodies.
        if (!bodies.back().points.empty())
            lastRecorded = &bodies.back().points.back();
    }
    checkLonePoints(bodies, lineSlope(bodies, lineHeight), lineHeight, stroke);
    std::vector<BaselinePoint> all;
    for (const BodyPoints& b : bodies)
        for (const BaselinePoint& q : b.points)
            if (q.col != 0 || q.row != 0)
                all.push_back(q);
    if (all.size() >= 2) {
        fillFromPoints(textLine, all);
        return;
    }
    int32_t d = inkRow(textLine, labels, stroke);
    if (all.size() == 1)
        d = std::min(d, all.front().row);
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next)
        if (isBody(p))
            std::fill(p->arabic.baselineRows.begin(), p->arabic.baselineRows.end(), static_cast<int16_t>(d));
}

ArabicStrokeHeights MeasureArabicStrokeHeights(const LineNode* textLine, int32_t stroke)
{
    std::vector<int32_t> peaks;
    for (const LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        const auto& tp = p->arabic.topProfile;
        const auto& bl = p->arabic.baselineRows;
        const int32_t w = widthOf(p), h = heightOf(p);
        if (!isBody(p) || bl.size() != static_cast<size_t>(w) || tp.size() != bl.size() || bl[0] < p->box.bottom
            || bl[0] > p->box.top || !(3 * w < h || 65 * h < 100 * w))
            continue;
        auto rise = [&](int32_t i) { return tp[static_cast<size_t>(i)] - bl[static_cast<size_t>(i)]; };
        int32_t g = -1;
        int32_t previous = p->box.bottom - 1;
        for (int32_t i = 0; i < w; ++i) {
            const int32_t t = tp[static_cast<size_t>(i)];
            if ((t > previous || (t == previous && g >= 0)) && (g < 0 || rise(i) >= rise(g))) {
                g = i;
            } else if (t < previous && rise(i) <= 3 && g >= 0) {
                const int32_t height = tp[static_cast<size_t>(g)]
                    - std::max<int32_t>(bl[static_cast<size_t>(g)], stroke + p->box.bottom);
                if (height > 3) {
                    peaks.push_back(height);
                    g = -1;
                }
            }
            previous = t;
        }
        if (g >= 0 && rise(g) > 3)
            peaks.push_back(rise(g));
    }
    const int32_t lineHeight = heightOf(textLine);
    if (peaks.empty())
        return {lineHeight * 8 / 10, lineHeight / 5};
    int64_t sum = 0;
    for (int32_t v : peaks)
        sum += v;
    const int64_t mean = sum * 65536 / static_cast<int64_t>(peaks.size());
    int64_t highSum = 0, highCount = 0, lowSum = 0, lowCount = 0;
    for (int32_t v : peaks) {
        if (int64_t {v} * 65536 > mean) {
            highSum += v;
            ++highCount;
        } else {
            lowSum += v;
            ++lowCount;
        }
    }
    const int32_t smallest = *std::min_element(peaks.begin(), peaks.end());
    // Means in tenths: B is the low peaks' mean / 2.5, A the high ones' / 1.25.
    const int64_t lowMean = lowCount > 0 ? lowSum * 10 / lowCount : 0;
    const int64_t highMean = highCount > 0 ? highSum * 10 / highCount : sum * 10 / static_cast<int64_t>(peaks.size());
    ArabicStrokeHeights heights;
    // B is at least 3 rows, but under a pen of two rows (small print) a tooth rises only two: the
    // floor is then the pen's, or no tooth would count as a letter and the words stay whole.
    heights.minor = std::max<int32_t>(std::clamp(stroke, 2, 3),
        static_cast<int32_t>(std::min<int64_t>(8 * std::min(lineHeight, smallest) / 10, lowMean / 25)));
    heights.ascender = std::max<int32_t>(static_cast<int32_t>(highMean * 2 / 25), heights.minor * 35 / 10);
    return heights;
}
