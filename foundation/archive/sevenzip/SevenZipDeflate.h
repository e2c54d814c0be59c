/*
 * Adapts zlib's inflate to the chunked reading of its base class, keeping one decompression state
 * per decoder.
 */
#pragma once

// The Deflate method through zlib's raw inflation.

#include "foundation/archive/sevenzip/SevenZipChunkDecoder.h"

#include <zlib.h>

class SevenZipDeflateDecoder : public SevenZipChunkDecoder {
public:
    SevenZipDeflateDecoder(SevenZipSource& previous, uint64_t outputSize);
    ~SevenZipDeflateDecoder() override;
    // A copy would share zlib's internal state, and both destructors would free it.
    SevenZipDeflateDecoder(const SevenZipDeflateDecoder&) = delete;
    SevenZipDeflateDecoder& operator=(const SevenZipDeflateDecoder&) = delete;

protected:
    Step decode(std::span<const uint8_t> input, bool inputEnded, std::span<uint8_t> output) override;

private:
    z_stream m_stream {};
};
