/*
 * Takes a 1-bit page to a page tree of text lines. FindComponentRows runs the stages in a fixed
 * order over one ComponentTable: label map, components, thinning, character size, rows, and their
 * measuring and merging. Each stage reads what the one before left in the table, and a failing
 * stage skips the later ones but not the building of the tree. The two sorts put a row's members
 * and the rows themselves in order through index-based key and exchange callbacks.
 */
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

} // namespace

bool SortRowComponents(ComponentRow& row, const std::vector<ComponentRecord>& records)
{
    if (row.direction != 0 && row.direction != 1)
        return true;
    std::vector<int32_t>& members = row.members;
    // Only the indices in members are exchanged; the records keep their places, so indices held
    // elsewhere stay valid.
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
    // Stays -2 unless a later stage replaces it, so a failed label map, labelling or size estimate
    // needs no branch of its own.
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
                // Half as much again, rounded down: 20 becomes 30 and 21 becomes 31. The row
                // stages below work with the raised height.
                table.charHeight = static_cast<int16_t>((table.charHeight * 3) >> 1);
                if (bothWays)
                    MergeStackedFragments(table);
                // Records are created as taken, so they are released before rows are built. Every
                // state word is overwritten, dropped marks included.
                for (ComponentRecord& record : table.records)
                    record.direction = kRecordListed;
                const int built = bothWays ? BuildRowsBothWays(table, 3, 15) : BuildComponentRows(table, 3, 15);
                if (!table.rows.empty())
                    MeasureAndMergeRows(table, language);
                // Only -2 from the row building counts as a failure; its other answers are taken
                // as success.
                result = built == -2 ? -2 : 0;
            }
        }
        // One box for each record in the same order, so the member indices of a row serve
        // unchanged as indices into boxes.
        boxes.reserve(table.records.size());
        for (const ComponentRecord& c : table.records)
            boxes.push_back({c.box.left, c.box.top, c.box.right, c.box.bottom});
        tableRows.reserve(table.rows.size());
        for (const ComponentRow& row : table.rows)
            tableRows.push_back({{row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}, row.members,
                row.textHeight, row.ascent, row.descent});
    } catch (const std::bad_alloc&) {
        // Without rows the tree is built with no line, whatever boxes had been copied by then.
        result = -2;
        table.rows.clear();
        tableRows.clear();
    }
    // Whatever happened, the pool holds a tree; one that ran out of nodes lacks lines, so the page
    // fails rather than lose them in silence.
    if (BuildPageTreeFromLines({boxes, tableRows}, image, poolStorage, lineCount, lineBoxes, maxLines) != 0) {
        // Unhooks whatever part of the tree was built, so a reader of the pool finds none; the -1
        // also replaces the result of the stages above.
        static_cast<PageNodePool*>(poolStorage)->firstTop = nullptr;
        *lineCount = 0;
        return -1;
    }
    return result;
}
