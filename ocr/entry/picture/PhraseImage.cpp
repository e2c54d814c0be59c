/*
 * Cuts a phrase that was read out of the work image and keeps the phrase list in step with it. The
 * chosen phrase is cut, the boxes are moved into the cut-out, and a vertical phrase is turned;
 * with character boxes it then goes through a layout step that measures its cells, pastes them
 * into a new row and replaces both picture and list. List boxes count rows from the top, bitmaps
 * and crop boxes from the bottom, so rows are flipped between them. Record positions stay usable
 * because only box units change before the final rewrite.
 */
#include "ocr/entry/picture/PhraseImage.h"

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/image/BinaryCrop.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"

#include <algorithm>
#include <vector>

namespace {

// Rows are stored bottom first and a 0 bit is black. At height 10 the top row is stored row 9, and
// x = 10 is mask 0x20 of byte 1.
bool blackAt(const BitmapPTR& image, int32_t x, int32_t yFromTop)
{
    const int32_t row = image.header->height - 1 - yFromTop;
    const uint8_t* bits = image.bits + static_cast<int64_t>(row) * dibStride(image.header->width, 1);
    return (bits[x / 8] & (0x80 >> (x % 8))) == 0;
}

void setPixel(BitmapPTR& image, int32_t x, int32_t yFromTop, bool black)
{
    const int32_t row = image.header->height - 1 - yFromTop;
    uint8_t* bits = image.bits + static_cast<int64_t>(row) * dibStride(image.header->width, 1);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    bits[x / 8] = static_cast<uint8_t>(black ? (bits[x / 8] & ~bit) : (bits[x / 8] | bit));
}

// A box of four list units, rows from the top.
struct UnitBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

UnitBox boxAt(std::span<const uint16_t> list, size_t at)
{
    return {list[at], list[at + 1], list[at + 2], list[at + 3]};
}

void putBox(std::span<uint16_t> list, size_t at, const UnitBox& box)
{
    list[at] = static_cast<uint16_t>(box.left);
    list[at + 1] = static_cast<uint16_t>(box.top);
    list[at + 2] = static_cast<uint16_t>(box.right);
    list[at + 3] = static_cast<uint16_t>(box.bottom);
}

// Rewrites the list from the records with their texts and the given boxes, without character boxes.
void rewriteList(
    std::span<uint16_t> list, const std::vector<PhraseRecordView>& records, const std::vector<UnitBox>& boxes)
{
    // Built apart from the list because the texts are copied out of the same units the result
    // overwrites.
    std::vector<uint16_t> rewritten;
    for (size_t i = 0; i < records.size(); ++i) {
        const PhraseRecordView& r = records[i];
        const UnitBox& b = boxes[i];
        rewritten.insert(rewritten.end(),
            {static_cast<uint16_t>(b.left), static_cast<uint16_t>(b.top), static_cast<uint16_t>(b.right),
                static_cast<uint16_t>(b.bottom)});
        rewritten.insert(rewritten.end(), list.begin() + static_cast<std::ptrdiff_t>(r.start + 4),
            list.begin() + static_cast<std::ptrdiff_t>(r.start + 4 + r.textLength));
        rewritten.push_back(0);
        rewritten.push_back(kPhraseRecordEnd);
    }
    rewritten.push_back(kPhraseListEnd);
    // Dropping the character boxes makes room for the end mark: a record of three characters
    // shrinks from 21 units to 9.
    std::copy_n(rewritten.begin(), std::min(rewritten.size(), list.size()), list.begin());
}

int32_t meanOf(const std::vector<int32_t>& values)
{
    if (values.empty())
        return 0;
    int64_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

// The mean again over the values strictly between half and twice the first mean.
int32_t refinedMean(const std::vector<int32_t>& values)
{
    const int32_t first = meanOf(values);
    std::vector<int32_t> kept;
    for (int32_t v : values)
        if (2 * v > first && v < 2 * first)
            kept.push_back(v);
    // For 10, 10, 12 and 40 the first mean is 18, 40 is dropped and the answer is 10. All zeros
    // keep nothing, so the first mean stands.
    return kept.empty() ? first : meanOf(kept);
}

// The gap of a cell without a neighbour on that side; far below zero, it fails the tests for spare
// room there.
constexpr int32_t kNone = -9999;

} // namespace

int PasteBinaryImage(BitmapPTR& target, const BitmapPTR& source, int32_t x, int32_t y)
{
    const int32_t width = target.header->width, height = target.header->height;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return OcrFailure;
    // Only the right and bottom overhang is cut: ten source rows pasted at y = 15 into a height of
    // 20 copy five.
    const int32_t rows = std::min(source.header->height, height - y);
    const int32_t columns = std::min(source.header->width, width - x);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            setPixel(target, x + c, y + r, blackAt(source, c, r));
    return 1;
}

int MakePhraseBinaryImage(OcrModeMask mask, int orientation, std::span<uint16_t> list, BitmapPTR& out,
    bool characterBoxes, const BitmapPTR& work, int32_t factor)
{
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, characterBoxes);
    if (records.empty() || work.header == nullptr)
        return OcrFailure;
    const bool vertical = orientation == 32;
    auto extent = [&](const PhraseRecordView& r) {
        const UnitBox b = boxAt(list, r.start);
        return vertical ? b.bottom - b.top + 1 : b.right - b.left + 1;
    };
    const PhraseRecordView& chosen
        = records.size() > 1 && extent(records[1]) > extent(records[0]) ? records[1] : records[0];
    const UnitBox phrase = boxAt(list, chosen.start);
    const int32_t workHeight = work.header->height;
    // Rows are flipped, and the far edges take in all factor pixels. At factor 2 and work height
    // 100, list rows 10 to 19 become 79 down to 60.
    const PageBox crop {static_cast<int16_t>(phrase.left * factor),
        static_cast<int16_t>(workHeight - 1 - phrase.top * factor),
        static_cast<int16_t>(phrase.right * factor + factor - 1),
        static_cast<int16_t>(workHeight - 1 - (phrase.bottom * factor + factor - 1))};
    BitmapPTR cut {};
    if (CopyDibRegion(work, cut, crop, true) != 1)
        return OcrFailure;
    // Released only after the cut succeeded, so a failed cut leaves the caller's picture; out then
    // owns the new block.
    ReleaseBitmapPtrBlock(&out);
    out = cut;
    // The boxes into the phrase image's pixels.
    auto toImage = [&](size_t at) {
        const UnitBox b = boxAt(list, at);
        putBox(list, at,
            {b.left * factor - crop.left, b.top * factor - phrase.top * factor, b.right * factor - crop.left,
                b.bottom * factor - phrase.top * factor});
    };
    for (const PhraseRecordView& r : records) {
        toImage(r.start);
        if (characterBoxes)
            for (size_t k = 0; k < r.textLength; ++k)
                toImage(r.boxes + 4 * k);
    }
    if (vertical) {
        if (RotateBitmapPtrInPlace(out, 270) != 1)
            return OcrFailure;
        // Read after the turn, so this is the width before it. With h = 30 the box 4, 10, 9, 25
        // becomes 10, 20, 25, 25: the old right edge gives the new top.
        const int32_t h = out.header->height;
        auto turn = [&](size_t at) {
            const UnitBox b = boxAt(list, at);
            putBox(list, at, {b.top, h - 1 - b.right, b.bottom, h - 1 - b.left});
        };
        for (const PhraseRecordView& r : records) {
            turn(r.start);
            if (characterBoxes)
                for (size_t k = 0; k < r.textLength; ++k)
                    turn(r.boxes + 4 * k);
        }
    }
    if (!characterBoxes)
        return 1;
    if (vertical) {
        RelayoutPhraseImage(out, mask, list);
        return 1;
    }
    std::vector<UnitBox> boxes;
    for (const PhraseRecordView& r : records)
        boxes.push_back(boxAt(list, r.start));
    rewriteList(list, records, boxes);
    return 1;
}

int RelayoutPhraseImage(BitmapPTR& image, OcrModeMask mask, std::span<uint16_t> list)
{
    (void)mask;
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, true);
    if (records.empty() || image.header == nullptr)
        return 0;
    const PhraseRecordView* longest = &records.front();
    for (const PhraseRecordView& r : records)
        if (r.textLength > longest->textLength)
            longest = &r;
    const size_t n = longest->textLength;
    if (n == 0)
        return 0;
    std::vector<UnitBox> cells(n);
    for (size_t k = 0; k < n; ++k)
        cells[k] = boxAt(list, longest->boxes + 4 * k);
    auto w = [&](const UnitBox& b) { return b.right - b.left + 1; };
    auto h = [&](const UnitBox& b) { return b.bottom - b.top + 1; };

    // Measure the even width, height and gap.
    std::vector<int32_t> widths, heights, gaps, allGaps;
    // Cells more than twice as high as wide are left out of the widths, and those more than twice
    // as wide as high out of the heights, so thin strokes do not drag the even size down. A cell 4
    // wide and 20 high counts for the heights only.
    for (size_t k = 0; k < n; ++k) {
        const UnitBox& c = cells[k];
        if (h(c) <= 2 * w(c))
            widths.push_back(w(c) - 1);
        if (w(c) <= 2 * h(c))
            heights.push_back(h(c) - 1);
        if (k + 1 < n) {
            const int32_t gap = std::max(cells[k + 1].left - c.right, 0);
            allGaps.push_back(gap);
            const UnitBox& next = cells[k + 1];
            if (w(c) <= 2 * h(c) && w(next) - 1 < 2 * (h(next) - 1) + 2)
                gaps.push_back(gap);
        }
    }
    int32_t L = refinedMean(widths) + 1;
    int32_t E = refinedMean(heights) + 1;
    const int32_t G = gaps.empty() ? (allGaps.empty() ? 0 : meanOf(allGaps)) : refinedMean(gaps);
    if (n == 1) {
        // A lone extreme cell was left out of one measure, which is then 1; its longer side fills
        // in, so 4 by 20 gets an even size of 20 by 20.
        if (h(cells[0]) > 2 * w(cells[0]))
            L = h(cells[0]);
        else if (2 * h(cells[0]) < w(cells[0]))
            E = w(cells[0]);
    }
    L = std::max(L, 1);
    E = std::max(E, 1);

    // Adjust each cell to the even size where it is much smaller.
    std::vector<UnitBox> adjusted = cells;
    auto narrow = [&](size_t k) { return w(cells[k]) * 2 < h(cells[k]); };
    for (size_t k = 0; k < n; ++k) {
        const UnitBox& c = cells[k];
        UnitBox& a = adjusted[k];
        const int32_t cw = w(c), ch = h(c);
        const bool first = k == 0, last = k + 1 == n;
        const int32_t before = first ? kNone : c.left - cells[k - 1].right;
        const int32_t after = last ? kNone : cells[k + 1].left - c.right;
        const bool narrowNeighbour = (!first && narrow(k - 1)) || (!last && narrow(k + 1));
        // Under 65% of the even width: at L = 40 a width of 25 is adjusted and 26 is not.
        if (cw * 100 < 65 * L) {
            const bool tall = ch - 1 >= 2 * cw;
            // Only tall cells are centred: one that stands alone, has a narrow neighbour, or whose
            // width plus the gap beyond G on one side stays under 80% of L. With L = 40, G = 4,
            // width 8 and a gap of 10 that sum is 14, below 32.
            const bool centred = (!last && tall && L * 8 > ((cw - G) + after) * 10) || (tall && narrowNeighbour)
                || (n == 1 && tall)
                || (!(first || !tall) && !(n > 1 && !narrowNeighbour && L * 8 <= ((cw - G) + before) * 10));
            if (centred) {
                const int32_t extra = L - cw;
                a.left = c.left - extra / 2;
                a.right = a.left + L - 1;
            } else if (((last || after * 2 < before) && L * 3 < (before - G) * 10)
                || (first && !last && cw * 10 < L * 5 && (after - G) * 10 < L)) {
                // The right edge stays: the spare room is before the cell, or a first cell under
                // half of L sits close to the next. With L = 40, columns 30 to 39 become 0 to 39.
                a.left = c.right + 1 - L;
            } else if (((first || before * 2 < after) && L * 3 < (after - G) * 10)
                || (last && !first && cw * 10 < L * 5 && (before - G) * 10 < L)) {
                // The mirror case, with the left edge kept.
                a.right = c.left + L - 1;
            }
        }
        if (ch * 100 < 65 * E) {
            // The nearest full-height cell before or after, the nearer one by gap.
            int reference = -1;
            // The largest value, so a cell after k wins when none was found before it; on equal
            // gaps the one before stays.
            int32_t referenceGap = INT32_MAX;
            for (int j = static_cast<int>(k) - 1; j >= 0; --j)
                if (h(cells[static_cast<size_t>(j)]) * 10 > 8 * E) {
                    reference = j;
                    referenceGap = c.left - cells[static_cast<size_t>(j)].right;
                    break;
                }
            for (size_t j = k + 1; j < n; ++j)
                if (h(cells[j]) * 10 > 8 * E) {
                    if (cells[j].left - c.right < referenceGap)
                        reference = static_cast<int>(j);
                    break;
                }
            const int32_t above = reference >= 0 ? c.top - cells[static_cast<size_t>(reference)].top : 0;
            const int32_t below = reference >= 0 ? cells[static_cast<size_t>(reference)].bottom - c.bottom : 0;
            // A cell that is not flat, or lies near the reference's top or bottom, grows only when
            // it clearly hangs at one edge. With E = 40 and the reference in rows 0 to 39, rows 30
            // to 37 keep their bottom and become -2 to 37.
            if (cw - 1 < 2 * ch || (n > 1 && (above * 10 <= 2 * E || below * 10 <= 2 * E))) {
                if (3 * E < above * 10 && below * 2 < above)
                    a.top = c.bottom + 1 - E;
                else if (above * 2 < below && 3 * E < below * 10)
                    a.bottom = c.top + E - 1;
            } else {
                // A flat cell that is alone or away from both reference edges is centred in the
                // even height.
                a.top = c.top - (E - ch) / 2;
                a.bottom = a.top + E - 1;
            }
        }
    }

    // Lay the cells out in one row.
    int32_t rowHeight = 1;
    int32_t rowWidth = 0;
    std::vector<int32_t> placed(n);
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) {
            // Space left between the adjusted cells is kept; where none is left, G or at least one
            // column separates them.
            const int32_t adjustedGap = adjusted[k].left - adjusted[k - 1].right - 1;
            rowWidth += adjustedGap > 0 ? adjustedGap : (G > 0 ? G : 1);
        }
        placed[k] = rowWidth;
        rowWidth += w(adjusted[k]);
        rowHeight = std::max(rowHeight, h(adjusted[k]));
    }
    BitmapPTR row {};
    if (AllocDib(row, rowWidth, rowHeight, 1, 11811, 11811) != 1)
        return OcrFailure;
    UnitBox phrase {INT32_MAX, INT32_MAX, 0, 0};
    for (size_t k = 0; k < n; ++k) {
        const UnitBox& c = cells[k];
        const UnitBox& a = adjusted[k];
        const int32_t top = (rowHeight - h(a)) / 2;
        const int32_t imageHeight = image.header->height;
        const PageBox box {static_cast<int16_t>(c.left), static_cast<int16_t>(imageHeight - 1 - c.top),
            static_cast<int16_t>(c.right), static_cast<int16_t>(imageHeight - 1 - c.bottom)};
        BitmapPTR glyph {};
        // The glyph is cut by its measured box and set into the adjusted cell at its old offset;
        // cells only grow, so that offset is never negative.
        const bool pasted = CropBinaryImage(box, 0, glyph, image) == 1
            && PasteBinaryImage(row, glyph, placed[k] + c.left - a.left, top + c.top - a.top) == 1;
        ReleaseBitmapPtrBlock(&glyph);
        if (!pasted) {
            ReleaseBitmapPtrBlock(&row);
            return 0;
        }
        phrase = {std::min(phrase.left, placed[k]), std::min(phrase.top, top),
            std::max(phrase.right, placed[k] + w(a) - 1), std::max(phrase.bottom, top + h(a) - 1)};
    }
    // Every glyph is copied by now, so the old picture can go; image takes over the row's block.
    ReleaseBitmapPtrBlock(&image);
    image = row;
    // The text is still read from the old list, and the box spans the adjusted cells, not only
    // their ink.
    rewriteList(list, {*longest}, {phrase});
    return 1;
}
