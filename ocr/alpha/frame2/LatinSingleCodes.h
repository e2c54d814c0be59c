#pragma once

// The Latin letters, ASCII digits and ASCII signs that open the single-code classes of the Thai and
// Hindi modules (classes 0-93), in the order their class numbering gives them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::array<char16_t, 94> kLatinSingleCodes = [] {
    std::array<char16_t, 94> codes {};
    size_t n = 0;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        codes[n++] = c;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        codes[n++] = c;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        codes[n++] = c;
    for (const char16_t c : u"`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|")
        if (c != 0)
            codes[n++] = c;
    return n == 94 ? codes : std::array<char16_t, 94> {};
}();

// Starts a module's single-code list with the Latin codes and the module's own signs after them;
// the index its further codes follow from.
template <size_t N> constexpr size_t startSingleCodes(std::array<char16_t, N>& codes, std::u16string_view signs)
{
    size_t n = 0;
    for (const char16_t c : kLatinSingleCodes)
        codes[n++] = c;
    for (const char16_t c : signs)
        codes[n++] = c;
    return n;
}

// The class of a Latin letter, ASCII digit or ASCII sign in both modules' numbering; 0xFFFF for
// any other code.
constexpr uint16_t LatinSingleClass(char16_t code)
{
    for (size_t i = 0; i < kLatinSingleCodes.size(); ++i) {
        if (kLatinSingleCodes[i] == code)
            return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}
