/*
 * Supplies the measurements and sequence edits that the Devanagari glyph rules are built from. A
 * cell's bitmap is copied once into byte-per-pixel ink, and the scans, side profiles and the
 * letter body box all read that copy, with coordinates outside it counting as background. The
 * reading is edited as a short code sequence that is converted from a class and back to one.
 * Lengths scale with the cell's stroke thickness through a margin that callers compute first and
 * pass in.
 */
#include "ocr/alpha/frame2/hindi/DevanagariInkBits.h"

#include "ocr/alpha/frame2/CellRegionBits.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"

#include <algorithm>
#include <new>

namespace {

// Beyond this stroke the margin follows the stroke; below it a fixed margin keeps thin strokes'
// scans clear of noise.
constexpr int32_t kThinStrokeLimit = 7;
constexpr int32_t kThinStrokeMargin = 4;

// The vowel signs that decide where the letter's body lies in its cell: the left sign puts it in the
// middle fifth, a right sign in the left two fifths.
bool isRightVowelSign(char16_t c)
{
    return c == 0x093E || c == 0x0940 || (c >= 0x0949 && c <= 0x094C) || c == 0x094F;
}

} // namespace

// The range is clipped to the bitmap, but `none` is returned untouched. Callers pass the range's
// end or the width, so a miss compares as past the last column.
int32_t CellInkBits::firstInkColumn(int32_t row, int32_t from, int32_t to, int32_t none) const
{
    for (int32_t x = std::max(from, 0); x < std::min(to, width); ++x)
        if (ink(x, row))
            return x;
    return none;
}

int32_t CellInkBits::firstInkRow(int32_t column, int32_t from, int32_t to, int32_t none) const
{
    for (int32_t y = std::max(from, 0); y < std::min(to, height); ++y)
        if (ink(column, y))
            return y;
    return none;
}

// `from` is not clipped. A start at or past `to` comes back unchanged, so a failed firstInkRow
// that returned the height can be passed straight in and yields the height again.
int32_t CellInkBits::inkRunEnd(int32_t column, int32_t from, int32_t to) const
{
    int32_t y = from;
    while (y < to && ink(column, y))
        ++y;
    return y;
}

CellInkBits CopyCellInk(const LineNode* cell)
{
    CellInkBits ink;
    if (cell->cellBitmap == nullptr || cell->box.width() <= 0 || cell->box.height() <= 0)
        return ink;
    std::vector<uint8_t> bits = CopyCellRegionBits(cell, 0, 0, cell->box.width() - 1, cell->box.height() - 1, false);
    if (bits.empty())
        return ink;
    // The size is set only together with the bits. A failed copy keeps width and height at zero,
    // and every ink() read on it is then background.
    ink.bits = std::move(bits);
    ink.width = cell->box.width();
    ink.height = cell->box.height();
    return ink;
}

int GlyphSequence::find(char16_t code, int from) const
{
    for (int i = std::max(from, 0); i < length; ++i)
        if (units[static_cast<size_t>(i)] == code)
            return i;
    return -1;
}

bool GlyphSequence::insert(int at, char16_t code)
{
    if (length >= kCapacity || at < 0 || at > length)
        return false;
    // Copied from the back because source and target overlap. With length 3 and at = 1, units 1
    // and 2 move to 2 and 3, the code goes to 1 and a zero to 4. The array's extra unit holds that
    // zero when the length reaches 16.
    std::copy_backward(units.begin() + at, units.begin() + length, units.begin() + length + 1);
    units[static_cast<size_t>(at)] = code;
    units[static_cast<size_t>(++length)] = 0;
    return true;
}

void GlyphSequence::remove(int at)
{
    if (at < 0 || at >= length)
        return;
    // The range includes the unit just past the end, so a zero standing there moves down with the
    // codes.
    std::copy(units.begin() + at + 1, units.begin() + length + 1, units.begin() + at);
    --length;
}

bool GlyphSequence::operator==(const GlyphSequence& other) const
{
    // Units beyond the length are ignored, so leftovers of earlier edits do not make two sequences
    // differ.
    return length == other.length && std::equal(units.begin(), units.begin() + length, other.units.begin());
}

GlyphSequence ReadClassSequence(uint16_t cls)
{
    GlyphSequence sequence;
    sequence.length = HindiClassToUnicode(cls, sequence.units);
    return sequence;
}

int32_t GlyphSequenceClass(const GlyphSequence& sequence)
{
    // No class holds more than 7 units: a longer edit has none.
    constexpr int kLongestClassSequence = 7;
    if (sequence.length < 1 || sequence.length > kLongestClassSequence)
        return -1;
    return HindiSequenceToClass(sequence.units.data(), static_cast<uint16_t>(sequence.length));
}

void PromoteEditedSequence(LineNode* cell, const GlyphSequence& sequence)
{
    const int32_t cls = GlyphSequenceClass(sequence);
    if (cls >= 0 && (cell->result.count == 0 || cell->result.candidates[0] != cls))
        hindi::PromoteOrInsertCandidate(cell->result, static_cast<uint16_t>(cls));
}

// Box edges are inclusive. A box with columns 2 to 5 and rows 0 to 9 gives four values from the
// top, each 0 to 10, where 10 means no ink in that column. An inverted box gives an empty profile,
// which callers must check before indexing.
std::vector<uint16_t> MeasureBoxProfile(const CellInkBits& ink, const InkBox& box, BoxSide side)
{
    const bool byColumn = side == BoxSide::Top || side == BoxSide::Bottom;
    const int32_t count = byColumn ? box.right - box.left + 1 : box.lower - box.upper + 1;
    const int32_t extent = byColumn ? box.lower - box.upper + 1 : box.right - box.left + 1;
    std::vector<uint16_t> profile;
    if (count <= 0 || extent <= 0)
        return profile;
    profile.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t margin = 0;
        while (margin < extent) {
            const bool hit = side == BoxSide::Top ? ink.ink(box.left + i, box.upper + margin)
                : side == BoxSide::Bottom         ? ink.ink(box.left + i, box.lower - margin)
                : side == BoxSide::Left           ? ink.ink(box.left + margin, box.upper + i)
                                                  : ink.ink(box.right - margin, box.upper + i);
            if (hit)
                break;
            ++margin;
        }
        profile[static_cast<size_t>(i)] = static_cast<uint16_t>(margin);
    }
    return profile;
}

int32_t CellStroke(const LineNode* cell)
{
    return cell->devanagari.strokeThickness;
}

int32_t StrokeMargin(int32_t stroke)
{
    // Strokes of 7 or less give 4, a stroke of 8 also gives 4, and 10 gives 5, so the margin does
    // not drop as the stroke grows past the limit.
    return stroke > kThinStrokeLimit ? stroke / 2 : kThinStrokeMargin;
}

int32_t RowsToUpperZone(const LineNode* cell)
{
    const auto& zone = cell->devanagari.upperZone;
    if (!zone.has_value() || zone->empty())
        return -1;
    // Page rows grow upward here: a cell top of 120 and a zone lower edge of 100 give 20. A zone
    // wholly above the cell is clamped to 0, which stays distinct from -1 for no zone.
    return std::max(0, cell->box.top - static_cast<int32_t>(zone->lower));
}

bool HasLowerZone(const LineNode* cell)
{
    return cell->devanagari.lowerZone.has_value() && !cell->devanagari.lowerZone->empty();
}

// The caller must set box.lower beforehand; it is not changed here. The other three edges are
// overwritten, even when the result is false.
bool FindLetterBodyBox(
    const LineNode* cell, const CellInkBits& ink, const GlyphSequence& sequence, int32_t g, InkBox& box)
{
    const int32_t w = ink.width;
    const int32_t h = ink.height;
    box.left = 0;
    box.right = (w - 1) / 2;
    bool leftSign = false;
    for (int i = 0; i < sequence.length; ++i) {
        const char16_t c = sequence.units[static_cast<size_t>(i)];
        // The first vowel sign in the sequence settles the columns. With w = 51 the left sign
        // gives 20 to 30, a right sign 0 to 20, and no sign 0 to 25.
        if (c == kLeftVowelSign) {
            box.left = 2 * (w - 1) / 5;
            box.right = 3 * (w - 1) / 5;
            leftSign = true;
            break;
        }
        if (isRightVowelSign(c)) {
            box.right = 2 * (w - 1) / 5;
            break;
        }
    }
    const int32_t zoneRows = RowsToUpperZone(cell);
    // With an upper zone the scan starts g rows below its lower edge, so that marks in the zone
    // are not taken for the headline.
    const int32_t start = zoneRows < 0 ? 0 : zoneRows + g;
    const int32_t s = CellStroke(cell);
    box.upper = start;
    bool found = false;
    for (int32_t x = box.left; x <= box.right && !found; ++x) {
        const int32_t first = ink.firstInkRow(x, start, h, h);
        const int32_t end = ink.inkRunEnd(x, first, h);
        if (first >= h || end - first < g)
            continue;
        // The run counts as headline only if its middle row is inked over more than half the
        // columns from x to the right edge. With w = 60 and x = 10, that takes at least 26 of 50.
        const int32_t middle = (first + end - 1) / 2;
        int32_t inked = 0;
        for (int32_t c = x; c < w; ++c)
            inked += ink.ink(c, middle) ? 1 : 0;
        if (2 * inked <= w - x)
            continue;
        // A run deeper than 4 * g has a vertical stroke joined to the headline, so its end says
        // nothing about the headline's lower edge and a fixed offset from the start is used. With
        // g = 4, a stroke of 6 and no zone, a run over rows 0 to 5 gives 6 + 6 = 12, and one over
        // rows 0 to 39 gives 3 * 4 = 12.
        box.upper = end - first > 4 * g ? start + (zoneRows < 0 ? 3 * g : 6 * g) : end + s;
        found = true;
    }
    // Keeps the upper row inside the bitmap when the offset runs past a low cell.
    box.upper = std::min(box.upper, h - 1);
    // The first ink run on the upper row is passed over as the sign's own stroke, and the body
    // starts 2 * g beyond it. Without ink on that row the left edge stays at two fifths.
    if (leftSign) {
        const int32_t first = ink.firstInkColumn(box.upper, box.left, w, w);
        int32_t end = first;
        while (end < w && ink.ink(end, box.upper))
            ++end;
        if (first < w)
            box.left = std::min(end + 2 * g, w - 1);
    }
    return found;
}
