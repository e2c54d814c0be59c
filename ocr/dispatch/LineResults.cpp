/*
 * Turns a recognised line, or the raw block of a recogniser, into character records or
 * zero-terminated text for the caller. The writers that take a line first put its children in
 * writing order, in the tree itself, so that order outlasts the call. The two record writers share
 * prepareCharResults for their checks and the page size, and both close the list with an end
 * record. Every writer bounds its output by the given size, but they differ in how much of it they
 * fill.
 */
#include "ocr/dispatch/LineResults.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>
#include <optional>

namespace {

struct PageSize {
    int32_t width;
    int32_t height;
};

std::optional<PageSize> pageSizeOf(const BitmapPTR& image)
{
    if (image.header == nullptr)
        return std::nullopt;
    return PageSize {image.header->width, image.header->height};
}

// Sorts the line's children into writing order.
void putInWritingOrder(PageNode* line, const OcrRecogParams& params)
{
    const int rotation = params.rotation;
    // Rotation 2 reverses lines of both kinds, rotation 1 only vertical ones and rotation 3 only
    // the others.
    const bool backwards = line->direction() == 1 ? (rotation == 1 || rotation == 2) : (rotation == 2 || rotation == 3);
    if (backwards)
        SortPageChildren(line, 0);
}

bool convertsCodeByte(uint16_t language)
{
    return language >= OcrTurkish;
}

} // namespace

int32_t outputSetOf(const OcrRecogParams& params)
{
    if (params.language != OcrChineseBig5 && params.language != OcrChineseGb)
        return 0;
    const int32_t own = params.language == OcrChineseBig5 ? kChineseSetTraditional : kChineseSetSimplified;
    const int32_t other = own == kChineseSetTraditional ? kChineseSetSimplified : kChineseSetTraditional;
    // Any shared bit selects the language's own set, whichever bit it is; the bit itself does not
    // choose the set.
    return (params.chineseSet & params.classWord) != 0 ? own : other;
}

namespace {

// The checks both writers of character results share; puts the line in writing order and answers
// the page size, or nothing (after ending the list when there is room for the end record).
std::optional<PageSize> prepareCharResults(
    PageNode* line, const BitmapPTR& image, const OcrRecogParams& params, OcrCharResult* out, int32_t capacity)
{
    // This test comes first because the end record below needs out[0] to exist. The line is sorted
    // only after all checks, so a refused call leaves its order alone.
    if (out == nullptr || capacity < 1)
        return std::nullopt;
    const std::optional<PageSize> page = pageSizeOf(image);
    if (line == nullptr || !page) {
        out[0].markEnd();
        return std::nullopt;
    }
    putInWritingOrder(line, params);
    return page;
}

} // namespace

int WriteCharResults(
    PageNode* line, const BitmapPTR& image, const OcrRecogParams& params, OcrCharResult* out, int32_t capacity)
{
    const std::optional<PageSize> page = prepareCharResults(line, image, params, out, capacity);
    if (!page)
        return 0;
    const int32_t outputSet = outputSetOf(params);
    int32_t written = 0;
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        OcrCharResult& record = out[written];
        const int count = std::min<int>(character->candCount, OcrCharResult::MaxCandidates);
        record.count = static_cast<uint16_t>(count);
        for (int j = 0; j < count; ++j)
            record.codes[j] = CodePageToUnicode(character->candCodes[j], params.language, outputSet);
        PageBox box = character->box;
        // The height and width go in swapped because a vertical line's box lies in the turned
        // page, whose width is the page's height.
        if (line->direction() == 1)
            TransformBox(&box, 1, page->height, page->width);
        record.left = box.left;
        record.right = box.right;
        record.top = page->height - 1 - box.top;
        record.bottom = page->height - 1 - box.bottom;
        ++written;
        // The check follows the write, so the record just filled is given up for the end mark.
        // With capacity 5 the fourth character triggers it: three are delivered and the answer is
        // 0, even if the line had exactly four.
        if (written >= capacity - 1) {
            record.markEnd();
            return 0;
        }
    }
    out[written].markEnd();
    return 1;
}

int WriteLineText(PageNode* line, const OcrRecogParams& params, char* buffer, int32_t size)
{
    if (line == nullptr || buffer == nullptr || size < 1)
        return 0;
    putInWritingOrder(line, params);
    int32_t written = 0;
    const auto put = [&](uint8_t byte) {
        buffer[written++] = static_cast<char>(byte);
        // The byte that brings written to size - 1 is overwritten by the terminator. With size 4,
        // "ABC" ends as "AB" and the answer is 0, while "AB" passes whole.
        if (written >= size - 1) {
            buffer[written - 1] = 0;
            return false;
        }
        return true;
    };
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        const uint16_t code = character->candCodes[0];
        if (!put(static_cast<uint8_t>(code & 0xFF)))
            return 0;
        if (code >= 256 && !put(static_cast<uint8_t>(code >> 8)))
            return 0;
    }
    buffer[written] = 0;
    return 1;
}

int WriteLineUnits(PageNode* line, const OcrRecogParams& params, char16_t* text, int32_t size)
{
    if (line == nullptr || text == nullptr || size < 1)
        return 0;
    putInWritingOrder(line, params);
    int32_t written = 0;
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        // Tested before the write, so size - 1 units can be used: with size 4 three characters fit
        // and give 1, and a fourth gives 0.
        if (written == size - 1) {
            text[written] = 0;
            return 0;
        }
        text[written++] = static_cast<char16_t>(character->candCodes[0]);
    }
    text[written] = 0;
    return 1;
}

int LineResultsToText(const LineResultBlock& block, char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    // A negative count becomes 0 and gives an empty string. A text shortened to size - 1 still
    // answers 1, so the caller cannot tell a cut from the result.
    const int32_t count = std::clamp<int32_t>(block.count, 0, std::min<int32_t>(size - 1, LineResultBlock::Capacity));
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(block.fiveField[i].code());
    buffer[count] = 0;
    return 1;
}

int WriteLineResultsAsCharResults(const LineResultBlock& block, const BitmapPTR& image, const OcrRecogParams& params,
    PageNode* line, OcrCharResult* out, int32_t capacity)
{
    const std::optional<PageSize> page = prepareCharResults(line, image, params, out, capacity);
    if (!page)
        return 0;
    const int32_t H = page->height;
    const int32_t W = page->width;
    const PageBox& lineBox = line->box;
    int32_t x0 = 0;
    int32_t y0 = 0;
    // x0 and y0 are the corner of the line's image in the upright reading frame, with rows counted
    // from the top, as the record boxes are added to it unflipped.
    switch (params.rotation) {
    case 1:
        x0 = H - 1 - lineBox.right;
        y0 = lineBox.bottom;
        break;
    case 2:
        x0 = W - 1 - lineBox.right;
        y0 = lineBox.bottom;
        break;
    case 3:
        x0 = lineBox.left;
        y0 = W - 1 - lineBox.top;
        break;
    default:
        x0 = lineBox.left;
        y0 = H - 1 - lineBox.top;
        break;
    }
    const int32_t records = std::clamp<int32_t>(block.count, 0, LineResultBlock::Capacity);
    const int32_t toWrite = std::min(records, capacity - 1);
    for (int32_t i = 0; i < toWrite; ++i) {
        const LineResultRecord5& result = block.fiveField[i];
        OcrCharResult& record = out[i];
        record.count = 1;
        // Languages below OcrTurkish hand their code on unchanged; the others go through their
        // code page.
        record.codes[0]
            = convertsCodeByte(params.language) ? CodePageToUnicode(result.code(), params.language, 0) : result.code();
        PageBox box {.left = static_cast<int16_t>(x0 + result.left),
            .top = static_cast<int16_t>(y0 + result.top),
            .right = static_cast<int16_t>(x0 + result.right),
            .bottom = static_cast<int16_t>(y0 + result.bottom)};
        // TransformBox is given rows counted from the bottom, so the box is flipped before and
        // after it. The first flip uses the height of the turned page: H after a half turn, W
        // after a quarter turn. On a page 600 wide and 800 high with rotation 1, row 20 becomes
        // 579, the box is turned by 4 - 1 = 3, and the last flip uses 800.
        if (params.rotation != 0) {
            const bool halfTurn = params.rotation == 2;
            const int32_t flip = halfTurn ? H : W;
            box.top = static_cast<int16_t>(flip - 1 - box.top);
            box.bottom = static_cast<int16_t>(flip - 1 - box.bottom);
            if (halfTurn)
                TransformBox(&box, 2, W, H);
            else
                TransformBox(&box, 4 - params.rotation, H, W);
            box.top = static_cast<int16_t>(H - 1 - box.top);
            box.bottom = static_cast<int16_t>(H - 1 - box.bottom);
        }
        record.left = box.left;
        record.top = box.top;
        record.right = box.right;
        record.bottom = box.bottom;
    }
    out[toWrite].markEnd();
    // One place is kept for the end record: with capacity 5, four records all fit and give 1,
    // while five are cut to four and give 0.
    return records < capacity ? 1 : 0;
}

PageNode* FindLineByIndex(const PageNodePool& pool, int32_t index)
{
    if (index < 0)
        return nullptr;
    int32_t count = 0;
    // The count runs on across blocks: if the first block has two lines, index 2 is the first line
    // of the next block that has any.
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next, ++count)
            if (count == index)
                return line;
    return nullptr;
}
