#include "ocr/cjk/common/CjkLatinSpaces.h"

#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint16_t kSpaceDistance = 1999;

} // namespace

uint16_t EstimateSpaceGapThreshold(std::span<const LatinGapRecord> records, int32_t longestRun)
{
    int32_t m = 0;
    int32_t s = 0;
    int32_t sum = 0;
    for (const LatinGapRecord& record : records)
        if (record.flag == 0) {
            ++m;
            s += record.gap < 3 ? 1 : 0;
            sum += record.gap;
        }
    // Without a counted pair there is no word gap to measure, and no space to put in.
    if (m == 0)
        return std::numeric_limits<uint16_t>::max();
    const int32_t mean = sum / m;
    const float frac = static_cast<float>(s) / static_cast<float>(m);
    int32_t b = m == 1 ? mean + 1
        : m > 4
        ? mean
        : static_cast<int32_t>(static_cast<float>(mean) * static_cast<float>(s + m) / static_cast<float>(m)) + 1;
    int32_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0, big = 0;
    for (const LatinGapRecord& record : records) {
        if (record.flag != 0)
            continue;
        if (record.gap > b) {
            highSum += record.gap;
            ++highCount;
            big += record.gap >= 2 * b ? 1 : 0;
        } else {
            lowSum += record.gap;
            ++lowCount;
        }
    }
    const int32_t low = lowCount > 0 ? lowSum / lowCount + 1 : 0;
    const int32_t high = highCount > 0 ? highSum / highCount : 0;
    if (high != 0 && low != 0 && high / low > 0 && high / low <= 20) {
        const int32_t l = low == 1 ? 2 : low;
        const int32_t t = highCount < 2 ? l * 3 / 2 : (l + 2 * high) / 3 + 1;
        b = t < 2 * l ? 2 * l : std::min(t, 4 * l);
    }
    int32_t threshold = b + 5;
    if (m < 3 && s > 0)
        threshold = b + 6;
    else if (frac <= 0.2f)
        threshold = longestRun > 9 || big > 0 ? b : b + 3;
    return static_cast<uint16_t>(std::clamp<int32_t>(threshold, 0, std::numeric_limits<uint16_t>::max()));
}

PageNode* InsertSpaceNodeBetween(PageNodePool& pool, PageNode* line, PageNode* previous, PageNode* next)
{
    PageBox box {};
    box.left = static_cast<int16_t>(previous->box.right + 1);
    box.right = static_cast<int16_t>(next->box.left - 1);
    box.bottom = std::max(previous->box.bottom, next->box.bottom);
    box.top = std::max(std::min(previous->box.top, next->box.top), box.bottom);
    PageNode* space = InsertCharReading(pool, line, previous, next, box, ' ', kSpaceDistance);
    if (space != nullptr)
        space->flags = 0;
    return space;
}
