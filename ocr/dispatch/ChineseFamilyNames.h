#pragma once

// Chinese family names, for the phrase model's name rule: the 270 common ones and 84 further ones,
// each list in Big5 and in GB code.

#include <cstdint>
#include <span>

enum class ChineseFamilyNameList { Common, Further };

// The list's codes, lead byte first (the high half), ascending.
std::span<const uint16_t> ChineseFamilyNames(bool gb, ChineseFamilyNameList list);

// True when the recogniser's code (lead byte in the low half) is a name of the list.
bool IsChineseFamilyName(uint16_t nativeCode, bool gb, ChineseFamilyNameList list);
