// Archives that 7-Zip writes with the methods it chooses by itself (BCJ or BCJ2 for programs, Delta
// for sound) or is told to use, read by our reader; 7-Zip's own listing confirms the method.

#include "foundation/archive/sevenzip/SevenZipExtraction.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ArchiveFixtures;

// Builds one tree with something for each kind of filter, lets 7-Zip pack it with given switches,
// and keeps the tree in memory to compare with what the reader extracts.
class SevenZipMethodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = {
            {"bin/ls", readFile("/bin/ls")}, // an ELF program
            {"sound/tone.wav", waveFile(100000)},
            {"readme.txt", std::string(20000, 'r') + "\n"},
            {"noise.bin", noise(70000, 9)},
        };
        // A missing or tiny /bin/ls would give the program filters nothing to work on. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_GT(tree["bin/ls"].size(), 10000u);
        for (const auto& [name, bytes] : tree)
            writeFile(folder / "tree" / name, bytes);
        // 7-Zip looks for programs among the files that may be run.
        fs::permissions(folder / "tree" / "bin" / "ls", fs::perms(0755));
    }

    // 7-Zip's archive of the tree with the switches, and its technical listing.
    fs::path packWithSevenZip(const std::vector<std::string>& switches, std::string& listing)
    {
        const fs::path archive = folder / "Theirs.7z";
        // 7-Zip adds to an archive that already exists, so an old one would mix two sets of
        // methods.
        fs::remove(archive);
        std::vector<std::string> arguments = {"a", "-t7z", "-bso0", "-bsp0"};
        arguments.insert(arguments.end(), switches.begin(), switches.end());
        arguments.push_back(archive.string());
        arguments.push_back(".");
        const SevenZipRun packing = runSevenZip(arguments, folder / "tree");
        EXPECT_EQ(packing.exitCode, 0) << packing.output;
        std::vector<std::string> list = {"l", "-slt"};
        list.insert(list.end(), switches.begin(), switches.end()); // a password switch among them
        // Keeps the command, "-slt" and password switches, and drops packing switches such as
        // "-m0" and "-mx". From "-mf=BCJ2 -mhe=on -pSecret" only "-pSecret" stays, without which
        // an encrypted header could not be listed. The archive's path is appended afterwards, so
        // the filter never sees it.
        std::erase_if(list, [](const std::string& s) { return s.rfind("-p", 0) != 0 && s != "l" && s != "-slt"; });
        list.push_back(archive.string());
        listing = runSevenZip(list).output;
        return archive;
    }

    std::map<std::string, std::string> tree;
    Folder folder;
};

// The label becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
struct MethodCase {
    const char* label;
    std::vector<std::string> switches;
    const char* method; // what 7-Zip's listing shows for the archive
};

class SevenZipMethodCaseTest : public SevenZipMethodsTest, public ::testing::WithParamInterface<MethodCase> { };

TEST_P(SevenZipMethodCaseTest, ExtractsWhatSevenZipWrote)
{
    std::string listing;
    const fs::path archive = packWithSevenZip(GetParam().switches, listing);
    // Proves that 7-Zip really used the method; otherwise a switch without effect would leave the
    // reader untested. The text may stand anywhere in the listing, so "BCJ" also accepts BCJ2.
    EXPECT_NE(listing.find(GetParam().method), std::string::npos) << listing;

    SevenZipReader reader;
    // The password is given in every case, so archives without encryption must open with one they
    // do not need.
    const SevenZipStatus opened = reader.open(archive, u"Secret");
    ASSERT_TRUE(opened.ok()) << opened.message;
    const SevenZipStatus extracted = extractSevenZipArchive(reader, folder / "out", {}, {});
    ASSERT_TRUE(extracted.ok()) << extracted.message;
    // Compares names and contents of the whole tree, so a missing, extra or wrongly decoded file
    // fails.
    EXPECT_EQ(filesBelow(folder / "out"), tree);
}

INSTANTIATE_TEST_SUITE_P(Methods, SevenZipMethodCaseTest,
    ::testing::Values(MethodCase {"Defaults", {}, "Method = Delta LZMA2:"},
        MethodCase {"DefaultsWithLzma2", {"-m0=lzma2"}, "BCJ"}, MethodCase {"Level9ChoosesBcj2", {"-mx=9"}, "BCJ2"},
        MethodCase {"Bcj2Encrypted", {"-mf=BCJ2", "-mhe=on", "-pSecret"}, "BCJ2 LZMA2"},
        MethodCase {"Arm", {"-mf=ARM"}, "ARM LZMA2"}, MethodCase {"ArmThumb", {"-mf=ARMT"}, "ARMT LZMA2"},
        MethodCase {"Arm64", {"-mf=ARM64"}, "ARM64 LZMA2"}, MethodCase {"PowerPc", {"-mf=PPC"}, "PPC LZMA2"},
        MethodCase {"Sparc", {"-mf=SPARC"}, "SPARC LZMA2"}, MethodCase {"Ia64", {"-mf=IA64"}, "IA64 LZMA2"},
        MethodCase {"Delta", {"-mf=Delta:4", "-m0=LZMA"}, "Delta:4 LZMA"}, MethodCase {"BZip2", {"-m0=BZip2"}, "BZip2"},
        MethodCase {"BZip2Threads", {"-m0=BZip2", "-mmt=4", "-mx=9"}, "BZip2"},
        MethodCase {"Deflate", {"-m0=Deflate"}, "Deflate"},
        MethodCase {"DeflateEncrypted", {"-m0=Deflate", "-pSecret"}, "Deflate 7zAES"}),
    [](const ::testing::TestParamInfo<MethodCase>& param) { return std::string(param.param.label); });

// The header can be read whatever method packed the data, so opening succeeds and only extraction
// refuses. It must do so by name and before the destination exists.
TEST_F(SevenZipMethodsTest, RefusesPpmdByItsName)
{
    std::string listing;
    const fs::path archive = packWithSevenZip({"-m0=PPMd"}, listing);
    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"").ok());
    const SevenZipStatus extracted = extractSevenZipArchive(reader, folder / "out", {}, {});
    EXPECT_EQ(extracted.kind, SevenZipErrorKind::unsupported);
    EXPECT_NE(extracted.message.find("PPMd"), std::string::npos) << extracted.message;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

} // namespace
