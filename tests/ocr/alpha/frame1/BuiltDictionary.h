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

// A dictionary built by tools/build_word_dictionary.py from UTF-8 words, held in memory.
class BuiltDictionary {
public:
    BuiltDictionary(const std::vector<std::string>& words, const char* encoding, int longest, const WordRules& rules,
        uint16_t languageCode, int16_t variant = 0)
    {
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("frame1-words-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream list(folder / "words.txt");
        for (const std::string& w : words)
            list << w << '\n';
        list.close();
        const std::string command = std::string(LORIMEL_PYTHON3)
            + " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py eightbit '" + (folder / "dict.dat").string() + "' '"
            + (folder / "words.txt").string() + "' --encoding " + encoding + " --longest " + std::to_string(longest)
            + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(folder / "dict.dat", std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove_all(folder);
        m_dictionary = {reinterpret_cast<const uint8_t*>(m_bytes.data()), static_cast<int32_t>(m_bytes.size()), &rules,
            languageCode, variant};
    }

    const WordDictionary& dictionary() const { return m_dictionary; }
    std::vector<uint8_t> bytes() const { return {m_bytes.begin(), m_bytes.end()}; }

private:
    std::string m_bytes;
    WordDictionary m_dictionary;
};
