#pragma once

// LZMA2 and LZMA through liblzma's raw coders: an LZMA2 encoder sink for the archive writer and a
// decoder source for both methods (7z writes its compressed headers with LZMA).

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <lzma.h>

#include <cstdint>
#include <span>
#include <vector>

// Options of a compression level (0-9), with the dictionary no larger than the data needs.
lzma_options_lzma sevenZipLzma2Options(uint32_t level, uint64_t expectedSize);
// The one-byte coder property of LZMA2: the dictionary size.
std::vector<uint8_t> sevenZipLzma2Properties(const lzma_options_lzma& options);

class SevenZipLzma2Encoder : public SevenZipSink {
public:
    SevenZipLzma2Encoder(SevenZipSink& next, const lzma_options_lzma& options);
    ~SevenZipLzma2Encoder() override;
    SevenZipLzma2Encoder(const SevenZipLzma2Encoder&) = delete;
    SevenZipLzma2Encoder& operator=(const SevenZipLzma2Encoder&) = delete;

    void write(std::span<const uint8_t> bytes) override;
    void finish() override;

private:
    void run(lzma_action action);

    SevenZipSink& m_next;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    std::vector<uint8_t> m_output;
};

class SevenZipLzmaDecoder : public SevenZipSource {
public:
    // methodId is SevenZipFormat::kMethodLzma2 or kMethodLzma; outputSize the coder's output size.
    SevenZipLzmaDecoder(
        SevenZipSource& previous, uint64_t methodId, std::span<const uint8_t> properties, uint64_t outputSize);
    ~SevenZipLzmaDecoder() override;
    SevenZipLzmaDecoder(const SevenZipLzmaDecoder&) = delete;
    SevenZipLzmaDecoder& operator=(const SevenZipLzmaDecoder&) = delete;

    size_t read(std::span<uint8_t> buffer) override;

private:
    SevenZipSource& m_previous;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    uint64_t m_remaining;
    std::vector<uint8_t> m_input;
    bool m_inputEnded = false;
};
