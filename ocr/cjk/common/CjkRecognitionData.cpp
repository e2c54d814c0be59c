/*
 * Reads a recogniser's data file into a CjkRecognitionData, writes one back, and keeps the file
 * mapped while its contents are in use. The front arrays sit at fixed offsets; from the layout's
 * matrix offset on, each block starts where the one before it ends, so reader and writer must
 * agree on their order. CjkDataFile loads on the first request and hands out the same object until
 * release().
 */
#include "ocr/cjk/common/CjkRecognitionData.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/OcrEngineState.h"

#include <string>

namespace {

constexpr uint64_t kValuesOffset = 256;
constexpr uint64_t kCentresOffset = 768;
// The 257 centre starts of 4 bytes each end where the class list begins: 33,536 + 1,028 = 34,564.
constexpr uint64_t kCentreStartsOffset = 33536;
constexpr uint64_t kClassListOffset = 34564;
constexpr uint64_t kMatrixBytes = uint64_t {kCjkProjected} * kCjkRawFeatures * 2;

template <typename T, typename Read>
bool readArray(std::vector<T>& out, size_t count, uint64_t offset, uint64_t step, Read read)
{
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto value = read(offset + i * step);
        if (!value)
            return false;
        out[i] = static_cast<T>(*value);
    }
    return true;
}

bool ascendingUpTo(std::span<const uint32_t> starts, uint32_t limit)
{
    // Starts 0, 3, 3, 7 pass with limit 7, the second list being empty; with limit 6 they fail.
    // Ascending order lets the last entry stand for the rest. The span must not be empty, as
    // back() is read.
    for (size_t i = 1; i < starts.size(); ++i)
        if (starts[i] < starts[i - 1])
            return false;
    return starts.back() <= limit;
}

uint64_t classListEntries(const CjkDataLayout& layout)
{
    // The count is derived from the space up to the matrix: a matrix at 35,564 leaves 1,000 bytes,
    // or 500 entries.
    return layout.matrixOffset >= kClassListOffset ? (layout.matrixOffset - kClassListOffset) / 2 : 0;
}

void put16(std::vector<uint8_t>& out, uint64_t offset, uint16_t value)
{
    out[offset] = static_cast<uint8_t>(value & 0xFF);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, uint64_t offset, uint32_t value)
{
    put16(out, offset, static_cast<uint16_t>(value & 0xFFFF));
    put16(out, offset + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace

uint64_t CjkDataFileSize(const CjkDataLayout& layout)
{
    // The matrix offset already covers everything before it. Each prototype adds a 2-byte code and
    // its projected bytes; the extra class start closes the last class.
    return uint64_t {layout.matrixOffset} + kMatrixBytes + uint64_t {layout.prototypeCount} * (2 + kCjkProjected)
        + (uint64_t {layout.classCount} + 1) * 2 + layout.tailBytes;
}

std::optional<CjkRecognitionData> ReadCjkRecognitionData(ByteReader file, const CjkDataLayout& layout)
{
    // The exact size match has to come first because the means and values below are dereferenced
    // without a test. An odd matrix offset would leave half a class list entry.
    if (layout.matrixOffset < kClassListOffset || layout.matrixOffset % 2 != 0 || layout.classCount == 0
        || file.size() != CjkDataFileSize(layout))
        return std::nullopt;
    CjkRecognitionData data;
    const auto i16 = [&](uint64_t at) { return file.i16le(at); };
    const auto u16 = [&](uint64_t at) { return file.u16le(at); };
    for (size_t i = 0; i < data.means.size(); ++i)
        data.means[i] = *file.i32le(i * 4);
    for (size_t i = 0; i < data.values.size(); ++i)
        data.values[i] = *file.i16le(kValuesOffset + i * 2);
    const uint64_t entries = classListEntries(layout);
    const uint64_t codesOffset = layout.matrixOffset + kMatrixBytes;
    const uint64_t prototypesOffset = codesOffset + uint64_t {layout.prototypeCount} * 2;
    const uint64_t classStartsOffset = prototypesOffset + uint64_t {layout.prototypeCount} * kCjkProjected;
    if (!readArray(data.centres, size_t {kCjkCentres} * kCjkProjected, kCentresOffset, 2, i16)
        || !readArray(
            data.centreStarts, kCjkCentres + 1, kCentreStartsOffset, 4, [&](uint64_t at) { return file.u32le(at); })
        || !readArray(data.classList, entries, kClassListOffset, 2, u16)
        || !readArray(data.matrix, size_t {kCjkProjected} * kCjkRawFeatures, layout.matrixOffset, 2, i16)
        || !readArray(data.prototypeCodes, layout.prototypeCount, codesOffset, 2, u16)
        || !readArray(data.classStarts, layout.classCount + 1, classStartsOffset, 2, u16))
        return std::nullopt;
    data.prototypes = *file.bytes(prototypesOffset, uint64_t {layout.prototypeCount} * kCjkProjected);
    data.tail = *file.bytes(file.size() - layout.tailBytes, layout.tailBytes);
    if (!ascendingUpTo(data.centreStarts, static_cast<uint32_t>(entries)))
        return std::nullopt;
    // CandidateClasses uses these numbers as indexes without testing them.
    for (uint16_t cls : data.classList)
        if (cls >= layout.classCount)
            return std::nullopt;
    // Widened to 32 bits to share the check, which keeps the prototype numbers that admitClass
    // takes from these starts below the prototype count.
    const std::vector<uint32_t> classStarts(data.classStarts.begin(), data.classStarts.end());
    if (!ascendingUpTo(classStarts, layout.prototypeCount))
        return std::nullopt;
    return data;
}

std::vector<uint8_t> WriteCjkRecognitionData(const CjkRecognitionData& data, const CjkDataLayout& layout)
{
    const uint64_t entries = classListEntries(layout);
    if (data.centres.size() != size_t {kCjkCentres} * kCjkProjected || data.centreStarts.size() != kCjkCentres + 1
        || data.classList.size() != entries || data.matrix.size() != size_t {kCjkProjected} * kCjkRawFeatures
        || data.prototypeCodes.size() != layout.prototypeCount
        || data.prototypes.size() != size_t {layout.prototypeCount} * kCjkProjected
        || data.classStarts.size() != layout.classCount + 1 || data.tail.size() != layout.tailBytes)
        return {};
    // Bytes that no array covers stay 0. The casts to unsigned below keep the bit pattern, so a
    // 16-bit -2 is stored as FE FF.
    std::vector<uint8_t> out(CjkDataFileSize(layout), 0);
    for (size_t i = 0; i < data.means.size(); ++i)
        put32(out, i * 4, static_cast<uint32_t>(data.means[i]));
    for (size_t i = 0; i < data.values.size(); ++i)
        put16(out, kValuesOffset + i * 2, static_cast<uint16_t>(data.values[i]));
    for (size_t i = 0; i < data.centres.size(); ++i)
        put16(out, kCentresOffset + i * 2, static_cast<uint16_t>(data.centres[i]));
    for (size_t i = 0; i < data.centreStarts.size(); ++i)
        put32(out, kCentreStartsOffset + i * 4, data.centreStarts[i]);
    for (size_t i = 0; i < data.classList.size(); ++i)
        put16(out, kClassListOffset + i * 2, data.classList[i]);
    // From here one running offset follows the order in which the reader works out its own
    // offsets: matrix, codes, prototype bytes, class starts, tail. Swapping two blocks would make
    // the reader misread both.
    uint64_t offset = layout.matrixOffset;
    for (int16_t weight : data.matrix) {
        put16(out, offset, static_cast<uint16_t>(weight));
        offset += 2;
    }
    for (uint16_t code : data.prototypeCodes) {
        put16(out, offset, code);
        offset += 2;
    }
    std::copy(data.prototypes.begin(), data.prototypes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += data.prototypes.size();
    for (uint16_t start : data.classStarts) {
        put16(out, offset, start);
        offset += 2;
    }
    std::copy(data.tail.begin(), data.tail.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    return out;
}

CjkDataFile::CjkDataFile(const CjkDataLayout& layout)
    : m_layout(layout)
{
}

CjkDataFile::~CjkDataFile()
{
    release();
}

const CjkRecognitionData* CjkDataFile::data()
{
    // A failed load leaves m_data empty, so the next call tries again.
    if (m_data)
        return &*m_data;
    // No separator is added, so the data folder must end with its own.
    const std::string path = std::string(ocrEngineState().values.dataFolder) + m_layout.fileName;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), m_layout.fileName, nullptr, &size);
    if (base == nullptr)
        return nullptr;
    m_data = ReadCjkRecognitionData(ByteReader(base, static_cast<size_t>(size)), m_layout);
    if (!m_data) {
        // m_base is not set yet, so release() would not know of this mapping and it has to be
        // closed here.
        unmapDataFile(base, nullptr, size);
        return nullptr;
    }
    m_base = base;
    m_size = size;
    return &*m_data;
}

void CjkDataFile::release()
{
    // The data goes before the mapping it was read from, and pointers handed out by data() are
    // invalid from here on. With m_data empty, a later data() maps the file again.
    m_data.reset();
    unmapDataFile(m_base, nullptr, m_size);
    m_base = nullptr;
    m_size = 0;
}
