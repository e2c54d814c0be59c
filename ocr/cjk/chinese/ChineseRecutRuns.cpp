/*
 * Cuts parts of the chosen path again where the pieces have the wrong size for the line. One rule
 * lets the cost search divide single merged pieces; the other gathers runs of off-size pieces,
 * cuts their boxes greedily by width and keeps the result only if it passes tests of shape and
 * reading. Both do nothing while work.cjkWidth is 0. Both edit work.chosenPath while walking it,
 * so after a replacement the index has to move past the new pieces.
 */
#include "ocr/cjk/chinese/ChineseRecutRuns.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

// A run that would give more pieces than this ends the rule.
constexpr size_t kMostRecutPieces = 49;

bool latinLetter(uint16_t code)
{
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

bool offSize(const ChineseLineWork& work, const ChinesePiece& p)
{
    if (IsChineseReading(p.code)) {
        const bool quoteOrTitle = work.gbCodes ? IsOneOfChineseCodes(p.code, {0xA1B0, 0xA1B1, 0xA1B6, 0xA1B7})
                                               : IsOneOfChineseCodes(p.code, {0xA1A7, 0xA1A8});
        if (quoteOrTitle || (work.turned() && IsChineseNumeralCode(p.code, work.gbCodes) != 0))
            return false;
        // A single box wider than a character is not off size, as a cut between boxes could not
        // divide it.
        return std::abs(p.width - work.cjkWidth) > 3 && (p.boxes > 1 || p.width <= work.cjkWidth);
    }
    // 1 is missing from this list and so counts as off size, like other signs that are not
    // letters.
    if (p.code == '(' || p.code == ')' || p.code == '"' || p.code == '0' || (p.code >= '2' && p.code <= '9'))
        return false;
    if (!latinLetter(p.code))
        return true;
    const bool thin = p.code == 'I' || p.code == 'J' || p.code == 'i' || p.code == 'j' || p.code == 'l';
    return thin || 3 * p.width < 2 * p.height || 2 * p.height <= work.cjkHeight;
}

bool closesAround(uint16_t code)
{
    // A position without a reading closes a run too. The caller asks for the position after the
    // run even when the run ends the line.
    return code == 0 || IsChineseReading(code) || code == '(' || code == ')';
}

struct BoxSpan {
    int32_t first;
    int32_t last;
};

// The boxes first..last cut greedily into pieces about cjkWidth wide.
std::vector<BoxSpan> greedyCut(const ChineseLineWork& work, int32_t first, int32_t last)
{
    std::vector<BoxSpan> pieces;
    const int32_t target = work.cjkWidth;
    for (int32_t start = first; start <= last;) {
        int32_t end = start;
        int32_t best = -1;
        int32_t bestDiff = 0;
        // The first box is taken even if it is too wide by itself, so each round moves on by at
        // least one box.
        for (int32_t box = start; box <= last && box - start < kMaxSegmentBoxes; ++box) {
            const int32_t width = work.segments.unionOf(start, box).width();
            if (box > start && width > target + 3)
                break;
            end = box;
            // The nearest width wins, and the earlier box on a tie. With target 30 and union
            // widths 12, 28, 32, 45 the piece ends at 28; with 12, 20, 40 none is within 3 of the
            // target, so it ends at the last that fits, 20.
            if (std::abs(width - target) <= 3 && (best < 0 || std::abs(width - target) < bestDiff)) {
                best = box;
                bestDiff = std::abs(width - target);
            }
        }
        pieces.push_back({start, best >= 0 ? best : end});
        start = pieces.back().last + 1;
    }
    return pieces;
}

bool narrow(PageBox box)
{
    return 2 * box.width() < ChineseBoxHeight(box);
}

// Whether a cut piece looks like no character: too wide, two narrow strokes apart, or a short
// stroke inside a tall one.
bool implausible(const ChineseLineWork& work, BoxSpan span)
{
    const PageBox box = work.segments.unionOf(span.first, span.last);
    if (2 * box.width() > 3 * ChineseBoxHeight(box))
        return true;
    if (span.last != span.first + 1)
        return false;
    const PageBox a = work.segment(span.first).box;
    const PageBox b = work.segment(span.last).box;
    // The gap counts the columns strictly between the boxes. In a piece 32 wide a gap of 5 is too
    // much (40 > 32), a gap of 4 is not.
    if (narrow(a) && narrow(b) && 8 * (b.left - a.right - 1) > box.width())
        return true;
    const bool aTaller = ChineseBoxHeight(a) >= ChineseBoxHeight(b);
    const PageBox& tall = aTaller ? a : b;
    const PageBox& shorter = aTaller ? b : a;
    const int32_t fifth = ChineseBoxHeight(tall) / 5;
    // Row numbers grow upwards here. For a tall box on rows 10 to 59, 50 high, fifth is 10: the
    // shorter one must lie within rows 20 to 49 and be less than 25 high.
    return 2 * ChineseBoxHeight(shorter) < ChineseBoxHeight(tall) && narrow(tall)
        && shorter.bottom >= tall.bottom + fifth && shorter.top <= tall.top - fifth;
}

// Cuts positions first..last again; false when the rule ends.
bool recutRun(ChineseLineWork& work, size_t first, size_t last)
{
    const int32_t firstBox = work.segments.firstBoxOf(work.chosenPath[first]);
    const int32_t lastBox = work.segments.lastBoxOf(work.chosenPath[last]);
    const std::vector<BoxSpan> cut = greedyCut(work, firstBox, lastBox);
    // false stops RecutOffSizeRuns for the rest of the line; a cut that is merely turned down
    // returns true and the walk goes on.
    if (cut.size() > kMostRecutPieces)
        return false;
    // The cut may not have more pieces than the run has now. These tests need only boxes, so they
    // come before the pieces are read.
    if (cut.size() > last - first + 1 || std::ranges::any_of(cut, [&](BoxSpan s) { return implausible(work, s); }))
        return true;
    std::vector<int32_t> pieces;
    for (const BoxSpan& span : cut)
        pieces.push_back(ReadChineseSegment(work, span.first, span.last));
    // A cut that leaves a piece no character reads well, where every position of the run read
    // well, only makes the line worse (a digit run cut to character width reads as some hanzi).
    const auto accepted = [&](int32_t index) {
        const CandidateList& list = work.segment(index).candidates;
        return list.count > 0 && IsAcceptedDistance(list.dist[0]) != 0;
    };
    const bool runReadWell = std::all_of(work.chosenPath.begin() + static_cast<std::ptrdiff_t>(first),
        work.chosenPath.begin() + static_cast<std::ptrdiff_t>(last) + 1, accepted);
    if (runReadWell && !std::ranges::all_of(pieces, accepted))
        return true;
    // A Latin word between ideographs is such a run too: cut to character width, "Lil" reads as
    // a Roman three.
    if (SingleBytesReadWorse(work, first, last, pieces))
        return true;
    ReplaceChosenPieces(work, first, last, pieces);
    return true;
}

} // namespace

void RecutLowMerges(ChineseLineWork& work)
{
    if (work.cjkWidth == 0 || work.chosenPath.size() < 5)
        return;
    const int32_t smaller = std::max(work.letterHeight, work.digitHeight);
    // With cjkHeight 30 and digits 20 high the limit is 25. A shaped piece up to that height is
    // cut again at any width, a higher one only from cjkWidth + 5.
    const int32_t heightLimit = smaller == 0 ? work.cjkHeight - 5 : (work.cjkHeight + smaller) / 2;
    const int32_t widthLimit = work.cjkWidth + 5;
    const uint16_t heart = storedCode(work.gbCodes ? 0xD0C4 : 0xA4DF);
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const ChinesePiece p = ChinesePieceAt(work, i);
        if (p.boxes < 2 || p.code == 'm' || p.code == 'n' || (work.gbCodes && p.code == storedCode(0xC3C5)))
            continue;
        const bool shaped = 2 * p.height >= work.cjkHeight && 15 * p.width >= 10 * p.height
            && (p.width >= 2 * p.height || (p.code != heart && (p.boxes == 2 || IsChineseReading(p.code))));
        if (!shaped || (p.height > heightLimit && p.width < widthLimit))
            continue;
        std::vector<int32_t> pieces;
        // A search that gives fewer than two pieces found nothing to divide, and the merge stays.
        if (ChineseSegmentRangeByCost(
                work, static_cast<int32_t>(work.charSize), pieces, p.firstBox, p.firstBox + p.boxes - 1, 0)
                < 0
            || pieces.size() < 2)
            continue;
        // The cost search gives the last piece first, while chosenPath runs from the first.
        std::ranges::reverse(pieces);
        if (ReplaceChosenPieces(work, i, i, pieces))
            i += pieces.size() - 1;
    }
}

void RecutOffSizeRuns(ChineseLineWork& work)
{
    if (work.cjkWidth == 0)
        return;
    try {
        for (size_t i = 0; i < work.chosenPath.size(); ++i) {
            if (!offSize(work, ChinesePieceAt(work, i)))
                continue;
            size_t last = i;
            while (last + 1 < work.chosenPath.size() && offSize(work, ChinesePieceAt(work, last + 1)))
                ++last;
            const bool enclosed
                = (i == 0 || closesAround(ChineseCodeAt(work, i - 1))) && closesAround(ChineseCodeAt(work, last + 1));
            const size_t before = work.chosenPath.size();
            if (last > i && enclosed && !recutRun(work, i, last))
                return;
            // Lands on the last new piece: a run 4 to 7 cut in two gives 7 - 2 = 5, and the loop
            // goes on at 6. Without a replacement it is simply last.
            i = last + work.chosenPath.size() - before;
        }
    } catch (const std::bad_alloc&) {
        // The stretch stays as it was.
    }
}
