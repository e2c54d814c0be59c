// The general merging pass: two (or three) cells that geometry, a rule for marks and strokes, or the
// dictionary says are one character are joined when the joined reading is clearly better.

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/MergeSteps.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A right cell that reads as one of these is already doubtful at a distance of 1000, where others
// have to exceed 1599.
constexpr std::u32string_view kBrokenRight = U"lnvIV1`^)[]'<|";
// A left cell that reads as one of these makes it easier for JoinedReadingBetter to accept a join
// with a badly read right cell.
constexpr std::u32string_view kLeftFragments = U"cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|";
constexpr int16_t kXHeight = 0x02;
constexpr int16_t kTall = 0x04;
constexpr int16_t kDescender = 0x08;
constexpr int16_t kSmallMark = 0x10;
constexpr int16_t kNarrow = 0x40;
constexpr int16_t kHigh = 0x80;
constexpr int16_t kLow = 0x100;
// Two bits, kLow and 0x200; the tests on it ask whether either is set.
constexpr int16_t kLowOrMiddle = 0x300;
// Stands for a reading that was not made. Being so large, it loses the comparisons with real
// distances without a special case.
constexpr uint32_t kNone = 65535;
constexpr uint32_t kBrokenMergeLimit = 2100;

// The measures of one pair and its reading so far.
struct Pair {
    const SecondFrameLinePass& pass;
    LineNode* a;
    LineNode* b;
    int32_t Hc;
    int32_t g0 = 0;
    int32_t G = 0;
    int32_t Gs = 0;
    int32_t V = 0;
    int32_t Wu = 0;
    int32_t Hu = 0;
    uint32_t dA = 0;
    uint32_t dB = 0;

    char ca() const { return mergeCharacterOf(pass, pass.firstClass(a)); }
    char cb() const { return mergeCharacterOf(pass, pass.firstClass(b)); }
    // Every bit asked for has to be set, so kSmallMark | kHigh needs both.
    static bool has(const LineNode* n, int16_t bits) { return (n->positionFlags & bits) == bits; }
    // Difference of the shared columns' ends, negative when the cells lie apart: 10 to 20 and 15
    // to 30 give 5.
    int32_t overlap() const { return std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left); }
};

bool oneOf(char c, std::string_view set)
{
    return c != 0 && set.find(c) != std::string_view::npos;
}

// Takes all measures and both distances once. They are copies, so a pair has to be measured again
// after one of its cells changes.
Pair measure(const SecondFrameLinePass& pass, LineNode* a, LineNode* b, int32_t Hc)
{
    Pair p {pass, a, b, Hc};
    const CellPairMeasures m = MeasureCellPair(a, b, FirstTextLine(pass.area)->box.top + 1);
    p.g0 = m.columnGap;
    p.G = m.gap;
    p.Gs = m.sameRowGap;
    p.V = m.rowSeparation;
    p.Wu = m.joinedWidth;
    p.Hu = m.joinedHeight;
    p.dA = pass.cellDistance(a);
    p.dB = pass.cellDistance(b);
    return p;
}

// Decides from shape and distances alone whether a join is worth trying. The cheap geometric
// refusals come first, then the demand that a reading be doubtful, then the case of cells that lie
// above each other. A pair refused here can still be tried when patternKind recognises it.
bool geometricCandidate(const Pair& p)
{
    const LineNode* a = p.a;
    const LineNode* b = p.b;
    const int32_t wMax = std::max(a->box.width(), b->box.width());
    const int32_t Hc = p.Hc;
    // A gap of two thirds of the wider cell refuses the pair when both cells have more than 10 ink
    // pixels, or when the gap reaches that full width and the pair is at least half of Hc wide.
    // Small specks may therefore lie further off.
    if (3 * p.G >= 2 * wMax && ((2 * p.Wu >= Hc && p.G >= wMax) || std::min(a->pixelCount, b->pixelCount) > 10))
        return false;
    if (2 * p.V > Hc)
        return false;
    // Two commas count as a pair when their ink differs by less than a thirtieth of the first:
    // with 90 pixels a difference of 2 passes and 3 does not.
    const bool commas
        = p.ca() == ',' && p.cb() == ',' && p.g0 <= 3 && std::abs(a->pixelCount - b->pixelCount) * 30 < a->pixelCount;
    // A gap of 4 or more ends the matter unless it is at most 5 and at most a fifth of Hc, the
    // second cell is at least as wide as the gap, and the columns nearly meet. With Hc 20 a gap of
    // 4 can pass and 5 cannot.
    if (p.G >= 4 && !(b->box.width() >= p.G && 10 * p.G <= 2 * Hc && p.G <= 5 && p.g0 <= 3) && !commas)
        return false;
    // The joined cell has to stay below 1.8 times Hc: with Hc 20 a width of 36 is refused. Cells
    // with a gap must also stay below 1.75 times their own joined height.
    if (10 * p.Wu >= 18 * Hc || (p.G >= 2 && 4 * p.Wu >= 7 * p.Hu))
        return false;
    // Two cells that both read well are left alone; one poor reading is enough to go on.
    const bool doubtful = p.dA > 1599 || p.dB > 1599
        || (p.dA >= 1000 && p.pass.isOneOf(p.pass.firstClass(a), kBrokenLeftSet))
        || (p.dB >= 1000 && p.pass.isOneOf(p.pass.firstClass(b), kBrokenRight));
    if (!doubtful || (p.ca() == 't' && p.cb() == 't'))
        return false;
    // Zero or less means that the rows of the cells meet or overlap, and no further test is
    // needed.
    if (p.V <= 0)
        return true;
    const LineNode* larger = a->box.width() * a->box.height() > b->box.width() * b->box.height() ? a : b;
    // For cells apart in height the larger one has to cover more than three fifths of the joined
    // width: 13 columns of 20 pass, 12 do not.
    return 3 * p.Wu < 5 * larger->box.width() && 3 * p.Wu < 5 * Hc;
}

// The pattern kind of the pair (0 none); `candidate` may become true (kind 8), `quote` says the
// joined cell is to read the double quote.
int patternKind(const Pair& p, bool& candidate, bool& quote)
{
    const LineNode* a = p.a;
    const LineNode* b = p.b;
    const char ca = p.ca();
    const char cb = p.cb();
    const int32_t hA = a->box.height();
    // Tested before the commas and dots, which share kind 1, because this case also has to set the
    // quote flag.
    if (Pair::has(a, kHigh) && Pair::has(b, kHigh) && IsQuoteMarkPair(p.pass, a, b, p.Hc) == 1) {
        quote = true;
        return 1;
    }
    if (oneOf(ca, ",.") && oneOf(cb, ",."))
        return 1;
    // The stroke has to follow a cell without a space between them and be wider than half its
    // height, which an upright stroke seldom is.
    const bool strokeBeforeDot
        = a->previous != nullptr && a->previous->spaceFlag == 0 && 2 * a->box.width() > hA && oneOf(ca, "1lI");
    // The dot's lower edge must lie above the middle of the first cell: for a cell from 10 to 30
    // it has to be at 21 or higher.
    if (oneOf(cb, ",.") && 2 * b->box.bottom > a->box.top + a->box.bottom && (oneOf(ca, "`\\") || strokeBeforeDot))
        return 1;
    if (oneOf(ca, "(L") && cb == ')')
        return 1;
    // A dot standing over an x-height cell: more than half its width lies above the cell, and the
    // space between them is below 0.4 of the cell's height.
    if (cb == '.' && Pair::has(a, kXHeight) && 2 * p.overlap() > b->box.width() && b->box.bottom > a->box.top
        && 10 * (b->box.bottom - a->box.top) < 4 * hA)
        return 2;
    if (p.g0 <= 1 && ca == 'h' && Pair::has(b, kSmallMark | kHigh) && b->box.top < a->box.top - hA / 10)
        return 3;
    const bool apostropheClose = cb == '\'' && 5 * p.g0 <= hA && Pair::has(a, kXHeight);
    if (apostropheClose && oneOf(ca, "1lI"))
        return 4;
    if (apostropheClose && oneOf(ca, "`\\"))
        return 5;
    if (apostropheClose && ca == 'J')
        return 6;
    // A dot above a low comma, the two halves of a semicolon. The limit on the joined height is
    // 1.4 times Hc, so with Hc 20 it must stay below 28.
    if (Pair::has(a, kLow | kSmallMark) && oneOf(ca, ",'") && cb == '.' && 10 * p.overlap() > 8 * b->box.width()
        && b->box.bottom > a->box.top && hA > 2 * b->box.height() && 3 * p.V < 2 * p.Hc) {
        if (10 * p.Hu < 14 * p.Hc) {
            // Kind 8 lies outside the range that routeOf sends to a trial by itself, so the flag
            // has to be raised here.
            candidate = true;
            return 8;
        }
    }
    return 0;
}

// A "T" and an "M" set high beside a tall neighbour may be the trade-mark sign.
bool tradeMarkPair(const Pair& p)
{
    const LineNode* a = p.a;
    const int32_t hA = a->box.height();
    if (hA < 4 * p.G || 10 * hA >= 9 * p.Hc || 10 * p.b->box.height() >= 9 * p.Hc)
        return false;
    for (const LineNode* n : {static_cast<const LineNode*>(a->previous), static_cast<const LineNode*>(p.b)}) {
        // Neighbours have to be taller than two thirds of Hc: with Hc 24 a height of 16 is passed
        // over and 17 is tested.
        if (n == nullptr || 2 * p.Hc >= 3 * n->box.height())
            continue;
        const bool body = (n->positionFlags & (kXHeight | kTall)) != 0
            || ((n->positionFlags & kDescender) != 0 && 10 * hA < 7 * n->box.height());
        // Set high means that the foot of the "T" is nearer the neighbour's middle than its foot.
        // For a neighbour from 10 to 40 a foot at 20 counts, 5 from the middle and 10 from the
        // bottom.
        if (body
            && std::abs(a->box.bottom - (n->box.bottom + n->box.top) / 2) < std::abs(n->box.bottom - a->box.bottom))
            return true;
    }
    return false;
}

bool wordAllowsDictionary(const MergeWalk& walk)
{
    const size_t n = walk.word.text.size();
    const std::u16string text(walk.word.text.begin(), walk.word.text.end());
    // Short words and words with two or more digits are kept from the dictionary's vote.
    return n >= 3 && n <= kLongestCheckedWord && CountWordDigits(text) <= 1;
}

// The distance test of a joined pair.
bool distanceTest(const Pair& p, uint32_t dAB)
{
    return JoinedReadingBetter({p.dA, p.dB, dAB, p.G, p.Gs, p.a->positionFlags, p.b->positionFlags,
        p.pass.isOneOf(p.pass.firstClass(p.a), kLeftFragments)});
}

bool bracketBefore(const SecondFrameLinePass& pass, const LineNode* a)
{
    // Walks back to the start of the line and does not stop at spaces, so a bracket opened several
    // words earlier counts.
    for (const LineNode* n = a; n != nullptr; n = n->previous) {
        if (n->spaceFlag == 0 && pass.reads(n, U'('))
            return true;
    }
    return false;
}

// Refuses particular confusions after the distance test has passed. Joins accepted by specialRules
// do not come through here.
bool vetoed(const Pair& p, char c, uint32_t dAB)
{
    const char ca = p.ca();
    const char cb = p.cb();
    // True when the joined distance is above the mean of the two: for 1000 and 1400 that is from
    // 1201 on.
    const bool halfWorse = 20 * dAB > 10 * (p.dA + p.dB);
    return (cb == '.' && ca == 'o' && c == 'a') || (ca == '"' && c == '7' && oneOf(cb, "1l"))
        || (p.G > 0 && ca == 'r' && c == 'n' && cb == 't' && halfWorse)
        || (p.G > 0 && ca == 'r' && c == 'm' && cb == 'n' && halfWorse)
        || (ca == '.' && cb == ')' && c == 'J' && bracketBefore(p.pass, p.a))
        || (c == 'L' && oneOf(ca, "Il|1") && p.Gs > 1 && p.dA <= 1599 && p.dB <= 1599 && oneOf(cb, ",._"));
}

// The rules that accept a join the distance test did not.
bool specialRules(const Pair& p, int kind, char c, uint32_t dAB, bool& quote)
{
    const char ca = p.ca();
    const char cb = p.cb();
    const LineNode* a = p.a;
    const LineNode* b = p.b;
    // The cells must touch or overlap in columns, and the joined distance has to stay below five
    // sevenths of the sum: two halves at 1400 need less than 2000. This covers "vv" as "w" and
    // "rn" as "m".
    if (dAB <= 2099 && a->box.right >= b->box.left && 14 * dAB < 10 * (p.dA + p.dB)
        && ((oneOf(c, "Ww") && oneOf(ca, "vV") && oneOf(cb, "vV")) || (c == 'm' && ca == 'r' && cb == 'n')))
        return true;
    if (Pair::has(a, kHigh) && Pair::has(b, kHigh) && IsQuoteMarkPair(p.pass, a, b, p.Hc) == 1
        && 3 * a->box.width() >= p.g0) {
        // The joined cell may read as something else; the flag makes the caller write the double
        // quote in its place.
        quote = true;
        return true;
    }
    // Compares the whole flag word, so one further bit makes the test fail.
    const auto flagsAre = [](const LineNode* n) { return n->positionFlags == 0x880 || n->positionFlags == 0x90; };
    if ((c == '"' && oneOf(ca, ",.") && oneOf(cb, ",.") && flagsAre(a) && flagsAre(b))
        || (oneOf(c, "Oo") && cb == ')' && oneOf(ca, "(L"))
        || (10 * dAB < 11 * p.dB && oneOf(c, "Kk") && cb == '<' && oneOf(ca, "Il|1"))
        || (dAB <= 1399 && p.Gs <= 1 && c == 'L' && oneOf(cb, "_-") && oneOf(ca, "Il|1")))
        return true;
    const int32_t hA = a->box.height();
    // 0x99 is the trade-mark sign in the Windows code pages. The cast is needed because a signed
    // char would hold a negative value.
    if (hA >= 4 * p.G && 10 * hA < 9 * p.Hc && 10 * b->box.height() < 9 * p.Hc && ca == 'T' && cb == 'M'
        && static_cast<uint8_t>(c) == 0x99)
        return true;
    // For cells that meet, the join may keep the letter of one part, in either case, if that part
    // was read worse than 1900 and the join improves it: the other part was then a splinter of the
    // same letter.
    if (p.g0 <= 1 && p.G <= 1) {
        const char cl = mergeLower(c);
        if (dAB <= 2299
            && ((cl == mergeLower(cb) && p.dB > 1900 && dAB < p.dB)
                || (cl == mergeLower(ca) && p.dA > 1900 && dAB < p.dA)))
            return true;
    } else if (c == ca && (b->positionFlags & kLowOrMiddle) != 0) {
        if (dAB < p.dA && p.Gs < 3)
            return true;
    }
    // Kinds 2 and 3 are accepted whatever the joined cell reads; the others need the character
    // their pattern stands for.
    return kind == 2 || kind == 3 || (kind == 4 && oneOf(c, "Vrv")) || (kind == 5 && oneOf(c, "vV"))
        || (kind == 6 && c == 'r') || (kind == 8 && c == ';');
}

// Whether the joined pair reading c at dAB is taken.
bool acceptPair(const Pair& p, int kind, char c, uint32_t dAB, bool& quote)
{
    // Each pattern kind sets its own gate before the distance test. A pair that fails the gate or
    // the distance test still goes to specialRules, while a pair that passes both and is vetoed is
    // refused at once.
    bool test = true;
    if (kind == 4)
        test = oneOf(c, "vV") ? dAB < 2500 : dAB <= 2499 && c == 'r';
    else if (kind == 6)
        test = dAB <= 2499 && c == 'r';
    else if (kind == 5)
        test = (c == 'v' && dAB < 2500) || (c == 'V' && dAB <= 2499);
    else
        test = !(dAB >= 1901 && c == 'h' && p.dB <= 1599 && p.cb() == 'a');
    if (test && distanceTest(p, dAB)) {
        // The veto judges the character that will be written, which for a quote pair is not the
        // one the classifier gave.
        const char reading = quote ? '"' : c;
        return !vetoed(p, reading, dAB);
    }
    return specialRules(p, kind, c, dAB, quote);
}

// Decides whether three cells make one character, given the readings of the pairs and of the third
// cell. It has to win against the pairs, stay under an absolute limit and pass
// ThreeCellReadingBetter.
bool acceptThree(const Pair& p, const CellReading& abe, const CellReading& be, uint32_t dAB, uint32_t dBE,
    uint32_t dABE, uint32_t dE, int32_t Hc)
{
    // An "r" followed by two cells that join to "n" may be an "m" in three pieces, and is excused
    // from the comparison with the pairs.
    const bool rnm
        = dABE != kNone && p.ca() == 'r' && p.pass.is(abe.cls(), U'm') && p.pass.is(be.cls(), U'n') && p.Gs < 2;
    // Without beating both pairs, the triple can still pass if it is below the mean of either way
    // of splitting it into a pair and a single cell.
    if ((dABE >= dAB || dABE >= dBE) && !rnm && (2 * dABE >= p.dA + dBE || 2 * dABE >= dAB + dE))
        return false;
    // The limit is 2300, with "@" allowed up to 3299.
    if (dABE >= 2300 && !(dABE <= 3299 && p.pass.is(abe.cls(), U'@')))
        return false;
    return ThreeCellReadingBetter(dABE, p.dA, p.dB, dE, abe.box.width(), Hc);
}

// The way for pairs that neither shape nor pattern proposes: they are joined on the dictionary's
// word alone, and just when the result is narrower than Hc. The length is tested before the costly
// joined reading.
Step dictionaryRoute(SecondFrameLinePass& pass, MergeWalk& walk, const Pair& p, int32_t Wc, int32_t Hc)
{
    const size_t n = walk.word.text.size();
    if (n < 3 || n > kLongestCheckedWord || p.Wu >= Hc)
        return Step::NextCell;
    CellReading joined;
    bool failed = false;
    if (!ReadJoinedCells(pass, p.a, p.b, p.a->previous, p.b->next, Wc, Hc, joined, failed))
        return failed ? Step::Failed : Step::NextCell;
    if (wordAllowsDictionary(walk)
        && AcceptMergeByDictionary(pass, p.a, p.b, false, p.Gs, kBrokenMergeLimit, joined.block) == 1)
        CommitJoin(pass, walk, p.a, {p.b}, joined);
    return Step::NextCell;
}

// Reads the pair joined, and with a near third cell also the second pair and all three, then
// commits the better join. No cell changes before CommitJoin, so each early return leaves the line
// as it was.
Step trialRoute(SecondFrameLinePass& pass, MergeWalk& walk, const Pair& p, int kind, bool quote, int32_t Wc, int32_t Hc)
{
    LineNode* a = p.a;
    LineNode* b = p.b;
    CellReading ab;
    bool failed = false;
    if (!ReadJoinedCells(pass, a, b, a->previous, b->next, Wc, Hc, ab, failed))
        return failed ? Step::Failed : Step::NextCell;
    uint32_t dAB = p.G > 0 ? ab.distance : ab.block.distances[0];
    if (wordAllowsDictionary(walk)
        && AcceptMergeByDictionary(pass, a, b, false, p.Gs, kBrokenMergeLimit, ab.block) == 1)
        dAB = dAB * 5 / 6;
    LineNode* e = b->next;
    uint32_t dBE = kNone;
    uint32_t dABE = kNone;
    uint32_t dE = dAB;
    CellReading be;
    CellReading abe;
    // A third cell is considered when no space precedes it, the last two cells span less than 1.7
    // times Hc, and it does not stand apart.
    if (e != nullptr && e->spaceFlag == 0 && 10 * std::abs(e->box.right - b->box.left) < 17 * Hc
        && !ThirdCellStandsApart(b, e, p.G, Wc, Hc)) {
        if (ReadJoinedCells(pass, b, e, a, e->next, Wc, Hc, be, failed))
            dBE = be.distance;
        else if (failed)
            return Step::Failed;
        if (10 * std::abs(e->box.right - a->box.left) < 17 * Hc) {
            const LineNode standIn = JoinedStandIn(ab);
            if (ReadJoinedCells(pass, &standIn, e, a->previous, e->next, Wc, Hc, abe, failed))
                dABE = abe.distance;
            else if (failed)
                return Step::Failed;
        }
        dE = pass.cellDistance(e);
    }
    const bool threeReady = dABE != kNone;
    // A known pattern goes straight to the pair test. Otherwise the pair must beat the triple and
    // also be clearly better than the second pair, or than half of that pair and the first cell
    // together; readings not made count as kNone and lose.
    if (kind != 0 || (dAB < dABE && (105 * dAB < 100 * dBE || 2 * dAB < dBE + p.dA))) {
        const char c = mergeCharacterOf(pass, ab.cls());
        if (!acceptPair(p, kind, c, dAB, quote))
            return Step::NextCell;
        // Even an accepted pair gives way to the triple when the third cell ends no further right
        // than the second and the triple is less than a fifth worse. The first test also
        // guarantees that e is not null.
        if (!(threeReady && b->box.right >= e->box.right && 10 * dABE < 12 * dAB)) {
            if (quote)
                ab.block.candidates[0] = pass.tables.classOf(U'"');
            CommitJoin(pass, walk, a, {b}, ab);
            return Step::SameCell;
        }
    } else if (!threeReady || !acceptThree(p, abe, be, dAB, dBE, dABE, dE, Hc)) {
        return Step::NextCell;
    }
    CommitJoin(pass, walk, a, {b, e}, abe);
    return Step::NextCell;
}

// The pair's pattern kind and whether it takes the trial route.
struct Route {
    int kind = 0;
    bool quote = false;
    bool trial = false;
};

// Kinds 1 to 6 and geometric candidates are tried, and kind 8 arrives as a candidate. The
// trade-mark test is a last resort for a "T" and "M" that nothing else has picked up.
Route routeOf(const Pair& p)
{
    Route r;
    bool candidate = geometricCandidate(p);
    r.kind = patternKind(p, candidate, r.quote);
    r.trial = (r.kind >= 1 && r.kind <= 6) || candidate;
    if (!candidate && r.kind == 0 && p.ca() == 'T' && p.cb() == 'M')
        r.trial = tradeMarkPair(p);
    return r;
}

// Measures afresh on each call, because earlier joins may have changed the boxes and distances of
// the same cells.
Step tryBrokenPair(SecondFrameLinePass& pass, MergeWalk& walk, LineNode* a, LineNode* b, int32_t Wc, int32_t Hc)
{
    const Pair p = measure(pass, a, b, Hc);
    const Route r = routeOf(p);
    return r.trial ? trialRoute(pass, walk, p, r.kind, r.quote, Wc, Hc) : dictionaryRoute(pass, walk, p, Wc, Hc);
}

} // namespace

int MergeBrokenCellsPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc)
{
    return WalkUnknownWords(
        pass, [&](MergeWalk& walk, LineNode* a, LineNode* b) { return tryBrokenPair(pass, walk, a, b, Wc, Hc); });
}

bool IsBrokenCellCandidate(const SecondFrameLinePass& pass, LineNode* a, LineNode* b, int32_t Hc)
{
    return geometricCandidate(measure(pass, a, b, Hc));
}

// Gives the pass's verdict on a pair from a joined reading supplied by the caller, without reading
// or joining anything. The third cell and the dictionary's discount play no part, so the pass
// itself may decide otherwise.
BrokenPairJudgement JudgeBrokenPair(
    const SecondFrameLinePass& pass, LineNode* a, LineNode* b, int32_t Hc, uint8_t joinedCode, uint32_t dAB)
{
    const Pair p = measure(pass, a, b, Hc);
    Route r = routeOf(p);
    return {r.trial, r.trial && acceptPair(p, r.kind, static_cast<char>(joinedCode), dAB, r.quote)};
}

CellPairMeasures MeasureCellPair(const LineNode* a, const LineNode* b, int32_t lineRows)
{
    CellPairMeasures m;
    // Counts the empty columns between the boxes: 20 followed by 21 gives 0, and an overlap gives
    // a negative number.
    m.columnGap = b->box.left - a->box.right - 1;
    const CellGap gap = MeasureCellGap(a, b, lineRows);
    m.gap = gap.gap;
    m.sameRowGap = gap.sameRow;
    // Positive when one cell lies wholly above the other, negative when their rows overlap.
    m.rowSeparation = std::max(a->box.bottom, b->box.bottom) - std::min(a->box.top, b->box.top);
    m.joinedWidth = std::abs(b->box.right - a->box.left) + 1;
    m.joinedHeight = std::max(a->box.top, b->box.top) - std::min(a->box.bottom, b->box.bottom) + 1;
    // For cells above each other that overlap in columns, a gap of 2 * lineRows is replaced by the
    // negative column gap. Otherwise a dot over its stroke would fail the gap limits of
    // geometricCandidate.
    if (m.rowSeparation > 0 && m.columnGap < 0 && m.gap == 2 * lineRows && 4 * m.joinedWidth < 7 * m.joinedHeight)
        m.gap = m.columnGap;
    return m;
}

bool JoinedReadingBetter(const JoinedPairDistances& d)
{
    const uint32_t dA = d.left;
    const uint32_t dB = d.right;
    const uint32_t dAB = d.joined;
    // Neither the low nor the middle bit is set for the right cell.
    const bool bOnLine = (d.rightFlags & kLowOrMiddle) == 0;
    // Any one of these alternatives is enough. In the first, distances of 1200 and 1400 let a
    // joined reading pass up to 1405, or up to 1299 when the right cell is not on the line. The
    // next asks that the join beat both cells; the rest deal with a cell read at 1901 or worse,
    // which a join may replace with a smaller relative gain.
    return ((d.gap < 2 || (d.gap == 2 && dAB <= 1899)) && 185 * dAB < 100 * (dA + dB)
               && (200 * dAB < 100 * (dA + dB) || bOnLine) && (dAB < 2500 || 2 * dAB < dA + dB))
        || (dAB < dA && dAB < dB)
        || (dA >= 1901 && dAB <= 2499 && (100 * dAB < 90 * dA || (dA >= 2301 && dAB <= 2099 && 100 * dAB < 91 * dA)))
        || (dB >= 1901 && dAB <= 2099 && (dA >= 1400 || d.leftJoinsReadily || (d.sameRowGap <= 1 && dB <= 2100))
            && (100 * dAB < 65 * dB || (100 * dAB < 89 * dB && bOnLine)
                || (d.sameRowGap > 0 && dB > 2100 && bOnLine && 100 * dAB < 93 * dB)))
        || (dB >= 2501 && dAB <= 2299 && d.sameRowGap > 0 && bOnLine && 100 * dAB < 83 * dB && dA >= 1001
            && (d.leftFlags & kNarrow) != 0)
        || (dAB <= 1799 && std::max(dA, dB) >= 1901 && std::min(dA, dB) > 1000 && d.gap <= 0);
}

bool ThirdCellStandsApart(const LineNode* b, const LineNode* c, int32_t gap, int32_t W, int32_t H)
{
    // Neighbouring columns give 1 here, one more than columnGap would, which is why the tests
    // below subtract it again.
    const int32_t gBC = c->box.left - b->box.right;
    const int32_t S = std::abs(c->box.right - b->box.left);
    const int32_t hBC = std::max(b->box.top, c->box.top) - std::min(b->box.bottom, c->box.bottom);
    // The span of both cells exceeds three quarters of W, and the third cell fills at least a
    // quarter of that span.
    const bool wideC = 3 * W < 4 * S && 4 * c->box.width() >= S;
    // The space before the third cell has to be at least one and a half times the gap of the first
    // pair: a gap of 2 needs gBC 4. Small spaces need a wide third cell as well.
    const bool far
        = 2 * gBC - 2 >= 3 * gap && (gBC > 4 || (gBC > 2 && wideC) || (gBC == 2 && 3 * S >= 2 * hBC && wideC));
    return gBC >= 2 && (far || (3 * S >= 5 * hBC && 2 * hBC >= H));
}

bool ThreeCellReadingBetter(uint32_t joined, uint32_t a, uint32_t b, uint32_t c, int32_t width, int32_t H)
{
    // Each alternative is a share of the separate distances. With a sum of 6000 the join passes up
    // to 1818, or up to 1999 when it is no wider than 1.5 times H; a worst cell of 2600 also lets
    // it pass below 2000.
    const uint32_t sum = a + b + c;
    return 33 * joined < 10 * sum || (3 * joined < sum && 10 * width <= 15 * H)
        || 13 * joined < 10 * std::max({a, b, c});
}
