#include "ocr/lines/ComponentRows.h"

#include "ocr/lines/ComponentLabelling.h"
#include "ocr/lines/MeanPivotSort.h"
#include "ocr/lines/RowBands.h"
#include "ocr/lines/RowGrowing.h"
#include "ocr/lines/RowMerging.h"
#include "ocr/workimages/PageTreeFromRows.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// More components than the page pool can take as characters are thinned by the grid first.
constexpr size_t kMostComponents = 12000;

// The row that a mark belongs to: the one whose nearest member lies closest above or below it; a
// mark above its row (an accent, a dot) is preferred over one below the row above.
int32_t rowForMark(
    const ComponentTable& table, const std::vector<bool>& hosts, const CompRect& mark, int32_t typicalHeight)
{
    int32_t best = -1, bestDistance = 0;
    const int32_t centre = (mark.left + mark.right) / 2;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const ComponentRow& row = table.rows[r];
        if (!hosts[r])
            continue;
        if (centre < row.rect.left - 2 * typicalHeight || centre > row.rect.right + 2 * typicalHeight)
            continue;
        if (mark.bottom < row.rect.top - typicalHeight || mark.top > row.rect.bottom + typicalHeight)
            continue;
        // The member nearest in columns stands for the row's band at the mark.
        const CompRect* near = nullptr;
        int32_t nearColumns = 0;
        for (const int32_t m : row.members) {
            const CompRect& c = table.records[static_cast<size_t>(m)].box;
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

// Rows of a few marks (dots, accents, punctuation) join the text row they belong to; a lone speck
// row is noise.
} // namespace

void AttachMarkRows(ComponentTable& table)
{
    const int32_t h = std::max(table.charHeight * 2 / 3, 1);
    std::vector<bool> hosts(table.rows.size());
    for (size_t r = 0; r < table.rows.size(); ++r)
        hosts[r] = 2 * table.rows[r].rect.height() >= h;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        ComponentRow& mark = table.rows[r];
        if (hosts[r] || mark.members.size() > 4)
            continue;
        const int32_t host = rowForMark(table, hosts, mark.rect, h);
        if (host >= 0) {
            ComponentRow& into = table.rows[static_cast<size_t>(host)];
            UnionCompRect(into.rect, mark.rect, &into.rect);
            into.members.insert(into.members.end(), mark.members.begin(), mark.members.end());
            SortRowComponents(into, table.records);
            mark.members.clear();
        } else if (mark.rect.width() <= 2 && mark.rect.height() <= 2) {
            mark.members.clear();
        }
    }
    std::erase_if(table.rows, [](const ComponentRow& row) { return row.members.empty(); });
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const int32_t m : table.rows[r].members)
            table.records[static_cast<size_t>(m)].row = static_cast<int32_t>(r);
}

bool SortRowComponents(ComponentRow& row, const std::vector<ComponentRecord>& records)
{
    if (row.direction != 0 && row.direction != 1)
        return true;
    std::vector<int32_t>& members = row.members;
    MeanPivotSort(
        0, static_cast<int32_t>(members.size()) - 1,
        [&](int32_t i) {
            const CompRect& c = records[static_cast<size_t>(members[static_cast<size_t>(i)])].box;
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
    std::vector<PageRowBox> boxes;
    std::vector<PageRow> tableRows;
    const bool bothWays = language == 28 || language == 33;
    try {
        if (BuildLabelMap(table, image) && LabelComponents(table) == 1) {
            ThinComponents(table, kMostComponents);
            table.language = language;
            SizeEstimateCounts counts;
            if (table.records.empty()) {
                result = 0;
            } else if (EstimatePageCharSize(table, &counts)) {
                table.charHeight = static_cast<int16_t>((table.charHeight * 3) >> 1);
                if (bothWays)
                    MergeStackedFragments(table);
                for (ComponentRecord& record : table.records)
                    record.direction = kRecordListed;
                const int built = bothWays ? BuildRowsBothWays(table, 3, 15) : BuildComponentRows(table, 3, 15);
                if (!table.rows.empty())
                    MeasureAndMergeRows(table, language);
                result = built == -2 ? -2 : 0;
            }
        }
        boxes.reserve(table.records.size());
        for (const ComponentRecord& c : table.records)
            boxes.push_back({c.box.left, c.box.top, c.box.right, c.box.bottom});
        tableRows.reserve(table.rows.size());
        for (const ComponentRow& row : table.rows)
            tableRows.push_back({{row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}, row.members,
                row.textHeight, row.ascent, row.descent});
    } catch (const std::bad_alloc&) {
        result = -2;
        table.rows.clear();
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
