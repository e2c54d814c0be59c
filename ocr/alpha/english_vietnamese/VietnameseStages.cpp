#include "ocr/alpha/english_vietnamese/VietnameseStages.h"

#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <string_view>

namespace {

// The vowels that may hide a horn and their horned letters, in the same order.
constexpr std::u16string_view kBareVowels = u"uúùủũụoóòỏõọ";
constexpr std::u16string_view kHornedVowels = u"ưứừửữựơớờởỡợ";
static_assert(kBareVowels.size() == kHornedVowels.size());
// The letters a horn runs into.
constexpr std::u16string_view kHornNeighbours = u"mnpta";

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

bool inkAt(const LineNode* cell, int32_t column, int32_t row)
{
    return cell->cellBitmap[row * cell->box.width() + column] == 0;
}

} // namespace

void MarkHornedVowels(const ClassTables& tables, LineNode* textLine)
{
    for (LineNode* x = textLine->firstChild; x != nullptr; x = x->next) {
        const LineNode* y = x->next;
        const size_t vowel = kBareVowels.find(firstCharacter(tables, x));
        const char16_t neighbour = firstCharacter(tables, y);
        if (vowel == std::u16string_view::npos || neighbour == 0
            || kHornNeighbours.find(neighbour) == std::u16string_view::npos || y->box.left - x->box.right > 1
            || x->cellBitmap == nullptr || y->cellBitmap == nullptr || x->box.width() < 2 || y->box.width() < 2)
            continue;
        const int32_t h = x->box.height();
        const int32_t yh = y->box.height();
        int32_t touching = 0;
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
    const int32_t average = widths / cells;
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (firstCharacter(tables, c) == u'-' && 3 * c->box.width() < average) {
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
        const bool dash = pc == u'-' || nc == u'-';
        if (((digitAndOne || pointAndOne) && 2 * width < H) || (dash && width < H))
            RemoveComponentNode(area, s);
        s = next;
    }
}

bool FinishVietnameseContextPass(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    ResolveVietnameseMarkedLetters(pass.tables, textLine, pass.italic);
    MarkHornedVowels(pass.tables, textLine);
    TurnNarrowDashesIntoSpaces(pass.tables, pass.area, textLine);
    RemoveSpacesInNumbers(pass.tables, pass.area, textLine, pass.state.charHeight);
    return true;
}
