/*
 * Cleans up a line of cells at two points of the pass. After classification it drops cells that
 * lie outside the band where the line's letters stand; after the context passes it settles d
 * against đ, restores horns, and corrects dashes and spaces. The steps walk the same linked list
 * of cells and edit it in place, so each sees what the one before it left. Rows count upwards from
 * the bottom, in the bitmaps as in the boxes.
 */
#include "ocr/alpha/english_vietnamese/VietnameseStages.h"

#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The vowels that may hide a horn and their horned letters, in the same order.
constexpr std::u16string_view kBareVowels = u"uúùủũụoóòỏõọ";
constexpr std::u16string_view kHornedVowels = u"ưứừửữựơớờởỡợ";
static_assert(kBareVowels.size() == kHornedVowels.size());
// The letters a horn runs into.
constexpr std::u16string_view kHornNeighbours = u"mnpta";

// Gives 0 for a missing cell, a space or a cell with no candidates, so the rules below can ask
// about a neighbour without testing it first.
char16_t firstCharacter(const ClassTables& tables, const LineNode* cell)
{
    if (cell == nullptr || cell->spaceFlag != 0 || cell->result.count == 0)
        return 0;
    const uint16_t cls = cell->result.candidates[0];
    return cls < tables.classCodes.size() ? static_cast<char16_t>(tables.classCodes[cls]) : char16_t {0};
}

bool isDigit(const ClassTables& tables, const LineNode* cell)
{
    const char16_t c = firstCharacter(tables, cell);
    return c >= u'0' && c <= u'9';
}

// Ink is stored as 0, one element per pixel with no padding between rows. Nothing is range-checked
// here, so the caller keeps column and row inside the box.
bool inkAt(const LineNode* cell, int32_t column, int32_t row)
{
    return cell->cellBitmap[row * cell->box.width() + column] == 0;
}

} // namespace

// Takes the rightmost ink run in each row of the top quarter, leaving out the topmost row, and
// compares the runs' left edges. On a plain stem they agree; a bar pushes one out to the left.
// With edges at column 9 and one at 5, reach 5 is at most 9 - 2, so there is a bar.
bool HasBarLeftOfStem(const LineNode* cell)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    if (cell->cellBitmap == nullptr || h < 8 || w < 3)
        return false;
    int32_t stem = -1;
    int32_t reach = w;
    for (int32_t row = 3 * h / 4; row < h - 1; ++row) {
        int32_t right = w - 1;
        while (right >= 0 && !inkAt(cell, right, row))
            --right;
        if (right < 0)
            continue;
        int32_t left = right;
        while (left > 0 && inkAt(cell, left - 1, row))
            --left;
        stem = std::max(stem, left);
        reach = std::min(reach, left);
    }
    return stem >= 0 && reach <= stem - 2;
}

void ResolveBarredD(const ClassTables& tables, LineNode* textLine, bool italic)
{
    // A slanted stem shifts its left edge from row to row, which the bar test would take for a
    // bar.
    if (italic)
        return;
    const uint16_t d = tables.classOf(u'd');
    const uint16_t barred = tables.classOf(u'đ');
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        CellCandidateBlock& r = cell->result;
        if (cell->spaceFlag != 0 || r.count < 2 || (r.candidates[0] != d && r.candidates[0] != barred))
            continue;
        const uint16_t other = r.candidates[0] == d ? barred : d;
        const int k = r.candidates[1] == other ? 1 : r.count > 2 && r.candidates[2] == other ? 2 : 0;
        // Works both ways: a bar brings đ forward, no bar brings d forward. Only the classes trade
        // places; the distances keep their order.
        if (k != 0 && HasBarLeftOfStem(cell) == (other == barred))
            std::swap(r.candidates[0], r.candidates[k]);
    }
}

void MarkHornedVowels(const ClassTables& tables, LineNode* textLine)
{
    for (LineNode* x = textLine->firstChild; x != nullptr; x = x->next) {
        const LineNode* y = x->next;
        const size_t vowel = kBareVowels.find(firstCharacter(tables, x));
        const char16_t neighbour = firstCharacter(tables, y);
        // A missing next cell gives neighbour 0, so that test must stay ahead of the first use of
        // y. The widths of at least 2 keep the columns read below inside both bitmaps.
        if (vowel == std::u16string_view::npos || neighbour == 0
            || kHornNeighbours.find(neighbour) == std::u16string_view::npos || y->box.left - x->box.right > 1
            || x->cellBitmap == nullptr || y->cellBitmap == nullptr || x->box.width() < 2 || y->box.width() < 2)
            continue;
        const int32_t h = x->box.height();
        const int32_t yh = y->box.height();
        int32_t touching = 0;
        // Counts upper rows where ink stands in both the last column but one of the vowel and the
        // second column of its neighbour, each row taken from the cell's own bottom. For a vowel
        // 30 high and a neighbour 20 high these are rows 15 to 19, and at least 4 of them must
        // touch.
        for (int32_t r = h / 2; r < h && r < yh; ++r) {
            if (5 * r > 3 * yh && inkAt(x, x->box.width() - 2, r) && inkAt(y, 1, r))
                ++touching;
        }
        if (touching > h / 10)
            x->result.candidates[0] = tables.classOf(kHornedVowels[vowel]);
    }
}

void TurnNarrowDashesIntoSpaces(const ClassTables& tables, LineWorkArea& area, LineNode* textLine)
{
    int32_t cells = 0;
    int32_t widths = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++cells;
        widths += c->box.width();
    }
    if (cells == 0)
        return;
    // Spaces count in this average too, and it is not renewed as dashes go.
    const int32_t average = widths / cells;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (firstCharacter(tables, c) == u'-' && 3 * c->box.width() < average) {
            // At the line's start or after a space the dash is removed outright, as a space in its
            // place would lead the line or double the one before. Elsewhere the cell itself
            // becomes the space and is stretched over the gap between its neighbours.
            if (c->previous == nullptr || c->previous->spaceFlag != 0) {
                RemoveComponentNode(area, c);
            } else {
                FreeCellBitmap(c);
                c->box.left = static_cast<int16_t>(c->previous->box.right + 1);
                if (next != nullptr)
                    c->box.right = static_cast<int16_t>(std::max<int32_t>(next->box.left - 1, c->box.left));
                c->result.count = 0;
                c->result.candidates[0] = 0;
                c->spaceFlag = 1;
            }
        }
        c = next;
    }
}

void RemoveSpacesInNumbers(const ClassTables& tables, LineWorkArea& area, LineNode* textLine, int32_t H)
{
    for (LineNode* s = textLine->firstChild; s != nullptr;) {
        LineNode* next = s->next;
        const LineNode* p = s->previous;
        const LineNode* n = s->next;
        if (s->spaceFlag == 0 || p == nullptr || n == nullptr) {
            s = next;
            continue;
        }
        const int32_t width = s->box.width();
        const char16_t pc = firstCharacter(tables, p);
        const char16_t nc = firstCharacter(tables, n);
        // Each test whose width condition fails hands on to the next.
        const bool digitAndOne = (isDigit(tables, p) && nc == u'1') || (isDigit(tables, n) && pc == u'1');
        const bool pointAndOne = (isDigit(tables, p->previous) && pc == u'.' && nc == u'1')
            || (isDigit(tables, n->next) && nc == u'.' && pc == u'1');
        // The dash test asks for no digit, so it also closes gaps between words. With H at 40, a
        // space beside a dash goes when narrower than 40, one beside a "1" only when narrower than
        // 20.
        const bool dash = pc == u'-' || nc == u'-';
        if (((digitAndOne || pointAndOne) && 2 * width < H) || (dash && width < H))
            RemoveComponentNode(area, s);
        s = next;
    }
}

namespace {

constexpr int32_t kBandBuckets = 21;
constexpr int32_t kLeastBandLineRows = 30;
constexpr int32_t kLeastBandCells = 5;

// The row of every cell that is no space, bucketed by a tenth of the line's height; the cells
// counted whether or not their row has a bucket. None for a line too low or with too few cells.
struct RowHistogram {
    std::array<int32_t, kBandBuckets> buckets {};
    int32_t cells = 0;
    int32_t tenth = 0;

    bool usable() const { return tenth > 0; }
    int32_t at(int32_t bucket) const
    {
        return bucket >= 0 && bucket < kBandBuckets ? buckets[static_cast<size_t>(bucket)] : 0;
    }
};

template <typename Row> RowHistogram histogramOf(const LineNode* textLine, Row row)
{
    RowHistogram histogram;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        ++histogram.cells;
        // The height is checked only after the loop, so the divisor is held at 1 or more for lines
        // under ten rows.
        const int32_t bucket = row(c) / std::max<int32_t>(1, textLine->box.height() / 10);
        if (bucket >= 0 && bucket < kBandBuckets)
            ++histogram.buckets[static_cast<size_t>(bucket)];
    }
    if (textLine->box.height() < kLeastBandLineRows || histogram.cells < kLeastBandCells)
        return {};
    histogram.tenth = textLine->box.height() / 10;
    return histogram;
}

template <typename Test> void removeCells(LineWorkArea& area, LineNode* textLine, Test test)
{
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (c->spaceFlag == 0 && test(c))
            RemoveComponentNode(area, c);
        c = next;
    }
}

} // namespace

void DropCellsBelowBaseBand(LineWorkArea& area, LineNode* textLine)
{
    const RowHistogram h = histogramOf(textLine, [](const LineNode* c) { return static_cast<int32_t>(c->box.bottom); });
    if (!h.usable())
        return;
    const auto most = std::max_element(h.buckets.begin(), h.buckets.end());
    const auto b = static_cast<int32_t>(most - h.buckets.begin());
    // Acts only when more than half of the cells have their bottoms in the fullest bucket or the
    // two beside it. With a tenth of 6 and b at 2, cells whose top is below row 12 then go.
    if (2 * (h.at(b - 1) + h.at(b) + h.at(b + 1)) <= h.cells)
        return;
    removeCells(area, textLine, [&](const LineNode* c) { return c->box.top < b * h.tenth; });
}

void DropCellsAboveTopBand(LineWorkArea& area, LineNode* textLine)
{
    const RowHistogram h = histogramOf(textLine, [](const LineNode* c) { return static_cast<int32_t>(c->box.top); });
    if (!h.usable())
        return;
    // Finds the three neighbouring buckets that hold the most tops; on a tie the lowest stays. The
    // centre runs from 1 to 19 so that both neighbours exist.
    int32_t centre = 1;
    for (int32_t f = 2; f < kBandBuckets - 1; ++f) {
        if (h.at(f - 1) + h.at(f) + h.at(f + 1) > h.at(centre - 1) + h.at(centre) + h.at(centre + 1))
            centre = f;
    }
    if (2 * (h.at(centre - 1) + h.at(centre) + h.at(centre + 1)) <= h.cells)
        return;
    // A tone mark the grouping left beside its letter stands close above it, over its columns.
    auto markOf = [&](const LineNode* c, const LineNode* letter) {
        if (letter == nullptr || letter->spaceFlag != 0)
            return false;
        // Both edge columns belong to a box, hence the + 1. Cells side by side give zero or less,
        // which fails the half-width test.
        const int32_t overlap = std::min(c->box.right, letter->box.right) - std::max(c->box.left, letter->box.left) + 1;
        return 2 * overlap >= c->box.width() && c->box.bottom - letter->box.top <= 3 * h.tenth;
    };
    removeCells(area, textLine, [&](const LineNode* c) {
        return c->box.bottom > (centre + 1) * h.tenth && !markOf(c, c->previous) && !markOf(c, c->next);
    });
}

void DropBottomEdgeStrayDots(LineWorkArea& area, LineNode* textLine)
{
    // Needs no majority, so it also works on lines too low or too short for the band tests.
    const int32_t third = textLine->box.height() / 3;
    removeCells(area, textLine, [&](const LineNode* c) { return c->box.bottom == 0 && c->box.top < third; });
}

bool DropVietnameseBandCells(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    // The second band is measured on the cells the first step left, so strays below no longer
    // count in its majority.
    DropCellsBelowBaseBand(pass.area, textLine);
    DropCellsAboveTopBand(pass.area, textLine);
    DropBottomEdgeStrayDots(pass.area, textLine);
    return textLine->firstChild != nullptr;
}

bool FinishVietnameseContextPass(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    PlaceVietnameseSpaceCellsAgain(pass);
    ResolveVietnameseMarkedLetters(pass.tables, textLine, pass.italic, &pass);
    ResolveBarredD(pass.tables, textLine, pass.italic);
    MarkHornedVowels(pass.tables, textLine);
    // Runs before the spaces in numbers are removed, so that a space made from a dash beside a "1"
    // can still be closed.
    TurnNarrowDashesIntoSpaces(pass.tables, pass.area, textLine);
    RemoveSpacesInNumbers(pass.tables, pass.area, textLine, pass.state.charHeight);
    return true;
}
