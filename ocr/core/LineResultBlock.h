#pragma once

// The output area of one alphabetic line recognition: a count and up to 512 records, in the
// five-field form (8-bit code page, languages other than 28, 30, 32 and 33) or the six-field form
// (UTF-16). Coordinates are in the upright line image, rows counted down from its top row.
// The dispatch allocates it, hands it to a LineRecognizerModule, reads it and frees it.

#include <cstdint>

struct LineResultRecord5 {
    uint16_t codeAndDistance; // low byte: the code (32 for a space); high byte: distance 0-255
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;

    uint8_t code() const { return static_cast<uint8_t>(codeAndDistance & 0xFF); }
    uint8_t distance() const { return static_cast<uint8_t>(codeAndDistance >> 8); }
};

struct LineResultRecord6 {
    uint16_t code; // a UTF-16 unit (32 for a space)
    uint16_t distance; // lower is better, 0 for a space
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
};

static_assert(sizeof(LineResultRecord5) == 10 && sizeof(LineResultRecord6) == 12);

struct LineResultBlock {
    static constexpr int Capacity = 512;

    int16_t count;
    union { // which form a block holds is told by the language code, never by the block
        LineResultRecord5 fiveField[Capacity];
        LineResultRecord6 sixField[Capacity];
    };
};

static_assert(sizeof(LineResultBlock) == 6146);
