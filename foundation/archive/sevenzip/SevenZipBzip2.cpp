/*
 * Decodes BZip2 data for the base class's read loop, one library call per step. m_active is true
 * while m_stream holds library state: begin() sets it, the end of a stream clears it, and the next
 * decode() with input begins anew. How much output is enough is left to the base class.
 */
#include "foundation/archive/sevenzip/SevenZipBzip2.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <limits>

namespace {

// libbz2 counts in unsigned int.
constexpr size_t kMaxPiece = std::numeric_limits<unsigned int>::max();

} // namespace

SevenZipBzip2Decoder::SevenZipBzip2Decoder(SevenZipSource& previous, uint64_t outputSize)
    : SevenZipChunkDecoder(previous, outputSize)
{
    begin();
}

SevenZipBzip2Decoder::~SevenZipBzip2Decoder()
{
    if (m_active)
        BZ2_bzDecompressEnd(&m_stream);
}

void SevenZipBzip2Decoder::begin()
{
    m_stream = {};
    const int result = BZ2_bzDecompressInit(&m_stream, 0, 0);
    if (result == BZ_MEM_ERROR)
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
    if (result != BZ_OK)
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data is damaged");
    // Set only after a successful start, so the destructor never ends a stream that was not begun.
    m_active = true;
}

SevenZipChunkDecoder::Step SevenZipBzip2Decoder::decode(
    std::span<const uint8_t> input, bool /*inputEnded*/, std::span<uint8_t> output)
{
    if (!m_active) {
        // The previous stream ended and the coder's output is not complete: another stream follows.
        if (input.empty())
            return {};
        begin();
    }
    const auto inSize = static_cast<unsigned int>(std::min(input.size(), kMaxPiece));
    const auto outSize = static_cast<unsigned int>(std::min(output.size(), kMaxPiece));
    // libbz2 declares its input pointer non-const but only reads through it.
    m_stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    m_stream.avail_in = inSize;
    m_stream.next_out = reinterpret_cast<char*>(output.data());
    m_stream.avail_out = outSize;
    const int result = BZ2_bzDecompress(&m_stream);
    if (result == BZ_MEM_ERROR)
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
    if (result != BZ_OK && result != BZ_STREAM_END)
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data is damaged");
    // The library counts the avail fields down, so the differences are the bytes moved. The step
    // never reports an end, because a further stream may follow; when none does, the empty step
    // above makes the base class stop.
    const Step step {inSize - m_stream.avail_in, outSize - m_stream.avail_out, false};
    if (result == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&m_stream);
        m_active = false;
    }
    return step;
}
