/*
 * Repairs the brackets on a Chinese line's chosen path by editing the path in place. The pairing
 * walk remembers one unclosed opening bracket and two positions, which bound the backward search
 * for the piece that hides a missing partner. The look-alike walk instead looks for two fixed
 * codes and tries to split the piece found there. Both walks edit the path they are walking, so
 * they move their index on by the positions a split adds.
 */
#include "ocr/cjk/chinese/ChineseBracketRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include <array>
#include <optional>

namespace {

// Boxes tested for a bracket: the tall ones.
constexpr uint16_t kTallBoxes = 0x0F;

struct BracketPair {
    uint16_t open; // character-set order
    uint16_t close;
};

// The pairs of the line, the first one that "0" is made of.
std::array<BracketPair, 4> bracketPairs(const ChineseLineWork& work)
{
    // A turned horizontal line writes its brackets with other codes and has only three pairs; {0,
    // 0} fills the array.
    const bool turnedHorizontal = work.direction == 0 && work.rotation == 1;
    if (turnedHorizontal)
        return work.gbCodes
            ? std::array<BracketPair, 4> {{{0xA6E0, 0xA6E1}, {0xA6E8, 0xA6E9}, {0xA6E6, 0xA6E7}, {0, 0}}}
            : std::array<BracketPair, 4> {{{0xA15F, 0xA160}, {0xA177, 0xA178}, {0xA16F, 0xA170}, {0, 0}}};
    return work.gbCodes
        ? std::array<BracketPair, 4> {{{'(', ')'}, {0xA1B8, 0xA1B9}, {0xA1B6, 0xA1B7}, {0xA1BA, 0xA1BB}}}
        : std::array<BracketPair, 4> {{{'(', ')'}, {0xA175, 0xA176}, {0xA16D, 0xA16E}, {0xA179, 0xA17A}}};
}

std::optional<size_t> pairOf(const std::array<BracketPair, 4>& pairs, uint16_t code, bool opening)
{
    // Code 0 must match nothing, or it would be taken for the {0, 0} filler pair.
    if (code == 0)
        return std::nullopt;
    for (size_t k = 0; k < pairs.size(); ++k)
        if (storedCode(opening ? pairs[k].open : pairs[k].close) == code)
            return k;
    return std::nullopt;
}

// Looks back from position from down to just after position stop (-1: the line's start) for a
// piece of minBoxes to maxBoxes boxes, not read as a zero or an O, with a box reading the code, and
// splits the first one found. Answers how many positions the split added.
size_t splitMissingBracket(
    ChineseLineWork& work, size_t from, std::ptrdiff_t stop, uint16_t code, int32_t minBoxes, int32_t maxBoxes)
{
    // k is signed so that the search can run down to position 0 when stop is -1.
    for (auto k = static_cast<std::ptrdiff_t>(from); k > stop; --k) {
        const ChinesePiece piece = ChinesePieceAt(work, static_cast<size_t>(k));
        if (piece.boxes < minBoxes || piece.boxes > maxBoxes || piece.code == '0' || piece.code == 'O'
            || piece.code == 'o')
            continue;
        // A two-box piece becomes two positions, so it adds one.
        if (SplitPieceAtReading(work, static_cast<size_t>(k), storedCode(code), kTallBoxes) != 0)
            return static_cast<size_t>(piece.boxes - 1);
    }
    return 0;
}

} // namespace

void PairChineseBrackets(ChineseLineWork& work)
{
    const std::array<BracketPair, 4> pairs = bracketPairs(work);
    std::optional<size_t> open;
    std::ptrdiff_t openAt = -1;
    std::ptrdiff_t lastClosed = -1;
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const uint16_t code = ChineseCodeAt(work, i);
        if (const std::optional<size_t> opening = pairOf(pairs, code, true)) {
            if (*opening == 0 && ChineseCodeAt(work, i + 1) == storedCode(pairs[0].close)) {
                ReplaceChosenRange(work, i, i + 1, '0');
                continue;
            }
            // A second opening bracket means the first was never closed, so its partner is sought
            // between the two. With brackets at 2 and 6, positions 5, 4 and 3 are tried; a split
            // moves the second bracket to 7, and i follows it.
            if (open && i > 0)
                i += splitMissingBracket(work, i - 1, openAt, pairs[*opening].close, 2, 2);
            open = opening;
            openAt = static_cast<std::ptrdiff_t>(i);
        } else if (const std::optional<size_t> closing = pairOf(pairs, code, false)) {
            if (open == closing) {
                open.reset();
                lastClosed = static_cast<std::ptrdiff_t>(i);
            } else if (i > 0) {
                const size_t added = splitMissingBracket(work, i - 1, lastClosed, pairs[*closing].open, 2, 2);
                i += added;
                // A closing bracket that found no opening leaves the bound alone, so a later one
                // may search past it.
                if (added > 0)
                    lastClosed = static_cast<std::ptrdiff_t>(i);
            }
        }
    }
    // For a bracket still open at the line's end, three-box pieces are tried as well as two-box
    // ones.
    if (open && !work.chosenPath.empty())
        splitMissingBracket(work, work.chosenPath.size() - 1, openAt, pairs[*open].close, 2, 3);
}

void SplitBracketLookalikes(ChineseLineWork& work)
{
    if (work.gbCodes)
        return;
    constexpr std::array<uint16_t, 5> kBeforeClose {storedCode(0xA141), storedCode(0xA143), ',', '.', ','};
    constexpr std::array<uint16_t, 5> kAfterVerticalClose {storedCode(0xA141), storedCode(0xA1A6), ',', '\'', ','};
    for (size_t i = 0; i < work.chosenPath.size(); ++i) {
        const uint16_t code = ChineseCodeAt(work, i);
        const size_t before = work.chosenPath.size();
        int stop = 0;
        if (code == storedCode(0xA463)) {
            stop = SplitPieceAndTestNeighbour(work, i, storedCode(0xA176), kBeforeClose, kTallBoxes, 1);
            // The second reading is tried only when the first left the path's length unchanged.
            if (work.chosenPath.size() == before)
                stop = SplitPieceAndTestNeighbour(work, i, 'J', kBeforeClose, kTallBoxes, 1);
        } else if (code == storedCode(0xA458) && work.direction == 1) {
            stop = SplitPieceAndTestNeighbour(work, i, storedCode(0xA160), kAfterVerticalClose, kTallBoxes, 2);
        }
        if (stop != 0)
            return;
        // Steps over the positions the split added, so they are not tested again.
        i += work.chosenPath.size() - before;
    }
}
