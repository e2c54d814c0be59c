#include "ocr/alpha/frame2/hindi/HindiLookAlikeChecks.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr char16_t kDandaCode = 0x0964;
constexpr char16_t kDevanagariTwo = 0x0968;

uint16_t classOf(char16_t code)
{
    return HindiCodeToClass(code);
}

// The position of the class among candidates 1 .. count - 1, or -1.
int positionOf(const CellCandidateBlock& record, uint16_t cls)
{
    for (int i = 1; i < record.count; ++i) {
        if (record.candidates[i] == cls)
            return i;
    }
    return -1;
}

// The earliest of the classes of the codes among candidates 1 .. 4, or -1.
int firstOfWithinFive(const CellCandidateBlock& record, std::initializer_list<char16_t> codes)
{
    for (int i = 1; i < std::min<int>(record.count, 5); ++i) {
        for (const char16_t code : codes) {
            if (record.candidates[i] == classOf(code))
                return i;
        }
    }
    return -1;
}

// The gate of every rule: a candidate at the position whose distance is at most tenths / 10 times
// the best, as raw distances go.
bool withinGate(const CellCandidateBlock& record, int position, uint32_t tenths = 13)
{
    return position > 0 && WithinHindiDistanceRatio(record.distances[position], record.distances[0], tenths / 10.0);
}

bool ink(const NormalisedCharImage& grid, int row, int column)
{
    return grid.pixels[row][column] != 0;
}

// Columns 5..58 with two separate runs of ink among the top 33 rows: an "e" crosses its bar there,
// a "c" only its arc. A run starting within 3 rows of the last ink row goes with it.
bool hasBarUnderArc(const NormalisedCharImage& grid)
{
    int columns = 0;
    for (int x = 5; x <= 58; ++x) {
        int runs = 0;
        int lastInk = -1;
        for (int r = 0; r <= 32; ++r) {
            if (!ink(grid, r, x))
                continue;
            runs += lastInk < 0 || r - lastInk > 3 ? 1 : 0;
            lastInk = r;
        }
        columns += runs >= 2 ? 1 : 0;
    }
    return columns > 10;
}

// The right half of a "C" holds a little more ink below its middle than above; a "G" much more.
bool rightHalfLeansLow(const NormalisedCharImage& grid)
{
    int upper = 0;
    int lower = 0;
    for (int r = 0; r < kGridSize; ++r) {
        for (int x = kGridSize / 2; x < kGridSize; ++x)
            (r < kGridSize / 2 ? upper : lower) += ink(grid, r, x) ? 1 : 0;
    }
    return lower > upper && 51 * (lower - upper) < 10 * upper;
}

// More than 12 of columns 8..55 blank over the top 16 rows.
bool hasOpenTop(const NormalisedCharImage& grid)
{
    int blank = 0;
    for (int x = 8; x <= 55; ++x) {
        bool any = false;
        for (int r = 0; r < 16 && !any; ++r)
            any = ink(grid, r, x);
        blank += any ? 0 : 1;
    }
    return blank > 12;
}

// A row of the lower half of the cell without ink: the gap under the stroke of "!" or "?".
bool lowerHalfHasBlankRow(const HindiCell& cell)
{
    const std::vector<int32_t> rows = RowInkProfile(cell.bitmap, cell.width, cell.height);
    return std::any_of(rows.begin(), rows.begin() + cell.height / 2, [](int32_t n) { return n == 0; });
}

void checkA(const ClassifierCellInput& input, const NormalisedCharImage& grid, CellCandidateBlock& record)
{
    const int r = positionOf(record, classOf(u'R'));
    if (!withinGate(record, r) || !RowExtentsTurnTwice(input))
        return;
    if (HasTopBar(input)) {
        PromoteCandidate(record, r);
        return;
    }
    const int h = positionOf(record, classOf(u'H'));
    if (withinGate(record, h, 12) && hasOpenTop(grid))
        PromoteCandidate(record, h);
}

void checkG(const NormalisedCharImage& grid, CellCandidateBlock& record)
{
    if (record.count < 2 || (record.candidates[1] != classOf(u'C') && record.candidates[1] != classOf(u'c'))
        || !withinGate(record, 1))
        return;
    const int capital = positionOf(record, classOf(u'C'));
    if (capital < 0 || !rightHalfLeansLow(grid))
        return;
    const uint16_t best = record.distances[0];
    PromoteCandidate(record, capital);
    record.distances[0] = static_cast<uint16_t>(std::max(best - 1, 0));
}

// A bar read as "!", or "!" read as a bar: the lower half of "!" has its gap.
void checkBars(const HindiCell& cell, uint16_t best, CellCandidateBlock& record)
{
    const std::initializer_list<char16_t> bars = {u'1', u'l', u'|', kDandaCode};
    if (best == classOf(u'!')) {
        const int bar = firstOfWithinFive(record, bars);
        if (withinGate(record, bar) && !lowerHalfHasBlankRow(cell))
            PromoteCandidate(record, bar);
        return;
    }
    const int mark = positionOf(record, classOf(u'!'));
    if (!withinGate(record, mark))
        return;
    if (lowerHalfHasBlankRow(cell)) {
        PromoteCandidate(record, mark);
        return;
    }
    if (best != classOf(u'\\') || cell.height <= 3 * cell.width)
        return;
    const int bar = firstOfWithinFive(record, bars);
    if (withinGate(record, bar))
        PromoteCandidate(record, bar);
}

} // namespace

void CheckHindiLookAlikes(const NormalisedCharImage& grid, const HindiCell& cell, CellCandidateBlock& record)
{
    if (record.count < 2 || cell.bitmap == nullptr || cell.width < 1 || cell.height < 1)
        return;
    const uint16_t best = record.candidates[0];
    const ClassifierCellInput input {cell.width, cell.height, kNoRestriction, cell.bitmap};
    if (best == classOf(u'c') || best == classOf(u'C')) {
        const int e = positionOf(record, classOf(u'e'));
        if (withinGate(record, e) && hasBarUnderArc(grid))
            PromoteCandidate(record, e);
    } else if (best == classOf(u'G')) {
        checkG(grid, record);
    } else if (best == classOf(u'A')) {
        checkA(input, grid, record);
    } else if (best == classOf(u'Q')) {
        const int o = positionOf(record, classOf(u'O'));
        if (withinGate(record, o) && cell.width >= 2 && cell.height >= 3 && IsPlainRing(input))
            PromoteCandidate(record, o);
    } else if (best == classOf(u'F')) {
        const int e = positionOf(record, classOf(u'E'));
        if ((e == 1 || e == 2) && withinGate(record, e) && record.distances[e] <= 2100 && cell.width >= 2
            && StandsOnFootBar(input))
            PromoteCandidate(record, e);
    } else if (best == classOf(u'!') || best == classOf(u'\\') || best == classOf(u'1') || best == classOf(u'l')
        || best == classOf(u'I') || best == classOf(u'|') || best == classOf(kDandaCode)) {
        checkBars(cell, best, record);
    } else if (best == classOf(kDevanagariTwo)) {
        const int question = firstOfWithinFive(record, {u'?'});
        if (withinGate(record, question) && lowerHalfHasBlankRow(cell))
            PromoteCandidate(record, question);
    } else if (best == classOf(u'.')) {
        const int high = firstOfWithinFive(record, {u'\'', u',', u'\u2018', u'\u2019'});
        if (withinGate(record, high) && 10 * cell.height >= 17 * cell.width && cell.height >= cell.width + 5)
            PromoteCandidate(record, high);
    }
}
