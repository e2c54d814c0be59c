/*
 * Receives a page, picks the way its lines are found by language, and hands the line boxes back in
 * reading order. GetLine_Skew and the LineFinder object both lead to GetLine_SkewEx, which sends
 * languages 1 to 4 to the block analysis and the others to the component rows. On both ways the
 * header is checked first, then the palette normalised, then the lines found. WriteLineBoxes comes
 * last: it reorders the lines in the pool's tree and writes the caller's boxes from it.
 */
#include "ocr/lines/LineFindingStage.h"

#include "ocr/core/LineFinder.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/DocumentAnalysis.h"
#include "ocr/lines/ComponentRows.h"
#include "ocr/lines/ComponentTable.h"
#include "ocr/lines/cjk/CjkLineFinder.h"

namespace {

constexpr uint16_t kArabic = 28;
constexpr uint16_t kFirstCjk = 1;
constexpr uint16_t kKorean = 4;

bool sharesTextRow(const PageNode* a, const PageNode* b)
{
    // One answer of 0 is enough, so the order of the two arguments does not matter. The relation
    // need not carry over from one pair to the next, which WriteLineBoxes allows for.
    return BoxOverlapClassY(a->box, b->box, 60) == 0 || BoxOverlapClassY(b->box, a->box, 60) == 0;
}

// Moves the line out of its place to just before the other line, under the same block.
void moveBefore(PageNode* line, PageNode* before)
{
    // The two nodes must differ and share a parent. The block's firstChild is corrected when the
    // line leaves the head of the list or arrives there.
    if (line->prev != nullptr)
        line->prev->next = line->next;
    else
        line->parent->firstChild = line->next;
    if (line->next != nullptr)
        line->next->prev = line->prev;
    // Read after the unlinking, which changes before->prev if the line stood directly in front of
    // it.
    line->prev = before->prev;
    line->next = before;
    if (before->prev != nullptr)
        before->prev->next = line;
    else
        before->parent->firstChild = line;
    before->prev = line;
}

// Chinese (Big5, GB), Japanese and Korean pages find their lines by block analysis; Korean hands
// the analysis the odd orientation that selects its variant.
int32_t findCjk(const BitmapPTR& image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
    int maxLines, uint16_t language, bool resegment)
{
    const int handed = language == kKorean ? orientation + 1 : orientation;
    // Labelling reads the rows as 1-bit pixels, so the page is checked first.
    const int checked = CheckLinePageHeader(image);
    if (checked != 0)
        return checked;
    NormalizeBinaryPalette(image);
    const int32_t found = FindCjkLines(image, poolStorage, handed, lineCount, lineBoxes, maxLines, resegment);
    if (found != 0)
        return found;
    // The low bit added for Korean is taken off again, so 33 is passed as 32, the value
    // WriteLineBoxes tests for.
    WriteLineBoxes(static_cast<PageNodePool*>(poolStorage), handed - (handed & 1), *lineCount, lineBoxes,
        image.header->height, image.header->width, 1);
    return 0;
}

class ComponentRowLineFinder final : public LineFinder {
public:
    int32_t getLineSkew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
        int maxLines, uint16_t language, bool resegment) override
    {
        return GetLine_SkewEx(
            image, poolStorage, orientation, lineCount, lineBoxes, maxLines, language, resegment ? 1 : 0);
    }
};

} // namespace

LineFinder& LineFindingStage()
{
    // Built on the first call and shared by all callers; it holds no state of its own.
    static ComponentRowLineFinder finder;
    return finder;
}

int32_t GetLine_Skew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
    int maxLines, uint16_t mode)
{
    return GetLine_SkewEx(image, poolStorage, orientation, lineCount, lineBoxes, maxLines, mode, 0);
}

int32_t GetLine_SkewEx(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord* lineBoxes,
    int maxLines, uint16_t mode, int resegment)
{
    // Comes before the arguments are looked at, so even a size query can answer -6.
    if (OcrTakeCancelRequest() == 1)
        return -6;
    const bool cjk = mode >= kFirstCjk && mode <= kKorean;
    // A null pool is a question for the size of storage to provide. For languages 1 to 4 the
    // question also needs an image with a header.
    if (poolStorage == nullptr)
        return cjk && image.header == nullptr ? -1 : kLinePoolBytes;
    // A null lineBoxes is accepted only together with maxLines 0.
    if (lineCount == nullptr || (lineBoxes == nullptr && maxLines > 0) || maxLines < 0)
        return -1;
    if (cjk)
        return findCjk(image, poolStorage, orientation, lineCount, lineBoxes, maxLines, mode, resegment == 1);
    const int checked = CheckLinePageHeader(image);
    if (checked != 0)
        return checked;
    NormalizeBinaryPalette(image);
    const int32_t found = FindComponentRows(image, poolStorage, mode, lineCount, lineBoxes, maxLines, resegment == 1);
    if (found != 0)
        return found;
    // The orientation is fixed at 16 here, so only lines of direction 1 have their boxes turned;
    // the caller's orientation plays no part on this way.
    WriteLineBoxes(static_cast<PageNodePool*>(poolStorage), 16, *lineCount, lineBoxes, image.header->height,
        image.header->width, mode == kArabic ? 0 : 1);
    return 0;
}

int WriteLineBoxes(PageNodePool* pool, int orientation, int lineCount, LineBoxRecord* lineBoxes, int32_t height,
    int32_t width, int leftToRight)
{
    if (pool == nullptr || pool->firstTop == nullptr)
        return -1;
    PageNode* block = pool->firstTop;
    for (PageNode* line = block->firstChild; line != nullptr;) {
        // Looks through the rest of the list for the line that reads first on this text row, puts
        // it in front and looks again from there. With left edges 300, 100, 200 on one row, 100
        // moves before 300, then 200 moves before 300, giving 100, 200, 300.
        PageNode* chosen = line;
        for (PageNode* candidate = line; candidate != nullptr; candidate = candidate->next) {
            if (candidate->direction() != line->direction() || !sharesTextRow(candidate, line))
                continue;
            const bool before
                = leftToRight != 0 ? candidate->box.left < chosen->box.left : candidate->box.right > chosen->box.right;
            // A later candidate must also share a row with the present choice, otherwise a line
            // overlapping only the starting line could displace it.
            if (!before || (chosen != line && !sharesTextRow(candidate, chosen)))
                continue;
            chosen = candidate;
        }
        if (chosen == line) {
            line = line->next;
            continue;
        }
        moveBefore(chosen, line);
        // The search restarts at the moved line; each move goes strictly further towards the
        // reading start, so it ends.
        line = chosen;
    }
    int written = 0;
    // The caller's array must have room for lineCount boxes, since that count is the only bound
    // here.
    for (PageNode* line = block->firstChild; line != nullptr && written < lineCount; line = line->next) {
        // A copy, so turning the box leaves the tree's own box unchanged.
        PageBox box = line->box;
        if (orientation == 32 || line->direction() == 1)
            TransformBox(&box, 1, height, width);
        // Rows are counted from the bottom in the answer: on a page 1,000 high, top 100 and bottom
        // 139 become 899 and 860.
        lineBoxes[written++] = {box.left, height - 1 - box.top, box.right, height - 1 - box.bottom};
    }
    return 0;
}
