#include "ocr/alpha/frame2/arabic/ArabicLineCut.h"

#include "ocr/alpha/frame2/arabic/ArabicComponentStages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The ink of one column of one component: its pixel count, its lowest and highest row and how
// many separate runs it makes.
struct ColumnInk {
    int32_t count = 0;
    int32_t low = 0;
    int32_t high = 0;
    int32_t runs = 0;
};

ColumnInk columnInk(const LabelMap& labels, int32_t label, int32_t x, const LineBox& box)
{
    ColumnInk ink;
    bool inRun = false;
    for (int32_t y = box.bottom; y <= box.top; ++y) {
        const bool on = labels.at(x, y) == label;
        if (on) {
            if (ink.count == 0)
                ink.low = y;
            ink.high = y;
            ++ink.count;
            if (!inRun)
                ++ink.runs;
        }
        inRun = on;
    }
    return ink;
}

int32_t centreColumn(const LineBox& box)
{
    return (box.left + box.right) / 2;
}

// The horizontal overlap of two boxes, negative for the gap between them.
int32_t overlap(const LineBox& a, const LineBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

// The height of a small piece, 13/10 of the marks' mean size: at most that high and twice that
// wide, a body is no larger than a dot or a hamza.
int32_t smallPieceSize(const ArabicMarkSize& marks)
{
    const int32_t mean = (marks.width + marks.height + 1) / 2;
    return (13 * mean + 5) / 10;
}

bool isSmallPiece(const LineBox& box, int32_t small)
{
    return box.width() <= 2 * small && box.height() <= small;
}

// Whether a larger body shares columns with c: a hamza wider than the alef under it starts left of
// the alef, where the role stage takes it for a mark standing alone, a body of its own.
bool standsOverBody(const LineNode* textLine, const LineNode* c, int32_t small)
{
    for (const LineNode* o = textLine->firstChild; o != nullptr; o = o->next)
        if (o != c && o->arabic.role == 1 && overlap(o->box, c->box) > 0 && !isSmallPiece(o->box, small))
            return true;
    return false;
}

} // namespace

ArabicLineMetrics MeasureArabicLine(const LabelMap& labels, const std::vector<LineBox>& pieceBoxes)
{
    ArabicLineMetrics m;
    std::vector<int32_t> rows(static_cast<size_t>(labels.height), 0);
    std::vector<int32_t> runLengths(static_cast<size_t>(labels.height) + 1, 0);
    for (int32_t x = 0; x < labels.width; ++x) {
        int32_t run = 0;
        for (int32_t y = 0; y <= labels.height; ++y) {
            const bool on = y < labels.height && labels.at(x, y) != 0;
            if (on) {
                ++rows[static_cast<size_t>(y)];
                ++run;
            } else if (run > 0) {
                ++runLengths[static_cast<size_t>(run)];
                run = 0;
            }
        }
    }
    m.baseline = static_cast<int32_t>(std::max_element(rows.begin(), rows.end()) - rows.begin());
    m.stroke = std::max<int32_t>(
        1, static_cast<int32_t>(std::max_element(runLengths.begin() + 1, runLengths.end()) - runLengths.begin()));
    std::vector<int32_t> heights;
    for (const LineBox& box : pieceBoxes)
        heights.push_back(box.height());
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2), heights.end());
        m.letterHeight = heights[heights.size() / 2];
    }
    return m;
}

std::vector<int16_t> CutArabicPiece(
    const LabelMap& labels, int32_t label, const LineBox& box, const ArabicLineMetrics& metrics)
{
    std::vector<int16_t> cuts {box.left};
    // A joining stroke: one run, little thicker than the pen, lying on the baseline.
    const int32_t thickest = metrics.stroke + std::max(1, metrics.stroke / 2);
    const int32_t lowest = metrics.baseline - metrics.stroke - 1;
    const int32_t highest = metrics.baseline + metrics.stroke + 1;
    auto isJoin = [&](int32_t x) {
        const ColumnInk ink = columnInk(labels, label, x, box);
        return ink.runs == 1 && ink.count <= thickest && ink.low >= lowest && ink.high <= highest;
    };
    int32_t start = -1;
    for (int32_t x = box.left; x <= box.right + 1; ++x) {
        const bool join = x <= box.right && isJoin(x);
        if (join && start < 0)
            start = x;
        if (!join && start >= 0) {
            // A stretch at either end of the piece is a letter's own tail, not a join.
            if (start > box.left && x <= box.right) {
                const auto cut = static_cast<int16_t>((start + x) / 2);
                if (cut > cuts.back())
                    cuts.push_back(cut);
            }
            start = -1;
        }
    }
    return cuts;
}

bool CutArabicLine(const BitmapPTR& lineImage, ArabicLineCut& cut)
{
    if (lineImage.header == nullptr || lineImage.bits == nullptr || lineImage.header->bitCount != 1
        || lineImage.header->width < 1 || lineImage.header->height < 1 || lineImage.header->width > INT16_MAX
        || lineImage.header->height > INT16_MAX)
        return false;
    LineWorkArea area;
    cut.pieces.clear();
    if (!InitLineWorkArea(area, 100, 50) || !cut.labels.allocate(lineImage.header->width, lineImage.header->height)
        || !ExtractLineComponents(area, cut.labels, lineImage)) {
        ReleaseLineWorkArea(area);
        return false;
    }
    // Letter bodies against dots and marks by their size and overlaps: a body need not cross the
    // baseline (a full stop, a digit), nor a mark keep clear of it (the dots under a final yeh).
    LineNode* textLine = FirstTextLine(area);
    if (textLine == nullptr || textLine->firstChild == nullptr) {
        ReleaseLineWorkArea(area);
        return false;
    }
    textLine->box.left = textLine->box.bottom = 32767;
    SortComponentsByLeft(area, textLine);
    ClassifyArabicComponentRoles(textLine);
    // A body no larger than the line's marks that stands over a larger body is that body's mark.
    const int32_t small
        = smallPieceSize(MeasureArabicMarkSize(textLine, MeasureArabicStrokeWidth(textLine, cut.labels)));
    int32_t components = 0;
    std::vector<ArabicMark> marks;
    std::vector<LineBox> pieceBoxes;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++components;
        if (c->arabic.role == 1 && !(isSmallPiece(c->box, small) && standsOverBody(textLine, c, small))) {
            cut.pieces.push_back({c->labelId, c->box, {}, {}});
            pieceBoxes.push_back(c->box);
        } else {
            marks.push_back({c->labelId, c->box});
        }
    }
    ReleaseLineWorkArea(area);
    if (cut.pieces.empty() || components > kArabicMostComponents)
        return false;

    ArabicLineMetrics& m = cut.metrics;
    m = MeasureArabicLine(cut.labels, pieceBoxes);
    for (const LineBox& box : pieceBoxes)
        m.ascent = std::max(m.ascent, box.top - m.baseline);
    if (!marks.empty()) {
        std::vector<int32_t> heights;
        for (const ArabicMark& mark : marks)
            heights.push_back(mark.box.height());
        std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2), heights.end());
        m.dot = heights[heights.size() / 2];
    }
    for (ArabicPiece& piece : cut.pieces)
        piece.cuts = CutArabicPiece(cut.labels, piece.label, piece.box, m);

    // A mark goes to the piece it overlaps most, or to the nearest one.
    for (const ArabicMark& mark : marks) {
        ArabicPiece* best = nullptr;
        int32_t bestScore = INT32_MIN;
        for (ArabicPiece& piece : cut.pieces) {
            const int32_t o = overlap(piece.box, mark.box);
            const int32_t score = o > 0 ? o : -std::abs(centreColumn(piece.box) - centreColumn(mark.box));
            if (score > bestScore) {
                bestScore = score;
                best = &piece;
            }
        }
        best->marks.push_back(mark);
    }
    return true;
}

int32_t ArabicMarkDots(const LineBox& mark, int32_t dot)
{
    if (dot <= 0)
        return 0;
    // In tenths of a dot: a dot is about as wide as high, a pair twice as wide, a heap of three
    // twice as wide and twice as high.
    const int32_t wide = 10 * mark.width() / dot;
    const int32_t high = 10 * mark.height() / dot;
    if (high < 7 || wide < 6)
        return 0;
    if (high <= 13)
        return wide <= 14 ? 1 : (wide <= 26 ? 2 : 0);
    return high <= 24 && wide >= 14 && wide <= 26 ? 3 : 0;
}

bool BuildArabicCell(const ArabicLineCut& cut, const ArabicPiece& piece, size_t first, size_t last,
    std::vector<uint8_t>& cell, LineBox& box, ArabicCellShape* shape)
{
    if (first > last || last >= piece.stretchCount())
        return false;
    const int32_t left = piece.cuts[first];
    const int32_t right = piece.stretchEnd(last);
    // The marks of these stretches: those whose centre, held inside the piece, lies in them.
    std::vector<const ArabicMark*> marks;
    for (const ArabicMark& mark : piece.marks) {
        const int32_t centre = std::clamp<int32_t>(centreColumn(mark.box), piece.box.left, piece.box.right);
        if (centre >= left && centre <= right)
            marks.push_back(&mark);
    }
    bool any = false;
    LineBox b {INT16_MAX, 0, 0, INT16_MAX};
    auto take = [&](int32_t x, int32_t y) {
        any = true;
        b.left = static_cast<int16_t>(std::min<int32_t>(b.left, x));
        b.right = static_cast<int16_t>(std::max<int32_t>(b.right, x));
        b.bottom = static_cast<int16_t>(std::min<int32_t>(b.bottom, y));
        b.top = static_cast<int16_t>(std::max<int32_t>(b.top, y));
    };
    for (int32_t x = left; x <= right; ++x) {
        for (int32_t y = piece.box.bottom; y <= piece.box.top; ++y) {
            if (cut.labels.at(x, y) == piece.label)
                take(x, y);
        }
    }
    if (!any)
        return false;
    if (shape != nullptr) {
        *shape = {b.top - cut.metrics.baseline, cut.metrics.baseline - b.bottom, b.width(),
            static_cast<int32_t>(marks.size()), marks.empty() ? LineBox {} : marks.front()->box, ArabicDots {0, 0}};
        for (const ArabicMark* mark : marks) {
            const int32_t dots = ArabicMarkDots(mark->box, cut.metrics.dot);
            if (dots == 0) {
                shape->dots.reset();
                break;
            }
            (mark->box.bottom + mark->box.top > 2 * cut.metrics.baseline ? shape->dots->above : shape->dots->below)
                += dots;
        }
    }
    for (const ArabicMark* mark : marks) {
        take(mark->box.left, mark->box.bottom);
        take(mark->box.right, mark->box.top);
    }
    box = b;
    const int32_t w = b.width();
    const int32_t h = b.height();
    cell.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    auto paint = [&](int32_t label, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                if (cut.labels.at(x, y) == label)
                    cell[static_cast<size_t>((y - b.bottom) * w + (x - b.left))] = 0;
            }
        }
    };
    paint(piece.label, left, right, piece.box.bottom, piece.box.top);
    for (const ArabicMark* mark : marks)
        paint(mark->label, mark->box.left, mark->box.right, mark->box.bottom, mark->box.top);
    return true;
}
