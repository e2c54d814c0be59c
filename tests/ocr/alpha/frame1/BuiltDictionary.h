#pragma once

// A word dictionary built by tools/build_word_dictionary.py from UTF-8 words, held in memory, for
// the tests of the passes that look words up.

#include "ocr/alpha/common/WordDictionary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The file tools/build_word_dictionary.py builds in the format from UTF-8 words with the further
// options, held in memory.
inline std::string BuildWordFile(
    const std::vector<std::string>& words, const std::string& format, const std::string& options = "")
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("frame1-words-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / "words.txt");
    for (const std::string& w : words)
        list << w << '\n';
    list.close();
    const std::string command = std::string(LORIMEL_PYTHON3) + " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py "
        + format + " '" + (folder / "dict.dat").string() + "' '" + (folder / "words.txt").string() + "' " + options
        + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder / "dict.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(folder);
    return bytes;
}

// A dictionary built by tools/build_word_dictionary.py from UTF-8 words, held in memory.
class BuiltDictionary {
public:
    BuiltDictionary(const std::vector<std::string>& words, const char* encoding, int longest, const WordRules& rules,
        uint16_t languageCode, int16_t variant = 0)
        : m_bytes(BuildWordFile(
            words, "eightbit", std::string("--encoding ") + encoding + " --longest " + std::to_string(longest)))
    {
        m_dictionary = {reinterpret_cast<const uint8_t*>(m_bytes.data()), static_cast<int32_t>(m_bytes.size()), &rules,
            languageCode, variant};
    }

    const WordDictionary& dictionary() const { return m_dictionary; }
    std::vector<uint8_t> bytes() const { return {m_bytes.begin(), m_bytes.end()}; }

private:
    std::string m_bytes;
    WordDictionary m_dictionary;
};
