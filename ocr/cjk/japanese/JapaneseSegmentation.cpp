#include "ocr/cjk/japanese/JapaneseSegmentation.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr uint32_t kVerticalPageBlock = 1001;
constexpr uint32_t kHorizontalPageBlock = 1002;

namespace Mark {
constexpr uint16_t Piece = 0x0FFF;
constexpr uint16_t Doubtful = 0x2000;
constexpr uint16_t Joins = 0x4000;
constexpr uint16_t Break = 0x8000;
} // namespace Mark

uint16_t shapeFlags(int32_t w, int32_t h)
{
    using namespace JapaneseBoxFlag;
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

uint16_t positionFlags(PageBox box, PageBox neighbour)
{
    const int32_t q = (std::abs(neighbour.top - neighbour.bottom) + 1) / 4;
    if (neighbour.top - q < box.bottom)
        return JapaneseBoxFlag::Raised;
    if (neighbour.bottom + q > box.top)
        return JapaneseBoxFlag::Lowered;
    if (neighbour.bottom + q < box.bottom && neighbour.top - q > box.top)
        return JapaneseBoxFlag::Inside;
    return 0;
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

SizeEstimate EstimateJapaneseTypicalSizes(std::span<const int32_t> values, bool gapMode)
{
    if (values.empty())
        return {};
    const int32_t smallLimit = gapMode ? 0 : 5;
    int64_t bigSum = 0, smallSum = 0, smallCount = 0;
    for (const int32_t v : values) {
        if (v <= smallLimit) {
            smallSum += v;
            ++smallCount;
        } else {
            bigSum += v;
        }
    }
    const auto m = static_cast<int64_t>(values.size()) - smallCount;
    const float average = m > 0 ? static_cast<float>(bigSum - smallSum) / static_cast<float>(m)
                                : static_cast<float>(smallSum) / static_cast<float>(smallCount);
    const auto split = static_cast<int32_t>(average);
    int64_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0;
    for (const int32_t v : values) {
        if (v > split) {
            highSum += v;
            ++highCount;
        } else {
            lowSum += v;
            ++lowCount;
        }
    }
    if (smallCount > 0) {
        lowSum -= smallSum;
        lowCount -= smallCount;
    }
    const float lowMean = lowCount > 0 ? static_cast<float>(lowSum) / static_cast<float>(lowCount) : 0.0f;
    const float highMean = highCount > 0 ? static_cast<float>(highSum) / static_cast<float>(highCount) : 0.0f;
    const float u = highMean != 0 ? highMean : lowMean;
    if (15 * lowMean >= 10 * u)
        return {average, 0};
    if (highCount > lowCount)
        return {u, 0};
    return {lowMean, u};
}

int16_t MeasureJapaneseLineBoxes(const PageNode* line, int direction, JapaneseLineWork& work)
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
        if (boxes.size() > kMaxJapaneseLineBoxes)
            return static_cast<int16_t>(kMaxJapaneseLineBoxes + 1);
    }
    const auto n = static_cast<int32_t>(boxes.size());
    for (int32_t i = 0; i < n; ++i) {
        const PageBox box = boxes[static_cast<size_t>(i)];
        // 32-bit throughout: five widths of a wide box overflow 16 bits.
        const int32_t w = box.right - box.left + 1;
        const int32_t h = std::abs(box.bottom - box.top) + 1;
        work.widths.push_back(w);
        work.heights.push_back(h);
        if (i + 1 < n)
            work.gaps.push_back(boxes[static_cast<size_t>(i + 1)].left - box.right - 1);
        uint16_t flags = shapeFlags(w, h);
        const int32_t neighbour = direction == 1 ? i + 1 : i - 1;
        if (neighbour >= 0 && neighbour < n)
            flags |= positionFlags(box, boxes[static_cast<size_t>(neighbour)]);
        work.boxFlags.push_back(flags);
    }
    work.widthEstimate = EstimateJapaneseTypicalSizes(work.widths, false);
    work.heightEstimate = EstimateJapaneseTypicalSizes(work.heights, false);
    work.gapEstimate = EstimateJapaneseTypicalSizes(work.gaps, true);
    work.boxCount = static_cast<int16_t>(n);
    return static_cast<int16_t>(n);
}

namespace {

std::vector<uint16_t> pieceMarks(const JapaneseLineWork& work, float width, float height, float gap)
{
    const int32_t n = work.boxCount;
    const int32_t t13 = truncatedTenths(gap, 13);
    const int32_t t7 = truncatedTenths(gap, 7);
    const int32_t tw = truncatedTenths(width, 8);
    const auto w3 = static_cast<int32_t>(width / 3);
    const auto h3 = static_cast<int32_t>(height / 3);
    auto at = [](const std::vector<int32_t>& v, int32_t j) { return v[static_cast<size_t>(j)]; };
    std::vector<uint16_t> marks(static_cast<size_t>(n), 0);
    uint16_t piece = 0;
    for (int32_t j = 1; j < n; ++j) {
        const int32_t before = at(work.gaps, j - 1);
        const int32_t w = at(work.widths, j);
        uint16_t mark = 0;
        if ((work.boxFlags[static_cast<size_t>(j)] & JapaneseBoxFlag::Raised) != 0 && w < w3
            && at(work.heights, j) < h3) {
            mark = piece | Mark::Joins;
        } else if (before >= t13) {
            ++piece;
            mark = static_cast<uint16_t>(piece | Mark::Break | (w < tw ? Mark::Doubtful : 0));
        } else if (before < t7) {
            mark = piece | Mark::Joins;
        } else if (w >= tw) {
            mark = ++piece;
        } else if ((marks[static_cast<size_t>(j - 1)] & Mark::Doubtful) == 0) {
            mark = ++piece | Mark::Doubtful;
        } else if (j == n - 1) {
            mark = piece | Mark::Joins;
        } else {
            const int32_t after = at(work.gaps, j);
            if (after >= t13)
                mark = piece | Mark::Joins;
            else if (after < t7)
                mark = ++piece | Mark::Doubtful;
            else if (at(work.widths, j + 1) >= tw)
                mark = piece | Mark::Joins;
            else if (before >= after)
                mark = ++piece | Mark::Doubtful;
            else
                mark = piece | Mark::Joins;
        }
        piece &= Mark::Piece;
        marks[static_cast<size_t>(j)] = mark;
    }
    return marks;
}

} // namespace

int16_t BuildJapaneseSegmentPath(JapaneseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap)
{
    const int32_t n = work.boxCount;
    path.clear();
    if (n < 1)
        return 0;
    const std::vector<uint16_t> marks = pieceMarks(work, width, height, gap);
    const int32_t limit = static_cast<int32_t>(std::max(width, height)) * 3 / 2;
    const uint32_t blockMeasure = work.line != nullptr && work.line->parent != nullptr ? work.line->parent->measure : 0;
    auto box = [&](int32_t i) { return work.segment(i).box; };
    auto close = [&](int32_t start, int32_t boxes) {
        const int32_t index = work.segments.indexOf(start, boxes);
        if (states[static_cast<size_t>(index)] == SegmentState::Empty) {
            work.segment(index).box = work.segments.unionOf(start, start + boxes - 1);
            work.segment(index).nodeCode = work.segment(start).nodeCode;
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
        const int32_t span = box(i).right - pieceBox.left;
        const bool aspect = span >= 2 * (merged.top - merged.bottom);
        const uint16_t mark = marks[static_cast<size_t>(i)];
        bool closes = false;
        if (span >= limit || boxes >= kMaxSegmentBoxes) {
            closes = true;
        } else if ((work.rotation == 0 || work.rotation == 2) && blockMeasure == kVerticalPageBlock && sBox >= 20
            && sPiece >= 20 && aspect) {
            closes = true;
        } else if ((work.rotation == 1 || work.rotation == 3) && blockMeasure == kHorizontalPageBlock && sBox >= 15
            && sPiece >= 15 && aspect) {
            closes = true;
        } else if ((mark & Mark::Joins) != 0) {
            const uint16_t flags = work.boxFlags[static_cast<size_t>(i)];
            closes = i + 1 < n && (marks[static_cast<size_t>(i + 1)] & Mark::Joins) != 0
                && box(i + 1).right - pieceBox.left >= limit
                && (flags & (JapaneseBoxFlag::VeryTall | JapaneseBoxFlag::Raised)) == 0
                && work.gaps[static_cast<size_t>(i)] < work.gaps[static_cast<size_t>(i - 1)];
        } else {
            closes = (marks[static_cast<size_t>(i - 1)] & Mark::Piece) != (mark & Mark::Piece)
                || (mark & (Mark::Break | Mark::Doubtful)) != 0;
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
int64_t stretchCost(JapaneseLineWork& work, const std::vector<int32_t>& path, size_t from, size_t to, int32_t size)
{
    int64_t sum = 0;
    for (size_t k = from; k < to; ++k) {
        const int32_t index = path[k];
        ClassifyJapaneseSegment(work, index, size, 0, true);
        work.state(index) = SegmentState::Classified;
        sum += static_cast<int64_t>(work.segment(index).score) * work.segments.boxesOf(index);
    }
    return sum;
}

} // namespace

int ChooseJapaneseSegmentScale(JapaneseLineWork& work)
{
    BuildJapaneseSegmentPath(work, work.segments.states, work.path, work.widthEstimate.primary,
        work.heightEstimate.primary, work.gapEstimate.primary);
    const float size1 = std::max(work.widthEstimate.primary, work.heightEstimate.primary);
    // Whatever happens to the second cut, the first stands with its size.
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
    BuildJapaneseSegmentPath(work, states, second, work.widthEstimate.secondary, height2, work.gapEstimate.secondary);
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
