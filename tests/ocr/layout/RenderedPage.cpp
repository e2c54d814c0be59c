/*
 * Draws test pages into a one-bit bitmap and builds the matching page tree without running any
 * line detection. The addLine family both draws ink and records the line's box, while fillBlack
 * only changes pixels. buildTree walks the recorded boxes and reads the pixels inside them, so ink
 * drawn or erased there before the call changes the characters it finds. Drawing counts rows from
 * the top, whereas the tree's boxes count them from the bottom.
 */
#include "tests/ocr/layout/RenderedPage.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>

RenderedPage::RenderedPage(int32_t width, int32_t height)
    : m_width(width)
    , m_height(height)
{
    AllocDib(m_image, width, height, 1, 11811, 11811);
}

RenderedPage::~RenderedPage()
{
    ReleaseBitmapPtrBlock(&m_image);
}

void RenderedPage::fillBlack(int32_t left, int32_t top, int32_t right, int32_t bottom, bool black)
{
    const int64_t stride = dibStride(m_width, 1);
    for (int32_t row = top; row <= bottom; ++row) {
        // Rows are stored bottom first: on a page 400 high, row 0 is the stored row 399.
        uint8_t* bits = m_image.bits + static_cast<int64_t>(m_height - 1 - row) * stride;
        for (int32_t x = left; x <= right; ++x) {
            const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
            // Black is a cleared bit and white a set one, the leftmost pixel in the highest bit; x
            // = 10 is mask 0x20 of byte 1.
            bits[x / 8] = static_cast<uint8_t>(black ? bits[x / 8] & ~mask : bits[x / 8] | mask);
        }
    }
}

bool RenderedPage::isBlack(int32_t x, int32_t rowFromTop) const
{
    const int64_t stride = dibStride(m_width, 1);
    const uint8_t* bits = m_image.bits + static_cast<int64_t>(m_height - 1 - rowFromTop) * stride;
    const bool set = (bits[x / 8] & (0x80 >> (x % 8))) != 0;
    // The palette says which value is black.
    const bool setIsBlack = m_image.palette[0] > m_image.palette[4];
    // Each palette entry takes four bytes, so bytes 0 and 4 open entries 0 and 1; if entry 0 is
    // the darker, a cleared bit reads as black.
    return set == setIsBlack;
}

RenderedPage::Line RenderedPage::addLine(
    int32_t left, int32_t top, int32_t count, int32_t charWidth, int32_t charHeight, int32_t gap)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = left + i * (charWidth + gap);
        fillBlack(x, top, x + charWidth - 1, top + charHeight - 1);
    }
    // No gap follows the last character: three of width 20 with gap 4 from column 10 end at 10 +
    // 72 - 4 - 1 = 77.
    const Line line {left, top, left + count * (charWidth + gap) - gap - 1, top + charHeight - 1, false};
    m_lines.push_back(line);
    return line;
}

RenderedPage::Line RenderedPage::addVerticalLine(
    int32_t left, int32_t top, int32_t count, int32_t charSize, int32_t gap)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t y = top + i * (charSize + gap);
        fillBlack(left, y, left + charSize - 1, y + charSize - 1);
    }
    const Line line {left, top, left + charSize - 1, top + count * (charSize + gap) - gap - 1, true};
    m_lines.push_back(line);
    return line;
}

void RenderedPage::addParagraph(int32_t left, int32_t top, int32_t lines, int32_t count, int32_t size, int32_t lineGap)
{
    for (int32_t i = 0; i < lines; ++i)
        addLine(left, top + i * (size + lineGap), count, size, size);
}

namespace {

PageBox pageBox(int32_t left, int32_t topRow, int32_t right, int32_t bottomRow, int32_t height)
{
    // With height 400, rows 50 to 79 from the top become 349 and 320, so top exceeds bottom.
    return {static_cast<int16_t>(left), static_cast<int16_t>(height - 1 - topRow), static_cast<int16_t>(right),
        static_cast<int16_t>(height - 1 - bottomRow)};
}

} // namespace

int RenderedPage::buildTree(PageNodePool& pool) const
{
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* lastLine = nullptr;
    for (const Line& known : m_lines) {
        PageNode* line = InsertPageLineNode(pool, block, lastLine, nullptr, PageBox {}, 0);
        lastLine = line;
        PageNode* lastChar = nullptr;
        // Cells are runs of inked columns (rows for vertical lines) inside the known box.
        const int32_t from = known.vertical ? known.top : known.left;
        const int32_t to = known.vertical ? known.bottom : known.right;
        auto inked = [&](int32_t at) {
            if (known.vertical) {
                for (int32_t x = known.left; x <= known.right; ++x)
                    if (isBlack(x, at))
                        return true;
                return false;
            }
            for (int32_t row = known.top; row <= known.bottom; ++row)
                if (isBlack(at, row))
                    return true;
            return false;
        };
        for (int32_t at = from; at <= to;) {
            if (!inked(at)) {
                ++at;
                continue;
            }
            // A run grows until the first column or row without ink, so characters that touch
            // become one cell. The cell spans the line's full extent crosswise, however little ink
            // it holds.
            int32_t end = at;
            while (end + 1 <= to && inked(end + 1))
                ++end;
            PageBox box = known.vertical ? pageBox(known.left, at, known.right, end, m_height)
                                         : pageBox(at, known.top, end, known.bottom, m_height);
            if (known.vertical)
                TransformBox(&box, 3, m_width, m_height);
            lastChar = InsertPageCharNode(pool, line, lastChar, nullptr, box, 0);
            lastChar->setDirection(known.vertical ? 1 : 0);
            at = end + 1;
        }
        PageBox box = pageBox(known.left, known.top, known.right, known.bottom, m_height);
        // The line needs the same turn as its characters, or they would lie outside its box.
        if (known.vertical)
            TransformBox(&box, 3, m_width, m_height);
        line->box = box;
        line->setDirection(known.vertical ? 1 : 0);
        line->setTag(
            static_cast<uint16_t>(known.vertical ? known.right - known.left + 1 : known.bottom - known.top + 1));
    }
    // The block takes the first line's box, not the union of all lines; with no lines it keeps the
    // box it was inserted with.
    if (block->firstChild != nullptr)
        block->box = block->firstChild->box;
    return static_cast<int>(m_lines.size());
}

PagePool::PagePool()
    : storage(kPagePoolCapacity)
{
    // The nodes live in storage, so it must have its full size before the pool is set up on its
    // data.
    InitPageNodePool(storage.data(), pool, kPagePoolCapacity, kPagePoolCapacity, 100);
}
