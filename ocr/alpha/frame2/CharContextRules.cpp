/*
 * Corrects one cell's reading from its neighbours, its position flags and its shape.
 * CheckEnglishCharContext builds a CharRules object for the cell, and apply picks one group of
 * rules by the cell's first reading. Most rules move a candidate already in the list to the front,
 * often only when its distance is close enough to the first. Stroke-like readings go through
 * several steps in a fixed order, and joining the cell with its next one is the last thing tried.
 */
#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/ContextCorrection.h"
#include "ocr/alpha/frame2/LatinTextView.h"
#include "ocr/alpha/frame2/NeighbourRules.h"

#include <algorithm>
#include <vector>

namespace {

// Despite the name, all capitals and digits are here too; only the small a, e, i, o and u are
// missing among the letters.
constexpr std::u32string_view kNonVowels = U"bcdfghjklmnpqrstvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::u32string_view kNeighbourPunctuation = U"!@#$%^&*()-_=+[{]};:\"<,>.?/\\";

bool isLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Holds one cell and its neighbours as they stood at construction, so an object serves a single
// apply. The neighbour kinds handed in need not equal kindOf of the adjacent cells: ruleOfL
// compares the two to notice a kind that came from further away. An odd kind is a letter.
class CharRules {
public:
    CharRules(LatinTextView& pass, LineNode* cell, uint8_t expected, uint8_t u, uint8_t r, int32_t H, int32_t W,
        bool leftSkipped)
        : m_pass(pass)
        , m_q(cell)
        , m_v(expected)
        , m_u(u)
        , m_r(r)
        , m_H(H)
        , m_W(W)
        , m_leftSkipped(leftSkipped)
        , m_prev(cell->previous)
        , m_prev2(m_prev != nullptr ? m_prev->previous : nullptr)
        , m_next(cell->next)
    {
    }

    void apply()
    {
        // The reading is taken once and one branch runs, so a cell promoted to another character
        // does not go through that character's rules as well.
        const char32_t c = charOf(m_q);
        const auto flags = m_pass.positionFlagsOf(m_q);
        if (std::u32string_view(U"1IJl|").find(c) != std::u32string_view::npos) {
            strokes(c, flags);
        } else if (c == U'O') {
            if (m_u == 0 && m_r == 0 && reads(m_prev, U'(') && reads(m_next, U')'))
                promoteIfPresent(U'0');
            else if (digitContext(true))
                promoteIfPresent(U'0');
        } else if (c == U'o') {
            const char32_t a = charOf(m_prev);
            const char32_t b = charOf(m_next);
            // A ring becomes zero with a dash on one side and a dash, a space or the line's end on
            // the other: "-o-" changes, "-of" does not.
            auto open = [](char32_t x) { return x == U'-' || x == U' ' || x == 0; };
            if ((a == U'-' && open(b)) || (b == U'-' && open(a)))
                promoteIfPresent(U'0');
        } else if (c == U'^') {
            if ((flags & 0x10) == 0)
                promoteIfClose(U'A', 20);
        } else if (c == U'i') {
            if ((flags & 0x8) != 0)
                promoteIfClose(U'j', 15);
        } else if (c == U'j') {
            if ((flags & 0x8) == 0)
                promoteIfClose(U'i', (flags & 0x40) != 0 ? 14 : 11);
        } else if (c == U'=') {
            if (m_q->box.width() < m_q->box.height())
                promoteIfClose(U':', 20);
        } else if (c == U'[') {
            openBracket(flags);
        } else if (c == U']') {
            closeBracket(flags);
        } else if (c == U'7') {
            seven();
        } else if (c == U'Z') {
            // Only a very narrow shape qualifies, under two fifths of its height: at height 40 a
            // width of 15 passes and 16 does not. The "l" is then taken at any distance.
            if (m_pass.italicLine() && (flags & 0x4) != 0 && 25 * m_q->box.width() < 10 * m_q->box.height())
                moveLaterToFront(U"l", 0);
        }
    }

private:
    // No node gives 0 and a space node gives a blank, so the rules can compare neighbours without
    // testing for the line's ends first.
    char32_t charOf(const LineNode* n) const
    {
        if (n == nullptr)
            return 0;
        if (n->spaceFlag != 0)
            return U' ';
        return m_pass.characterOf(m_pass.firstClass(n));
    }
    bool reads(const LineNode* n, char32_t c) const { return n != nullptr && n->spaceFlag == 0 && charOf(n) == c; }
    bool absentOrSpace(const LineNode* n) const { return n == nullptr || n->spaceFlag != 0; }
    uint8_t kindOf(const LineNode* n) const { return n == nullptr ? 0 : m_pass.kindOf(n); }
    uint16_t cls(char32_t c) const { return m_pass.classOf(c); }
    bool promoteIfPresent(char32_t c) { return PromoteIfPresent(m_q->result, cls(c)) != 0; }
    bool promoteIfClose(char32_t c, int ratio) { return PromoteIfClose(m_q->result, cls(c), ratio) != 0; }
    // The search follows candidate rank, not the order of the characters given: for "lI" whichever
    // ranks earlier is found. The first candidate is left out.
    int laterOf(std::u32string_view characters) const
    {
        for (int k = 1; k < m_q->result.count; ++k) {
            if (m_pass.isOneOf(m_q->result.candidates[k], characters))
                return k;
        }
        return -1;
    }
    // The first later candidate of the characters moves to the front, when its distance x 10 is below
    // ratio x the first distance (any distance with ratio 0).
    bool moveLaterToFront(std::u32string_view characters, uint32_t ratio)
    {
        const int k = laterOf(characters);
        // With ratio 13 and a first distance of 1000, a later candidate at 1299 moves and one at
        // 1300 stays.
        if (k < 0 || (ratio != 0 && 10u * m_q->result.distances[k] >= ratio * m_q->result.distances[0]))
            return false;
        PromoteCandidate(m_q->result, k);
        return true;
    }
    int32_t gapToNext() const { return m_next->box.left - m_q->box.right; }

    // The "f"/"F" before a stroke at a word's end: "If", "of" are words, "f1" is not.
    bool afterF() const
    {
        // The last condition makes a letter before the "f" block the rule, so it applies only near
        // a word's start.
        return (reads(m_prev, U'f') || reads(m_prev, U'F')) && (absentOrSpace(m_next) || m_r == 0 || m_r == 16)
            && (absentOrSpace(m_prev2) || (kindOf(m_prev2) != 3 && kindOf(m_prev2) != 5));
    }

    // The first node after the cell that reads no stroke or ring (l I 1 O o 0; a space ends the run).
    const LineNode* afterStrokesAndRings() const
    {
        const LineNode* p = m_q->next;
        while (p != nullptr && p->spaceFlag == 0 && IsStrokeOrRoundChar(static_cast<uint16_t>(charOf(p))) != 0)
            p = p->next;
        return p;
    }

    // The neighbours of a stroke or ring that stands for a digit: dashes or underscores around it, or
    // digits before it; isbnToo also takes an "ISBN" before it.
    bool digitContext(bool isbnToo) const
    {
        const char32_t cc = charOf(m_prev);
        const LineNode* p = afterStrokesAndRings();
        const char32_t d = charOf(p);
        auto dash = [](char32_t x) { return x == U'_' || x == U'-'; };
        // A dash counts only with something on its far side: in "5-l" the 5 stands before the
        // dash, while a dash that opens the line proves nothing. A letter on either side of the
        // run rules this out.
        if (!isLetter(cc) && !isLetter(d)
            && ((dash(cc) && m_prev2 != nullptr) || (dash(d) && p != nullptr && p->next != nullptr)))
            return true;
        // Covers a number already begun after a dash, as in "-5l".
        if (isDigit(cc) && m_prev2 != nullptr && dash(charOf(m_prev2)))
            return true;
        return isbnToo && isDigit(cc) && readsIsbn(m_prev2);
    }
    // "S", "B", "N" reading backwards from the node: the ISBN before a number.
    bool readsIsbn(const LineNode* n) const
    {
        return reads(n, U'N') && reads(n->previous, U'B') && n->previous != nullptr
            && reads(n->previous->previous, U'S');
    }

    void strokes(char32_t c, uint16_t flags)
    {
        // These flags settle the cell as an apostrophe before the slash test or any neighbour is
        // consulted.
        if ((flags & 0x80) != 0 && (flags & (0x10 | 0x800)) != 0) {
            PlaceClassAtRank(m_q->result, cls(U'\''), 0);
            return;
        }
        if (slashTest())
            return;
        bool ended = false;
        if (c == U'l')
            ruleOfL();
        else if (c == U'|')
            ruleOfBar();
        else if (c == U'1')
            ended = ruleOfOne(flags);
        else if (c == U'I')
            ended = ruleOfCapitalI();
        // An ended rule skips the digit and merge steps below, so a settled stroke is not joined
        // with its neighbour.
        if (ended)
            return;
        // This tests the reading on entry: an "l" that its own rule has just turned into "I" still
        // gets the chance to become "1".
        if (c == U'l' || c == U'I')
            digitStep(flags);
        mergeStep();
    }

    bool slashTest()
    {
        const int k = laterOf(U"/");
        const CellCandidateBlock& r = m_q->result;
        // The slash may be at most 1.3 times as far as the first candidate: with 1000 in front,
        // 1300 is tried and 1301 is not. Italic lines are left out, since upright strokes lean
        // there too.
        if (k < 0 || m_pass.italicLine() || 13u * r.distances[0] < 10u * r.distances[k] || m_q->cellBitmap == nullptr)
            return false;
        const int32_t w = m_q->box.width();
        const int32_t h = m_q->box.height();
        int32_t slant = 0;
        int32_t rising = 0;
        MeasureSlant(m_q->cellBitmap, w, h, slant, rising);
        if (slant <= 74)
            return false;
        const std::vector<uint16_t> top = TopMarginProfile(m_q->cellBitmap, w, h);
        // A slash has its left end low, so each column of the left quarter needs a top margin of
        // at least a third of the height. For a cell 12 by 30 that is 10 rows in columns 0 to 2; a
        // cell under 4 wide still has one column tested.
        for (int32_t x = 0; x < std::max(1, w / 4); ++x) {
            if (3 * top[static_cast<size_t>(x)] < h)
                return false;
        }
        PromoteCandidate(m_q->result, k);
        return true;
    }

    void ruleOfL()
    {
        // Kind 5 on one side without kind 3 on the other speaks for "I". The exception is an "F"
        // directly before with no letter ahead of it: there the "l" stays, unless the next kind is
        // 5.
        const bool capitals = (m_r == 5 && m_u != 3)
            || (m_u == 5 && m_r != 3
                && (m_prev == nullptr || !reads(m_prev, U'F')
                    || (m_prev2 != nullptr && m_prev2->spaceFlag == 0
                        && (kindOf(m_prev2) == 3 || kindOf(m_prev2) == 5))));
        if (capitals) {
            // Here the kind 5 on the left was not that of the adjacent cell, so the evidence is
            // weaker and a well-read "l" is judged by ratio 9 instead of 15.
            const bool tight
                = m_r == 0 && m_u != 0 && m_leftSkipped && kindOf(m_prev) != 5 && m_q->result.distances[0] < 1400;
            promoteIfClose(U'I', tight ? 9 : 15);
        } else if (absentOrSpace(m_prev) && (m_r & 1) != 0 && m_next != nullptr
            && m_pass.isOneOf(m_pass.firstClass(m_next), kNonVowels)) {
            // At a word's start a small vowel after the stroke keeps "l", as in "la", while "ln"
            // may become "In".
            promoteIfClose(U'I', 11);
        } else if (m_u == 0 && m_r == 0) {
            const uint8_t kind = nearestKind();
            if ((kind & 1) != 0)
                promoteIfClose(U'I', 14);
            else if (kind == kKindDigit)
                promoteIfClose(U'1', 14);
        }
    }

    // The kind of the nearest cell before the stroke, else after it, that is no space and no sign.
    uint8_t nearestKind() const
    {
        // The search crosses spaces and goes all the way back first, so a distant cell before the
        // stroke outweighs a nearer one after it.
        for (const LineNode* n = m_prev; n != nullptr; n = n->previous) {
            if (n->spaceFlag == 0 && (kindOf(n) & kKindSymbol) == 0)
                return kindOf(n);
        }
        for (const LineNode* n = m_next; n != nullptr; n = n->next) {
            if (n->spaceFlag == 0 && (kindOf(n) & kKindSymbol) == 0)
                return kindOf(n);
        }
        return 0;
    }

    void ruleOfBar()
    {
        if ((m_v & kKindDigit) != 0) {
            if (!moveLaterToFront(U"1", 0)) {
                // Where a digit is expected but "1" is no candidate, it overwrites the bar, at
                // twice the distance to mark the weaker evidence: 900 becomes 1800, and 40000 is
                // capped at 65535.
                CellCandidateBlock& r = m_q->result;
                r.candidates[0] = cls(U'1');
                r.distances[0] = static_cast<uint16_t>(std::min(2 * r.distances[0], 65535));
            }
        } else {
            moveLaterToFront(U"lI", 0);
        }
    }

    // True when the rule ends the cell's rules.
    bool ruleOfOne(uint16_t flags)
    {
        if (afterF()) {
            promoteIfPresent(U'l');
            return true;
        }
        if (m_u == 3 && m_r == 3)
            promoteIfClose(U'l', 25);
        // Looked up only now, because the promotion above may have changed the ranks. Without a
        // "7" within 1.3 times the first distance the cell's rules end here.
        const int k = laterOf(U"7");
        if (k < 0 || 13u * m_q->result.distances[0] < 10u * m_q->result.distances[k])
            return true;
        // One neighbour must be of kind 8 and the other no letter of kind 3 or 5; the shape test
        // then decides.
        const bool digitSide = (m_u == 8 && m_r != 3 && m_r != 5) || (m_r == 8 && m_u != 3 && m_u != 5);
        if ((flags & 0x40) == 0 && digitSide
            && TestOneOrSeven(m_q, OneOrSeven::OneToSeven, m_pass.italicLine()) == StrokeTest::Succeeds)
            PromoteCandidate(m_q->result, k);
        return false;
    }

    bool ruleOfCapitalI()
    {
        if (afterF()) {
            promoteIfPresent(U'l');
            return true;
        }
        if ((m_u == 3 && m_r != 5) || (m_u != 0 && m_r == 3)) {
            promoteIfClose(U'l', 30);
        } else if (m_r == 3
            && (absentOrSpace(m_prev) || m_pass.isOneOf(m_pass.firstClass(m_prev), kNeighbourPunctuation))
            && m_next != nullptr && !m_pass.isOneOf(m_pass.firstClass(m_next), kNonVowels) && !reads(m_next, U'\'')) {
            promoteIfClose(U'l', 11);
        }
        return false;
    }

    void digitStep(uint16_t flags)
    {
        bool promoted = false;
        if (m_v == kKindDigit)
            promoted = promoteIfClose(U'1', 30);
        else if (m_u == 8 || m_r == 8)
            promoted = promoteIfClose(U'1', 10);
        else if ((flags & 0x2) != 0)
            promoted = promoteIfClose(U'i', 15);
        // Only one of the three tests above is tried; when its promotion fails, the surrounding
        // characters may still decide for "1".
        if (promoted)
            return;
        if (digitContext(false)) {
            promoteIfPresent(U'1');
            return;
        }
        const char32_t cc = charOf(m_prev);
        const LineNode* p = afterStrokesAndRings();
        const char32_t d = charOf(p);
        // With a next kind and no space before, only an "ISBN" in front and a digit after the run
        // make a "1". Otherwise the run must reach a space or the line's end and hold at least one
        // more stroke or ring: " lO" at the line's end qualifies, a lone "l" does not, since then
        // p is m_next.
        if (m_r != 0 && cc != U' ') {
            if (readsIsbn(m_prev) && isDigit(d))
                promoteIfPresent(U'1');
        } else if ((d == 0 || d == U' ') && p != m_next) {
            promoteIfPresent(U'1');
        }
    }

    void mergeStep()
    {
        if (m_next == nullptr || m_next->spaceFlag != 0)
            return;
        const int32_t gap = gapToNext();
        // The gap must be under a quarter of the height: with 40, a gap of 9 is tried and 10 is
        // not. Overlapping boxes give a negative gap and pass.
        if (4 * gap >= m_H)
            return;
        const CellCandidateBlock& r = m_q->result;
        // A broken ring shows as a stroke whose second candidate is "(" followed by ")". If that
        // join is refused, the next cell reads ")" and neither test below applies.
        if (r.count > 1 && m_pass.is(r.candidates[1], U'(') && reads(m_next, U')')
            && MergeWithNextAndReclassify(m_pass, m_q, m_next, m_H, m_W, U"0OoD", gap < 2, false))
            return;
        if (reads(m_next, U'<'))
            MergeWithNextAndReclassify(m_pass, m_q, m_next, m_H, m_W, U"Kk", gap < 4 || 14 * gap <= m_H, false);
        else if (reads(m_next, U':'))
            MergeWithNextAndReclassify(m_pass, m_q, m_next, m_H, m_W, U"F", false, true);
    }

    void openBracket(uint16_t flags)
    {
        // A closing bracket before the next space shows that this one is a real bracket, and it is
        // left alone.
        for (const LineNode* n = m_q; n != nullptr && n->spaceFlag == 0; n = n->next) {
            if (reads(n, U']'))
                return;
        }
        bool promoted = false;
        if ((flags & 0x40) == 0)
            promoted = promoteIfClose(U'E', 15);
        else if ((flags & 0x8) == 0 && (absentOrSpace(m_next) || ((m_u & 1) != 0 && (m_r & 1) != 0)))
            promoted = promoteIfClose(U't', 78);
        if (!promoted && m_next != nullptr && m_next->spaceFlag == 0 && reads(m_next, U')') && 4 * gapToNext() < m_H)
            MergeWithNextAndReclassify(m_pass, m_q, m_next, m_H, m_W, U"0OoD", gapToNext() < 2, false);
    }

    void closeBracket(uint16_t flags)
    {
        if ((flags & 0x8) != 0)
            return;
        // Unlike the forward search in openBracket, this one does not stop at spaces, so an
        // opening bracket anywhere earlier in the line protects the cell.
        for (const LineNode* n = m_prev; n != nullptr; n = n->previous) {
            if (reads(n, U'['))
                return;
        }
        if ((m_v & kKindDigit) != 0) {
            promoteIfClose(U'1', 19);
        } else if ((m_v & 1) != 0) {
            // Between kinds 3, or second in a word after kind 5 as in "A]l", the "l" is taken
            // without a closeness ratio; other places need ratio 19.
            if ((m_u == 3 && m_r == 3) || (m_u == 5 && absentOrSpace(m_prev2) && (m_r == 3 || absentOrSpace(m_next))))
                promoteIfPresent(U'l');
            else
                promoteIfClose(U'l', 19);
        } else {
            moveLaterToFront(U"l1", 13);
        }
    }

    void seven()
    {
        const int k = laterOf(U"1");
        if (k < 0)
            return;
        const uint32_t d0 = m_q->result.distances[0];
        const uint32_t dk = m_q->result.distances[k];
        // A "1" passes within 1.3 times the first distance, or below 1.6 times when its own
        // distance is at most 1599. Against 1000, 1500 goes on to the shape test; against 1200,
        // 1700 is refused although the proportion is smaller.
        if (13 * d0 < 10 * dk && !(dk <= 1599 && 10 * dk < 16 * d0))
            return;
        if (TestOneOrSeven(m_q, OneOrSeven::SevenToOne, m_pass.italicLine()) == StrokeTest::Succeeds)
            PromoteCandidate(m_q->result, k);
    }

    LatinTextView& m_pass;
    LineNode* m_q;
    uint8_t m_v;
    uint8_t m_u;
    uint8_t m_r;
    int32_t m_H;
    int32_t m_W;
    bool m_leftSkipped;
    const LineNode* m_prev;
    const LineNode* m_prev2;
    LineNode* m_next;
};

} // namespace

void CheckEnglishCharContext(LatinTextView& pass, LineNode* cell, uint8_t expected, uint8_t prevKind, uint8_t nextKind,
    int32_t H, int32_t W, bool leftSkipped)
{
    // Without candidates there is no first reading to judge, and the rules index the first slot
    // freely.
    if (cell->result.count == 0)
        return;
    CharRules(pass, cell, expected, prevKind, nextKind, H, W, leftSkipped).apply();
}
