// Context rules that join the parts of one character and move strokes between neighbours: three
// thin strokes of one character, a stroke given to the wrong one of two neighbours (ニ and に, カ
// and its voicing mark, い, こ and よ), runs of narrow ASCII readings inside Japanese text, and the
// rules of the kind the line does not call: a narrow stroke beside a kanji, the large cells of short
// lines, kanji amid Latin letters, a line of one character.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseLatinRules.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Tops are larger than bottoms in these page coordinates, so the union takes the larger top and
// the smaller bottom; the vertical comparisons in the rules below read the same way.
PageBox unionBox(PageBox a, PageBox b)
{
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// A segment without candidates counts as 0xFFFF, far beyond the limits near 2000 that the rules
// use, and two such values still add up without overflow in 32 bits.
int32_t firstDistance(const JapaneseLineWork& work, int32_t index)
{
    const CandidateList& list = work.segment(index).candidates;
    return list.count > 0 ? list.dist[0] : 0xFFFF;
}

int32_t firstBoxAt(const JapaneseLineWork& work, int32_t p)
{
    return work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
}

int32_t lastBoxAt(const JapaneseLineWork& work, int32_t p)
{
    return work.segments.lastBoxOf(work.chosenPath[static_cast<size_t>(p)]);
}

// Moves the boundary between positions p and p + 1 so that they hold boxes first..cut and
// cut + 1..last, when both parts can be read; the condition decides on the two new segments.
template <typename Accept> bool shiftBoundary(JapaneseLineWork& work, int32_t p, int32_t cut, Accept accept)
{
    // Both ranges are read before the path is touched, so a refusal leaves the path as it was. On
    // success the two positions only point to other segments: the number of positions stays the
    // same and the caller's loop index remains valid.
    const int32_t first = firstBoxAt(work, p);
    const int32_t last = lastBoxAt(work, p + 1);
    const std::optional<int32_t> left = ReadBoxRange(work, first, cut);
    const std::optional<int32_t> right = ReadBoxRange(work, cut + 1, last);
    if (!left || !right || !accept(*left, *right))
        return false;
    work.chosenPath[static_cast<size_t>(p)] = *left;
    work.chosenPath[static_cast<size_t>(p) + 1] = *right;
    work.state(*left) = SegmentState::OnPath;
    work.state(*right) = SegmentState::OnPath;
    return true;
}

// True when the width exceeds 1.2 times the height: at height 40 a width of 48 compares 480 with
// 480 and is not wide, while 49 is.
bool wideCell(const JapaneseLineWork& work, int32_t index)
{
    const PageBox box = work.segment(index).box;
    return 12 * boxHeight(box) < 10 * boxWidth(box);
}

} // namespace

// Slides a window of three positions along the path and replaces a flanked middle stroke and its
// neighbours by one segment, provided the joined box is narrow enough and its best distance is
// below 2000. A joined cell is not tried again as the start of another join.
void MergeThreePieceCharacters(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    auto flags = [&](int32_t box) { return work.boxFlags[static_cast<size_t>(box)]; };
    constexpr uint16_t tallish = CjkBoxFlag::VeryTall | CjkBoxFlag::Tall;
    for (int32_t i = 0; i + 2 < positionCount(work); ++i) {
        const int32_t p = work.chosenPath[static_cast<size_t>(i)];
        const int32_t g = work.chosenPath[static_cast<size_t>(i) + 1];
        const int32_t h = work.chosenPath[static_cast<size_t>(i) + 2];
        const auto& table = work.segments;
        int32_t joined = 0; // positions joined
        // A segment of one box has the same index as that box, which is why the flags can be
        // looked up with p, g and h directly here, while the branch below goes through firstBoxOf.
        const bool singles = table.boxesOf(p) == 1 && table.boxesOf(g) == 1 && table.boxesOf(h) == 1;
        if (singles && (flags(p) & tallish) != 0 && (flags(g) & CjkBoxFlag::VeryTall) != 0
            && (flags(h) & CjkBoxFlag::VeryTall) != 0) {
            // With keys 1 and 3 one outer stroke is compared with the middle one and may be at
            // most 4 shorter. Against a middle of 40, a side of 36 joins at once, while 35 has to
            // pass the outline test below.
            const int32_t side = key == 3 ? p : h;
            if ((key != 1 && key != 3) || boxHeight(work.segment(side).box) + 4 >= boxHeight(work.segment(g).box))
                joined = 3;
        }
        PageBox third = work.segment(h).box;
        PageBox middle = work.segment(g).box;
        if (joined == 0) {
            if (table.boxesOf(g) == 1 && (flags(table.firstBoxOf(g)) & tallish) != 0) {
                joined = 3;
            } else if (table.boxesOf(g) == 2) {
                // Here g already holds both the middle and the third stroke, so only two positions
                // are joined and the outlines come from its two separate boxes.
                joined = 2;
                middle = work.segment(table.firstBoxOf(g)).box;
                third = work.segment(table.firstBoxOf(g) + 1).box;
            } else {
                continue;
            }
            const PageBox first = work.segment(p).box;
            // The middle stroke must stick out above and below both others by more than an eighth
            // of its height. With a middle from 100 down to 20 the margin is 10, so the outer tops
            // must lie under 90 and the outer bottoms above 30.
            const int32_t e = boxHeight(middle) / 8;
            if (!(first.top < middle.top - e && third.top < middle.top - e && middle.bottom + e < first.bottom
                    && middle.bottom + e < third.bottom))
                continue;
        }
        const PageBox all = unionBox(unionBox(work.segment(p).box, middle), third);
        // The joined box must stay narrower than 1.2 times its height: at height 50 a width of 59
        // passes and 60 is refused.
        if (boxWidth(all) >= boxHeight(all) && 10 * boxWidth(all) >= 12 * boxHeight(all))
            continue;
        if (table.boxesOf(p) > 4)
            continue;
        const int32_t index = table.indexOf(table.firstBoxOf(p), table.boxesOf(p) + 2);
        // A range that was classified before keeps its result; otherwise the box and node code
        // have to be filled in before the classifier runs. A poor reading stays stored in the
        // segment, but the path does not change.
        if (work.state(index) <= SegmentState::BoxSet) {
            work.segment(index).box = all;
            work.segment(index).nodeCode = work.segment(table.firstBoxOf(p)).nodeCode;
            ClassifyJapaneseSegment(work, index, static_cast<int32_t>(work.charSize), 0, true);
            work.state(index) = SegmentState::Classified;
        }
        if (firstDistance(work, index) > 1999)
            continue;
        auto& path = work.chosenPath;
        path[static_cast<size_t>(i)] = index;
        // Position i now stands for the whole group, so the joined - 1 entries after it are
        // removed: two for three positions, one for two.
        path.erase(path.begin() + i + 1, path.begin() + i + joined);
    }
}

// Tests each pair of neighbours against patterns picked by the reading of the second cell or, for
// カ, of the first. One box at most changes sides per pair, and the path keeps its length, so a
// changed right cell is seen again as the left cell of the next pair.
void ShiftSegmentBoundaries(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    if (key != 0 && key != 2)
        return;
    const auto& table = work.segments;
    for (int32_t i = 0; i + 1 < positionCount(work); ++i) {
        const int32_t p = work.chosenPath[static_cast<size_t>(i)];
        const int32_t q = work.chosenPath[static_cast<size_t>(i) + 1];
        const uint16_t u = positionCode(work, i);
        const uint16_t v = positionCode(work, i + 1);
        const int32_t lastOfP = table.lastBoxOf(p);
        const int32_t pBoxes = table.boxesOf(p);
        // The ニ and カ patterns must beat this sum strictly, so a tie keeps the old boundary. The
        // other two patterns decide by what the moved stroke reads as.
        const int32_t oldSum = firstDistance(work, p) + firstDistance(work, q);
        auto lowerSum = [&](int32_t a, int32_t b) { return firstDistance(work, a) + firstDistance(work, b) < oldSum; };
        const auto b = static_cast<size_t>(lastOfP);
        if (v == storedCode(0x836A) && pBoxes >= 2) {
            // The last box of p is taken as the left stroke of に when it is over three times as
            // tall as wide and stands clear of the box before it. Having at least two boxes in p
            // keeps the index b - 1 valid and leaves p something to hold.
            if (3 * work.widths[b] < work.heights[b] && work.gaps[b - 1] > 1 && 1 + table.boxesOf(q) <= 5)
                shiftBoundary(
                    work, i, lastOfP - 1, [&](int32_t a, int32_t c) { return !wideCell(work, c) && lowerSum(a, c); });
            continue;
        }
        if (u == storedCode(0x834A) && v != 0 && table.boxesOf(q) >= 2
            && table.firstBoxOf(q) - table.firstBoxOf(p) <= 4) {
            const PageBox pFirst = work.segment(table.firstBoxOf(p)).box;
            const PageBox qFirst = work.segment(table.firstBoxOf(q)).box;
            // A voicing mark sits high, so the first box of q must end more than 5 above the foot
            // of カ: with カ at 10, a box ending at 16 qualifies and one at 15 does not. The cut
            // then falls after that box, which moves into p.
            if (pFirst.bottom < qFirst.bottom - 5)
                shiftBoundary(work, i, table.firstBoxOf(q),
                    [&](int32_t a, int32_t c) { return !wideCell(work, a) && lowerSum(a, c); });
            continue;
        }
        const PageBox qBox = work.segment(q).box;
        const PageBox bBox = work.segment(lastOfP).box;
        if (v == '`' && table.boxesOf(q) == 1 && pBoxes >= 2) {
            const PageBox pBox = work.segment(p).box;
            // An unknown kanji width is 0 and would make every cell count as wide, hence the check
            // before the comparison.
            const bool wide = work.kanjiWidth > 0 && 10 * boxWidth(pBox) > 12 * work.kanjiWidth;
            const bool shortI = u == storedCode(0x82A2) && boxHeight(pBox) < 3 * boxHeight(qBox);
            // The mark may start lower than the stroke before it, but by no more than a quarter of
            // that stroke's height, as the right stroke of い does.
            if ((wide || shortI) && qBox.top >= bBox.top - boxHeight(bBox) / 4) {
                const PageBox joined = unionBox(bBox, qBox);
                if (165 * boxHeight(joined) >= 100 * boxWidth(joined)) {
                    const std::optional<int32_t> stroke = ReadBoxRange(work, lastOfP, lastOfP + 1);
                    // The pair read here is the same range that shiftBoundary will use for its
                    // right part, so the decision is already made and its condition accepts
                    // everything. The shift can then fail only if the boxes left in p cannot be
                    // read.
                    if (stroke && firstCodeOf(work.segment(*stroke).candidates) == storedCode(0x82A2))
                        shiftBoundary(work, i, lastOfP - 1, [](int32_t, int32_t) { return true; });
                }
            }
            continue;
        }
        const bool ko = v == storedCode(0x82B1);
        const bool yo = v == storedCode(0x82E6);
        if ((ko || yo) && table.boxesOf(q) == 1 && pBoxes >= 2 && boxHeight(bBox) >= 2 * boxWidth(bBox)) {
            const PageBox joined = unionBox(bBox, qBox);
            if (12 * boxHeight(joined) < 10 * boxWidth(joined))
                continue;
            const std::optional<int32_t> stroke = ReadBoxRange(work, lastOfP, lastOfP + 1);
            if (!stroke)
                continue;
            const uint16_t read = firstCodeOf(work.segment(*stroke).candidates);
            // The upright stroke turns よ into は and こ into に; other readings of the pair leave the
            // boundary alone, as does a distance of 2000 or more.
            const bool fits = (yo && read == storedCode(0x82CD)) || (ko && read == storedCode(0x82C9));
            if (fits && firstDistance(work, *stroke) < 2000)
                shiftBoundary(work, i, lastOfP - 1, [](int32_t, int32_t) { return true; });
        }
    }
}

// Grows a run of single-byte readings around a suspicious narrow cell until it is about one kanji
// wide, reads it as one segment, and puts it on the path unless the result looks implausible.
void MergeAsciiFragmentRuns(JapaneseLineWork& work)
{
    const int32_t kw = work.kanjiWidth;
    if (ruleKeyOf(work) != 0 || kw == 0)
        return;
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const uint16_t code = positionCode(work, i);
        if (!isSingleByte(code) || boxWidth(positionBox(work, i)) >= kw)
            continue;
        // A distance above 2000 is reason enough to try a join. A better reading must be a symbol
        // in an unlikely setting: a bracket before one single-byte cell and a wide one, two
        // symbols in a row, or a symbol, a letter and a symbol. Doubled stops and marks such as
        // "!!" are exempt, and so is "(a)".
        if (positionDistance(work, i) <= 2000) {
            const uint16_t ch = positionCode(work, i + 1);
            const uint16_t c = positionCode(work, i + 2);
            if (IsSingleByteSymbol(code) == 0)
                continue;
            const bool bracket = (code == '[' || code == '{') && ch < 256 && c >= 256;
            const bool twoSymbols = IsSingleByteSymbol(ch) != 0
                && !(code == ch && (code == '.' || code == '?' || code == '!')) && code != ')' && ch != '(';
            const bool beforeLetter
                = isSingleByte(ch) && IsSingleByteSymbol(ch) == 0 && c != ')' && IsSingleByteSymbol(c) != 0;
            if (!bracket && !twoSymbols && !beforeLetter)
                continue;
        }
        const PageBox box = positionBox(work, i);
        int32_t first = i;
        // The run grows to the left first, measured to the right edge of cell i; what is left of
        // the kanji width, plus 4, then limits the growth to the right.
        while (first > 0 && positionCode(work, first - 1) < 256 && box.right - positionBox(work, first - 1).left <= kw)
            --first;
        int32_t last = i;
        while (onPath(work, last + 1) && positionCode(work, last + 1) < 256
            && positionBox(work, last + 1).right - positionBox(work, first).left <= kw + 4)
            ++last;
        if (first == last) {
            if (i == 0)
                continue;
            const PageBox prev = positionBox(work, i - 1);
            // A cell with no single-byte partner may still join the cell before it, whatever that
            // one reads as, if the two together fit a kanji cell with less than 3 to spare over in
            // both directions.
            if (box.right - prev.left < kw + 3 && boxHeight(unionBox(prev, box)) < work.kanjiHeight + 3)
                first = i - 1;
            else
                continue;
        }
        const int16_t joined = MergePathSegments(work, first, last, 0);
        if (joined < 0)
            continue;
        const uint16_t read = firstCodeOf(work.segment(joined).candidates);
        // These readings are slender shapes, so two pieces more than 7 apart are not accepted as
        // one of them.
        if ((read == '/' || read == storedCode(0x836D) || read == storedCode(0x8176)) && last - first == 1
            && positionBox(work, last).left - positionBox(work, first).right > 7)
            continue;
        if ((read == 'L' || read == storedCode(0x82B5)) && firstDistance(work, joined) >= 2001
            && positionCode(work, first) == ')') {
            if (last - first < 2)
                continue;
            const int16_t rest = MergePathSegments(work, first + 1, last, 0);
            if (rest < 0)
                continue;
            const PageBox restBox = work.segment(rest).box;
            const PageBox paren = positionBox(work, first);
            // The pieces after the parenthesis are joined without it only if they are under half a
            // character in both directions and lie wholly or partly below its middle. A poor
            // reading of them is then replaced by 。, while a good one stands.
            if (2.0f * static_cast<float>(boxWidth(restBox)) < work.charSize
                && 2.0f * static_cast<float>(boxHeight(restBox)) < work.charSize && restBox.bottom < boxMiddle(paren)) {
                const uint16_t stop = firstDistance(work, rest) > 2000 ? storedCode(0x8142) : 0;
                ReplacePathRange(work, first + 1, last, stop);
            }
            i = first + 1;
            continue;
        }
        ReplacePathRange(work, first, last, 0);
        // The path has become shorter, so the walk resumes from the joined cell and goes on to the
        // one after it.
        i = first;
    }
}

// Joins a tall narrow cell to the closer of its neighbours when their heights agree within 4 and
// the gap is under 5. Brackets are left out because they have the same tall narrow outline; keys 1
// and 3 use the turned bracket codes, with their roles swapped.
void MergeNarrowPieceWithKanji(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    const uint16_t opening = key == 1 ? storedCode(0x81DC) : key == 3 ? storedCode(0x81DD) : '(';
    const uint16_t closing = key == 1 ? storedCode(0x81DD) : key == 3 ? storedCode(0x81DC) : ')';
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const PageBox box = positionBox(work, i);
        const uint16_t code = positionCode(work, i);
        if (3.0f * static_cast<float>(boxHeight(box)) < 2.0f * work.charSize || 2 * boxWidth(box) >= boxHeight(box)
            || code == opening || code == closing)
            continue;
        int32_t chosen = -1;
        int32_t best = 5;
        const uint16_t prev = positionCode(work, i - 1);
        if (i > 0 && naturalCode(prev) >= 0x8395 && isDoubleByte(prev)) {
            const PageBox p = positionBox(work, i - 1);
            if (std::abs(boxHeight(p) - boxHeight(box)) <= 4 && box.left - p.right < best) {
                chosen = i - 1;
                best = box.left - p.right;
            }
            const uint16_t next = positionCode(work, i + 1);
            if (onPath(work, i + 1) && next >= 256) {
                const PageBox n = positionBox(work, i + 1);
                // The right neighbour wins only with a strictly smaller gap: 3 on the left and 2
                // on the right choose the right, equal gaps stay with the left.
                if (std::abs(boxHeight(n) - boxHeight(box)) <= 4 && n.left - box.right < best)
                    chosen = i + 1;
            }
        }
        if (chosen < 0)
            continue;
        const PageBox all = unionBox(box, positionBox(work, chosen));
        // The pair must be nearly square, with a whole-number percentage from 81 to 119: at height
        // 40 a width of 47 gives 117 and joins, while 48 gives 120 and does not.
        if (std::abs(100 - 100 * boxWidth(all) / boxHeight(all)) < 20)
            ReplacePathRange(work, std::min(i, chosen), std::max(i, chosen), 0);
    }
}

// Applies only to lines of up to four cells with a kanji width of at least 60. Starting from a
// cell under two thirds of that width, it gathers cells to the right while they fit one kanji, and
// requires a wide code among those it met.
void MergeShortLineLargeCells(JapaneseLineWork& work)
{
    const int32_t kw = work.kanjiWidth;
    if (positionCount(work) > 4 || kw < 60)
        return;
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const PageBox box = positionBox(work, i);
        if (3 * boxWidth(box) >= 2 * kw)
            continue;
        int32_t last = i;
        bool wideCode = positionCode(work, i) >= 256;
        while (onPath(work, last + 1) && positionBox(work, last + 1).right - box.left + 1 <= kw) {
            ++last;
            wideCode = wideCode || positionCode(work, last) >= 256;
        }
        // A final cell wider than two thirds of a kanji is taken as a character of its own and
        // dropped from the group.
        if (last > i && 3 * boxWidth(positionBox(work, last)) > 2 * kw)
            --last;
        if (last == i || !wideCode)
            continue;
        PageBox all = box;
        for (int32_t k = i + 1; k <= last; ++k)
            all = unionBox(all, positionBox(work, k));
        // A group no taller than three quarters of a kanji is left apart: at kanji height 60, 45
        // is refused and 46 passes.
        if (4 * boxHeight(all) <= 3 * work.kanjiHeight)
            continue;
        const int16_t joined = MergePathSegments(work, i, last, 0);
        if (joined >= 0)
            ReplacePathRange(work, i, last, firstCodeOf(work.segment(joined).candidates));
    }
}

void SplitKanjiAmidLatin(JapaneseLineWork& work)
{
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const uint16_t prev = positionCode(work, i - 1);
        const uint16_t next = positionCode(work, i + 1);
        // Only a wide reading built from several boxes between two single-byte codes is cut up. At
        // the ends of the line the neighbour lookups use positions off the path, so positionCode
        // must accept those.
        if (positionBoxes(work, i) > 1 && positionCode(work, i) >= 256 && prev < 256 && next < 256)
            i += SplitPathPosition(work, i, 0, 0) != 0 ? positionBoxes(work, i) - 1 : 0;
    }
}

void MergeSingleCharacterLine(JapaneseLineWork& work)
{
    const PageBox lineBox = work.line->box;
    if (positionCount(work) < 2 || 12 * boxHeight(lineBox) < 10 * boxWidth(lineBox))
        return;
    PageBox all = positionBox(work, 0);
    for (int32_t k = 1; k < positionCount(work); ++k)
        all = unionBox(all, positionBox(work, k));
    // The cells' own union is tested as well as the line box, since the two can differ; both may
    // be at most 1.2 times as wide as tall.
    if (12 * boxHeight(all) >= 10 * boxWidth(all))
        ReplacePathRange(work, 0, positionCount(work) - 1, 0);
}
