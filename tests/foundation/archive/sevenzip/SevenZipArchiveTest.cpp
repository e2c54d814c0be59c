#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace ArchiveFixtures;

const std::map<std::string, std::string> kContents = {
    {"Reporta.txt", "hello, archive\n"},
    {"Reportlogs<++>empty.log", ""},
    {"Reportlogs<++>noise.bin", noise(300000, 7)},
    {"Reportlogs<++>Grüße 日本.txt", std::string(200000, 'z') + "end"},
};

class SevenZipArchiveTest : public ::testing::Test {
protected:
    // Writes kContents (entry names as they are, from files in the source folder).
    SevenZipStatus writeArchive(const fs::path& archive, const SevenZipWriteOptions& options,
                                const SevenZipProgress& progress = {})
    {
        SevenZipWriter writer;
        int index = 0;
        for (const auto& [name, bytes] : kContents) {
            const fs::path source = folder / "source" / std::to_string(index++);
            writeFile(source, bytes);
            writer.addFile(toUtf16(name), source);
        }
        return writer.write(archive, options, progress);
    }

    static std::u16string toUtf16(const std::string& text)
    {
        const QString converted = QString::fromStdString(text);
        return converted.toStdU16String();
    }

    Folder folder;
};

struct RoundTripCase {
    std::u16string password;
    bool encryptHeader;
};

class SevenZipRoundTripTest : public SevenZipArchiveTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SevenZipRoundTripTest, ReadsBackEveryEntry)
{
    const fs::path archive = folder / "Report.7z";
    const SevenZipWriteOptions options{GetParam().password, 9, GetParam().encryptHeader};
    ASSERT_TRUE(writeArchive(archive, options).ok());

    SevenZipReader reader;
    const SevenZipStatus opened = reader.open(archive, GetParam().password);
    ASSERT_TRUE(opened.ok()) << opened.message;
    ASSERT_EQ(reader.entries().size(), kContents.size());
    EXPECT_FALSE(reader.entries()[1].isDirectory);
    std::map<std::string, std::string> entries;
    const SevenZipStatus read = readEntries(reader, entries);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(entries, kContents);
}

INSTANTIATE_TEST_SUITE_P(Protection, SevenZipRoundTripTest,
                         ::testing::Values(RoundTripCase{u"", true}, RoundTripCase{u"Secret", true},
                                           RoundTripCase{u"pässwörd \U0001F511", true}, RoundTripCase{u"Secret", false}));

TEST_F(SevenZipArchiveTest, HidesTheEntryNamesWithoutThePassword)
{
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(writeArchive(archive, {u"Secret", 9, true}).ok());
    EXPECT_EQ(readFile(archive).find("Reporta"), std::string::npos);

    SevenZipReader reader;
    EXPECT_EQ(reader.open(archive, u"").kind, SevenZipErrorKind::passwordRequired);
    EXPECT_TRUE(reader.entries().empty());
    EXPECT_EQ(reader.open(archive, u"secret").kind, SevenZipErrorKind::wrongPassword);
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(SevenZipArchiveTest, ListsButDoesNotDecodeDataUnderAWrongPasswordWhenTheHeaderIsOpen)
{
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(writeArchive(archive, {u"Secret", 9, false}).ok());

    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"Wrong").ok());
    EXPECT_EQ(reader.entries().size(), kContents.size());
    std::map<std::string, std::string> entries;
    EXPECT_EQ(readEntries(reader, entries).kind, SevenZipErrorKind::wrongPassword);
    ASSERT_TRUE(reader.open(archive, u"").ok());
    EXPECT_EQ(readEntries(reader, entries).kind, SevenZipErrorKind::passwordRequired);
}

TEST_F(SevenZipArchiveTest, WritesAnArchiveWithoutEntries)
{
    const fs::path archive = folder / "Empty.7z";
    ASSERT_TRUE(SevenZipWriter().write(archive, {u"Secret", 9, true}, {}).ok());
    SevenZipReader reader;
    ASSERT_TRUE(reader.open(archive, u"").ok());
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(SevenZipArchiveTest, CancelLeavesTheDestinationAsItWasAndNoPartialFile)
{
    const fs::path archive = folder / "out" / "Report.7z";
    writeFile(archive, "earlier archive");
    int calls = 0;
    const SevenZipStatus status = writeArchive(archive, {u"", 9, true}, [&calls](double) { return ++calls < 3; });
    EXPECT_EQ(status.kind, SevenZipErrorKind::cancelled);
    EXPECT_EQ(readFile(archive), "earlier archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(archive.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SevenZipArchiveTest, ReportsProgressFromZeroToOne)
{
    std::vector<double> fractions;
    ASSERT_TRUE(writeArchive(folder / "Report.7z", {u"", 1, true}, [&fractions](double fraction) {
                    fractions.push_back(fraction);
                    return true;
                }).ok());
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(fractions.front(), 0.0);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

TEST_F(SevenZipArchiveTest, RefusesFilesThatAreNoArchives)
{
    SevenZipReader reader;
    EXPECT_EQ(reader.open(folder / "missing.7z", u"").kind, SevenZipErrorKind::cannotOpen);
    writeFile(folder / "text.7z", "this is plain text, long enough to hold a signature header");
    EXPECT_EQ(reader.open(folder / "text.7z", u"").kind, SevenZipErrorKind::notAnArchive);
    writeFile(folder / "short.7z", "7z");
    EXPECT_EQ(reader.open(folder / "short.7z", u"").kind, SevenZipErrorKind::notAnArchive);
}

// Every byte of an archive damaged in turn: each either fails with an error or, where the byte
// does not matter, still gives the right contents. Nothing may crash or read out of bounds.
TEST_F(SevenZipArchiveTest, DamageAnywhereGivesAnErrorNeverACrash)
{
    const fs::path archive = folder / "Small.7z";
    SevenZipWriter writer;
    writeFile(folder / "a", "first file with some text");
    writeFile(folder / "b", "");
    writeFile(folder / "c", "second file");
    writer.addFile(u"a", folder / "a");
    writer.addFile(u"dir/b", folder / "b");
    writer.addFile(u"c", folder / "c");
    ASSERT_TRUE(writer.write(archive, {u"", 9, true}, {}).ok());
    const std::string original = readFile(archive);
    const std::map<std::string, std::string> expected = {{"a", "first file with some text"}, {"dir/b", ""}, {"c", "second file"}};

    for (size_t position = 0; position < original.size(); ++position) {
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string damaged = original;
            damaged[position] = static_cast<char>(damaged[position] ^ flip);
            writeFile(folder / "damaged.7z", damaged);
            SevenZipReader reader;
            if (!reader.open(folder / "damaged.7z", u"").ok())
                continue;
            std::map<std::string, std::string> entries;
            if (readEntries(reader, entries).ok()) {
                EXPECT_EQ(entries, expected) << "byte " << position << " flipped with " << int(flip);
            }
        }
    }
    for (size_t length = 0; length < original.size(); ++length) {
        writeFile(folder / "short.7z", original.substr(0, length));
        SevenZipReader reader;
        EXPECT_FALSE(reader.open(folder / "short.7z", u"").ok()) << length;
    }
}

}  // namespace
