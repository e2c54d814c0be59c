#pragma once

// The per-recognition record decoded from an OcrModeMask by BuildRecognitionParams
// (ocr/dispatch/RecognitionParams.h) and passed by address to everything that recognises or
// corrects the line; nobody changes it afterwards.

#include <cstdint>

struct OcrRecogParams {
    int16_t spare0; // always 0
    uint8_t vertical; // mask bit 13
    uint8_t rotation; // mask bits 14-15
    uint16_t language; // mask bits 0-6
    int16_t chineseSet; // 16 traditional (Big5), 32 simplified (GB), 0 for other languages
    uint16_t classWord; // low byte: character-class byte; bit 8: the cross-check flag
    int16_t spare1; // always 1
    int16_t variantFlag1; // mask bit 16
    int16_t spare2; // always 0
    int16_t variantFlag2; // mask bit 17

    uint8_t classByte() const { return static_cast<uint8_t>(classWord & 0xFF); }
    bool crossCheck() const { return (classWord & kCrossCheckFlag) != 0; }

    static constexpr uint16_t kCrossCheckFlag = 0x100;
};

static_assert(sizeof(OcrRecogParams) == 18);

// The two Chinese character sets.
inline constexpr int16_t kChineseSetTraditional = 16;
inline constexpr int16_t kChineseSetSimplified = 32;
