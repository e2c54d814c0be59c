/*
 * Builds a line of two characters by hand, dumps it several times to one temporary file and
 * compares the whole text. It shows that dumps are appended, and what a missing title, line or
 * folder does.
 */
#include "ocr/core/LineDump.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(LineDump, AppendsNumberedCharactersWithTheirBoxes)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("line-dump-" + std::to_string(::getpid()) + ".txt");
    PageNode line {};
    PageNode characters[2] {};
    characters[0].candCount = 1;
    characters[0].candCodes[0] = 'A';
    // The dump prints the second and third box values swapped: {1, 20, 9, 11} comes out as 1 9 20
    // 11.
    characters[0].box = {1, 20, 9, 11};
    characters[0].next = &characters[1];
    characters[1].candCount = 1;
    characters[1].candCodes[0] = 0x40A4; // lead byte 0xA4, then 0x40
    characters[1].box = {10, 21, 19, 12};
    line.firstChild = &characters[0];

    DumpLineCharacters(&line, path.c_str(), "first");
    // Without a title the starred heading is left out, but the characters are still written.
    DumpLineCharacters(&line, path.c_str(), nullptr);
    // A null line adds nothing, not even its title, and a path that can't be opened is passed over
    // silently.
    DumpLineCharacters(nullptr, path.c_str(), "none");
    DumpLineCharacters(&line, "/nonexistent-folder/dump.txt", "x");

    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string block = " 1 A (   1    9   20   11)\n 2 \xA4@(  10   19   21   12)\n\n\n";
    EXPECT_EQ(text.str(), "*****first*****\n" + block + block);
    std::filesystem::remove(path);
}

} // namespace
