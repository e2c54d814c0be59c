/*
 * Scans the picture row by row, cuts each row into runs of zero bits, and hands each run to
 * AddComponentRun as soon as it closes. That step walks the sorted runs of the previous row with a
 * cursor, joins the run to the components it touches, and calls merge when two of them turn out to
 * be one. Both steps share a RowState, whose two run arrays swap roles after each row. Runs must
 * therefore arrive left to right and rows in storage order, since the cursor only moves forward.
 */
#include "ocr/image/binarize/CCCList.h"

#include "ocr/image/GroupTree.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

int CCCBase::Build(PageNodePool& /*pool*/)
{
    return 0;
}

CCCList::CCCList(CHDBitmap* bitmap)
    : BitmapSizes(bitmap)
{
}

PageNode* CCCList::merge(PageNode* current, PageNode* other, RowState& state, PageNodePool& pool)
{
    // The component that began lower survives; on a tie the current one.
    PageNode* survivor = other->box.bottom < current->box.bottom ? other : current;
    PageNode* absorbed = survivor == current ? other : current;
    // Only the sides and the pixel count are combined. The survivor already has the smaller
    // bottom, and the caller sets top to the current row straight after.
    survivor->box.left = std::min(survivor->box.left, absorbed->box.left);
    survivor->box.right = std::max(survivor->box.right, absorbed->box.right);
    survivor->measure += absorbed->measure;
    // Both rows are relabelled because later runs of this row still read the old labels, and the
    // next row reads the new ones.
    for (int32_t i = 0; i < state.beforeCount; ++i)
        if (state.before[i].node == absorbed)
            state.before[i].node = survivor;
    for (int32_t i = 0; i < state.currentCount; ++i)
        if (state.current[i].node == absorbed)
            state.current[i].node = survivor;
    // The insertion point steps back before the node goes, or the next component would be linked
    // behind an unlinked node.
    if (state.lastInserted == absorbed)
        state.lastInserted = absorbed->prev;
    UnlinkGroupNode(pool, absorbed);
    return survivor;
}

bool CCCList::AddComponentRun(int32_t first, int32_t end, int32_t row, RowState& state, PageNodePool& pool) const
{
    const int32_t last = end - 1;
    PageNode* component = nullptr;
    // Runs touch diagonally too: a run ending at column 4 meets one above that starts at 5, but
    // not one that starts at 6.
    while (state.cursor < state.beforeCount && state.before[state.cursor].first <= last + 1) {
        const ComponentRun& run = state.before[state.cursor];
        if (run.last + 1 < first) {
            ++state.cursor;
            continue;
        }
        if (component == nullptr)
            component = run.node;
        else if (run.node != component)
            component = merge(component, run.node, state, pool);
        // The next run of this row starts at last + 2 at the earliest. A run above ending exactly
        // at last cannot reach it and is passed, while one ending at last + 1 can and stays under
        // the cursor.
        if (run.last >= last) {
            // A run reaching past this one may still touch the next run of this row.
            if (run.last == last)
                ++state.cursor;
            break;
        }
        ++state.cursor;
    }
    const auto edge = [](int32_t value) { return static_cast<int16_t>(value); };
    if (component != nullptr) {
        component->box.top = edge(row);
        component->box.left = std::min(component->box.left, edge(first));
        component->box.right = std::max(component->box.right, edge(last));
        component->measure += static_cast<uint32_t>(end - first);
    } else {
        PageNode* next = state.lastInserted != nullptr ? state.lastInserted->next : state.line->firstChild;
        component = InsertGroupCharNode(pool, state.line, state.lastInserted, next,
            PageBox {.left = edge(first), .top = edge(row), .right = edge(last), .bottom = edge(row)}, 0);
        if (component == nullptr)
            return false;
        component->measure = static_cast<uint32_t>(end - first);
        state.lastInserted = component;
    }
    state.current[state.currentCount++] = {edge(first), edge(last), component};
    return true;
}

int CCCList::Build(PageNodePool& pool)
{
    // Columns and rows are stored as int16_t in runs and boxes, hence the limit on both sizes.
    if (m_bitmap == nullptr || m_bitmap->bits() == nullptr || m_bitCount != 1 || m_width <= 0 || m_height <= 0
        || m_width > INT16_MAX || m_height > INT16_MAX)
        return 0;
    // Runs are separated by at least one white pixel, so a row of 5 columns holds at most 3 runs,
    // at columns 0, 2 and 4.
    const auto perRow = static_cast<size_t>((m_width + 1) / 2);
    std::unique_ptr<ComponentRun[]> runs(new (std::nothrow) ComponentRun[2 * perRow]);
    if (!runs)
        return 0;
    PageNode* group = InsertGroupBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    if (group == nullptr)
        return 0;
    PageNode* line = InsertGroupLineNode(pool, group, nullptr, nullptr, PageBox {}, 0);
    if (line == nullptr)
        return 0;

    RowState state {runs.get(), 0, 0, runs.get() + perRow, 0, line, nullptr};
    bool complete = true;
    const int32_t wholeBytes = m_width / 8;
    for (int32_t row = 0; row < m_height; ++row) {
        state.currentCount = 0;
        state.cursor = 0;
        const uint8_t* pixels = m_bitmap->bits() + static_cast<size_t>(row) * static_cast<size_t>(m_stride);
        int32_t open = -1;
        const auto close = [&](int32_t end) {
            if (open >= 0 && !AddComponentRun(open, end, row, state, pool))
                complete = false;
            open = -1;
        };
        // The highest bit is the leftmost pixel: byte 0xE3 at column 16 gives the run 19..21.
        const auto walkBits = [&](uint8_t byte, int32_t column, int32_t bits) {
            for (int32_t bit = 0; bit < bits; ++bit) {
                const bool white = (byte & (0x80 >> bit)) != 0;
                if (!white && open < 0)
                    open = column + bit;
                else if (white)
                    close(column + bit);
            }
        };
        for (int32_t b = 0; b < wholeBytes; ++b) {
            const uint8_t byte = pixels[b];
            if (byte == 0xFF)
                close(8 * b);
            else if (byte == 0x00)
                open = open < 0 ? 8 * b : open;
            else
                walkBits(byte, 8 * b, 8);
        }
        // Only the bits inside the width are read, so padding is not taken for ink; the close
        // after it ends a run that reaches the right edge.
        if (m_width % 8 != 0)
            walkBits(pixels[wholeBytes], 8 * wholeBytes, m_width % 8);
        close(m_width);
        std::swap(state.before, state.current);
        state.beforeCount = state.currentCount;
    }
    PageNode* firstLine = GetFirstGroup(pool)->firstChild;
    if (firstLine != nullptr) {
        firstLine->box.right = static_cast<int16_t>(m_width - 1);
        firstLine->box.top = static_cast<int16_t>(m_height - 1);
    }
    return complete ? 1 : 0;
}
