/*
 * Reorders the candidates of one cell when its surroundings favour a look-alike of its first
 * reading. A rule object is built for each cell over that cell's own candidate block, and apply
 * picks at most one rule by the first reading. The rules weigh the neighbour kinds handed in by
 * the caller and the neighbouring cells themselves, then move a candidate to the front under a
 * distance ratio, by mere presence or after a stroke test. The rules for "I" and "l" both end in
 * digitTail, which shares its scan for serial numbers with the tall "O" rule. A separate walk over
 * the text line settles the strokes before "www".
 */
#include "ocr/alpha/english_vietnamese/EnglishAlnumLookAlikes.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/LetterShapeRules.h"

#include <cstdlib>
#include <string_view>

namespace {

// At a word's start the next letter decides between "l" and "I": a vowel speaks for "l" as in
// "let", another letter for "I" as in "In".
constexpr std::u32string_view kVowels = U"aeiou";
// Strokes and rings that say nothing of what follows them in a serial number.
constexpr std::u32string_view kStrokesAndRings = U"lI1Oo0";

bool isLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

class LookAlikeRules {
public:
    LookAlikeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
        : m_pass(pass)
        , m_in(in)
        , m_cell(in.cell)
        , m_block(in.cell->result)
        , m_prev(in.cell->previous)
        , m_next(in.cell->next)
    {
    }

    // The first reading is taken once, so a promotion made by one rule cannot set off another
    // branch. The "f" test must come first: at the end of "fl" the rules for "I" and "1" would
    // otherwise judge the stroke by kinds alone. Bit 0x8 has to be set for "i" to turn into "j"
    // and clear for the way back, so the two rules cannot undo each other.
    void apply()
    {
        const uint16_t o = FirstClass(m_cell);
        if (o == kNoClass)
            return;
        const int16_t flags = m_cell->positionFlags;
        if (m_pass.isOneOf(o, U"I1") && endsWordAfterF())
            promoteIfPresent(U'l');
        else if (is(o, U'I'))
            capitalI();
        else if (is(o, U'l'))
            smallL();
        else if (is(o, U'1'))
            one();
        else if (is(o, U'i') && (flags & 0x8) != 0)
            promoteIfClose(U'j', 15);
        else if (is(o, U'j') && (flags & 0x8) == 0)
            promoteIfClose(U'i', (flags & 0x40) != 0 ? 14 : 11);
        else if (is(o, U'O') && 2 * m_cell->box.height() > m_in.H)
            tallO();
        else if (is(o, U'7'))
            seven();
    }

private:
    bool is(uint16_t cls, char32_t c) const { return m_pass.is(cls, c); }
    bool reads(const LineNode* cell, std::u32string_view set) const
    {
        return cell != nullptr && !IsSpaceCell(cell) && m_pass.isOneOf(FirstClass(cell), set);
    }
    uint8_t kindOf(const LineNode* cell) const
    {
        // The bounds test below also covers a class number beyond the table; such a cell, like a
        // space or no cell, has kind 0.
        const uint16_t c = FirstClass(cell);
        return cell != nullptr && !IsSpaceCell(cell) && c < m_pass.tables.kinds.size() ? m_pass.tables.kinds[c] : 0;
    }
    // The character the cell reads: 0 for none, a space for a space cell.
    char32_t character(const LineNode* cell) const
    {
        if (IsSpaceCell(cell))
            return U' ';
        const uint16_t c = FirstClass(cell);
        return c < m_pass.module.classCount() ? m_pass.module.classCharacter(c) : 0;
    }
    int promoteIfClose(char32_t c, int ratio) { return PromoteIfClose(m_block, m_pass.tables.classOf(c), ratio); }
    int promoteIfPresent(char32_t c) { return PromoteIfPresent(m_block, m_pass.tables.classOf(c)); }

    // The cell two to the left is a letter.
    bool letterBefore() const { return m_prev != nullptr && IsLetterKind(kindOf(m_prev->previous)); }
    // An "f" before a stroke that ends its word, at the word's start: "fl".
    bool endsWordAfterF() const
    {
        return reads(m_prev, U"fF") && (m_next == nullptr || IsSpaceCell(m_next) || m_in.right == 0) && !letterBefore();
    }

    // A low, flat cell level with the middle of the reference cell.
    bool isDashLike(const LineNode* x, const LineNode* reference) const
    {
        const LineBox& b = x->box;
        const LineBox& c = reference->box;
        // Each edge must lie nearer to a line a third of the reference's height away from its edge
        // than to that edge itself. The shape must also be wider than one and a half times its
        // height: 7 x 4 passes (70 > 60), 6 x 4 does not.
        const int32_t third = c.height() / 3;
        return 2 * b.height() < m_in.H && 10 * b.width() > 15 * b.height()
            && std::abs(b.top - (c.top - third)) < std::abs(b.top - c.top)
            && std::abs(b.bottom - (c.bottom + third)) < std::abs(b.bottom - c.bottom);
    }
    // As the cell reads, but "-" for a dash-like cell.
    char32_t sideCharacter(const LineNode* x, const LineNode* reference) const
    {
        return x != nullptr && !IsSpaceCell(x) && isDashLike(x, reference) ? U'-' : character(x);
    }

    // The characters around the cell that tell a serial number: the left one, the one before it
    // and the first on the right past strokes and rings (the last of them when only they follow).
    struct Surroundings {
        char32_t left = 0;
        char32_t beforeLeft = 0;
        char32_t right = 0;
        const LineNode* rightCell = nullptr;
    };
    Surroundings surroundings() const
    {
        Surroundings s;
        s.left = sideCharacter(m_prev, m_cell);
        if (m_prev != nullptr)
            s.beforeLeft = sideCharacter(m_prev->previous, m_prev);
        // An "l" or "O" to the right may itself be a misread digit, so the scan passes over it to
        // a character that says more: with "0l-" following, right becomes "-". A space or an
        // unread cell also ends the scan.
        for (const LineNode* x = m_next; x != nullptr; x = x->next) {
            s.right = sideCharacter(x, m_cell);
            s.rightCell = x;
            if (kStrokesAndRings.find(s.right) == std::u32string_view::npos)
                break;
        }
        return s;
    }
    // A dash on either side of the cell within a number, with no letter beside it.
    bool dashInNumber(const Surroundings& s) const
    {
        // The module has no class for a dash, so "-" comes from the shape test in sideCharacter. A
        // dash counts only with a cell beyond it, which leaves out one at the line's edge. When
        // left or right is "-", m_prev or rightCell is set, so both can be followed here.
        return !isLetter(s.left) && !isLetter(s.right)
            && ((s.left == U'-' && m_prev->previous != nullptr) || (s.right == U'-' && s.rightCell->next != nullptr));
    }
    // The cell and the two before it read S, B and N ("SBN" before a serial number).
    bool endsSbn(const LineNode* n) const
    {
        return reads(n, U"N") && reads(n->previous, U"B") && n->previous != nullptr
            && reads(n->previous->previous, U"S");
    }

    void capitalI()
    {
        const uint8_t S = m_in.left;
        const uint8_t U = m_in.right;
        // A small letter on the left without a capital on the right, or a small letter on the
        // right with some kind on the left, puts the stroke inside a word. At a word's start the
        // smaller ratio 11 applies, and only before a vowel, so the "I" of "In" stays.
        if ((S == kKindLower && U != kKindUpper) || (S != 0 && U == kKindLower))
            promoteIfClose(U'l', 30);
        else if (U == kKindLower && (m_prev == nullptr || IsSpaceCell(m_prev)) && reads(m_next, kVowels))
            promoteIfClose(U'l', 11);
        // Runs even after a promotion to "l", so digits or a serial number around the cell can
        // still turn it into "1".
        digitTail();
    }

    void smallL()
    {
        const uint8_t S = m_in.left;
        const uint8_t U = m_in.right;
        // A capital on one side makes "I" likely unless a small letter stands on the other. "Fl"
        // at a word's start is exempt from the second half, because there the "l" is as likely as
        // in "fl".
        if ((U == kKindUpper && S != kKindLower)
            || (S == kKindUpper && U != kKindLower && (m_prev == nullptr || !reads(m_prev, U"F") || letterBefore()))) {
            // The left kind weighs less when the caller marked it as skippedLeft and the cell
            // directly before is no capital. With nothing on the right and an "l" read below 1400,
            // the ratio drops from 15 to 9.
            const bool closer
                = U == 0 && S != 0 && m_in.skippedLeft && kindOf(m_prev) != kKindUpper && m_block.distances[0] < 1400;
            promoteIfClose(U'I', closer ? 9 : 15);
        } else if ((m_prev == nullptr || IsSpaceCell(m_prev)) && IsLetterKind(U) && m_next != nullptr
            && !reads(m_next, kVowels)) {
            promoteIfClose(U'I', 11);
        } else if (S == 0 && U == 0) {
            // With no kind on either side the stroke stands alone, so the nearest cell across the
            // spaces decides: a letter favours "I", a digit "1". The left side is searched to its
            // end before the right.
            const uint8_t kind = kindOf(nearestCell());
            if (IsLetterKind(kind))
                promoteIfClose(U'I', 14);
            else if (kind == kKindDigit)
                promoteIfClose(U'1', 14);
        }
        digitTail();
    }

    // The nearest cell that is no space, on the left, else on the right.
    const LineNode* nearestCell() const
    {
        for (const LineNode* x = m_prev; x != nullptr; x = x->previous) {
            if (!IsSpaceCell(x))
                return x;
        }
        for (const LineNode* x = m_next; x != nullptr; x = x->next) {
            if (!IsSpaceCell(x))
                return x;
        }
        return nullptr;
    }

    // "I" and "l" among digits, or in a serial number, are "1"; small ones an "i".
    void digitTail()
    {
        const uint8_t S = m_in.left;
        const uint8_t U = m_in.right;
        // The tests run from the strongest evidence to the weakest, and the first promotion that
        // answers nonzero ends them. A mask of digits alone allows ratio 30, a digit on just one
        // side only 10. The serial-number test comes last because it asks for no closeness: "1"
        // need only be among the candidates.
        if (m_in.mask == kKindDigit && promoteIfClose(U'1', 30) != 0)
            return;
        if ((S == kKindDigit || U == kKindDigit) && promoteIfClose(U'1', 10) != 0)
            return;
        if ((m_cell->positionFlags & 0x2) != 0 && promoteIfClose(U'i', 15) != 0)
            return;
        const Surroundings s = surroundings();
        if (dashInNumber(s) || (isDigit(s.left) && s.beforeLeft == U'-')
            || (s.left == U'N' && endsSbn(m_prev) && (isDigit(character(m_next)) || reads(m_next, kStrokesAndRings))))
            promoteIfPresent(U'1');
    }

    void one()
    {
        const uint8_t S = m_in.left;
        const uint8_t U = m_in.right;
        if (S == kKindLower && U == kKindLower)
            promoteIfClose(U'l', 25);
        // Looked up after the promotion above, which may have moved the candidates. The two steps
        // never both act: small letters on both sides leave no digit neighbour for the "7" test.
        const int k = CandidatePosition(m_block, m_pass.tables.classOf(U'7'));
        if (k > 0 && 10 * m_block.distances[k] <= 13 * m_block.distances[0] && (m_cell->positionFlags & 0x40) == 0
            && (S == kKindDigit || U == kKindDigit) && !IsLetterKind(S) && !IsLetterKind(U)
            && TestOneOrSeven(m_cell, OneOrSeven::OneToSeven, m_pass.italic, true) == StrokeTest::Succeeds)
            PromoteCandidate(m_block, k);
    }

    void seven()
    {
        const int k = CandidatePosition(m_block, m_pass.tables.classOf(U'1'));
        if (k < 0)
            return;
        const int32_t d = m_block.distances[k];
        const int32_t d0 = m_block.distances[0];
        // A "1" at 1300 against a "7" at 1000 passes the first limit; one at 1500 passes only by
        // the second, being below 1600 and within 1.6 times. Unlike the way from "1" to "7", no
        // digit neighbour is needed, so the stroke test carries the decision.
        if ((10 * d <= 13 * d0 || (d < 1600 && 10 * d < 16 * d0))
            && TestOneOrSeven(m_cell, OneOrSeven::SevenToOne, m_pass.italic, true) == StrokeTest::Succeeds)
            PromoteCandidate(m_block, k);
    }

    // A tall "O" after or before a dash in a number, or after a digit in a serial number, is "0".
    void tallO()
    {
        // In "SBN1O" the digit stands between the "N" and the "O", so endsSbn starts two cells to
        // the left here, but one cell to the left in digitTail.
        const Surroundings s = surroundings();
        if (dashInNumber(s)
            || (isDigit(s.left) && (s.beforeLeft == U'-' || (m_prev != nullptr && endsSbn(m_prev->previous)))))
            promoteIfPresent(U'0');
    }

    FirstFrameLinePass& m_pass;
    const ShapeRuleInput& m_in;
    LineNode* m_cell;
    CellCandidateBlock& m_block;
    const LineNode* m_prev;
    const LineNode* m_next;
};

} // namespace

void ApplyLookAlikeRules(FirstFrameLinePass& pass, const ShapeRuleInput& in)
{
    // The constructor reads through in.cell, so the null test has to come before the object is
    // built.
    if (in.cell != nullptr && in.cell->spaceFlag == 0)
        LookAlikeRules(pass, in).apply();
}

int RepairAlnumWebAddresses(const FirstFrameLinePass& pass, LineNode* textLine)
{
    auto readsW
        = [&](const LineNode* c) { return c != nullptr && c->spaceFlag == 0 && pass.isOneOf(FirstClass(c), U"wW"); };
    auto readsStroke
        = [&](const LineNode* c) { return c != nullptr && c->spaceFlag == 0 && pass.isOneOf(FirstClass(c), U"Il1"); };
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        // The tests run left to right, so a missing next cell stops them before it is followed. A
        // space cell between the letters also breaks the run.
        if (!readsW(c) || !readsW(c->next) || !readsW(c->next->next))
            continue;
        LineNode* second = c->previous;
        LineNode* first = second != nullptr ? second->previous : nullptr;
        // Only the first "www" is looked at: without two strokes directly before it the walk ends,
        // even if another "www" follows.
        if (!readsStroke(first) || !readsStroke(second))
            return 0;
        const uint16_t l = pass.tables.classOf(U'l');
        PromoteIfPresent(first->result, l);
        PromoteIfPresent(second->result, l);
        // The count tells of strokes found, not of candidates moved: it is 2 even when "l" was not
        // among them.
        return 2;
    }
    return 0;
}

void FixAlnumAddressLine(FirstFrameLinePass& pass)
{
    if (LineNode* textLine = FirstTextLine(pass.area); textLine != nullptr)
        RepairAlnumWebAddresses(pass, textLine);
}
