#pragma once

// Small pictures and node lines for the tests of the alphabetic line machinery: 1-bit line images
// drawn from text art ('#' black, top row first) and a work area holding one text line of given
// cells.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/BitmapPTR.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A 1-bit image in the engine's form that frees itself.
struct LineImage {
    BitmapPTR bitmap;

    LineImage(int32_t width, int32_t height)
    {
        allocateBitmapPTR(bitmap, width, height, 1, 0, 0, kEnginePaletteRule);
        std::memset(bitmap.bits, 0xFF, static_cast<size_t>(dibStride(width, 1) * height));
    }
    LineImage(const LineImage&) = delete;
    LineImage& operator=(const LineImage&) = delete;
    ~LineImage() { releaseBitmapBlock(bitmap); }

    // Rows of text, the top row first; '#' black.
    static std::unique_ptr<LineImage> fromArt(std::initializer_list<const char*> rows)
    {
        const auto height = static_cast<int32_t>(rows.size());
        const auto width = static_cast<int32_t>(std::strlen(*rows.begin()));
        auto image = std::make_unique<LineImage>(width, height);
        int32_t y = height - 1;
        for (const char* row : rows) {
            for (int32_t x = 0; x < width; ++x) {
                if (row[x] == '#')
                    image->setBlack(x, y);
            }
            --y;
        }
        return image;
    }

    // A cell of bytes (0 black), its rows in the image's order.
    static std::unique_ptr<LineImage> fromCell(int32_t width, int32_t height, const uint8_t* pixels)
    {
        auto image = std::make_unique<LineImage>(width, height);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] == 0)
                    image->setBlack(x, y);
            }
        }
        return image;
    }

    int32_t width() const { return bitmap.header->width; }
    int32_t height() const { return bitmap.header->height; }
    uint8_t* row(int32_t y) const { return bitmap.bits + static_cast<size_t>(dibStride(width(), 1) * y); }
    // y counts up from the bottom row.
    void setBlack(int32_t x, int32_t y) { row(y)[x / 8] = static_cast<uint8_t>(row(y)[x / 8] & ~(0x80 >> (x % 8))); }
    bool isBlack(int32_t x, int32_t y) const { return (row(y)[x / 8] & (0x80 >> (x % 8))) == 0; }
};

// A work area with one line group and one text line, children appended at the end.
struct LineFixture {
    LineWorkArea area;
    LineNode* group = nullptr;
    LineNode* line = nullptr;

    LineFixture()
    {
        InitLineWorkArea(area, 100, 50);
        group = InsertLineGroupNode(area, nullptr, nullptr, LineBox {}, 0);
        line = InsertTextLineNode(area, group, nullptr, nullptr, LineBox {}, 0);
    }
    ~LineFixture() { ReleaseLineWorkArea(area); }
    LineFixture(const LineFixture&) = delete;
    LineFixture& operator=(const LineFixture&) = delete;

    LineNode* last() const
    {
        LineNode* n = line->firstChild;
        while (n != nullptr && n->next != nullptr)
            n = n->next;
        return n;
    }

    LineNode* add(int left, int top, int right, int bottom)
    {
        return InsertComponentNode(area, line, last(), nullptr,
            LineBox {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                static_cast<int16_t>(bottom)},
            0);
    }

    // A cell whose bitmap is the text art ('#' ink, top row first), from the given column on.
    LineNode* addArtCell(int left, std::initializer_list<const char*> rows)
    {
        return addArtCell(left, std::vector<const char*>(rows));
    }
    LineNode* addArtCell(int left, const std::vector<const char*>& rows)
    {
        const auto h = static_cast<int32_t>(rows.size());
        const auto w = static_cast<int32_t>(std::strlen(rows.front()));
        LineNode* n = add(left, h - 1, left + w - 1, 0);
        n->cellBitmap = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
        int32_t y = h - 1;
        for (const char* row : rows) {
            for (int32_t x = 0; x < w; ++x)
                n->cellBitmap[y * w + x] = row[x] == '#' ? 0 : 255;
            --y;
        }
        return n;
    }

    // A cell with one candidate class (or a space node) of the given box.
    LineNode* addCell(uint16_t cls, int left, int right, int height = 10, bool space = false)
    {
        LineNode* n = add(left, height - 1, right, 0);
        n->spaceFlag = space ? 1 : 0;
        n->result.count = 1;
        n->result.candidates[0] = space ? 32 : cls;
        n->result.distances[0] = space ? 1 : 100;
        return n;
    }

    std::vector<int> lefts() const
    {
        std::vector<int> out;
        for (const LineNode* n = line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->box.left);
        return out;
    }

    int childCount() const
    {
        int n = 0;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            ++n;
        return n;
    }
};

// Extracts the image's components into a new work area and label map, then sorts the text line's
// components by left with its box reset so that the sort gathers it anew. The line; none when a
// step fails or the image holds no ink.
inline LineNode* ExtractSortedLine(LineWorkArea& area, LabelMap& labels, const LineImage& image)
{
    if (!InitLineWorkArea(area, 100, 50) || !labels.allocate(image.width(), image.height())
        || !ExtractLineComponents(area, labels, image.bitmap))
        return nullptr;
    LineNode* line = FirstTextLine(area);
    if (line == nullptr)
        return nullptr;
    line->box.left = 32767;
    line->box.bottom = 32767;
    SortComponentsByLeft(area, line);
    return line;
}
