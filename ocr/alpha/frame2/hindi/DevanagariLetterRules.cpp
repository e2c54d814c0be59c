#include "ocr/alpha/frame2/hindi/DevanagariLetterRules.h"

#include "ocr/alpha/frame2/hindi/DevanagariGlyphRules.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"

#include <algorithm>

namespace {

constexpr char16_t kGa = 0x0917;
constexpr char16_t kPa = 0x092A;
constexpr char16_t kMa = 0x092E;
constexpr char16_t kYa = 0x092F;
constexpr char16_t kVa = 0x0935;
constexpr char16_t kCa = 0x091A;
constexpr char16_t kBa = 0x092C;
constexpr char16_t kKa = 0x0915;
constexpr char16_t kDa = 0x0926;
constexpr char16_t kTta = 0x091F;

// Replaces the first code of the sequence that is one of the sources; true when it did.
bool replaceFirst(GlyphSequence& s, std::initializer_list<char16_t> sources, char16_t replacement)
{
    const int at = FindFirstOf(s, sources);
    if (at < 0)
        return false;
    s.units[static_cast<size_t>(at)] = replacement;
    return true;
}

// The column range of the letter left of its vowel sign, as the pa-ma-ya scans take it.
struct SignColumns {
    int32_t first = 0;
    int32_t last = 0;
    bool leftSign = false;
};

SignColumns signColumns(const GlyphSequence& s, int32_t w)
{
    for (int i = 0; i < s.length; ++i) {
        const char16_t c = s.units[static_cast<size_t>(i)];
        if (c == kLeftVowelSign)
            return {2 * (w - 1) / 5, 3 * (w - 1) / 5, true};
        if (c == 0x093E || c == 0x0940 || (c >= 0x0949 && c <= 0x094C) || c == 0x094F)
            return {0, 2 * (w - 1) / 5, false};
    }
    return {0, (w - 1) / 2, false};
}

// The last ink column of the row from `from` leftward down to `to`, or to - 1.
int32_t lastInkColumn(const CellInkBits& ink, int32_t row, int32_t from, int32_t to)
{
    for (int32_t x = from; x >= to; --x)
        if (ink.ink(x, row))
            return x;
    return to - 1;
}

// Pa-ma-ya finding A: the right edge of the letter's left part steps back left below its top row
// (the loop of ya). Finding B: the left stroke starts further left below the body's top, or the
// foot left of the stem stands clear of the bottom (the bowl of ma).
struct PaMaYaFindings {
    bool a = false;
    bool b = false;
    bool measured = false;
};

PaMaYaFindings measurePaMaYa(const LineNode* cell, const CellInkBits& ink, const GlyphSequence& s)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    const int32_t st = CellStroke(cell);
    const int32_t g = StrokeMargin(st);
    SignColumns columns = signColumns(s, w);
    const int32_t c0 = columns.first;
    int32_t c1 = columns.last;
    int32_t n = h;
    for (int32_t x = c0; x < c1; ++x) {
        const int32_t first = ink.firstInkRow(x, 0, h, h);
        int32_t end = ink.inkRunEnd(x, first, h);
        if (columns.leftSign && first < h) {
            const int32_t second = ink.firstInkRow(x, end + 1, h, h);
            end = ink.inkRunEnd(x, second, h);
            if (second >= h)
                continue;
        }
        if (first < h && end < h) {
            n = end;
            break;
        }
    }
    const int32_t k = std::min(h - 1, n + 3 * st / 2);
    const auto firstFrom = [&ink, c0, w](int32_t row) { return ink.firstInkColumn(row, c0, w, w); };
    int32_t t = w - 1;
    PaMaYaFindings found;
    for (int32_t x = firstFrom(k) + 1; x + 2 * g < w - 1; ++x) {
        if (!ink.ink(x, k) && !ink.ink(x + 1, k) && !ink.ink(x + 2, k)) {
            t = x;
            c1 = x + 2 * g;
            found.measured = true;
            break;
        }
    }
    int32_t u = h - 1;
    for (int32_t l = k + 1; l < h; ++l) {
        if (firstFrom(l) - t > st) {
            u = std::min(l + g, h - 1);
            break;
        }
    }
    const int32_t l0 = ink.firstInkColumn(k, c0, c1 + 1, c1 + 1);
    int32_t m = k - 1;
    for (int32_t r = u; r >= k; --r) {
        if (ink.ink(c1, r)) {
            m = r;
            break;
        }
    }
    const int32_t v = lastInkColumn(ink, k, c1, c0);
    int32_t narrowest = w - 1;
    for (int32_t r = k + 1; r <= m - 2 * g && !found.a; ++r) {
        const int32_t edge = lastInkColumn(ink, r, c1, c0);
        if (edge < w - 1)
            narrowest = std::min(narrowest, edge);
        found.a = v - narrowest > g;
    }
    const bool lowerZone = HasLowerZone(cell) && cell->devanagari.bodyZone.has_value();
    const int32_t e = lowerZone
        ? std::clamp(cell->box.top - static_cast<int32_t>(cell->devanagari.bodyZone->lower), 0, h - 1)
        : h - 1;
    const int32_t c2 = ink.firstInkColumn(e - g, c0, c1 + 1, c1 + 1);
    for (int32_t r = k; r <= m && !found.b; ++r)
        found.b = ink.firstInkColumn(r, c0, l0 + 1, l0 + 1) + g <= l0;
    if (!found.b && c2 >= c1) {
        for (int32_t x = c0; x <= c1 && !found.b; ++x) {
            int32_t top = m - 1;
            for (int32_t r = u; r >= m; --r) {
                if (ink.ink(x, r)) {
                    top = r;
                    break;
                }
            }
            found.b = top > m + g;
        }
    }
    return found;
}

// The findings of va, ca, ba and ka, read on the body left of the letter's stem (the longest
// column of the cell's right part): whether rows of the body meet three strokes (the inner stroke
// of ba, the stem of ka between its loop and its curl), whether nothing stands right of the stem
// (ba's stem closes the cell, ka's curl lies beyond it), and whether the bowl opens to the left
// below its top (ca's bar reaches further left than the stroke under it; va's loop is widest in
// the middle).
struct VaCaBaKaFindings {
    bool crossed = false;
    bool stemCloses = false;
    bool openBowl = false;
    bool bowlWideEnough = false;
};

int32_t inkRuns(const CellInkBits& ink, int32_t row, int32_t from, int32_t to)
{
    int32_t runs = 0;
    bool inside = false;
    for (int32_t x = from; x <= to; ++x) {
        const bool dark = ink.ink(x, row);
        runs += dark && !inside ? 1 : 0;
        inside = dark;
    }
    return runs;
}

bool isHeadlineRow(const CellInkBits& ink, int32_t row)
{
    int32_t count = 0;
    for (int32_t x = 0; x < ink.width; ++x)
        count += ink.ink(x, row) ? 1 : 0;
    return 2 * count > ink.width && inkRuns(ink, row, 0, ink.width - 1) == 1;
}

VaCaBaKaFindings measureVaCaBaKa(const LineNode* cell, const CellInkBits& ink, const GlyphSequence& s)
{
    const int32_t w = ink.width;
    const int32_t st = std::max<int32_t>(CellStroke(cell), 1);
    const int32_t g = StrokeMargin(st);
    InkBox body;
    body.lower = HasLowerZone(cell) ? std::max(0, ink.height - 3 * g) : ink.height - 1;
    FindLetterBodyBox(cell, ink, s, g, body);
    const auto columnInk = [&ink, &body](int32_t x) {
        int32_t count = 0;
        for (int32_t y = 0; y <= body.lower; ++y)
            count += ink.ink(x, y) ? 1 : 0;
        return count;
    };
    int32_t stem = w - 1;
    int32_t longest = -1;
    for (int32_t x = w - 1; x >= body.right; --x) {
        if (const int32_t count = columnInk(x); count > longest) {
            longest = count;
            stem = x;
        }
    }
    int32_t stemLeft = stem;
    while (stemLeft > body.left && 2 * columnInk(stemLeft - 1) >= longest)
        --stemLeft;
    int32_t stemRight = stem;
    while (stemRight + 1 < w && 2 * columnInk(stemRight + 1) >= longest)
        ++stemRight;
    // The rows under the headline: the body box's upper row comes from a column's first ink run,
    // which for a thin headline is the stem's; the headline rows (one run over more than half the
    // width) are passed over from the cell's top instead.
    int32_t top = std::max(0, RowsToUpperZone(cell));
    while (top < body.lower && isHeadlineRow(ink, top))
        ++top;
    VaCaBaKaFindings found;
    found.stemCloses = true;
    for (int32_t y = top; y <= body.lower && found.stemCloses; ++y)
        found.stemCloses = !ink.rowHasInk(y, stemRight + g, w);
    // The bowl: the rows with ink left of the stem, and its leftmost ink at the top and lower down.
    int32_t first = -1;
    int32_t last = -1;
    int32_t widest = stemLeft;
    for (int32_t y = top; y <= body.lower; ++y) {
        const int32_t x = ink.firstInkColumn(y, body.left, stemLeft, stemLeft);
        if (x >= stemLeft)
            continue;
        first = first < 0 ? y : first;
        last = y;
        widest = std::min(widest, x);
    }
    found.bowlWideEnough = stemLeft - widest >= 3 * st;
    if (first < 0)
        return found;
    // A stroke inside the bowl, clear of its top and of its foot (where ca's hook ends short of the
    // stem).
    int32_t crossedRows = 0;
    for (int32_t y = first + st; y <= last - 2 * st && !found.crossed; ++y) {
        crossedRows = inkRuns(ink, y, body.left, w - 1) >= 3 ? crossedRows + 1 : 0;
        found.crossed = crossedRows >= st;
    }
    int32_t topEdge = stemLeft;
    for (int32_t y = first; y < first + st; ++y)
        topEdge = std::min(topEdge, ink.firstInkColumn(y, body.left, stemLeft, stemLeft));
    int32_t lowerEdge = stemLeft;
    for (int32_t y = first + 2 * st + 1; y <= last - st; ++y)
        lowerEdge = std::min(lowerEdge, ink.firstInkColumn(y, body.left, stemLeft, stemLeft));
    found.openBowl = first + 2 * st + 1 <= last - st && topEdge + st < lowerEdge;
    return found;
}

} // namespace

int FindFirstOf(const GlyphSequence& sequence, std::initializer_list<char16_t> codes)
{
    for (int i = 0; i < sequence.length; ++i)
        if (std::find(codes.begin(), codes.end(), sequence.units[static_cast<size_t>(i)]) != codes.end())
            return i;
    return -1;
}

void ResolveGraOrPra(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const int32_t h = ink.height;
    const int32_t e = h / 2;
    const int32_t f = 4 * h / 5;
    const int32_t last = (ink.width - 1) / 2;
    const int32_t t = CellStroke(cell) / 2 + ink.firstInkColumn(e, 0, last, last);
    bool open = false;
    for (int32_t o = f - 1; o >= e && !open && f > e; --o) {
        const int32_t j = t >= last ? t : ink.firstInkColumn(o, t, last, last);
        open = true;
        for (int32_t row = o == e ? e : o - 1; row >= e && open; --row)
            open = !ink.ink(j, row);
    }
    if (open ? replaceFirst(sequence, {kPa}, kGa) : replaceFirst(sequence, {kGa}, kPa))
        changes |= kGraOrPraRule;
}

void ResolveGaOrPa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const int32_t w = ink.width;
    const int32_t g = StrokeMargin(CellStroke(cell));
    InkBox body;
    body.lower = ink.height - (HasLowerZone(cell) ? 9 * g : 2 * g);
    if (!FindLetterBodyBox(cell, ink, sequence, g, body))
        return;
    const int32_t u = body.upper;
    int32_t x = ink.firstInkColumn(u, body.left, w, w);
    while (x < w && ink.ink(x, u))
        ++x;
    const int32_t b = x;
    const int32_t k = ink.firstInkColumn(u, b, w, w);
    const int32_t middle = (b + 1 + k + 2) / 2;
    bool footOpen = false;
    for (int32_t c = std::max(middle - g, 0); c <= std::min(middle + g - 1, w - 1) && u < body.lower && !footOpen; ++c)
        footOpen = ink.firstInkRow(c, u, body.lower, body.lower) >= body.lower;
    if (footOpen ? replaceFirst(sequence, {kPa}, kGa) : replaceFirst(sequence, {kGa}, kPa))
        changes |= kGaOrPaRule;
}

void ResolvePaMaYa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const PaMaYaFindings found = measurePaMaYa(cell, ink, sequence);
    if (!found.measured)
        return;
    const bool replaced = found.a ? replaceFirst(sequence, {kPa, kMa}, kYa)
        : found.b                 ? replaceFirst(sequence, {kPa, kYa}, kMa)
                                  : replaceFirst(sequence, {kMa, kYa}, kPa);
    if (replaced)
        changes |= kPaMaYaRule;
}

void ResolveVaCaBaKa(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const VaCaBaKaFindings found = measureVaCaBaKa(cell, ink, sequence);
    // The bowl of ca is only told from a cut conjunct's part when the cell is a letter of its own.
    const bool bowlCounts
        = found.bowlWideEnough && (cell->previous == nullptr || cell->previous->devanagari.pieceKind != kLeftCutPiece);
    const bool replaced = found.crossed ? replaceFirst(sequence, {kVa, kCa}, found.stemCloses ? kBa : kKa)
        : bowlCounts && found.openBowl  ? replaceFirst(sequence, {kVa, kBa}, kCa)
                                        : replaceFirst(sequence, {kCa, kBa}, kVa);
    if (!replaced)
        return;
    changes |= kVaCaBaKaRule;
    PromoteEditedSequence(cell, sequence);
}

void ResolveDaOrTta(LineNode* cell, const CellInkBits& ink, GlyphSequence& sequence, uint16_t& changes)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    const int32_t st = CellStroke(cell);
    const int32_t g = StrokeMargin(st);
    InkBox body;
    if (!HasLowerZone(cell))
        body.lower = h - 1;
    else {
        const ZoneBox& zone = *cell->devanagari.lowerZone;
        body.lower = zone.upper - zone.lower + 1 > 3 * st ? h - 3 * st : h - st;
    }
    if (!FindLetterBodyBox(cell, ink, sequence, g, body))
        return;
    const int32_t z = body.lower;
    const int32_t u = body.upper;
    int32_t edge = body.right;
    for (int32_t x = body.left; x < body.right && edge == body.right; ++x) {
        for (int32_t y = z; y > u; --y) {
            if (ink.ink(x, y)) {
                edge = x;
                break;
            }
        }
    }
    bool narrowing = false;
    int32_t x = edge + 3 * g;
    int32_t d = -1;
    int32_t l = 0;
    for (; x < w && d < 0; ++x) {
        const int32_t top = ink.firstInkRow(x, u, z, z);
        const int32_t t1 = ink.inkRunEnd(x, top, z);
        const int32_t b1 = ink.firstInkRow(x, t1, z, z);
        if (top < z && t1 < z && b1 < z) {
            d = b1 - t1;
            l = (t1 + b1) / 2;
        }
    }
    for (; d >= 0 && x < w && !narrowing; ++x) {
        int32_t m = -1;
        if (!ink.ink(x, l))
            m = ink.firstInkRow(x, l + 1, z, -1);
        else {
            m = l;
            while (m - 1 > u && ink.ink(x, m - 1))
                --m;
        }
        if (m < 0)
            break;
        int32_t top = -1;
        for (int32_t y = m - 1; y > u; --y) {
            if (ink.ink(x, y)) {
                top = y;
                break;
            }
        }
        if (top < 0)
            break;
        const int32_t height = m - top;
        d = std::max(d, height);
        narrowing = height < 4 * d / 5;
    }
    const int at = FindFirstOf(sequence, {narrowing ? kTta : kDa});
    if (at < 0)
        return;
    sequence.units[static_cast<size_t>(at)] = narrowing ? kDa : kTta;
    if (at + 1 < sequence.length && sequence.units[static_cast<size_t>(at + 1)] == kVirama)
        sequence.remove(at + 1);
    changes |= kDaOrTtaRule;
    PromoteEditedSequence(cell, sequence);
}
