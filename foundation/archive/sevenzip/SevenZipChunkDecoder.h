#pragma once

// The shape every decompressing coder of the reader shares: it pulls its input in chunks from the
// previous source and hands the library pieces of input and room for output until the caller's
// buffer is full. A coder yields exactly its output size; data that ends before is damaged.

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <cstdint>
#include <span>
#include <vector>

class SevenZipChunkDecoder : public SevenZipSource {
public:
    size_t read(std::span<uint8_t> buffer) final;

protected:
    SevenZipChunkDecoder(SevenZipSource& previous, uint64_t outputSize);

    struct Step {
        size_t consumed = 0;
        size_t produced = 0;
        bool ended = false; // the compressed data says it is complete
    };
    // Decodes from input into output; inputEnded says that no input follows what is given.
    virtual Step decode(std::span<const uint8_t> input, bool inputEnded, std::span<uint8_t> output) = 0;

private:
    SevenZipSource& m_previous;
    uint64_t m_remaining;
    std::vector<uint8_t> m_input;
    std::span<const uint8_t> m_pending;
    bool m_inputEnded = false;
};
