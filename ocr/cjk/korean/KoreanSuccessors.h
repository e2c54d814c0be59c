#pragma once

// The Korean successor list ("bphrase1.ksc"): for each Hangul or Hanja class (KS X 1001 order) the
// codes that may follow it. The file: a table of 32-bit little-endian byte offsets indexed by class,
// at least up to 7,238, then the runs of two-byte codes, lead byte first; class i's run lies between
// offset i and offset i + 1. Mapped on first use and kept until released; a file too short for its
// table is not available, and a run that does not lie inside the file gives no codes.

#include <cstdint>
#include <span>

class KoreanSuccessors {
public:
    KoreanSuccessors() = default;
    ~KoreanSuccessors();
    KoreanSuccessors(const KoreanSuccessors&) = delete;
    KoreanSuccessors& operator=(const KoreanSuccessors&) = delete;

    // The codes that may follow the class, as the file holds them; empty when there are none or the
    // list is not available.
    std::span<const uint8_t> successorsOf(int cls);
    bool mapped() const { return m_base != nullptr; }
    void release();

private:
    bool map();

    void* m_base = nullptr;
    int32_t m_size = 0;
};

// The successors of a class in a file's bytes (as successorsOf).
std::span<const uint8_t> SuccessorRun(std::span<const uint8_t> file, int cls);
