#include "ocr/alpha/frame2/hindi/DevanagariLetterRules.h"

#include "ocr/alpha/frame2/hindi/DevanagariGlyphRules.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/image/BitmapComponents.h"

#include <algorithm>
#include <optional>
#include <vector>

// The rules of the letters told apart by a sign or a foot: i against dda with its nukta or ra, ta
// against doubled ta, a candrabindu after an upper sign, and the reph and anusvara over a letter.

namespace {

constexpr char16_t kI = 0x0907;
constexpr char16_t kDda = 0x0921;
constexpr char16_t kTa = 0x0924;
constexpr char16_t kRa = 0x0930;
constexpr char16_t kAa = 0x093E;
constexpr char16_t kAnusvara = 0x0902;
constexpr char16_t kCandrabindu = 0x0901;

bool follows(const GlyphSequence& s, int at, char16_t code)
{
    return at + 1 < s.length && s.units[static_cast<size_t>(at + 1)] == code;
}

// The class before the rule, to tell whether the rule's edit changed the cell's class.
void promoteWhenChanged(LineNode* cell, const GlyphSequence& before, const GlyphSequence& after)
{
    if (GlyphSequenceClass(after) != GlyphSequenceClass(before))
        PromoteEditedSequence(cell, after);
}

// i's tail foot (F) against dda's foot, and of dda the two feet of dda-ra (G).
struct IOrDdaFindings {
    bool i = false;
    bool ra = false;
};

std::optional<IOrDdaFindings> measureIOrDda(const LineNode* cell, const CellInkBits& ink, const GlyphSequence& s)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    const int32_t g = StrokeMargin(CellStroke(cell));
    InkBox body;
    body.lower = h - 1;
    if (!FindLetterBodyBox(cell, ink, s, g, body))
        return std::nullopt;
    const int32_t lowerHalf = (h - 1) / 2 + 1;
    int32_t c0 = w;
    for (int32_t x = body.left; x < w && c0 == w; ++x)
        if (ink.columnHasInk(x, lowerHalf, h))
            c0 = x;
    int32_t c1 = w - 1;
    for (int32_t x = c0 + 1; x < w; ++x) {
        if (!ink.columnHasInk(x, lowerHalf, h)) {
            c1 = x;
            break;
        }
    }
    IOrDdaFindings found;
    for (int32_t y = h - 1; y >= std::max(0, h - 5 * g); --y)
        if (!ink.rowHasInk(y, c0, c1))
            return found;
    found.i = true;
    for (int32_t y = h - 1; y >= std::max(0, h - 2 * g); --y) {
        const int32_t first = ink.firstInkColumn(y, c0, c1, c1);
        int32_t end = first;
        while (end < c1 && ink.ink(end, y))
            ++end;
        const int32_t next = ink.firstInkColumn(y, end, c1, c1);
        if (first < c1 && end - first > g && next < c1 && next - end > g) {
            found.ra = true;
            found.i = false;
            break;
        }
    }
    return found;
}

// Whether a second ta's notch stands right of the first ta's stem; none without a body box.
std::optional<bool> measureDoubledTa(const LineNode* cell, const CellInkBits& ink, const GlyphSequence& s)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    const int32_t st = CellStroke(cell);
    const int32_t g = StrokeMargin(st);
    InkBox body;
    body.lower = h / 2;
    if (!FindLetterBodyBox(cell, ink, s, g, body))
        return std::nullopt;
    const int32_t a = body.left;
    const int32_t b = body.upper;
    int32_t o = b - st;
    const int32_t z = std::min(h - 1, std::max(h / 2, o + 8 * g));
    int32_t c = a;
    for (int32_t i = std::max(o, 0); i < b; ++i) {
        const int32_t x = ink.firstInkColumn(i, a, w, w);
        if (x > a + 5 * g && x > c) {
            c = x - 1;
            o = i;
        }
    }
    int32_t j = -1;
    int32_t i = -1;
    for (int32_t column = a; column <= c; ++column) {
        const int32_t k = ink.firstInkRow(column, o, z, -1);
        if (k < 0)
            continue;
        j = column;
        i = k;
        if (ink.inkRunEnd(column, k, z) - k >= g)
            break;
    }
    if (j < 0) {
        j = c;
        i = o;
    }
    for (int32_t row = i; row >= std::max(o, i - g); --row) {
        if (ink.firstInkColumn(row, a, c + 1, c + 1) <= a + 5 * g)
            continue;
        const int32_t n = std::min(z, i + 3 * g);
        for (int32_t r = i; r <= n; ++r)
            if (ink.firstInkColumn(r, a, c, c) > j + 14 * g / 10)
                return true;
        return false;
    }
    return false;
}

// The findings of a candrabindu after an upper sign: the sign's bowl confirmed (K), a sign that
// is the right bar aa (A), an anusvara's dot in place of the bowl (B).
struct CandrabinduFindings {
    bool confirmed = false;
    bool aa = false;
    bool dot = false;
};

bool rowEmpty(const CellInkBits& ink, int32_t row, int32_t columns)
{
    return !ink.rowHasInk(row, 0, columns);
}

CandrabinduFindings measureCandrabindu(const LineNode* cell, const CellInkBits& ink)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    const int32_t g = StrokeMargin(CellStroke(cell));
    CandrabinduFindings found;
    for (int32_t y = h / 2; y >= std::min(h / 2, 4 * g); --y) {
        if (rowEmpty(ink, y, w)) {
            found.aa = true;
            return found;
        }
    }
    const int32_t zoneRows = RowsToUpperZone(cell);
    const int32_t b = zoneRows < 0 ? 0 : g + zoneRows;
    int32_t n = b;
    for (int32_t c = 0; c <= w - 2 && b < h / 2; ++c) {
        const int32_t first = ink.firstInkRow(c, b, h / 2, h / 2);
        const int32_t end = first < h / 2 ? ink.inkRunEnd(c, first, h / 2) : h / 2;
        n = end;
        if (end >= h / 2 || end - first < g)
            continue;
        int32_t inked = 0;
        for (int32_t x = c; x < w; ++x)
            inked += ink.ink(x, (first + end) / 2) ? 1 : 0;
        if (2 * inked > w)
            break;
    }
    const int32_t e = std::max(0, n - g);
    for (int32_t y = e; y >= std::max(0, e - 4 * g) && !found.aa; --y)
        found.aa = rowEmpty(ink, y, w - 1);
    int32_t x = -1;
    for (int32_t c = w - 1; c >= 0 && x < 0; --c)
        if (ink.columnHasInk(c, 0, e))
            x = c;
    const int32_t r0 = x < 0 ? e : ink.firstInkRow(x, 0, h, e);
    const int32_t stop = std::max(0, x - 7 * g);
    int32_t c = x - 1;
    while (c > stop && ink.columnHasInk(c, 0, r0))
        --c;
    found.dot = c > stop;
    c -= 2 * g;
    while (c > stop && ink.firstInkRow(c, 0, h, h) >= r0 - g)
        --c;
    c -= 2 * g;
    while (c > stop && ink.columnHasInk(c, 0, r0))
        --c;
    found.confirmed = found.dot && c > stop;
    return found;
}

// What stands above the headline: a hook rising from it (the reph) and a small mark standing free
// of it (the anusvara). The rows above the headline (the first row inked over more than half the
// width, looked for in the upper half) are taken apart into their marks, read from the cell's
// right edge; a mark that reaches down to the headline and rises g rows or more is a reph, one
// that stays clear of it and is at most 2g either way an anusvara. A cell whose headline is not
// found keeps its reph.
struct RephFindings {
    bool reph = false;
    bool anusvara = false;
};

RephFindings measureReph(const LineNode* cell, const CellInkBits& ink)
{
    const int32_t w = ink.width;
    const int32_t half = ink.height / 2;
    const int32_t g = StrokeMargin(CellStroke(cell));
    int32_t headline = half;
    for (int32_t y = 0; y < half && headline == half; ++y) {
        int32_t inked = 0;
        for (int32_t x = 0; x < w; ++x)
            inked += ink.ink(x, y) ? 1 : 0;
        if (2 * inked > w)
            headline = y;
    }
    RephFindings found;
    if (headline == half) {
        found.reph = true;
        return found;
    }
    // The rows above the headline are the first rows of the ink bits, stored from the top.
    std::vector<BitmapInkComponent> marks;
    std::vector<int32_t> labels;
    LabelBitmapComponents(ink.bits.data(), w, headline, marks, labels);
    std::sort(marks.begin(), marks.end(),
        [](const BitmapInkComponent& a, const BitmapInkComponent& b) { return a.right > b.right; });
    for (const BitmapInkComponent& mark : marks) {
        const int32_t width = mark.width();
        const int32_t height = mark.height();
        if (mark.lastRow == headline - 1)
            found.reph = found.reph || height >= g;
        else
            found.anusvara = found.anusvara || (width <= 2 * g && height <= 2 * g);
    }
    return found;
}

} // namespace

void ResolveIOrDdaNukta(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const std::optional<IOrDdaFindings> measured = measureIOrDda(cell, ink, sequence);
    if (!measured.has_value())
        return;
    const IOrDdaFindings& found = *measured;
    const GlyphSequence before = sequence;
    const int at = FindFirstOf(sequence, {found.i ? kDda : kI});
    if (at < 0)
        return;
    if (found.i) {
        sequence.units[static_cast<size_t>(at)] = kI;
        // Only dda's own nukta goes with it; a vowel sign after the letter stays.
        if (follows(sequence, at, kNukta))
            sequence.remove(at + 1);
    } else {
        sequence.units[static_cast<size_t>(at)] = kDda;
        const bool nukta = follows(sequence, at, kNukta);
        if (found.ra) {
            if (nukta)
                sequence.units[static_cast<size_t>(at + 1)] = kVirama;
            else
                sequence.insert(at + 1, kVirama);
            sequence.insert(at + 2, kRa);
        } else if (!nukta) {
            sequence.insert(at + 1, kNukta);
        }
    }
    changes |= kIOrDdaNuktaRule;
    promoteWhenChanged(cell, before, sequence);
}

void ResolveTaOrTaTa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const int at = sequence.find(kTa);
    if (at < 0)
        return;
    const GlyphSequence before = sequence;
    const bool doubled = follows(sequence, at, kVirama) && at + 2 < sequence.length
        && sequence.units[static_cast<size_t>(at + 2)] == kTa;
    const std::optional<bool> notch = measureDoubledTa(cell, ink, sequence);
    if (!notch.has_value())
        return;
    if (*notch) {
        if (!doubled && sequence.insert(at + 1, kVirama) && !sequence.insert(at + 2, kTa))
            sequence.remove(at + 1);
    } else if (doubled) {
        sequence.remove(at + 1);
        sequence.remove(at + 1);
    }
    changes |= kTaOrTaTaRule;
    promoteWhenChanged(cell, before, sequence);
}

void ResolveCandrabinduAfterSign(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const int last = sequence.length - 1;
    if (last < 1 || sequence.units[static_cast<size_t>(last)] != kCandrabindu)
        return;
    const CandrabinduFindings found = measureCandrabindu(cell, ink);
    if (found.confirmed)
        return;
    const GlyphSequence before = sequence;
    if (found.aa)
        sequence.units[static_cast<size_t>(last - 1)] = kAa;
    else if (found.dot)
        sequence.units[static_cast<size_t>(last)] = kAnusvara;
    else
        sequence.remove(last);
    changes |= kCandrabinduRule;
    promoteWhenChanged(cell, before, sequence);
}

void ResolveRephAndAnusvara(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const RephFindings found = measureReph(cell, ink);
    const GlyphSequence before = sequence;
    const bool endsWithAnusvara
        = sequence.length > 0 && sequence.units[static_cast<size_t>(sequence.length - 1)] == kAnusvara;
    if (found.anusvara && !endsWithAnusvara)
        sequence.insert(sequence.length, kAnusvara);
    else if (!found.anusvara && endsWithAnusvara)
        sequence.remove(sequence.length - 1);
    if (!found.reph && sequence.length >= 2 && sequence.units[0] == kRa && sequence.units[1] == kVirama) {
        sequence.remove(0);
        sequence.remove(0);
    }
    if (GlyphSequenceClass(sequence) == GlyphSequenceClass(before))
        return;
    changes |= kAnusvaraCheck;
    PromoteEditedSequence(cell, sequence);
}
