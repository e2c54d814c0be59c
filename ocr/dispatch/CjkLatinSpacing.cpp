/*
 * Finds the word gaps between the Latin characters of a line and puts space nodes into them.
 * MeasureLatinLine narrows down typical sizes in passes, filtering by the results of earlier ones,
 * and InsertLatinWordSpaces uses its width as a floor under a threshold drawn from the gaps
 * themselves. The gaps are all gathered before the first insertion, so new spaces change neither
 * the statistics nor the pairs. Box edges are inclusive and top is the larger coordinate, hence
 * the + 1 in sizes.
 */
#include "ocr/dispatch/CjkLatinSpacing.h"

#include "ocr/core/PageNode.h"
#include "ocr/dispatch/AlphabeticMergeSteps.h"
#include "ocr/dispatch/WesternLineRules.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kSpace = 32;
constexpr std::string_view kPoints = ",.:;!?";
constexpr std::string_view kClosing = ")]}";
constexpr std::string_view kOpening = "([{";

uint16_t codeOf(const PageNode* c)
{
    return c->candCount > 0 ? c->candCodes[0] : uint16_t {0};
}
bool isByteCharacter(const PageNode* c)
{
    const uint16_t code = codeOf(c);
    return code != 0 && code < 256 && code != kSpace;
}
bool inSet(std::string_view set, uint16_t code)
{
    // The range check has to come first: narrowed to char, a larger code could wrap onto a sign,
    // as 300 would onto 44, the comma.
    return code < 128 && set.find(static_cast<char>(code)) != std::string_view::npos;
}
int32_t heightOf(const PageNode* c)
{
    return c->box.top - c->box.bottom + 1;
}
int32_t widthOf(const PageNode* c)
{
    return c->box.right - c->box.left + 1;
}

// The mean of measure(c) over the characters that pass; fallback when none does.
template <typename Pass, typename Measure>
int32_t meanOver(const PageNode* line, Pass pass, Measure measure, int32_t fallback)
{
    int64_t sum = 0;
    int32_t count = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (pass(c)) {
            sum += measure(c);
            ++count;
        }
    }
    return count > 0 ? static_cast<int32_t>(sum / count) : fallback;
}

} // namespace

LatinLineMeasure MeasureLatinLine(const PageNode* line)
{
    const int32_t lineHeight = line->box.top - line->box.bottom + 1;
    const int32_t firstHeight = meanOver(
        line, [](const PageNode* c) { return isByteCharacter(c) && heightOf(c) > 3; }, heightOf, 0);
    // The pass admits only heights of 4 or more, so 0 can only mean that nothing counted.
    if (firstHeight == 0)
        return {lineHeight, lineHeight * 3 / 4};
    const int32_t height = meanOver(
        line,
        [&](const PageNode* c) {
            return isByteCharacter(c) && 2 * heightOf(c) >= firstHeight && heightOf(c) <= 3 * firstHeight;
        },
        heightOf, firstHeight);
    const int32_t byteWidth = meanOver(
        line,
        [&](const PageNode* c) { return isByteCharacter(c) && 4 * widthOf(c) >= height && widthOf(c) <= 2 * height; },
        widthOf, height * 3 / 4);
    // The last pass also lets in CJK and unread characters, so the cap follows the letter height
    // too: byte width 20 and first height 24 give 36, not 40.
    const int32_t widest = std::min(2 * byteWidth, firstHeight * 3 / 2);
    const int32_t width = meanOver(
        line,
        [&](const PageNode* c) { return codeOf(c) != kSpace && 3 * widthOf(c) >= byteWidth && widthOf(c) <= widest; },
        widthOf, height * 3 / 4);
    return {height, width};
}

int InsertLatinWordSpaces(PageNodePool& pool, PageNode* line, int rotation)
{
    if (line == nullptr)
        return 0;
    const auto upright
        = [rotation](const PageNode* c) { return rotation == 0 || rotation == 2 || c->flags == kTakenOverFlags; };
    // The neighbouring pairs that may take a space, with their gaps.
    std::vector<std::pair<PageNode*, int32_t>> pairs;
    int64_t sum = 0;
    for (PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        const PageNode* n = c->next;
        if (!isByteCharacter(c) || !isByteCharacter(n) || !upright(c) || !upright(n))
            continue;
        // Overlapping boxes count as gap 0 instead of pulling the mean down.
        const int32_t gap = std::max(0, n->box.left - c->box.right - 1);
        pairs.emplace_back(c, gap);
        sum += gap;
    }
    if (pairs.empty())
        return 0;
    const auto count = static_cast<int64_t>(pairs.size());
    const int32_t mean = static_cast<int32_t>(sum / count);
    // Gaps of 2, 2, 2 and 12 have the mean 4, giving 21 / 3 = 7; a width of 20 sets the floor at
    // 5, so 7 stands and only the 12 is wide. After a point the bound is then (7 + 12) / 2 = 9.
    const int32_t threshold = std::max((5 * mean + 1) / 3, MeasureLatinLine(line).width / 4);
    int64_t wideSum = 0;
    int32_t wideCount = 0;
    for (const auto& [c, gap] : pairs) {
        if (gap > threshold) {
            wideSum += gap;
            ++wideCount;
        }
    }
    const int32_t afterPoint = wideCount > 0 ? (threshold + static_cast<int32_t>(wideSum / wideCount)) / 2 : threshold;
    int inserted = 0;
    for (const auto& [c, gap] : pairs) {
        // c->next is still the neighbour the gap was measured to, since earlier insertions went in
        // behind earlier characters.
        const uint16_t left = codeOf(c), right = codeOf(c->next);
        if (inSet(kOpening, left) || inSet(kClosing, right) || inSet(kPoints, right))
            continue;
        if (gap <= threshold || (inSet(kPoints, left) && gap <= afterPoint))
            continue;
        if (PageNode* space = InsertSpaceCharacter(pool, line, c, c->next)) {
            space->kind = PageNodeKind::Space;
            ++inserted;
        }
    }
    return inserted;
}
