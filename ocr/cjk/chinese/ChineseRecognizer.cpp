#include "ocr/cjk/chinese/ChineseRecognizer.h"

#include "ocr/cjk/common/LineBoxReading.h"
#include "ocr/core/OcrModeMask.h"

namespace {

// The classifier's input for a cell of the line: the line's character classes and set and the two
// variant switches.
CjkCellImage cellRecord(const CjkLineRequest& request)
{
    CjkCellImage cell;
    cell.charClasses = static_cast<uint16_t>(request.classWord & 0xFF);
    cell.classSet = request.classBit32 ? CjkCellClasses::Simplified : CjkCellClasses::Traditional;
    cell.level2 = static_cast<uint16_t>(request.variantFlag1 != 0 ? 1 : 0);
    cell.spare = static_cast<uint16_t>(request.spare ? 1 : 0);
    cell.extended = static_cast<uint16_t>(request.variantFlag2 != 0 ? 1 : 0);
    return cell;
}

} // namespace

int ChineseRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    const int read = ReadLineBoxesAsCharacters(line, request, page, cellRecord(request), kMaxChineseLineBoxes,
        [this](const CjkCellImage& cell, CandidateList& list) { return m_classifier.classify(cell, list); });
    if (read != 1)
        return read;
    const bool simplified = request.classBit32;
    m_phrasePass.run(pool, line, simplified ? OcrChineseGb : OcrChineseBig5,
        simplified ? CjkCellClasses::Simplified : CjkCellClasses::Traditional, request.direction, request.rotation);
    return 1;
}

int ChineseRecognizer::classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    return m_classifier.classify(cell, list, hints);
}

void ChineseRecognizer::release()
{
    m_classifier.release();
    m_phraseData.release();
}

ChineseRecognizer& ChineseEngine()
{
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
