/*
 * Reworks the first block of a page that mixes horizontal and vertical lines, so that characters
 * end up in lines of the right direction. A node's box is kept in the frame of its own direction,
 * so boxes of unlike nodes are compared after inFrame or pageBox has converted them.
 * RefineMixedLines drives the work: it settles the character sizes, has every line classified,
 * lets lines turn towards a long neighbour, then repeats the crossing, turning and absorbing steps
 * until a round changes nothing. The steps share the shape kept in measure and the character size
 * kept as the tag. A step that merges keeps the line it was called with and frees the others,
 * which the walks over the block depend on.
 */
#include "ocr/layout/MixedDirectionLines.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// The node's box in the frame of direction t.
PageBox inFrame(const PageNode* node, uint16_t t, const MixedLineSizes& s)
{
    PageBox box = node->box;
    if (node->direction() == t)
        return box;
    // The sizes passed are those of the frame the box is in now: the turned frame is pageHeight
    // wide and pageWidth high, hence the swapped order here.
    if (t == 0)
        TransformBox(&box, 1, s.pageHeight, s.pageWidth);
    else
        TransformBox(&box, 3, s.pageWidth, s.pageHeight);
    return box;
}

PageBox pageBox(const PageNode* node, const MixedLineSizes& s)
{
    return inFrame(node, 0, s);
}

// The measure field of a line holds its LineShape here. ClassifyLineShape writes it, and the
// neighbour search reads it back, so nothing may reuse the field between the two.
uint32_t shapeOf(const PageNode* line)
{
    return line->measure;
}

void tagLine(PageNode* line)
{
    SetWordLowHalf(&line->flags, static_cast<uint32_t>(MeasureLineCharSize(line)));
}

// A tag of 0 counts as not measured yet. Lines that already carry a size keep it until rebuild or
// MergeCrossingLine measures them again.
void tagIfUntagged(PageNode* line)
{
    if (line->tag() == 0)
        tagLine(line);
}

// The line's extent across its direction, in the page: a horizontal line's height, a vertical
// one's width (its height in the turned frame).
int32_t thickness(const PageNode* line)
{
    return line->box.height();
}

// Moves the characters of from into line, turned into its frame, keeping left-edge order, and frees
// from.
void takeLine(PageNodePool& pool, PageNode* line, PageNode* from, const MixedLineSizes& s)
{
    if (line->firstChild == nullptr) {
        while (from->firstChild != nullptr)
            MoveNodeBetween(from->firstChild, line, NodeChain::last(line->firstChild), nullptr);
    } else {
        MergeChildrenAcrossFrames(from, line, s.pageWidth, s.pageHeight);
    }
    // From here on the pointer to from is dead, its next link included. Callers that walk the
    // block must return, or work from a collected list, after this call.
    FreePageLineNode(pool, from);
}

// Puts a line in order after it took characters. The box and the tag come last because they must
// describe the characters left after overlapping ones were joined.
void rebuild(PageNodePool& pool, PageNode* line)
{
    SortChildrenByLeft(line);
    JoinOverlappingChars(pool, line);
    UpdateNodeBox(line, true);
    tagLine(line);
}

// Cuts the line at its widest empty run of columns: the characters right of it go into a new line
// after it. The new line, or none.
PageNode* splitAtWidestGap(PageNodePool& pool, PageNode* line)
{
    int32_t start = 0;
    if (line->firstChild == nullptr
        || WidestEmptyRun(line->firstChild, line->box.left, line->box.width(), &start, true) <= 0)
        return nullptr;
    PageNode* piece = InsertPageLineNode(pool, line->parent, line, line->next, line->box, line->code);
    if (piece == nullptr)
        return nullptr;
    piece->flags = line->flags;
    piece->measure = line->measure;
    for (PageNode* c = line->firstChild; c != nullptr;) {
        PageNode* const next = c->next;
        // start is the first empty column of the gap, so a character beyond the gap has its left
        // edge past it. With characters at 0-9 and 30-39 the gap starts at 10, and the one at 30
        // moves.
        if (c->box.left > start)
            MoveNodeBetween(c, piece, NodeChain::last(piece->firstChild), nullptr);
        c = next;
    }
    UpdateNodeBox(line, true);
    UpdateNodeBox(piece, true);
    return piece;
}

// The first block's lines in the page's order: by the top of their page-frame boxes.
void sortLines(PageNode* block, const MixedLineSizes& s)
{
    // Rows grow upwards (top is the larger value), so the descending order puts the highest line
    // first. Vertical lines have to be converted, as their own top is measured along another page
    // axis.
    NodeChain::sort(block->firstChild,
        [&s](const PageNode* a, const PageNode* b) { return pageBox(a, s).top > pageBox(b, s).top; });
}

} // namespace

// Turns a line holding a single character when its box is far too tall for its frame. The size is
// measured before the turn, and boxes no wider than the larger of cw and ch are passed over as too
// thin to judge.
void FlipTallSingleLines(PageNodePool& pool, int32_t pageWidth, int32_t pageHeight, int32_t cw, int32_t ch)
{
    PageNode* block = pool.firstTop;
    if (block == nullptr)
        return;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        if (CountChildren(line) != 1)
            continue;
        tagIfUntagged(line);
        const int32_t width = line->box.width(), height = line->box.height();
        if (width - 1 < std::max(cw, ch))
            continue;
        const int32_t across = line->direction() == 1 ? pageWidth : pageHeight;
        // Five times as tall as wide is enough: a box 30 wide turns from a height of 151. The
        // second test catches a box that fills the whole height of its frame, which for a vertical
        // line is the page width.
        if (height - 1 >= 5 * width || height >= across)
            TurnLine(line, pageWidth, pageHeight);
    }
}

// Projects the character boxes onto one axis and answers the longest stretch none of them covers.
// For start 100, length 10 and characters at 100-102 and 107-109 it answers 4 and sets runStart to
// 103. Parts of boxes outside the range are clipped. When the answer is 0, runStart is not
// written, so callers give it a value first.
int32_t WidestEmptyRun(const PageNode* firstChar, int32_t start, int32_t length, int32_t* runStart, bool alongColumns)
{
    if (length <= 0)
        return 0;
    std::vector<bool> covered(static_cast<size_t>(length), false);
    for (const PageNode* c = firstChar; c != nullptr; c = c->next) {
        const int32_t from = alongColumns ? c->box.left : c->box.bottom;
        const int32_t to = alongColumns ? c->box.right : c->box.top;
        for (int32_t p = std::max(from, start); p <= std::min(to, start + length - 1); ++p)
            covered[static_cast<size_t>(p - start)] = true;
    }
    int32_t best = 0, run = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (covered[static_cast<size_t>(i)]) {
            // A run is counted when a covered position ends it, so an empty stretch at the far end
            // of the range does not count, while one at the near end does. Of equally long runs
            // the first wins.
            if (run > best) {
                best = run;
                *runStart = start + i - run;
            }
            run = 0;
        } else {
            ++run;
        }
    }
    return best;
}

// Decides from the proportions of a line and the gaps between its characters whether its direction
// may be questioned: 1 when it may, 0 when it is to be left alone. LeftAlone and Gapped are
// written to measure; the remaining outcome, 1 without a wide gap, leaves measure as it was.
int ClassifyLineShape(PageNode* line, int32_t limitA, int32_t limitB)
{
    const int32_t w = line->box.width(), h = line->box.height();
    const int32_t count = CountChildren(line);
    const bool several = count > 1;
    const auto leave = [line] {
        line->measure = LineShape::LeftAlone;
        return 0;
    };
    // These already look like settled lines or large items: more than four times as wide as high,
    // several characters reaching limitA in width at a low height, a width of limitB or more, or
    // one character large both ways.
    if (w > 4 * h || (h < limitA && w - 1 >= limitA && several) || w >= limitB
        || (count == 1 && w - 1 >= limitA && h - 1 >= limitA))
        return leave();
    int32_t start = 0;
    if (10 * w >= 7 * h && w <= 2 * h) {
        if (!several)
            return 1;
        if (3 * WidestEmptyRun(line->firstChild, line->box.left, w, &start, true) > w) {
            line->measure = LineShape::Gapped;
            return 1;
        }
        const int32_t rows = WidestEmptyRun(line->firstChild, line->box.bottom, h, &start, false);
        if (3 * rows > w)
            line->measure = LineShape::Gapped;
        // The row gap is held against both sides of the box. For w 60 and h 40, a gap of 13 rows
        // or less answers 1, 14 to 20 rows leave the line alone, and 21 or more mark it Gapped.
        if (3 * rows > w || 3 * rows <= h - 1)
            return 1;
        return leave();
    }
    if (!several)
        return leave();
    if (4 * WidestEmptyRun(line->firstChild, line->box.left, w, &start, true) > w - 1) {
        line->measure = LineShape::Gapped;
        return 1;
    }
    return leave();
}

// Whether x is a long line that can set the direction for line. Length and height are taken in
// each line's own frame, the positions in the page frame. x must have a shape already, so all
// lines are classified before this is asked.
int IsLongLineNear(const PageNode* line, const PageNode* x, int32_t lw, int32_t lh, const MixedLineSizes& sizes)
{
    if (x == line || shapeOf(x) == LineShape::None)
        return 0;
    const int32_t xw = x->box.width(), xh = x->box.height();
    if (xw < 100 || xw < 3 * xh || lh >= 2 * xh)
        return 0;
    const PageBox a = pageBox(line, sizes), b = pageBox(x, sizes);
    // The gap has a lower bound and no upper one: x must share columns with the line and lie at
    // least half the line's height away, or share rows and lie at least half its width away.
    if (BoxesOverlapX(a, b) && 2 * BoxGapY(a, b) >= lh)
        return 1;
    return BoxesOverlapY(a, b) && 2 * BoxGapX(a, b) >= lw ? 1 : 0;
}

// Gives a line the direction of the first long line found, searching backwards through the chain
// and then forwards, and pulls in nearby lines lying in the same band. The line passed in is not
// freed, even when the work goes on with a piece split from it, so the caller can step on from it.
int ReorientByNeighbours(PageNodePool& pool, PageNode* line, int32_t size, const MixedLineSizes& sizes)
{
    if (shapeOf(line) == LineShape::LeftAlone)
        return 0;
    const int32_t lw = line->box.width(), lh = line->box.height();
    const PageNode* longLine = nullptr;
    for (const PageNode* x = line->prev; x != nullptr && longLine == nullptr; x = x->prev)
        if (IsLongLineNear(line, x, lw, lh, sizes) != 0)
            longLine = x;
    for (const PageNode* x = line->next; x != nullptr && longLine == nullptr; x = x->next)
        if (IsLongLineNear(line, x, lw, lh, sizes) != 0)
            longLine = x;
    if (longLine == nullptr)
        return 0;
    const uint16_t target = longLine->direction();
    const int32_t longer = std::max(lw, lh);
    // The reach grows with the line's longer side and stops at 200: a side of 30 gives 150, a side
    // of 40 or more gives 200.
    const int32_t limit = longer <= 40 ? 5 * longer : 200;
    // The band of a gapped line is built from its neighbours alone, since its own box spans
    // characters that may belong to different lines. If no neighbour is collected, the band stays
    // empty and the line is not touched.
    PageBox united = shapeOf(line) == LineShape::Gapped ? kEmptyBox : inFrame(line, target, sizes);
    std::vector<PageNode*> collected;
    bool allLow = true, allTarget = line->direction() == target;
    const PageBox here = pageBox(line, sizes);
    for (PageNode* e = line->parent->firstChild; e != nullptr && collected.size() < 10; e = e->next) {
        if (e == line || shapeOf(e) == LineShape::LeftAlone || e->box.height() >= 3 * lh || lh >= 3 * e->box.height())
            continue;
        const PageBox there = pageBox(e, sizes);
        if (std::max(BoxGapX(here, there), BoxGapY(here, there)) > limit)
            continue;
        collected.push_back(e);
        united = BoxUnion(united, inFrame(e, target, sizes));
        allLow = allLow && 2 * e->box.height() < lh;
        allTarget = allTarget && e->direction() == target;
    }
    const bool unitedEmpty = BoxIsEmpty(united);
    // Nothing is done when all lines concerned already run the target way, when there is no band,
    // or when the line is over one and a half times the usual size and its neighbours are all less
    // than half its height.
    if (allTarget || (3 * size < 2 * lh && (unitedEmpty || allLow)) || unitedEmpty)
        return 0;
    const int32_t v = 3 * united.height();
    if (thickness(line) >= v)
        return 0;
    if (shapeOf(line) == LineShape::Gapped && line->direction() != target) {
        PageNode* piece = splitAtWidestGap(pool, line);
        // After the split, the piece is worked on if the remaining part misses the neighbours'
        // band. The other part stays in the block as a line of its own.
        if (piece != nullptr && !BoxesOverlapY(inFrame(line, target, sizes), united))
            line = piece;
    }
    if (line->direction() != target)
        TurnLine(line, sizes.pageWidth, sizes.pageHeight);
    int merged = 0;
    for (PageNode* e : collected) {
        if (e == line || !BoxesOverlapY(inFrame(e, target, sizes), united) || inFrame(e, target, sizes).height() >= v)
            continue;
        takeLine(pool, line, e, sizes);
        merged = 1;
    }
    rebuild(pool, line);
    // 1 stands for at least one line taken in. A turn or a split alone answers 0 and so does not
    // ask for another pass.
    return merged;
}

// Takes an end character from each line of the other direction that crosses this one, if it fits.
// lh stays the height at entry, so the limits do not loosen as the box grows with each character
// taken.
int MergeCrossingLine(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes)
{
    int answer = 0;
    const int32_t lh = line->box.height();
    const int32_t otherSize = sizes.of(line->direction() == 1 ? 0 : 1);
    for (PageNode* q = line->parent->firstChild; q != nullptr;) {
        PageNode* const next = q->next;
        if (q == line || q->direction() == line->direction() || q->firstChild == nullptr
            || !BoxesOverlap(pageBox(line, sizes), pageBox(q, sizes))) {
            q = next;
            continue;
        }
        const int32_t qh = q->box.height();
        if (15 * lh < 10 * qh || !(10 * lh <= 14 * otherSize || (10 * qh >= lh && 10 * q->tag() >= lh))) {
            q = next;
            continue;
        }
        PageNode* taken = q->firstChild;
        // Just the first and the last character are tried, so a crossing line is shortened at an
        // end and not broken in the middle.
        if (!BoxesOverlap(inFrame(taken, line->direction(), sizes), line->box)) {
            taken = NodeChain::last(q->firstChild);
            if (taken == q->firstChild || !BoxesOverlap(inFrame(taken, line->direction(), sizes), line->box))
                taken = nullptr;
        }
        if (taken == nullptr) {
            q = next;
            continue;
        }
        const PageBox turned = inFrame(taken, line->direction(), sizes);
        if (10 * BoxUnion(line->box, turned).height() > 12 * lh) {
            q = next;
            continue;
        }
        taken->box = turned;
        // Box and direction have to change together, because inFrame reads the direction to know
        // which frame the box is in.
        taken->setDirection(line->direction());
        MoveNodeBetween(taken, line, NodeChain::last(line->firstChild), nullptr);
        SortChildrenByLeft(line);
        line->box = BoxUnion(line->box, turned);
        if (q->firstChild == nullptr)
            FreePageLineNode(pool, q);
        else {
            UpdateNodeBox(q, true);
            // Set when the crossing line lives on with fewer characters. One that was emptied and
            // freed is noticed by RefineMixedLines through the pool's line count instead.
            answer = 1;
        }
        tagLine(line);
        q = next;
    }
    return answer;
}

// Joins a line with the nearest longer line of the same direction standing beside it in the same
// rows. With three characters, l at 40 and no tightened limits, the other line must be at least 32
// high and at most 68 away, and a tag of 32 to 48 counts as a match. Factors are kept in tenths to
// stay in integers.
int AbsorbIntoSameDirection(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes)
{
    const uint16_t t = line->direction();
    const int32_t w = line->box.width(), h = line->box.height(), count = CountChildren(line);
    const int32_t s14 = 14 * sizes.larger(), sizeT = sizes.of(t);
    // One or two characters of ordinary size are measured by their longer side, since a flat
    // character's height alone would understate its size.
    const int32_t l = count <= 2 && s14 >= 10 * h ? std::max(w, h) : h;
    const bool flatChar = count == 1 && 4 * l < w;
    int32_t gapAllowance10 = 17 * l, unionLimit10 = 12 * l, minHeight10 = 8 * l;
    if (s14 < 10 * l && (s14 < 10 * w || l < w)) {
        gapAllowance10 = 6 * l;
        minHeight10 = 9 * l;
    } else if (count <= 2 && 2 * std::max(w, h) < sizeT) {
        gapAllowance10 = sizes.d;
        unionLimit10 = l * 30 * sizeT;
    }
    const int32_t reference = flatChar ? w : l;
    const int32_t low = count <= 2 ? 7 : 8, high = count <= 2 ? 13 : 12;
    PageNode* chosen = nullptr;
    bool chosenMatch = false;
    int32_t nearest = 999;
    for (PageNode* c = line->parent->firstChild; c != nullptr; c = c->next) {
        const int32_t cw = c->box.width(), ch = c->box.height();
        if (c == line || c->direction() != t || 10 * cw < 12 * w || cw < 2 * ch || ch >= 5 * l + 1
            || 10 * ch < minHeight10)
            continue;
        const bool match = low * reference <= 10 * c->tag() && 10 * c->tag() <= high * reference;
        if (!match && count > 2 && !flatChar && 10 * BoxUnion(line->box, c->box).height() > unionLimit10)
            continue;
        if (count <= 2 && 10 * c->tag() < 7 * l)
            continue;
        if (!BoxesOverlapY(line->box, c->box) || BoxesOverlapX(line->box, c->box))
            continue;
        const int32_t gap = BoxGapX(line->box, c->box);
        if (gap < nearest && 10 * gap <= gapAllowance10) {
            nearest = gap;
            chosen = c;
            chosenMatch = match;
        }
    }
    // The nearest candidate alone is judged: without a matching size it must lie within 0.3 of the
    // usual size, and a better match farther away is not tried.
    if (chosen == nullptr || !(chosenMatch || 10 * nearest <= 3 * sizeT))
        return 0;
    // The characters of the longer line move into the short one, not the reverse, because the
    // caller's walk still holds the short one.
    takeLine(pool, line, chosen, sizes);
    rebuild(pool, line);
    return 1;
}

// Turns a line on trial and keeps the turn if it can then join another line, either one beside it
// or the first one it overlaps on the page. If neither works, the second TurnLine undoes the trial
// and the answer is 0.
int TurnShortLine(PageNodePool& pool, PageNode* line, const MixedLineSizes& sizes)
{
    const int32_t count = CountChildren(line), w = line->box.width(), h = line->box.height();
    // Flat means wider than 2.3 times the height: at a height of 40, a width of 93 is flat and 92
    // is not. Being flat does not spare a line of one or two characters unless it is also at least
    // 50 high.
    const bool flat = 23 * h < 10 * w;
    if ((count > 3 || w >= 3 * line->tag()) && flat && (count > 2 || h > 49))
        return 0;
    TurnLine(line, sizes.pageWidth, sizes.pageHeight);
    if (AbsorbIntoSameDirection(pool, line, sizes) != 0)
        return 1;
    for (PageNode* o = line->parent->firstChild; o != nullptr; o = o->next) {
        if (o == line || !BoxesOverlap(pageBox(o, sizes), pageBox(line, sizes)))
            continue;
        const PageBox a = pageBox(line, sizes), b = pageBox(o, sizes);
        const int32_t longest = std::max({a.width(), a.height(), b.width(), b.height()});
        const int32_t shorterLongest = std::min(std::max(a.width(), a.height()), std::max(b.width(), b.height()));
        const int32_t span = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
        // Together the two may not span more rows than the longest side of either, nor more than
        // five times the longest side of the smaller one. A span of 120 passes with longest sides
        // of 130 and 24.
        if (longest >= span && 5 * shorterLongest >= span) {
            takeLine(pool, line, o, sizes);
            rebuild(pool, line);
            return 1;
        }
        break;
    }
    TurnLine(line, sizes.pageWidth, sizes.pageHeight);
    return 0;
}

// Gathers small lines of at most two characters, of either direction, lying wholly within a margin
// around the line. They are taken all together or not at all.
int AbsorbAlignedPieces(PageNodePool& pool, PageNode* line, int32_t size, const MixedLineSizes& sizes)
{
    const uint16_t t = line->direction();
    const int32_t e = line->box.height(), f = e / 3;
    const int32_t frameWidth = t == 1 ? sizes.pageHeight : sizes.pageWidth;
    const int32_t frameHeight = t == 1 ? sizes.pageWidth : sizes.pageHeight;
    PageBox search = line->box;
    search.left = static_cast<int16_t>(std::max(0, search.left - e - 2 * f));
    // The reach along the line is about one and two thirds of its height: for e 30, f is 10 and
    // each end extends by 50, cut off at the frame's edge. Across the line it is f, and nothing
    // for lines over 2.8 times the usual size.
    search.right = static_cast<int16_t>(std::min(frameWidth - 1, search.right + e + 2 * f));
    if (10 * e <= 28 * size) {
        search.bottom = static_cast<int16_t>(std::max(0, search.bottom - f));
        search.top = static_cast<int16_t>(std::min(frameHeight - 1, search.top + f));
    }
    std::vector<PageNode*> pieces;
    PageBox united = kEmptyBox;
    for (PageNode* p = line->parent->firstChild; p != nullptr && pieces.size() < 19; p = p->next) {
        const PageBox box = inFrame(p, t, sizes);
        if (p == line || std::min(box.width(), box.height()) >= e || CountChildren(p) > 2 || !BoxContains(search, box))
            continue;
        pieces.push_back(p);
        united = BoxUnion(united, box);
    }
    // The distance is measured to the union of the pieces, so one piece close to the line brings
    // the farther ones along.
    if (pieces.empty() || std::max(BoxGapX(united, line->box), BoxGapY(united, line->box)) > f)
        return 0;
    for (PageNode* p : pieces)
        takeLine(pool, line, p, sizes);
    rebuild(pool, line);
    return 1;
}

// Runs the whole refinement on the first block and answers 1 when a pass reported a change.
// Crossing, turning and absorbing run during the first pass; later passes classify and reorient
// again for as long as lines are being merged.
int RefineMixedLines(PageNodePool& pool, int32_t cw, int32_t ch, int32_t d, int32_t pageWidth, int32_t pageHeight)
{
    PageNode* block = pool.firstTop;
    if (block == nullptr || block->firstChild == nullptr)
        return 0;
    int32_t sh = 0, nh = 0, sv = 0, nv = 0;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        tagIfUntagged(line);
        (line->direction() == 1 ? sv : sh) += line->tag();
        ++(line->direction() == 1 ? nv : nh);
    }
    MixedLineSizes sizes {pageWidth, pageHeight, cw, ch, d};
    // A measured average replaces the given size when it is more than one and a half times as
    // large: with ch 20, four vertical lines with tags adding up to 124 give 31.
    if (nv > 0 && 3 * nv * ch < 2 * sv)
        sizes.sizeV = sv / nv;
    if (nh > 0 && 3 * nh * cw < 2 * sh)
        sizes.sizeH = sh / nh;
    const int32_t smaller = std::min(sizes.sizeH, sizes.sizeV), larger = std::max(sizes.sizeH, sizes.sizeV);
    // Sizes further apart than two to three are levelled upwards. With lines of both directions
    // present, 20 and 40 both become 40, while 30 and 40 stay. Without vertical lines sizeH keeps
    // its value and just sizeV can rise.
    if (10 * smaller < 5 * larger || 15 * smaller < 10 * larger) {
        const int32_t m = nv == 0 ? sizes.sizeH : larger;
        if (nh > 0)
            sizes.sizeV = std::max(m, sizes.sizeV);
        sizes.sizeH = m;
    }
    const int32_t s = sizes.larger();
    const int32_t limitA = 4 * s;
    const int32_t limitB = pageWidth >= 640 && pageHeight >= 200 ? std::min(pageHeight, pageWidth) / 3 : 5 * s;
    bool changed = false;
    // A line that keeps taking characters from crossing lines trades them back and forth: after five
    // passes in which it took one it is left alone. The count never starts again, so that two lines
    // taking turns cannot keep the passes going.
    std::map<const PageNode*, int> takingPasses;
    for (bool first = true, merged = true; merged; first = false) {
        merged = false;
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            ClassifyLineShape(line, limitA, limitB);
        // The call stands before the "or" so that it runs for every line, even after an earlier
        // one has merged.
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            merged = ReorientByNeighbours(pool, line, s, sizes) != 0 || merged;
        changed = changed || merged;
        if (!first)
            continue;
        for (bool again = true; again;) {
            again = false;
            const uint32_t lines = pool.lineCount;
            sortLines(block, sizes);
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
                int& passes = takingPasses[line];
                if (passes >= 5)
                    continue;
                if (MergeCrossingLine(pool, line, sizes) != 0) {
                    ++passes;
                    again = true;
                }
            }
            // Sorted again because the crossing step changed boxes, and TurnShortLine tests the
            // first overlapping line it meets in this order.
            sortLines(block, sizes);
            // Only other lines are freed below, so the walk goes on from the line in hand.
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
                if (TurnShortLine(pool, line, sizes) != 0
                    || (2 * (line->box.height() - 1) < line->box.width() - 1
                        && AbsorbAlignedPieces(pool, line, s, sizes) != 0))
                    again = true;
            // The line count shows crossing lines that were emptied and freed, for which
            // MergeCrossingLine may have answered 0.
            again = again || pool.lineCount != lines;
            changed = changed || again;
        }
    }
    return changed ? 1 : 0;
}
