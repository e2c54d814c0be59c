/*
 * Ties the Japanese line reading, cell classifier and phrase data together behind one recogniser.
 * A line goes to RecognizeJapaneseLine with a source for its cells: the one a caller has set, or
 * PageCells, which cuts cells from the page and classifies them. A single cell goes straight to
 * the classifier. The free functions at the end work on one shared instance.
 */
#include "ocr/cjk/japanese/JapaneseRecognizer.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"
#include "ocr/core/NotAvailableStages.h"

#include <optional>

int JapaneseRecognizer::PageCells::read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record,
    const uint8_t* hints, CandidateList& list)
{
    if (page.header == nullptr)
        return 0;
    const std::optional<int> answer = ReadCjkCellBox(page, box, rotation, record,
        [&](const CjkCellImage& cell) { return ClassifyJapaneseCharCell(cell, list, hints); });
    if (!answer)
        return 0;
    // The classifier's 0 for success becomes 1 for the line reader, and kNotAvailable passes
    // through unchanged; a cell that could not be cut or classified gives 0.
    if (*answer == kNotAvailable)
        return kNotAvailable;
    return *answer == 0 ? 1 : 0;
}

int JapaneseRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    // A page without a header is accepted when a set source can supply the cells.
    if (line == nullptr || (page.header == nullptr && m_source == nullptr))
        return 0;
    const JapaneseLineCall call {.rotation = request.rotation,
        .direction = request.direction,
        .classWord = request.classWord,
        .variantA = request.variantFlag1 != 0,
        .ruleStages = m_ruleStages};
    CjkCandidateSource& source = m_source != nullptr ? *m_source : m_pageCells;
    return RecognizeJapaneseLine(pool, line, call, page, source, &m_phrasePass);
}

int JapaneseRecognizer::classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return ClassifyJapaneseCharCell(cell, list, hints);
}

void JapaneseRecognizer::release()
{
    ReleaseJapaneseClassifierData();
    m_phraseData.release();
    ReleaseJapaneseSuccessorList();
}

JapaneseRecognizer& JapaneseEngine()
{
    static JapaneseRecognizer recognizer;
    return recognizer;
}

int ClassifyJapaneseChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return JapaneseEngine().classifyChar(cell, list, hints);
}

void ReleaseJapaneseEngine()
{
    JapaneseEngine().release();
}
