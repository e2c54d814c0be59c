/*
 * Splits a node by marking columns of its ink profile as possible cuts and turning the cuts picked
 * from those marks into boxes. SplitKoreanCharNode goes from the strongest evidence to the
 * weakest: the profile alone, a separate component in a corner, then widths measured against the
 * line's Hangul width, with the neighbours' boxes as a guide. The width steps wipe the marks
 * before setting their own, so no step cuts on what an earlier one marked. SplitLeftQuarter is a
 * single pass over the node's left edge.
 */
#include "ocr/cjk/korean/KoreanCharSplits.h"

#include "ocr/cjk/korean/KoreanBoxComponents.h"
#include "ocr/cjk/korean/KoreanInkMeasures.h"
#include "ocr/image/InkTests.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<KoreanPiece> piecesOf(const std::vector<PageBox>& boxes)
{
    std::vector<KoreanPiece> pieces;
    for (const PageBox& box : boxes)
        pieces.push_back(KoreanPiece {.box = box, .code = 0});
    return pieces;
}

// The marks must be set beforehand, since the cuts are picked from them; the pieces carry code 0.
std::vector<KoreanPiece> cutPieces(
    const KoreanLineContext& context, const ColumnProfile& profile, size_t maxPieces, bool firstEvenRunOnly)
{
    return piecesOf(PiecesBetweenCuts(context.bitmap, profile.box, PickCuts(profile, firstEvenRunOnly), maxPieces));
}

// The first column from 1 below the limit whose count exceeds the share (limit when none).
int32_t firstHeavyColumn(const ColumnProfile& profile, int32_t limit, int32_t numerator, int32_t denominator)
{
    // Cross-multiplied to stay in integers: with a share of 3/4 and h = 20, a column needs a count
    // of 16 or more.
    for (int32_t c = 1; c < limit && c < profile.width(); ++c)
        if (denominator * profile.count[static_cast<size_t>(c)] > numerator * profile.h)
            return c;
    return limit;
}

// Marks the column half-way between two page columns thin when it lies inside the box.
void markHalfWayThin(ColumnProfile& profile, int32_t left, int32_t right)
{
    // From page columns to a profile index: 100 and 139 in a box starting at 100 give 239 / 2 -
    // 100 = 19.
    const int32_t c = (left + right) / 2 - profile.box.left;
    if (c >= 0 && c < profile.width())
        profile.marks[static_cast<size_t>(c)] = ColumnMark::Thin;
}

// A component in a corner (right edge low or high, left edge high) that no full stroke crosses.
std::vector<KoreanPiece> cornerPieces(const PageNode& node, const KoreanLineContext& context, const ColumnProfile& p)
{
    const PageBox box = node.box;
    const int32_t w = box.width();
    const int32_t h = box.height();
    const std::vector<PageBox> components = FindBoxComponents(context.bitmap, box);
    // From 1.4 Hangul widths up the node is left to the width rules: with a width of 20, that is
    // 28 columns or more.
    if (10 * w >= 14 * context.hangulWidth || components.size() < 2)
        return {};
    for (const PageBox& c : components) {
        // The component must touch the box's right edge, start beyond two thirds of the width and
        // lie wholly in the bottom or top third of the height.
        const bool right = c.right == box.right && 3 * (c.left - box.left) > 2 * w
            && (3 * (c.top - box.bottom) < h || 3 * (box.top - c.bottom) < h);
        const bool left = c.left == box.left && 3 * (c.right - box.left) < w && 3 * (box.top - c.bottom) < h;
        if (!right && !left)
            continue;
        bool crossed = false;
        // The counts cover all ink of the column, not just this component's, so a stroke above or
        // below the mark rules it out too.
        for (int32_t x = c.left; x <= c.right; ++x)
            crossed = crossed || 2 * p.count[static_cast<size_t>(x - box.left)] >= h;
        if (crossed)
            continue;
        PageBox rest = box;
        if (left)
            rest.left = static_cast<int16_t>(c.right + 1);
        else
            rest.right = static_cast<int16_t>(c.left - 1);
        TrimBoxToInk(context.bitmap, rest);
        if (rest.right < rest.left || rest.top < rest.bottom)
            return {};
        std::vector<KoreanPiece> pieces;
        if (left) {
            // When the neighbour's box already reaches into the mark, the mark is left out and
            // only the trimmed rest is returned; that single piece still counts as a corner split
            // for the caller. The right side does the same with the next node.
            if (node.prev == nullptr || node.prev->box.right < c.left)
                pieces.push_back({c, 0});
            pieces.push_back({rest, 0});
        } else {
            pieces.push_back({rest, 0});
            if (node.next == nullptr || node.next->box.left > c.right)
                pieces.push_back({c, 0});
        }
        return pieces;
    }
    return {};
}

bool spanBetween(int32_t span, int32_t W)
{
    // About two characters, bounds excluded: for W = 20, spans of 37 to 43 columns pass.
    return 10 * span > 18 * W && 10 * span < 22 * W;
}

} // namespace

std::vector<KoreanPiece> SplitKoreanCharNode(
    const PageNode& node, const KoreanLineContext& context, size_t maxPieces, bool byShape)
{
    const PageBox box = node.box;
    const int32_t w = box.width();
    const int32_t W = context.hangulWidth;
    ColumnProfile profile = MeasureColumns(context.bitmap, box);
    const int32_t i = firstHeavyColumn(profile, w / 2, 3, 4);
    MarkColumns(profile, i, w / 2 - 1, 0);
    const std::vector<KoreanPiece> first = cutPieces(context, profile, maxPieces, false);
    // The W test also guards the division by W below.
    if (!byShape || first.size() > 1 || W <= 0)
        return first;
    if (std::vector<KoreanPiece> corner = cornerPieces(node, context, profile); !corner.empty())
        return corner;
    // Only a node of about two widths is cut by width: one of about one width is a character of
    // its own, often a Hanja a little wider than the syllables, whose parts read better apart.
    if (std::lround(static_cast<double>(w) / W) == 2) {
        std::fill(profile.marks.begin(), profile.marks.end(), ColumnMark::None);
        MarkColumns(profile, w / 4, 3 * w / 4, 0);
        const PageNode* next = node.next;
        // A narrow but not low neighbour may be the rest of the second character. With W = 20, a
        // node at 0..29 and a next box at 31..39 span 40 columns, so the cut is offered at column
        // 19, the middle of the pair.
        if (next != nullptr && 10 * next->box.width() < 7 * W && 2 * next->box.height() > W
            && spanBetween(next->box.right - box.left + 1, W))
            markHalfWayThin(profile, box.left, next->box.right);
        const PageNode* prev = node.prev;
        if (prev != nullptr && 10 * prev->box.width() < 7 * W && 2 * prev->box.height() > W
            && spanBetween(box.right - prev->box.left + 1, W))
            markHalfWayThin(profile, prev->box.left, box.right);
        if (!PickCuts(profile, false).empty())
            return cutPieces(context, profile, maxPieces, false);
        // Up to one and a half widths the node stays whole; with W = 20, 30 columns still round to
        // two widths but stop here.
        if (2 * w <= 3 * W)
            return {KoreanPiece {.box = box, .code = 0}};
        std::fill(profile.marks.begin(), profile.marks.end(), ColumnMark::None);
        // Last try for a wider node, near the centre only: columns 15 to 25 of 40.
        MarkColumns(profile, 3 * w / 8, 5 * w / 8, 1);
        return cutPieces(context, profile, maxPieces, false);
    }
    const PageNode* prev = node.prev;
    const PageNode* next = node.next;
    // The node may hold the end of one character and the start of the next. With W = 20,
    // neighbours of 10 and 8 columns around a node of 18, with gaps of 2, span 40, and the middle
    // of all three is offered as a cut.
    if (w < W && prev != nullptr && next != nullptr && 4 * prev->box.width() < 3 * W && 2 * next->box.width() < W
        && spanBetween(next->box.right - prev->box.left + 1, W)) {
        std::fill(profile.marks.begin(), profile.marks.end(), ColumnMark::None);
        MarkColumns(profile, 3 * w / 8, 5 * w / 8, 0);
        markHalfWayThin(profile, prev->box.left, next->box.right);
        return cutPieces(context, profile, maxPieces, false);
    }
    return first;
}

std::vector<KoreanPiece> SplitLeftQuarter(const PageNode& node, const KoreanLineContext& context, size_t maxPieces)
{
    ColumnProfile profile = MeasureColumns(context.bitmap, node.box);
    // The marked range ends at the first column inked over more than a quarter of the height, or
    // at a quarter of the width when there is none.
    const int32_t i = firstHeavyColumn(profile, node.box.width() / 4, 1, 4);
    MarkColumns(profile, 0, i, 0);
    return cutPieces(context, profile, maxPieces, true);
}
