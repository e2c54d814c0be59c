#pragma once

// Bounds-checked little- and big-endian reads over a mapped data file or any other byte range.
// Every read names its byte offset and answers nothing when the value does not lie wholly inside
// the range, so a file whose header or offsets do not fit its size is found out instead of read
// past its end. The reader never owns the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size)
        : m_bytes(static_cast<const uint8_t*>(data), data ? size : 0)
    {
    }
    explicit ByteReader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    // True when [offset, offset + length) lies inside the range.
    bool contains(uint64_t offset, uint64_t length) const
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    std::optional<uint8_t> u8(uint64_t offset) const
    {
        if (!contains(offset, 1))
            return std::nullopt;
        return m_bytes[offset];
    }
    std::optional<uint16_t> u16le(uint64_t offset) const { return read<uint16_t>(offset, false); }
    std::optional<uint16_t> u16be(uint64_t offset) const { return read<uint16_t>(offset, true); }
    std::optional<uint32_t> u32le(uint64_t offset) const { return read<uint32_t>(offset, false); }
    std::optional<uint32_t> u32be(uint64_t offset) const { return read<uint32_t>(offset, true); }
    std::optional<int16_t> i16le(uint64_t offset) const { return signedOf<int16_t>(u16le(offset)); }
    std::optional<int32_t> i32le(uint64_t offset) const { return signedOf<int32_t>(u32le(offset)); }

    // The bytes [offset, offset + length), or nothing when they do not fit.
    std::optional<std::span<const uint8_t>> bytes(uint64_t offset, uint64_t length) const
    {
        if (!contains(offset, length))
            return std::nullopt;
        return m_bytes.subspan(offset, length);
    }

    // A reader over [offset, offset + length), empty when that does not fit.
    ByteReader sub(uint64_t offset, uint64_t length) const
    {
        if (!contains(offset, length))
            return {};
        return ByteReader(m_bytes.subspan(offset, length));
    }

private:
    template <typename T> std::optional<T> read(uint64_t offset, bool bigEndian) const
    {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            const uint8_t byte = m_bytes[offset + (bigEndian ? i : sizeof(T) - 1 - i)];
            value = (value << 8) | byte;
        }
        return static_cast<T>(value);
    }

    template <typename S, typename U> static std::optional<S> signedOf(std::optional<U> value)
    {
        if (!value)
            return std::nullopt;
        return static_cast<S>(*value);
    }

    std::span<const uint8_t> m_bytes;
};
