/*
 * Joins neighbouring cells of a Korean line's path where one character was cut into pieces, such
 * as a stroke split from a syllable, the halves of a double quotation mark or the fragments of a
 * dash. The passes shorten context.path in place, so path positions shift after a join while
 * lattice indices keep their meaning. One pass takes a hint from the stroke tables and lets the
 * classifier confirm it; the others choose mainly by codes and box geometry and join through
 * MergePathRange. The line's box measures, reference size and Hangul sizes must be set beforehand,
 * as the tests compare against them.
 */
#include "ocr/cjk/korean/KoreanMergeRules.h"

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanMergeTables.h"
#include "ocr/cjk/korean/KoreanPathCells.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr uint16_t kChu = 0xDFC3; // 추, stored form: a "1" before it on a vertical line is no stroke of it
constexpr uint16_t kPyo = 0xA5C7; // 표, a "7" or stroke beside it may be one character
constexpr uint16_t kLeftSingleQuote = 0xAEA1; // ‘, stored form
constexpr uint16_t kRightSingleQuote = 0xAFA1; // ’
constexpr uint16_t kHanjaOne = 0xE9EC; // 一, stored form
// The bit MeasureKoreanLineBoxes adds to the shape class of a box lying in the middle rows of its
// neighbour.
constexpr uint16_t kInsideMark = 0x100;
// Width in pixels from which a joined dash is also offered as 一.
constexpr int32_t kWideDash = 16;

bool among(std::string_view codes, uint16_t code)
{
    // Double-byte codes are refused first, because the cast keeps only the low byte and 0x1231
    // would pass as '1'.
    return code != 0 && code < 256 && codes.find(static_cast<char>(code)) != std::string_view::npos;
}

bool isVerticalStroke(uint16_t code)
{
    return among("|1Il", code);
}

bool isQuoteMark(uint16_t code)
{
    return among("',`", code) || code == kLeftSingleQuote || code == kRightSingleQuote;
}

uint16_t lookupStored(uint16_t stored, uint16_t (*lookup)(uint16_t))
{
    // The tables do not use the stored form, so the key is converted on the way in and the value
    // on the way out.
    return koreanStoredCode(lookup(koreanStoredCode(stored)));
}

// Reads the cell of the two positions' boxes as one character after the carried code, with tall
// cells taken as normal ones; its lattice index, or -1 when it would span too many boxes.
int readJoinedCell(KoreanLineContext& context, size_t j, uint16_t carried)
{
    const int first = context.firstBox(context.path[j]);
    const int last = context.lastBox(context.path[j + 1]);
    const int index = BuildSegmentCell(context, first, last, true);
    if (index < 0)
        return -1;
    int16_t& state = context.cellStates[static_cast<size_t>(index)];
    // A cell classified earlier keeps its candidates, even if another code was carried at that
    // time.
    if (state <= SegmentState::Boxed) {
        ClassifySegmentCell(context, context.cells[static_cast<size_t>(index)], limitOf(context), carried, true);
        state = SegmentState::Classified;
    }
    return index;
}

// The syllable that the piece beside the syllable would make of it, or 0.
uint16_t strokeValue(KoreanLineContext& context, size_t j, uint16_t carried)
{
    const bool vertical = context.direction == 1;
    const uint16_t syllable = codeAt(context, vertical ? j + 1 : j);
    const uint16_t piece = codeAt(context, vertical ? j : j + 1);
    if (syllable < 256)
        return 0;
    const PageBox& a = cellAt(context, j).box;
    const PageBox& b = cellAt(context, j + 1).box;
    if (isVerticalStroke(piece)) {
        // Together the two may span less than 1.2 times the reference size: at 30, a distance of
        // 36 from left edge to right edge is already refused.
        if (10.0F * static_cast<float>(b.right - a.left) >= 12 * context.referenceSize)
            return 0;
        if (syllable == kChu && isVerticalStroke(carried))
            return 0;
        // Table A is asked only for a stroke close to the syllable; table B serves wider gaps and
        // whatever A does not hold.
        const uint16_t near = b.left - a.right <= 5 ? lookupStored(syllable, LookupStrokeA) : 0;
        return near != 0 ? near : lookupStored(syllable, LookupStrokeB);
    }
    if (piece != '-' && piece != '.')
        return 0;
    const auto box = static_cast<size_t>(context.firstBox(context.path[vertical ? j : j + 1]));
    if ((context.measures.shapeClasses[box] & kInsideMark) == 0)
        return 0;
    // gaps[k] lies between boxes k and k + 1. A piece in box 4 thus finds its gap to the syllable
    // at index 4 when it stands on the left, and at index 3 when it stands on the right.
    const size_t gapIndex = vertical ? box : box - 1;
    if (gapIndex >= context.measures.gaps.size() || context.measures.gaps[gapIndex] > 2)
        return 0;
    return lookupStored(syllable, LookupVowelAVariant);
}

} // namespace

uint16_t LookupCodePair(uint16_t code, std::span<const KoreanCodePair> table)
{
    // Needs the table sorted by ascending key; a code it does not hold gives 0.
    const auto found = std::lower_bound(
        table.begin(), table.end(), code, [](const KoreanCodePair& pair, uint16_t key) { return pair.key < key; });
    return found != table.end() && found->key == code ? found->value : 0;
}

uint16_t LookupStrokeA(uint16_t code)
{
    return LookupCodePair(code, kStrokeTableA);
}

uint16_t LookupStrokeB(uint16_t code)
{
    return LookupCodePair(code, kStrokeTableB);
}

uint16_t LookupVowelAVariant(uint16_t code)
{
    return LookupCodePair(code, kVowelTable);
}

void MergeStrokeIntoSyllable(KoreanLineContext& context)
{
    uint16_t carried = 0;
    for (size_t j = 0; j + 1 < context.path.size();) {
        const uint16_t value = strokeValue(context, j, carried);
        // The table value is only a hint, and the joined cell must still read below
        // kKoreanConfident. A first cell of six boxes has no room for another piece, so it is not
        // tried.
        if (value != 0 && boxesAt(context, j) <= kMaxSegmentBoxes - 1) {
            const int index = readJoinedCell(context, j, carried);
            const CandidateList* merged = index >= 0 ? &context.cells[static_cast<size_t>(index)].candidates : nullptr;
            if (merged != nullptr && merged->count > 0 && merged->dist[0] < kKoreanConfident) {
                context.path.erase(context.path.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                context.path[j] = static_cast<int16_t>(index);
                carried = value;
                // j stays where it is, so the joined cell can take in a further piece; the path
                // has become shorter, which keeps the loop finite.
                continue;
            }
        }
        carried = codeAt(context, j + 1);
        ++j;
    }
}

namespace {

// The bottom of the mark lies above the line 40 % of the reference cell's height below its top.
bool highBeside(const PageBox& mark, const PageBox& reference)
{
    // Rows count upwards: beside a reference with top 40 and height 40 the limit is row 24, so the
    // mark's bottom must be at row 25 or higher.
    return 10 * mark.bottom > 10 * reference.top - 4 * heightOf(reference);
}

bool quotePairMerges(KoreanLineContext& context, size_t i)
{
    const PageBox& first = cellAt(context, i).box;
    const PageBox& second = cellAt(context, i + 1).box;
    // One neighbour outside the pair is enough to show that the marks sit high, which keeps two
    // commas on the baseline apart.
    const bool high = (i > 0 && highBeside(first, cellAt(context, i - 1).box))
        || (i + 2 < context.path.size() && highBeside(second, cellAt(context, i + 2).box));
    return high && second.left - first.right < heightOf(first) && std::abs(first.bottom - second.bottom) <= 4;
}

// A stroke at i that closes the character before it: a ring or "7" cut apart, a brace, or a
// character read badly that reads well with the stroke.
bool strokeJoinsPrevious(KoreanLineContext& context, size_t i, uint16_t d, uint16_t next)
{
    const uint16_t p = codeAt(context, i - 1);
    const PageBox& before = cellAt(context, i - 1).box;
    const PageBox& stroke = cellAt(context, i).box;
    // The character must be under four fifths of the stroke's height: 23 rows against 30 pass, 24
    // do not.
    const bool longer = 10 * heightOf(before) < 8 * heightOf(stroke);
    if (isRing(p) && stroke.top > before.top && stroke.bottom < before.bottom - 2 && longer)
        return true;
    if (p == '7' && stroke.top > before.top && stroke.bottom < before.bottom && longer)
        return true;
    if (d == '}')
        return true;
    const uint16_t pd = distanceAt(context, i - 1);
    if (p == kPyo || (p == '8' && pd > 1700) || (p == 'u' && pd > 1500)) {
        // These readings alone prove nothing, so the two cells are read as one, and the limit of
        // 1500 is stricter than kKoreanConfident.
        const int index = SetSegmentCode(context, i - 1, i, 0);
        const CandidateList* joined = index >= 0 ? &context.cells[static_cast<size_t>(index)].candidates : nullptr;
        if (joined != nullptr && joined->count > 0 && joined->dist[0] < 1500)
            return true;
    }
    // Last resort without a joined reading: the character read badly, and on both sides stands a
    // double-byte code or the path's end, so a lone Latin letter or digit is unlikely here.
    return pd > kKoreanConfident && (i == 1 || codeAt(context, i - 2) >= 256) && (next == 0 || next >= 256);
}

} // namespace

void MergePunctuationPairs(KoreanLineContext& context)
{
    if (context.path.size() < 5)
        return;
    const bool turned = context.direction == 0 && context.rotation == 1;
    for (size_t i = 0; i < context.path.size(); ++i) {
        const bool hasNext = i + 1 < context.path.size();
        const uint16_t d = codeAt(context, i);
        // 0 at the path's end matches none of the code lists below, while strokeJoinsPrevious
        // accepts it as a free right side.
        const uint16_t x = hasNext ? codeAt(context, i + 1) : 0;
        if (hasNext && isQuoteMark(d) && isQuoteMark(x)) {
            if (quotePairMerges(context, i))
                MergePathRange(context, i, i + 1, 0);
            continue;
        }
        const PageBox& box = cellAt(context, i).box;
        if (i > 0 && among("1FI]l|}", d)) {
            if (10.0F * static_cast<float>(box.right - cellAt(context, i - 1).box.left) < 12 * context.referenceSize
                && strokeJoinsPrevious(context, i, d, x))
                MergePathRange(context, i - 1, i, 0);
            continue;
        }
        uint16_t joined = 0;
        if (turned && d == '9' && (x == '.' || x == ':'))
            joined = '?';
        else if (turned && x == '.' && (among("1Il", d) || (among("',", d) && widthOf(box) > 3 * heightOf(box))))
            joined = '!';
        else if (among("vV", d) && among("vV", x))
            joined = 'w';
        if (joined != 0 && hasNext)
            MergePathRange(context, i, i + 1, joined);
    }
}

void MergeDashRun(KoreanLineContext& context)
{
    if ((context.rotation != 0 && context.rotation != 2) || context.line == nullptr)
        return;
    const PageBox line = context.line->box;
    const int32_t middle = (line.top + line.bottom) / 2;
    const auto limit = static_cast<int32_t>(13 * context.referenceSize / 10);
    const auto wide = [](const PageBox& b) { return 10 * widthOf(b) >= 15 * heightOf(b); };
    size_t runStart = 0;
    size_t runLength = 0;
    for (size_t p = 0; p < context.path.size(); ++p) {
        const PageBox& box = cellAt(context, p).box;
        const int32_t centre = (box.top + box.bottom) / 2;
        // A dash piece is at most 10 rows high and nearer the line's middle than its bottom. With
        // bottom 0 and middle 20, a centre at row 12 passes (8 < 12) and one at row 10 does not,
        // which leaves full stops out.
        if (heightOf(box) < 11 && std::abs(centre - middle) < std::abs(centre - line.bottom)) {
            if (runLength > 0 && box.right - cellAt(context, runStart).box.left <= limit) {
                ++runLength;
            } else {
                runStart = p;
                runLength = 1;
            }
            continue;
        }
        if (runLength >= 2) {
            PageBox joined = cellAt(context, runStart).box;
            bool oneWide = false;
            for (size_t k = runStart; k < runStart + runLength; ++k) {
                const PageBox& b = cellAt(context, k).box;
                joined.right = std::max(joined.right, b.right);
                joined.top = std::max(joined.top, b.top);
                joined.bottom = std::min(joined.bottom, b.bottom);
                oneWide = oneWide || wide(b);
            }
            // At least one piece must itself be 1.5 times as wide as high; a row of round dots
            // therefore does not turn into a dash.
            if (wide(joined) && oneWide) {
                const int index = MergePathRange(context, runStart, runStart + runLength - 1, '-');
                if (index >= 0) {
                    SegmentCell& cell = context.cells[static_cast<size_t>(index)];
                    if (widthOf(cell.box) >= kWideDash)
                        InsertCandidateCode(cell.candidates, kHanjaOne, 1);
                    // The cell that ended the run now follows the joined one. For a run of three
                    // from position 2 it moves from 5 to 3, and the loop goes on at 4; with the
                    // old p, cells would be skipped.
                    p = runStart + 1;
                }
            }
        }
        runLength = 0;
    }
}

void MergeNarrowAsciiPiece(KoreanLineContext& context)
{
    const int32_t w = context.hangulWidth;
    const int32_t h = context.hangulHeight;
    if (w == 0)
        return;
    // For a typical width below 30 the edges may differ by at most 2, which is one white column
    // between the boxes; at 40 the difference may be 3.
    const int32_t near = w < 30 ? 3 : w / 10;
    const auto syllableOrNothing = [&](size_t p) {
        const uint16_t code = codeAt(context, p);
        return code == 0 || code >= 256;
    };
    const auto joins = [&](size_t left, size_t right) {
        const PageBox& a = cellAt(context, left).box;
        const PageBox& b = cellAt(context, right).box;
        // The joined box must come within 3 pixels of the typical syllable both ways: with w 32
        // and h 34, a width of 29 to 35 and a height of 31 to 37.
        const int32_t joinedHeight = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
        return b.left - a.right < near && std::abs(b.right - a.left + 1 - w) <= 3 && std::abs(joinedHeight - h) <= 3;
    };
    for (size_t p = 0; p < context.path.size(); ++p) {
        const uint16_t code = codeAt(context, p);
        const PageBox& box = cellAt(context, p).box;
        const bool hasNext = p + 1 < context.path.size();
        // Only a slim piece counts, at most half a syllable wide and at least twice as high as
        // wide, with no single-byte reading beside it, so that Latin words and numbers stay whole.
        // Parentheses are slim by nature and are left alone.
        if (code >= 256 || code == '(' || code == ')' || 2 * widthOf(box) > w || heightOf(box) < 2 * widthOf(box)
            || (p > 0 && !syllableOrNothing(p - 1)) || (hasNext && !syllableOrNothing(p + 1)))
            continue;
        if (p > 0 && joins(p - 1, p)) {
            // The joined cell took position p - 1 and the next cell moved to p, so stepping back
            // keeps the loop from skipping it. A failed join leaves p as it is.
            if (MergePathRange(context, p - 1, p, 0) >= 0)
                --p;
        } else if (hasNext && joins(p, p + 1)) {
            MergePathRange(context, p, p + 1, 0);
        }
    }
}
