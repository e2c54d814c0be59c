/*
 * Reads and writes the file form of the classifier values, and spreads the values of a class
 * subset over a larger class set. Parsing checks the header and then moves one offset through the
 * tables in their fixed order, the same order in which the serializer appends them. The index of
 * each class's first prototype is not stored but rebuilt from the counts.
 */
#include "ocr/alpha/common/ClassifierData.h"

#include "ocr/core/ByteReader.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'F', '1', 'C', 'D'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 12;

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::optional<ClassifierData> ParseClassifierData(std::span<const uint8_t> bytes, int32_t expectedClassCount)
{
    const ByteReader reader(bytes);
    const auto magic = reader.bytes(0, 4);
    // A stored count is never negative, so a negative expected count fails here, before it is cast
    // to size_t.
    if (!magic || std::memcmp(magic->data(), kMagic, 4) != 0 || reader.u16le(4) != kVersion
        || reader.u16le(6) != expectedClassCount || reader.u16le(8) != kFeatureLength
        || reader.u16le(10) != kProjectedLength)
        return std::nullopt;
    ClassifierData data;
    data.classCount = expectedClassCount;
    const auto classes = static_cast<size_t>(expectedClassCount);
    size_t offset = kHeaderSize;
    constexpr size_t weightCount = size_t {kProjectedLength} * kFeatureLength;
    // This one check covers all the fixed-size tables and the counts, which is why the loops below
    // dereference the reader's results untested.
    if (!reader.contains(offset, weightCount * 2 + kProjectedLength * 4 + 256 * 2 + classes))
        return std::nullopt;
    data.weights.resize(weightCount);
    for (size_t i = 0; i < weightCount; ++i, offset += 2)
        data.weights[i] = *reader.i16le(offset);
    data.means.resize(kProjectedLength);
    for (size_t i = 0; i < kProjectedLength; ++i, offset += 4)
        data.means[i] = *reader.i32le(offset);
    for (size_t i = 0; i < 256; ++i, offset += 2) {
        data.dequantisation[i] = *reader.i16le(offset);
        // Equal neighbours pass; only a falling step is refused.
        if (i > 0 && data.dequantisation[i] < data.dequantisation[i - 1])
            return std::nullopt;
    }
    data.prototypeCounts.resize(classes);
    data.firstPrototype.resize(classes);
    uint32_t total = 0;
    for (size_t cls = 0; cls < classes; ++cls, ++offset) {
        const uint8_t count = *reader.u8(offset);
        if (count < 1 || count > kMaxPrototypesPerClass)
            return std::nullopt;
        data.prototypeCounts[cls] = count;
        // Counts of 3, 1 and 5 give first prototypes 0, 3 and 4 and a total of 9, which is 576
        // prototype bytes.
        data.firstPrototype[cls] = total;
        total += count;
    }
    const size_t prototypeBytes = static_cast<size_t>(total) * kProjectedLength;
    const auto prototypes = reader.bytes(offset, prototypeBytes);
    // The length must match exactly, so bytes after the last prototype are refused too.
    if (!prototypes || offset + prototypeBytes != bytes.size())
        return std::nullopt;
    data.prototypes.assign(prototypes->begin(), prototypes->end());
    return data;
}

std::optional<ClassifierData> WidenClassifierData(
    const ClassifierData& subset, std::span<const uint16_t> classes, int32_t classCount)
{
    if (classCount <= 0 || classes.size() != static_cast<size_t>(subset.classCount))
        return std::nullopt;
    // The prototypes keep their subset order; only the per-class index is laid out anew. Counts 3
    // and 2 with classes {5, 1} give class 5 prototypes 0 to 2 and class 1 prototypes 3 and 4.
    ClassifierData wide = subset;
    wide.classCount = classCount;
    wide.prototypeCounts.assign(static_cast<size_t>(classCount), 0);
    wide.firstPrototype.assign(static_cast<size_t>(classCount), 0);
    for (size_t i = 0; i < classes.size(); ++i) {
        const uint16_t cls = classes[i];
        // A non-zero count marks a class as already taken, which relies on subset counts of at
        // least 1.
        if (cls >= classCount || wide.prototypeCounts[cls] != 0)
            return std::nullopt;
        wide.prototypeCounts[cls] = subset.prototypeCounts[i];
        wide.firstPrototype[cls] = subset.firstPrototype[i];
    }
    return wide;
}

std::vector<uint8_t> SerializeClassifierData(const ClassifierData& data)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    put16(out, kVersion);
    put16(out, static_cast<uint16_t>(data.classCount));
    put16(out, kFeatureLength);
    put16(out, kProjectedLength);
    for (int16_t w : data.weights)
        put16(out, static_cast<uint16_t>(w));
    for (int32_t m : data.means)
        put32(out, static_cast<uint32_t>(m));
    for (int16_t d : data.dequantisation)
        put16(out, static_cast<uint16_t>(d));
    out.insert(out.end(), data.prototypeCounts.begin(), data.prototypeCounts.end());
    out.insert(out.end(), data.prototypes.begin(), data.prototypes.end());
    return out;
}
