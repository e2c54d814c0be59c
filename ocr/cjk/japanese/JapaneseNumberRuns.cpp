// The numbers of addresses and phone numbers in a horizontal line turned a quarter: after a postal
// mark, a phone word or inside brackets the digits lie on their side, and the first cut splits or
// joins them unevenly; the stretch is cut into single boxes, rechecked as numerals and regrouped at
// the digits' pitch.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr uint16_t kOne = storedCode(0x88EA); // 一

// Each mode first cuts the stretch into single boxes. Single stops there, Postal goes on to the
// pitch regrouping, and Brackets and Phone join pieces before that regrouping.
enum class RepairMode : uint8_t { Brackets = 1, Single = 2, Postal = 3, Phone = 4 };

bool isNumeral(uint16_t code)
{
    return IsKanjiNumeralLookalike(code) != 0;
}

// The list holds natural codes and the loop converts them with storedCode, so a caller must not
// convert them first.
bool isAnyOf(uint16_t code, std::initializer_list<uint16_t> naturalCodes)
{
    for (const uint16_t natural : naturalCodes)
        if (code == storedCode(natural))
            return true;
    return false;
}

bool isPostalMark(uint16_t code)
{
    return isAnyOf(code, {0x81A7, 0x8841});
}

bool isDash(uint16_t code)
{
    return code == '-' || code == kOne;
}

// The path holds segment indexes and p is not checked, so p must lie on the path.
int32_t firstBoxAt(const JapaneseLineWork& work, int32_t p)
{
    return work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
}

// Whether the boxes of the position stand apart anywhere.
bool hasInnerGap(const JapaneseLineWork& work, int32_t p)
{
    const int32_t first = firstBoxAt(work, p);
    // gaps[j] is the space between box j and box j + 1, so the loop stops before the last box,
    // whose gap leads to the next position. One box has no inner gap and answers false.
    for (int32_t j = first; j < first + positionBoxes(work, p) - 1; ++j)
        if (work.gaps[static_cast<size_t>(j)] > 0)
            return true;
    return false;
}

// Cuts the stretch into single boxes rechecked as numerals, keeping what already reads as a place
// name, a numeral or a digit; answers the stretch's new last position.
int32_t splitStretch(JapaneseLineWork& work, int32_t first, int32_t last)
{
    for (int32_t p = first; p <= last; ++p) {
        const uint16_t code = positionCode(work, p);
        if (isNumeral(code) || code == 'X' || code == 'x' || isAnyOf(code, {0x8E73, 0x938C, 0x8B9E, 0x81A7, 0x91E4}))
            continue;
        const bool digitLike = (code >= '0' && code <= '9') || code == 'I' || code == 'l';
        const int32_t boxes = positionBoxes(work, p);
        if (digitLike && (boxes == 1 || !hasInnerGap(work, p)))
            continue;
        // One box cannot be cut further, so the cell is just rechecked and the number of positions
        // stays as it is.
        if (boxes == 1) {
            RecheckTallCellAsNumeral(work, work.chosenPath[static_cast<size_t>(p)]);
            continue;
        }
        // 0 means the position stayed whole, so neither p nor last may move.
        if (SplitPathPosition(work, p, 0xFFFF, 0) == 0)
            continue;
        for (int32_t q = p; q < p + boxes; ++q)
            RecheckTallCellAsNumeral(work, work.chosenPath[static_cast<size_t>(q)]);
        // The position has become one per box, so p jumps to the last of them and last moves
        // along. With 3 boxes at p = 4 and last = 6, positions 4 to 6 are rechecked, p becomes 6
        // and last 8.
        p += boxes - 1;
        last += boxes - 1;
    }
    return last;
}

bool touching(const JapaneseLineWork& work, int32_t p)
{
    // Edges are inclusive, hence the 1: a right edge at 20 touches a left edge at 21 but not at
    // 22, and overlapping boxes touch too. Position p + 1 must exist.
    return positionBox(work, p).right + 1 >= positionBox(work, p + 1).left;
}

// Joins p and p + 1 keeping the classifier's reading, rechecked as a numeral when asked.
bool joinPair(JapaneseLineWork& work, int32_t p, bool recheck)
{
    // On a negative answer the pair counts as not joined, and the caller must not shorten its
    // stretch.
    if (ReplacePathRange(work, p, p + 1, 0) < 0)
        return false;
    if (recheck)
        RecheckTallCellAsNumeral(work, work.chosenPath[static_cast<size_t>(p)]);
    return true;
}

// Joins every touching pair of first..last; answers the new last position.
int32_t joinTouching(JapaneseLineWork& work, int32_t first, int32_t last, bool recheck)
{
    // After a join p stays, so the merged cell is tested against its new right neighbour: three
    // touching cells at 2 to 4 shrink last from 4 to 2. A failed join moves p on, which keeps the
    // loop finite.
    for (int32_t p = first; p < last;)
        if (touching(work, p) && joinPair(work, p, recheck))
            --last;
        else
            ++p;
    return last;
}

// The bracket stretch of rotation 1 whose first two cells are the brackets' halves, and its tiny
// fragments, joined to their neighbours.
int32_t joinBracketFragments(JapaneseLineWork& work, int32_t first, int32_t last)
{
    const uint16_t opening = storedCode(0x81DC);
    const uint16_t closing = storedCode(0x81DD);
    if (work.rotation == 1 && first < last) {
        const uint16_t a = positionCode(work, first);
        const uint16_t b = positionCode(work, first + 1);
        const PageBox pa = positionBox(work, first);
        const PageBox pb = positionBox(work, first + 1);
        const int32_t span = pb.right - pa.left + 1;
        const bool oneHalf = a == opening || a == closing || b == opening || b == closing;
        // An opening and a closing reading side by side are joined whatever their gap. With just
        // one bracket reading the cells must touch and together be narrower than two thirds of the
        // taller one: at height 30 a span of 19 passes (285 < 300) and 20 does not.
        if (((a == opening && b == closing)
                || (oneHalf && touching(work, first) && 15 * span < 10 * std::max(boxHeight(pa), boxHeight(pb))))
            && joinPair(work, first, true))
            --last;
    }
    for (int32_t p = first; p < last;) {
        const PageBox box = positionBox(work, p);
        // A speck under 6 by 6 pixels is joined to the cell on its right if that starts at most 3
        // pixels further on. The joined cell is measured again, as p stays in place.
        if (boxWidth(box) < 6 && boxHeight(box) < 6 && positionBox(work, p + 1).left - box.right <= 3
            && joinPair(work, p, true))
            --last;
        else
            ++p;
    }
    return last;
}

// The mean width of the stretch's upright numerals; the wide ハ 八 五 count only when no other
// does. 0 when none qualifies.
int32_t numberPitch(const JapaneseLineWork& work, int32_t first, int32_t last)
{
    int32_t sums[2] = {0, 0};
    int32_t counts[2] = {0, 0};
    for (int32_t p = first; p <= last; ++p) {
        const uint16_t code = positionCode(work, p);
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        const int32_t h = boxHeight(box);
        // Leaves out flat shapes, cells too wide for an upright digit and cells lower than two
        // thirds of the character size. At height 34 a width of 19 counts (323 < 340) but 20 does
        // not.
        if (!isNumeral(code) || isAnyOf(code, {0x8E4F, 0x836A, 0x88EA, 0x93F1}) || 17 * w >= 10 * h
            || 3 * h < 2 * static_cast<int32_t>(work.charSize))
            continue;
        const int k = isAnyOf(code, {0x836E, 0x94AA, 0x8CDC}) ? 1 : 0;
        sums[k] += w;
        ++counts[k];
    }
    const int k = counts[0] > 0 ? 0 : 1;
    return counts[k] > 0 ? sums[k] / counts[k] : 0;
}

// Regroups the stretch's cells at the digits' pitch.
void regroupAtPitch(JapaneseLineWork& work, int32_t first, int32_t last)
{
    const int32_t pitch = numberPitch(work, first, last);
    if (pitch < 1)
        return;
    // The pitch is also left in the line's work for others to read, capped to what 16 signed bits
    // hold. Without a pitch the field keeps its former value.
    work.digitPitch = static_cast<int16_t>(std::min(pitch, 0x7FFF));
    const auto size = static_cast<int32_t>(work.charSize);
    for (int32_t p = first + 1; p <= last; ++p) {
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        // Dashes, cells no taller than half a character and cells within 3 pixels of the pitch
        // stay as they are.
        if (isDash(positionCode(work, p)) || 2 * boxHeight(box) <= size || std::abs(w - pitch) < 4)
            continue;
        const int32_t previousLeft = positionBox(work, p - 1).left;
        if (w < pitch) {
            // A narrow cell is taken as the rest of the previous digit when both together are
            // about one pitch wide. With pitch 20, previous left 100 and this right edge 118, the
            // pair is 19 wide, 1 off, and is joined. Stepping p back lets the loop go on with the
            // cell after the pair.
            if (std::abs(box.right - pitch - previousLeft + 1) <= 3 && ReplacePathRange(work, p - 1, p, 0) >= 0) {
                --p;
                --last;
            }
        } else if (positionBoxes(work, p) > 1) {
            // In a cell wider than the pitch the first box may belong to the previous digit. If
            // the previous cell would reach the pitch with that box, the boundary is moved behind
            // it; the number of positions does not change, so last stays.
            const int32_t firstRight = work.segment(firstBoxAt(work, p)).box.right;
            if (std::abs(firstRight - pitch - previousLeft + 1) <= 3)
                MoveBoxBoundary(work, p - 1, firstBoxAt(work, p) + 1);
        }
    }
}

bool holdsNumeral(const JapaneseLineWork& work, int32_t first, int32_t last)
{
    for (int32_t p = first; p <= last; ++p)
        if (isNumeral(positionCode(work, p)))
            return true;
    return false;
}

// Repairs the stretch first..last; answers how many positions it added (negative: removed).
int32_t repairStretch(JapaneseLineWork& work, int32_t first, int32_t last, RepairMode mode)
{
    if (first > last)
        return 0;
    // Counting the whole path before and after covers splits, joins and regrouping in one
    // difference, which the caller adds to its own index.
    const int32_t before = positionCount(work);
    last = splitStretch(work, first, last);
    if (mode == RepairMode::Brackets || mode == RepairMode::Phone) {
        int32_t numeral = -1;
        // 一 is passed over here because it may just as well be a dash and so proves no numeral.
        for (int32_t p = first; p <= last && numeral < 0; ++p)
            if (isNumeral(positionCode(work, p)) && positionCode(work, p) != kOne)
                numeral = p;
        if (numeral < 0) {
            // The bracket behind a phone number takes part in the joining, since a part of it may
            // have been cut off into the stretch. last then steps back by one, so that the
            // regrouping leaves the bracket's position out.
            const bool withBracket = mode == RepairMode::Phone && onPath(work, last + 1);
            last = joinTouching(work, first, withBracket ? last + 1 : last, false);
            last -= withBracket ? 1 : 0;
        } else if (mode == RepairMode::Phone) {
            last = joinTouching(work, first, numeral, false);
        } else {
            last = joinBracketFragments(work, first, last);
        }
    }
    if (mode != RepairMode::Single && first <= last)
        regroupAtPitch(work, first, last);
    return positionCount(work) - before;
}

} // namespace

void RepairTurnedNumberRuns(JapaneseLineWork& work)
{
    if (!work.turned() || positionCount(work) < 5)
        return;
    const PageBox line = work.line->box;
    const int32_t third = boxWidth(line) / 3;
    auto inZone = [&](PageBox box) {
        // Limits the walk to two thirds of the line, at the left for rotation 1 and at the right
        // otherwise. For a line from 0 to 299, rotation 1 takes boxes whose right edge is below
        // 200, the other those whose left edge is above 99.
        return work.rotation == 1 ? box.left >= line.left && box.right < line.left + 2 * third
                                  : box.right <= line.right && box.left > line.right - 2 * third;
    };
    // The walk runs from left to right in both rotations, so the codes swap: opening is the
    // bracket met first.
    const uint16_t opening = work.rotation == 1 ? storedCode(0x81DC) : storedCode(0x81DD);
    const uint16_t closing = work.rotation == 1 ? storedCode(0x81DD) : storedCode(0x81DC);
    auto numeralOrOne = [&](int32_t p, bool markCounts) {
        const uint16_t code = positionCode(work, p);
        return isNumeral(code) || code == '1' || code == 'l' || (markCounts && isPostalMark(code));
    };
    // Positions of the marks still waiting for the end of their number; -1 means none is pending.
    int32_t bracket = -1;
    int32_t phone = -1;
    int32_t postal = -1;
    int32_t postalReach = 0;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const PageBox box = positionBox(work, p);
        if (!inZone(box))
            continue;
        const uint16_t code = positionCode(work, p);
        // These readings cancel an open bracket, but the cell still goes through the branches
        // below.
        if (code == 'T' || isAnyOf(code, {0x955C, 0x938C, 0x8B9E, 0x92BC, 0x92CA, 0x8DE3, 0x91E3, 0x91E4}))
            bracket = -1;
        const bool far = p > 0 && box.left - positionBox(work, p - 1).right >= postalReach;
        if (isPostalMark(code)) {
            postal = p;
            postalReach = boxWidth(box) / 2 + 1;
        } else if (code == storedCode(0x9862)) {
            phone = p;
        } else if (postal >= 0 && (far || code == storedCode(0x9364))) {
            // A numeral standing apart or the cell right behind the mark does not end the postal
            // number; 電 ends it unless it follows the mark directly.
            const bool goesOn = (code != storedCode(0x9364) && isNumeral(code)) || p == postal + 1;
            if (goesOn)
                continue;
            bool wideDigit = false;
            // One plain digit from 2 to 9, except 8, that is wider than tall keeps the whole
            // stretch from being repaired.
            for (int32_t q = postal + 1; q < p; ++q) {
                const uint16_t c = positionCode(work, q);
                const PageBox b = positionBox(work, q);
                wideDigit = wideDigit || (c >= '2' && c <= '9' && c != '8' && boxWidth(b) > boxHeight(b));
            }
            // Adding the change keeps p on the cell that ended the number: if 3 cells become 7, p
            // moves on by 4.
            if (p - postal - 1 > 1 && !wideDigit)
                p += repairStretch(work, postal + 1, p - 1, RepairMode::Postal);
            postal = -1;
        } else if (code == opening) {
            bracket = p;
            if (phone >= 0) {
                // A colon after the phone word is skipped. When the bracket follows at once, the
                // stretch is empty and holdsNumeral answers false.
                const int32_t first = positionCode(work, phone + 1) == ':' ? phone + 2 : phone + 1;
                if (holdsNumeral(work, first, p - 1))
                    p += repairStretch(work, first, p - 1, RepairMode::Phone);
                // The repair may have shifted the bracket, so its position is stored again from
                // the corrected p.
                bracket = p;
                phone = -1;
            } else if (postal >= 0) {
                if (p - postal - 1 >= 2)
                    p += repairStretch(work, postal + 1, p - 1, RepairMode::Postal);
                bracket = p;
                postal = -1;
            }
        } else if ((code == closing || code == 'V' || code == 'v') && bracket >= 0) {
            // More than six cells between the brackets are left alone, and the open bracket is
            // forgotten either way.
            if (p - bracket - 1 <= 6)
                p += repairStretch(work, bracket + 1, p - 1, RepairMode::Brackets);
            bracket = -1;
        } else if (positionBoxes(work, p) > 1 && !isNumeral(code)
            && !isAnyOf(code, {0x81A7, 0x94D4, 0x8DC0, 0x8BC7, 0x8BCA}) && 2 * boxHeight(box) >= boxWidth(box) && p > 0
            && onPath(work, p + 1)) {
            // A postal mark counts as a neighbour just on the side where it precedes the number,
            // which is the left for rotation 1 and the right otherwise.
            const bool one = work.rotation == 1;
            const bool before = numeralOrOne(p - 1, one);
            const bool after = numeralOrOne(p + 1, !one);
            auto strong = [&](int32_t q, bool markCounts) {
                return isNumeral(positionCode(work, q)) || (markCounts && isPostalMark(positionCode(work, q)));
            };
            // 1 and l are weak evidence, so two of them around the cell are not enough: one side
            // must hold a numeral or the postal mark.
            if (before && after && (strong(p - 1, one) || strong(p + 1, !one)))
                p += repairStretch(work, p, p, RepairMode::Single);
        }
    }
}
