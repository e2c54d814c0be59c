/*
 * Tests the shape of a cell by its ink: white margins on four sides, thin or broken columns, a
 * pattern that repeats across the width, the lean, and whether the strokes fit a one or a seven.
 * Most tests reduce the bitmap to ink counts per row or column and compare these with fractions of
 * the cell's size. HasThinJoint instead reads the line image, so ink of other components within
 * its span takes part too. Rows count from the bottom throughout, so the upper half starts at h /
 * 2.
 */
#include "ocr/alpha/common/CellShapeTests.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool ink(const uint8_t* bitmap, int32_t w, int32_t x, int32_t y)
{
    return bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] == 0;
}

// Ink per column over the rows from..to - 1.
std::vector<int32_t> columnInk(const uint8_t* bitmap, int32_t w, int32_t from, int32_t to)
{
    std::vector<int32_t> counts(static_cast<size_t>(w), 0);
    for (int32_t y = from; y < to; ++y) {
        for (int32_t x = 0; x < w; ++x)
            counts[static_cast<size_t>(x)] += ink(bitmap, w, x, y) ? 1 : 0;
    }
    return counts;
}

// The rows the shear of an upright cell moves: 17560/65536 of a column (15 degrees) per row.
constexpr int64_t kShear = 17560;

} // namespace

std::vector<uint16_t> TopMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    // A column without ink keeps the full height h as its margin, so it reads as deeper than any
    // column with ink.
    std::vector<uint16_t> margins(static_cast<size_t>(std::max(w, 0)), static_cast<uint16_t>(h));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = h - 1; y >= 0; --y) {
            if (ink(bitmap, w, x, y)) {
                margins[static_cast<size_t>(x)] = static_cast<uint16_t>(h - 1 - y);
                break;
            }
        }
    }
    return margins;
}

std::vector<uint16_t> BottomMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    std::vector<uint16_t> margins(static_cast<size_t>(std::max(w, 0)), static_cast<uint16_t>(h));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            if (ink(bitmap, w, x, y)) {
                margins[static_cast<size_t>(x)] = static_cast<uint16_t>(y);
                break;
            }
        }
    }
    return margins;
}

std::vector<uint16_t> LeftMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    // Here a blank row keeps the full width w, as it does in RightMarginProfile.
    std::vector<uint16_t> margins(static_cast<size_t>(std::max(h, 0)), static_cast<uint16_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (ink(bitmap, w, x, y)) {
                margins[static_cast<size_t>(y)] = static_cast<uint16_t>(x);
                break;
            }
        }
    }
    return margins;
}

std::vector<uint16_t> RightMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h)
{
    std::vector<uint16_t> margins(static_cast<size_t>(std::max(h, 0)), static_cast<uint16_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = w - 1; x >= 0; --x) {
            if (ink(bitmap, w, x, y)) {
                margins[static_cast<size_t>(y)] = static_cast<uint16_t>(w - 1 - x);
                break;
            }
        }
    }
    return margins;
}

bool HasRightQuarterGap(const LineNode* cell)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    std::vector<int32_t> rows(static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 3 * w / 4; x < w; ++x)
            rows[static_cast<size_t>(y)] += ink(cell->cellBitmap, w, x, y) ? 1 : 0;
    }
    const int32_t most = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end());
    // Only the middle rows are tested, so the ends of a stroke do not count as a gap: for h = 24,
    // rows 6 to 20. A fullest row of 9 pixels asks for a row with fewer than 3; with a fullest row
    // under 3 the limit is 0 and no gap is found.
    for (int32_t y = h / 4; y < 7 * h / 8; ++y) {
        if (rows[static_cast<size_t>(y)] < most / 3)
            return true;
    }
    return false;
}

bool HasThinLowerColumn(const LineNode* cell, int32_t strokeWidth)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    const std::vector<int32_t> counts = columnInk(cell->cellBitmap, w, 0, h < 2 ? 0 : 2 * h / 3);
    // Looks at the middle half of the columns over the lower two thirds of the rows. The limit is
    // half the stroke width rounded up: for a stroke of 5, a column with 0 to 2 pixels is thin.
    for (int32_t x = w / 4; x < 3 * w / 4; ++x) {
        if (counts[static_cast<size_t>(x)] < (strokeWidth + 1) / 2)
            return true;
    }
    return false;
}

bool HasUpperRunThroughColumn(const LineNode* cell, int32_t column)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    if (column < 0 || column >= w)
        return false;
    const std::vector<int32_t> counts = columnInk(cell->cellBitmap, w, h / 2, h);
    int32_t run = 0;
    // Both walks start on the column itself, so it adds to the run twice, and both stay within the
    // middle of the cell. For w = 16, column 8 and ink in columns 6 to 9, the walks give 3 and 2,
    // and 5 exceeds w / 4 = 4.
    for (int32_t x = column; x > w / 4 && counts[static_cast<size_t>(x)] > 0; --x)
        ++run;
    for (int32_t x = column; x < 3 * w / 4 && counts[static_cast<size_t>(x)] > 0; ++x)
        ++run;
    return run > w / 4;
}

bool FindRepeatPeriod(const LineNode* cell, int32_t& period)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    if (w < 2 || h < 2)
        return false;
    const std::vector<int32_t> c = columnInk(cell->cellBitmap, w, 0, 2 * h / 3);
    int32_t shift = w / 2;
    int32_t best = -1;
    // Tries shifts from half the width down to just above a fifth and counts the columns whose ink
    // differs by less than 4 from the column one shift away. The count is not scaled, and a larger
    // shift compares more columns. Ties also keep the larger shift, because only a higher count
    // replaces the best.
    for (int32_t s = w / 2; s > w / 5; --s) {
        int32_t k = 0;
        for (int32_t j = 0; j < s && j + s < w; ++j)
            k += std::abs(c[static_cast<size_t>(j)] - c[static_cast<size_t>(j + s)]) < 4 ? 1 : 0;
        if (k > best) {
            best = k;
            shift = s;
        }
    }
    int32_t equal = 0;
    int32_t compared = 0;
    // The shift was chosen from the lower two thirds of the rows; the upper half now has to
    // confirm it pixel by pixel. At least 84% must agree, for instance 168 of 200, and white
    // matching white counts too. The period is written only on success.
    for (int32_t y = h / 2; y < h; ++y) {
        for (int32_t j = 0; j < shift && j + shift < w; ++j) {
            ++compared;
            equal += ink(cell->cellBitmap, w, j, y) == ink(cell->cellBitmap, w, j + shift, y) ? 1 : 0;
        }
    }
    if (compared == 0 || 100 * equal < 84 * compared)
        return false;
    period = shift;
    return true;
}

bool HasThinJoint(const LineNode* cell, int32_t& strokeWidth, bool unslant, const BitmapPTR& line)
{
    // Cleared first, so a return before the measurement leaves 0. Later returns of false leave the
    // measured width with the caller.
    strokeWidth = 0;
    if (line.header == nullptr || line.bits == nullptr || line.header->bitCount != 1)
        return false;
    const int32_t imageWidth = line.header->width;
    const int32_t imageHeight = std::abs(line.header->height);
    // The span is widened to whole bytes of the image: a box from 13 to 30 gives columns 8 to 32
    // and S = 24. S is therefore a multiple of 8.
    const int32_t spanLeft = cell->box.left & ~7;
    const int32_t spanRight = (cell->box.right + 7) & ~7; // a right edge on a multiple of 8 ends there
    const int32_t S = spanRight - spanLeft;
    const int32_t bottom = std::max<int32_t>(cell->box.bottom, 0);
    const int32_t top = std::min<int32_t>(cell->box.top, imageHeight);
    const int32_t rows = top - bottom;
    if (S <= 0 || rows <= 0 || spanLeft < 0)
        return false;
    const auto stride = static_cast<size_t>(dibStride(imageWidth, 1));
    // Starts all white (1), so columns past the image's right edge stay white.
    std::vector<uint8_t> span(static_cast<size_t>(S) * static_cast<size_t>(rows), 1);
    auto at = [&](int32_t x, int32_t y) -> uint8_t& {
        return span[static_cast<size_t>(y) * static_cast<size_t>(S) + static_cast<size_t>(x)];
    };
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = line.bits + static_cast<size_t>(bottom + y) * stride;
        for (int32_t x = 0; x < S && spanLeft + x < imageWidth; ++x) {
            const int32_t column = spanLeft + x;
            // The leftmost pixel is the high bit of its byte, and a clear bit is ink.
            if ((row[column / 8] & (0x80 >> (column % 8))) == 0)
                at(x, y) = 0;
        }
    }
    if (unslant) {
        // Each row moves right by its height above the bottom row, so the lowest row moves most.
        std::vector<uint8_t> sheared(span.size(), 1);
        for (int32_t y = 0; y < rows; ++y) {
            // The top row stays in place. With 31 rows the bottom row moves 30 * 17560 / 65536 = 8
            // columns.
            const auto offset = static_cast<int32_t>(int64_t {rows - 1 - y} * kShear / 65536);
            for (int32_t x = 0; x < S; ++x) {
                const int32_t to = x + offset;
                // Ink that would leave the span is dropped. Since each pixel is written twice,
                // side by side, the limit is S - 2 and horizontal runs grow by one column.
                if (at(x, y) != 0 || to > S - 2)
                    continue;
                sheared[static_cast<size_t>(y) * static_cast<size_t>(S) + static_cast<size_t>(to)] = 0;
                sheared[static_cast<size_t>(y) * static_cast<size_t>(S) + static_cast<size_t>(to + 1)] = 0;
            }
        }
        span.swap(sheared);
    }
    const int32_t offset = cell->box.left - spanLeft;
    int64_t total = 0;
    int32_t counted = 0;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = offset; x < S; ++x) {
            if (at(x, y) != 0)
                continue;
            // Each ink pixel measures the horizontal run through itself, up to 6 pixels either
            // way, so a run of 4 counts four times in the mean. Inside a long bar the run exceeds
            // 7 and is skipped; only the bar's two end pixels still add 7 each.
            int32_t run = 1;
            if (x >= 2) {
                for (int32_t k = 1; k <= 6 && x - k >= 1 && at(x - k, y) == 0; ++k)
                    ++run;
            }
            if (x < S - 1) {
                for (int32_t k = 1; k <= 6 && x + k < S && at(x + k, y) == 0; ++k)
                    ++run;
            }
            if (run > 7)
                continue;
            total += run;
            ++counted;
        }
    }
    if (counted == 0)
        return false;
    strokeWidth = static_cast<int32_t>(total / counted);
    // With strokes of 3 pixels or less, half a stroke is too small a measure to tell a joint from
    // the stroke itself.
    if (strokeWidth <= 3)
        return false;
    std::vector<int32_t> longest(static_cast<size_t>(S), 0);
    for (int32_t x = 0; x < S; ++x) {
        int32_t run = 0;
        for (int32_t y = 0; y < rows; ++y) {
            // A column is judged by its longest unbroken vertical run, not its total ink, so two
            // thin strokes one above the other still read as thin.
            run = at(x, y) == 0 ? run + 1 : 0;
            longest[static_cast<size_t>(x)] = std::max(longest[static_cast<size_t>(x)], run);
        }
    }
    const int32_t first = offset + S / 4;
    const int32_t last = 3 * S / 4 - 1;
    for (int32_t x = first; x <= last; ++x) {
        // A column without ink passes as well, so a clear break in the middle counts as a joint.
        if (longest[static_cast<size_t>(x)] <= (strokeWidth + 1) / 2)
            return true;
    }
    if (S < 10)
        return false;
    for (int32_t x = first; x <= last; ++x) {
        // This adds something only for even stroke widths: for 5 both limits are 3, while for 6
        // the first pass accepts up to 3 and this one accepts exactly 4. The extra pixel is
        // allowed only between thicker parts: with S = 24, a run of at least 8 within 4 columns to
        // the left and of at least 7 within 3 columns to the right.
        if (longest[static_cast<size_t>(x)] != (strokeWidth + 2) / 2)
            continue;
        bool thickLeft = false;
        for (int32_t k = 1; k <= S / 5 && x - k >= 0; ++k)
            thickLeft = thickLeft || longest[static_cast<size_t>(x - k)] >= 4 * strokeWidth / 3;
        bool thickRight = false;
        for (int32_t k = 1; k <= S / 5 - 1 && x + k < S; ++k)
            thickRight = thickRight || longest[static_cast<size_t>(x + k)] >= 6 * strokeWidth / 5;
        if (thickLeft && thickRight)
            return true;
    }
    return false;
}

int32_t MeasureCellLean(const uint8_t* bitmap, int32_t w, int32_t h, int32_t& upperRight)
{
    if (bitmap == nullptr)
        return 0;
    auto ink = [&](int32_t row, int32_t column) {
        return bitmap[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(column)] == 0;
    };
    int64_t count = 0;
    int64_t up = 0;
    int64_t down = 0;
    // The border is left out so that the diagonal neighbours stay inside the bitmap; a cell under
    // 3 rows or columns gives 0.
    for (int32_t row = 1; row < h - 1; ++row) {
        for (int32_t column = 1; column < w - 1; ++column) {
            if (!ink(row, column))
                continue;
            ++count;
            up += ink(row + 1, column + 1) ? 1 : 0;
            down += ink(row - 1, column + 1) ? 1 : 0;
        }
    }
    // Added to the caller's value, not assigned, so the caller must set it before the first call.
    upperRight += static_cast<int32_t>(up);
    // A cell without interior ink has no lean, rather than whatever its caller held before.
    return count > 0 ? static_cast<int32_t>((up - down) * 1000 / count) : 0;
}

StrokeTest TestOneOrSeven(const LineNode* cell, OneOrSeven direction, bool italic, bool exact)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    int32_t t = 2 * h / 3;
    if (t == 0 || cell->cellBitmap == nullptr)
        return StrokeTest::EndsCall;
    const std::vector<int32_t> p = RowInkProfile(cell->cellBitmap, w, h);
    auto at = [&](int32_t y) { return p[static_cast<size_t>(y)]; };
    // The ink of the lower part, up to where the rows widen sharply into a bar.
    int32_t s = 0;
    for (int32_t i = 0;; ++i) {
        if (i >= t) {
            t = i;
            break;
        }
        // From half height on, the stem ends where the next row holds at least three times this
        // row's ink; a blank row also ends it. After the loop, t is the number of rows summed in
        // s.
        if (at(i + 1) >= 3 * at(i) && i >= h / 2) {
            t = i;
            break;
        }
        s += at(i);
    }
    if (t == 0)
        return StrokeTest::EndsCall;
    const int32_t pmax = *std::max_element(p.begin(), p.end());
    // Means are kept in tenths of a pixel, so a stem of 5 pixels a row gives 50. The factor 53 set
    // against 160 * avg below asks whether the widest row is about three times the stem's mean.
    const int32_t avg = s * 10 / t;
    // Without exact, the product is cut to 16 bits and wraps for a row of 6554 pixels or more.
    const int32_t peak = (exact ? pmax * 10 : static_cast<int32_t>(static_cast<uint16_t>(pmax * 10))) * 53;
    constexpr int32_t kNoLean = INT32_MIN;
    int32_t sl = kNoLean;
    int32_t rc = 0;
    // Measures the lean of the stem and the row above it, without the bar. MeasureSlant leaves sl
    // alone when there is no interior ink or fewer than 3 rows, and the starting value reveals
    // that.
    MeasureSlant(cell->cellBitmap, w, std::min(t + 1, h), sl, rc);
    if (sl == kNoLean) {
        if (exact)
            return StrokeTest::EndsCall;
        sl = 0;
    }
    // The top bar, walked down from the top row.
    int32_t nb = 0;
    int32_t s2 = 0;
    bool started = false;
    for (int32_t j = h - 1; j - 1 >= t; --j) {
        // The bar starts at a row of at least 4 pixels whose lower neighbour is not wider by more
        // than four times the stem's mean, which passes over a thin tip above it.
        if (!started && at(j) >= 4 && (at(j - 1) - at(j)) * 10 <= 4 * avg)
            started = true;
        if (started) {
            ++nb;
            s2 += at(j);
        }
        // A drop of at least the stem's mean ink ends the bar. It is tested even before the bar
        // has started, so such a drop can leave nb at 0 and end the call.
        if ((at(j) - at(j - 1)) * 10 >= avg)
            break;
    }
    if (nb == 0)
        return StrokeTest::EndsCall;
    const int32_t avg2 = s2 * 10 / nb;
    // A stem with few rising diagonal neighbours has to lean further before it counts as slanted.
    const int32_t thr = rc < 20 ? 120 : 70;
    // In tenths like avg, so it splits stems at a mean of h / 6 pixels. For h = 24 the limit is
    // 40; a stem exactly on it meets neither case and the test fails.
    const int32_t lim = 5 * h / 3;
    bool ok = false;
    if (direction == OneOrSeven::OneToSeven) {
        // A heavy stem needs a wide peak row and a bar twice its mean; a light one needs a bar 3.5
        // times its mean. For h = 24, a stem of 5 pixels asks for a peak row of 16 and a bar mean
        // of 10, and a stem of 3 asks for a bar mean of 10.5.
        if (sl > thr && !italic)
            ok = (peak >= 160 * avg && avg > lim && avg2 >= 2 * avg) || (avg < lim && 18 * avg2 >= 63 * avg);
        else if (italic && sl >= 201)
            ok = (peak >= 160 * avg && avg > lim && avg2 >= 2 * avg) || (avg < lim && 21 * avg2 > 70 * avg);
    } else {
        // The opposite direction turns the comparisons round. A lean exactly at thr, or at 200 in
        // italics, fails both ways, so such a cell keeps its reading.
        if (sl < thr && !italic)
            ok = (peak <= 160 * avg && avg > lim && avg2 <= 2 * avg) || (avg < lim && 18 * avg2 <= 63 * avg);
        else if (italic && sl <= 199)
            ok = (peak <= 160 * avg && avg > lim && avg2 <= 2 * avg) || (avg < lim && 21 * avg2 < 70 * avg);
    }
    return ok ? StrokeTest::Succeeds : StrokeTest::Fails;
}
