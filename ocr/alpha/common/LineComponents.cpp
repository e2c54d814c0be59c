/*
 * Finds the connected black components of a one-bit line image, and measures, joins and repairs
 * them. ExtractLineComponents goes through the rows from the bottom and cuts each into runs; a run
 * that touches runs of the row before joins their components, and one that touches none starts a
 * new node. The label map, sized like the image, holds the component label of each black pixel,
 * and the other functions read or rewrite it. Gap repair goes from the labels through a byte image
 * back into the bitmap and leaves labels and nodes as they were.
 */
#include "ocr/alpha/common/LineComponents.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct ComponentRun {
    int16_t start;
    int16_t end; // inclusive
    LineNode* node;
};

// What one extraction carries from run to run.
struct Extraction {
    LineWorkArea& area;
    LabelMap& labels;
    LineNode* textLine;
    // The two run arrays are halves of one allocation and change places after each row.
    ComponentRun* previousRuns;
    int32_t previousCount = 0;
    // First run of the previous row that this row's next run may still touch; it only moves
    // forward within a row.
    int32_t cursor = 0;
    ComponentRun* currentRuns;
    int32_t currentCount = 0;
    // New nodes go in right after this one; when it is null they go in front of the first child.
    LineNode* lastCreated = nullptr;
    // Labels start at 1 because 0 means background.
    int32_t nextLabel = 1;
};

void repoint(ComponentRun* runs, int32_t count, const LineNode* from, LineNode* to)
{
    for (int32_t i = 0; i < count; ++i) {
        if (runs[i].node == from)
            runs[i].node = to;
    }
}

// Joins two components that a run of the current row touches; answers the survivor, the one that
// started lower (the one already held on a tie).
LineNode* mergeComponents(Extraction& e, LineNode* held, LineNode* other)
{
    LineNode* survivor = other->box.bottom < held->box.bottom ? other : held;
    LineNode* absorbed = survivor == held ? other : held;
    // The bottom needs no update, since the survivor was chosen for having the lower one.
    survivor->box.left = std::min(survivor->box.left, absorbed->box.left);
    survivor->box.right = std::max(survivor->box.right, absorbed->box.right);
    survivor->box.top = std::max(survivor->box.top, absorbed->box.top);
    for (int32_t y = absorbed->box.bottom; y <= absorbed->box.top; ++y) {
        for (int32_t x = absorbed->box.left; x <= absorbed->box.right; ++x) {
            // The label is tested because boxes of different components can overlap.
            int32_t& label = e.labels.at(x, y);
            if (label == absorbed->labelId)
                label = survivor->labelId;
        }
    }
    absorbed->labelId = survivor->labelId;
    survivor->pixelCount += absorbed->pixelCount;
    // Runs of both rows may still point to the absorbed node, and the next run to touch one of
    // them would use a removed node.
    repoint(e.previousRuns, e.previousCount, absorbed, survivor);
    repoint(e.currentRuns, e.currentCount, absorbed, survivor);
    // Has to happen before the removal, while the link to the previous node can still be read.
    if (absorbed == e.lastCreated)
        e.lastCreated = absorbed->previous;
    RemoveComponentNode(e.area, absorbed);
    return survivor;
}

// Room for a new component when the pool has run dry: the finished specks (no run of this row or
// the last reaches them) are no ink of a character on so crowded a line and give back their nodes; a
// line that has none to give grows its pool. False only without memory.
bool makeRoom(Extraction& e)
{
    std::vector<const LineNode*> live;
    // Nodes that a run of either row points to may still grow or be merged, so they must survive.
    for (int32_t i = 0; i < e.previousCount; ++i)
        live.push_back(e.previousRuns[i].node);
    for (int32_t i = 0; i < e.currentCount; ++i)
        live.push_back(e.currentRuns[i].node);
    std::sort(live.begin(), live.end());
    bool freed = false;
    for (LineNode* c = e.textLine->firstChild; c != nullptr;) {
        // Read before c may be removed.
        LineNode* next = c->next;
        if (IsSpeck(c) && !std::binary_search(live.begin(), live.end(), c)) {
            // Clearing the labels makes the speck's pixels background for everything that reads
            // the map later.
            for (int32_t y = c->box.bottom; y <= c->box.top; ++y) {
                for (int32_t x = c->box.left; x <= c->box.right; ++x) {
                    if (e.labels.at(x, y) == c->labelId)
                        e.labels.at(x, y) = 0;
                }
            }
            if (c == e.lastCreated)
                e.lastCreated = c->previous;
            RemoveComponentNode(e.area, c);
            freed = true;
        }
        c = next;
    }
    // The pool grows only when no speck could be freed.
    return freed || GrowLineWorkArea(e.area);
}

// The run [x0, x1) of row y joins the components of the previous row's runs it touches (8-connected)
// or starts a new one. False when a new component was needed and the pool had no node left.
bool AddRunToComponents(Extraction& e, int32_t x0, int32_t x1, int32_t y)
{
    LineNode* node = nullptr;
    while (e.cursor < e.previousCount) {
        const ComponentRun& p = e.previousRuns[e.cursor];
        // x1 is one past the run, so a start equal to x1 is still a diagonal touch. The run [4, 7)
        // touches previous runs that start at 7 or earlier and end at 3 or later.
        if (p.start > x1)
            break;
        if (p.end + 1 < x0) {
            ++e.cursor;
            continue;
        }
        // The first touching run gives its component; each further one with a different node is
        // merged into it, as where the two arms of a U turned upside down meet.
        if (node == nullptr)
            node = p.node;
        else if (p.node != node)
            node = mergeComponents(e, node, p.node);
        if (p.end < x1 - 1) {
            ++e.cursor;
        } else {
            // The next run of this row starts at x1 + 1 or later, so it can touch this previous
            // run only if that one reaches x1. After [4, 7), a previous run ending at 6 is done
            // with, while one ending at 7 or beyond stays under the cursor.
            if (p.end == x1 - 1)
                ++e.cursor;
            break;
        }
    }
    if (node != nullptr) {
        // Rows only rise, so the current row is always the new top, and the bottom stays as it was
        // at creation.
        node->box.top = static_cast<int16_t>(y);
        node->box.left = static_cast<int16_t>(std::min<int32_t>(node->box.left, x0));
        node->box.right = static_cast<int16_t>(std::max<int32_t>(node->box.right, x1 - 1));
        node->pixelCount += x1 - x0;
    } else {
        const LineBox box {
            static_cast<int16_t>(x0), static_cast<int16_t>(y), static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y)};
        // The neighbours are looked up anew on each call, because makeRoom may have removed
        // lastCreated or the node after it.
        auto insert = [&] {
            LineNode* next = e.lastCreated != nullptr ? e.lastCreated->next : e.textLine->firstChild;
            return InsertComponentNode(e.area, e.textLine, e.lastCreated, next, box, 0);
        };
        node = insert();
        if (node == nullptr && makeRoom(e))
            node = insert();
        if (node == nullptr)
            return false;
        node->pixelCount = x1 - x0;
        node->labelId = e.nextLabel;
        e.labels.lastId = e.nextLabel++;
        e.lastCreated = node;
    }
    // Done last, when any merging has settled which label survives.
    for (int32_t x = x0; x < x1; ++x)
        e.labels.at(x, y) = node->labelId;
    e.currentRuns[e.currentCount++] = {static_cast<int16_t>(x0), static_cast<int16_t>(x1 - 1), node};
    return true;
}

// Scans one stored row; false when a run could not be recorded.
bool scanRow(Extraction& e, const uint8_t* row, int32_t width, int32_t y)
{
    // Start of the open run, or -1 outside a run. A clear bit is black.
    int32_t start = -1;
    auto pixel = [&](int32_t x, bool black) {
        if (black && start < 0) {
            start = x;
        } else if (!black && start >= 0) {
            const int32_t x0 = start;
            start = -1;
            return AddRunToComponents(e, x0, x, y);
        }
        return true;
    };
    const int32_t wholeBytes = width / 8;
    for (int32_t b = 0; b < wholeBytes; ++b) {
        const uint8_t byte = row[b];
        const int32_t x = b * 8;
        // One white pixel is enough to close an open run, so a white byte needs a single call.
        if (byte == 0xFF) {
            if (!pixel(x, false))
                return false;
        } else if (byte == 0x00) {
            // A black pixel only opens or continues a run and cannot fail, so the result is not
            // needed. The bytes F0 00 FF give the single run [4, 16).
            pixel(x, true);
        } else {
            for (int32_t bit = 0; bit < 8; ++bit) {
                if (!pixel(x + bit, (byte & (0x80 >> bit)) == 0))
                    return false;
            }
        }
    }
    for (int32_t x = wholeBytes * 8; x < width; ++x) {
        if (!pixel(x, (row[x / 8] & (0x80 >> (x % 8))) == 0))
            return false;
    }
    // A run that reaches the right edge meets no white pixel to close it, so it is closed here.
    return start < 0 || AddRunToComponents(e, start, width, y);
}

} // namespace

bool LabelMap::allocate(int32_t mapWidth, int32_t mapHeight)
{
    labels.reset();
    width = mapWidth;
    height = mapHeight;
    lastId = 0;
    if (mapWidth <= 0 || mapHeight <= 0)
        return false;
    // The empty parentheses set every label to 0, so a new map reads as background.
    labels.reset(new (std::nothrow) int32_t[static_cast<size_t>(mapWidth) * static_cast<size_t>(mapHeight)]());
    return labels != nullptr;
}

void LabelMap::clear()
{
    std::fill_n(labels.get(), static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    lastId = 0;
}

bool ExtractLineComponents(LineWorkArea& area, LabelMap& labels, const BitmapPTR& lineImage)
{
    const int32_t width = lineImage.header->width;
    const int32_t height = lineImage.header->height;
    // Boxes and runs hold 16-bit coordinates, hence the upper limit. The map must also come in all
    // zero, because the scan writes labels only where there is black; clear() does this for a map
    // used before.
    if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX || labels.width != width
        || labels.height != height)
        return false;
    // Runs in a row are at least one white pixel apart, so a width of 7 has at most 4. This bounds
    // the unchecked writes to currentRuns.
    const size_t runCount = static_cast<size_t>(width + 1) / 2;
    std::unique_ptr<ComponentRun[]> runs(new (std::nothrow) ComponentRun[2 * runCount]);
    if (runs == nullptr)
        return false;
    LineNode* group = InsertLineGroupNode(area, nullptr, nullptr, LineBox {}, 0);
    if (group == nullptr)
        return false;
    LineNode* textLine = InsertTextLineNode(area, group, nullptr, nullptr, LineBox {}, 0);
    if (textLine == nullptr) {
        RemoveLineGroupNode(area, group);
        return false;
    }
    Extraction e {area, labels, textLine, runs.get(), 0, 0, runs.get() + runCount};
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    for (int32_t y = 0; y < height; ++y) {
        e.currentCount = 0;
        e.cursor = 0;
        // On failure the labels written so far stay in the map, so it needs clearing before
        // another try.
        if (!scanRow(e, lineImage.bits + static_cast<size_t>(y) * stride, width, y)) {
            RemoveLineGroupNode(area, group);
            return false;
        }
        // The old previous runs are simply overwritten, since currentCount restarts at 0 for each
        // row.
        std::swap(e.previousRuns, e.currentRuns);
        e.previousCount = e.currentCount;
    }
    // An image without any black counts as a failure, not as an empty line.
    if (textLine->firstChild == nullptr) {
        RemoveLineGroupNode(area, group);
        return false;
    }
    return true;
}

GapRepairNeed NeedsGapRepair(const LineNode* textLine)
{
    int32_t n = 0;
    for (const LineNode* child = textLine->firstChild; child != nullptr; child = child->next)
        ++n;
    // Tested first, so an overcrowded line gets this answer whatever its width.
    if (n > kLineNodeCapacity)
        return GapRepairNeed::TooManyComponents;
    if (n == 0)
        return GapRepairNeed::None;
    const auto width = static_cast<int16_t>(textLine->box.right - textLine->box.left + 1);
    return 5 * width < 48 * n ? GapRepairNeed::Repair : GapRepairNeed::None;
}

void PaintLabelledPixels(const LabelMap& labels, uint8_t* byteImage, int32_t width, int32_t height, int32_t stride)
{
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Black is 0 in the byte image, the reverse of the label map. Specks dropped by
            // makeRoom have label 0 and so stay white.
            if (labels.at(x, y) != 0)
                byteImage[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] = 0;
        }
    }
}

void FillSmallGaps(uint8_t* byteImage, int32_t width, int32_t height, int32_t stride)
{
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
    // Without memory the image is left unfilled, and RepairLineGaps still writes it back.
    if (copy == nullptr)
        return;
    // Neighbours are read from the copy, so a pixel just filled does not count towards the next
    // one and filling cannot spread along the scan.
    std::memcpy(copy.get(), byteImage, size);
    auto at = [&](int32_t x, int32_t y) {
        return copy[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
    };
    // The outermost pixels are left alone because they lack some of the eight neighbours.
    for (int32_t y = 1; y <= height - 2; ++y) {
        for (int32_t x = 1; x <= width - 2; ++x) {
            if (at(x, y) == 0)
                continue;
            int32_t black = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    black += (dx != 0 || dy != 0) && at(x + dx, y + dy) == 0 ? 1 : 0;
            }
            // A pixel in a one-pixel slit between two strokes has six black neighbours and is
            // filled; one beside a straight edge has three and stays white.
            if (black >= 5)
                byteImage[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] = 0;
        }
    }
}

void WriteBackByteImage(const BitmapPTR& lineImage, const uint8_t* byteImage, int32_t width, int32_t height,
    int32_t rowBytes, int32_t stride)
{
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = lineImage.bits + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        const uint8_t* source = byteImage + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < width; ++x) {
            const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
            // A set bit is white. Padding bits past the width keep their value.
            if (source[x] != 0)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | mask);
            else
                row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~mask);
        }
    }
}

bool RepairLineGaps(const LabelMap& labels, const BitmapPTR& lineImage)
{
    const int32_t width = labels.width;
    const int32_t height = labels.height;
    // Rounded up to a multiple of 32 bytes: a width of 100 gives 128.
    const int32_t stride = (width + 31) / 32 * 32;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[]> byteImage(new (std::nothrow) uint8_t[size]);
    if (byteImage == nullptr)
        return false;
    // Starts all white, so the bitmap is rebuilt from the labels alone and not from its old bits.
    std::memset(byteImage.get(), 1, size);
    PaintLabelledPixels(labels, byteImage.get(), width, height, stride);
    FillSmallGaps(byteImage.get(), width, height, stride);
    WriteBackByteImage(lineImage, byteImage.get(), width, height, static_cast<int32_t>(dibStride(width, 1)), stride);
    return true;
}

uint8_t MeasureSlantOnLabels(const LineNode* textLine, const LabelMap& labels)
{
    int64_t n = 0;
    int64_t up = 0;
    int64_t down = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const LineBox& b = c->box;
        // Leaving out the box's top and bottom rows and its right column keeps the reads at x + 1
        // and y ± 1 inside the map.
        for (int32_t y = b.bottom + 1; y < b.top; ++y) {
            for (int32_t x = b.left; x < b.right; ++x) {
                // Any label counts, so ink of a neighbour that reaches into this box is measured
                // as well.
                if (labels.at(x, y) == 0)
                    continue;
                ++n;
                up += labels.at(x + 1, y + 1) != 0 ? 1 : 0;
                down += labels.at(x + 1, y - 1) != 0 ? 1 : 0;
            }
        }
    }
    // Compares black upper-right neighbours with lower-right ones, in thousandths of the pixels
    // seen. With n = 2000, a surplus of 70 gives 35 and reports a slant; 62 gives 31 and does not.
    return n > 0 && (up - down) * 1000 / n > 31 ? 1 : 0;
}

bool CopyLineImage(const BitmapPTR& image, BitmapPTR& copy)
{
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1)
        return false;
    const BitmapInfoHeader& h = *image.header;
    if (!allocateBitmapPTR(
            copy, h.width, h.height, 1, h.xPelsPerMeter, h.yPelsPerMeter, BitmapPaletteRule::GreyRampUpToEightBits))
        return false;
    // Widened to 64 bits before the sign change, since the negated lowest int32 would overflow.
    const auto rows = static_cast<size_t>(h.height < 0 ? -int64_t {h.height} : int64_t {h.height});
    std::memcpy(copy.bits, image.bits, rows * static_cast<size_t>(dibStride(h.width, 1)));
    // Two palette entries of four bytes each, all that a one-bit image has.
    std::memcpy(copy.palette, image.palette, 8);
    return true;
}

void RelabelComponent(LabelMap& labels, const LineBox& box, int32_t from, int32_t to)
{
    for (int32_t y = box.bottom; y <= box.top; ++y) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (labels.at(x, y) == from)
                labels.at(x, y) = to;
        }
    }
}

void MergeComponentInto(LabelMap& labels, LineNode* g, const LineNode* p)
{
    // Needs p's own box and label, so it must run while p is still intact.
    RelabelComponent(labels, p->box, p->labelId, g->labelId);
    g->box.left = std::min(g->box.left, p->box.left);
    g->box.right = std::max(g->box.right, p->box.right);
    g->box.top = std::max(g->box.top, p->box.top);
    // Unlike in mergeComponents, the bottom is taken too, because g may start higher than p.
    g->box.bottom = std::min(g->box.bottom, p->box.bottom);
    g->pixelCount += p->pixelCount;
}

void JoinComponents(LineWorkArea& area, LabelMap& labels, LineNode* g, LineNode* p)
{
    MergeComponentInto(labels, g, p);
    // Comes after the merge, which reads p; the caller must not use p afterwards.
    RemoveComponentNode(area, p);
}

bool ComponentLean(const LabelMap& labels, const LineNode* c, int32_t& lean)
{
    const LineBox& b = c->box;
    int64_t n = 0;
    int64_t up = 0;
    int64_t down = 0;
    for (int32_t y = b.bottom + 1; y < b.top; ++y) {
        for (int32_t x = b.left; x < b.right; ++x) {
            // Only the component's own pixels are counted, but their neighbours may carry any
            // label.
            if (labels.at(x, y) != c->labelId)
                continue;
            ++n;
            up += labels.at(x + 1, y + 1) != 0 ? 1 : 0;
            down += labels.at(x + 1, y - 1) != 0 ? 1 : 0;
        }
    }
    // A component less than three rows high or only one column wide has no pixel to measure; lean
    // is then left unset.
    if (n == 0)
        return false;
    // Positive when ink continues to the upper right more often than to the lower right: 30
    // against 10 over 40 pixels gives 500.
    lean = static_cast<int32_t>((up - down) * 1000 / n);
    return true;
}
