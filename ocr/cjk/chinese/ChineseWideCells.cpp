#include "ocr/cjk/chinese/ChineseWideCells.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The character's double-byte candidates as the classifier takes hints: lead byte, trail byte,
// ended by a zero lead byte.
std::vector<uint8_t> hintsOf(const PageNode& character)
{
    std::vector<uint8_t> hints;
    for (uint16_t i = 0; i < character.candCount && i < 10; ++i)
        if (const uint16_t code = character.candCodes[i]; code >= 0x100) {
            hints.push_back(static_cast<uint8_t>(code & 0xFF));
            hints.push_back(static_cast<uint8_t>(code >> 8));
        }
    hints.push_back(0);
    hints.push_back(0);
    return hints;
}

// The runs of columns of the box that hold ink, as boxes of the box's height; none when the box
// cannot be cut from the page.
bool inkRuns(const BitmapPTR& page, PageBox box, std::vector<PageBox>& runs)
{
    BitmapPTR image {};
    if (CropCjkCellImage(box, 0, image, page) != 1)
        return false;
    const std::vector<uint8_t> pixels = CellPixels(image);
    const int32_t width = image.header->width;
    const int32_t height = static_cast<int32_t>(pixels.size()) / std::max(width, 1);
    std::free(image.header);
    int32_t start = -1;
    for (int32_t x = 0; x <= width; ++x) {
        bool ink = false;
        for (int32_t y = 0; x < width && y < height && !ink; ++y)
            ink = pixels[static_cast<size_t>(y * width + x)] != 0;
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            runs.push_back(PageBox {
                static_cast<int16_t>(box.left + start), box.top, static_cast<int16_t>(box.left + x - 1), box.bottom});
            start = -1;
        }
    }
    return true;
}

// The candidates of the part; false when it cannot be cut or read.
bool readPart(const BitmapPTR& page, PageBox& part, const CjkCellImage& classes, int rotation,
    ChineseCellClassifier classify, const uint8_t* hints, CandidateList& list)
{
    if (!TrimCellBoxToInk(page, part))
        return false;
    const std::optional<int> answer = ReadCjkCellBox(
        page, part, rotation, classes, [&](const CjkCellImage& cell) { return classify(cell, list, hints); });
    return answer == 0;
}

} // namespace

int ResegmentWideCell(PageNodePool& pool, PageNode* line, PageNode* character, const BitmapPTR& page,
    const CjkCellImage& classes, int rotation, ChineseCellClassifier classify)
{
    if (line == nullptr || character == nullptr || page.header == nullptr || classify == nullptr)
        return 0;
    std::vector<PageBox> parts;
    if (!inkRuns(page, character->box, parts) || parts.empty())
        return 0;
    if (parts.size() == 1)
        return 1;
    const std::vector<uint8_t> hints = hintsOf(*character);
    std::vector<CandidateList> readings(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        if (!readPart(page, parts[i], classes, rotation, classify, hints.data(), readings[i]))
            return 0;
    // Every node is taken before anything is written, so that a full pool leaves the line as it was.
    std::vector<PageNode*> nodes {character};
    for (size_t i = 1; i < parts.size(); ++i) {
        PageNode* node = InsertCharReading(pool, line, nodes.back(), nodes.back()->next, parts[i], 0, 0);
        if (node == nullptr) {
            for (size_t j = 1; j < nodes.size(); ++j)
                FreePageCharNode(pool, nodes[j]);
            return 0;
        }
        nodes.push_back(node);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        nodes[i]->box = parts[i];
        WriteCandidates(*nodes[i], readings[i]);
    }
    return static_cast<int>(parts.size());
}
