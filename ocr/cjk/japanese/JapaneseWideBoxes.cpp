#include "ocr/cjk/japanese/JapaneseWideBoxes.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/cjk/japanese/JapaneseSegmentation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr float kCutScore = 0.7f;
constexpr int32_t kWindow = 3; // columns either side

// Columns first..last - 1 of the cell shrunk to their ink, as a box of the line's frame.
std::optional<PageBox> inkBox(PageBox box, const std::vector<uint8_t>& pixels, int32_t first, int32_t last)
{
    const int32_t width = boxWidth(box);
    const int32_t height = boxHeight(box);
    int32_t left = last, right = first - 1, top = height, bottom = -1;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = first; c < last; ++c)
            if (pixels[static_cast<size_t>(r * width + c)] != 0) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    if (right < left)
        return std::nullopt;
    return PageBox {static_cast<int16_t>(box.left + left), static_cast<int16_t>(box.top - top),
        static_cast<int16_t>(box.left + right), static_cast<int16_t>(box.top - bottom)};
}

// The segment of boxes first..last of the rebuilt table, its box set when new.
int32_t segmentOfBoxes(JapaneseLineWork& work, int32_t first, int32_t last)
{
    const int32_t index = work.segments.indexOf(first, last - first + 1);
    if (work.state(index) == SegmentState::Empty) {
        UnionSegmentBox(work, first, last, work.segment(index));
        work.state(index) = SegmentState::BoxSet;
    }
    return index;
}

// The segments of the rebuilt table standing for an old one: its own boxes moved up by the added
// ones, or, for one holding the cut box, the boxes before it, the pieces one by one and the boxes
// after it. In the order of the list they replace (reversed when it runs against the boxes).
std::vector<int32_t> remapSegment(
    JapaneseLineWork& work, const CjkSegmentTable& old, int32_t index, int32_t cut, int32_t added, bool reversed)
{
    const int32_t first = old.firstBoxOf(index);
    const int32_t last = old.lastBoxOf(index);
    auto moved = [&](int32_t b) { return b > cut ? b + added : b; };
    if (cut < first || cut > last)
        return {segmentOfBoxes(work, moved(first), moved(last))};
    std::vector<int32_t> parts;
    if (first < cut)
        parts.push_back(segmentOfBoxes(work, first, cut - 1));
    for (int32_t b = cut; b <= cut + added; ++b)
        parts.push_back(b);
    if (cut < last)
        parts.push_back(segmentOfBoxes(work, cut + added + 1, last + added));
    if (reversed)
        std::reverse(parts.begin(), parts.end());
    return parts;
}

void remapList(
    JapaneseLineWork& work, const CjkSegmentTable& old, std::vector<int32_t>& list, int32_t cut, int32_t added)
{
    const bool reversed = list.size() > 1 && old.firstBoxOf(list.front()) > old.firstBoxOf(list.back());
    std::vector<int32_t> out;
    for (const int32_t index : list)
        for (const int32_t part : remapSegment(work, old, index, cut, added, reversed))
            out.push_back(part);
    list = std::move(out);
}

// Rebuilds the segment table with the box cut into the pieces: the segments that keep their boxes
// keep their readings; the line's boxes are measured again. false, nothing changed, when the line
// would grow past its box limit or memory runs out.
bool rebuildWithPieces(JapaneseLineWork& work, int32_t cut, const std::vector<PageBox>& pieces)
{
    const int32_t added = static_cast<int32_t>(pieces.size()) - 1;
    const int32_t count = work.boxCount + added;
    if (count > kMaxJapaneseLineBoxes)
        return false;
    std::vector<PageBox> boxes;
    for (int32_t b = 0; b < work.boxCount; ++b)
        if (b == cut)
            boxes.insert(boxes.end(), pieces.begin(), pieces.end());
        else
            boxes.push_back(work.segment(b).box);
    CjkSegmentTable table;
    if (!table.allocate(count))
        return false;
    const CjkSegmentTable& old = work.segments;
    for (size_t i = 0; i < old.records.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        const int32_t first = old.firstBoxOf(index);
        if (old.states[i] == SegmentState::Empty || (first <= cut && cut <= old.lastBoxOf(index)))
            continue;
        const int32_t moved = table.indexOf(first > cut ? first + added : first, old.boxesOf(index));
        table.records[static_cast<size_t>(moved)] = old.records[i];
        table.states[static_cast<size_t>(moved)] = old.states[i];
    }
    for (int32_t k = 0; k <= added; ++k) {
        SegmentRecord& piece = table.records[static_cast<size_t>(cut + k)];
        piece.box = pieces[static_cast<size_t>(k)];
        piece.nodeCode = old.records[static_cast<size_t>(cut)].nodeCode;
        table.states[static_cast<size_t>(cut + k)] = SegmentState::BoxSet;
    }
    CjkSegmentTable previous = std::move(work.segments);
    work.segments = std::move(table);
    MeasureJapaneseBoxes(boxes, work.direction, work);
    remapList(work, previous, work.path, cut, added);
    remapList(work, previous, work.chosenPath, cut, added);
    for (int32_t b = cut; b <= cut + added; ++b) {
        ClassifyJapaneseSegment(work, b, static_cast<int32_t>(work.charSize), 0, true);
        work.state(b) = SegmentState::OnPath;
    }
    return true;
}

// A full stop or comma low beside the character on its right: less than half the cell's height
// each way, below its middle, and half of it or more past the character's right edge.
bool isTrailingStop(PageBox cell, PageBox character, PageBox mark)
{
    const int32_t h = boxHeight(cell);
    return 2 * boxWidth(mark) < h && 2 * boxHeight(mark) < h && mark.top < boxMiddle(cell)
        && 2 * (mark.right - character.right) > boxWidth(mark);
}

// The box's ink split into the character and such a mark, which the line finder took into the
// character's box because their columns touch; none when the box holds no such mark.
std::optional<std::vector<PageBox>> splitTrailingStop(const JapaneseLineWork& work, PageBox box)
{
    std::vector<BitImageComponent> parts;
    LabelBitImageComponents(work.page, box, parts);
    if (parts.size() < 2)
        return std::nullopt;
    const auto last = std::max_element(parts.begin(), parts.end(),
        [](const BitImageComponent& a, const BitImageComponent& b) { return a.right < b.right; });
    const PageBox mark {last->left, last->top, last->right, last->bottom};
    std::optional<PageBox> rest;
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if (it != last) {
            const PageBox part {it->left, it->top, it->right, it->bottom};
            rest = rest ? PageBox {std::min(rest->left, part.left), std::max(rest->top, part.top),
                       std::max(rest->right, part.right), std::min(rest->bottom, part.bottom)}
                        : part;
        }
    if (!isTrailingStop(box, *rest, mark))
        return std::nullopt;
    return std::vector<PageBox> {*rest, mark};
}

// Whether the cell reads as a character with confidence.
bool readsSurely(JapaneseLineWork& work, PageBox box)
{
    SegmentRecord cell {};
    cell.box = box;
    ClassifyJapaneseSegmentRecord(work, cell, static_cast<int32_t>(work.charSize), 0, true);
    return cell.candidates.count > 0 && cell.candidates.dist[0] < 2000;
}

} // namespace

void SplitJoinedFullStops(JapaneseLineWork& work)
{
    if (ruleKeyOf(work) != 0 || work.page.header == nullptr)
        return;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const PageBox box = positionBox(work, p);
        if (3 * boxHeight(box) < 2 * static_cast<int32_t>(work.charSize))
            continue;
        const int32_t index = work.chosenPath[static_cast<size_t>(p)];
        const int32_t last = work.segments.lastBoxOf(index);
        if (positionBoxes(work, p) > 1) {
            // The cut gave the mark's own box to the character.
            const PageBox character = work.segments.unionOf(work.segments.firstBoxOf(index), last - 1);
            if (isTrailingStop(box, character, work.segment(last).box) && readsSurely(work, character)
                && SplitPositionAtBox(work, p, last))
                ++p;
            continue;
        }
        const std::optional<std::vector<PageBox>> pieces = splitTrailingStop(work, box);
        if (pieces && readsSurely(work, pieces->front()) && rebuildWithPieces(work, index, *pieces))
            ++p;
    }
}

std::vector<uint8_t> UnpackSegmentCell(const JapaneseLineWork& work, const SegmentRecord& segment)
{
    if (work.page.header == nullptr)
        return {};
    BitmapPTR image {};
    if (CropCjkCellImage(JapanesePageBoxOf(work, segment.box), 0, image, work.page) != 1)
        return {};
    std::vector<uint8_t> pixels = CellPixels(image);
    std::free(image.header);
    const int32_t width = boxWidth(segment.box);
    const int32_t height = boxHeight(segment.box);
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    if (work.direction != 1)
        return pixels;
    // A vertical line's frame is the page turned: its columns are the page cell's rows, top first,
    // and its rows the page cell's columns from the right.
    std::vector<uint8_t> turned(pixels.size());
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            turned[static_cast<size_t>(r * width + c)] = pixels[static_cast<size_t>(c * height + height - 1 - r)];
    return turned;
}

CellColumnProfile ColumnExtentProfile(const std::vector<uint8_t>& pixels, int32_t width, int32_t height)
{
    CellColumnProfile profile;
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return profile;
    for (int32_t c = 0; c < width; ++c) {
        int32_t top = -1, bottom = -1;
        for (int32_t r = 0; r < height; ++r)
            if (pixels[static_cast<size_t>(r * width + c)] != 0) {
                top = top < 0 ? r : top;
                bottom = r;
            }
        profile.extents.push_back(top < 0 ? 0 : bottom - top + 1);
    }
    for (int32_t c = 0; c < width; ++c) {
        const auto from = profile.extents.begin() + std::max(0, c - kWindow);
        const auto to = profile.extents.begin() + std::min(width, c + kWindow + 1);
        const int32_t thickest = *std::max_element(from, to);
        const int32_t own = profile.extents[static_cast<size_t>(c)];
        profile.scores.push_back(thickest == 0 ? 1.0f : 1.0f - static_cast<float>(own) / static_cast<float>(thickest));
    }
    return profile;
}

std::vector<int32_t> ChooseCutColumns(const std::vector<float>& scores, int32_t height)
{
    std::vector<int32_t> cuts;
    int32_t previous = 0;
    for (int32_t c = 0; c < static_cast<int32_t>(scores.size()); ++c)
        if (scores[static_cast<size_t>(c)] >= kCutScore && c - previous > height / 8 && c - previous > 2) {
            cuts.push_back(c);
            previous = c;
        }
    return cuts;
}

std::vector<PageBox> SplitCellByCost(
    JapaneseLineWork& work, PageBox box, const std::vector<uint8_t>& pixels, const std::vector<int32_t>& cuts)
{
    std::vector<int32_t> points {0};
    points.insert(points.end(), cuts.begin(), cuts.end());
    points.push_back(boxWidth(box));
    const size_t n = points.size();
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    std::vector<int64_t> best(n, kNone);
    std::vector<size_t> from(n, 0);
    std::vector<PageBox> pieceOf(n);
    best[0] = 0;
    // best[i]: the lowest cost of the columns before points[i] cut into pieces.
    for (size_t i = 1; i < n; ++i)
        for (size_t k = 0; k < i; ++k) {
            const std::optional<PageBox> piece = inkBox(box, pixels, points[k], points[i]);
            if (best[k] == kNone)
                continue;
            int64_t cost = best[k];
            if (piece) {
                SegmentRecord record {};
                record.box = *piece;
                ClassifyJapaneseSegmentRecord(work, record, static_cast<int32_t>(work.charSize), 0, true);
                cost += record.score;
            }
            if (cost < best[i]) {
                best[i] = cost;
                from[i] = k;
            }
        }
    std::vector<PageBox> pieces;
    for (size_t i = n - 1; i > 0; i = from[i])
        if (const std::optional<PageBox> piece = inkBox(box, pixels, points[from[i]], points[i]))
            pieces.push_back(*piece);
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

void SplitWideSingleBoxes(JapaneseLineWork& work)
{
    const auto limit = static_cast<int32_t>(1.7f * static_cast<float>(work.kanjiWidth));
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        const int32_t h = boxHeight(box);
        if (positionBoxes(work, p) != 1 || w <= limit || 15 * h >= 10 * w)
            continue;
        const int32_t cut = work.chosenPath[static_cast<size_t>(p)];
        const std::vector<uint8_t> pixels = UnpackSegmentCell(work, work.segment(cut));
        const CellColumnProfile profile = ColumnExtentProfile(pixels, w, h);
        const std::vector<int32_t> cuts = ChooseCutColumns(profile.scores, h);
        if (cuts.empty())
            continue;
        const std::vector<PageBox> pieces = SplitCellByCost(work, box, pixels, cuts);
        if (pieces.size() >= 2 && rebuildWithPieces(work, cut, pieces))
            p += static_cast<int32_t>(pieces.size()) - 1;
    }
}
