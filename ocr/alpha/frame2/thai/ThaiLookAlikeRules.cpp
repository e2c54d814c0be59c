/*
 * Settles readings that look alike, such as bars, rings, "5" against "3" and signs, from the
 * neighbours, the box and the shape flags. ApplyThaiLookAlikeRules picks one group of rules by the
 * cell's first class, and that group changes the candidates, mostly by moving one to the front.
 * The kinds, mask and flags come ready in the caller's context, while neighbouring classes are
 * read from the nodes at the time of the call, so changes already made to a neighbour count. Signs
 * go to shared rules, which get the Thai specifics through kThaiScript.
 */
#include "ocr/alpha/frame2/thai/ThaiLookAlikeRules.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"

#include <algorithm>
#include <vector>

namespace {

uint16_t L(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

constexpr uint16_t kFirstDigit = 52;
constexpr uint16_t kLastDigit = 61;
constexpr uint16_t kThaiZero = 157;

bool missingOrSpace(const LineNode* n)
{
    return n == nullptr || n->spaceFlag != 0;
}
// A missing neighbour and a space both answer kNoClass, so the rules can ask for a class at either
// end of the line without a null check.
uint16_t classOf(const LineNode* n)
{
    return missingOrSpace(n) ? kNoClass : FirstClass(n);
}
bool is(const LineNode* n, char16_t code)
{
    return classOf(n) == L(code);
}
uint8_t kindOf(uint16_t cls)
{
    return cls < kThaiClassCount ? ThaiClassKind()[cls] : uint8_t {0};
}
uint8_t kindOf(const LineNode* n)
{
    return kindOf(classOf(n));
}
bool isAsciiDigit(uint16_t cls)
{
    return cls >= kFirstDigit && cls <= kLastDigit;
}
bool isOdd(uint8_t kind)
{
    return (kind & 1) != 0;
}

int promote(LineNode* q, uint16_t cls)
{
    // Also 1 when the class already stands first. A class that is not among the candidates is not
    // added.
    return FirstClass(q) == cls || PromoteIfPresent(q->result, cls) == 1 ? 1 : 0;
}
int promoteIfClose(LineNode* q, uint16_t cls, int factor)
{
    return FirstClass(q) == cls || PromoteThaiCandidateIfClose(q->result, cls, factor) == 1 ? 1 : 0;
}

// "F" or "f" that opens a word: no Latin letter before it.
bool opensWordWithF(const LineNode* p)
{
    if (!(is(p, 'f') || is(p, 'F')))
        return false;
    // p is known to be non-null here, since is() compares a missing cell as kNoClass.
    const uint8_t before = kindOf(p->previous);
    return before != kThaiKindSmall && before != kThaiKindCapital;
}

// The kind of the nearest cell that is neither a space nor a sign, looked for before the cell first.
uint8_t nearestTellingKind(const LineNode* q)
{
    // The whole line before the cell is searched before anything after it, so a letter far behind
    // outweighs a digit right after.
    for (const bool backward : {true, false}) {
        for (const LineNode* n = backward ? q->previous : q->next; n != nullptr; n = backward ? n->previous : n->next) {
            const uint8_t kind = kindOf(n);
            if (kind != 0 && kind != kThaiKindSign)
                return kind;
        }
    }
    return 0;
}

// "|": a "1" among digits (at twice the distance when no candidate), else the first bar letter.
void verticalBar(LineNode* q, const LookAlikeContext& c)
{
    CellCandidateBlock& r = q->result;
    if (c.mask == kThaiKindDigit) {
        if (PromoteIfPresent(r, L('1')) == 0) {
            r.candidates[0] = L('1');
            // Doubled in 32 bits and capped: 40000 gives 65535, where a plain 16-bit store would
            // wrap to 14464 and look like a better match.
            r.distances[0] = static_cast<uint16_t>(std::min<int32_t>(2 * r.distances[0], UINT16_MAX));
        }
        return;
    }
    for (int i = 1; i < r.count; ++i) {
        if (r.candidates[i] == L('l') || r.candidates[i] == L('I')) {
            PromoteCandidate(r, i);
            return;
        }
    }
}

// "l" before a small letter after a Latin letter is the stem of "i" whose dot merged or was lost.
void smallEll(LineNode* q, const LookAlikeContext& c, bool previousSkipped)
{
    const LineNode* p = q->previous;
    const LineNode* x = q->next;
    const uint8_t pk = c.previousKind;
    const uint8_t nk = c.nextKind;
    // Capitals around the bar speak for "I". A bar after a word-opening "F" is exempt from the
    // second half, as it may be the "l" of "Fl".
    if ((pk != kThaiKindSmall && nk == kThaiKindCapital)
        || (pk == kThaiKindCapital && nk != kThaiKindSmall && !opensWordWithF(p))) {
        const bool closer
            = pk != 0 && nk == 0 && previousSkipped && kindOf(p) != kThaiKindCapital && q->result.distances[0] <= 1399;
        promoteIfClose(q, L('I'), closer ? 9 : 15);
        return;
    }
    // At a word's start this branch ends the rules either way; "l" stays when the next cell is no
    // plain letter or digit.
    if (isOdd(nk) && missingOrSpace(p)) {
        if (IsThaiPlainLetterOrDigit(classOf(x)))
            promoteIfClose(q, L('I'), 11);
        return;
    }
    // With no kind on either side, the nearest telling cell of the line decides between "I" and
    // "1"; without one "l" stays.
    if (pk == 0 && nk == 0) {
        const uint8_t kind = nearestTellingKind(q);
        if (isOdd(kind))
            promoteIfClose(q, L('I'), 14);
        else if (kind == kThaiKindDigit)
            promoteIfClose(q, L('1'), 14);
        return;
    }
    if (nk != kThaiKindSmall || !isOdd(pk) || is(p, 'i') || x == nullptr)
        return;
    const int32_t hN = q->box.height();
    const int32_t hX = x->box.height();
    const LineNode* line = q->owner;
    // A next cell at least one and a half times as tall shows that the bar is too short for an
    // "l": at hN = 20 it needs hX of 30 or more and a line height under 40.
    if (2 * hX >= 3 * hN && line != nullptr && line->box.height() < 2 * hN) {
        promote(q, L('i'));
        return;
    }
    const uint16_t xc = classOf(x);
    const bool lowNext = xc == L('a') || xc == L('e') || xc == L('m') || xc == L('n') || xc == L('r') || xc == L('c')
        || xc == L('s') || xc == L('o');
    const bool tallBefore = p != nullptr && p->box.height() >= hN && !is(p, 'A') && !is(p, 'l') && xc == L('t');
    // An "l" rises above low letters such as "a" or "n", so a low neighbour at least as tall means
    // a stem of body height. "t" is tall itself and proves this only with a tall cell before the
    // bar.
    if (hX >= hN && (lowNext || tallBefore))
        promote(q, L('i'));
}

// "I" after a word-opening "F" is the "l" of "Fl"; among small letters an "l".
bool capitalEye(LineNode* q, const LookAlikeContext& c)
{
    const LineNode* p = q->previous;
    const LineNode* x = q->next;
    const uint8_t pk = c.previousKind;
    const uint8_t nk = c.nextKind;
    if (opensWordWithF(p) && (nk == kThaiKindSign || nk == 0 || missingOrSpace(x))) {
        promote(q, L('l'));
        // True stops bars() at once, so neither barAmongOthers nor JoinBarWithNext can undo the
        // "l".
        return true;
    }
    if ((pk == kThaiKindSmall && nk != kThaiKindCapital) || (pk != 0 && nk == kThaiKindSmall)
        || (kindOf(p) == kThaiKindSmall && kindOf(x) == kThaiKindSmall))
        promoteIfClose(q, L('l'), 30);
    else if (nk == kThaiKindSmall && (missingOrSpace(p) || kindOf(p) == kThaiKindSign)
        && !IsThaiPlainLetterOrDigit(classOf(x)))
        promoteIfClose(q, L('l'), 11);
    return false;
}

// "1" after a word-opening "F" is "l"; among small letters a close "l"; beside digits a "7" whose top
// bar is heavy on a leaning stem. False when the rules end here.
bool digitOne(LineNode* q, const LookAlikeContext& c)
{
    const uint8_t pk = c.previousKind;
    const uint8_t nk = c.nextKind;
    if (opensWordWithF(q->previous) && (nk == kThaiKindSign || nk == 0 || missingOrSpace(q->next))) {
        promote(q, L('l'));
        return false;
    }
    if (pk == kThaiKindSmall && nk == kThaiKindSmall)
        promoteIfClose(q, L('l'), 25);
    CellCandidateBlock& r = q->result;
    const int seven = CandidatePosition(r, L('7'));
    // "7" must be a candidate behind the first and within 1.3 times its distance: 1300 passes
    // against 1000, 1301 does not. The first may by now be the "l" promoted above.
    if (seven < 1 || 10 * r.distances[seven] > 13 * r.distances[0])
        return false;
    const auto letter = [](uint8_t k) { return k == kThaiKindSmall || k == kThaiKindCapital; };
    // These cells are not measured for a "7", but the answer true still lets JoinBarWithNext run.
    if ((c.shapeFlags & kThaiShapeNarrow) != 0 || letter(pk) || letter(nk)
        || (pk != kThaiKindDigit && nk != kThaiKindDigit))
        return true;
    StemAndBar measure;
    if (!MeasureStemAndBar(q, measure))
        return false;
    if (StemAndBarReadsSeven(measure, c.italic))
        PromoteCandidate(r, seven);
    return true;
}

// "l" and "I" among digits are "1", in the body band "i", alone before a ring and a number's end "1".
void barAmongOthers(LineNode* q, const LookAlikeContext& c)
{
    const LineNode* p = q->previous;
    const LineNode* x = q->next;
    if (c.mask == kThaiKindDigit) {
        promoteIfClose(q, L('1'), 30);
    } else if (c.previousKind == kThaiKindDigit || c.nextKind == kThaiKindDigit) {
        promoteIfClose(q, L('1'), 10);
    } else if ((c.shapeFlags & kThaiShapeBody) != 0) {
        promoteIfClose(q, L('i'), 15);
    } else if (x != nullptr && missingOrSpace(p)) {
        const LineNode* after = x->next;
        const bool ring = is(x, 'o') || is(x, 'O') || classOf(x) == kThaiZero;
        // A space, the bar, a ring and "%" read as "10%".
        if (ring && (missingOrSpace(after) || is(after, '.') || is(after, ',') || is(after, '%')))
            promote(q, L('1'));
    }
}

void bars(LineNode* q, const LookAlikeContext& c, bool previousSkipped)
{
    if (BarReadsAsSlash(q, c))
        return;
    // Taken once, before the handlers: a cell that came in as "l" or "I" still reaches
    // barAmongOthers after being promoted to another class, while one that came in as "|" does
    // not.
    const uint16_t t = FirstClass(q);
    if (t == L('|')) {
        verticalBar(q, c);
    } else if (t == L('l')) {
        smallEll(q, c, previousSkipped);
    } else if (t == L('I')) {
        if (capitalEye(q, c))
            return;
    } else if (t == L('1') && !digitOne(q, c)) {
        return;
    }
    if (t == L('l') || t == L('I'))
        barAmongOthers(q, c);
    JoinBarWithNext(q, c);
}

void rings(LineNode* q)
{
    const LineNode* p = q->previous;
    const LineNode* x = q->next;
    // A ring at either end of the line is left alone, since the test needs both neighbours.
    if (p != nullptr && x != nullptr && RingStandsInNumber(p, x, kThaiZero))
        promote(q, L('0'));
}

// "5" far from its class with a close "3": a "3" whose upper third opens to the left and whose right
// edge keeps no notch.
bool fiveReadsThree(const LineNode* q)
{
    const int32_t h = q->box.height();
    const int32_t w = q->box.width();
    if (q->cellBitmap == nullptr || h < 3)
        return false;
    // White margins of each row, from the left edge to the first ink and from the last ink to the
    // right edge. Ink is 0 in the bitmap, and a row without ink keeps margins of 0.
    std::vector<int32_t> left(static_cast<size_t>(h), 0);
    std::vector<int32_t> right(static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = q->cellBitmap + static_cast<size_t>(y) * static_cast<size_t>(w);
        const uint8_t* first = std::find(row, row + w, uint8_t {0});
        if (first == row + w)
            continue;
        int32_t last = w - 1;
        // Cannot run off the row: an ink pixel was found above.
        while (row[last] != 0)
            --last;
        left[static_cast<size_t>(y)] = static_cast<int32_t>(first - row);
        right[static_cast<size_t>(y)] = w - 1 - last;
    }
    int32_t T = 0;
    // Row 0 is the bottom one, so the upper third has the highest indices: rows 20 to 29 at h =
    // 30.
    for (int32_t y = h - h / 3; y < h; ++y)
        T += left[static_cast<size_t>(y)];
    if (h > 3) {
        for (int32_t y = h - 1; y >= h - h / 4 && y >= 3; --y) {
            // A right edge that falls back by more than two fifths of the width within two rows is
            // the notch under the bar of a "5": at w = 20 a step of 9 counts, 8 does not.
            if (5 * (right[static_cast<size_t>(y - 2)] - right[static_cast<size_t>(y)]) > 2 * w)
                return false;
        }
    }
    // T is a sum over rows, not an average: at w = 16 the margins of the upper third must add up
    // to at least 34 pixels.
    return 8 * T >= 17 * w;
}

void five(LineNode* q)
{
    CellCandidateBlock& r = q->result;
    const int i = CandidatePosition(r, L('3'));
    // Only a poor "5" (over 2100) is questioned, and the "3" must be second or third, under 3300
    // and within 1.225 times its distance: against 2400 it has to be below 2940.
    if (r.distances[0] <= 2100 || i < 1 || i > 2 || r.distances[i] >= 3300
        || 40 * r.distances[i] >= 49 * r.distances[0])
        return;
    if (fiveReadsThree(q))
        PromoteCandidate(r, i);
}

bool isThaiLetter(uint16_t cls)
{
    return IsThaiLetterClass(cls);
}

constexpr LookAlikeScript kThaiScript {kNoClass, kThaiZero, kNoClass, isThaiLetter, isAsciiDigit, kindOf,
    kThaiCandidates, PromoteThaiCandidateIfClose, true};

} // namespace

const LookAlikeScript& ThaiLookAlikeScript()
{
    // The table has static storage, so the reference holds for the whole run of the program.
    return kThaiScript;
}

int ApplyThaiLookAlikeRules(LineNode* q, const LookAlikeContext& c, bool previousSkipped)
{
    const uint16_t t = FirstClass(q);
    // 0 means that the first class has no character codes and no rule was tried; 1 does not
    // promise that anything changed.
    if (ThaiClassCodes(t).empty())
        return 0;
    // "J" takes this path only for the slash test and the join with the next cell; none of the
    // handlers between them takes it.
    if (t == L('|') || t == L('1') || t == L('l') || t == L('I') || t == L('J')) {
        bars(q, c, previousSkipped);
    } else if (t == L('o') || t == L('O') || t == kThaiZero) {
        rings(q);
    } else if (t == L('h')) {
        // "ng" drawn tight reads "hg": the pair's first letter is "n".
        if (is(q->next, 'g'))
            ReplaceLastCandidate(q->result, L('n'));
    } else if (t == L('5')) {
        five(q);
    } else {
        ApplyLookAlikeSignRules(q, kThaiScript, c);
    }
    return 1;
}
