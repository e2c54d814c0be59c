/*
 * Corrects the reading of one line cell, mostly by moving another of the classifier's candidates
 * to first place. ApplyLetterShapeRules builds a ShapeRules object for the call, and apply picks
 * one rule by the class that stands first on entry. The rule weighs the candidates' distances
 * against the kinds of the neighbours and, where that is not enough, measures the cell's bitmap.
 * Promotions act on the cell's own result block, so later tests in the same call see the new
 * order. Some rules go further and change the line itself, by merging the cell with the next one
 * or cutting it into several; those steps come last in their paths, because the object keeps
 * neighbour pointers taken at the start.
 */
#include "ocr/alpha/frame1/LetterShapeRules.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The bend of a profile at x against its values a window to either side, squared; 1000 where the
// window leaves the cell or the profile is empty at x.
int32_t bend(const std::vector<int32_t>& profile, int32_t x, int32_t window)
{
    // x must lie inside the profile, since the value at x is read before the window is tested. The
    // integer division drops bends smaller than the middle value: sides 25 and 25 around 10 give
    // 30 / 10 = 3, squared 9, while sides 14 and 14 give 8 / 10 = 0.
    const auto w = static_cast<int32_t>(profile.size());
    const int32_t middle = profile[static_cast<size_t>(x)];
    if (x - window < 0 || x + window >= w || middle == 0)
        return 1000;
    const int32_t q
        = std::abs(profile[static_cast<size_t>(x - window)] + profile[static_cast<size_t>(x + window)] - 2 * middle)
        / middle;
    return q * q;
}

// Lives for one call on one cell. The object owns nothing; it holds references into the pass and
// the cell, and both must outlive it.
class ShapeRules {
public:
    ShapeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
        : m_pass(pass)
        , m_in(in)
        , m_r(in.cell)
        , m_block(in.cell->result)
        , m_flags(in.cell->positionFlags)
        , m_prev(in.cell->previous)
        , m_next(in.cell->next)
        , m_prev2(m_prev != nullptr ? m_prev->previous : nullptr)
        , m_next2(m_next != nullptr ? m_next->next : nullptr)
    {
    }

    // The first class is read once, and the rules go on testing this entry value even after a
    // promotion has changed the block. The order of the chain matters: a letter listed in
    // moreStrokeLetters is handled as a stroke and does not reach classRules.
    void apply()
    {
        const uint16_t o = FirstClass(m_r);
        if (o == kNoClass)
            return;
        if (is(o, U'0'))
            zeroBesidePeriod();
        else if (is(o, U'O'))
            capitalOInParens();
        else if (is(o, U'i'))
            iWithDescender();
        else if (is(o, U'j'))
            jWithoutDescender();
        else if (is(o, U'^'))
            caretForA();
        else if (m_pass.isOneOf(o, U"1IJl|") || among(o, rules().moreStrokeLetters))
            strokes(o);
        else
            classRules(o);
    }

private:
    const ContextRules& rules() const { return m_pass.module.context; }
    bool among(uint16_t cls, std::u16string_view letters) const
    {
        return std::any_of(letters.begin(), letters.end(), [&](char16_t c) { return is(cls, c); });
    }
    bool is(uint16_t cls, char32_t c) const { return m_pass.is(cls, c); }
    bool reads(const LineNode* cell, char32_t c) const { return cell != nullptr && is(FirstClass(cell), c); }
    uint16_t cls(char32_t c) const { return m_pass.tables.classOf(c); }
    // A class beyond the kinds table gives kind 0. The cell pointer is not tested here, unlike in
    // reads, so callers check it for null first.
    uint8_t kindOf(const LineNode* cell) const
    {
        const uint16_t c = FirstClass(cell);
        return c < m_pass.tables.kinds.size() ? m_pass.tables.kinds[c] : 0;
    }
    // Position 0 fails because that candidate is already first, and a negative position fails as
    // absent. With a first distance of 1000, a candidate passes up to 1300.
    bool closeIn13(int i) const { return i > 0 && m_block.distances[i] * 10 <= m_block.distances[0] * 13; }
    int promoteIfClose(char32_t c, int ratio) { return PromoteIfClose(m_block, cls(c), ratio); }
    int promoteIfPresent(char32_t c) { return PromoteIfPresent(m_block, cls(c)); }
    // Needs a next cell; callers test m_next before calling. The result is negative when the two
    // boxes overlap, which the merge rules count as a small gap.
    int32_t gapToNext() const { return m_next->box.left - m_r->box.right; }
    int32_t slant() const
    {
        int32_t s = 0;
        int32_t rising = 0;
        MeasureSlant(m_r->cellBitmap, m_r->box.width(), m_r->box.height(), s, rising);
        return s;
    }
    bool merge(std::u32string_view preferred, bool force)
    {
        return MergeWithNextCell(m_pass, m_r, m_next, m_in.H, m_in.W, preferred, force);
    }

    // D1: a "0" beside a period without readable neighbours is the letter.
    void zeroBesidePeriod()
    {
        if (m_in.left == 0 && m_in.right == 0 && (reads(m_prev, U'.') || reads(m_next, U'.')))
            promoteIfPresent(U'O');
    }

    // D2: an "O" in parentheses without readable neighbours is the digit.
    void capitalOInParens()
    {
        if (m_in.left == 0 && m_in.right == 0 && reads(m_prev, U'(') && reads(m_next, U')'))
            promoteIfPresent(U'0');
    }

    // D3: an "i" that reaches below the next letter's foot is a "j".
    void iWithDescender()
    {
        if ((m_flags & 0x8) == 0)
            return;
        // Box coordinates grow upwards, so a lower foot has the smaller bottom. With a next letter
        // 20 high whose bottom is at 40, this cell must end at 34 or lower, as 6 > 20 / 4. A
        // following "p" or "y" descends itself, so there the two feet must instead agree within 2.
        const bool below = m_next != nullptr
            && ((m_in.right == kKindLower && m_next->box.bottom - m_r->box.bottom > m_next->box.height() / 4)
                || ((reads(m_next, U'p') || reads(m_next, U'y'))
                    && std::abs(m_next->box.bottom - m_r->box.bottom) <= 2));
        if (!below) {
            promoteIfClose(U'j', 15);
            return;
        }
        // The promoted "j" must not stand first with a worse distance than the candidate behind
        // it, so 900 ahead of 600 becomes 600 ahead of 600. Rules elsewhere that compare against
        // the first distance would otherwise accept too much.
        if (promoteIfClose(U'j', 30) != 0 && m_block.distances[0] > m_block.distances[1])
            m_block.distances[0] = m_block.distances[1];
    }

    // D4: a "j" that does not descend is an "i".
    void jWithoutDescender()
    {
        if ((m_flags & 0x8) == 0)
            promoteIfClose(U'i', (m_flags & 0x40) != 0 ? 14 : 11);
    }

    // D5: a "^" that is not a small mark is an "A".
    void caretForA()
    {
        if ((m_flags & 0x10) == 0)
            promoteIfClose(rules().caretLetter, 20);
    }

    // "f1" or "F1" at the start of a word and before its end is "fl".
    bool afterWordStartF() const
    {
        // What follows must be nothing, a space, a symbol or an unknown kind, so the "1" of "f10"
        // stays when the right kind is a digit. The cell before the "f" must be no letter, which
        // still allows an opening bracket there.
        return (reads(m_prev, U'f') || reads(m_prev, U'F'))
            && (m_next == nullptr || IsSpaceCell(m_next) || m_in.right == 0 || m_in.right == kKindSymbol)
            && (m_prev2 == nullptr || IsSpaceCell(m_prev2) || !IsLetterKind(kindOf(m_prev2)));
    }

    // S1-S4: the family of vertical strokes 1 I J l |.
    void strokes(uint16_t o)
    {
        const int32_t w = m_r->box.width();
        const int32_t h = m_r->box.height();
        const int slashAt = CandidatePosition(m_block, cls(U'/'));
        // Slant is measured last, after the cheap tests and the null test on the bitmap. Italic
        // lines are left out because there an ordinary stroke leans as well.
        if (slashAt > 0 && !m_pass.italic && closeIn13(slashAt) && m_r->cellBitmap != nullptr && slant() >= 75) {
            // A slash leaves the top of its left columns white.
            const std::vector<int32_t> gaps = ColumnTopGap(m_r->cellBitmap, w, h);
            // At least one column is examined, even in a cell narrower than 4. In a cell 12 wide
            // and 30 high, the columns 0 to 2 must each have 10 or more white rows at the top; an
            // empty column counts as 30 and passes.
            const int32_t n = std::max(1, w / 4);
            if (std::all_of(gaps.begin(), gaps.begin() + n, [&](int32_t g) { return g >= h / 3; })) {
                PromoteCandidate(m_block, slashAt);
                return;
            }
        }
        const LineNode* prev = m_prev;
        const LineNode* next = m_next;
        const uint8_t left = m_in.left;
        const uint8_t right = m_in.right;
        if (is(o, U'1')) {
            if (afterWordStartF()) {
                promoteIfPresent(U'l');
                return;
            }
            // With small letters on both sides digitSide below is false, so the "7" test cannot
            // undo this promotion.
            if (left == kKindLower && right == kKindLower)
                promoteIfClose(U'l', 25);
            // Without a close "7" the call ends here, so a "1" gets as far as joinWithNext only
            // when "7" is among its close candidates.
            if (!closeIn13(CandidatePosition(m_block, cls(U'7'))))
                return;
            // One neighbour must be a digit and the other must not be a letter; a symbol or an
            // unknown kind on the other side is accepted.
            const bool digitSide = (right == kKindDigit && left != kKindLower && left != kKindUpper)
                || (left == kKindDigit && right != kKindLower && right != kKindUpper);
            if ((m_flags & 0x40) == 0 && digitSide) {
                const StrokeTest t = TestOneOrSeven(m_r, OneOrSeven::OneToSeven, m_pass.italic, rules().exactStemTest);
                // EndsCall differs from a plain failure: it also skips the join with the next
                // cell, while a failure carries on to it.
                if (t == StrokeTest::EndsCall)
                    return;
                if (t == StrokeTest::Succeeds)
                    promoteIfPresent(U'7');
            }
        } else if (is(o, U'I')) {
            if (afterWordStartF()) {
                promoteIfPresent(U'l');
                return;
            }
            // bothSmall looks at the directly adjacent cells, whereas left and right are the kinds
            // handed in by the context pass; either source is enough to choose "l".
            const bool bothSmall = prev != nullptr && next != nullptr && !IsSpaceCell(prev) && !IsSpaceCell(next)
                && kindOf(prev) == kKindLower && kindOf(next) == kKindLower;
            if ((left == kKindLower && right != kKindUpper) || (left != 0 && right == kKindLower) || bothSmall) {
                promoteIfClose(U'l', 30);
            } else if (right == kKindLower
                && (prev == nullptr || IsSpaceCell(prev) || m_pass.context.in(FirstClass(prev), kSeparator))
                && !m_pass.context.in(FirstClass(next), kConsonantOrCapital)) {
                promoteIfClose(U'l', 11);
            }
        } else if (is(o, U'l')) {
            smallL(prev, next, left, right);
        } else if (is(o, U'|')) {
            if (m_in.mask == 8) {
                // Among digits the "1" is forced even when the classifier did not offer it: it
                // overwrites the "|" in first place. The distance is doubled to mark the weaker
                // reading, 900 becoming 1800, and is capped so that 40000 gives 65535 instead of
                // wrapping in 16 bits.
                if (promoteIfPresent(U'1') == 0) {
                    m_block.candidates[0] = cls(U'1');
                    m_block.distances[0] = static_cast<uint16_t>(std::min(2 * m_block.distances[0], 0xFFFF));
                }
            } else {
                // The better ranked of "l" and "I" wins, with no limit on its distance.
                for (int i = 1; i < m_block.count; ++i) {
                    if (m_pass.isOneOf(m_block.candidates[i], U"lI")) {
                        PromoteCandidate(m_block, i);
                        break;
                    }
                }
            }
        }
        // This tests the class on entry, so an "I" or "l" that a branch above has just changed
        // still comes through here, and its distances are compared in their new order. The digit
        // conditions come before the "i" one, so a stroke beside a digit is not tried as an "i".
        if (is(o, U'I') || is(o, U'l') || among(o, rules().moreStrokeLetters)) {
            // The stem of a letter cut off its bowl (the "ы" of a soft sign and a stroke) is no "i".
            const bool afterBowl = prev != nullptr && (prev->positionFlags & 0x2) != 0
                && among(FirstClass(prev), rules().keepsStrokeAfter);
            if (m_in.mask == 8)
                promoteIfClose(U'1', 30);
            else if (left == kKindDigit || right == kKindDigit)
                promoteIfClose(U'1', 10);
            else if (rules().strokeBetweenUnknownsIsOne && left == 0 && right == 0)
                promoteIfClose(U'1', 10);
            else if ((m_flags & 0x2) != 0 && !afterBowl)
                promoteIfClose(U'i', 15);
        }
        joinWithNext();
    }

    // The branches exclude one another and run from strong to weak evidence: capitals beside the
    // cell, then the start of a word, then the nearest readable cell of the line when neither
    // neighbour kind is known.
    void smallL(const LineNode* prev, const LineNode* next, uint8_t left, uint8_t right)
    {
        // An "F" that starts a word is commonly followed by a real "l", so the capital on the left
        // does not count against it.
        const bool afterCapitalF
            = reads(prev, U'F') && (m_prev2 == nullptr || IsSpaceCell(m_prev2) || !IsLetterKind(kindOf(m_prev2)));
        if ((right == kKindUpper && left != kKindLower)
            || (left == kKindUpper && right != kKindLower && !afterCapitalF)) {
            // The capital on the left was reached by skipping a cell, and the "l" itself was read
            // well, so the limit for "I" drops from 15 to 9.
            const bool doubtful = right == 0 && left != 0 && m_in.skippedLeft && kindOf(prev) != kKindUpper
                && m_block.distances[0] <= 1399;
            promoteIfClose(U'I', doubtful ? 9 : 15);
        } else if ((prev == nullptr || IsSpaceCell(prev)) && (right & 1) != 0
            && m_pass.context.in(FirstClass(next), kConsonantOrCapital)) {
            promoteIfClose(U'I', 11);
        } else if (left == 0 && right == 0) {
            // Walks past spaces and symbols to the first other cell, which may belong to another
            // word. A cell of unknown kind returns 1, so that 0 is left to mean that the line
            // ended without finding one.
            auto kindAt = [&](const LineNode* c, bool leftward) -> uint8_t {
                for (; c != nullptr; c = leftward ? c->previous : c->next) {
                    if (!IsSpaceCell(c) && kindOf(c) != kKindSymbol)
                        return kindOf(c) == 0 ? uint8_t {1} : kindOf(c);
                }
                return 0;
            };
            uint8_t kind = kindAt(prev, true);
            // The left side has priority; the right is searched only when the left holds nothing
            // usable. For the cells "5", space, "l" the result is a digit, and a close "1" is
            // taken.
            kind = kind != 0 ? kind : kindAt(next, false);
            if (IsLetterKind(kind))
                promoteIfClose(U'I', 14);
            else if (kind == kKindDigit)
                promoteIfClose(U'1', 14);
        }
    }

    // S4: a stroke that makes one letter with the next cell.
    void joinWithNext()
    {
        if (m_next == nullptr)
            return;
        const int32_t gap = gapToNext();
        // The second candidate is read after the promotions made earlier in the call. With H = 40
        // the gap must be below 10, and a gap below 2 forces the merge. When the merge is refused,
        // the test for "<" still follows.
        if (m_block.count > 1 && is(m_block.candidates[1], U'(') && reads(m_next, U')') && gap < m_in.H / 4) {
            if (merge(U"0OoD", gap < 2))
                return;
        }
        // The force limit grows with the line height but is never under 4: with H = 70 a gap of 5
        // is forced (14 * 5 = 70), while 6 leaves the decision to the merge.
        if (!IsSpaceCell(m_next) && reads(m_next, U'<') && gap < m_in.H / 4)
            merge(U"Kk", 14 * gap <= m_in.H || gap < 4);
    }

    // The first matching branch takes the cell, so accentPair is reached only by classes that no
    // earlier branch claims. The "9" and "5" rules also need the module to switch them on.
    void classRules(uint16_t o)
    {
        if (is(o, U'['))
            openBracket();
        else if (is(o, U'=')) {
            if (m_r->box.height() > m_r->box.width())
                promoteIfClose(U':', 20);
        } else if (is(o, U']'))
            closeBracket();
        else if (is(o, U'7'))
            sevenForOne();
        else if (m_pass.isOneOf(o, U"Zz"))
            zForTwo();
        else if (among(o, rules().wideCutLetters))
            splitWideLetter();
        else if (m_pass.context.in(o, kSixLookAlike))
            accentedSix();
        else if (m_pass.module.context.nineAndFiveRules && is(o, U'9'))
            nineForG();
        else if (m_pass.module.context.nineAndFiveRules && is(o, U'5'))
            fiveForThree();
        else
            accentPair(o);
    }

    // A "9" between two letters is a "g" when the classifier ranks "g" close behind.
    void nineForG()
    {
        if (!IsLetterKind(m_in.left) || !IsLetterKind(m_in.right))
            return;
        const int i = CandidatePosition(m_block, cls(U'g'));
        // "g" must rank second or third. For a first distance of 1400 the ratio allows up to 2200;
        // from about 1591 upwards the fixed limit of 2500 is the tighter one.
        if (i > 0 && i < 3 && m_block.distances[i] <= 2500 && 7 * m_block.distances[i] <= 11 * m_block.distances[0])
            PromoteCandidate(m_block, i);
    }

    // A poor "5" with a close "3": the "3" leaves the left of its upper third white, and no row
    // near its top reaches much further right than the rows just below it.
    void fiveForThree()
    {
        const int i = CandidatePosition(m_block, cls(U'3'));
        const int32_t d0 = m_block.distances[0];
        // The "3" must rank second or third, and its distance must be under 1.225 times the first:
        // with 2400 for the "5", 2939 passes and 2940 does not.
        if (i <= 0 || i >= 3 || d0 <= 2100 || m_block.distances[i] > 3299 || 40 * m_block.distances[i] >= 49 * d0
            || m_r->cellBitmap == nullptr)
            return;
        const int32_t w = m_r->box.width();
        const int32_t h = m_r->box.height();
        const std::vector<uint16_t> left = LeftMarginProfile(m_r->cellBitmap, w, h);
        const std::vector<uint16_t> right = RightMarginProfile(m_r->cellBitmap, w, h);
        // Rows are stored from the bottom: the t-th row from the top is h - 1 - t.
        const auto fromTop
            = [&](const std::vector<uint16_t>& m, int32_t t) { return int32_t {m[static_cast<size_t>(h - 1 - t)]}; };
        // This is a sum over the rows, not an average. In a cell 16 wide and 30 high, the top 10
        // rows need 34 white pixels on the left in total, since 8 * 34 = 17 * 16.
        int32_t leftTop = 0;
        for (int32_t t = 0; t < h / 3; ++t)
            leftTop += fromTop(left, t);
        if (8 * leftTop < 17 * w)
            return;
        // A row reaching far beyond the row two below it looks like the top bar of a "5", so the
        // "5" stays. At width 20 a difference of 8 is tolerated and 9 is not. The test on t + 2
        // keeps the index inside very low cells.
        for (int32_t t = 0; t < h / 4 && t + 2 < h; ++t) {
            if (5 * (fromTop(right, t + 2) - fromTop(right, t)) > 2 * w)
                return;
        }
        PromoteCandidate(m_block, i);
    }

    // The first letter of a module's pair, with a cell on both sides, takes the second within 12.
    void accentPair(uint16_t o)
    {
        const std::u16string_view pairs = m_pass.module.context.accentPairs;
        if (m_prev == nullptr || m_next == nullptr)
            return;
        // The string is read two characters at a time, first letter then replacement; an odd last
        // character is ignored. The first pair that matches settles the matter, even when its
        // replacement is too far off.
        for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
            if (!is(o, pairs[k]))
                continue;
            const int i = CandidatePosition(m_block, cls(pairs[k + 1]));
            if (i > 0 && m_block.distances[i] * 10 <= m_block.distances[0] * 12)
                PromoteCandidate(m_block, i);
            return;
        }
    }

    // G1: "[" is "E" or "t", or a "(" of a round letter.
    void openBracket()
    {
        // A "]" later in the same word shows that the bracket is real. The search stops at a
        // space, whereas closeBracket looks for its "[" all the way back to the start of the line.
        for (const LineNode* c = m_r; c != nullptr && !IsSpaceCell(c); c = c->next) {
            if (reads(c, U']'))
                return;
        }
        int t = 0;
        if ((m_flags & 0x40) == 0)
            t = promoteIfClose(U'E', 15);
        else if ((m_flags & 0x8) == 0
            && (m_next == nullptr || IsSpaceCell(m_next) || ((m_in.left & 1) != 0 && (m_in.right & 1) != 0)))
            t = promoteIfClose(U't', 78);
        // The merge is tried only when neither "E" nor "t" was taken.
        if (t == 0 && m_next != nullptr && reads(m_next, U')') && gapToNext() < m_in.H / 4)
            merge(U"0OoD", gapToNext() < 2);
    }

    // G3: "]" without its "[" is a stroke.
    void closeBracket()
    {
        if ((m_flags & 0x8) != 0)
            return;
        for (const LineNode* c = m_prev; c != nullptr; c = c->previous) {
            if (reads(c, U'['))
                return;
        }
        const uint8_t left = m_in.left;
        const uint8_t right = m_in.right;
        if (m_in.mask == 8) {
            promoteIfClose(U'1', 19);
        } else if (m_in.mask == 1) {
            // Inside small letters, or after a capital that begins a word, "l" needs only to be a
            // candidate; elsewhere among letters it must also be close.
            if ((left == kKindLower && right == kKindLower)
                || (left == kKindUpper && (m_prev2 == nullptr || IsSpaceCell(m_prev2))
                    && (right == kKindLower || m_next == nullptr || IsSpaceCell(m_next))))
                promoteIfPresent(U'l');
            else
                promoteIfClose(U'l', 19);
        } else {
            // Only the better ranked of "l" and "1" is tried. The loop stops there even when it is
            // too far away, so a lower ranked one is not considered.
            for (int i = 1; i < m_block.count; ++i) {
                if (m_pass.isOneOf(m_block.candidates[i], U"l1")) {
                    if (m_block.distances[i] * 10 < m_block.distances[0] * 13)
                        PromoteCandidate(m_block, i);
                    break;
                }
            }
        }
    }

    // G4
    void sevenForOne()
    {
        const int i = CandidatePosition(m_block, cls(U'1'));
        if (i < 0)
            return;
        const int32_t d0 = m_block.distances[0];
        const int32_t di = m_block.distances[i];
        // Two limits apply: 1.3 times the first distance at any quality, or just under 1.6 times
        // when the "1" itself reads well. With 1000 for the "7", a "1" at 1599 passes; with 1500,
        // 1900 passes and 2000 does not.
        if (!(di * 10 <= d0 * 13 || (di <= 1599 && di * 10 < d0 * 16)))
            return;
        if (TestOneOrSeven(m_r, OneOrSeven::SevenToOne, m_pass.italic, rules().exactStemTest) == StrokeTest::Succeeds)
            PromoteCandidate(m_block, i);
    }

    // G5: "Z" among digits is "2".
    void zForTwo()
    {
        const int i = CandidatePosition(m_block, cls(U'2'));
        if (i < 0 || m_prev == nullptr || m_next == nullptr || !closeIn13(i))
            return;
        const uint8_t left = m_in.left;
        const uint8_t right = m_in.right;
        const auto notLetter = [&](const LineNode* c) { return IsSpaceCell(c) || !IsLetterKind(kindOf(c)); };
        // With a digit on one side only, the open side must show no letter in the neighbour kind
        // nor in the cell two places away. That second cell must exist, so at the end of a line
        // both neighbours have to be digits.
        if ((left == kKindDigit && right == kKindDigit)
            || (left == kKindDigit && !IsLetterKind(right) && m_next2 != nullptr && notLetter(m_next2))
            || (right == kKindDigit && !IsLetterKind(left) && m_prev2 != nullptr && notLetter(m_prev2)))
            PromoteCandidate(m_block, i);
    }

    // G8: an accented letter whose accent joins its body, among digits, is a "6".
    void accentedSix()
    {
        const int i = CandidatePosition(m_block, cls(U'6'));
        if (i < 0 || m_prev == nullptr || m_next == nullptr || !closeIn13(i) || m_r->cellBitmap == nullptr)
            return;
        const uint8_t left = m_in.left;
        const uint8_t right = m_in.right;
        const auto notLetter = [&](const LineNode* c) { return IsSpaceCell(c) || !IsLetterKind(kindOf(c)); };
        const auto barOrRing
            = [&](const LineNode* c) { return !IsSpaceCell(c) && m_pass.context.in(FirstClass(c), kBarOrRing); };
        // A bar or ring counts as a digit only in the one-sided cases below; the two-sided case
        // asks for real digits.
        const bool leftDigitLike = left == kKindDigit || barOrRing(m_prev);
        const bool rightDigitLike = right == kKindDigit || barOrRing(m_next);
        const bool context = (left == kKindDigit && right == kKindDigit)
            || (!IsLetterKind(right) && leftDigitLike && m_next2 != nullptr && notLetter(m_next2))
            || (!IsLetterKind(left) && rightDigitLike && m_prev2 != nullptr && notLetter(m_prev2));
        if (!context)
            return;
        // A white row means that an accent stands apart from the body, and the letter is kept; a
        // "6" has ink in every row.
        const std::vector<int32_t> rows = RowInkProfile(m_r->cellBitmap, m_r->box.width(), m_r->box.height());
        if (std::none_of(rows.begin(), rows.end(), [](int32_t n) { return n == 0; }))
            PromoteCandidate(m_block, i);
    }

    // G6: a wide "W" or "M" read badly holds two touching letters; on the later passes it is cut
    // where the column profiles bend most.
    void splitWideLetter()
    {
        const int32_t d0 = m_block.distances[0];
        const int32_t w = m_r->box.width();
        const int32_t h = m_r->box.height();
        if (d0 < 2701 || !m_in.laterPass || m_r->cellBitmap == nullptr)
            return;
        // The worse the reading, the less width is required: at height 20, more than 30 wide above
        // a distance of 3100, otherwise more than 36.
        if (d0 > 3100 ? 2 * w <= 3 * h : 5 * w <= 9 * h)
            return;
        const int32_t W = m_in.W;
        // Cuts keep this distance from both edges, so no sliver is split off: W = 20 and w = 44
        // give columns 8 to 35. The return below also guarantees at least one column, which
        // max_element needs before it is dereferenced.
        const int32_t i0 = 2 * W / 5;
        if (i0 >= w - i0)
            return;
        const std::vector<int32_t> ink = ColumnInkProfile(m_r->cellBitmap, w, h);
        const std::vector<int32_t> extents = ColumnExtents(m_r->cellBitmap, w, h);
        std::vector<int32_t> u;
        std::vector<int32_t> v;
        // i0 is never smaller than W / 3, so both windows stay within the cell for each x here,
        // and the value 1000 can come only from an empty profile.
        for (int32_t x = i0; x <= w - i0 - 1; ++x) {
            u.push_back(bend(extents, x, W / 3));
            v.push_back(bend(ink, x, W / 6));
        }
        // The thresholds are relative to this cell's strongest bend, truncated to whole numbers: a
        // maximum of 100 gives 80.
        const auto t1 = static_cast<int32_t>(0.8 * *std::max_element(u.begin(), u.end()));
        const auto t2 = static_cast<int32_t>(0.8 * *std::max_element(v.begin(), v.end()));
        std::vector<int32_t> cuts;
        for (size_t k = 0; k < u.size(); ++k) {
            const int32_t x = i0 + static_cast<int32_t>(k);
            if ((u[k] >= t1 && v[k] >= t2)
                || (3 * u[k] >= 4 * t1 && 2 * v[k] >= t2 && (cuts.empty() || x >= cuts.back() + 6)))
                cuts.push_back(x);
        }
        // Many cuts mean that no column stands out. Profiles without any bend give thresholds of
        // 0, and then each tried column becomes a cut.
        if (cuts.empty() || cuts.size() > 4)
            return;
        splitAt(cuts);
    }

    // The cuts are columns counted from the cell's left edge, in ascending order. Each part before
    // a cut becomes a new node in front of r, and r itself keeps the last part, so pointers to r
    // stay valid.
    void splitAt(const std::vector<int32_t>& cuts)
    {
        FirstFrameLinePass& p = m_pass;
        LineNode* r = m_r;
        const LineBox old = r->box;
        const int32_t w = old.width();
        const int32_t h = old.height();
        // The outer neighbours are taken before anything is inserted, and the position flags of
        // every part are computed against them rather than against the sibling parts.
        LineNode* before = r->previous;
        LineNode* after = r->next;
        LineNode* textLine = FirstTextLine(p.area);
        // Letters, digits and signs, with the line's national letters.
        const auto selector = static_cast<int16_t>(p.selector | 0x7);
        auto place = [&](LineNode* cell) {
            ClassifyLineCell(
                p.state, cell, static_cast<uint16_t>(m_in.W), static_cast<uint16_t>(m_in.H), p.masks, selector);
            cell->positionFlags
                = ComputePositionFlags(p.geometry, cell->box, before, after, p.state.levels, m_in.W, m_in.H, p.italic);
            cell->positionWeight = cell->positionFlags != 0 ? kWeightSplit : kWeightNone;
            cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
        };
        int32_t from = 0;
        for (const int32_t cut : cuts) {
            LineBox box {
                static_cast<int16_t>(old.left + from), old.top, static_cast<int16_t>(old.left + cut), old.bottom};
            uint8_t* part = CropCellPart(r->cellBitmap, box, w, h, from, cut);
            if (part == nullptr)
                break;
            // r->previous is read afresh for each part, so that a new part goes between the one
            // inserted before it and r.
            LineNode* piece = InsertComponentNode(p.area, textLine, r->previous, r, box, r->creationValue);
            if (piece == nullptr) {
                // The part belongs to no node yet, so it has to be freed here. Leaving the loop
                // keeps the parts already placed, and r takes everything from the last successful
                // cut onwards.
                delete[] part;
                break;
            }
            piece->cellBitmap = part;
            place(piece);
            from = cut;
        }
        // No part was placed, so r keeps its box, bitmap and reading.
        if (from == 0)
            return;
        LineBox box {static_cast<int16_t>(old.left + from), old.top, old.right, old.bottom};
        uint8_t* part = CropCellPart(r->cellBitmap, box, w, h, from, w - 1);
        if (part == nullptr)
            return;
        // The old bitmap is the source of every crop, so it may be freed only after the last part
        // has been copied out.
        FreeCellBitmap(r);
        r->cellBitmap = part;
        r->box = box;
        place(r);
    }

    FirstFrameLinePass& m_pass;
    const ShapeRuleInput& m_in;
    LineNode* m_r;
    // A reference to the cell's own result, so promotions need no copying back.
    CellCandidateBlock& m_block;
    int16_t m_flags;
    // The neighbours are initialised in declaration order, and m_prev2 and m_next2 are derived
    // from m_prev and m_next, so these two must stay declared ahead of them.
    LineNode* m_prev;
    LineNode* m_next;
    LineNode* m_prev2;
    LineNode* m_next2;
};

} // namespace

void ApplyLetterShapeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    // The rules read the first candidate and its distance without further checks, so an empty
    // block must not get past this point.
    if (in.cell->result.count == 0)
        return;
    ShapeRules(pass, in).apply();
}

// The bitmap has one byte per pixel with 0 for black, and its rows run from the bottom up, so the
// scan starts at row h - 1. With h = 30 and the topmost black pixel in row 24 the gap is 5. A
// width of 0 or less gives an empty vector.
std::vector<int32_t> ColumnTopGap(const uint8_t* bitmap, int32_t w, int32_t h)
{
    std::vector<int32_t> gaps(static_cast<size_t>(std::max(w, 0)), h);
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = h - 1; y >= 0; --y) {
            if (bitmap[y * w + x] == 0) {
                gaps[static_cast<size_t>(x)] = h - 1 - y;
                break;
            }
        }
    }
    return gaps;
}
