#pragma once

// The class tables of a second-frame module, built from its record once, at its first init: codes,
// kinds (3 small letter, 5 capital, 8 digit, 16 sign), position flags, look-alike (confusable)
// groups, the geometry's reference sets and the classes the classifier and the stages name; and
// the class group masks that the character-class byte selects by (1 letters, 2 digits, 4 signs).

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/frame2/SecondFrameConstants.h"

#include <cstdint>
#include <vector>

inline constexpr uint16_t kGroupLetters = 0x1;
inline constexpr uint16_t kGroupDigits = 0x2;
inline constexpr uint16_t kGroupSigns = 0x4;

ClassTables BuildSecondFrameTables(const SecondFrameConstants& module);
std::vector<uint16_t> SecondFrameGroupMasks(const ClassTables& tables);
