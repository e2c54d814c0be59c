#include "foundation/archive/sevenzip/SevenZipLzma.h"

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kChunkSize = size_t {1} << 16;

[[noreturn]] void failWith(lzma_ret result)
{
    switch (result) {
    case LZMA_MEM_ERROR:
        throw SevenZipFailure(SevenZipErrorKind::io, "Not enough memory for the compressed data");
    case LZMA_OPTIONS_ERROR:
        throw SevenZipFailure(
            SevenZipErrorKind::unsupported, "The archive uses compression options this program does not read");
    default:
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data is damaged");
    }
}

// The decoder needs no dictionary larger than the data it produces; a damaged header must not make
// it reserve gigabytes.
void limitDictionary(lzma_options_lzma& options, uint64_t outputSize)
{
    options.dict_size = static_cast<uint32_t>(std::clamp<uint64_t>(
        outputSize, LZMA_DICT_SIZE_MIN, std::max<uint32_t>(options.dict_size, LZMA_DICT_SIZE_MIN)));
}

} // namespace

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
    lzma_options_lzma copy = options;
    lzma_filter filter {LZMA_FILTER_LZMA2, &copy};
    uint32_t size = 0;
    if (lzma_properties_size(&size, &filter) != LZMA_OK)
        failWith(LZMA_OPTIONS_ERROR);
    std::vector<uint8_t> properties(size);
    if (lzma_properties_encode(&filter, properties.data()) != LZMA_OK)
        failWith(LZMA_OPTIONS_ERROR);
    return properties;
}

SevenZipLzma2Encoder::SevenZipLzma2Encoder(SevenZipSink& next, const lzma_options_lzma& options)
    : m_next(next)
    , m_output(kChunkSize)
{
    lzma_options_lzma copy = options;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &copy}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret result = lzma_raw_encoder(&m_stream, filters);
    if (result != LZMA_OK)
        failWith(result);
}

SevenZipLzma2Encoder::~SevenZipLzma2Encoder()
{
    lzma_end(&m_stream);
}

void SevenZipLzma2Encoder::write(std::span<const uint8_t> bytes)
{
    m_stream.next_in = bytes.data();
    m_stream.avail_in = bytes.size();
    while (m_stream.avail_in > 0)
        run(LZMA_RUN);
}

void SevenZipLzma2Encoder::finish()
{
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    run(LZMA_FINISH);
    m_next.finish();
}

void SevenZipLzma2Encoder::run(lzma_action action)
{
    for (;;) {
        m_stream.next_out = m_output.data();
        m_stream.avail_out = m_output.size();
        const lzma_ret result = lzma_code(&m_stream, action);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
            failWith(result);
        const size_t produced = m_output.size() - m_stream.avail_out;
        if (produced > 0)
            m_next.write(std::span(m_output).first(produced));
        if (result == LZMA_STREAM_END || (action == LZMA_RUN && m_stream.avail_out > 0))
            return;
    }
}

SevenZipLzmaDecoder::SevenZipLzmaDecoder(
    SevenZipSource& previous, uint64_t methodId, std::span<const uint8_t> properties, uint64_t outputSize)
    : m_previous(previous)
    , m_remaining(outputSize)
    , m_input(kChunkSize)
{
    const bool lzma2 = methodId == SevenZipFormat::kMethodLzma2;
    lzma_filter filter {lzma2 ? LZMA_FILTER_LZMA2 : LZMA_FILTER_LZMA1, nullptr};
    const lzma_ret decoded = lzma_properties_decode(&filter, nullptr, properties.data(), properties.size());
    if (decoded != LZMA_OK)
        failWith(decoded);
    auto* options = static_cast<lzma_options_lzma*>(filter.options);
    limitDictionary(*options, outputSize);
    if (!lzma2) {
        // 7z gives LZMA's output size in the header; the data may or may not carry an end marker.
        filter.id = LZMA_FILTER_LZMA1EXT;
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        options->ext_size_low = static_cast<uint32_t>(outputSize);
        options->ext_size_high = static_cast<uint32_t>(outputSize >> 32);
    }
    const lzma_filter filters[] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret result = lzma_raw_decoder(&m_stream, filters);
    std::free(options);
    if (result != LZMA_OK)
        failWith(result);
}

SevenZipLzmaDecoder::~SevenZipLzmaDecoder()
{
    lzma_end(&m_stream);
}

size_t SevenZipLzmaDecoder::read(std::span<uint8_t> buffer)
{
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), m_remaining));
    if (wanted == 0)
        return 0;
    m_stream.next_out = buffer.data();
    m_stream.avail_out = wanted;
    while (m_stream.avail_out > 0) {
        if (m_stream.avail_in == 0 && !m_inputEnded) {
            const size_t got = m_previous.read(m_input);
            m_inputEnded = got == 0;
            m_stream.next_in = m_input.data();
            m_stream.avail_in = got;
        }
        const lzma_ret result = lzma_code(&m_stream, m_inputEnded ? LZMA_FINISH : LZMA_RUN);
        if (result == LZMA_STREAM_END)
            break;
        if (result != LZMA_OK)
            failWith(result);
    }
    const size_t produced = wanted - m_stream.avail_out;
    if (produced < wanted)
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The compressed data ends too early");
    m_remaining -= produced;
    return produced;
}
