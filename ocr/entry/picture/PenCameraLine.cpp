/*
 * Picks the text line a pen camera points at and, when that line slopes, turns the picture
 * straight. Both entry points build a PenFrame, take the page's mean character height, and let
 * choosePenLine scan the page tree for the line whose character at the pen column lies lowest and
 * passes the size tests. Choosing returns that line's index; deskewing goes on to measure the
 * slope between the line's outermost matching characters. For vertical text the frame may rewrite
 * the shared tree's boxes for as long as it lives. Tops exceed bottoms in these boxes, so a
 * smaller bottom means lower.
 */
#include "ocr/entry/picture/PenCameraLine.h"

#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/picture/LineChoice.h"
#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/VectorRotation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Characters at most this tall are specks, accents and signs, not the text's size.
constexpr int32_t kSmallHeight = 13;
// How far from the pen column the pen's character and line may lie.
constexpr int32_t kPenReach = 60;
// The half-width of the pen column's neighbourhood for the strip test.
constexpr int32_t kNearColumn = 100;

// One less than the number of pixel rows, because both edges belong to the box; hence the many + 1
// below. Bottom 10 and top 29 give 19 for 20 rows.
int32_t heightOf(const PageNode& c)
{
    return c.box.top - c.box.bottom;
}

int32_t widthOf(const PageNode& c)
{
    return c.box.right - c.box.left;
}

// Zero anywhere within the box, edges included, else the gap to the nearer edge: for a box from 40
// to 60, column 35 gives 5 and column 63 gives 3.
int32_t edgeDistance(const PageNode& c, int32_t e)
{
    if (e < c.box.left)
        return c.box.left - e;
    return e > c.box.right ? e - c.box.right : 0;
}

// The frame the choice works in: vertical text looks like horizontal text in a quarter-turned
// picture; without mask bit 22 the tree's boxes are mapped there and back.
class PenFrame {
public:
    PenFrame(PageNodePool* pool, int orientation, OcrModeMask mask, const BitmapPTR& image, int32_t x, int32_t y)
        : m_pool(pool)
        , m_width(image.header->width)
        , m_height(image.header->height)
        , m_e(x)
    {
        if (orientation != 32)
            return;
        m_e = y;
        m_mapped = (mask & OcrModeBits::VerticalPenQuarterTurn) == 0;
        if (m_mapped)
            mapTree(m_width, m_height, 90);
        // Swapping after the mapping makes the later 270 call on the swapped extents the same
        // reflection as this 90 call, so it undoes it. In a picture 100 high, edges 10 to 20
        // become 79 to 89 and then 10 to 20 again.
        std::swap(m_width, m_height);
    }
    // Works from extents copied at construction, so the boxes return to their old values even when
    // the image was rotated meanwhile, as at the end of DeskewPenCameraImage.
    ~PenFrame()
    {
        if (m_mapped)
            mapTree(m_width, m_height, 270);
    }
    // A copy's destructor would reflect the tree once more and leave it mapped.
    PenFrame(const PenFrame&) = delete;
    PenFrame& operator=(const PenFrame&) = delete;

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t e() const { return m_e; }

private:
    // Only characters are sorted again; blocks and lines keep their order, so a line index counted
    // inside the frame names the same line after it.
    void mapTree(int32_t width, int32_t height, int angle)
    {
        for (PageNode* block = m_pool->firstTop; block != nullptr; block = block->next) {
            ReflectBoxQuarterTurn(width, height, block->box, angle);
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
                ReflectLineBoxes(width, height, line, angle == 270 ? 1 : 2);
        }
    }

    PageNodePool* m_pool;
    int32_t m_width;
    int32_t m_height;
    int32_t m_e;
    bool m_mapped = false;
};

struct Mean {
    int64_t sum = 0;
    int64_t count = 0;
    void add(int32_t value)
    {
        sum += value;
        ++count;
    }
    // Truncates, and answers 0 when nothing was added, which the size tests read as nothing
    // measured.
    int32_t value() const { return count > 0 ? static_cast<int32_t>(sum / count) : 0; }
};

// The mean character height + 1 of the page, first over the characters inside the picture taller
// than 13, then again over those between half and twice that.
int32_t meanCharacterHeight(const PageNodePool& pool, int32_t width, int32_t height)
{
    auto inside = [&](const PageNode& c) {
        return c.box.top < height && c.box.left > 0 && c.box.bottom > 0 && c.box.right < width;
    };
    auto forEachChar = [&](auto&& visit) {
        for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
            for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
                for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
                    visit(*c);
    };
    Mean tall, all;
    forEachChar([&](const PageNode& c) {
        all.add(heightOf(c) + 1);
        if (heightOf(c) > kSmallHeight && inside(c))
            tall.add(heightOf(c) + 1);
    });
    const int32_t first = tall.count > 0 ? tall.value() : all.value();
    Mean refinedTall, refinedAll;
    forEachChar([&](const PageNode& c) {
        const int32_t h = heightOf(c) + 1;
        // Drops outliers such as specks and headings: with a first mean of 20, heights + 1 from 11
        // to 39 stay, while 10 and 40 go.
        if (2 * h <= first || h >= 2 * first)
            return;
        refinedAll.add(h);
        if (heightOf(c) > kSmallHeight && inside(c))
            refinedTall.add(h);
    });
    // Each fallback is looser than the one before, so a page with only small or border-touching
    // characters still gets a size. A tree without characters gives 0.
    if (refinedTall.count > 0)
        return refinedTall.value();
    return refinedAll.count > 0 ? refinedAll.value() : first;
}

// A line's statistics for the choice.
struct LineSizes {
    int32_t t = 0; // mean height + 1 of its characters of height 14 or more (else of all)
    int32_t near = 0; // at the pen column, when the strip reaches the line
    int32_t far = 0; // elsewhere on the line
};

LineSizes lineSizes(const PageNode& line, int32_t e, const PageBox& strip)
{
    LineSizes sizes;
    Mean tall, all;
    // Without a strip, or with one that ends more than 3 below the line, near and far stay 0 and
    // choosePenLine skips the comparison between them.
    bool stripReaches = strip.left >= 0 && strip.top >= line.box.bottom - 3;
    bool columnUnderStrip = false;
    auto nearColumn = [&](const PageNode& c) {
        return std::abs(c.box.left - e) < kNearColumn || std::abs(c.box.right - e) < kNearColumn;
    };
    for (const PageNode* c = line.firstChild; c != nullptr; c = c->next) {
        all.add(heightOf(*c) + 1);
        if (heightOf(*c) > kSmallHeight)
            tall.add(heightOf(*c) + 1);
        columnUnderStrip = columnUnderStrip || (nearColumn(*c) && c->box.bottom - 2 <= strip.top);
    }
    sizes.t = tall.count > 0 ? tall.value() : all.value();
    if (!stripReaches || !columnUnderStrip)
        return sizes;
    Mean nearAll, nearTall, far;
    for (const PageNode* c = line.firstChild; c != nullptr; c = c->next) {
        const bool isTall = heightOf(*c) > kSmallHeight;
        if (nearColumn(*c)) {
            nearAll.add(heightOf(*c) + 1);
            if (isTall)
                nearTall.add(heightOf(*c) + 1);
        } else if (isTall) {
            far.add(heightOf(*c) + 1);
        }
    }
    // Small characters are left out of the near size only when tall ones clearly dominate: 4 tall
    // of 6 qualify (40 > 36), 3 of 5 do not (30 > 30 fails), and then all five are averaged.
    const bool tallOnly = nearTall.count > 2 && nearTall.count * 10 > nearAll.count * 6;
    sizes.near = tallOnly ? nearTall.value() : nearAll.value();
    sizes.far = far.value();
    return sizes;
}

// The character of the line at the pen column: the one holding it, or the nearer of the last one
// starting before it and its successor.
const PageNode* characterAtColumn(const PageNode& line, int32_t e)
{
    // The line must have at least one character, since this pointer is followed below, and its
    // characters must be sorted from left to right.
    const PageNode* current = line.firstChild;
    for (const PageNode* c = line.firstChild; c != nullptr; c = c->next) {
        if (c->box.left <= e && e <= c->box.right)
            return c;
        if (c->box.left <= e)
            current = c;
    }
    const PageNode* next = current->next;
    // Compares the gaps on both sides, a tie keeping the left one. Between boxes 10 to 20 and 40
    // to 50, column 33 picks the second (7 < 13) and column 30 the first (10 against 10).
    if (next != nullptr && (next->box.left - e) < (e - current->box.right))
        return next;
    return current;
}

// Both sides must be under half of t, so a thin but tall letter is not small. For t = 30, a mark
// of 14 by 14 pixels is small and one of 15 by 14 is not.
bool isSmall(const PageNode& c, int32_t t)
{
    return heightOf(c) * 2 + 2 < t && widthOf(c) * 2 + 2 < t;
}

// A small character (a comma, an accent) gives way to the nearest big one within reach.
const PageNode* bigCharacterNear(const PageNode* at, int32_t e, int32_t t)
{
    const int32_t reach = std::min(t, kPenReach);
    const PageNode* before = at->prev;
    while (before != nullptr && isSmall(*before, t))
        before = before->prev;
    const PageNode* after = at->next;
    while (after != nullptr && isSmall(*after, t))
        after = after->next;
    // INT32_MAX stands for a missing neighbour, so it loses each distance comparison. At equal
    // distance the one before wins; with none in reach the small character itself is returned, and
    // the caller tests it again.
    const int32_t beforeDistance = before != nullptr ? edgeDistance(*before, e) : INT32_MAX;
    const int32_t afterDistance = after != nullptr ? edgeDistance(*after, e) : INT32_MAX;
    if (before != nullptr && beforeDistance <= reach && beforeDistance <= afterDistance)
        return before;
    if (after != nullptr && afterDistance < beforeDistance && afterDistance <= reach)
        return after;
    return at;
}

enum class Purpose { Choose, Deskew };

struct PenLine {
    int index = -1;
    const PageNode* line = nullptr;
    int32_t t = 0;
};

PenLine choosePenLine(const PageNodePool& pool, const PenFrame& frame, int32_t f, OcrModeMask mask,
    const BitmapPTR& image, int orientation, const PageBox& strip, Purpose purpose)
{
    const int32_t e = frame.e();
    PenLine best;
    int32_t bestBottom = INT32_MAX;
    const bool withStrip = strip.left >= 0;
    int index = 0;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        // The index advances in the loop header so that skipped lines are counted too; it runs on
        // across blocks.
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next, ++index) {
            const PageBox& box = line->box;
            if (line->firstChild == nullptr || box.top - box.bottom <= kSmallHeight
                || box.right - box.left <= kSmallHeight)
                continue;
            if (purpose == Purpose::Deskew) {
                // A slope is worth measuring only on a long line, so deskewing wants more than
                // half the frame's width and does not ask for closeness to the pen column here.
                if ((box.right - box.left) * 2 + 2 <= frame.width() || box.top - box.bottom <= 14)
                    continue;
            } else if ((e < box.left && box.left - e > kPenReach) || (e > box.right && e - box.right > kPenReach)) {
                continue;
            }
            const LineSizes sizes = lineSizes(*line, e, strip);
            const PageNode* at = characterAtColumn(*line, e);
            if (edgeDistance(*at, e) > std::min(sizes.t, kPenReach))
                continue;
            if (isSmall(*at, sizes.t))
                at = bigCharacterNear(at, e, sizes.t);
            // Compares the bottom of the character at the column, not of the line's box, which on
            // a slanted line may reach its lowest point far from the pen. On a tie the earlier
            // line stays.
            if (at->box.bottom >= bestBottom || isSmall(*at, sizes.t))
                continue;
            bool qualifies = false;
            if (withStrip) {
                const bool sizeMatch = sizes.near <= 0 || sizes.far <= 0 || sizes.near * 100 >= sizes.far * 75;
                const bool wide = box.right - box.left + 1 > 298;
                bool lastTest = false;
                // The near size must reach 70 % of the page's size, unless another condition
                // excuses it. As best.t starts at 0, the first candidate passes through the last
                // one; afterwards it lets a line replace one that is itself small. With f = 20, a
                // near size of 14 passes and 13 needs best.t to be 14 or less. Both purposes test
                // the same things, but the width limit is 298 for choosing and 300 for deskewing.
                if (purpose == Purpose::Choose)
                    lastTest = sizes.near * 10 >= f * 7 || sizes.near <= 0 || (sizes.far > 0 && wide)
                        || f * 7 >= best.t * 10;
                else
                    lastTest = sizes.near <= 0 || (box.right - box.left >= 300 && sizes.far > 0) || best.t * 10 <= f * 7
                        || f * 7 <= sizes.near * 10;
                // The character may dip at most 4 below the strip's top edge: with the top at 12,
                // a bottom of 8 passes and 7 fails.
                qualifies = strip.top - at->box.bottom <= 4 && sizeMatch && lastTest;
            } else {
                const int32_t w = widthOf(*at), h = heightOf(*at);
                // Without a strip, the line needs half the page's character size and the character
                // must not be a long bar. The pixel test for ruled strokes comes last, as the
                // costliest, and only when choosing.
                qualifies = sizes.t * 2 >= f && (w < 4 * (h + 1) || w < 4 * f)
                    && (purpose == Purpose::Deskew || IsRuleStroke(orientation, mask, *at, image) == 0);
            }
            if (qualifies) {
                best = {index, line, sizes.t};
                bestBottom = at->box.bottom;
            }
        }
    }
    return best;
}

bool speaksAnotherWay(OcrModeMask mask)
{
    const uint16_t language = languageOfMask(mask);
    return language == OcrArabic || language == OcrHindi;
}

int32_t centre(int32_t a, int32_t b)
{
    return (a + b) / 2;
}

} // namespace

void ReflectBoxQuarterTurn(int32_t width, int32_t height, PageBox& box, int angle)
{
    const PageBox b = box;
    auto edge = [](int32_t v) { return static_cast<int16_t>(v); };
    if (angle == 270)
        box = {
            edge(width - 1 - b.right), edge(height - 1 - b.bottom), edge(width - 1 - b.left), edge(height - 1 - b.top)};
    else if (angle == 90)
        box = {
            edge(height - 1 - b.right), edge(width - 1 - b.bottom), edge(height - 1 - b.left), edge(width - 1 - b.top)};
    // Ordered edges stay ordered, as the new left comes from the old right; the swaps serve boxes
    // that arrive reversed, and they run for other angles too.
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.bottom > box.top)
        std::swap(box.top, box.bottom);
}

void ReflectLineBoxes(int32_t width, int32_t height, PageNode* line, int type)
{
    const int angle = type == 1 ? 270 : (type == 2 ? 90 : 0);
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
        ReflectBoxQuarterTurn(width, height, c->box, angle);
    ReflectBoxQuarterTurn(width, height, line->box, angle);
    // Reflection reverses the reading order, and the searches at the pen column rely on characters
    // sorted by their left edge.
    SortPageChildren(line, 1);
}

int IsRuleStroke(int orientation, OcrModeMask mask, const PageNode& character, const BitmapPTR& image)
{
    (void)mask;
    PageBox run = character.box;
    // Neighbours join only while they share an edge coordinate exactly, so a one-pixel gap ends
    // the run. The run's height grows to cover each of them.
    for (const PageNode* c = &character; c->prev != nullptr && c->prev->box.right == c->box.left; c = c->prev)
        run = {c->prev->box.left, std::max(run.top, c->prev->box.top), run.right,
            std::min(run.bottom, c->prev->box.bottom)};
    for (const PageNode* c = &character; c->next != nullptr && c->next->box.left == c->box.right; c = c->next)
        run = {run.left, std::max(run.top, c->next->box.top), c->next->box.right,
            std::min(run.bottom, c->next->box.bottom)};
    const int32_t width = run.right - run.left;
    const bool vertical = orientation == 32;
    const int32_t across = vertical ? image.header->height : image.header->width;
    // Cheap shape tests before pixels are read. A run with width 100 and height 20 in a picture
    // 640 across goes on: 100 is not below 63, and 10000 exceeds 9600.
    if (width < 3 * (run.top - run.bottom) + 3 || width * 100 <= across * 15)
        return 0;
    const int32_t rows = run.top - run.bottom + 1;
    // The width test above ensures the width is at least three times the rows, so the vertical
    // buffer is longer than the number of rows; entries left at 0 cannot pass the test below.
    std::vector<int32_t> counts(static_cast<size_t>(vertical ? width + 1 : rows), 0);
    // Vertical text's rows run down the picture's columns.
    if (vertical) {
        if (ProjectBlackPixels(image.header->width, image.header->height, image.bits, run.bottom, run.left, run.top,
                run.right, counts, false)
            != 1)
            return 0;
    } else if (ProjectBlackPixels(image.header->width, image.header->height, image.bits, run.left, run.bottom,
                   run.right, run.top, counts, true)
        != 1) {
        return 0;
    }
    for (int32_t count : counts)
        if (count * 10 > (width + 1) * 9)
            return 1;
    return 0;
}

int ChoosePenCameraLine(PageNodePool* pool, int orientation, int32_t x, int32_t y, OcrModeMask mask,
    const BitmapPTR& image, const PageBox& strip)
{
    if (pool == nullptr || image.header == nullptr)
        return OcrFailure;
    if (speaksAnotherWay(mask))
        return ChooseLineNearPoint(pool, x, y, image.header->height);
    int index = -1;
    {
        // The inner block ends the frame before the fallback, so ChooseLineNearPoint sees the
        // tree's own boxes along with the unmapped point.
        const PenFrame frame(pool, orientation, mask, image, x, y);
        const int32_t f = meanCharacterHeight(*pool, frame.width(), frame.height());
        index = choosePenLine(*pool, frame, f, mask, image, orientation, strip, Purpose::Choose).index;
    }
    return index >= 0 ? index : ChooseLineNearPoint(pool, x, y, image.header->height);
}

int DeskewPenCameraImage(
    PageNodePool* pool, BitmapPTR& image, int orientation, int32_t x, int32_t y, OcrModeMask mask, const PageBox& strip)
{
    if (pool == nullptr || image.header == nullptr || speaksAnotherWay(mask))
        return 0;
    const PenFrame frame(pool, orientation, mask, image, x, y);
    const int32_t w = meanCharacterHeight(*pool, frame.width(), frame.height());
    const PenLine chosen = choosePenLine(*pool, frame, w, mask, image, orientation, strip, Purpose::Deskew);
    if (chosen.line == nullptr)
        return 0;
    const int32_t d = chosen.t;
    const int32_t e = frame.e();
    // Keeps characters between two thirds and one and a half times the line's size, so commas and
    // merged blobs cannot tilt the measurement. For d = 30 that is 21 to 44.
    auto inRange = [&](const PageNode& c) {
        const int32_t h = heightOf(c) + 1;
        return 2 * d < 3 * h && 10 * h < 15 * d;
    };
    const PageNode* anchor = nullptr;
    int32_t bestDistance = INT32_MAX;
    for (const PageNode* c = chosen.line->firstChild; c != nullptr; c = c->next) {
        if (!inRange(*c))
            continue;
        // Characters are sorted by left edge, so once one starts farther away than the best
        // distance, no later one can be nearer.
        if (anchor != nullptr && c->box.left - e > bestDistance)
            break;
        const int32_t distance = edgeDistance(*c, e);
        if (distance < bestDistance) {
            bestDistance = distance;
            anchor = c;
        }
    }
    if (anchor == nullptr)
        return 0;
    // The vertical overlap must be half the smaller height. Each character is held against the
    // last accepted one, not the anchor, so a sloping line can climb step by step while marks off
    // the line are passed over.
    auto follows = [&](const PageNode& c, const PageNode& end) {
        const int32_t shared = std::min(c.box.top, end.box.top) - std::max(c.box.bottom, end.box.bottom);
        return shared * 2 >= std::min(heightOf(c), heightOf(end));
    };
    const PageNode* end = anchor;
    for (const PageNode* c = anchor->next; c != nullptr; c = c->next)
        if (inRange(*c) && follows(*c, *end))
            end = c;
    const PageNode* start = anchor;
    for (const PageNode* c = anchor->prev; c != nullptr; c = c->prev)
        if (inRange(*c) && follows(*c, *start))
            start = c;
    // A single character gives no slope to measure.
    if (start == end)
        return 0;
    const int32_t dx = centre(end->box.left, end->box.right) - centre(start->box.left, start->box.right);
    const int32_t dy = centre(end->box.bottom, end->box.top) - centre(start->box.bottom, start->box.top);
    // Integer form of the slope limit: for dx = 400, a dy of 14 is left alone (14000 against
    // 14000) and 15 is turned.
    if (dx * kDeskewSlopePerMille >= std::abs(dy) * 1000)
        return 0;
    RotateBinaryImageByVector(image, dx, dy);
    return 1;
}
