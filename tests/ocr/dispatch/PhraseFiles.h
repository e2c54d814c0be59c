#pragma once

// Phrase dictionaries written at test time, in the layout the engine maps ("phgbk30.dat" and its
// kin): a big-endian slot count, one offset per slot and the records of each slot.

#include "ocr/words/PhraseData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace phrasefiles {

inline constexpr uint32_t kSlots = 32265;

inline void putBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

inline std::vector<uint8_t> phraseFile(const std::vector<std::u16string>& phrases)
{
    std::map<uint32_t, std::vector<uint8_t>> records;
    for (const std::u16string& phrase : phrases) {
        std::vector<uint8_t>& slot = records[static_cast<uint32_t>(PhraseIndexOfChar(phrase[0]) / 4)];
        slot.push_back(static_cast<uint8_t>(2 * (phrase.size() - 1)));
        for (size_t i = 1; i < phrase.size(); ++i) {
            slot.push_back(static_cast<uint8_t>(phrase[i] >> 8));
            slot.push_back(static_cast<uint8_t>(phrase[i] & 0xFF));
        }
    }
    std::vector<uint8_t> bytes(4 + 4 * kSlots, 0);
    putBigEndian32(bytes, 0, kSlots);
    uint32_t offset = 0;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        putBigEndian32(bytes, 4 + 4 * slot, offset);
        if (const auto found = records.find(slot); found != records.end() && slot + 1 < kSlots) {
            bytes.insert(bytes.end(), found->second.begin(), found->second.end());
            offset += static_cast<uint32_t>(found->second.size());
        }
    }
    return bytes;
}

} // namespace phrasefiles
