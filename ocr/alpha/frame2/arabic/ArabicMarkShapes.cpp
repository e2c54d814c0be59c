#include "ocr/alpha/frame2/arabic/ArabicMarkShapes.h"

#include "ocr/alpha/frame2/arabic/ArabicCandidateMoves.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

constexpr std::u16string_view kAlefLike = u"l|\uFEE1\uFE8D\uFE8E\u0661";
constexpr std::u16string_view kDal = u"\uFEA9\uFEAA";
constexpr std::u16string_view kTeeth = u"\uFEA3\uFEA4\uFE8B\uFE8C\uFE97\uFE98\uFEE7\uFEE8";
constexpr std::u16string_view kLam = u"\uFEDF\uFEE0";

// The cell's rows and the line's measures the groups compare them with.
struct Frame {
    int32_t top;
    int32_t bottom;
    int32_t base; // the piece's baseline row
    int32_t stroke; // S
    int32_t tall; // B: the tall letters' height
    int32_t markWidth; // W
    int32_t markHeight; // H
};

Frame frameOf(const LineNode* n, const ArabicStageMeasures& m)
{
    return {n->box.top, n->box.bottom, n->arabic.meanBaseline, m.stroke, m.tallHeight, m.markWidth, m.markHeight};
}

bool standsAloneOrFinal(const LineNode* n)
{
    return n->arabic.form == kArabicIsolated || n->arabic.form == kArabicFinal;
}

bool joinsOnLeft(const LineNode* n)
{
    return n->arabic.form == kArabicInitial || n->arabic.form == kArabicMedial;
}

// How far the cell rises over its baseline, or over its bottom and a stroke when that is higher.
int32_t rise(const Frame& f)
{
    return f.top - std::max(f.bottom + f.stroke, f.base);
}

// A hamza on top of an alef widens its top quarter by 2 columns or more over every row below it,
// down to two strokes over the bottom.
bool topQuarterWidens(const LineNode* n, const LabelMap& labels, const Frame& f)
{
    const int32_t quarter = (f.top - f.bottom + 1) / 4;
    int32_t topRun = 0;
    int32_t narrowing = std::numeric_limits<int32_t>::max();
    for (int32_t y = f.top; y > f.bottom + 2 * f.stroke; --y) {
        const int32_t run = ArabicPieceRowRun(n, labels, y).run();
        if (y >= f.top - quarter) {
            topRun = std::max(topRun, run);
            continue;
        }
        if (run > topRun)
            return false;
        narrowing = std::min(narrowing, topRun - run);
    }
    return narrowing >= 2;
}

void resolveAlef(LineNode* n, const LabelMap& labels, const Frame& f)
{
    const bool alone = n->arabic.form == kArabicIsolated;
    const int32_t drop = f.base - f.stroke - f.bottom;
    if (drop <= 2 * f.markHeight && 10 * drop >= 9 * f.markHeight && f.top - f.base > (15 * f.base) / 10 - f.bottom)
        SetArabicNodeReading(n, alone ? u'\uFE87' : u'\uFE88');
    else if (rise(f) > f.tall - f.stroke && topQuarterWidens(n, labels, f))
        SetArabicNodeReading(n, alone ? u'\uFE83' : u'\uFE84');
}

// The widest and narrowest runs of the rows from `from` down to above `to`, and the highest row of
// the narrowest.
struct RunSpan {
    int32_t widest = 0;
    int32_t narrowest = std::numeric_limits<int32_t>::max();
    int32_t narrowestRow = 0;

    void take(int32_t run, int32_t y)
    {
        widest = std::max(widest, run);
        if (run < narrowest) {
            narrowest = run;
            narrowestRow = y;
        }
    }
};

// A thal's or zain's dot run into the head of the dal it sits on leaves a narrow neck under it.
void resolveDal(LineNode* n, const LabelMap& labels, const Frame& f)
{
    const int32_t h = f.markHeight;
    if (f.tall - f.stroke - 9 * h / 10 >= ArabicHeight(n) - f.stroke)
        return;
    const int32_t lo = std::max(f.base + h, f.top - 2 * h);
    if (lo >= f.top - h / 2)
        return;
    RunSpan span;
    for (int32_t y = f.top - h / 2; y > lo; --y)
        span.take(ArabicPieceRowRun(n, labels, y).run(), y);
    if (span.narrowest >= f.markWidth || 10 * span.narrowest > 7 * span.widest)
        return;
    const bool below = n->arabic.extentCode == 1 || n->arabic.extentCode == 3;
    if (n->arabic.form == kArabicFinal)
        SetArabicNodeReading(n, below ? u'\uFEB0' : u'\uFEAC');
    else
        SetArabicNodeReading(n, below ? u'\uFEAF' : u'\uFEAB');
}

bool isTooth(const LineNode* n, const Frame& f)
{
    const bool shortLam = ArabicReadsOneOf(n, kLam) && 10 * ArabicHeight(n) < 9 * f.tall;
    return (ArabicReadsOneOf(n, kTeeth) || shortLam) && joinsOnLeft(n) && n->arabic.aspectClass != 0
        && (n->arabic.aspectClass == 2 || rise(f) > f.tall - f.stroke - 12 * f.markHeight / 10);
}

// A tooth's reading from its top: how narrow its neck is against its width on the baseline, how far
// under the top the neck lies and how wide the top above it is.
void resolveTooth(LineNode* n, const LabelMap& labels, const Frame& f)
{
    const int32_t h = f.markHeight, w = f.markWidth;
    if (h <= 0)
        return; // no mark size to measure the top by
    int32_t baseWidth = 0;
    int32_t rightmost = n->arabic.ownRight;
    for (int32_t y = f.base + h / 2; y < std::min(f.base + h / 2 + 3, f.top); ++y) {
        const ArabicRowRun row = ArabicPieceRowRun(n, labels, y);
        baseWidth += row.run();
        rightmost = std::min(rightmost, row.last);
    }
    const int32_t lo = std::max(f.base + h, f.top - 3 * h);
    if (lo >= f.top)
        return;
    int32_t indent = 0;
    RunSpan span;
    for (int32_t y = f.top; y > lo; --y) {
        const ArabicRowRun row = ArabicPieceRowRun(n, labels, y);
        if (y > f.top - h)
            indent += rightmost - row.last;
        if (y <= f.top - h / 3)
            span.take(row.run(), y);
    }
    const int32_t neckLimit = baseWidth / 3 + (n->arabic.aspectClass == 2 ? 1 : 0);
    if (span.narrowest >= w || span.narrowest > neckLimit)
        return;
    const bool wideTop = 12 * neckLimit < 10 * span.widest;
    const int32_t depth = f.top - span.narrowestRow;
    const bool initial = n->arabic.form == kArabicInitial;
    const char16_t yehHamza = initial ? u'\uFE8B' : u'\uFE8C';
    const char16_t noon = initial ? u'\uFEE7' : u'\uFEE8';
    if (ArabicReadsOneOf(n, kLam)) {
        if (((h + 2 * indent) / (2 * h)) * 10 > 4 * std::min(f.stroke, h))
            SetArabicNodeReading(n, w < span.widest && h < depth && wideTop ? yehHamza : noon);
        return;
    }
    const bool hamza = wideTop && span.widest > w && depth > h;
    if (10 * depth < 14 * h)
        SetArabicNodeReading(
            n, 10 * span.widest >= 13 * w ? (initial ? u'\uFE97' : u'\uFE98') : (hamza ? yehHamza : noon));
    else if (10 * span.widest >= 14 * w)
        SetArabicNodeReading(n, initial ? u'\uFE9B' : u'\uFE9C');
    else if (hamza)
        SetArabicNodeReading(n, yehHamza);
}

} // namespace

ArabicRowRun ArabicPieceRowRun(const LineNode* piece, const LabelMap& labels, int32_t row)
{
    ArabicRowRun out;
    if (row < 0 || row >= labels.height)
        return out;
    const int32_t from = std::max<int32_t>(piece->box.left, 0);
    const int32_t to = std::min<int32_t>(piece->box.right, labels.width - 1);
    bool found = false;
    for (int32_t x = from; x <= to; ++x) {
        if (labels.at(x, row) != piece->labelId)
            continue;
        if (!found)
            out.first = x;
        out.last = x;
        found = true;
    }
    return out;
}

void ResolveMarksByShape(LineNode* textLine, const LabelMap& labels, const ArabicStageMeasures& measures)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (!IsArabicPiece(n) || n->result.count == 0 || n->arabic.markCount != 0)
            continue;
        const Frame f = frameOf(n, measures);
        if (ArabicReadsOneOf(n, kAlefLike) && standsAloneOrFinal(n) && n->arabic.aspectClass == 2)
            resolveAlef(n, labels, f);
        else if (ArabicReadsOneOf(n, kDal) && standsAloneOrFinal(n) && n->arabic.aspectClass != 0
            && n->arabic.rowsFlag == 0)
            resolveDal(n, labels, f);
        else if (isTooth(n, f))
            resolveTooth(n, labels, f);
    }
}
