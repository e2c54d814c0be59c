#pragma once

// The BZip2 method through libbz2. 7-Zip may write several BZip2 streams one after the other; they
// decode as one.

#include "foundation/archive/sevenzip/SevenZipChunkDecoder.h"

#include <bzlib.h>

class SevenZipBzip2Decoder : public SevenZipChunkDecoder {
public:
    SevenZipBzip2Decoder(SevenZipSource& previous, uint64_t outputSize);
    ~SevenZipBzip2Decoder() override;
    SevenZipBzip2Decoder(const SevenZipBzip2Decoder&) = delete;
    SevenZipBzip2Decoder& operator=(const SevenZipBzip2Decoder&) = delete;

protected:
    Step decode(std::span<const uint8_t> input, bool inputEnded, std::span<uint8_t> output) override;

private:
    void begin();

    bz_stream m_stream {};
    bool m_active = false;
};
