/*
 * Hands the bytes to a binary stream in one write; a stream that failed to open ignores the write
 * and stays failed, so one check covers both.
 */
#include "tools/classifier_training/BuiltFile.h"

#include <cstdio>
#include <fstream>

bool WriteBuiltFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return true;
}
