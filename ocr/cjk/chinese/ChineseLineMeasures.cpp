/*
 * Walks the character nodes of a line and sums up their boxes, gaps and first codes. The walking
 * helpers step over other nodes, so two characters with a space between them still count as
 * neighbours. Sizes go through one fold that picks characters by their centre, and the callers
 * differ only in the step they hand it. Nothing here changes the line.
 */
#include "ocr/cjk/chinese/ChineseLineMeasures.h"

#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <limits>

namespace {

bool isCharacter(const PageNode* node)
{
    return node->kind == PageNodeKind::Char;
}

const PageNode* nextCharacter(const PageNode* node)
{
    for (node = node->next; node != nullptr && !isCharacter(node); node = node->next) { }
    return node;
}

const PageNode* previousCharacter(const PageNode* node)
{
    for (node = node->prev; node != nullptr && !isCharacter(node); node = node->prev) { }
    return node;
}

const PageNode* firstCharacter(const PageNode* line)
{
    const PageNode* first = line->firstChild;
    return first == nullptr || isCharacter(first) ? first : nextCharacter(first);
}

int32_t gapBetween(const PageNode* left, const PageNode* right)
{
    // Edges are inclusive: a right edge of 19 and a left edge of 22 leave columns 20 and 21 blank,
    // so 2. Overlapping boxes give a negative gap.
    return right->box.left - left->box.right - 1;
}

// Folds every character whose centre lies in [from, to] into the size with the step.
template <class Step> CharSize foldCharsIn(const PageNode* line, int32_t from, int32_t to, Step step)
{
    // Starting from 0 and 0 gives a null line, or a range without centres, its empty result.
    CharSize size {0, 0};
    if (line == nullptr)
        return size;
    for (const PageNode* c = firstCharacter(line); c != nullptr; c = nextCharacter(c)) {
        const int32_t centre = (c->box.left + c->box.right) / 2;
        if (centre >= from && centre <= to)
            size = step(size, CharSize {c->box.width(), c->box.height()});
    }
    return size;
}

} // namespace

CharSize MeanCharSize(const PageNode* line)
{
    int32_t count = 0;
    // The widest possible range lets every character in, and the step counts them as it adds. The
    // division drops the remainder: widths 10 and 11 give 10.
    const CharSize sums = foldCharsIn(line, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
        [&count](CharSize sum, CharSize one) {
            ++count;
            return CharSize {sum.width + one.width, sum.height + one.height};
        });
    return count == 0 ? CharSize {0, 0} : CharSize {sums.width / count, sums.height / count};
}

int32_t GapToNeighbours(const PageNode* character)
{
    // The character must not be null. An overlap with either neighbour makes the result negative.
    int32_t gap = kNoGap;
    if (const PageNode* before = previousCharacter(character))
        gap = gapBetween(before, character);
    if (const PageNode* after = nextCharacter(character))
        gap = std::min(gap, gapBetween(character, after));
    return gap;
}

int32_t AsciiSharePercent(const PageNode* line)
{
    if (line == nullptr)
        return 0;
    int32_t count = 0;
    int32_t ascii = 0;
    for (const PageNode* c = firstCharacter(line); c != nullptr; c = nextCharacter(c)) {
        ++count;
        // A character without candidates has no first code to read, yet it stays in the total: two
        // single-byte readings among three characters give 66.
        if (c->candCount > 0 && firstCode(c) < 0x100)
            ++ascii;
    }
    return count == 0 ? 0 : 100 * ascii / count;
}

int32_t MeanGapBelow(const PageNode* line, int32_t limit)
{
    if (line == nullptr)
        return kNoGap;
    int32_t sum = 0;
    int32_t count = 0;
    // The limit itself is excluded, and negative gaps take part: gaps of 2, 4 and 30 under a limit
    // of 10 give 3.
    for (const PageNode* c = firstCharacter(line); c != nullptr; c = nextCharacter(c))
        if (const PageNode* after = nextCharacter(c); after != nullptr && gapBetween(c, after) < limit) {
            sum += gapBetween(c, after);
            ++count;
        }
    return count == 0 ? kNoGap : sum / count;
}

CharSize LargestCharSizeIn(const PageNode* line, int32_t from, int32_t to)
{
    // Width and height are kept apart and may come from different characters: 20 by 30 and 25 by
    // 10 give 25 by 30.
    return foldCharsIn(line, from, to, [](CharSize most, CharSize one) {
        return CharSize {std::max(most.width, one.width), std::max(most.height, one.height)};
    });
}

CharSize CharSizeSumsIn(const PageNode* line, int32_t from, int32_t to)
{
    return foldCharsIn(line, from, to, [](CharSize sum, CharSize one) {
        return CharSize {sum.width + one.width, sum.height + one.height};
    });
}
