/*
 * Paints boxes white in a 1-bit page, after turning them from rows counted from the top into the
 * bottom-up order of the stored rows. Without a clip a box is turned within the page's height;
 * with one, box and clip are doubled if asked, boxes outside the clip are dropped and the rest are
 * moved into the clip's frame. One entry point walks the index ranges of a group record, the other
 * a linked list whose boxes spare the given components.
 */
#include "ocr/workimages/BoxPainting.h"

#include "ocr/layout/BlockMasking.h"

#include <algorithm>
#include <vector>

namespace {

GroupBox scaled(GroupBox box, bool doubled)
{
    if (!doubled)
        return box;
    // The doubled edges must fit 16 bits, so coordinates have to lie between -16384 and 16383.
    return {static_cast<int16_t>(box.xMin * 2), static_cast<int16_t>(box.yMin * 2), static_cast<int16_t>(box.xMax * 2),
        static_cast<int16_t>(box.yMax * 2)};
}

bool overlapsStrictly(const GroupBox& box, const GroupBox& clip)
{
    return box.xMin < clip.xMax && clip.xMin < box.xMax && box.yMin < clip.yMax && clip.yMin < box.yMax;
}

// Rows turned into storage order within a picture of the given height.
MaskRect storedRows(const GroupBox& box, int32_t height)
{
    // The lower edge becomes the first stored row: at height 100, rows 10 to 20 from the top
    // become 79 to 89.
    return {
        box.xMin, static_cast<int16_t>(height - 1 - box.yMax), box.xMax, static_cast<int16_t>(height - 1 - box.yMin)};
}

// The box moved into the clip's frame, clamped to it, rows turned within the clip's height (the
// frame the masking's scaled whitening uses too).
MaskRect inClipFrame(const GroupBox& box, const GroupBox& clip)
{
    // A negative width or height counts as 0, since std::clamp needs its upper limit not below its
    // lower one.
    const int32_t width = clip.xMax - clip.xMin, height = std::max(clip.yMax - clip.yMin, 0);
    const auto column
        = [&](int32_t x) { return static_cast<int16_t>(std::clamp(x - clip.xMin, 0, std::max(width, 0))); };
    // Rows turn as height - y, without the 1 that storedRows takes off. For a clip from y 100 to
    // 200, a box from 120 to 150 gets rows 50 to 80.
    const auto row = [&](int32_t y) { return static_cast<int16_t>(height - std::clamp(y - clip.yMin, 0, height)); };
    return {column(box.xMin), row(box.yMax), column(box.xMax), row(box.yMin)};
}

void paint(OneBitPixels pixels, GroupBox box, const GroupBox* clip, const GroupBox& doubledClip, bool doubled)
{
    // Without a clip the box is painted at its own size and doubled has no effect.
    if (clip == nullptr) {
        FillRectWhite1bpp(pixels, storedRows(box, pixels.height));
        return;
    }
    // The clip arrives already scaled, so only the box is scaled here before the two are compared.
    box = scaled(box, doubled);
    if (overlapsStrictly(box, doubledClip))
        FillRectWhite1bpp(pixels, inClipFrame(box, doubledClip));
}

// A component list in the masking's form; rows stored bottom-up, or from the top when turned is
// false (the scaled whitening turns them itself).
std::vector<MaskComponent> maskComponents(const ListedBox* components, int32_t height, bool turned)
{
    std::vector<MaskComponent> list;
    for (const ListedBox* c = components; c != nullptr; c = c->next) {
        const MaskRect r
            = turned ? storedRows(c->box, height) : MaskRect {c->box.xMin, c->box.yMin, c->box.xMax, c->box.yMax};
        list.push_back({r.left, r.firstRow, r.right, r.lastRow, nullptr});
    }
    // The links are set once the vector has stopped growing; set during the loop, they would
    // dangle when push_back moved the elements.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        list[i].next = &list[i + 1];
    return list;
}

} // namespace

void WhiteOutListedBoxes(const BitmapPTR& page, const ComponentGroupRecord& record, const GroupBox* clip, bool doubled)
{
    const OneBitPixels pixels = OneBitPixelsOf(page);
    if (pixels.rows == nullptr)
        return;
    const GroupBox doubledClip = clip != nullptr ? scaled(*clip, doubled) : GroupBox {};
    const auto range = [](const ComponentGroup& group, int array, size_t size) {
        // Both ends are cut to the array's size, and a range whose start is not below its end
        // paints nothing.
        return std::pair {std::min<size_t>(group.first[array], size), std::min<size_t>(group.end[array], size)};
    };
    for (const ComponentGroup& group : record.groups) {
        if (group.kind > 1)
            continue;
        for (auto [i, end] = range(group, 2, record.trailing.size()); i < end; ++i)
            paint(pixels, record.trailing[i].box, clip, doubledClip, doubled);
        for (auto [i, end] = range(group, 0, record.tagged.size()); i < end; ++i)
            paint(pixels, record.tagged[i].box, clip, doubledClip, doubled);
        for (auto [i, end] = range(group, 1, record.bare.size()); i < end; ++i)
            paint(pixels, record.bare[i], clip, doubledClip, doubled);
    }
}

int WhiteOutBoxesExceptComponents(
    const BitmapPTR& page, const ListedBox* boxes, const ListedBox* components, const GroupBox* clip, bool doubled)
{
    const OneBitPixels pixels = OneBitPixelsOf(page);
    // The list points into this vector, which therefore has to live until the last box is painted.
    // Its rows are turned only when there is no clip.
    const std::vector<MaskComponent> spared = maskComponents(components, pixels.height, clip == nullptr);
    const MaskComponent* first = spared.empty() ? nullptr : spared.data();
    const GroupBox doubledClip = clip != nullptr ? scaled(*clip, doubled) : GroupBox {};
    const MaskRect offset {doubledClip.xMin, doubledClip.yMin, doubledClip.xMax, doubledClip.yMax};
    int count = 0;
    for (const ListedBox* b = boxes; b != nullptr; b = b->next) {
        // Counting comes before the tests, so boxes outside the clip, or on a page without pixel
        // rows, are counted too.
        ++count;
        if (pixels.rows == nullptr)
            continue;
        if (clip == nullptr) {
            WhiteOutRectExceptComponents(pixels, storedRows(b->box, pixels.height), first);
            continue;
        }
        const GroupBox box = scaled(b->box, doubled);
        if (!overlapsStrictly(box, doubledClip))
            continue;
        // The filter stays in page coordinates with rows from the top, doubled like the box, while
        // the rectangle to paint is in the clip's frame. The components are passed undoubled,
        // together with the doubled flag and the clip as offset.
        const MaskRect filter {box.xMin, box.yMin, box.xMax, box.yMax};
        WhiteOutRectExceptComponentsScaled(pixels, filter, first, inClipFrame(box, doubledClip), offset, doubled);
    }
    return count;
}
