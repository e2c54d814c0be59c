/*
 * Turns liblzma's raw decoders into sources that pull coder data from a previous source, and
 * prepares LZMA2 options and properties for the encoder. makeSevenZipLzmaDecoder decodes a coder's
 * properties and puts an LzmaDecoder straight on the previous source for LZMA and LZMA2. For the
 * other filters it returns a FilterDecoder, whose input first passes through StoredLzma2Source to
 * gain LZMA2 framing. Failed liblzma calls end in sevenZipLzmaFailure, which throws. The previous
 * source is held by reference, so it must outlive the decoder.
 */
#include "foundation/archive/sevenzip/SevenZipLzma.h"

#include "foundation/archive/sevenzip/SevenZipChunkDecoder.h"
#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace SevenZipFormat;

namespace {

// The largest chunk of LZMA2 data stored without compression.
constexpr size_t kStoredChunkSize = size_t {1} << 16;

// The decoder needs no dictionary larger than the history the data can refer to; a damaged header
// must not make it reserve gigabytes.
void limitDictionary(lzma_options_lzma& options, uint64_t limit)
{
    // The upper bound is raised to the minimum too, since std::clamp needs its bounds in order; it
    // also fits 32 bits, so the cast loses nothing. With 64 MiB claimed, a limit of 1 MiB gives 1
    // MiB and a limit of 100 gives LZMA_DICT_SIZE_MIN, 4096.
    options.dict_size = static_cast<uint32_t>(
        std::clamp<uint64_t>(limit, LZMA_DICT_SIZE_MIN, std::max<uint32_t>(options.dict_size, LZMA_DICT_SIZE_MIN)));
}

lzma_vli filterOfMethod(uint64_t methodId)
{
    switch (methodId) {
    case kMethodLzma:
        return LZMA_FILTER_LZMA1;
    case kMethodLzma2:
        return LZMA_FILTER_LZMA2;
    case kMethodDelta:
        return LZMA_FILTER_DELTA;
    case kMethodX86:
        return LZMA_FILTER_X86;
    case kMethodPowerPc:
        return LZMA_FILTER_POWERPC;
    case kMethodIa64:
        return LZMA_FILTER_IA64;
    case kMethodArm:
        return LZMA_FILTER_ARM;
    case kMethodArmThumb:
        return LZMA_FILTER_ARMTHUMB;
    case kMethodSparc:
        return LZMA_FILTER_SPARC;
    case kMethodArm64:
        return LZMA_FILTER_ARM64;
    default:
        throw SevenZipFailure(SevenZipErrorKind::unsupported, "The archive uses a method this program does not read");
    }
}

// The options of a filter from the coder's properties, which liblzma decodes in the form 7z stores
// them; freed with the object.
class FilterOptions {
public:
    FilterOptions(uint64_t methodId, std::span<const uint8_t> properties)
    {
        m_filter.id = filterOfMethod(methodId);
        const lzma_ret result = lzma_properties_decode(&m_filter, nullptr, properties.data(), properties.size());
        if (result != LZMA_OK)
            sevenZipLzmaFailure(result);
    }
    // With a null allocator liblzma takes the options from malloc, hence free and not delete. A
    // filter without properties may leave the pointer null, which free accepts.
    ~FilterOptions() { std::free(m_filter.options); }
    FilterOptions(const FilterOptions&) = delete;
    FilterOptions& operator=(const FilterOptions&) = delete;

    lzma_filter& filter() { return m_filter; }

private:
    lzma_filter m_filter {LZMA_VLI_UNKNOWN, nullptr};
};

class LzmaDecoder : public SevenZipChunkDecoder {
public:
    // filters ends with LZMA_VLI_UNKNOWN; its options are only read here.
    LzmaDecoder(SevenZipSource& previous, const lzma_filter* filters, uint64_t outputSize)
        : SevenZipChunkDecoder(previous, outputSize)
    {
        const lzma_ret result = lzma_raw_decoder(&m_stream, filters);
        if (result != LZMA_OK)
            sevenZipLzmaFailure(result);
    }
    ~LzmaDecoder() override { lzma_end(&m_stream); }
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

protected:
    Step decode(std::span<const uint8_t> input, bool inputEnded, std::span<uint8_t> output) override
    {
        m_stream.next_in = input.data();
        m_stream.avail_in = input.size();
        m_stream.next_out = output.data();
        m_stream.avail_out = output.size();
        // Once LZMA_FINISH has been passed, liblzma expects it on each later call, along with
        // exactly the input not yet consumed; anything else is a LZMA_PROG_ERROR. So inputEnded
        // must not go back to false.
        const lzma_ret result = lzma_code(&m_stream, inputEnded ? LZMA_FINISH : LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
            sevenZipLzmaFailure(result);
        // liblzma counts the avail fields down, so the differences are the bytes consumed and
        // produced: 100 bytes given with 30 left means 70 consumed.
        return {input.size() - m_stream.avail_in, output.size() - m_stream.avail_out, result == LZMA_STREAM_END};
    }

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

// liblzma runs its branch-call and delta filters only in front of a compressor, so their input
// reaches them as an LZMA2 stream whose chunks are stored uncompressed.
class StoredLzma2Source : public SevenZipSource {
public:
    explicit StoredLzma2Source(SevenZipSource& previous)
        : m_previous(previous)
        , m_frame(3 + kStoredChunkSize)
    {
    }

    size_t read(std::span<uint8_t> buffer) override
    {
        // A new frame is built only when the last one is drained, so a read never spans two frames
        // and may return less than asked. After the end marker has been handed out, reads return
        // 0.
        if (m_position == m_end && !m_ended)
            frameNextChunk();
        const size_t count = std::min(buffer.size(), m_end - m_position);
        std::copy_n(m_frame.begin() + static_cast<std::ptrdiff_t>(m_position), count, buffer.begin());
        m_position += count;
        return count;
    }

private:
    void frameNextChunk()
    {
        // The data lands behind the three bytes kept for the chunk header, so it need not be
        // moved. A short read just makes a smaller chunk; only 0 counts as the end.
        const size_t got = m_previous.read(std::span(m_frame).subspan(3, kStoredChunkSize));
        m_position = 0;
        if (got == 0) {
            m_frame[0] = 0x00; // the end of the LZMA2 stream
            m_end = 1;
            m_ended = true;
            return;
        }
        // A stored chunk: 1 resets the dictionary (the first chunk), 2 keeps it; then size - 1.
        m_frame[0] = m_first ? 0x01 : 0x02;
        // High byte first: 1000 bytes are stored as 999, 0x03 0xE7, and a full chunk of 65536 as
        // 0xFF 0xFF, which is why the size less one fits two bytes.
        m_frame[1] = static_cast<uint8_t>((got - 1) >> 8);
        m_frame[2] = static_cast<uint8_t>(got - 1);
        m_end = 3 + got;
        m_first = false;
    }

    SevenZipSource& m_previous;
    std::vector<uint8_t> m_frame;
    size_t m_position = 0;
    size_t m_end = 0;
    bool m_first = true;
    bool m_ended = false;
};

class FilterDecoder : public SevenZipSource {
public:
    FilterDecoder(SevenZipSource& previous, FilterOptions& options, uint64_t outputSize)
        : m_stored(previous)
        , m_decoder(m_stored, chain(options).data(), outputSize)
    {
    }

    size_t read(std::span<uint8_t> buffer) override { return m_decoder.read(buffer); }

private:
    std::array<lzma_filter, 3> chain(FilterOptions& options)
    {
        // Stored chunks hold no matches that reach back, so the smallest dictionary is enough.
        m_storedOptions.dict_size = LZMA_DICT_SIZE_MIN;
        return {options.filter(), lzma_filter {LZMA_FILTER_LZMA2, &m_storedOptions}, {LZMA_VLI_UNKNOWN, nullptr}};
    }

    // The order of these members matters: m_decoder's initializer calls chain, which fills
    // m_storedOptions, and takes a reference to m_stored. Both must be constructed before it and
    // destroyed after it.
    lzma_options_lzma m_storedOptions {};
    StoredLzma2Source m_stored;
    LzmaDecoder m_decoder;
};

} // namespace

[[noreturn]] void sevenZipLzmaFailure(lzma_ret result)
{
    switch (result) {
    case LZMA_MEM_ERROR:
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
    case LZMA_OPTIONS_ERROR:
        throw SevenZipFailure(
            SevenZipErrorKind::unsupported, "The archive uses compression options this program does not read");
    // Truncated data ends here as well, as LZMA_BUF_ERROR has no case of its own.
    default:
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data is damaged");
    }
}

lzma_options_lzma sevenZipLzma2Options(uint32_t level, uint64_t expectedSize)
{
    lzma_options_lzma options {};
    if (lzma_lzma_preset(&options, level) != 0)
        throw SevenZipFailure(SevenZipErrorKind::unsupported, "Unknown compression level");
    limitDictionary(options, expectedSize);
    return options;
}

std::vector<uint8_t> sevenZipLzma2Properties(const lzma_options_lzma& options)
{
    // lzma_filter takes a non-const options pointer, so it gets a copy. The encoded byte rounds
    // the dictionary size up, 5 MiB to 6 MiB for example, so a reader never reserves less than the
    // encoder used.
    lzma_options_lzma copy = options;
    lzma_filter filter {LZMA_FILTER_LZMA2, &copy};
    uint32_t size = 0;
    if (lzma_properties_size(&size, &filter) != LZMA_OK)
        sevenZipLzmaFailure(LZMA_OPTIONS_ERROR);
    std::vector<uint8_t> properties(size);
    if (lzma_properties_encode(&filter, properties.data()) != LZMA_OK)
        sevenZipLzmaFailure(LZMA_OPTIONS_ERROR);
    return properties;
}

std::unique_ptr<SevenZipSource> makeSevenZipLzmaDecoder(SevenZipSource& previous, uint64_t methodId,
    std::span<const uint8_t> properties, uint64_t outputSize, uint64_t dictionaryLimit)
{
    FilterOptions options(methodId, properties);
    if (methodId != kMethodLzma && methodId != kMethodLzma2)
        return std::make_unique<FilterDecoder>(previous, options, outputSize);

    // A shallow copy: the id can change here, but the options are still those owned by the
    // FilterOptions object, which frees them on return. The decoder must therefore be done with
    // them once constructed.
    lzma_filter filter = options.filter();
    auto* lzma = static_cast<lzma_options_lzma*>(filter.options);
    limitDictionary(*lzma, std::min(outputSize, dictionaryLimit));
    if (methodId == kMethodLzma) {
        // 7z gives LZMA's output size in the header; the data may or may not carry an end marker.
        filter.id = LZMA_FILTER_LZMA1EXT;
        lzma->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        // The size is split into 32-bit halves: 5 GiB, 0x140000000, gives low 0x40000000 and high
        // 1.
        lzma->ext_size_low = static_cast<uint32_t>(outputSize);
        lzma->ext_size_high = static_cast<uint32_t>(outputSize >> 32);
    }
    const lzma_filter filters[] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    return std::make_unique<LzmaDecoder>(previous, filters, outputSize);
}
