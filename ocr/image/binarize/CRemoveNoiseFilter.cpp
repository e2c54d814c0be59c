/*
 * Walks the grouping tree from groups to lines to characters through the forEach helpers, and lets
 * each pass judge nodes by their boxes and unlink, free or move them. The passes share no state
 * but the picture's sizes and the tree itself, so each one sees what earlier ones left. Passes
 * that measure against a line's means go through sweepLine, which computes those means once,
 * before it removes anything. MoveToBarLine puts bars into the second top-level group, and the
 * passes that call it visit the first group only, so they do not judge the bars they have just
 * moved.
 */
#include "ocr/image/binarize/CRemoveNoiseFilter.h"

#include "ocr/image/GroupTree.h"

#include <algorithm>
#include <optional>

namespace {

// Box edges are inclusive: left 3 and right 7 make a width of 5.
int32_t widthOf(const PageNode* node)
{
    return node->box.right - node->box.left + 1;
}

// Rows count from the bottom, so top is the larger edge.
int32_t heightOf(const PageNode* node)
{
    return node->box.top - node->box.bottom + 1;
}

// Reads the line's own box, not its characters; a line must measure at least 10 both ways not to
// be small.
bool isSmallLine(const PageNode* line)
{
    return heightOf(line) < 10 || widthOf(line) <= 9;
}

// Visits each line of the group, then each character of the line; the visitors may free the node
// they are given.
template <typename Visit> void forEachLine(PageNode* group, Visit visit)
{
    for (PageNode* line = group->firstChild; line != nullptr;) {
        // The link is read before the visit, because the visitor may free the line or move its
        // contents.
        PageNode* next = line->next;
        visit(line);
        line = next;
    }
}

template <typename Visit> void forEachChar(PageNode* line, Visit visit)
{
    for (PageNode* character = line->firstChild; character != nullptr;) {
        PageNode* next = character->next;
        visit(character);
        character = next;
    }
}

// Runs the pass over the first group or over every group, then drops the groups left empty.
template <typename Visit> void forEachGroup(PageNodePool& pool, bool firstOnly, Visit visit)
{
    for (PageNode* group = GetFirstGroup(pool); group != nullptr;) {
        // Read before the visit, so a group added behind this one during the visit is not reached
        // by this walk.
        PageNode* next = group->next;
        visit(group);
        // This also drops a group that was already empty when the pass came to it.
        if (IsGroupNodeChildless(group))
            FreeGroupTopNode(pool, group);
        if (firstOnly)
            break;
        group = next;
    }
}

// The line may be gone on return, so callers must not touch it afterwards.
void dropIfEmpty(PageNodePool& pool, PageNode* line)
{
    if (IsGroupNodeChildless(line))
        FreeGroupSubtree(pool, line);
}

// The means of a line's character sizes that the language passes measure against.
struct LineStats {
    int32_t meanWidth;
    int32_t meanHeight;
    int32_t longLimit; // a piece longer than this is a long piece
};

// Sides of 1 or 2 pixels are left out, each side on its own, so specks do not pull the means down.
// Characters of 10 x 20 and 2 x 30 give a mean width of 10 and a mean height of 25; with a picture
// height of 40 the long limit is max(80, 75) = 80. There is no result when no character has a side
// above 2.
std::optional<LineStats> lineStats(const PageNode* line, int32_t pictureHeight)
{
    int64_t widthSum = 0;
    int64_t widthCount = 0;
    int64_t heightSum = 0;
    int64_t heightCount = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (widthOf(c) > 2) {
            widthSum += widthOf(c);
            ++widthCount;
        }
        if (heightOf(c) > 2) {
            heightSum += heightOf(c);
            ++heightCount;
        }
    }
    if (widthCount == 0 && heightCount == 0)
        return std::nullopt;
    const auto mean = [](int64_t sum, int64_t count) { return static_cast<int32_t>(sum / count); };
    // When one direction has no usable side, the mean of the other stands in for it, which also
    // avoids a division by zero.
    const int32_t mw = widthCount > 0 ? mean(widthSum, widthCount) : mean(heightSum, heightCount);
    const int32_t mh = heightCount > 0 ? mean(heightSum, heightCount) : mw;
    return LineStats {mw, mh, std::max(2 * pictureHeight, 3 * std::max(mw, mh))};
}

// Since the limit is at least three times either mean, a character alone in its line is never long
// here, however thin it is. With a limit of 400, a 600 x 20 piece qualifies and a 390 x 20 piece
// does not.
bool isLongThin(const PageNode* c, const LineStats& stats)
{
    const int32_t w = widthOf(c);
    const int32_t h = heightOf(c);
    return (h >= 6 * w || w >= 6 * h) && std::max(w, h) > stats.longLimit;
}

// Both sides must be within the limit, so a 2 x 9 stroke is no speck at limit 2.
bool isSpeck(const PageNode* c, int32_t limit)
{
    return widthOf(c) <= limit && heightOf(c) <= limit;
}

// Unlinks each character of a line that the judge removes, measured against the line's statistics;
// an empty line is left as it is, a line without statistics goes whole and one emptied is dropped.
template <typename Removes> void sweepLine(PageNodePool& pool, PageNode* line, int32_t pictureHeight, Removes removes)
{
    if (line->firstChild == nullptr)
        return;
    const std::optional<LineStats> stats = lineStats(line, pictureHeight);
    if (!stats) {
        FreeGroupSubtree(pool, line);
        return;
    }
    // The statistics stay those of the full line while characters go, so the outcome does not
    // depend on the order of removal.
    forEachChar(line, [&](PageNode* c) {
        if (removes(c, *stats))
            UnlinkGroupNode(pool, c);
    });
    dropIfEmpty(pool, line);
}

} // namespace

CRemoveNoiseFilter::CRemoveNoiseFilter(CHDBitmap* bitmap)
    : BitmapSizes(bitmap)
{
}

bool CRemoveNoiseFilter::isFullHeight(const PageNode* node) const
{
    return node->box.bottom == 0 && node->box.top == m_height - 1;
}

// Reaching into either outer fifth is enough: in a picture 1000 wide, a left edge below 200 or a
// right edge above 800. A component spanning the whole width counts as well.
bool CRemoveNoiseFilter::isInSideFifth(const PageNode* node) const
{
    return node->box.left < m_width / 5 || node->box.right > 4 * m_width / 5;
}

// The pool is tested before the first pass too, so a tree that is already small enough is left
// unchanged.
bool CRemoveNoiseFilter::Filter(PageNodePool& pool)
{
    // Every component is removed once the limits pass the largest side, so the loop ends.
    for (int32_t limit = 2; pool.inUse > pool.growChunk && limit <= 2 * INT16_MAX + 2; limit += 2)
        RemoveSmallComponents(pool, limit, limit);
    return true;
}

bool CRemoveNoiseFilter::RemoveSmallComponents(PageNodePool& pool, int32_t widthLimit, int32_t heightLimit)
{
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            forEachChar(line, [&](PageNode* c) {
                const int32_t w = widthOf(c);
                const int32_t h = heightOf(c);
                // The limits apply together, while each shape test works alone: 100 x 5 goes as 20
                // times longer than high, 99 x 5 stays if it exceeds a limit.
                if ((w <= widthLimit && h <= heightLimit) || h >= 20 * w || w >= 20 * h || (w > 300 && h > 300))
                    UnlinkGroupNode(pool, c);
            });
            dropIfEmpty(pool, line);
        });
    });
    return true;
}

// On failure the character remains in its old line, and the callers that need it gone unlink it
// themselves.
bool CRemoveNoiseFilter::MoveToBarLine(PageNodePool& pool, PageNode* character)
{
    PageNode* first = GetFirstGroup(pool);
    if (first == nullptr)
        return false;
    // The bar group is known only by its place as second group. Any group already standing there
    // receives the bars.
    PageNode* bars = first->next;
    if (bars == nullptr) {
        bars = InsertGroupBlockNode(pool, first, nullptr, character->box, character->code);
        if (bars == nullptr)
            return false;
    }
    // The new line must exist before the character leaves its parent, so that a failed insertion
    // loses nothing.
    PageNode* line = InsertGroupLineNode(pool, bars, nullptr, bars->firstChild, character->box, character->code);
    if (line == nullptr)
        return false;
    MoveGroupNodeToFront(pool, character->parent, character, line);
    return true;
}

bool CRemoveNoiseFilter::RemoveOversized(PageNodePool& pool)
{
    // Flat means at least 6 times wider than high: 400 x 50 is moved, 400 x 80 is unlinked. A flat
    // piece that cannot be moved is unlinked too.
    const auto moveOrRemove = [&](PageNode* c) {
        if (widthOf(c) < 6 * heightOf(c) || !MoveToBarLine(pool, c))
            UnlinkGroupNode(pool, c);
    };
    forEachGroup(pool, true, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            if (isSmallLine(line)) {
                // A small line may be one single bar. It has to be moved out before the line is
                // freed, since freeing takes the whole subtree.
                PageNode* only = line->firstChild;
                if (only != nullptr && only->next == nullptr && widthOf(only) >= 6 * heightOf(only))
                    MoveToBarLine(pool, only);
                FreeGroupSubtree(pool, line);
                return;
            }
            forEachChar(line, [&](PageNode* c) {
                const int32_t w = widthOf(c);
                const int32_t h = heightOf(c);
                if (w < 2 || w > 300 || h < 2 || h > 256)
                    moveOrRemove(c);
            });
            dropIfEmpty(pool, line);
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveByLineStats(PageNodePool& pool)
{
    // Size limits for a piece or line: a third of the picture's side, or 100 when that side is
    // under 300.
    const int32_t wl = m_width < 300 ? 100 : m_width / 3;
    const int32_t hl = m_height < 300 ? 100 : m_height / 3;
    const PageNode* first = GetFirstGroup(pool);
    // Taken once before the walk, so dropping lines along the way does not change the answer for
    // later ones.
    const bool severalLines = first != nullptr && first->firstChild != nullptr && first->firstChild->next != nullptr;
    const auto keeps = [&](const PageNode* c) {
        const int32_t w = widthOf(c);
        const int32_t h = heightOf(c);
        const int64_t area = static_cast<int64_t>(w) * h;
        // The pixel count times ten compares with the box area as a share of ink: below area is
        // under 10 percent black, below 3 * area under 30 percent. A 400 x 50 box with 1900 black
        // pixels gives 19000 against 20000 and is removed.
        const int64_t ink = static_cast<int64_t>(c->measure) * 10;
        if (w < 2 || h < 2 || (w == 2 && h < 6))
            return false;
        if (w > 300) {
            const bool onEdge = c->box.left == 0 && (c->box.top == m_height - 1 || c->box.bottom == 0);
            if (ink < area || (w > 1500 && ink < 3 * area && onEdge) || w > 20 * h)
                return false;
        }
        // A full-height piece stays only if it is at least a third as wide as high: in a picture
        // 300 high, a width of 100 stays and 99 goes.
        return !isFullHeight(c) || h <= 3 * w;
    };
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            if (isSmallLine(line)) {
                FreeGroupSubtree(pool, line);
                return;
            }
            // Only characters that were kept and measure at least 16 both ways count as big. Their
            // mean height g is the yardstick for the steps below, and 0 means the line has none.
            int32_t big = 0;
            int64_t bigHeights = 0;
            forEachChar(line, [&](PageNode* c) {
                if (!keeps(c)) {
                    UnlinkGroupNode(pool, c);
                } else if (heightOf(c) >= 16 && widthOf(c) >= 16) {
                    ++big;
                    bigHeights += heightOf(c);
                }
            });
            const auto g = static_cast<int32_t>(big > 0 ? bigHeights / big : 0);
            const int32_t f = heightOf(line);
            // Three times the mean big height, but at least half the line's height. With g = 20
            // and f = 100 this is 60; with g = 40 it is 101, which a character no taller than the
            // line cannot exceed.
            const int32_t tallest = std::max(std::min(3 * g, f + 1), f / 2);
            // With several lines in the group, a line above both size limits that holds at most
            // one big character goes whole.
            if (severalLines && big <= 1 && widthOf(line) > wl && f > hl) {
                FreeGroupSubtree(pool, line);
                return;
            }
            // Lines with more than five big characters skip this step.
            if (big <= 5 && g > 0)
                forEachChar(line, [&](PageNode* c) {
                    const int32_t w = widthOf(c);
                    const int32_t h = heightOf(c);
                    // The middle test catches pieces at least 2.4 times the mean that also pass
                    // half the line: with g = 20 and f = 90, a height of 48 goes although tallest
                    // is 60. The last one takes pieces over both size limits that are less than
                    // one and a half times as wide as high.
                    if (h > tallest || (h > f / 2 && 10 * h >= 24 * g) || (w > wl && h > hl && 2 * w < 3 * h))
                        UnlinkGroupNode(pool, c);
                });
            // Runs only from a mean height of 80 up. At g = 100 the unit is 5, so pieces under 10
            // high and under 5 wide go.
            if (g / 20 >= 4)
                forEachChar(line, [&](PageNode* c) {
                    if (heightOf(c) < 2 * (g / 20) && widthOf(c) < g / 20)
                        UnlinkGroupNode(pool, c);
                });
            dropIfEmpty(pool, line);
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveDottedLines(PageNodePool& pool)
{
    // Whether the dotted line lies in a word gap of a line of the group that strictly contains it.
    const auto inGapOfEnclosingLine = [](const PageNode* group, const PageNode* dotted) {
        const PageBox d = dotted->box;
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            const PageBox c = line->box;
            if (line == dotted || !(c.left < d.left && c.right > d.right && c.top > d.top && c.bottom < d.bottom))
                continue;
            // Finds the first character starting right of the dotted line; the gap holds if its
            // predecessor ends left of it. This relies on the characters standing in order of
            // their left edges.
            const PageNode* after = line->firstChild;
            while (after != nullptr && after->box.left <= d.right)
                after = after->next;
            if (after != nullptr && after->prev != nullptr && after->prev->box.right < d.left)
                return true;
        }
        return false;
    };
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            const int64_t lineWidth = widthOf(line);
            // Only lines more than ten times as wide as high are considered.
            if (10 * static_cast<int64_t>(heightOf(line)) >= lineWidth)
                return;
            int64_t j = 0;
            int64_t low = 0;
            int64_t lowWidth = 0;
            int64_t small = 0;
            int64_t smallWidth = 0;
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                ++j;
                if (heightOf(c) <= 10) {
                    ++low;
                    lowWidth += widthOf(c);
                }
                if (heightOf(c) <= 12 && widthOf(c) <= 12) {
                    ++small;
                    smallWidth += widthOf(c);
                }
            }
            // More than 75 percent of the pieces must be low, and together cover more than 35
            // percent of the line's width. Of 8 pieces, 7 low ones pass and 6 do not, as 600 is
            // not below 600. The second form asks for at least 10 pieces that are small both ways.
            const bool dotted = (j > 5 && 75 * j < 100 * low && 35 * lineWidth < 100 * lowWidth)
                || (small > 9 && 75 * j < 100 * small && 35 * lineWidth < 100 * smallWidth);
            // From 10 pieces on the line goes without the gap test; with 6 to 9 an enclosing line
            // can save it.
            if (dotted && (j > 9 || !inGapOfEnclosingLine(group, line)))
                FreeGroupSubtree(pool, line);
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveBorderSpecks(PageNodePool& pool)
{
    const PageNode* first = GetFirstGroup(pool);
    if (first == nullptr)
        return false;
    const auto size = static_cast<int32_t>(first->flags);
    if (size < 25)
        return false;
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            bool lost = false;
            forEachChar(line, [&](PageNode* c) {
                // One edge alone is not enough: the box must touch a left or right edge and also a
                // top or bottom one.
                const bool side = c->box.left == 0 || c->box.right == m_width - 1;
                const bool end = c->box.bottom == 0 || c->box.top == m_height - 1;
                // The speck limit is a tenth of the character height, rounded down: a height of 47
                // gives 4.
                if ((side && end) || isSpeck(c, size / 10)) {
                    UnlinkGroupNode(pool, c);
                    lost = true;
                }
            });
            // A line that lost characters but kept some gets its box recomputed, because the line
            // tests of other passes read that box.
            if (IsGroupNodeChildless(line))
                FreeGroupSubtree(pool, line);
            else if (lost)
                RecomputeGroupBox(pool, line);
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveNoiseAndBars(PageNodePool& pool)
{
    forEachGroup(pool, true, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            sweepLine(pool, line, m_height, [&](PageNode* c, const LineStats& stats) {
                const int32_t w = widthOf(c);
                const int32_t h = heightOf(c);
                if (isSpeck(c, 2))
                    return true;
                // A piece that is not both long and thin goes only as a full-height stroke at the
                // sides.
                if ((h < 6 * w && w < 6 * h) || std::max(w, h) <= stats.longLimit)
                    return isFullHeight(c) && isInSideFifth(c);
                // A moved bar must answer false: it already hangs in its new line, and true would
                // make sweepLine unlink it from there. Tall pieces, and flat ones that could not
                // be moved, answer true.
                return w < 6 * h || !MoveToBarLine(pool, c);
            });
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveNoise(PageNodePool& pool)
{
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            sweepLine(pool, line, m_height, [&](const PageNode* c, const LineStats& stats) {
                // A long bar goes only if its thinner side is below the mean character height:
                // with a mean of 30, 900 x 20 goes and 900 x 40 stays.
                const bool thinBar = isLongThin(c, stats) && std::min(widthOf(c), heightOf(c)) < stats.meanHeight;
                return isSpeck(c, 2) || thinBar || (isFullHeight(c) && isInSideFifth(c));
            });
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveNoiseAndSpecks(PageNodePool& pool)
{
    forEachGroup(pool, false, [&](PageNode* group) {
        forEachLine(group, [&](PageNode* line) {
            if (line->firstChild == nullptr)
                return;
            int32_t small = 0;
            int32_t tiny = 0;
            for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                const int32_t w = widthOf(c);
                const int32_t h = heightOf(c);
                // Counts pieces up to 5 wide and 5 high; tiny ones, up to 2 x 2, are counted in
                // both sums, so the difference is the small pieces that are more than tiny.
                small += (w <= 2 && h < 6) || (w >= 3 && w <= 5 && h < 6);
                tiny += w <= 2 && h < 3;
            }
            // With at most 10 such pieces the limits run 2, 5, 8, otherwise 5, 8. The first limit
            // is applied in each case; a further one only while the whole pool, not just this
            // line, still counts more than 500 characters.
            for (int32_t k = small - tiny <= 10 ? 2 : 5;; k += 3) {
                forEachChar(line, [&](PageNode* c) {
                    if (isSpeck(c, k))
                        UnlinkGroupNode(pool, c);
                });
                if (k + 3 > 10 || pool.charCount <= 500)
                    break;
            }
            // A line the specks emptied stays for the grouping to drop.
            sweepLine(pool, line, m_height, [&](const PageNode* c, const LineStats& stats) {
                return isLongThin(c, stats) || (isFullHeight(c) && isInSideFifth(c));
            });
        });
    });
    return true;
}

bool CRemoveNoiseFilter::RemoveFrameComponents(PageNodePool& pool)
{
    forEachGroup(pool, false, [&](PageNode* group) {
        // Small lines are dropped from the front until a larger one leads; small lines behind that
        // one are not looked at.
        while (group->firstChild != nullptr && isSmallLine(group->firstChild))
            FreeGroupSubtree(pool, group->firstChild);
        if (group->firstChild == nullptr)
            return;
        forEachChar(group->firstChild, [&](PageNode* c) {
            const int32_t w = widthOf(c);
            const int32_t h = heightOf(c);
            // Both sides must come within 50 pixels of the picture's: in a 1000 x 800 picture, 951
            // x 751 goes, while 951 x 700 stays.
            if (w < 2 || h < 2 || (w > m_width - 50 && h > m_height - 50))
                UnlinkGroupNode(pool, c);
        });
    });
    return true;
}
