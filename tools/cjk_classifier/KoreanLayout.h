#pragma once

// The Korean record of the CJK classifier builder ("kocr"): the class codes and characters of the
// set, which classes are common, the jamo layout of every Hangul class, and the faces it is drawn
// from.

#include "ocr/cjk/common/CjkCodeTable.h"
#include "tools/cjk_classifier/TrainingFont.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct KoreanTrainingSet {
    std::vector<uint16_t> codes; // stored form, per class
    std::vector<char32_t> characters; // 0 for none
    std::vector<bool> common; // Hangul, the marks, letters and digits; the Hanja are not
    std::vector<uint8_t> jamoLayouts; // six bytes per Hangul class
};

// From the KS X 1001 code table (type 4).
KoreanTrainingSet KoreanTraining(const CjkCodeTable& table);

// The six-byte jamo layout of a precomposed Hangul syllable (U+AC00..U+D7A3): the layout type (tens:
// the number of components, units: their arrangement), the initial consonant, the vowel's parts and
// the final consonant's parts. Consonants are 40-53 (ㄱ..ㅎ) and 54-58 (ㄲ ㄸ ㅃ ㅆ ㅉ); vertical vowels
// 0-8 (ㅑ ㅏ ㅣ ㅓ ㅕ ㅐ ㅒ ㅖ ㅔ), horizontal ones 20-24 (ㅗ ㅛ ㅡ ㅜ ㅠ): the codes the verification's vowel
// measures and consonant tests examine, each told apart from its look-alike on drawn syllables.
std::array<uint8_t, 6> JamoLayoutOf(char32_t syllable);

// The print faces of the Korean packages that exist on this machine, in path order, then the Latin
// faces.
std::span<const TrainingFont> KoreanTrainingFonts();
