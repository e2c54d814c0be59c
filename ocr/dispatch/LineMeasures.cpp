/*
 * Measures the characters of a line or of a whole page tree, and sorts the characters of its
 * lines. The single-line measures walk a line's children directly; the tree measures go through
 * forEachLine, gather a sum and a count, and close with meanOf. Rows count upwards, so a box's top
 * is its larger row. Only SortBlockLines changes the tree, and MeanCharGapOfTree depends on the
 * order it finds, because it pairs neighbours as they are linked.
 */
#include "ocr/dispatch/LineMeasures.h"

#include "ocr/image/PageTree.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNarrowSigns = " !\"'*,.1:;[]`fijl{|}";
constexpr std::string_view kSmallSigns = " \"'*+,-.:;=^_`~";
constexpr std::string_view kGapSigns = " \"'*+,-.:;=^_`~ijl";

// The limit of 128 guards the cast, which drops the high byte: code 0x2120 would otherwise become
// 0x20 and pass for a space.
bool isOneOf(std::string_view signs, uint16_t code)
{
    return code < 128 && signs.find(static_cast<char>(code)) != std::string_view::npos;
}

uint16_t codeOf(const PageNode* character)
{
    return character->candCodes[0];
}

MeanWithRemainder meanOf(int64_t sum, int64_t count)
{
    // A mean of 0 is a real result, for instance when no gap is positive, so -1 marks that nothing
    // was counted.
    if (count == 0)
        return {-1, 0};
    return {static_cast<int32_t>(sum / count), static_cast<int32_t>(sum % count)};
}

template <typename Visit> void forEachLine(const PageNodePool& pool, Visit visit)
{
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
            visit(line);
}

int32_t clippedWidth(const PageNode* character, const PageNode* line)
{
    // Both differences are exclusive and the 1 makes the result inclusive: columns 10 to 40 in a
    // line of rows 10 to 30 give min(30, 20) + 1 = 21.
    return std::min(character->box.right - character->box.left, line->box.top - line->box.bottom) + 1;
}

} // namespace

// Marks covered columns in a byte map, then counts the empty columns and their runs. In the range
// 0 to 9, characters at 2 to 4 and 6 to 9 cover 2, 3, 6, 7 and 8; five empty columns in three runs
// give 1 with remainder 2.
MeanWithRemainder MeanGapWidth(const PageNode* line, int32_t firstColumn, int32_t lastColumn)
{
    if (line == nullptr || firstColumn > lastColumn)
        return {0, 0};
    const size_t columns = static_cast<size_t>(lastColumn - firstColumn + 1);
    std::vector<uint8_t> covered(columns, 0);
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        // A character reaching outside the range is left out whole, which also keeps the map index
        // below within bounds.
        if (character->box.left < firstColumn || character->box.right > lastColumn
            || character->kind == PageNodeKind::Space)
            continue;
        for (int32_t column = character->box.left; column < character->box.right; ++column)
            covered[static_cast<size_t>(column - firstColumn)] = 1;
    }
    int64_t empty = 0;
    int64_t runs = 0;
    size_t i = 0;
    // A character's right column stays uncovered and is at most lastColumn, so the last column is
    // always empty. Each pass therefore ends on a real run, and runs is at least 1 when it
    // divides.
    do {
        while (i < columns && covered[i])
            ++i;
        while (i < columns && !covered[i]) {
            ++i;
            ++empty;
        }
        ++runs;
    } while (i < columns);
    return {static_cast<int32_t>(empty / runs), static_cast<int32_t>(empty % runs)};
}

CharSize MeanCharSize(const PageNode* line)
{
    int64_t widths = 0;
    int64_t heights = 0;
    int64_t count = 0;
    if (line != nullptr) {
        for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            widths += clippedWidth(character, line);
            heights += character->box.height();
            ++count;
        }
    }
    if (count == 0)
        return {1, 1};
    return {static_cast<int32_t>(widths / count), static_cast<int32_t>(heights / count)};
}

CharSize WidestCharInColumns(const PageNode* line, int32_t firstColumn, int32_t lastColumn)
{
    CharSize widest {0, 0};
    if (line == nullptr)
        return widest;
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
        const int32_t centre = (character->box.left + character->box.right) / 2;
        if (centre < firstColumn || centre > lastColumn)
            continue;
        // The two maxima are kept apart, so width and height can come from different characters.
        widest.width = std::max(widest.width, clippedWidth(character, line));
        widest.height = std::max(widest.height, character->box.height());
    }
    return widest;
}

MeanWithRemainder MeanCharWidthOfTree(const PageNodePool& pool)
{
    int64_t sum = 0;
    int64_t count = 0;
    forEachLine(pool, [&](const PageNode* line) {
        for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            if (isOneOf(kNarrowSigns, codeOf(character)))
                continue;
            sum += character->box.width();
            ++count;
        }
    });
    return meanOf(sum, count);
}

MeanWithRemainder MeanCharHeightOfTree(const PageNodePool& pool)
{
    int64_t sum = 0;
    int64_t count = 0;
    forEachLine(pool, [&](const PageNode* line) {
        for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            if (isOneOf(kSmallSigns, codeOf(character)))
                continue;
            sum += character->box.height();
            ++count;
        }
    });
    return meanOf(sum, count);
}

MeanWithRemainder MeanCharGapOfTree(const PageNodePool& pool, bool vertical)
{
    int64_t sum = 0;
    int64_t count = 0;
    forEachLine(pool, [&](const PageNode* line) {
        for (const PageNode* character = line->firstChild; character != nullptr && character->next != nullptr;
             character = character->next) {
            const PageNode* next = character->next;
            // A sign between two letters drops both pairs it belongs to; the letters are not
            // measured across it.
            if (isOneOf(kGapSigns, codeOf(character)) || isOneOf(kGapSigns, codeOf(next)))
                continue;
            const int32_t gap
                = vertical ? next->box.top - character->box.bottom : next->box.left - character->box.right;
            sum += std::max(gap, 0);
            ++count;
        }
    });
    return meanOf(sum, count);
}

void SortBlockLines(PageNodePool& pool, int rotation)
{
    constexpr uint32_t kEndOfLines = 2147483647;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        const bool descending = ((rotation == 2 || rotation == 3) && block->measure == 1002)
            || ((rotation == 1 || rotation == 2) && block->measure == 1001);
        // The end mark stops the walk of this block only; the next block is still sorted.
        for (PageNode* line = block->firstChild; line != nullptr && line->measure != kEndOfLines; line = line->next)
            SortPageChildren(line, descending ? 0 : 1);
    }
}
