/*
 * Joins neighbouring cells that were split out of one letter, in two passes over what
 * WalkUnknownWords hands out. Both read a pair as a single cell first and call CommitJoin only
 * once that reading is accepted. The dictionary pass accepts a join when the word around it, with
 * the joined letter put in, passes CheckEnglishWord. The stroke pass uses no dictionary: the
 * shapes of the pair predict "n", "m" or "h", and the joined reading must be that letter. The
 * remaining functions gather a word's text, test for a pair of quote marks and build a merged
 * bitmap.
 */
#include "ocr/alpha/frame2/CellMerging.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/LineWords.h"
#include "ocr/alpha/frame2/MergeSteps.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kMergeWordLetters = 25;
constexpr std::u32string_view kStrokes = U"il1I";
constexpr std::u32string_view kTallStrokes = U"l1I";
constexpr int16_t kXHeight = 0x02;
constexpr int16_t kTall = 0x04;

Step tryDictionaryPair(SecondFrameLinePass& pass, MergeWalk& walk, LineNode* a, LineNode* b, int32_t Wc, int32_t Hc)
{
    constexpr uint32_t kMergeLimit = 2600;
    constexpr uint16_t kMergedDistanceCap = 2300;
    const size_t n = walk.word.text.size();
    // The joined box must be narrower than Hc: from column 10 to column 29 it is 20 wide, so Hc =
    // 20 refuses it and Hc = 21 lets it through.
    if (n < 3 || n > kLongestCheckedWord || std::abs(b->box.right - a->box.left) + 1 >= Hc)
        return Step::NextCell;
    const LineNode* textLine = FirstTextLine(pass.area);
    const CellGap gap = MeasureCellGap(a, b, textLine->box.top + 1);
    CellReading joined;
    bool failed = false;
    // A false answer has two meanings, told apart by failed: an error ends with Step::Failed,
    // while a pair that merely gives no joined reading is passed over.
    if (!ReadJoinedCells(pass, a, b, a->previous, b->next, Wc, Hc, joined, failed))
        return failed ? Step::Failed : Step::NextCell;
    const std::u16string text(walk.word.text.begin(), walk.word.text.end());
    if (CountWordDigits(text) <= 1
        && AcceptMergeByDictionary(pass, a, b, false, gap.sameRow, kMergeLimit, joined.block) == 1) {
        CommitJoin(pass, walk, a, {b}, joined);
        // The dictionary vouches for the letter, so a weak match such as 2500 is lowered to 2300;
        // a closer one keeps its distance.
        a->result.distances[0] = std::min(a->result.distances[0], kMergedDistanceCap);
    }
    return Step::NextCell;
}

struct StrokeCell {
    const SecondFrameLinePass& pass;
    const LineNode* n;

    bool reads(std::u32string_view set) const { return pass.isOneOf(pass.firstClass(n), set); }
    // The second candidate reads closer than the first and is one of the set.
    bool secondCloser(std::u32string_view set) const
    {
        // The first candidate need not be the nearest, as a look-alike rule can promote one from
        // further down the list. The count test keeps entry 1 from being read when there is only
        // one candidate.
        return n->result.count > 1 && n->result.distances[1] < n->result.distances[0]
            && pass.isOneOf(n->result.candidates[1], set);
    }
    // Its second candidate is a closer "2", and the cell is narrow enough for a stroke.
    bool narrowTwo(const LineNode* sized) const
    {
        // Width must stay under three quarters of the height: 14 by 20 passes, 15 by 20 does not.
        return secondCloser(U"2") && 100 * sized->box.width() < 75 * sized->box.height();
    }
    bool has(int16_t bit) const { return (n->positionFlags & bit) != 0; }
};

// The joined reading each stroke pattern needs: "n", "m" or "h"; none when no pattern applies.
char strokePattern(const SecondFrameLinePass& pass, const LineNode* a, const LineNode* b)
{
    const StrokeCell A {pass, a};
    const StrokeCell B {pass, b};
    const int32_t g0 = b->box.left - a->box.right - 1;
    // The blank columns between the cells may be at most a fifth of the first cell's height: a
    // height of 20 allows a gap of 4 but not 5. Touching or overlapping boxes give zero or less
    // and pass.
    if (a->box.height() < 5 * g0)
        return 0;
    const bool xHeights = A.has(kXHeight) && B.has(kXHeight);
    if (A.reads(kStrokes) && xHeights && (B.reads(kStrokes) || B.secondCloser(kStrokes) || B.narrowTwo(a)))
        return 'n';
    if (A.reads(U"nu") && xHeights
        && (B.reads(kTallStrokes) || (B.secondCloser(kTallStrokes) && 100 * b->box.width() < 85 * b->box.height()))) {
        const LineNode* c = b->next;
        const bool strokeFollows = c != nullptr && c->spaceFlag == 0
            && (StrokeCell {pass, c}.secondCloser(kStrokes) || StrokeCell {pass, c}.narrowTwo(c));
        // A "u" before a tall stroke is not taken for an "m" when another stroke-like cell
        // follows; an "n" in that place still is.
        if (!(A.reads(U"u") && B.reads(kTallStrokes) && strokeFollows))
            return 'm';
    }
    if (A.reads(kTallStrokes) && A.has(kTall) && B.has(kXHeight)
        && (B.reads(kTallStrokes) || B.secondCloser(kTallStrokes) || B.narrowTwo(a)))
        return 'h';
    return 0;
}

Step tryStrokePair(SecondFrameLinePass& pass, MergeWalk& walk, LineNode* a, LineNode* b, int32_t Wc, int32_t Hc)
{
    const char wanted = strokePattern(pass, a, b);
    if (wanted == 0)
        return Step::NextCell;
    CellReading joined;
    bool failed = false;
    if (!ReadJoinedCells(pass, a, b, a->previous, b->next, Wc, Hc, joined, failed))
        return failed ? Step::Failed : Step::NextCell;
    if (!pass.is(joined.cls(), static_cast<char32_t>(wanted)))
        return Step::NextCell;
    CommitJoin(pass, walk, a, {b}, joined);
    // SameCell, unlike the dictionary pass's NextCell, keeps the walk on the joined cell, so an
    // "n" made from two strokes can go on to become an "m" with a third.
    return Step::SameCell;
}

} // namespace

// Skips leading breaking cells, then collects lower-case letters up to the next breaking cell.
// With no word left, first is null and the text is empty.
MergeWord NextWordString(const SecondFrameLinePass& pass, LineNode* start)
{
    MergeWord word;
    LineNode* n = start;
    while (n != nullptr && breaksMergeWords(pass, n))
        n = n->next;
    word.first = n;
    for (; n != nullptr; n = n->next) {
        if (breaksMergeWords(pass, n)) {
            word.after = n->next;
            break;
        }
        // Past 25 letters the text stops growing but the loop runs on, because after must still be
        // found behind the whole word.
        if (word.text.size() >= kMergeWordLetters)
            continue;
        char c = mergeLower(mergeCharacterOf(pass, pass.firstClass(n)));
        if (c == '0')
            c = 'o';
        else if (c == '1' && (n->positionFlags & kTall) != 0)
            c = 'l';
        word.text.push_back(c);
    }
    return word;
}

// Leaves out the cell itself and reports where its letter would stand. Without skipNext the next
// cell's letter lands on that position, ready to be overwritten by the joined one: for "c", "l",
// "o" with the cell at "l", the word is "co" and the position 1.
std::string BuildMergedWord(const SecondFrameLinePass& pass, const LineNode* cell, bool skipNext, size_t& position)
{
    const LineNode* start = cell;
    while (start->previous != nullptr && !breaksMergeWords(pass, start->previous))
        start = start->previous;
    std::string word;
    position = 0;
    for (const LineNode* n = start; n != nullptr && !breaksMergeWords(pass, n) && word.size() < kMergeWordLetters;
         n = n->next) {
        if (n == cell) {
            position = word.size();
            continue;
        }
        if (skipNext && n == cell->next)
            continue;
        word.push_back(mergeLower(mergeCharacterOf(pass, pass.firstClass(n))));
    }
    return word;
}

// Answers 1 only when every test holds. The length is that of the word after the join, so three
// cells that become two letters are refused.
int AcceptMergeByDictionary(const SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, bool skipNext,
    int32_t sameRowGap, uint32_t limit, const CellCandidateBlock& joined)
{
    if (joined.count == 0 || a->result.count == 0 || b->result.count == 0)
        return 0;
    size_t position = 0;
    std::string word = BuildMergedWord(pass, a, skipNext, position);
    const char c = mergeLower(mergeCharacterOf(pass, joined.candidates[0]));
    // The joined letter replaces the one at the position; when the word ends there, nothing stands
    // in that place and it is appended.
    if (position < word.size())
        word[position] = c;
    else
        word.push_back(c);
    const uint32_t m = joined.distances[0];
    const uint32_t bound = word.size() <= 10 ? limit : limit + 300;
    // A join that only repeats the letter one part already had is refused if it matches clearly
    // worse: against a part at 1000, 1251 is too far and 1250 is not. With a same-row gap of 2 or
    // more, any greater distance is enough.
    const auto repeats = [&](const LineNode* part) {
        const uint32_t d = part->result.distances[0];
        return c == mergeLower(mergeCharacterOf(pass, part->result.candidates[0]))
            && (4 * m > 5 * d || (sameRowGap >= 2 && m > d));
    };
    const bool repeat = repeats(a) || repeats(b)
        || (sameRowGap >= 4 && (pass.kindOf(a) == kKindSymbol || pass.kindOf(b) == kKindSymbol));
    return word.size() >= 3 && m < bound && !repeat && CheckEnglishWord(pass, word) == 1 ? 1 : 0;
}

// Any candidate may supply the mark, not just the first, so the height limit does the narrowing:
// with Hc = 30 both cells may be at most 22 high.
int IsQuoteMarkPair(const SecondFrameLinePass& pass, const LineNode* a, const LineNode* b, int32_t Hc)
{
    const auto markLike = [&](const LineNode* n) {
        for (int k = 0; k < n->result.count; ++k) {
            if (pass.isOneOf(n->result.candidates[k], U"'.`,I"))
                return true;
        }
        return false;
    };
    return markLike(a) && markLike(b) && a->box.height() <= 3 * Hc / 4 && b->box.height() <= 3 * Hc / 4 ? 1 : 0;
}

uint8_t* MergeCellWithNext(LineBox& box, const LineNode* node)
{
    return node->next != nullptr ? BuildMergedCellBitmap(box, node, node->next) : nullptr;
}

// Runs tryDictionaryPair on each pair the walk offers and returns the walk's own result.
int MergeForDictionaryPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc)
{
    return WalkUnknownWords(
        pass, [&](MergeWalk& walk, LineNode* a, LineNode* b) { return tryDictionaryPair(pass, walk, a, b, Wc, Hc); });
}

int MergeStrokePairsPass(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc)
{
    return WalkUnknownWords(
        pass, [&](MergeWalk& walk, LineNode* a, LineNode* b) { return tryStrokePair(pass, walk, a, b, Wc, Hc); });
}
