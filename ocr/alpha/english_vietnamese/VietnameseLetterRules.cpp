#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"

namespace {

class LetterRules {
public:
    LetterRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
        : m_pass(pass)
        , m_in(in)
        , m_cell(in.cell)
    {
    }

    // True when a rule of the module's own took the cell; the frame's rules take the others.
    bool apply()
    {
        const uint16_t o = FirstClass(m_cell);
        if (is(o, U'i'))
            return true; // the module weighs a dotless stem's descender in its marked-letter rules
        if (is(o, U'O') || is(o, U'o'))
            roundAmongDigits(o);
        else if (is(o, U'\\'))
            backslashAfterSpace();
        else if (is(o, U'h'))
            hBeforeG();
        else if (is(o, U'9'))
            nineAfterLetter();
        else if (is(o, U'l'))
            return smallLBeforeSmallLetter();
        else
            return false;
        return true;
    }

private:
    bool is(uint16_t cls, char32_t c) const { return m_pass.is(cls, c); }
    bool reads(const LineNode* cell, char32_t c) const
    {
        return cell != nullptr && !IsSpaceCell(cell) && is(FirstClass(cell), c);
    }
    bool readsOneOf(const LineNode* cell, std::u32string_view cs) const
    {
        return cell != nullptr && !IsSpaceCell(cell) && m_pass.isOneOf(FirstClass(cell), cs);
    }
    bool digit(const LineNode* cell) const
    {
        if (cell == nullptr || IsSpaceCell(cell))
            return false;
        const uint16_t c = FirstClass(cell);
        return c < m_pass.tables.kinds.size() && m_pass.tables.kinds[c] == kKindDigit;
    }
    uint16_t cls(char32_t c) const { return m_pass.tables.classOf(c); }

    // An "O" or "o" inside a number ("1O5", "2o.", "3.O") is a zero.
    void roundAmongDigits(uint16_t o)
    {
        if (m_prev == nullptr || m_next == nullptr)
            return;
        const bool zero = (is(o, U'O') && digit(m_prev) && (digit(m_next) || IsSpaceCell(m_next)))
            || (digit(m_prev) && (digit(m_next) || readsOneOf(m_next, U"Oo.đm")))
            || (reads(m_prev, U'.') && digit(m_prev->previous) && (digit(m_next) || readsOneOf(m_next, U"Oo")));
        if (zero)
            PromoteIfPresent(m_block, cls(U'0'));
    }

    void backslashAfterSpace()
    {
        if (m_cell->box.height() > 2 * m_cell->box.width() && m_prev != nullptr && IsSpaceCell(m_prev))
            PromoteIfPresent(m_block, cls(U'l'));
    }

    // "hg" is no Vietnamese spelling: the "h" is the "n" of "ng".
    void hBeforeG()
    {
        if (reads(m_next, U'g'))
            ReplaceLastCandidate(m_block, cls(U'n'));
    }

    // A "9" after a letter is a "g", but for a number that a lost space joined to its word.
    void nineAfterLetter()
    {
        const int i = CandidatePosition(m_block, cls(U'g'));
        if (IsLetterKind(m_in.left) && m_in.right != kKindDigit && i > 0 && i < 3 && m_block.distances[i] < 2501
            && 7 * m_block.distances[i] <= 11 * m_block.distances[0])
            PromoteCandidate(m_block, i);
    }

    // An "l" between letters, before a small letter, that is shorter than that letter's body or
    // than a tall next cell is the stem of an "i" whose dot the line lost. True when it ruled; the
    // cases the frame's stroke rules settle go there.
    bool smallLBeforeSmallLetter()
    {
        const uint8_t left = m_in.left;
        const uint8_t right = m_in.right;
        const bool capitalSide
            = (right == kKindUpper && left != kKindLower) || (left == kKindUpper && right != kKindLower);
        const bool wordStart = (m_prev == nullptr || IsSpaceCell(m_prev)) && IsLetterKind(right);
        if (capitalSide || wordStart || (left == 0 && right == 0) || right != kKindLower || !IsLetterKind(left)
            || m_prev == nullptr || m_next == nullptr || IsSpaceCell(m_next) || reads(m_prev, U'i'))
            return false;
        const int32_t h = m_cell->box.height();
        const int32_t hn = m_next->box.height();
        const LineNode* textLine = FirstTextLine(m_pass.area);
        bool stem = false;
        if (2 * hn >= 3 * h && textLine != nullptr && 2 * h > textLine->box.height())
            stem = true;
        else if (hn >= h)
            stem = readsOneOf(m_next, U"aemnrcso")
                || (reads(m_next, U't') && m_prev->box.height() >= h && !readsOneOf(m_prev, U"Al"));
        return stem && PromoteIfPresent(m_block, cls(U'i')) != 0;
    }

    FirstFrameLinePass& m_pass;
    const ShapeRuleInput& m_in;
    LineNode* m_cell;
    CellCandidateBlock& m_block = m_cell->result;
    const LineNode* m_prev = m_cell->previous;
    const LineNode* m_next = m_cell->next;
};

} // namespace

void ApplyVietnameseLetterRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    // A cell without candidates reads as no class: no rule of the module's takes it.
    if (!LetterRules(pass, in).apply())
        ApplyLetterShapeRules(pass, in);
}
