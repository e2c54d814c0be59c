/*
 * Joins small rows, such as dots, accents and broken-off pieces, to the text rows they belong to.
 * AttachSmallRows starts from each small row and looks for a host through FindHostRow, while
 * AbsorbSmallRows starts from the larger row and tries the small rows whose boxes cross its own.
 * Both use NearestInRow to pick the closest component above or below and the closest one beside,
 * and AttachToNearest to test that component's text band against the small row. A successful test
 * copies the host's band to the small row's components and then merges the rows. A merge changes
 * the row list, so row indexes and row references have to be looked up again afterwards.
 */
#include "ocr/lines/SmallRows.h"

#include "ocr/lines/RowMerging.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kThai = 32;

// Narrows without clamping, so a value that may fall off the image has to be clamped first, as
// extendedBand does.
int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// The reference points into table.rows, so it should not be used once a merge has changed that
// list.
const ComponentRow& rowAt(const ComponentTable& table, int32_t r)
{
    return table.rows[static_cast<size_t>(r)];
}

const ComponentRecord& rec(const ComponentTable& table, int32_t index)
{
    return table.records[static_cast<size_t>(index)];
}

// True for Thai during the vertical merge pass; the distance and size limits below differ between
// this pass and the others.
bool passOne(const ComponentTable& table)
{
    return table.language == kThai && table.verticalMergePass;
}

// The extent along the reading direction: direction 1 is a vertical row, whose length is its
// height.
int32_t length(const ComponentRow& row)
{
    return row.direction == 1 ? row.rect.height() : row.rect.width();
}

int32_t thickness(const ComponentRow& row)
{
    return row.direction == 1 ? row.rect.width() : row.rect.height();
}

// The gap between two boxes across columns (rows when vertical); negative when they overlap.
int32_t gapAcross(const CompRect& a, const CompRect& b, bool vertical)
{
    // Measured between edge coordinates: a right edge at 10 and a left edge at 14 give 4,
    // neighbouring columns give 1 and a shared edge column gives 0.
    return vertical ? std::max(a.top, b.top) - std::min(a.bottom, b.bottom)
                    : std::max(a.left, b.left) - std::min(a.right, b.right);
}

// A component's band widened by its row's reach above and below it, over its columns.
CompRect extendedBand(const ComponentRecord& k, const ComponentRow& row, int32_t limit)
{
    // Both ends are clamped to the image before they are narrowed to 16 bits; limit is the last
    // row that may be used.
    return {k.box.left, i16(std::max(0, k.bandTop - row.ascent)), k.box.right,
        i16(std::min(limit, k.bandBottom + row.descent))};
}

// The top of the band a small row takes over host component h of row r.
int32_t bandTopOver(const ComponentTable& table, int32_t s, const ComponentRecord& h, const ComponentRow& r)
{
    // The usual reach above the band is the row's ascent. Thai outside the vertical pass uses 3/10
    // of the text height instead, so a text height of 30 gives 9 rows.
    const int32_t t = r.textHeight;
    int32_t top = h.bandTop - r.ascent;
    if (table.language == kThai && !passOne(table)) {
        top = h.bandTop - 3 * t / 10;
    } else if (passOne(table)) {
        const CompRect& sr = rowAt(table, s).rect;
        const int32_t quarter = (h.bandBottom - h.bandTop) / 4;
        // The small row must be under 6/10 of the text height and end less than 3/10 of it above
        // the host. With a text height of 40, a row 20 high and 10 above qualifies, and the band
        // may then reach 36 rows up.
        const bool close = 10 * sr.height() < 6 * t && 10 * (h.box.top - sr.bottom) < 3 * t;
        // A low host lying wholly above the first quarter line of its band, with the small row
        // clear above it: probably a mark itself, on which another mark is stacked.
        const bool highFlat
            = h.box.bottom < h.bandTop + quarter && 100 * h.box.height() < 65 * t && sr.bottom < h.box.top;
        // A host taller than the text height that rises out of its band, with the small row ending
        // no lower than a quarter band below the host's top.
        const bool reaching = h.box.top < h.bandTop && h.box.height() > t && sr.bottom < h.box.top + quarter;
        if (close && (highFlat || reaching))
            top = h.bandTop - 9 * t / 10;
    }
    return std::max(top, 0);
}

// The small row's first component takes the band, and the others copy it.
void giveBand(ComponentTable& table, int32_t s, int32_t top, int32_t bottom)
{
    // Has to run before the merge, while s still names the small row and its member list holds
    // nothing else.
    for (const int32_t m : rowAt(table, s).members) {
        ComponentRecord& c = table.records[static_cast<size_t>(m)];
        c.bandTop = i16(top);
        c.bandBottom = i16(bottom);
    }
}

// The band of h, or the mean of h's and its right neighbour's in the row when mean is set.
void bandOf(const ComponentTable& table, int32_t h, bool mean, int32_t* top, int32_t* bottom)
{
    // With mean set, bands 10 to 40 and 14 to 44 give 12 to 42. The last component of a row has no
    // right neighbour and keeps its own band.
    const ComponentRecord& c = rec(table, h);
    *top = c.bandTop;
    *bottom = c.bandBottom;
    if (!mean)
        return;
    const std::vector<int32_t>& members = rowAt(table, c.row).members;
    const auto at = std::find(members.begin(), members.end(), h);
    if (at == members.end() || at + 1 == members.end())
        return;
    const ComponentRecord& next = rec(table, *(at + 1));
    *top = (c.bandTop + next.bandTop) / 2;
    *bottom = (c.bandBottom + next.bandBottom) / 2;
}

// A dot or accent over a capital stands further off than a mark over a small letter: the dot of
// a capital İ lies 5 rows above a 22-row stem at 32 px, beyond the row's reach (half its descent,
// a band top 4 rows up). A small row of at most two pieces, low against the capital and centred over
// a component that reaches the band top, may lie up to 3/10 of that component's height above it
// (the marks measured stand within a quarter); a line above is taller or further off.
bool markOverCapital(const ComponentTable& table, int32_t s, const ComponentRecord& p)
{
    // For a stem 22 rows high the mark may be at most 7 rows high (3 * 7 = 21) and at most 6 rows
    // away (66 / 10), so a dot 5 rows above passes.
    const ComponentRow& S = rowAt(table, s);
    const int32_t h = p.box.height();
    const int32_t centre = (S.rect.left + S.rect.right) / 2;
    return table.language != kThai && S.members.size() <= 2 && S.rect.bottom < p.box.top && p.box.top <= p.bandTop
        && 3 * S.rect.height() <= h && centre >= p.box.left && centre <= p.box.right
        && gapAcross(p.box, S.rect, true) <= 3 * h / 10;
}

// Merges s into r; the answer is r's index afterwards.
int32_t mergeInto(ComponentTable& table, int32_t r, int32_t s)
{
    MergeComponentRows(table, r, s);
    return r;
}

} // namespace

// Measures how far the real ink of component k lies behind the edge of its box, within the columns
// of row s. It walks inward from the edge facing s: from the bottom when k is above, from the top
// otherwise. A wide, slanted or curved component can have a box close to s while its strokes are
// far away.
int32_t CountEmptyRowsInColumns(const ComponentTable& table, int32_t s, int32_t k, bool fromBottom)
{
    const CompRect& cols = rowAt(table, s).rect;
    const CompRect& box = rec(table, k).box;
    const int32_t from = std::max<int32_t>(cols.left, 0), to = std::min<int32_t>(cols.right, table.width - 1);
    int32_t empty = 0;
    for (int32_t i = 0; i < box.height(); ++i) {
        const int32_t y = fromBottom ? box.bottom - i : box.top + i;
        // Leaving the image ends the walk, and the full box height is returned, just as when no
        // row holds ink.
        if (y < 0 || y >= table.height)
            break;
        const uint8_t* line = table.labels.data() + static_cast<size_t>(y) * static_cast<size_t>(table.width);
        bool ink = false;
        // Ink of any accepted component counts, not just k's, because the test looks at the label
        // range and not at k's own label.
        for (int32_t x = from; x <= to && !ink; ++x)
            ink = line[x] < kLabelRefused;
        if (ink)
            return empty;
        ++empty;
    }
    return box.height();
}

// Lists up to four rows whose boxes cross that of s, and picks the one closest other row less than
// size away. A fifth crossing row is not listed but can still become the nearest, if it passes the
// stricter tests.
void CollectCandidateRows(
    const ComponentTable& table, int32_t s, int32_t listed[4], int32_t* count, int32_t* nearest, int32_t size)
{
    const ComponentRow& S = rowAt(table, s);
    const int32_t c = table.charHeight;
    const bool p1 = passOne(table);
    const int32_t w = S.rect.width(), h = S.rect.height();
    bool slim = S.members.size() <= 2 && 10 * w < 13 * h;
    // In the vertical Thai pass a single flat piece also counts as slim. With a character height
    // of 30, a piece 20 wide and 10 high qualifies.
    if (p1 && S.members.size() == 1 && w < c && 10 * h < 6 * c && 13 * h <= 10 * w)
        slim = true;
    *count = 0;
    *nearest = -1;
    int32_t best = size;
    for (int32_t r = 0; static_cast<size_t>(r) < table.rows.size(); ++r) {
        const ComponentRow& R = rowAt(table, r);
        // Stopping here relies on the rows being ordered by their top edge.
        if (R.rect.top > S.rect.bottom + size)
            break;
        if (r == s || !(R.state == 0 || (table.language == kThai && R.state == -1)))
            continue;
        // A host must be at least as long as the small row and at least 6/10 as thick, so that a
        // fragment does not take in a longer line.
        if (length(R) < length(S) || 10 * thickness(R) < 6 * thickness(S))
            continue;
        if (CompRectsIntersect(R.rect, S.rect) && *count < 4) {
            listed[(*count)++] = r;
            continue;
        }
        if (!(S.members.size() < R.members.size() && S.textHeight < R.textHeight))
            continue;
        const int32_t rh = R.rect.height();
        // Rows taller than two character heights are refused when s is tiny beside them. For a
        // candidate 60 high, outside the vertical pass, a slim row must be at least 12 high and
        // any other row at least 20.
        if (2 * c < rh
            && ((slim && !p1 && 5 * h < rh) || (p1 && 10 * h < std::min(rh, 23 * R.textHeight / 10))
                || (!slim && 3 * h < rh)))
            continue;
        if (CompRectsOverlapY(R.rect, S.rect)) {
            const int32_t g = gapAcross(R.rect, S.rect, false);
            if (g < best) {
                best = g;
                *nearest = r;
            }
        } else if (CompRectsOverlapX(R.rect, S.rect) && gapAcross(R.rect, S.rect, true) <= size) {
            // The row's box may be far closer than its letters, so the vertical distance is taken
            // to the components that share columns with s.
            for (const int32_t m : R.members) {
                const CompRect& k = rec(table, m).box;
                if (!CompRectsOverlapX(k, S.rect))
                    continue;
                const int32_t g = gapAcross(k, S.rect, true);
                if (g < best) {
                    best = g;
                    *nearest = r;
                }
            }
        }
    }
}

// Updates near with the closest components of row r. The distances already in near are the limits
// to beat, so calling this for several rows in turn keeps the best of them; the caller starts with
// index -1 and the search size as distance.
void NearestInRow(const ComponentTable& table, int32_t s, int32_t r, NearestComponents& near, int32_t limit)
{
    const ComponentRow& S = rowAt(table, s);
    const ComponentRow& R = rowAt(table, r);
    const bool thai = table.language == kThai, p1 = passOne(table);
    const int32_t b = thai && !p1 ? R.textHeight / 5 : R.descent / 2;
    const ComponentRecord& first = rec(table, S.members.front());
    const ComponentRecord& last = rec(table, S.members.back());
    for (const int32_t m : R.members) {
        const ComponentRecord& k = rec(table, m);
        // Members are expected from left to right; once one starts beyond the current side
        // distance, the later ones cannot be closer.
        if (k.box.left > S.rect.right + near.sideDistance)
            break;
        if (!CompRectsOverlapX(k.box, S.rect)) {
            const int32_t g = gapAcross(k.box, S.rect, false);
            const CompRect reach = extendedBand(k, R, limit);
            // The end of s facing k decides: its first component when k lies to the left, its last
            // when k lies to the right. It must share rows with k's extended band, or k belongs to
            // another height.
            const ComponentRecord& facing = k.box.right < S.rect.right ? first : last;
            if (g < near.sideDistance && CompRectsOverlapY(reach, facing.box)) {
                near.side = m;
                near.sideDistance = g;
            }
            continue;
        }
        const bool above = k.box.bottom < S.rect.top;
        int32_t e = gapAcross(k.box, first.box, true);
        int32_t added = 0;
        // A component wider than two text heights is likely several joined letters, so the blank
        // rows between its box edge and its ink are added to the distance.
        if (2 * R.textHeight < k.box.width()) {
            added = CountEmptyRowsInColumns(table, s, m, above);
            e += added;
        }
        if (!above) {
            if (e < near.verticalDistance) {
                near.vertical = m;
                // Outside Thai, when the full distance is too large, the blank depth alone may
                // still qualify; this helps a mark tucked into the hollow of a wide component.
                near.verticalDistance = e;
            } else if (!thai && added > 0 && added < near.verticalDistance) {
                near.vertical = m;
                near.verticalDistance = added;
            }
        } else if (e <= b) {
            // A component above s is accepted within the small limit b whatever distance is
            // already held, so it takes precedence over one found below, and a later one replaces
            // an earlier one.
            near.vertical = m;
            near.verticalDistance = e;
        }
    }
    // A small row with a component far taller than the neighbour is no mark of it.
    const auto tooTall = [&](int32_t hostIndex, bool vertical) {
        // The row is taken from the record, since near may still hold a component found in another
        // row by an earlier call.
        const ComponentRecord& host = rec(table, hostIndex);
        const ComponentRow& hostRow = rowAt(table, host.row);
        const int32_t h = host.box.height();
        // Limits are in tenths: a host 20 high in a row with text height 30 admits components up
        // to 30 high, while a host of full text height admits only its own height.
        int32_t most = h < hostRow.textHeight ? 15 * h : 10 * h;
        if (vertical && p1 && S.members.size() <= 4 && S.rect.top < hostRow.rect.top && host.box.bottom < host.bandTop
            && 100 * h < 65 * hostRow.textHeight)
            most = 18 * h;
        for (const int32_t m : S.members)
            if (10 * rec(table, m).box.height() > most)
                return true;
        return false;
    };
    if (near.vertical >= 0 && tooTall(near.vertical, true))
        near.vertical = -1;
    if (near.side >= 0 && tooTall(near.side, false))
        near.side = -1;
}

// Merges s into the row of p, which lies above or below it, and returns 1 with the row in host. On
// 0 nothing has changed and host is untouched, so the caller can still try the side component.
int AttachToVerticalHost(ComponentTable& table, int32_t s, int32_t p, int32_t limit, int32_t allowance, int32_t* host)
{
    const ComponentRecord& P = rec(table, p);
    const int32_t r = P.row;
    const ComponentRow& R = rowAt(table, r);
    const CompRect& S = rowAt(table, s).rect;
    const int32_t c = table.charHeight;
    if ((passOne(table) ? 20 : 10) * S.height() < R.rect.height())
        return 0;
    // A row enclosed by R, at least two thirds of a character high but under a third of R's
    // height, is big enough to be text of its own and stays apart.
    if (CompRectContains(R.rect, S) && 2 * c <= 3 * S.height() && 3 * S.height() < R.rect.height())
        return 0;
    const int32_t g = bandTopOver(table, s, P, R);
    // The test boxes span the columns of both, so the intersection tests below depend on the
    // vertical position alone.
    const int16_t left = std::min(P.box.left, S.left), right = std::max(P.box.right, S.right);
    int32_t top = 0, bottom = 0;
    bool take = false, mean = false;
    if (CompRectsIntersect({left, i16(g), right, P.bandBottom}, S)) {
        // For a wide host the reach goes up by one more ascent, and the band is averaged with the
        // right neighbour's, as one band may not fit the whole width.
        take = true;
    } else if (P.box.width() > 2 * R.textHeight
        && CompRectsIntersect(
            {left, i16(std::max(0, std::min<int32_t>(P.box.top, g) - R.ascent)), right, P.bandBottom}, S)) {
        take = mean = true;
    } else {
        const bool capitalMark = markOverCapital(table, s, P);
        if (gapAcross(P.box, S, true) > allowance && !capitalMark)
            return 0;
        // Below the host, the band is extended down by the allowance. Above it, the host must be
        // nearly full height: with text height 30 and ascent 10, at least 32 rows, unless the
        // capital test passed.
        if (P.box.bottom < S.top
            && CompRectsIntersect({left, i16(g), right, i16(std::min(limit, P.bandBottom + allowance))}, S))
            take = true;
        else if (S.bottom < P.box.top && (capitalMark || 10 * P.box.height() >= 8 * (R.textHeight + R.ascent)))
            take = true;
    }
    if (!take)
        return 0;
    bandOf(table, p, mean, &top, &bottom);
    giveBand(table, s, top, bottom);
    *host = mergeInto(table, r, s);
    return 1;
}

// The counterpart for a component beside s. The test box starts just past Q's facing edge and runs
// to the far edge of s, so what is decided is whether s lies at the height of Q's band.
int AttachToSideHost(ComponentTable& table, int32_t s, int32_t q, int32_t* host)
{
    const ComponentRecord& Q = rec(table, q);
    const int32_t r = Q.row;
    const ComponentRow& R = rowAt(table, r);
    const CompRect& S = rowAt(table, s).rect;
    const bool qLeft = Q.box.right < S.left;
    const int16_t left = qLeft ? i16(Q.box.right + 1) : S.left;
    const int16_t right = qLeft ? S.right : i16(Q.box.left - 1);
    const int32_t g = bandTopOver(table, s, Q, R);
    bool mean = false;
    if (!CompRectsIntersect({left, i16(g), right, Q.bandBottom}, S)) {
        const int16_t top = i16(std::max(0, std::min<int32_t>(Q.box.top, g) - R.ascent));
        if (!(Q.box.width() > 2 * R.textHeight && CompRectsIntersect({left, top, right, Q.bandBottom}, S)))
            return 0;
        mean = true;
    }
    int32_t top = 0, bottom = 0;
    bandOf(table, q, mean, &top, &bottom);
    giveBand(table, s, top, bottom);
    *host = mergeInto(table, r, s);
    return 1;
}

// Tries the closer component first and the other one if that fails; on equal distances the
// vertical one goes first. Returns the host row, or -1 when neither test passes and nothing was
// merged.
int32_t AttachToNearest(ComponentTable& table, int32_t s, const NearestComponents& near, int32_t limit)
{
    int32_t host = -1;
    const auto vertical = [&]() {
        if (near.vertical < 0)
            return false;
        const ComponentRow& R = rowAt(table, rec(table, near.vertical).row);
        const int32_t d = table.language == kThai ? R.textHeight / 5 : R.descent / 2;
        return AttachToVerticalHost(table, s, near.vertical, limit, d, &host) != 0;
    };
    const auto side = [&]() { return near.side >= 0 && AttachToSideHost(table, s, near.side, &host) != 0; };
    if (near.sideDistance >= near.verticalDistance) {
        if (!vertical())
            side();
    } else if (!side()) {
        vertical();
    }
    return host;
}

// Finds a host for s and merges at once, returning the host's index or -1. Rows crossing s are
// searched component by component, and the nearest separate row then competes with what they
// offered.
int32_t FindHostRow(ComponentTable& table, int32_t s, int32_t limit, int32_t size)
{
    int32_t listed[4] = {-1, -1, -1, -1};
    int32_t count = 0, n = -1;
    CollectCandidateRows(table, s, listed, &count, &n, size);
    NearestComponents near {-1, size, -1, size};
    const ComponentRow& S = rowAt(table, s);
    for (int32_t i = 0; i < count; ++i)
        NearestInRow(table, s, listed[i], near, limit);
    if (n < 0)
        return count > 0 ? AttachToNearest(table, s, near, limit) : -1;
    const ComponentRow& N = rowAt(table, n);
    if (count > 0) {
        if (CompRectsOverlapY(N.rect, S.rect)) {
            const int32_t g = gapAcross(N.rect, S.rect, false);
            if (g < near.sideDistance) {
                // A separate row beside s can be closest only with its end component, so that one
                // is offered without searching the row; AttachToSideHost still checks its band.
                near.side = S.rect.right < N.rect.left ? N.members.front() : N.members.back();
                near.sideDistance = g;
            }
        } else if (CompRectsOverlapX(N.rect, S.rect)) {
            // Searched with fresh distances, so a component above s in this row cannot overwrite a
            // closer one from the crossing rows.
            NearestComponents own {-1, size, -1, size};
            NearestInRow(table, s, n, own, limit);
            if (own.vertical >= 0 && own.verticalDistance < near.verticalDistance) {
                near.vertical = own.vertical;
                near.verticalDistance = own.verticalDistance;
            }
            if (own.side >= 0 && own.sideDistance < near.sideDistance) {
                near.side = own.side;
                near.sideDistance = own.sideDistance;
            }
        }
        return AttachToNearest(table, s, near, limit);
    }
    if (CompRectsOverlapY(N.rect, S.rect)) {
        const bool nLeft = N.rect.left < S.rect.left;
        const int32_t end = nLeft ? N.members.back() : N.members.front();
        const ComponentRecord& e = rec(table, end);
        const CompRect reach = extendedBand(e, N, limit);
        // With no crossing row, the end component's extended band is carried across the gap and
        // over s; s joins only if it meets that strip.
        const CompRect gapBox {nLeft ? i16(N.rect.right + 1) : S.rect.left, reach.top,
            nLeft ? S.rect.right : i16(N.rect.left - 1), reach.bottom};
        if (!CompRectsIntersect(gapBox, S.rect))
            return -1;
        giveBand(table, s, e.bandTop, e.bandBottom);
        return mergeInto(table, n, s);
    }
    if (CompRectsOverlapX(N.rect, S.rect)) {
        NearestInRow(table, s, n, near, limit);
        return AttachToNearest(table, s, near, limit);
    }
    return -1;
}

void AttachSmallRows(ComponentTable& table, int32_t limit)
{
    const int32_t c = table.charHeight;
    // Rows are named by a record of theirs while the merges move them.
    std::vector<int32_t> seeds;
    seeds.reserve(table.rows.size());
    for (const ComponentRow& row : table.rows)
        seeds.push_back(row.members.front());
    std::vector<bool> visited(table.records.size(), false);
    int32_t pending = -1;
    for (const int32_t seed : seeds) {
        // Looked up afresh for each seed, since earlier merges may have moved the row; a negative
        // index means the record no longer has one.
        const int32_t s = rec(table, seed).row;
        if (s < 0 || visited[static_cast<size_t>(seed)])
            continue;
        const ComponentRow& S = rowAt(table, s);
        for (const int32_t m : S.members)
            visited[static_cast<size_t>(m)] = true;
        const auto n = static_cast<int32_t>(S.members.size());
        if (n >= 10 || S.state == -1)
            continue;
        if (S.state == 0 && !(n <= 4 && S.textHeight < c))
            continue;
        // With a character height of 30 the text height must be under 27, and rows of five to nine
        // components may have at most 15. Rows in state 0 have already been held to four
        // components.
        if (!((n < 5 || 2 * S.textHeight <= c) && 10 * S.textHeight < 9 * c))
            continue;
        const int32_t size = std::max<int32_t>(S.rect.height(), c);
        const int32_t host = FindHostRow(table, s, limit, size);
        if (host < 0) {
            // Remembers the latest row left without a host. A later merge may enlarge a row nearby
            // enough to take it, so it is tried again then.
            pending = seed;
            continue;
        }
        if (pending < 0)
            continue;
        const int32_t p = rec(table, pending).row;
        // The waiting row is gone or has itself become the host, so there is nothing left to
        // retry.
        if (p < 0 || p == host) {
            pending = -1;
            continue;
        }
        const CompRect &pr = rowAt(table, p).rect, &hr = rowAt(table, host).rect;
        const bool nearBeside = CompRectsOverlapY(pr, hr) && gapAcross(pr, hr, false) <= size;
        const bool nearAbove = CompRectsOverlapX(pr, hr) && gapAcross(pr, hr, true) <= size;
        if ((nearBeside || nearAbove) && FindHostRow(table, p, limit, size) >= 0)
            pending = -1;
    }
}

// Works from the larger row: each row P takes in the small rows crossing its box and is searched
// again after every merge, because its box may have grown to reach others.
void AbsorbSmallRows(ComponentTable& table)
{
    const int32_t c = table.charHeight;
    const int32_t biggest = std::max<int32_t>(table.charWidth, c);
    // Rows higher than ten characters are not used as hosts, with 200 as the limit when characters
    // are under 20.
    const int32_t most = biggest < 20 ? 200 : 10 * biggest;
    const int32_t limit = table.height - 1;
    std::vector<int32_t> seeds;
    seeds.reserve(table.rows.size());
    for (const ComponentRow& row : table.rows)
        seeds.push_back(row.members.front());
    for (const int32_t seed : seeds) {
        bool again = true;
        while (again) {
            again = false;
            const int32_t p = rec(table, seed).row;
            if (p < 0)
                break;
            const ComponentRow& P = rowAt(table, p);
            if (P.state == -1 || P.rect.height() > most)
                break;
            // Later rows that start above P's bottom, then earlier ones reaching down to its top.
            std::vector<int32_t> candidates;
            for (int32_t q = p + 1;
                 static_cast<size_t>(q) < table.rows.size() && rowAt(table, q).rect.top <= P.rect.bottom; ++q)
                candidates.push_back(q);
            for (int32_t q = p - 1; q >= 0 && rowAt(table, q).rect.bottom >= P.rect.top; --q)
                candidates.push_back(q);
            for (const int32_t q : candidates) {
                const ComponentRow& Q = rowAt(table, q);
                // Q must have at most 7/10 of P's text height, be no wider, hang below P by no
                // more than a third of its own height and be at least a fifth as high as P.
                if (!CompRectsIntersect(P.rect, Q.rect) || 10 * Q.textHeight > 7 * P.textHeight
                    || Q.rect.width() > P.rect.width() || Q.state == -1
                    || P.rect.bottom < Q.rect.bottom - Q.rect.height() / 3 || 5 * Q.rect.height() < P.rect.height())
                    continue;
                if (CompRectContains(P.rect, Q.rect) && 3 * Q.rect.height() >= 2 * c
                    && 3 * Q.rect.height() < P.rect.height()) {
                    // An enclosed row of this size would normally stay apart as text; in Thai it
                    // may still be a group of marks if it has few components and is small against
                    // P's text height.
                    const bool thaiMark = table.language == kThai && q > p && Q.members.size() <= 6
                        && 2 * Q.textHeight < P.textHeight && 10 * Q.rect.width() < 35 * P.textHeight
                        && 10 * Q.rect.height() < 15 * P.textHeight;
                    if (!thaiMark)
                        continue;
                }
                if (!((3 * Q.rect.height() >= P.rect.height() || c >= 2 * Q.textHeight)
                        && P.rect.height() >= Q.rect.height()))
                    continue;
                const int32_t size = std::max<int32_t>(Q.rect.height(), c);
                NearestComponents near {-1, size, -1, size};
                NearestInRow(table, q, p, near, limit);
                if (AttachToNearest(table, q, near, limit) >= 0) {
                    // The merge makes the candidate indexes and the reference to P stale, so the
                    // search restarts from the seed.
                    again = true;
                    break;
                }
            }
        }
    }
}
