#pragma once

// Constants of the 7z archive format: the signature header, the property identifiers of the
// headers, the method identifiers this container writes or reads, and the attribute bits.

#include <array>
#include <cstdint>

namespace SevenZipFormat {

inline constexpr std::array<uint8_t, 6> kSignature = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
inline constexpr uint8_t kVersionMajor = 0;
inline constexpr uint8_t kVersionMinor = 4;
// Signature, version, start-header checksum, next-header offset, size and checksum.
inline constexpr uint64_t kSignatureHeaderSize = 32;

enum PropertyId : uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEmptyStream = 0x0E,
    kEmptyFile = 0x0F,
    kAnti = 0x10,
    kName = 0x11,
    kWinAttributes = 0x15,
    kEncodedHeader = 0x17,
};

// Method identifiers, as the big-endian number their bytes spell.
inline constexpr uint64_t kMethodCopy = 0x00;
inline constexpr uint64_t kMethodDelta = 0x03;
inline constexpr uint64_t kMethodArm64 = 0x0A;
inline constexpr uint64_t kMethodRiscV = 0x0B;
inline constexpr uint64_t kMethodLzma2 = 0x21;
inline constexpr uint64_t kMethodLzma = 0x030101;
inline constexpr uint64_t kMethodX86 = 0x03030103;
inline constexpr uint64_t kMethodBcj2 = 0x0303011B;
inline constexpr uint64_t kMethodPowerPc = 0x03030205;
inline constexpr uint64_t kMethodIa64 = 0x03030401;
inline constexpr uint64_t kMethodArm = 0x03030501;
inline constexpr uint64_t kMethodArmThumb = 0x03030701;
inline constexpr uint64_t kMethodSparc = 0x03030805;
inline constexpr uint64_t kMethodPpmd = 0x030401;
inline constexpr uint64_t kMethodDeflate = 0x040108;
inline constexpr uint64_t kMethodDeflate64 = 0x040109;
inline constexpr uint64_t kMethodBzip2 = 0x040202;
inline constexpr uint64_t kMethodAes = 0x06F10701;

// Attributes: the folder bit of the Windows attributes, and the flag that says the upper 16 bits
// hold a Unix mode.
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeUnixExtension = 0x8000;

} // namespace SevenZipFormat
