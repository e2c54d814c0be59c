// Context rules of horizontal lines turned a quarter, whose characters lie on their side: the first
// cut often joins two characters or cuts one apart, and kanji numerals lie as strokes side by side.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseKanaTables.h"
#include "ocr/cjk/japanese/JapaneseRefinement.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kOne = storedCode(0x88EA); // 一

bool isNumeral(uint16_t code)
{
    return IsKanjiNumeralLookalike(code) != 0;
}

// Replaces the position by the segments given in box order.
void replacePosition(JapaneseLineWork& work, int32_t p, const std::vector<int32_t>& pieces)
{
    // The path grows by one less than the number of pieces and later positions shift up, so a
    // caller looping over positions must step past the inserted ones itself.
    auto& path = work.chosenPath;
    path.erase(path.begin() + p);
    path.insert(path.begin() + p, pieces.begin(), pieces.end());
    for (const int32_t piece : pieces)
        work.state(piece) = SegmentState::OnPath;
}

} // namespace

void ResplitTurnedMergedCells(JapaneseLineWork& work)
{
    if (!work.turned() || work.kanjiWidth == 0 || positionCount(work) < 5)
        return;
    const int32_t c = std::max(work.latinHeight, work.digitHeight);
    // The height halfway between kanji and the taller of Latin letters and digits: 30 and 20 give
    // 25. With neither measured (c is 0) it is five below the kanji height.
    const int32_t shortLimit = c != 0 ? (work.kanjiHeight + c) / 2 : work.kanjiHeight - 5;
    const int32_t wideLimit = work.kanjiWidth + 5;
    const int32_t lineHeight = boxHeight(work.line->box);
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const int32_t boxes = positionBoxes(work, p);
        if (boxes < 2)
            continue;
        const uint16_t code = positionCode(work, p);
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        const int32_t h = boxHeight(box);
        // These cells stay whole: m and n, cells under half the line's height, cells over one and
        // a half times as tall as wide (w 20, h 31 gives 310 > 300), and two cases that need a
        // width under twice the height.
        if (code == 'm' || code == 'n' || 2 * h < lineHeight || 10 * h > 15 * w
            || (w < 2 * h && code == storedCode(0x9053)) || (w < 2 * h && boxes >= 3 && code < 256))
            continue;
        // Taller than shortLimit yet narrower than a kanji plus five is the size of one character,
        // so its joined boxes stand.
        if (h > shortLimit && w < wideLimit)
            continue;
        const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
        std::vector<int32_t> pieces;
        if (SegmentJapaneseRangeByCost(work, static_cast<int32_t>(work.charSize), pieces, first, first + boxes - 1, 0)
                < 0
            || pieces.size() < 2)
            continue;
        // The cost search lists the pieces from the last box back, while the path needs them in
        // box order.
        std::reverse(pieces.begin(), pieces.end());
        replacePosition(work, p, pieces);
        // Steps past the new pieces so that this pass does not test them again.
        p += static_cast<int32_t>(pieces.size()) - 1;
    }
}

void SplitTurnedMergedPairs(JapaneseLineWork& work)
{
    if (!work.turned())
        return;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const int32_t boxes = positionBoxes(work, p);
        if (boxes < 2)
            continue;
        const uint16_t code = positionCode(work, p);
        const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
        // A two-box 8 or s is settled here alone: any gap between its boxes splits it if both
        // halves read, with no numeral required.
        if (boxes == 2 && (code == '8' || code == 's')) {
            if (gapAfter(work, first) > 0) {
                const auto a = ReadBoxRange(work, first, first);
                const auto b = ReadBoxRange(work, first + 1, first + 1);
                if (a && b) {
                    replacePosition(work, p, {*a, *b});
                    ++p;
                }
            }
            continue;
        }
        const PageBox box = positionBox(work, p);
        if (work.kanjiWidth >= work.kanjiHeight + 3 || listHolds(kStackedCharacters, code)
            || boxHeight(box) >= boxWidth(box) || isNumeral(code))
            continue;
        int32_t split = first + 1;
        if (boxes > 2) {
            split = -1;
            // The second part starts at the first box reaching past the cell's middle. With left
            // 100 and width 60 the middle is 130, so right edges 115, 128, 160 give split = first
            // + 2. Starting at first + 1 keeps the first part from being empty.
            for (int32_t j = first + 1; j < first + boxes && split < 0; ++j)
                if (work.segment(j).box.right > box.left + boxWidth(box) / 2)
                    split = j;
            if (split < 0)
                continue;
        }
        if (gapAfter(work, split - 1) < 2)
            continue;
        const auto a = ReadBoxRange(work, first, split - 1);
        const auto b = ReadBoxRange(work, split, first + boxes - 1);
        if (!a || !b)
            continue;
        for (const int32_t part : {*a, *b}) {
            // Done before numeralRead, which judges the candidates as the recheck leaves them.
            RecheckTallCellAsNumeral(work, part);
            work.state(part) = SegmentState::OnPath;
        }
        // A lone 一 does not count as evidence for a split, nor does a first candidate at distance
        // 2000 or more. One half that passes is enough.
        auto numeralRead = [&](int32_t part) {
            const CandidateList& list = work.segment(part).candidates;
            return list.count > 0 && isNumeral(list.codes[0]) && list.codes[0] != kOne && list.dist[0] <= 1999;
        };
        if (numeralRead(*a) || numeralRead(*b)) {
            replacePosition(work, p, {*a, *b});
            ++p;
        }
    }
}
