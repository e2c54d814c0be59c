/*
 * Decides which neighbouring boxes of a Korean line form one character. ChooseInitialSegmentation
 * groups boxes by their gaps and sets the first path and the reference size; ClassifyPathSegments
 * then reads that path and builds the working path; ResegmentWeakCells, which needs both, cuts
 * doubtful places again with the cheapest-path search of FindBestSegmentation. They share the
 * context's lattice of cells and cell states, so a segment read at one stage is normally reused by
 * the next. Costs weigh each segment's score by its number of boxes, which makes paths with
 * different cuts comparable.
 */
#include "ocr/cjk/korean/KoreanSegmentation.h"

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanLineBoxes.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Flag bits above the group number, which takes the low 12 bits of a mark.
constexpr uint16_t kJoined = 0x4000;
constexpr uint16_t kClearBreak = 0x8000;
constexpr uint16_t kNarrow = 0x2000;
constexpr uint16_t kHorizontalBlockTag = 1001;
constexpr uint16_t kVerticalBlockTag = 1002;
constexpr int32_t kTooWideScore = 30000;
constexpr int64_t kNoCost = 10000000;
constexpr int32_t kClassPenalty = 500;
constexpr uint16_t kLeftSingleQuote = 0xAEA1;
constexpr uint16_t kRightSingleQuote = 0xAFA1;
// Wide Hanja made of pieces, KS X 1001 lead byte first: 一 二 工 心.
constexpr std::array<uint16_t, 4> kPieceHanja = {0xECE9, 0xECA3, 0xCDEF, 0xE3FD};

int32_t truncated(double value)
{
    return static_cast<int32_t>(value);
}

uint16_t firstCodeOf(const SegmentCell& cell)
{
    return cell.candidates.count > 0 ? cell.candidates.codes[0] : 0;
}

// A lattice index is the first box plus (boxes - 1) * boxCount. In a line of 10 boxes, index 23 is
// the segment of three boxes that starts at box 3.
int boxesOf(const KoreanLineContext& context, int index)
{
    return index / context.boxCount + 1;
}

// The marks of phase 1: the group number and how each box meets the one before it.
std::vector<uint16_t> gapMarks(const KoreanLineContext& context, float width, float height, float gap)
{
    const auto& m = context.measures;
    const int n = context.boxCount;
    // The limits are 1.3 and 0.7 of the typical gap, rounded to whole pixels. A gap of 8 gives 109
    // / 10 = 10 and 61 / 10 = 6, so gaps of 6 to 9 are left to the width tests.
    const int32_t g13 = truncated(13 * gap + 5) / 10;
    const int32_t g7 = truncated(7 * gap + 5) / 10;
    const int32_t w8 = truncated(8 * width + 5) / 10;
    const int32_t halfW = truncated(width / 2);
    const int32_t thirdH = truncated(height / 3);
    std::vector<uint16_t> marks(static_cast<size_t>(n), 0);
    uint16_t group = 0;
    for (int j = 1; j < n; ++j) {
        const auto [w, h] = m.sizes[static_cast<size_t>(j)];
        const int32_t before = m.gaps[static_cast<size_t>(j - 1)];
        const bool previousNarrow = (marks[static_cast<size_t>(j - 1)] & kNarrow) != 0;
        const int16_t shape = m.shapeClasses[static_cast<size_t>(j)];
        enum class Meet { Join, Break, ClearBreak, NarrowBreak, ClearNarrowBreak, StrokeTest } meet = Meet::Join;
        if ((shape & 1) != 0) {
            // A stroke at least 0.8 of the line's height that reaches below the previous box by
            // 15% of its own height joins it at once, whatever the gap; other strokes are judged
            // by the gap.
            const PageBox& previous = m.boxes[static_cast<size_t>(j - 1)];
            meet = 10 * h >= truncated(8 * height)
                    && previous.bottom >= m.boxes[static_cast<size_t>(j)].bottom + 15 * h / 100
                ? Meet::Join
                : Meet::StrokeTest;
        } else if ((shape & 0x100) != 0) {
            // A box under half the width and a third of the height joins regardless of the gap.
            meet = w < halfW && h < thirdH ? Meet::Join : Meet::StrokeTest;
        } else if (before >= g13) {
            meet = w < w8 ? Meet::ClearNarrowBreak : Meet::ClearBreak;
        } else if (before < g7) {
            meet = Meet::Join;
        } else if (w >= w8) {
            meet = Meet::Break;
        } else if (!previousNarrow) {
            // A narrow box in a middling gap opens a group when the box before did not. The flag
            // it leaves makes the next narrow box weigh both of its sides.
            meet = Meet::NarrowBreak;
        } else if (j == n - 1) {
            meet = Meet::Join;
        } else {
            // The second narrow box in a row looks ahead. A wide gap after it, or a wide next box,
            // leaves it with the previous group; a small gap after it opens a new group for it and
            // the next box. Otherwise it goes to the side with the smaller gap, and a tie opens a
            // new group.
            const int32_t after = m.gaps[static_cast<size_t>(j)];
            if (after >= g13)
                meet = Meet::Join;
            else if (after < g7)
                meet = Meet::NarrowBreak;
            else if (m.sizes[static_cast<size_t>(j + 1)][0] >= w8)
                meet = Meet::Join;
            else
                meet = before >= after ? Meet::NarrowBreak : Meet::Join;
        }
        // The test for 1 pixel matters for tight lines: a typical gap of 1 gives a lower limit of
        // 12 / 10 = 1, and a gap of 1 would otherwise not count as below it.
        if (meet == Meet::StrokeTest)
            meet = before < g7 || before <= 1 || previousNarrow ? Meet::Join : Meet::ClearBreak;
        uint16_t mark = 0;
        if (meet == Meet::Join) {
            mark = kJoined;
        } else {
            ++group;
            if (meet == Meet::ClearBreak || meet == Meet::ClearNarrowBreak)
                mark |= kClearBreak;
            if (meet == Meet::NarrowBreak || meet == Meet::ClearNarrowBreak)
                mark |= kNarrow;
        }
        marks[static_cast<size_t>(j)] = static_cast<uint16_t>(mark | (group & 0xFFF));
    }
    return marks;
}

// Whether a group that spans wide as high as twice its height, in a block of the page's text
// direction, ends before the box.
bool blockSplits(const KoreanLineContext& context, const PageBox& group, const PageBox& box)
{
    const PageNode* block = context.line != nullptr ? context.line->parent : nullptr;
    if (block == nullptr)
        return false;
    const bool upright = context.rotation == 0 || context.rotation == 2;
    const uint16_t tag = upright ? kHorizontalBlockTag : kVerticalBlockTag;
    const int32_t reach = upright ? 20 : 15;
    // The span is measured as if the box had already joined the group.
    const int32_t span = box.right - group.left;
    const int32_t top = std::max(group.top, box.top);
    const int32_t bottom = std::min(group.bottom, box.bottom);
    // Both the group and the box must reach the minimum size in their longer dimension, so a small
    // mark never ends a group here.
    return block->tag() == tag && span >= 2 * (top - bottom) && std::max(box.width(), box.height()) >= reach
        && std::max(group.width(), group.height()) >= reach;
}

// The cost of a stretch of one path: each cell's score times its boxes, every cell read first.
int64_t stretchCost(KoreanLineContext& context, std::vector<int16_t>& states, const std::vector<int16_t>& path,
    size_t from, size_t to, float reference)
{
    int64_t cost = 0;
    for (size_t p = from; p < to; ++p) {
        const int index = path[p];
        SegmentCell& cell = context.cells[static_cast<size_t>(index)];
        // The states come from the caller because two rival paths share the same cells but are
        // read under different size limits. A cell that is fresh in the given states is read again
        // and overwrites the earlier reading.
        if (states[static_cast<size_t>(index)] != SegmentState::Classified) {
            ClassifySegmentCell(context, cell, truncated(reference), 0, boxesOf(context, index) > 1);
            states[static_cast<size_t>(index)] = SegmentState::Classified;
        }
        // One three-box cell scoring 400 costs 1,200 and beats three single boxes scoring 500
        // each, which cost 1,500.
        cost += int64_t {cell.score} * boxesOf(context, index);
    }
    return cost;
}

} // namespace

// Walks the boxes once, closing the open group before any box that must not join it. The line
// needs at least one box. The result holds lattice indices from left to right and covers each box
// exactly once; the cells get their boxes but are not read.
std::vector<int16_t> SegmentByGaps(
    KoreanLineContext& context, std::vector<int16_t>& states, float width, float height, float gap)
{
    const auto& m = context.measures;
    const int n = context.boxCount;
    const std::vector<uint16_t> marks = gapMarks(context, width, height, gap);
    // One and a half times the larger dimension, so a reference of 40 closes a group before it
    // spans 60 pixels.
    const int32_t maxSpan = truncated(std::max(width, height)) * 3 / 2;
    std::vector<int16_t> path;
    int start = 0;
    PageBox group = m.boxes[0];
    const auto close = [&](int end) {
        const int index = context.cellIndex(start, end - 1);
        // A cell already boxed or read in these states keeps its box and its reading.
        if (states[static_cast<size_t>(index)] == SegmentState::Empty) {
            context.cells[static_cast<size_t>(index)].box = group;
            context.cells[static_cast<size_t>(index)].sourceValue
                = context.cells[static_cast<size_t>(start)].sourceValue;
            states[static_cast<size_t>(index)] = SegmentState::Boxed;
        }
        path.push_back(static_cast<int16_t>(index));
    };
    for (int j = 1; j < n; ++j) {
        const PageBox& box = m.boxes[static_cast<size_t>(j)];
        const uint16_t mark = marks[static_cast<size_t>(j)];
        // These limits override a join mark: too wide a span, six boxes already in the group, or a
        // block that splits.
        bool closes
            = box.right - group.left >= maxSpan || j - start == kMaxSegmentBoxes || blockSplits(context, group, box);
        // The second case looks one box ahead. If this box and the next both want to join but the
        // next would overrun the span, the group closes early when this box is nearer to the next
        // one, so the two stay together. With a limit of 60, ends at 45 and 65 and gaps of 5
        // before and 2 after, this box starts the new group. Strokes are exempt.
        if (!closes && (mark & kJoined) == 0)
            closes = true;
        else if (!closes && j < n - 1 && (marks[static_cast<size_t>(j + 1)] & kJoined) != 0
            && m.boxes[static_cast<size_t>(j + 1)].right - group.left >= maxSpan
            && (m.shapeClasses[static_cast<size_t>(j)] & 0x101) == 0
            && m.gaps[static_cast<size_t>(j)] < m.gaps[static_cast<size_t>(j - 1)])
            closes = true;
        if (closes) {
            close(j);
            start = j;
            group = box;
        } else {
            group.right = std::max(group.right, box.right);
            group.top = std::max(group.top, box.top);
            group.bottom = std::min(group.bottom, box.bottom);
        }
    }
    close(n);
    return path;
}

void ChooseInitialSegmentation(KoreanLineContext& context)
{
    const auto& m = context.measures;
    context.firstPath = SegmentByGaps(context, context.cellStates, m.width.main, m.height.main, m.gap.main);
    float reference = std::max(m.width.main, m.height.main);
    // The second set of measures competes only when it has both a width and a gap; a missing
    // height falls back to the main one.
    if (m.width.second != 0 && m.gap.second != 0) {
        // Fresh states make the second path box and read its cells for its own size limit. The
        // boxes go into the shared cells, so they are ready for ClassifyPathSegments if this path
        // wins.
        std::vector<int16_t> states(context.cellStates.size(), SegmentState::Empty);
        const float width = m.width.second;
        const float height = m.height.second != 0 ? m.height.second : m.height.main;
        const std::vector<int16_t> other = SegmentByGaps(context, states, width, height, m.gap.second);
        const float otherReference = std::max(width, height);
        int mainWins = 0;
        int otherWins = 0;
        size_t a = 0;
        size_t b = 0;
        const auto compare = [&](size_t a0, size_t a1, size_t b0, size_t b1) {
            const int64_t mainCost = stretchCost(context, context.cellStates, context.firstPath, a0, a1, reference);
            const int64_t otherCost = stretchCost(context, states, other, b0, b1, otherReference);
            (mainCost < otherCost ? mainWins : otherWins) += 1;
        };
        // Only the stretches where the paths differ are compared, one win each, and the walk stops
        // once either path leads by two. That spares classifier calls on the rest of the line.
        while (a < context.firstPath.size() && b < other.size() && std::abs(mainWins - otherWins) <= 1) {
            if (context.firstPath[a] == other[b]) {
                ++a;
                ++b;
                continue;
            }
            const size_t a0 = a;
            const size_t b0 = b;
            // Advances whichever path is behind until both have a segment starting at the same
            // box. For starts 0, 2, 5 against 0, 3, 5 the stretch ends at box 5 and compares two
            // segments with two, over the same boxes.
            do {
                if (context.firstBox(context.firstPath[a]) <= context.firstBox(other[b]))
                    ++a;
                else
                    ++b;
            } while (a < context.firstPath.size() && b < other.size()
                && context.firstBox(context.firstPath[a]) != context.firstBox(other[b]));
            // When a path runs out first, the stretch takes in the rest of both, so the costs
            // still cover the same boxes.
            if (a < context.firstPath.size() && b < other.size())
                compare(a0, a, b0, b);
            else if (std::abs(mainWins - otherWins) < 2)
                compare(a0, context.firstPath.size(), b0, other.size());
        }
        // An equal number of wins keeps the main path, although a single stretch of equal cost
        // counts for the other.
        if (otherWins > mainWins) {
            context.firstPath = other;
            reference = otherReference;
        }
    }
    context.referenceSize = reference;
}

// Reads from left to right, because each confident reading supplies the hint for the next cell. It
// relies on the first path and the reference size being set.
void ClassifyPathSegments(KoreanLineContext& context)
{
    uint16_t previous = 0;
    bool colonSeen = false;
    const auto limit = truncated(context.referenceSize);
    for (size_t p = 0; p < context.firstPath.size(); ++p) {
        const int index = context.firstPath[p];
        SegmentCell& cell = context.cells[static_cast<size_t>(index)];
        // Cells read while the two paths were compared are kept as they are, without the hint.
        if (context.cellStates[static_cast<size_t>(index)] != SegmentState::Classified) {
            if (previous >= 256)
                ClassifySegmentCell(context, cell, limit, previous, boxesOf(context, index) > 1);
            else
                ClassifySegmentCell(context, cell, limit, 0, false);
        }
        // A doubtful reading gives no hint, so one mistake does not steer the next cell.
        previous = cell.candidates.count > 0 && cell.candidates.dist[0] < kKoreanConfident ? firstCodeOf(cell) : 0;
        if (!colonSeen && firstCodeOf(cell) == ':') {
            colonSeen = true;
            context.colonBox = static_cast<int16_t>(context.firstBox(index));
            // Only the first colon counts. The largest double-byte cell before it, if under twice
            // the reference size, later raises the size limit for cuts left of the colon.
            for (size_t q = 0; q < p; ++q) {
                const SegmentCell& before = context.cells[static_cast<size_t>(context.firstPath[q])];
                const int32_t size = std::max(before.box.width(), std::abs(before.box.top - before.box.bottom) + 1);
                if (firstCodeOf(before) >= 256 && static_cast<float>(size) < 2 * context.referenceSize
                    && size > context.colonHangulSize)
                    context.colonHangulSize = static_cast<int16_t>(size);
            }
        }
        context.cellStates[static_cast<size_t>(index)] = SegmentState::Chosen;
    }
    // The working path is rebuilt from the states: at each starting box the shortest chosen
    // segment is taken, which also puts the path in box order.
    context.path.clear();
    for (int b = 0; b < context.boxCount; ++b) {
        for (int k = 0; k < kMaxSegmentBoxes && b + k < context.boxCount; ++k) {
            if (context.cellStates[static_cast<size_t>(b + k * context.boxCount)] == SegmentState::Chosen) {
                context.path.push_back(static_cast<int16_t>(b + k * context.boxCount));
                break;
            }
        }
    }
}

namespace {

// One table position: cost[m] is the cheapest way to get here with a last segment of m + 1 boxes,
// best is the lowest of them and choice is its m.
struct TableEntry {
    std::array<int64_t, kMaxSegmentBoxes> cost {kNoCost, kNoCost, kNoCost, kNoCost, kNoCost, kNoCost};
    int64_t best = kNoCost;
    int choice = 0;
};

int32_t classPenalty(const SegmentCell& cell, int classMask)
{
    const int charClass = KoreanCharClass(firstCodeOf(cell));
    // A class that also has bit 1 set is exempt, and a zero mask turns the penalty off.
    return (charClass & classMask) != 0 && (charClass & 1) == 0 ? kClassPenalty : 0;
}

// Reads every segment of first..last the size limit lets through; the others score past any path.
void readSpanSegments(KoreanLineContext& context, int32_t sizeLimit, int first, int last)
{
    const auto& boxes = context.measures.boxes;
    for (int j = first; j <= last; ++j) {
        for (int k = 0; k < kMaxSegmentBoxes; ++k) {
            const bool beyond = j + k > last;
            if (beyond
                || boxes[static_cast<size_t>(j + k)].right - boxes[static_cast<size_t>(j)].left + 1
                    >= 3 * sizeLimit / 2) {
                // Once a segment is too wide or runs past the span, all longer ones from the same
                // box are too. Those already read keep their score; the others keep their state,
                // so they can still be read later.
                for (int longer = k; longer < kMaxSegmentBoxes; ++longer) {
                    const auto index = static_cast<size_t>(j + longer * context.boxCount);
                    if (context.cellStates[index] <= SegmentState::Boxed)
                        context.cells[index].score = kTooWideScore;
                }
                break;
            }
            const int index = BuildSegmentCell(context, j, j + k, true);
            int16_t& state = context.cellStates[static_cast<size_t>(index)];
            if (state <= SegmentState::Boxed) {
                ClassifySegmentCell(context, context.cells[static_cast<size_t>(index)], sizeLimit, 0, false);
                state = SegmentState::Classified;
            }
        }
    }
}

} // namespace

// Finds the cheapest cut of boxes first..last by dynamic programming over the end box and the
// number of segments with more than one box. It returns the cost, or -1 for a bad range, and fills
// out from the last segment to the first, so callers reverse it. Cells it reads stay read in the
// lattice even if the caller rejects the result.
int32_t FindBestSegmentation(
    KoreanLineContext& context, int32_t sizeLimit, std::vector<int16_t>& out, int first, int last, int classMask)
{
    out.clear();
    if (first < 0 || last >= context.boxCount || last < first)
        return -1;
    readSpanSegments(context, sizeLimit, first, last);
    const int length = last - first + 1;
    // A segment of several boxes takes at least two, so there can be at most length / 2 of them.
    const int levels = length / 2 + 1;
    const auto segment = [&](int endBox, int m) -> const SegmentCell& {
        return context.cells[static_cast<size_t>(context.cellIndex(first + endBox - m, first + endBox))];
    };
    const auto s1 = [&](int g) { return int64_t {segment(g, 0).score}; };
    std::vector<std::vector<TableEntry>> table(
        static_cast<size_t>(levels), std::vector<TableEntry>(static_cast<size_t>(length)));
    // Level 0 reads every box alone, as a running sum.
    for (int g = 0; g < length; ++g) {
        TableEntry& e = table[0][static_cast<size_t>(g)];
        e.cost[0] = (g > 0 ? table[0][static_cast<size_t>(g - 1)].cost[0] : 0) + s1(g)
            + classPenalty(segment(g, 0), classMask);
        e.best = e.cost[0];
    }
    for (int f = 1; f < levels; ++f) {
        // Level f needs 2 * f boxes, so earlier end boxes cannot be reached. At exactly that many,
        // all boxes are in pairs and the last cannot stand alone.
        for (int g = 2 * f - 1; g < length; ++g) {
            TableEntry& e = table[static_cast<size_t>(f)][static_cast<size_t>(g)];
            e.cost[0] = g == 2 * f - 1 ? kNoCost
                                       : table[static_cast<size_t>(f)][static_cast<size_t>(g - 1)].best + s1(g)
                    + classPenalty(segment(g, 0), classMask);
            for (int m = 1; m < kMaxSegmentBoxes; ++m) {
                // Box g - m must be reachable standing alone on the level below, since the next
                // step starts from that cost.
                if (m > g - 2 * f + 2)
                    continue;
                const TableEntry& before = table[static_cast<size_t>(f - 1)][static_cast<size_t>(g - m)];
                // With a zero mask, taking the lone score of box g - m off that entry leaves the
                // best cost of the boxes before it. For lone scores 900, 1,000 and 800 and a pair
                // 0..1 scoring 500, the pair costs 900 - 900 + 2 * 500 = 1,000; box 2 makes it
                // 1,800, against 2,700 for three lone boxes.
                e.cost[static_cast<size_t>(m)] = before.cost[0] - s1(g - m) + (m + 1) * int64_t {segment(g, m).score}
                    + (m + 1) * int64_t {classPenalty(segment(g, m), classMask)};
            }
            for (int m = 0; m < kMaxSegmentBoxes; ++m) {
                if (e.cost[static_cast<size_t>(m)] < e.best) {
                    e.best = e.cost[static_cast<size_t>(m)];
                    e.choice = m;
                }
            }
        }
    }
    int level = 0;
    // Only a strictly lower cost moves to a higher level, so a tie keeps the cut with fewer joined
    // segments.
    for (int f = 1; f < levels; ++f)
        if (table[static_cast<size_t>(f)][static_cast<size_t>(length - 1)].best
            < table[static_cast<size_t>(level)][static_cast<size_t>(length - 1)].best)
            level = f;
    const int64_t best = table[static_cast<size_t>(level)][static_cast<size_t>(length - 1)].best;
    // Walks back from the last box: each choice removes its m + 1 boxes, and a joined segment also
    // drops one level.
    for (int f = level, g = length - 1; g >= 0 && f >= 0;) {
        const int m = table[static_cast<size_t>(f)][static_cast<size_t>(g)].choice;
        const int index = context.cellIndex(first + g - m, first + g);
        int16_t& state = context.cellStates[static_cast<size_t>(index)];
        // A segment passed over as too wide can still be chosen, for instance a single very wide
        // box. It is read here so that every returned cell has candidates.
        if (state <= SegmentState::Boxed) {
            BuildSegmentCell(context, first + g - m, first + g, true);
            ClassifySegmentCell(context, context.cells[static_cast<size_t>(index)], sizeLimit, 0, false);
            state = SegmentState::Classified;
        }
        out.push_back(static_cast<int16_t>(index));
        if (m > 0)
            --f;
        g -= m + 1;
    }
    return static_cast<int32_t>(std::min<int64_t>(best, INT32_MAX));
}

namespace {

int classAt(const KoreanLineContext& context, long position)
{
    // Positions past either end answer 0, which the callers' tests treat as the edge of the line.
    if (position < 0 || static_cast<size_t>(position) >= context.path.size())
        return 0;
    return KoreanCharClass(
        firstCodeOf(context.cells[static_cast<size_t>(context.path[static_cast<size_t>(position)])]));
}

// How a re-cut may change the path: freely, or not into more segments than it replaces, or not by
// cutting a syllable into nothing but single-byte pieces, or nothing but Latin letters.
enum class Recut { Free, NoMoreSegments, NoSingleBytePieces, NoLetterPieces };

// Replaces the path's positions from..to by the cheapest segmentation of their boxes unless it
// gives the expected count with the cell at position i among it, or the mode forbids it. Answers
// the segments' count, 0 when nothing changed.
size_t recut(
    KoreanLineContext& context, size_t from, size_t to, int firstBox, int lastBox, int32_t limit, size_t i, Recut mode)
{
    // The box range must be exactly the boxes of positions from..to; otherwise the replacement
    // would drop or repeat boxes.
    std::vector<int16_t> segments;
    if (FindBestSegmentation(context, limit, segments, firstBox, lastBox, 0) < 0 || segments.empty())
        return 0;
    std::reverse(segments.begin(), segments.end());
    const int16_t current = context.path[i];
    // The same count with the current cell still present means the search has confirmed that cell,
    // so the path stays.
    if (segments.size() == to - from + 1 && std::find(segments.begin(), segments.end(), current) != segments.end())
        return 0;
    if (mode == Recut::NoMoreSegments && segments.size() > to - from + 1)
        return 0;
    const int kept = mode == Recut::NoSingleBytePieces ? 0xE00 : (mode == Recut::NoLetterPieces ? 0x200 : 0);
    const auto ofKeptClass = [&](int16_t index) {
        return (KoreanCharClass(firstCodeOf(context.cells[static_cast<size_t>(index)])) & kept) != 0;
    };
    // The cut is refused only when every piece falls in the mode's classes; one other piece is
    // enough to let it through.
    if (kept != 0 && std::all_of(segments.begin(), segments.end(), ofKeptClass))
        return 0;
    auto& path = context.path;
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(from), path.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    path.insert(path.begin() + static_cast<std::ptrdiff_t>(from), segments.begin(), segments.end());
    return segments.size();
}

bool pieceHanja(uint16_t code)
{
    // The table has the lead byte first while cells hold the stored order, so the code is
    // converted before the lookup.
    return std::find(kPieceHanja.begin(), kPieceHanja.end(), koreanStoredCode(code)) != kPieceHanja.end();
}

} // namespace

void ResegmentWeakCells(KoreanLineContext& context)
{
    context.referenceSize = std::max(context.referenceSize, context.measures.width.second);
    const int32_t reference = truncated(context.referenceSize);
    // The path is edited inside the loop, so its size and the neighbours' classes are taken afresh
    // at each position.
    for (size_t i = 0; i < context.path.size(); ++i) {
        const int index = context.path[i];
        const SegmentCell& cell = context.cells[static_cast<size_t>(index)];
        const int32_t w = cell.box.width();
        const int32_t h = std::abs(cell.box.top - cell.box.bottom) + 1;
        const uint16_t code = firstCodeOf(cell);
        const int charClass = KoreanCharClass(code);
        const int prev = classAt(context, static_cast<long>(i) - 1);
        const int next = classAt(context, static_cast<long>(i) + 1);
        const bool oneBox = boxesOf(context, index) == 1;
        enum class Cut { Stay, Around, Itself } cut = Cut::Stay;
        // Distance and score must both be doubtful. A colon at distance 2,000 scores 1,300 after
        // its bonus and stays.
        if (cell.candidates.count == 0 || cell.candidates.dist[0] >= kKoreanConfident) {
            if (cell.score >= kKoreanConfident)
                cut = oneBox ? Cut::Around : Cut::Itself;
        } else if (oneBox) {
            // A confident single box may be half a syllable. A double-byte reading of 20 x 40
            // pixels qualifies, since 80 > 60; a narrow single-byte one must also have class 0x100
            // after it, and class 0x100 or the line's edge before it.
            if (code >= 256 && code != kLeftSingleQuote && code != kRightSingleQuote)
                cut = 2 * h > 3 * w ? Cut::Around : Cut::Stay;
            else if (SingleByteClass(charClass) && code != '/' && 10 * w < 8 * h)
                cut = (prev == 0 || prev == 0x100) && next == 0x100 ? Cut::Around : Cut::Stay;
        } else {
            const int firstBox = context.firstBox(index);
            // A gap after the first box wider than an eighth of the cell suggests two characters:
            // in a 40-pixel cell, 6 pixels are enough. Syllables with an open vowel have such a
            // gap by nature and are exempt.
            if (context.measures.gaps[static_cast<size_t>(firstBox)] > w / 8 && !IsOpenVowelSyllable(code)) {
                cut = Cut::Itself;
            } else if (charClass == 0x100) {
                // A syllable among single-byte readings is tried again, and so is one too wide for
                // its height and for the line. At reference 40, a 50 x 34 cell passes both tests
                // (500 > 476 and 500 > 480). The listed Hanja are naturally that wide and stay.
                if (SingleByteClass(prev) && (SingleByteClass(next) || next == 0))
                    cut = Cut::Itself;
                else if (10 * w > 14 * h && static_cast<float>(10 * w) > 12 * context.referenceSize
                    && !pieceHanja(code))
                    cut = Cut::Itself;
            } else if (SingleByteClass(charClass) && code != '/') {
                // Several boxes read as one single-byte character beside a syllable may belong
                // partly to that neighbour, so the cut takes in both sides.
                if (!SingleByteClass(prev) && !SingleByteClass(next) && (prev == 0x100 || next == 0x100))
                    cut = Cut::Around;
            }
        }
        if (cut == Cut::Around) {
            const size_t from = i > 0 ? i - 1 : 0;
            const size_t to = std::min(i + 1, context.path.size() - 1);
            int32_t limit = reference;
            // Text left of the colon may be larger than the reference, and the usual limit would
            // rule out its full-width syllables.
            if (context.colonHangulSize > 0 && context.firstBox(index) < context.colonBox)
                limit = std::max<int32_t>(limit, context.colonHangulSize);
            // At the line's ends the range runs to the first or last box.
            const int firstBox = i > 0 ? context.firstBox(context.path[from]) : 0;
            const int lastBox = i + 1 < context.path.size() ? context.lastBox(context.path[to]) : context.boxCount - 1;
            // The cut around a doubtful narrow cell joins it to a neighbour or shares its boxes out
            // anew. A vertical vowel apart reads as "l" so cheaply that a cheaper path also cut a
            // confident neighbour (2시: "2", "A", "l"), so the cut never makes more segments.
            recut(context, from, to, firstBox, lastBox, limit, i, Recut::NoMoreSegments);
        } else if (cut == Cut::Itself) {
            // A vertical vowel standing apart reads as "l" at almost no cost, so the cheapest cut takes
            // any such syllable apart into Latin pieces. Between characters that are not single-byte
            // that is the very reading this pass re-cuts around as doubtful, and between digits or
            // marks (2시 30분) Latin letters are no likelier: a confident syllable stays.
            Recut mode = Recut::Free;
            if (charClass == 0x100 && cell.candidates.dist[0] < kKoreanConfident) {
                if (!SingleByteClass(prev) && !SingleByteClass(next))
                    mode = Recut::NoSingleBytePieces;
                else if ((prev & 0x200) == 0 && (next & 0x200) == 0)
                    mode = Recut::NoLetterPieces;
            }
            const size_t made
                = recut(context, i, i, context.firstBox(index), context.lastBox(index), reference, i, mode);
            // A successful cut may show that the text here is single-byte. If the syllable before
            // it now stands between single-byte readings, or between one and the line's start, it
            // is tried as well.
            if (made > 0 && i > 0) {
                const int now = classAt(context, static_cast<long>(i));
                const int twoBack = classAt(context, static_cast<long>(i) - 2);
                const int previousIndex = context.path[i - 1];
                if (SingleByteClass(now) && (twoBack == 0 || SingleByteClass(twoBack)) && prev == 0x100
                    && boxesOf(context, previousIndex) > 1) {
                    // This search skips the checks in recut; the previous syllable is replaced
                    // whenever the cheapest cut has more than one segment.
                    std::vector<int16_t> segments;
                    if (FindBestSegmentation(context, reference, segments, context.firstBox(previousIndex),
                            context.lastBox(previousIndex), 0)
                            >= 0
                        && segments.size() > 1) {
                        std::reverse(segments.begin(), segments.end());
                        context.path.erase(context.path.begin() + static_cast<std::ptrdiff_t>(i) - 1);
                        context.path.insert(context.path.begin() + static_cast<std::ptrdiff_t>(i) - 1, segments.begin(),
                            segments.end());
                    }
                }
            }
        }
    }
}
