/*
 * Reads a line in two stages. The first works on a lattice of cells in a context local to the
 * call: the nodes' boxes are copied in, then grouped, classified, re-cut and corrected there.
 * WritePathToLine carries the chosen path into the page nodes, and the passes after it work on
 * those nodes, so they cannot move ahead of it. The free functions use one process-wide
 * recogniser, whose data and pass settings are therefore shared by their callers.
 */
#include "ocr/cjk/korean/KoreanRecognizer.h"

#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanCorrectionRules.h"
#include "ocr/cjk/korean/KoreanLineBoxes.h"
#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/cjk/korean/KoreanLineOutput.h"
#include "ocr/cjk/korean/KoreanPhrasePass.h"
#include "ocr/cjk/korean/KoreanResegmentation.h"
#include "ocr/cjk/korean/KoreanSegmentation.h"
#include "ocr/cjk/korean/KoreanTrimPass.h"
#include "ocr/core/NotAvailableStages.h"

int KoreanRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    if (line == nullptr || page.header == nullptr)
        return 0;
    if (!m_classifier.available())
        return kNotAvailable;
    TrimTallKoreanCharBoxes(page, pool, line);
    KoreanLineContext context {.classifier = m_classifier, .successors = m_successors};
    const int n = MeasureKoreanLineBoxes(line, request.direction, context.measures);
    if (n < 1 || n > kMaxKoreanLineBoxes)
        return 0;
    context.boxCount = n;
    // Each row of n cells holds the spans of one length: with n = 20, cell 45 lies in row 45 / 20
    // = 2 and spans three boxes.
    const auto cells = static_cast<size_t>(kMaxSegmentBoxes * n);
    context.cells.resize(cells);
    context.cellStates.assign(cells, SegmentState::Empty);
    context.bitmap = page;
    context.pool = &pool;
    context.line = line;
    context.rotation = request.rotation;
    context.direction = request.direction;
    context.classWord = static_cast<int16_t>(request.classWord);
    context.variantFlag = static_cast<uint8_t>(request.variantFlag2 != 0 ? 1 : 0);
    size_t i = 0;
    // Row 0 holds the one-box spans, so child i fills cell i.
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next, ++i) {
        context.cells[i].box = c->box;
        context.cells[i].sourceValue = static_cast<int16_t>(c->code);
    }
    ChooseInitialSegmentation(context);
    ClassifyPathSegments(context);
    ResegmentWeakCells(context);
    ApplyKoreanCorrectionRules(context);
    // A 0 here ends the call before the passes below, which need the path in the nodes.
    if (WritePathToLine(context) == 0)
        return 0;
    if (m_passes.resegment)
        ResegmentKoreanLine(context);
    CorrectKoreanPunctuation(context);
    InsertSpaceNodes(context);
    if (m_passes.verify)
        VerifyHangulSyllables(context);
    if (m_passes.phrase)
        RunKoreanPhrasePass(m_phraseData, line, context.direction, context.rotation);
    return 1;
}

int KoreanRecognizer::classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return m_classifier.classify(cell, list, hints);
}

void KoreanRecognizer::release()
{
    m_classifier.release();
    m_successors.release();
    m_phraseData.release();
}

KoreanRecognizer& KoreanEngine()
{
    // Built at the first call; release() gives up the data it holds, while the object itself
    // stays.
    static KoreanRecognizer recognizer;
    return recognizer;
}

int RecognizeKoreanLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    return KoreanEngine().recognizeLine(pool, line, request, page);
}

int ClassifyKoreanChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return KoreanEngine().classifyChar(cell, list, hints);
}

void ReleaseKoreanEngine()
{
    KoreanEngine().release();
}
