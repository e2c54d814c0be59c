#pragma once

// The bytes of a successor file made up by a test.

#include <cstdint>
#include <vector>

namespace successorfixture {

// A file of lists, each given by its bytes; offsets little-endian from the start of the file.
inline std::vector<uint8_t> fileOf(const std::vector<std::vector<uint8_t>>& lists)
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](int32_t value) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
    };
    int32_t offset = static_cast<int32_t>(4 * (lists.size() + 1));
    for (const auto& list : lists) {
        put(offset);
        offset += static_cast<int32_t>(list.size());
    }
    put(offset);
    for (const auto& list : lists)
        bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

} // namespace successorfixture
