/*
 * Picks one check by the class a cell reads first and lets it reorder or overwrite that cell's
 * candidates from box proportions, ink, slant and neighbours. The caller's walk supplies the
 * previous cell, the last next kind and the line's slant, so these must be current before each
 * call. Two checks reach beyond the cell: the dash stores its address finding in the walk, and the
 * opening bracket may merge the next cell in, the one case that returns true.
 */
#include "ocr/alpha/frame2/thai/ThaiSignChecks.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame2/CellRegionBits.h"
#include "ocr/alpha/frame2/LookAlikeRules.h"
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/frame2/thai/ThaiCellVerification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/image/BitmapComponents.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

uint16_t L(char16_t code)
{
    return ThaiUnicodeToClass(code);
}
// False for null and for spaces, so neighbours can be passed unchecked, and a true result allows
// following n->previous.
bool reads(const LineNode* n, char16_t code)
{
    return n != nullptr && n->spaceFlag == 0 && FirstClass(n) == L(code);
}
bool isSpace(const LineNode* n)
{
    return n != nullptr && n->spaceFlag != 0;
}
// Unlike isSpace, this also takes the end of the line as a gap.
bool missingOrSpace(const LineNode* n)
{
    return n == nullptr || n->spaceFlag != 0;
}
bool isLetterKind(uint8_t kind)
{
    return (kind & 1) != 0;
}
uint8_t kindOf(const LineNode* n)
{
    const uint16_t cls = FirstClass(n);
    // The bound guards the table lookup; a class outside it gets kind 0.
    return cls < kThaiClassCount ? ThaiClassKind()[cls] : uint8_t {0};
}

// The taller the cell, the less proof a comma needs: at height 10, width 4 promotes it if present,
// width 5 only if close, and width 6 keeps the full stop.
void fullStop(LineNode* q)
{
    const int32_t h = q->box.height();
    const int32_t w = q->box.width();
    if (2 * h >= 5 * w)
        PromoteIfPresent(q->result, L(','));
    else if (5 * w < 3 * h)
        PromoteThaiCandidateIfClose(q->result, L(','), 15);
}

// A slim or sparse comma that sits high is an apostrophe; a solid one a full stop.
void comma(LineNode* q)
{
    const int32_t h = q->box.height();
    const int32_t w = q->box.width();
    const int32_t fill = q->pixelCount * 100 / (h * w);
    // An upright cell may be up to 85 percent full, a square or wide one only 65: 80 pixels in 10
    // by 10 are solid, 64 in 8 by 10 are slim.
    const bool slim = w < h ? (5 * w < 3 * h || fill < 86) : fill < 66;
    if (!slim)
        PromoteThaiCandidateIfClose(q->result, L('.'), 15);
    else if ((q->positionFlags & kThaiShapeHigh) != 0)
        ReplaceLastCandidate(q->result, L('\''));
}

// A short dash is a full stop, except on a line with an address, where dashes are dashes.
void dash(ThaiSignWalk& walk, LineNode* q)
{
    // Whole-number division: 23 by 20 gives 11 and goes on, 12 by 10 gives 12 and stays a dash.
    // Once an address is found, the line is not searched again.
    if (10 * q->box.width() / q->box.height() > 11 || walk.address)
        return;
    walk.address = LineHoldsWebAddress(walk.textLine);
    if (!walk.address)
        ReplaceLastCandidate(q->result, L('.'));
}

void apostrophe(const ThaiSignWalk& walk, LineNode* q)
{
    const LineBox& line = walk.textLine->box;
    // Rows count upward: on a line from 100 to 140 the cell must start below row 120.
    if (q->next == nullptr || !isLetterKind(walk.lastNextKind) || 2 * q->box.bottom >= line.bottom + line.top)
        return;
    if (PromoteIfPresent(q->result, L('r')) == 0)
        q->result.candidates[0] = L('I');
}

// An upright slash is a bar: "l" where a word opens; after "Te", or on a slanted line, "i" drawn
// with its dot, else the bar the neighbours' kinds call for.
void slash(const ThaiSignWalk& walk, LineNode* q)
{
    CellCandidateBlock& r = q->result;
    const LineNode* before = walk.walked;
    const int32_t h = q->box.height();
    const int32_t w = q->box.width();
    // The order of the tests matters: before->previous is read only once before is known to be a
    // cell.
    const bool afterTe = (reads(before, u'e') || reads(before, u'E'))
        && (reads(before->previous, u't') || reads(before->previous, u'T'))
        && (missingOrSpace(q->next) || !isLetterKind(walk.lastNextKind));
    if (!walk.slanted && !afterTe) {
        // At the start of a line before is null, which is no space, so the slash stays.
        if (isSpace(before) && h > 2 * w)
            PromoteIfPresent(r, L('l'));
        return;
    }
    const int32_t slant = MeasureCellSlant(q);
    // Position 0 is the current reading, so "i" must be a runner-up.
    if (CandidatePosition(r, L('i')) >= 1 && slant < 200 && SlashReadsAsI(q)) {
        PromoteIfPresent(r, L('i'));
        return;
    }
    // A bar must be over 1.9 times as tall as wide: at width 20, height 38 stays a slash and 39
    // goes on.
    if (slant > 189 || 10 * h <= 19 * w)
        return;
    // A leaning sign just before keeps the slash; at a slant of 121 to 150 it does so only with a
    // first distance under 1000.
    if (before != nullptr && before->spaceFlag == 0 && kindOf(before) == kThaiKindSign) {
        const int32_t signSlant = MeasureCellSlant(before);
        if (signSlant > 150 || (signSlant > 120 && before->result.distances[0] < 1000))
            return;
    }
    const ThaiNeighbourKinds k = FindThaiNeighbourKinds(q, before, q->next);
    const uint8_t pk = k.previous;
    const uint8_t nk = k.next;
    // Kind 0 on one side leaves the choice to the other. Capital beside digit, or 0 on both sides,
    // falls through to "l".
    if (((pk == 0 || pk == kThaiKindCapital) && nk == kThaiKindCapital) || (pk == kThaiKindCapital && nk == 0))
        PromoteIfPresent(r, L('I'));
    else if (((pk == 0 || pk == kThaiKindDigit) && nk == kThaiKindDigit) || (pk == kThaiKindDigit && nk == 0))
        PromoteIfPresent(r, L('1'));
    else
        PromoteIfPresent(r, L('l'));
}

// "()" drawn tight is a ring; a "(" after "Te" that nothing closes is the "l" of "Tel".
bool openingBracket(ThaiSignWalk& walk, LineNode* q)
{
    LineNode* x = q->next;
    // The gap must be under a quarter of H: with H 40, a difference of 9 columns passes and 10
    // does not.
    if (reads(x, u')') && 4 * (x->box.left - q->box.right) < walk.H) {
        const std::array<uint16_t, 3> rings = {L('0'), L('O'), L('o')};
        return MergeThaiNodePair(walk.pair, walk.area, q, x, rings, x->box.left - q->box.right < 2, walk.slanted) == 1;
    }
    // Any later ")" on the line, however far, keeps the bracket.
    for (const LineNode* n = x; n != nullptr; n = n->next) {
        if (reads(n, u')'))
            return false;
    }
    const LineNode* before = walk.walked;
    if (reads(before, u'e') && (reads(before->previous, u'T') || reads(before->previous, u't')))
        SetThaiCandidateFirst(q->result, L('l'));
    return false;
}

struct InkRun {
    int32_t rows = 0;
    int32_t ink = 0;
};

// A semicolon whose two parts are alike in height, or in height and ink, is a colon.
void semicolon(LineNode* q)
{
    CellCandidateBlock& r = q->result;
    const int colon = CandidatePosition(r, L(':'));
    // The colon must be a runner-up with a distance under 1.3 times the first: against 1000, 1299
    // passes and 1300 does not.
    if (colon < 1 || 10 * r.distances[colon] >= 13 * r.distances[0] || q->cellBitmap == nullptr)
        return;
    const int32_t h = q->box.height();
    const std::vector<int32_t> rows = RowInkProfile(q->cellBitmap, q->box.width(), h);
    int32_t y = 0;
    std::array<InkRun, 2> runs {};
    for (InkRun& run : runs) {
        while (y < h && rows[static_cast<size_t>(y)] == 0)
            ++y;
        for (; y < h && rows[static_cast<size_t>(y)] != 0; ++y) {
            ++run.rows;
            run.ink += rows[static_cast<size_t>(y)];
        }
        // The first run reaching the last row means there is no second part to compare.
        if (&run == &runs[0] && y == h)
            return;
    }
    const int32_t rowsApart = std::abs(runs[0].rows - runs[1].rows);
    const int32_t inkApart = std::abs(runs[0].ink - runs[1].ink);
    // With h 30, runs of 6 and 10 rows holding 40 and 48 ink pass: 5 * 4 < 30 and 4 * 8 < 40.
    if (rowsApart < 3 || (5 * rowsApart < h && 4 * inkApart < std::min(runs[0].ink, runs[1].ink)))
        PromoteCandidate(r, colon);
}

// A colon whose part is wide and flat is sara a. Without memory or ink the test is skipped.
void colon(LineNode* q)
{
    const int32_t w = q->box.width();
    const int32_t h = q->box.height();
    const std::vector<uint8_t> ink = CopyCellRegionBits(q, 0, 0, w - 1, h - 1, false);
    std::vector<BitmapInkComponent> components;
    std::vector<int32_t> labels;
    if (ink.empty() || LabelBitmapComponents(ink.data(), w, h, components, labels) <= 0)
        return;
    for (const BitmapInkComponent& c : components) {
        // One such part is enough. At 13 columns wide, 9 rows are flat (117 < 130) and 10 are not.
        if (c.width() >= 10 && 13 * c.height() < 10 * c.width()) {
            PromoteIfPresent(q->result, L(u'\u0E30'));
            return;
        }
    }
}

} // namespace

bool CheckThaiSignCell(ThaiSignWalk& walk, LineNode* q)
{
    // Read once, so a cell that a check turns into another sign is not checked again in this call.
    const uint16_t t = FirstClass(q);
    if (t == L('.'))
        fullStop(q);
    else if (t == L(','))
        comma(q);
    else if (t == L('-'))
        dash(walk, q);
    else if (t == L('\''))
        apostrophe(walk, q);
    else if (t == L('/'))
        slash(walk, q);
    else if (t == L('('))
        return openingBracket(walk, q);
    else if (t == L(';'))
        semicolon(q);
    else if (t == L(':'))
        colon(q);
    return false;
}
