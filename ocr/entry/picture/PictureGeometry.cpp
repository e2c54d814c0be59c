/*
 * Converts between the upright picture, in which pen points and results are given, and the stored
 * one, which may lie turned. A strip is chosen in upright coordinates around the pen and turned
 * into a stored box by SnapshotRegionRect. After reading, MapPenPhraseToImage goes the other way:
 * it finds the box's upright corner with UprightOriginOf and shifts the results by it. These two
 * functions undo each other for the left and top edges, so a change to one turn's case needs the
 * same change in the other.
 */
#include "ocr/entry/picture/PictureGeometry.h"

#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureWork.h"

#include <algorithm>

namespace {

// A mask with both direction bits, or with neither, counts as horizontal here.
bool verticalText(OcrModeMask mask)
{
    return (mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical)) == OcrModeBits::Vertical;
}

bool quarterTurned(int turn)
{
    return turn == 90 || turn == 270;
}

// The band put back inside the picture's extent e.
void keepInside(int32_t& from, int32_t& to, int32_t size, int32_t extent, bool movedEdgeOnly)
{
    // Normally the whole band is shifted so that it keeps its size: with size 400 and extent 2000,
    // -50 to 350 becomes 0 to 399, and 1700 to 2100 becomes 1600 to 1999. With movedEdgeOnly the
    // other edge stays, so the first band becomes 0 to 350.
    if (from < 0) {
        from = 0;
        if (!movedEdgeOnly)
            to = size - 1;
    } else if (to >= extent) {
        to = extent - 1;
        if (!movedEdgeOnly)
            from = extent - size;
    }
}

} // namespace

UprightSize UprightSizeOf(int32_t width, int32_t height, int turn)
{
    return quarterTurned(turn) ? UprightSize {height, width} : UprightSize {width, height};
}

StoredBox SnapshotRegionRect(int32_t width, int32_t height, int turn, PictureRect r)
{
    // Stored rows count from the bottom, so top is the larger row number in the result. For a
    // stored 100 x 50 picture at turn 90, the upright region 10, 20, 30, 60 (left, top, right,
    // bottom) becomes 20, 30, 60, 10, from which UprightOriginOf gets back 10, 20.
    switch (turn) {
    case 90:
        return {r.top, r.right, r.bottom, r.left};
    case 180:
        return {width - 1 - r.right, r.bottom, width - 1 - r.left, r.top};
    case 270:
        return {width - 1 - r.bottom, height - 1 - r.left, width - 1 - r.top, height - 1 - r.right};
    default:
        return {r.left, height - 1 - r.top, r.right, height - 1 - r.bottom};
    }
}

StoredBox ClampStoredBox(StoredBox box, int32_t width, int32_t height)
{
    // Each edge is clamped alone, so a box wholly outside shrinks onto the border instead of
    // becoming empty. Width and height must be at least 1, since std::clamp needs a lower bound
    // not above the upper one.
    auto clamp = [](int32_t v, int32_t most) { return std::clamp(v, 0, most); };
    return {clamp(box.left, width - 1), clamp(box.top, height - 1), clamp(box.right, width - 1),
        clamp(box.bottom, height - 1)};
}

UprightOrigin UprightOriginOf(StoredBox box, int32_t width, int32_t height, int turn)
{
    switch (turn) {
    case 90:
        return {box.bottom, box.left};
    case 180:
        return {width - 1 - box.right, box.bottom};
    case 270:
        return {height - 1 - box.top, width - 1 - box.right};
    default:
        return {box.left, height - 1 - box.top};
    }
}

void MapPhraseListToImage(std::span<uint16_t> list, UprightOrigin origin)
{
    MovePhraseBoxes(list, false, origin.x, origin.y);
}

void MapCharResultsToImage(std::span<OcrCharResult> lines, UprightOrigin origin)
{
    for (OcrCharResult& record : lines) {
        record.left += origin.x;
        record.right += origin.x;
        record.top += origin.y;
        record.bottom += origin.y;
        if (record.count == kLastLineRecordCount)
            break;
    }
}

PenBand PenStripRect(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask)
{
    return verticalText(mask) ? PenStripRectVertical(width, height, turn, x, y, mask)
                              : PenStripRectHorizontal(width, height, turn, x, y, mask);
}

PenBand PenStripRectHorizontal(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask)
{
    const UprightSize upright = UprightSizeOf(width, height, turn);
    const int32_t extent = upright.height;
    // The band is a third of the extent, with fixed sizes at both ends: 900 rows give 300, more
    // than 1202 give 400 (1202 / 3 is already 400), and 256 or fewer give 256.
    const int32_t size = extent <= 256 ? 256 : (extent > 1202 ? 400 : extent / 3);
    PenBand strip;
    if (imageSourceOfMask(mask) == ImageSource::PenCamera) {
        // The band starts five sixths of its size above the pen, but no lower than row 380: with
        // size 400, y 600 gives 267 and y 800 gives 380.
        strip.from = std::min(y - 5 * size / 6, 380);
        strip.to = 700;
    } else {
        strip.from = y - size / 2;
        strip.to = y + size / 2;
    }
    // A negative start resets both ends, so the fixed end at 700 is lost: with size 400, a
    // pen-camera point at y 300 gives a start of -33 and then the band 0 to 399.
    keepInside(strip.from, strip.to, size, extent, false);
    strip.x = x;
    // Taken after keepInside, because that call can move the start of the band.
    strip.y = y - strip.from;
    strip.box = SnapshotRegionRect(width, height, turn, {0, strip.from, upright.width - 1, strip.to});
    return strip;
}

PenBand PenStripRectVertical(int32_t width, int32_t height, int turn, int32_t x, int32_t y, OcrModeMask mask)
{
    const UprightSize upright = UprightSizeOf(width, height, turn);
    const int32_t extent = upright.width;
    const int32_t size = extent <= 256 ? 256 : (extent > 842 ? 280 : extent / 3);
    const bool penCamera = imageSourceOfMask(mask) == ImageSource::PenCamera;
    PenBand strip;
    if (!penCamera) {
        strip.from = x - size / 2;
        strip.to = x + size / 2;
    } else if ((mask & OcrModeBits::VerticalPenQuarterTurn) == 0) {
        strip.from = std::min(x - 5 * size / 6, 380);
        strip.to = 700;
    } else {
        // With this bit the near edge is the fixed one and the far edge follows the pen, ending at
        // column 340 at the least: with size 280, x 100 gives 333 and so 340, x 200 gives 433.
        strip.from = 20;
        strip.to = std::max(x + 5 * size / 6, 340);
    }
    // Pen-camera bands have one fixed edge, so only the edge that crosses the border is moved
    // here; other bands are shifted whole.
    keepInside(strip.from, strip.to, size, extent, penCamera);
    strip.x = x - strip.from;
    strip.y = y;
    strip.box = SnapshotRegionRect(width, height, turn, {strip.from, 0, strip.to, upright.height - 1});
    return strip;
}

PenBand PenStripRectForPoints(int32_t width, int32_t height, int turn, StripPoints& points, OcrModeMask mask)
{
    return (mask & OcrModeBits::Vertical) != 0 ? PenStripRectForPointsVertical(width, height, turn, points)
                                               : PenStripRectForPointsHorizontal(width, height, turn, points);
}

PenBand PenStripRectForPointsHorizontal(int32_t width, int32_t height, int turn, StripPoints& points)
{
    const UprightSize upright = UprightSizeOf(width, height, turn);
    const int32_t extent = upright.height;
    // Half of a third of the extent on each side: 900 rows give 150. With points at rows 300 and
    // 500 the band is then 150 to 650, and the points become 150 and 350 inside it.
    const int32_t margin = extent > 1202 ? 200 : (extent / 3) / 2;
    PenBand strip;
    strip.from = std::min(points.y1, points.y2) - margin;
    strip.to = std::max(points.y1, points.y2) + margin;
    // The band's length follows from the distance between the points, so an edge past the border
    // is simply cut and the other stays where it is.
    if (strip.from < 0)
        strip.from = 0;
    else if (strip.to >= extent)
        strip.to = extent - 1;
    // The points are rewritten in the caller's structure; strip.x and strip.y stay 0 for a band
    // made from two points.
    points.y1 -= strip.from;
    points.y2 -= strip.from;
    strip.box = SnapshotRegionRect(width, height, turn, {0, strip.from, upright.width - 1, strip.to});
    return strip;
}

PenBand PenStripRectForPointsVertical(int32_t width, int32_t height, int turn, StripPoints& points)
{
    const UprightSize upright = UprightSizeOf(width, height, turn);
    const int32_t extent = upright.width;
    // Dividing by 12 first makes the margin an even number: 600 columns give 100, 100 give 16, and
    // from 840 columns on it stays at 140.
    const int32_t margin = std::min(2 * (extent / 12), 140);
    PenBand strip;
    strip.from = std::min(points.x1, points.x2) - margin;
    strip.to = std::max(points.x1, points.x2) + margin;
    if (strip.from < 0)
        strip.from = 0;
    else if (strip.to >= extent)
        strip.to = extent - 1;
    points.x1 -= strip.from;
    points.x2 -= strip.from;
    strip.box = SnapshotRegionRect(width, height, turn, {strip.from, 0, strip.to, upright.height - 1});
    return strip;
}

void MapPenPhraseToImage(std::span<uint16_t> list, PhraseRect* rect, const PenBand& strip, int32_t width,
    int32_t height, int turn, OcrModeMask mask)
{
    const bool vertical = verticalText(mask);
    // Clamped before its corner is taken, so that the shift is never negative and never larger
    // than the picture.
    const StoredBox box = ClampStoredBox(strip.box, width, height);
    const UprightOrigin corner = UprightOriginOf(box, width, height, turn);
    // The band spans the whole picture along the lines, so only the direction across them needs a
    // shift.
    const UprightOrigin origin = vertical ? UprightOrigin {corner.x, 0} : UprightOrigin {0, corner.y};
    MapPhraseListToImage(list, origin);
    if (rect != nullptr)
        *rect = {rect->left + origin.x, rect->top + origin.y, rect->right + origin.x, rect->bottom + origin.y};
    if (!vertical || imageSourceOfMask(mask) != ImageSource::PenCamera)
        return;
    // Vertical pen-camera text was read in the turned strip: turn its boxes upright.
    auto upright = [&](int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
        // All four edges are copied first, because each new edge comes from a different old one
        // that may already have been overwritten.
        const int32_t left = l, top = t, right = r, bottom = b;
        // The edges are mirrored about the stored picture's full width or height, so the shift
        // above has to come first. At turn 270 with width 1000, the box 10, 20, 30, 40 becomes
        // 959, 10, 979, 30. At other turns the box stays as it is.
        if (turn == 270) {
            l = width - 1 - bottom;
            t = left;
            r = width - 1 - top;
            b = right;
        } else if (turn == 90) {
            l = top;
            t = height - 1 - right;
            r = bottom;
            b = height - 1 - left;
        }
    };
    for (const PhraseRecordView& record : ListPhraseRecords(list, false)) {
        int32_t l = list[record.start], t = list[record.start + 1], r = list[record.start + 2],
                b = list[record.start + 3];
        upright(l, t, r, b);
        list[record.start] = static_cast<uint16_t>(l);
        list[record.start + 1] = static_cast<uint16_t>(t);
        list[record.start + 2] = static_cast<uint16_t>(r);
        list[record.start + 3] = static_cast<uint16_t>(b);
    }
    if (rect != nullptr)
        upright(rect->left, rect->top, rect->right, rect->bottom);
}
