/*
 * Fills the caller's buffer by alternating between two steps: pulling a chunk from the previous
 * source when none is pending, and letting the derived decode() turn it into output. m_pending is
 * the unread part of m_input and survives between reads.
 */
#include "foundation/archive/sevenzip/SevenZipChunkDecoder.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <algorithm>

namespace {

constexpr size_t kChunkSize = size_t {1} << 16;

} // namespace

SevenZipChunkDecoder::SevenZipChunkDecoder(SevenZipSource& previous, uint64_t outputSize)
    : m_previous(previous)
    , m_remaining(outputSize)
    , m_input(kChunkSize)
{
}

size_t SevenZipChunkDecoder::read(std::span<uint8_t> buffer)
{
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), m_remaining));
    size_t produced = 0;
    while (produced < wanted) {
        // Refilled only once used up, since m_pending points into the buffer being overwritten.
        // After the input ends, decode() still runs with an empty span, so output held inside the
        // library can come out.
        if (m_pending.empty() && !m_inputEnded) {
            const size_t got = m_previous.read(m_input);
            m_inputEnded = got == 0;
            m_pending = std::span(m_input).first(got);
        }
        const Step step = decode(m_pending, m_inputEnded, buffer.subspan(produced, wanted - produced));
        m_pending = m_pending.subspan(step.consumed);
        produced += step.produced;
        // A coder that moves no byte while it has input (or all of it) is stuck on damaged data.
        const bool stuck = step.consumed == 0 && step.produced == 0 && (m_inputEnded || !m_pending.empty());
        if (step.ended || stuck)
            break;
    }
    if (produced < wanted)
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data ends too early");
    m_remaining -= produced;
    return produced;
}
