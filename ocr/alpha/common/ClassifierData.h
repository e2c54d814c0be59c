#pragma once

// A module's trained classifier values and their file form. The file (made by
// tools/frame1_classifier, embedded into the program at build time) is little-endian:
//   "F1CD", uint16 version 1, uint16 class count, uint16 feature length (385), uint16 axes (64),
//   int16 weights[axes][features], int32 means[axes], int16 dequantisation[256] (ascending),
//   uint8 prototype count per class (1..10), then the prototypes, 64 bytes each, class by class.

#include "ocr/alpha/common/CharFeatures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

inline constexpr int kProjectedLength = 64;
inline constexpr int kMaxPrototypesPerClass = 10;

struct ClassifierData {
    int32_t classCount = 0;
    std::vector<int16_t> weights; // kProjectedLength rows of kFeatureLength
    std::vector<int32_t> means; // kProjectedLength
    std::array<int16_t, 256> dequantisation {};
    std::vector<uint8_t> prototypeCounts; // per class
    std::vector<uint32_t> firstPrototype; // per class, index of its first prototype
    std::vector<uint8_t> prototypes; // kProjectedLength bytes each

    const uint8_t* prototypesOf(size_t cls) const
    {
        return prototypes.data() + static_cast<size_t>(firstPrototype[cls]) * kProjectedLength;
    }
};

// A module's values, parsed from their file the first time a line asks for them: the program reads
// one language, and copying every module's values at start-up cost more than reading a line.
class LazyClassifierData {
public:
    explicit LazyClassifierData(std::function<std::optional<ClassifierData>()> parse)
        : m_parse(std::move(parse))
    {
    }

    const std::optional<ClassifierData>& get() const
    {
        std::call_once(m_parsed, [this] { m_data = m_parse(); });
        return m_data;
    }

private:
    std::function<std::optional<ClassifierData>()> m_parse;
    mutable std::once_flag m_parsed;
    mutable std::optional<ClassifierData> m_data;
};

// None for a file whose header, sizes or counts do not fit (wrong magic, version or lengths, a class
// count other than the expected one, a count outside 1..10, a table not ascending, a short file).
std::optional<ClassifierData> ParseClassifierData(std::span<const uint8_t> bytes, int32_t expectedClassCount);

// The values of a set trained over some of a module's classes, laid over all of its classCount
// classes: subset class i is the module's class classes[i]; a class of no subset keeps no prototype
// (the matcher passes over it). None when a class index is out of range or repeated.
std::optional<ClassifierData> WidenClassifierData(
    const ClassifierData& subset, std::span<const uint16_t> classes, int32_t classCount);

// The file form of the values (the builder writes it; the tests make small files with it).
std::vector<uint8_t> SerializeClassifierData(const ClassifierData& data);
