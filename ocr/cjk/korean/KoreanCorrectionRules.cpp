/*
 * Rewrites the chosen path of a text line in place, one rule after another, each walking the cells
 * from left to right and merging or splitting where codes, box sizes and scores suggest a wrong
 * cut. The rules share the line context: its path holds indexes into the cells, and a one-box cell
 * has the same index as its box. One rule only measures, leaving typical digit, syllable and
 * letter sizes in the context for the later splitting and merging rules. Since a merge shortens
 * the path and a split lengthens it, each walk has to set its position again after a change.
 */
#include "ocr/cjk/korean/KoreanCorrectionRules.h"

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanLineBoxes.h"
#include "ocr/cjk/korean/KoreanMergeRules.h"
#include "ocr/cjk/korean/KoreanPathCells.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"
#include "ocr/cjk/korean/KoreanSegmentation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr int kTallShapes = 15;
constexpr uint16_t kArcOpen = 0xD2A1; // ⌒, stored form
constexpr uint16_t kArcClose = 0xD3A1; // ∂
// Written lead byte first while the path holds stored codes, so a comparison has to pass one side
// through koreanStoredCode.
constexpr uint16_t kHanjaHeart = 0xE3FD; // 心, KS X 1001 lead byte first
// The Hanja of one to nine and the dash that a sideways line draws as narrow strokes.
constexpr std::array<uint16_t, 10> kSidewaysStrokes
    = {0xECE9, 0xECA3, 0xDFB2, 0xDECC, 0xE7E9, 0xD7BF, 0xF6D2, 0xF8A2, 0xCEFA, 0xA1D3};

std::pair<uint16_t, uint16_t> bracketPair(const KoreanLineContext& context)
{
    if (context.direction == 0 && context.rotation == 1)
        return {kArcOpen, kArcClose};
    return {'(', ')'};
}

// Looks back from `from` down to `after` + 1 for a cell of the given box counts that is no ring and
// holds a box reading as the code; answers its position when it was split.
long splitBack(KoreanLineContext& context, long from, long after, uint16_t code, int mostBoxes)
{
    for (long k = from; k > after; --k) {
        const auto position = static_cast<size_t>(k);
        const int boxes = boxesAt(context, position);
        // One-box cells have nothing to split, and a cell already read as a ring is kept whole,
        // since its halves could pass for brackets.
        if (boxes >= 2 && boxes <= mostBoxes && !isRing(codeAt(context, position))
            && SplitCellForCode(context, position, code, kTallShapes))
            return k;
    }
    return -1;
}

} // namespace

// Tries the boxes from left to right and measures only those whose shape fits the mask, stopping
// at the first whose best candidate is the code with a distance below kKoreanConfident. The path
// changes only on success; a position taken before the call and lying behind the split is then too
// small by the number of boxes less one.
bool SplitCellForCode(KoreanLineContext& context, size_t position, uint16_t code, int shapeMask)
{
    const int index = context.path[position];
    const int first = context.firstBox(index);
    const int last = context.lastBox(index);
    const auto classify = [&](int box) {
        int16_t& state = context.cellStates[static_cast<size_t>(box)];
        // A one-box cell may never have been classified if the segmentation passed over it;
        // marking it as Chosen keeps a second call from measuring it again.
        if (state <= SegmentState::Boxed) {
            ClassifySegmentCell(context, context.cells[static_cast<size_t>(box)], limitOf(context), 0, false);
            state = SegmentState::Chosen;
        }
    };
    for (int x = first; x <= last; ++x) {
        if ((context.measures.shapeClasses[static_cast<size_t>(x)] & shapeMask) == 0)
            continue;
        classify(x);
        const CandidateList& list = context.cells[static_cast<size_t>(x)].candidates;
        if (list.count > 0 && list.codes[0] == code && list.dist[0] < kKoreanConfident) {
            std::vector<int16_t> boxes;
            // All boxes of the old cell enter the path, not just the matching one, so the others
            // are classified too and have candidates for the rules that follow.
            for (int b = first; b <= last; ++b) {
                classify(b);
                boxes.push_back(static_cast<int16_t>(b));
            }
            auto& path = context.path;
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(position));
            path.insert(path.begin() + static_cast<std::ptrdiff_t>(position), boxes.begin(), boxes.end());
            return true;
        }
    }
    return false;
}

// Keeps at most one open bracket pending. A bracket without its partner triggers a search
// backwards, no further than the last bracket of note, for a cell that swallowed the partner.
void PairBrackets(KoreanLineContext& context)
{
    const auto [open, close] = bracketPair(context);
    long pendingOpen = -1;
    long lastClose = -1;
    for (size_t j = 0; j < context.path.size(); ++j) {
        const uint16_t code = codeAt(context, j);
        if (code == open) {
            // An opening bracket directly followed by a closing one is taken for the two halves of
            // a ring and merged as a zero.
            if (j + 1 < context.path.size() && codeAt(context, j + 1) == close) {
                MergePathRange(context, j, j + 1, '0');
                continue;
            }
            // A second opening bracket while one is pending suggests that the closing one lies
            // inside a two-box cell between them. With or without a split, the newer bracket
            // becomes the pending one.
            if (pendingOpen >= 0 && splitBack(context, static_cast<long>(j) - 1, pendingOpen, close, 2) >= 0) {
                // The split grew the path in front of j: the bracket moved on.
                while (j < context.path.size() && codeAt(context, j) != open)
                    ++j;
            }
            pendingOpen = static_cast<long>(j);
        } else if (code == close) {
            if (pendingOpen >= 0) {
                pendingOpen = -1;
                lastClose = static_cast<long>(j);
            } else if (splitBack(context, static_cast<long>(j) - 1, lastClose, open, 2) >= 0) {
                lastClose = static_cast<long>(j) - 1;
            } else {
                lastClose = static_cast<long>(j);
            }
        }
    }
    // At the end of the line the search for the missing closing bracket also admits cells of three
    // boxes.
    if (pendingOpen >= 0)
        splitBack(context, static_cast<long>(context.path.size()) - 1, pendingOpen, close, 3);
}

// Sorts the confidently read cells into five classes and takes one typical height and width from
// each. Syllable sizes come from one-box cells unless the multi-box cells look more reliable. A
// Latin size of zero means that no usable one was found.
void MeasureTypicalSizes(KoreanLineContext& context)
{
    const int32_t lineHeight = context.line != nullptr ? heightOf(context.line->box) : 0;
    // Cells lower than half the line height or half the reference size, whichever is smaller, are
    // left out as too small to be typical.
    const auto least
        = static_cast<int32_t>(std::min<float>(static_cast<float>(lineHeight / 2), context.referenceSize / 2));
    std::vector<int16_t> lists[5][2]; // digits, capitals, small letters, one-box, multi-box: heights, widths
    constexpr std::string_view kCapitals = "ABDEFGHJKMNPRTYbdfhkpqy";
    constexpr std::string_view kSmall = "aemnr";
    for (size_t p = 0; p < context.path.size(); ++p) {
        const SegmentCell& cell = cellAt(context, p);
        const uint16_t code = codeAt(context, p);
        const int32_t h = heightOf(cell.box);
        const int32_t w = widthOf(cell.box);
        if (distanceAt(context, p) > kKoreanConfident - 1 || code == '1' || code == 'I' || code == 'l' || h < least)
            continue;
        const bool fits = sideways(context) ? w < 3 * h && h < 2 * w : h < 3 * w && w < 2 * h;
        if (!fits)
            continue;
        int list = -1;
        // A zero counts as a digit only when it is at least one and a half times as high as wide:
        // 30 by 20 is taken, 30 by 21 is not, because a rounder one may be another ring shape.
        if ((code >= '2' && code <= '9') || (code == '0' && 10 * h >= 15 * w))
            list = 0;
        else if (code < 256 && kCapitals.find(static_cast<char>(code)) != std::string_view::npos)
            list = 1;
        else if (code < 256 && kSmall.find(static_cast<char>(code)) != std::string_view::npos)
            list = 2;
        else if (code >= 256 && !isQuote(code))
            list = boxesAt(context, p) == 1 ? 3 : 4;
        if (list < 0)
            continue;
        lists[list][0].push_back(static_cast<int16_t>(h));
        lists[list][1].push_back(static_cast<int16_t>(w));
    }
    const auto sizeOf = [&](int list, int16_t& height, int16_t& width) {
        height = static_cast<int16_t>(EstimateTypicalSize(lists[list][0], true).main);
        width = static_cast<int16_t>(EstimateTypicalSize(lists[list][1], false).main);
    };
    sizeOf(0, context.digitHeight, context.digitWidth);
    sizeOf(3, context.hangulHeight, context.hangulWidth);
    int16_t multiHeight = 0;
    int16_t multiWidth = 0;
    sizeOf(4, multiHeight, multiWidth);
    const int32_t h1 = context.hangulHeight;
    const int32_t w1 = context.hangulWidth;
    // The tolerance is 15 percent of the one-box width but at least 5. For a width of 40 it is 6,
    // so multi-box cells of width 45 replace the one-box sizes, while those of width 46 do not by
    // this test.
    const int32_t t = 15 * w1 < 500 ? 5 : 15 * w1 / 100;
    if (lists[3][0].empty() || (10 * h1 > 12 * w1 && multiHeight * w1 < multiWidth * h1)
        || (w1 < multiWidth && multiWidth < w1 + t)) {
        context.hangulHeight = multiHeight;
        context.hangulWidth = multiWidth;
    }
    // Capitals and small letters with a long stroke give the full letter height. Without them the
    // low letters are scaled up by a third, 30 becoming 39, along the width instead when the line
    // is turned.
    if (!lists[1][0].empty()) {
        sizeOf(1, context.latinHeight, context.latinWidth);
    } else {
        sizeOf(2, context.latinHeight, context.latinWidth);
        if (context.direction == 0 && context.rotation == 1)
            context.latinWidth = static_cast<int16_t>(context.latinWidth * 133 / 100);
        else
            context.latinHeight = static_cast<int16_t>(context.latinHeight * 133 / 100);
    }
    // Letters lower than the digits are not believed; zero makes SplitWideCells fall back on the
    // digit height alone.
    if (context.latinHeight < context.digitHeight) {
        context.latinHeight = 0;
        context.latinWidth = 0;
    }
}

// Joins a tall, narrow cell to the nearer two-byte neighbour when the result is nearly square. It
// works from the reference size, not from the measured typical sizes. Cells without a code and
// brackets are left alone, as are cells whose width is half their height or more.
void MergeNarrowPieceWithNeighbour(KoreanLineContext& context)
{
    const auto [open, close] = bracketPair(context);
    for (size_t d = 0; d < context.path.size(); ++d) {
        const uint16_t code = codeAt(context, d);
        const PageBox box = cellAt(context, d).box;
        const int32_t h = heightOf(box);
        const bool previousDouble = d > 0 && codeAt(context, d - 1) >= 256;
        const bool nextDouble = d + 1 < context.path.size() && codeAt(context, d + 1) >= 256;
        if (code == 0 || code == open || code == close || 3.0F * static_cast<float>(h) < 2 * context.referenceSize
            || 2 * widthOf(box) >= h || (!previousDouble && !nextDouble))
            continue;
        // A neighbour whose height differs by 5 or more gets the gap 1000, which fails the limit
        // of 5 below and so rules it out.
        const auto gapTo = [&](size_t other, bool before) -> int32_t {
            const PageBox& o = cellAt(context, other).box;
            if (std::abs(heightOf(o) - h) >= 5)
                return 1000;
            return before ? box.left - o.right : o.left - box.right;
        };
        const int32_t previousGap = previousDouble ? gapTo(d - 1, true) : 1000;
        const int32_t nextGap = nextDouble ? gapTo(d + 1, false) : 1000;
        size_t from = d;
        size_t to = d;
        // Equal gaps on both sides leave no ground for a choice, so the piece stays as it is.
        if (previousGap < nextGap && previousGap < 5)
            from = d - 1;
        else if (nextGap < previousGap && nextGap < 5)
            to = d + 1;
        else
            continue;
        const PageBox& a = cellAt(context, from).box;
        const PageBox& b = cellAt(context, to).box;
        const int32_t top = std::max(a.top, b.top);
        const int32_t bottom = std::min(a.bottom, b.bottom);
        // A merged cell of one row cannot divide by its height less one: the height counts its rows.
        const int32_t mergedWidth = b.right - a.left + 1;
        // Width and height may differ by less than 20 percent: 34 by 40 gives 85 and merges, 32 by
        // 40 gives 80 and does not. After a merge the walk goes on behind the merged cell.
        if (std::abs(100 - 100 * mergedWidth / (top - bottom + 1)) < 20 && MergePathRange(context, from, to, 0) >= 0)
            d = from;
    }
}

// Segments the boxes of a suspiciously wide cell anew and puts the parts in its place. It needs
// the syllable width from MeasureTypicalSizes and does nothing on paths of fewer than five cells.
void SplitWideCells(KoreanLineContext& context)
{
    if (context.hangulWidth == 0 || context.path.size() < 5)
        return;
    const int32_t tallest = std::max(context.digitHeight, context.latinHeight);
    // Cells above this limit count as syllable-high and must be at least 5 wider than a typical
    // syllable. With syllables of 40 by 40 and digits of 30 the limit is 35: a syllable 38 high
    // and 44 wide stays, one 45 wide is tried.
    const int32_t heightLimit = tallest == 0 ? context.hangulHeight - 5 : (context.hangulHeight + tallest) / 2;
    for (size_t p = 0; p < context.path.size(); ++p) {
        const uint16_t code = codeAt(context, p);
        const PageBox box = cellAt(context, p).box;
        const int32_t h = heightOf(box);
        const int32_t w = widthOf(box);
        const int boxes = boxesAt(context, p);
        if (boxes < 2 || code == 'm' || code == 'n' || 2 * h < context.hangulHeight || 10 * h > 15 * w
            || (2 * h > w && code == koreanStoredCode(kHanjaHeart)) || (2 * h > w && boxes > 2 && code < 256)
            || (h > heightLimit && w < context.hangulWidth + 5))
            continue;
        const int index = context.path[p];
        std::vector<int16_t> segments;
        // A failed segmentation, or one that finds a single segment, leaves the cell untouched.
        if (FindBestSegmentation(
                context, limitOf(context), segments, context.firstBox(index), context.lastBox(index), 0)
                < 0
            || segments.size() < 2)
            continue;
        // The segments arrive last one first, while the path runs from left to right.
        std::reverse(segments.begin(), segments.end());
        context.path.erase(context.path.begin() + static_cast<std::ptrdiff_t>(p));
        context.path.insert(context.path.begin() + static_cast<std::ptrdiff_t>(p), segments.begin(), segments.end());
        // Steps over the new cells so that they are not split again in this walk.
        p += segments.size() - 1;
    }
}

namespace {

// In a sideways line these characters are narrow by nature, so their shape is no sign of a broken
// syllable. The table is written lead byte first, hence the conversion.
bool narrowSkipped(const KoreanLineContext& context, uint16_t code)
{
    return sideways(context)
        && (code == '-'
            || std::find(kSidewaysStrokes.begin(), kSidewaysStrokes.end(), koreanStoredCode(code))
                != kSidewaysStrokes.end());
}

bool runSkipped(uint16_t code)
{
    return code == '"' || code == '\'' || code == ',' || code == '1' || code == 'l' || isQuote(code);
}

// Makes a two-byte reading dearer the narrower its box is: with the factor 13, a box 10 wide and
// 40 high adds 1200. One-byte codes pay nothing.
int64_t narrowPenalty(uint16_t code, int32_t w, int32_t h, int32_t factorW)
{
    return code >= 256 && factorW * w < 10 * h ? 300 * h / std::max(w, 1) : 0;
}

} // namespace

// Grows a run of cells to the left and to the right of each narrow cell, takes the side whose
// union is nearer a square, and merges it when the joint reading costs less than the average of
// its parts. Lines whose typical syllable is more than a fifth off square are skipped, because the
// test for squareness would mislead there.
void MergeNarrowRuns(KoreanLineContext& context)
{
    if (10 * context.hangulHeight > 12 * context.hangulWidth || 10 * context.hangulWidth > 12 * context.hangulHeight)
        return;
    for (size_t j = 0; j < context.path.size(); ++j) {
        const uint16_t code = codeAt(context, j);
        if (narrowSkipped(context, code))
            continue;
        const PageBox box = cellAt(context, j).box;
        const int32_t w = widthOf(box);
        const int32_t h = heightOf(box);
        const bool near = (j > 0 && box.left - cellAt(context, j - 1).box.right <= 3)
            || (j + 1 < context.path.size() && cellAt(context, j + 1).box.left - box.right <= 3);
        // Only cells narrower than five sixths of their height go on, and a speck of at most 4 by
        // 4 needs a neighbour within 3 columns.
        if (12 * w >= 10 * h || !(w > 4 || h > 4 || near))
            continue;
        // A one-byte code or quote mark that reads well is narrow by right and does not start a
        // run.
        if ((code < 256 || isQuote(code)) && cellAt(context, j).score < kKoreanConfident)
            continue;
        // The left edge is that of the first cell, which relies on the path running from left to
        // right.
        const auto unionOf = [&](size_t from, size_t to) {
            PageBox u = cellAt(context, from).box;
            for (size_t k = from + 1; k <= to; ++k) {
                const PageBox& b = cellAt(context, k).box;
                u.right = std::max(u.right, b.right);
                u.top = std::max(u.top, b.top);
                u.bottom = std::min(u.bottom, b.bottom);
            }
            return u;
        };
        const auto narrow = [&](const PageBox& u) { return 10 * widthOf(u) < 12 * heightOf(u); };
        size_t left = j;
        while (left > 0 && narrow(unionOf(left - 1, j)))
            --left;
        size_t right = j;
        while (right + 1 < context.path.size() && narrow(unionOf(j, right + 1)))
            ++right;
        const auto squareness = [&](size_t from, size_t to) {
            const PageBox u = unionOf(from, to);
            return std::abs(100 - 100 * widthOf(u) / heightOf(u));
        };
        const int32_t leftValue = left < j ? squareness(left, j) : INT32_MAX;
        const int32_t rightValue = right > j ? squareness(j, right) : INT32_MAX;
        // Also covers the case where neither side could grow, both values then being INT32_MAX.
        if (leftValue == rightValue)
            continue;
        const size_t from = leftValue < rightValue ? left : j;
        const size_t to = leftValue < rightValue ? j : right;
        int64_t summed = 0;
        int64_t k = 0;
        for (size_t p = from; p <= to; ++p) {
            // Quotes, commas and thin strokes would distort the average, so they add neither to
            // the sum nor to the count.
            const uint16_t c = codeAt(context, p);
            if (runSkipped(c))
                continue;
            const PageBox& b = cellAt(context, p).box;
            ++k;
            summed += cellAt(context, p).score + narrowPenalty(c, widthOf(b), heightOf(b), 13);
        }
        const int first = context.firstBox(context.path[from]);
        const int last = context.lastBox(context.path[to]);
        if (last - first + 1 > kMaxSegmentBoxes)
            continue;
        const int index = BuildSegmentCell(context, first, last, false);
        if (index < 0)
            continue;
        const SegmentCell& merged = context.cells[static_cast<size_t>(index)];
        const uint16_t mergedCode = merged.candidates.count > 0 ? merged.candidates.codes[0] : 0;
        const int32_t mw = widthOf(merged.box);
        const int32_t mh = heightOf(merged.box);
        int64_t cost = merged.score;
        // The merged reading pays for a bad shape as well: too narrow below two thirds of its
        // height, too wide above 1.2 typical widths. With a typical width of 40, a cell of 50 by
        // 40 adds 375.
        if (mergedCode >= 256) {
            if (15 * mw < 10 * mh)
                cost += 300 * mh / std::max(mw, 1);
            else if (context.hangulWidth > 0 && 12 * context.hangulWidth < 10 * mw)
                cost += 300 * mw / std::max(mh, 1);
        }
        // Compares with the average without dividing: two parts summing to 4000 lose to a merged
        // cost of 1900, as 3800 is less. If every part was skipped, both sides are 0 and nothing
        // merges.
        if (k * cost < summed && MergePathRange(context, from, to, 0) >= 0)
            j = from;
    }
}

// The order matters: rings are put together before sizes are measured, and the sizes must exist
// before SplitWideCells and MergeNarrowRuns read them.
void ApplyKoreanCorrectionRules(KoreanLineContext& context)
{
    PairBrackets(context);
    MeasureTypicalSizes(context);
    MergeNarrowPieceWithNeighbour(context);
    SplitWideCells(context);
    MergeNarrowRuns(context);
    MergeStrokeIntoSyllable(context);
    MergePunctuationPairs(context);
    MergeDashRun(context);
    MergeNarrowAsciiPiece(context);
}
