#pragma once

// The start the Chinese and Japanese line recognisers share: the work record takes the line, the
// pool, the page, the request and the source, the line's boxes are measured and the segment table
// is made over them.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkSegmentTable.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// False, the line untouched, when the line has no box or more than maxBoxes, or memory runs out.
// measure(line, direction, work) answers the box count.
template <typename Work, typename Call, typename Measure>
bool StartCjkLineWork(Work& work, PageNodePool& pool, PageNode* line, const Call& call, BitmapPTR pageImage,
    CjkCandidateSource& source, Measure measure, int32_t maxBoxes)
{
    if (line == nullptr)
        return false;
    work.line = line;
    work.pool = &pool;
    const int16_t count = measure(line, call.direction, work);
    if (count < 1 || count > maxBoxes)
        return false;
    if (!SetUpLineSegments(work.segments, work.path, work.chosenPath, line, count))
        return false;
    work.page = pageImage;
    work.rotation = call.rotation;
    work.direction = call.direction;
    work.classWord = call.classWord;
    work.variantA = call.variantA;
    work.source = &source;
    return true;
}
