/*
 * Rebuilds a page tree from an outside box list, lets the pen-camera grouping rearrange it over
 * the picture, and flattens the first line into 16-bit values. The node pool carries the tree
 * through each stage: reading, cleaning, regrouping and merging of spaces all change it in place,
 * so their order matters. Rows are turned from bottom-up to top-down only when the values are
 * written.
 */
#include "ocr/entry/glimmet/LineRectsCore.h"

#include "ocr/entry/glimmet/BoxListTree.h"
#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kFirstChunk = 1000;
constexpr uint32_t kGrowChunk = 500;
// Grouping codes by orientation byte; 16 higher with the process flag clear.
constexpr int32_t kGroupingHorizontal = 18;
constexpr int32_t kGroupingVertical = 17;
constexpr int32_t kGroupingUndetermined = 19;
constexpr int32_t kGroupingFlagClear = 16;
constexpr uint8_t kHorizontalText = 16;

// Horizontal text gives 18 with the process flag set and 18 + 16 = 34 with it clear. An
// orientation that is neither horizontal nor vertical takes the undetermined code.
int32_t groupingCode(uint8_t orientation, uint8_t processFlag)
{
    const int32_t code = orientation == GlimmetOrientation::Horizontal ? kGroupingHorizontal
        : orientation == GlimmetOrientation::Vertical                  ? kGroupingVertical
                                                                       : kGroupingUndetermined;
    return processFlag == 0 ? code + kGroupingFlagClear : code;
}

// Frees the pool's storage when it goes.
struct PoolGuard {
    PageNodePool& pool;
    ~PoolGuard() { FreeGroupNodePool(pool); }
};

// With a height of 100, row 99 becomes 0 and row 0 becomes 99. A row above the picture, such as
// 120, is held at 0 so that the cast cannot wrap it to a large value.
uint16_t fromTop(int32_t row, int32_t height)
{
    return static_cast<uint16_t>(std::max(height - 1 - row, 0));
}

} // namespace

int32_t ExtractLineRectsCore(const BitmapInfoHeader* picture, const GlimmetOptions& options, uint8_t processFlag,
    std::span<const uint16_t> boxList, GlimmetFlatResult& result)
{
    PageNodePool pool;
    if (picture == nullptr || CreateGroupNodePool(pool, kFirstChunk, kGrowChunk) != 1)
        return GlimmetCode::NoGroupingPool;
    // Set up only once the pool exists; from here every return frees the tree, so no node may be
    // kept past the function.
    const PoolGuard guard {pool};
    const int32_t height = std::abs(picture->height);
    PageNode* group = InsertGroupBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    if (group == nullptr)
        return GlimmetCode::GroupingFailed;
    if (const int32_t read = ReadBoxListIntoTree(pool, group, boxList, height); read != 1)
        return read;
    CleanBoxListTree(pool, group, height);
    RecomputeGroupBox(pool, group);

    CHDBitmap bitmap(const_cast<BitmapInfoHeader*>(picture));
    CGroupingGlimmet grouping(&bitmap);
    grouping.setOptions(&options);
    grouping.setOrientation(groupingCode(options.inputKind, processFlag));
    // Only the high byte of the option word names the language: 0x1234 is passed as 0x1200.
    grouping.setLanguage(static_cast<uint16_t>(options.optionWord & 0xFF00));
    if (!grouping.Regroup(pool))
        return GlimmetCode::GroupingFailed;
    PageNode* first = GetFirstGroup(pool);
    if (first != nullptr)
        MergeAdjacentSpaces(pool, first);

    // Allocated after the last grouping failure, so no earlier return has to free it. Ownership
    // passes to the result.
    auto* values = static_cast<uint16_t*>(std::calloc(kFlatResultUnits, sizeof(uint16_t)));
    if (values == nullptr)
        return GlimmetCode::NoMemory;
    size_t at = 0;
    int32_t written = 0;
    const PageNode* line = first != nullptr ? first->firstChild : nullptr;
    // Six values per character and at most 2730 characters make 16380 values, so the end mark
    // lands at index 16380 at the latest. An empty tree leaves just the end mark and still counts
    // as success.
    for (const PageNode* character = line != nullptr ? line->firstChild : nullptr;
         character != nullptr && written < kMostLineRectChars; character = character->next, ++written) {
        const PageBox& box = character->box;
        const uint16_t entry[] = {static_cast<uint16_t>(box.left), fromTop(box.top, height),
            static_cast<uint16_t>(box.right), fromTop(box.bottom, height), 1, character->code};
        std::copy(std::begin(entry), std::end(entry), values + at);
        at += std::size(entry);
    }
    values[at] = kFlatResultEnd;
    result.values = values;
    result.orientation = kHorizontalText;
    return 1;
}
