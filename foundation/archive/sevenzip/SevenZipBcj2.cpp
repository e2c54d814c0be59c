/*
 * Rebuilds x86 code from four streams: main bytes, call targets, jump targets and range-coded
 * bits. After a main byte that looks like a branch, read decodes a bit; if it is set, four target
 * bytes are taken, made relative again and put out before the main stream resumes. Position,
 * previous byte and pending target bytes outlive a call, so a buffer may end inside a target. A
 * stream that runs dry while bytes are still owed throws.
 */
#include "foundation/archive/sevenzip/SevenZipBcj2.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <algorithm>

namespace {

constexpr size_t kInputChunk = size_t {1} << 16;
constexpr uint32_t kTopValue = uint32_t {1} << 24;
constexpr unsigned kProbabilityBits = 11;
constexpr uint16_t kProbabilityHalf = uint16_t {1} << (kProbabilityBits - 1);
constexpr unsigned kMoveBits = 5;

[[noreturn]] void ended(const char* what)
{
    throw SevenZipFailure(SevenZipErrorKind::damaged, std::string("The BCJ2 data ends too early (") + what + ")");
}

// A call, a jump, or the second byte of a conditional jump (0F 80 to 0F 8F).
bool isBranch(uint8_t previous, uint8_t byte)
{
    // The mask joins E8 and E9, which differ only in the lowest bit.
    return (byte & 0xFE) == 0xE8 || (previous == 0x0F && (byte & 0xF0) == 0x80);
}

} // namespace

SevenZipBcj2Decoder::Input::Input(SevenZipSource& source)
    : m_source(source)
    , m_buffer(kInputChunk)
{
}

bool SevenZipBcj2Decoder::Input::next(uint8_t& byte)
{
    if (m_position == m_end) {
        m_end = m_source.read(m_buffer);
        m_position = 0;
        if (m_end == 0)
            return false;
    }
    byte = m_buffer[m_position++];
    return true;
}

uint8_t SevenZipBcj2Decoder::Input::take(const char* what)
{
    uint8_t byte = 0;
    if (!next(byte))
        ended(what);
    return byte;
}

SevenZipBcj2Decoder::SevenZipBcj2Decoder(const std::array<SevenZipSource*, 4>& inputs, uint64_t outputSize)
    : m_main(*inputs[0])
    , m_call(*inputs[1])
    , m_jump(*inputs[2])
    , m_rangeCoder(*inputs[3])
    , m_remaining(outputSize)
{
    m_probabilities.fill(kProbabilityHalf);
    // An empty output takes nothing from the range coder, so that stream may be empty as well.
    if (outputSize == 0)
        return;
    for (int i = 0; i < 5; ++i)
        m_code = (m_code << 8) | m_rangeCoder.take("range coder");
}

bool SevenZipBcj2Decoder::decodeBit(uint16_t& probability)
{
    // The range is split in proportion to the probability of a 0 bit; at 1024 of 2048 both parts
    // are about equal.
    const uint32_t bound = (m_range >> kProbabilityBits) * probability;
    bool bit = false;
    if (m_code < bound) {
        m_range = bound;
        // Each bit moves the estimate a 32nd of the way towards itself: from 1024, a 0 gives 1056
        // and a 1 gives 992.
        probability = static_cast<uint16_t>(probability + (((1u << kProbabilityBits) - probability) >> kMoveBits));
    } else {
        m_range -= bound;
        m_code -= bound;
        probability = static_cast<uint16_t>(probability - (probability >> kMoveBits));
        bit = true;
    }
    // The estimates stay between 31 and 2017, so neither part gets so narrow that more than one
    // byte is needed.
    if (m_range < kTopValue) {
        m_range <<= 8;
        m_code = (m_code << 8) | m_rangeCoder.take("range coder");
    }
    return bit;
}

uint32_t SevenZipBcj2Decoder::takeTarget(Input& input)
{
    uint32_t target = 0;
    // Targets are stored high byte first, though the instruction receives them low byte first.
    for (int i = 0; i < 4; ++i)
        target = (target << 8) | input.take("branch targets");
    return target;
}

size_t SevenZipBcj2Decoder::read(std::span<uint8_t> buffer)
{
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), m_remaining));
    size_t produced = 0;
    while (produced < wanted) {
        if (m_targetLeft > 0) {
            // The index runs from 0 to 3 as m_targetLeft falls from 4 to 1.
            buffer[produced++] = m_target[4 - m_targetLeft--];
            ++m_position;
            continue;
        }
        const uint8_t byte = m_main.take("main stream");
        buffer[produced++] = byte;
        ++m_position;
        // The last byte of the output decodes no bit: nothing follows it to convert.
        if (!isBranch(m_previous, byte) || produced == m_remaining) {
            m_previous = byte;
            continue;
        }
        // E8 has an estimate for each preceding byte, 0 to 255; E9 uses slot 256 and conditional
        // jumps share 257.
        uint16_t& probability = byte == 0xE8 ? m_probabilities[m_previous] : m_probabilities[byte == 0xE9 ? 256 : 257];
        if (!decodeBit(probability)) {
            m_previous = byte;
            continue;
        }
        // The target was cut out as an absolute address; the instruction holds it relative to its end.
        const uint32_t target = takeTarget(byte == 0xE8 ? m_call : m_jump) - (m_position + 4);
        // With m_position at 0x101 after the opcode, the absolute target 0x200 becomes 0x200 -
        // 0x105 = 0xFB, put out as FB 00 00 00. Backward targets wrap modulo 2^32.
        m_target = {static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target >> 16),
            static_cast<uint8_t>(target >> 24)};
        m_targetLeft = 4;
        // The target bytes skip the branch test, but the last one still serves as the predecessor
        // of the next main byte.
        m_previous = m_target[3];
    }
    // Lowered only after the loop, because the last-byte test above compares produced with the
    // amount left when the call began.
    m_remaining -= produced;
    return produced;
}
