/*
 * Geometry and character-code tests, each a pure function of its arguments that answers 1 or 0.
 * The box tests take top as the larger coordinate. The kana tests compare with unconverted ranges,
 * while the last two compare with storedCode values, so a caller has to pass the matching form.
 */
#include "ocr/cjk/japanese/JapaneseLineOps.h"

#include "ocr/cjk/common/StoredCodes.h"

#include <algorithm>
#include <array>

namespace {

bool disproportionate(int32_t a, int32_t b)
{
    if (a == 0 || b == 0)
        return true;
    // Inclusive at the limit: 10 against 30 is disproportionate, 10 against 29 is not.
    return std::max(a, b) >= 3 * std::min(a, b);
}

} // namespace

int RowRangesOverlap(PageBox a, PageBox b)
{
    if (a.top < b.top)
        return a.top >= b.bottom ? 1 : 0;
    // Touching counts as sharing: a lower top equal to the other box's bottom gives 1.
    return b.top >= a.bottom ? 1 : 0;
}

int HeightsDisproportionate(PageBox a, PageBox b)
{
    return disproportionate(a.top - a.bottom, b.top - b.bottom) ? 1 : 0;
}

int WidthsDisproportionate(PageBox a, PageBox b)
{
    return disproportionate(a.right - a.left, b.right - b.left) ? 1 : 0;
}

int IsHiraganaCode(uint16_t natural)
{
    return natural >= 0x829F && natural <= 0x82F1 ? 1 : 0;
}

int IsKatakanaCode(uint16_t natural)
{
    return natural >= 0x8340 && natural <= 0x8396 ? 1 : 0;
}

int IsDigitOrLookalike(uint16_t code)
{
    return (code >= '0' && code <= '9') || code == 'I' || code == 'O' || code == 'l' || code == 'o'
            || code == storedCode(0x815A)
        ? 1
        : 0;
}

int IsNotThinMarkCode(uint16_t code)
{
    constexpr std::array<uint16_t, 7> thin {',', '-', '1', 'I', 'l', storedCode(0x815B), storedCode(0x88EA)};
    return std::ranges::find(thin, code) == thin.end() ? 1 : 0;
}
