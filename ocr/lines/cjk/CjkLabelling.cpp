/*
 * Turns a 1-bit page into character nodes in a single sweep over its rows. LabelCjkRuns has
 * scanRow find the black runs of a row, AddRunToComponents ties each run to the components of the
 * row before, and DropFinishedSpecks then frees tiny components that ended. Two run arrays swap
 * roles after each row, and their node pointers must be kept in step with every node that is freed
 * or merged. FilterCjkComponents works later on the finished tree and judges each component by its
 * box alone.
 */
#include "ocr/lines/cjk/CjkLabelling.h"

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/PageTree.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/TreePruning.h"

#include <algorithm>
#include <vector>

namespace {

constexpr PageBox kZeroBox {0, 0, 0, 0};

// Must run over both run arrays before a merged component is freed, or later runs would join a
// dead node.
void replaceNode(CjkRun* runs, int32_t count, const PageNode* from, PageNode* to)
{
    for (int32_t i = 0; i < count; ++i)
        if (runs[i].node == from)
            runs[i].node = to;
}

// The larger of the mean width of the characters at least 3 pixels wide and the mean height of those
// at least 3 pixels tall (one standing in for the other when it has none). False when neither has.
bool typicalSize(const PageNode* line, int32_t& size)
{
    int32_t sw = 0, nw = 0, sh = 0, nh = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c->box.width() >= 3) {
            sw += c->box.width();
            ++nw;
        }
        if (c->box.height() >= 3) {
            sh += c->box.height();
            ++nh;
        }
    }
    if (nw == 0 && nh == 0)
        return false;
    // After the check above at least one count is positive, so no division by zero occurs. Widths
    // 10 and 12 with heights of 2 give a mean width of 11, which also stands in for the height.
    const int32_t meanW = nw > 0 ? sw / nw : sh / nh;
    const int32_t meanH = nh > 0 ? sh / nh : meanW;
    size = std::max(meanW, meanH);
    return true;
}

bool isSpeck(const PageNode* node)
{
    // Box edges are inclusive, so a difference of 2 means 3 pixels.
    return node->box.right - node->box.left <= 2 && node->box.top - node->box.bottom <= 2;
}

// Scans one storage row for black runs (a clear bit is black), whole bytes at a time where they are
// all white or all black.
template <typename EndRun> bool scanRow(const uint8_t* row, int32_t width, EndRun endRun)
{
    // Start column of the run still open, -1 when there is none; it carries over byte borders. The
    // bytes 0xF0 0x0F give the single run 4 to 11.
    int32_t open = -1;
    auto bit = [&](int32_t column, bool white) {
        if (white && open >= 0) {
            if (!endRun(open, column - 1))
                return false;
            open = -1;
        } else if (!white && open < 0) {
            open = column;
        }
        return true;
    };
    const int32_t whole = width - width % 8;
    for (int32_t column = 0; column < whole; column += 8) {
        const uint8_t byte = row[column / 8];
        if (byte == 0xFF) {
            // One call for the first column is enough: it closes an open run just before this
            // byte, and seven more white pixels change nothing.
            if (!bit(column, true))
                return false;
        } else if (byte == 0x00) {
            if (open < 0)
                open = column;
        } else {
            // The leftmost pixel is the highest bit of its byte.
            for (int32_t k = 0; k < 8; ++k)
                if (!bit(column + k, (byte & (0x80 >> k)) != 0))
                    return false;
        }
    }
    for (int32_t column = whole; column < width; ++column)
        if (!bit(column, (row[column / 8] & (0x80 >> (column % 8))) != 0))
            return false;
    // A run that reaches the right edge has no white pixel to end it and is closed here. Padding
    // bits beyond the width are not read.
    return open < 0 || endRun(open, width - 1);
}

} // namespace

// Runs must arrive from left to right, because scan moves forward only. Two runs touch when they
// share a column or meet diagonally, hence the allowance of one column on both sides.
int AddRunToComponents(int32_t start, int32_t end, int32_t y, CjkRun* previous, CjkRun* current, int32_t previousCount,
    int32_t& scan, int32_t& currentCount, PageNodePool& pool, PageNode* line, PageNode*& lastNode)
{
    PageNode* component = nullptr;
    for (int32_t k = scan; k < previousCount && previous[k].start <= end + 1; ++k) {
        const CjkRun& run = previous[k];
        const bool passed = run.last <= end;
        // A previous run ending at or before end cannot touch the next run of this row, which
        // starts at end + 2 or later. One ending further right is kept: previous [5, 7] touches
        // both [2, 4] and [8, 9] and so joins them.
        if (passed)
            scan = k + 1;
        if (run.node != nullptr && run.last + 1 >= start) {
            if (component == nullptr) {
                component = run.node;
            } else if (run.node != component) {
                PageNode* other = run.node;
                // The component that started lower survives, as labelling meets it first.
                PageNode* kept = other->box.bottom < component->box.bottom ? other : component;
                PageNode* gone = kept == component ? other : component;
                // The bottom needs no update, as the survivor already has the lower one.
                kept->box.left = std::min(kept->box.left, gone->box.left);
                kept->box.right = std::max(kept->box.right, gone->box.right);
                kept->box.top = std::max(kept->box.top, gone->box.top);
                kept->measure += gone->measure;
                replaceNode(previous, previousCount, gone, kept);
                replaceNode(current, currentCount, gone, kept);
                // lastNode must remain the tail of the list, so it steps back before the node is
                // freed.
                if (gone == lastNode)
                    lastNode = gone->prev;
                FreePageCharNode(pool, gone);
                component = kept;
            }
        }
        // This run extends past end, so the one after it starts beyond end + 1 and cannot touch.
        if (!passed)
            break;
    }
    if (component != nullptr) {
        // Rows are visited in rising order, so the current row is the highest the component has
        // reached.
        component->box.top = static_cast<int16_t>(y);
        component->box.left = std::min<int16_t>(component->box.left, static_cast<int16_t>(start));
        component->box.right = std::max<int16_t>(component->box.right, static_cast<int16_t>(end));
        component->measure += static_cast<uint32_t>(end - start + 1);
    } else {
        const PageBox box {
            static_cast<int16_t>(start), static_cast<int16_t>(y), static_cast<int16_t>(end), static_cast<int16_t>(y)};
        // A null lastNode means the line has no characters, and the new node becomes its first.
        component = InsertPageCharNode(pool, line, lastNode, lastNode != nullptr ? lastNode->next : nullptr, box, 0);
        if (component == nullptr)
            return 0;
        component->measure = static_cast<uint32_t>(end - start + 1);
        lastNode = component;
    }
    current[currentCount++] = {static_cast<uint16_t>(start), static_cast<uint16_t>(end), component};
    return 1;
}

int DropFinishedSpecks(CjkRun* previous, const CjkRun* current, int32_t previousCount, int32_t currentCount,
    PageNodePool& pool, PageNode*& lastNode)
{
    for (int32_t k = 0; k < previousCount; ++k) {
        PageNode* node = previous[k].node;
        if (node == nullptr || !isSpeck(node))
            continue;
        bool continued = false;
        // A speck also survives when a run of the current row merely lies in its columns, without
        // having joined it.
        for (int32_t j = 0; j < currentCount && !continued; ++j)
            continued
                = current[j].node == node || (current[j].start <= node->box.right && current[j].last >= node->box.left);
        if (continued)
            continue;
        // A speck can own several runs of the row. Clearing the rest keeps the loop from reading
        // the freed node; runs before k cannot hold it, or it would have been freed there.
        for (int32_t j = k; j < previousCount; ++j)
            if (previous[j].node == node)
                previous[j].node = nullptr;
        if (node == lastNode)
            lastNode = node->prev;
        FreePageCharNode(pool, node);
    }
    return 1;
}

int LabelCjkRuns(PageNodePool& pool, const BitmapPTR& image)
{
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    // Black runs are separated by at least one white pixel, so a row of 10 pixels has at most 5
    // runs; the array then gets 6 places.
    const size_t capacity = static_cast<size_t>((static_cast<uint16_t>(width) + 1) / 2) + 1;
    std::vector<CjkRun> runsA, runsB;
    try {
        runsA.resize(capacity);
        runsB.resize(capacity);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, kZeroBox, 0);
    if (block == nullptr)
        return 0;
    PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, kZeroBox, 0);
    if (line == nullptr)
        return 0;
    CjkRun* previous = runsA.data();
    CjkRun* current = runsB.data();
    int32_t previousCount = 0;
    PageNode* lastNode = nullptr;
    const int64_t stride = dibStride(width, 1);
    for (int32_t y = 0; y < height; ++y) {
        int32_t currentCount = 0, scan = 0;
        // The callback captures the array pointers by reference and so follows their swap after
        // each row.
        const bool ok = scanRow(image.bits + y * stride, width, [&](int32_t s, int32_t e) {
            return AddRunToComponents(
                       s, e, y, previous, current, previousCount, scan, currentCount, pool, line, lastNode)
                != 0;
        });
        if (!ok)
            return 0;
        // Can run only once the whole row is scanned, since a later run might still continue a
        // component, and before the swap gives the arrays their new roles.
        DropFinishedSpecks(previous, current, previousCount, currentCount, pool, lastNode);
        std::swap(previous, current);
        previousCount = currentCount;
    }
    // A page without components leaves no block behind yet counts as success; the caller
    // recognises it by the empty tree.
    if (line->firstChild == nullptr) {
        FreePageBlockNode(pool, block);
        return 1;
    }
    // The left and bottom edges keep the zeros of the initial box, so the line covers the page.
    line->box.right = CjkGeometry::clip16(width - 1);
    line->box.top = CjkGeometry::clip16(height - 1);
    return 1;
}

void FilterCjkComponents(int32_t width, int32_t height, PageNodePool& pool, bool resegment)
{
    const int32_t h3 = height / 3, w3 = width / 3;
    // The line's typical size, taken before any of its characters goes; none without a character at
    // least 3 pixels wide or tall, and then the whole line goes.
    const PageNode* measured = nullptr;
    int32_t m = 0;
    bool unmeasured = false;
    FreeCharsWhere(pool, [&](const PageNode* line, const PageNode* c) {
        // Measured once per line, when its first character comes up. Measuring again after some
        // were freed would shift the limits for the rest.
        if (line != measured) {
            measured = line;
            unmeasured = !typicalSize(line, m);
        }
        const int32_t w = c->box.right - c->box.left, h = c->box.top - c->box.bottom;
        // Here w and h are one less than the pixel extents. With m = 20 and w = 40, a component
        // counts as elongated from h = 245 on, as 246 is 6 x 41. With resegment set, the tests for
        // wide shapes are relaxed so that long horizontal components can stay.
        const bool elongated = (h + 1 >= 6 * (w + 1) || (!resegment && w + 1 >= 6 * (h + 1))) && std::max(w, h) >= 5 * m
            && std::min(w, h) >= 2 * m;
        return unmeasured || (w + 1 <= 2 && h + 1 <= 2) || (w >= 150 && h + 1 <= 10) || (h >= 150 && w + 1 <= 14)
            || (h >= 250 && w + 1 <= 24)
            || (std::max(w, h) >= 80 && ((!resegment && w >= 20 * h + 20) || h >= 20 * w + 20)) || elongated
            || (width >= 1000 && w >= w3 && h >= h3 && !(resegment && w >= 2 * h + 2));
    });
}
