/*
 * Inflates raw Deflate data for the base class's read loop. One zlib state lives from constructor
 * to destructor, and each decode() points it at the current input and output, then reports how far
 * both moved.
 */
#include "foundation/archive/sevenzip/SevenZipDeflate.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <limits>

namespace {

// zlib counts in uInt.
constexpr size_t kMaxPiece = std::numeric_limits<uInt>::max();
// Negative window bits: raw Deflate data, without zlib's header and checksum.
constexpr int kRawWindowBits = -15;

} // namespace

SevenZipDeflateDecoder::SevenZipDeflateDecoder(SevenZipSource& previous, uint64_t outputSize)
    : SevenZipChunkDecoder(previous, outputSize)
{
    // The zeroed m_stream makes zlib use its default allocator.
    const int result = inflateInit2(&m_stream, kRawWindowBits);
    if (result != Z_OK)
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
}

SevenZipDeflateDecoder::~SevenZipDeflateDecoder()
{
    inflateEnd(&m_stream);
}

SevenZipChunkDecoder::Step SevenZipDeflateDecoder::decode(
    std::span<const uint8_t> input, bool /*inputEnded*/, std::span<uint8_t> output)
{
    // Anything beyond zlib's counter range is left unconsumed and offered again in the next step.
    const auto inSize = static_cast<uInt>(std::min(input.size(), kMaxPiece));
    const auto outSize = static_cast<uInt>(std::min(output.size(), kMaxPiece));
    m_stream.next_in = const_cast<Bytef*>(input.data());
    m_stream.avail_in = inSize;
    m_stream.next_out = output.data();
    m_stream.avail_out = outSize;
    const int result = inflate(&m_stream, Z_NO_FLUSH);
    if (result == Z_MEM_ERROR)
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
    // Z_BUF_ERROR only means that no progress was possible with these buffers. It becomes a step
    // of zero bytes, and the base class decides whether more input can help.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data is damaged");
    return {inSize - m_stream.avail_in, outSize - m_stream.avail_out, result == Z_STREAM_END};
}
