#pragma once

// The recognition data of a CJK classifier, one read-only file per character set (little-endian):
//   0        64 int32 means, subtracted from the projected values
//   256      256 int16 values, the value each prototype byte stands for
//   768      256 centres of 64 int16 values
//   33,536   257 uint32 entry numbers: centre k's classes are class-list entries [k], [k + 1])
//   34,564   the class list: uint16 class numbers up to the matrix
//   M        the projection: 64 rows of 640 int16 weights
//   M+81,920 P uint16 codes (lead byte in the low half), one per prototype
//   then     P prototypes of 64 bytes, then K + 1 uint16 prototype numbers: class c owns [c], [c + 1])
//   then     T bytes of the recogniser's own (the Korean jamo layouts), none for most sets
// K, P, M and T are not in the file: each recogniser's layout record names them. The reader trusts
// nothing: a file of another size, entry numbers or class starts that fall back or run past their
// areas, or a class number of K or more makes it answer none.

#include "ocr/core/ByteReader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int kCjkProjected = 64; // values of a projected vector, bytes of a prototype
inline constexpr int kCjkRawFeatures = 640;
inline constexpr int kCjkCentres = 256;

struct CjkDataLayout {
    const char* fileName;
    uint32_t classCount; // K
    uint32_t prototypeCount; // P
    uint32_t matrixOffset; // M
    uint32_t tailBytes = 0; // T
};

struct CjkRecognitionData {
    std::array<int32_t, kCjkProjected> means {};
    std::array<int16_t, 256> values {};
    std::vector<int16_t> centres; // kCjkCentres x kCjkProjected
    std::vector<uint32_t> centreStarts; // kCjkCentres + 1
    std::vector<uint16_t> classList;
    std::vector<int16_t> matrix; // kCjkProjected x kCjkRawFeatures
    std::vector<uint16_t> prototypeCodes; // P
    std::span<const uint8_t> prototypes; // P x kCjkProjected, in the caller's bytes
    std::vector<uint16_t> classStarts; // K + 1
    std::span<const uint8_t> tail; // T, in the caller's bytes

    uint32_t classCount() const { return static_cast<uint32_t>(classStarts.size() - 1); }
    uint32_t prototypeCount() const { return static_cast<uint32_t>(prototypeCodes.size()); }
    const int16_t* centre(int k) const { return centres.data() + static_cast<size_t>(k) * kCjkProjected; }
    std::span<const uint16_t> classesOfCentre(int centreNumber) const
    {
        const auto k = static_cast<size_t>(centreNumber);
        return std::span<const uint16_t>(classList).subspan(centreStarts[k], centreStarts[k + 1] - centreStarts[k]);
    }
    const uint8_t* prototype(uint32_t p) const { return prototypes.data() + static_cast<size_t>(p) * kCjkProjected; }
};

// The byte size a file of the layout has.
uint64_t CjkDataFileSize(const CjkDataLayout& layout);

// The file's values, its prototypes left in the file's bytes (which must outlive the answer).
std::optional<CjkRecognitionData> ReadCjkRecognitionData(ByteReader file, const CjkDataLayout& layout);

// The file form of the values; the prototypes are written as they stand. Empty when the values do
// not fit the layout (the builder and the tests write with it).
std::vector<uint8_t> WriteCjkRecognitionData(const CjkRecognitionData& data, const CjkDataLayout& layout);

// One recognition-data file of the data folder, mapped on first use and kept until released. A file
// that cannot be mapped or does not pass the reader is not available and is tried again on the
// next use.
class CjkDataFile {
public:
    explicit CjkDataFile(const CjkDataLayout& layout);
    ~CjkDataFile();
    CjkDataFile(const CjkDataFile&) = delete;
    CjkDataFile& operator=(const CjkDataFile&) = delete;

    // The data; none when not available.
    const CjkRecognitionData* data();
    bool mapped() const { return m_base != nullptr; }
    void release();

private:
    CjkDataLayout m_layout;
    void* m_base = nullptr;
    int32_t m_size = 0;
    std::optional<CjkRecognitionData> m_data;
};
