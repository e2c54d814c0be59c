/*
 * Recognises the lines of a page tree and gathers them into one flat list. Blocks and their child
 * lines are visited in link order; each line is recognised into a shared work buffer, its
 * characters are copied with their boxes moved to the caller's coordinates, and a line record with
 * the union of those boxes closes it. The final line record also ends the list.
 */
#include "ocr/entry/LineList.h"

#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LinePhrases.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int32_t kLineRecords = 512;

int32_t moved(int32_t edge, bool halve, int32_t offset)
{
    // Halving comes before the offset, so the offset is in halved units: edge 301 with offset 40
    // gives 150 + 40 = 190.
    return static_cast<int16_t>((halve ? edge / 2 : edge) + offset);
}

} // namespace

int RecognizePageTreeLines(int32_t originX, int32_t originY, PageNodePool* pool, int32_t halve, OcrModeMask mask,
    OcrCharResult* list, int32_t capacity, const BitmapPTR& page)
{
    if (list == nullptr || capacity < 1)
        return OcrFailure;
    // Set before anything else can fail, so that an early return leaves a terminated list.
    list[0].count = kLastLineRecordCount;
    std::vector<OcrCharResult> work;
    try {
        work.resize(kLineRecords);
    } catch (const std::bad_alloc&) {
        return OcrFailure;
    }
    if (pool == nullptr)
        return OcrFailure;
    if (pool->firstTop == nullptr)
        return OcrLineFailed;

    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    int32_t written = 0;
    for (PageNode* block = pool->firstTop; block != nullptr && written < capacity; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr && written < capacity; line = line->next) {
            if (stages.recognizeLineToResults(
                    *pool, line, MaskForLineDirection(mask, *line), work.data(), kLineRecords, page)
                < 0)
                continue;
            OcrCharResult lineRecord {};
            lineRecord.left = lineRecord.top = 32767;
            // One slot stays free for the line record: with capacity 10, characters stop at index
            // 8 and the record takes index 9.
            for (int32_t i = 0; i < kLineRecords && !work[static_cast<size_t>(i)].isEnd() && written < capacity - 1;
                 ++i) {
                OcrCharResult record = work[static_cast<size_t>(i)];
                record.left = moved(record.left, halve > 0, originX);
                record.right = moved(record.right, halve > 0, originX);
                record.top = moved(record.top, halve > 0, originY);
                record.bottom = moved(record.bottom, halve > 0, originY);
                lineRecord.left = std::min(lineRecord.left, record.left);
                lineRecord.top = std::min(lineRecord.top, record.top);
                lineRecord.right = std::max(lineRecord.right, record.right);
                lineRecord.bottom = std::max(lineRecord.bottom, record.bottom);
                list[written++] = record;
            }
            lineRecord.count = kLineRecordCount;
            list[written++] = lineRecord;
        }
    if (written == 0)
        return OcrLineFailed;
    // Turns the last line record into the end mark, so no extra slot is needed.
    list[written - 1].count = kLastLineRecordCount;
    return 0;
}
