#pragma once

// The CJK recognisers hold a two-byte code with its lead byte in the low half (the stored form);
// tables and code ranges are written lead byte first (the natural form).

#include <cstdint>

// A two-byte code written lead byte first in the stored form (lead byte low), and back.
constexpr uint16_t storedCode(uint16_t natural)
{
    return natural < 0x100 ? natural : static_cast<uint16_t>((natural >> 8) | (natural << 8));
}
constexpr uint16_t naturalCode(uint16_t stored)
{
    return storedCode(stored);
}
