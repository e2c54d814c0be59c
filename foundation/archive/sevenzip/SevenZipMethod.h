#pragma once

// The 7z methods this container knows by name: those it decodes and those it refuses by name. A
// method's decoder reads its packed-side streams (most have one; BCJ2 has four) and gives one output.

#include <cstdint>
#include <string>

enum class SevenZipMethodKind {
    copy,
    lzma, // LZMA and LZMA2
    filter, // a branch-call or delta filter of liblzma
    bcj2,
    bzip2,
    deflate,
    aes,
    notRead, // known by name, not decoded
};

struct SevenZipMethod {
    uint64_t id;
    const char* name;
    uint64_t inStreams;
    SevenZipMethodKind kind;
};

// The method of an identifier, or nullptr for one this container does not know.
const SevenZipMethod* findSevenZipMethod(uint64_t id);
// The method's name, or its identifier in hexadecimal.
std::string sevenZipMethodName(uint64_t id);
