/*
 * Checks a page's header, unpacks its pixels into a byte per pixel, and adds and merges component
 * records. CheckLinePageHeader has to pass before BuildLabelMap, which reads the header and the
 * pixels without checks of its own. Merging works inside the list without resizing it, so the
 * indices of other records do not shift.
 */
#include "ocr/lines/ComponentTable.h"

#include <new>

namespace {

// The largest int16_t, the type in which the records keep their centre and band.
constexpr int32_t kLargestSide = 32767;

} // namespace

ComponentRecord* AddComponentRecord(ComponentTable& table)
{
    try {
        table.records.push_back({{0, 0, 0, 0}, kRecordTaken, -1, -1, 0});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The pointer holds only until the list grows again, when the vector may move its records.
    return &table.records.back();
}

int32_t MergeComponentRecords(ComponentTable& table, int32_t a, int32_t b)
{
    ComponentRecord& kept = table.records[static_cast<size_t>(a)];
    ComponentRecord& dropped = table.records[static_cast<size_t>(b)];
    CompRect box {};
    UnionCompRect(kept.box, dropped.box, &box);
    kept.box = box;
    kept.centreX = box.centreColumn();
    kept.bandTop = box.top;
    kept.bandBottom = box.bottom;
    // The union cannot start after b's box, so this fails only when both share top and left. With
    // a at top 10, left 40 and b at top 10, left 30, the union starts at (10, 30) and goes to b's
    // place.
    if (box.top < dropped.box.top || (box.top == dropped.box.top && box.left < dropped.box.left)) {
        dropped.direction = kRecordDropped;
        return a;
    }
    // The merged record takes b's place, so the list stays in (top, left) order.
    dropped = kept;
    kept.direction = kRecordDropped;
    return b;
}

int CheckLinePageHeader(const BitmapPTR& image)
{
    const BitmapInfoHeader* header = image.header;
    if (header == nullptr || image.palette == nullptr || image.bits == nullptr)
        return -1;
    if (header->bitCount != 1)
        return -12;
    if (header->size != kBitmapInfoHeaderSize || header->width < 1 || header->width > kLargestSide || header->height < 1
        || header->height > kLargestSide)
        return -1;
    // An image size of 0 is accepted as not stated; any other value must cover all rows with their
    // padding.
    const int64_t pixels = dibStride(header->width, 1) * header->height;
    if (header->sizeImage != 0 && static_cast<int64_t>(header->sizeImage) < pixels)
        return -1;
    return 0;
}

bool BuildLabelMap(ComponentTable& table, const BitmapPTR& image)
{
    const int32_t width = image.header->width, height = image.header->height;
    table.width = width;
    table.height = height;
    try {
        table.labels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kLabelBackground);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t stride = dibStride(width, 1);
    for (int32_t y = 0; y < height; ++y) {
        // The bitmap stores its bottom row first, while row 0 of the map is the top row.
        const uint8_t* bits = image.bits + (height - 1 - y) * stride;
        uint8_t* row = table.labels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; x += 8) {
            const uint8_t byte = bits[x / 8];
            // Eight set bits are background, which the map already holds.
            if (byte == 0xFF)
                continue;
            // The width test keeps padding bits out: on a page 10 pixels wide the second byte
            // gives two pixels.
            for (int32_t bit = 0; bit < 8 && x + bit < width; ++bit)
                if ((byte & (0x80 >> bit)) == 0)
                    row[x + bit] = kLabelInk;
        }
    }
    return true;
}
