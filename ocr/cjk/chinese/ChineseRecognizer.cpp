/*
 * Ties the Chinese classifier, phrase pass and line reader together behind one recogniser object.
 * A line request is repacked and handed to the line reader along with a candidate source, by
 * default the one that crops each cell from the page and classifies it. The free functions at the
 * end go through a single shared instance.
 */
#include "ocr/cjk/chinese/ChineseRecognizer.h"

#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChineseSuccessors.h"
#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/core/NotAvailableStages.h"

#include <cstdlib>
#include <vector>

namespace {

// The tallest cell the pixel rows can be counted for.
constexpr int32_t kMaxCellRows = 32767;

} // namespace

// Answers 1 for a cell that was read, 0 when there is nothing to read or classifying fails, and
// kNotAvailable unchanged.
int ChineseRecognizer::PageCells::read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record,
    const uint8_t* hints, CandidateList& list)
{
    if (page.header == nullptr)
        return 0;
    BitmapPTR image {};
    if (CropCjkCellImage(box, rotation, image, page) != 1)
        return 0;
    if (std::abs(image.header->height) > kMaxCellRows) {
        // The crop's header is owned here, so every way out after a successful crop must free it.
        std::free(image.header);
        return 0;
    }
    const std::vector<uint8_t> pixels = CellPixels(image);
    const CjkCellImage shape = CellOf(image, pixels);
    // Only size and pixels come from the crop; the record's other fields reach the classifier as
    // given.
    CjkCellImage cell = record;
    cell.width = shape.width;
    cell.height = shape.height;
    cell.pixels = shape.pixels;
    const int answer = m_classifier.classify(cell, list, hints);
    std::free(image.header);
    if (answer == kNotAvailable)
        return kNotAvailable;
    return answer == 0 ? 1 : 0;
}

int ChineseRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    // A missing page is accepted when a source has been set, since that source stands in for the
    // page's cells.
    if (line == nullptr || (page.header == nullptr && m_source == nullptr))
        return 0;
    const ChineseLineCall call {.rotation = request.rotation,
        .direction = request.direction,
        .classWord = request.classWord,
        .variantA = request.variantFlag1 != 0,
        .variantB = request.variantFlag2 != 0,
        .gbCodes = request.classBit32,
        .spareFlag = request.spare};
    CjkCandidateSource& source = m_source != nullptr ? *m_source : m_pageCells;
    return RecognizeChineseLine(pool, line, call, page, source, &m_phrasePass);
}

int ChineseRecognizer::classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    // Passes on the classifier's own answer, where 0 means done, unlike PageCells::read.
    return m_classifier.classify(cell, list, hints);
}

void ChineseRecognizer::release()
{
    m_classifier.release();
    m_phraseData.release();
    ReleaseChineseSuccessorLists();
}

ChineseRecognizer& ChineseEngine()
{
    // Built on the first call and kept until the process ends; releasing it leaves the object
    // itself in place.
    static ChineseRecognizer recognizer;
    return recognizer;
}

int ClassifyChineseChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return ChineseEngine().classifyChar(cell, list, hints);
}

void ReleaseChineseEngine()
{
    ChineseEngine().release();
}
