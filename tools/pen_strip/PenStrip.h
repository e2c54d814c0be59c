#pragma once

// Pen-camera strips drawn at test time: what the pen's camera sees when it is drawn over a line of
// printed text. The line under the pen lies whole in the picture; the lines above and below are cut
// by the picture's top and bottom. The pen is set down at the start of its line, in the middle of
// the picture's height, and the page is turned about that point by up to 15 degrees, curled, blurred
// and lit unevenly, at the camera's resolution. Text comes from a small word list per script, drawn with
// FreeType and shaped with HarfBuzz: Latin in the family kept out of the classifier's training,
// Arabic, Hindi, Thai and Japanese in Noto. A seed fixes every choice, so a strip is drawn again
// the same way.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <string>
#include <vector>

// Turkish and Polish are Latin strips of their languages' words, for reading the kept line.
enum class StripScript { Latin, Arabic, Hindi, Thai, Japanese, Turkish, Polish };

inline constexpr StripScript kStripScripts[] {StripScript::Latin, StripScript::Arabic, StripScript::Hindi,
    StripScript::Thai, StripScript::Japanese, StripScript::Turkish, StripScript::Polish};

const char* stripScriptName(StripScript script);
// The engine's language code of the script (English for Latin).
uint16_t stripLanguageCode(StripScript script);

// The camera's picture size.
inline constexpr int32_t kStripWidth = 640;
inline constexpr int32_t kStripHeight = 160;

namespace StripOwner {
inline constexpr uint8_t Ground = 0;
inline constexpr uint8_t PenLine = 1;
inline constexpr uint8_t Neighbour = 2;
} // namespace StripOwner

struct PenStrip {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> grey; // rows from the top
    std::vector<uint8_t> owner; // which line inked each pixel (StripOwner), rows from the top
    double turnDegrees = 0.0;
    std::u32string penText; // the text of the line under the pen

    // An 8-bit engine bitmap of the grey picture (rows bottom-up), allocated; the caller releases it
    // with releaseBitmapBlock. False when memory runs out.
    bool toBitmap(BitmapPTR& bitmap) const;
};

// False when the script's font is not installed (the strip is then left empty).
bool drawPenStrip(StripScript script, uint32_t seed, PenStrip& strip);

// The font files the strips are drawn in, one per script; empty when none is installed.
std::string stripFontPath(StripScript script);
