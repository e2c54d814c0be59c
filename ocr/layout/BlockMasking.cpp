/*
 * Cuts block images out of a one-bit page and paints unwanted regions white. ExtractBlockImage
 * copies the block's pixels into a new bitmap, then KeepSelectedLines erases the regions of
 * foreign ink and puts back the block's own. The painting routines work on a OneBitPixels view,
 * which points at the caller's pixels and owns nothing, and clip cuts their rectangle to the image
 * before a row is touched. Block records count rows from the top while stored rows start at the
 * bottom, so rectangles are flipped on the way.
 */
#include "ocr/layout/BlockMasking.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/ZeroAlloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

struct Span {
    int32_t left, right, first, last; // inclusive, rows in storage order
};

// An empty result stands for a view without pixels as well as a rectangle wholly outside, so
// callers simply return. In an image 32 wide, columns -5 to 40 become 0 to 31.
std::optional<Span> clip(const OneBitPixels& pixels, int32_t left, int32_t first, int32_t right, int32_t last)
{
    if (pixels.rows == nullptr)
        return std::nullopt;
    // Limiting by stride * 8 as well keeps a width larger than a row can hold from carrying writes
    // into the next row.
    const int32_t columns = std::min(pixels.width, pixels.stride * 8);
    const Span span {
        std::max(left, 0), std::min(right, columns - 1), std::max(first, 0), std::min(last, pixels.height - 1)};
    if (span.left > span.right || span.first > span.last)
        return std::nullopt;
    return span;
}

std::optional<Span> clip(const OneBitPixels& pixels, MaskRect rect)
{
    return clip(pixels, rect.left, rect.firstRow, rect.right, rect.lastRow);
}

uint8_t* rowAt(const OneBitPixels& pixels, int32_t row)
{
    return pixels.rows + static_cast<int64_t>(row) * pixels.stride;
}

// Whitens columns left to right of one row; a byte whose mark is set (marks indexed from the
// span's first byte) is left alone, except in a span within one byte.
void whitenRow(uint8_t* row, int32_t left, int32_t right, const uint8_t* marks)
{
    // Columns 3 to 20 touch bytes 0 to 2: the first is ORed with 0x1F, the middle becomes 0xFF and
    // the last is ORed with 0xF8.
    const int32_t first = left / 8, last = right / 8;
    // Both masks must be combined here, or pixels beside the span would turn white: columns 10 to
    // 13 give 0x3F and 0xFC, together 0x3C.
    if (first == last) {
        row[first] |= static_cast<uint8_t>(FirstByteMask(left) & LastByteMask(right));
        return;
    }
    auto marked = [&](int32_t byte) { return marks != nullptr && marks[byte - first] != 0; };
    if (!marked(first))
        row[first] |= FirstByteMask(left);
    for (int32_t byte = first + 1; byte < last; ++byte)
        if (!marked(byte))
            row[byte] = 0xFF;
    if (!marked(last))
        row[last] |= LastByteMask(right);
}

} // namespace

// A null rows pointer makes clip return nothing, which turns later painting into a no-op.
OneBitPixels OneBitPixelsOf(const BitmapPTR& image)
{
    if (image.header == nullptr || image.bits == nullptr)
        return {nullptr, 0, 0, 0};
    return {image.bits, static_cast<int32_t>(dibStride(image.header->width, 1)), image.header->width,
        std::abs(image.header->height)};
}

void FillRectWhite1bpp(OneBitPixels pixels, MaskRect rect)
{
    const auto span = clip(pixels, rect);
    if (!span)
        return;
    for (int32_t row = span->first; row <= span->last; ++row)
        whitenRow(rowAt(pixels, row), span->left, span->right, nullptr);
}

void CopyRectBytes(OneBitPixels destination, const uint8_t* source, MaskRect rect)
{
    const auto span = clip(destination, rect);
    if (!span || source == nullptr)
        return;
    // Bytes are copied whole, so columns 10 to 13 bring back 8 to 15.
    const int32_t first = span->left / 8, bytes = span->right / 8 - first + 1;
    for (int32_t row = span->first; row <= span->last; ++row) {
        const int64_t offset = static_cast<int64_t>(row) * destination.stride + first;
        std::memcpy(destination.rows + offset, source + offset, static_cast<size_t>(bytes));
    }
}

namespace {

bool hasOverlaps(const DaBlock& block, const DaOverlap* overlaps)
{
    return overlaps != nullptr && block.firstOverlap >= 0 && block.endOverlap > block.firstOverlap;
}

// The subtraction swaps the ends, so the overlap's bottom gives the first stored row. With lastRow
// 49 and no doubling, rows 4 to 9 from the top become stored rows 40 to 45.
MaskRect overlapRect(const DaOverlap& overlap, int32_t lastRow, bool doubled)
{
    const int32_t scale = doubled ? 2 : 1;
    return {static_cast<int16_t>(scale * overlap.left), static_cast<int16_t>(lastRow - scale * overlap.bottom),
        static_cast<int16_t>(scale * overlap.right), static_cast<int16_t>(lastRow - scale * overlap.top)};
}

} // namespace

int KeepSelectedLines(BitmapPTR blockImage, bool doubled, const DaBlock& block, const DaOverlap* overlaps)
{
    if (blockImage.header == nullptr || blockImage.header->bitCount != 1)
        return -12;
    if (!hasOverlaps(block, overlaps))
        return 0;
    const OneBitPixels pixels = OneBitPixelsOf(blockImage);
    const size_t bytes = static_cast<size_t>(pixels.stride) * static_cast<size_t>(pixels.height);
    // A copy is made just when some region is the block's own ink. It is taken before any erasing,
    // so a failed allocation leaves the image as it was.
    bool restores = false;
    for (int32_t i = block.firstOverlap; i < block.endOverlap; ++i)
        restores = restores || overlaps[i].kind == DaOverlapKind::OwnInk;
    std::unique_ptr<uint8_t, decltype(&std::free)> copy(nullptr, &std::free);
    if (restores) {
        copy.reset(static_cast<uint8_t*>(std::malloc(bytes)));
        if (copy == nullptr)
            return -2;
        std::memcpy(copy.get(), pixels.rows, bytes);
    }
    const int32_t lastRow = (doubled ? 2 : 1) * (block.bottom - block.top);
    // All erasing comes before the restoring; done in table order, a later erased region could
    // wipe out ink just put back.
    for (int32_t i = block.firstOverlap; i < block.endOverlap; ++i)
        if (overlaps[i].kind != DaOverlapKind::OwnInk)
            FillRectWhite1bpp(pixels, overlapRect(overlaps[i], lastRow, doubled));
    for (int32_t i = block.firstOverlap; i < block.endOverlap && restores; ++i)
        if (overlaps[i].kind == DaOverlapKind::OwnInk)
            CopyRectBytes(pixels, copy.get(), overlapRect(overlaps[i], lastRow, doubled));
    return 0;
}

// Changes the record and the overlap table in place, so a second call halves them again. Division
// drops the remainder: 101 becomes 50.
void HalveLineTableCoords(bool doubled, DaBlock* block, DaOverlap* overlaps)
{
    if (!doubled)
        return;
    auto halve = [](int16_t& value) { value = static_cast<int16_t>(value / 2); };
    halve(block->left);
    halve(block->top);
    halve(block->right);
    halve(block->bottom);
    halve(block->meanCharSize);
    if (!hasOverlaps(*block, overlaps))
        return;
    for (int32_t i = block->firstOverlap; i < block->endOverlap; ++i) {
        halve(overlaps[i].left);
        halve(overlaps[i].top);
        halve(overlaps[i].right);
        halve(overlaps[i].bottom);
    }
}

namespace {

// Marks, per row of the span, the bytes a component covers; whitens the span except the marks.
class ByteMarks {
public:
    // The span must come from clip, so that it is not empty and lies inside the image. Columns 3
    // to 20 and rows 5 to 9 need 3 bytes in each of 5 rows, 15 marks.
    explicit ByteMarks(const Span& span)
        : m_span(span)
        , m_firstByte(span.left / 8)
        , m_bytesPerRow(span.right / 8 - span.left / 8 + 1)
        , m_marks(static_cast<size_t>(m_bytesPerRow) * static_cast<size_t>(span.last - span.first + 1), 0)
    {
    }

    // Boxes may reach past the span; the part inside is marked. Marks are per byte, so a component
    // on columns 10 to 12 also shields 8, 9 and 13 to 15.
    void mark(int32_t left, int32_t first, int32_t right, int32_t last)
    {
        const int32_t from = std::max(left / 8, m_firstByte), to = std::min(right / 8, m_firstByte + m_bytesPerRow - 1);
        for (int32_t row = std::max(first, m_span.first); row <= std::min(last, m_span.last); ++row)
            for (int32_t byte = from; byte <= to; ++byte)
                m_marks[index(row, byte)] = 1;
    }

    void whiten(const OneBitPixels& pixels) const
    {
        for (int32_t row = m_span.first; row <= m_span.last; ++row)
            whitenRow(rowAt(pixels, row), m_span.left, m_span.right, &m_marks[index(row, m_firstByte)]);
    }

private:
    size_t index(int32_t row, int32_t byte) const
    {
        return static_cast<size_t>(row - m_span.first) * static_cast<size_t>(m_bytesPerRow)
            + static_cast<size_t>(byte - m_firstByte);
    }

    // Members initialise in declaration order, and m_marks is sized from m_bytesPerRow, so it must
    // stay after it.
    Span m_span;
    int32_t m_firstByte;
    int32_t m_bytesPerRow;
    std::vector<uint8_t> m_marks;
};

} // namespace

// Components are tested against the rectangle as given, not the clipped span. One that sticks out
// over an edge gets no mark, so its part inside is whitened like the rest.
void WhiteOutRectExceptComponents(OneBitPixels pixels, MaskRect rect, const MaskComponent* components)
{
    const auto span = clip(pixels, rect);
    if (!span)
        return;
    ByteMarks marks(*span);
    for (const MaskComponent* c = components; c != nullptr; c = c->next)
        if (c->left >= rect.left && c->right <= rect.right && c->firstRow >= rect.firstRow
            && c->lastRow <= rect.lastRow)
            marks.mark(c->left, c->firstRow, c->right, c->lastRow);
    marks.whiten(pixels);
}

// The filter and the offset box are in scaled coordinates, because component edges are multiplied
// before they are compared: with doubling, row 15 is tested as 30.
void WhiteOutRectExceptComponentsScaled(
    OneBitPixels pixels, MaskRect filter, const MaskComponent* components, MaskRect area, MaskRect offset, bool doubled)
{
    const auto span = clip(pixels, area);
    if (!span)
        return;
    ByteMarks marks(*span);
    const int32_t scale = doubled ? 2 : 1;
    // The offset box holds left, top, right, bottom with rows counted from the top.
    const int32_t boxLeft = offset.left, boxTop = offset.firstRow, boxRight = offset.right, boxBottom = offset.lastRow;
    const int32_t u = boxBottom - boxTop;
    for (const MaskComponent* c = components; c != nullptr; c = c->next) {
        const int32_t left = scale * c->left, first = scale * c->firstRow;
        const int32_t right = scale * c->right, last = scale * c->lastRow;
        if (left < filter.left || right > filter.right || first < filter.firstRow || last > filter.lastRow)
            continue;
        const int32_t x0 = std::clamp(left - boxLeft, 0, boxRight - boxLeft);
        const int32_t x1 = std::clamp(right - boxLeft, 0, boxRight - boxLeft);
        // Flips rows within the offset box. For a box from row 10 to 59, u is 49 and component
        // rows 15 and 20 become 44 and 39; the order reverses, hence the min and max below.
        const int32_t r0 = u - std::clamp(first - boxTop, 0, std::max(u, 0));
        const int32_t r1 = u - std::clamp(last - boxTop, 0, std::max(u, 0));
        marks.mark(x0, std::min(r0, r1) + area.firstRow, x1, std::max(r0, r1) + area.firstRow);
    }
    marks.whiten(pixels);
}

// runLengths needs an entry for each row of the rectangle, even rows outside the image, because it
// is read before clipping. A negative length skips the row, 0 still whitens the left pixel, and 5
// from column 10 whitens 10 to 15 unless rect.right ends it sooner.
void FillRowRunsWhite(OneBitPixels pixels, MaskRect rect, const int16_t* runLengths)
{
    if (runLengths == nullptr)
        return;
    for (int32_t row = rect.firstRow; row <= rect.lastRow; ++row) {
        const int32_t length = runLengths[row - rect.firstRow];
        if (length < 0)
            continue;
        const int32_t right = std::min<int32_t>(rect.left + length, rect.right);
        if (const auto span = clip(pixels, rect.left, row, right, row))
            whitenRow(rowAt(pixels, row), span->left, span->right, nullptr);
    }
}

// Goes bit by bit because box.left need not fall on a byte boundary: with left 10, page column 13
// (byte 1, 0x04) lands in block column 3 (byte 0, 0x10). Black pixels are not written, so they
// come out right just when the target starts as zeros.
void CopyRegionBits(const BitmapPTR& page, BitmapPTR& block, MaskRect box)
{
    const OneBitPixels source = OneBitPixelsOf(page);
    const OneBitPixels target = OneBitPixelsOf(block);
    const auto span = clip(source, box);
    if (!span || target.rows == nullptr)
        return;
    for (int32_t row = span->first; row <= span->last; ++row) {
        const int32_t targetRow = row - box.firstRow;
        if (targetRow < 0 || targetRow >= target.height)
            continue;
        const uint8_t* from = rowAt(source, row);
        uint8_t* to = rowAt(target, targetRow);
        for (int32_t x = span->left; x <= span->right; ++x) {
            const int32_t tx = x - box.left;
            if (tx >= target.width || (from[x / 8] & (0x80 >> (x % 8))) == 0)
                continue;
            to[tx / 8] = static_cast<uint8_t>(to[tx / 8] | (0x80 >> (tx % 8)));
        }
    }
}

int ExtractBlockImage(const BitmapPTR& page, BitmapPTR** result, const DaBlock& block, const DaOverlap* overlaps)
{
    if (page.header == nullptr || page.header->bitCount != 1)
        return -12;
    const int32_t pageHeight = std::abs(page.header->height);
    const int32_t w = block.right - block.left + 1, h = block.bottom - block.top + 1;
    if (w <= 0 || h <= 0 || block.left < 0 || block.top < 0 || block.right >= page.header->width
        || block.bottom >= pageHeight)
        return -1;
    auto* record = new (std::nothrow) BitmapPTR {};
    if (record == nullptr)
        return -2;
    const int32_t stride = static_cast<int32_t>(dibStride(w, 1));
    const int32_t paletteBytes = 8;
    // Header, palette and pixels share one zeroed allocation, and CopyRegionBits depends on the
    // zeros. A block 50 wide has rows of 8 bytes, 50 bits padded to 64.
    auto* bytes = static_cast<uint8_t*>(ZeroAlloc(0, kBitmapInfoHeaderSize + paletteBytes + h * stride));
    if (bytes == nullptr) {
        delete record;
        return -2;
    }
    std::memcpy(bytes, page.header, kBitmapInfoHeaderSize);
    std::memcpy(bytes + kBitmapInfoHeaderSize, page.palette, paletteBytes);
    record->header = reinterpret_cast<BitmapInfoHeader*>(bytes);
    record->palette = bytes + kBitmapInfoHeaderSize;
    record->bits = record->palette + paletteBytes;
    record->header->width = w;
    record->header->height = h;
    record->header->sizeImage = static_cast<uint32_t>(h * stride);
    // On a page 100 high, a block from row 10 to 29 lies in stored rows 70 to 89, and row 70
    // becomes row 0 of the new image.
    CopyRegionBits(page, *record,
        {block.left, static_cast<int16_t>(pageHeight - 1 - block.bottom), block.right,
            static_cast<int16_t>(pageHeight - 1 - block.top)});
    *result = record;
    return KeepSelectedLines(*record, false, block, overlaps) == -2 ? -2 : 0;
}

void ExtractBlockImages(const BitmapPTR& page, const DaResult& result)
{
    for (int32_t i = 0; i < result.blockCount && result.blocks != nullptr; ++i) {
        BitmapPTR* image = nullptr;
        if (ExtractBlockImage(page, &image, result.blocks[i], result.overlaps) == 0)
            FreeBitmapPtrRecord(image);
    }
}

// A null record, or one whose bits pointer is null, is left alone.
void FreeBitmapPtrBlock(BitmapPTR* bitmap)
{
    if (bitmap != nullptr && bitmap->bits != nullptr)
        ReleaseBitmapPtrBlock(bitmap);
}
