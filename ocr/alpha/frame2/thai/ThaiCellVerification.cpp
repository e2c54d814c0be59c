/*
 * Compares each cell's best reading with the kinds of its neighbours and promotes a near candidate
 * when the reading does not suit them. VerifyThaiCellCandidates walks the line and gives every
 * non-space cell that has candidates to verifyCell. That sends signs to their own check; for other
 * cells it finds the neighbour kinds, settles kind, then case, then runs the look-alike rules.
 * Readings are corrected in place, so later cells are judged against the corrected earlier ones.
 */
#include "ocr/alpha/frame2/thai/ThaiCellVerification.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/LookAlikeNeighbours.h"
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "ocr/alpha/frame2/thai/ThaiLookAlikeRules.h"
#include "ocr/alpha/frame2/thai/ThaiSignChecks.h"

namespace {

uint16_t classOf(const LineNode* n)
{
    return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
}

uint8_t kindOf(uint16_t cls)
{
    return cls < kThaiClassCount ? ThaiClassKind()[cls] : uint8_t {0};
}

// A reading too weak to tell its kind: far, with a close second, on a cell that reaches above the
// mean line; or one whose cell no candidate fits.
bool tooWeakToTell(const LineNode* n)
{
    const CellCandidateBlock& b = n->result;
    // With distances 1800 and 2100 the second is close (21000 < 21600); at 2160 it no longer is,
    // as the test is strict.
    const bool weak = b.count > 1 && b.distances[0] > 1700 && 10 * b.distances[1] < 12 * b.distances[0]
        && (n->positionFlags & kThaiShapeAbove) != 0;
    return weak || n->positionWeight == kThaiShapeStateUnfit;
}

bool sideAllows(uint8_t kind, uint8_t bit)
{
    // Kind 0 means that the side tells nothing, so it does not veto.
    return kind == 0 || (kind & bit) != 0;
}

// One cell as the settling steps see it; block() is the node's own record, so a promotion changes
// the line at once.
struct Walk {
    const ThaiModule& module;
    LineNode* node;
    ThaiNeighbourKinds kinds;
    uint8_t mask;

    CellCandidateBlock& block() const { return node->result; }
    uint16_t flags() const { return static_cast<uint16_t>(node->positionFlags); }
    bool fits(uint16_t cls) const { return ClassFitsShapeFlags(cls, flags()) != 0; }
    bool confusable(uint16_t a, uint16_t b) const
    {
        return IsThaiConfusable(module.confusableGroups(), module.confusableCounts(), a, b) != 0;
    }
};

// The neighbour class n of the double quotation mark's factor: the next cell's, else the previous
// cell's (255 for a space), -1 without either.
int32_t neighbourClass(const LineNode* node)
{
    const LineNode* n = node->next != nullptr ? node->next : node->previous;
    if (n == nullptr)
        return -1;
    return n->spaceFlag != 0 ? 255 : classOf(n);
}

// How much farther than the best a candidate of the surrounding kind may read and still be taken, in
// percent of the best distance.
int32_t kindFactor(const Walk& w)
{
    const LineNode* node = w.node;
    const uint16_t c = w.block().candidates[0];
    const int32_t d0 = w.block().distances[0];
    const uint8_t pk = w.kinds.previous;
    const uint8_t nk = w.kinds.next;
    // Worked case: a fitting reading between two digits goes from 110 to 115; a letter-digit
    // look-alike then gets 100 + 4 * 15 = 160, another reading 120. At 160 and a best distance of
    // 1000, a candidate must read below 1600.
    int32_t f = 110;
    if (c == ThaiUnicodeToClass(u'"')) {
        f = 100;
        const LineNode* p = node->previous;
        const LineNode* x = node->next;
        if (p != nullptr && x != nullptr) {
            auto lowBeside = [node](const LineNode* m) {
                return m->spaceFlag == 0 && node->box.bottom < m->box.bottom + m->box.height() / 3;
            };
            const int32_t n = neighbourClass(node);
            // Without such a neighbour, classes 52 to 97 keep the strict 100, while lower classes,
            // the Thai ones from 98 on and a space (255) give 115.
            if (lowBeside(p) || lowBeside(x))
                f = 130;
            else
                f = n >= 0 && (n > 168 || n < 52 || n > 97) ? 115 : 100;
        }
    }
    if ((pk & kThaiKindDigit) != 0 && (nk & kThaiKindDigit) != 0)
        f += 5;
    // The looser search's answer is held to 105: that lowers the usual 110, lifts a quotation
    // mark's 100 and leaves higher factors alone.
    if (w.kinds.fellBack && f <= 110)
        f = 105;
    // For look-alikes the margin over 100 is multiplied, not added to, so each step taken above
    // counts three or four times.
    if (IsThaiLetterDigitLookalike(c))
        f = 100 + (pk != 0 && nk != 0 ? 4 : 3) * (f - 100);
    else if (d0 < 1400 || (pk != 0 && nk != 0))
        f += 5;
    if (!w.fits(c))
        f += 5;
    return f;
}

// "/" among digits is a "7" that reads nearly as close, and an upright "/" is no slash.
bool slashPassedOver(const Walk& w, int i)
{
    const CellCandidateBlock& b = w.block();
    const uint16_t seven = ThaiUnicodeToClass(u'7');
    if (w.kinds.previous == kThaiKindDigit && w.kinds.next == kThaiKindDigit) {
        // The "7" is looked for from the slash onwards and must lie within a tenth of it: with the
        // slash at 1000, a "7" at 1090 rules it out, one at 1100 does not.
        for (int j = i; j < b.count; ++j) {
            if (b.candidates[j] == seven && 10 * b.distances[j] < 11 * b.distances[i])
                return true;
        }
    }
    return MeasureCellSlant(w.node) < 100;
}

int firstOfKind(const Walk& w, bool shaped)
{
    const CellCandidateBlock& b = w.block();
    const uint16_t c = b.candidates[0];
    // Index 0 is the reading in question, so the search starts at 1 and callers test for i > 0.
    for (int i = 1; i < b.count; ++i) {
        const uint16_t ci = b.candidates[i];
        if (!shaped) {
            if ((kindOf(ci) & w.mask) != 0)
                return i;
            continue;
        }
        if ((kindOf(ci) & w.mask) == 0 && !IsThaiZoneExemptSign(ci))
            continue;
        // A quotation mark may become an "n" even where "n" does not fit the shape flags.
        if (!w.fits(ci) && !(c == ThaiUnicodeToClass(u'"') && ci == ThaiUnicodeToClass(u'n')))
            continue;
        // Thai zero and one are passed over in the shaped search only; the loose one does not
        // filter them.
        if (ci == ThaiUnicodeToClass(u'\u0E50') || ci == ThaiUnicodeToClass(u'\u0E51'))
            continue;
        if (ci == kThaiClassSlash && slashPassedOver(w, i))
            continue;
        return i;
    }
    return -1;
}

// A reading of another kind than its neighbours' gives way to a close candidate of theirs.
void settleKind(const Walk& w)
{
    CellCandidateBlock& b = w.block();
    const uint16_t c = b.candidates[0];
    const int32_t f = kindFactor(w);
    // The first shaped candidate decides: if it is too far, nothing changes and the loose search
    // is not tried.
    if (const int i = firstOfKind(w, true); i > 0) {
        const bool barAsSlash
            = (c == ThaiUnicodeToClass(u'1') || c == ThaiUnicodeToClass(u'l') || c == ThaiUnicodeToClass(u'I'))
            && b.candidates[i] == kThaiClassSlash;
        if (100 * b.distances[i] < (barAsSlash ? f - 7 : f) * b.distances[0])
            PromoteCandidate(b, i);
        return;
    }
    // A factor of 100 asks the candidate to read strictly closer than the present best.
    const int32_t factor = w.kinds.fellBack || (w.mask == kThaiKindOther && w.fits(c)) ? 100 : f;
    if (const int i = firstOfKind(w, false); i > 0 && 100 * b.distances[i] < factor * b.distances[0])
        PromoteCandidate(b, i);
}

// A small letter among capitals and a capital among small letters: the other case when close; a
// capital that differs from its small form by size alone takes it.
void settleCase(const Walk& w, uint8_t kindBefore)
{
    CellCandidateBlock& b = w.block();
    const uint16_t c = b.candidates[0];
    const uint8_t pk = w.kinds.previous;
    const uint8_t nk = w.kinds.next;
    const bool sizeOnly = (ThaiClassShapeFlags(c) & kThaiShapeCaseBySize) != 0;
    // The sides are not alike: a small letter needs a capital after it, a capital needs a small
    // letter before it, and only the other side may tell nothing.
    const bool smallAmongCapitals = kindBefore == kThaiKindSmall && nk == kThaiKindCapital && (pk == 0 || pk == nk);
    const bool capitalAmongSmall = kindBefore == kThaiKindCapital && pk == kThaiKindSmall && (nk == 0 || nk == pk);
    if (!smallAmongCapitals && !capitalAmongSmall)
        return;
    const uint8_t wanted = smallAmongCapitals ? kThaiKindCapital : kThaiKindSmall;
    const bool smallForm = capitalAmongSmall && sizeOnly;
    int i = 1;
    for (; i < b.count; ++i) {
        const uint16_t ci = b.candidates[i];
        // A small form lies 26 classes below its capital, and for a size-only capital it is
        // accepted without the kind and shape tests.
        if ((smallForm && ci + 26 == c) || ((kindOf(ci) == wanted || IsThaiZoneExemptSign(ci)) && w.fits(ci)))
            break;
    }
    const bool found = i < b.count;
    // The limit in tenths: 11 when one side tells nothing, 12 when both tell, one more for a
    // confusable pair or an unfitting reading. At 12 and a best distance of 1000, the candidate
    // must read below 1200.
    const int32_t g = ((smallAmongCapitals ? pk : nk) == 0 ? 11 : 12)
        + (found && (w.confusable(c, b.candidates[i]) || !w.fits(c)) ? 1 : 0);
    if (found && (10 * b.distances[i] < g * b.distances[0] || (smallForm && b.candidates[i] + 26 == c))) {
        PromoteCandidate(b, i);
        return;
    }
    if (smallAmongCapitals)
        return;
    // Here the class is rewritten in place and keeps its distance, since the small form need not
    // be among the candidates.
    if (sizeOnly)
        b.candidates[0] = static_cast<uint16_t>(c - 26);
    else
        w.node->contextMark = 0;
}

// Weighs one cell, again after each join with its next cell; false when its reading has no codes.
bool verifyCell(const ThaiModule& module, ThaiSignWalk& signs, LookAlikeContext& rules, LineNode* node)
{
    for (bool again = true; again;) {
        // Set anew each round, as settleCase may have cleared it for the cell as it was before a
        // join.
        node->contextMark = 1;
        const uint16_t c = classOf(node);
        if (IsThaiZoneExemptSign(c)) {
            again = CheckThaiSignCell(signs, node);
            continue;
        }
        Walk w {module, node, FindThaiNeighbourKinds(node, signs.walked, node->next), 0};
        signs.lastNextKind = w.kinds.next;
        if (w.kinds.previous != 0 || w.kinds.next != 0) {
            // Other is tried before Digit and wins where both would do; if neither suits both
            // sides the mask stays 0 and settleKind is skipped.
            if (sideAllows(w.kinds.previous, kThaiKindOther) && sideAllows(w.kinds.next, kThaiKindOther))
                w.mask = kThaiKindOther;
            else if (sideAllows(w.kinds.previous, kThaiKindDigit) && sideAllows(w.kinds.next, kThaiKindDigit))
                w.mask = kThaiKindDigit;
            // Taken before settleKind, which may promote a candidate of another kind; settleCase
            // needs the kind the cell came with.
            const uint8_t kindBefore = kindOf(c);
            if (w.mask != 0 && (kindBefore & w.mask) == 0)
                settleKind(w);
            settleCase(w, kindBefore);
        }
        rules.mask = w.mask;
        rules.shapeFlags = w.flags();
        rules.previousKind = w.kinds.previous;
        rules.nextKind = w.kinds.next;
        // A join is noticed only by the changed width, so the width must be read before the rules
        // run.
        const int32_t width = node->box.width();
        if (ApplyThaiLookAlikeRules(node, rules, w.kinds.previousSkipped) == 0)
            return false;
        again = node->box.width() != width;
    }
    return true;
}

} // namespace

ThaiNeighbourKinds FindThaiNeighbourKinds(const LineNode* node, const LineNode* previous, const LineNode* next)
{
    static constexpr LookAlikeClassSets kSets {
        kindOf,
        IsThaiNeighbourSign,
        IsThaiBarOrRing,
        tooWeakToTell,
        kThaiKindSign,
    };
    const NeighbourKinds found = FindLookAlikeNeighbours(node, previous, next, kSets);
    ThaiNeighbourKinds k {found.left, found.right, found.fellBack, found.skippedLeft, found.skippedRight};
    // When only the looser search answered and this cell and the next are both digit look-alikes,
    // the next side counts as telling nothing, so one doubtful reading does not back another.
    if (k.fellBack && node->next != nullptr && IsThaiDigitLookalike(classOf(node))
        && IsThaiDigitLookalike(classOf(node->next)))
        k.next = 0;
    return k;
}

bool VerifyThaiCellCandidates(const ThaiModule& module, ThaiWorkPair& pair, LineWorkArea& area, LineNode* textLine,
    int32_t H, int32_t W, bool slanted)
{
    ThaiSignWalk signs {pair, area, textLine, H, slanted};
    LookAlikeContext rules;
    rules.H = H;
    rules.W = W;
    rules.italic = slanted;
    // The lambda holds references to this call's arguments, so rules must not outlive the call.
    rules.join = [&](LineNode* cell, std::span<const uint16_t> classes, bool force) {
        return cell->next != nullptr && MergeThaiNodePair(pair, area, cell, cell->next, classes, force, slanted) == 1;
    };
    // node->next is read only after the cell is verified, since a join may have replaced it.
    // walked moves on over spaces and empty cells too.
    for (LineNode* node = textLine->firstChild; node != nullptr; signs.walked = node, node = node->next) {
        if (node->spaceFlag == 0 && node->result.count > 0 && !verifyCell(module, signs, rules, node))
            return false;
    }
    return true;
}
