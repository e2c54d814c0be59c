/*
 * Mends the chosen path of one line in place: rules join, split or re-cut its positions by box
 * geometry and candidate codes, and a later rule works on what the earlier ones left. The class
 * sizes are measured after the full stop, address and bracket repairs and then shared through
 * JapaneseLineWork with the rules that follow. Joining shortens the path and splitting lengthens
 * it, so positions and counts taken before a rule may not hold after it. ReadBoxRange reads a
 * range of boxes, MoveBoxBoundary uses it to shift a border, and SplitPositionAtBox uses that to
 * cut one position in two.
 */
#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseKanaTables.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/cjk/japanese/JapaneseSegmentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace {

int16_t sizeValue(float value)
{
    return static_cast<int16_t>(std::clamp(value, 0.0f, static_cast<float>(std::numeric_limits<int16_t>::max())));
}

// GroupCount is both the length of the sample arrays and the answer for a character of no group,
// so it has to stay last. Kanji of one box are kept apart from kanji joined from several, whose
// size depends on the cut being right.
enum SampleGroup : uint8_t { Digits, FullLatin, XLatin, SingleKanji, MergedKanji, Kana, GroupCount };

// The group of a confident sample, GroupCount for none.
SampleGroup sampleGroupOf(uint16_t code, int32_t w, int32_t h, bool singleBox)
{
    if (code >= '2' && code <= '9')
        return Digits;
    // A zero counts only when at least 1.5 times as high as wide: 30 high and 20 wide passes, 21
    // wide does not (300 against 315).
    if (code == '0')
        return 10 * h >= 15 * w ? Digits : GroupCount;
    if (isSingleByte(code)) {
        const char c = static_cast<char>(code);
        if (std::string_view("ABDEFGHJKMNPRTYbdfhkpqy").find(c) != std::string_view::npos)
            return FullLatin;
        return std::string_view("aemnr").find(c) != std::string_view::npos ? XLatin : GroupCount;
    }
    // Shift-JIS kanji start at 0x889F. Two-byte codes below it count as kana, symbols included,
    // except ロ (0x838D), which looks like the kanji 口.
    if (naturalCode(code) >= 0x889F)
        return singleBox ? SingleKanji : MergedKanji;
    return code == storedCode(0x838D) ? GroupCount : Kana;
}

} // namespace

void ApplyJapaneseContextRules(JapaneseLineWork& work)
{
    SplitJoinedFullStops(work);
    if (positionCount(work) >= 8)
        ResegmentAddressLatinRun(work);
    RepairBracketPairs(work);
    MeasureCharacterClassSizes(work);
    // A width of zero gives the rules guarded by this flag nothing to compare with, so they are
    // skipped.
    const bool kanjiSized = work.kanjiWidth != 0;
    const bool turned = work.turned();
    if (turned && kanjiSized && positionCount(work) >= 5)
        ResplitTurnedMergedCells(work);
    if (kanjiSized && positionCount(work) >= 5)
        SplitTwoBoxLatinPair(work);
    if (positionCount(work) >= 3)
        MergeThreePieceCharacters(work);
    if (positionCount(work) >= 2)
        MergeLookalikePairs(work);
    if (kanjiSized)
        AbsorbSmallFragments(work);
    if (kanjiSized)
        MergeNarrowKanjiPieces(work);
    if (turned)
        SplitTurnedMergedPairs(work);
    const int32_t key = ruleKeyOf(work);
    if (key == 0 || key == 2)
        ShiftSegmentBoundaries(work);
    if (key == 0)
        ForcePostalDigits(work);
    if (key == 1 && positionCount(work) >= 8 && kanjiSized)
        MergeTurnedLineEnd(work);
    if (turned && positionCount(work) >= 5)
        RepairTurnedNumberRuns(work);
    if (turned)
        RepairTurnedNumerals(work);
    if (work.rotation == 0 || work.rotation == 2)
        MergeDashRuns(work);
    if (kanjiSized && positionCount(work) >= 2)
        MergeKanjiWidthPieces(work);
    if (kanjiSized)
        MergeNarrowAsciiPieces(work);
    if (key == 0 || key == 1)
        AttachVoicingMarks(work);
    if (kanjiSized)
        RegroupFragmentRuns(work);
    if (key == 0 && kanjiSized)
        MergeAsciiFragmentRuns(work);
}

// Heights and widths are gathered per group and estimated separately. The kanji size then passes
// three corrections in order: a better fitting second estimate, the kanji joined from several
// boxes, and the kana size as a lower bound. The Latin size is checked against the digits, so
// those must be set first.
void MeasureCharacterClassSizes(JapaneseLineWork& work)
{
    std::array<std::vector<int32_t>, GroupCount> heights;
    std::array<std::vector<int32_t>, GroupCount> widths;
    const bool turned = work.turned();
    const auto least = static_cast<int32_t>((work.charSize + 1) * 0.5f);
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        const int32_t h = boxHeight(box);
        const uint16_t code = positionCode(work, p);
        if (positionDistance(work, p) > 1999 || code == '1' || code == 'I' || code == 'l' || h < least)
            continue;
        // An upright box 20 wide and 50 high stays (50 is under 3 * 20), one 15 wide goes. In a
        // turned line the sides change roles.
        const bool plausible = turned ? w < 3 * h && 10 * h < 20 * w : h < 3 * w && 10 * w < 20 * h;
        const SampleGroup group = plausible ? sampleGroupOf(code, w, h, positionBoxes(work, p) == 1) : GroupCount;
        if (group == GroupCount)
            continue;
        heights[group].push_back(h);
        widths[group].push_back(w);
    }
    auto estimate = [&](SampleGroup group, bool height) {
        return EstimateJapaneseTypicalSizes(
            height ? heights[group] : widths[group], height && (group == SingleKanji || group == MergedKanji));
    };
    work.digitHeight = sizeValue(estimate(Digits, true).primary);
    work.digitWidth = sizeValue(estimate(Digits, false).primary);
    work.kanaHeight = sizeValue(estimate(Kana, true).primary);
    work.kanaWidth = sizeValue(estimate(Kana, false).primary);

    const SizeEstimate kh = estimate(SingleKanji, true);
    const SizeEstimate kw = estimate(SingleKanji, false);
    work.kanjiHeight = sizeValue(kh.primary);
    work.kanjiWidth = sizeValue(kw.primary);
    // With a second estimate on both sides, that pair wins when nearly square: 36 and 40 pass (432
    // over 400), 33 and 40 do not (396). With one for the width alone, the value nearer the height
    // wins: height 40 and widths 20 and 38 give 38.
    if (kw.secondary != 0) {
        const float ws = kw.secondary;
        if (kh.secondary != 0) {
            if (12 * std::min(ws, kh.secondary) > 10 * std::max(ws, kh.secondary)) {
                work.kanjiHeight = sizeValue(kh.secondary);
                work.kanjiWidth = sizeValue(ws);
            }
        } else if (std::abs(ws - kh.primary) < std::abs(kw.primary - kh.primary)) {
            work.kanjiWidth = sizeValue(ws);
        }
    }
    if (!heights[MergedKanji].empty()) {
        const int32_t hm = sizeValue(estimate(MergedKanji, true).primary);
        const int32_t wm = sizeValue(estimate(MergedKanji, false).primary);
        const int32_t kwi = work.kanjiWidth;
        const int32_t khi = work.kanjiHeight;
        // Joined kanji can only enlarge the size. They count when no single-box kanji was sampled,
        // when the single ones are narrow and the joined ones relatively wider, or when the joined
        // ones are wider by less than t. Single kanji 30 wide and 40 high with joined ones 38 wide
        // and 40 high give 38 by 40. At width 40 t is 6, so 41 to 45 qualify.
        const int32_t t = kwi < 34 ? 5 : kwi * 15 / 100;
        if (heights[SingleKanji].empty() || (kwi * 12 < khi * 10 && kwi * hm < khi * wm)
            || (kwi < wm && wm < kwi + t)) {
            work.kanjiHeight = static_cast<int16_t>(std::max(khi, hm));
            work.kanjiWidth = static_cast<int16_t>(std::max(kwi, wm));
        }
    }
    // Thanks to this bound, a line with kana samples but no kanji can still have a kanji width.
    work.kanjiWidth = std::max(work.kanjiWidth, work.kanaWidth);
    work.kanjiHeight = std::max(work.kanjiHeight, work.kanaHeight);

    work.latinHeight = 0;
    work.latinWidth = 0;
    if (!heights[FullLatin].empty()) {
        work.latinHeight = sizeValue(estimate(FullLatin, true).primary);
        work.latinWidth = sizeValue(estimate(FullLatin, false).primary);
    } else if (!heights[XLatin].empty()) {
        // Low letters are stretched by a third to stand for full ones, along the width when the
        // line is turned: 30 becomes 39 once the fraction is cut.
        const float h = estimate(XLatin, true).primary;
        const float w = estimate(XLatin, false).primary;
        work.latinHeight = sizeValue(turned ? h : h * 133 / 100);
        work.latinWidth = sizeValue(turned ? w * 133 / 100 : w);
    }
    if (work.latinHeight < work.digitHeight) {
        work.latinHeight = 0;
        work.latinWidth = 0;
    }
}

// The path changes only after a match. A single box's segment has the box's own number as index,
// which is why box numbers go straight into the path. Splitting a three-box character adds two
// positions and shifts those behind it.
int SplitPathPosition(JapaneseLineWork& work, int32_t position, uint16_t code, uint16_t flagMask)
{
    if (!onPath(work, position))
        return 0;
    const int32_t index = work.chosenPath[static_cast<size_t>(position)];
    const int32_t first = work.segments.firstBoxOf(index);
    const int32_t boxes = work.segments.boxesOf(index);
    if (boxes == 1)
        return 0;
    const auto size = static_cast<int32_t>(work.charSize);
    auto classify = [&](int32_t box) {
        if (work.state(box) <= SegmentState::BoxSet) {
            ClassifyJapaneseSegment(work, box, size, 0, true);
            work.state(box) = SegmentState::OnPath;
        }
    };
    const bool anyDistance = code == 0xFFFF || code == storedCode(0x81DC) || code == storedCode(0x81DD);
    bool found = false;
    for (int32_t j = first; j < first + boxes && !found; ++j) {
        if (flagMask != 0 && (work.boxFlags[static_cast<size_t>(j)] & flagMask) == 0)
            continue;
        classify(j);
        const CandidateList& list = work.segment(j).candidates;
        const uint16_t read = firstCodeOf(list);
        const bool codeFits = code == 0 || code == 0xFFFF || read == code;
        found = list.count > 0 && codeFits && (anyDistance || list.dist[0] < 2000);
    }
    if (!found)
        return 0;
    std::vector<int32_t> singles;
    // The search stops at the first match and passes over boxes outside the mask, so some may
    // still be unread here and must be read before they enter the path.
    for (int32_t j = first; j < first + boxes; ++j) {
        classify(j);
        singles.push_back(j);
    }
    auto& path = work.chosenPath;
    path.erase(path.begin() + position);
    path.insert(path.begin() + position, singles.begin(), singles.end());
    return 1;
}

std::optional<int32_t> ReadBoxRange(JapaneseLineWork& work, int32_t first, int32_t last)
{
    const int32_t boxes = last - first + 1;
    if (first < 0 || boxes < 1 || boxes > kMaxSegmentBoxes || last >= work.boxCount)
        return std::nullopt;
    return ClassifyBoxRangeOnce(work, first, last, SegmentState::Classified);
}

// Treats the boxes of both characters as one stretch and cuts it anew, so those of p + 1 must
// follow directly on those of p. With p on boxes 3-4 and p + 1 on 5-6, box 4 gives 3 and 4-6,
// while 3 and 7 are refused. The path is written only once both sides are read, so a failed second
// read leaves it whole.
bool MoveBoxBoundary(JapaneseLineWork& work, int32_t p, int32_t box)
{
    if (!onPath(work, p) || !onPath(work, p + 1))
        return false;
    const int32_t first = work.segments.firstBoxOf(work.chosenPath[static_cast<size_t>(p)]);
    const int32_t next = work.chosenPath[static_cast<size_t>(p + 1)];
    const int32_t last = work.segments.firstBoxOf(next) + work.segments.boxesOf(next) - 1;
    if (box <= first || box > last)
        return false;
    const auto before = ReadBoxRange(work, first, box - 1);
    const auto after = before ? ReadBoxRange(work, box, last) : std::nullopt;
    if (!after)
        return false;
    work.chosenPath[static_cast<size_t>(p)] = *before;
    work.chosenPath[static_cast<size_t>(p + 1)] = *after;
    work.state(*before) = SegmentState::OnPath;
    work.state(*after) = SegmentState::OnPath;
    return true;
}

bool SplitPositionAtBox(JapaneseLineWork& work, int32_t p, int32_t box)
{
    if (!onPath(work, p))
        return false;
    auto& path = work.chosenPath;
    // Doubling the entry makes p and p + 1 name the same segment, and MoveBoxBoundary then cuts
    // within it: boxes 2-4 cut at 3 become 2 and 3-4. On failure the copy must go, or the
    // character would stand twice.
    path.insert(path.begin() + p + 1, path[static_cast<size_t>(p)]);
    if (MoveBoxBoundary(work, p, box))
        return true;
    path.erase(path.begin() + p + 1);
    return false;
}

// The ranges hold in natural byte order only. They include kana that already carry a mark, such as
// が (0x82AA), so a piece of the mark left over can still be joined.
int IsVoiceableKana(uint16_t code)
{
    if (!isDoubleByte(code))
        return 0;
    const uint16_t n = naturalCode(code);
    return (n >= 0x82A9 && n <= 0x82C7) || (n >= 0x82CD && n <= 0x82DB) || (n >= 0x834A && n <= 0x8368)
            || (n >= 0x836E && n <= 0x837C) || n == 0x8394
        ? 1
        : 0;
}

int IsShortKanaOrCornerBracket(uint16_t code)
{
    return listHolds(kShortKana, code) || code == storedCode(0x8175) || code == storedCode(0x8176) ? 1 : 0;
}

void AttachVoicingMarks(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    if (key != 0 && key != 1)
        return;
    // A mark beside the kana's top: less than half as high, its top nearer the kana's top than its
    // middle.
    auto markBeside = [&](PageBox r, PageBox s) {
        return 2 * boxHeight(s) < boxHeight(r) && std::abs(r.top - s.top) < std::abs(boxMiddle(r) - s.top);
    };
    for (int32_t r = 0; r < positionCount(work); ++r) {
        const uint16_t code = positionCode(work, r);
        if (IsVoiceableKana(code) == 0)
            continue;
        const PageBox rb = positionBox(work, r);
        if (key == 0 && onPath(work, r + 1)) {
            const PageBox sb = positionBox(work, r + 1);
            // With key 0 the mark follows the kana, and its shape and place decide, not its code:
            // a mark 10 high may be at most 17 wide.
            if (markBeside(rb, sb) && sb.left - rb.right <= 5 && 10 * boxWidth(sb) < 18 * boxHeight(sb)) {
                int32_t last = r + 1;
                const uint16_t t = positionCode(work, r + 2);
                // A first mark read as 。 (0x8142) looks like the semi-voiced ring, which is
                // complete alone, so no second stroke is sought.
                if ((t == ',' || t == '.' || t == '`') && positionCode(work, r + 1) != storedCode(0x8142)) {
                    const PageBox tb = positionBox(work, r + 2);
                    if (markBeside(rb, tb) && tb.left - sb.right <= 5 && 10 * boxWidth(tb) < 18 * boxHeight(tb))
                        last = r + 2;
                }
                ReplacePathRange(work, r, last, 0);
            } else if (code == storedCode(0x834A)
                && std::abs(boxMiddle(rb) - sb.bottom) < std::abs(rb.bottom - sb.bottom)
                && 10 * (sb.right - rb.left) < 12 * boxHeight(rb)) {
                ReplacePathRange(work, r, r + 1, 0);
            }
        } else if (key == 1 && r > 0) {
            // With key 1 the mark comes before the kana in the path, so the join starts at r - 1,
            // and only a comma or full stop is accepted.
            const uint16_t s = positionCode(work, r - 1);
            const PageBox sb = positionBox(work, r - 1);
            if ((s == ',' || s == '.') && 2 * boxHeight(sb) < boxHeight(rb)
                && std::abs(sb.top - rb.top) < std::abs(sb.top - boxMiddle(rb)) && rb.left - sb.right < 6)
                ReplacePathRange(work, r - 1, r, 0);
        }
    }
}

void MergeDashRuns(JapaneseLineWork& work)
{
    if (work.rotation != 0 && work.rotation != 2)
        return;
    const int32_t heightLimit = std::min(static_cast<int32_t>(0.5f * work.heightEstimate.primary), 10);
    const auto widthLimit = static_cast<int32_t>(work.charSize * 13 / 10);
    const int32_t lineMiddle = boxMiddle(work.line->box);
    const int32_t lineBottom = work.line->box.bottom;
    auto dashLike = [&](int32_t p) {
        if (!onPath(work, p))
            return false;
        const PageBox box = positionBox(work, p);
        return boxHeight(box) <= heightLimit
            && std::abs(boxMiddle(box) - lineMiddle) < std::abs(boxMiddle(box) - lineBottom);
    };
    int32_t first = -1;
    int32_t top = 0;
    int32_t bottom = 0;
    bool several = false;
    // Runs one past the last position, where dashLike fails, so that a run reaching the line's end
    // is closed too.
    for (int32_t p = 0; p <= positionCount(work); ++p) {
        if (dashLike(p)) {
            const PageBox box = positionBox(work, p);
            if (first < 0 || box.right - positionBox(work, first).left >= widthLimit) {
                first = p;
                top = box.top;
                bottom = box.bottom;
            } else {
                top = std::max<int32_t>(top, box.top);
                bottom = std::min<int32_t>(bottom, box.bottom);
                several = true;
            }
            continue;
        }
        if (first < 0)
            continue;
        const int32_t last = p - 1;
        const int32_t width = positionBox(work, last).right - positionBox(work, first).left + 1;
        bool longPiece = false;
        for (int32_t q = first; q <= last; ++q)
            longPiece = longPiece || 10 * boxWidth(positionBox(work, q)) >= 15 * boxHeight(positionBox(work, q));
        // One piece must itself be at least 1.5 times as wide as high, so a row of square dots
        // does not become a dash.
        if (several && 10 * width >= 15 * (top - bottom + 1) && longPiece
            && ReplacePathRange(work, first, last, '-') >= 0) {
            CandidateList& list = positionSegment(work, first).candidates;
            if (boxWidth(positionBox(work, first)) >= 16)
                PromoteCandidateCode(list, storedCode(0x88EA), 1);
            // The run is now the single position first, and the cell that ended it sits at first +
            // 1. That cell is known not to be a dash, so the loop goes on behind it.
            p = first + 1;
        }
        several = false;
        first = -1;
    }
}

void AbsorbSmallFragments(JapaneseLineWork& work)
{
    if (work.kanjiWidth == 0)
        return;
    for (int32_t p = 0; p < positionCount(work); ++p) {
        const PageBox box = positionBox(work, p);
        const int32_t w = boxWidth(box);
        const int32_t h = boxHeight(box);
        const uint16_t code = positionCode(work, p);
        // With kanji of 40 by 40 a fragment is under 12 both ways. A grave accent or 。 of that
        // size is spared unless tiny, and AttachVoicingMarks can still find it later as a cell of
        // its own.
        const bool fragment = (w <= 4 && h < 5)
            || (10 * w < 3 * work.kanjiWidth && 10 * h < 3 * work.kanjiHeight && code != '`'
                && code != storedCode(0x8142));
        if (!fragment)
            continue;
        // 9999 stands for no two-byte neighbour on that side and fails the limit of 3 below. The
        // nearer neighbour takes the fragment; at equal gaps it stays alone.
        const int32_t before
            = p > 0 && isDoubleByte(positionCode(work, p - 1)) ? box.left - positionBox(work, p - 1).right : 9999;
        const int32_t after = onPath(work, p + 1) && isDoubleByte(positionCode(work, p + 1))
            ? positionBox(work, p + 1).left - box.right
            : 9999;
        if (before <= 3 && before < after) {
            // The joined cell lies at p - 1 and the next unseen one has moved to p, so stepping
            // back keeps it from being skipped.
            if (ReplacePathRange(work, p - 1, p, 0) >= 0)
                --p;
        } else if (after <= 3 && after < before)
            ReplacePathRange(work, p, p + 1, 0);
    }
}
