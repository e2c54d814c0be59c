/*
 * Turns whole recognised lines into records of a phrase list. Both walks have the engine's stages
 * recognise one line at a time into a reused buffer, cut that buffer at its end record and copy a
 * stretch of first candidates through one PhraseListWriter. A line that fails is skipped and the
 * walk goes on; a full list stops it, and the answer is 0 in both cases.
 */
#include "ocr/entry/LinePhrases.h"

#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/entry/PhraseCutting.h"
#include "ocr/entry/PhraseList.h"

#include <new>
#include <vector>

namespace {

constexpr int32_t kLineRecords = 512;

// Turns a failed allocation into false, so the callers answer -1 instead of letting the exception
// out.
bool allocate(std::vector<OcrCharResult>& list)
{
    try {
        list.resize(kLineRecords);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Writes the first candidates of records first..last as one record; false when the list had no room.
bool writeLineRecord(PhraseListWriter& writer, std::span<const OcrCharResult> records, int32_t first, int32_t last,
    bool halve, int32_t originX = 0, int32_t originY = 0)
{
    if (!writer.openRecord())
        return false;
    CharBoxUnion box;
    for (int32_t i = first; i <= last; ++i) {
        const OcrCharResult& r = records[static_cast<size_t>(i)];
        // A full list cuts the line short, but the record is still closed. It then ends on the
        // last unit, so remaining() is 1 and the callers stop. The box grows after the unit is
        // stored, so it covers just the characters in the list.
        if (!writer.addUnit(r.codes[0]))
            break;
        box.add(r);
    }
    writer.closeRecord(box.toPhraseBox(halve, originX, originY));
    return true;
}

} // namespace

OcrModeMask MaskForLineDirection(OcrModeMask mask, const PageNode& line)
{
    // Both bits are cleared first, so exactly one of them is set afterwards, whatever the caller
    // passed.
    mask &= ~(OcrModeBits::Horizontal | OcrModeBits::Vertical);
    return mask | (line.direction() == 1 ? OcrModeBits::Vertical : OcrModeBits::Horizontal);
}

int WriteLinesBetweenPoints(PageNodePool* pool, std::span<const int32_t> lineIndices, PenPoint first, PenPoint second,
    const BitmapPTR& page, int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList)
{
    if (pool == nullptr || lineIndices.empty() || page.header == nullptr)
        return OcrFailure;
    PhraseListWriter writer(phraseList);
    std::vector<OcrCharResult> list;
    if (!allocate(list))
        return OcrFailure;
    const uint16_t language = languageOfMask(mask);
    const bool cjk = language >= OcrChineseBig5 && language <= OcrKorean;
    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    for (size_t k = 0; k < lineIndices.size(); ++k) {
        PageNode* line = FindLineByIndex(*pool, lineIndices[k]);
        // The null test must come first, because the mask is built from *line.
        if (line == nullptr
            || stages.recognizeLineToResults(
                   *pool, line, MaskForLineDirection(mask, *line), list.data(), kLineRecords, page)
                < 0)
            continue;
        const std::span<const OcrCharResult> records = RecordsOfLine(list.data(), kLineRecords);
        const int orientation = line->direction() == 1 ? 32 : 16;
        const int32_t threshold = LineGapThreshold(records);
        const auto boundary = [&](const PenPoint& point, bool start) {
            if (cjk)
                return FindCjkPhraseBoundary(
                    orientation, language, *line, orientation == 32 ? point.y : point.x, records, start);
            return FindAlphabeticPhraseBoundary(
                page.header->height, language, *line, point.x, threshold, records, start);
        };
        // With a single index both tests hold, so the two points cut the same line. A line in
        // between runs from 0 to its last record; one without records gives 0 and -1 and is
        // skipped below.
        const int32_t startIndex = k == 0 ? boundary(first, true) : 0;
        const int32_t endIndex
            = k + 1 == lineIndices.size() ? boundary(second, false) : static_cast<int32_t>(records.size()) - 1;
        if (startIndex < 0 || endIndex < startIndex)
            continue;
        if (!writeLineRecord(writer, records, startIndex, endIndex, interpolation > 0) || writer.remaining() < 2)
            break;
    }
    return 0;
}

int RecognizePageTreeToPhraseList(int32_t originX, int32_t originY, PageNodePool* pool, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, const BitmapPTR& page)
{
    // Built before the checks, so a -1 answer still leaves an end mark in a non-empty list.
    PhraseListWriter writer(phraseList);
    std::vector<OcrCharResult> list;
    if (pool == nullptr || !allocate(list))
        return OcrFailure;
    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    for (PageNode* block = pool->firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            if (stages.recognizeLineToResults(
                    *pool, line, MaskForLineDirection(mask, *line), list.data(), kLineRecords, page)
                < 0)
                continue;
            const std::span<const OcrCharResult> records = RecordsOfLine(list.data(), kLineRecords);
            // A line without records has -1 as its last index and still becomes a record, with no
            // text.
            if (!writeLineRecord(
                    writer, records, 0, static_cast<int32_t>(records.size()) - 1, interpolation > 0, originX, originY)
                || writer.remaining() < 2)
                return 0;
        }
    return 0;
}
