/*
 * Reads a line in two passes: the boxes are all classified first, and the candidates are written
 * to the nodes only when every reading is in. readBox turns, cuts and classifies one box, and its
 * empty optional stops the whole line.
 */
#include "ocr/cjk/common/LineBoxReading.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/NotAvailableStages.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The candidates of one box; an empty list when the box cannot be cut out of the page; none when
// the classifier has no data.
std::optional<CandidateList> readBox(PageBox box, const CjkLineRequest& request, const BitmapPTR& page,
    const CjkCellImage& classes, const CjkCellClassifier& classify)
{
    CandidateList list {};
    // The box is a copy, so turning it leaves the node's own box as it was. The header's height
    // can be negative, so its magnitude is used.
    if (request.direction == 1)
        TransformCjkCellBox(std::abs(page.header->height), page.header->width, box, 1);
    const std::optional<int> answer = ReadCjkCellBox(
        page, box, request.rotation, classes, [&](const CjkCellImage& cell) { return classify(cell, list); });
    if (!answer.has_value())
        return list;
    if (*answer == kNotAvailable)
        return std::nullopt;
    // Drops candidates the classifier may have written before it gave up.
    if (*answer != 0)
        list = CandidateList {};
    return list;
}

} // namespace

int ReadLineBoxesAsCharacters(PageNode* line, const CjkLineRequest& request, const BitmapPTR& page,
    const CjkCellImage& classes, int maxBoxes, const CjkCellClassifier& classify)
{
    if (line == nullptr || page.header == nullptr)
        return 0;
    std::vector<PageNode*> boxes;
    for (PageNode* child = line->firstChild; child != nullptr; child = child->next)
        boxes.push_back(child);
    if (boxes.empty() || boxes.size() > static_cast<size_t>(maxBoxes))
        return 0;
    std::vector<CandidateList> readings;
    readings.reserve(boxes.size());
    for (const PageNode* box : boxes) {
        const std::optional<CandidateList> reading = readBox(box->box, request, page, classes, classify);
        if (!reading)
            return kNotAvailable;
        // readings[i] belongs to boxes[i], so a box without a result still adds its empty list.
        readings.push_back(*reading);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        WriteCandidates(*boxes[i], readings[i]);
    return 1;
}
