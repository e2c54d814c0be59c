#include "ocr/alpha/frame2/hindi/HindiWordSpaces.h"

#include "ocr/alpha/frame2/WordSpaces.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <new>
#include <span>
#include <string_view>

namespace {

constexpr uint16_t kSpaceDistance = 4112;

// The code of a single-code class, 0 for any other.
char16_t codeOf(uint16_t cls)
{
    return cls < kHindiSingleClasses ? kHindiSingleCodes[cls] : char16_t {0};
}

bool reads(const LineNode* node, std::u16string_view codes)
{
    const char16_t code = codeOf(HindiBestClass(node));
    return code != 0 && codes.find(code) != std::u16string_view::npos;
}

bool isDevanagari(uint16_t cls)
{
    return cls != kNoHindiClass && IsDevanagariClass(cls);
}

bool isDevanagariLetter(uint16_t cls)
{
    return isDevanagari(cls) && !IsDevanagariDigitClass(cls);
}

// Bars and round shapes set their own spacing: 2 for the strokes, 1 for round letters, the digits
// with a bowl and the ASCII signs, 0 for the other letters, the single quotes and Devanagari.
int narrowSignValue(uint16_t cls)
{
    const char16_t c = codeOf(cls);
    if (std::u16string_view(u"lI1()|").find(c) != std::u16string_view::npos)
        return 2;
    const bool asciiSign = IsSignClass(cls) && c < 0x80;
    return asciiSign || std::u16string_view(u"oO023456789").find(c) != std::u16string_view::npos ? 1 : 0;
}

bool isBar(const LineNode* node)
{
    return reads(node, u"1lI|\u0964");
}

bool inRange(char16_t c, char16_t first, char16_t last)
{
    return c >= first && c <= last;
}

// Whether some row of the cell's upper half holds one run of ink from the left edge over 95 % of the
// width (the headline of a letter whose body begins at its left side).
bool topRunSpansCell(const LineNode* node)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    if (node->cellBitmap == nullptr || w < 1 || h < 1)
        return false;
    for (int32_t y = h - 1; y >= h / 2; --y) {
        const uint8_t* row = node->cellBitmap + static_cast<size_t>(y) * static_cast<size_t>(w);
        int32_t x = 0;
        while (x < w && row[x] != 0)
            ++x;
        int32_t run = 0;
        while (x + run < w && row[x + run] == 0)
            ++run;
        if (run * 100 >= w * 95)
            return true;
    }
    return false;
}

bool leftBody(const LineNode* node, std::span<const char16_t> s)
{
    const size_t n = s.size();
    const char16_t a = s[0];
    if (n >= 2 && std::find(s.begin() + 1, s.end(), kLeftVowelSign) != s.end())
        return true;
    if ((inRange(a, 0x0907, 0x0910) && a != 0x0909) || inRange(a, 0x0958, 0x095F))
        return true;
    if (a == 0x0930)
        return !(n >= 3 && s[1] == kVirama
            && std::u16string_view(u"\u0925\u0927\u092D\u0936").find(s[2]) != std::u16string_view::npos);
    if (a == 0x0925 || a == 0x0927 || a == 0x092D)
        return false;
    const bool halfForm = n >= 3 && s[1] == kVirama && s[2] == kZeroWidthJoiner;
    if (inRange(a, 0x0915, 0x0939) && a != 0x0936)
        return !(n >= 3 && a == 0x0915 && s[1] == kVirama && s[2] == 0x0937);
    if (a == 0x0909 || (a == 0x0936 && !halfForm))
        return topRunSpansCell(node);
    return false;
}

bool rightBody(std::span<const char16_t> s)
{
    constexpr std::u16string_view kSkipped = u"\u0900\u0901\u0902\u0903\u093A\u093C\u093F\u0941\u0942\u0943\u0944"
                                             u"\u0945\u0946\u0947\u0948\u094D\u094E\u0951\u0952\u0953\u0954\u0955"
                                             u"\u0956\u0957\u0962\u0963\u200D";
    for (size_t i = s.size(); i-- > 0;) {
        const char16_t c = s[i];
        if (kSkipped.find(c) != std::u16string_view::npos)
            continue;
        if (c == 0x0925 || c == 0x0927 || c == 0x092D || c == 0x0936)
            return !(i + 3 == s.size() && s[i + 1] == kVirama && s[i + 2] == kZeroWidthJoiner);
        return inRange(c, 0x0904, 0x0939) || c == 0x093B || c == 0x093E || c == 0x0940 || inRange(c, 0x0949, 0x094C)
            || c == 0x094F || inRange(c, 0x0958, 0x0961);
    }
    return false;
}

// The side mask of a node, computed once and kept in its shape-flags word meanwhile.
uint16_t sidesOf(LineNode* node)
{
    uint16_t& cached = node->devanagari.shapeFlags;
    if (cached == 0)
        cached = ClassifyHindiCellSides(node);
    return cached;
}

int32_t sharedRows(const LineNode* a, const LineNode* b)
{
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

// The nearest node before `from` (walking back) or after it (walking on) that is no space and whose
// height passes the test.
template <typename Test> const LineNode* nearest(const LineNode* from, bool back, Test test)
{
    for (const LineNode* n = back ? from->previous : from->next; n != nullptr; n = back ? n->previous : n->next) {
        if (n->spaceFlag == 0 && test(n->box.height()))
            return n;
    }
    return nullptr;
}

// Whether the reference glyph's middle lies below v's upper row: then marks level with v's top are
// raised, as quotation marks are.
bool raisedAgainst(const LineNode* reference, const LineNode* v)
{
    return reference->box.top + reference->box.bottom < 2 * v->box.top;
}

// The pair statistics of neighbouring Devanagari letters whose bodies face each other: whether the
// ink gap between them may decide spaces, and the mean of the far gaps.
struct InkEvidence {
    bool used = false;
    bool farValid = false;
    int32_t farMean = 0;
};

InkEvidence measureInkEvidence(LineNode* textLine, int32_t X)
{
    int32_t pairs = 0, close = 0, far = 0, farSum = 0;
    for (LineNode* v = textLine->firstChild; v != nullptr; v = v->next) {
        LineNode* u = v->previous;
        if (u == nullptr || !isDevanagariLetter(HindiBestClass(u)) || !isDevanagariLetter(HindiBestClass(v))
            || v->box.left - u->box.right > X)
            continue;
        if ((sidesOf(u) & kHindiRightBody) == 0 || (sidesOf(v) & kHindiLeftBody) == 0)
            continue;
        const int32_t g = MeasureInkGap(u, v);
        ++pairs;
        close += g <= 1 ? 1 : 0;
        if (g >= 5) {
            ++far;
            farSum += g;
        }
    }
    InkEvidence e;
    e.used = pairs == 0 || close > 0;
    e.farValid = e.used && far > 0;
    e.farMean = far > 0 ? farSum / far : 0;
    return e;
}

void clearShapeFlags(LineNode* textLine)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next)
        n->devanagari.shapeFlags = 0;
}

// A space node between u and v over the columns between them (either order) with v's rows; none
// when no node can be taken. `maskMissing` tells a node taken whose cell mask could not be had, which
// is released again.
LineNode* insertSpace(LineWorkArea& area, LineNode* textLine, LineNode* u, LineNode* v, bool& maskMissing)
{
    const auto a = static_cast<int16_t>(u->box.right + 1);
    const auto b = static_cast<int16_t>(v->box.left - 1);
    const LineBox box {std::min(a, b), v->box.top, std::max(a, b), v->box.bottom};
    LineNode* space = InsertCharNode(area, textLine, u, v, box, v->creationValue);
    if (space == nullptr)
        return nullptr;
    space->spaceFlag = 1;
    space->result.count = 0;
    std::fill_n(space->result.candidates, 10, uint16_t {0});
    std::fill_n(space->result.distances, 10, kSpaceDistance);
    space->devanagari.shapeFlags = 0;
    const size_t size = static_cast<size_t>(box.width()) * static_cast<size_t>(box.height());
    space->cellBitmap = new (std::nothrow) uint8_t[size]();
    if (space->cellBitmap == nullptr) {
        RemoveCharNode(area, space);
        maskMissing = true;
        return nullptr;
    }
    return space;
}

// What the walk knows between two nodes: the line's thresholds and evidence, and the nodes since the
// last space inserted (and of them, those with a narrow-sign value).
struct SpaceWalk {
    int32_t W;
    bool italic;
    HindiSpaceThresholds t;
    InkEvidence ink;
    int32_t count = 0;
    int32_t narrow = 0;
    LineNode* lastSpace = nullptr;
};

// The bars and digits beside a gap that belong to a Devanagari word: d a tall bar after a letter
// and a space, c a tall bar (or a tall backslash) after a letter, p a "6" or "T" touching the letter
// before, q a "3" or "T" touching the letter after.
struct BarFlags {
    bool d;
    bool c;
    bool p;
    bool q;
};

BarFlags barFlagsOf(const LineNode* u, const LineNode* v, int32_t W)
{
    const auto tall = [W](const LineNode* n) { return 3 * n->box.height() > 2 * W; };
    const LineNode* before = u->previous;
    return {
        tall(u) && isBar(u) && before != nullptr && before->previous != nullptr
            && isDevanagari(HindiBestClass(before->previous)),
        tall(v) && (isBar(v) || (reads(v, u"\\") && v->box.height() > 3 * v->box.width()))
            && isDevanagari(HindiBestClass(u)),
        reads(u, u"6T") && before != nullptr && u->box.left - before->box.right == 1
            && isDevanagari(HindiBestClass(before)),
        reads(v, u"3T") && v->next != nullptr && v->next->box.left - v->box.right == 1
            && isDevanagari(HindiBestClass(v->next)),
    };
}

// The ink gap P between two tall neighbours of a word (-1 when not measured) and whether it alone
// makes a word gap.
struct InkSpace {
    int32_t gap = -1;
    bool space = false;
};

InkSpace inkSpaceOf(const SpaceWalk& walk, LineNode* u, LineNode* v, int32_t o, BarFlags bars)
{
    const uint16_t f = HindiBestClass(u);
    const uint16_t e = HindiBestClass(v);
    const int32_t W = walk.W;
    const bool uContext = !isDevanagari(f) ? (bars.d || bars.p) : (!IsDevanagariDigitClass(f) || bars.d || bars.p);
    const bool vContext = !(bars.d && bars.c)
        && (!isDevanagari(e) ? (bars.c || bars.q) : (bars.c || bars.q || !IsDevanagariDigitClass(e)));
    InkSpace out;
    if (!walk.ink.used || o > walk.t.space || 10 * u->box.height() <= 6 * W || 10 * v->box.height() <= 6 * W
        || 2 * sharedRows(u, v) <= W || !uContext || !vContext)
        return out;
    if (!(v->box.left - u->box.right == 1 && !HasLooseRightPart(f)))
        out.gap = MeasureInkGap(u, v);
    const int32_t P = out.gap;
    const bool bodiesFace = (sidesOf(u) & kHindiRightBody) != 0 && (sidesOf(v) & kHindiLeftBody) != 0;
    const bool wideAfterBar = walk.lastSpace == nullptr || !bars.c || 10 * P >= 8 * walk.lastSpace->box.width();
    out.space = walk.ink.farValid && P >= 5
        && (bodiesFace || (o > 4 && 10 * o > W && 10 * P > 7 * walk.ink.farMean && wideAfterBar));
    return out;
}

bool isTall(int32_t h, int32_t W)
{
    return 2 * h > W;
}

// Two low quotation commas beside each other, level with the top of the glyphs near them: one mark.
bool quotationVeto(const LineNode* u, const LineNode* v, int32_t o, int32_t W)
{
    constexpr std::u16string_view kCommas = u",\u2018\u2019";
    if (2 * u->box.height() >= W || 2 * v->box.height() >= W || o >= v->box.height() || !reads(u, kCommas)
        || !reads(v, kCommas) || 2 * sharedRows(u, v) <= v->box.height())
        return false;
    const auto tall = [W](int32_t h) { return isTall(h, W); };
    const LineNode* before = nearest(u, true, tall);
    const LineNode* reference = before != nullptr ? before : nearest(v, false, tall);
    return reference != nullptr && raisedAgainst(reference, v);
}

// Two raised comma-like marks of about one height: an opening quotation drawn as two marks.
bool raisedPair(const LineNode* u, const LineNode* v, int32_t W)
{
    constexpr std::u16string_view kMarks = u"',`\u2018\u2019";
    const int32_t low = std::min(u->box.height(), v->box.height());
    const int32_t high = std::max(u->box.height(), v->box.height());
    if (!reads(u, kMarks) || !reads(v, kMarks) || low >= 2 * sharedRows(u, v) || 10 * high >= 16 * low)
        return false;
    const auto ordinary = [W](int32_t h) { return 8 * W < 10 * h && 10 * h < 25 * W; };
    const LineNode* before = nearest(u, true, ordinary);
    const LineNode* reference = before != nullptr ? before : nearest(v, false, ordinary);
    return reference == nullptr || raisedAgainst(reference, v);
}

// A bar-like stroke beside a gap (a narrow sign, a "7" or, on a slanted line, a "J" that is thin)
// whose neighbour is a sign too, or a doubtful reading among many narrow ones: the gap is its own
// spacing.
bool barStroke(const SpaceWalk& walk, const LineNode* bar, const LineNode* other, uint16_t doubtful, bool atLeast)
{
    const int32_t z = 8 * walk.W / 10;
    if (bar->box.width() >= z || bar->box.height() <= z)
        return false;
    const bool stroke = narrowSignValue(HindiBestClass(bar)) == 2
        || ((reads(bar, u"7") || (walk.italic && reads(bar, u"J"))) && 3 * bar->box.width() < bar->box.height());
    const uint16_t d = other->result.distances[0];
    return stroke
        && (narrowSignValue(HindiBestClass(other)) != 0
            || (2 * walk.narrow >= walk.count && (atLeast ? d >= doubtful : d > doubtful)));
}

bool wantsSpace(const SpaceWalk& walk, const LineNode* u, const LineNode* v, int32_t o, BarFlags bars, InkSpace ink)
{
    const uint16_t f = HindiBestClass(u);
    const uint16_t e = HindiBestClass(v);
    const int32_t X = walk.t.space;
    const int32_t Q = walk.t.join;
    if (!(o > X || ink.gap > X || ink.space) || quotationVeto(u, v, o, walk.W))
        return false;
    if (o > Q)
        return true;
    const auto capital = [](uint16_t cls) { return (HindiClassCategory(cls) & kHindiUpperLatin) != 0; };
    const bool wideEnough = 2 * o > X + Q;
    const bool leftBar = barStroke(walk, u, v, 1901, true);
    const bool rightBar = barStroke(walk, v, u, 2100, false);
    const LineNode* beforeU = u->previous;
    return ((walk.count >= 2 || (walk.lastSpace != nullptr && walk.lastSpace->box.width() < o) || isDevanagari(f)
                || bars.d)
               && (v->next != nullptr || isDevanagari(e) || bars.c) && (!leftBar || (capital(e) && wideEnough))
               && (!rightBar || (capital(f) && wideEnough)) && !raisedPair(u, v, walk.W))
        || (beforeU != nullptr && beforeU->spaceFlag != 0 && isDevanagari(e)
            && (IsAsciiDigitClass(f) || reads(u, u"\\") || bars.d))
        || ink.space || 8 * ink.gap > walk.W;
}

} // namespace

uint16_t ClassifyHindiCellSides(const LineNode* node)
{
    const std::span<const char16_t> s = GetHindiClassSequence(HindiBestClass(node));
    if (s.empty())
        return kHindiSidesKnown;
    return static_cast<uint16_t>(
        kHindiSidesKnown | (leftBody(node, s) ? kHindiLeftBody : 0) | (rightBody(s) ? kHindiRightBody : 0));
}

bool HasLooseRightPart(uint16_t cls)
{
    const std::span<const char16_t> s = GetHindiClassSequence(cls);
    return !s.empty()
        && (s.back() == kVirama || s.front() == 0x090F || std::find(s.begin() + 1, s.end(), 0x0942) != s.end());
}

int32_t MeasureInkGap(const LineNode* left, const LineNode* right)
{
    const int32_t lower = std::max(left->box.bottom, right->box.bottom);
    const int32_t upper = std::min(left->box.top, right->box.top);
    if (upper < lower)
        return -1;
    const int32_t lw = left->box.width();
    const int32_t rw = right->box.width();
    int32_t best = INT32_MAX;
    if (left->cellBitmap != nullptr && right->cellBitmap != nullptr && lw > 0 && rw > 0) {
        for (int32_t y = upper - (upper - lower) / 2; y <= upper; ++y) {
            const uint8_t* l = left->cellBitmap + static_cast<size_t>(y - left->box.bottom) * static_cast<size_t>(lw);
            const uint8_t* r = right->cellBitmap + static_cast<size_t>(y - right->box.bottom) * static_cast<size_t>(rw);
            int32_t lx = lw - 1;
            while (lx >= 0 && l[lx] != 0)
                --lx;
            int32_t rx = 0;
            while (rx < rw && r[rx] != 0)
                ++rx;
            if (lx >= 0 && rx < rw)
                best = std::min(best, right->box.left + rx - (left->box.left + lx));
        }
    }
    return best != INT32_MAX ? best : right->box.left - left->box.right;
}

HindiSpaceThresholds HindiSpaceThresholdsOf(const LineNode* textLine, int32_t W, bool italic)
{
    LineGaps gaps = MeasureLineGaps(textLine);
    DropOutlyingGap(gaps, W);
    const int32_t base = ScaledMeanGap(gaps.mean, W, {15, 10, 0, 1, 4});
    if (UsesItalicGaps(gaps, italic)) {
        const GapThresholds t = ItalicGapThresholds(base, W);
        return {t.noSpace, t.space};
    }
    const GapMeans means = MeanGapSizes(gaps, base, 3 * base);
    const int32_t s = means.small;
    const int32_t t = means.middle;
    if (s == 0 || t == 0)
        return {base, base};
    const int32_t a = (s + t) / 2;
    int32_t X = 2 * a > W ? W / 2 : std::max(a, s + 3);
    if (10 * X < W)
        X = W / 10;
    const int32_t c = (s + 2 * t) / 3;
    return {X, 2 * (c + 1) >= W ? c + 1 : W / 2};
}

bool InsertHindiWordSpaces(LineNode* textLine, LineWorkArea& area, int32_t W, bool italic)
{
    if (textLine->firstChild == nullptr)
        return true;
    SpaceWalk walk {W, italic, HindiSpaceThresholdsOf(textLine, W, italic), {}};
    walk.ink = measureInkEvidence(textLine, walk.t.space);
    int32_t Z = 0;
    bool failed = false;
    for (LineNode* v = textLine->firstChild; v != nullptr; v = v->next) {
        LineNode* u = v->previous;
        ++walk.count;
        walk.narrow += narrowSignValue(HindiBestClass(v)) != 0 ? 1 : 0;
        if (u == nullptr)
            continue;
        Z = std::max<int32_t>(Z, u->box.right);
        const int32_t o = std::max(0, v->box.left - Z);
        const BarFlags bars = barFlagsOf(u, v, W);
        if (!wantsSpace(walk, u, v, o, bars, inkSpaceOf(walk, u, v, o, bars)))
            continue;
        LineNode* space = insertSpace(area, textLine, u, v, failed);
        if (space == nullptr)
            break;
        // A single glyph between two spaces belongs to one of the words: the earlier, narrow space
        // goes when the glyph is a small mark or no letter, digit or backslash.
        const uint16_t f = HindiBestClass(u);
        if (walk.count == 1 && walk.lastSpace != nullptr && walk.lastSpace->box.width() <= walk.t.join
            && (3 * u->box.height() < 2 * W
                || (!isDevanagari(f) && !IsAsciiDigitClass(f) && !reads(u, u"\\") && !bars.d)))
            RemoveCharNode(area, walk.lastSpace);
        walk.lastSpace = space;
        walk.count = 0;
        walk.narrow = 0;
    }
    clearShapeFlags(textLine);
    return !failed;
}

void RemoveSpacesBeforeDanda(LineNode* textLine, LineWorkArea& area)
{
    LineNode* n = textLine->firstChild;
    while (n != nullptr) {
        LineNode* next = n->next;
        if (n->spaceFlag != 0 && n->previous != nullptr && next != nullptr && n->previous->spaceFlag == 0
            && next->spaceFlag == 0 && isDevanagari(HindiBestClass(n->previous)) && !reads(n->previous, u"\u0964\u0965")
            && !IsDevanagariDigitClass(HindiBestClass(n->previous)) && reads(next, u"\u0964\u0965"))
            RemoveCharNode(area, n);
        n = next;
    }
}
