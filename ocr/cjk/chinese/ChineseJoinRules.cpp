/*
 * Walks the chosen path for pieces too narrow or too small to be a whole character, and merges
 * them with neighbours when shape, distance or reading supports it. Each pass measures a piece,
 * picks a partner or a range of positions, and merges through MergeChosenRange and
 * ReplaceChosenRange, which refuse more than six boxes. A merge shortens the path in the middle of
 * the scan, so each loop resets its index to stay in step. The halves pass never compares the
 * merged reading with the parts; the others test what the merge reads or scores, and return at
 * once when no typical character width was measured.
 */
#include "ocr/cjk/chinese/ChineseJoinRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace {

// No partner on this side.
constexpr int32_t kNoGap = 9999;
// Squareness of a side that did not grow.
constexpr int32_t kUngrown = 1000;

bool digitOrLetter(uint16_t code)
{
    // isalnum is defined only for unsigned char values and EOF, so two-byte codes must be turned
    // away first.
    return code < 128 && std::isalnum(code) != 0;
}

// The gap to the piece at the other position when that one reads Chinese and passes the test.
template <typename Test> int32_t gapToChinese(const ChineseLineWork& work, size_t position, size_t other, Test test)
{
    if (other >= work.chosenPath.size() || !IsChineseReading(ChineseCodeAt(work, other)))
        return kNoGap;
    const ChinesePiece here = ChinesePieceAt(work, position);
    const ChinesePiece there = ChinesePieceAt(work, other);
    if (!test(there))
        return kNoGap;
    // ChineseGap takes the earlier piece first, so the argument order depends on the side.
    return other < position ? ChineseGap(there, here) : ChineseGap(here, there);
}

// Merges the position with its nearer Chinese neighbour when that one is within reach; with
// readsAsWell only when the merge costs no more than the neighbour alone. Answers the merged
// position, or the position.
size_t joinNearer(ChineseLineWork& work, size_t i, int32_t before, int32_t after, int32_t reach, bool readsAsWell)
{
    // Equal gaps decide nothing, which also covers having no partner on either side. With a reach
    // of 3, gaps of 2 before and 3 after join the piece before and answer i - 1.
    const bool toBefore = before <= reach && before < after;
    if (!toBefore && !(after <= reach && after < before))
        return i;
    const size_t first = toBefore ? i - 1 : i;
    if (readsAsWell) {
        // Lower scores are better, and a tie still merges. The trial leaves the path alone, so a
        // worse merge is dropped simply by returning.
        const int32_t alone = work.segment(work.chosenPath[toBefore ? i - 1 : i + 1]).score;
        const int32_t merged = MergeChosenRange(work, first, first + 1, 0);
        if (merged < 0 || work.segment(merged).score > alone)
            return i;
    }
    return ReplaceChosenRange(work, first, first + 1, 0) >= 0 ? first : i;
}

int32_t boxesOfPositions(const ChineseLineWork& work, size_t first, size_t last)
{
    return work.segments.lastBoxOf(work.chosenPath[last]) - work.segments.firstBoxOf(work.chosenPath[first]) + 1;
}

// Merges first..last and keeps the merge when it reads one of the codes.
bool mergeWhenReading(ChineseLineWork& work, size_t first, size_t last, std::initializer_list<uint16_t> natural)
{
    // The trial does not change the path, so a failed match needs no undoing.
    const int32_t index = MergeChosenRange(work, first, last, 0);
    if (index < 0 || work.segment(index).candidates.count == 0
        || !IsOneOfChineseCodes(work.segment(index).candidates.codes[0], natural))
        return false;
    return ReplaceChosenRange(work, first, last, 0) >= 0;
}

// The stroke run from position start: where it ends and whether what closes it allows a merge.
struct StrokeRun {
    // Inclusive; equal to the start position when there is no run.
    size_t last;
    // False only when the run is ended by a piece that does not read as Chinese.
    bool closes;
};

StrokeRun strokeRunFrom(const ChineseLineWork& work, size_t start)
{
    const size_t count = work.chosenPath.size();
    // The run stops before the first tall piece that is at least half as wide as high, or before a
    // tall last piece; otherwise it reaches the line's end. With a typical height of 30, a 12 x 24
    // piece closes the run, while an 8 x 24 one continues it unless it is the last.
    auto tall = [&](const ChinesePiece& p) { return 3 * p.height > 2 * work.cjkHeight; };
    for (size_t j = start + 1; j < count; ++j) {
        const ChinesePiece p = ChinesePieceAt(work, j);
        const bool closer = 2 * p.width >= p.height && tall(p);
        if (closer || (j + 1 == count && tall(p)))
            return {j - 1, IsChineseReading(p.code)};
        if (j + 1 == count)
            return {j, true};
    }
    return {start, true};
}

bool isBracket(uint16_t code)
{
    return code == '(' || code == ')' || code == '[' || code == ']'
        || IsOneOfChineseCodes(code, {0xA175, 0xA176, 0xA179, 0xA17A, 0xA1B8, 0xA1B9, 0xA1BA, 0xA1BB});
}

// The run start..last read as one character; answers the position after what it left.
size_t joinStrokeRun(ChineseLineWork& work, size_t start, size_t last)
{
    const ChinesePiece end = ChinesePieceAt(work, last);
    // Brackets are as thin as strokes and must not be taken for one. From a thin last piece the
    // range grows backwards to about one character width, and it may pass start into earlier
    // positions.
    if (3 * end.width < end.height && !isBracket(end.code)) {
        size_t first = last;
        while (first > 0) {
            const ChinesePiece p = ChinesePieceAt(work, first - 1);
            const int32_t width = end.box.right - p.box.left + 1;
            if (width > work.cjkWidth) {
                // The piece that crosses the limit is still taken when it is at most half a
                // typical width, and nothing beyond it. At a typical width of 40, a span of 45 is
                // accepted if that piece is 18 wide.
                if (2 * p.width <= work.cjkWidth)
                    --first;
                break;
            }
            --first;
        }
        // Each position holds at least one box, so more than six positions could not fit one
        // segment.
        if (last - first < 6
            && mergeWhenReading(work, first, last,
                work.gbCodes ? std::initializer_list<uint16_t> {0xDBDA, 0xD6DD, 0xD6DE}
                             : std::initializer_list<uint16_t> {0xA660, 0xAC77, 0xA67B}))
            return first + 1;
        return last + 1;
    }
    const ChinesePiece head = ChinesePieceAt(work, start);
    // The other shape is a high stroke between two low ones: the run is just two pieces, the
    // second under two thirds of the first's height, and the piece before start is about as high
    // as the second. This reads start - 1, so start must be at least 1.
    if (last == start + 1 && 3 * end.height < 2 * head.height
        && std::abs(ChinesePieceAt(work, start - 1).height - end.height) <= 4
        && mergeWhenReading(work, start - 1, last, {static_cast<uint16_t>(work.gbCodes ? 0xD0A1 : 0xA470)}))
        return start;
    return last + 1;
}

// A group grown from position i towards one side while it stays narrower than 1.2 x its height.
struct Group {
    size_t first;
    size_t last;
    int32_t squareness;
};

Group growGroup(const ChineseLineWork& work, size_t i, bool leftwards)
{
    Group group {i, i, kUngrown};
    for (;;) {
        // At position 0 this wraps, but the test below breaks before the value is used.
        const size_t first = leftwards ? group.first - 1 : group.first;
        const size_t last = leftwards ? group.last : group.last + 1;
        if ((leftwards && group.first == 0) || last >= work.chosenPath.size()
            || boxesOfPositions(work, first, last) > kMaxSegmentBoxes)
            break;
        const PageBox box = ChinesePositionsBox(work, first, last);
        if (10 * box.width() >= 12 * ChineseBoxHeight(box))
            break;
        group.first = first;
        group.last = last;
    }
    if (group.first != group.last) {
        const PageBox box = ChinesePositionsBox(work, group.first, group.last);
        // How far the width is from the height, in percent: 27 x 30 gives 10. Growth stops short
        // of 1.2, so a grown side gets at most 100 and beats kUngrown.
        group.squareness = std::abs(100 * box.width() / ChineseBoxHeight(box) - 100);
    }
    return group;
}

bool skippedOnTurnedLine(const ChineseLineWork& work, uint16_t code)
{
    // These readings can have narrow boxes on a turned line and still be whole, so they start no
    // group, though a neighbour's group may take them in. The last code is converted because
    // readings are in stored form.
    return work.turned()
        && (code == '-' || IsChineseNumeralCode(code, work.gbCodes) != 0
            || code == storedCode(work.gbCodes ? 0xA6E1 : 0xA160));
}

// The group's merge when it reads better than its parts.
bool groupReadsBetter(ChineseLineWork& work, const Group& group)
{
    int32_t sum = 0;
    int32_t summed = 0;
    for (size_t k = group.first; k <= group.last; ++k) {
        const ChinesePiece p = ChinesePieceAt(work, k);
        // Left out of both the sum and the count, so a thin 1 or l neither helps nor hinders the
        // merge.
        if (p.code == '1' || p.code == 'l')
            continue;
        sum += work.segment(work.chosenPath[k]).score;
        // A narrow piece that is no letter or digit is charged for its shape: 10 x 30 adds 900.
        if (!digitOrLetter(p.code) && 13 * p.width < 10 * p.height)
            sum += p.height * 300 / p.width;
        ++summed;
    }
    const int32_t index = MergeChosenRange(work, group.first, group.last, 0);
    if (index < 0 || summed == 0)
        return false;
    const SegmentRecord& merged = work.segment(index);
    const int32_t w = merged.box.width();
    const int32_t h = ChineseBoxHeight(merged.box);
    const uint16_t code = merged.candidates.count > 0 ? merged.candidates.codes[0] : uint16_t {0};
    int32_t penalty = 0;
    if (!digitOrLetter(code)) {
        // The merged piece is charged likewise when higher than one and a half times its width, or
        // when wider than 1.2 typical characters.
        if (15 * w < 10 * h)
            penalty = h * 300 / w;
        else if (work.cjkWidth > 0 && 12 * work.cjkWidth < 10 * w)
            penalty = w * 300 / h;
    }
    // The merge must cost less than the average counted piece. Two 10 x 30 Chinese pieces scoring
    // 1200 and 1500 sum to 4500 with their charges; an uncharged merge wins at 2000 (4000) but not
    // at 2300 (4600).
    return (penalty + merged.score) * summed < sum;
}

} // namespace

void JoinChineseHalves(ChineseLineWork& work)
{
    const bool turnedHorizontal = work.direction == 0 && work.rotation == 1;
    auto excluded = [&](uint16_t code) {
        if (turnedHorizontal)
            return IsOneOfChineseCodes(code,
                {static_cast<uint16_t>(work.gbCodes ? 0xA1D0 : 0xA15F),
                    static_cast<uint16_t>(work.gbCodes ? 0xA6E1 : 0xA160)});
        return code == '(' || code == ')' || (work.gbCodes && IsOneOfChineseCodes(code, {0xA1B6, 0xA1B7}));
    };
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (excluded(p.code) || 3.0f * static_cast<float>(p.height) < 2.0f * work.charSize || 2 * p.width >= p.height)
            continue;
        const bool chineseBefore = i > 0 && IsChineseReading(ChineseCodeAt(work, i - 1));
        if (!chineseBefore && !IsChineseReading(ChineseCodeAt(work, i + 1)))
            continue;
        auto sameHeight = [&](const ChinesePiece& other) { return std::abs(other.height - p.height) <= 4; };
        const int32_t before = i > 0 ? gapToChinese(work, i, i - 1, sameHeight) : kNoGap;
        const int32_t after = gapToChinese(work, i, i + 1, sameHeight);
        const int32_t gap = std::min(before, after);
        if (gap > 4 || before == after)
            continue;
        const size_t partner = before < after ? i - 1 : i + 1;
        const PageBox both = ChineseUnion(p.box, ChinesePieceAt(work, partner).box);
        // A union of one row has no proportion to judge.
        if (both.top == both.bottom)
            continue;
        // Joins when within 20 percent of square: 28 wide over 30 gives 93, which is 7 off.
        // joinNearer gets the same gaps and so picks the same partner.
        if (std::abs(100 * both.width() / (both.top - both.bottom) - 100) <= 20)
            i = joinNearer(work, i, before, after, 4, false);
    }
}

void JoinStrokeRuns(ChineseLineWork& work)
{
    if (work.cjkWidth == 0)
        return;
    // Starts at 1 because joinStrokeRun looks at the piece before the run.
    for (size_t i = 1; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (2 * p.width >= p.height || p.code == ':' || 2 * p.height <= work.cjkHeight)
            continue;
        const StrokeRun run = strokeRunFrom(work, i);
        if (run.last == i || !run.closes)
            continue;
        // The answer is the next position to examine, so one is taken off for the loop's
        // increment. It is at least 1 and cannot wrap.
        i = joinStrokeRun(work, i, run.last) - 1;
    }
}

void JoinSmallSpecks(ChineseLineWork& work)
{
    if (work.cjkWidth == 0)
        return;
    auto any = [](const ChinesePiece&) { return true; };
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        // With typical characters of 40 x 40 the second test admits up to 11 x 11; the first still
        // catches specks up to 4 x 4 where characters are tiny.
        const bool speck = (p.width <= 4 && p.height < 5)
            || (10 * p.width < 3 * work.cjkWidth && 10 * p.height < 3 * work.cjkHeight);
        if (!speck)
            continue;
        const int32_t before = i > 0 ? gapToChinese(work, i, i - 1, any) : kNoGap;
        // A mark beside a character (a full stop close to it) is no speck of it: the join must read
        // at least as well as the character alone.
        i = joinNearer(work, i, before, gapToChinese(work, i, i + 1, any), 3, true);
    }
}

void GroupNarrowPieces(ChineseLineWork& work)
{
    // Growing towards a square makes sense only when typical characters are nearly square: 30 x 40
    // stops here (360 < 400), 36 x 40 goes on (432).
    if (work.cjkWidth == 0 || 12 * work.cjkWidth < 10 * work.cjkHeight || 12 * work.cjkHeight < 10 * work.cjkWidth)
        return;
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (skippedOnTurnedLine(work, p.code) || 12 * p.width >= 10 * p.height)
            continue;
        const bool nearBefore = i > 0 && ChineseGap(ChinesePieceAt(work, i - 1), p) <= 4;
        const bool nearAfter = i + 1 < work.chosenPath.size() && ChineseGap(p, ChinesePieceAt(work, i + 1)) <= 3;
        if (p.width <= 4 && p.height <= 4 && !nearBefore && !nearAfter)
            continue;
        // A one-byte reading with a good score starts no group, but it can still be drawn into one
        // grown from another piece.
        if (IsSingleByteReading(p.code) && work.segment(work.chosenPath[i]).score < 2000)
            continue;
        const Group left = growGroup(work, i, true);
        const Group right = growGroup(work, i, false);
        // Either neither side grew or neither is squarer, so there is nothing to choose by.
        if (left.squareness == right.squareness)
            continue;
        const Group& group = left.squareness < right.squareness ? left : right;
        // A leftward group begins before i, so the index moves back to the merged position and the
        // scan goes on after it.
        if (groupReadsBetter(work, group) && ReplaceChosenRange(work, group.first, group.last, 0) >= 0)
            i = group.first;
    }
}
