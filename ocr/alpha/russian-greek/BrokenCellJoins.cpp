#include "ocr/alpha/russian-greek/BrokenCellJoins.h"

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <cstdlib>

namespace {

bool reads(const FirstFrameLinePass& pass, const LineNode* cell, std::u32string_view set)
{
    return cell != nullptr && pass.isOneOf(FirstClass(cell), set);
}

// An accent standing apart: an apostrophe, or a comma or full stop high on the line.
bool isAccent(const FirstFrameLinePass& pass, const LineNode* cell)
{
    return reads(pass, cell, U"'") || (reads(pass, cell, U",.") && (cell->positionFlags & 0x80) != 0);
}

constexpr std::u32string_view kGreekStrokes = U"1Il|Ιι";

// The capitals that take a tonos, as the bare letter reads (Latin twins and strokes included).
constexpr std::u32string_view kAccentedCapitalBodies = U"EHIYO01l|ΕΗΙΥΟΩε";

// The bowl of a "ы" and what its stem, a cell of its own, is read as (an "i" when its top is taken
// for a dot, a bracket when its ends are).
constexpr std::u32string_view kSoftSigns = U"bЪЬъь";
constexpr std::u32string_view kYeruStems = U"1Iil|tf[]";

// The Greek refusals of a join the frame's rules took.
bool greekRefuses(const FirstFrameLinePass& pass, const BrokenPair& p)
{
    const auto is = [&](uint16_t cls, std::u32string_view set) { return pass.isOneOf(cls, set); };
    return (is(p.joined, U"\"") && is(p.leftClass, kGreekStrokes) && is(p.rightClass, kGreekStrokes)
               && 2 * p.joinedHeight > p.H)
        || (is(p.joined, U"a") && is(p.leftClass, U"ο") && is(p.rightClass, U"."))
        || (is(p.joined, U"m") && is(p.leftClass, U"Γ") && is(p.rightClass, U"n") && p.gap > 0
            && 10 * (p.leftScore + p.rightScore) < 20 * p.joinedScore)
        || (is(p.joined, U"M") && is(p.leftClass, U"λ") && is(p.rightClass, U"λ"))
        || (is(p.joined, U"wW") && is(p.leftClass, U"vVν") && is(p.rightClass, U"rΓ") && p.joinedScore > 1800
            && p.sameRowGap < 1);
}

// The Greek joins the frame's rules did not take: an accent standing apart joins its capital, two
// high commas are a double quote, two halves of a guillemet are one.
bool greekJoins(const FirstFrameLinePass& pass, const BrokenPair& p)
{
    const auto is = [&](uint16_t cls, std::u32string_view set) { return pass.isOneOf(cls, set); };
    const LineNode* n = p.left;
    const LineNode* m = p.right;
    const uint32_t s = p.joinedScore;
    const int32_t span = m->box.right - n->box.left + 1;
    const int32_t topRise = n->box.top - m->box.top;
    // The frame's joins of a "w" from two "v", an "m" from "r" and "n" and a "k" from a stroke and
    // "<", with the Greek letters of the same shapes.
    const bool greekPiece = is(p.leftClass, U"νΓ") || is(p.rightClass, U"ν");
    const bool overlapping = m->box.left <= n->box.right && s < 2100 && 14 * s < 10 * (p.leftScore + p.rightScore);
    if (greekPiece && overlapping
        && ((is(p.joined, U"wW") && is(p.leftClass, U"vVν") && is(p.rightClass, U"vVν"))
            || (is(p.joined, U"m") && is(p.leftClass, U"Γ") && is(p.rightClass, U"n"))))
        return true;
    if (is(p.joined, U"kKΚκ") && is(p.rightClass, U"<") && is(p.leftClass, kGreekStrokes) && 10 * s < 11 * p.rightScore)
        return true;
    if (is(p.joined, U"Ππ"))
        return s < 1400 && p.sameRowGap <= 1 && is(p.leftClass, U"TΤτ") && is(p.rightClass, U"rΓ");
    if (s >= 1900)
        return false;
    if (is(p.joined, U"«»"))
        return true;
    if (is(p.joined, U"Ϊϊ"))
        return isAccent(pass, n) && is(p.rightClass, U"[ί") && std::abs(topRise) < 3
            && p.joinedHeight > 2 * (m->box.right - n->box.left) + 2;
    if (s >= 1600)
        return false;
    if (is(p.joined, U"η"))
        return is(p.leftClass, U"TΤτrΓ") && is(p.rightClass, kGreekStrokes) && p.sameRowGap < 1 && std::abs(topRise) < 3
            && n->box.bottom - m->box.bottom > 3 && 10 * span < 12 * p.W && 13 * span < 10 * p.joinedHeight;
    if (is(p.joined, U"\""))
        return is(p.leftClass, U",") && is(p.rightClass, U",") && (n->positionFlags & 0x80) != 0
            && (m->positionFlags & 0x80) != 0;
    if (!isAccent(pass, n))
        return false;
    const bool close = 4 * p.sameRowGap < m->box.width() && topRise < 4;
    if (is(p.joined, U"Έ"))
        return close && (is(p.rightClass, U"EΕ") || (is(p.rightClass, U"ε") && (m->positionFlags & 0x4) != 0));
    if (is(p.joined, U"Ή"))
        return close && is(p.rightClass, U"HΗ");
    if (is(p.joined, U"Ό"))
        return close && is(p.rightClass, U"0OoΟο");
    if (is(p.joined, U"Ύ"))
        return close && is(p.rightClass, U"YΥ");
    if (is(p.joined, U"Ώ"))
        return close && is(p.rightClass, U"Ω");
    if (is(p.joined, U"Ί"))
        return is(p.rightClass, kGreekStrokes) && 5 * p.sameRowGap < m->box.height() && topRise < 4
            && p.joinedHeight - 1 >= 2 * (m->box.right - n->box.left) + 2;
    return false;
}

} // namespace

bool IsRussianSmallMark(const FirstFrameLinePass& pass, const LineNode* cell)
{
    if (cell == nullptr || cell->spaceFlag != 0)
        return false;
    return reads(pass, cell, U"'") || (reads(pass, cell, U",.") && cell->positionFlags == 0x90)
        || (reads(pass, cell, U"lI") && 10 * cell->box.height() <= 6 * pass.state.charHeight);
}

bool AreRussianSmallMarks(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right)
{
    return IsRussianSmallMark(pass, left) && IsRussianSmallMark(pass, right);
}

bool IsRussianSoftSignAndStroke(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right)
{
    return reads(pass, left, kSoftSigns) && reads(pass, right, kYeruStems);
}

bool IsGreekAccentAndCapital(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right)
{
    return isAccent(pass, left) && reads(pass, right, kAccentedCapitalBodies);
}

PairVerdict JudgeRussianBrokenPair(const FirstFrameLinePass& pass, const BrokenPair& p, bool accepted)
{
    if (accepted)
        return PairVerdict::Undecided;
    const bool quote = pass.is(p.joined, U'"') && AreRussianSmallMarks(pass, p.left, p.right);
    const bool yeru = p.joinedScore < 2700 && pass.isOneOf(p.joined, U"Ыы") && pass.isOneOf(p.leftClass, kSoftSigns)
        && pass.isOneOf(p.rightClass, kYeruStems);
    return quote || yeru ? PairVerdict::Joined : PairVerdict::Undecided;
}

PairVerdict JudgeGreekBrokenPair(const FirstFrameLinePass& pass, const BrokenPair& p, bool accepted)
{
    if (accepted)
        return greekRefuses(pass, p) ? PairVerdict::Refused : PairVerdict::Undecided;
    return greekJoins(pass, p) ? PairVerdict::Joined : PairVerdict::Undecided;
}
