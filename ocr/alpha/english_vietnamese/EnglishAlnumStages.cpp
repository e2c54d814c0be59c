/*
 * Takes doubtful cells out of a line of letters and digits, or joins broken ones, at three points
 * of recognition. Each hook at the end fetches the text line from the pass and hands it with a
 * character size to a stage function above; once that has run, it answers false if the line is
 * left empty. Removals by a test go through removeCells, which runs from left to right and shows
 * each test the list as earlier removals left it.
 */
#include "ocr/alpha/english_vietnamese/EnglishAlnumStages.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>

namespace {

template <typename Test> void removeCells(LineWorkArea& area, LineNode* textLine, Test remove)
{
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (remove(c))
            RemoveComponentNode(area, c);
        c = next;
    }
}

uint32_t firstDistance(const LineNode* cell)
{
    // A cell without candidates counts as infinitely far, so TrimLineCells drops it at either end.
    return cell->result.count > 0 ? cell->result.distances[0] : UINT32_MAX;
}

bool isDigit(const FirstFrameLinePass& pass, const LineNode* cell)
{
    const uint16_t c = FirstClass(cell);
    return cell->spaceFlag == 0 && c < pass.tables.kinds.size() && pass.tables.kinds[c] == kKindDigit;
}

} // namespace

void DropLowEdgeStrayDots(LineWorkArea& area, LineNode* textLine, int32_t H)
{
    removeCells(area, textLine, [&](const LineNode* c) { return 3 * c->box.height() < H && c->box.bottom <= 5; });
}

void CleanDigitComponents(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t W, int32_t H)
{
    removeCells(area, textLine, [&](const LineNode* c) {
        const int32_t w = c->box.width();
        const bool small = 5 * c->box.height() < H && 5 * w < W;
        // Only the gap to the right counts, and the last component is always apart: with W at 20,
        // one 6 wide goes when it is last or its neighbour starts more than 20 away.
        const bool apart = c->next == nullptr || std::abs(c->box.right - c->next->box.left) > W;
        return small || (3 * w < W && apart);
    });
    const int32_t lineHeight = textLine->box.height();
    LineNode* r = textLine->firstChild;
    int merges = 0;
    while (r != nullptr && r->next != nullptr) {
        LineNode* x = r->next;
        const LineBox& a = r->box;
        const LineBox& b = x->box;
        const bool part = (b.height() < H && 4 * b.height() < 3 * lineHeight) || b.height() > 2 * b.width();
        // The height test on r holds for the first merge alone, since the joined box may already
        // have reached H.
        if (std::max(a.right, b.right) - std::min(a.left, b.left) < H && merges < 2 && (merges > 0 || a.height() < H)
            && b.width() < W && part) {
            JoinComponents(area, labels, r, x);
            ++merges;
        } else {
            // A join leaves r in place, so the next neighbour is tried against the joined box;
            // only a refusal moves on and resets the count.
            r = x;
            merges = 0;
        }
    }
}

void TrimLineCells(FirstFrameLinePass& pass, LineNode* textLine, int32_t H)
{
    LineWorkArea& area = pass.area;
    // Whether an end cell is read well enough to stay: marked cells may be a little further off.
    auto keeps = [](const LineNode* c, uint32_t plain) {
        const uint32_t d = firstDistance(c);
        // With plain at 2500, an examined cell whose positionWeight is not 1 stays at distance
        // 2600 while an unmarked one goes; past 2700 both go.
        return c->spaceFlag == 0 && d <= 2700
            && (d <= plain || (c->contextMark == kContextExamined && c->positionWeight != 1));
    };
    while (textLine->firstChild != nullptr && !keeps(textLine->firstChild, 2500))
        RemoveComponentNode(area, textLine->firstChild);
    // The front trim may have emptied the line; last is then null and the loop below does not run.
    LineNode* last = textLine->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    while (last != nullptr && !keeps(last, 2300)) {
        LineNode* previous = last->previous;
        RemoveComponentNode(area, last);
        last = previous;
    }
    const uint16_t one = pass.tables.classOf(U'1');
    removeCells(area, textLine, [&](const LineNode* c) {
        if (c->spaceFlag == 0)
            return 2 * c->box.height() < H;
        // A space can come first here when this same pass has just removed the low cell before it.
        if (c->previous == nullptr)
            return true;
        // With H at 40, a space 19 wide between 1 and 5 goes and one 20 wide stays; between 3 and
        // 5 both stay.
        return c->next != nullptr && 2 * c->box.width() < H && isDigit(pass, c->previous) && isDigit(pass, c->next)
            && (FirstClass(c->previous) == one || FirstClass(c->next) == one);
    });
}

bool DropAlnumEdgeStrayDots(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    uint16_t w = 0;
    uint16_t h = 0;
    MeasureCharSize(textLine, w, h);
    DropLowEdgeStrayDots(pass.area, textLine, h);
    return textLine->firstChild != nullptr;
}

bool PrepareAlnumGrouping(FirstFrameLinePass& pass, LabelMap& labels, uint8_t& continuity)
{
    if ((static_cast<uint16_t>(pass.selector) & english_alnum::kDigitsAndAtoDMode) == 0)
        return true;
    LineNode* textLine = FirstTextLine(pass.area);
    uint16_t w = 0;
    uint16_t h = 0;
    MeasureCharSize(textLine, w, h);
    CleanDigitComponents(pass.area, labels, textLine, w, h);
    continuity = 0;
    return textLine->firstChild != nullptr;
}

bool TrimAlnumLine(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    TrimLineCells(pass, textLine, pass.state.charHeight);
    return textLine->firstChild != nullptr;
}
