/*
 * Asks is() about each listed character, so kNoClass matches none.
 */
#include "ocr/alpha/frame2/LatinTextView.h"

#include <algorithm>

bool LatinTextView::isOneOf(uint16_t cls, std::u32string_view characters) const
{
    return std::any_of(characters.begin(), characters.end(), [&](char32_t c) { return is(cls, c); });
}
