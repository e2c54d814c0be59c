#include "ocr/cjk/chinese/ChineseRecognizer.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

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

// The candidates of one box; an empty list when the box cannot be cut out of the page; none when
// the classifier has no data.
std::optional<CandidateList> readBox(
    ChineseClassifier& classifier, PageBox box, const CjkLineRequest& request, const BitmapPTR& page)
{
    CandidateList list {};
    if (request.direction == 1)
        TransformCjkCellBox(std::abs(page.header->height), page.header->width, box, 1);
    BitmapPTR image {};
    if (CropCjkCellImage(box, request.rotation, image, page) != 1)
        return list;
    const std::vector<uint8_t> pixels = CellPixels(image);
    CjkCellImage cell = cellRecord(request);
    const CjkCellImage shape = CellOf(image, pixels);
    cell.width = shape.width;
    cell.height = shape.height;
    cell.pixels = shape.pixels;
    const int answer = classifier.classify(cell, list);
    std::free(image.header);
    if (answer == kNotAvailable)
        return std::nullopt;
    if (answer != 0)
        list = CandidateList {};
    return list;
}

} // namespace

int ChineseRecognizer::recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page)
{
    if (line == nullptr || page.header == nullptr)
        return 0;
    std::vector<PageNode*> boxes;
    for (PageNode* child = line->firstChild; child != nullptr; child = child->next)
        boxes.push_back(child);
    if (boxes.empty() || boxes.size() > kMaxChineseLineBoxes)
        return 0;
    std::vector<CandidateList> readings;
    readings.reserve(boxes.size());
    for (const PageNode* box : boxes) {
        const std::optional<CandidateList> reading = readBox(m_classifier, box->box, request, page);
        if (!reading)
            return kNotAvailable;
        readings.push_back(*reading);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        WriteCandidates(*boxes[i], readings[i]);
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
