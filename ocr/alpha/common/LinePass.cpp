#include "ocr/alpha/common/LinePass.h"

#include <algorithm>

bool LinePass::isOneOf(uint16_t cls, std::u32string_view characters) const
{
    return std::any_of(characters.begin(), characters.end(), [&](char32_t c) { return is(cls, c); });
}

uint32_t LinePass::cellDistance(const LineNode* cell) const
{
    return FirstCompatibleDistance(
        tables, cell->result.candidates, cell->result.distances, cell->result.count, cell->positionFlags);
}
