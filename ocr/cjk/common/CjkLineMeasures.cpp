#include "ocr/cjk/common/CjkLineMeasures.h"

#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <string_view>

namespace {

// Letters whose capital and small forms look alike: their height tells nothing of the case.
constexpr std::string_view kCaseLookAlikes = "COSUVWXZcosuvwxz";
constexpr std::string_view kAscenders = "bdfghkpqy";
constexpr std::string_view kNotXHeight = "ijlt";
constexpr std::string_view kNotCapitalHeight = "IJQ";

bool isOneOf(uint16_t code, std::string_view set)
{
    return code < 128 && set.find(static_cast<char>(code)) != std::string_view::npos;
}

struct Mean {
    int64_t sum = 0;
    int32_t count = 0;
    void add(int32_t value)
    {
        sum += value;
        ++count;
    }
    int32_t value() const { return count > 0 ? static_cast<int32_t>(sum / count) : 0; }
};

constexpr uint16_t kLeadFirstKanaFirst = 0x82A0;
constexpr uint16_t kLeadFirstKanaLast = 0x8394;

} // namespace

LetterMetrics LineLetterMetrics(const PageNode* line)
{
    LetterMetrics metrics {0, 0};
    if (line == nullptr)
        return metrics;
    Mean capitals;
    Mean ascenders;
    Mean smalls;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        const uint16_t distance = c->candDist[0];
        if (distance >= 60 || isOneOf(code, kCaseLookAlikes))
            continue;
        const int32_t height = c->box.top - c->box.bottom + 1;
        if (code >= 'A' && code <= 'Z' && !isOneOf(code, kNotCapitalHeight)) {
            capitals.add(height);
            if (distance < 50)
                metrics.capitalHeight = std::max(metrics.capitalHeight, height);
        } else if (isOneOf(code, kAscenders)) {
            ascenders.add(height);
        } else if (code >= 'a' && code <= 'z' && !isOneOf(code, kNotXHeight)) {
            smalls.add(height);
        }
    }
    if (metrics.capitalHeight == 0)
        metrics.capitalHeight = std::max(capitals.value(), ascenders.value());
    metrics.xHeight = smalls.value();
    return metrics;
}

CellSize MeanCjkCellSize(const PageNode* line)
{
    Mean widths;
    Mean heights;
    for (const PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        const int32_t w = c->box.right - c->box.left + 1;
        const int32_t h = c->box.top - c->box.bottom + 1;
        if (firstCode(c) >= 256 && c->candDist[0] < 2000 && 10 * w < 15 * h && 10 * h < 15 * w) {
            widths.add(w);
            heights.add(h);
        }
    }
    return {widths.value(), heights.value()};
}

int CjkCodeKind(uint16_t code)
{
    if (code == 0)
        return -1;
    const uint16_t leadFirst = static_cast<uint16_t>((code & 0xFF) << 8 | code >> 8);
    if ((leadFirst >= kLeadFirstKanaFirst && leadFirst <= kLeadFirstKanaLast) || code == 42881 || code == 22657
        || code == 23425)
        return 2;
    return code < 256 ? 0 : 3;
}
