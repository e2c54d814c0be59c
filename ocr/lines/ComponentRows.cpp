#include "ocr/lines/ComponentRows.h"

#include "ocr/lines/ComponentLabelling.h"
#include "ocr/lines/MeanPivotSort.h"
#include "ocr/lines/RowBands.h"
#include "ocr/workimages/PageTreeFromRows.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// More components than the page pool can take as characters are thinned by the grid first.
constexpr size_t kMostComponents = 12000;

int32_t rowOverlap(const CompRect& a, const CompRect& b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
}

// A component that can carry a row: marks, dots and specks are attached to rows afterwards.
bool carriesRow(const CompRect& c, int32_t typicalHeight)
{
    return 2 * c.height() >= typicalHeight;
}

// The row that a mark belongs to: the one whose nearest member lies closest above or below it; a
// mark above its row (an accent, a dot) is preferred over one below the row above.
int32_t rowForMark(const std::vector<ComponentRow>& rows, const std::vector<CompRect>& components, const CompRect& mark,
    int32_t typicalHeight)
{
    int32_t best = -1, bestDistance = 0;
    const int32_t centre = (mark.left + mark.right) / 2;
    for (size_t r = 0; r < rows.size(); ++r) {
        const ComponentRow& row = rows[r];
        if (centre < row.rect.left - 2 * typicalHeight || centre > row.rect.right + 2 * typicalHeight)
            continue;
        if (mark.bottom < row.rect.top - typicalHeight || mark.top > row.rect.bottom + typicalHeight)
            continue;
        // The member nearest in columns stands for the row's band at the mark.
        const CompRect* near = nullptr;
        int32_t nearColumns = 0;
        for (const int32_t m : row.members) {
            const CompRect& c = components[static_cast<size_t>(m)];
            const int32_t columns = std::max({0, c.left - centre, centre - c.right});
            if (near == nullptr || columns < nearColumns) {
                near = &c;
                nearColumns = columns;
            }
        }
        const int32_t below = mark.top - near->bottom; // the mark under the member
        const int32_t above = near->top - mark.bottom; // the mark over it
        const int32_t distance = nearColumns + std::max({0, 2 * below, above});
        if (distance > 2 * typicalHeight)
            continue;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int32_t>(r);
            bestDistance = distance;
        }
    }
    return best;
}

void addMember(ComponentRow& row, const std::vector<CompRect>& components, int32_t index)
{
    const CompRect& c = components[static_cast<size_t>(index)];
    if (row.members.empty())
        row.rect = c;
    else
        UnionCompRect(row.rect, c, &row.rect);
    row.members.push_back(index);
}

} // namespace

std::vector<ComponentRow> GrowComponentRows(const std::vector<CompRect>& components, int32_t typicalHeight)
{
    const int32_t h = std::max(typicalHeight, 1);
    std::vector<int32_t> carriers, marks;
    for (size_t i = 0; i < components.size(); ++i)
        (carriesRow(components[i], h) ? carriers : marks).push_back(static_cast<int32_t>(i));
    const auto byLeft = [&components](int32_t a, int32_t b) {
        const CompRect &ca = components[static_cast<size_t>(a)], &cb = components[static_cast<size_t>(b)];
        return ca.left != cb.left ? ca.left < cb.left : ca.top < cb.top;
    };
    std::stable_sort(carriers.begin(), carriers.end(), byLeft);

    std::vector<ComponentRow> rows;
    for (const int32_t index : carriers) {
        const CompRect& c = components[static_cast<size_t>(index)];
        // The row whose last component faces this one across the smallest gap, their rows
        // overlapping by 40 % of the smaller height: following the band from component to
        // component keeps a skewed line together.
        int32_t best = -1, bestGap = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const CompRect& last = components[static_cast<size_t>(rows[r].members.back())];
            const int32_t gap = c.left - last.right - 1;
            const int32_t limit = 2 * std::max(h, std::min(last.height(), c.height()));
            if (gap > limit || c.right <= last.right || 2 * gap < -c.width())
                continue;
            if (5 * rowOverlap(c, last) < 2 * std::min(c.height(), last.height()))
                continue;
            if (best < 0 || gap < bestGap) {
                best = static_cast<int32_t>(r);
                bestGap = gap;
            }
        }
        if (best < 0) {
            rows.emplace_back();
            best = static_cast<int32_t>(rows.size() - 1);
        }
        addMember(rows[static_cast<size_t>(best)], components, index);
    }
    for (const int32_t index : marks) {
        const CompRect& mark = components[static_cast<size_t>(index)];
        const int32_t r = rowForMark(rows, components, mark, h);
        if (r >= 0) {
            addMember(rows[static_cast<size_t>(r)], components, index);
        } else if (mark.width() > 2 || mark.height() > 2) {
            // A lone mark is a line of its own; a lone speck is noise.
            rows.emplace_back();
            addMember(rows.back(), components, index);
        }
    }
    for (ComponentRow& row : rows)
        SortRowComponents(row, components);
    SortComponentRows(rows);
    return rows;
}

bool SortRowComponents(ComponentRow& row, const std::vector<CompRect>& components)
{
    if (row.direction != 0 && row.direction != 1)
        return true;
    std::vector<int32_t>& members = row.members;
    MeanPivotSort(
        0, static_cast<int32_t>(members.size()) - 1,
        [&](int32_t i) {
            const CompRect& c = components[static_cast<size_t>(members[static_cast<size_t>(i)])];
            return row.direction == 0 ? c.left : c.top;
        },
        [&](int32_t i, int32_t j) { std::swap(members[static_cast<size_t>(i)], members[static_cast<size_t>(j)]); });
    return true;
}

void SortComponentRows(std::vector<ComponentRow>& rows)
{
    MeanPivotSort(
        0, static_cast<int32_t>(rows.size()) - 1, [&](int32_t i) { return rows[static_cast<size_t>(i)].rect.top; },
        [&](int32_t i, int32_t j) {
            ComponentRow& a = rows[static_cast<size_t>(i)];
            ComponentRow& b = rows[static_cast<size_t>(j)];
            // Rows on one top stay put when they already stand left to right.
            if (a.rect.top == b.rect.top && a.rect.left < b.rect.left)
                return;
            std::swap(a, b);
        });
}

int32_t FindComponentRows(const BitmapPTR& image, void* poolStorage, uint16_t language, int* lineCount,
    LineBoxRecord* lineBoxes, int maxLines, bool resegment)
{
    *lineCount = 0;
    ComponentTable table;
    table.resegment = resegment;
    int32_t result = -2;
    std::vector<CompRect> components;
    std::vector<ComponentRow> rows;
    std::vector<PageRowBox> boxes;
    std::vector<PageRow> tableRows;
    try {
        if (BuildLabelMap(table, image) && LabelComponents(table) == 1) {
            ThinComponents(table, kMostComponents);
            table.language = language;
            SizeEstimateCounts counts;
            if (table.records.empty()) {
                result = 0;
            } else if (EstimatePageCharSize(table, &counts)) {
                // The rows grow by the largest height of the measured size's bin; the row measures
                // work with half as much again as the size.
                const int32_t measured = table.charHeight / 3 * 3 + 2;
                table.charHeight = static_cast<int16_t>((table.charHeight * 3) >> 1);
                components.reserve(table.records.size());
                for (ComponentRecord& record : table.records) {
                    record.direction = kRecordListed;
                    components.push_back(record.box);
                }
                rows = GrowComponentRows(components, measured);
                result = 0;
            }
        }
        boxes.reserve(components.size());
        for (const CompRect& c : components)
            boxes.push_back({c.left, c.top, c.right, c.bottom});
        tableRows.reserve(rows.size());
        std::vector<ComponentRecord*> chain;
        for (const ComponentRow& row : rows) {
            chain.clear();
            for (const int32_t m : row.members)
                chain.push_back(&table.records[static_cast<size_t>(m)]);
            RowMeasure measure;
            EstimateRowBand(chain, row.rect, false, table.height - 1, true, &measure);
            tableRows.push_back({{row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}, row.members,
                measure.textHeight, measure.ascent, measure.descent});
        }
    } catch (const std::bad_alloc&) {
        result = -2;
        rows.clear();
        tableRows.clear();
    }
    // Whatever happened, the pool holds a tree; one that ran out of nodes lacks lines, so the page
    // fails rather than lose them in silence.
    if (BuildPageTreeFromLines({boxes, tableRows}, image, poolStorage, lineCount, lineBoxes, maxLines) != 0) {
        static_cast<PageNodePool*>(poolStorage)->firstTop = nullptr;
        *lineCount = 0;
        return -1;
    }
    return result;
}
