#include "foundation/archive/sevenzip/SevenZipLzma2Encoder.h"

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipLzma.h"
#include "foundation/archive/sevenzip/SevenZipNoiseSegments.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

// Small enough to keep every core busy on a hundred megabytes.
constexpr size_t kBlockSize = size_t {16} << 20;
// How much of the previous block primes the next one. Priming costs the match finder's time over
// these bytes once more; this much recovers nearly all that a dictionary reset would lose.
constexpr size_t kPrimeSize = size_t {2} << 20;
// A block's encoder looks at its stop flag after each piece of this size.
constexpr size_t kPieceSize = size_t {256} << 10;
constexpr uint8_t kEndOfLzma2 = 0x00;
constexpr uint8_t kStoredResettingDictionary = 0x01;
constexpr uint8_t kStored = 0x02;
constexpr size_t kStoredChunkSize = size_t {64} << 10;

// The encoders together take at most this share of the physical memory.
constexpr uint64_t kMemoryShare = 4;

// The match finder's tables take several times the dictionary and are read at random, so most of
// the encoder's time goes to memory: on huge pages they miss the TLB far less. Large tables are
// aligned to huge pages and marked for them (where the kernel has none, small pages serve).
constexpr size_t kHugePageSize = size_t {2} << 20;

void* allocateTable(void*, size_t count, size_t size)
{
    if (size != 0 && count > (SIZE_MAX - kHugePageSize) / size)
        return nullptr;
    const size_t bytes = count * size;
    if (bytes < kHugePageSize)
        return std::malloc(bytes);
    const size_t rounded = (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void* table = std::aligned_alloc(kHugePageSize, rounded);
    if (table)
        ::madvise(table, rounded, MADV_HUGEPAGE);
    return table;
}

void freeTable(void*, void* table)
{
    std::free(table);
}

const lzma_allocator kTableAllocator {allocateTable, freeTable, nullptr};

class RawEncoder {
public:
    explicit RawEncoder(const lzma_options_lzma& options)
        : m_options(options)
    {
        m_stream.allocator = &kTableAllocator;
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
        const lzma_ret result = lzma_raw_encoder(&m_stream, filters);
        if (result != LZMA_OK)
            sevenZipLzmaFailure(result);
    }
    ~RawEncoder() { lzma_end(&m_stream); }
    RawEncoder(const RawEncoder&) = delete;
    RawEncoder& operator=(const RawEncoder&) = delete;

    // Compresses the piece into the output; LZMA_FINISH ends the stream.
    void run(std::span<const uint8_t> piece, lzma_action action, std::vector<uint8_t>& output)
    {
        m_stream.next_in = piece.data();
        m_stream.avail_in = piece.size();
        for (;;) {
            if (output.size() - m_used < kPieceSize)
                output.resize(output.size() + kPieceSize);
            m_stream.next_out = output.data() + m_used;
            m_stream.avail_out = output.size() - m_used;
            const lzma_ret result = lzma_code(&m_stream, action);
            m_used = output.size() - m_stream.avail_out;
            if (result == LZMA_STREAM_END)
                break;
            if (result != LZMA_OK)
                sevenZipLzmaFailure(result);
            if (action == LZMA_RUN && m_stream.avail_in == 0)
                break;
        }
        output.resize(m_used);
    }

private:
    lzma_options_lzma m_options;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    size_t m_used = 0;
};

// Compressed bytes as LZMA2 chunks without the end marker, so that they can be joined. With a primer
// (the bytes just before them) the chunks keep the dictionary; without one the first resets it.
void compressRun(std::span<const uint8_t> run, std::span<const uint8_t> primer, lzma_options_lzma options,
    const std::atomic<bool>& stop, std::vector<uint8_t>& output)
{
    options.preset_dict = primer.empty() ? nullptr : primer.data();
    options.preset_dict_size = static_cast<uint32_t>(primer.size());
    RawEncoder encoder(options);
    std::vector<uint8_t> chunks;
    for (size_t start = 0; start < run.size(); start += kPieceSize) {
        if (stop)
            return;
        encoder.run(run.subspan(start, std::min(kPieceSize, run.size() - start)), LZMA_RUN, chunks);
    }
    encoder.run({}, LZMA_FINISH, chunks);
    if (chunks.empty() || chunks.back() != kEndOfLzma2)
        sevenZipLzmaFailure(LZMA_PROG_ERROR);
    output.insert(output.end(), chunks.begin(), chunks.end() - 1);
}

// Bytes as uncompressed LZMA2 chunks; the first resets the dictionary when the stream starts with them.
void storeRun(std::span<const uint8_t> run, bool startsStream, std::vector<uint8_t>& output)
{
    for (size_t start = 0; start < run.size(); start += kStoredChunkSize) {
        const size_t size = std::min(kStoredChunkSize, run.size() - start);
        output.push_back(startsStream && start == 0 ? kStoredResettingDictionary : kStored);
        output.push_back(static_cast<uint8_t>((size - 1) >> 8));
        output.push_back(static_cast<uint8_t>(size - 1));
        output.insert(output.end(), run.begin() + static_cast<std::ptrdiff_t>(start),
            run.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
}

// The bytes that come before a run of the block, at most limit: the end of the block's primer and the
// start of the block, joined.
std::vector<uint8_t> bytesBefore(std::span<const uint8_t> primer, std::span<const uint8_t> blockStart, size_t limit)
{
    const size_t fromBlock = std::min(limit, blockStart.size());
    const size_t fromPrimer = std::min(limit - fromBlock, primer.size());
    std::vector<uint8_t> bytes(primer.end() - static_cast<std::ptrdiff_t>(fromPrimer), primer.end());
    bytes.insert(bytes.end(), blockStart.end() - static_cast<std::ptrdiff_t>(fromBlock), blockStart.end());
    return bytes;
}

// One block as LZMA2 chunks without the end marker: its runs of noise stored, the rest compressed.
// A run of text after a stored one starts a new dictionary rather than have its encoder go through
// the noise before it once more; a run of noise that repeats earlier bytes gets them as its primer.
std::vector<uint8_t> compressBlock(const std::vector<uint8_t>& block, std::span<const uint8_t> primer,
    bool startsStream, lzma_options_lzma options, const std::atomic<bool>& stop)
{
    std::vector<uint8_t> output;
    for (const BlockRun& run : blockRuns(block, primer)) {
        const std::span<const uint8_t> bytes = std::span(block).subspan(run.start, run.size);
        if (run.stored)
            storeRun(bytes, startsStream && run.start == 0, output);
        else if (run.start == 0)
            compressRun(bytes, primer, options, stop, output);
        else if (run.repeats)
            compressRun(bytes, bytesBefore(primer, std::span(block).first(run.start), options.dict_size), options, stop,
                output);
        else
            compressRun(bytes, {}, options, stop, output);
        if (stop)
            return {};
    }
    return output;
}

unsigned threadCount(unsigned wanted, const lzma_options_lzma& options, size_t blockSize)
{
    unsigned threads = wanted != 0 ? wanted : std::max(1u, std::thread::hardware_concurrency());
    lzma_options_lzma copy = options;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &copy}, {LZMA_VLI_UNKNOWN, nullptr}};
    const uint64_t perThread = lzma_raw_encoder_memusage(filters) + 2 * uint64_t {blockSize};
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0 && perThread != UINT64_MAX) {
        const uint64_t budget = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / kMemoryShare;
        threads = static_cast<unsigned>(std::clamp<uint64_t>(budget / perThread, 1, threads));
    }
    return threads;
}

} // namespace

SevenZipLzma2Encoder::SevenZipLzma2Encoder(SevenZipSink& next, uint32_t level, uint64_t expectedSize, unsigned threads)
    : m_next(next)
    , m_options(sevenZipLzma2Options(level, std::min<uint64_t>(expectedSize, kBlockSize)))
    , m_blockSize(kBlockSize)
    , m_threads(threadCount(threads, m_options, kBlockSize))
{
}

SevenZipLzma2Encoder::~SevenZipLzma2Encoder()
{
    m_stop = true;
    for (auto& block : m_running)
        block.wait();
}

std::vector<uint8_t> SevenZipLzma2Encoder::properties() const
{
    return sevenZipLzma2Properties(m_options);
}

void SevenZipLzma2Encoder::write(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (m_block.capacity() < m_blockSize)
            m_block.reserve(m_blockSize);
        const size_t count = std::min(bytes.size(), m_blockSize - m_block.size());
        m_block.insert(m_block.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        bytes = bytes.subspan(count);
        if (m_block.size() == m_blockSize)
            startBlock();
    }
}

void SevenZipLzma2Encoder::finish()
{
    if (!m_block.empty())
        startBlock();
    while (!m_running.empty())
        writeOldestBlock();
    const uint8_t end = kEndOfLzma2;
    m_next.write(std::span(&end, 1));
    m_next.finish();
}

void SevenZipLzma2Encoder::startBlock()
{
    if (m_running.size() == m_threads)
        writeOldestBlock();
    auto block = std::make_shared<const std::vector<uint8_t>>(std::move(m_block));
    m_block = {};
    m_running.push_back(
        std::async(std::launch::async, [block, previous = std::move(m_previous), options = m_options, &stop = m_stop] {
            std::span<const uint8_t> primer;
            if (previous)
                primer
                    = std::span(*previous).last(quietTail(*previous, std::min(kPrimeSize, size_t {options.dict_size})));
            return compressBlock(*block, primer, !previous, options, stop);
        }));
    m_previous = std::move(block);
}

void SevenZipLzma2Encoder::writeOldestBlock()
{
    std::future<std::vector<uint8_t>> oldest = std::move(m_running.front());
    m_running.pop_front();
    m_next.write(oldest.get());
}
