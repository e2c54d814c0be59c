#include "ocr/cjk/chinese/ChineseSegmentation.h"

#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr uint32_t kVerticalPageBlock = 1001;
constexpr uint32_t kHorizontalPageBlock = 1002;
// The gap after the last box: nothing follows, so nothing joins it.
constexpr int32_t kSureBreak = std::numeric_limits<int16_t>::max();

namespace Mark {
constexpr uint16_t Piece = 0x0FFF;
constexpr uint16_t Doubtful = 0x2000;
constexpr uint16_t Joins = 0x4000;
constexpr uint16_t Break = 0x8000;
} // namespace Mark

uint16_t shapeFlags(int32_t w, int32_t h)
{
    using namespace ChineseBoxFlag;
    if (h >= 4 * w)
        return VeryTall;
    if (2 * h >= 5 * w)
        return Tall;
    if (2 * h >= 3 * w)
        return Taller;
    if (w >= 4 * h)
        return VeryWide;
    if (2 * w >= 5 * h)
        return Wide;
    if (2 * w >= 3 * h)
        return Wider;
    return 0;
}

uint16_t positionFlags(PageBox box, PageBox neighbour, uint16_t raised, uint16_t lowered, uint16_t inside)
{
    const int32_t h = neighbour.top - neighbour.bottom + 1;
    const int32_t t = h / 3;
    const int32_t q = h / 4;
    uint16_t flags = 0;
    if (neighbour.top - t < box.bottom)
        flags |= raised;
    else if (neighbour.bottom + t > box.top)
        flags |= lowered;
    if (neighbour.bottom + q < box.bottom && neighbour.top - q > box.top)
        flags |= inside;
    return flags;
}

int32_t truncatedTenths(float value, int32_t tenths)
{
    return static_cast<int32_t>(static_cast<float>(tenths) * value + 5.0f) / 10;
}

int32_t largerSide(PageBox box)
{
    return std::max(box.width(), std::abs(box.top - box.bottom) + 1);
}

} // namespace

SizeEstimate EstimateChineseTypicalSizes(
    std::span<const int32_t> values, std::span<const uint16_t> flags, SizeKind kind)
{
    const size_t count = std::min(values.size(), flags.size());
    if (count == 0)
        return {};
    const uint16_t mask = kind == SizeKind::Widths ? 0x0003 : kind == SizeKind::Heights ? 0x0070 : 0;
    const int32_t smallLimit = kind == SizeKind::Gaps ? 0 : 10;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += values[i];
    const int64_t mean = sum / static_cast<int64_t>(count);
    enum Group : uint8_t { Small, Big, Masked, Rest };
    std::vector<Group> groups(count);
    int64_t excludedSum = 0;
    int64_t excluded = 0;
    for (size_t i = 0; i < count; ++i) {
        groups[i] = values[i] <= smallLimit ? Small
            : values[i] >= 3 * mean         ? Big
            : (flags[i] & mask) != 0        ? Masked
                                            : Rest;
        if (groups[i] != Rest) {
            excludedSum += values[i];
            ++excluded;
        }
    }
    const int64_t rest = static_cast<int64_t>(count) - excluded;
    const float average = rest > 0 ? static_cast<float>(sum - excludedSum) / static_cast<float>(rest)
                                   : static_cast<float>(sum) / static_cast<float>(count);
    const auto split = static_cast<int32_t>(average);
    int64_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0;
    for (size_t i = 0; i < count; ++i) {
        if (groups[i] != Rest)
            continue;
        if (values[i] > split) {
            highSum += values[i];
            ++highCount;
        } else {
            lowSum += values[i];
            ++lowCount;
        }
    }
    const float lowMean = lowCount > 0 ? static_cast<float>(lowSum) / static_cast<float>(lowCount) : 0.0f;
    float highMean = highCount > 0 ? static_cast<float>(highSum) / static_cast<float>(highCount) : 0.0f;
    if (highMean == 0)
        highMean = lowMean;
    if (15 * lowMean >= 10 * highMean)
        return {average, 0};
    if (highCount > lowCount)
        return {highMean, 0};
    return {lowMean, highMean};
}

int16_t MeasureChineseLineBoxes(const PageNode* line, int direction, ChineseLineWork& work)
{
    work.widths.clear();
    work.heights.clear();
    work.gaps.clear();
    work.boxFlags.clear();
    std::vector<PageBox> boxes;
    for (const PageNode* node = line->firstChild; node != nullptr; node = node->next) {
        if (node->kind != PageNodeKind::Char)
            continue;
        boxes.push_back(node->box);
        if (boxes.size() > kMaxChineseLineBoxes)
            return static_cast<int16_t>(kMaxChineseLineBoxes + 1);
    }
    const auto n = static_cast<int32_t>(boxes.size());
    for (int32_t i = 0; i < n; ++i) {
        const PageBox box = boxes[static_cast<size_t>(i)];
        const int32_t w = box.right - box.left + 1;
        const int32_t h = std::abs(box.bottom - box.top) + 1;
        work.widths.push_back(w);
        work.heights.push_back(h);
        if (i + 1 < n)
            work.gaps.push_back(static_cast<int16_t>(boxes[static_cast<size_t>(i + 1)].left - box.right - 1));
        uint16_t flags = shapeFlags(w, h);
        const int32_t a = direction == 1 ? i + 1 : i - 1;
        const int32_t b = direction == 1 ? i - 1 : i + 1;
        using namespace ChineseBoxFlag;
        if (a >= 0 && a < n)
            flags |= positionFlags(box, boxes[static_cast<size_t>(a)], RaisedA, LoweredA, InsideA);
        if (b >= 0 && b < n)
            flags |= positionFlags(box, boxes[static_cast<size_t>(b)], RaisedB, LoweredB, InsideB);
        work.boxFlags.push_back(flags);
    }
    work.heightEstimate = EstimateChineseTypicalSizes(work.heights, work.boxFlags, SizeKind::Heights);
    work.widthEstimate = EstimateChineseTypicalSizes(work.widths, work.boxFlags, SizeKind::Widths);
    const std::vector<int32_t> gaps(work.gaps.begin(), work.gaps.end());
    work.gapEstimate = EstimateChineseTypicalSizes(
        gaps, std::span<const uint16_t>(work.boxFlags).first(gaps.size()), SizeKind::Gaps);
    if (work.gapEstimate.secondary >= 25 && work.heightEstimate.primary >= 50 && n <= 9)
        work.gapEstimate = {work.gapEstimate.secondary, 0};
    if (n <= 6 && work.gapEstimate.primary > 30 && work.widthEstimate.secondary > work.widthEstimate.primary
        && work.heightEstimate.secondary == 0)
        work.widthEstimate = {work.widthEstimate.secondary, 0};
    work.boxCount = static_cast<int16_t>(n);
    return static_cast<int16_t>(n);
}

int16_t BuildChineseSegmentPath(ChineseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap)
{
    const int32_t n = work.boxCount;
    path.clear();
    if (n < 1)
        return 0;
    const int32_t t13 = truncatedTenths(gap, 13);
    const int32_t t7 = truncatedTenths(gap, 7);
    const int32_t tw = truncatedTenths(width, 8);
    auto gapAfter = [&](int32_t j) -> int32_t { return j + 1 < n ? work.gaps[static_cast<size_t>(j)] : kSureBreak; };
    auto widthOf = [&](int32_t j) { return work.widths[static_cast<size_t>(j)]; };

    std::vector<uint16_t> marks(static_cast<size_t>(n), 0);
    uint16_t piece = 0;
    for (int32_t j = 1; j < n; ++j) {
        const int32_t before = work.gaps[static_cast<size_t>(j - 1)];
        const int32_t after = gapAfter(j);
        const uint16_t flags = work.boxFlags[static_cast<size_t>(j)];
        uint16_t mark = 0;
        if ((flags & ChineseBoxFlag::RaisedA) != 0 && before <= 2) {
            mark = piece | Mark::Joins;
        } else if ((flags & ChineseBoxFlag::RaisedB) != 0 && after <= 2) {
            mark = ++piece | Mark::Doubtful;
        } else if (before >= t13) {
            mark = static_cast<uint16_t>(++piece | Mark::Break | (widthOf(j) < tw ? Mark::Doubtful : 0));
        } else if (before < t7) {
            mark = piece | Mark::Joins;
        } else if (widthOf(j) >= tw) {
            mark = ++piece;
        } else if ((marks[static_cast<size_t>(j - 1)] & Mark::Doubtful) == 0) {
            mark = ++piece | Mark::Doubtful;
        } else if (j == n - 1) {
            mark = piece | Mark::Joins;
        } else if (after >= t13) {
            mark = piece | Mark::Joins;
        } else if (after < t7) {
            mark = piece | Mark::Doubtful;
        } else if (widthOf(j + 1) >= tw) {
            mark = piece | Mark::Joins;
        } else if (before <= after) {
            mark = piece | Mark::Joins | Mark::Doubtful;
        } else {
            mark = piece | Mark::Doubtful;
        }
        piece &= Mark::Piece;
        marks[static_cast<size_t>(j)] = mark;
    }

    const int32_t limit = static_cast<int32_t>(std::max(width, height)) * 3 / 2;
    const uint32_t blockMeasure = work.line != nullptr && work.line->parent != nullptr ? work.line->parent->measure : 0;
    auto box = [&](int32_t i) { return work.segment(i).box; };
    auto close = [&](int32_t start, int32_t boxes) {
        const int32_t index = work.segments.indexOf(start, boxes);
        if (states[static_cast<size_t>(index)] == SegmentState::Empty) {
            work.segment(index).box = work.segments.unionOf(start, start + boxes - 1);
            states[static_cast<size_t>(index)] = SegmentState::BoxSet;
        }
        path.push_back(index);
    };
    int32_t start = 0;
    int32_t boxes = 1;
    for (int32_t i = 1; i < n; ++i) {
        const PageBox pieceBox = work.segments.unionOf(start, i - 1);
        const PageBox merged = UnionBox(pieceBox, box(i));
        const int32_t sBox = largerSide(box(i));
        const int32_t sPiece = largerSide(pieceBox);
        const int32_t reach = box(i).right - pieceBox.left;
        const bool aspect = reach >= 2 * (merged.top - merged.bottom);
        const uint16_t mark = marks[static_cast<size_t>(i)];
        bool closes = false;
        if (reach >= limit || boxes >= kMaxSegmentBoxes) {
            closes = true;
        } else if ((work.rotation == 0 || work.rotation == 2) && blockMeasure == kVerticalPageBlock && sBox >= 20
            && sPiece >= 20 && aspect) {
            closes = true;
        } else if ((work.rotation == 1 || work.rotation == 3) && blockMeasure == kHorizontalPageBlock && sBox >= 15
            && sPiece >= 15 && aspect) {
            closes = true;
        } else if ((mark & Mark::Joins) != 0) {
            closes = i + 1 < n && (marks[static_cast<size_t>(i + 1)] & Mark::Joins) != 0
                && box(i + 1).right - pieceBox.left >= limit
                && work.gaps[static_cast<size_t>(i)] < work.gaps[static_cast<size_t>(i - 1)];
        } else {
            closes = (marks[static_cast<size_t>(i - 1)] & Mark::Piece) != (mark & Mark::Piece)
                || (mark & Mark::Break) != 0;
        }
        if (closes) {
            close(start, boxes);
            start = i;
            boxes = 1;
        } else {
            ++boxes;
        }
    }
    close(start, boxes);
    return static_cast<int16_t>(path.size());
}

namespace {

// The sum of score times box count over the stretch of a path, each segment classified at the size.
int64_t stretchCost(ChineseLineWork& work, const std::vector<int32_t>& path, size_t from, size_t to, int32_t size)
{
    int64_t sum = 0;
    for (size_t k = from; k < to; ++k) {
        const int32_t index = path[k];
        ClassifyChineseSegment(work, index, size, 0, true);
        work.state(index) = SegmentState::Classified;
        sum += static_cast<int64_t>(work.segment(index).score) * work.segments.boxesOf(index);
    }
    return sum;
}

} // namespace

int ChooseChineseSegmentScale(ChineseLineWork& work)
{
    BuildChineseSegmentPath(work, work.segments.states, work.path, work.widthEstimate.primary,
        work.heightEstimate.primary, work.gapEstimate.primary);
    const float size1 = std::max(work.widthEstimate.primary, work.heightEstimate.primary);
    work.charSize = size1;
    if (work.gapEstimate.secondary == 0 || work.widthEstimate.secondary == 0)
        return 1;
    std::vector<uint16_t> states;
    std::vector<int32_t> second;
    try {
        states.assign(work.segments.states.size(), SegmentState::Empty);
        second.reserve(static_cast<size_t>(work.boxCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const float height2
        = work.heightEstimate.secondary != 0 ? work.heightEstimate.secondary : work.heightEstimate.primary;
    BuildChineseSegmentPath(work, states, second, work.widthEstimate.secondary, height2, work.gapEstimate.secondary);
    const float size2 = std::max(work.widthEstimate.secondary, height2);
    const auto cost = [&](bool inSecond, size_t from, size_t to) {
        return inSecond ? stretchCost(work, second, from, to, static_cast<int32_t>(size2))
                        : stretchCost(work, work.path, from, to, static_cast<int32_t>(size1));
    };
    if (SecondCutWins(work.segments, work.path, second, cost)) {
        work.path = std::move(second);
        work.charSize = size2;
    }
    return 1;
}
