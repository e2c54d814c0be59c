#pragma once

// A writer of small LD2 dictionaries for the tests, the fuzz seeds and the benchmarks: the header,
// the block list and the zlib blocks of the index, words and definitions areas, laid out as the LD2
// reader reads them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ld2writer {

struct Entry {
    std::string word; // UTF-8; written in the dictionary's word encoding
    std::string definition; // UTF-8; written in its definition encoding
    std::vector<int32_t> references {}; // indexes of other entries whose definitions belong to this one
};

struct Options {
    bool utf16Words = false;
    bool utf16Definitions = false;
    size_t blockSize = 4096; // bytes of inflated data per zlib block
    int32_t kind = 3;
};

// The bytes of an LD2 file holding the entries in their order.
std::string ld2Bytes(const std::vector<Entry>& entries, const Options& options = {});
void writeLd2(const std::filesystem::path& path, const std::vector<Entry>& entries, const Options& options = {});

} // namespace ld2writer
