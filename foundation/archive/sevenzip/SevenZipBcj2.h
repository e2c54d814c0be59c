#pragma once

// The BCJ2 method: x86 code whose branch targets were moved out of the instructions. Its four inputs
// are the main stream (the code with the targets cut out), the targets of calls (E8) and of jumps
// (E9, conditional 0F 8x), both big-endian and absolute, and a range-coded stream of one bit per
// branch-like byte that says whether its target was cut out.

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <array>
#include <cstdint>
#include <vector>

class SevenZipBcj2Decoder : public SevenZipSource {
public:
    // The inputs in the coder's order: main, call, jump, range coder; they outlive the decoder.
    SevenZipBcj2Decoder(const std::array<SevenZipSource*, 4>& inputs, uint64_t outputSize);

    size_t read(std::span<uint8_t> buffer) override;

private:
    // Reads one of the inputs byte by byte.
    class Input {
    public:
        explicit Input(SevenZipSource& source);
        // False at the end of the input.
        bool next(uint8_t& byte);
        uint8_t take(const char* what);

    private:
        SevenZipSource& m_source;
        std::vector<uint8_t> m_buffer;
        size_t m_position = 0;
        size_t m_end = 0;
    };

    bool decodeBit(uint16_t& probability);
    uint32_t takeTarget(Input& input);

    Input m_main;
    Input m_call;
    Input m_jump;
    Input m_rangeCoder;
    uint32_t m_range = 0xFFFFFFFF;
    uint32_t m_code = 0;
    // One probability per byte before an E8, one for E9 and one for the conditional jumps.
    std::array<uint16_t, 258> m_probabilities;
    uint64_t m_remaining;
    uint32_t m_position = 0; // of the next output byte, as the targets count it
    uint8_t m_previous = 0;
    std::array<uint8_t, 4> m_target {}; // bytes of a converted target still to give out
    size_t m_targetLeft = 0;
};
