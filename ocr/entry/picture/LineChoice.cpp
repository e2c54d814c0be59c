/*
 * Maps pen points to line indices by walking a tree of blocks, lines and characters. One search
 * serves both single-point choices: it moves the point into the line's frame, tests the line's
 * box, measures how far across the line the point lies from the character reached, and keeps the
 * smallest distance. The choice between two points runs the near search for both ends, puts them
 * in reading order and gathers the lines that fit between. Lines without characters are counted
 * too, so every walk must step the index alike or the indices stop matching.
 */
#include "ocr/entry/picture/LineChoice.h"

#include "ocr/core/OcrModeMask.h"
#include "ocr/core/OcrResultCodes.h"

#include <algorithm>
#include <climits>

namespace {

// A character too far along the line to count for a near point.
constexpr int32_t kOutOfReach = 30000;

// Near differs from AtPoint in three places: the line box is grown, the neighbouring character is
// weighed by its nearer edge, and a character too far along is put out of reach.
enum class Reach { AtPoint, Near };

// The point in a line's own frame: along the line and across it (rows from the bottom).
struct LinePoint {
    int32_t along;
    int32_t across;
};

// Direction 1 runs down the picture, so y is along and x is across. Otherwise the row is turned
// over to count from the bottom: with a height of 100, y 10 becomes 89.
LinePoint pointOnLine(const PageNode& line, int32_t x, int32_t y, int32_t imageHeight)
{
    if (line.direction() == 1)
        return {y, x};
    return {x, imageHeight - 1 - y};
}

// Edges are inclusive, and top is the larger number because rows count upwards.
bool holds(const PageBox& box, LinePoint p, int32_t grow = 0)
{
    return p.along >= box.left - grow && p.along <= box.right + grow && p.across >= box.bottom - grow
        && p.across <= box.top + grow;
}

// How far across the line the point lies from the character the walk along the line reaches
// (0 or less within its rows); -1 when a character holds the point.
int32_t lineDistance(const PageNode& line, LinePoint p, Reach reach, bool& holding)
{
    // A hit is told by this flag and not by the distance, since 0 also comes out for a point on a
    // box's edge row. The line must have at least one character; chooseLine skips the others.
    holding = false;
    const PageNode* current = line.firstChild;
    for (const PageNode* c = line.firstChild; c != nullptr; c = c->next) {
        if (holds(c->box, p)) {
            holding = true;
            return 0;
        }
        // This relies on characters being ordered by their left edge. The walk ends on the last
        // one starting at or before the point, or stays on the first when the point lies before
        // it.
        if (c->box.left <= p.along)
            current = c;
        else
            break;
    }
    const PageNode* next = current->next;
    if ((p.along < current->box.left || p.along > current->box.right) && next != nullptr) {
        // AtPoint compares the far edges, Near the gap itself. With characters at 10..20 and
        // 30..60 and the point at 26, AtPoint keeps the first (34 against 16) and Near takes the
        // second (4 against 6).
        const bool nearer = reach == Reach::AtPoint ? (next->box.right - p.along) < (p.along - current->box.left)
                                                    : (next->box.left - p.along) < (p.along - current->box.right);
        if (nearer)
            current = next;
    }
    const PageBox& box = current->box;
    if (reach == Reach::Near) {
        const int32_t alongGap
            = p.along < box.left ? box.left - p.along : (p.along > box.right ? p.along - box.right : 0);
        if (alongGap > line.box.top - line.box.bottom)
            return kOutOfReach;
    }
    // For rows 10 to 30, a point at 35 gives 5, at 4 gives 6 and at 20 gives -10, so a point
    // within the rows beats one outside them.
    return p.across > box.top ? p.across - box.top : box.bottom - p.across;
}

int chooseLine(const PageNodePool* pool, int32_t x, int32_t y, int32_t imageHeight, Reach reach)
{
    if (pool == nullptr)
        return OcrFailure;
    if (pool->firstTop == nullptr)
        return OcrNoLine;
    int best = OcrNoLine;
    int32_t bestDistance = INT32_MAX;
    int index = 0;
    for (const PageNode* block = pool->firstTop; block != nullptr; block = block->next) {
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next, ++index) {
            // The index still moves on in the loop's step, which keeps later lines at their tree
            // position.
            if (line->firstChild == nullptr)
                continue;
            const LinePoint p = pointOnLine(*line, x, y, imageHeight);
            const int32_t grow = reach == Reach::Near ? line->box.top - line->box.bottom + 1 : 0;
            if (!holds(line->box, p, grow))
                continue;
            bool holding = false;
            const int32_t distance = lineDistance(*line, p, reach, holding);
            if (holding)
                return index;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
    }
    return best;
}

const PageNode* lineAt(const PageNodePool* pool, int32_t index)
{
    int i = 0;
    for (const PageNode* block = pool->firstTop; block != nullptr; block = block->next)
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next, ++i)
            if (i == index)
                return line;
    return nullptr;
}

// Counts the shared positions of two inclusive ranges: 10..20 and 15..30 share 6, while 10..20 and
// 25..30 give -4, so 0 or less means apart.
int32_t overlap(int32_t from1, int32_t to1, int32_t from2, int32_t to2)
{
    return std::min(to1, to2) - std::max(from1, from2) + 1;
}

} // namespace

int ChooseLineAtPoint(const PageNodePool* pool, int32_t x, int32_t y, int32_t imageHeight)
{
    return chooseLine(pool, x, y, imageHeight, Reach::AtPoint);
}

int ChooseLineNearPoint(const PageNodePool* pool, int32_t x, int32_t y, int32_t imageHeight)
{
    return chooseLine(pool, x, y, imageHeight, Reach::Near);
}

int ChooseLinesBetweenPoints(const PageNodePool* pool, int orientation, uint16_t language, PointPair& points,
    int32_t imageHeight, std::vector<int32_t>& lines)
{
    lines.clear();
    int first = ChooseLineNearPoint(pool, points.x1, points.y1, imageHeight);
    int last = ChooseLineNearPoint(pool, points.x2, points.y2, imageHeight);
    // Both error codes are negative, so either end failing gives an empty list and 0, not the code
    // itself.
    if (first < 0 || last < 0)
        return 0;
    const PageNode* firstLine = lineAt(pool, first);
    if (orientation == 0)
        orientation = firstLine->direction() == 1 ? 32 : 16;
    bool swap = last < first;
    // On one line the indices are equal and cannot give the order, so the points themselves
    // decide: Arabic starts at the right, orientation 32 at the top, the rest at the left.
    if (first == last) {
        if (language == OcrArabic)
            swap = points.x1 < points.x2;
        else
            swap = orientation == 32 ? points.y2 < points.y1 : points.x2 < points.x1;
    }
    if (swap) {
        std::swap(first, last);
        points = {points.x2, points.y2, points.x1, points.y1};
        // The first line has to be looked up again after the swap, because the direction test and
        // the start test below compare against it.
        firstLine = lineAt(pool, first);
    }
    const PageNode* lastLine = lineAt(pool, last);
    const int32_t bandBottom = std::min(firstLine->box.bottom, lastLine->box.bottom);
    const int32_t bandTop = std::max(firstLine->box.top, lastLine->box.top);
    const int32_t spanLeft = std::min(firstLine->box.left, lastLine->box.left);
    const int32_t spanRight = std::max(firstLine->box.right, lastLine->box.right);
    const int32_t spanWidth = spanRight - spanLeft + 1;
    int index = 0;
    for (const PageNode* block = pool->firstTop; block != nullptr; block = block->next) {
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next, ++index) {
            if (line->direction() != firstLine->direction())
                continue;
            const PageBox& box = line->box;
            // More than two thirds of the line's height must lie in the band: a height of 20 needs
            // 15 shared rows, as 14 gives just 42 against 42.
            const bool inBand = overlap(box.bottom, box.top, bandBottom, bandTop) * 3 > box.height() * 2 + 2;
            const int32_t across = overlap(box.left, box.right, spanLeft, spanRight) * 3;
            // Covering two thirds of the span is enough as well, so a long line sticking out on
            // both sides still counts.
            const bool inSpan = across > box.width() * 2 + 2 || across > spanWidth * 2 + 2;
            // Tree order alone does not shut a line out: one counted before the first line stays
            // if it reaches that line's left edge, and one after the last stays if it starts by
            // that line's right edge.
            const bool afterStart = index >= first || box.right >= firstLine->box.left;
            const bool beforeEnd = index <= last || box.left <= lastLine->box.right;
            if (inBand && inSpan && afterStart && beforeEnd)
                lines.push_back(index);
        }
    }
    return static_cast<int>(lines.size());
}
