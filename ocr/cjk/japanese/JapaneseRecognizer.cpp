#include "ocr/cjk/japanese/JapaneseRecognizer.h"

#include "ocr/cjk/common/LineBoxReading.h"
#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/core/OcrModeMask.h"

namespace {

// The classifier's input for a cell of the line: the line's character classes and the level-2 switch.
CjkCellImage cellRecord(const CjkLineRequest& request)
{
    CjkCellImage cell;
    cell.charClasses = static_cast<uint16_t>(request.classWord & 0xFF);
    cell.level2 = static_cast<uint16_t>(request.variantFlag1 != 0 ? 1 : 0);
    return cell;
}

} // namespace

int JapaneseRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    const int read = ReadLineBoxesAsCharacters(line, request, page, cellRecord(request), kMaxJapaneseLineBoxes,
        [](const CjkCellImage& cell, CandidateList& list) { return ClassifyJapaneseCharCell(cell, list, nullptr); });
    if (read != 1)
        return read;
    m_phrasePass.run(pool, line, OcrJapanese, 0, request.direction, request.rotation);
    return 1;
}

int JapaneseRecognizer::classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return ClassifyJapaneseCharCell(cell, list, hints);
}

void JapaneseRecognizer::release()
{
    ReleaseJapaneseClassifierData();
    m_phraseData.release();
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
