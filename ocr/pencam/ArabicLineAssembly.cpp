#include "ocr/pencam/ArabicLineAssembly.h"

#include "ocr/image/GroupTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/ArabicLineGeometry.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>

using namespace arabic_lines;

namespace {

// The rows the line's pieces take over the other line's columns; the line's whole box rows when
// none of its pieces reaches those columns.
struct RowBand {
    int32_t bottom = 0;
    int32_t top = -1;
    int32_t height() const { return top - bottom + 1; }
};

RowBand rowsOverColumnsOf(const PageNode* line, const PageNode* other)
{
    RowBand band {line->box.bottom, line->box.top};
    bool any = false;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < other->box.left || p->box.left > other->box.right)
            continue;
        band.bottom = any ? std::min<int32_t>(band.bottom, p->box.bottom) : p->box.bottom;
        band.top = any ? std::max<int32_t>(band.top, p->box.top) : p->box.top;
        any = true;
    }
    return band;
}

// The rows the line's pieces take within margin columns of the other line's columns; an empty band
// (top below bottom) when none comes that near.
RowBand rowsNearColumnsOf(const PageNode* line, const PageNode* other, int32_t margin)
{
    RowBand band;
    bool any = false;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->box.right < other->box.left - margin || p->box.left > other->box.right + margin)
            continue;
        band.bottom = any ? std::min<int32_t>(band.bottom, p->box.bottom) : p->box.bottom;
        band.top = any ? std::max<int32_t>(band.top, p->box.top) : p->box.top;
        any = true;
    }
    return band;
}

int32_t sharedRows(const PageNode* a, const RowBand& band)
{
    return std::max(std::min<int32_t>(a->box.top, band.top) - std::max<int32_t>(a->box.bottom, band.bottom) + 1, 0);
}

Run fitRun(const PageNode* line, int32_t charHeight)
{
    return leastSquaresRun([&](const auto& add) {
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) >= charHeight)
                add(p);
        }
    });
}

// How far (rows) the centre of q's text piece nearest the line lies off the line's run, carried on to
// it; 0 when either has too few text pieces.
int32_t offTheRun(const PageNode* q, const PageNode* line, const Run& run, int32_t charHeight)
{
    if (!run.valid)
        return 0;
    const bool right = q->box.left > line->box.right;
    const PageNode* nearest = nullptr;
    for (const PageNode* p = q->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) < charHeight)
            continue;
        if (nearest == nullptr || (right ? p->box.left < nearest->box.left : p->box.right > nearest->box.right))
            nearest = p;
    }
    if (nearest == nullptr)
        return 0;
    return static_cast<int32_t>(std::abs(centreRow(nearest) - run.rowAt(centreColumn(nearest))));
}

// Whether most of q's text pieces within three character heights of the line's columns have their
// centres within half the character height of the line's run.
bool followsTheRun(const PageNode* q, const PageNode* line, const Run& run, int32_t charHeight)
{
    if (!run.valid)
        return false;
    int32_t near = 0, on = 0;
    for (const PageNode* p = q->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) < charHeight || p->box.right < line->box.left - 3 * charHeight
            || p->box.left > line->box.right + 3 * charHeight)
            continue;
        ++near;
        on += 2 * std::abs(centreRow(p) - run.rowAt(centreColumn(p))) <= charHeight ? 1 : 0;
    }
    return near > 0 && 2 * on > near;
}

// Whether two lines meet end to end: the letters (pieces of half the letter height) of one end where
// the other's begin, sharing at most a quarter letter height of columns (a mark hanging over the gap
// makes the boxes overlap further), and the straight run through the letters of both crosses the
// letters at the seam. On a slanted or curled strip the fragments of one line meet so; their boxes
// share too few rows for the box tests.
bool meetEndToEnd(const PageNode* a, const PageNode* b, int32_t charHeight)
{
    auto letters = [charHeight](const PageNode* line, int32_t& left, int32_t& right) {
        bool any = false;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
            if (2 * pieceHeight(p) < charHeight)
                continue;
            left = any ? std::min<int32_t>(left, p->box.left) : p->box.left;
            right = any ? std::max<int32_t>(right, p->box.right) : p->box.right;
            any = true;
        }
        return any;
    };
    int32_t aLeft = 0, aRight = 0, bLeft = 0, bRight = 0;
    if (!letters(a, aLeft, aRight) || !letters(b, bLeft, bRight))
        return false;
    const bool aFirst = aLeft < bLeft;
    const int32_t leftEnd = aFirst ? aRight : bRight;
    const int32_t rightStart = aFirst ? bLeft : aLeft;
    const int32_t rightEnd = aFirst ? bRight : aRight;
    if (rightEnd <= leftEnd || 4 * (leftEnd - rightStart + 1) > charHeight || rightStart - leftEnd >= 3 * charHeight)
        return false;
    return runsMeet(aFirst ? a : b, aFirst ? b : a, charHeight);
}

// Whether a piece of the line is at least half the character height high.
bool holdsText(const PageNode* line, int32_t charHeight)
{
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (2 * pieceHeight(p) >= charHeight)
            return true;
    }
    return false;
}

// The line the assembly grows, with what it measured of it when it chose it.
struct ChosenLine {
    PageNode* line = nullptr;
    int32_t height = 0;
    int32_t charHeight = 0;
    int32_t letterHeight = 0; // at least the line's typical height
    int offCentre = 0; // LineCharsOffCentre of a line at the picture's top or bottom margin, else 0
};

// The widest line not yet judged that holds two pieces or more and a quarter of the picture's height,
// no wider than the previous pick (none before the first); none when no such line is left.
PageNode* widestUnjudgedLine(PageNode* group, int32_t imageHeight, int32_t previousWidth)
{
    PageNode* chosen = nullptr;
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
        if (line->attr != 1 || line->firstChild == nullptr || line->firstChild->next == nullptr)
            continue;
        if (4 * pieceHeight(line) < imageHeight || (previousWidth >= 0 && pieceWidth(line) > previousWidth))
            continue;
        if (chosen == nullptr || pieceWidth(line) > pieceWidth(chosen))
            chosen = line;
    }
    return chosen;
}

// Whether q stays a line of its own beside the chosen line; first on the first look over the lines.
bool staysApart(const PageNode* q, const ChosenLine& chosen, int32_t imageHeight, bool first)
{
    // A line of text is compared where the lines lie: with the rows of the chosen line's
    // pieces over its columns, as a slanted line's box covers rows its letters never take
    // there. Marks (no piece of half the character height) keep the comparison of the boxes.
    const RowBand band = holdsText(q, chosen.charHeight) ? rowsOverColumnsOf(chosen.line, q)
                                                         : RowBand {chosen.line->box.bottom, chosen.line->box.top};
    const int32_t rows
        = std::max(std::min<int32_t>(q->box.top, band.top) - std::max<int32_t>(q->box.bottom, band.bottom) + 1, 0);
    const int32_t lower = std::min(pieceHeight(q), band.height());
    bool stays = 10 * rows <= 7 * lower;
    // A fragment lying on the rows of the chosen line's letters beside it, or whose letters
    // follow the run of the chosen line's letters, is a piece of that line, even inside its
    // box: on a slanted strip the box of a line holds the words, marks and letter groups of
    // the line that its chains left apart. (The rows beside a long line say little on a slant,
    // so only a fragment within the chosen line's reach is compared with them.)
    const RowBand local = rowsNearColumnsOf(chosen.line, q, chosen.charHeight);
    const Run run = fitRun(chosen.line, chosen.charHeight);
    const bool within = q->box.left >= chosen.line->box.left - chosen.charHeight
        && q->box.right <= chosen.line->box.right + chosen.charHeight;
    const bool alongTheLine
        = (within && local.top >= local.bottom && 2 * sharedRows(q, local) > std::min(pieceHeight(q), local.height()))
        || followsTheRun(q, chosen.line, run, chosen.charHeight);
    const int32_t columns = sharedColumns(q, chosen.line);
    // A fragment whose letters meet the chosen line's end to end joins where their run meets,
    // whatever the boxes say: the few columns they share on a curl leave the box tests to
    // decide, and a later, smaller pick would take the chosen line into the fragment. Its
    // letters are measured by the line's upper-quartile height, as the peak height is a cut
    // piece's where the wide-component cut left many.
    const bool endToEnd = columns > 0 && meetEndToEnd(chosen.line, q, chosen.letterHeight)
        && 2 * (std::max(q->box.top, chosen.line->box.top) - std::min(q->box.bottom, chosen.line->box.bottom) + 1)
            <= imageHeight;
    // A line beside the chosen one continues it only where the chosen line's run of rows
    // leads, within its letters' reach too: on a slanted strip the two boxes share rows
    // across a line pitch.
    const int32_t drift = columns == 0 ? offTheRun(q, chosen.line, run, chosen.charHeight) : 0;
    if (alongTheLine || endToEnd) {
        stays = false;
    } else if (drift > chosen.charHeight) {
        stays = true;
    } else if (!stays && columns > 0) {
        const bool inside = BoxContains(chosen.line->box, q->box);
        stays
            = inside || (10 * rows < 9 * lower && 10 * columns > std::min(9 * pieceWidth(q), pieceWidth(chosen.line)));
    }
    const int32_t gap = std::max(q->box.left, chosen.line->box.left) - std::min(q->box.right, chosen.line->box.right);
    if (!stays && !(q->box.left > chosen.line->box.right || 10 * gap <= 21 * chosen.height))
        stays = true;
    const bool single = q->firstChild != nullptr && q->firstChild->next == nullptr;
    if (!stays && single && q->box.bottom < 10 && q->box.top >= imageHeight - 10
        && 10 * pieceHeight(q) > 12 * chosen.height)
        stays = true;
    // A second look takes only a line whose letters follow the grown line's run: by its box
    // or its rows beside, a line grown across a slanted strip reaches the lines above and
    // below it.
    if (!stays && !first && !followsTheRun(q, chosen.line, run, chosen.charHeight))
        stays = true;
    return stays;
}

// Takes into the chosen line every line that does not stay apart from it, looking again while it
// grows: a line judged before may lie within reach of the line absorbed after it. Such a line that
// touches the picture's top or bottom margin joins only when the chosen line's characters sit on
// their centre and it lies right of the chosen line or its own characters sit on their centre too;
// otherwise it is marked judged (attr 0).
void growChosenLine(const CGroupingGlimmet& grouping, PageNodePool& pool, PageNode* group, const ChosenLine& chosen)
{
    const int32_t imageHeight = grouping.height();
    for (bool grew = true, first = true; grew; first = false) {
        grew = false;
        for (PageNode* q = group->firstChild; q != nullptr;) {
            PageNode* next = q->next;
            if (q == chosen.line || q->attr == 0 || pieceHeight(q) > 2 * chosen.height) {
                q = next;
                continue;
            }
            if (!staysApart(q, chosen, imageHeight, first)) {
                const bool clear = q->box.top < imageHeight - 10 && q->box.bottom > 10;
                bool absorb = clear || (chosen.offCentre == 0 && q->box.left >= chosen.line->box.right);
                if (!absorb) {
                    if (chosen.offCentre != 0 || LineCharsOffCentre(grouping, q) == 1)
                        q->attr = 0;
                    else
                        absorb = true;
                }
                if (absorb) {
                    if (next == chosen.line)
                        next = chosen.line->next;
                    JoinLines(pool, q, chosen.line);
                    grew = true;
                }
            }
            q = next;
        }
    }
}

} // namespace

int LineCharsOffCentre(const CGroupingGlimmet& grouping, const PageNode* line)
{
    LineShapeStats stats;
    ComputeLineShapeStats(grouping, line, stats);
    const int32_t a = stats.peak();
    const int32_t hl = pieceHeight(line);
    int32_t n = 0, tall = 0;
    int64_t bottomSum = 0, topSum = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++n;
        if (10 * pieceHeight(c) > 9 * hl)
            ++tall;
        bottomSum += c->box.bottom - line->box.bottom;
        topSum += line->box.top - c->box.top;
    }
    const int64_t limit = static_cast<int64_t>(n) * (2 * a / 3);
    return (tall <= 1 && topSum > limit) || (topSum <= limit && bottomSum > limit) ? 1 : 0;
}

int AssembleArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return 1;
    const int32_t imageHeight = grouping.height();
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
        line->attr = 1;
    auto nearMargin = [imageHeight](const PageNode* n) { return n->box.bottom < 10 || n->box.top >= imageHeight - 10; };
    int32_t previousWidth = -1;
    for (;;) {
        PageNode* line = widestUnjudgedLine(group, imageHeight, previousWidth);
        // The picks go on down to a sixth of the previous width: on a slanted strip the pen's line
        // may reach assembly as fragments of two or three words beside the neighbours' long lines.
        if (line == nullptr || (previousWidth >= 0 && 6 * pieceWidth(line) < previousWidth))
            return 1;
        line->attr = 2;
        ChosenLine chosen;
        chosen.line = line;
        chosen.height = pieceHeight(line);
        chosen.charHeight = EstimateLineCharHeight(line);
        chosen.letterHeight = std::max<int32_t>(chosen.charHeight, MeasureLine(grouping, line).typicalHeight);
        chosen.offCentre = nearMargin(line) ? LineCharsOffCentre(grouping, line) : 0;
        growChosenLine(grouping, pool, group, chosen);
        previousWidth = pieceWidth(line);
    }
}
