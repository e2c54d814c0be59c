/*
 * Gives the correction rules their tools for inspecting and recutting the chosen path. A position
 * indexes chosenPath, whose entries are segment indices, and each segment covers a run of boxes;
 * the functions translate between these three numberings. ReadChineseSegment classifies a run on
 * demand, and ReplaceChosenPieces puts the resulting segments into the path. After a replacement,
 * later positions may have moved, so callers must not reuse old ones.
 */
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Distances from this value upwards are too uncertain to justify a split.
constexpr uint16_t kSureDistance = 2000;

// The box of the piece that reads the code, or -1; the boxes tested are read as needed.
int32_t boxReading(ChineseLineWork& work, size_t position, uint16_t code, uint16_t flagMask)
{
    const int32_t index = work.chosenPath[position];
    const int32_t first = work.segments.firstBoxOf(index);
    for (int32_t box = first; box <= work.segments.lastBoxOf(index); ++box) {
        // Skipping unflagged boxes first avoids classifying them; a mask of 0 matches no box.
        if ((work.boxFlags[static_cast<size_t>(box)] & flagMask) == 0)
            continue;
        const CandidateList& list = work.segment(ReadChineseSegment(work, box, box)).candidates;
        if (list.count > 0 && list.codes[0] == code && list.dist[0] < kSureDistance)
            return box;
    }
    return -1;
}

// Splits the position into its boxes when one reads the code; answers that box, or -1.
int32_t splitAt(ChineseLineWork& work, size_t position, uint16_t code, uint16_t flagMask)
{
    // Tested before anything is changed, so a piece without the wanted reading stays whole. On
    // success each of its boxes becomes a piece of its own, not just the one found.
    const int32_t found = boxReading(work, position, code, flagMask);
    if (found < 0)
        return -1;
    const int32_t index = work.chosenPath[position];
    std::vector<int32_t> boxes;
    for (int32_t box = work.segments.firstBoxOf(index); box <= work.segments.lastBoxOf(index); ++box)
        boxes.push_back(ReadChineseSegment(work, box, box));
    return ReplaceChosenPieces(work, position, position, boxes) ? found : -1;
}

} // namespace

// The position must lie within the path. A piece without candidates reports code 0 and the largest
// distance, 0xFFFF, so it never passes for a good match.
ChinesePiece ChinesePieceAt(const ChineseLineWork& work, size_t position)
{
    const int32_t index = work.chosenPath[position];
    const SegmentRecord& segment = work.segment(index);
    const CandidateList& list = segment.candidates;
    return {segment.box, segment.box.width(), ChineseBoxHeight(segment.box),
        list.count > 0 ? list.codes[0] : uint16_t {0}, list.count > 0 ? list.dist[0] : uint16_t {0xFFFF},
        work.segments.firstBoxOf(index), work.segments.boxesOf(index)};
}

// Unlike ChinesePieceAt it accepts a position past the end, so rules can look ahead without
// checking.
uint16_t ChineseCodeAt(const ChineseLineWork& work, size_t position)
{
    if (position >= work.chosenPath.size())
        return 0;
    const CandidateList& list = work.segment(work.chosenPath[position]).candidates;
    return list.count > 0 ? list.codes[0] : uint16_t {0};
}

int32_t ChineseBoxHeight(PageBox box)
{
    return std::abs(box.top - box.bottom) + 1;
}

PageBox ChineseUnion(PageBox a, PageBox b)
{
    // Top takes the maximum and bottom the minimum because vertical coordinates grow upwards.
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

PageBox ChinesePositionsBox(const ChineseLineWork& work, size_t first, size_t last)
{
    return work.segments.unionOf(
        work.segments.firstBoxOf(work.chosenPath[first]), work.segments.lastBoxOf(work.chosenPath[last]));
}

int32_t ChineseGap(const ChinesePiece& before, const ChinesePiece& after)
{
    // Counts the free columns between the boxes: right 10 and left 14 leave 3. Touching boxes give
    // 0, overlapping ones a negative value.
    return after.box.left - before.box.right - 1;
}

// The code is in stored form, the list lead byte first.
bool IsOneOfChineseCodes(uint16_t code, std::initializer_list<uint16_t> natural)
{
    return std::ranges::any_of(natural, [code](uint16_t n) { return storedCode(n) == code; });
}

int32_t ReadChineseSegment(ChineseLineWork& work, int32_t firstBox, int32_t lastBox)
{
    const int32_t index = work.segments.indexOf(firstBox, lastBox - firstBox + 1);
    // A segment already classified is returned as it is, so repeated probes cost nothing. Box and
    // node code are filled in first because the classifier receives only the index.
    if (work.state(index) < SegmentState::Classified) {
        SegmentRecord& segment = work.segment(index);
        segment.box = work.segments.unionOf(firstBox, lastBox);
        segment.nodeCode = work.segment(firstBox).nodeCode;
        ClassifyChineseSegment(work, index, static_cast<int32_t>(work.charSize), 0, true);
        work.state(index) = SegmentState::OnPath;
    }
    return index;
}

// Both ends are inclusive: replacing 1 to 2 in a, b, c, d with x gives a, x, d. The new path is
// built aside and swapped in, so running out of memory here leaves the old one intact.
bool ReplaceChosenPieces(ChineseLineWork& work, size_t from, size_t to, std::span<const int32_t> pieces)
{
    try {
        std::vector<int32_t> path(work.chosenPath.begin(), work.chosenPath.begin() + static_cast<std::ptrdiff_t>(from));
        path.insert(path.end(), pieces.begin(), pieces.end());
        path.insert(path.end(), work.chosenPath.begin() + static_cast<std::ptrdiff_t>(to + 1), work.chosenPath.end());
        work.chosenPath.swap(path);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int SplitPieceAtReading(ChineseLineWork& work, size_t position, uint16_t code, uint16_t flagMask)
{
    return splitAt(work, position, code, flagMask) >= 0 ? 1 : 0;
}

// The neighbour is the adjacent box, before the found one for side 1 and otherwise after it, and
// may belong to another piece. The split remains even when the answer is 0. The list holds stored
// codes.
int SplitPieceAndTestNeighbour(ChineseLineWork& work, size_t position, uint16_t code,
    const std::array<uint16_t, 5>& list, uint16_t flagMask, int side)
{
    const int32_t found = splitAt(work, position, code, flagMask);
    if (found < 0)
        return 0;
    const int32_t neighbour = side == 1 ? found - 1 : found + 1;
    if (neighbour < 0 || neighbour >= work.boxCount)
        return 0;
    const CandidateList& read = work.segment(ReadChineseSegment(work, neighbour, neighbour)).candidates;
    return read.count > 0 && std::ranges::find(list, read.codes[0]) != list.end() ? 1 : 0;
}

// Scores are weighted by box count so that different cuts compare: three single boxes at 50 and
// one three-box segment at 50 both total 150. A tie answers true; one reading in the run that is
// not single-byte answers false.
bool SingleBytesReadWorse(const ChineseLineWork& work, size_t first, size_t last, std::span<const int32_t> segments)
{
    const auto cost = [&](int32_t index) {
        const int64_t boxes = work.segments.lastBoxOf(index) - work.segments.firstBoxOf(index) + 1;
        return work.segment(index).score * boxes;
    };
    int64_t run = 0;
    for (size_t k = first; k <= last; ++k) {
        if (!IsSingleByteReading(ChineseCodeAt(work, k)))
            return false;
        run += cost(work.chosenPath[k]);
    }
    int64_t read = 0;
    for (const int32_t index : segments)
        read += cost(index);
    return read >= run;
}
