#pragma once

// Bounds-checked reading and appending of the 7z header encodings: little-endian integers, the
// format's variable-length numbers (one to nine bytes, the count of leading one bits of the first
// byte giving the count of bytes that follow) and bit vectors (most significant bit first).
// Reading past the end throws SevenZipFailure (damaged).

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class SevenZipByteReader {
public:
    explicit SevenZipByteReader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    uint8_t readByte();
    uint32_t readUInt32();
    uint64_t readUInt64();
    uint64_t readNumber();
    // A number that sizes a list whose items take at least one byte each of what remains, so that
    // a damaged header cannot ask for an absurd allocation.
    size_t readCount();
    std::span<const uint8_t> readBytes(uint64_t count);
    std::vector<bool> readBits(size_t count);
    // A byte "all are defined" and, when it is zero, one bit per item.
    std::vector<bool> readDefinedBits(size_t count);
    void skip(uint64_t count) { readBytes(count); }

    size_t remaining() const { return m_bytes.size() - m_position; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

class SevenZipByteWriter {
public:
    void writeByte(uint8_t value) { m_bytes.push_back(value); }
    void writeUInt32(uint32_t value);
    void writeUInt64(uint64_t value);
    void writeNumber(uint64_t value);
    void writeBytes(std::span<const uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void writeBits(const std::vector<bool>& bits);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Little-endian helpers for fixed places such as the signature header.
void sevenZipPutUInt32(uint8_t* target, uint32_t value);
void sevenZipPutUInt64(uint8_t* target, uint64_t value);
uint32_t sevenZipGetUInt32(const uint8_t* source);
uint64_t sevenZipGetUInt64(const uint8_t* source);
