/*
 * Finds the connected pieces of ink in a rectangle of a 1-bit page and turns edited labels back
 * into pixels. LabelLineCells clips the rectangle, has LabelParts number the ink through a
 * callback on InkPage, and narrows the numbers to the buffer's 16-bit labels. Callers can then
 * change labels, for instance with RelabelCell, and finish with RedrawLine or WriteBackRegion,
 * which do the writing to the page. Page rows count up from the bottom while buffer rows count
 * down from the top; pageRow converts between them.
 */
#include "ocr/layout/LineCells.h"

#include <algorithm>

// An early return leaves bits_ null, which is what valid() tests, so a caller must ask valid()
// before it touches a pixel.
InkPage::InkPage(const BitmapPTR& image)
{
    if (image.header == nullptr || image.palette == nullptr || image.bits == nullptr || image.header->bitCount != 1
        || image.header->width <= 0 || image.header->height <= 0)
        return;
    bits_ = image.bits;
    width_ = image.header->width;
    height_ = image.header->height;
    stride_ = dibStride(width_, 1);
    // The darker palette entry is ink.
    const uint8_t* entry0 = image.palette;
    const uint8_t* entry1 = image.palette + 4;
    // The three colour bytes are summed: 0 against 765 makes 0 the ink bit, and two entries of
    // equal sum give 0 as well.
    inkBit_ = entry0[0] + entry0[1] + entry0[2] <= entry1[0] + entry1[1] + entry1[2] ? 0 : 1;
}

bool InkPage::isInk(int32_t x, int32_t row) const
{
    // The leftmost pixel is the top bit of its byte: x = 10 is byte 1, shifted right by 5. Nothing
    // is checked against the page size, so callers clip first.
    const uint8_t byte = bits_[row * stride_ + x / 8];
    const int bit = (byte >> (7 - x % 8)) & 1;
    return bit == inkBit_;
}

void InkPage::setInk(int32_t x, int32_t row, bool ink)
{
    uint8_t& byte = bits_[row * stride_ + x / 8];
    const auto mask = static_cast<uint8_t>(0x80u >> (x % 8));
    // The bit becomes 1 for ink where ink is 1 and for paper where ink is 0, which are the two
    // cases where the flags agree.
    const bool set = ink == (inkBit_ == 1);
    byte = static_cast<uint8_t>(set ? byte | mask : byte & ~mask);
}

namespace {

int32_t findRoot(std::vector<int32_t>& parent, int32_t i)
{
    // Each step links a node to its grandparent, which shortens later lookups. The loop ends
    // because links lead only to smaller indices.
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

struct Run {
    int32_t start;
    int32_t end;
    int32_t set; // provisional part
};

} // namespace

std::vector<LineCell> LabelParts(
    const CellBox& box, const std::function<bool(int32_t x, int32_t y)>& member, std::vector<int32_t>& parts)
{
    const int32_t width = box.width(), height = box.height();
    parts.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<int32_t> parent;
    std::vector<Run> previous, current;
    // Runs by row, joined to the runs of the row above that touch them (8-connected).
    for (int32_t y = 0; y < height; ++y) {
        current.clear();
        for (int32_t x = 0; x < width;) {
            if (!member(box.left + x, box.top + y)) {
                ++x;
                continue;
            }
            Run run {x, x, -1};
            while (run.end + 1 < width && member(box.left + run.end + 1, box.top + y))
                ++run.end;
            // The + 1 on both sides admits diagonal contact: a run 5..7 touches one at 8..9 above
            // it, since 8 <= 8 and 10 >= 5.
            for (const Run& above : previous)
                if (above.start <= run.end + 1 && above.end + 1 >= run.start) {
                    if (run.set < 0) {
                        run.set = findRoot(parent, above.set);
                    } else {
                        const int32_t a = findRoot(parent, run.set), b = findRoot(parent, above.set);
                        // The smaller root always wins, so a root is the first number of its set;
                        // the final numbering relies on this.
                        parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                        run.set = std::min(a, b);
                    }
                }
            if (run.set < 0) {
                run.set = static_cast<int32_t>(parent.size());
                parent.push_back(run.set);
            }
            // Stored one higher than the set, so that 0 keeps meaning a pixel outside every part.
            for (int32_t i = run.start; i <= run.end; ++i)
                parts[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(i)] = run.set + 1;
            x = run.end + 1;
            current.push_back(run);
        }
        std::swap(previous, current);
    }
    // Number the parts in the order of their first run, which is the order of their smallest set.
    std::vector<int32_t> number(parent.size(), 0);
    std::vector<LineCell> cells;
    for (size_t i = 0; i < parent.size(); ++i) {
        const int32_t root = findRoot(parent, static_cast<int32_t>(i));
        if (number[static_cast<size_t>(root)] == 0) {
            // The box starts inside out, so the first pixel added sets all four sides.
            cells.push_back({{INT32_MAX, INT32_MAX, -1, -1}, 0, static_cast<int16_t>(cells.size() + 1)});
            number[static_cast<size_t>(root)] = static_cast<int32_t>(cells.size());
        }
        number[i] = number[static_cast<size_t>(root)];
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t& part = parts[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            if (part == 0)
                continue;
            part = number[static_cast<size_t>(part - 1)];
            LineCell& cell = cells[static_cast<size_t>(part - 1)];
            cell.box.left = std::min(cell.box.left, box.left + x);
            cell.box.right = std::max(cell.box.right, box.left + x);
            cell.box.top = std::min(cell.box.top, box.top + y);
            cell.box.bottom = std::max(cell.box.bottom, box.top + y);
            ++cell.area;
        }
    return cells;
}

bool LabelLineCells(const InkPage& page, int32_t left, int32_t top, int32_t right, int32_t bottom, LabelBuffer& buffer,
    std::vector<LineCell>& cells)
{
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, page.width() - 1);
    top = std::min(top, page.height() - 1);
    if (left > right || bottom > top)
        return false;
    buffer.left = left;
    buffer.top = top;
    buffer.width = right - left + 1;
    buffer.height = top - bottom + 1;
    std::vector<int32_t> parts;
    cells = LabelParts(
        {0, 0, buffer.width - 1, buffer.height - 1},
        [&](int32_t x, int32_t y) { return page.isInk(left + x, top - y); }, parts);
    // The bound is 32767 / 2 = 16383 cells. It leaves the negative 16-bit range free for working
    // labels derived from k and keeps k itself clear of kEraseLabel.
    if (cells.empty() || cells.size() >= static_cast<size_t>(kEraseLabel) / 2)
        return false;
    buffer.labels.assign(parts.size(), 0);
    std::transform(
        parts.begin(), parts.end(), buffer.labels.begin(), [](int32_t part) { return static_cast<int16_t>(part); });
    return true;
}

// Only the label is compared, so other cells whose boxes overlap this one keep theirs.
void RelabelCell(LabelBuffer& buffer, const CellBox& box, int16_t a, int16_t b)
{
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            if (buffer.at(x, y) == a)
                buffer.at(x, y) = b;
}

// Negative labels come out as paper here, so a pass must first turn those it wants to keep into
// positive ones.
void WriteBackRegion(InkPage& page, const LabelBuffer& buffer)
{
    for (int32_t y = 0; y < buffer.height; ++y)
        for (int32_t x = 0; x < buffer.width; ++x) {
            const int16_t label = buffer.at(x, y);
            page.setInk(buffer.left + x, buffer.pageRow(y), label > 0 && label != kEraseLabel);
        }
}

void RedrawLine(InkPage& page, const LabelBuffer& buffer)
{
    for (int32_t y = 0; y < buffer.height; ++y)
        for (int32_t x = 0; x < buffer.width; ++x)
            if (buffer.at(x, y) == kEraseLabel)
                page.setInk(buffer.left + x, buffer.pageRow(y), false);
}
