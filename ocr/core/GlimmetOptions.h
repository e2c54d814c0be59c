#pragma once

// The option record of pen-camera recognition: built by the pen-camera entry points and read by
// every stage down the road (the kernel process, the image tools, the grouping, and the mode-mask
// conversion of ocr/core/ModeOptions.h). The caller owns it for the length of the call.

#include <cstddef>
#include <cstdint>

struct GlimmetOptions {
    uint16_t selection; // line-selection bits 0x8000 and 0x4000 of the grouping; 0 from the entry points
    uint8_t inputKind; // orientation byte: 0x10 horizontal, 0x20 vertical, 0 undetermined
    uint16_t requestCode; // OcrLanguageId, 100-138
    uint16_t secondCode; // a second OcrLanguageId; with requestCode it picks the other Chinese set
    uint16_t optionWord; // high byte: OcrLanguageCode + 1; 0x10, 0x20, 0x40, 0x80: class options
    uint16_t reserved1;
    int16_t cjkVariant1; // not 0: mask bit 16
    uint16_t reserved2;
    int16_t cjkVariant2; // not 0: mask bit 17
};

static_assert(offsetof(GlimmetOptions, requestCode) == 4 && offsetof(GlimmetOptions, optionWord) == 8
    && offsetof(GlimmetOptions, cjkVariant2) == 16 && sizeof(GlimmetOptions) == 18);

namespace GlimmetOrientation {
inline constexpr uint8_t Undetermined = 0;
inline constexpr uint8_t Horizontal = 0x10;
inline constexpr uint8_t Vertical = 0x20;
} // namespace GlimmetOrientation
