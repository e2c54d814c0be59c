#pragma once

// A data folder of word lists for one test suite, built with the word-dictionary builder of tools/
// from small word lists, and writers of the formats the tests make directly (StarDict ".idx" files,
// phrase dictionaries).

#include "ocr/core/OcrEngineState.h"
#include "ocr/words/PhraseData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace wordfixtures {

namespace fs = std::filesystem;

inline fs::path freshFolder(const std::string& name)
{
    static std::atomic<int> counter {0};
    const fs::path folder
        = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs tools/build_word_dictionary.py: format "english" (lines "word" or "word<TAB>mask"),
// "eightbit" or "utf16"; the words are UTF-8.
inline void buildDictionary(const fs::path& folder, const std::string& fileName, const std::string& format,
    const std::vector<std::string>& lines, const std::string& encoding = "cp1252")
{
    const fs::path list = folder / (fileName + ".txt");
    std::ofstream out(list);
    for (const std::string& line : lines)
        out << line << '\n';
    out.close();
    const std::string command = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py " + format + " '"
        + (folder / fileName).string() + "' '" + list.string() + "' --encoding " + encoding;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// One ".idx" entry: the UTF-8 word, its zero byte, offset and size big-endian.
struct IdxEntry {
    std::string word;
    uint32_t offset;
    uint32_t size;
};

inline std::vector<uint8_t> idxBytes(const std::vector<IdxEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const IdxEntry& entry : entries) {
        bytes.insert(bytes.end(), entry.word.begin(), entry.word.end());
        bytes.push_back(0);
        for (const uint32_t value : {entry.offset, entry.size})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    return bytes;
}

// A phrase dictionary holding the phrases (at least two characters each, first character with a
// slot), every slot present.
inline std::vector<uint8_t> phraseDictionary(const std::vector<std::u16string>& phrases)
{
    constexpr uint32_t kSlots = 32265;
    std::map<int32_t, std::vector<uint8_t>> records;
    for (const std::u16string& phrase : phrases) {
        std::vector<uint8_t>& slot = records[PhraseIndexOfChar(phrase[0]) / 4];
        slot.push_back(static_cast<uint8_t>(2 * (phrase.size() - 1)));
        for (size_t i = 1; i < phrase.size(); ++i) {
            slot.push_back(static_cast<uint8_t>(phrase[i] >> 8));
            slot.push_back(static_cast<uint8_t>(phrase[i] & 0xFF));
        }
    }
    std::vector<uint8_t> area;
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    put(kSlots);
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        put(static_cast<uint32_t>(area.size()));
        if (const auto found = records.find(static_cast<int32_t>(slot)); found != records.end())
            area.insert(area.end(), found->second.begin(), found->second.end());
    }
    bytes.insert(bytes.end(), area.begin(), area.end());
    return bytes;
}

// Resets the engine state around each case and points the data folder at the suite's folder.
class WordDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        folder = freshFolder("ocr-words");
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        fs::remove_all(folder);
    }

    fs::path folder;
};

} // namespace wordfixtures
