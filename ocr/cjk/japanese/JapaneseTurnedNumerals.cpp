// Kanji numerals and dashes of a horizontal line turned a quarter: 一 lies as one upright stroke, 二
// and 三 as two or three strokes side by side that the first cut separates, joins to a neighbour or
// reads as dashes; 六 falls apart into a dash and 八, 〒 into a dash and "T". Rotation 3 reads the
// line from its right end, so the rules walk it backwards there.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint16_t kOne = storedCode(0x88EA); // 一
// The two names fit rotation 1; in rotation 3 the codes change roles when brackets are matched.
constexpr uint16_t kOpeningTurned = storedCode(0x81DC);
constexpr uint16_t kClosingTurned = storedCode(0x81DD);
constexpr uint16_t kSixOrEight[3] = {storedCode(0x985A), storedCode(0x94AA), 0};

bool isNumeral(uint16_t code)
{
    return IsKanjiNumeralLookalike(code) != 0;
}

// A dash and 一 are treated alike because both are a single upright stroke once turned. '~' is not
// included, so callers that accept it test for it themselves.
bool isDash(uint16_t code)
{
    return code == '-' || code == kOne;
}

// 二 or ニ.
bool isTwo(uint16_t code)
{
    return code == storedCode(0x93F1) || code == storedCode(0x836A);
}

// 八 or ハ.
bool isEight(uint16_t code)
{
    return code == storedCode(0x94AA) || code == storedCode(0x836E);
}

// A closing bracket with no opening one since the last closing one: the first tall mark after the
// last closing one was the opening bracket lying on its side. tallTenths: 10H >= tallTenths x W.
int32_t promoteBracketInterior(JapaneseLineWork& work, int32_t tallTenths, bool withPerson)
{
    const uint16_t opening = work.rotation == 1 ? kOpeningTurned : kClosingTurned;
    const uint16_t closing = work.rotation == 1 ? kClosingTurned : kOpeningTurned;
    // Starting at -1 makes the first search begin at position 0, and is also the answer when the
    // line has no closing bracket.
    int32_t lastClosing = -1;
    bool opened = false;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const uint16_t code = positionCode(work, p);
        if (code == opening) {
            opened = true;
            continue;
        }
        if (code != closing)
            continue;
        // The search covers only the cells since the previous closing bracket, and the opened flag
        // skips it entirely when this bracket already has its partner.
        for (int32_t q = lastClosing + 1; q < p && !opened; ++q) {
            const uint16_t inside = positionCode(work, q);
            const PageBox box = positionBox(work, q);
            const bool mark
                = isEight(inside) || inside == storedCode(0x82D6) || (withPerson && inside == storedCode(0x906C));
            // With tallTenths 20 a mark 20 wide must be at least 40 tall; with 18 a height of 36
            // is enough.
            if (mark && 10 * boxHeight(box) >= tallTenths * boxWidth(box)) {
                PromoteCandidateCode(positionSegment(work, q).candidates, kOpeningTurned, 0);
                break;
            }
        }
        opened = false;
        lastClosing = p;
    }
    return lastClosing;
}

// One run of the numeral rule over a turned line. Positions are walked in reading order: forwards
// in rotation 1, backwards in rotation 3, where a character's first box is its last in the line.
class TurnedNumerals {
public:
    TurnedNumerals(JapaneseLineWork& work, int32_t e, int32_t f)
        : m_work(work)
        , m_e(e)
        , m_f(f)
        , m_step(work.rotation == 1 ? 1 : -1)
    {
    }

    void numeralAndDashPass()
    {
        const bool forward = m_step > 0;
        for (int32_t m = forward ? 0 : positionCount(m_work) - 1; onPath(m_work, m); m += m_step) {
            // For example, in rotation 3 a cut at position 5 leaves parts 5 and 6, of which 6 is
            // read first. Setting m to 6 lets the step land on 5, so the second part is examined
            // too.
            const int32_t before = positionCount(m_work);
            const int32_t at = examine(m);
            // A cut in rotation 3 leaves the part read next at the position's own index.
            m = at + (!forward && positionCount(m_work) > before && at == m ? 1 : 0);
        }
    }

    // Gives 二 a thin stroke that was cut into the flat cell before it, so that it can become 三.
    // This runs in rotation 1 only.
    void moveThinBoxesToTwo()
    {
        if (m_step < 0)
            return;
        for (int32_t p = 0; onPath(m_work, p + 1); ++p) {
            if (positionBoxes(m_work, p) < 2 || height(p) >= width(p) || !isTwo(code(p + 1))
                || positionBoxes(m_work, p + 1) >= kMaxSegmentBoxes)
                continue;
            const int32_t b = lastBox(p);
            const PageBox next = positionBox(m_work, p + 1);
            // The stroke must be over three times as tall as wide, and the enlarged cell under 1.3
            // times as wide as tall: next to a cell 40 high the reach may be 51 but not 52.
            if (3 * boxWidthOf(b) < boxHeightOf(b) && 10 * (next.right - boxAt(b).left + 1) < 13 * boxHeight(next))
                MoveBoxBoundary(m_work, p, b);
        }
    }

    void joinHalvesPass()
    {
        const bool one = m_step > 0;
        for (int32_t p = 0; onPath(m_work, p + 1); ++p) {
            // Lead and tail follow the reading order, while p and p + 1 stay in line order because
            // ReplacePathRange needs the lower position first.
            const int32_t lead = one ? p : p + 1;
            const int32_t tail = one ? p + 1 : p;
            const int32_t span = spanOf(p, p + 1);
            const int32_t hu = unionHeight(p, p + 1);
            const int32_t gap = positionBox(m_work, p + 1).left - positionBox(m_work, p).right;
            if (isDash(code(lead)) && isEight(code(tail))) {
                // The gap may be at most about a fifth of the span: a span of 40 allows a gap of
                // 9. After the join position p holds the new segment, which is then read again as
                // 六 or 八 only, since the dash may prove to be no part of the character.
                if (12 * hu >= 10 * span && span >= 5 * gap - 5 && ReplacePathRange(m_work, p, p + 1, 0) >= 0)
                    ClassifySegmentAmongCodes(m_work, positionSegment(m_work, p), kSixOrEight);
            } else if (isDash(code(lead)) && code(tail) == 'T') {
                if (10 * span < 15 * hu)
                    ReplacePathRange(m_work, p, p + 1, storedCode(0x81A7));
            } else if (isTwo(code(lead)) && isEight(code(tail)) && 10 * span < 14 * hu
                && (height(tail) + 3 < height(lead) || positionBoxes(m_work, lead) == 1)) {
                ReplacePathRange(m_work, p, p + 1, storedCode(0x985A));
            }
        }
    }

    // Joins neighbours that touch and overlap in height while the pair still fits one cell. Lines
    // with a digit pitch are left out.
    void joinTouchingPass()
    {
        if (m_work.digitPitch != 0)
            return;
        for (int32_t p = 0; onPath(m_work, p + 1);) {
            const uint16_t a = code(p);
            const uint16_t b = code(p + 1);
            const PageBox pb = positionBox(m_work, p);
            const PageBox qb = positionBox(m_work, p + 1);
            // Some touching pairs are real neighbours and stay apart: an opening bracket before a
            // zero shape, a numeral before a closing bracket of similar height, and 九 before a
            // dash.
            const bool keep = (a == kOpeningTurned && (b == storedCode(0x815A) || b == '0' || b == 'O' || b == 'o'))
                || (isNumeral(a) && b == kClosingTurned && std::abs(height(p) - height(p + 1)) <= 5)
                || (a == storedCode(0x8BE3) && isDash(b)) || qb.left - pb.right > 1 || spanOf(p, p + 1) >= m_e + 5;
            const bool overlap = std::max(pb.bottom, qb.bottom) < std::min(pb.top, qb.top);
            // After a join p stays put, so the new cell is tried with its next neighbour. The loop
            // still ends, because each join shortens the path and a failed one moves on.
            if (!keep && overlap && ReplacePathRange(m_work, p, p + 1, 0) >= 0)
                continue;
            ++p;
        }
    }

private:
    // Rules of step 2 for position m; answers the position the walk goes on from.
    int32_t examine(int32_t m)
    {
        const uint16_t c = code(m);
        const int32_t w = width(m);
        const int32_t h = height(m);
        if (c == storedCode(0x8E6D) && positionBoxes(m_work, m) >= 2 && h < w) {
            // 士 lying on its side took the stroke after it.
            const int32_t cut = m_step > 0 ? lastBox(m) : firstBox(m) + 1;
            SplitPositionAtBox(m_work, m, cut);
            return m;
        }
        if (c == '~')
            promote(m, 3 * h > 2 * m_f ? kOne : '-');
        const bool pair = positionBoxes(m_work, m) == 2 && w < h;
        if (3 * h < 2 * m_f && (2 * w < h || pair))
            return dashStack(m);
        if ((isDash(c) || c == '~') && 17 * w < 10 * h) {
            const int32_t next = m + m_step;
            const PageBox box = positionBox(m_work, m);
            // Off the end of the line the cell stands in for its own neighbour, so no box is read
            // from outside the path.
            const PageBox nb = onPath(m_work, next) ? positionBox(m_work, next) : box;
            const bool covers = nb.top >= box.top && box.bottom >= nb.bottom;
            const bool stackedTwo = isTwo(code(next)) && covers && height(next) > h;
            const bool longerDash = isDash(code(next)) && covers && height(next) >= h + 4;
            // A stroke is taken as a finished 一 only when it has nearly the full cell height and
            // is not followed by a taller 二 or dash that covers it, which would make it the first
            // stroke of 三 or 二.
            if (h < m_f - 2 || stackedTwo || longerDash)
                return dashStack(m);
            return m;
        }
        // In a line whose cells are narrower than tall, a 二 or 三 at least as wide as tall has
        // probably swallowed a neighbouring stroke.
        if (w >= h && (isTwo(c) || c == storedCode(0x8E4F) /* 三 */) && m_e < m_f)
            return splitOffLeadBox(m);
        if (!isTwo(c))
            return m;
        const int32_t b = leadBox(m);
        const int32_t after = b + m_step;
        // Here after is a box index, not a position; for a 二 made of one box it belongs to the
        // next cell.
        const bool lastOfLine = after < 0 || after >= m_work.boxCount;
        // The first stroke of 二 is the shorter one, so a lead box at least as tall as the box
        // after it is a character of its own.
        if (!lastOfLine && boxHeightOf(b) >= boxHeightOf(after))
            return splitOffLeadBox(m);
        if (boxHeightOf(b) >= boxWidthOf(b)
            && (m_e + 3 >= w || lastOfLine || boxHeightOf(b) + 1 < boxHeightOf(after))) {
            // A 二 at least 4 short of the cell height with 一 after it may be the first two strokes
            // of 三.
            if (m_f >= h + 4 && code(m + m_step) == kOne)
                return dashStack(m);
            return m;
        }
        return splitOffLeadBox(m);
    }

    // The position keeps its first stroke; the rest becomes the character after it.
    int32_t splitOffLeadBox(int32_t m)
    {
        if (positionBoxes(m_work, m) < 2)
            return m;
        const int32_t b = leadBox(m);
        // An upright lead box of at most two thirds of the cell height is too short to stand alone
        // as 一, so the cell stays whole.
        if (3 * boxHeightOf(b) <= 2 * m_f && boxHeightOf(b) >= boxWidthOf(b))
            return m;
        if (!SplitPositionAtBox(m_work, m, m_step > 0 ? b + 1 : b))
            return m;
        // Both parts are checked by path position, which holds for either rotation: the cut always
        // leaves them at m and m + 1.
        for (const int32_t part : {m, m + 1})
            if ((code(part) == '-' || code(part) == '~') && 3 * height(part) > 2 * m_f)
                promote(part, kOne);
        return m;
    }

    // Joins the dashes around m lying side by side into the one numeral they are.
    int32_t dashStack(int32_t m)
    {
        int32_t start = m; // the group's first position in reading order
        int32_t end = m;
        // Counts strokes more than 10 high. Neither search goes on once there are three, the most
        // that 三 has.
        int32_t tall = height(m) > 10 ? 1 : 0;
        for (int32_t q = m - m_step; onPath(m_work, q) && tall < 3 && isDash(code(q)) && spanOf(q, m) <= m_e + 5;
             q -= m_step) {
            const int32_t next = m + m_step;
            // An earlier stroke clearly longer than m normally ends the group, except in the
            // pattern of 三, where the middle one is shortest: heights 30, 24 and 33 pass because
            // 33 exceeds 30 by more than 1.
            if (height(q) > height(m) + 3
                && !(onPath(m_work, next) && spanOf(q, next) <= m_e + 5 && height(next) > height(q) + 1))
                break;
            start = q;
            tall += height(q) > 10 ? 1 : 0;
        }
        for (int32_t q = m + m_step; tall < 3 && onPath(m_work, q); q += m_step) {
            const uint16_t c = code(q);
            const bool piece = isDash(c) || isTwo(c) || (width(q) <= 4 && height(q) <= 7);
            // From the second step onwards each stroke must be taller than the one before it. The
            // first step is exempt because the middle stroke of 三 may be shorter than the first.
            if (!piece || spanOf(start, q) > m_e + 5 || (q != m + m_step && height(q) <= height(q - m_step)))
                break;
            end = q;
            tall += height(q) > 10 ? 1 : 0;
        }
        // Two single strokes make 二 only if the second is at least 3 longer: 30 and 33 are joined,
        // 30 and 32 remain two characters.
        if (std::abs(end - start) == 1 && positionBoxes(m_work, start) == 1 && positionBoxes(m_work, end) == 1
            && height(start) + 2 >= height(end))
            return m;
        if (start != end)
            start = withLeadingDash(start, end);
        // In rotation 3 start lies to the right of end, so the lower index has to be picked for
        // the replacement. That index then holds the joined cell and is what the walk continues
        // from.
        const int32_t low = std::min(start, end);
        if (start != end && ReplacePathRange(m_work, low, std::max(start, end), 0) < 0)
            return m;
        takeNarrowStrokes(low);
        return low;
    }

    // The dash before the group joins it when the group with it is as wide as the numeral beside.
    int32_t withLeadingDash(int32_t start, int32_t end)
    {
        auto numeralWidth = [&](int32_t p) {
            const uint16_t c = code(p);
            return onPath(m_work, p) && isNumeral(c) && !isDash(c) ? width(p) : 0;
        };
        // The reference width comes from the numeral before the possible leading dash or, failing
        // that, from the one after the group. Dashes cannot serve, since their width says nothing
        // about a full cell.
        int32_t nw = numeralWidth(start - 2 * m_step);
        if (nw == 0)
            nw = numeralWidth(end + m_step);
        const int32_t dash = start - m_step;
        const int32_t second = start + m_step;
        // The span from the dash to the second stroke must come within 3 of the reference: for a
        // numeral 40 wide, from 37 to 43.
        if (nw > 0 && onPath(m_work, dash) && isDash(code(dash)) && height(dash) < height(second) + 2
            && std::abs(spanOf(dash, second) - nw) < 4)
            return dash;
        return start;
    }

    // A short joined cell takes the narrow strokes at the head of the cell after it.
    void takeNarrowStrokes(int32_t p)
    {
        const int32_t next = p + m_step;
        if (3 * height(p) >= 2 * m_f || !onPath(m_work, next) || positionBoxes(m_work, next) < 2)
            return;
        const PageBox cell = positionBox(m_work, p);
        const int32_t nextBoxes = positionBoxes(m_work, next);
        int32_t taken = 0;
        // At least one box stays in the next cell, and the receiving cell never grows beyond
        // kMaxSegmentBoxes.
        for (int32_t b = leadBox(next); taken + 1 < nextBoxes && positionBoxes(m_work, p) + taken < kMaxSegmentBoxes;
             b += m_step, ++taken) {
            const PageBox box = boxAt(b);
            const int32_t reach = std::max(cell.right, box.right) - std::min(cell.left, box.left) + 1;
            const int32_t overlap = std::min(cell.top, box.top) - std::max(cell.bottom, box.bottom) + 1;
            // The taking stops at the first box that is not an upright narrow stroke, would
            // stretch the cell past its expected width plus 5, or overlaps it in height by 4 or
            // less.
            if (boxWidthOf(b) >= boxHeightOf(b) || 3 * boxWidthOf(b) >= 2 * m_e || reach > m_e + 5 || overlap <= 4)
                break;
        }
        if (taken == 0)
            return;
        // The boundary is the first box of the right-hand part. If the next cell holds boxes 4 to
        // 7 and two are taken, it is 6 in both rotations: 4 + 2 or 7 - 2 + 1.
        const int32_t boundary = m_step > 0 ? firstBox(next) + taken : lastBox(next) - taken + 1;
        MoveBoxBoundary(m_work, std::min(p, next), boundary);
    }

    uint16_t code(int32_t p) const { return positionCode(m_work, p); }
    int32_t width(int32_t p) const { return boxWidth(positionBox(m_work, p)); }
    int32_t height(int32_t p) const { return boxHeight(positionBox(m_work, p)); }
    int32_t firstBox(int32_t p) const { return m_work.segments.firstBoxOf(m_work.chosenPath[static_cast<size_t>(p)]); }
    int32_t lastBox(int32_t p) const { return firstBox(p) + positionBoxes(m_work, p) - 1; }
    // The box of the cell that is read first, which in rotation 3 is its rightmost.
    int32_t leadBox(int32_t p) const { return m_step > 0 ? firstBox(p) : lastBox(p); }
    PageBox boxAt(int32_t b) const { return m_work.segment(b).box; }
    // These two take a box index, whereas width and height above take a path position; the two
    // kinds of number must not be mixed.
    int32_t boxWidthOf(int32_t b) const { return m_work.widths[static_cast<size_t>(b)]; }
    int32_t boxHeightOf(int32_t b) const { return m_work.heights[static_cast<size_t>(b)]; }

    // From the leftmost left to the rightmost right of the two positions.
    int32_t spanOf(int32_t a, int32_t b) const
    {
        const PageBox pa = positionBox(m_work, a);
        const PageBox pb = positionBox(m_work, b);
        return std::max(pa.right, pb.right) - std::min(pa.left, pb.left) + 1;
    }

    int32_t unionHeight(int32_t a, int32_t b) const
    {
        const PageBox pa = positionBox(m_work, a);
        const PageBox pb = positionBox(m_work, b);
        return std::max(pa.top, pb.top) - std::min(pa.bottom, pb.bottom) + 1;
    }

    void promote(int32_t p, uint16_t c) { PromoteCandidateCode(positionSegment(m_work, p).candidates, c, 0); }

    JapaneseLineWork& m_work;
    // Expected cell width, with the height in the next field: the kanji size of the line or,
    // without one, the larger of its Latin and digit sizes.
    int32_t m_e;
    int32_t m_f;
    // Added to a position or box index, this gives the next one in reading order.
    int32_t m_step;
};

} // namespace

// Cuts multi-box cells read as 三, 二 or 五 back into boxes when the stroke heights contradict the
// reading. In a true 二 or 三 the stroke read last is the longest, which is what most of the tests
// check.
void SplitTurnedNumeralCells(JapaneseLineWork& work)
{
    if (!work.turned())
        return;
    const bool one = work.rotation == 1;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const int32_t boxes = positionBoxes(work, p);
        if (boxes < 2)
            continue;
        const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
        const int32_t last = first + boxes - 1;
        auto heightOf = [&](int32_t j) { return work.heights[static_cast<size_t>(j)]; };
        int32_t tall = 0;
        for (int32_t j = first; j <= last; ++j)
            tall += heightOf(j) > 10 ? 1 : 0;
        // The box first in reading order and the one last: mirrored in rotation 3.
        const int32_t hf = one ? heightOf(first) : heightOf(last);
        const int32_t hl = one ? heightOf(last) : heightOf(first);
        const int32_t h2 = heightOf(first + 1);
        const PageBox box = positionBox(work, p);
        const uint16_t code = positionCode(work, p);
        bool split = false;
        if (code == storedCode(0x8E4F)) {
            const int32_t neighbour = one ? p - 1 : p + 1;
            const uint16_t dash = positionCode(work, neighbour);
            // The neighbour's box is read only after its code proved to be a dash, so an absent
            // neighbour is not measured.
            const bool lowDash = isDash(dash) && boxHeight(positionBox(work, neighbour)) + 2 < boxHeight(box);
            const int32_t gapBox = one ? first : first + 1;
            // With two tall strokes the last must be at least 3 longer than the first. Otherwise a
            // first stroke longer by 2, a second within 2 of the last, a low dash just before, or
            // a first gap at least 3 wider than the gap after the cell is enough to cut.
            split = tall > 3 || (tall == 2 && hf + 2 >= hl)
                || (tall != 2
                    && (hf >= hl + 2 || h2 + 2 >= hl || (hf + 2 >= hl && lowDash)
                        || gapAfter(work, gapBox) >= gapAfter(work, last) + 3));
        } else if (isTwo(code)) {
            // The last stroke must be at least 2 longer than the first: 30 and 32 stay together,
            // 30 and 31 are cut.
            split = tall > 2 || boxHeight(box) < boxWidth(box) || hf + 1 >= hl;
        } else if (code == storedCode(0x8CDC)) {
            split = tall >= 4;
        }
        if (split && SplitPathPosition(work, p, 0xFFFF, 0) != 0)
            p += boxes - 1;
    }
}

// Uses the stricter shape limit, twice as tall as wide, and does not accept 人. The answer is the
// position of the last closing bracket, or -1 when there is none or the line is not turned.
int32_t PromoteTurnedBracketInterior(JapaneseLineWork& work)
{
    return work.turned() ? promoteBracketInterior(work, 20, false) : -1;
}

void RepairTurnedNumerals(JapaneseLineWork& work)
{
    if (!work.turned())
        return;
    // This step needs no cell size, so it takes effect even when the line has none and the rest is
    // skipped.
    SplitTurnedNumeralCells(work);
    int32_t e = work.kanjiWidth;
    int32_t f = work.kanjiHeight;
    if (e == 0) {
        e = std::max(work.latinWidth, work.digitWidth);
        f = std::max(work.latinHeight, work.digitHeight);
    }
    if (e == 0)
        return;
    TurnedNumerals rule(work, e, f);
    rule.numeralAndDashPass();
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const uint16_t code = positionCode(work, p);
        const PageBox box = positionBox(work, p);
        const int32_t h = boxHeight(box);
        const bool candidate = isDash(code) || (isTwo(code) && positionBoxes(work, p) == 1);
        // A stroke left alone that is over half a character tall, yet less than three times as
        // tall as wide, is too thick for a plain dash, so it is read again among the numerals
        // only.
        if (candidate && 2 * h > static_cast<int32_t>(work.charSize) && h < 3 * boxWidth(box))
            ClassifySegmentAmongCodes(work, positionSegment(work, p), kJapaneseNumeralCodes);
    }
    rule.moveThinBoxesToTwo();
    rule.joinHalvesPass();
    // This has to come before the last pass, which recognises an opening bracket by its code when
    // it decides whether to keep a zero apart from it.
    promoteBracketInterior(work, 18, true);
    rule.joinTouchingPass();
}
