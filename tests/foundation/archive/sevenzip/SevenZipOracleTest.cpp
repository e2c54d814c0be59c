// Our archives against 7-Zip's own program, both ways.

#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace ArchiveFixtures;

// Covers an empty file, data that cannot shrink, a long repetition and names outside ASCII. The
// tests use it both as the source of the files on disk and as the expected result.
const std::map<std::string, std::string> kTree = {
    {"a.txt", "alpha\n"},
    {"empty", ""},
    {"logs/noise.bin", noise(1 << 20, 3)},
    {"logs/text.log", std::string(3 << 20, 'x') + "tail"},
    {"Grüße/日本.txt", "unicode names\n"},
};

class SevenZipOracleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [name, bytes] : kTree)
            writeFile(folder / "tree" / name, bytes);
    }

    Folder folder;
};

TEST_F(SevenZipOracleTest, SevenZipListsTestsAndExtractsOurArchiveUnderThePassword)
{
    SevenZipWriter writer;
    for (const auto& [name, bytes] : kTree)
        writer.addFile(utf16(name), folder / "tree" / name);
    const fs::path archive = folder / "Ours.7z";
    ASSERT_TRUE(writer.write(archive, {u"Secret", 9, true}, {}).ok());

    // The listing needs the password too, since the names themselves are encrypted, as the next
    // test shows.
    const SevenZipRun listing = runSevenZip({"l", "-slt", "-pSecret", archive.string()});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_NE(listing.output.find("Solid = +"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Method = LZMA2:"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find(" 7zAES:19"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Path = logs/text.log"), std::string::npos);
    // A stored time would be printed beginning with its year. Searching for "20" after the equals
    // sign lets an empty field pass.
    EXPECT_EQ(listing.output.find("Modified = 20"), std::string::npos) << "no times are stored";

    // The "t" command unpacks everything and compares checksums without writing files, so it tells
    // damage in the data apart from trouble with extracting.
    const SevenZipRun test = runSevenZip({"t", "-pSecret", archive.string()});
    EXPECT_EQ(test.exitCode, 0) << test.output;

    // 7-Zip takes the folder directly after "-o", without a space, hence the joined string.
    const SevenZipRun extraction = runSevenZip({"x", "-pSecret", "-o" + (folder / "out").string(), archive.string()});
    ASSERT_EQ(extraction.exitCode, 0) << extraction.output;
    EXPECT_EQ(filesBelow(folder / "out"), kTree);
}

TEST_F(SevenZipOracleTest, SevenZipShowsNoNamesWithoutThePassword)
{
    SevenZipWriter writer;
    writer.addFile(u"Reportlogs<++>a.txt", folder / "tree" / "a.txt");
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(writer.write(archive, {u"Secret", 9, true}, {}).ok());

    for (const std::string password : {"-pWrong", "-p"}) {
        const SevenZipRun listing = runSevenZip({"l", password, archive.string()});
        EXPECT_NE(listing.exitCode, 0) << listing.output;
        // The output may well mention the archive's own path, so the search is for the end of the
        // entry's name, which "Report.7z" does not contain.
        EXPECT_EQ(listing.output.find("a.txt"), std::string::npos) << listing.output;
    }
}

// The chunks of the LZMA2 stream that begins at offset: how many reset the dictionary (control byte
// 1, stored, or 0xE0 and above, compressed) and how many are stored. ended is false when the chunks
// do not end in the marker.
struct Lzma2Chunks {
    int resets = 0;
    int stored = 0;
    bool ended = false;
};

// Steps from chunk header to chunk header by the sizes they declare and decodes nothing, so it
// works only on a stream that is not encrypted.
Lzma2Chunks lzma2Chunks(const std::string& bytes, size_t offset)
{
    Lzma2Chunks chunks;
    // The bound keeps the two size bytes after the control byte in range. The end marker is found
    // as well, because the archive's header follows the stream and supplies bytes behind it.
    for (size_t at = offset; at + 2 < bytes.size();) {
        const auto byte = [&](size_t index) { return static_cast<unsigned>(static_cast<uint8_t>(bytes[at + index])); };
        const unsigned control = byte(0);
        if (control == 0x00) {
            chunks.ended = true;
            return chunks;
        }
        if (control == 0x01 || control >= 0xE0)
            ++chunks.resets;
        if (control <= 0x02) {
            ++chunks.stored;
            // A stored chunk has three header bytes, then its data, whose length less one is kept
            // with the high byte first. 0x01 0xFF 0xFF therefore spans 3 + 65535 + 1 = 65539
            // bytes.
            at += 3 + (byte(1) << 8 | byte(2)) + 1;
        } else if (control >= 0x80 && at + 4 < bytes.size()) {
            // Bytes 3 and 4 hold the packed size less one, and from 0xC0 up a properties byte
            // follows the header. 0xE0 with a packed size field of 0x0FFF spans 5 + 1 + 4095 + 1 =
            // 4102 bytes.
            at += 5 + (control >= 0xC0 ? 1 : 0) + (byte(3) << 8 | byte(4)) + 1;
        } else {
            // Control bytes from 0x03 to 0x7F do not exist in LZMA2, and a header cut short cannot
            // be followed. Both leave ended false, so a wrong step shows up in the test.
            return chunks;
        }
    }
    return chunks;
}

// More data than one compression block holds, so that blocks compressed at the same time are joined
// into one LZMA2 stream; each after the first goes on from the dictionary of those before it.
TEST_F(SevenZipOracleTest, BlocksCompressedOnSeveralThreadsMakeOneStreamThatSevenZipReads)
{
    // 20 MiB of lines that resemble each other but carry changing numbers, so matches are
    // plentiful without the text being one single repetition.
    std::string text;
    for (uint64_t line = 0; text.size() < (20u << 20); ++line)
        text += "line " + std::to_string(line * 7919 % 100003) + " of a log that repeats itself a lot\n";
    writeFile(folder / "big" / "log.txt", text);
    writeFile(folder / "big" / "noise.bin", noise(1 << 20, 11));

    std::string archives[2];
    for (const unsigned threads : {1u, 4u}) {
        SevenZipWriter writer;
        writer.addFile(u"log.txt", folder / "big" / "log.txt");
        writer.addFile(u"noise.bin", folder / "big" / "noise.bin");
        const fs::path archive = folder / ("threads" + std::to_string(threads) + ".7z");
        // No password, so that the LZMA2 bytes lie open in the file for lzma2Chunks.
        ASSERT_TRUE(writer.write(archive, {u"", 1, true, threads}, {}).ok());
        // The single-threaded archive goes to index 0, the one from four threads to index 1.
        archives[threads == 1 ? 0 : 1] = readFile(archive);
    }
    EXPECT_EQ(archives[0], archives[1]) << "the blocks do not depend on the number of threads";
    // The packed data begins right after the 7z start header, which is always 32 bytes long.
    const Lzma2Chunks chunks = lzma2Chunks(archives[1], 32);
    EXPECT_TRUE(chunks.ended);
    EXPECT_EQ(chunks.resets, 1) << "only the first block starts a new dictionary";

    const fs::path archive = folder / "threads4.7z";
    const SevenZipRun listing = runSevenZip({"l", "-slt", archive.string()});
    // 7-Zip must see both files in one block, not one block per compression job.
    EXPECT_NE(listing.output.find("Blocks = 1"), std::string::npos) << listing.output;
    const SevenZipRun extraction = runSevenZip({"x", "-o" + (folder / "theirs").string(), archive.string()});
    ASSERT_EQ(extraction.exitCode, 0) << extraction.output;
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 20 MiB strings on a
    // mismatch.
    EXPECT_TRUE(readFile(folder / "theirs" / "log.txt") == text);

    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"").ok());
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(readEntries(reader, entries).ok());
    EXPECT_TRUE(entries["log.txt"] == text);
}

// Noise is stored as it is, also where it crosses from one block into the next, while a second copy
// of it is still found and compressed; 7-Zip and our reader read the stream back.
TEST_F(SevenZipOracleTest, NoiseIsStoredAndItsSecondCopyCompressed)
{
    std::string text;
    // 31 << 19 is 15.5 MiB, so the first photo covers roughly 15.5 to 17.5 MiB of the data.
    // Changing this size moves the noise against the block boundary it is meant to cross.
    for (uint64_t line = 0; text.size() < (31u << 19); ++line)
        text += "entry " + std::to_string(line % 1000) + " of a list that repeats itself\n";
    const std::string photo = noise(2 << 20, 5);
    // The names sort so that text lies between the two copies of the photo. The second copy can
    // then be found only by looking back across "c.txt" into the dictionary.
    const std::map<std::string, std::string> files
        = {{"a.txt", text}, {"b.jpg", photo}, {"c.txt", text.substr(0, 2 << 20)}, {"d.jpg", photo}};
    for (const auto& [name, bytes] : files)
        writeFile(folder / "mixed" / name, bytes);

    std::string archives[2];
    for (const unsigned threads : {1u, 4u}) {
        SevenZipWriter writer;
        for (const auto& [name, bytes] : files)
            writer.addFile(utf16(name), folder / "mixed" / name);
        const fs::path archive = folder / ("mixed" + std::to_string(threads) + ".7z");
        // Level 3: a dictionary that reaches the first copy, and a fast match finder.
        ASSERT_TRUE(writer.write(archive, {u"", 3, true, threads}, {}).ok());
        archives[threads == 1 ? 0 : 1] = readFile(archive);
    }
    EXPECT_EQ(archives[0], archives[1]) << "the blocks do not depend on the number of threads";
    const Lzma2Chunks chunks = lzma2Chunks(archives[1], 32);
    EXPECT_TRUE(chunks.ended);
    // A stored chunk holds at most 64 KiB, so storing one whole mebibyte takes at least 16 of
    // them.
    EXPECT_GE(chunks.stored, 16) << "the first copy's whole mebibytes are stored";
    // The two copies are 4 MiB together and noise does not shrink. Staying below 3 MiB, with the
    // text included, is possible only if the second copy became references to the first.
    EXPECT_LT(archives[1].size(), photo.size() + (1u << 20)) << "the second copy is compressed";

    const fs::path archive = folder / "mixed4.7z";
    const SevenZipRun extraction = runSevenZip({"x", "-o" + (folder / "theirs").string(), archive.string()});
    ASSERT_EQ(extraction.exitCode, 0) << extraction.output;
    EXPECT_TRUE(filesBelow(folder / "theirs") == files);

    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"").ok());
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(readEntries(reader, entries).ok());
    EXPECT_TRUE(entries == files);
}

// 7-Zip cuts an archive into parts of a given size ("-v"); their names say what they are, and a
// first part that holds the whole archive is read as the archive.
TEST_F(SevenZipOracleTest, NamesThePartsOfASplitArchive)
{
    const fs::path split = folder / "split" / "Report.7z";
    fs::create_directories(split.parent_path());
    // The folder holds 1 MiB of noise, which at 400 KiB a part needs at least three parts. So both
    // names below exist, and the second is a part from the middle, without the signature at its
    // start.
    const SevenZipRun run
        = runSevenZip({"a", "-v400k", "-bso0", "-bsp0", split.string(), (folder / "tree" / "logs").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* part : {"Report.7z.001", "Report.7z.002"}) {
        SevenZipReader reader;
        const SevenZipStatus status = reader.open(split.parent_path() / part, u"");
        EXPECT_EQ(status.kind, SevenZipErrorKind::unsupported) << part;
        // The message gives the file's name alone, not the path it was opened with.
        EXPECT_EQ(status.message,
            std::string(part) + " is one part of an archive split into several files, and split archives are not read");
    }

    const fs::path whole = folder / "whole" / "Report.7z";
    fs::create_directories(whole.parent_path());
    // The archive is far smaller than 100 MB, so 7-Zip writes a single part, still named ".001".
    // The name alone must therefore not lead to a refusal.
    ASSERT_EQ(
        runSevenZip({"a", "-v100m", "-bso0", "-bsp0", whole.string(), (folder / "tree" / "a.txt").string()}).exitCode,
        0);
    SevenZipReader reader;
    ASSERT_TRUE(reader.open(whole.parent_path() / "Report.7z.001", u"").ok());
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(readEntries(reader, entries).ok());
    EXPECT_EQ(entries, (std::map<std::string, std::string> {{"a.txt", "alpha\n"}}));
}

// The password here is the one given to the reader. It has to match the "-p" switch in the same
// case, and stays empty where there is none.
struct SevenZipSettings {
    const char* label;
    std::vector<std::string> switches;
    std::u16string password;
};

class SevenZipArchivesTest : public SevenZipOracleTest, public ::testing::WithParamInterface<SevenZipSettings> { };

TEST_P(SevenZipArchivesTest, OurReaderExtractsWhatSevenZipWrote)
{
    const fs::path archive = folder / "Theirs.7z";
    std::vector<std::string> arguments = {"a", "-t7z", "-bso0", "-bsp0"};
    // The switches have to differ from case to case while the rest of the command stays the same,
    // so they are put in before the archive's path and the ".".
    arguments.insert(arguments.end(), GetParam().switches.begin(), GetParam().switches.end());
    arguments.push_back(archive.string());
    arguments.push_back(".");
    const SevenZipRun packing = runSevenZip(arguments, folder / "tree");
    ASSERT_EQ(packing.exitCode, 0) << packing.output;

    SevenZipReader reader;
    // With "-mhe=on" the password is already needed here to read the names. With "-mhe=off" it
    // matters only when the data is read, so both paths are covered.
    const SevenZipStatus opened = reader.open(archive, GetParam().password);
    ASSERT_TRUE(opened.ok()) << opened.message;
    std::map<std::string, std::string> entries;
    const SevenZipStatus read = readEntries(reader, entries);
    ASSERT_TRUE(read.ok()) << read.message;
    // 7-Zip also stores the folders, as entries without data.
    std::erase_if(entries, [](const auto& entry) { return !kTree.contains(entry.first); });
    // Everything kTree does not list was dropped just before, so this shows missing or damaged
    // files but not extra ones.
    EXPECT_EQ(entries, kTree);
}

// The cases differ in what the reader meets: an encrypted header, encrypted data under a readable
// header, separate blocks instead of one solid block, plain LZMA2, and with "-mx=0" data that is
// only copied.
INSTANTIATE_TEST_SUITE_P(Settings, SevenZipArchivesTest,
    ::testing::Values(SevenZipSettings {"HeaderEncrypted", {"-m0=lzma2", "-mx=9", "-mhe=on", "-pSecret"}, u"Secret"},
        SevenZipSettings {"DataEncrypted", {"-m0=lzma2", "-mx=5", "-mhe=off", "-pSecret"}, u"Secret"},
        SevenZipSettings {"NotSolid", {"-m0=lzma2", "-ms=off", "-pSecret"}, u"Secret"},
        SevenZipSettings {"Plain", {"-m0=lzma2", "-mx=1"}, u""}, SevenZipSettings {"Stored", {"-mx=0"}, u""}),
    [](const ::testing::TestParamInfo<SevenZipSettings>& param) { return std::string(param.param.label); });

} // namespace
