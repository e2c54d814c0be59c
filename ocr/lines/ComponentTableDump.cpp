/*
 * Writes a component table out as a text listing and a 1-bit picture. DumpComponentTable checks
 * the folder and the name, writes the listing, and goes on to the picture only if that succeeded.
 * Both writers choose their content alike: with rows they show each row and, if asked, its
 * members; without rows they show the bare records, again only if asked. The table is only read,
 * as the outlines are drawn on a copy of its label map.
 */
#include "ocr/lines/ComponentTableDump.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// 300 dots an inch, in dots a metre.
constexpr int32_t kDotsPerMetre = 11811;

bool isPlainFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    // The name is appended to the folder as it stands, so one holding either kind of slash is
    // refused.
    return std::strpbrk(name, "/\\") == nullptr;
}

bool listComponent(std::FILE* file, int index, const CompRect& c)
{
    return std::fprintf(file, "char %2d: (%4d,%4d)->(%4d,%4d)  %3d/%3d\n", index, c.left, c.top, c.right, c.bottom,
               c.width(), c.height())
        > 0;
}

bool writeListing(
    const std::string& path, const ComponentTable& table, std::span<const ComponentRow> rows, bool withCharacters)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    // Failures are gathered rather than returned at once, so the file is closed on every path
    // after it was opened.
    bool written = true;
    if (rows.empty() && withCharacters) {
        int index = 0;
        for (const ComponentRecord& record : table.records)
            written &= listComponent(file, index++, record.box);
    }
    int line = 0;
    for (const ComponentRow& row : rows) {
        const CompRect& r = row.rect;
        written &= std::fprintf(file, "***line %2d: (%4d,%4d)->(%4d,%4d)***  %4d/%4d\n", line++, r.left, r.top, r.right,
                       r.bottom, r.width(), r.height())
            > 0;
        if (withCharacters) {
            // Numbering starts again in each row, so the number is a position in the row and not a
            // record index.
            int index = 0;
            for (const int32_t m : row.members)
                written &= listComponent(file, index++, table.records[static_cast<size_t>(m)].box);
        }
        written &= std::fputc('\n', file) != EOF;
    }
    // Buffered text may reach the disk only here, so a failing close counts as a failed write.
    written &= std::fclose(file) == 0;
    return written;
}

// Marks the outline of the box as ink wherever the map holds no ink.
void drawOutline(std::vector<uint8_t>& labels, int32_t width, const CompRect& box)
{
    const auto mark = [&](int32_t x, int32_t y) {
        uint8_t& label = labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        // Labels above kLabelInk are refused, background and probed; they turn to ink (3 becomes
        // 0), while 0 and 1 stay as they are. The index is not checked, so the box must lie within
        // the map.
        if (label > kLabelInk)
            label = kLabelAccepted;
    };
    // Right and bottom belong to the box, hence the inclusive loops.
    for (int32_t x = box.left; x <= box.right; ++x) {
        mark(x, box.top);
        mark(x, box.bottom);
    }
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        mark(box.left, y);
        mark(box.right, y);
    }
}

bool writePicture(
    const std::string& path, const ComponentTable& table, std::span<const ComponentRow> rows, bool withCharacters)
{
    std::vector<uint8_t> labels = table.labels;
    if (rows.empty() && withCharacters)
        for (const ComponentRecord& record : table.records)
            drawOutline(labels, table.width, record.box);
    for (const ComponentRow& row : rows) {
        drawOutline(labels, table.width, row.rect);
        if (withCharacters)
            for (const int32_t m : row.members)
                drawOutline(labels, table.width, table.records[static_cast<size_t>(m)].box);
    }
    BitmapPTR picture {};
    if (AllocDib(picture, table.width, table.height, 1, kDotsPerMetre, kDotsPerMetre) != 1)
        return false;
    const int64_t stride = dibStride(table.width, 1);
    // A clear bit is ink, so the picture starts all black and the loop below sets the bits of
    // everything else. Pixels labelled refused therefore come out as background unless an outline
    // crosses them.
    std::fill_n(picture.bits, stride * table.height, uint8_t {0});
    for (int32_t y = 0; y < table.height; ++y) {
        uint8_t* bits = picture.bits + (table.height - 1 - y) * stride;
        for (int32_t x = 0; x < table.width; ++x) {
            const uint8_t label
                = labels[static_cast<size_t>(y) * static_cast<size_t>(table.width) + static_cast<size_t>(x)];
            if (label > kLabelInk)
                bits[x / 8] = static_cast<uint8_t>(bits[x / 8] | (0x80 >> (x % 8)));
        }
    }
    // The outcome is kept first so that the bitmap is released whether or not the write succeeded.
    const bool written = WriteBmpFile(path.c_str(), picture) == 0;
    ReleaseBitmapPtrBlock(&picture);
    return written;
}

} // namespace

bool DumpComponentTable(const ComponentTable& table, const char* bmpName, bool withCharacters)
{
    const char* folder = ocrEngineState().values.debugFolder;
    if (folder[0] == '\0' || !isPlainFileName(bmpName))
        return false;
    // No separator is put between folder and name, so the folder setting has to end in one for the
    // files to land inside it.
    const std::string base(folder);
    const std::span<const ComponentRow> rows = table.rows;
    if (!writeListing(base + "info_header.txt", table, rows, withCharacters))
        return false;
    // The drawing indexes the map by width and height, so a map of another size gives false; the
    // listing has been written by then.
    return table.labels.size() == static_cast<size_t>(table.width) * static_cast<size_t>(table.height)
        && writePicture(base + bmpName, table, rows, withCharacters);
}
