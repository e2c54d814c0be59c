/*
 * Decodes and encodes the integers, variable-length numbers and bit vectors of the header. The
 * reader's methods take their bytes through readByte or readBytes, which share one position and
 * check it against the end before touching the data. The writer appends the matching forms, so
 * readNumber and readBits take back what writeNumber and writeBits emit.
 */
#include "foundation/archive/sevenzip/SevenZipBytes.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

namespace {

[[noreturn]] void throwTruncated()
{
    throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive header is damaged (it ends too early)");
}

} // namespace

uint8_t SevenZipByteReader::readByte()
{
    if (m_position >= m_bytes.size())
        throwTruncated();
    return m_bytes[m_position++];
}

uint32_t SevenZipByteReader::readUInt32()
{
    return sevenZipGetUInt32(readBytes(4).data());
}

uint64_t SevenZipByteReader::readUInt64()
{
    return sevenZipGetUInt64(readBytes(8).data());
}

// Each leading one bit of the first byte adds one low-order byte, and the bits below the first
// zero bit become the top of the value. For 81 02, bit 80 is set, so 02 is read; bit 40 is clear,
// so the remaining 01 goes above it: 0x0102 = 258.
uint64_t SevenZipByteReader::readNumber()
{
    const uint8_t first = readByte();
    uint64_t value = 0;
    uint8_t mask = 0x80;
    for (int extra = 0; extra < 8; ++extra) {
        if ((first & mask) == 0) {
            const uint64_t high = first & (mask - 1u);
            return value | (high << (8 * extra));
        }
        value |= static_cast<uint64_t>(readByte()) << (8 * extra);
        mask >>= 1;
    }
    // A first byte of FF has no zero bit, so the eight bytes after it are the whole value.
    return value;
}

size_t SevenZipByteReader::readCount()
{
    const uint64_t count = readNumber();
    if (count > remaining())
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive header is damaged (a count is too large)");
    return static_cast<size_t>(count);
}

// Returns a view into the reader's bytes, not a copy. The count is compared in 64 bits before the
// cast, so a huge one cannot be cut down to fit, and a refused read leaves the position where it
// was.
std::span<const uint8_t> SevenZipByteReader::readBytes(uint64_t count)
{
    if (count > remaining())
        throwTruncated();
    const auto part = m_bytes.subspan(m_position, static_cast<size_t>(count));
    m_position += static_cast<size_t>(count);
    return part;
}

std::vector<bool> SevenZipByteReader::readBits(size_t count)
{
    // Ten bits take (10 + 7) / 8 = 2 bytes. Reading them first bounds count by the data present
    // before the vector is allocated.
    const auto packed = readBytes((static_cast<uint64_t>(count) + 7) / 8);
    std::vector<bool> bits(count);
    for (size_t i = 0; i < count; ++i)
        bits[i] = (packed[i / 8] & (0x80u >> (i % 8))) != 0;
    return bits;
}

std::vector<bool> SevenZipByteReader::readDefinedBits(size_t count)
{
    if (readByte() != 0)
        return std::vector<bool>(count, true);
    return readBits(count);
}

void SevenZipByteWriter::writeUInt32(uint32_t value)
{
    uint8_t bytes[4];
    sevenZipPutUInt32(bytes, value);
    writeBytes(bytes);
}

void SevenZipByteWriter::writeUInt64(uint64_t value)
{
    uint8_t bytes[8];
    sevenZipPutUInt64(bytes, value);
    writeBytes(bytes);
}

void SevenZipByteWriter::writeNumber(uint64_t value)
{
    // With n bytes following, the first byte keeps 7 - n bits of the value above those bytes.
    int extra = 0;
    while (extra < 8 && value >= (uint64_t {1} << (7 * (extra + 1))))
        ++extra;
    const uint8_t prefix = static_cast<uint8_t>(0xFF00u >> extra);
    // From seven following bytes on, the first byte has no value bits left; the test also avoids a
    // shift by 64 when eight follow. 258 needs one, giving 80 | 1 and then 02.
    const uint8_t high = static_cast<uint8_t>(extra < 7 ? value >> (8 * extra) : 0);
    writeByte(static_cast<uint8_t>(prefix | high));
    for (int i = 0; i < extra; ++i)
        writeByte(static_cast<uint8_t>(value >> (8 * i)));
}

void SevenZipByteWriter::writeBits(const std::vector<bool>& bits)
{
    uint8_t current = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i])
            current |= static_cast<uint8_t>(0x80u >> (i % 8));
        if (i % 8 == 7) {
            writeByte(current);
            current = 0;
        }
    }
    // Writes the last group of fewer than eight bits, padded with zeros; an empty vector writes
    // nothing.
    if (bits.size() % 8 != 0)
        writeByte(current);
}

void sevenZipPutUInt32(uint8_t* target, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<uint8_t>(value >> (8 * i));
}

void sevenZipPutUInt64(uint8_t* target, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        target[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t sevenZipGetUInt32(const uint8_t* source)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | source[i];
    return value;
}

uint64_t sevenZipGetUInt64(const uint8_t* source)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | source[i];
    return value;
}
