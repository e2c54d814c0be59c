/*
 * Connects the engine's BlockGroupingPasses interface to this folder's free functions: one shared
 * object forwards each virtual call with its arguments unchanged.
 */
#include "ocr/layout/BlockGroupingStage.h"

#include "ocr/core/BlockGroupingPasses.h"
#include "ocr/layout/BlockFilter.h"
#include "ocr/layout/BlockMergePasses.h"

namespace {

class LayoutGroupingPasses final : public BlockGroupingPasses {
public:
    void mergeBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image) override
    {
        MergeGroupedBlocks(pool, size, image);
    }

    int filterTextBlocks(
        PageNodePool& pool, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image) override
    {
        return FilterTextBlocks(pool, language, sizeA, sizeB, image);
    }
};

} // namespace

BlockGroupingPasses& LayoutBlockGroupingPasses()
{
    // Built on the first call and kept until program exit, so the reference stays valid.
    static LayoutGroupingPasses passes;
    return passes;
}
