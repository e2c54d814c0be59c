/*
 * Works out where the characters of a text line sit and uses that to correct what was read.
 * Histograms of the cells' upper and lower box edges give four levels, top, x-height, baseline and
 * descender, with y counting upwards, and each cell's box is then compared with them to get its
 * position flags. Clearly read cells take their flags from their class instead and serve as
 * references that shift the levels for their neighbours. The flags finally decide whether a lower
 * candidate may replace the first one. UpdateLineGeometry runs the steps in their needed order:
 * character size, levels, flags, check.
 */
#include "ocr/alpha/common/LineGeometry.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/EdgeHistogram.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A cell without candidates yields kNoClass, so callers can look it up in the tables without
// testing the count first.
uint16_t firstClass(const LineNode* n)
{
    return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
}

// A class beyond the end of the table has no shape bits, so every test on its shape fails.
uint16_t shapeOf(const ClassTables& tables, uint16_t cls)
{
    return cls < tables.shapes.size() ? tables.shapes[cls] : uint16_t {0};
}

bool member(const std::vector<uint8_t>& table, uint16_t cls)
{
    return cls < table.size() && table[cls] != 0;
}

// 12 x first < 10 x second, in the given ratio: the first candidate is clearly the best.
bool clearlyBest(const LineNode* n, int32_t ratio)
{
    // One candidate alone is not clearly best, since there is no second distance to compare with.
    // With ratio 14 and a first distance of 1000, the second must be above 1400.
    return n->result.count >= 2 && ratio * n->result.distances[0] < 10 * n->result.distances[1];
}

// Takes the fullest row of upper edges as one of the two upper levels and searches the other side
// of it for the second. When no second peak is found, top and xHeight stay equal, which the rest
// of the code reads as "only one level known".
void topLevels(const EdgeHistogram& t, int32_t h, LineLevels& levels)
{
    const int32_t p = t.peak;
    const int32_t thr = t.peakCount / 4 + 1;
    const int32_t v = t.lo + p;
    const int32_t top = t.rows() - 1;
    // A peak less than a quarter of the height below the highest row is the top line, otherwise it
    // is the x-height line. With h = 40 and highest row 30, a peak at row 24 gives 24 < 40 and is
    // the top; one at row 18 gives 48 and is the x-height.
    if (4 * (top - p) < h) {
        levels.top = static_cast<int16_t>(v);
        levels.xHeight = levels.top;
        // The search skips an eighth of the height so that the peak's own slope is not taken for a
        // second level, then goes on down to a nearly empty row that separates the two.
        int32_t r = p - h / 8;
        while (r >= 1 && !(t.at(r - 1) <= t.n / 10 && t.at(r) <= thr))
            --r;
        if (r < 1)
            return;
        const int32_t row = t.largest(0, r - 1, true);
        // A peak holding less than a twentieth of all edges is too weak to be a level of its own.
        if (row >= 0 && t.at(row) != 0 && t.at(row) >= t.n / 20)
            levels.xHeight = static_cast<int16_t>(t.lo + row);
        return;
    }
    levels.xHeight = static_cast<int16_t>(v);
    levels.top = levels.xHeight;
    // Upwards the walk also ends about halfway to the highest row, even without a gap. With p =
    // 18, top = 30 and h = 40 it starts at row 24 and stops at row 26 at the latest.
    int32_t r = p + h / 8 + 1;
    while (r <= top && 2 * (r - p - 1) <= top - p && !(t.at(r) <= t.n / 10 && t.at(r - 1) <= thr))
        ++r;
    if (r > top)
        return;
    const int32_t row = t.largest(r, top, true);
    if (row >= 0 && t.at(row) != 0 && t.at(row) >= t.n / 20)
        levels.top = static_cast<int16_t>(t.lo + row);
}

// The counterpart for lower edges: baseline and descender stay equal when only one level is found.
void bottomLevels(const EdgeHistogram& b, int32_t h, LineLevels& levels)
{
    const int32_t p = b.peak;
    const int32_t thr = b.peakCount / 4 + 1;
    const int32_t v = b.lo + p;
    // Descenders lie below the baseline, so a peak more than a quarter of the height above the
    // lowest row must be the baseline. With h = 40, row 12 is the baseline, while row 10 is taken
    // as the descender and the baseline is searched from row 17 up.
    if (4 * p > h) {
        levels.baseline = static_cast<int16_t>(v);
        levels.descender = levels.baseline;
        int32_t r = p - h / 6;
        while (r >= 1 && !(b.at(r - 1) <= b.n / 10 && b.at(r) <= thr))
            --r;
        if (r < 1)
            return;
        const int32_t row = b.largest(0, r - 1, true);
        if (row >= 0 && b.at(row) != 0)
            levels.descender = static_cast<int16_t>(b.lo + row);
        return;
    }
    levels.descender = static_cast<int16_t>(v);
    levels.baseline = levels.descender;
    int32_t r = p + h / 6 + 1;
    while (r < b.rows() && !(b.at(r) <= b.n / 8 && b.at(r - 1) <= thr))
        ++r;
    if (r >= b.rows())
        return;
    // A baseline found above the peak must hold more than a tenth of the edges, a stricter demand
    // than the one for a descender, which only needs a row that is not empty.
    const int32_t row = b.largest(r, b.rows() - 1, false);
    if (row >= 0 && b.at(row) > b.n / 10)
        levels.baseline = static_cast<int16_t>(b.lo + row);
}

// A line of x-height letters only shows one top level: when far more body letters than tall ones
// were read, the ascender line lies a third of the x-height above it.
void raiseLoneTop(const GeometryContext& g, const LineNode* textLine, LineLevels& levels)
{
    // The top is kept from before any raise, so that the second count below cannot raise an
    // already raised line further.
    const int16_t top = levels.top;
    auto count = [&](auto takes, int32_t& tall, int32_t& body) {
        tall = body = 0;
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag != 0 || !takes(c))
                continue;
            const uint16_t shape = shapeOf(g.tables, firstClass(c));
            if ((shape & kShapeCapHeight) != 0)
                ++tall;
            else if ((shape & (kShapeBodyOnly | kShapeDescending)) != 0)
                ++body;
        }
    };
    // With top 30, baseline 10 and 2 tall letters against 7 body letters, 6 < 7 holds and the top
    // moves to 30 + 20 / 3 = 36. xHeight keeps the old value, so the two levels now differ.
    auto raise = [&](int32_t tall, int32_t body) {
        if (3 * tall < body)
            levels.top = static_cast<int16_t>(top + (top - levels.baseline) / 3);
    };
    int32_t tall = 0;
    int32_t body = 0;
    // Letters that look the same in both cases are left out, because their class does not tell how
    // tall they are.
    count(
        [&](const LineNode* c) {
            return clearlyBest(c, 12) && (shapeOf(g.tables, firstClass(c)) & kShapeSameInBothCases) == 0;
        },
        tall, body);
    raise(tall, body);
    // Too few clear letters prove little, so the count is repeated over all cells with a fair
    // first distance, clearly best or not.
    if (body < 4 && tall < 3) {
        count([](const LineNode* c) { return c->result.count > 0 && c->result.distances[0] < 1700; }, tall, body);
        raise(tall, body);
    }
}

// Tells whether a neighbour may anchor the levels. Its flags must say which levels its box
// touches: a body letter, or exactly one of tall and descending. A cell whose flags came from its
// class passes whatever its distance.
bool qualifies(const LineNode* n, int32_t distanceBound)
{
    if (n->spaceFlag != 0 || n->positionWeight <= 32)
        return false;
    const auto f = static_cast<uint16_t>(n->positionFlags);
    const bool shapeKnown = (f & kPlaceBody) != 0 || (((f & kPlaceTall) != 0) != ((f & kPlaceDescending) != 0));
    return shapeKnown && (n->result.distances[0] < distanceBound || n->positionWeight == kWeightFromClass);
}

} // namespace

// Returns false only when a histogram cannot be built. A line without usable edges returns true
// with all levels at kNoLevel, so callers must not take true to mean that levels exist.
bool ComputeLineLevels(const GeometryContext& g, const LineNode* textLine, LineLevels& levels, uint16_t height)
{
    levels = {kNoLevel, kNoLevel, kNoLevel, kNoLevel};
    EdgeHistogram tops;
    EdgeHistogram bottoms;
    if (!BuildEdgeHistogram(textLine, height, true, false, tops)
        || !BuildEdgeHistogram(textLine, height, false, false, bottoms))
        return false;
    if (tops.n == 0 || bottoms.n == 0)
        return true;
    topLevels(tops, height, levels);
    bottomLevels(bottoms, height, levels);
    if (levels.top == levels.xHeight)
        raiseLoneTop(g, textLine, levels);
    return true;
}

// Compares one box with the levels, w and h being the line's character size. Small and flat marks
// are settled first and get only a height placement; larger boxes are tested as tall, descending
// or body.
int16_t PositionFlagsFromLevels(
    const GeometryContext& g, const LineBox& box, const LineLevels& levels, int32_t w, int32_t h, bool italic)
{
    const int32_t H = box.height();
    const int32_t W = box.width();
    const int32_t T = levels.top;
    const int32_t X = levels.xHeight;
    const int32_t B = levels.baseline;
    const int32_t D = levels.descender;
    const int32_t a = T - X;
    const int32_t x = X - B;
    const int32_t d = B - D;
    int32_t flags = 0;
    if ((2 * W <= w || (8 * W <= 5 * w && W < 2 * H)) && H - 1 < (h + 1) / 2)
        flags = kPlaceSmallMark;
    else if (H < h / 2)
        flags = kPlaceFlatMark;
    // The tests run from high to low to middle, and the first that holds wins. With X = 30, B = 10
    // and a distinct top line, a mark reaching row 30 is high and one ending at row 16 or below is
    // low. A mark that fits none keeps its size flag alone.
    if (flags != 0) {
        if (box.top >= (T == X ? T - h / 8 : X))
            flags |= kPlaceHigh;
        else if (box.top <= B + x / 3 || (box.bottom <= B + x / 4 && box.top <= B + x / 2))
            flags |= kPlaceLow;
        else if (H - 1 < W || 5 * W < x)
            flags |= kPlaceMiddle;
        return static_cast<int16_t>(flags);
    }
    // With T = 40, X = 30 and B = 10, a tall box needs H - 1 of at least 24 and an upper edge
    // above row 35. When only one upper level is known, seven eighths of the full height and an
    // edge near the top line are asked for instead.
    if ((H - 1 >= (a + 2) / 3 + x || (T == X && H - 1 >= 7 * (T - B) / 8))
        && (box.top > X + (a + 1) / 2 || (T == X && box.top >= T - H / 6)))
        flags |= kPlaceTall;
    // With x = 20, B = 10 and D = 1, the box must be at least 23 high and reach below row 6. Tall
    // and descending can both be set.
    if (H >= (d + 2) / 3 + x && box.bottom < (B != D ? B - d / 2 : B - h / 3))
        flags |= kPlaceDescending;
    if ((flags & (kPlaceTall | kPlaceDescending)) == 0) {
        const bool belowTop = box.top < T - (a + 1) / 2;
        const bool aboveFoot = B != D ? box.bottom > B - d / 2 : box.bottom > B - x / 5;
        // The levels are rows, so a letter's reach is H - 1: a letter from the baseline to the
        // x-height line has H = x + 1 and must still count as a body letter.
        const bool bodyHigh = T != X ? H - 1 < a / 2 + x : H < 7 * x / 8;
        if (belowTop && aboveFoot && bodyHigh)
            flags |= kPlaceBody;
        else if ((T != X && H >= x + a) || (B != D && H >= x + d))
            flags |= kPlaceTooTall;
        else if (H - 1 < x && a > 0)
            flags |= kPlaceShort;
    }
    // Narrowness is added to whatever placement was found. Slanted writing widens the box of a
    // thin stroke, so italic lines accept wider boxes.
    if ((W - 1 < H / 2 && W - 1 < w / 2) || W - 1 < H / 4 || (italic && 5 * W <= 3 * w && 8 * W <= 3 * H))
        flags |= kPlaceNarrow;
    if (g.narrowHighCellsAreMarks && T != X && 2 * H > W && box.top >= X && 2 * W <= w && 10 * H < 8 * h)
        flags |= kPlaceHigh;
    return static_cast<int16_t>(flags);
}

LineLevels AdjustLevelsToReference(const LineNode* reference, const LineLevels& levels, int32_t h)
{
    return FitLevelsToBox(reference->box, static_cast<uint16_t>(reference->positionFlags), levels, h);
}

// Moves the levels onto the box of a reference whose flags f tell which levels it touches, so that
// a line that climbs or sinks is judged by its local height. Each pair, top with xHeight and
// baseline with descender, moves together and keeps its gap until the corrections below.
LineLevels FitLevelsToBox(const LineBox& box, uint16_t f, const LineLevels& levels, int32_t h)
{
    LineLevels out = levels;
    const int32_t height = box.height();
    auto shiftTop = [&](int32_t by) {
        out.top = static_cast<int16_t>(out.top + by);
        out.xHeight = static_cast<int16_t>(out.xHeight + by);
    };
    auto shiftFoot = [&](int32_t by) {
        out.baseline = static_cast<int16_t>(out.baseline + by);
        out.descender = static_cast<int16_t>(out.descender + by);
    };
    if ((f & (kPlaceBody | kPlaceTall)) != 0) {
        shiftFoot(box.bottom - out.baseline);
        shiftTop(box.top - ((f & kPlaceTall) != 0 ? out.top : out.xHeight));
        // An ascender zone too large for this box is cut back. A tall box 31 high with a gap of 12
        // gives 36 > 31, so xHeight is set 7 rows below the top; a body box 21 high with the same
        // gap puts the top 8 rows above xHeight.
        if ((f & kPlaceTall) != 0 && 3 * (out.top - out.xHeight) > height)
            out.xHeight = static_cast<int16_t>(out.top - height / 4);
        else if ((f & kPlaceBody) != 0 && height < 2 * (out.top - out.xHeight))
            out.top = static_cast<int16_t>(out.xHeight + 2 * height / 5);
        // The descender is kept at least a third of the x-height below the baseline: with 30 and
        // 10 it lies at row 4 or lower.
        out.descender
            = static_cast<int16_t>(std::min<int32_t>(out.descender, out.baseline - (out.xHeight - out.baseline) / 3));
    } else if ((f & kPlaceDescending) != 0) {
        shiftTop(box.top - out.xHeight);
        shiftFoot(box.bottom - out.descender);
        if (height < 3 * (out.top - out.xHeight))
            out.top = static_cast<int16_t>(out.xHeight + height / 3);
    }
    // A line with one upper level gets its second here. The level the reference touches stays, and
    // the other is placed a quarter of the character height away.
    if (out.top == out.xHeight) {
        if ((f & (kPlaceBody | kPlaceDescending)) != 0)
            out.top = static_cast<int16_t>(out.xHeight + h / 4);
        else if ((f & kPlaceTall) != 0)
            out.xHeight = static_cast<int16_t>(out.xHeight - h / 4);
    }
    if (out.baseline == out.descender && (f & kPlaceDescending) != 0)
        out.baseline = static_cast<int16_t>(out.descender + h / 4);
    return out;
}

// Chooses the neighbour that anchors the levels before measuring the box. It looks back first and
// then ahead, and uses the line's own levels unchanged when no neighbour serves. Steps count every
// node passed, spaces included.
int16_t ComputePositionFlags(const GeometryContext& g, const LineBox& box, const LineNode* previous,
    const LineNode* next, const LineLevels& levels, int32_t w, int32_t h, bool italic)
{
    const ClassTables& tables = g.tables;
    const LineNode* reference = nullptr;
    int32_t referenceSteps = 0;
    const LineNode* fallback = nullptr;
    int32_t fallbackSteps = 0;
    int32_t steps = 0;
    for (const LineNode* n = previous; n != nullptr && reference == nullptr; n = n->previous) {
        ++steps;
        if (!qualifies(n, 1600))
            continue;
        if (member(tables.levelReference, firstClass(n))) {
            reference = n;
            referenceSteps = steps;
        } else if (fallback == nullptr && member(tables.fallbackReference, firstClass(n))) {
            fallback = n;
            fallbackSteps = steps;
        }
    }
    const bool lettersAndDigits = g.placement == PlacementRule::LettersAndDigits;
    if (lettersAndDigits) {
        // The walk's length stands in for a reference that was not found.
        const int32_t walked = reference != nullptr ? referenceSteps : steps;
        // A fallback much nearer than the reference replaces it: at 2 steps against 6, 6 >= 3 x 2
        // holds. It is then counted as 6 steps away, so a good cell ahead wins over it more
        // easily.
        if (walked >= 4 && walked >= 3 * fallbackSteps) {
            reference = fallback;
            referenceSteps = 3 * fallbackSteps;
        }
    } else if (fallback != nullptr
        && (reference == nullptr || (referenceSteps > 3 && 3 * fallbackSteps <= referenceSteps))) {
        reference = fallback;
        referenceSteps = fallbackSteps;
    }
    int32_t goodSteps = 0;
    steps = 0;
    for (const LineNode* n = next; n != nullptr; n = n->next) {
        ++steps;
        if (n->spaceFlag == 0 && n->positionWeight == kWeightFromClass && qualifies(n, 1700)
            && member(tables.levelReference, firstClass(n))) {
            goodSteps = steps;
            break;
        }
    }
    LineLevels used = levels;
    // A cell ahead with flags from its class wins when it is at least as near as the reference
    // behind.
    if (reference == nullptr || (goodSteps > 0 && goodSteps <= referenceSteps)) {
        const LineNode* after = nullptr;
        for (const LineNode* n = next; n != nullptr && after == nullptr; n = n->next) {
            if (qualifies(n, 1600)
                && (member(tables.levelReference, firstClass(n)) || n->positionWeight == kWeightFromClass))
                after = n;
        }
        const int32_t from = lettersAndDigits ? box.right : box.left;
        // A neighbour ten character heights or more away says little about the level here, so the
        // line's levels stay.
        if (after != nullptr && after->box.left < from + 10 * h)
            used = AdjustLevelsToReference(after, levels, h);
    } else {
        used = AdjustLevelsToReference(reference, levels, h);
    }
    return PositionFlagsFromLevels(g, box, used, w, h, italic);
}

// Gives every cell that is no space its flags and weight, replacing the old ones. Cells read
// clearly go first, because the measuring of the others leans on them.
void ComputeAllPositionFlags(
    const GeometryContext& g, LineNode* textLine, const LineLevels& levels, int32_t w, int32_t h, bool italic)
{
    const ClassTables& tables = g.tables;
    int32_t cells = 0;
    int32_t upper = 0;
    int32_t spaces = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0) {
            ++spaces;
            continue;
        }
        ++cells;
        const uint16_t cls = firstClass(c);
        upper += cls < tables.kinds.size() && tables.kinds[cls] == kKindUpper ? 1 : 0;
    }
    const int32_t counted = g.placement == PlacementRule::LettersAndDigits ? cells + spaces : cells;
    const uint16_t n = tables.classOf(U'n');
    // Sets the flags from the class, not from the box, and returns whether it did. In a line that
    // is over 80 per cent capitals an n is not trusted: 9 of 10 gives 90 > 80.
    auto takeProfile = [&](LineNode* c, int32_t ratio, bool skipN) {
        const uint16_t cls = firstClass(c);
        if (!clearlyBest(c, ratio) || !member(tables.levelReference, cls) || c->box.height() <= h / 2
            || (skipN && cls == n && 10 * upper > 8 * counted))
            return false;
        c->positionFlags = static_cast<int16_t>(shapeOf(tables, cls) & ~kShapeSameInBothCases);
        c->positionWeight = kWeightFromClass;
        return true;
    };
    int32_t profiled = 0;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        c->positionFlags = 0;
        c->positionWeight = kWeightNone;
        profiled += takeProfile(c, 14, true) ? 1 : 0;
    }
    // When fewer than a tenth of the cells could anchor the levels, a weaker lead is accepted and
    // the n is allowed too.
    if (10 * profiled < cells) {
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0 && c->positionWeight == kWeightNone)
                takeProfile(c, 13, false);
        }
    }
    auto measure = [&](LineNode* c) {
        c->positionFlags = ComputePositionFlags(g, c->box, c->previous, c->next, levels, w, h, italic);
        c->positionWeight = c->positionFlags != 0 ? kWeightMeasured : kWeightNone;
    };
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->positionWeight == kWeightNone)
            measure(c);
    }
    // In the first pass the unprofiled cells to the right still had no flags and could not be
    // references. Measuring again lets each cell use both sides.
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->positionWeight != kWeightFromClass)
            measure(c);
    }
}

// Returns block.count when no candidate from start on fits, so the result must be compared with
// the count before it is used as an index.
int FirstFittingCandidate(const ClassTables& tables, const CellCandidateBlock& block, int16_t flags, int start)
{
    for (int k = start; k < block.count; ++k) {
        if (ClassFitsPosition(tables, block.candidates[k], flags) != 0)
            return k;
    }
    return block.count;
}

// Puts the first candidate that fits the position in front if its distance is close enough to the
// leader's, and otherwise marks the cell kWeightUnfit. An empty block gives k = 0 and leaves the
// cell as it was.
void CheckCandidatesAgainstPosition(const ClassTables& tables, LineNode* node, CandidateOrderRule rule)
{
    CellCandidateBlock& block = node->result;
    const auto f = static_cast<uint16_t>(node->positionFlags);
    int k = FirstFittingCandidate(tables, block, node->positionFlags, 0);
    if (k == 0)
        return;
    if (k == block.count) {
        node->positionWeight = kWeightUnfit;
        return;
    }
    const uint16_t c0 = block.candidates[0];
    const bool quoteRule = rule == CandidateOrderRule::QuoteAndTilde;
    const uint16_t tilde = tables.classOf(U'~');
    const uint16_t quote = quoteRule ? tables.classOf(U'"') : kNoClass;
    // When G is the first fit for a leading c and C follows directly, C is preferred unless
    // clearly worse: with G at 900, C may be up to 999.
    if (rule == CandidateOrderRule::CapitalCBeforeG && c0 == tables.classOf(U'c')
        && block.candidates[k] == tables.classOf(U'G') && k + 1 < block.count
        && block.candidates[k + 1] == tables.classOf(U'C') && 9 * block.distances[k + 1] < 10 * block.distances[k])
        ++k;
    const uint16_t ck = block.candidates[k];
    const uint32_t d0 = block.distances[0];
    // r is the allowed distance in tenths of the leader's, so a larger r makes the exchange
    // easier. Later assignments override earlier ones, which makes the order of these tests
    // matter.
    int32_t r = 11;
    if (node->positionWeight != 0) {
        r = 18;
        if ((f & (kPlaceSmallMark | kPlaceFlatMark)) == 0
            || ((f & kPlaceSmallMark) == 0 && (c0 == tilde || c0 == quote))) {
            // A leader at 900 gives 15 + 1 = 16, so the fitting candidate must be below 1440; one
            // at 1500 gives 11 and a bound of 1650. Classes listed as ambiguous in shape give way
            // more easily.
            r = (d0 < 1000 ? 15 : 11) + (d0 < 1400 ? 1 : 0) + (member(tables.shapeAmbiguous, c0) ? 2 : 0);
            if (rule == CandidateOrderRule::PlainFactors && d0 < 1000)
                r = 15;
            if ((f & (kPlaceBody | kPlaceNarrow)) == (kPlaceBody | kPlaceNarrow)
                && NamedClasses::is(c0, tables.named.narrowAccentedCapital))
                r = 16;
            else if ((f & kPlaceBody) != 0 && (shapeOf(tables, c0) & kShapeDescending) != 0)
                r = 11;
            else if (quoteRule && (f & kPlaceHigh) != 0 && c0 == quote && ck == tilde)
                r = 10;
        }
    }
    // A mark may hardly replace the leader in a cell that was not measured as a small mark,
    // whatever factor was chosen above.
    if ((f & kPlaceSmallMark) == 0 && (shapeOf(tables, ck) & kShapeSmallMark) != 0
        && !NamedClasses::is(ck, tables.named.hyphen))
        r = NamedClasses::is(ck, tables.named.comma) ? 12 : 11;
    // Tested last so that it overrides all other factors: for look-alikes the position decides as
    // long as the distance is less than double.
    if (IsLookAlikePair(tables, c0, ck))
        r = 20;
    if (10u * block.distances[k] < static_cast<uint32_t>(r) * d0)
        PromoteCandidate(block, k);
    else
        node->positionWeight = kWeightUnfit;
}

// A check supplied in the context replaces the standard one entirely, and orderRule then has no
// effect here.
void CheckCellAgainstPosition(const GeometryContext& g, LineNode* node)
{
    if (g.candidateCheck != nullptr)
        g.candidateCheck(g.tables, node);
    else
        CheckCandidatesAgainstPosition(g.tables, node, g.orderRule);
}

// With recompute, size comes before levels and levels before flags, as each step reads the result
// of the one before. Without it, check works on the flags already stored in the cells. False means
// the levels could not be computed; flags and candidates are then untouched.
bool UpdateLineGeometry(
    const GeometryContext& g, LineRecognitionState& state, LineNode* textLine, bool check, bool recompute, bool italic)
{
    if (recompute) {
        MeasureCharSize(textLine, state.charWidth, state.charHeight);
        if (!ComputeLineLevels(g, textLine, state.levels, state.charHeight))
            return false;
        ComputeAllPositionFlags(g, textLine, state.levels, state.charWidth, state.charHeight, italic);
    }
    // The check runs after all flags are set, since promoting a candidate changes the first class
    // that the reference search reads. Flags are not measured again after a promotion.
    if (check) {
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0)
                CheckCellAgainstPosition(g, c);
        }
    }
    return true;
}
