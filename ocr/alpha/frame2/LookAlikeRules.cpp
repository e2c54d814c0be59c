/*
 * Settles cells whose first reading is one of several characters drawn alike, by moving another
 * candidate to the front or by joining two cells. ApplyLookAlikeRules picks one rule by the first
 * class: bars, rings and the avagraha have their own, the rest go to ApplyLookAlikeSignRules. The
 * rules read the neighbours' present first classes as well as the kinds in the context, so the
 * outcome depends on which cells were settled before. For "7" against "1" the row ink is measured
 * first and then judged by the stem and bar tests.
 */
#include "ocr/alpha/frame2/LookAlikeRules.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/LatinSingleCodes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint16_t L(char16_t c)
{
    return LatinSingleClass(c);
}

// The class numbers run on without gaps: letters below 52, digits 52-61, signs 62-95. The bare 51
// and 52 in the rules below are this same border between letters and the rest.
constexpr uint16_t kFirstDigit = 52;
constexpr uint16_t kFirstSign = 62;
constexpr uint16_t kLastSign = 95;

// Null is no space here, so a true answer also proves that the node exists; the rules that go on
// to p->previous rely on that.
bool isSpace(const LineNode* n)
{
    return n != nullptr && n->spaceFlag != 0;
}
bool missingOrSpace(const LineNode* n)
{
    return n == nullptr || n->spaceFlag != 0;
}
// The class a rule reads of a neighbour: none for a missing or space cell.
uint16_t classOf(const LineNode* n)
{
    return missingOrSpace(n) ? kNoClass : FirstClass(n);
}
bool is(const LineNode* n, char16_t code)
{
    return classOf(n) == L(code);
}
bool isAsciiDigit(const LineNode* n)
{
    const uint16_t c = classOf(n);
    return c >= kFirstDigit && c < kFirstSign;
}
bool isAsciiSign(const LineNode* n)
{
    const uint16_t c = classOf(n);
    return c >= kFirstSign && c <= kLastSign;
}
bool isLetterOf(const LookAlikeScript& s, const LineNode* n)
{
    return classOf(n) != kNoClass && s.isLetter(classOf(n));
}
bool isDigitOf(const LookAlikeScript& s, const LineNode* n)
{
    return classOf(n) != kNoClass && s.isDigit(classOf(n));
}
// Missing, a space, the script's letter or an ASCII sign: what may follow a danda.
bool endsClause(const LookAlikeScript& s, const LineNode* n)
{
    return missingOrSpace(n) || isLetterOf(s, n) || isAsciiSign(n);
}
// Gives 1 also when the class already leads, so 0 tells the caller that the cell could not be
// given this reading.
int promote(LineNode* q, uint16_t cls)
{
    return FirstClass(q) == cls || PromoteIfPresent(q->result, cls) == 1 ? 1 : 0;
}
int promoteIfClose(LineNode* q, const LookAlikeScript& s, uint16_t cls, int factor)
{
    return FirstClass(q) == cls || s.promoteIfClose(q->result, cls, factor) == 1 ? 1 : 0;
}
// The caller must have checked that a next cell exists. Overlapping boxes give a negative gap,
// which passes every "close enough" test.
int32_t gapToNext(const LineNode* q)
{
    return q->next->box.left - q->box.right;
}

constexpr std::array<uint16_t, 4> kRingReadings = {L('0'), L('O'), L('o'), L('D')};
constexpr std::array<uint16_t, 2> kKReadings = {L('K'), L('k')};

// The order of the tests matters: joins and the slash come first, then the script's danda, then
// digits, and the Latin letters last. After a successful join the cell stands for two characters,
// so nothing more may be decided from the old neighbours.
void bars(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    const LineNode* p = q->previous;
    LineNode* n = q->next;
    if (JoinBarWithNext(q, c) || BarReadsAsSlash(q, c))
        return;
    const uint8_t pc = c.previousKind;
    const uint8_t nc = c.nextKind;
    if (isLetterOf(s, p) && endsClause(s, n)) {
        promote(q, s.bar);
        return;
    }
    // The danda may also stand one space or sign away from its letter. If the cell has no danda
    // among its readings, "1" is tried instead.
    if (pc == 0 && nc == 0 && (isSpace(p) || isAsciiSign(p)) && isLetterOf(s, p->previous) && endsClause(s, n)) {
        if (FirstClass(q) != s.bar && promote(q, s.bar) == 0)
            promote(q, L('1'));
        return;
    }
    // Neighbours that agree on digits allow "1" at up to three times the first distance; a digit
    // on just one side, below, asks for a distance no greater than the first.
    if (c.mask == 8) {
        promoteIfClose(q, s, L('1'), 30);
        return;
    }
    if (pc == 8 || nc == 8) {
        promoteIfClose(q, s, L('1'), 10);
        return;
    }
    const LineNode* afterNext = n != nullptr ? n->next : nullptr;
    // A "1" before a ring that is still read as a letter: in "lo%" the "l" becomes "1" here, and
    // the ring can then turn into "0" because a digit stands before it.
    if (missingOrSpace(p) && n != nullptr && (is(n, 'o') || is(n, 'O'))
        && (missingOrSpace(afterNext) || is(afterNext, '.') || is(afterNext, ',') || is(afterNext, '%'))) {
        promote(q, L('1'));
        return;
    }
    if (pc == 0 && nc == 0) {
        promote(q, L('1'));
        return;
    }
    // One kind on both sides, or on one side with the other open (space, sign or line end).
    // Between a kind 5 and a kind 3 letter neither call holds, and the bar keeps its reading.
    const auto among = [&](uint8_t kind) {
        return (pc == kind && nc == kind) || (pc == kind && (missingOrSpace(n) || isAsciiSign(n)))
            || (nc == kind && (missingOrSpace(p) || isAsciiSign(p)));
    };
    if (among(5))
        promote(q, L('I'));
    else if (among(3))
        promote(q, L('l'));
}

void rings(LineNode* q, const LookAlikeScript& s)
{
    const LineNode* p = q->previous;
    const LineNode* n = q->next;
    const uint16_t t = FirstClass(q);
    // "o" and "O" do not count as letters because they may be rings themselves. A missing or space
    // cell has kNoClass, which is not below 52 either.
    const bool nLatinLetter = classOf(n) < kFirstDigit && !is(n, 'o') && !is(n, 'O');
    if (isDigitOf(s, p) && !nLatinLetter) {
        promote(q, s.zero);
        return;
    }
    const uint16_t pClass = classOf(p);
    if (isDigitOf(s, n) && classOf(n) != s.zero && (missingOrSpace(p) || pClass > 51 || is(p, 'o') || is(p, 'O'))) {
        promote(q, s.zero);
        return;
    }
    if (isSpace(p) && isDigitOf(s, p->previous)) {
        promote(q, s.zero);
        return;
    }
    // Both neighbours must exist, so a ring at either end of the line is not changed here. A ring
    // between two spaces does pass RingStandsInNumber and becomes "0"; kNoClass keeps the script's
    // own zero from counting as a continuation.
    if (p != nullptr && n != nullptr) {
        const bool digitBefore = isAsciiDigit(p);
        const bool decimal
            = (is(p, '.') || is(p, ',')) && isAsciiDigit(p->previous) && (isAsciiDigit(n) || is(n, 'O') || is(n, 'o'));
        if ((t == L('O') && digitBefore && (isAsciiDigit(n) || isSpace(n))) || RingStandsInNumber(p, n, kNoClass)
            || decimal) {
            promote(q, L('0'));
            return;
        }
    }
    // What is left is a script zero after an ASCII digit, for instance at the line's end. Unlike
    // promote, this call can add "0" to the list when it is not there, within the script's
    // capacity.
    if (t == s.zero && isAsciiDigit(p))
        PromoteOrInsertCandidate(q->result, L('0'), s.candidateCapacity);
}

void avagraha(LineNode* q, const LookAlikeScript& s)
{
    if (s.avagraha == kNoClass)
        return;
    const LineNode* p = q->previous;
    const LineNode* n = q->next;
    // A space cell carries class 0.
    const uint16_t P = p == nullptr ? 0 : isSpace(p) ? 0 : FirstClass(p);
    const uint16_t N = n == nullptr ? 0 : isSpace(n) ? 0 : FirstClass(n);
    // Because a space counts as 0, it fails the tests for above 51 and passes those for below 52:
    // the line's end after a script letter calls for the avagraha, a space there does not, and an
    // avagraha between two spaces becomes "S".
    if ((s.isLetter(P) && (n == nullptr || N > 51)) || (s.isLetter(N) && (p == nullptr || P > 51))) {
        promote(q, s.avagraha);
        return;
    }
    if (FirstClass(q) == s.avagraha && (p != nullptr || n != nullptr) && (p == nullptr || P < 52)
        && (n == nullptr || N < 52))
        promote(q, L('S'));
}

void openingBracket(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    // A "]" later in the same word proves a real bracket, which is then left alone. The scan stops
    // at the first space.
    for (const LineNode* x = q; x != nullptr && !isSpace(x); x = x->next) {
        if (is(x, ']'))
            return;
    }
    const LineNode* n = q->next;
    int moved = 0;
    if ((c.shapeFlags & 0x40) == 0) {
        moved = promoteIfClose(q, s, L('E'), 15);
    } else if ((c.shapeFlags & 8) == 0 && (missingOrSpace(n) || ((c.previousKind & 1) != 0 && (c.nextKind & 1) != 0))) {
        moved = promoteIfClose(q, s, L('t'), 15);
    }
    // Tried only if no letter was promoted: "[" close before ")" may be a ring broken in two. With
    // H = 40 the gap must be under 10, and only a gap under 2 forces the joined reading.
    if (moved == 0 && is(n, ')') && 4 * gapToNext(q) < c.H)
        c.join(q, kRingReadings, gapToNext(q) < 2);
}

void closingBracket(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    if ((c.shapeFlags & 8) != 0)
        return;
    // Unlike the search for "]", this one does not stop at spaces: a "[" anywhere earlier in the
    // line keeps the bracket.
    for (const LineNode* x = q->previous; x != nullptr; x = x->previous) {
        if (is(x, '['))
            return;
    }
    const LineNode* p = q->previous;
    const LineNode* n = q->next;
    const uint8_t pc = c.previousKind;
    const uint8_t nc = c.nextKind;
    if ((c.mask & 8) != 0) {
        promoteIfClose(q, s, L('1'), 19);
    } else if ((c.mask & 1) != 0) {
        // Covers a word such as "Al": a capital that opens the word, then this cell, then a small
        // letter or the word's end. There "l" needs no distance test; elsewhere among letters it
        // must lie within 1.9 times the first distance.
        const bool capitalOpensWord = pc == 5 && (p == nullptr || missingOrSpace(p->previous));
        if ((pc == 3 && nc == 3) || (capitalOpensWord && (nc == 3 || missingOrSpace(n))))
            promote(q, L('l'));
        else
            promoteIfClose(q, s, L('l'), 19);
    } else {
        CellCandidateBlock& r = q->result;
        // Without agreeing neighbours only the better placed of "l" and "1" gets a chance. Against
        // a first distance of 1000 it passes at 1299 and fails at 1300, and the search ends either
        // way.
        for (int i = 1; i < r.count; ++i) {
            if (r.candidates[i] == L('l') || r.candidates[i] == L('1')) {
                if (10 * r.distances[i] < 13 * r.distances[0])
                    PromoteCandidate(r, i);
                break;
            }
        }
    }
}

void zee(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    CellCandidateBlock& r = q->result;
    const int i = CandidatePosition(r, L('2'));
    const LineNode* p = q->previous;
    const LineNode* n = q->next;
    if (i < 1 || 10 * r.distances[i] > 13 * r.distances[0] || p == nullptr || n == nullptr)
        return;
    const uint8_t pc = c.previousKind;
    const uint8_t nc = c.nextKind;
    // The context's kinds cover the cells beside "Z"; this looks one cell further, so that "2" is
    // not chosen when a letter follows just beyond a sign.
    const auto noLetter = [&s](const LineNode* x) {
        return x == nullptr ? s.lineEndIsNoLetter : isSpace(x) || (s.kindOf(FirstClass(x)) & 1) == 0;
    };
    if ((pc == 8 && nc == 8) || (pc == 8 && (nc & 1) == 0 && noLetter(n->next))
        || (nc == 8 && (pc & 1) == 0 && noLetter(p->previous)))
        PromoteCandidate(r, i);
}

// A "9" after a letter is taken as "g" when that is the second or third candidate and near enough:
// with a first distance of 1400 the limit is 2200.
void nine(LineNode* q, const LookAlikeContext& c)
{
    CellCandidateBlock& r = q->result;
    const int i = CandidatePosition(r, L('g'));
    if ((c.previousKind & 1) != 0 && i >= 1 && i <= 2 && r.distances[i] <= 2500
        && 7 * r.distances[i] <= 11 * r.distances[0])
        PromoteCandidate(r, i);
}

// The stem from the lower row: rows summed up to the cut, at two thirds of the height or, from half
// of it on, below a row three times as heavy.
struct Stem {
    int32_t cut = 0;
    int32_t ink = 0;
};
Stem measureStem(const std::vector<int32_t>& rows)
{
    const auto h = static_cast<int32_t>(rows.size());
    Stem s;
    for (int32_t i = 0; i < h; ++i) {
        // An empty row makes this true whatever lies above it, so from half the height on a gap
        // ends the stem. The cut row is not part of the ink, so ink / cut is the mean of the rows
        // below it.
        const bool heavyAbove = i + 1 < h && rows[static_cast<size_t>(i + 1)] >= 3 * rows[static_cast<size_t>(i)];
        if (i >= 2 * h / 3 || (i >= h / 2 && heavyAbove)) {
            s.cut = i;
            return s;
        }
        s.ink += rows[static_cast<size_t>(i)];
    }
    s.cut = h - 1;
    return s;
}

// The top bar read from the upper row down to the cut: 10 x its ink per row, 0 without a bar.
int32_t measureBar(const std::vector<int32_t>& rows, int32_t cut, int32_t stem)
{
    const auto h = static_cast<int32_t>(rows.size());
    bool open = false;
    int32_t ink = 0;
    int32_t count = 0;
    // The bar ends where a row is narrower than the one above by at least a stem's width (stem is
    // ten times that width). It opens at a row of 4 or more pixels whose lower neighbour is not
    // wider by over four stem widths, which skips ragged top rows. With stem 30 and rows 12, 12,
    // 12, 3 from the top, the drop of 9 stops the walk and the result is 120.
    for (int32_t y = h - 1; y >= cut && y >= 1; --y) {
        const int32_t own = rows[static_cast<size_t>(y)];
        if (y < h - 1 && 10 * (rows[static_cast<size_t>(y + 1)] - own) >= stem)
            break;
        if (!open && own >= 4 && 10 * (rows[static_cast<size_t>(y - 1)] - own) <= 4 * stem)
            open = true;
        if (open) {
            ink += own;
            ++count;
        }
    }
    return count > 0 ? 10 * ink / count : 0;
}

} // namespace

bool BarReadsAsSlash(LineNode* q, const LookAlikeContext& c)
{
    CellCandidateBlock& r = q->result;
    const int i = CandidatePosition(r, L('/'));
    if (c.italic || i < 1 || 10 * r.distances[i] > 13 * r.distances[0] || q->cellBitmap == nullptr
        || MeasureCellSlant(q) < 75)
        return false;
    const int32_t w = q->box.width();
    const int32_t h = q->box.height();
    const std::vector<uint16_t> margins = TopMarginProfile(q->cellBitmap, w, h);
    // Only the left quarter of the columns is looked at, at least one. A cell 16 wide and 30 high
    // needs 10 clear rows at the top of columns 0-3.
    const int32_t columns = w <= 3 ? 1 : w / 4;
    for (int32_t x = 0; x < columns; ++x) {
        if (margins[static_cast<size_t>(x)] < h / 3)
            return false;
    }
    PromoteCandidate(r, i);
    return true;
}

// The context's join must be set, since calling an empty std::function throws. A failed ring join
// goes on to the "<" test.
bool JoinBarWithNext(LineNode* q, const LookAlikeContext& c)
{
    const LineNode* n = q->next;
    const CellCandidateBlock& r = q->result;
    if (n != nullptr && r.count > 1 && r.candidates[1] == L('(') && is(n, ')') && 4 * gapToNext(q) < c.H
        && c.join(q, kRingReadings, gapToNext(q) < 2))
        return true;
    if (n == nullptr || !is(n, '<') || 4 * gapToNext(q) >= c.H)
        return false;
    const int32_t g = gapToNext(q);
    // With H = 70, gaps up to 17 are tried, but only those up to 5 force the joined reading.
    return c.join(q, kKReadings, 14 * g <= c.H || g < 4);
}

bool RingStandsInNumber(const LineNode* p, const LineNode* n, uint16_t zero)
{
    const bool numberOpens = isAsciiDigit(p) || isSpace(p) || is(p, '.') || is(p, ',');
    // A missing or space cell also has kNoClass, so without the check on zero the line's end would
    // count as the script's zero.
    const bool numberGoesOn = isAsciiDigit(n) || is(n, 'O') || is(n, 'o') || (zero != kNoClass && classOf(n) == zero)
        || is(n, '.') || is(n, ',') || is(n, '%') || is(n, '"') || is(n, '\'') || isSpace(n);
    return numberOpens && numberGoesOn;
}

// Only the rows up to the cut go into the slant, so the top bar does not disturb the stem's lean.
// When the result is false the measure is untouched or has no bar, and must not be judged.
bool MeasureStemAndBar(const LineNode* cell, StemAndBar& m)
{
    const int32_t h = cell->box.height();
    const int32_t w = cell->box.width();
    if (h < 2 || cell->cellBitmap == nullptr)
        return false;
    const std::vector<int32_t> rows = RowInkProfile(cell->cellBitmap, w, h);
    const Stem s = measureStem(rows);
    if (s.cut < 1)
        return false;
    m.widest = *std::max_element(rows.begin(), rows.end());
    m.stem = 10 * s.ink / s.cut;
    int32_t continued = 0;
    MeasureSlant(cell->cellBitmap, w, s.cut + 1, m.slant, continued);
    m.bar = measureBar(rows, s.cut, m.stem);
    m.straightBelow = continued < 20 ? 120 : 70;
    m.height = h;
    return m.bar != 0;
}

// Stem and bar are ten times pixels per row. An upright cell 30 high with stem 30, widest row 12
// and bar 120 is no "1", since 63 * 30 = 1890 is below 18 * 120 = 2160; with bar 60 it is one,
// given a lean under the limit.
bool StemAndBarReadsOne(const StemAndBar& m, bool italic)
{
    const int32_t h3 = 5 * m.height / 3;
    const bool plainSeven = 160 * m.stem < 530 * m.widest || m.stem <= h3 || 2 * m.stem < m.bar;
    if (m.slant < m.straightBelow && !italic)
        return !(plainSeven && (h3 <= m.stem || 63 * m.stem < 18 * m.bar));
    if (!italic || m.slant > 199)
        return false;
    return !(plainSeven && (h3 <= m.stem || 70 * m.stem <= 21 * m.bar));
}

// Never true together with StemAndBarReadsOne, as their ranges of lean do not meet: below against
// above the limit when upright, up to 199 against from 201 when italic. Both can be false, and the
// caller then has no verdict.
bool StemAndBarReadsSeven(const StemAndBar& m, bool italic)
{
    const int32_t h3 = 5 * m.height / 3;
    const bool plainSeven = 530 * m.widest >= 160 * m.stem && m.stem > h3 && m.bar >= 2 * m.stem;
    if (!italic)
        return m.slant > m.straightBelow && (plainSeven || (m.stem < h3 && 18 * m.bar >= 63 * m.stem));
    return m.slant >= 201 && (plainSeven || (m.stem < h3 && 21 * m.bar > 70 * m.stem));
}

bool SevenReadsAsOne(const LineNode* cell, bool italic)
{
    const CellCandidateBlock& r = cell->result;
    const int j = CandidatePosition(r, L('1'));
    if (j < 1 || j > 4)
        return false;
    const int32_t d1 = r.distances[0];
    const int32_t dj = r.distances[j];
    // "1" may lie up to 1.3 times the first distance away, or under 1.6 times while it is at most
    // 1599: after 1000, 1599 passes and 1600 does not.
    if (10 * dj > 13 * d1 && !(dj <= 1599 && 10 * dj < 16 * d1))
        return false;
    StemAndBar m;
    return MeasureStemAndBar(cell, m) && StemAndBarReadsOne(m, italic);
}

bool LineHoldsWebAddress(const LineNode* textLine)
{
    const auto isW = [](const LineNode* n) { return n != nullptr && (is(n, 'w') || is(n, 'W')); };
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        // Each isW test proves its node exists before the next pointer is followed.
        if (is(n, '@') || (isW(n) && isW(n->next) && isW(n->next->next)))
            return true;
    }
    return false;
}

bool SlashReadsAsI(const LineNode* q)
{
    const int32_t w = q->box.width();
    const int32_t h = q->box.height();
    if (q->cellBitmap == nullptr)
        return false;
    const std::vector<int32_t> rows = RowInkProfile(q->cellBitmap, w, h);
    int32_t y = 0;
    while (y < h && rows[static_cast<size_t>(y)] == 0)
        ++y;
    while (y < h && rows[static_cast<size_t>(y)] != 0)
        ++y;
    const int32_t r1 = y;
    while (y < h && rows[static_cast<size_t>(y)] == 0)
        ++y;
    const int32_t r2 = y;
    while (y < h && rows[static_cast<size_t>(y)] != 0)
        ++y;
    // With h = 30, ink in rows 0-17, a gap in 18-20 and ink in 21-29, r1 is 18 and r2 is 21: the
    // gap is 3, and 30 < 90 accepts the dot. A third run or an empty top row leaves y short of h,
    // and a blank cell has r1 equal to h.
    return r1 < h && y == h && r2 - r1 > 1 && h < 10 * (h - r2);
}

// True means that the first class has a rule here, not that a candidate was moved.
bool ApplyLookAlikeSignRules(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    const uint16_t t = FirstClass(q);
    const int32_t w = q->box.width();
    const int32_t h = q->box.height();
    if (t == L('j')) {
        if ((c.shapeFlags & 8) == 0)
            promoteIfClose(q, s, L('i'), (c.shapeFlags & 0x40) != 0 ? 14 : 11);
    } else if (t == L('\\')) {
        const LineNode* p = q->previous;
        if (p == nullptr || h <= 2 * w)
            return true;
        // Without a bar of its own, the script reads a tall backslash as "l" only where a word opens.
        if (s.bar == kNoClass) {
            if (isSpace(p))
                promote(q, L('l'));
            return true;
        }
        const bool afterClause = isSpace(p) && isLetterOf(s, p->previous) && endsClause(s, q->next);
        if (afterClause || (isLetterOf(s, p) && h > 3 * w))
            promote(q, s.bar);
        else
            promote(q, L('l'));
    } else if (t == L('^')) {
        if ((c.shapeFlags & 16) == 0)
            promoteIfClose(q, s, L('A'), 20);
    } else if (t == L('[')) {
        openingBracket(q, s, c);
    } else if (t == L(']')) {
        closingBracket(q, s, c);
    } else if (t == L('=')) {
        if (h > w)
            promoteIfClose(q, s, L(':'), 20);
    } else if (t == L('7')) {
        // The measure has already found "1" at positions 1-4, so the position needs no second
        // check.
        if (SevenReadsAsOne(q, c.italic))
            PromoteCandidate(q->result, CandidatePosition(q->result, L('1')));
    } else if (t == L('Z') || t == L('z')) {
        zee(q, s, c);
    } else if (t == L('9')) {
        nine(q, c);
    } else {
        return false;
    }
    return true;
}

void ApplyLookAlikeRules(LineNode* q, const LookAlikeScript& s, const LookAlikeContext& c)
{
    // The class is read once, so a cell goes through one rule per call, even if its new first
    // class has a rule too.
    const uint16_t t = FirstClass(q);
    if (t == L('|') || t == L('1') || t == L('l') || t == L('I') || t == s.bar)
        bars(q, s, c);
    else if (t == L('o') || t == L('O') || t == L('0') || t == s.zero)
        rings(q, s);
    else if (t == L('s') || t == L('S') || t == s.avagraha)
        avagraha(q, s);
    else
        ApplyLookAlikeSignRules(q, s, c);
}
