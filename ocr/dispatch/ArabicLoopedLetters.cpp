// The bowls of a word's letters: a word of many letters most of which close a loop reads as Latin
// or digits no less than Arabic, and the image test asks this only of words its runs left open.

#include "ocr/dispatch/ArabicWordImage.h"

#include <algorithm>
#include <optional>

namespace {

// The rows in which x - 1, x or x + 1 holds ink, going up the character from its bottom and
// stopping at the first white row after ink.
int32_t inkStack(const ArabicPageInk& page, const PageBox& c, int32_t x)
{
    int32_t stack = 0;
    for (int32_t row = c.bottom; row < c.top; ++row) {
        const bool ink = page.ink(x - 1, row) || page.ink(x, row) || page.ink(x + 1, row);
        if (ink)
            ++stack;
        else if (stack > 0)
            break;
    }
    return stack;
}

// The stems of the character (columns whose ink rises over 7/10 of it), counted apart only with a
// short column between them; and the last one counted.
struct Stems {
    int32_t count = 0;
    int32_t last = 0;
};

Stems countStems(const ArabicPageInk& page, const PageBox& c)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    Stems stems;
    bool shortSince = false;
    for (int32_t x = c.left; x < c.right; ++x) {
        const int32_t stack = inkStack(page, c, x);
        if (10 * stack > 7 * ch && (stems.count == 0 || (shortSince && x > stems.last + (cw + 1) / 5))) {
            ++stems.count;
            stems.last = x;
            shortSince = false;
        } else if (3 * stack < ch) {
            shortSince = true;
        }
    }
    return stems;
}

// A stem with a bowl beside it: the probe column crosses the bowl's two strokes, or one.
bool loopBesideStems(const ArabicPageInk& page, const PageBox& c, int32_t probe)
{
    const int32_t ch = ArabicBoxHeight(c);
    const Stems stems = countStems(page, c);
    const ColumnStrokes strokes = CountColumnStrokes(page, c, probe);
    if (stems.count == 1) {
        const bool lowFirst = strokes.firstEnd < (c.top + c.bottom) / 2;
        const bool rightStem = stems.last > (c.left + c.right) / 2;
        return strokes.count == 1
            || (strokes.count == 2 && (rightStem || lowFirst) && strokes.secondEnd > c.bottom + 3 * ch / 4);
    }
    return stems.count == 2 && strokes.count == 2;
}

// Following the ink span row by row, it widens at least five times while its left edge moves left.
bool widensToALoop(const ArabicPageInk& page, const PageBox& c, int32_t from, int32_t to, int32_t step)
{
    int32_t reference = 0;
    int32_t widenings = 0;
    int32_t firstLeft = 0;
    for (int32_t row = from; step > 0 ? row < to : row > to; row += step) {
        const RowInkEnds ends = MeasureRowInkEnds(page, c, row);
        if (ends.first == 0 || ends.last == 0)
            continue;
        const int32_t span = ends.last - ends.first;
        if (span < reference)
            return false;
        if (span == reference)
            continue;
        reference = span;
        firstLeft = ++widenings == 1 ? ends.first : firstLeft;
        if (widenings >= 5 && ends.first <= firstLeft - 2)
            return true;
    }
    return false;
}

bool isLooped(const ArabicPageInk& page, const ArabicWordRecord& word, const PageBox& c, int32_t checkRow)
{
    const int32_t cw = ArabicBoxWidth(c);
    const int32_t ch = ArabicBoxHeight(c);
    const int32_t probe = c.left + 11 * (cw + 1) / 20;
    const int32_t middle = (word.box.top + word.box.bottom) / 2;
    std::optional<int32_t> barRow;
    if (middle < checkRow) {
        for (int32_t row = checkRow; row > middle && !barRow; row -= 2) {
            if (10 * MeasureBaselineInkRun(page, c.left, c.right, row).length >= 7 * cw)
                barRow = row;
        }
    }
    if (barRow && ch >= cw)
        return loopBesideStems(page, c, probe);
    if (10 * cw >= 11 * ch || CountColumnStrokes(page, c, probe).count != 1)
        return false;
    const int32_t step = std::max(1, ch / 15);
    return widensToALoop(page, c, word.box.bottom, word.box.top, step)
        || widensToALoop(page, c, word.box.top, word.box.bottom, -step);
}

} // namespace

int HasLoopedLetters(const ArabicPageInk& page, const ArabicWordRecord& word, int32_t t, int32_t checkRow)
{
    int32_t letters = 0;
    int32_t looped = 0;
    for (size_t i = 0; i + 1 < word.chars.size(); ++i) {
        const PageBox& c = word.chars[i].box;
        const int32_t cw = ArabicBoxWidth(c);
        const int32_t ch = ArabicBoxHeight(c);
        if (cw / 4 < ch && t / 2 < ch && 2 * cw < 3 * ch)
            ++letters;
        if (c.right < word.chars[i + 1].box.left && 2 * ch > t && isLooped(page, word, c, checkRow))
            ++looped;
    }
    return letters >= 4 && letters <= 24 && looped > 2 && 10 * looped >= 7 * letters ? 1 : 0;
}
