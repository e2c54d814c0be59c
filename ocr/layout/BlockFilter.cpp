/*
 * Decides which top-level blocks of a page tree are text and frees the rest. FilterTextBlocks
 * marks each block in its measure, drops clusters of doubtful ones, tests the remainder one by one
 * and only then frees nodes, so marked blocks can still be compared with each other. Survivors
 * leave with their line count in measure in place of the mark. If too many remain, the chain is
 * sorted by area and its tail freed. SortBlocksByTop is a separate step that orders blocks by
 * position.
 */
#include "ocr/layout/BlockFilter.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BlockMergePasses.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <cmath>

namespace {

// A block's mark while the filter runs, kept in its measure.
namespace Mark {
inline constexpr uint32_t Drop = 0;
inline constexpr uint32_t Text = 1;
inline constexpr uint32_t Doubtful = 2;
inline constexpr uint32_t Clustered = 3; // doubtful, joined to the cluster under test
} // namespace Mark

constexpr uint16_t kArabic = 28;
constexpr uint16_t kHindi = 33;

struct FilterSizes {
    int32_t mx; // the larger character size
    int32_t mn; // the smaller
    int32_t hx; // the first size given
    int32_t half; // of the page's longer side
    int32_t quarter;
};

// The rule for blocks of ordinary text size: many lines or a tall block are text; a block of few
// lines must be some characters wide.
uint32_t generalMark(const PageNode* block, const FilterSizes& s)
{
    const int32_t t = block->tag(), width = block->box.width();
    if (CountChildren(block) > 4 || block->box.height() >= s.quarter)
        return Mark::Text;
    // With mx 20, a block of tag 20 needs a width of 100 to be text. At tag 60 the bar is three
    // tags, 180, or two and a half, 150, if the block is narrower than half the longer side.
    if (t < 3 * s.mx)
        return width >= 5 * t ? Mark::Text : Mark::Doubtful;
    if (width >= 3 * t || (block->box.right - block->box.left < s.half && 2 * width >= 5 * t))
        return Mark::Text;
    return Mark::Doubtful;
}

// Blocks of characters far larger than the page's: pictures and rules unless their lines read as
// a few wide lines of large text.
uint32_t largeTextMark(const PageNode* block, const FilterSizes& s)
{
    const int32_t t = block->tag();
    const bool huge = t > 10 * s.mx;
    const bool sparse = huge && HasMixedCharSizes(block) != 0;
    int32_t lines = 0, flagged = 0, wide = 0, mostChars = 0;
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next, ++lines) {
        const int32_t chars = CountChildren(line), size = MeasureLineCharSize(line);
        if (huge && (HasOversizedChars(line, s.hx) != 0 || (chars == 1 && size >= 10 * s.mx)))
            ++flagged;
        // Lines whose characters are a fifth of the tag or smaller do not count: with tag 200,
        // size 40 is left out and 41 is taken.
        if (t < 5 * size)
            mostChars = std::max(mostChars, chars);
        if (2 * line->box.width() > block->box.width() - 1)
            ++wide;
    }
    bool fewFlagged = false;
    // A block without lines passes both comparisons as 0 == 0 and ends up doubtful below.
    // Otherwise every line was flagged, which only one or two wide lines survive.
    if (flagged == lines) {
        if (!(lines <= 2 && wide == lines))
            return Mark::Drop;
        fewFlagged = true;
    }
    if (lines <= 5 && mostChars <= 5)
        return Mark::Doubtful;
    if (huge && (2 * wide < lines || sparse || 2 * flagged >= lines) && !(wide == lines && lines < 3 && fewFlagged))
        return Mark::Doubtful;
    return generalMark(block, s);
}

PageBox inFrameOf(const PageNode* x, const PageNode* y, int32_t width, int32_t height)
{
    // Blocks of different direction hold their boxes in differently turned frames; y's box is
    // turned into x's so that gaps and unions compare like with like.
    PageBox box = y->box;
    if (x->direction() != y->direction()) {
        if (x->direction() == 1)
            TransformBox(&box, 3, width, height);
        else
            TransformBox(&box, 1, height, width);
    }
    return box;
}

// Three or more doubtful (or dropped) blocks within a quarter page of a doubtful block make a
// cluster of specks: all of them go.
void dropDoubtfulClusters(PageNodePool& pool, const FilterSizes& s, int32_t width, int32_t height)
{
    for (PageNode* x = pool.firstTop; x != nullptr; x = x->next) {
        if (x->measure != Mark::Doubtful)
            continue;
        PageBox region = x->box;
        int32_t count = 0;
        for (PageNode* y = x->next; y != nullptr; y = y->next) {
            if (y->measure == Mark::Text)
                continue;
            const PageBox box = inFrameOf(x, y, width, height);
            const int32_t gapX = BoxGapX(region, box), gapY = BoxGapY(region, box);
            // A dropped block counts at any distance, while a doubtful one must face the region
            // and lie within a quarter on both axes. The region grows with each match, so later
            // blocks are measured against the union.
            if (y->measure != Mark::Drop
                && !(gapX <= s.quarter && gapY <= s.quarter && gapX != kBoxesNotFacing && gapY != kBoxesNotFacing))
                continue;
            ++count;
            region = BoxUnion(region, box);
            if (y->measure == Mark::Doubtful)
                y->measure = Mark::Clustered;
        }
        // x itself is not counted, so it takes three others to drop it. Below that the joined
        // blocks return to doubtful and can still join a later x.
        const uint32_t clustered = count >= 3 ? Mark::Drop : Mark::Doubtful;
        if (count >= 3)
            x->measure = Mark::Drop;
        for (PageNode* y = x->next; y != nullptr; y = y->next)
            if (y->measure == Mark::Clustered)
                y->measure = clustered;
    }
}

bool keepsBlock(const PageNode* block, uint16_t language, const FilterSizes& s)
{
    if (block->box.top == block->box.bottom || block->box.left == block->box.right)
        return false;
    const int32_t lines = CountChildren(block);
    // A block of at most two lines goes when none of them looks regular; the two languages named
    // here skip this test.
    if (language != kArabic && language != kHindi && lines <= 2) {
        bool allIrregular = true;
        for (const PageNode* line = block->firstChild; line != nullptr && allIrregular; line = line->next)
            allIrregular = IsIrregularLine(line, s.mn);
        if (allIrregular)
            return false;
    }
    if (lines > 3 || (lines == 1 && block->box.height() >= block->tag())
        || std::min(block->box.width(), block->box.height()) >= s.mn)
        return true;
    // What is left has at most three lines and one side shorter than mn, so only a line of six or
    // more children saves it.
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        if (CountChildren(line) >= 6)
            return true;
    return false;
}

void freeMarked(PageNodePool& pool)
{
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->measure == Mark::Drop)
            FreePageBlockNode(pool, block);
        block = next;
    }
}

} // namespace

int FilterTextBlocks(PageNodePool& pool, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image)
{
    // A lone block is kept untested, and its measure stays as it was.
    if (pool.firstTop == nullptr || pool.firstTop->next == nullptr)
        return TextBlockFilter::Done;
    const int32_t width = PageWidth(image), height = PageHeight(image);
    const int32_t longer = std::max(width, height);
    const FilterSizes s {std::max(sizeA, sizeB), std::min(sizeA, sizeB), sizeA, longer >> 1, longer >> 2};
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        block->measure = block->tag() > 5 * s.mx ? largeTextMark(block, s) : generalMark(block, s);
    dropDoubtfulClusters(pool, s, width, height);
    // This replaces the marks, so it must follow the cluster pass. A block without lines gets 0,
    // the value of Drop, and is freed with the others.
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        if (block->measure != Mark::Drop)
            block->measure = keepsBlock(block, language, s) ? static_cast<uint32_t>(CountChildren(block)) : Mark::Drop;
    freeMarked(pool);

    if (static_cast<int32_t>(pool.blockCount) <= kMaxTextBlocks)
        return TextBlockFilter::Done;
    // Of 73 blocks the last three in this order go. Only this path sorts the chain.
    SortTopLevelByArea(pool, false);
    int32_t kept = 0;
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        if (++kept > kMaxTextBlocks)
            FreePageBlockNode(pool, block);
        block = next;
    }
    return TextBlockFilter::Truncated;
}

bool IsIrregularLine(const PageNode* line, int32_t size)
{
    // A size of 60 is capped to 50, giving small 33 and tiny 16; characters 600 or more wide or
    // high are ignored.
    const int32_t s = std::min(size, 50);
    const int32_t small = (2 * s) / 3, tiny = s / 3;
    int32_t d = 0, ns = 0, nt = 0;
    double sumW = 0, sumH = 0, sumW2 = 0, sumH2 = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int32_t w = c->box.width(), h = c->box.height();
        if (w >= 12 * s || h >= 12 * s)
            continue;
        ++d;
        ns += w < small && h < small ? 1 : 0;
        nt += w < tiny && h < tiny ? 1 : 0;
        sumW += w;
        sumH += h;
        sumW2 += static_cast<double>(w) * w;
        sumH2 += static_cast<double>(h) * h;
    }
    // The spread of widths and heights relative to their means.
    float cw = 0, ch = 0;
    // Rounding can push a variance just below zero, where the root would be NaN; hence the max.
    // With no characters counted both spreads stay 0.
    if (d > 0) {
        const double meanW = sumW / d, meanH = sumH / d;
        cw = static_cast<float>(std::sqrt(std::max(0.0, sumW2 / d - meanW * meanW)) / meanW);
        ch = static_cast<float>(std::sqrt(std::max(0.0, sumH2 / d - meanH * meanH)) / meanH);
    }
    // From 20 characters on, two fifths must be tiny: of 50, 20 tiny ones give 300 >= 300.
    const bool dense = d < 20 || 6 * d >= 10 * (d - nt);
    const bool spread = cw >= 0.75f && ch >= 0.75f;
    if (ns * 100 >= 65 * d && cw >= 0.52f && ch >= 0.52f)
        return dense;
    // A line with no counted character ends here as irregular, since 0 == 0.
    if (d < 3)
        return nt == d || (spread && dense);
    if (10 * nt >= 5 * d)
        return dense;
    return spread && dense;
}

void SortBlocksByTop(PageNodePool& pool, const BitmapPTR& image)
{
    const int32_t width = PageWidth(image), height = PageHeight(image);
    // Tops are compared in the page frame, since blocks of another direction hold their boxes
    // turned.
    NodeChain::sort(pool.firstTop, [width, height](const PageNode* a, const PageNode* b) {
        return PageFrameBox(a, width, height).top > PageFrameBox(b, width, height).top;
    });
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        block->parent = nullptr;
}
