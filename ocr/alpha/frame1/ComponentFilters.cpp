#include "ocr/alpha/frame1/ComponentFilters.h"

#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace {

int32_t boxArea(const LineBox& b)
{
    return b.width() * b.height();
}

bool rowsIntersect(const LineBox& a, const LineBox& b)
{
    return a.bottom <= b.top && b.bottom <= a.top;
}

// Columns of white between p and the ink of s to its left, along p's bottom and top rows.
int32_t gapToInkLeftOf(const LabelMap& labels, const LineNode* s, const LineNode* p)
{
    int32_t ink = 0;
    for (const int32_t y : {int32_t {p->box.bottom}, int32_t {p->box.top}}) {
        if (y < s->box.bottom || y > s->box.top)
            continue;
        for (int32_t x = p->box.left - 1; x > s->box.left; --x) {
            if (labels.at(x, y) != 0) {
                ink = std::max(ink, x);
                break;
            }
        }
    }
    return p->box.left - 1 - ink;
}

enum class Join { No, Yes, YesMarked };

// Rule for boxes that overlap in both directions.
Join overlappingPair(const LabelMap& labels, const LineNode* s, const LineNode* p, uint8_t slant, int32_t w, int32_t h)
{
    const LineBox& a = s->box;
    const LineBox& b = p->box;
    const int32_t ov = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const int32_t narrower = std::min(a.width(), b.width());
    const int32_t wider = std::max(a.width(), b.width());
    const bool candidate = 4 * ov >= 3 * narrower || (4 * narrower > wider && 3 * ov >= 2 * narrower) || narrower < 3;
    if (!candidate) {
        if (7 * ov < 3 * narrower || slant != 0)
            return Join::No;
        if (!(3 * b.width() > a.width() || 2 * b.height() > h || b.bottom > a.bottom + h / 4))
            return Join::No;
    }
    if (3 * b.width() < a.width() && 3 * b.height() < h && 4 * std::abs(a.bottom - b.bottom) < h
        && b.left > a.left + w / 2 && b.right > a.right - w / 4 && 4 * gapToInkLeftOf(labels, s, p) >= w)
        return Join::No;
    if (a.height() < h || b.height() < h)
        return Join::Yes;
    if (std::abs(a.height() - b.height()) >= h / 7 || std::abs(a.width() - b.width()) >= w / 6)
        return Join::Yes;
    // A piece too flat to measure is no slanted letter; the pair is judged and grouping goes on.
    int32_t slantS = 0;
    int32_t slantP = 0;
    const bool bothSlanted
        = ComponentLean(labels, s, slantS) && ComponentLean(labels, p, slantP) && slantS > 150 && slantP > 150;
    return bothSlanted ? Join::No : Join::Yes;
}

// Rule for one box above the other.
Join stackedPair(const LineNode* line, const LineNode* s, const LineNode* p, uint8_t slant, int32_t w, int32_t h,
    int32_t minPix, bool alwaysMark, bool brokenTails)
{
    // A small piece joins when it is wide against s (an accent), or, as a dot of an umlaut in small
    // print, when it lies within s's columns.
    const bool within = p->box.left >= s->box.left && p->box.right <= s->box.right;
    if (!(s->pixelCount > minPix
            && (p->pixelCount > minPix
                || (p->pixelCount > minPix / 2 && (s->box.width() <= 2 * p->box.width() || within)
                    && p->box.right <= s->box.right))))
        return Join::No;
    const bool sUpper = s->box.bottom > p->box.top;
    const LineBox& up = sUpper ? s->box : p->box;
    const LineBox& low = sUpper ? p->box : s->box;
    const int32_t ov = std::min(up.right, low.right) - std::max(up.left, low.left) + 1;
    const int32_t d = std::max(up.left, low.left) - std::min(up.right, low.right);
    const bool horizontal = ov >= 2 || (ov == 1 && (low.right <= up.right || low.left <= up.left))
        || (slant != 0 && 5 * d < w && up.right > low.right && low.width() < w / 2);
    if (!horizontal)
        return Join::No;
    if (brokenTails && ov >= 2 && up.bottom - low.top - 1 <= 1 && 2 * low.height() <= up.height())
        return Join::Yes;
    const int32_t wider = std::max(up.width(), low.width());
    // A wide piece above may be ink of the line above and must lie close; a dot or an accent over
    // a wide letter (the dot of ż) stands further off.
    int32_t limit = h / 2;
    if (3 * up.width() > 2 * w)
        limit = up.top == line->box.top || low.bottom == line->box.bottom ? h / 4 : h / 3;
    const bool inside = p->box.left >= s->box.left && p->box.right <= s->box.right;
    if (!inside && (low.left - up.left >= w / 3 || std::abs(low.right - up.right) >= w / 2))
        return Join::No;
    const int32_t gap = up.bottom - low.top - 1; // rows of white between the pieces
    if (gap >= limit) {
        const bool similarSmall = std::abs(boxArea(s->box) - boxArea(p->box)) < w * h / 8 && boxArea(s->box) < w * h / 4
            && std::abs(s->box.top - p->box.top) <= h && 3 * wider < 2 * w;
        if (!similarSmall)
            return Join::No;
    }
    // The dot under a question or exclamation mark drops by a third of the sign's height, and the
    // sign stands taller than the line's mean letter (mostly x-height letters): the drop is
    // measured against the taller of the two.
    const int32_t pairHeight = up.top - low.bottom + 1;
    if (alwaysMark || boxArea(up) < 6 * boxArea(low) || 3 * (up.bottom - low.bottom) < std::max(h, pairHeight))
        return Join::YesMarked;
    return Join::No;
}

// The two dots of a diaeresis over a narrow stem ("ï") lie beside the stem's columns, not over
// them, so neither joins the stem alone: two like dots in the same rows, a little apart, with a
// piece below them that stands in the gap between them, are one mark.
bool diaeresisPair(const LineNode* s, const LineNode* p, int32_t w, int32_t h)
{
    const LineBox& a = s->box;
    const LineBox& b = p->box;
    const int32_t gap = b.left - a.right - 1;
    const bool likeDots = std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1
        && std::abs(a.top - b.top) <= 1 && 3 * std::max(a.width(), a.height()) <= h
        && 3 * std::max(b.width(), b.height()) <= h;
    if (!likeDots || gap < 1 || 2 * gap > w)
        return false;
    const int32_t dotsBottom = std::min(a.bottom, b.bottom);
    for (const LineNode* c = s->next; c != nullptr && c != p; c = c->next) {
        const LineBox& stem = c->box;
        if (stem.left >= a.right && stem.right <= b.left && stem.top < dotsBottom
            && 2 * (dotsBottom - stem.top - 1) < h)
            return true;
    }
    return false;
}

// In small print the accent of a letter may touch the next (or the previous) letter: the
// circumflex of "î" runs into the "l" of "île" and the two are one component, s, whose box holds
// the stem p below the accent. When s has no ink in p's columns at p's rows or below, has ink in
// p's rows on one side of p only (the neighbour's stroke), and what lies over p is no taller than
// an accent, the accent is cut from the neighbour at the stroke's first column and becomes a
// component of its own, so that it joins its stem as a stacked mark; apart names the two labels,
// which grouping never joins again. False when s is left whole.
bool detachTouchingAccent(
    LineWorkArea& area, LabelMap& labels, LineNode* s, LineNode* p, int32_t h, std::pair<int32_t, int32_t>& apart)
{
    const LineBox a = s->box;
    const LineBox b = p->box;
    if (b.left < a.left || b.right > a.right || b.top >= a.top || s->labelId == p->labelId)
        return false;
    auto ofS = [&](int32_t x, int32_t y) { return labels.at(x, y) == s->labelId; };
    int32_t leftStroke = -1; // the last column of s's ink in p's rows left of p
    int32_t rightStroke = -1; // the first one right of p
    for (int32_t x = a.left; x <= a.right; ++x) {
        for (int32_t y = std::max(a.bottom, b.bottom); y <= b.top; ++y) {
            if (!ofS(x, y))
                continue;
            if (x >= b.left && x <= b.right)
                return false; // s reaches down into p's own columns: no accent over p
            if (x < b.left)
                leftStroke = x;
            else if (rightStroke < 0)
                rightStroke = x;
        }
        if (x >= b.left && x <= b.right) {
            for (int32_t y = a.bottom; y < b.bottom; ++y) {
                if (ofS(x, y))
                    return false;
            }
        }
    }
    if ((leftStroke < 0) == (rightStroke < 0))
        return false;
    const bool accentLeft = rightStroke >= 0; // the accent lies left of the cut, the stroke right
    const int32_t cut = accentLeft ? rightStroke : leftStroke + 1;
    // The accent's rows: s's ink on the accent's side of the cut, some of it over p.
    int32_t accentBottom = a.top + 1;
    bool overP = false;
    for (int32_t x = accentLeft ? a.left : cut; x <= (accentLeft ? cut - 1 : a.right); ++x) {
        for (int32_t y = a.bottom; y <= a.top; ++y) {
            if (!ofS(x, y))
                continue;
            accentBottom = std::min(accentBottom, y);
            overP = overP || (x >= b.left && x <= b.right);
        }
    }
    if (!overP || accentBottom <= b.top || 3 * (a.top - accentBottom + 1) > h)
        return false;
    // s keeps the part with its first column; the other part is a new component with a label of
    // its own, set in the list by its left edge.
    const int32_t id = ++labels.lastId;
    LineBox kept {int16_t {32767}, int16_t {-32768}, int16_t {-32768}, int16_t {32767}};
    LineBox moved = kept;
    int32_t keptPixels = 0;
    int32_t movedPixels = 0;
    for (int32_t y = a.bottom; y <= a.top; ++y) {
        for (int32_t x = a.left; x <= a.right; ++x) {
            if (!ofS(x, y))
                continue;
            const bool isMoved = x >= cut;
            LineBox& box = isMoved ? moved : kept;
            box.left = static_cast<int16_t>(std::min<int32_t>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int32_t>(box.right, x));
            box.bottom = static_cast<int16_t>(std::min<int32_t>(box.bottom, y));
            box.top = static_cast<int16_t>(std::max<int32_t>(box.top, y));
            if (isMoved) {
                ++movedPixels;
                labels.at(x, y) = id;
            } else {
                ++keptPixels;
            }
        }
    }
    LineNode* before = s;
    while (before->next != nullptr && before->next->box.left <= moved.left)
        before = before->next;
    LineNode* node = InsertComponentNode(area, s->owner, before, before->next, moved, s->creationValue);
    if (node == nullptr) {
        RelabelComponent(labels, a, id, s->labelId);
        return false;
    }
    node->labelId = id;
    node->pixelCount = movedPixels;
    apart = {s->labelId, id};
    s->box = kept;
    s->pixelCount = keptPixels;
    return true;
}

// The narrow-glyph kind of a class: 2 for the strokes (l I 1 |), 1 for the round letters, the other
// digits and the symbols, as the module's tables count them.
int narrowKind(const ClassTables& tables, uint16_t cls)
{
    return cls < tables.spaceKinds.size() ? tables.spaceKinds[cls] : 0;
}

uint16_t firstClass(const LineNode* n)
{
    return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
}

// A flat part, a flat part above or below it that is wider than two thirds of w and half over it,
// and a flat part after that half over the second, all within 1.5 w rows of the upper of the two.
bool flatTriple(const LineNode* first, const LineNode* second, int32_t w)
{
    const LineNode* third = second->next;
    if (third == nullptr)
        return false;
    auto flat = [](const LineBox& b) { return 2 * b.height() < b.width(); };
    auto overlap
        = [](const LineBox& a, const LineBox& b) { return std::min(a.right, b.right) - std::max(a.left, b.left) + 1; };
    const LineBox& a = first->box;
    const LineBox& b = second->box;
    const LineBox& c = third->box;
    const LineBox& upper = a.top > b.top ? a : b;
    const int32_t span = std::max(upper.top, c.top) - std::min(upper.bottom, c.bottom) + 1;
    return flat(a) && flat(b) && flat(c) && 3 * b.width() > 2 * w && 2 * overlap(a, b) > b.width()
        && 2 * overlap(b, c) > b.width() && 2 * span < 3 * w;
}

} // namespace

int32_t RemoveSpecksInCrowdedLine(LineWorkArea& area, LineNode* textLine)
{
    int32_t n = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        ++n;
    if (n <= kCrowdedLine)
        return n;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (IsSpeck(c)) {
            RemoveComponentNode(area, c);
            --n;
        }
        c = next;
    }
    return n;
}

void RemoveTinyComponents(LineWorkArea& area, LineNode* textLine, int32_t side)
{
    for (LineNode* c = textLine->firstChild; c != nullptr && side > 0;) {
        LineNode* next = c->next;
        if (c->box.width() <= side && c->box.height() <= side)
            RemoveComponentNode(area, c);
        c = next;
    }
}

namespace {

// A mark under a letter (the tallest of the components over its columns, not the dot of an i): off the image's bottom
// row, nearly square, centred under the letter and narrower than half of it, or no wider than a stem it stands under;
// when the letter sits in the line's lower half, below it by less than half its height.
bool isDotBelow(const LineNode* c, const LineBox& line)
{
    const LineBox& b = c->box;
    const LineNode* p = nullptr;
    auto take = [&](const LineNode* q) {
        if (p == nullptr || q->box.height() > p->box.height())
            p = q;
    };
    for (const LineNode* q = c->previous; q != nullptr && q->box.right >= b.left; q = q->previous)
        take(q);
    for (const LineNode* q = c->next; q != nullptr && q->box.left <= b.right; q = q->next)
        take(q);
    if (p == nullptr || b.bottom <= line.bottom)
        return false;
    const LineBox& a = p->box;
    const bool stem = 3 * a.width() < a.height() && b.width() <= a.width() + 1;
    const int32_t offCentre = std::abs((a.left + a.right) / 2 - (b.left + b.right) / 2);
    return std::abs(100 * b.width() / b.height() - 100) <= 29 && (b.width() < a.width() / 2 || stem)
        && (offCentre < a.width() / 5 || (stem && offCentre <= 1))
        && (a.bottom - line.bottom > line.height() / 2 || a.bottom - b.top < a.height() / 2);
}

// The gap up to which cells are letters of one word, and the gap above which a space always goes
// in, from the line's gaps (their sum, the cell count k, the line's width in heights).
struct SpaceGaps {
    int32_t letter;
    int32_t word;
};

SpaceGaps measureSpaceGaps(const std::vector<int32_t>& gaps, int64_t total, int32_t k, int32_t widthInHeights,
    int32_t w, bool italic, bool italicWhateverTheCells)
{
    auto i = static_cast<int32_t>(gaps.size());
    if (i < k && k > 7 && 3 * i < widthInHeights)
        i = k - 1;
    const int32_t t0 = i > 0 ? static_cast<int32_t>((total / i * 5 + 1) / 3) : 0;
    const int32_t t = 4 * t0 < w ? w / 4 : t0;
    int32_t a = t;
    int32_t b = t;
    if (italic && (italicWhateverTheCells || k >= 2 * static_cast<int32_t>(gaps.size()))) {
        a = t / 2;
        if (5 * a < w)
            a = (w + 2) / 5;
        b = 9 * a / 8;
        b += b == a ? 1 : 0;
    } else {
        int32_t smallSum = 0, smallCount = 0, largeSum = 0, largeCount = 0;
        for (const int32_t g : gaps) {
            if (g <= t) {
                smallSum += g;
                ++smallCount;
            } else if (g <= 3 * t) {
                largeSum += g;
                ++largeCount;
            }
        }
        if (smallCount > 0 && largeCount > 0) {
            const int32_t ms = smallSum / smallCount + 1;
            const int32_t ml = largeSum / largeCount;
            const int32_t m = (ms + ml) / 2;
            a = m <= 3 * ms ? std::max(3 * ms / 2, std::max(m, ms + 3)) : 3 * ms;
            const int32_t c = largeCount > 1 ? (ms + 2 * ml) / 3 + 1 : 3 * ms;
            b = w > 2 * c ? w / 2 : c < 2 * ms ? 2 * ms : std::min(4 * ms, c);
        }
    }
    return {a, b};
}

} // namespace

bool RemoveStrayBandComponents(LineWorkArea& area, LineNode* textLine, int32_t gapLimit, bool keepDotsBelow)
{
    if (textLine->firstChild == nullptr)
        return false;
    const LineBox line = textLine->box;
    const int32_t H = line.height();
    const int32_t width = line.width();
    const int32_t strips = std::max(2, width / 128);
    std::vector<int32_t> rows;
    try {
        rows.resize(static_cast<size_t>(H));
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto row = [&](int32_t r) { return rows[static_cast<size_t>(r)]; };
    LineNode* start = textLine->firstChild;
    for (int32_t s = 0; s < strips && start != nullptr; ++s) {
        const int32_t end = line.left + (s + 1) * width / strips;
        std::fill(rows.begin(), rows.end(), 0);
        LineNode* stop = start;
        for (; stop != nullptr && stop->box.right <= end; stop = stop->next) {
            if (stop->spaceFlag != 0 || boxArea(stop->box) < 7)
                continue;
            for (int32_t y = std::max<int32_t>(stop->box.bottom, line.bottom);
                 y <= std::min<int32_t>(stop->box.top, line.top); ++y)
                rows[static_cast<size_t>(y - line.bottom)] += stop->box.width();
        }
        auto removeWhere = [&](auto test) {
            for (LineNode* c = start; c != stop;) {
                LineNode* next = c->next;
                if (test(c)) {
                    if (c == start)
                        start = next;
                    RemoveComponentNode(area, c);
                }
                c = next;
            }
        };
        int32_t o = 0;
        while (o < H && row(o) == 0)
            ++o;
        int32_t t = o;
        while (t < H && row(t) != 0)
            ++t;
        int32_t j = t;
        while (j < H && row(j) == 0)
            ++j;
        if (o < H && t < H && j < H && t - o < H - j && o < H / 8 && j - t > gapLimit / 2 && 10 * (t - o) < 4 * H) {
            removeWhere([&](const LineNode* c) {
                return c->box.top - line.bottom <= t && !(keepDotsBelow && isDotBelow(c, line));
            });
        } else {
            int32_t t1 = H - 1;
            while (t1 >= 0 && row(t1) == 0)
                --t1;
            int32_t t2 = t1;
            while (t2 >= 0 && row(t2) != 0)
                --t2;
            int32_t t3 = t2;
            while (t3 >= 0 && row(t3) == 0)
                --t3;
            t3 = std::max(t3, 0);
            if (t1 >= 0 && t2 >= 0 && t1 - t2 < t3 && H - t1 < H / 8 && t2 - t3 > gapLimit && 10 * (t1 - t2) < 4 * H)
                removeWhere([&](const LineNode* c) { return c->box.top - line.bottom >= t2; });
        }
        start = stop;
    }
    return true;
}

void GroupComponentParts(LineNode* textLine, LineWorkArea& area, uint8_t slant, LabelMap& labels, int32_t w, int32_t h,
    int32_t componentCount, bool joinEveryStack, bool joinFlatTriples, bool joinBrokenTails)
{
    const int32_t minPix = std::max(3, w * h / 100);
    if (componentCount >= 3) {
        const LineBox line = textLine->box;
        // A dash is as flat as a rule but no longer than an em and stands clear of the line's top
        // and bottom quarters, where rules underline or overline the text.
        auto isDash = [&](const LineBox& b) {
            return b.width() <= 3 * w && 4 * (b.bottom - line.bottom) >= line.height()
                && 4 * (line.top - b.top) >= line.height();
        };
        for (LineNode* c = textLine->firstChild; c != nullptr;) {
            LineNode* next = c->next;
            const int32_t cw = c->box.width();
            if (cw > 7 * w || (cw > 2 * w && cw > 10 * c->box.height() && !isDash(c->box)))
                RemoveComponentNode(area, c);
            c = next;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> cutApart; // accents cut from the letter they touched
    for (LineNode* s = textLine->firstChild; s != nullptr; s = s->next) {
        for (LineNode* p = s->next; p != nullptr;) {
            const LineBox& a = s->box;
            const LineBox& b = p->box;
            if (std::max(a.left, b.left) - std::min(a.right, b.right) > w)
                break;
            const int32_t ov = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
            Join verdict = Join::No;
            std::pair<int32_t, int32_t> cut;
            if (ov >= 0 && rowsIntersect(a, b) && detachTouchingAccent(area, labels, s, p, h, cut)) {
                cutApart.push_back(cut);
                continue; // the pair is judged again with s the accent alone
            }
            const bool wasCut = std::find_if(cutApart.begin(), cutApart.end(), [&](const auto& c) {
                return (c.first == s->labelId && c.second == p->labelId)
                    || (c.first == p->labelId && c.second == s->labelId);
            }) != cutApart.end();
            if (wasCut)
                verdict = Join::No;
            else if (ov >= 0 && rowsIntersect(a, b))
                verdict = overlappingPair(labels, s, p, slant, w, h);
            else if (ov == -1 && rowsIntersect(a, b))
                verdict = 3 * (std::max(a.top, b.top) - std::min(a.bottom, b.bottom)) <= h ? Join::Yes : Join::No;
            else if (ov < -1 && rowsIntersect(a, b))
                verdict = diaeresisPair(s, p, w, h) ? Join::YesMarked : Join::No;
            else if (!rowsIntersect(a, b))
                verdict = stackedPair(textLine, s, p, slant, w, h, minPix, joinEveryStack, joinBrokenTails);
            if (verdict == Join::No && joinFlatTriples && !rowsIntersect(a, b) && flatTriple(s, p, w)) {
                LineNode* third = p->next;
                JoinComponents(area, labels, s, p);
                JoinComponents(area, labels, s, third);
                p = s->next;
                continue;
            }
            if (verdict == Join::No) {
                p = p->next;
                continue;
            }
            s->mergeMark = verdict == Join::YesMarked ? 1 : s->mergeMark;
            JoinComponents(area, labels, s, p);
            p = s->next;
        }
    }
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        bool remove = c->pixelCount <= minPix;
        if (!remove && c->pixelCount <= 3 * minPix) {
            // Boxes hold their last rows: an apostrophe whose foot stands on the x-height row of
            // the letters beside it shares that row with them.
            auto overlaps = [&](const LineNode* o) { return o != nullptr && rowsIntersect(o->box, c->box); };
            remove = c->box.top == textLine->box.top || !(overlaps(c->previous) || overlaps(c->next));
        }
        if (remove)
            RemoveComponentNode(area, c);
        c = next;
    }
}

namespace {

// The letter and word gaps of the line, from the runs of columns no cell covers.
SpaceGaps lineSpaceGaps(const LineNode* textLine, int32_t w, bool italic, bool italicWhateverTheCells)
{
    const int32_t left = textLine->box.left;
    const int32_t width = textLine->box.width();
    std::vector<int32_t> cover(static_cast<size_t>(width) + 1, 0);
    int32_t k = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++k;
        for (int32_t x = std::max<int32_t>(c->box.left, left); x < std::min<int32_t>(c->box.right, left + width); ++x)
            ++cover[static_cast<size_t>(x - left)];
    }
    std::vector<int32_t> gaps;
    int64_t total = 0;
    int32_t run = 0;
    bool seenInk = false;
    for (int32_t x = 0; x < width; ++x) {
        if (cover[static_cast<size_t>(x)] != 0) {
            if (seenInk && run > 0 && gaps.size() < 256) {
                gaps.push_back(run % 256);
                total += run;
            }
            seenInk = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return measureSpaceGaps(
        gaps, total, k, width / std::max(1, textLine->box.height()), w, italic, italicWhateverTheCells);
}

} // namespace

bool InsertWordSpaces(const ClassTables& tables, LineNode* textLine, LineWorkArea& area, int32_t w, bool italic,
    int32_t* spaceGap, int32_t* letterGap, bool smallCellsJoinTallLines, bool italicWhateverTheCells)
{
    if (textLine->firstChild == nullptr)
        return true;
    const SpaceGaps g = lineSpaceGaps(textLine, w, italic, italicWhateverTheCells);
    const int32_t a = g.letter;
    const int32_t b = g.word;
    if (spaceGap != nullptr)
        *spaceGap = b;
    if (letterGap != nullptr)
        *letterGap = a;
    auto isLetter = [&](const LineNode* n) {
        const uint16_t cls = firstClass(n);
        return cls < tables.kinds.size() && (tables.kinds[cls] & 1) != 0;
    };
    const uint16_t seven = tables.classOf(U'7');
    const uint16_t capitalJ = tables.named.capitalJ;
    auto thinStroke = [&](const LineNode* n) {
        const int32_t nw = n->box.width();
        const int32_t nh = n->box.height();
        if (nw >= w || nh <= w)
            return false;
        const uint16_t cls = firstClass(n);
        return narrowKind(tables, cls) == 2 || (cls == seven && nh > 3 * nw)
            || (italic && cls == capitalJ && nh > 3 * nw);
    };
    int32_t u = INT16_MIN;
    int32_t handled = 0;
    int32_t narrowCount = 0;
    LineNode* lastSpace = nullptr;
    for (LineNode* q = textLine->firstChild; q != nullptr; q = q->next) {
        LineNode* r = q->previous;
        ++handled;
        narrowCount += narrowKind(tables, firstClass(q)) != 0 ? 1 : 0;
        if (r == nullptr) {
            u = q->box.right;
            continue;
        }
        const int32_t v = std::max(0, q->box.left - u);
        u = std::max<int32_t>(u, q->box.right);
        if (v <= a)
            continue;
        // A small cell close after a wide one in a large upright line is a part of its word.
        if (smallCellsJoinTallLines && !italic && textLine->box.height() >= 50 && q->box.width() <= 14
            && 3 * q->box.width() < r->box.width() && v < b)
            continue;
        auto blocks = [&](const LineNode* stroke, const LineNode* other, uint32_t bound) {
            if (!thinStroke(stroke))
                return false;
            const bool letter = narrowKind(tables, firstClass(other)) == 0;
            const bool sure = stroke->result.distances[0] < bound || narrowCount < handled / 2;
            return !(letter && sure);
        };
        bool insert = v > b;
        // A one-letter word ("w", "z", "a") after a space is a word of its own.
        const bool oneLetterWord = handled == 1 && lastSpace != nullptr && isLetter(r);
        if (!insert && q->next != nullptr && !blocks(r, q, 1901) && !blocks(q, r, 2101))
            insert = handled >= 2 || oneLetterWord || (lastSpace != nullptr && lastSpace->box.width() < v);
        if (!insert)
            continue;
        const LineBox box {
            static_cast<int16_t>(r->box.right + 1), q->box.top, static_cast<int16_t>(q->box.left - 1), q->box.bottom};
        LineNode* space = InsertComponentNode(area, textLine, r, q, box, q->creationValue);
        if (space == nullptr)
            return true;
        MakeSpaceNode(space);
        const size_t cellSize = static_cast<size_t>(std::max(box.width(), 1)) * static_cast<size_t>(box.height());
        space->cellBitmap = new (std::nothrow) uint8_t[cellSize]();
        if (space->cellBitmap == nullptr)
            return false;
        // A lone mark between two gaps keeps only the wider; a one-letter word ("w", "z", "a")
        // keeps both.
        if (handled < 2 && lastSpace != nullptr && lastSpace->box.width() <= b && !isLetter(r))
            RemoveComponentNode(area, lastSpace);
        lastSpace = space;
        handled = 0;
        narrowCount = 0;
    }
    return true;
}

void CropCellColumns(LineNode* cell)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    int32_t first = w;
    int32_t last = -1;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (cell->cellBitmap[y * w + x] == 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < 0 || first == last || (first == 0 && last == w - 1))
        return;
    const int32_t nw = last - first + 1;
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(cell->cellBitmap + y * w + first, nw, cell->cellBitmap + y * nw);
    std::fill(cell->cellBitmap + nw * h, cell->cellBitmap + w * h, uint8_t {255});
    cell->box.left = static_cast<int16_t>(cell->box.left + first);
    cell->box.right = static_cast<int16_t>(cell->box.left + nw - 1);
}

void RecheckMergedCells(const FirstFrameLinePass& r, LineNode* textLine, int32_t w, int32_t h)
{
    const ClassTables& tables = r.tables;
    const uint16_t narrowMarks[] = {tables.classOf(U'i'), tables.classOf(U'j'), tables.classOf(U':'),
        tables.classOf(U';'), r.module.refinements.recheckSparesNarrowSigns ? tables.classOf(U'?') : kNoClass,
        r.module.refinements.recheckSparesNarrowSigns ? tables.classOf(U'!') : kNoClass};
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        if (cell->spaceFlag != 0 || cell->mergeMark == 0 || cell->result.distances[0] < 1901
            || cell->cellBitmap == nullptr)
            continue;
        const uint16_t cls = firstClass(cell);
        if (3 * cell->box.width() <= 2 * w
            && (std::find(std::begin(narrowMarks), std::end(narrowMarks), cls) != std::end(narrowMarks)
                || (cls < tables.classCount
                    && r.module.refinements.recheckSparesNarrowLetters.find(r.module.classCharacter(cls))
                        != std::u16string_view::npos)))
            continue;
        const bool endsAtDoubt = r.module.refinements.recheckEndsAtDoubt;
        if (endsAtDoubt && r.italic && r.isOneOf(cls, U"ij") && cell->result.distances[0] < 2100)
            return;
        const int32_t cw = cell->box.width();
        const int32_t ch = cell->box.height();
        auto rowBlack = [&](int32_t y) {
            return std::any_of(
                cell->cellBitmap + y * cw, cell->cellBitmap + (y + 1) * cw, [](uint8_t v) { return v == 0; });
        };
        // A degenerate cell (no white row between two parts) is passed over; the others still get
        // their recheck.
        int32_t gapRow = -1;
        bool seenBlack = false;
        for (int32_t y = 0; y < ch && gapRow < 0; ++y) {
            if (rowBlack(y))
                seenBlack = true;
            else if (seenBlack)
                gapRow = y;
        }
        if (gapRow < 0)
            continue;
        int32_t upperStart = gapRow + 1;
        while (upperStart < ch && !rowBlack(upperStart))
            ++upperStart;
        if (upperStart >= ch)
            continue;
        const bool keepLower = ch - upperStart < gapRow;
        const int32_t keptFrom = keepLower ? 0 : upperStart;
        const int32_t keptTo = keepLower ? gapRow : ch; // rows [from, to)
        auto blackIn = [&](int32_t from, int32_t to) {
            return static_cast<int32_t>(
                std::count(cell->cellBitmap + from * cw, cell->cellBitmap + to * cw, uint8_t {0}));
        };
        const int32_t j = blackIn(keptFrom, keptTo);
        const int32_t dropped = keepLower ? blackIn(upperStart, ch) : blackIn(0, gapRow);
        const bool markedLetter = cls < tables.detachedMark.size() && tables.detachedMark[cls] != 0;
        if (markedLetter && (12 * dropped >= j || r.module.refinements.recheckKeepsMarkedLettersWhole))
            continue;
        if (!markedLetter && r.module.hooks.offerCutPart != nullptr) {
            if (keepLower)
                r.module.hooks.offerCutPart(r, cell, upperStart, ch - 1);
            else
                r.module.hooks.offerCutPart(r, cell, 0, gapRow - 1);
        }
        if (5 * j < 4 * cell->pixelCount) {
            if (endsAtDoubt)
                return;
            continue;
        }
        LineNode part {};
        part.box = cell->box;
        part.box.bottom = static_cast<int16_t>(cell->box.bottom + keptFrom);
        part.box.top = static_cast<int16_t>(cell->box.bottom + keptTo - 1);
        const size_t size = static_cast<size_t>(cw) * static_cast<size_t>(keptTo - keptFrom);
        part.cellBitmap = new (std::nothrow) uint8_t[size];
        if (part.cellBitmap == nullptr)
            return;
        std::copy_n(cell->cellBitmap + keptFrom * cw, size, part.cellBitmap);
        if (!r.module.refinements.recheckKeepsCellWidth)
            CropCellColumns(&part);
        CellCandidateBlock block;
        if (!r.classify(part.cellBitmap, part.box, block)) {
            FreeCellBitmap(&part);
            return;
        }
        const int16_t flags
            = ComputePositionFlags(r.geometry, part.box, cell->previous, cell->next, r.state.levels, w, h, false);
        const uint32_t best = FirstCompatibleDistance(tables, block.candidates, block.distances, block.count, flags);
        if (best < cell->result.distances[0]) {
            FreeCellBitmap(cell);
            cell->cellBitmap = part.cellBitmap;
            cell->box = part.box;
            cell->result = block;
            cell->pixelCount = j;
            cell->positionFlags = flags;
            CheckCellAgainstPosition(r.geometry, cell);
        } else {
            FreeCellBitmap(&part);
        }
    }
}
