/*
 * Corrects a cell's candidate list by the geometry of its ink, where look-alike characters differ
 * in proportions, strokes or blank columns. ApplyChineseShapeRules may promote one other code to
 * the front, chosen from the first candidate and the cell's size. ApplyGapRule leaves the codes
 * alone and shifts the distances by the widest inner gap. Both compare stored codes through codeOf
 * and isCode, which pick the traditional or simplified column of a pair, while the gap lists hold
 * natural codes, lead byte first.
 */
#include "ocr/cjk/chinese/ChineseClassification.h"
#include "ocr/cjk/common/CellShapes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// A code of each set, lead byte first; 0 where the set has none.
struct SetCode {
    uint16_t traditional;
    uint16_t simplified;
};

uint16_t codeOf(const ChineseClassification& work, SetCode code)
{
    const uint16_t natural = work.traditional() ? code.traditional : code.simplified;
    return natural == 0 ? uint16_t {0} : storedCode(natural);
}

// The test for 0 keeps an empty first candidate from matching a character that the set lacks.
bool isCode(const ChineseClassification& work, uint16_t stored, SetCode code)
{
    const uint16_t own = codeOf(work, code);
    return own != 0 && stored == own;
}

constexpr SetCode kOne {0xA440, 0xD2BB}; // 一
constexpr SetCode kSeven {0xA443, 0xC6DF}; // 七
constexpr SetCode kHeaven {0xA4D1, 0xCCEC}; // 天
constexpr SetCode kYoung {0xA4D4, 0xD8B2}; // 夭
constexpr SetCode kSun {0xA4E9, 0xC8D5}; // 日
constexpr SetCode kSay {0xA4EA, 0xD4BB}; // 曰
constexpr SetCode kHeart {0xA4DF, 0xD0C4}; // 心
constexpr SetCode kNorth {0xA55F, 0xB1B1}; // 北

// Look-alikes that always give way, (code of the set, code promoted).
struct Replacement {
    SetCode from;
    SetCode to;
};

constexpr std::array<Replacement, 7> kAlwaysReplaced {
    Replacement {.from = {0xA2B9, 0xA2F1}, .to = {'I', 'I'}}, // Roman numeral one
    Replacement {.from = {0xA2BD, 0xA2F5}, .to = {'V', 'V'}}, Replacement {.from = {0xA2C2, 0xA2FA}, .to = {'X', 'X'}},
    Replacement {.from = {0xC6B5, 0}, .to = {'i', 'i'}}, Replacement {.from = {0xC6B9, 0}, .to = {'v', 'v'}},
    Replacement {.from = {0xC6BE, 0}, .to = {'x', 'x'}},
    Replacement {.from = {0xA1D1, 0}, .to = {'x', 'x'}}, // the multiplication sign
};

// Double brackets that read as single ones when a line across them meets one stroke: (code, single
// bracket, whether the line is a row at half the height or a column at half the width).
struct BracketRule {
    SetCode from;
    SetCode to;
    bool row;
};

constexpr std::array<BracketRule, 6> kBrackets {
    BracketRule {.from = {0xA179, 0}, .to = {0xA175, 0}, .row = true},
    BracketRule {.from = {0xA17A, 0}, .to = {0xA176, 0}, .row = true},
    BracketRule {.from = {0xA17B, 0}, .to = {0xA177, 0}, .row = false},
    BracketRule {.from = {0xA17C, 0}, .to = {0xA178, 0}, .row = false},
    BracketRule {.from = {0, 0xA1BA}, .to = {0, 0xA1B8}, .row = true},
    BracketRule {.from = {0, 0xA1BB}, .to = {0, 0xA1B9}, .row = true},
};

// The code the first candidate gives way to, if any.
std::optional<uint16_t> shapeReplacement(const ChineseClassification& work, const CandidateList& list)
{
    // The list must not be empty here. Just one rule is applied and its result is not tested
    // again: a '-' that becomes '.' does not go on to become ','.
    const uint16_t first = list.codes[0];
    const int w = work.cell.width;
    const int h = work.cell.height;
    switch (first) {
    case '-':
        if (work.ideographs && w > 20)
            return codeOf(work, kOne);
        // A dash 6 wide and 4 high becomes a full stop, as 4 + 2 reaches 6; one 8 wide and 4 high
        // stays a dash.
        return h + 2 >= w ? std::optional<uint16_t>('.') : std::nullopt;
    case '.':
        // Either test is enough: 4 by 6 passes the ratio (12 against 12), while 10 by 13 fails it
        // (26 against 30) but is three pixels taller than wide.
        return 2 * h >= 3 * w || h >= w + 3 ? std::optional<uint16_t>(',') : std::nullopt;
    case ':':
        return HasTallSecondComponent(work.cell) ? std::optional<uint16_t>(';') : std::nullopt;
    case 't':
        return work.ideographs && 10 * w >= 9 * h ? std::optional<uint16_t>(codeOf(work, kSeven)) : std::nullopt;
    default:
        break;
    }
    for (const Replacement& replacement : kAlwaysReplaced)
        if (isCode(work, first, replacement.from))
            return codeOf(work, replacement.to);
    if (isCode(work, first, kYoung))
        return codeOf(work, kHeaven);
    // The two limits leave a band where either reading stands. At height 20, 曰 gives way to 日
    // below width 16 and 日 gives way to 曰 above width 20; from 16 to 20 the classifier's choice is
    // kept.
    if (isCode(work, first, kSay))
        return 10 * w < 8 * h ? std::optional<uint16_t>(codeOf(work, kSun)) : std::nullopt;
    if (isCode(work, first, kSun))
        return h < w ? std::optional<uint16_t>(codeOf(work, kSay)) : std::nullopt;
    for (const BracketRule& bracket : kBrackets) {
        if (!isCode(work, first, bracket.from))
            continue;
        // The line runs across the strokes: a double bracket gives two runs, so a single run shows
        // that the cell holds the single form. Any other count keeps the reading.
        const int runs = bracket.row ? CountInkRuns(work.cell, true, h / 2) : CountInkRuns(work.cell, false, w / 2);
        return runs == 1 ? std::optional<uint16_t>(codeOf(work, bracket.to)) : std::nullopt;
    }
    // The remaining rules hold simplified codes and must not be reached with the traditional set.
    if (work.traditional())
        return std::nullopt;
    if (first == storedCode(0xA1C0)) // ±
        return list.count >= 2 && list.codes[1] != 0 ? std::optional<uint16_t>(list.codes[1]) : std::nullopt;
    if (first == '(' || first == ')') {
        // One stroke crosses this row in a plain parenthesis; two runs show a double bracket read
        // as a single one.
        if (CountInkRuns(work.cell, true, h / 3) != 2)
            return std::nullopt;
        return storedCode(first == '(' ? 0xA1B6 : 0xA1B7); // 《 》
    }
    return std::nullopt;
}

// Both ends of the range belong to it: 0xC6AB to 0xC6B3 adds nine codes. The wider counter lets
// the loop end even if last is 0xFFFF.
std::vector<uint16_t> codeRange(std::initializer_list<uint16_t> codes, uint16_t first, uint16_t last)
{
    std::vector<uint16_t> list(codes);
    for (uint32_t code = first; code <= last; ++code)
        list.push_back(static_cast<uint16_t>(code));
    return list;
}

// Characters whose parts stand apart, lead byte first: gap list 1 takes a gap below a quarter of
// the width, gap list 2 any gap.
const std::vector<uint16_t>& gapList1(bool traditional)
{
    // Both lists are built once, on the first call, and returned by reference. Look them up with a
    // natural code, not a stored one.
    static const std::vector<uint16_t> traditionalList
        = codeRange({0xA44B, 0xA4C2, 0xA4C6, 0xA4D5, 0xA4DF, 0xA4E3, 0xA550, 0xA55B, 0xA55F, 0xA566, 0xA56E, 0xA573,
                        0xA577, 0xA57E, 0xA5B7, 0xA5BE, 0xA5C6, 0xA5C7, 0xA5E4, 0xA5FC, 0xA645, 0xA646, 0xA647, 0xA64C,
                        0xA660, 0xA6B5, 0xA6C9, 0xA6FB, 0xA742, 0xA74D, 0xA74F, 0xA751, 0xA759, 0xA75A, 0xA761, 0xA76F,
                        0xA847, 0xA851, 0xA8BA, 0xA8D9, 0xA8EA, 0xA944, 0xA945, 0xA9AC, 0xA9D2, 0xAA41, 0xAA67, 0xAA79,
                        0xAAB6, 0xAAC2, 0xAAF5, 0xAAF9, 0xAB44, 0xAB51, 0xAB62, 0xAB63, 0xAB64, 0xAB66, 0xAB68, 0xAB7C,
                        0xABA5, 0xABD3, 0xABDC, 0xAC44, 0xACAB, 0xACAD, 0xAD72, 0xADA6, 0xADD2, 0xADD3, 0xADD6, 0xAE7A,
                        0xAEE7, 0xAEFE, 0xAF4A, 0xB043, 0xB056, 0xB078, 0xB07A, 0xB0AB, 0xB0D8, 0xB0E8, 0xB172, 0xB1BF,
                        0xB1C6, 0xB249, 0xB2B7, 0xB3A9, 0xB3D0, 0xB5CC, 0xB5E1, 0xB85C, 0xB8DA, 0xB9A5, 0xBA5E, 0xBDDA},
            0xC6AB, 0xC6B3);
    static const std::vector<uint16_t> simplifiedList
        = codeRange({0xB0C7, 0xB0DD, 0xB1B1, 0xB1F0, 0xB2B0, 0xB2B9, 0xB7C7, 0xB7C8, 0xB7CC, 0xB8BC, 0xB8D5, 0xBBAF,
                        0xBBEC, 0xBCB4, 0xBDCB, 0xBDD0, 0xBEC9, 0xC0C9, 0xC0F1, 0xC1D9, 0xC2D1, 0xC3AE, 0xC3C5, 0xC5BF,
                        0xC5C5, 0xC5C7, 0xC6CB, 0xC6D3, 0xC6EE, 0xCBA7, 0xCBEF, 0xCCF4, 0xCCF7, 0xCDE2, 0xCED4, 0xCFF7,
                        0xD0A1, 0xD0C4, 0xD1B1, 0xD1B5, 0xD1BE, 0xD1DB, 0xD2A6, 0xD4FA, 0xD5D7, 0xD6AC},
            0xA2C5, 0xA2CD);
    return traditional ? traditionalList : simplifiedList;
}

constexpr std::array<uint16_t, 9> kGapList2Traditional {
    0xA14B, 0xA1A7, 0xA1A8, 0xA2BA, 0xA449, 0xA470, 0xA474, 0xA4B2, 0xA4DE};
constexpr std::array<uint16_t, 10> kGapList2Simplified {
    0xA1AD, 0xA1B0, 0xA1B1, 0xA2F2, 0xB0C8, 0xB0CB, 0xB4A8, 0xB6F9, 0xC6CD, 0xD2FD};

bool listed(std::span<const uint16_t> list, uint16_t natural)
{
    return std::find(list.begin(), list.end(), natural) != list.end();
}

// Negative shifts make a reading better, positive ones worse; the penalty grows with each blank
// column.
constexpr int32_t kBonus = 250;
constexpr int32_t kNorthBonus = 600;
constexpr int32_t kPenaltyPerColumn = 16;

} // namespace

void ApplyChineseShapeRules(const ChineseClassification& work, CandidateList& list)
{
    if (list.count == 0)
        return;
    if (const std::optional<uint16_t> code = shapeReplacement(work, list))
        PromoteCandidate(list, *code, 0);
}

// Answers 1 when the gap was held against the reading, else 0. In a cell 40 wide the gap counts
// from 5 columns. At 6 columns a character of gap list 1 gains 250, while an unlisted one loses 6
// * 16 = 96. At 12 columns the quarter of the width is passed, so list 1 no longer helps and its
// characters lose 192, but those of list 2 still gain 250.
int ApplyGapRule(const ChineseClassification& work, CandidateList& list)
{
    const int w = work.cell.width;
    const int gap = LongestInnerColumnGap(work.cell);
    const uint16_t first = list.count > 0 ? list.codes[0] : uint16_t {0};
    const uint16_t natural = naturalCode(first);
    bool bonus = false;
    // The division drops the remainder, so in a cell less than 8 wide the limit is 0 and a gap of
    // 0 takes this branch too, with a penalty of 0.
    if (gap >= w / 8) {
        if (first >= 0x100) {
            const std::span<const uint16_t> list2
                = work.traditional() ? std::span<const uint16_t>(kGapList2Traditional) : kGapList2Simplified;
            bonus = (gap < w / 4 && listed(gapList1(work.traditional()), natural)) || listed(list2, natural);
        } else {
            // Among single-byte readings, the double quote is the one whose parts are expected to
            // stand apart.
            bonus = first == '"';
        }
        if (!bonus) {
            ShiftCandidateDistances(list, kPenaltyPerColumn * gap);
            return 1;
        }
    } else {
        // 心 is also in gap list 1 of both sets, so it gains the bonus both without a marked gap
        // and with one below a quarter of the width.
        bonus = isCode(work, first, kHeart);
    }
    // 北 comes here through gap list 1, so its larger bonus needs a gap of at least an eighth but
    // less than a quarter of the width.
    if (bonus)
        ShiftCandidateDistances(list, isCode(work, first, kNorth) ? -kNorthBonus : -kBonus);
    return 0;
}
