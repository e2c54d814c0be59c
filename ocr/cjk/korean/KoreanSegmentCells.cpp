/*
 * Turns a run of boxes on a Korean line into one scored lattice cell and lets callers force or
 * merge cells on the path. A cell gets its box from the single-box cells it spans, its pixels from
 * the page, its candidates from the classifier and then a score adjusted for shape and code. All
 * of this lives in the line context, where the cell's state decides whether it is built again. The
 * path functions sit on top and change the path only once a cell index is known to be valid.
 */
#include "ocr/cjk/korean/KoreanSegmentCells.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanSuccessors.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kLeftSingleQuote = 0xAEA1; // ‘, stored form
constexpr uint16_t kRightSingleQuote = 0xAFA1; // ’
constexpr int32_t kPlusCost = 150;
constexpr int32_t kColonBonus = 700;
constexpr int32_t kNarrowCost = 150;
// Below the 1,850 limit, so a forced reading passes as confident in later tests.
constexpr uint16_t kForcedDistance = 1500;
// The highest class whose successors are read, and the most hint bytes taken.
constexpr int kLastHintedClass = 7331;
constexpr size_t kMostHintBytes = 78;

} // namespace

uint16_t KoreanCellShape(int32_t w, int32_t h, int32_t sizeLimit, bool tallAsNormal)
{
    // Both sides must be under half the limit, or both under 10 pixels; one short side alone is
    // not small.
    const bool small = (2 * w < sizeLimit && 2 * h < sizeLimit) || (w < 10 && h < 10);
    uint16_t shape = 0;
    if (w >= 4 * h)
        shape = CjkCellShape::Extreme | CjkCellShape::Wide;
    else if (4 * w <= h)
        shape = CjkCellShape::Extreme | CjkCellShape::Tall;
    else if (w >= 2 * h)
        shape = CjkCellShape::Wide;
    else if (2 * w <= h)
        shape = CjkCellShape::Tall;
    if (small)
        shape |= CjkCellShape::Small;
    // Only the bare Tall flag is cleared. With limit 30, a 10 x 25 cell is Tall and becomes plain,
    // while a 10 x 12 cell is Small and keeps that flag.
    if (tallAsNormal && shape == CjkCellShape::Tall)
        shape = 0;
    return shape;
}

void InsertCandidateCode(CandidateList& list, uint16_t code, size_t position)
{
    const size_t count = std::min<size_t>(list.count, std::size(list.codes));
    const auto* found = std::find(list.codes, list.codes + count, code);
    size_t from = static_cast<size_t>(found - list.codes);
    if (from == count) {
        from = std::min(count, std::size(list.codes) - 1);
        if (count < std::size(list.codes))
            ++list.count;
    }
    // A code already above the wanted position stays where it is, since the position is capped at
    // the code's own place.
    position = std::min(position, from);
    // Inserting C at the front of A, B, C with distances 100, 200, 300 gives C, A, B with 100,
    // 100, 200; C's own distance is lost.
    const uint16_t keptDistance = list.dist[position];
    for (size_t k = from; k > position; --k) {
        list.codes[k] = list.codes[k - 1];
        list.aux[k] = list.aux[k - 1];
        list.dist[k] = list.dist[k - 1];
    }
    list.codes[position] = code;
    list.aux[position] = 0;
    list.dist[position] = keptDistance;
}

bool ClassifyKoreanSegment(KoreanLineContext& context, const CjkCellImage& cell, CandidateList& list, uint16_t previous)
{
    std::vector<uint8_t> hints;
    // A cell with a shape flag is read without hints.
    if (previous != 0 && (cell.shapeFlags & CjkCellShape::Any) == 0) {
        const int cls = KoreanCodeToIndex(previous);
        if (cls >= 0 && cls <= kLastHintedClass) {
            const std::span<const uint8_t> run = context.successors.successorsOf(cls);
            hints.assign(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(std::min(run.size(), kMostHintBytes)));
            // An odd last byte is dropped so that only whole pairs go out; the zero added below
            // ends the list.
            hints.resize(hints.size() / 2 * 2);
        }
    }
    if (!hints.empty())
        hints.push_back(0);
    return context.classifier.classify(cell, list, hints.empty() ? nullptr : hints.data()) == 0;
}

void ClassifySegmentCell(
    KoreanLineContext& context, SegmentCell& cell, int32_t sizeLimit, uint16_t previous, bool tallAsNormal)
{
    PageBox box = cell.box;
    const BitmapPTR& page = context.bitmap;
    // The transform works on a copy, so the cell keeps its box in line coordinates.
    if (context.direction == 1)
        TransformCjkCellBox(std::abs(page.header->height), page.header->width, box, 1);
    BitmapPTR image {};
    if (CropCjkCellImage(box, static_cast<int>(context.rotation), image, page) != 1)
        return;
    const std::vector<uint8_t> pixels = CellPixels(image);
    CjkCellImage request = CellOf(image, pixels);
    // The crop's header is owned here and is freed only after the pixels have been taken from it.
    std::free(image.header);
    const int32_t w = request.width;
    const int32_t h = request.height;
    request.charClasses = static_cast<uint16_t>(context.classWord & 0xFF);
    request.extended = context.variantFlag;
    request.shapeFlags = KoreanCellShape(w, h, sizeLimit, tallAsNormal);
    ClassifyKoreanSegment(context, request, cell.candidates, previous);

    const CandidateList& list = cell.candidates;
    const uint16_t c = list.count > 0 ? list.codes[0] : 0;
    int32_t penalty = 0;
    // The cost grows with narrowness: a double-byte reading of 20 x 40 pixels adds 40 * 150 / 20 =
    // 300.
    if (c >= 256 && c != kLeftSingleQuote && c != kRightSingleQuote && w * 10 < h * 7)
        penalty = h * kNarrowCost / std::max<int32_t>(w, 1);
    int32_t score = (list.count > 0 ? list.dist[0] : 0) + penalty;
    // Putting "1" first leaves the list's first distance as it was, so the score already computed
    // still fits.
    if ((c == '\'' || c == ',') && 2 * h > sizeLimit)
        InsertCandidateCode(cell.candidates, '1');
    else if (c == '+')
        score += kPlusCost;
    else if (c == ':')
        score -= kColonBonus;
    // A score of 2,000 becomes 2,150. This comes last, after the costs and the colon bonus.
    if (score > kKoreanConfident)
        score = 2 * score - kKoreanConfident;
    cell.score = score;
}

int BuildSegmentCell(KoreanLineContext& context, int first, int last, bool boxOnly)
{
    if (last - first + 1 > kMaxSegmentBoxes || first < 0 || last >= context.boxCount || last < first)
        return -1;
    const int index = context.cellIndex(first, last);
    int16_t& state = context.cellStates[static_cast<size_t>(index)];
    // A cell that has been read is returned untouched, whatever boxOnly says.
    if (state == SegmentState::Empty || state == SegmentState::Boxed) {
        SegmentCell& cell = context.cells[static_cast<size_t>(index)];
        PageBox box = context.cells[static_cast<size_t>(first)].box;
        for (int b = first + 1; b <= last; ++b) {
            const PageBox& next = context.cells[static_cast<size_t>(b)].box;
            // Coordinates grow upward, so the union takes the greatest top and the smallest
            // bottom.
            box.top = std::max(box.top, next.top);
            box.bottom = std::min(box.bottom, next.bottom);
        }
        box.right = context.cells[static_cast<size_t>(last)].box.right;
        cell.box = box;
        cell.sourceValue = context.cells[static_cast<size_t>(first)].sourceValue;
        if (!boxOnly) {
            ClassifySegmentCell(context, cell, static_cast<int32_t>(context.referenceSize), 0, false);
            state = SegmentState::Chosen;
        }
    }
    return index;
}

int SetSegmentCode(KoreanLineContext& context, size_t from, size_t to, uint16_t code)
{
    if (from > to || to >= context.path.size())
        return -1;
    const int a = context.path[from];
    const int b = context.path[to];
    // With a code given only the box is built, which saves a classifier call.
    const int index = BuildSegmentCell(context, context.firstBox(a), context.lastBox(b), code != 0);
    if (index < 0 || code == 0)
        return index;
    SegmentCell& cell = context.cells[static_cast<size_t>(index)];
    const int16_t state = context.cellStates[static_cast<size_t>(index)];
    // A cell with a reading keeps its other candidates and its score; one without gets the code as
    // its sole candidate.
    if (state == SegmentState::Classified || state == SegmentState::Chosen) {
        InsertCandidateCode(cell.candidates, code);
    } else {
        cell.candidates = SingleCandidate(code, kForcedDistance);
        cell.score = kForcedDistance;
    }
    return index;
}

int MergePathRange(KoreanLineContext& context, size_t from, size_t to, uint16_t code)
{
    const int index = SetSegmentCode(context, from, to, code);
    if (index < 0)
        return -1;
    auto& path = context.path;
    // Both ends are inclusive: merging 1..3 of five positions erases 2 and 3 and leaves three, so
    // later positions move down by to - from.
    path.erase(
        path.begin() + static_cast<std::ptrdiff_t>(from) + 1, path.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    path[from] = static_cast<int16_t>(index);
    return index;
}
