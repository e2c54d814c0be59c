#include "foundation/archive/sevenzip/SevenZipLzma2Encoder.h"

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipLzma.h"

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
constexpr size_t kPrimeSize = size_t {4} << 20;
// A block's encoder looks at its stop flag after each piece of this size.
constexpr size_t kPieceSize = size_t {256} << 10;
constexpr uint8_t kEndOfLzma2 = 0x00;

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

// One block as LZMA2 chunks without the end marker, so that the blocks can be joined. With a primer
// (the bytes just before the block) the chunks keep the dictionary; without one the first resets it.
std::vector<uint8_t> compressBlock(const std::vector<uint8_t>& block, std::span<const uint8_t> primer,
    lzma_options_lzma options, const std::atomic<bool>& stop)
{
    options.preset_dict = primer.empty() ? nullptr : primer.data();
    options.preset_dict_size = static_cast<uint32_t>(primer.size());
    RawEncoder encoder(options);
    std::vector<uint8_t> output;
    for (size_t start = 0; start < block.size(); start += kPieceSize) {
        if (stop)
            return {};
        const size_t size = std::min(kPieceSize, block.size() - start);
        encoder.run(std::span(block).subspan(start, size), LZMA_RUN, output);
    }
    encoder.run({}, LZMA_FINISH, output);
    if (output.empty() || output.back() != kEndOfLzma2)
        sevenZipLzmaFailure(LZMA_PROG_ERROR);
    output.pop_back();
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
            if (previous) {
                const size_t size = std::min({previous->size(), kPrimeSize, size_t {options.dict_size}});
                primer = std::span(*previous).last(size);
            }
            return compressBlock(*block, primer, options, stop);
        }));
    m_previous = std::move(block);
}

void SevenZipLzma2Encoder::writeOldestBlock()
{
    std::future<std::vector<uint8_t>> oldest = std::move(m_running.front());
    m_running.pop_front();
    m_next.write(oldest.get());
}
