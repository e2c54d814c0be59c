/*
 * Runs the CJK line search from image to line boxes inside storage the caller provides. The pool
 * record sits at the start of that storage with its nodes behind it; labelling fills the tree, the
 * filter thins it, the block analysis forms the lines, and a final walk writes the boxes. On
 * success the tree stays in the storage for the caller.
 */
#include "ocr/lines/cjk/CjkLineFinder.h"

#include "ocr/core/PageNodePool.h"
#include "ocr/image/PageTree.h"
#include "ocr/lines/cjk/BlockAnalysis.h"
#include "ocr/lines/cjk/CjkLabelling.h"

#include <algorithm>

namespace {

constexpr uint32_t kVerticalPage = 1001;
constexpr uint32_t kLevelPage = 1002;

// Clears the pointers after the release, so that nobody walks the released nodes.
int32_t fail(PageNodePool& pool)
{
    ReleasePageNodePool(pool);
    pool.nodes = nullptr;
    pool.firstTop = nullptr;
    return -1;
}

} // namespace

int32_t FindCjkLines(const BitmapPTR& image, void* poolStorage, int orientation, int* lineCount,
    LineBoxRecord* lineBoxes, int maxLines, bool resegment, int32_t* linesOverCap)
{
    if (image.header == nullptr || image.bits == nullptr)
        return -1;
    // A size query still needs an image, because the image check comes first.
    if (poolStorage == nullptr)
        return kPagePoolRecordBytes;
    const bool korean = (orientation & 1) != 0;
    // Removes the Korean bit: 33 becomes 32 with korean set.
    const int turned = orientation - (korean ? 1 : 0);
    auto* pool = new (poolStorage) PageNodePool {};
    auto* nodes = reinterpret_cast<PageNode*>(static_cast<uint8_t*>(poolStorage) + sizeof(PageNodePool));
    if (InitPageNodePool(nodes, *pool, kPagePoolCapacity, kPagePoolChunk, kPagePoolChunk) == 0)
        return -1;
    if (LabelCjkRuns(*pool, image) == 0)
        return fail(*pool);
    FilterCjkComponents(image.header->width, image.header->height, *pool, resegment);
    // An empty page and one whose components were all filtered out both end as a failure.
    if (pool->firstTop == nullptr)
        return fail(*pool);
    for (PageNode* block = pool->firstTop; block != nullptr; block = block->next)
        block->measure = turned == 32 ? kVerticalPage : kLevelPage;
    if (RunCjkBlockAnalysis(*pool, turned, korean, resegment, image, kCjkBlockOptions) == 0)
        return fail(*pool);
    const int32_t lastRow = image.header->height - 1;
    int32_t written = 0, over = 0;
    for (const PageNode* block = pool->firstTop; block != nullptr; block = block->next)
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            if (written >= maxLines) {
                ++over;
                continue;
            }
            const PageBox& b = line->box;
            // Tree rows count from the bottom. On a page 100 rows high, top 80 and bottom 60
            // become rows 19 and 39.
            if (turned != 32 && line->direction() != 1)
                lineBoxes[written++] = {b.left, lastRow - b.top, b.right, lastRow - b.bottom};
            else
                lineBoxes[written++] = {std::min(b.top, b.bottom), std::min(b.left, b.right), std::max(b.top, b.bottom),
                    std::max(b.left, b.right)};
        }
    *lineCount = written;
    if (linesOverCap != nullptr)
        *linesOverCap = over;
    return 0;
}
