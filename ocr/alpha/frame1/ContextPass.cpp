/*
 * Corrects the readings of a line's cells from what stands beside them. The walk goes left to
 * right and changes the candidate lists in place, so a corrected cell is already the left
 * neighbour of the next one. Signs with a rule of their own are judged by shape and company; for
 * other cells the kinds of the neighbours steer first letter against digit, then case, then the
 * letter-shape rules. Merging reads two cells anew as one and commits only when the reading is
 * accepted. The address repair is a separate walk over readings that must already be there.
 */
#include "ocr/alpha/frame1/ContextPass.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A merge or a split sends the cell through the pass again; a cell that keeps changing is left
// after this many rounds.
constexpr int kMaxRoundsPerCell = 8;

uint8_t kindOf(const FirstFrameLinePass& pass, const LineNode* cell)
{
    const uint16_t cls = FirstClass(cell);
    return cls < pass.tables.kinds.size() ? pass.tables.kinds[cls] : 0;
}

bool reads(const FirstFrameLinePass& pass, const LineNode* cell, char32_t c)
{
    return cell != nullptr && pass.is(FirstClass(cell), c);
}

bool readsW(const FirstFrameLinePass& pass, const LineNode* cell)
{
    return reads(pass, cell, U'w') || reads(pass, cell, U'W');
}

bool fits(const FirstFrameLinePass& pass, uint16_t cls, int16_t flags)
{
    return ClassFitsPosition(pass.tables, cls, flags) != 0;
}

// Runs of non-empty rows of a row profile: the first run [start0, end0), the empty rows after it
// and the next run [start1, end1) (empty when the gap reaches the last row).
struct TwoRuns {
    int32_t start0 = -1;
    int32_t end0 = -1;
    int32_t start1 = -1;
    int32_t end1 = -1;
    int32_t ink0 = 0;
    int32_t ink1 = 0;
};

// Both runs come from one scan that keeps its place in y. For rows 0 3 3 0 0 2 the first run is
// [1, 3) with ink 6 and the second [5, 6) with ink 2; with nothing after the gap start1 and end1
// both equal the row count.
TwoRuns findTwoRuns(const std::vector<int32_t>& rows)
{
    TwoRuns runs;
    const auto h = static_cast<int32_t>(rows.size());
    int32_t y = 0;
    // Passes the empty rows from y, then the run of inked rows; its ink and bounds go to the slots.
    auto nextRun = [&](int32_t& start, int32_t& end, int32_t& ink) {
        while (y < h && rows[static_cast<size_t>(y)] == 0)
            ++y;
        start = y;
        for (; y < h && rows[static_cast<size_t>(y)] != 0; ++y)
            ink += rows[static_cast<size_t>(y)];
        end = y;
    };
    nextRun(runs.start0, runs.end0, runs.ink0);
    nextRun(runs.start1, runs.end1, runs.ink1);
    return runs;
}

class ContextWalk {
public:
    ContextWalk(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass)
        : m_pass(pass)
        , m_classes(pass.context)
        , m_H(H)
        , m_W(W)
        , m_laterPass(laterPass)
    {
    }

    void run(LineNode* textLine)
    {
        LineNode* previous = nullptr;
        LineNode* r = textLine->firstChild;
        int rounds = 0;
        while (r != nullptr) {
            if (r->spaceFlag != 0 || r->result.count == 0) {
                previous = r;
                r = r->next;
                rounds = 0;
                continue;
            }
            // r stays in place while it changes, and r->next is read only afterwards because a
            // merge removes the old next cell. The count grows only when examine asks for another
            // round, so the eighth such request is refused.
            const bool again = examine(r, previous) && ++rounds < kMaxRoundsPerCell;
            if (!again) {
                previous = r;
                r = r->next;
                rounds = 0;
            }
        }
    }

private:
    // True when the cell is to be examined again (it merged or was split).
    bool examine(LineNode* r, LineNode* previous)
    {
        r->contextMark = kContextExamined;
        const uint16_t o = FirstClass(r);
        if (m_classes.in(o, kPunctuationRule))
            return punctuation(r, previous, o);
        // letterOrDigit returns nothing, so the width is kept here: a different one afterwards is
        // the sign that the cell was merged or split.
        const int32_t width = r->box.width();
        letterOrDigit(r, previous, o);
        return r->box.width() != width;
    }

    bool punctuation(LineNode* r, LineNode* previous, uint16_t o)
    {
        bool again = false;
        // A module's rule that returns true settles the sign alone, and its again decides whether
        // the cell is examined once more; on false the rules below run.
        if (m_pass.module.hooks.signRule != nullptr && m_pass.module.hooks.signRule(m_pass, r, previous, again))
            return again;
        const FirstFrameLinePass& p = m_pass;
        CellCandidateBlock& block = r->result;
        const int32_t w = r->box.width();
        const int32_t h = r->box.height();
        const ContextRules& rules = p.module.context;
        if (p.is(o, U'.')) {
            // With m_H = 30 the dot must be at least 25 rows high and no wider than half its
            // height. If the letter is not among the candidates, the comma tests below still run.
            if (rules.tallDotLetter != 0 && 10 * h > 8 * m_H && h >= 2 * w
                && PromoteIfPresent(block, p.tables.classOf(rules.tallDotLetter)) != 0)
                return false;
            // A tall dot is a comma.
            if (2 * h >= 5 * w)
                PromoteIfPresent(block, p.tables.classOf(U','));
            else if (3 * h > 5 * w)
                PromoteIfClose(block, p.tables.classOf(U','), 15);
        } else if (p.is(o, U',')) {
            // fill is the inked share of the box in percent. A blob 6 wide and 10 high with 52
            // black pixels has 86 and counts as a dot; with 51 it has 85 and does not.
            const int32_t fill = r->pixelCount * 100 / (w * h);
            if ((w >= h && fill > 65) || (5 * w >= 3 * h && fill >= 86))
                PromoteIfClose(block, p.tables.classOf(U'.'), 15);
            else if ((r->positionFlags & 0x80) != 0)
                ReplaceLastCandidate(block, p.tables.classOf(U'\''));
        } else if (p.is(o, U'\'')) {
            if (rules.shortApostropheIsComma && (r->positionFlags & kPlaceShort) != 0)
                PromoteIfPresent(block, p.tables.classOf(U','));
        } else if (p.is(o, U'-')) {
            squareDash(r, w, h);
        } else if (p.is(o, U'/')) {
            if (p.italic)
                ReadStrokeSlash(p, r, previous);
        } else if (p.is(o, U'(')) {
            return openParen(r);
        } else if (p.is(o, U';')) {
            semicolon(r);
        }
        return false;
    }

    // A square dash is a period, except in a line that holds a web or e-mail address.
    void squareDash(LineNode* r, int32_t w, int32_t h)
    {
        // The division cuts down: at 10 rows a dash of 11 columns gives 11 and is still square,
        // one of 12 gives 12 and is left alone.
        if (w * 10 / h > 11 || m_address)
            return;
        for (const LineNode* c = FirstTextLine(m_pass.area)->firstChild; c != nullptr && !m_address; c = c->next) {
            if (c->spaceFlag != 0)
                continue;
            m_address = reads(m_pass, c, U'@')
                || (readsW(m_pass, c) && c->next != nullptr && readsW(m_pass, c->next)
                    && readsW(m_pass, c->next->next));
        }
        if (!m_address)
            ReplaceLastCandidate(r->result, m_pass.tables.classOf(U'.'));
    }

    bool openParen(LineNode* r)
    {
        const FirstFrameLinePass& p = m_pass;
        LineNode* next = r->next;
        // Two brackets close together may be a round letter or a zero in two halves. With m_H = 40
        // a gap under 10 is tried, and a gap under 2 asks for the merge by force. Whatever the
        // outcome, the rules further down are not reached.
        if (next != nullptr && reads(p, next, U')')) {
            const int32_t gap = next->box.left - r->box.right;
            if (gap < m_H / 4)
                return MergeWithNextCell(m_pass, r, next, m_H, m_W, U"0Oo", gap < 2);
        }
        for (const LineNode* c = r; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0 && reads(p, c, U')'))
                return false;
        }
        // "tel(" is the word "tel".
        const LineNode* e = r->previous;
        if (e != nullptr && reads(p, e, U'e') && (reads(p, e->previous, U'T') || reads(p, e->previous, U't'))) {
            const uint16_t l = p.tables.classOf(U'l');
            if (PromoteIfPresent(r->result, l) == 0)
                ReplaceLastCandidate(r->result, l);
        }
        return false;
    }

    // ";" whose two blobs are alike is ":".
    void semicolon(LineNode* r)
    {
        CellCandidateBlock& block = r->result;
        const uint16_t colon = m_pass.tables.classOf(U':');
        const int j = CandidatePosition(block, colon);
        if (j < 0 || block.distances[j] * 10 >= block.distances[0] * 13 || r->cellBitmap == nullptr)
            return;
        const int32_t h = r->box.height();
        const TwoRuns runs = findTwoRuns(RowInkProfile(r->cellBitmap, r->box.width(), h));
        if (runs.end0 >= h)
            return;
        const int32_t dl = std::abs((runs.end1 - runs.start1) - (runs.end0 - runs.start0));
        // Blobs of 6 and 10 rows in a cell of 30 differ by 4 and pass the height test (20 < 30),
        // but their ink must also differ by under a quarter of the smaller. A difference below 3
        // rows is enough whatever the ink.
        if ((5 * dl < h && 4 * std::abs(runs.ink1 - runs.ink0) < std::min(runs.ink0, runs.ink1)) || dl < 3)
            PromoteCandidate(block, j);
    }

    void letterOrDigit(LineNode* r, LineNode* previous, uint16_t o)
    {
        const FirstFrameLinePass& p = m_pass;
        const NeighbourKinds k = FindNeighbourKinds(p, r, previous, r->next);
        uint16_t m = 0;
        if (k.left != 0 || k.right != 0) {
            // A side without a kind forbids nothing. A letter on one side and a digit on the other
            // leave m at 0, so no change of kind is tried.
            const auto allow = [&](uint8_t bit) {
                return (k.left == 0 || (k.left & bit) != 0) && (k.right == 0 || (k.right & bit) != 0);
            };
            m = allow(1) ? 1 : allow(8) ? 8 : 0;
            const uint8_t kind = kindOf(p, r);
            if (m != 0 && (kind & m) == 0)
                correctKind(r, previous, o, m, k);
            // kind dates from before correctKind, so a digit just turned into a letter is passed
            // over by agreeCase in this call.
            agreeCase(r, kind, k);
        }
        ShapeRuleInput input {r, m, k.left, k.right, m_H, m_W, k.skippedLeft, m_laterPass};
        if (m_pass.module.hooks.applyShapeRules != nullptr)
            m_pass.module.hooks.applyShapeRules(m_pass, input);
        else
            ApplyLetterShapeRules(m_pass, input);
    }

    // A letter between digits or a digit between letters takes a candidate of its neighbours' kind
    // when that one is close; the closer the kinds, the further it may be.
    void correctKind(LineNode* r, const LineNode* previous, uint16_t o, uint16_t m, const NeighbourKinds& k)
    {
        const FirstFrameLinePass& p = m_pass;
        const ContextRules& rules = p.module.context;
        CellCandidateBlock& block = r->result;
        const bool both = k.left != 0 && k.right != 0;
        const bool betweenDigits = (k.left & 8) != 0 && (k.right & 8) != 0;
        const int32_t d0 = block.distances[0];
        const bool quote = rules.quoteKindBases && p.is(o, U'"');
        // j and later limit are percentages of the best distance. For an "O" from the look-alike
        // set that fits its position between two digits, j is 115 and kk 160, so with 1000 in
        // front a digit may stand at up to 1599; with a digit on one side only, 110 gives 130.
        int32_t j = (quote ? quoteBase(r, previous) : 110) + (betweenDigits ? 5 : 0);
        if (k.fellBack && (j < 111 || !rules.quoteKindBases))
            j = 105;
        int32_t kk = 0;
        if (m_classes.in(o, kLetterDigitLookAlike))
            kk = both ? 100 + 4 * (j - 100) : 100 + 3 * (j - 100);
        else
            kk = (d0 <= 1399 || both) ? j + 5 : j;
        const bool oFits = fits(p, o, r->positionFlags);
        int32_t limit = oFits ? kk : kk + 5;
        const uint16_t slash = p.tables.classOf(U'/');
        const uint16_t n = quote ? p.tables.classOf(U'n') : kNoClass;
        for (int i = 1; i < block.count; ++i) {
            const uint16_t c = block.candidates[i];
            const bool kindOk = (c < p.tables.kinds.size() && (p.tables.kinds[c] & m) != 0)
                || m_classes.in(c, kPunctuationRule) || c == n;
            // A skipped candidate leaves the decision to the next one. A slash needs a slant above
            // 99, and it may also be skipped so that a close "7" behind it gets its turn.
            if (!kindOk || !fits(p, c, r->positionFlags)
                || (c == slash
                    && (MeasureCellSlant(r) <= 99
                        || (rules.slashYieldsToSeven && betweenDigits && sevenCloser(block, i)))))
                continue;
            if (p.isOneOf(o, U"1lI") && c == slash)
                limit -= 7;
            if (block.distances[i] * 100 < limit * d0)
                PromoteCandidate(block, i);
            // The first candidate that passes the tests above decides alone; if it is too far off,
            // no later one is tried.
            return;
        }
        // Reached when every candidate was skipped above. Position no longer counts now, only
        // kind; at a limit of 100 a candidate needs a smaller distance than the one in front.
        if (k.fellBack || (oFits && m != 8))
            limit = 100;
        for (int i = 1; i < block.count; ++i) {
            const uint16_t c = block.candidates[i];
            if (c < p.tables.kinds.size() && (p.tables.kinds[c] & m) != 0) {
                if (block.distances[i] * 100 < limit * d0)
                    PromoteCandidate(block, i);
                return;
            }
        }
    }

    // A double quote standing low beside a neighbour is rather two strokes of a letter (the stems of
    // a broken "n"), one between letters a little less so.
    int32_t quoteBase(const LineNode* r, const LineNode* previous) const
    {
        const LineNode* next = r->next;
        if (previous == nullptr || next == nullptr)
            return 100;
        const auto low = [&](const LineNode* c) {
            // Rows count upward: beside a neighbour 30 rows high with its bottom at 10, the quote
            // is low when its own bottom is under 20.
            return c->spaceFlag == 0 && r->box.bottom < c->box.bottom + c->box.height() / 3;
        };
        if (low(previous) || low(next))
            return 130;
        const auto letter = [&](const LineNode* c) { return c->spaceFlag == 0 && (kindOf(m_pass, c) & 1) != 0; };
        return letter(previous) && letter(next) ? 115 : 100;
    }

    // Between digits a "/" gives way to a "7" read almost as close after it.
    bool sevenCloser(const CellCandidateBlock& block, int slashAt) const
    {
        const uint16_t seven = m_pass.tables.classOf(U'7');
        for (int i = slashAt + 1; i < block.count; ++i) {
            if (block.candidates[i] == seven)
                return 10 * block.distances[i] < 11 * block.distances[slashAt];
        }
        return false;
    }

    // A small letter between capitals becomes a capital, a capital after a small letter small,
    // when its candidate is close.
    void agreeCase(LineNode* r, uint8_t kind, const NeighbourKinds& k)
    {
        const FirstFrameLinePass& p = m_pass;
        uint8_t wanted = 0;
        int32_t t = 0;
        // t is the allowed distance in tenths of the first one: 11 with a kind on one side, 12 on
        // both. A small letter is raised only if a capital follows, and a capital is lowered only
        // if a small letter precedes it, so the capital that opens a word is not touched here.
        if (kind == kKindLower && (k.left == 0 || k.left == kKindUpper) && k.right == kKindUpper) {
            wanted = kKindUpper;
            t = k.left == 0 ? 11 : 12;
        } else if (kind == kKindUpper && k.left == kKindLower && (k.right == 0 || k.right == kKindLower)) {
            wanted = kKindLower;
            t = k.right == 0 ? 11 : 12;
        } else {
            return;
        }
        CellCandidateBlock& block = r->result;
        const uint16_t first = block.candidates[0];
        // A capital drawn as its small letter, only larger, is that small letter among small ones.
        const uint16_t twin = wanted == kKindLower && p.module.context.smallTwinAmongSmall
                && first < p.tables.shapes.size() && (p.tables.shapes[first] & kShapeSameInBothCases) != 0
            ? m_classes.counterpart(first)
            : kNoClass;
        int found = -1;
        for (int i = 1; i < block.count && found < 0; ++i) {
            const uint16_t c = block.candidates[i];
            const bool caseOk
                = (c < p.tables.kinds.size() && p.tables.kinds[c] == wanted) || m_classes.in(c, kPunctuationRule);
            if ((caseOk && fits(p, c, r->positionFlags)) || (c == twin && twin != kNoClass))
                found = i;
        }
        // Look-alikes, or a first class that does not fit its position, widen the allowance by a
        // tenth: with kinds on both sides and 1000 in front, up to 1299 passes.
        if ((found > 0 && IsLookAlikePair(p.tables, first, block.candidates[found]))
            || !fits(p, first, r->positionFlags))
            t += 1;
        if (found > 0
            && (block.distances[found] * 10 < t * block.distances[0]
                || (block.candidates[found] == twin && twin != kNoClass))) {
            PromoteCandidate(block, found);
            return;
        }
        if (twin != kNoClass)
            block.candidates[0] = twin;
        else if (wanted == kKindLower)
            r->contextMark = kContextSmallLetter;
    }

    FirstFrameLinePass& m_pass;
    const ContextClasses& m_classes;
    int32_t m_H;
    int32_t m_W;
    bool m_laterPass;
    bool m_address = false;
};

} // namespace

NeighbourKinds FindNeighbourKinds(
    const FirstFrameLinePass& pass, const LineNode* cell, const LineNode* before, const LineNode* after)
{
    const ContextClasses& classes = pass.context;
    // Such a cell is stepped over. The distance clause catches a poor reading with a near rival:
    // 1800 and 2100 qualify because 21000 < 21600, and count is tested first so that distances[1]
    // exists.
    auto unreliable = [&](const LineNode* c) {
        const CellCandidateBlock& b = c->result;
        return classes.in(FirstClass(c), kUncertainKind)
            || (b.distances[0] > 1700 && b.count > 1 && b.distances[1] * 10 < b.distances[0] * 12
                && (c->positionFlags & 0x4) != 0)
            || c->positionWeight == 1;
    };
    auto separator = [&](const LineNode* c) { return classes.in(FirstClass(c), kSeparator); };
    auto strictKind = [&](const LineNode* start, bool leftward, bool& skipped) -> uint8_t {
        const LineNode* c = start;
        if (c == nullptr || c->spaceFlag != 0 || separator(c))
            return 0;
        // Steps outward to the first dependable cell; a space or the line's end on the way gives
        // no kind, yet skipped stays set.
        while (unreliable(c)) {
            skipped = true;
            c = leftward ? c->previous : c->next;
            if (c == nullptr || c->spaceFlag != 0)
                return 0;
        }
        return separator(c) ? 0 : kindOf(pass, c);
    };
    NeighbourKinds k;
    k.left = strictKind(before, true, k.skippedLeft);
    k.right = strictKind(after, false, k.skippedRight);
    // One dependable side is enough; the looser search runs only when both came out empty.
    if (k.left != 0 || k.right != 0)
        return k;
    k.fellBack = true;
    auto looseKind = [&](const LineNode* c, bool leftward) -> uint8_t {
        if (c == nullptr || c->spaceFlag != 0 || separator(c))
            return 0;
        uint8_t remembered = 0;
        // Here only the uncertain classes are passed, and the nearest one that is not a symbol
        // supplies the kind if nothing better follows. With an uncertain "l" and "O" before a
        // space on the right, the strict search gives 0 and this one the kind of "l".
        for (; c != nullptr && c->spaceFlag == 0; c = leftward ? c->previous : c->next) {
            if (!classes.in(FirstClass(c), kUncertainKind))
                return separator(c) ? remembered : kindOf(pass, c);
            if (remembered == 0 && kindOf(pass, c) != kKindSymbol)
                remembered = kindOf(pass, c);
        }
        return remembered;
    };
    k.left = looseKind(cell->previous, true);
    k.right = looseKind(cell->next, false);
    return k;
}

bool MergeWithNextCell(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, bool force)
{
    if (pass.module.hooks.mergeCells != nullptr)
        return pass.module.hooks.mergeCells(pass, cell, next, H, W, preferred, force, false);
    return MergeCellsIfRead(pass, cell, next, H, W, preferred, {.force = force});
}

bool MergeCellsIfRead(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, MergeTerms terms)
{
    // Up to the last return false nothing of the line is touched: box, bitmap and block are trial
    // copies, and the unique_ptr frees the bitmap on refusal.
    if (cell->cellBitmap == nullptr || next->cellBitmap == nullptr)
        return false;
    LineBox box {};
    std::unique_ptr<uint8_t[]> bitmap(BuildMergedCellBitmap(box, cell, next));
    if (bitmap == nullptr)
        return false;
    CellCandidateBlock block;
    // Letters and digits, with the line's national letters.
    const auto selector = static_cast<int16_t>((pass.selector & ~0x7) | 0x3);
    if (!ClassifyBox(pass.state, bitmap.get(), box, block, static_cast<uint16_t>(W), static_cast<uint16_t>(H),
            pass.masks, selector))
        return false;
    // The merged box is placed between the outer neighbours, since next itself would be gone.
    const int16_t flags
        = ComputePositionFlags(pass.geometry, box, cell->previous, next->next, pass.state.levels, W, H, pass.italic);
    const bool closeRead = terms.closePair && block.distances[0] < 2100 && next->box.left - cell->box.right < 3;
    if ((FirstCompatibleDistance(pass.tables, block.candidates, block.distances, block.count, flags) >= 2100
            && !terms.force && !closeRead)
        || (terms.requireF && !pass.is(block.candidates[0], U'F')))
        return false;
    // Preferred classes get a tenth off their distance when none of them leads. With 1000 in front
    // and an "O" at 1080, the "O" drops to 972 and moves first; an equal distance would leave it
    // behind. At most as many candidates are moved as preferred has characters.
    if (!pass.isOneOf(block.candidates[0], preferred)) {
        size_t met = 0;
        for (int i = 1; i < block.count && met < preferred.size(); ++i) {
            if (!pass.isOneOf(block.candidates[i], preferred))
                continue;
            ++met;
            const uint16_t cls = block.candidates[i];
            const auto distance = static_cast<uint16_t>(block.distances[i] * 9 / 10);
            int to = 0;
            while (to < i && block.distances[to] <= distance)
                ++to;
            for (int j = i; j > to; --j) {
                block.candidates[j] = block.candidates[j - 1];
                block.distances[j] = block.distances[j - 1];
            }
            block.candidates[to] = cls;
            block.distances[to] = distance;
        }
    }
    // The merge is settled from here on. What next carries has to be read before it is removed,
    // and the old bitmap freed before the new one takes its place.
    cell->mergeMark = static_cast<uint8_t>(cell->mergeMark | next->mergeMark);
    cell->finalFlag = 1;
    RemoveComponentNode(pass.area, next);
    FreeCellBitmap(cell);
    cell->box = box;
    cell->cellBitmap = bitmap.release();
    cell->result = block;
    cell->positionFlags = flags;
    cell->positionWeight = flags != 0 ? kWeightMerged : kWeightNone;
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
    return true;
}

void ReadStrokeSlash(const FirstFrameLinePass& p, LineNode* r, const LineNode* previous)
{
    CellCandidateBlock& block = r->result;
    const int32_t h = r->box.height();
    const int32_t w = r->box.width();
    const int32_t s = MeasureCellSlant(r);
    const uint16_t i = p.tables.classOf(U'i');
    const int at = CandidatePosition(block, i);
    if (s <= 199 && at > 0 && r->cellBitmap != nullptr) {
        // An italic "i": a stem, a gap of two rows or more and a dot that reaches the top row.
        const TwoRuns runs = findTwoRuns(RowInkProfile(r->cellBitmap, w, h));
        // The profile starts at the bottom row, so the second run is the dot. In 30 rows a stem
        // over rows 0 to 23 and a dot over rows 26 to 29 qualify: 4 rows are more than a tenth,
        // and the gap is 2.
        if (runs.start1 < h && runs.end1 == h && (runs.end1 - runs.start1) * 10 > h && runs.start1 - runs.end0 >= 2) {
            PromoteCandidate(block, at);
            return;
        }
    }
    if (s > 189 || h * 10 <= w * 19)
        return;
    // After another symbol, as in "//", a smaller slant is enough to keep the slash: above 150, or
    // above 120 if that symbol was read at 999 or less.
    if (previous != nullptr && previous->spaceFlag == 0 && kindOf(p, previous) == kKindSymbol
        && (s > 150 || (previous->result.distances[0] <= 999 && s > 120)))
        return;
    const NeighbourKinds k = FindNeighbourKinds(p, r, previous, r->next);
    // Capitals around it give "I", digits "1", and everything else "l", mixed or missing
    // neighbours included; each only if it is a candidate already.
    if (((k.left == 0 || k.left == kKindUpper) && k.right == kKindUpper) || (k.left == kKindUpper && k.right == 0))
        PromoteIfPresent(block, p.tables.classOf(U'I'));
    else if ((k.right == kKindDigit && (k.left == 0 || k.left == kKindDigit)) || (k.left == kKindDigit && k.right == 0))
        PromoteIfPresent(block, p.tables.classOf(U'1'));
    else
        PromoteIfPresent(block, p.tables.classOf(U'l'));
}

void RunContextPass(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    ContextWalk(pass, H, W, laterPass).run(textLine);
}

void FixAddressLine(FirstFrameLinePass& pass, int32_t W)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    const ClassTables& t = pass.tables;
    LineNode* anchor = nullptr;
    bool atSign = false;
    for (LineNode* c = textLine->firstChild; c != nullptr && anchor == nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        if (readsW(pass, c) && c->next != nullptr && readsW(pass, c->next) && readsW(pass, c->next->next)) {
            anchor = c;
        } else if (reads(pass, c, U'@') && c != textLine->firstChild) {
            anchor = c;
            atSign = true;
        }
    }
    if (anchor == nullptr)
        return;
    const uint16_t slash = t.classOf(U'/');
    auto makeSlash = [&](LineNode* c) {
        if (c->result.count > 0 && c->result.candidates[0] != slash && PromoteIfPresent(c->result, slash) == 0)
            ReplaceLastCandidate(c->result, slash);
    };
    LineNode* p = anchor->previous;
    LineNode* q = p != nullptr ? p->previous : nullptr;
    if (!atSign && p != nullptr && q != nullptr && p->spaceFlag == 0 && q->spaceFlag == 0) {
        // The "//" before "www", read as strokes.
        const bool c1Stroke = pass.isOneOf(FirstClass(p), U"1Il|");
        const bool c2Stroke = pass.isOneOf(FirstClass(q), U"1Il|");
        const bool c1StrokeOrSlash = c1Stroke || FirstClass(p) == slash;
        const bool c2StrokeOrSlash = c2Stroke || FirstClass(q) == slash;
        // The four tests were made before any change, so turning p into a slash does not affect
        // the decision on q. One stroke alone stays: an "l" before "www" changes only when the
        // cell before it is a stroke or slash too.
        if (c1Stroke && c2StrokeOrSlash)
            makeSlash(p);
        if (c2Stroke && c1StrokeOrSlash)
            makeSlash(q);
    }
    const uint16_t fullStop = t.classOf(U'.');
    bool passed = false;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        passed = passed || c == anchor;
        if (c->spaceFlag != 0) {
            // With W = 20, spaces under 16 columns go. An "@" clears them along the whole line,
            // "www" only from the anchor on, so the words before the address stay apart.
            if (c->box.width() * 10 < 8 * W && (atSign || passed))
                RemoveComponentNode(pass.area, c);
        } else if (reads(pass, c, U',')) {
            // Commas turn into full stops on both sides of the anchor, not just after it.
            if (PromoteIfPresent(c->result, fullStop) == 0)
                ReplaceLastCandidate(c->result, fullStop);
        }
        c = next;
    }
}
