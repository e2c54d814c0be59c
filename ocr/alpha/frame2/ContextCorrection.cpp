/*
 * Revises the readings of the cells on a Latin line from their neighbours, their shape and their
 * place on the line. CorrectLineByContext walks from left to right, so a cell is judged beside
 * left neighbours that have already been through the rules. Punctuation readings go to shape
 * rules, the others to kind and case rules, and a cell that took in its successor is visited
 * again. RepairAddressText is a separate pass that changes only a line holding an at sign or three
 * w in a row.
 */
#include "ocr/alpha/frame2/ContextCorrection.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/LatinTextView.h"
#include "ocr/alpha/frame2/NeighbourRules.h"

#include <vector>

namespace {

constexpr std::u32string_view kPunctuationRules = U"@#&()-_+:',.?/";
constexpr std::u32string_view kStrokeLike = U"bhjloBIJOSZ015|";

// The character a neighbour reads as: 32 for a space, 0 for none.
char32_t characterOf(const LatinTextView& pass, const LineNode* n)
{
    if (n == nullptr)
        return 0;
    if (n->spaceFlag != 0)
        return U' ';
    return pass.characterOf(pass.firstClass(n));
}

bool isLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool fits(const LatinTextView& pass, uint16_t cls, const LineNode* cell)
{
    return pass.fitsPosition(cls, cell);
}

// The first later candidate that the test takes, or -1.
template <typename Test> int firstLater(const LineNode* cell, Test test)
{
    // Starts at 1 because 0 is the present reading, so callers can test for a result above 0.
    for (int k = 1; k < cell->result.count; ++k) {
        if (test(cell->result.candidates[k]))
            return k;
    }
    return -1;
}

// A "w" starting "www", or an at sign: the line holds an address.
bool startsAddress(const LatinTextView& pass, const LineNode* n)
{
    auto w = [&](const LineNode* c) { return c != nullptr && pass.isOneOf(pass.firstClass(c), U"wW"); };
    // The order matters: a following cell is looked up only once the one before it is known to
    // exist.
    return w(n) && w(n->next) && w(n->next->next);
}

class ContextWalk {
public:
    ContextWalk(LatinTextView& pass, int32_t Hc, int32_t Wc)
        : m_pass(pass)
        , m_Hc(Hc)
        , m_Wc(Wc)
    {
    }

    // True when the cell was merged with its next cell and is to be looked at again.
    bool visit(LineNode* q)
    {
        q->contextMark = 1;
        const uint16_t c = m_pass.firstClass(q);
        if (m_pass.isOneOf(c, kPunctuationRules))
            return punctuation(q);
        // The letter rules report no merge, so a changed box width is the sign that the cell took
        // in its neighbour.
        const int32_t width = q->box.width();
        letter(q);
        return q->box.width() != width;
    }

private:
    bool punctuation(LineNode* q)
    {
        CellCandidateBlock& r = q->result;
        const int32_t H = q->box.height();
        const int32_t W = q->box.width();
        const uint32_t fill = static_cast<uint32_t>(q->pixelCount) * 100u / static_cast<uint32_t>(H * W);
        const uint16_t comma = m_pass.classOf(U',');
        const uint16_t stop = m_pass.classOf(U'.');
        if (reads(q, U'.')) {
            // A stop 10 high and 4 wide is long enough to take a listed comma; at 7 high the comma
            // must also be close in distance.
            if (2 * H >= 5 * W)
                PromoteIfPresent(r, comma);
            else if (3 * H > 5 * W)
                PromoteIfClose(r, comma, 15);
        } else if (reads(q, U',')) {
            // A solid blob is a full stop: a box 5 wide and 8 high passes the second test (25 >=
            // 24) when it holds at least 35 of its 40 pixels, 87 percent.
            if ((W >= H && fill > 65) || (5 * W >= 3 * H && fill >= 86))
                PromoteIfClose(r, stop, 15);
            else if ((m_pass.positionFlagsOf(q) & 0x80) != 0)
                ReplaceLastCandidate(r, m_pass.classOf(U'\''));
        } else if (reads(q, U'\'')) {
            // The mark is low when its top lies under the middle of the neighbour; both sides are
            // doubled to avoid halving.
            auto low = [&](const LineNode* n) { return n != nullptr && 2 * q->box.top < n->box.top + n->box.bottom; };
            if (low(q->previous) || low(q->next))
                PromoteIfPresent(r, comma);
        } else if (reads(q, U'-')) {
            squareHyphen(q);
        } else if (reads(q, U'/')) {
            italicSlash(q);
        } else if (reads(q, U'(')) {
            return openParen(q);
        }
        return false;
    }

    void squareHyphen(LineNode* q)
    {
        // A box 6 wide and 5 high gives 12 and stays a hyphen; 11 by 10 gives 11 and counts as
        // square, which makes it a possible full stop unless the line holds an address.
        if (10 * q->box.width() / q->box.height() > 11 || m_address)
            return;
        for (const LineNode* n = FirstTextLine(m_pass.lineArea())->firstChild; n != nullptr && !m_address; n = n->next)
            m_address = n->spaceFlag == 0 && (startsAddress(m_pass, n) || reads(n, U'@'));
        if (!m_address)
            ReplaceLastCandidate(q->result, m_pass.classOf(U'.'));
    }

    // On an italic line a "/" is a leaning stroke: an "i" when a dot stands over it, else "I", "1"
    // or "l" by its neighbours.
    void italicSlash(LineNode* q)
    {
        if (!m_pass.italicLine())
            return;
        const int32_t H = q->box.height();
        const int32_t W = q->box.width();
        int32_t slant = 0;
        int32_t rising = 0;
        MeasureSlant(q->cellBitmap, W, H, slant, rising);
        const uint16_t i = m_pass.classOf(U'i');
        // Looks for a stem and a dot from the bottom up. With 30 rows, ink in 0 to 21 and 25 to 29
        // gives O 22 and m 25: a gap of 3 rows and a dot of 5, more than a tenth of the height. A
        // further blank row above the dot fails the test.
        if (CandidatePosition(q->result, i) > 0 && slant <= 199 && q->cellBitmap != nullptr) {
            const std::vector<int32_t> rows = RowInkProfile(q->cellBitmap, W, H);
            int32_t r = 0;
            while (r < H && rows[static_cast<size_t>(r)] == 0)
                ++r;
            while (r < H && rows[static_cast<size_t>(r)] != 0)
                ++r;
            const int32_t O = r;
            while (r < H && rows[static_cast<size_t>(r)] == 0)
                ++r;
            const int32_t m = r;
            while (r < H && rows[static_cast<size_t>(r)] != 0)
                ++r;
            if (O < H && m < H && r == H && m - O >= 2 && 10 * (H - m) > H) {
                PromoteIfPresent(q->result, i);
                return;
            }
        }
        if (slant > 189 || 10 * H <= 19 * W)
            return;
        // After a symbol the slash is kept more readily: with a slant above 150 in any case, from
        // 121 on if the symbol was read at 999 or better.
        const LineNode* p = q->previous;
        if (p != nullptr && p->spaceFlag == 0 && m_pass.kindOf(p) == kKindSymbol
            && (slant > 150 || (slant >= 121 && p->result.distances[0] <= 999)))
            return;
        const NeighbourKinds k = FindNeighbourCategories(m_pass, q);
        const char32_t target = ((k.left == 0 || k.left == 5) && k.right == 5) || (k.left == 5 && k.right == 0) ? U'I'
            : ((k.left == 0 || k.left == 8) && k.right == 8) || (k.left == 8 && k.right == 0)                   ? U'1'
                                                                                                                : U'l';
        PromoteIfPresent(q->result, m_pass.classOf(target));
    }

    bool openParen(LineNode* q)
    {
        LineNode* n = q->next;
        if (n != nullptr && n->spaceFlag == 0 && reads(n, U')') && n->box.left - q->box.right < m_Hc / 4) {
            // A difference of 1 means there is no blank column between the two halves of what may
            // be one round character.
            const bool forced = n->box.left - q->box.right < 2;
            return MergeWithNextAndReclassify(m_pass, q, n, m_Hc, m_Wc, U"0Oo", forced, false);
        }
        for (const LineNode* after = q->next; after != nullptr; after = after->next) {
            if (after->spaceFlag == 0 && reads(after, U')'))
                return false;
        }
        // Only a parenthesis that is not closed later on the line gets here; after "Te" or "te" it
        // is taken for the l of "Tel".
        const LineNode* p = q->previous;
        if (p != nullptr && reads(p, U'e') && p->previous != nullptr
            && m_pass.isOneOf(m_pass.firstClass(p->previous), U"Tt") && p->previous->spaceFlag == 0)
            ForceClass(q->result, m_pass.classOf(U'l'));
        return false;
    }

    void letter(LineNode* q)
    {
        const NeighbourKinds k = FindNeighbourCategories(m_pass, q);
        if (k.left == 0 && k.right == 0) {
            CheckEnglishCharContext(m_pass, q, 0, 0, 0, m_Hc, m_Wc, k.skippedLeft);
            return;
        }
        auto letterOrNone = [](uint8_t kind) { return kind == 0 || (kind & 1) != 0; };
        auto digitOrNone = [](uint8_t kind) { return kind == 0 || kind == kKindDigit; };
        // J is the kind both sides call for, 1 for letters and 8 for digits; an unknown side
        // agrees with the other. Neighbours of two sorts give 0, and the cell's kind is then not
        // questioned.
        const uint8_t J = letterOrNone(k.left) && letterOrNone(k.right) ? 1
            : digitOrNone(k.left) && digitOrNone(k.right)               ? 8
                                                                        : 0;
        const uint16_t c = m_pass.firstClass(q);
        const uint8_t kind = m_pass.kindOf(q);
        if (J != 0 && (kind & J) == 0)
            correctKind(q, c, J, k);
        // The kind passed on is the one from before correctKind, so a cell just changed is not
        // judged by its new kind.
        correctCase(q, c, kind, k);
        CheckEnglishCharContext(m_pass, q, J, k.left, k.right, m_Hc, m_Wc, k.skippedLeft);
    }

    void correctKind(LineNode* q, uint16_t c, uint8_t J, const NeighbourKinds& k)
    {
        CellCandidateBlock& r = q->result;
        const bool bothKnown = k.left != 0 && k.right != 0;
        const char32_t before = characterOf(m_pass, q->previous);
        const char32_t after = characterOf(m_pass, q->next);
        int32_t a = m_pass.is(c, U'"') && !(isLetter(before) && isLetter(after)) ? 100 : 110;
        a += (k.left & 8) != 0 && (k.right & 8) != 0 ? 5 : 0;
        a = k.fellBack ? 105 : a;
        // The limits are percentages of the first distance. For an l between two digits a is 115
        // and e is 4 * 115 - 300 = 160, so against a first distance of 1000 a digit below 1600
        // takes over. A character outside the stroke list would get 120.
        const int32_t e = m_pass.isOneOf(c, kStrokeLike) ? (bothKnown ? 4 * a - 300 : 3 * a - 200)
                                                         : (r.distances[0] <= 1399 || bothKnown ? a + 5 : a);
        int32_t t = fits(m_pass, c, q) ? e : e + 5;
        auto ofKind = [&](uint16_t cls) { return (m_pass.kindOfClass(cls) & J) != 0; };
        const int first = firstLater(q, [&](uint16_t cls) {
            return (ofKind(cls) || m_pass.isOneOf(cls, kPunctuationRules)) && fits(m_pass, cls, q);
        });
        // The first fitting candidate decides alone: if it is too far off, no later one is tried.
        if (first > 0) {
            if (uint32_t {r.distances[first]} * 100 < static_cast<uint32_t>(t) * r.distances[0])
                PromoteCandidate(r, first);
            return;
        }
        if (r.count < 2)
            return;
        // With no fitting candidate, one of the wanted kind may win regardless of position, but at
        // 100 it must have a smaller distance than the present reading.
        if (k.fellBack || (J != 8 && fits(m_pass, c, q)))
            t = 100;
        const int second = firstLater(q, ofKind);
        if (second > 0 && uint32_t {r.distances[second]} * 100 < static_cast<uint32_t>(t) * r.distances[0])
            PromoteCandidate(r, second);
    }

    void correctCase(LineNode* q, uint16_t c, uint8_t kind, const NeighbourKinds& k)
    {
        CellCandidateBlock& r = q->result;
        // The factor counts in tenths. With capitals on both sides and a look-alike it is 13, so a
        // first distance of 1000 gives way to a candidate below 1300.
        auto factor = [&](int base, int j) {
            const uint16_t first = r.candidates[0];
            return base + (m_pass.looksAlike(first, r.candidates[j]) || !fits(m_pass, first, q) ? 1 : 0);
        };
        auto kindIs = [&](uint16_t cls, uint8_t want) { return m_pass.kindOfClass(cls) == want; };
        if (kind == kKindLower && (k.left == 0 || k.left == 5) && k.right == 5) {
            const int j = firstLater(q, [&](uint16_t cls) {
                return (kindIs(cls, kKindUpper) || m_pass.isOneOf(cls, kPunctuationRules)) && fits(m_pass, cls, q);
            });
            if (j > 0
                && uint32_t {r.distances[0]} * static_cast<uint32_t>(factor(11 + (k.left != 0 ? 1 : 0), j))
                    > 10u * r.distances[j])
                PromoteCandidate(r, j);
        } else if (kind == kKindUpper && k.left == 3 && (k.right == 0 || k.right == 3)) {
            // Only a capital after a small letter is questioned; one with no known left neighbour
            // may start a word.
            int32_t slant = 0;
            int32_t rising = 0;
            MeasureSlant(q->cellBitmap, q->box.width(), q->box.height(), slant, rising);
            const int i = firstLater(q, [&](uint16_t cls) {
                if (m_pass.is(cls, U'/') && slant <= 99)
                    return false;
                return (kindIs(cls, kKindLower) || m_pass.isOneOf(cls, kPunctuationRules)) && fits(m_pass, cls, q);
            });
            if (i > 0
                && uint32_t {r.distances[0]} * static_cast<uint32_t>(factor(11 + (k.right != 0 ? 1 : 0), i))
                    > 10u * r.distances[i])
                PromoteCandidate(r, i);
            else
                q->contextMark = 0;
        }
        (void)c;
    }

    bool reads(const LineNode* n, char32_t c) const { return m_pass.is(m_pass.firstClass(n), c); }

    LatinTextView& m_pass;
    int32_t m_Hc;
    int32_t m_Wc;
    // Once set it holds for the rest of the walk; each line gets a new ContextWalk, so it needs no
    // reset.
    bool m_address = false;
};

} // namespace

void CorrectLineByContext(LatinTextView& pass, int32_t Hc, int32_t Wc)
{
    LineNode* textLine = FirstTextLine(pass.lineArea());
    if (textLine == nullptr)
        return;
    ContextWalk walk(pass, Hc, Wc);
    for (LineNode* q = textLine->firstChild; q != nullptr;) {
        if (q->spaceFlag != 0 || q->result.count == 0) {
            q = q->next;
            continue;
        }
        if (!walk.visit(q))
            q = q->next;
    }
}

void RepairAddressText(LatinTextView& pass, int32_t Wc)
{
    LineNode* textLine = FirstTextLine(pass.lineArea());
    if (textLine == nullptr)
        return;
    auto reads = [&](const LineNode* n, char32_t c) {
        return n != nullptr && n->spaceFlag == 0 && pass.is(pass.firstClass(n), c);
    };
    const LineNode* www = nullptr;
    bool found = false;
    // The scan ends at whichever comes first, the www or the at sign; in the second case www stays
    // null.
    for (const LineNode* n = textLine->firstChild; n != nullptr && !found; n = n->next) {
        if (n->spaceFlag != 0)
            continue;
        www = startsAddress(pass, n) ? n : nullptr;
        found = www != nullptr || reads(n, U'@');
    }
    if (!found)
        return;
    if (www != nullptr) {
        LineNode* s = www->previous;
        LineNode* r = s != nullptr ? s->previous : nullptr;
        if (s != nullptr && r != nullptr && s->spaceFlag == 0 && r->spaceFlag == 0) {
            const uint16_t slash = pass.classOf(U'/');
            const bool sStroke = pass.isOneOf(pass.firstClass(s), U"Il|1");
            const bool rSlashLike = pass.isOneOf(pass.firstClass(r), U"/1Il|");
            const bool rStroke = pass.isOneOf(pass.firstClass(r), U"Il|1");
            const bool sSlashLike = pass.isOneOf(pass.firstClass(s), U"/1Il|");
            // Repairs the two strokes before www: in "/l" the l becomes a slash, in "ll" both do,
            // and a lone stroke after some other character stays.
            if (!sStroke || rSlashLike) {
                if (sStroke)
                    ForceClass(s->result, slash, 0);
                if (rStroke && sSlashLike)
                    ForceClass(r->result, slash, 0);
            }
        }
    }
    // Without www blanks may go anywhere on the line, otherwise only from www on; commas turn into
    // stops on the whole line in both cases.
    bool reached = www == nullptr;
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        reached = reached || n == www;
        if (n->spaceFlag != 0) {
            const bool besideMark
                = reads(n->previous, U'.') || reads(n->previous, U'@') || reads(n->next, U'.') || reads(n->next, U'@');
            // With Wc 20 a blank of up to 15 columns goes.
            if (reached && besideMark && 10 * n->box.width() < 8 * Wc)
                RemoveComponentNode(pass.lineArea(), n);
        } else if (reads(n, U',')) {
            ForceClass(n->result, pass.classOf(U'.'));
        }
        n = next;
    }
}
