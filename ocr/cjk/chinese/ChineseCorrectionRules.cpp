/*
 * Runs the correction passes over a line whose characters are already chosen, and supplies the
 * merge steps they share. The chosen path is a list of segment indices, one per position, each
 * segment covering a run of neighbouring boxes; a correction swaps several positions for the one
 * segment that spans their boxes. MergeChosenRange finds or fills that segment without touching
 * the path, and ReplaceChosenRange then shortens the path to it. Sizes measured early are kept in
 * the work object for later passes to compare pieces with, so the order of the passes matters.
 */
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include "ocr/cjk/chinese/ChineseBracketRules.h"
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseJoinRules.h"
#include "ocr/cjk/chinese/ChineseRecutRuns.h"
#include "ocr/cjk/chinese/ChineseRunRules.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "ocr/cjk/chinese/ChineseSegmentation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<uint16_t, 9> kBig5Numerals {
    0xA440, 0xA447, 0xA454, 0xA57C, 0xA4AD, 0xA4BB, 0xA443, 0xA44B, 0xA445};
constexpr std::array<uint16_t, 9> kGbNumerals {0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xC6DF, 0xB0CB, 0xBEC5};

uint16_t firstCodeOf(const SegmentRecord& segment)
{
    return segment.candidates.count > 0 ? segment.candidates.codes[0] : 0;
}

} // namespace

int IsChineseNumeralCode(uint16_t code, bool gbCodes)
{
    // The tables are in character-set order while readings hold the stored form, so the code is
    // converted before the lookup.
    const auto& table = gbCodes ? kGbNumerals : kBig5Numerals;
    return std::ranges::find(table, naturalCode(code)) != table.end() ? 1 : 0;
}

void PromoteChineseCandidate(CandidateList& list, uint16_t code, uint16_t place)
{
    if (place >= 10)
        return;
    const uint16_t count = std::min<uint16_t>(list.count, 10);
    for (uint16_t i = 0; i < count; ++i)
        if (list.codes[i] == code) {
            // Only the codes change places, so each distance stays with its place; a code already
            // at or above the place is left there.
            if (i > place)
                std::swap(list.codes[i], list.codes[place]);
            return;
        }
    // Shifting from the end copies each entry before it is overwritten. Promoting D to place 0 of
    // A, B with distances 100, 200 gives D, A, B with 100, 100, 200.
    for (uint16_t i = 9; i > place; --i)
        list.codes[i] = list.codes[i - 1];
    for (uint16_t i = 9; i > place; --i) {
        list.aux[i] = list.aux[i - 1];
        list.dist[i] = list.dist[i - 1];
    }
    list.codes[place] = code;
    list.count = static_cast<uint16_t>(std::min(count + 1, 10));
}

int32_t MergeChosenRange(ChineseLineWork& work, size_t first, size_t last, uint16_t code)
{
    const int32_t start = work.segments.firstBoxOf(work.chosenPath[first]);
    const int32_t end = work.segments.lastBoxOf(work.chosenPath[last]);
    const int32_t boxes = end - start + 1;
    if (boxes > kMaxSegmentBoxes)
        return -1;
    const int32_t index = work.segments.indexOf(start, boxes);
    SegmentRecord& segment = work.segment(index);
    if (work.state(index) < SegmentState::Classified) {
        if (code == 0)
            return ReadChineseSegment(work, start, end);
        segment.box = work.segments.unionOf(start, end);
        // The box number serves directly as a segment index here, so the node code comes from the
        // run's first box.
        segment.nodeCode = work.segment(start).nodeCode;
        segment.candidates = SingleCandidate(code, kRuleReadingDistance);
        segment.score = kRuleReadingDistance;
    } else if (code != 0) {
        PromoteChineseCandidate(segment.candidates, code, 0);
    }
    return index;
}

int32_t ReplaceChosenRange(ChineseLineWork& work, size_t first, size_t last, uint16_t code)
{
    const int32_t index = MergeChosenRange(work, first, last, code);
    if (index < 0)
        return -1;
    // Positions after last move down by last - first, so a caller must adjust any later index it
    // holds. On the -1 above, the path is unchanged.
    work.chosenPath[first] = index;
    work.chosenPath.erase(work.chosenPath.begin() + static_cast<std::ptrdiff_t>(first + 1),
        work.chosenPath.begin() + static_cast<std::ptrdiff_t>(last + 1));
    return index;
}

void MeasureChineseKindSizes(ChineseLineWork& work)
{
    const int32_t lineHeight = ChineseBoxHeight(work.lineBox());
    const float minimum = std::min(static_cast<float>(lineHeight) / 2, work.charSize / 2);
    std::vector<int32_t> oneBoxW, oneBoxH, manyW, manyH, digitW, digitH, fullW, fullH, xW, xH;
    const bool turned = work.turned();
    for (const int32_t index : work.chosenPath) {
        const SegmentRecord& segment = work.segment(index);
        const uint16_t code = firstCodeOf(segment);
        const int32_t w = segment.box.width();
        const int32_t h = ChineseBoxHeight(segment.box);
        if (segment.candidates.count == 0 || segment.candidates.dist[0] > 1999 || code == '1' || code == 'I'
            || code == 'l' || static_cast<float>(h) < minimum)
            continue;
        const bool plain = turned ? (w < 3 * h && h < 2 * w) : (h < 3 * w && w < 2 * h);
        if (!plain)
            continue;
        if (code >= 256) {
            (work.segments.boxesOf(index) == 1 ? oneBoxW : manyW).push_back(w);
            (work.segments.boxesOf(index) == 1 ? oneBoxH : manyH).push_back(h);
        } else if ((code >= '2' && code <= '9') || (code == '0' && 2 * h >= 3 * w)) {
            // A 0 gets here only when at least one and a half times as high as wide; a rounder one
            // could be the letter O.
            digitW.push_back(w);
            digitH.push_back(h);
        } else if (std::string_view("ABDEFGHJKMNPRTYbdfhkpqy").find(static_cast<char>(code))
            != std::string_view::npos) {
            fullW.push_back(w);
            fullH.push_back(h);
        } else if (std::string_view("aemnr").find(static_cast<char>(code)) != std::string_view::npos) {
            xW.push_back(w);
            xH.push_back(h);
        }
    }
    auto estimate = [](const std::vector<int32_t>& values, SizeKind kind) {
        const std::vector<uint16_t> flags(values.size(), 0);
        return static_cast<int16_t>(EstimateChineseTypicalSizes(values, flags, kind).primary);
    };
    work.digitHeight = estimate(digitH, SizeKind::Heights);
    work.digitWidth = estimate(digitW, SizeKind::Widths);
    work.cjkHeight = estimate(oneBoxH, SizeKind::Heights);
    work.cjkWidth = estimate(oneBoxW, SizeKind::Widths);
    if (!manyH.empty()) {
        const int16_t mh = estimate(manyH, SizeKind::Heights);
        const int16_t mw = estimate(manyW, SizeKind::Widths);
        // Many-box sizes replace the one-box ones when there are none of those, when the one-box
        // size is narrow and the many-box one wider in proportion, or when the many-box width is
        // only slightly larger. One-box 20 x 30 against many-box 28 x 30 passes the second test
        // (240 < 300 and 600 < 840). At a one-box width of 30 the slack is 5, so 31 to 34 pass the
        // third.
        const float slack = work.cjkWidth < 34 ? 5.0f : 0.15f * static_cast<float>(work.cjkWidth);
        if (oneBoxH.empty() || (12 * work.cjkWidth < 10 * work.cjkHeight && work.cjkWidth * mh < work.cjkHeight * mw)
            || (work.cjkWidth < mw && static_cast<float>(mw) < static_cast<float>(work.cjkWidth) + slack)) {
            work.cjkHeight = mh;
            work.cjkWidth = mw;
        }
    }
    if (!fullH.empty()) {
        work.letterHeight = estimate(fullH, SizeKind::Heights);
        work.letterWidth = estimate(fullW, SizeKind::Widths);
    } else {
        // Without full-height letters, the low letters' size is scaled up by a third, 30 giving
        // 39. On a turned horizontal line it is the width that grows.
        const bool turnedHorizontal = work.direction == 0 && work.rotation == 1;
        work.letterHeight = estimate(xH, SizeKind::Heights);
        work.letterWidth = estimate(xW, SizeKind::Widths);
        (turnedHorizontal ? work.letterWidth : work.letterHeight)
            = static_cast<int16_t>((turnedHorizontal ? work.letterWidth : work.letterHeight) * 133 / 100);
    }
    if (work.letterHeight < work.digitHeight)
        work.letterHeight = 0;
}

void JoinSingleCharacterLine(ChineseLineWork& work)
{
    if (work.chosenPath.size() < 2)
        return;
    // A width up to 1.2 times the height passes: 120 x 100 merges, 121 x 100 does not. With more
    // than six boxes the replacement fails and the line stays as it is.
    const PageBox box = work.lineBox();
    if (12 * ChineseBoxHeight(box) >= 10 * box.width())
        ReplaceChosenRange(work, 0, work.chosenPath.size() - 1, 0);
}

void ApplyChineseCorrectionRules(ChineseLineWork& work)
{
    PairChineseBrackets(work);
    // Must precede the stroke, speck and narrow-group joins, which do nothing while cjkWidth is
    // zero.
    MeasureChineseKindSizes(work);
    JoinChineseHalves(work);
    RecutLowMerges(work);
    JoinStrokeRuns(work);
    JoinSmallSpecks(work);
    GroupNarrowPieces(work);
    ApplyChinesePairTable(work);
    JoinDashRuns(work);
    JoinNarrowRuns(work);
    JoinNarrowLetters(work);
    JoinSingleCharacterLine(work);
    RecutOffSizeRuns(work);
    SplitBracketLookalikes(work);
}
