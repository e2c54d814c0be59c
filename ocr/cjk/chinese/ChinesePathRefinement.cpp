/*
 * Walks a line's chosen path from left to right, judges each piece by its reading, shape and
 * neighbours, and cuts doubtful stretches again. For a doubtful piece the range programme runs
 * over the piece's own boxes, or over those of its neighbours as well, and a differing result is
 * spliced into the path. The walk goes on over the edited path, so new pieces further on are
 * judged in their turn. State shared through the line work is the path, the segment table and
 * charSize, which may be raised once before the walk and then serves both the judging and the
 * cutting.
 */
#include "ocr/cjk/chinese/ChinesePathRefinement.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t kPenaltyPerBox = 500;

// Characters whose parts stand apart, in character-set order.
constexpr std::array<uint16_t, 96> kBig5SplitProne {0xA44B, 0xA470, 0xA4B2, 0xA4C2, 0xA4C6, 0xA4D5, 0xA4DF, 0xA4E3,
    0xA550, 0xA55B, 0xA55F, 0xA566, 0xA56E, 0xA573, 0xA577, 0xA57E, // 16
    0xA5B7, 0xA5BE, 0xA5C6, 0xA5C7, 0xA5E4, 0xA5FC, 0xA645, 0xA646, 0xA647, 0xA660, 0xA6B5, 0xA6C9, 0xA6FB, 0xA742,
    0xA74D, 0xA74F, // 32
    0xA751, 0xA759, 0xA75A, 0xA761, 0xA76F, 0xA851, 0xA8BA, 0xA8D9, 0xA8EA, 0xA944, 0xA945, 0xA9AC, 0xA9D2, 0xAA41,
    0xAA67, 0xAA79, // 48
    0xAAB6, 0xAAC2, 0xAAF5, 0xAAF9, 0xAB44, 0xAB51, 0xAB62, 0xAB63, 0xAB64, 0xAB66, 0xAB68, 0xAB7C, 0xABA5, 0xABD3,
    0xABDC, 0xAC44, // 64
    0xACAB, 0xACAD, 0xAD72, 0xADA6, 0xADD2, 0xADD3, 0xADD6, 0xAE7A, 0xAEE7, 0xAEFE, 0xAF4A, 0xB043, 0xB056, 0xB078,
    0xB07A, 0xB0AB, // 80
    0xB0D8, 0xB0E8, 0xB172, 0xB1BF, 0xB1C6, 0xB249, 0xB2B7, 0xB3A9, 0xB3D0, 0xB5CC, 0xB5E1, 0xB85C, 0xB8DA, 0xB9A5,
    0xBA5E, 0xBDDA};
constexpr std::array<uint16_t, 64> kGbSplitProne {0xA1AD, 0xA1B0, 0xA1B1, 0xA2F2, 0xB0C8, 0xB0CB, 0xB4A8, 0xB6F9,
    0xC6CD, 0xD2FD, 0xA2C5, 0xA2C6, 0xA2C7, 0xA2C8, 0xA2C9, 0xA2CA, // 16
    0xA2CB, 0xA2CC, 0xA2CD, 0xB0C7, 0xB0DD, 0xB1B1, 0xB1F0, 0xB2B0, 0xB2B9, 0xB7C7, 0xB7C8, 0xB7CC, 0xB8BC, 0xB8D5,
    0xBBAF, 0xBBEC, // 32
    0xBCB4, 0xBDCB, 0xBDD0, 0xBEC9, 0xC0C9, 0xC0F1, 0xC1D9, 0xC2D1, 0xC3AE, 0xC3C5, 0xC5BF, 0xC5C5, 0xC5C7, 0xC6CB,
    0xC6D3, 0xC6EE, // 48
    0xCBA7, 0xCBEF, 0xCCF4, 0xCCF7, 0xCDE2, 0xCED4, 0xCFF7, 0xD0A1, 0xD0C4, 0xD1B1, 0xD1B5, 0xD1BE, 0xD1DB, 0xD2A6,
    0xD4FA, 0xD5D7};
// An array with fewer initialisers than its size is filled up with zeros; these checks stop the
// build if an entry is dropped without changing the size.
static_assert(std::ranges::find(kBig5SplitProne, uint16_t {0}) == kBig5SplitProne.end());
static_assert(std::ranges::find(kGbSplitProne, uint16_t {0}) == kGbSplitProne.end());
// What the variant holds split-prone besides: 小 and 圳.
constexpr std::array<uint16_t, 2> kBig5VariantSplitProne {0xA470, 0xA660};
constexpr std::array<uint16_t, 2> kGbVariantSplitProne {0xD0A1, 0xDBDA};

template <size_t N> bool holds(const std::array<uint16_t, N>& table, uint16_t stored)
{
    // The tables list natural codes while readings carry stored ones, so the code is converted
    // first. The search is linear and needs no sorted table.
    return std::ranges::find(table, naturalCode(stored)) != table.end();
}

bool lacksHanzi(uint16_t kind)
{
    // The line's edge, None, does not count as lacking hanzi: a digit's 0x400 answers true, 0x101
    // and None answer false.
    return kind != ChineseKind::None && (kind & ChineseKind::Hanzi) == 0;
}

// Alone cuts only the piece's own boxes again; WithNeighbours takes in the pieces before and after
// it, where they exist.
enum class Recheck : uint8_t { Keep, Alone, WithNeighbours };

struct Position {
    uint16_t code;
    uint16_t distance;
    int32_t score;
    uint16_t kind;
    int32_t width;
    int32_t height;
    int32_t firstBox;
    int32_t boxes;
};

Position positionOf(const ChineseLineWork& work, int32_t index)
{
    const SegmentRecord& segment = work.segment(index);
    const CandidateList& list = segment.candidates;
    const uint16_t code = list.count > 0 ? list.codes[0] : 0;
    // An empty candidate list gets the distance 0xFFFF, so decide treats it as a rejected reading.
    return {code, list.count > 0 ? list.dist[0] : uint16_t {0xFFFF}, segment.score, ChineseCodeKind(code, work.gbCodes),
        segment.box.width(), std::abs(segment.box.top - segment.box.bottom) + 1, work.segments.firstBoxOf(index),
        work.segments.boxesOf(index)};
}

// The order of the tests matters: later ones rely on what earlier ones have ruled out, such as
// letters and digits being settled before the hanzi rules.
Recheck decide(const ChineseLineWork& work, const Position& s, uint16_t prevKind, uint16_t nextKind,
    uint16_t previousCode, bool variant)
{
    using namespace ChineseKind;
    const bool oneBox = s.boxes == 1;
    // A poor distance is still kept when the segment's score is below 2000. A single box cannot be
    // divided any further, so only a cut together with its neighbours can change it.
    if (s.distance >= 2000)
        return s.score < 2000 ? Recheck::Keep : oneBox ? Recheck::WithNeighbours : Recheck::Alone;
    if (oneBox) {
        const bool afterTel = work.gbCodes ? IsOneOfChineseCodes(previousCode, {0xB5E7, 0xCCA8})
                                           : IsOneOfChineseCodes(previousCode, {0xB971, 0xA578});
        // Stands before the letter and digit rules, which could keep such a piece for its
        // neighbours' sake. A digit 12 wide and 30 high after one of these codes is cut again,
        // since 1200 is below 1950.
        if (100 * s.width < 65 * s.height && afterTel)
            return Recheck::WithNeighbours;
        // Under two thirds as wide as high is too narrow for a character: at height 30 a width of
        // 19 is cut again and 20 is kept.
        if (s.code >= 256)
            return 3 * s.width < 2 * s.height ? Recheck::WithNeighbours : Recheck::Keep;
        if ((s.kind & LatinOrDigit) == 0)
            return Recheck::Keep;
        // A single box read as a letter, digit or mark is kept if it is wide enough, stands by a
        // number word, or has a neighbour that is no hanzi. What falls through is narrow, with
        // only other hanzi or the line's edge on either side.
        if (10 * s.width >= 8 * s.height || prevKind == NumberWord || nextKind == NumberWord || lacksHanzi(prevKind))
            return Recheck::Keep;
        if (lacksHanzi(nextKind))
            return Recheck::Keep;
        return Recheck::WithNeighbours;
    }
    const bool splitProne = IsChineseSplitProneCode(s.code, work.gbCodes)
        || (variant && (work.gbCodes ? holds(kGbVariantSplitProne, s.code) : holds(kBig5VariantSplitProne, s.code)));
    // The division drops the remainder: for a width of 45 the limit is 5, so a gap of 6 sends the
    // piece to be cut again, unless its parts stand apart by nature.
    if (work.gaps[static_cast<size_t>(s.firstBox)] > s.width / 8 && !splitProne)
        return Recheck::Alone;
    if ((s.kind & Hanzi) == 0 && (s.kind & LatinOrDigit) == 0)
        return Recheck::Keep;
    if ((s.kind & LatinOrDigit) != 0) {
        // Keeps the piece unless a hanzi stands on one side and nothing but a hanzi or the line's
        // edge on the other. Between a hanzi and a letter it stays; between a hanzi and the line's
        // end it is cut again.
        const bool keep
            = ((prevKind & Hanzi) == 0 || lacksHanzi(nextKind)) && ((nextKind & Hanzi) == 0 || lacksHanzi(prevKind));
        return keep ? Recheck::Keep : Recheck::WithNeighbours;
    }
    if (prevKind == NumberWord || nextKind == NumberWord)
        return Recheck::Alone;
    // The mask 0x3 leaves out the number and extension words, which may well stand beside digits.
    if ((s.kind & 0x3) == 0 && (prevKind & LatinOrDigit) != 0 && ((nextKind & LatinOrDigit) != 0 || nextKind == None))
        return Recheck::Alone;
    // The first digits of a number set close together join into one box pair that some hanzi
    // reads; the digit after them shows it.
    if ((s.kind & 0x3) == 0 && (nextKind & Digit) == Digit)
        return Recheck::Alone;
    // Only a piece too wide by both measures goes on. With height 40 and charSize 45, a width of
    // 60 does (600 over 560 and 540), while 55 is kept.
    if (10 * s.width <= 14 * s.height || static_cast<float>(10 * s.width) <= 12 * work.charSize)
        return Recheck::Keep;
    if (!work.gbCodes && s.width > 3 * s.height)
        return IsOneOfChineseCodes(s.code, {0xA440}) ? Recheck::Keep : Recheck::Alone;
    // The codes listed here may be wide and are kept; above three times the height the test before
    // this one leaves just one of them.
    if (!work.gbCodes)
        return IsOneOfChineseCodes(s.code, {0xA440, 0xA475, 0xA5D7, 0xA4DF, 0xA447}) ? Recheck::Keep : Recheck::Alone;
    return IsOneOfChineseCodes(s.code, {0xB9A4, 0xD2BB, 0xD0C4, 0xC3F3, 0xB6FE}) ? Recheck::Keep : Recheck::Alone;
}

// Replaces positions from..to of the chosen path by the pieces (listed last first); false when
// memory runs out.
bool replaceStretch(ChineseLineWork& work, size_t from, size_t to, const std::vector<int32_t>& pieces)
{
    try {
        const std::vector<int32_t> ordered(pieces.rbegin(), pieces.rend());
        return ReplaceChosenPieces(work, from, to, ordered);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void refine(ChineseLineWork& work, bool variant)
{
    const PageBox lineBox = work.lineBox();
    const int32_t lineHeight = std::abs(lineBox.top - lineBox.bottom) + 1;
    const float second = work.widthEstimate.secondary;
    if (second > work.charSize && (variant || 10 * second < 15 * static_cast<float>(lineHeight)))
        work.charSize = second;
    auto kindAt = [&](size_t position) {
        // Reads the path as it stands at the call, so it sees earlier edits; past the end it gives
        // None.
        return position < work.chosenPath.size() ? positionOf(work, work.chosenPath[position]).kind : ChineseKind::None;
    };
    uint16_t prevKind = ChineseKind::None;
    uint16_t prevPrevKind = ChineseKind::None;
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const int32_t index = work.chosenPath[i];
        const Position s = positionOf(work, index);
        const uint16_t nextKind = kindAt(i + 1);
        const uint16_t previousCode = i > 0 ? positionOf(work, work.chosenPath[i - 1]).code : uint16_t {0};
        const Recheck action = decide(work, s, prevKind, nextKind, previousCode, variant);
        uint16_t kind = s.kind;
        if (action != Recheck::Keep) {
            // The fraction is dropped, so a charSize of 31.7 cuts at 31.
            auto size = static_cast<int32_t>(work.charSize);
            int32_t first = s.firstBox;
            int32_t last = s.firstBox + s.boxes - 1;
            size_t from = i;
            size_t to = i;
            size_t expected = 1;
            if (action == Recheck::WithNeighbours) {
                const bool atEnd = i + 1 == work.chosenPath.size();
                first = i == 0 ? 0 : work.segments.firstBoxOf(work.chosenPath[i - 1]);
                last = atEnd ? work.boxCount - 1 : work.segments.lastBoxOf(work.chosenPath[i + 1]);
                // The number of pieces the stretch holds now: three inside the line, two at either
                // end, one when the piece is the whole path.
                expected = (i == 0 ? 2 : 3) - (atEnd ? 1 : 0);
                from = i == 0 ? 0 : i - 1;
                to = atEnd ? i : i + 1;
                // Boxes before colonBox may be set larger, so the label size can raise the cutting
                // size but not lower it: 30 with a label size of 36 becomes 36.
                if (work.labelSize > 0 && s.firstBox < work.colonBox)
                    size = std::max<int32_t>(size, work.labelSize);
            }
            std::vector<int32_t> pieces;
            const int32_t cost = ChineseSegmentRangeByCost(work, size, pieces, first, last, 0);
            // With the old piece still present and the count unchanged, the cut is the same one,
            // and the path is left untouched.
            const bool same = pieces.size() == expected && std::ranges::find(pieces, index) != pieces.end();
            if (cost >= 0 && !same && replaceStretch(work, from, to, pieces)) {
                // After a cut with neighbours the stretch began at i - 1, so position i now holds
                // whatever piece came to stand there.
                kind = kindAt(i);
                const int32_t before = i > 0 ? work.chosenPath[i - 1] : -1;
                // A piece that turns into a letter or digit throws doubt on a plain hanzi just
                // before it, if that one has several boxes and itself follows a letter, a digit or
                // the line's start. It is then cut again by itself.
                if (action == Recheck::Alone && (kind & ChineseKind::LatinOrDigit) != 0
                    && (prevPrevKind == ChineseKind::None || (prevPrevKind & ChineseKind::LatinOrDigit) != 0)
                    && (prevKind & ChineseKind::Hanzi) != 0 && (prevKind & 0x3) == 0 && before >= 0
                    && work.segments.boxesOf(before) > 1) {
                    std::vector<int32_t> split;
                    if (ChineseSegmentRangeByCost(
                            work, size, split, work.segments.firstBoxOf(before), work.segments.lastBoxOf(before), 0)
                            >= 0
                        && split.size() > 1 && replaceStretch(work, i - 1, i - 1, split))
                        i += split.size() - 1;
                }
                kind = kindAt(i);
            }
        }
        prevPrevKind = prevKind;
        prevKind = kind;
    }
}

} // namespace

uint16_t ChineseCodeKind(uint16_t code, bool gbCodes)
{
    using namespace ChineseKind;
    if (code == 0)
        return None;
    // Both words contain the Hanzi bit, so masking with Hanzi catches them too, while their low
    // bits let callers single them out.
    if (code >= 256) {
        if (gbCodes ? IsOneOfChineseCodes(code, {0xBAC5, 0xC2A5}) : IsOneOfChineseCodes(code, {0xB8B9, 0xBCD3}))
            return NumberWord;
        if (IsOneOfChineseCodes(code, {gbCodes ? uint16_t {0xD7AA} : uint16_t {0xC2E0}}))
            return ExtensionWord;
        return Hanzi;
    }
    if (code == '0' || code == '1')
        return LowDigit;
    if (code >= '2' && code <= '9')
        return Digit;
    switch (code) {
    case 'O':
    case 'Q':
    case 'i':
    case 'l':
    case 'o':
    case '(':
    case ')':
        return ThinMark;
    // Letters and punctuation alike end up here, so LatinOrDigit, which covers the Mark bit,
    // matches punctuation as well.
    default:
        return Mark;
    }
}

bool IsChineseSplitProneCode(uint16_t code, bool gbCodes)
{
    return gbCodes ? holds(kGbSplitProne, code) : holds(kBig5SplitProne, code);
}

int32_t ChineseSegmentRangeByCost(
    ChineseLineWork& work, int32_t size, std::vector<int32_t>& pieces, int32_t first, int32_t last, uint16_t kindMask)
{
    // Multiplying before dividing keeps the half: a size of 31 gives a limit of 46.
    const SegmentRangeCosts costs {
        .widthLimit = 3 * size / 2,
        .classify = [&work, size](int32_t index) { ClassifyChineseSegment(work, index, size, 0, true); },
        .penalised =
            [&work, kindMask](const SegmentRecord& segment) {
                const uint16_t kind
                    = ChineseCodeKind(segment.candidates.count > 0 ? segment.candidates.codes[0] : 0, work.gbCodes);
                // A zero mask, as the refinement passes, turns the penalty off. With a mask of
                // 0x400 the digits 2 to 9 pay, while 0 and 1, being 0x401, are exempt through bit
                // 0.
                return kindMask != 0 && (kind & kindMask) != 0 && (kind & 1) == 0;
            },
        .penaltyPerBox = kPenaltyPerBox,
    };
    return SegmentRangeByCost(work.segments, first, last, costs, pieces);
}

void RefineChineseSegmentation(ChineseLineWork& work)
{
    refine(work, false);
}

void RefineChineseSegmentationVariant(ChineseLineWork& work)
{
    refine(work, true);
}

bool ReplaceChosenStretch(ChineseLineWork& work, size_t from, size_t to, const std::vector<int32_t>& pieces)
{
    return replaceStretch(work, from, to, pieces);
}
