/*
 * Gathers component records into text rows: an unclaimed record seeds a row, a window beside it
 * yields candidates, each candidate is linked to the current component by the angles of their band
 * lines, and accepted ones join with their whole rows. Growth repeats from the row's new end until
 * a step adds nothing. Linking also rewrites the bands of the records it compares, so later links
 * depend on earlier ones and on the order of candidates. Rows are held by index, and emptied rows
 * stay in the list until all growth is over. Separate helpers join small fragments to their main
 * pieces before rows exist, rate how broken up finished rows are, and test whether one box stands
 * below another.
 */
#include "ocr/lines/RowGrowing.h"

#include "ocr/lines/ComponentRows.h"
#include "ocr/lines/MeanPivotSort.h"
#include "ocr/lines/RowBands.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// A growth step looks at no more candidates than this.
constexpr size_t kMostCandidates = 30;
// In whole degrees, as BandAngles truncates them: 10.9 becomes 10 and is still level, so the first
// steep values are 11 and -11.
constexpr int32_t kLevel = 10;

bool level(int32_t angle)
{
    return angle >= -kLevel && angle <= kLevel;
}

int32_t band(const ComponentRecord& c)
{
    return c.bandBottom - c.bandTop;
}

int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// Stop ends the pass in the current direction; Go moves on to the next candidate whatever its
// verdict was.
enum class Link { Go, Stop };

// What one builder's rules need while they grow a row.
struct Growth {
    ComponentTable& table;
    int32_t row;
    // The larger of the seed's height and the page's character height. It stays fixed while the
    // row grows, as does reach, so the window keeps its size.
    int32_t size;
    bool tall;
    int32_t reach;
    bool bothWays;
    // The verdicts run parallel to the candidates: 0 not judged, 1 to be taken, -1 refused. Only
    // those at 1 enter the row.
    CandidateScan scan;
    int32_t current = -1; // the record the next candidate is linked against

    ComponentRecord& rec(int32_t index) { return table.records[static_cast<size_t>(index)]; }
    ComponentRow& self() { return table.rows[static_cast<size_t>(row)]; }
    int32_t rowOf(size_t candidate) const { return table.records[static_cast<size_t>(scan.candidates[candidate])].row; }

    // Sets the verdict of every candidate of k's row (from k on, or all of them) to verdict; a k
    // without a row takes it alone, or keeps its verdict when onlyRow.
    void judgeRow(size_t k, int8_t verdict, bool fromK, bool onlyRow)
    {
        const int32_t owner = rowOf(k);
        if (owner < 0) {
            if (!onlyRow)
                scan.verdicts[k] = verdict;
            return;
        }
        scan.verdicts[k] = verdict;
        if (verdict == 1)
            scan.rowMerge = true;
        // Rows are merged whole, so a verdict on one member has to hold for its fellows. The
        // fellows are then passed over by passJudged instead of being tested again.
        for (size_t i = fromK ? k + 1 : 0; i < scan.candidates.size(); ++i)
            if (rowOf(i) == owner)
                scan.verdicts[i] = verdict;
    }
};

// The candidates in the window, in order of their left edge: not of this row, of a height the
// row can take, overlapping the window; at most kMostCandidates of them.
void collectCandidates(Growth& g, const CompRect& window, int32_t anchor)
{
    const ComponentTable& table = g.table;
    const ComponentRecord& a = table.records[static_cast<size_t>(anchor)];
    const int32_t textHeight = g.table.rows[static_cast<size_t>(g.row)].textHeight;
    g.scan.candidates.clear();
    g.scan.verdicts.clear();
    g.scan.rowMerge = false;
    // The list runs in order of top rows: records that start more than the tallest component
    // above the window cannot reach into it.
    const int32_t from = window.top - table.maxHeight;
    // The binary search needs the records in order of their top rows; in another order it would
    // start at the wrong place and miss candidates.
    auto first = std::lower_bound(table.records.begin(), table.records.end(), from,
        [](const ComponentRecord& r, int32_t top) { return r.box.top < top; });
    for (auto it = first; it != table.records.end() && it->box.top <= window.bottom; ++it) {
        const ComponentRecord& c = *it;
        if (c.row == g.row || c.direction != 0)
            continue;
        // When growing rightward, a component lower than the row's size is measured by its longer
        // side, so long flat pieces are kept out. With a text height and size of 20, a dash 6 high
        // and 50 wide measures 50, above the limit of 40.
        int32_t measure = c.box.height();
        if (!g.bothWays && measure < g.size)
            measure = std::max(measure, c.box.width());
        // A tall row refuses what is less than half its text height and has no upper limit; other
        // rows refuse what measures more than twice theirs.
        if (g.tall ? 2 * c.box.height() < textHeight : measure > 2 * textHeight)
            continue;
        // With resegmentation on, a long rule-like piece is left out unless it shares more than
        // half of the smaller height with the anchor. A negative shared count, for boxes apart in
        // rows, leaves it out too.
        if (!g.bothWays && table.resegment) {
            const int32_t w = c.box.width(), h = c.box.height();
            const int32_t shared = std::min(c.box.bottom, a.box.bottom) - std::max(c.box.top, a.box.top) + 1;
            if (w > 5 * h && w > 5 * table.charHeight && 2 * shared <= std::min(h, a.box.height()))
                continue;
        }
        if (!CompRectsIntersect(c.box, window))
            continue;
        g.scan.candidates.push_back(static_cast<int32_t>(it - table.records.begin()));
        // The cap applies while the list is still in order of top rows, so in a crowded window the
        // lowest-starting candidates are the ones lost, not the furthest to the right.
        if (g.scan.candidates.size() == kMostCandidates)
            break;
    }
    std::vector<int32_t>& cands = g.scan.candidates;
    // The link passes need the order of left edges: they stop at the first gap that is too wide,
    // taking the later candidates to lie further off.
    MeanPivotSort(
        0, static_cast<int32_t>(cands.size()) - 1,
        [&](int32_t i) { return table.records[static_cast<size_t>(cands[static_cast<size_t>(i)])].box.left; },
        [&](int32_t i, int32_t j) { std::swap(cands[static_cast<size_t>(i)], cands[static_cast<size_t>(j)]); });
    g.scan.verdicts.assign(cands.size(), 0);
}

// The upper of two components for a common band: the one whose band ends higher (k on a tie).
void acceptByBaseline(Growth& g, size_t k, ComponentRecord& p, ComponentRecord& kc)
{
    if (kc.bandBottom <= p.bandBottom)
        AcceptCandidateBands(g.table, g.scan, k, kc, p);
    else
        AcceptCandidateBands(g.table, g.scan, k, p, kc);
}

// A candidate whose bottom line is steep while its top line runs level with p's.
void linkSteepBase(Growth& g, size_t k, ComponentRecord& p, ComponentRecord& kc)
{
    const bool small = 10 * kc.box.height() < 8 * p.box.height();
    // The common band is used only for the first candidate, when its height is 0.8 to 1.2 times
    // p's and its band ends above p's. Otherwise one bottom is moved so that both bands get the
    // same height.
    if (10 * kc.box.height() <= 12 * p.box.height() && k == 0 && !small && p.bandBottom > kc.bandBottom) {
        AcceptCandidateBands(g.table, g.scan, k, kc, p);
    } else {
        g.judgeRow(k, 1, !g.bothWays, false);
        const bool pShorter = p.box.height() < kc.box.height();
        if (kc.row >= 0) {
            // Gives kc the height of p's band below its own top: with p at 100 to 120 and kc at
            // 102 to 135, kc's bottom becomes 120 + 102 - 100 = 122.
            if ((CompRectOverlapYOf(kc.box, p.box, 80) == 2 || pShorter) && kc.box.left > p.box.right)
                kc.bandBottom = i16(p.bandBottom + kc.bandTop - p.bandTop);
        } else if (CompRectOverlapYOf(kc.box, p.box, 40) == 2 || pShorter) {
            kc.bandBottom = i16(p.bandBottom + kc.bandTop - p.bandTop);
        } else if (small) {
            // The reverse case: a small candidate without a row lends its band height to p.
            p.bandBottom = i16(kc.bandBottom + p.bandTop - kc.bandTop);
        }
    }
    g.current = g.scan.candidates[k];
}

// A candidate judged before is not tested again: a refused one is passed over, an accepted one
// lying further along becomes the current component. True when it was judged.
bool passJudged(Growth& g, size_t k, const ComponentRecord& kc, const ComponentRecord& p)
{
    if (g.scan.verdicts[k] == -1)
        return true;
    if (g.scan.verdicts[k] != 1)
        return false;
    // The reference moves only to a component right of p with a band at least as high, so that a
    // small mark accepted along with its row does not become the measure for the next letter.
    if (kc.box.left > p.box.right && band(kc) >= band(p))
        g.current = g.scan.candidates[k];
    return true;
}

// The link test of the rows that grow to the right only.
Link linkRightward(Growth& g, size_t k)
{
    ComponentRecord& kc = g.rec(g.scan.candidates[k]);
    ComponentRecord& p = g.rec(g.current);
    ComponentRow& row = g.self();
    const int32_t f = g.rec(row.members.front()).box.height();
    // During growth ascent holds six times the seed's height, set in buildRows, and is compared
    // with ten times a height. A seed 20 high gives 120, so candidates up to 12 high are refused.
    const int32_t u = row.ascent;
    if (passJudged(g, k, kc, p))
        return Link::Go;
    // Later candidates start no further left and the current component would not change, so their
    // gaps could only be as wide or wider.
    if (kc.box.left - p.box.right > f)
        return Link::Stop;
    if (10 * kc.box.height() <= u) {
        g.scan.verdicts[k] = -1;
        return Link::Go;
    }
    int32_t top = 0, base = 0;
    BandAngles(p.centreX, p.bandTop, p.bandBottom, kc.centreX, kc.bandTop, kc.bandBottom, &top, &base);
    // With the bottoms level, the higher band is normally cut to the lower one's height. For p at
    // 80 to 100 and kc at 88 to 100, 20 columns apart, the top angle is -21 and p's top becomes
    // 100 + 88 - 100 = 88. The exception is a small p beside a candidate at least four times its
    // height: p then takes the candidate's band height.
    if (level(base)) {
        if (top <= -11 || (top >= 11 && 10 * p.box.height() <= u && kc.box.height() >= 4 * p.box.height()))
            p.bandTop = i16(p.bandBottom + kc.bandTop - kc.bandBottom);
        else if (top >= 11 && 10 * p.box.height() > u)
            kc.bandTop = i16(kc.bandBottom + p.bandTop - p.bandBottom);
        g.judgeRow(k, 1, true, false);
        g.current = g.scan.candidates[k];
    } else if (level(top)) {
        linkSteepBase(g, k, p, kc);
    } else if (CompRectOverlapYOfBoth(p.box, kc.box, 50) == 0) {
        acceptByBaseline(g, k, p, kc);
        g.current = g.scan.candidates[k];
    } else {
        // A refusal here marks a candidate's row as a whole; one without a row keeps verdict 0,
        // which also leaves it out of this step.
        g.judgeRow(k, -1, false, true);
    }
    return Link::Go;
}

bool within(int32_t angle, int32_t from, int32_t to)
{
    return angle >= from && angle <= to;
}

// The link test of the rows that grow both ways.
Link linkBothWays(Growth& g, size_t k)
{
    ComponentRecord& kc = g.rec(g.scan.candidates[k]);
    ComponentRecord& p = g.rec(g.current);
    ComponentRow& row = g.self();
    const int32_t f = g.rec(row.members.front()).box.height();
    const int32_t t = row.textHeight;
    if (passJudged(g, k, kc, p))
        return Link::Go;
    // Works for a candidate on either side of p, and is zero or negative when the two boxes share
    // columns.
    const int32_t gap = std::max(kc.box.left, p.box.left) - std::min(kc.box.right, p.box.right);
    if (gap > f)
        return Link::Stop;
    // The limit follows the row's text height, which rises as taller components join, whereas the
    // rightward rules measure against the seed.
    if (10 * kc.box.height() <= 3 * t) {
        g.scan.verdicts[k] = -1;
        return Link::Go;
    }
    if (kc.row >= 0) {
        const CompRect& other = g.table.rows[static_cast<size_t>(kc.row)].rect;
        if (CompRectOverlapXOf(p.box, kc.box, 100) == 0 && !CompRectsOverlapY(p.box, kc.box)
            && 10 * other.height() >= 7 * p.box.height())
            return Link::Stop;
    }
    const bool small = 10 * kc.box.height() < 8 * p.box.height();
    if (small && kc.row >= 0) {
        const CompRect& other = g.table.rows[static_cast<size_t>(kc.row)].rect;
        CompRect joined {};
        UnionCompRect(other, p.box, &joined);
        // Passed over without a verdict when joining p would make the small candidate's row more
        // than half as high again: for a row 20 high, a joined height of 31 is too much and 30 is
        // not.
        if (2 * joined.height() > 3 * other.height())
            return Link::Go;
    }
    const bool pLeft = p.box.left <= kc.box.left;
    const ComponentRecord& l = pLeft ? p : kc;
    const ComponentRecord& r = pLeft ? kc : p;
    int32_t top = 0, base = 0;
    // Only the distance between the two columns counts, so the crossed edges give the gap between
    // the boxes, not between their centres. Close neighbours therefore turn steep quickly: one row
    // of difference across 5 columns is already 11 degrees.
    BandAngles(r.box.left, l.bandTop, l.bandBottom, l.box.right, r.bandTop, r.bandBottom, &top, &base);
    if (level(base)) {
        if (top <= -11 || (top >= 11 && 10 * p.box.height() <= 3 * t && kc.box.height() >= 4 * p.box.height()))
            p.bandTop = i16(p.bandBottom - kc.bandBottom + kc.bandTop);
        else if (top >= 11 && 10 * p.box.height() > 3 * t)
            kc.bandTop = i16(kc.bandBottom - p.bandBottom + p.bandTop);
        g.judgeRow(k, 1, false, false);
        g.current = g.scan.candidates[k];
    } else if (level(top)) {
        linkSteepBase(g, k, p, kc);
    } else if (CompRectOverlapYOfBoth(p.box, kc.box, 30) == 0) {
        // The current component stays where it is, so the next candidate is linked against the
        // same p, unlike in the rightward rules.
        acceptByBaseline(g, k, p, kc);
    } else if (gap > 5) {
        g.judgeRow(k, -1, false, true);
    } else {
        // One line nearly upright and the other nearly level: a stroke beside a flat piece.
        const bool pair = ((within(top, 60, 79) || within(top, -79, -60)) && within(base, -20, 20))
            || ((within(base, 60, 79) || within(base, -79, -60)) && within(top, -20, 20));
        if (pair && (p.box.height() > 10 || CompRectsOverlapY(p.box, kc.box)))
            acceptByBaseline(g, k, p, kc);
        else
            g.judgeRow(k, -1, false, true);
    }
    return Link::Go;
}

// Moves every record of row from into row into (behind its tail) and leaves from empty.
void takeRow(ComponentTable& table, int32_t into, int32_t from)
{
    ComponentRow& a = table.rows[static_cast<size_t>(into)];
    ComponentRow& b = table.rows[static_cast<size_t>(from)];
    // Only the text height and box are combined; the taking row keeps its own ascent and state.
    a.textHeight = std::max(a.textHeight, b.textHeight);
    UnionCompRect(a.rect, b.rect, &a.rect);
    for (const int32_t m : b.members) {
        table.records[static_cast<size_t>(m)].row = into;
        a.members.push_back(m);
    }
    // The emptied row keeps its place, because records and the running growth refer to rows by
    // index; buildRows removes it at the end.
    b.members.clear();
    b.rect = {0, 0, 0, 0};
}

// Takes the step's candidates into the row: their rows first, then the ones without a row. True
// when the row gained anything.
bool takeCandidates(Growth& g)
{
    bool added = false;
    for (size_t k = 0; k < g.scan.candidates.size(); ++k) {
        const int32_t owner = g.rowOf(k);
        // takeRow rewrites the row of each record it moves, so a second candidate from the same
        // row is seen as already owned and the row is not taken twice. Members that were not
        // candidates come along as well.
        if (g.scan.verdicts[k] == 1 && owner >= 0 && owner != g.row) {
            takeRow(g.table, g.row, owner);
            added = true;
        }
    }
    for (size_t k = 0; k < g.scan.candidates.size(); ++k) {
        ComponentRecord& c = g.rec(g.scan.candidates[k]);
        if (g.scan.verdicts[k] != 1 || c.row >= 0)
            continue;
        ComponentRow& row = g.self();
        UnionCompRect(row.rect, c.box, &row.rect);
        row.members.push_back(g.scan.candidates[k]);
        // The raised text height widens the range of heights the next step's candidates may have.
        row.textHeight = i16(std::max<int32_t>(row.textHeight, c.box.height()));
        c.row = g.row;
        added = true;
    }
    return added;
}

// Where the anchor goes when most candidates are much taller than it: nowhere for a lone seed
// (the row is marked), else to a neighbour in the row. -1 when the step ends.
int32_t anchorAmongTallText(Growth& g, int32_t anchor)
{
    const ComponentRecord& a = g.rec(anchor);
    int32_t taller = 0;
    for (const int32_t c : g.scan.candidates) {
        const int32_t h = g.rec(c).box.height();
        // Rightward growth halves the candidate's height first, so with an anchor 10 high, 21 does
        // not count as taller and 22 does.
        if (g.bothWays ? h > 3 * a.box.height() : (h >> 1) > a.box.height())
            ++taller;
    }
    const int32_t n = static_cast<int32_t>(g.scan.candidates.size());
    // Needs more than half of the candidates: with five, two taller ones leave the anchor alone
    // and three move it. A single taller candidate is enough on its own.
    if (taller <= ((n - 1) >> 1))
        return anchor;
    ComponentRow& row = g.self();
    if (row.members.size() == 1) {
        row.state = 1;
        return -1;
    }
    const auto at = std::find(row.members.begin(), row.members.end(), anchor);
    const size_t i = static_cast<size_t>(at - row.members.begin());
    bool sharesColumns = false;
    for (size_t j = 0; j < i; ++j)
        sharesColumns = sharesColumns || CompRectsOverlapX(g.rec(row.members[j]).box, a.box);
    // After the first step the anchor handed in is the row's last member, so the move then goes to
    // the member before it.
    if (i > 0 && (sharesColumns || i + 1 == row.members.size()))
        return row.members[i - 1];
    return i + 1 < row.members.size() ? row.members[i + 1] : anchor;
}

// One row grown from its seed, step by step, until a step adds nothing.
void growRow(Growth& g, CompRect window, int32_t anchor)
{
    const ComponentTable& table = g.table;
    // This ends because a further round needs at least one new record in the row, and records of
    // the row are not collected again.
    for (;;) {
        collectCandidates(g, window, anchor);
        if (g.scan.candidates.empty())
            return;
        anchor = anchorAmongTallText(g, anchor);
        if (anchor < 0)
            return;
        g.current = anchor;
        const ComponentRecord& a = g.rec(anchor);
        const size_t n = g.scan.candidates.size();
        size_t start = 0;
        // Splits the candidates at the anchor's left edge: first the ones right of it, going
        // outwards, then the ones left of it, nearest first. When none starts further right, a
        // single forward pass covers them all.
        if (g.bothWays) {
            start = n;
            for (size_t k = 0; k < n && start == n; ++k)
                if (g.rec(g.scan.candidates[k]).box.left > a.box.left)
                    start = k;
            if (start == n)
                start = 0;
        }
        for (size_t k = start; k < n; ++k)
            if ((g.bothWays ? linkBothWays(g, k) : linkRightward(g, k)) == Link::Stop)
                break;
        // The left side is tried only while the anchor is the row's first member. The current
        // component must be reset, since the pass to the right may have moved it away.
        if (g.bothWays && g.self().members.front() == anchor) {
            g.current = anchor;
            for (size_t k = start; k-- > 0;)
                if (linkBothWays(g, k) == Link::Stop)
                    break;
        }
        if (!takeCandidates(g))
            return;
        ComponentRow& row = g.self();
        // New members were appended at the tail, so the row has to be sorted before its last
        // member can serve as the new end.
        SortRowComponents(row, table.records);
        const ComponentRecord& r = g.rec(row.members.back());
        const int32_t half = g.size >> 1;
        // From the second step on both kinds of row look only to the right, around the band and
        // not the box. With a right edge at 200, a band of 100 to 120, size 20 and reach 40, the
        // window is columns 201 to 241 and rows 90 to 130.
        window = {i16(r.box.right + 1), i16(std::max(r.bandTop - half, 0)),
            i16(std::min(r.box.right + 1 + g.reach, table.width - 1)),
            i16(std::min(r.bandBottom + half, table.height - 1))};
        anchor = row.members.back();
    }
}

int buildRows(ComponentTable& table, int32_t factor, bool bothWays)
{
    int result = 0;
    try {
        for (size_t i = 0; i < table.records.size(); ++i) {
            ComponentRecord& c = table.records[i];
            // Records already claimed by an earlier row's growth do not seed one, so the result
            // depends on the order of the records.
            if (c.row >= 0 || c.direction != 0)
                continue;
            const int32_t h = c.box.height();
            ComponentRow seed;
            seed.rect = c.box;
            seed.members.push_back(static_cast<int32_t>(i));
            seed.textHeight = i16(h);
            seed.ascent = i16(6 * h);
            table.rows.push_back(std::move(seed));
            c.row = static_cast<int32_t>(table.rows.size() - 1);
            const int32_t size = std::max<int32_t>(table.charHeight, h);
            // At a character height of 20, a component 30 high is tall (300 against 280) and
            // reaches 2 * (30 * 6 / 10) = 36 columns; one 28 high is not, and uses factor instead
            // of 6.
            const bool tall = size * 10 > table.charHeight * 14;
            const int32_t reach = 2 * ((size * (tall ? 6 : factor)) / 10);
            const int32_t half = size >> 1;
            const int32_t left = bothWays ? std::max(c.box.left - reach, 0) : c.box.right + 1;
            const CompRect window {i16(left), i16(std::max(c.box.top - half, 0)), i16(c.box.right + reach + 1),
                i16(std::min(c.box.bottom + half, table.height - 1))};
            Growth g {table, c.row, size, tall, reach, bothWays, {}};
            growRow(g, window, static_cast<int32_t>(i));
        }
    } catch (const std::bad_alloc&) {
        // Growth stops at the failure, but the clean-up below still runs on the rows made so far.
        result = -2;
    }
    // Rows emptied by a merge leave the list; the records follow their rows to the new places.
    std::erase_if(table.rows, [](const ComponentRow& row) { return row.members.empty(); });
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const int32_t m : table.rows[r].members)
            table.records[static_cast<size_t>(m)].row = static_cast<int32_t>(r);
    return result;
}

} // namespace

// Gives both components a common band, roughly the rows their bands share; the caller passes as
// upper the one whose band ends higher. Bands of 100 to 120 and 110 to 130 both become 110 to 120.
// A candidate that has a row also brings in the later candidates of that row.
void AcceptCandidateBands(
    const ComponentTable& table, CandidateScan& scan, size_t index, ComponentRecord& upper, ComponentRecord& lower)
{
    scan.verdicts[index] = 1;
    const int32_t owner = table.records[static_cast<size_t>(scan.candidates[index])].row;
    if (owner >= 0) {
        scan.rowMerge = true;
        for (size_t i = index + 1; i < scan.candidates.size(); ++i)
            if (table.records[static_cast<size_t>(scan.candidates[i])].row == owner)
                scan.verdicts[i] = 1;
    }
    // When the bands do not meet but the upper box reaches into the lower band, the upper band is
    // first drawn down to the end of its box, which makes the two overlap.
    if (upper.bandBottom < lower.bandTop && upper.box.bottom > lower.bandTop)
        upper.bandBottom = upper.box.bottom;
    int32_t v = upper.bandBottom, u = lower.bandTop;
    if (v < lower.bandTop) {
        u = v - 1;
        // Still apart, but the lower box begins above the end of the upper band: its top becomes
        // the common top. An upper band of 100 to 112 with a lower one of 120 to 130 in a box
        // starting at 105 makes both 105 to 112.
        if (v > lower.box.top) {
            lower.bandTop = lower.box.top;
            u = lower.box.top;
        } else {
            v = lower.box.top - 1;
        }
    }
    upper.bandTop = i16(u);
    lower.bandBottom = i16(v);
}

int BuildComponentRows(ComponentTable& table, int32_t, int32_t factor)
{
    return buildRows(table, factor, false);
}

int BuildRowsBothWays(ComponentTable& table, int32_t, int32_t factor)
{
    return buildRows(table, factor, true);
}

// Joins dots and other small pieces to the larger component they stand over, under or against.
// Records must be in order of left edge, unlike for row growing. It has to run before rows are
// built, since dropping merged records shifts the indexes that rows keep.
bool MergeStackedFragments(ComponentTable& table)
{
    std::vector<ComponentRecord>& recs = table.records;
    const auto counts = [](const CompRect& b) { return b.width() > 4 || b.height() > 4; };
    bool merged = false;
    for (size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].direction == kRecordDropped || !counts(recs[i].box))
            continue;
        for (size_t j = i + 1; j < recs.size(); ++j) {
            // A merge in this loop may have dropped record i itself. The boxes are copied afresh
            // for each pair because a merge can change them.
            if (recs[i].direction == kRecordDropped)
                break;
            if (recs[j].direction == kRecordDropped || !counts(recs[j].box))
                continue;
            const CompRect c = recs[i].box, n = recs[j].box;
            if (n.left > c.right)
                break;
            // A plain difference of edges, so two boxes with a single column in common give 0 and
            // are not joined.
            const int32_t overlap = std::min(c.right, n.right) - std::max(c.left, n.left);
            const int32_t gap = std::max(c.top, n.top) - std::min(c.bottom, n.bottom);
            if (overlap <= 0 || gap > 4 || std::min(c.height(), n.height()) > 14)
                continue;
            const int32_t minW = std::min(c.width(), n.width()), maxW = std::max(c.width(), n.width());
            // The main piece is the taller one when either is narrow (10 columns or less) or the
            // widths are within a fifth of each other; otherwise it is the wider one.
            const bool byHeight = minW <= 10 || 10 * maxW < 12 * minW;
            const bool cMain = byHeight ? c.height() >= n.height() : c.width() >= n.width();
            const CompRect& main = cMain ? c : n;
            const CompRect& frag = cMain ? n : c;
            // Two shapes pass: a main piece at least 5 times as wide and 4 times as high, or one
            // at least 0.8 times as wide and 3 times as high. A stem 6 by 30 takes a dot 6 by 6,
            // but not a piece 6 by 12, which would need 36 rows.
            if ((main.width() < 5 * frag.width() || main.height() < 4 * frag.height())
                && (10 * main.width() < 8 * frag.width() || main.height() < 3 * frag.height()))
                continue;
            const bool enough = minW < 10 ? overlap >= 0 : 2 * overlap >= minW;
            if (!(frag.height() < 2 * frag.width()) || !enough)
                continue;
            const size_t fragIndex = cMain ? j : i;
            size_t partner = cMain ? i : j;
            if (2 * frag.height() < 3 * frag.width() && 2 * frag.width() < 3 * frag.height()) {
                // A dot about square may sit on a stroke below it rather than on the main piece.
                for (size_t s = j + 1; s < recs.size() && recs[s].box.left <= n.right; ++s) {
                    const CompRect& stroke = recs[s].box;
                    if (recs[s].direction == kRecordDropped || s == fragIndex)
                        continue;
                    const int32_t below = stroke.top - frag.bottom;
                    if (CompRectsOverlapX(stroke, frag) && below >= 0 && below <= 5
                        && stroke.height() >= 4 * stroke.width()) {
                        partner = s;
                        break;
                    }
                }
            }
            const size_t a = std::min(fragIndex, partner), b = std::max(fragIndex, partner);
            MergeComponentRecords(table, static_cast<int32_t>(a), static_cast<int32_t>(b));
            merged = true;
        }
    }
    std::erase_if(recs, [](const ComponentRecord& r) { return r.direction == kRecordDropped; });
    return merged;
}

// A row is fragmented when its empty columns average more than half its height for each run of
// covered ones: 10 runs at height 20 allow 100 empty columns. Answers 2 when fewer than a fifth of
// the rows are so, else 1, also for a table without rows, and -2 without memory.
int ClassifyRowFragmentation(const ComponentTable& table)
{
    size_t fragmented = 0;
    try {
        std::vector<uint8_t> covered;
        for (const ComponentRow& row : table.rows) {
            covered.assign(static_cast<size_t>(std::max(row.rect.width(), 0)), 0);
            for (const int32_t m : row.members) {
                const CompRect& c = table.records[static_cast<size_t>(m)].box;
                // Clipping to the row's box keeps the column index inside the array.
                for (int32_t x = std::max(c.left, row.rect.left); x <= std::min(c.right, row.rect.right); ++x)
                    covered[static_cast<size_t>(x - row.rect.left)] = 1;
            }
            int32_t runs = 0, uncovered = 0;
            for (size_t x = 0; x < covered.size(); ++x) {
                if (covered[x] == 0)
                    ++uncovered;
                else if (x == 0 || covered[x - 1] == 0)
                    ++runs;
            }
            if (runs * row.rect.height() < 2 * uncovered)
                ++fragmented;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // With ten rows, one fragmented row still gives 2, while two give 1.
    return 5 * fragmented < table.rows.size() ? 2 : 1;
}

// The lower box must lie within the upper one's columns, with a gap of at least half of distance
// and less than half its own height: for a height of 20 and a distance of 6, gaps of 3 to 9 pass.
// A null third or a negative reachRow switches off its test.
bool IsStackedBelow(
    const CompRect& upper, const CompRect& lower, int32_t distance, const CompRect* third, int32_t reachRow)
{
    if (lower.left < upper.left || lower.right > upper.right)
        return false;
    const int32_t gap = lower.top - upper.bottom;
    if (gap < 0 || 2 * gap >= lower.height() || 2 * gap < distance)
        return false;
    if (third != nullptr && !CompRectsOverlapY(lower, *third))
        return false;
    return reachRow < 0 || std::min(upper.top, lower.top) <= reachRow;
}
