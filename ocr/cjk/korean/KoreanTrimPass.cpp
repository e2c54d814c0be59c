/*
 * Cuts away ink that lies under the characters of a line when it has made their boxes too tall.
 * Each tall box is split at empty rows into pieces, numbered from the bottom up, and a Record
 * holds the piece at which the character starts. The line's height is estimated from the boxes,
 * then again from the first choices, and three passes move the choices by that height and by the
 * neighbours. Node boxes change after all choices are made, and small nodes lying below their
 * neighbours are freed last. Rows count upwards, so a box's bottom is its smaller row.
 */
#include "ocr/cjk/korean/KoreanTrimPass.h"

#include "ocr/cjk/korean/KoreanBoxComponents.h"
#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr size_t kMostPieces = 5;

// Both end rows belong to the box, hence the 1: rows 10 to 49 give 40.
int32_t heightOf(const PageBox& box)
{
    return std::abs(box.top - box.bottom) + 1;
}

// One character node under the pass: the pieces its box falls into from the bottom up and the one
// the line's character starts at.
struct Record {
    PageNode* node;
    PageBox box;
    std::vector<PageBox> pieces;
    size_t chosen = 0;

    size_t top() const { return pieces.empty() ? 0 : pieces.size() - 1; }
    // With the lowest piece chosen, or with no pieces at all, nothing is cut and the box keeps its
    // own bottom.
    int32_t cut() const { return chosen == 0 || pieces.empty() ? box.bottom : pieces[chosen].bottom; }
    int32_t retained() const { return box.top - cut() + 1; }
    PageBox retainedBox() const { return {box.left, box.top, box.right, static_cast<int16_t>(cut())}; }
};

// The mean of the values the test picks, or the fallback when it picks none.
int32_t meanOf(const std::vector<int32_t>& values, const std::function<bool(int32_t)>& picks, int32_t fallback)
{
    // The sum is 64 bits wide and the mean is truncated: 40, 41 and 41 give 40.
    int64_t sum = 0;
    int64_t count = 0;
    for (const int32_t v : values)
        if (picks(v)) {
            sum += v;
            ++count;
        }
    return count == 0 ? fallback : static_cast<int32_t>(sum / count);
}

bool narrowAndTall(const PageBox& box)
{
    return 2 * box.width() < heightOf(box);
}

// The ink runs of the lower three quarters of a tall box, cut at empty rows that leave too much of
// the box above to belong to the run.
std::vector<PageBox> piecesOf(const BitmapPTR& page, const PageBox& box, int32_t typicalWidth)
{
    // With h = 40 the rows 0 to 29 are scanned. Ink higher up cannot start a run, but it joins one
    // that is still open when the scan stops.
    const int32_t h = heightOf(box);
    const int32_t rows = 3 * h / 4;
    std::vector<int32_t> counts(static_cast<size_t>(std::max(rows, 1)));
    // A box one row high has rows = 0 and gets no pieces, as does one without ink in the scanned
    // part; its record then keeps the whole box.
    if (rows < 1
        || ProjectBlackPixels(page.header->width, std::abs(page.header->height), page.bits, box.left, box.bottom,
               box.right, box.bottom + rows - 1, counts, true)
            == 0)
        return {};
    std::vector<PageBox> pieces;
    int32_t runStart = -1;
    for (int32_t j = 0; j < rows && pieces.size() < kMostPieces; ++j) {
        if (counts[static_cast<size_t>(j)] > 0) {
            if (runStart < 0)
                runStart = j;
            continue;
        }
        if (runStart < 0)
            continue;
        // An empty row cuts while the box from there up is still higher than three quarters of the
        // character width. For h = 40 and a width of 30, row 17 leaves 23 rows (90 < 92) and cuts,
        // while row 18 leaves 22 (90 >= 88) and ends the scan. The run stays open at the break, so
        // the code after the loop extends it to the top of the box.
        if (3 * std::min(typicalWidth, box.width()) >= 4 * (h - j))
            break;
        // The top is set on the empty row j itself, and the sides are those of the whole box,
        // until the trim fits the piece to its own ink.
        PageBox piece {
            box.left, static_cast<int16_t>(box.bottom + j), box.right, static_cast<int16_t>(box.bottom + runStart)};
        TrimBoxToInk(page, piece);
        pieces.push_back(piece);
        runStart = -1;
    }
    if (runStart >= 0 && pieces.size() < kMostPieces)
        pieces.push_back({box.left, box.top, box.right, static_cast<int16_t>(box.bottom + runStart)});
    return pieces;
}

bool contains(const PageBox& outer, const PageBox& inner)
{
    return outer.left <= inner.left && outer.right >= inner.right && outer.bottom <= inner.bottom
        && outer.top >= inner.top;
}

// The first and last black column of each row of the box, from the bottom up; -1 for a white row.
std::vector<std::pair<int32_t, int32_t>> rowEdges(const BitmapPTR& page, const PageBox& box)
{
    std::vector<std::pair<int32_t, int32_t>> edges;
    std::vector<int32_t> columns(static_cast<size_t>(box.width()));
    for (int32_t row = box.bottom; row <= box.top; ++row) {
        std::fill(columns.begin(), columns.end(), 0);
        // The counts are refilled for each row, so a column above zero is a black pixel of this
        // row alone. Results are relative to box.left.
        ProjectBlackPixels(page.header->width, std::abs(page.header->height), page.bits, box.left, row, box.right, row,
            columns, false);
        const auto first = std::find_if(columns.begin(), columns.end(), [](int32_t c) { return c > 0; });
        const auto last = std::find_if(columns.rbegin(), columns.rend(), [](int32_t c) { return c > 0; });
        if (first == columns.end())
            edges.emplace_back(-1, -1);
        else
            edges.emplace_back(
                static_cast<int32_t>(first - columns.begin()), static_cast<int32_t>(columns.rend() - last - 1));
    }
    return edges;
}

// A vertical stroke: straight edges, or for a wider piece a straight right edge with a branch off
// its left one.
bool isVerticalStroke(const BitmapPTR& page, const PageBox& piece)
{
    const int32_t w = piece.width();
    const int32_t h = heightOf(piece);
    const auto edges = rowEdges(page, piece);
    // How far an edge moves from row k - 1 to row k. A white row on either side counts as no
    // movement, so gaps in the ink do not fail the stroke.
    const auto step = [&](size_t k, bool left) {
        const int32_t a = left ? edges[k - 1].first : edges[k - 1].second;
        const int32_t b = left ? edges[k].first : edges[k].second;
        return a < 0 || b < 0 ? 0 : b - a;
    };
    // Narrower than two sevenths of the height, for h = 40 up to 11 columns: both edges may shift
    // by at most 4 columns from one row to the next.
    if (35 * w < 10 * h) {
        for (size_t k = 1; k < edges.size(); ++k)
            if (std::abs(step(k, true)) > 4 || std::abs(step(k, false)) > 4)
                return false;
        return true;
    }
    // From four fifths of the height on, the piece is too wide to be a stroke.
    if (125 * w >= 100 * h)
        return false;
    // The bottom row and the two top rows are left out of the comparison, so uneven stroke ends do
    // not count. The right edge may move 2 columns a row; a left step below -4 marks where the
    // branch begins, and later left steps must stay under 3.
    const auto end = static_cast<size_t>(std::max(h - 2, 1));
    bool jumped = false;
    for (size_t k = 2; k < end && k < edges.size(); ++k) {
        if (std::abs(step(k, false)) > 2)
            return false;
        const int32_t left = step(k, true);
        if (!jumped)
            jumped = left < -4;
        else if (std::abs(left) >= 3)
            return false;
    }
    return true;
}

// The line's height again, from the retained heights. A line of characters no more than 20 rows
// high keeps the first estimate as its base: with none, every tall box would be cut to its top.
int32_t retainedTypicalHeight(const std::vector<Record>& records, int32_t firstEstimate)
{
    std::vector<int32_t> heights;
    for (const Record& r : records)
        heights.push_back(r.retained());
    // f is the base for both filters below: t averages the retained heights between half and twice
    // f, so one very low or very tall record does not pull it.
    const int32_t f = meanOf(
        heights, [](int32_t v) { return v > 20; }, firstEstimate);
    const int32_t t = meanOf(
        heights, [f](int32_t v) { return 2 * v > f && v < 2 * f; }, f);
    int64_t sum = 0;
    int64_t count = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        const int32_t ret = r.retained();
        // Counts records already cut to their top piece, clearly higher than wide and near f. For
        // f = 40 that means 33 to 59 rows retained.
        if (r.chosen != r.top() || r.box.width() * 11 >= ret * 10 || 10 * ret <= 8 * f || 10 * ret >= 15 * f)
            continue;
        // A record beside a narrow stroke that reaches past it above and below is left out, since
        // its own height says little about the line's.
        if (i + 1 < records.size() && !records[i + 1].pieces.empty()) {
            const PageBox& next = records[i + 1].pieces.back();
            if (narrowAndTall(next) && 10 * heightOf(next) < 15 * f && next.top > r.box.top && next.bottom < r.cut())
                continue;
        }
        sum += ret;
        ++count;
    }
    const int32_t e = count == 0 ? 0 : static_cast<int32_t>(sum / count);
    // The second mean can raise the estimate but not lower it; with no record counted e is 0 and t
    // stands.
    return e > t ? e : t;
}

// The narrow, tall top piece of the next record reaching past the piece on both ends.
bool nextStrokeSpans(const std::vector<Record>& records, size_t i, const PageBox& piece, const PageBox& below)
{
    if (i + 1 >= records.size() || records[i + 1].pieces.empty())
        return false;
    const PageBox& next = records[i + 1].pieces.back();
    return narrowAndTall(next) && next.top > piece.top && next.bottom < piece.bottom
        && 10 * heightOf(next) < 25 * heightOf(piece) && next.bottom > below.bottom;
}

// A cut too low moves up to the piece that leaves the record nearest the line's height.
void moveCutsUp(std::vector<Record>& records, int32_t H)
{
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = records[i];
        if (r.pieces.size() < 2 || r.chosen == r.top())
            continue;
        const int32_t ret = r.retained();
        const PageBox& top = r.pieces.back();
        const int32_t topHeight = heightOf(top);
        // The top piece is higher than 0.4 H and the gap under it is more than 0.6 of its own
        // height.
        const bool standsApart
            = 10 * topHeight > 4 * H && 10 * (top.bottom - r.pieces[r.top() - 1].top) > 6 * topHeight;
        if (!(ret > H || (10 * ret > 8 * H && i + 1 < records.size() && standsApart)))
            continue;
        // When the record is below H this starts negative, so no distance can beat it and the loop
        // moves nothing; the stroke test after it can still do so. With H = 40 and 60 rows
        // retained it starts at 20, and a piece that leaves 44 rows wins with 4. A tie keeps the
        // lower piece.
        int32_t best = ret - H;
        for (size_t l = r.chosen + 1; l <= r.top(); ++l) {
            const int32_t d = std::abs(r.box.top + 1 - r.pieces[l].bottom - H);
            if (d < best) {
                best = d;
                r.chosen = l;
            }
        }
        if (standsApart && nextStrokeSpans(records, i, top, r.pieces[r.top() - 1]))
            r.chosen = r.top();
    }
}

// A small piece under a vertical stroke is the foot of the character, not ink below it; so is the
// dot close under a mark narrower than half the line's height (the dot of "!" and "?").
void keepSmallLowerParts(const BitmapPTR& page, std::vector<Record>& records, int32_t H)
{
    // The largest foot or dot, exclusive: under 10 rows and columns for a line lower than 40,
    // otherwise under a quarter of H.
    const int32_t n = H < 40 ? 10 : H / 4;
    for (Record& r : records) {
        if (r.pieces.size() != 2 || r.chosen != 1)
            continue;
        const PageBox& p0 = r.pieces[0];
        const PageBox& p1 = r.pieces[1];
        const int32_t w0 = p0.width();
        const int32_t h0 = heightOf(p0);
        const int32_t w1 = p1.width();
        const int32_t h1 = heightOf(p1);
        // The lower piece must be small and not much wider than high, and keeping it must bring
        // the record nearer to H. With H = 40, an upper piece of 30 and a whole box of 39, the
        // error falls from 10 to 1.
        if (w0 >= n || h0 >= n || w0 - h0 > 3 || std::abs(heightOf(r.box) - H) >= std::abs(h1 - H))
            continue;
        // Shared columns; zero or negative when the pieces do not stand over each other.
        const int32_t overlap = std::min(p0.right, p1.right) - std::max(p0.left, p1.left) + 1;
        const int32_t centres = std::abs((p0.left + p0.right) - (p1.left + p1.right)) / 2;
        const bool narrow = (35 * w1 < 10 * h1 && 2 * overlap >= std::min(w0, w1))
            || (125 * w1 < 100 * h1 && centres < p1.right - p0.right);
        const bool dotUnderMark = 2 * w1 < H && 2 * overlap >= std::min(w0, w1) && p1.bottom - p0.top <= 2 * h0;
        if ((narrow && isVerticalStroke(page, p1)) || dotUnderMark)
            r.chosen = 0;
    }
}

// The offset of the record's reference among its neighbours, one of the line's height; 0
// for none.
int referenceOf(const std::vector<Record>& records, size_t i, int32_t H)
{
    const PageBox& box = records[i].box;
    // A usable neighbour retains more than 0.9 and less than 1.5 of H, 37 to 59 rows for H = 40.
    // One two places away must also lie within H columns.
    const auto fits = [&](int offset) {
        const auto k = static_cast<long>(i) + offset;
        if (k < 0 || k >= static_cast<long>(records.size()))
            return false;
        const Record& other = records[static_cast<size_t>(k)];
        const int32_t g = other.retained();
        const bool near = offset == -2 ? box.left - other.box.right < H
            : offset == 2              ? other.box.left - box.right < H
                                       : true;
        return near && 10 * g > 9 * H && 10 * g < 15 * H;
    };
    // Direct neighbours come before those two away, and the left one before the right.
    for (const int offset : {-1, 1, -2, 2})
        if (fits(offset))
            return offset;
    return 0;
}

void alignWithNeighbours(std::vector<Record>& records, int32_t H)
{
    // Runs from left to right and moves a record by one piece at most. A left neighbour may
    // already have been moved here, so its new cut is the one compared.
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = records[i];
        const int offset = r.pieces.size() >= 2 ? referenceOf(records, i, H) : 0;
        if (offset == 0)
            continue;
        const PageBox ref = records[static_cast<size_t>(static_cast<long>(i) + offset)].retainedBox();
        const int32_t g = r.retained();
        if (g < H && r.chosen > 0) {
            const PageBox& below = r.pieces[r.chosen - 1];
            // Takes the next lower piece back when its bottom is within 3 rows of the neighbour's,
            // it is higher than a fifth of H and the gap to it is smaller than that. For H = 40
            // this asks for at least 9 rows.
            if (std::abs(ref.bottom - below.bottom) <= 3 && 5 * heightOf(below) > H && 5 * (r.cut() - below.top) < H)
                --r.chosen;
        } else if (g > H && r.chosen < r.top()) {
            const PageBox& up = r.pieces[r.chosen + 1];
            const bool halfHigh = 2 * (r.box.top + 1 - up.bottom) > H;
            const bool nearer = std::abs(ref.bottom - up.bottom) < std::abs(ref.bottom - r.cut());
            // A reference two places to the right counts as a stroke beside this record when the
            // node between lies wholly below it and the two together span less than 1.2 H.
            const bool usable = offset == 1
                || (offset == 2 && records[i + 1].box.top < ref.bottom && 10 * (ref.right - r.box.left) < 12 * H);
            const bool strokeBeside = usable && narrowAndTall(ref) && ref.top > up.top && ref.bottom < up.bottom
                && ref.bottom > r.pieces[r.chosen].bottom && 10 * heightOf(up) > 4 * heightOf(ref);
            // The cut moves up if more than half of H remains and the bottom comes nearer to the
            // neighbour's, or if a tall stroke stands beside the upper piece.
            if ((halfHigh && nearer) || strokeBeside)
                ++r.chosen;
        }
    }
}

// Small nodes below the line's characters beside them are not part of the line.
std::vector<PageNode*> strayFragments(const std::vector<PageNode*>& nodes, int32_t F)
{
    const int32_t tolerance = F < 48 ? 5 : F / 8;
    const auto high = [&](const PageNode* n) { return 10 * heightOf(n->box) > 4 * F; };
    std::vector<PageNode*> strays;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const PageBox& box = nodes[i]->box;
        const int32_t h = heightOf(box);
        // Candidates are under 10 rows high for F up to 36, and under 0.3 F above that: at most 11
        // rows for F = 40.
        if (3 * F < 110 ? h >= 10 : 10 * h >= 3 * F)
            continue;
        // Skips one low node to find a character of the line, if that lies within F columns.
        // Without one on the left, the node is kept.
        const PageNode* left = nullptr;
        if (i > 0 && high(nodes[i - 1]))
            left = nodes[i - 1];
        else if (i > 1 && high(nodes[i - 2]) && box.left - nodes[i - 2]->box.right <= F)
            left = nodes[i - 2];
        const PageNode* right = nullptr;
        if (i + 1 < nodes.size() && high(nodes[i + 1]))
            right = nodes[i + 1];
        else if (i + 2 < nodes.size() && high(nodes[i + 2]) && nodes[i + 2]->box.left - box.right <= F)
            right = nodes[i + 2];
        if (left == nullptr)
            continue;
        const bool wide = box.width() > std::max(h + 3, 3 * h / 2);
        // Positive when the node's top lies below the bottom of the left character, by that many
        // rows.
        const int32_t belowLeft = left->box.bottom - box.top;
        const int32_t leftGap = box.left - left->box.right;
        bool stray = belowLeft > tolerance || (belowLeft > 0 && wide);
        if (!stray && right != nullptr) {
            const int32_t belowRight = right->box.bottom - box.top;
            const int32_t rightGap = right->box.left - box.right;
            // Distance decides the doubtful cases. With F = 40, a small mark 3 rows below the left
            // character, 2 columns from it and 10 from the right one, is kept; with the right one
            // 3 columns away it is stray.
            stray = (belowRight > 0 && rightGap < leftGap && (belowRight > tolerance || wide))
                || (belowLeft > 0 && (rightGap < 4 || 10 * rightGap < 15 * leftGap));
        }
        if (stray)
            strays.push_back(nodes[i]);
    }
    return strays;
}

} // namespace

void TrimTallKoreanCharBoxes(const BitmapPTR& page, PageNodePool& pool, PageNode* line)
{
    if (line == nullptr || page.header == nullptr || page.bits == nullptr
        || std::abs(page.header->height) > kMostTrimmedImageRows)
        return;
    // The pointers are collected first because the neighbour tests need access by index; the order
    // of the children must be left to right.
    std::vector<PageNode*> nodes;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
        nodes.push_back(c);
    if (nodes.empty())
        return;
    std::vector<int32_t> heights;
    std::vector<int32_t> widths;
    for (const PageNode* n : nodes) {
        heights.push_back(heightOf(n->box));
        widths.push_back(n->box.width());
    }
    // Estimates in steps: b ignores heights under 11, H drops those far from b, and f and W do the
    // same for widths. Heights 40, 42, 38 and 8 give b = 40 and H = 40.
    const int32_t b = meanOf(
        heights, [](int32_t v) { return v >= 11; }, 1);
    int32_t H = meanOf(
        heights, [b](int32_t v) { return 2 * v > b && v < 3 * b; }, b);
    const int32_t f = meanOf(
        widths, [H](int32_t v) { return 4 * v > H && v < 2 * H; }, 3 * H / 4);
    const int32_t W = meanOf(
        widths, [b, f](int32_t v) { return 3 * v > 2 * f && v < std::min(5 * b / 3, 2 * f); }, 3 * H / 4);

    std::vector<Record> records;
    records.reserve(nodes.size());
    const int32_t smallest = std::min(W, H);
    // The size above which a connected part counts as belonging to a character: 12 for W = 30 and
    // H = 40.
    const int32_t large = smallest < 28 ? 10 : 4 * smallest / 10;
    for (PageNode* n : nodes) {
        Record r {n, n->box, {}, 0};
        if (4 * heightOf(n->box) > 3 * H)
            r.pieces = piecesOf(page, n->box, W);
        else
            r.pieces = {n->box};
        // The top piece is the default. The lowest piece that wholly holds a large component
        // replaces it, so small marks beneath are cut off at first.
        r.chosen = r.top();
        if (r.pieces.size() >= 2) {
            const std::vector<PageBox> components = FindBoxComponents(page, n->box);
            for (size_t p = 0; p < r.pieces.size(); ++p) {
                if (std::any_of(components.begin(), components.end(), [&](const PageBox& c) {
                        return (heightOf(c) > large || c.width() > large) && contains(r.pieces[p], c);
                    })) {
                    r.chosen = p;
                    break;
                }
            }
        }
        records.push_back(std::move(r));
    }
    // From here H rests on the retained heights, so it must follow the first choices and precede
    // the passes that compare against it.
    H = retainedTypicalHeight(records, H);
    moveCutsUp(records, H);
    keepSmallLowerParts(page, records, H);
    alignWithNeighbours(records, H);
    // Records hold copies of the boxes, so the nodes stay unchanged until here. Boxes with fewer
    // than two pieces are not touched.
    for (const Record& r : records) {
        if (r.pieces.size() < 2)
            continue;
        r.node->box.bottom = r.pieces[r.chosen].bottom;
        TrimBoxToInk(page, r.node->box);
    }
    // Judged on the trimmed boxes, whose raised bottoms decide what lies below. The list is
    // complete before the first node is freed, so no test reads a freed neighbour.
    for (PageNode* stray : strayFragments(nodes, H))
        FreePageCharNode(pool, stray);
}
