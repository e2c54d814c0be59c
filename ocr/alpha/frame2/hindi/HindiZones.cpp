/*
 * Splits the pieces cut from a Hindi word into upper, body and lower zones, hands the marks over
 * the headline to pieces, and folds small pieces into neighbours. Rows count upward, so a box's
 * top is its larger row. Zones are found by flooding the label map: a flooded pixel carries a
 * temporary label taken from the map's lastId until it is restored, and code that reads the
 * component's own label sees no ink there meanwhile. Zones, kinds and boxes live on the line's
 * nodes, and each merge updates them before the absorbed node is released, so a loop over pieces
 * must take its neighbour pointers first.
 */
#include "ocr/alpha/frame2/hindi/HindiZones.h"

#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// A box no pixel has widened yet: the first one replaces every side.
constexpr LineBox kUngrown {INT16_MAX, INT16_MIN, INT16_MIN, INT16_MAX};

bool grew(const LineBox& b)
{
    // An untouched kUngrown has right at INT16_MIN and left at INT16_MAX, so it fails here, while
    // a single pixel gives right == left and passes.
    return b.right >= b.left;
}

ZoneBox zoneOf(const LineBox& b)
{
    // Zone sides are unsigned: without the clamp a box side of -1 would turn into 65535.
    return {static_cast<uint16_t>(std::max<int16_t>(b.left, 0)), static_cast<uint16_t>(std::max<int16_t>(b.right, 0)),
        static_cast<uint16_t>(std::max<int16_t>(b.top, 0)), static_cast<uint16_t>(std::max<int16_t>(b.bottom, 0))};
}

ZoneBox bodyOrBox(const LineNode* n)
{
    // A piece without a body zone counts as all body, so callers can compare pieces whether or not
    // their zones have been separated.
    return n->devanagari.bodyZone ? *n->devanagari.bodyZone : zoneOf(n->box);
}

void unionBox(LineBox& box, const LineBox& other)
{
    box.left = std::min(box.left, other.left);
    box.right = std::max(box.right, other.right);
    box.top = std::max(box.top, other.top);
    box.bottom = std::min(box.bottom, other.bottom);
}

bool sharesRows(const LineNode* a, const LineNode* b)
{
    // Both tests are strict, so boxes that meet in one row only, such as rows 10 to 20 and 20 to
    // 30, do not share rows.
    return a->box.top > b->box.bottom && a->box.bottom < b->box.top;
}

int32_t area(const LineNode* n)
{
    // The sides are differences without the extra pixel: a box one column wide has area 0, and
    // columns 0 to 10 by rows 0 to 20 give 200.
    return (n->box.top - n->box.bottom) * (n->box.right - n->box.left);
}

// A flood's temporary label: the label map's next id, given back when the flood's pixels are
// restored.
class TemporaryLabel {
public:
    // FloodRelabel reads its label from lastId, so an object of this class must be alive during
    // each flood, and restore must run before it dies; otherwise the next holder gets the same id
    // while old pixels still carry it.
    explicit TemporaryLabel(LabelMap& labels)
        : labels_(labels)
        , id_(++labels.lastId)
    {
    }
    ~TemporaryLabel() { --labels_.lastId; }
    // A copy would lower lastId a second time when destroyed.
    TemporaryLabel(const TemporaryLabel&) = delete;
    TemporaryLabel& operator=(const TemporaryLabel&) = delete;

    // Gives the pixels of the temporary label inside the box the label back.
    void restore(const LineBox& box, int32_t label) const
    {
        // The box passed in must cover the whole limit of the floods made; a flooded pixel outside
        // it would keep the temporary label. Only the map's own rows and columns are visited.
        for (int32_t y = std::max<int32_t>(box.bottom, 0); y <= box.top && y < labels_.height; ++y) {
            for (int32_t x = std::max<int32_t>(box.left, 0); x <= box.right && x < labels_.width; ++x) {
                if (labels_.at(x, y) == id_)
                    labels_.at(x, y) = label;
            }
        }
    }

private:
    LabelMap& labels_;
    int32_t id_;
};

// Floods every pixel of the label in the seed region, each flood limited to `limit`; the union of
// the flooded boxes, kUngrown when nothing was flooded. The caller holds the temporary label.
LineBox floodSeeds(LabelMap& labels, int32_t label, const LineBox& seeds, const LineBox& limit)
{
    LineBox grown = kUngrown;
    for (int32_t y = seeds.bottom; y <= seeds.top; ++y) {
        for (int32_t x = seeds.left; x <= seeds.right; ++x) {
            // Pixels reached by an earlier seed no longer carry the label, so each connected patch
            // is flooded once, and grown collects the union over all of them.
            if (CarriesLabel(labels, label, x, y))
                FloodRelabel(labels, label, x, y, grown, limit);
        }
    }
    return grown;
}

// The body's upper row: the ink over the headline in the body's columns, up to 2t above it.
void setUpperRowFromHeadline(const LabelMap& labels, const LineNode* word, LineNode* p, int32_t t)
{
    const ZoneBox body = bodyOrBox(p);
    // The higher of the headline rows at the body's two ends is used, so on a slanted headline the
    // scan starts at or over both of them.
    const int32_t hm = std::max(HeadlineRowAt(word, body.left), HeadlineRowAt(word, body.right));
    const int32_t top = std::min<int32_t>(hm + 2 * t, word->box.top);
    // If no row up to top is empty, the piece keeps its own top when that is higher. Otherwise the
    // first empty row ends it: with hm 100 and t 4 the scan covers rows 100 to 108, and an empty
    // row 104 makes 103 the new top.
    int32_t upper = std::max<int32_t>(top, p->box.top);
    for (int32_t y = hm; y <= top; ++y) {
        if (!RowCarriesLabel(labels, p->labelId, body.left, body.right, y)) {
            upper = y - 1;
            break;
        }
    }
    p->box.top = static_cast<int16_t>(std::max<int32_t>(upper, p->box.bottom));
    p->devanagari.strokeThickness = word->devanagari.strokeThickness;
    p->devanagari.stemWidth = word->devanagari.stemWidth;
}

// The keeper takes the piece: the union box, its zones and kind; the piece leaves the line.
void absorbPiece(LineWorkArea& area, LabelMap& labels, LineNode* keeper, LineNode* piece)
{
    // The zones merge first because a missing body zone is seeded from the keeper's own box,
    // before the piece is merged into it. The removal comes last, as the steps before it still
    // read the piece; the caller must not touch it afterwards.
    MergeZoneBoxes(keeper, piece);
    UpdateZoneKind(keeper, piece);
    MergeHindiComponent(keeper, piece, labels);
    RemoveCharNode(area, piece);
}

// The piece a mark over columns [o, p] of the word belongs to: a body piece under it when the mark
// is wider than a column, the first piece whose body holds it, the one it overlaps most, or the
// nearest.
LineNode* markOwner(const LineNode* w, const LineNode* end, int32_t o, int32_t pEnd)
{
    auto overlap = [&](const ZoneBox& body) {
        return std::min<int32_t>(body.right, pEnd) - std::max<int32_t>(body.left, o) + 1;
    };
    LineNode* owner = nullptr;
    // A mark of a single column skips this preference and goes straight to the body that holds it.
    if (pEnd != o) {
        for (LineNode* q = w->next; q != end && q != nullptr && owner == nullptr; q = q->next) {
            if (q->devanagari.pieceKind == kBodyPiece && overlap(bodyOrBox(q)) > 0)
                owner = q;
        }
    }
    for (LineNode* q = w->next; q != end && q != nullptr && owner == nullptr; q = q->next) {
        const ZoneBox body = bodyOrBox(q);
        if (body.left <= o && body.right >= pEnd)
            owner = q;
    }
    int32_t best = 0;
    LineNode* widest = nullptr;
    LineNode* nearest = nullptr;
    // A piece as far away as the word is wide, or farther, is not taken, so the answer can be null
    // when no body overlaps the mark.
    int32_t nearestGap = w->box.width();
    for (LineNode* q = w->next; q != end && q != nullptr && owner == nullptr; q = q->next) {
        const ZoneBox body = bodyOrBox(q);
        const int32_t share = overlap(body);
        // The strict comparison lets the leftmost piece win when two share equally many columns.
        if (share > best) {
            best = share;
            widest = q;
        }
        // One of the two differences is negative when the body lies clear of the mark. For a mark
        // over columns 40 to 44 and a body over 50 to 60 they are 6 and -20, so the gap is 6.
        const int32_t gap = std::max<int32_t>(body.left - pEnd, o - body.right);
        if (share <= 0 && gap < nearestGap) {
            nearestGap = gap;
            nearest = q;
        }
    }
    if (owner == nullptr)
        owner = widest != nullptr ? widest : nearest;
    return owner;
}

} // namespace

void FloodRelabel(LabelMap& labels, int32_t label, int32_t x, int32_t y, LineBox& grown, const LineBox& limit)
{
    // The label must differ from the one being flooded: if they were equal, relabelled pixels
    // would still match and the queue would never run empty.
    const int32_t temporary = labels.lastId;
    auto inside = [&](int32_t px, int32_t py) {
        return px >= limit.left && px <= limit.right && py >= limit.bottom && py <= limit.top
            && CarriesLabel(labels, label, px, py);
    };
    // A seed outside the limit or without the label leaves grown as it was, so a caller can tell
    // from an ungrown box that nothing was found.
    if (!inside(x, y))
        return;
    std::deque<std::pair<int32_t, int32_t>> pending {{x, y}};
    // A pixel is relabelled when it is queued, not when it is taken out, which keeps its
    // neighbours from queueing it again.
    labels.at(x, y) = temporary;
    while (!pending.empty()) {
        const auto [px, py] = pending.front();
        pending.pop_front();
        unionBox(grown,
            {static_cast<int16_t>(px), static_cast<int16_t>(py), static_cast<int16_t>(px), static_cast<int16_t>(py)});
        // All eight neighbours count, so strokes that touch only at a corner flood together.
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (inside(px + dx, py + dy)) {
                    labels.at(px + dx, py + dy) = temporary;
                    pending.emplace_back(px + dx, py + dy);
                }
            }
        }
    }
}

int32_t FindNeighbourSideLimit(const LineNode* word, const LineNode* piece, PieceSide side)
{
    // Small nodes such as dots are passed over; the first large one in list order alone decides
    // the limit. If it reaches into the piece, the limit stops one column short of it: a piece
    // ending at 60 with a neighbour starting at 55 gives 54. With intruders on both sides the left
    // limit can pass the right one, which the caller has to check.
    auto large = [&](const LineNode* n) { return sharesRows(n, piece) && area(n) > 200; };
    if (side == PieceSide::Right) {
        for (const LineNode* n = piece->next; n != nullptr; n = n->next) {
            if (large(n))
                return n->box.left < piece->box.right ? n->box.left - 1 : piece->box.right;
        }
        return piece->box.right;
    }
    for (const LineNode* n = piece->previous; n != nullptr; n = n->previous) {
        // The word's own node stands in the list before its pieces and must not count as their
        // neighbour.
        if (n != word && large(n))
            return n->box.right > piece->box.left ? n->box.right + 1 : piece->box.left;
    }
    return piece->box.left;
}

void SeparateLowerZone(LabelMap& labels, const LineNode* word, LineNode* p, const LineNode* end,
    std::vector<int32_t>& ends, int32_t a, int32_t t)
{
    const int32_t l = p->box.left;
    const int32_t r = p->box.right;
    const int32_t u = p->box.top;
    const int32_t b = p->box.bottom;
    DevanagariFields& d = p->devanagari;
    // A thin, tall piece is a body as a whole and gets no lower zone. With a 40 and t 4 that means
    // a width difference under 10 and a height difference over 26.
    if (r - l < a / 4 && u + t - b > 3 * a / 4) {
        d.pieceKind = kBodyPiece;
        d.bodyZone = zoneOf(p->box);
        setUpperRowFromHeadline(labels, word, p, t);
        return;
    }
    int32_t split = -1;
    // A letter's body (na, ta) holds a stem too: only a piece narrower than half the body is a
    // vowel sign's stroke.
    if (u + t - b >= 3 * a / 4 && 2 * (r - l) < a) {
        // The body reaches down a rows from t above the top, but not below the box: with u 100, t
        // 4 and a 40 it ends at row 64.
        const int32_t bl = std::max(u + t - a, b);
        // The band leaves out columns held by the previous piece's body or the next piece's box,
        // so that their ink does not count as runs of this stroke. It can come out empty, hence
        // the test before measuring.
        const int32_t c0 = p->previous == word || p->previous == nullptr
            ? l
            : std::max<int32_t>(l, bodyOrBox(p->previous).right + 1);
        const int32_t c1 = p->next == end || p->next == nullptr ? r : std::min<int32_t>(r, p->next->box.left - 1);
        int32_t shortRows = 0;
        const LineBox band {
            static_cast<int16_t>(c0), static_cast<int16_t>(u), static_cast<int16_t>(c1), static_cast<int16_t>(bl)};
        if (c0 <= c1 && MeasureRowRunsInBand(labels, p, ends, band, a, t, shortRows)) {
            d.pieceKind = kBodyPiece;
            split = bl;
            if (u - b <= a) {
                d.bodyZone = zoneOf(p->box);
            } else {
                int32_t left = r;
                int32_t right = l;
                for (int32_t y = bl; y <= u; ++y) {
                    int32_t first = c1;
                    int32_t last = -1;
                    int32_t count = 0;
                    for (int32_t x = c0; x <= c1; ++x) {
                        if (CarriesLabel(labels, p->labelId, x, y)) {
                            first = std::min(first, x);
                            last = x;
                            ++count;
                        }
                    }
                    left = std::min(left, first);
                    // A row with one inked pixel can move the left side but not the right one, so
                    // a lone speck does not widen the body. If no row has two pixels, right may
                    // stay below left, and the maximum taken below gives a one-column body.
                    if (count > 1)
                        right = std::max(right, last);
                }
                d.bodyZone = ZoneBox {static_cast<uint16_t>(left), static_cast<uint16_t>(std::max(left, right)),
                    static_cast<uint16_t>(u), static_cast<uint16_t>(bl)};
                d.lowerZone = ZoneBox {static_cast<uint16_t>(l), static_cast<uint16_t>(r),
                    static_cast<uint16_t>(std::max(bl - 1, b)), static_cast<uint16_t>(b)};
            }
        }
    }
    if (split < 0) {
        // Up to a + t/2 the height is taken as all body. With a 40 and t 4, a piece over rows 60
        // to 100 is not split, while one over rows 50 to 100 is split at row 64.
        split = u - b <= a + t / 2 ? b : u + t - a;
        const int32_t from = FindNeighbourSideLimit(word, p, PieceSide::Left);
        const int32_t to = FindNeighbourSideLimit(word, p, PieceSide::Right);
        // The whole box stands as the body when the neighbours leave no columns for seeds or the
        // flood finds no ink.
        d.bodyZone = zoneOf(p->box);
        if (from < to) {
            const TemporaryLabel temporary(labels);
            // Seeds come only from the columns free of large neighbours, but the flood may spread
            // over the piece's full width, so ink joined to them still counts as body.
            const LineBox limit {p->box.left, static_cast<int16_t>(u), p->box.right, static_cast<int16_t>(split)};
            const LineBox seeds {static_cast<int16_t>(from), static_cast<int16_t>(u), static_cast<int16_t>(to),
                static_cast<int16_t>(split)};
            LineBox body = floodSeeds(labels, p->labelId, seeds, limit);
            // The label has to be back before the lower flood and the headline scan, which look
            // for it in the same pixels.
            temporary.restore(limit, p->labelId);
            if (grew(body)) {
                body.left = std::max(body.left, p->box.left);
                body.right = std::min(body.right, p->box.right);
                d.bodyZone = zoneOf(body);
            }
        }
    }
    // This also runs after the stroke test has succeeded on a tall piece, and then replaces the
    // lower zone set there with the box of the flooded ink. The first condition keeps the seed
    // row, split - 1, from being negative.
    if (split > 0 && split < u && u - b > a + t / 2) {
        const TemporaryLabel temporary(labels);
        const LineBox limit {p->box.left, static_cast<int16_t>(split - 1), p->box.right, p->box.bottom};
        // Seeds lie only in the row right under the body, so ink farther down joins the lower zone
        // only if it is connected to that row.
        const LineBox seeds {
            p->box.left, static_cast<int16_t>(split - 1), p->box.right, static_cast<int16_t>(split - 1)};
        const LineBox lower = floodSeeds(labels, p->labelId, seeds, limit);
        temporary.restore(limit, p->labelId);
        if (grew(lower))
            d.lowerZone = zoneOf(lower);
    }
    // Comes last: it takes its columns from the body zone set above and overwrites the box's top.
    setUpperRowFromHeadline(labels, word, p, t);
}

void AssignUpperZoneMarks(LabelMap& labels, LineNode* w, const LineNode* end, int32_t a, int32_t t)
{
    const int32_t label = w->labelId;
    // Marks are looked for from 3t/2 over the higher end of the headline. With the headline at row
    // 100 and t 4, h is 106, and a word whose top is under 109 has none.
    const int32_t h = 3 * t / 2 + std::max(HeadlineRowAt(w, w->box.left), HeadlineRowAt(w, w->box.right));
    if (w->box.top < h + t / 2 + 1)
        return;
    const TemporaryLabel temporary(labels);
    const LineBox limit {w->box.left, w->box.top, w->box.right, static_cast<int16_t>(h)};
    int32_t previousEnd = w->box.left - 1;
    for (int32_t x = w->box.left; x <= w->box.right; ++x) {
        if (!CarriesLabel(labels, label, x, h + 1))
            continue;
        LineBox mark = kUngrown;
        FloodRelabel(labels, label, x, h + 1, mark, limit);
        // Ink that ends at the seed row is no mark. Its pixels keep the temporary label, so later
        // columns of the same patch are not flooded again.
        if (mark.top <= h + 1)
            continue;
        // The part already given to the previous mark is left out, so overlapping marks do not
        // claim the same columns.
        int32_t o = std::max<int32_t>(mark.left, previousEnd + 1);
        int32_t pEnd = mark.right;
        bool joined = true;
        // The mark counts as joined when each row between it and the headline has ink in its
        // columns. Those rows lie below the flood's limit and still carry the word's label.
        for (int32_t y = h - 1; y >= HeadlineRowAt(w, o) && joined; --y)
            joined = RowCarriesLabel(labels, label, o, pEnd, y);
        if (joined) {
            // A joined mark belongs where its stem comes down, not where its arc reaches. If a
            // mark spans columns 20 to 60 and its only ink in row h - 1 is at 50 to 53, the owner
            // is sought for 50 to 53. Further ink to the right in that row keeps the original end.
            int32_t first = o;
            while (first <= pEnd && !CarriesLabel(labels, label, first, h - 1))
                ++first;
            int32_t last = first;
            while (last + 1 <= w->box.right && CarriesLabel(labels, label, last + 1, h - 1))
                ++last;
            const bool moreInk = RowCarriesLabel(labels, label, last + 1, pEnd - 1, h - 1);
            o = first;
            if (!moreInk)
                pEnd = last;
        }
        LineNode* owner = markOwner(w, end, o, pEnd);
        previousEnd = pEnd;
        if (owner == nullptr)
            continue;
        DevanagariFields& d = owner->devanagari;
        const LineNode* successor = owner->next != end ? owner->next : nullptr;
        switch (d.pieceKind) {
        case kBodyPiece:
            // The kind chosen here decides what MergeSmallWordPieces does: it folds kBodyPiece and
            // kBodyPieceMarkOver into a neighbour and leaves the other two. With a 40, a joined
            // mark before a successor that is no kBodyPiece needs to end at least 12 columns past
            // the owner to escape kBodyPieceMarkOver. A later mark does not change a kind set
            // here.
            if (successor != nullptr
                && (!joined || successor->devanagari.pieceKind == kBodyPiece || pEnd < owner->box.right + 5 * a / 16))
                d.pieceKind = kBodyPieceMarkOver;
            else if (mark.left + a / 4 < owner->box.left && owner->box.right + a / 4 < pEnd)
                d.pieceKind = kBodyPieceMarkAcross;
            else if (owner->box.right + a / 4 <= pEnd)
                d.pieceKind = kBodyPieceMarkRight;
            break;
        case kPieceWithLowerZone:
        case kPieceWithBothZones:
            d.pieceKind = kPieceWithBothZones;
            break;
        case kPieceWithUpperZone:
        case kPieceWithoutZones:
            d.pieceKind = kPieceWithUpperZone;
            break;
        default:
            break;
        }
        // The box keeps the flood's left side but ends at pEnd, so the mark above with its stem at
        // 50 to 53 gets columns 20 to 53.
        const LineBox markBox {mark.left, mark.top, static_cast<int16_t>(pEnd), mark.bottom};
        // UnionZoneBox does nothing unless both boxes exist, so an empty one is put in place to
        // receive the mark.
        if (!d.upperZone)
            d.upperZone = ZoneBox {};
        UnionZoneBox(d.upperZone, zoneOf(markBox));
        unionBox(owner->box, markBox);
    }
    // Restored only after the whole scan, so a mark taken once is not seen again at its later
    // columns.
    temporary.restore(limit, label);
}

void MergeSmallWordPieces(LineWorkArea& area, LabelMap& labels, LineNode* word, const LineNode* end, int32_t a,
    int32_t& results, int32_t& pieces, int32_t t)
{
    auto inWord = [&](const LineNode* n) { return n != nullptr && n != end; };
    for (LineNode* p = word->next; inWord(p) && inWord(p->next);) {
        LineNode* n = p->next;
        const ZoneBox pb = bodyOrBox(p);
        const ZoneBox nb = bodyOrBox(n);
        const int32_t shared = pb.right - nb.left;
        const int32_t pw = pb.right - pb.left;
        const int32_t nw = nb.right - nb.left;
        // Neighbours merge when their bodies overlap by more than half the narrower one and both
        // are wider than 3t. With t 4, bodies over 10 to 50 and 25 to 45 share 25 against a
        // threshold of 10 and merge.
        if (!(shared > std::min(pw, nw) / 2 && pw > 3 * t && nw > 3 * t)) {
            p = n;
            continue;
        }
        const uint8_t pk = p->devanagari.pieceKind;
        const uint8_t nk = n->devanagari.pieceKind;
        bool keepP = pw >= nw;
        // Kind outranks width here, and the tests rely on the numeric order of the piece kinds, so
        // reordering them would change which piece survives.
        if (pk > kBodyPieceMarkRight && pk != kBodyPieceMarkAcross && nk <= kBodyPieceMarkRight)
            keepP = true;
        else if (pk <= kBodyPieceMarkRight && nk >= kPieceWithUpperZone)
            keepP = false;
        // Read before the merge, since p itself may be released.
        LineNode* before = p->previous;
        if (keepP)
            absorbPiece(area, labels, p, n);
        else
            absorbPiece(area, labels, n, p);
        --pieces;
        // Steps back one piece, because the widened survivor may now overlap its left neighbour
        // enough to merge as well.
        p = before == word || before == nullptr ? word->next : before;
    }
    if (!inWord(word->next))
        return;
    LineNode* last = word->next;
    while (inWord(last->next))
        last = last->next;
    // The outer pieces are stretched to the word's edges, so that no margin of the word is left
    // outside its pieces.
    word->next->box.left = std::min(word->next->box.left, word->box.left);
    last->box.right = std::max(last->box.right, word->box.right);
    for (LineNode* p = word->next; inWord(p);) {
        LineNode* next = p->next;
        const uint8_t kind = p->devanagari.pieceKind;
        if (kind != kBodyPiece && kind != kBodyPieceMarkOver) {
            p = next;
            continue;
        }
        // Tested anew for each piece: once the first has been folded into the next, that one
        // becomes the word's first.
        const bool first = p == word->next;
        const bool isLast = !inWord(next);
        LineNode* keeper = nullptr;
        // A last piece, one clear of its successor, or one at least a high goes to the left; a
        // shorter one that overlaps its successor goes to the right.
        if (isLast || next->box.left >= p->box.right || p->box.top - p->box.bottom >= a) {
            // The first piece has no piece on its left, so the large node before the word is tried
            // if it touches or overlaps. Its pixels then take that component's label. Failing
            // that, it joins the next piece, and a word's only piece stays.
            LineNode* before = first ? FindPreviousLargeNode(word, a) : nullptr;
            if (before != nullptr && before->box.right + 1 >= p->box.left) {
                RelabelComponent(labels, p->box, p->labelId, before->labelId);
                keeper = before;
            } else if (first && isLast) {
                keeper = nullptr;
            } else {
                keeper = first ? next : p->previous;
            }
        } else {
            keeper = next;
        }
        if (keeper != nullptr) {
            absorbPiece(area, labels, keeper, p);
            --results;
        }
        p = next;
    }
}

LineNode* FindNextLargeNode(const LineNode* n, int32_t s, bool anyCutPiece)
{
    // With s 30 the area must exceed 225 when cut pieces are accepted and 300 otherwise. Cut
    // pieces of the two kinds below are returned whatever their size or rows.
    const int32_t least = anyCutPiece ? s * s / 4 : s * s / 3;
    for (LineNode* m = n->next; m != nullptr; m = m->next) {
        const uint8_t kind = m->devanagari.pieceKind;
        if (anyCutPiece && (kind == kPieceWithoutZones || kind == kLeftCutPiece))
            return m;
        if (area(m) > least && sharesRows(m, n))
            return m;
    }
    return nullptr;
}

LineNode* FindPreviousLargeNode(const LineNode* n, int32_t s)
{
    for (LineNode* m = n->previous; m != nullptr; m = m->previous) {
        // The bar is lower than in the forward search: with s 30 an area over 180 is enough.
        if (area(m) > s * s / 5 && sharesRows(m, n))
            return m;
    }
    return nullptr;
}

void UnionZoneBox(std::optional<ZoneBox>& box, const std::optional<ZoneBox>& other)
{
    if (!box || !other)
        return;
    // An empty box is replaced rather than widened, as its zero sides would pull left and lower
    // down to 0.
    if (box->empty()) {
        *box = *other;
        return;
    }
    box->left = std::min(box->left, other->left);
    box->right = std::max(box->right, other->right);
    box->upper = std::max(box->upper, other->upper);
    box->lower = std::min(box->lower, other->lower);
}

void MergeZoneBoxes(LineNode* keeper, const LineNode* other)
{
    DevanagariFields& k = keeper->devanagari;
    const DevanagariFields& o = other->devanagari;
    // Missing upper and lower zones start empty and so become copies of the other's. A missing
    // body starts as the keeper's whole box, in line with bodyOrBox, so the keeper's own columns
    // are not lost.
    if (!k.upperZone && o.upperZone)
        k.upperZone = ZoneBox {};
    if (!k.bodyZone && o.bodyZone)
        k.bodyZone = zoneOf(keeper->box);
    if (!k.lowerZone && o.lowerZone)
        k.lowerZone = ZoneBox {};
    UnionZoneBox(k.upperZone, o.upperZone);
    UnionZoneBox(k.bodyZone, o.bodyZone);
    UnionZoneBox(k.lowerZone, o.lowerZone);
}

void UpdateZoneKind(LineNode* keeper, const LineNode* other)
{
    const bool upper = other->devanagari.upperZone.has_value();
    const bool lower = other->devanagari.lowerZone.has_value();
    uint8_t& kind = keeper->devanagari.pieceKind;
    // Only the presence of the other's zones counts, not its kind. Body kinds and
    // kPieceWithBothZones stay as they are, while kLeftCutPiece always changes, to
    // kPieceWithoutZones if the other brings neither zone.
    switch (kind) {
    case kPieceWithoutZones:
        kind = upper ? (lower ? kPieceWithBothZones : kPieceWithUpperZone) : (lower ? kPieceWithLowerZone : kind);
        break;
    case kPieceWithLowerZone:
        kind = upper ? kPieceWithBothZones : kind;
        break;
    case kPieceWithUpperZone:
        kind = lower ? kPieceWithBothZones : kind;
        break;
    case kLeftCutPiece:
        kind = upper ? (lower ? kPieceWithBothZones : kPieceWithUpperZone)
                     : (lower ? kPieceWithLowerZone : kPieceWithoutZones);
        break;
    default:
        break;
    }
}

bool MeasureRowRunsInPiece(const LabelMap& labels, const LineNode* p, int32_t a, int32_t t)
{
    if (p->box.top - p->box.bottom < 2 * t)
        return false;
    const int32_t label = p->labelId;
    const int32_t y0 = p->box.bottom + 2 * t;
    int32_t n = 0;
    for (int32_t x = p->box.left; x <= p->box.right; ++x) {
        if (CarriesLabel(labels, label, x, y0)) {
            n = x;
            break;
        }
    }
    // If the row holds no ink, n stays 0 and f stays 16t, so for a positive t the width test below
    // rejects the piece.
    int32_t f = 16 * t;
    for (int32_t x = p->box.right; x >= p->box.left; --x) {
        if (CarriesLabel(labels, label, x, y0)) {
            f = x;
            break;
        }
    }
    if (f - n > 4 * t)
        return false;
    int32_t count = 0;
    for (int32_t y = p->box.bottom; y <= p->box.top; ++y) {
        const RowRuns row = ReadRowRuns(labels, label, p->box.left, p->box.right, y);
        // Only rows with a single narrow run count. With a 40 and t 4 the run's ends must lie less
        // than 13 apart, and at least 33 such rows are needed.
        if (row.runs == 1 && row.end - row.start < a / 3)
            ++count;
    }
    return 2 * t + count > a;
}

void MergeLowerHookIntoPrevious(LineWorkArea& area, const LabelMap& labels, LineNode* p, int32_t a, int32_t t)
{
    LineNode* previous = p->previous;
    if (previous == nullptr)
        return;
    const ZoneBox body = bodyOrBox(p);
    const int32_t label = p->labelId;
    // The stem is sought only in the left part of the body: for columns 100 to 160 and a 40, up to
    // column 110.
    const int32_t lastColumn = std::min<int32_t>((body.left + body.right) >> 1, body.left + a / 4);
    const int32_t top = p->box.top == body.upper ? p->box.top - t : body.upper;
    const int32_t m = std::min<int32_t>(a, body.upper - body.lower);
    // For m 40, a column with more than 36 inked pixels needs only ink near it at its foot and in
    // its top rows; one with 29 to 36 must be followed row by row.
    const int32_t full = 9 * m / 10;
    const int32_t strong = 7 * m / 10;
    bool stem = false;
    for (int32_t x = body.left; x <= lastColumn && !stem; ++x) {
        int32_t count = 0;
        for (int32_t y = body.lower; y <= top; ++y)
            count += CarriesLabel(labels, label, x, y) ? 1 : 0;
        const int32_t lo = std::max<int32_t>(x - t / 2, body.left);
        const int32_t hi = std::min<int32_t>(x + t / 2, body.right);
        if (count > full) {
            const int32_t lowest = std::max<int32_t>(top - 2 * t, body.lower);
            bool inked = RowCarriesLabel(labels, label, lo, hi, body.lower + t);
            for (int32_t y = top; y >= lowest && inked; --y)
                inked = RowCarriesLabel(labels, label, lo, hi, y);
            stem = inked;
        } else if (count > strong) {
            stem = TestColumnConnected(labels, p, x, body.lower + t, lo, hi, top, t);
        }
    }
    if (!stem)
        return;
    // The box grows before the zones merge, so a previous node without a body zone takes the joint
    // box as its body if p has one. Pixel counts are added here and the label map is left alone. p
    // is released, so the caller must not use it after a merge.
    unionBox(previous->box, p->box);
    UpdateZoneKind(previous, p);
    MergeZoneBoxes(previous, p);
    previous->pixelCount += p->pixelCount;
    RemoveCharNode(area, p);
}

bool TestColumnConnected(const LabelMap& labels, const LineNode* piece, int32_t x, int32_t firstRow, int32_t lowest,
    int32_t highest, int32_t lastRow, int32_t t)
{
    const int32_t label = piece->labelId;
    int32_t column = x;
    // Follows the stroke upward and lets it shift one column per row, trying right before left.
    // Despite their names, lowest and highest are columns that bound this drift. A row without ink
    // at or beside the current column ends the test.
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        if (CarriesLabel(labels, label, column, y))
            continue;
        if (column < highest && CarriesLabel(labels, label, column + 1, y))
            ++column;
        else if (column > lowest && CarriesLabel(labels, label, column - 1, y))
            --column;
        else
            return false;
    }
    // Small shifts can add up to a slant, so the end must lie within t of the start: from column
    // 50 with t 4, ending at 54 passes and at 55 fails.
    return std::abs(column - x) <= t;
}
