#pragma once

// The successor lists of a CJK character set: for each frequent character, the characters that may
// follow it (a "bphrase1" file) or precede it (a "fphrase1" file). A file starts with one signed
// 32-bit little-endian byte offset per character index and one more; the list of index i is the
// run of two-byte codes (lead byte first, no terminator) from offset[i] up to offset[i + 1], empty
// when that does not grow. The recognisers hand a list to their classifier as a hint string.

#include "ocr/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

// True when the offset table of indexCount lists lies inside the file and every offset points
// between the end of the table and the end of the file. A file that fails is not available.
bool SuccessorFileFits(ByteReader file, int32_t indexCount);

// The list of the index in a file that fits; empty for an index outside the table.
std::span<const uint8_t> SuccessorListIn(ByteReader file, int32_t indexCount, int32_t index);

// Copies the list into the hint buffer as whole codes, as many as leave room for the terminating 0
// byte that follows them, and answers the bytes copied (0 for a buffer of fewer than three bytes).
size_t CopySuccessorHint(std::span<const uint8_t> list, std::span<uint8_t> buffer);

// One successor file mapped from the engine's data folder, kept until release().
class CjkSuccessorFile {
public:
    CjkSuccessorFile() = default;
    ~CjkSuccessorFile();
    CjkSuccessorFile(const CjkSuccessorFile&) = delete;
    CjkSuccessorFile& operator=(const CjkSuccessorFile&) = delete;

    // Maps the file under its mapping tag (once; a failed try is tried again on the next call).
    // False when it is missing or its table of indexCount lists does not fit it.
    bool map(const char* name, const char* tag, int32_t indexCount);
    bool mapped() const { return m_base != nullptr; }
    std::span<const uint8_t> listOf(int32_t index) const;
    void release();

private:
    void* m_base = nullptr;
    int32_t m_size = 0;
    int32_t m_indexCount = 0;
};
