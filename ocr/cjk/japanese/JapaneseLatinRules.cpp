/*
 * Settles doubtful readings of a line from neighbouring codes and box sizes: marks and dashes,
 * look-alike letters and digits, katakana against kanji, and large against small kana. The passes
 * run in a fixed order over work.chosenPath, and each promotes its decision in the position's
 * candidate list, so later positions and passes read the corrected code. Dots must therefore be
 * settled before they are joined, and dashes and kanji look-alikes before kana sizes are judged.
 * Codes travel in stored form and go through naturalCode before they are compared with Shift-JIS
 * numbers; a neighbour code of 0 means the path ends there.
 */
#include "ocr/cjk/japanese/JapaneseLatinRules.h"

#include "ocr/cjk/japanese/JapaneseKanaTables.h"
#include "ocr/cjk/japanese/JapaneseLatinRuleTerms.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Held in stored form, so they compare directly with the codes of positions.
constexpr uint16_t kFullStop = '.';
constexpr uint16_t kIdeographicStop = storedCode(0x8142); // 。
constexpr uint16_t kMiddleDot = storedCode(0x8145); // ・
constexpr uint16_t kEllipsis = storedCode(0x8163); // …
constexpr uint16_t kProlonged = storedCode(0x815B); // ー
constexpr uint16_t kKanjiOne = storedCode(0x88EA); // 一
constexpr uint16_t kDai = storedCode(0x91E6); // 第
constexpr uint16_t kKatakanaNi = storedCode(0x836A); // ニ
constexpr uint16_t kKanjiTwo = storedCode(0x93F1); // 二

bool isCapital(uint16_t code)
{
    return code >= 'A' && code <= 'Z';
}

// Judged by the lead byte alone, so the full-width digits and letters under 0x82 pass as well.
bool isKanaCode(uint16_t code)
{
    const uint16_t lead = leadByteOf(code);
    return lead == 0x82 || lead == 0x83;
}

// Both bounds are inclusive lead bytes in Shift-JIS order.
bool leadIn(uint16_t code, uint16_t low, uint16_t high)
{
    const uint16_t lead = leadByteOf(code);
    return lead >= low && lead <= high;
}

// The decision goes into the candidate list itself, which is how the next position and the next
// pass come to see it.
void promote(JapaneseLineWork& work, int32_t p, uint16_t code)
{
    PromoteCandidateCode(positionSegment(work, p).candidates, code, 0);
}

// The punctuation rule for a dot, dash, apostrophe, low line or tilde cell.
uint16_t markDecision(const JapaneseLineWork& work, int32_t i, const LatinRuleCell& cell)
{
    // In a crosswise line only the full stop is decided, as ・; the height tests below need an
    // upright or upside-down line.
    if (cell.crosswise)
        return cell.code == kFullStop ? kMiddleDot : 0;
    const PageBox box = cell.box;
    const int32_t h0 = cell.h0;
    // How far a neighbour's height is from the reference height, or 999 when there is none or it
    // stands 1.5 reference heights or more away. The smaller value marks the better neighbour to
    // measure against.
    auto offset = [&](int32_t q, bool previous) {
        if (!onPath(work, q))
            return 999;
        const PageBox other = positionBox(work, q);
        const int32_t gap = previous ? box.left - other.right : other.left - box.right;
        return 2 * gap < 3 * h0 ? std::abs(boxHeight(other) - h0) : 999;
    };
    const int32_t f = offset(i - 1, true);
    const int32_t g = offset(i + 1, false);
    // The previous character is preferred; the next one must be closer to the reference height by
    // more than 5. At height 40, neighbours 30 and 38 high give 10 and 2, so the next is taken.
    const int32_t reference = cell.previous == 0 || g + 5 < f ? i + 1 : i - 1;
    const bool usable = (reference == i + 1 ? g : f) != 999;
    const bool stopBeside = cell.previous == kFullStop || cell.next == kFullStop;
    const bool upright = cell.key == 0;
    if (usable) {
        const PageBox r = positionBox(work, reference);
        const int32_t k = boxHeight(r);
        // A neighbour under half the reference height may be a mark itself and says nothing about
        // the line's top and bottom.
        if (2 * k >= h0) {
            if (box.top < r.bottom + k / 3 && cell.flat)
                return '_';
            // The mark reaches into the neighbour's top quarter. Long cells become a tilde first,
            // then small ones are split by shape and height; lower marks go on to the tests
            // further down.
            if (box.top > r.top - k / 4) {
                if (19 * cell.across < 10 * cell.along)
                    return '~';
                if (cell.across <= 20 || 2 * h0 >= 3 * cell.across) {
                    if (cell.along + 2 < cell.across)
                        return '\'';
                    if (r.top - box.top <= 5)
                        return '"';
                    if (stopBeside)
                        return kFullStop;
                    const int32_t middle = (r.top + r.bottom) / 2;
                    // The mark's lower edge is compared with the neighbour's middle and bottom.
                    // Beside a neighbour from 100 down to 60, a lower edge at 78 is 2 from the
                    // middle and 18 from the bottom, which gives ・ when upright. Comparing with
                    // upright turns the answer round for an upside-down line.
                    const bool nearMiddle = std::abs(box.bottom - middle) < std::abs(box.bottom - r.bottom);
                    return nearMiddle == upright ? kMiddleDot : kFullStop;
                }
                return 0; // a larger cell: its double-byte later candidate, taken by the caller
            }
        }
    }
    if (cell.along > cell.across + 2)
        return '-';
    // An apostrophe not caught above is tested against the next character alone: it stays one near
    // that character's top, else it becomes ・ or a full stop.
    if (cell.code == '\'' && onPath(work, i + 1)) {
        const PageBox next = positionBox(work, i + 1);
        const bool nearTop = std::abs(box.top - next.top) <= std::abs(box.top - boxMiddle(next));
        if (nearTop == upright)
            return '\'';
        const bool nearMiddle = std::abs(box.bottom - boxMiddle(next)) < std::abs(box.bottom - next.bottom);
        return !stopBeside && nearMiddle ? kMiddleDot : kFullStop;
    }
    // After a double-byte character, and with no single-byte one following, a mark within the
    // lowest third of the previous box is the Japanese stop. The size test skips this when the
    // previous character is at most half the character size.
    if (upright && isDoubleByte(cell.previous) && !isSingleByte(cell.next)) {
        const PageBox prev = positionBox(work, i - 1);
        const int32_t ph = boxHeight(prev);
        if (box.top < prev.bottom + ph / 3 && work.charSize < 2.0f * static_cast<float>(ph))
            return kIdeographicStop;
    }
    if (usable && !stopBeside) {
        const PageBox r = positionBox(work, reference);
        const bool nearMiddle = std::abs(box.bottom - boxMiddle(r)) < std::abs(box.bottom - r.bottom);
        if (nearMiddle == upright)
            return kMiddleDot;
    }
    return kFullStop;
}

// A larger mark cell reads as its first later double-byte candidate other than ー and 一, whose
// distance becomes the first.
void takeDoubleByteCandidate(CandidateList& list)
{
    // The first entry is the mark reading being replaced, so the search starts at the second.
    for (int32_t k = 1; k < std::min<int32_t>(list.count, 10); ++k) {
        const uint16_t code = list.codes[k];
        if (isDoubleByte(code) && code != kProlonged && code != kKanjiOne) {
            // Read before the promotion, which may move the entries of the list.
            const uint16_t distance = list.dist[k];
            PromoteCandidateCode(list, code, 0);
            list.dist[0] = distance;
            return;
        }
    }
}

// Decides between 0, O, o and 。. After a double-byte character at reference height 40, a cell 18
// high is 。, one 30 high and 18 wide is 0, one 30 by 28 is o and one 36 high is O. A result of 0
// leaves the reading alone, as with a small cell beside a digit or single-byte text on one side
// only.
uint16_t zeroDecision(const LatinRuleCell& cell)
{
    if (IsAsciiDigit(cell.previous) || IsAsciiDigit(cell.next))
        return 2 * cell.across > cell.h0 ? '0' : 0;
    if (isDoubleByte(cell.previous) && !isSingleByte(cell.next)) {
        if (cell.h0 == 0)
            return 15 * cell.along < 10 * cell.across ? '0' : 'O';
        if (2 * cell.across < cell.h0)
            return kIdeographicStop;
        if (15 * cell.along < 10 * cell.across)
            return '0';
        return 12 * cell.across < 10 * cell.h0 ? 'o' : 'O';
    }
    if (!isDoubleByte(cell.previous) && !isDoubleByte(cell.next))
        return cell.tall ? 'O' : 'o';
    return 0;
}

// Among single-byte neighbours a tall cell without a letter beside it is 5, and one without a
// digit beside it is S or s by height. In mixed surroundings an S only has its case settled, and a
// 5 stays.
uint16_t fiveDecision(const LatinRuleCell& cell)
{
    const bool letterBeside = IsAsciiLetter(cell.previous) || IsAsciiLetter(cell.next);
    const bool digitBeside = IsAsciiDigit(cell.previous) || IsAsciiDigit(cell.next);
    if (!isDoubleByte(cell.previous) && !isDoubleByte(cell.next)) {
        if (!letterBeside && cell.tall)
            return '5';
        if (!digitBeside)
            return cell.tall ? 'S' : 's';
    }
    if (cell.code == 'S' || cell.code == 's')
        return cell.tall ? 'S' : 's';
    return 0;
}

// For ー and 一. A flat cell low against a neighbour more than half the reference height is a low
// line; otherwise only a cell without double-byte neighbours changes, and between Japanese
// characters the reading stays.
uint16_t dashDecision(const JapaneseLineWork& work, int32_t i, const LatinRuleCell& cell)
{
    if (cell.flat && !cell.crosswise) {
        int32_t reference = -1;
        if (onPath(work, i - 1) && 2 * boxHeight(positionBox(work, i - 1)) > cell.h0)
            reference = i - 1;
        else if (onPath(work, i + 1) && 2 * boxHeight(positionBox(work, i + 1)) > cell.h0)
            reference = i + 1;
        if (reference >= 0) {
            const PageBox r = positionBox(work, reference);
            if (cell.box.top < r.bottom + boxHeight(r) / 4)
                return '_';
        }
    }
    if (!isDoubleByte(cell.previous) && !isDoubleByte(cell.next))
        return cell.flat ? '-' : kFullStop;
    return 0;
}

// Returns the code to promote, or 0 to keep the reading. The one change it makes itself is for a
// larger mark cell, whose candidate list is reordered here.
uint16_t punctuationDecision(JapaneseLineWork& work, int32_t i, const LatinRuleCell& cell)
{
    const uint16_t g = cell.code;
    switch (g) {
    case '\'':
    case '-':
    case '.':
    case '_':
    case '~': {
        const uint16_t code = markDecision(work, i, cell);
        if (code == 0 && !cell.crosswise)
            takeDoubleByteCandidate(positionSegment(work, i).candidates);
        return code;
    }
    case '0':
    case 'O':
    case 'o':
        return zeroDecision(cell);
    case '5':
    case 'S':
    case 's':
        return fiveDecision(cell);
    case '9':
    case 'g': {
        const bool letterBeside = IsAsciiLetter(cell.previous) || IsAsciiLetter(cell.next);
        const bool digitBeside = IsAsciiDigit(cell.previous) || IsAsciiDigit(cell.next);
        // Only letters beside it give g, only digits or neither give 9, and both together leave
        // the reading as it is.
        if (letterBeside && !digitBeside)
            return 'g';
        return letterBeside ? 0 : '9';
    }
    case 'P':
    case 'p':
        // A capital starts near the top of the line: with a cell 40 high, up to 10 below the
        // line's top is still P.
        return work.line->box.top - cell.box.top <= cell.across / 4 ? 'P' : 'p';
    case '|': {
        if (IsAsciiDigit(cell.previous) || IsAsciiDigit(cell.next))
            return '1';
        const CandidateList& list = positionSegment(work, i).candidates;
        for (int32_t k = 1; k < std::min<int32_t>(list.count, 10); ++k)
            if (list.codes[k] == '1' || list.codes[k] == 'I' || list.codes[k] == 'l')
                return list.codes[k];
        return 0;
    }
    default:
        break;
    }
    if (g == kProlonged || g == kKanjiOne)
        return dashDecision(work, i, cell);
    const uint16_t lower = g | 0x20;
    // These letters have the same shape in both cases, so height decides: at reference height 40 a
    // cell of 34 is a capital (408 > 400), one of 33 is not.
    if (lower == 'c' || lower == 'v' || lower == 'w' || lower == 'x' || lower == 'z')
        return cell.tall ? static_cast<uint16_t>(lower - 0x20) : lower;
    return 0;
}

// The position's code in the two walks: c o p s (and u v w x z in the second) to capitals.
bool capitalisable(uint16_t code, bool second)
{
    constexpr char first[] = "cops";
    constexpr char later[] = "copsuvwxz";
    const char* set = second ? later : first;
    // strchr also finds the terminating zero, so code 0 must be ruled out; the range test keeps
    // the cast from cutting a double-byte code down to a letter.
    return code < 0x80 && code != 0 && std::strchr(set, static_cast<char>(code)) != nullptr;
}

bool isKanjiOfLookalikeTable(uint16_t code)
{
    return KanjiLookalikeOf(code, 1) != 0;
}

bool isKatakanaOfLookalikeTable(uint16_t code)
{
    return KanjiLookalikeOf(code, 0) != 0;
}

} // namespace

// Each pass relies on the codes left by the one before, so the order of the calls is part of the
// rules.
void ApplyJapaneseLatinRules(JapaneseLineWork& work)
{
    if (work.chosenPath.empty())
        return;
    ApplyJapaneseLetterRules(work);
    ApplyPunctuationAndCaseRules(work);
    JoinDotsIntoEllipsis(work);
    ApplyDashAndCaseRules(work);
    ApplySmallKanaRules(work);
}

void ApplyPunctuationAndCaseRules(JapaneseLineWork& work)
{
    for (int32_t i = 0; i < positionCount(work); ++i) {
        // The previous code is already settled by this pass, while the next one is still the
        // earlier reading.
        const LatinRuleCell cell = latinRuleCell(work, i, positionCode(work, i + 1));
        const uint16_t code = punctuationDecision(work, i, cell);
        if (code != 0)
            promote(work, i, code);
    }
}

void JoinDotsIntoEllipsis(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    // In crosswise lines the punctuation pass has already turned full stops into ・.
    if (key == 1 || key == 3)
        return;
    for (int32_t i = 0; i + 2 < positionCount(work); ++i)
        if (positionCode(work, i) == kFullStop && positionCode(work, i + 1) == kFullStop
            && positionCode(work, i + 2) == kFullStop)
            ReplacePathRange(work, i, i + 2, kEllipsis);
}

// Two walks over the line. The first settles dashes, 第 numbers and kanji that should be katakana,
// and finds the tallest capital; the second needs that height for the whole line to judge the
// other letters.
void ApplyDashAndCaseRules(JapaneseLineWork& work)
{
    // Can be read once, since both walks only promote codes and never change the path's length.
    const int32_t count = positionCount(work);
    int32_t tallestCapital = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t g = positionCode(work, i);
        const uint16_t p = positionCode(work, i - 1);
        const uint16_t n = positionCode(work, i + 1);
        const bool kanjiLeadP = leadByteOf(p) >= 0x88;
        const bool kanjiLeadN = leadByteOf(n) >= 0x88;
        uint16_t code = 0;
        // A missing neighbour is 0 and so counts as ASCII here: a dash alone on its line becomes a
        // hyphen.
        if ((g == '-' || g == '~' || g == kKanjiOne || g == kProlonged) && p < 0x80 && n < 0x80)
            code = '-';
        else if (g == '-' || g == '~')
            code = (p == 0 || kanjiLeadP) && kanjiLeadN ? kKanjiOne : kProlonged;
        else if (capitalisable(g, false) && (isCapital(p) || isCapital(n)))
            code = UpperCaseLookalike(g);
        else if ((g == 'i' || g == 'l' || g == '|') && p == kDai)
            code = '1';
        else if (g == kKatakanaNi && (p == kDai || n == storedCode(0x9594) || n == storedCode(0x8EBA)))
            code = kKanjiTwo;
        else if (isKanjiOfLookalikeTable(g)) {
            // 社 before and 株 after count as kana surroundings, since a company name in katakana
            // often stands next to them.
            const bool kanaSideP = p == storedCode(0x8ED0) || leadIn(p, 0x81, 0x83);
            const bool kanaSideN = n == storedCode(0x8A94) || leadIn(n, 0x81, 0x83);
            const bool afterKatakana = leadByteOf(p) == 0x83 || p < 0x80;
            // A following look-alike kanji counts as katakana, because it has not been decided
            // yet. In ア力口イ, 力 becomes カ on the strength of 口, and 口 then becomes ロ after カ.
            const bool beforeKatakana
                = n < 0x80 || n == kKanjiOne || isKanjiOfLookalikeTable(n) || leadByteOf(n) == 0x83;
            if ((kanaSideP && kanaSideN) || (afterKatakana && beforeKatakana))
                code = KanjiLookalikeOf(g, 1);
        }
        if (code != 0)
            promote(work, i, code);
        // Read again after the promotion, so letters just made capital count towards the height.
        if (isCapital(positionCode(work, i)))
            tallestCapital = std::max(tallestCapital, boxHeight(positionBox(work, i)));
    }
    const int32_t a = tallestCapital > 0 ? tallestCapital : 4 * latinReferenceHeight(work) / 5;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t g = positionCode(work, i);
        const uint16_t p = positionCode(work, i - 1);
        const uint16_t n = positionCode(work, i + 1);
        const bool capitalBeside = isCapital(p) || isCapital(n);
        uint16_t code = 0;
        // With a tallest capital of 40 a height of 37 is enough (370 > 360) and 36 is not. A
        // capital beside it also suffices, and since the previous letter may have just changed,
        // capitals can spread to the right.
        if (capitalisable(g, true) && (9 * a < 10 * boxHeight(positionBox(work, i)) || capitalBeside))
            code = UpperCaseLookalike(g);
        else if ((g == 'l' || g == '|') && capitalBeside)
            code = 'I';
        else if (isKatakanaOfLookalikeTable(g) && leadByteOf(p) >= 0x88 && leadByteOf(n) >= 0x88)
            code = KanjiLookalikeOf(g, 0);
        if (code != 0)
            promote(work, i, code);
    }
}

// Compares each large kana's size across the line with its neighbours', in percent, and promotes
// the small form when one of several tests holds. Kana already read as small have kind 0 and stay,
// except ゥ and ヮ, which are tested for growing back.
void ApplySmallKanaRules(JapaneseLineWork& work)
{
    const int32_t key = ruleKeyOf(work);
    const bool crosswise = key != 0 && key != 2;
    auto across = [&](int32_t p) {
        const PageBox box = positionBox(work, p);
        return crosswise ? boxWidth(box) : boxHeight(box);
    };
    auto sizeOf = [](uint16_t code) {
        const int32_t index = KanaIndex(code);
        return index < 0 ? 0 : static_cast<int32_t>(kKanaSizeAdjustments[static_cast<size_t>(index)]);
    };
    bool justMadeSmall = false;
    for (int32_t i = 0; i < positionCount(work); ++i) {
        const uint16_t d = positionCode(work, i);
        uint16_t partner = 0;
        const int kind = SmallKanaOf(d, partner);
        if (kind == 0) {
            justMadeSmall = false;
            continue;
        }
        const bool hasPrevious = onPath(work, i - 1);
        const uint16_t p = positionCode(work, i - 1);
        // Past the upright and quarter-turned lines the previous character stands for both.
        const bool ownNext = key == 0 || key == 1;
        const int32_t nextIndex = ownNext ? i + 1 : i - 1;
        const bool hasNext = onPath(work, nextIndex);
        const uint16_t n = positionCode(work, nextIndex);
        const int32_t f = across(i);
        const int32_t e = hasPrevious ? across(i - 1) : 0;
        const int32_t g = hasNext ? across(nextIndex) : 0;
        const uint16_t natural = naturalCode(d);
        const uint16_t pn = naturalCode(p);
        // Percentage limits: l for the general tests, m for the katakana of kinds 3 and 5. Both
        // depend on the character and sometimes on the one before: イ after テ gets 85 and 95, so
        // beside a テ 40 high it is small up to 38.
        int32_t l = 81;
        int32_t m = 83;
        if (natural == 0x8341) {
            l = 73;
            m = 75;
        } else if (natural == 0x8343) {
            const bool afterU = pn == 0x8345 || pn == 0x8394;
            const bool afterTe = pn == 0x8365 || pn == 0x8366;
            l = afterU || afterTe ? 85 : 81;
            m = afterU ? 90 : (afterTe ? 95 : 83);
        } else if (natural == 0x8347 || natural == 0x8386) {
            const bool after = pn == 0x8345 || pn == 0x8356 || pn == 0x8357;
            l = after ? 70 : 65;
            m = after ? 75 : 70;
        } else if (natural == 0x82A2 || natural == 0x82C2) {
            l = 70;
            m = 75;
        }
        // A neighbour that is drawn small by nature raises the limit. Beside one 40 high the limit
        // of 81 allows 32; an adjustment of 5 makes it 86 and allows 34. The cap of 99 keeps an
        // equally large kana from passing.
        const int32_t ap = sizeOf(p);
        const int32_t an = sizeOf(n);
        const bool isA = natural == 0x8341;
        const bool nextCellTest = leadIn(n, 0x81, 0x83) && 100 * f < g * std::min(l + an, 99);
        bool small = false;
        // Right after a kana made small the neighbour is itself small, so up to 5 percent larger
        // still passes: beside 30, a size of 31 does. ア is left out of this.
        if (hasPrevious && isKanaCode(p))
            small
                = e * std::min(l + ap, 99) >= 100 * f || nextCellTest || (justMadeSmall && !isA && 105 * e >= 100 * f);
        if (!small && (kind == 3 || kind == 5) && leadByteOf(p) == 0x83)
            small = e * std::min(ap + m, 99) >= 100 * f || (justMadeSmall && !isA && 105 * e >= 100 * f);
        if (!small)
            small = (IsSmallKanaContext(p, kind) && f < e) || (!hasPrevious && nextCellTest);
        // つ after a kanji is measured against the following kana, more loosely before て: beside a
        // て of 40 the general limit of 73 percent allows 29, the one of 80 allows 31. At the end
        // of the line it must be under 60 percent of the kanji.
        if (!small && natural == 0x82C2 && leadByteOf(p) >= 0x84) {
            if (hasNext)
                small = leadIn(n, 0x81, 0x83) && (nextCellTest || (naturalCode(n) == 0x82C4 && 100 * f < 80 * g));
            else
                small = 100 * f < 60 * e;
        }
        // A last chance by position: in an upright line, a kana whose top and bottom both lie
        // lower than those of the kana on either side.
        if (!small && key == 0 && isKanaCode(p) && hasNext && isKanaCode(n)) {
            const PageBox box = positionBox(work, i);
            const PageBox prev = positionBox(work, i - 1);
            const PageBox next = positionBox(work, i + 1);
            small = box.top < prev.top - 2 && box.top < next.top - 2 && box.bottom < prev.bottom
                && box.bottom < next.bottom;
        }
        // The small ゥ and ヮ keep their reading when small and take the large form otherwise.
        if (kind == 7 ? !small : small)
            promote(work, i, partner);
        // Set only for a kana this pass has just turned small; a kept ゥ or ヮ does not loosen the
        // test for its successor.
        justMadeSmall = small && kind != 7;
    }
}

int IsSingleByteSymbol(uint16_t code)
{
    return isSingleByte(code) && IsAsciiDigit(code) == 0 && IsAsciiLetter(code) == 0 ? 1 : 0;
}

// Looks up the first code of each pair, so a small kana gives 0, apart from ゥ and ヮ, which lead to
// their large forms. partner is left untouched when nothing is found.
int SmallKanaOf(uint16_t code, uint16_t& partner)
{
    const uint16_t natural = naturalCode(code);
    for (const SmallKanaPair& pair : kSmallKanaNatural)
        if (pair.large == natural) {
            partner = storedCode(pair.small);
            return pair.kind;
        }
    return 0;
}

// The other kinds have no list of preceding kana and are decided by size and position alone.
bool IsSmallKanaContext(uint16_t previous, int kind)
{
    switch (kind) {
    case 1:
        return listHolds(kSmallKind1After, previous);
    case 3:
        return listHolds(kSmallKind3After, previous);
    case 4:
        return listHolds(kSmallKind4After, previous);
    default:
        return false;
    }
}

// Gives ぁ 0, ァ 94 and ヶ 180, or -1 outside that range; callers must test for -1 before indexing
// the size table.
int32_t KanaIndex(uint16_t code)
{
    const uint16_t natural = naturalCode(code);
    if (!isDoubleByte(code) || natural < 0x829F || natural > 0x8396)
        return -1;
    const int32_t index = kanaIndexOfNatural(natural);
    return index >= 0 && index < kKanaIndexCount ? index : -1;
}

// Only letters whose two cases share a shape are changed; other codes come back as they are, so
// the result is usable without a test.
uint16_t UpperCaseLookalike(uint16_t code)
{
    constexpr char lower[] = "ckopsuvwxz";
    return code < 0x80 && code != 0 && std::strchr(lower, static_cast<char>(code)) != nullptr
        ? static_cast<uint16_t>(code - 0x20)
        : code;
}

uint16_t LowerCaseLookalike(uint16_t code)
{
    constexpr char upper[] = "CKOPSUVWXZ";
    return code < 0x80 && code != 0 && std::strchr(upper, static_cast<char>(code)) != nullptr
        ? static_cast<uint16_t>(code + 0x20)
        : code;
}

int JapaneseCodeKind(uint16_t code)
{
    if (code == 0)
        return 0;
    if (isSingleByte(code))
        return 8;
    const uint16_t natural = naturalCode(code);
    if (natural == 0x8158 || natural == 0x815B || natural == 0x81A7) // 々 ー 〒
        return 2;
    // へ, べ and ぺ look the same in both scripts and get their own kind, so they must be caught
    // before the hiragana range that contains them.
    if (natural >= 0x82D6 && natural <= 0x82D8) // へ べ ぺ
        return 3;
    if (natural >= 0x82A0 && natural <= 0x82F1)
        return 1;
    if (natural >= 0x82F2 && natural <= 0x8394)
        return 2;
    return 4;
}

// Direction 0 goes from katakana to kanji, any other value the opposite way. The 0 for a code not
// in the table lets callers use it as a membership test too.
uint16_t KanjiLookalikeOf(uint16_t code, int direction)
{
    const uint16_t natural = naturalCode(code);
    for (const KanjiLookalikePair& pair : kKanjiLookalikeNatural) {
        if (direction == 0 && pair.katakana == natural)
            return storedCode(pair.kanji);
        if (direction != 0 && pair.kanji == natural)
            return storedCode(pair.katakana);
    }
    return 0;
}
