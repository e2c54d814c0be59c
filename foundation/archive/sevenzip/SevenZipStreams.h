#pragma once

// The two shapes of a byte pipeline in the container: writing pushes data through sinks (an
// encoder is a sink that writes into the next one), reading pulls it from sources (a decoder is a
// source that reads from the one before). Failures are thrown as SevenZipFailure.

#include <cstddef>
#include <cstdint>
#include <span>

class SevenZipSink {
public:
    virtual ~SevenZipSink() = default;
    virtual void write(std::span<const uint8_t> bytes) = 0;
    // No more data follows; an encoder flushes its end into the next sink and finishes it.
    virtual void finish() = 0;
};

class SevenZipSource {
public:
    virtual ~SevenZipSource() = default;
    // Fills up to buffer.size() bytes and answers how many; 0 only at the end of the data.
    virtual size_t read(std::span<uint8_t> buffer) = 0;
};
