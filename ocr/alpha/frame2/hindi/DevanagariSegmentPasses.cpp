/*
 * Turns the word components of one text line into character pieces by editing two shared things in
 * place: the line's linked list of nodes and the label map that says which node each pixel belongs
 * to. SegmentDevanagariWords comes first, since it sets the piece kinds and zone boxes the later
 * passes read. The pieces traced from a word carry the word's label until RelabelPieceZones gives
 * each node its own, and the fragment, mark and resplit passes then work on those labels. Rows
 * grow upwards throughout, so a box's top is its larger row number.
 */
#include "ocr/alpha/frame2/hindi/DevanagariSegmentPasses.h"

#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiZones.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t strokeOf(const LineNode* n, int32_t fallback)
{
    return n->devanagari.strokeThickness > 0 ? n->devanagari.strokeThickness : fallback;
}

// Both comparisons are strict: boxes over rows 10 to 20 and 20 to 30 meet in row 20 and still
// count as apart.
bool sharesRows(const LineNode* a, const LineNode* b)
{
    return a->box.top > b->box.bottom && a->box.bottom < b->box.top;
}

void coverBox(LineBox& box, const LineBox& other)
{
    box.left = std::min(box.left, other.left);
    box.right = std::max(box.right, other.right);
    box.top = std::max(box.top, other.top);
    box.bottom = std::min(box.bottom, other.bottom);
}

// Relabels the pixels of `from` inside the box (clipped to the map) to `to`.
void relabelIn(LabelMap& labels, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t from, int32_t to)
{
    // Only pixels still carrying `from` change, so ink already given to another label stays there.
    // The box is clipped to the map on all four sides, and a box whose bottom lies above its top
    // changes nothing, which RelabelPieceZones relies on for zones that touch.
    for (int32_t y = std::max(bottom, 0); y <= top && y < labels.height; ++y) {
        for (int32_t x = std::max(left, 0); x <= right && x < labels.width; ++x) {
            if (labels.at(x, y) == from)
                labels.at(x, y) = to;
        }
    }
}

// The two profiles of a piece the column searches read: U the highest row of the label per column
// (lower row - 1 without), D the lowest within the band from B - t under the upper row (upper row +
// 1 without).
struct PieceProfiles {
    std::vector<int32_t> u;
    std::vector<int32_t> d;
    // The lowest row the search for D starts from; ink below it does not show in D.
    int32_t bandLower = 0;
};

PieceProfiles profilePiece(const LabelMap& labels, const LineNode* p, int32_t B, int32_t t)
{
    // Columns without ink keep values just outside the box, so they read as a deep dip in U and a
    // high peak in D, the shape of a gap. With B 30, t 4 and a box over rows 10 to 50, bandLower
    // is 50 - 26 = 24; a shorter box stops it at its own bottom row.
    PieceProfiles pr;
    const auto n = static_cast<size_t>(p->box.width());
    pr.u.assign(n, p->box.bottom - 1);
    pr.d.assign(n, p->box.top + 1);
    pr.bandLower = std::max<int32_t>(p->box.top - (B - t), p->box.bottom);
    for (size_t j = 0; j < n; ++j) {
        const int32_t x = p->box.left + static_cast<int32_t>(j);
        for (int32_t y = p->box.top; y >= p->box.bottom; --y) {
            if (CarriesLabel(labels, p->labelId, x, y)) {
                pr.u[j] = y;
                break;
            }
        }
        for (int32_t y = pr.bandLower; y <= p->box.top; ++y) {
            if (CarriesLabel(labels, p->labelId, x, y)) {
                pr.d[j] = y;
                break;
            }
        }
    }
    return pr;
}

// D peaks at j: flat within a row over t columns each side, falling away on at least one side.
bool peakAt(const std::vector<int32_t>& v, int32_t j, int32_t t)
{
    // No index is checked here, so j must lie at least t columns from both ends; the range in
    // searchColumns ensures it. With t 2, the values 10, 11, 14, 14, 13 peak at the middle one:
    // nothing rises outwards, 11 is more than 2 below 14, and both ends are lower than 14.
    const auto at = [&](int32_t i) { return v[static_cast<size_t>(i)]; };
    bool falls = false;
    for (int32_t side : {-1, 1}) {
        for (int32_t k = 1; k <= t; ++k) {
            const int32_t i = j + side * k;
            const int32_t nearer = i - side;
            if (at(i) > at(j) + 1 || at(i) - at(nearer) > 1 || std::abs(at(i) - at(nearer)) > 2 * t)
                return false;
            falls = falls || at(i) < at(j) - 2;
        }
    }
    return falls && at(j - t) < at(j) && at(j + t) < at(j);
}

// U dips at m: no value within t columns more than 1 row under it or falling away from it, and the
// ends of the window above it.
bool dipAt(const std::vector<int32_t>& v, int32_t m, int32_t t)
{
    // The mirror of peakAt, under the same need for t columns on each side. Stepping outwards from
    // m, a value may drop by one row at most, and both window ends must be strictly higher than
    // the middle.
    const auto at = [&](int32_t i) { return v[static_cast<size_t>(i)]; };
    for (int32_t side : {-1, 1}) {
        for (int32_t k = 1; k <= t; ++k) {
            const int32_t i = m + side * k;
            if (at(i) < at(m) - 1 || at(i - side) - at(i) > 1)
                return false;
        }
    }
    return at(m - t) > at(m) && at(m + t) > at(m);
}

// The first search's dip of U near a peak of D at j.
int32_t dipNearPeak(const PieceProfiles& pr, int32_t j, int32_t t, int32_t n)
{
    const auto U = [&](int32_t i) { return pr.u[static_cast<size_t>(i)]; };
    const auto D = [&](int32_t i) { return pr.d[static_cast<size_t>(i)]; };
    // The bounds keep m - t and m + t inside the profile even when the peak stands near an end.
    // The leftmost column that passes is returned, not the deepest.
    for (int32_t m = std::max(j - t, t); m <= std::min(j + t, n - 1 - t); ++m) {
        if (!(U(m - t) > U(m) && U(m + t) > U(m)))
            continue;
        bool ok = true;
        for (int32_t k = 1; k <= t && ok; ++k) {
            for (int32_t side : {-1, 1}) {
                const int32_t i = m + side * k;
                ok = ok && U(i) >= U(m) && U(i) >= U(i - side) - 2;
            }
        }
        // The two halves are held to different rules. Left of the dip both profiles may change
        // only gradually; right of it D may fall freely but not climb by t or more in one step,
        // nor stand over 2t rows above its value at the dip.
        for (int32_t i = std::max(m - t, 1); i <= m && ok; ++i)
            ok = std::abs(D(i) - D(i - 1)) <= t && std::abs(U(i) - U(i - 1)) <= 2 * t;
        for (int32_t i = m + 1; i <= std::min(m + t, n - 1) && ok; ++i)
            ok = D(i) <= D(m) + 2 * t && D(i) - D(i - 1) < t;
        if (ok)
            return m;
    }
    return -1;
}

// The candidate columns of one search, in order.
std::vector<int32_t> searchColumns(const PieceProfiles& pr, int search, int32_t t, int32_t B, const LineNode* p)
{
    const auto n = static_cast<int32_t>(pr.u.size());
    const auto U = [&](int32_t i) { return pr.u[static_cast<size_t>(i)]; };
    const auto D = [&](int32_t i) { return pr.d[static_cast<size_t>(i)]; };
    std::vector<int32_t> out;
    // The margins leave room for a letter on either side and keep the t-column windows inside the
    // profile. With n 60 and t 4 the columns run from 8 to 49; a piece too narrow for the margins
    // gives an empty range and no candidates.
    const int32_t first = std::max(2 * t, t);
    const int32_t last = std::min(n - 1 - 5 * t / 2, n - 1 - t);
    for (int32_t m = first; m <= last; ++m) {
        if (search == 1) {
            if (peakAt(pr.d, m, t)) {
                // Neighbouring peak columns can lead to the same dip, so the list may hold a
                // column more than once; a repeat merely meets the same tests again.
                const int32_t cut = dipNearPeak(pr, m, t, n);
                if (cut >= 0)
                    out.push_back(cut);
            }
        } else if (search == 2) {
            if (!peakAt(pr.d, m, t))
                continue;
            bool smooth = true;
            for (int32_t i = m - t + 1; i <= m + t && smooth; ++i)
                smooth = std::abs(U(i) - U(i - 1)) < t && (i > m || std::abs(D(i) - D(i - 1)) < t);
            if (!smooth)
                continue;
            // If the upper outline reaches the piece's top row a little to the right, the peak is
            // dropped. The jump of t, plus the loop's own step, resumes the search t + 1 columns
            // on.
            bool reaches = false;
            for (int32_t i = m + t + 2; i <= std::min(m + 2 * t, n - 1) && !reaches; ++i)
                reaches = U(i) >= p->box.top;
            if (reaches) {
                m += t;
                continue;
            }
            // Ink that starts within t rows of the band's floor and spans over half the body is a
            // tall stroke, which a cut here would run through.
            if (U(m) - D(m) > B / 2 && D(m) < pr.bandLower + t)
                continue;
            out.push_back(m);
        } else {
            if (!dipAt(pr.u, m, t))
                continue;
            bool level = true;
            for (int32_t i = m - t + 1; i <= m && level; ++i)
                level = std::abs(U(i) - U(i - 1)) < t;
            if (!level) {
                m += t;
                continue;
            }
            if (!(D(m - t) + 1 < D(m)))
                continue;
            // The gap holds: U stays clear above the dip over the next t columns, and D falls
            // away somewhere within 3t/2 columns to the left.
            bool holds = true;
            for (int32_t i = m + 1; i <= std::min(m + t, n - 1) && holds; ++i)
                holds = U(i) >= U(m);
            bool falls = false;
            for (int32_t i = m - 1; i >= std::max(m - 3 * t / 2, 0) && !falls; --i)
                falls = D(i) < D(m);
            if (holds && falls)
                out.push_back(m);
        }
    }
    return out;
}

// The column where a wide piece is cut, from the three searches and the cut tests; 0 for none.
int32_t findCutColumn(const LabelMap& labels, const LineNode* word, const LineNode* p, int32_t B, int32_t t)
{
    const PieceProfiles pr = profilePiece(labels, p, B, t);
    // The order of the searches is their priority: a later one is tried only when no column of the
    // earlier ones passed the tests.
    for (int search = 1; search <= 3; ++search) {
        for (const int32_t m : searchColumns(pr, search, t, B, p)) {
            const int32_t x = p->box.left + m;
            // The break ends this search's candidates and moves on to the next search. The right
            // part must be at least half as wide as the left: in a piece over columns 100 to 160,
            // x 140 leaves 21 columns against 40 and passes, x 141 leaves 20 against 41 and does
            // not.
            if (!TestLabelInUpperRow(labels, word, p, x) || 2 * (p->box.right - x + 1) < (x - p->box.left))
                break;
            // The stem test is waived for the first search, whose candidates have already matched
            // a peak of D with a dip of U.
            if (TestRightPartFree(labels, word, p, x, t, B)
                && (search == 1 || TestVerticalStemAt(labels, word, p, x, false, B))
                && TestCutBelowHeadline(labels, p, x, 3 * t / 2, t))
                return x;
        }
    }
    return 0;
}

// Traces the word's pieces right to left under its headline, each inserted right after the word;
// the number made, or -1 without a node.
int32_t tracePieces(
    LineWorkArea& area, const LabelMap& labels, LineNode* textLine, LineNode* word, int32_t B, int32_t t)
{
    // The window's top lies one stroke under the mean headline row, so that letters joined only by
    // the headline are traced apart. Headline rows 42 and 44 with t 4 give 43 - 4 = 39.
    const int32_t band = std::min<int32_t>(
        (HeadlineRowAt(word, word->box.left) + HeadlineRowAt(word, word->box.right)) / 2 - t, word->box.top);
    int32_t right = word->box.right;
    int32_t made = 0;
    while (right >= word->box.left) {
        LineBox box;
        const LineBox window {
            word->box.left, static_cast<int16_t>(band), static_cast<int16_t>(right), word->box.bottom};
        if (!TraceOuterContourBox(labels, textLine, word, window, box, B))
            break;
        const int32_t height = box.top - box.bottom;
        // Contours too small to be a letter part get no node, but the search still moves past
        // them.
        if (height >= B / 4 && (box.width() >= t / 2 || height >= t / 2)) {
            // Each piece goes directly after the word, ahead of those made before it, so tracing
            // from right to left leaves the list ordered from left to right.
            LineNode* piece = InsertCharNode(area, textLine, word, word->next, box, word->creationValue);
            if (piece == nullptr)
                return -1;
            piece->labelId = word->labelId;
            piece->devanagari.pieceKind = kPieceWithoutZones;
            piece->devanagari.strokeThickness = word->devanagari.strokeThickness;
            piece->devanagari.stemWidth = word->devanagari.stemWidth;
            ++made;
        }
        // The min makes the window shrink on every round, even if a contour's left edge lies
        // beyond the window's right end; without it the loop could repeat the same trace.
        right = std::min<int32_t>(box.left, right) - 1;
    }
    return made;
}

// Cuts one word into its pieces and zones; false without a node.
bool segmentWord(
    LineWorkArea& area, LabelMap& labels, LineNode* textLine, LineNode* word, std::vector<int32_t>& work, int32_t B)
{
    const int32_t t = std::max<int32_t>(word->devanagari.strokeThickness, 1);
    // Taken before anything is inserted: the pieces of this word are the nodes between `word` and
    // `end`, and every step below relies on these two bounds.
    const LineNode* end = word->next;
    word->devanagari.pieceKind = kPieceWithoutZones;
    const int32_t made = tracePieces(area, labels, textLine, word, B, t);
    if (made < 0)
        return false;
    // A traced contour may reach outside the word's own columns; such a piece is taken out of the
    // line before the merges see it.
    for (LineNode* p = word->next; p != end;) {
        LineNode* next = p->next;
        if (p->box.left < word->box.left || p->box.right > word->box.right)
            RemoveCharNode(area, p);
        p = next;
    }
    if (made > 0) {
        int32_t joins = 0;
        MergeNarrowFollowers(area, labels, word, B, made, t, joins);
    }
    for (LineNode* p = word->next; p != end && p != nullptr;) {
        if (p->devanagari.pieceKind == kAbsorbedStrokePiece) {
            p = p->next;
            continue;
        }
        // Only pieces wider than nine tenths of the body are tried for a cut, 27 columns at B 30.
        // The conjunct search has first say, and the profile searches run when it finds nothing.
        if (p->box.right - p->box.left > 9 * B / 10) {
            int32_t x = FindConjunctSplitColumn(labels, word, p, B, t);
            if (x < 1)
                x = findCutColumn(labels, word, p, B, t);
            if (x > p->box.left && x <= p->box.right) {
                // The split may replace p, so the place is remembered by the node before it, which
                // for the first piece is the word itself. Going on from before->next tests the new
                // parts again, so a wide piece can be cut several times.
                LineNode* before = p->previous;
                if (!SplitPieceAtColumn(area, labels, textLine, word, p, x, word->creationValue))
                    return false;
                p = before->next;
                continue;
            }
        }
        SeparateLowerZone(labels, word, p, end, work, B, t);
        p = p->next;
    }
    // These steps look at the word's pieces together, so they wait until the cuts are final. The
    // word's node goes last because its box, label and headline rows are read up to here.
    AssignUpperZoneMarks(labels, word, end, B, t);
    SplitBoxesEvenly(word, end);
    int32_t results = 0;
    int32_t pieces = 0;
    MergeSmallWordPieces(area, labels, word, end, B, results, pieces, t);
    RemoveCharNode(area, word);
    return true;
}

// A component without headline rows: a narrow stroke standing at the end of the large node before
// it is given to that node.
void joinStrokeWithoutHeadline(LineWorkArea& area, LabelMap& labels, LineNode* n, int32_t B, int32_t tn)
{
    LineNode* before = FindPreviousLargeNode(n, B);
    const int32_t height = n->box.top - n->box.bottom;
    // The long a's stem, parted from its letter at a headline gap, reaches from the baseline to the
    // headline, no higher: its height plus the stroke exceeds the body.
    if (n->box.right - n->box.left > 4 * tn || height + tn <= B || before == nullptr
        || before->box.right + 1 != n->box.left || !MeasureRowRunsInPiece(labels, n, B, tn))
        return;
    DevanagariFields& d = before->devanagari;
    // Refers to the keeper's topmost zone, which the tall stroke extends to the right and upwards.
    // The body zone is widened separately below, since this reference may be the upper zone.
    std::optional<ZoneBox>& zone
        = d.pieceKind == kPieceWithUpperZone || d.pieceKind == kPieceWithBothZones ? d.upperZone : d.bodyZone;
    if (zone) {
        zone->right = std::max<uint16_t>(zone->right, static_cast<uint16_t>(n->box.right));
        zone->upper = std::max<uint16_t>(zone->upper, static_cast<uint16_t>(n->box.top));
    }
    if (d.bodyZone)
        d.bodyZone->right = std::max<uint16_t>(d.bodyZone->right, static_cast<uint16_t>(n->box.right));
    MergeHindiComponent(before, n, labels);
    RemoveCharNode(area, n);
}

// A single letter: its body box and zone kind, or, a narrow stroke, given to the letter before it.
void classifySingleLetter(
    LineWorkArea& area, LabelMap& labels, LineNode* n, std::vector<int32_t>& work, int32_t B, int32_t tn)
{
    DevanagariFields& d = n->devanagari;
    const ZoneBox box {static_cast<uint16_t>(n->box.left), static_cast<uint16_t>(n->box.right),
        static_cast<uint16_t>(n->box.top), static_cast<uint16_t>(n->box.bottom)};
    int32_t mean = 0;
    for (const uint16_t row : d.headlineRows)
        mean += row;
    mean /= std::max<int32_t>(static_cast<int32_t>(d.headlineRows.size()), 1);
    int32_t shortRows = 0;
    // The band runs from one stroke under the mean headline to the box's bottom. It can be empty
    // when the headline lies low, so its rows are compared before the runs in it are measured.
    const LineBox band {n->box.left, static_cast<int16_t>(mean - tn), n->box.right, n->box.bottom};
    const bool narrow = n->box.right - n->box.left < B / 4
        || (n->box.top - n->box.bottom >= 3 * B / 5 && band.top >= band.bottom
            && MeasureRowRunsInBand(labels, n, work, band, B, tn, shortRows));
    if (narrow) {
        d.pieceKind = kBodyPiece;
        d.bodyZone = box;
        LineNode* before = FindPreviousLargeNode(n, B);
        // The stroke is given away only if it touches or overlaps the large node before it; across
        // a gap of even one column it stays as a body piece of its own.
        if (before == nullptr || before->box.right + 1 < n->box.left)
            return;
        MergeZoneBoxes(before, n);
        // `d` refers to a field of n, so its measures are copied before n is removed.
        before->devanagari.strokeThickness = d.strokeThickness;
        before->devanagari.stemWidth = d.stemWidth;
        MergeHindiComponent(before, n, labels);
        RemoveCharNode(area, n);
        return;
    }
    // The higher end of the headline decides, so a slanted one does not pass for an upper sign.
    // With B 30, tn 4, bottom 10 and h 42, a top of 55 exceeds 50 and gives an upper zone; both
    // zones would need h above 48. Without an upper zone, a box height over 34 means a lower zone.
    const int32_t h = std::max(HeadlineRowAt(n, n->box.left), HeadlineRowAt(n, n->box.right));
    if (n->box.top > h + 2 * tn)
        d.pieceKind = h > 2 * tn + B + n->box.bottom ? kPieceWithBothZones : kPieceWithUpperZone;
    else
        d.pieceKind = n->box.top - n->box.bottom > tn + B ? kPieceWithLowerZone : kPieceWithoutZones;
    d.bodyZone = box;
}

ZoneBox bodyOf(const LineNode* n)
{
    return n->devanagari.bodyZone ? *n->devanagari.bodyZone
                                  : ZoneBox {static_cast<uint16_t>(n->box.left), static_cast<uint16_t>(n->box.right),
                                      static_cast<uint16_t>(n->box.top), static_cast<uint16_t>(n->box.bottom)};
}

// The keeper takes n's ink and box; n leaves the line.
void takeNode(LineWorkArea& area, LabelMap& labels, LineNode* keeper, LineNode* n)
{
    // The merge reads n's box and label, so the removal comes second. Callers must not touch n
    // afterwards and fetch its neighbours beforehand.
    MergeHindiComponent(keeper, n, labels);
    RemoveCharNode(area, n);
}

// Zero for boxes standing side by side and negative across a gap: columns 10 to 20 share 3 with 18
// to 30, and -4 with 25 to 30.
int32_t sharedColumns(const LineBox& a, const LineBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

} // namespace

bool SegmentDevanagariWords(
    LineWorkArea& area, LabelMap& labels, LineNode* textLine, std::vector<int32_t>& work, int32_t B)
{
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        // Taken first because n may be removed below, and because the pieces cut from it are
        // inserted before `next` and so are not visited again as words.
        LineNode* next = n->next;
        DevanagariFields& d = n->devanagari;
        const int32_t tn = std::max<int32_t>(d.strokeThickness, 1);
        // Wide words with a headline are cut. The order of the other branches matters too: tiny
        // boxes go before they can be classified, and the last branch may count on headline rows
        // being present.
        if (d.pieceKind == 1 && 2 * n->box.width() > B && !d.headlineRows.empty()) {
            if (!segmentWord(area, labels, textLine, n, work, B))
                return false;
        } else if (n->box.height() * n->box.width() < 16) {
            RemoveCharNode(area, n);
        } else if (d.headlineRows.empty()) {
            joinStrokeWithoutHeadline(area, labels, n, B, tn);
        } else {
            classifySingleLetter(area, labels, n, work, B, tn);
        }
        n = next;
    }
    return true;
}

void JoinHooksAfterCuts(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B)
{
    (void)labels;
    for (LineNode* p = textLine->firstChild != nullptr ? textLine->firstChild->next : nullptr; p != nullptr;) {
        LineNode* next = p->next;
        const LineNode* before = p->previous;
        if (before != nullptr && before->devanagari.pieceKind == kLeftCutPiece
            && p->devanagari.pieceKind != kLeftCutPiece) {
            // Only a narrow left part followed by a tall piece qualifies: at B 30, a body extent
            // under 18 and a height extent over 20.
            const ZoneBox body = bodyOf(before);
            if (body.right - body.left < 3 * B / 5 && p->box.top - p->box.bottom > 2 * B / 3)
                MergeLowerHookIntoPrevious(area, labels, p, B, strokeOf(p, 1));
        }
        p = next;
    }
}

void AttachSideMarks(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        LineNode* next = p->next;
        LineNode* keeper = p->devanagari.pieceKind == kBodyPieceMarkRight ? FindNextLargeNode(p, B, true) : nullptr;
        if (keeper != nullptr) {
            MergeZoneBoxes(keeper, p);
            // The new kind adds an upper zone to what the keeper has: one with a lower zone ends
            // with both, so its lower sign is not forgotten.
            const uint8_t kind = keeper->devanagari.pieceKind;
            keeper->devanagari.pieceKind = kind == kPieceWithLowerZone || kind == kPieceWithBothZones
                ? kPieceWithBothZones
                : kPieceWithUpperZone;
            takeNode(area, labels, keeper, p);
        }
        p = next;
    }
}

void MergeShortBodies(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B)
{
    for (LineNode* p = textLine->firstChild; p != nullptr && p->next != nullptr;) {
        LineNode* q = p->next;
        const ZoneBox body = bodyOf(p);
        if (body.right - body.left < B / 2 && p->box.top - p->box.bottom < 3 * B / 4
            && q->box.left < (body.left + body.right) / 2 && sharesRows(p, q)) {
            MergeZoneBoxes(p, q);
            takeNode(area, labels, p, q);
            // p stays in place and is measured again with its grown body, so it can take several
            // followers in turn. Each round removes a node, so the loop ends. At B 30 a body over
            // columns 100 to 112 takes a piece starting left of column 106, if the two share rows.
            continue;
        }
        p = q;
    }
}

void RelabelPieceZones(LabelMap& labels, LineNode* textLine, int32_t B)
{
    for (LineNode* p = textLine->firstChild; p != nullptr; p = p->next) {
        const int32_t old = p->labelId;
        // Raising lastId yields an unused label. Since pieces of one word still share the old
        // label, the order of the line decides who gets ink in overlapping boxes: what an earlier
        // piece has claimed no longer matches `old` for a later one.
        const int32_t fresh = ++labels.lastId;
        const DevanagariFields& d = p->devanagari;
        // Going zone by zone is needed just when another large node starts inside this piece;
        // relabelling the whole box would then take that node's ink.
        const LineNode* inside
            = d.bodyZone && (d.upperZone || d.lowerZone) ? FindLargeNodeStartingInside(p, B) : nullptr;
        p->labelId = fresh;
        if (inside == nullptr) {
            relabelIn(labels, p->box.left, p->box.top, p->box.right, p->box.bottom, old, fresh);
            continue;
        }
        const ZoneBox body = *d.bodyZone;
        int32_t last = body.right;
        if (inside->devanagari.bodyZone) {
            // The body may also claim the gap up to the next body: with body.right 120, the next
            // body from 125 and the piece ending at 140, it reaches column 124. A next body at 121
            // or earlier leaves it at 120.
            if (inside->devanagari.bodyZone->left > body.right + 1)
                last = std::min<int32_t>(p->box.right, inside->devanagari.bodyZone->left - 1);
        } else if (inside->box.left > p->box.right) {
            last = p->box.right;
        }
        relabelIn(labels, p->box.left, body.upper, last, body.lower, old, fresh);
        // The strip between the body and the upper zone, or the box's top without one, holds ink
        // that neither zone covers. When the zones adjoin the strip is empty.
        const int32_t aboveTop = d.upperZone ? d.upperZone->lower - 1 : p->box.top;
        relabelIn(
            labels, p->box.left, aboveTop, std::max<int32_t>(last, inside->box.left - 1), body.upper + 1, old, fresh);
        for (const std::optional<ZoneBox>& zone : {d.upperZone, d.lowerZone}) {
            if (zone)
                relabelIn(labels, zone->left, zone->upper, zone->right, zone->lower, old, fresh);
        }
    }
}

void AttachFragments(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B, int32_t T)
{
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        const int32_t h = n->box.height();
        const int32_t w = n->box.width();
        const int32_t tn = strokeOf(n, T);
        const bool candidate = (n->devanagari.pieceKind == 0 && h * w > 10)
            || (2 * h * w < B * B && n->box.top - n->box.bottom < 2 * B / 3);
        // Flat strokes are left alone, as they may be dashes or headline pieces. With tn 4, a box
        // 5 high and 16 wide is one: 10 < 12 and 15 < 16.
        if (!candidate || w >= 5 * h || (2 * h < 3 * tn && 3 * h < w)) {
            n = next;
            continue;
        }
        LineNode* keeper = nullptr;
        int32_t best = 0;
        // The whole line is searched, not just the neighbours, and `best` carries over between
        // calls; the last node accepted becomes the keeper.
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c != n && MeasureAttachOverlap(n, c, B, 3, best))
                keeper = c;
        }
        if (keeper != nullptr && best > 3) {
            takeNode(area, labels, keeper, n);
        } else if (n->box.top - n->box.bottom < 3 || n->box.right - n->box.left < 3
            || (n->box.top - n->box.bottom) * (n->box.right - n->box.left) < B / 16) {
            // The ink is cleared before the node goes, so no pixels remain under a label without a
            // node. Each node has its own label by now, so a neighbour's ink inside this box
            // survives. The B / 16 test matters from B 160 on, as both extents are at least 3 when
            // it is reached.
            relabelIn(labels, n->box.left, n->box.top, n->box.right, n->box.bottom, n->labelId, 0);
            RemoveCharNode(area, n);
        }
        n = next;
    }
}

void MergeMarksIntoNeighbours(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B)
{
    // At B 30 both sides must be under 12, and the longer at most one and a half times the
    // shorter: 8 by 11 passes, 7 by 11 does not.
    auto squareMark = [&](const LineNode* m) {
        const int32_t h = m->box.height();
        const int32_t w = m->box.width();
        return m->devanagari.pieceKind <= 1 && h * w >= 11 && 10 * h < 4 * B && 10 * w < 4 * B
            && 2 * std::max(h, w) <= 3 * std::min(h, w);
    };
    // The pair of a mark and its keeper: high and narrow enough to be one sign.
    auto tallPair = [&](const LineNode* keeper, const LineNode* mark, int32_t tallest) {
        // The mark must lie wholly below the keeper, a stroke over three times as tall as wide.
        // `tallest` is in tenths of the body, so 18 at B 30 keeps the pair under 54 rows.
        LineBox pair = keeper->box;
        coverBox(pair, mark->box);
        const bool overlaps
            = 2 * sharedColumns(keeper->box, mark->box) >= std::min(keeper->box.width(), mark->box.width());
        return overlaps && keeper->box.height() * keeper->box.width() >= 11 && 2 * keeper->box.height() > B
            && keeper->box.height() > 3 * keeper->box.width() && mark->box.top < keeper->box.bottom
            && pair.height() > 3 * pair.width() && 10 * pair.height() < tallest * B;
    };
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        if (!squareMark(n)) {
            n = next;
            continue;
        }
        LineNode* p = n->previous;
        LineNode* keeper = nullptr;
        if (p != nullptr && p->box.height() * p->box.width() >= 11
            && 2 * sharedColumns(p->box, n->box) >= std::min(p->box.width(), n->box.width())) {
            LineBox pair = p->box;
            coverBox(pair, n->box);
            const bool stacked = squareMark(p) && pair.height() > 2 * pair.width() && 2 * pair.height() > B
                && 10 * pair.height() < 11 * B;
            if (stacked || tallPair(p, n, 18))
                keeper = p;
        }
        // The node before has precedence. Two stacked square marks need no test here, because the
        // next mark looks back at this one in its own turn.
        if (keeper == nullptr && next != nullptr && tallPair(next, n, 18))
            keeper = next;
        if (keeper != nullptr)
            takeNode(area, labels, keeper, n);
        n = next;
    }
}

void ResplitSharedPieces(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B)
{
    std::vector<int16_t> profile;
    for (LineNode* n = textLine->firstChild != nullptr ? textLine->firstChild->next : nullptr;
         n != nullptr && n->next != nullptr; n = n->next) {
        LineNode* p = n->previous;
        LineNode* s = n->next;
        const DevanagariFields& d = n->devanagari;
        if (!(10 * sharedColumns(n->box, s->box) > B && n->box.height() > B && 2 * s->box.height() > B && d.upperZone
                && d.bodyZone && 5 * (d.upperZone->right - d.upperZone->left) > 4 * B
                && d.upperZone->right - d.upperZone->left > 2 * (d.upperZone->upper - d.upperZone->lower)))
            continue;
        const ZoneBox upper = *d.upperZone;
        const ZoneBox body = *d.bodyZone;
        const int32_t width = n->box.width();
        // Two cases. Here a tall thin body stands amid an upper zone as wide as the piece: the
        // left part goes to p, the rest to s, and n disappears. Otherwise the upper zone overhangs
        // the body on the right, and n gives that end to s and stays.
        const bool leftToP = 5 * sharedColumns(n->box, p->box) > B && 2 * p->box.height() > B && !d.lowerZone
            && body.upper - body.lower > 2 * (body.right - body.left) && 3 * (body.left - n->box.left) > width
            && 4 * (n->box.right - body.right) > width && upper.left == n->box.left && upper.right == n->box.right;
        const bool rightToS = !leftToP && body.right < upper.right && width > B;
        if (!leftToP && !rightToS)
            continue;
        // The cut: searching back from the upper zone's right end through its middle third for
        // the profile falling back by more than 2 rows after a rise, then up to five columns
        // further back while it does not fall, to the column of the shortest ink run.
        const LineBox box {static_cast<int16_t>(upper.left), static_cast<int16_t>(upper.upper),
            static_cast<int16_t>(upper.right), static_cast<int16_t>(upper.lower)};
        const int32_t w = box.width();
        // The first w entries hold each column's top row, the next w the bottom of its ink run; -1
        // marks a column without ink, whose run counts as 0.
        profile.assign(static_cast<size_t>(2 * w), -1);
        ProfileColumnsOfLabel(labels, n, box, ColumnRunFrom::Top, profile.data());
        const auto top = [&](int32_t j) { return profile[static_cast<size_t>(j)]; };
        const auto run = [&](int32_t j) { return top(j) < 0 ? 0 : top(j) - profile[static_cast<size_t>(w + j)] + 1; };
        int32_t x = -1;
        for (int32_t j = 2 * w / 3; j > w / 3 && x < 0; --j) {
            // With w 30 the search goes from column 20 down to 11. Tops of 52, 50 and 49 at
            // columns 14, 15 and 16 stop it at 15, as 52 exceeds 50 and is 3 above 49.
            if (top(j - 1) > top(j) && top(j - 1) - top(j + 1 < w ? j + 1 : j) > 2)
                x = j;
        }
        if (x < 0)
            continue;
        int32_t shortest = x;
        for (int32_t j = x - 1; j >= std::max(x - 5, 0) && top(j) >= top(j + 1); --j) {
            if (run(j) < run(shortest))
                shortest = j;
        }
        const int32_t cut = box.left + shortest;
        // The cut column itself stays with the left part in both cases, so no column is given
        // twice or lost.
        const LineBox part = rightToS ? LineBox {static_cast<int16_t>(cut + 1), n->box.top, n->box.right, n->box.bottom}
                                      : LineBox {box.left, n->box.top, static_cast<int16_t>(cut), n->box.bottom};
        LineNode* piece = InsertCharNode(area, textLine, n, s, part, n->creationValue);
        if (piece == nullptr)
            return;
        piece->labelId = n->labelId;
        // A part without ink is dropped again and n stays as it was.
        if (!ShrinkBoxToLabel(labels, piece)) {
            RemoveCharNode(area, piece);
            continue;
        }
        if (rightToS) {
            takeNode(area, labels, s, piece);
            n->box.right = static_cast<int16_t>(cut);
            continue;
        }
        takeNode(area, labels, p, piece);
        // n's box is fitted to what is left of its ink before s takes it. The loop then continues
        // from the node before n, so that its step leads to s.
        ShrinkBoxToLabel(labels, n);
        LineNode* before = n->previous;
        takeNode(area, labels, s, n);
        n = before;
    }
}
