#pragma once

// LZMA2 compression for the archive writer on several threads. The data is cut into blocks that
// liblzma's raw encoder compresses at the same time and that are joined into one LZMA2 stream, so
// the folder keeps one coder and one pack stream that every 7z reader decodes. Each block after the
// first is primed with the bytes before it as its preset dictionary: its chunks go on from the
// dictionary that a decoder reading the stream in order already holds, without resetting it, so
// matches reach back into the previous block as in one stream. Stretches of noise are stored as they
// are (SevenZipNoiseSegments.h). The blocks, and so the archive, do not depend on the number of
// threads.

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <lzma.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <vector>

class SevenZipLzma2Encoder : public SevenZipSink {
public:
    // level 0-9; expectedSize bounds the dictionary; threads 0 takes one per core, fewer when the
    // encoders would need more than a share of the memory.
    SevenZipLzma2Encoder(SevenZipSink& next, uint32_t level, uint64_t expectedSize, unsigned threads);
    // Stops the blocks still being compressed and waits for them.
    ~SevenZipLzma2Encoder() override;
    SevenZipLzma2Encoder(const SevenZipLzma2Encoder&) = delete;
    SevenZipLzma2Encoder& operator=(const SevenZipLzma2Encoder&) = delete;

    void write(std::span<const uint8_t> bytes) override;
    void finish() override;

    // The coder property: the dictionary size.
    std::vector<uint8_t> properties() const;
    unsigned threads() const { return m_threads; }

private:
    void startBlock();
    void writeOldestBlock();

    SevenZipSink& m_next;
    lzma_options_lzma m_options;
    size_t m_blockSize;
    unsigned m_threads;
    std::vector<uint8_t> m_block; // being filled
    std::shared_ptr<const std::vector<uint8_t>> m_previous; // the block before it, for priming
    std::deque<std::future<std::vector<uint8_t>>> m_running; // in the order of the data
    std::atomic<bool> m_stop {false};
};
