#include "ocr/image/barcode/BarcodePicture.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/barcode/ByteSums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kGreyColours = 256;

// Below this gradient (mean difference between neighbours d pixels apart) a picture counts as
// soft, and the threshold moves less far from the mean.
constexpr int64_t kSharpGradient = 11;

constexpr uint8_t greyOf(const uint8_t* blueGreenRed)
{
    return static_cast<uint8_t>((15 * blueGreenRed[0] + 75 * blueGreenRed[1] + 38 * blueGreenRed[2]) >> 7);
}
// The weights sum to 128: a grey colour's grey is its level.
static_assert([] {
    for (int32_t level = 0; level < kGreyColours; ++level) {
        const auto byte = static_cast<uint8_t>(level);
        const uint8_t colour[3] = {byte, byte, byte};
        if (greyOf(colour) != level)
            return false;
    }
    return true;
}());

// A row of three bytes a pixel. The compiler vectorises this loop only with byte shuffles, which
// not every x86-64 processor has: a copy built with them is chosen at run time where they are.
void greyRow24(const uint8_t* __restrict in, uint8_t* __restrict out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((15 * in[3 * x] + 75 * in[3 * x + 1] + 38 * in[3 * x + 2]) >> 7);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("ssse3"))) void greyRow24Shuffled(
    const uint8_t* __restrict in, uint8_t* __restrict out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((15 * in[3 * x] + 75 * in[3 * x + 1] + 38 * in[3 * x + 2]) >> 7);
}

using GreyRow = void (*)(const uint8_t*, uint8_t*, int32_t);
GreyRow chooseGreyRow24()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? greyRow24Shuffled : greyRow24;
}
const GreyRow kGreyRow24 = chooseGreyRow24();
#else
constexpr auto kGreyRow24 = greyRow24;
#endif

// Every statistic of the threshold is a sum of absolute differences between bytes (see ByteSums.h):
// the sum of the greys is their distance from 0, the spread their distance from the mean, the
// gradient the distance from the row d below and from the pixel d to the left. The rows are summed
// as one run of bytes, padding included, so that the vector loops run long; what the padding and
// the row ends add is then taken off byte by byte.

// The greys' distances from the level, over the pixels only.
int64_t sumOfDistances(const BarcodePixels& grey, uint8_t level)
{
    auto total = static_cast<int64_t>(SumOfByteDistances(grey.bits, level, grey.stride * grey.height));
    for (int32_t r = 0; r < grey.height; ++r) {
        const uint8_t* row = grey.row(r);
        for (int64_t x = grey.width; x < grey.stride; ++x)
            total -= std::abs(row[x] - level);
    }
    return total;
}

// Over rows r from d and columns x from d to the width: |g(r, x) - g(r - d, x)| + |g(r, x) - g(r, x - d)|.
int64_t gradientSum(const BarcodePixels& grey, int32_t d)
{
    if (grey.height <= d)
        return 0;
    const int64_t rowsFrom = grey.stride * d;
    const int64_t length = grey.stride * grey.height - rowsFrom;
    // Down: every byte of rows d on against the byte d rows before it. Left: every byte from
    // column d of row d on against the byte d before it, which for the first columns of a row is
    // the end of the row before.
    auto total = static_cast<int64_t>(SumOfByteDifferences(grey.bits + rowsFrom, grey.bits, length)
        + SumOfByteDifferences(grey.bits + rowsFrom + d, grey.bits + rowsFrom, length - d));
    // The columns outside: those before d and those from the width on.
    const int64_t firstColumns = std::min<int64_t>(d, grey.stride);
    const int64_t restFrom = std::max<int64_t>(d, grey.width);
    for (int32_t r = d; r < grey.height; ++r) {
        const uint8_t* row = grey.row(r);
        const uint8_t* below = grey.row(r - d);
        const auto takeOff = [&](int64_t x) {
            total -= std::abs(row[x] - below[x]);
            if (r > d || x >= d)
                total -= std::abs(row[x] - row[x - d]);
        };
        for (int64_t x = 0; x < firstColumns; ++x)
            takeOff(x);
        for (int64_t x = restFrom; x < grey.stride; ++x)
            takeOff(x);
    }
    return total;
}

int32_t computeThreshold(const BarcodePixels& grey)
{
    const int64_t width = grey.width;
    const int64_t height = grey.height;
    const int64_t pixels = width * height;
    const int64_t mean = sumOfDistances(grey, 0) / pixels;
    const int64_t deviation = sumOfDistances(grey, static_cast<uint8_t>(mean)) / pixels;
    // Neighbours d apart, d growing with the width so that wide scans are judged at a similar scale.
    const int32_t d = grey.width / 1440 + 1;
    const int64_t gradient = gradientSum(grey, d) / pixels;
    int64_t shift = mean * (deviation - 128);
    shift = gradient >= kSharpGradient ? shift / 512 : (shift / 128) / (14 - gradient);
    return static_cast<int32_t>(mean + shift);
}

// The dark pixels of eight 1-bit pixels, whose first is the byte's high bit, in the order of
// darkBits (the first at bit 0).
constexpr std::array<uint8_t, 256> kDarkBitsOfByte = [] {
    std::array<uint8_t, 256> bits {};
    for (size_t byte = 0; byte < bits.size(); ++byte) {
        for (size_t k = 0; k < 8; ++k) {
            if ((byte & (0x80u >> k)) == 0)
                bits[byte] = static_cast<uint8_t>(bits[byte] | (1u << k));
        }
    }
    return bits;
}();

#if !defined(__SSE2__)
// Eight grey pixels: bit k set where the k-th byte is 0.
uint64_t zeroBytesOf8(const uint8_t* bytes)
{
    uint64_t v = 0;
    std::memcpy(&v, bytes, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    // The high bit of each byte is set exactly where the byte is 0 (no carry crosses bytes).
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    const uint64_t high = ~(((v & kLow7) + kLow7) | v | kLow7);
    // Gathers the eight high bits into the top byte, the first byte's lowest.
    return ((high >> 7) * 0x0102040810204080ULL) >> 56;
}
#endif

} // namespace

uint64_t BarcodePixels::darkBits(const uint8_t* row, int32_t word) const
{
    const int32_t first = 64 * word;
    const int32_t count = std::min(64, width - first);
    uint64_t bits = 0;
    if (depth == 1) {
        const uint8_t* bytes = row + first / 8;
        for (int32_t k = 0; k < (count + 7) / 8; ++k)
            bits |= uint64_t {kDarkBitsOfByte[bytes[k]]} << (8 * k);
        return count == 64 ? bits : bits & ((uint64_t {1} << count) - 1);
    }
    const uint8_t* bytes = row + first;
    // The row's last word mostly holds fewer pixels: they are read through a copy made light past
    // them, in the same vector loop, since a pixel at a time costs a narrow picture's row as much as
    // all its whole words.
    std::array<uint8_t, 64> lastPixels;
    if (count < 64) {
        lastPixels.fill(255);
        std::memcpy(lastPixels.data(), bytes, static_cast<size_t>(count));
        bytes = lastPixels.data();
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int32_t k = 0; k < 4; ++k) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
        const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
        bits |= uint64_t {mask} << (16 * k);
    }
#else
    for (int32_t k = 0; k < 8; ++k)
        bits |= zeroBytesOf8(bytes + 8 * k) << (8 * k);
#endif
    return bits;
}

BarcodePixels::BarcodePixels(const BitmapPTR& picture)
    : bits(picture.bits)
    , stride(dibStride(picture.header->width, picture.header->bitCount))
    , width(picture.header->width)
    , height(picture.header->height)
    , depth(picture.header->bitCount)
{
}

void InitBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working)
{
    BitmapInfoHeader& header = *working.header;
    header = BitmapInfoHeader {
        .size = kBitmapInfoHeaderSize,
        .width = source.header->width,
        .height = source.header->height,
        .planes = 1,
        .bitCount = 8,
        .compression = 0,
        .sizeImage = 0,
        .xPelsPerMeter = 0,
        .yPelsPerMeter = 0,
        .clrUsed = kGreyColours,
        .clrImportant = kGreyColours,
    };
    working.palette = reinterpret_cast<uint8_t*>(working.header) + kBitmapInfoHeaderSize;
    working.bits = working.palette + 4 * kGreyColours;
    for (int32_t i = 0; i < kGreyColours; ++i) {
        uint8_t* entry = working.palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        entry[3] = 0;
    }
}

BarcodeGreyRows::BarcodeGreyRows(const BitmapPTR& source)
    : m_source(source)
    , m_stride(dibStride(source.header->width, source.header->bitCount))
{
    // An 8-bit picture's greys come from its palette once; deeper pixels are weighed in a loop of
    // their own depth, which the compiler can vectorise.
    if (source.header->bitCount != 8)
        return;
    // A grey picture's palette (each entry blue, green and red at its index, whose grey is the
    // index) maps every pixel to itself; it is told by its bytes alone, which every picture read
    // pays for. Each entry is read as a word whose first three bytes are blue, green and red, and
    // the differences of all entries are gathered without stopping at the first, so that the loop
    // runs as vector instructions.
    constexpr bool kLittle = std::endian::native == std::endian::little;
    constexpr uint32_t kColourBytes = kLittle ? 0x00FFFFFFu : 0xFFFFFF00u;
    constexpr uint32_t kGreyStep = kLittle ? 0x00010101u : 0x01010100u;
    std::array<uint32_t, kGreyColours> entries;
    std::memcpy(entries.data(), source.palette, sizeof entries);
    uint32_t differences = 0;
    for (uint32_t i = 0; i < kGreyColours; ++i)
        differences |= (entries[i] ^ (i * kGreyStep)) & kColourBytes;
    m_identity = differences == 0;
    for (int32_t i = 0; !m_identity && i < kGreyColours; ++i)
        m_paletteGreys[static_cast<size_t>(i)] = greyOf(source.palette + 4 * i);
}

void BarcodeGreyRows::row(int32_t index, uint8_t* out) const
{
    const int32_t depth = m_source.header->bitCount;
    const int32_t width = m_source.header->width;
    const uint8_t* in = m_source.bits + index * m_stride;
    if (m_identity) {
        std::memcpy(out, in, static_cast<size_t>(width));
    } else if (depth == 8) {
        for (int32_t x = 0; x < width; ++x)
            out[x] = m_paletteGreys[in[x]];
    } else if (depth == 24) {
        kGreyRow24(in, out, width);
    } else {
        for (int32_t x = 0; x < width; ++x)
            out[x] = greyOf(in + 4 * static_cast<int64_t>(x));
    }
}

uint8_t* BarcodeGreyRows::greysOf(int32_t index, uint8_t* out) const
{
    if (m_identity)
        return m_source.bits + index * m_stride;
    row(index, out);
    return out;
}

void FillBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working)
{
    const int32_t width = source.header->width;
    const int64_t workingStride = dibStride(width, 8);
    const BarcodeGreyRows greys(source);
    for (int32_t r = 0; r < source.header->height; ++r) {
        uint8_t* out = working.bits + r * workingStride;
        // The padding is cleared: the threshold's sums read whole rows.
        std::memset(out + width, 0, static_cast<size_t>(workingStride - width));
        greys.row(r, out);
    }
}

void BinarizeBarcodeGreyBitmap(const BitmapPTR& grey, BitmapPTR& out, int32_t& threshold)
{
    const BarcodePixels in(grey);
    if (threshold <= 0)
        threshold = computeThreshold(in);
    // Greys above the threshold are light: with the threshold clamped into the grey range, the
    // comparison runs on bytes.
    const auto level = static_cast<uint8_t>(std::clamp(threshold, 0, 255));
    const uint8_t below = threshold < 0 ? 255 : 0;
    // The rows as one run of bytes, padding included (out has the same stride).
    TwoLevelBytes(in.bits, out.bits, in.stride * in.height, level, below);
}

bool BarcodePicture::prepare(const BitmapPTR& source, int32_t presetThreshold)
{
    if (source.header == nullptr || source.bits == nullptr)
        return false;
    const int32_t depth = source.header->bitCount;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return false;
    if (source.header->width <= 0 || source.header->height <= 0)
        return false;
    if (depth == 1) {
        m_picture = source;
        m_threshold = 0;
        return true;
    }
    if (!prepareGrey(source))
        return false;
    m_threshold = presetThreshold;
    BinarizeBarcodeGreyBitmap(m_picture, m_picture, m_threshold);
    return true;
}

bool BarcodePicture::prepareGrey(const BitmapPTR& source)
{
    if (source.header == nullptr || source.bits == nullptr)
        return false;
    const int32_t depth = source.header->bitCount;
    if ((depth != 8 && depth != 24 && depth != 32) || source.header->width <= 0 || source.header->height <= 0)
        return false;
    if (depth == 8 && source.palette == nullptr)
        return false;
    if (!allocateGreyBlock(source))
        return false;
    FillBarcodeGreyBitmap(source, m_picture);
    m_threshold = 0;
    return true;
}

namespace {

// Blocks of pictures done with, kept for the thread's next pictures: a reader that scans picture
// after picture (a camera's frames, a batch of files) would otherwise have the allocator give the
// pages of each block back to the system at its end and fault them in again at the next picture,
// which costs more than reading most of them. A scan holds two blocks at once; blocks larger than
// a big photo's are not kept.
constexpr size_t kSpareBlocks = 2;
constexpr size_t kLargestSpareBlock = size_t {16} << 20;

struct SpareBlocks {
    std::array<uint8_t*, kSpareBlocks> blocks {};
    std::array<size_t, kSpareBlocks> sizes {};

    SpareBlocks() = default;
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;
    ~SpareBlocks()
    {
        for (uint8_t* block : blocks)
            std::free(block);
    }

    // A kept block of at least the size, with its size; none when no kept block is large enough.
    uint8_t* take(size_t size, size_t& taken)
    {
        for (size_t k = 0; k < kSpareBlocks; ++k) {
            if (blocks[k] != nullptr && sizes[k] >= size) {
                taken = sizes[k];
                return std::exchange(blocks[k], nullptr);
            }
        }
        return nullptr;
    }

    // Keeps the block in place of an empty or smaller one; frees what is not kept.
    void give(uint8_t* block, size_t size)
    {
        size_t smallest = 0;
        for (size_t k = 1; k < kSpareBlocks; ++k) {
            if (blocks[k] == nullptr || (blocks[smallest] != nullptr && sizes[k] < sizes[smallest]))
                smallest = k;
        }
        if (size > kLargestSpareBlock || (blocks[smallest] != nullptr && sizes[smallest] >= size)) {
            std::free(block);
            return;
        }
        std::free(blocks[smallest]);
        blocks[smallest] = block;
        sizes[smallest] = size;
    }
};

thread_local SpareBlocks t_spareBlocks;

} // namespace

void BarcodePicture::FreeBlock::operator()(uint8_t* block) const
{
    t_spareBlocks.give(block, size);
}

bool BarcodePicture::allocateGreyBlock(const BitmapPTR& source)
{
    const std::optional<size_t> size = dibBlockSize(source.header->width, source.header->height, 8);
    if (!size)
        return false;
    // The block before goes back first: a picture prepared again at the same size takes it again.
    m_block.reset();
    size_t taken = *size;
    uint8_t* block = t_spareBlocks.take(*size, taken);
    if (block == nullptr)
        block = static_cast<uint8_t*>(std::malloc(*size));
    m_block = std::unique_ptr<uint8_t, FreeBlock>(block, FreeBlock {taken});
    if (!m_block) {
        // The block of the picture prepared before is freed: nothing may point into it.
        m_picture = BitmapPTR {};
        m_threshold = 0;
        return false;
    }
    m_picture.header = reinterpret_cast<BitmapInfoHeader*>(m_block.get());
    InitBarcodeGreyBitmap(source, m_picture);
    return true;
}

bool BarcodePicture::prepareFromGrey(const BarcodePicture& grey, int32_t presetThreshold)
{
    const BitmapPTR& source = grey.bitmap();
    if (source.header == nullptr || source.bits == nullptr || source.header->bitCount != 8)
        return false;
    const bool sameSize = m_block && m_picture.header != nullptr && m_picture.header->bitCount == 8
        && m_picture.header->width == source.header->width && m_picture.header->height == source.header->height;
    if (!sameSize && !allocateGreyBlock(source))
        return false;
    m_threshold = presetThreshold;
    BinarizeBarcodeGreyBitmap(source, m_picture, m_threshold);
    return true;
}
