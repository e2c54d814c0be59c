// The typographic signs of Windows-1252 that the classifier reads a part of, or one for another:
// a double quote drawn as two marks reads as two single quotes or commas, a guillemet whose two
// chevrons stand apart (large print) as two angle brackets, an ellipsis as three full stops, and
// en and em dashes, which differ from each other and from the hyphen by their length alone, as
// whichever the cell's shape matched best. The frame also takes the spaces beside a hyphen for
// false ones (a hyphen joins words); a dash between words keeps them.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/western/WesternCodeWords.h"
#include "ocr/alpha/western/WesternWordPasses.h"

#include <algorithm>
#include <cstdlib>

using namespace western_words;

namespace {

constexpr uint8_t kLowDoubleQuote = 0x84;
constexpr uint8_t kEllipsis = 0x85;
constexpr uint8_t kOpeningQuote = 0x91;
constexpr uint8_t kClosingQuote = kTypographicApostrophe;
constexpr uint8_t kOpeningDoubleQuote = 0x93;
constexpr uint8_t kClosingDoubleQuote = 0x94;
constexpr uint8_t kEnDash = 0x96;
constexpr uint8_t kEmDash = 0x97;

bool isDash(uint8_t code)
{
    return code == '-' || code == kEnDash || code == kEmDash;
}

// The cell and the cells after it, count in all, become one cell that reads the code.
void joinRun(FirstFrameLinePass& pass, LineNode* first, int count, uint8_t code)
{
    for (int k = 1; k < count; ++k) {
        LineNode* n = first->next;
        first->box.right = std::max(first->box.right, n->box.right);
        first->box.top = std::max(first->box.top, n->box.top);
        first->box.bottom = std::min(first->box.bottom, n->box.bottom);
        FreeCellBitmap(n);
        RemoveComponentNode(pass.area, n);
    }
    WriteCode(first, code);
}

// Two cells side by side, no space between them and no further apart than three widths of the
// first.
bool closePair(const LineNode* a, const LineNode* b)
{
    return b != nullptr && a->spaceFlag == 0 && b->spaceFlag == 0 && GapBetween(a, b) <= 3 * a->box.width();
}

// The double quote two high marks make: an opening one when either reads as an opening quote, a
// closing one when either reads as a closing quote, else the straight one; 0 when they are none.
uint8_t highDoubleQuote(const LineNode* a, const LineNode* b)
{
    auto high = [](const LineNode* n) {
        const uint8_t code = CodeOf(n);
        return (n->positionFlags & kPlaceHigh) != 0
            && (code == '\'' || code == '.' || code == kOpeningQuote || code == kClosingQuote);
    };
    if (!high(a) || !high(b))
        return 0;
    auto either = [&](uint8_t code) { return CodeOf(a) == code || CodeOf(b) == code; };
    return either(kOpeningQuote) ? kOpeningDoubleQuote : either(kClosingQuote) ? kClosingDoubleQuote : '"';
}

bool lowComma(const LineNode* n)
{
    return CodeOf(n) == ',' && (n->positionFlags & kPlaceHigh) == 0;
}

bool lowStop(const LineNode* n)
{
    return CodeOf(n) == '.' && (n->positionFlags & kPlaceHigh) == 0;
}

} // namespace

void JoinSignHalves(FirstFrameLinePass& pass)
{
    for (LineNode* c = FirstTextLine(pass.area)->firstChild; c != nullptr; c = c->next) {
        LineNode* n = c->next;
        if (!closePair(c, n))
            continue;
        if (const uint8_t quote = highDoubleQuote(c, n); quote != 0)
            joinRun(pass, c, 2, quote);
        else if (lowComma(c) && lowComma(n))
            joinRun(pass, c, 2, kLowDoubleQuote);
        else if (CodeOf(c) == '<' && CodeOf(n) == '<')
            joinRun(pass, c, 2, kOpeningGuillemet);
        else if (CodeOf(c) == '>' && CodeOf(n) == '>')
            joinRun(pass, c, 2, kClosingGuillemet);
        else if (lowStop(c) && lowStop(n) && closePair(n, n->next) && lowStop(n->next))
            joinRun(pass, c, 3, kEllipsis);
    }
}

bool ReadDashesByLength(FirstFrameLinePass& pass)
{
    const LineLevels& levels = pass.state.levels;
    const int32_t xHeight = std::abs(levels.xHeight - levels.baseline);
    if (xHeight == 0 || levels.xHeight == kNoLevel || levels.baseline == kNoLevel)
        return true;
    for (LineNode* c = FirstTextLine(pass.area)->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0 || !isDash(CodeOf(c)))
            continue;
        // A hyphen is about half the x-height long, an en dash as long as it and an em dash twice.
        const int32_t length = c->box.width();
        const uint8_t code = 4 * length < 3 * xHeight ? '-' : 4 * length < 6 * xHeight ? kEnDash : kEmDash;
        WriteCode(c, code);
        if (code == '-' || pass.spaceThreshold <= 0)
            continue;
        // A dash's side bearings are narrower than a word space's: half of one is a space, while
        // a dash that joins numbers or words touches them, or nearly.
        auto spaced = [&](const LineNode* left, const LineNode* right) {
            return left->spaceFlag == 0 && right->spaceFlag == 0 && 2 * GapBetween(left, right) >= pass.spaceThreshold;
        };
        LineNode* p = c->previous;
        LineNode* n = c->next;
        if (p != nullptr && spaced(p, c) && !InsertSpaceBefore(pass, c, p->box.right + 1))
            return false;
        if (n != nullptr && spaced(c, n) && !InsertSpaceBefore(pass, n, c->box.right + 1))
            return false;
    }
    return true;
}
