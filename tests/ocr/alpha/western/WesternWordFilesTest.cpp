// The module's word files as the build makes them (tools/build_word_dictionary.py) from the three
// kinds of source it reads: a Latin-1 word list, German nouns for the root words, and the
// headwords of a dictd index; each looked up as the module folds its words.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a word file from the given source bytes with the builder's options, held in memory.
std::string buildWordFile(const std::string& source, const std::string& options)
{
    const fs::path folder = fs::temp_directory_path() / ("western-words-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "source", std::ios::binary) << source;
    const std::string command = std::string(LORIMEL_PYTHON3)
        + " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py eightbit '" + (folder / "out.dat").string() + "' '"
        + (folder / "source").string() + "' --encoding latin-1 " + options + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder / "out.dat", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::remove_all(folder);
    return bytes;
}

int lookUp(const std::string& file, int32_t longest, std::string_view latin1)
{
    const auto* base = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_TRUE(IsValidWordDictionary(base, static_cast<int32_t>(file.size()), longest));
    const WordDictionary dictionary {base, static_cast<int32_t>(file.size()), &kWesternEuropeanModule.words, 6, 7};
    return LookupCodePageWord(dictionary, latin1);
}

TEST(WesternWordFiles, ALatinOneListIsFoundWhateverTheCaseOfItsAccentedLetters)
{
    const std::string file = buildWordFile("sj\xF6\n\xC5sa\nf\xE5gel\n", "--input-encoding latin-1 --longest 30");
    EXPECT_EQ(lookUp(file, 30, "SJ\xD6"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "\xE5sa"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "F\xC5GEL"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "sjo"), kWordNotFound);
}

TEST(WesternWordFiles, GermanRootWordsAreItsNouns)
{
    const std::string file
        = buildWordFile("Zimmer\nsch\xC3\xB6n\n\xC3\x84pfel\nbraten\n", "--capitalised-only --longest 25");
    EXPECT_EQ(lookUp(file, 25, "zimmer"), kWordFound);
    EXPECT_EQ(lookUp(file, 25, "\xE4pfel"), kWordFound);
    EXPECT_EQ(lookUp(file, 25, "braten"), kWordNotFound);
    EXPECT_EQ(lookUp(file, 25, "sch\xF6n"), kWordNotFound);
}

TEST(WesternWordFiles, AdictdIndexGivesItsHeadwordsWithoutItsOwnEntries)
{
    const std::string file
        = buildWordFile("00databaseinfo\tc\tRA\naakkonen\tdq6\tCH\n"
                        "p\xC3\xA4iv\xC3\xA4\tdr2\tBB\n1 mooseksen kirja\tBpN\tBg\nkansainv\xC3\xA4linen\tx\ty\n",
            "--dictd-index --longest 30");
    EXPECT_EQ(lookUp(file, 30, "aakkonen"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "P\xC4IV\xC4"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "kansainv\xE4linen"), kWordFound);
    EXPECT_EQ(lookUp(file, 30, "00databaseinfo"), kWordNotFound); // as long as the word above
}

} // namespace
