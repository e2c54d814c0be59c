/*
 * Writes 7z archives into a temporary folder and reads them back, then gives the reader archives
 * that are wrong on purpose. The first tests go through the writer: round trips, passwords,
 * cancelling, progress, and damage at each byte or length of a small archive. The later ones build
 * a sound graph of coders, bind pairs and pack streams, break it in one respect and wrap it in a
 * signature header with correct checksums, so that the reader gets as far as the structure itself.
 * The last tests open headers that claim huge sizes in a child process whose memory is limited and
 * measured.
 */
#include "foundation/archive/sevenzip/SevenZipFormat.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include "tests/foundation/archive/sevenzip/ArchiveFixtures.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace ArchiveFixtures;

// An empty file, data that barely compresses, data that compresses very well, and a name outside
// ASCII. The map iterates in byte order of the names, not in the order given here: the name with
// "G" after the common prefix comes before the one with "e".
const std::map<std::string, std::string> kContents = {
    {"Reporta.txt", "hello, archive\n"},
    {"Reportlogs<++>empty.log", ""},
    {"Reportlogs<++>noise.bin", noise(300000, 7)},
    {"Reportlogs<++>Grüße 日本.txt", std::string(200000, 'z') + "end"},
};

class SevenZipArchiveTest : public ::testing::Test {
protected:
    // Writes kContents (entry names as they are, from files in the source folder).
    SevenZipStatus writeArchive(
        const fs::path& archive, const SevenZipWriteOptions& options, const SevenZipProgress& progress = {})
    {
        SevenZipWriter writer;
        int index = 0;
        for (const auto& [name, bytes] : kContents) {
            // Source files are numbered, so that an entry name never has to be a valid path on the
            // system that runs the test.
            const fs::path source = folder / "source" / std::to_string(index++);
            writeFile(source, bytes);
            writer.addFile(utf16(name), source);
        }
        return writer.write(archive, options, progress);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder that goes away with it.
    Folder folder;
};

struct RoundTripCase {
    std::u16string password;
    bool encryptHeader;
};

class SevenZipRoundTripTest : public SevenZipArchiveTest, public ::testing::WithParamInterface<RoundTripCase> { };

TEST_P(SevenZipRoundTripTest, ReadsBackEveryEntry)
{
    const fs::path archive = folder / "Report.7z";
    const SevenZipWriteOptions options {GetParam().password, 9, GetParam().encryptHeader};
    ASSERT_TRUE(writeArchive(archive, options).ok());

    SevenZipReader reader;
    const SevenZipStatus opened = reader.open(archive, GetParam().password);
    ASSERT_TRUE(opened.ok()) << opened.message;
    // An assertion rather than an expectation, since the next line indexes the entries.
    ASSERT_EQ(reader.entries().size(), kContents.size());
    EXPECT_FALSE(reader.entries()[1].isDirectory);
    std::map<std::string, std::string> entries;
    const SevenZipStatus read = readEntries(reader, entries);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(entries, kContents);
}

// No password with header encryption asked for, two passwords with it, and one password with the
// names left open. U+1F511 lies beyond 16 bits and takes a surrogate pair in UTF-16, so passwords
// are not limited to one unit per character.
INSTANTIATE_TEST_SUITE_P(Protection, SevenZipRoundTripTest,
    ::testing::Values(RoundTripCase {u"", true}, RoundTripCase {u"Secret", true},
        RoundTripCase {u"pässwörd \U0001F511", true}, RoundTripCase {u"Secret", false}));

TEST_F(SevenZipArchiveTest, HidesTheEntryNamesWithoutThePassword)
{
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(writeArchive(archive, {u"Secret", 9, true}).ok());
    EXPECT_EQ(readFile(archive).find("Reporta"), std::string::npos);

    SevenZipReader reader;
    EXPECT_EQ(reader.open(archive, u"").kind, SevenZipErrorKind::passwordRequired);
    EXPECT_TRUE(reader.entries().empty());
    // Differs from the right password only in the case of one letter. The same reader is opened
    // again, and after either failure it must list nothing.
    EXPECT_EQ(reader.open(archive, u"secret").kind, SevenZipErrorKind::wrongPassword);
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(SevenZipArchiveTest, ListsButDoesNotDecodeDataUnderAWrongPasswordWhenTheHeaderIsOpen)
{
    const fs::path archive = folder / "Report.7z";
    ASSERT_TRUE(writeArchive(archive, {u"Secret", 9, false}).ok());

    SevenZipReader reader;
    // With an open header the password is not needed to list the entries, so a wrong one goes
    // unnoticed until data is decoded. Reopening without a password must then give the other
    // error, passwordRequired, so that a caller can tell "ask" from "ask again".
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
    // Opens without a password although one was given for writing together with header encryption.
    ASSERT_TRUE(reader.open(archive, u"").ok());
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(SevenZipArchiveTest, CancelLeavesTheDestinationAsItWasAndNoPartialFile)
{
    // A folder apart from the sources, so that the count at the end sees only the archive and
    // whatever the writer may leave beside it.
    const fs::path archive = folder / "out" / "Report.7z";
    writeFile(archive, "earlier archive");
    int calls = 0;
    // The first two calls answer true and the third false, so writing is stopped after it has
    // begun; a writer that reported fewer than three times would finish and fail the test.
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
    // Guards front() and back() below, and makes sure that they are two separate reports.
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(fractions.front(), 0.0);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

TEST_F(SevenZipArchiveTest, RefusesFilesThatAreNoArchives)
{
    SevenZipReader reader;
    EXPECT_EQ(reader.open(folder / "missing.7z", u"").kind, SevenZipErrorKind::cannotOpen);
    // Longer than the 32 bytes of a signature header, so it is refused for its content; the two
    // bytes further down match the start of the signature but are too few to be one.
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
    // Kept tiny because each of its bytes is damaged three times, with a file written and opened
    // for each. The empty file in the middle also puts an entry without data between two with
    // data.
    SevenZipWriter writer;
    writeFile(folder / "a", "first file with some text");
    writeFile(folder / "b", "");
    writeFile(folder / "c", "second file");
    writer.addFile(u"a", folder / "a");
    writer.addFile(u"dir/b", folder / "b");
    writer.addFile(u"c", folder / "c");
    ASSERT_TRUE(writer.write(archive, {u"", 9, true}, {}).ok());
    const std::string original = readFile(archive);
    const std::map<std::string, std::string> expected
        = {{"a", "first file with some text"}, {"dir/b", ""}, {"c", "second file"}};

    for (size_t position = 0; position < original.size(); ++position) {
        // The lowest bit, the highest bit and all bits; none of the masks is zero, so the byte
        // always changes.
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string damaged = original;
            damaged[position] = static_cast<char>(damaged[position] ^ flip);
            writeFile(folder / "damaged.7z", damaged);
            SevenZipReader reader;
            // A refusal on opening is a good outcome, and so is a failure while decoding; only a
            // success with other contents counts against the reader.
            if (!reader.open(folder / "damaged.7z", u"").ok())
                continue;
            std::map<std::string, std::string> entries;
            if (readEntries(reader, entries).ok()) {
                EXPECT_EQ(entries, expected) << "byte " << position << " flipped with " << int(flip);
            }
        }
    }
    // Every proper prefix, from the empty file on. A 7z archive ends with its header, so any cut
    // takes part of it away and opening itself must fail, unlike with the flipped bytes above.
    for (size_t length = 0; length < original.size(); ++length) {
        writeFile(folder / "short.7z", original.substr(0, length));
        SevenZipReader reader;
        EXPECT_FALSE(reader.open(folder / "short.7z", u"").ok()) << length;
    }
}

// Archives written straight from a header, so that a test can give its graph any indices at all.
namespace HostileHeaders {

using namespace SevenZipFormat;

// CRC-32 as liblzma computes it, started at 0, which is the checksum that 7z stores.
uint32_t crc(std::string_view bytes)
{
    return lzma_crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
}

// The packed bytes right after the signature header, then the next header as it is.
void writeRawArchive(const fs::path& path, const std::string& packed, const std::vector<uint8_t>& next)
{
    uint8_t start[kSignatureHeaderSize] = {};
    std::copy(kSignature.begin(), kSignature.end(), start);
    start[7] = kVersionMinor;
    // The position of the next header counts from the end of the signature header, so it equals
    // the size of the packed bytes between them.
    sevenZipPutUInt64(start + 12, packed.size());
    sevenZipPutUInt64(start + 20, next.size());
    sevenZipPutUInt32(start + 28, lzma_crc32(next.data(), next.size(), 0));
    // Has to come last: it covers the 20 bytes from 12 to 31, which are the position, size and
    // checksum of the next header just stored. With a wrong value here the reader would stop at
    // the checksum and never reach the graph under test.
    sevenZipPutUInt32(start + 8, lzma_crc32(start + 12, 20, 0));
    writeFile(path, std::string(std::begin(start), std::end(start)) + packed + std::string(next.begin(), next.end()));
}

// The same with the header uncompressed.
void writeRawArchive(const fs::path& path, const std::string& packed, const SevenZipArchiveHeader& header)
{
    writeRawArchive(path, packed, writeSevenZipHeader(header));
}

// 11 bytes, "hello" and "world!", matching the substream sizes 5 and 6 used below. The claim cases
// also use them as a compressed stream that is far too short.
const std::string kPacked = "helloworld!";

// The files "a" and "b" stored through a chain of copy coders: coder i reads what coder i + 1 gives,
// and the last coder reads the pack stream.
SevenZipArchiveHeader storedChain(size_t coders)
{
    // For 3 coders the bind pairs are {0, 1} and {1, 2}, input first, and the pack stream feeds
    // input 2. Each coder has one input and one output, so stream and coder indices agree. At
    // least one coder is required, as coders - 1 would wrap around.
    SevenZipFolder folder;
    folder.coders.assign(coders, SevenZipCoder {kMethodCopy, {}, 1, 1});
    for (uint64_t i = 0; i + 1 < coders; ++i)
        folder.bindPairs.push_back({i, i + 1});
    folder.packedStreams = {coders - 1};
    // Copying does not change the size, so each coder gives all 11 bytes; entry 0 is the output of
    // the whole folder, which the substreams divide.
    folder.unpackSizes.assign(coders, kPacked.size());
    folder.substreamSizes = {5, 6};
    folder.substreamCrcs = {crc("hello"), crc("world!")};
    SevenZipArchiveHeader header;
    header.streams.packSizes = {kPacked.size()};
    header.streams.folders = {folder};
    header.files = {{u"a", true, false, std::nullopt}, {u"b", true, false, std::nullopt}};
    return header;
}

// A method that no 7z program knows.
constexpr uint64_t kUnknownMethod = 0x7F7F;

// One file behind a coder of an unknown method with two inputs: one fed by a second coder, one by a
// pack stream of its own, so that the pack streams are listed by index.
SevenZipArchiveHeader twoInputs()
{
    // Inputs are numbered across the coders: 0 and 1 belong to the first, 2 to the second. Output
    // 1 feeds input 0, the pack stream of 5 bytes feeds input 1, and the one of 6 bytes feeds
    // input 2, hence the unpack size 6 of the second coder.
    SevenZipArchiveHeader header = storedChain(2);
    SevenZipFolder& folder = header.streams.folders[0];
    folder.coders[0] = {kUnknownMethod, {}, 2, 1};
    folder.bindPairs = {{0, 1}};
    folder.packedStreams = {1, 2};
    folder.unpackSizes = {kPacked.size(), 6};
    folder.substreamSizes = {kPacked.size()};
    folder.substreamCrcs = {crc(kPacked)};
    header.streams.packSizes = {5, 6};
    header.files.resize(1);
    return header;
}

// A builder of a sound header and the change that spoils it. The builder runs anew for each test,
// so no damage carries over to another case.
struct HostileCase {
    const char* name;
    std::function<SevenZipArchiveHeader()> base;
    std::function<void(SevenZipArchiveHeader&)> damage;
};

// Returns a reference, so the cases change the header in place; it must hold at least one folder,
// as both builders give.
SevenZipFolder& folderOf(SevenZipArchiveHeader& header)
{
    return header.streams.folders[0];
}

// Wrapped because the base of a case takes no arguments, while the builder needs the number of
// coders.
const auto chainOf2 = [] { return storedChain(2); };
const auto chainOf3 = [] { return storedChain(3); };

// Each case breaks one rule. In a chain of 2 the inputs and outputs are 0 and 1, so index 2 is the
// first one out of range. In a chain of 3 the second pair is {1, 2}: outIndex 1 makes output 1
// feed two inputs, and inIndex 0 feeds input 0 twice. A folder size of 4 is less than the first
// substream of 5.
const HostileCase kHostileCases[] = {
    {"NoCoders", chainOf2, [](auto& h) { folderOf(h).coders.clear(); }},
    {"CoderWithoutOutput", chainOf2, [](auto& h) { folderOf(h).coders[1].outStreams = 0; }},
    {"BindPairInputOutOfRange", chainOf2, [](auto& h) { folderOf(h).bindPairs[0].inIndex = 2; }},
    {"BindPairOutputOutOfRange", chainOf2, [](auto& h) { folderOf(h).bindPairs[0].outIndex = 2; }},
    {"BindPairIndexHuge", chainOf2, [](auto& h) { folderOf(h).bindPairs[0].inIndex = uint64_t {1} << 62; }},
    {"OutputConsumedTwice", chainOf3, [](auto& h) { folderOf(h).bindPairs[1].outIndex = 1; }},
    {"InputFedTwice", chainOf3, [](auto& h) { folderOf(h).bindPairs[1].inIndex = 0; }},
    {"PackedStreamIndexOutOfRange", twoInputs, [](auto& h) { folderOf(h).packedStreams[1] = 7; }},
    {"PackedStreamListedTwice", twoInputs,
        [](auto& h) {
            // Both pack streams go to input 2 and none to input 1; the number of streams is still
            // right.
            folderOf(h).packedStreams = {2, 2};
        }},
    {"PackedStreamFeedsABoundInput", twoInputs,
        [](auto& h) {
            // Input 0 already gets output 1 through the bind pair, and input 1 is left without a
            // source.
            folderOf(h).packedStreams = {0, 2};
        }},
    {"FewerPackStreamsThanUsed", twoInputs, [](auto& h) { h.streams.packSizes = {kPacked.size()}; }},
    {"NoPackStreams", chainOf2, [](auto& h) { h.streams.packSizes.clear(); }},
    {"SubstreamsLargerThanTheFolder", chainOf2, [](auto& h) { folderOf(h).unpackSizes[0] = 4; }},
    {"CodersFeedingEachOther", chainOf3,
        [](auto& h) {
            // Coders 1 and 2 wait for each other while coder 0 reads the pack stream. All indices
            // are in range and each input is fed exactly once, so only a search for cycles finds
            // this.
            folderOf(h).bindPairs = {{1, 2}, {2, 1}};
            folderOf(h).packedStreams = {0};
        }},
    {"Bcj2WithOneInput", chainOf2, [](auto& h) { folderOf(h).coders[0].methodId = kMethodBcj2; }},
    {"CopyWithTwoInputs", twoInputs, [](auto& h) { folderOf(h).coders[0].methodId = kMethodCopy; }},
    {"MoreFilesWithDataThanSubstreams", chainOf2,
        [](auto& h) {
            // A third file that claims data, where the folder has substreams for two.
            h.files.push_back({u"c", true, false, std::nullopt});
        }},
};

class SevenZipHostileHeaderTest : public SevenZipArchiveTest, public ::testing::WithParamInterface<HostileCase> { };

// The counterpart of the hostile cases: the same builders without damage must open, which shows
// that the refusals come from the damage and not from the way these archives are put together.
TEST_F(SevenZipArchiveTest, HeadersWrittenStraightFromTheirGraphReadBack)
{
    SevenZipReader reader;
    writeRawArchive(folder / "chain.7z", kPacked, storedChain(3));
    ASSERT_TRUE(reader.open(folder / "chain.7z", u"").ok());
    std::map<std::string, std::string> entries;
    const SevenZipStatus read = readEntries(reader, entries);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(entries, (std::map<std::string, std::string> {{"a", "hello"}, {"b", "world!"}}));

    // A sound graph of a method that this reader does not know, refused by its identifier.
    writeRawArchive(folder / "two.7z", kPacked, twoInputs());
    // Opening succeeds, as the graph is sound and listing does not need the method; the refusal
    // comes only when the data is read.
    ASSERT_TRUE(reader.open(folder / "two.7z", u"").ok());
    const SevenZipStatus unknown = readEntries(reader, entries);
    EXPECT_EQ(unknown.kind, SevenZipErrorKind::unsupported);
    EXPECT_NE(unknown.message.find("method 7F7F"), std::string::npos) << unknown.message;
}

// 7z programs name every file; a header whose files have no names, or fewer names than files, is
// damaged (an unnamed entry could not be extracted anyway).
TEST_F(SevenZipArchiveTest, RefusesFilesThatTheHeaderDoesNotName)
{
    // No names at all, and one empty name (stored in the header, then its terminator) for two files.
    const std::optional<std::vector<uint8_t>> namesOfTwoFiles[] = {std::nullopt, std::vector<uint8_t> {0, 0, 0}};
    for (const auto& names : namesOfTwoFiles) {
        // Put together by hand instead of through writeSevenZipHeader, because the names property
        // has to be missing or too short for the two files declared.
        SevenZipByteWriter header;
        header.writeByte(kHeader);
        header.writeByte(kMainStreamsInfo);
        writeSevenZipStreamsInfo(header, storedChain(1).streams);
        header.writeByte(kFilesInfo);
        header.writeNumber(2);
        if (names) {
            header.writeByte(kName);
            header.writeNumber(names->size());
            header.writeBytes(*names);
        }
        // The first end closes the properties of the files, the second the header.
        header.writeByte(kEnd);
        header.writeByte(kEnd);
        writeRawArchive(folder / "unnamed.7z", kPacked, header.take());

        SevenZipReader reader;
        const SevenZipStatus status = reader.open(folder / "unnamed.7z", u"");
        EXPECT_EQ(status.kind, SevenZipErrorKind::damaged) << status.message;
        // The whole text is compared, so that a refusal for some other reason does not pass for a
        // check of the names.
        EXPECT_EQ(status.message, "The archive header is damaged (file names)");
    }
}

TEST_P(SevenZipHostileHeaderTest, IsRefusedAsDamagedWhenOpened)
{
    SevenZipArchiveHeader header = GetParam().base();
    GetParam().damage(header);
    writeRawArchive(folder / "hostile.7z", kPacked, header);

    SevenZipReader reader;
    const SevenZipStatus status = reader.open(folder / "hostile.7z", u"");
    EXPECT_EQ(status.kind, SevenZipErrorKind::damaged) << status.message;
    // rfind from position 0 tests for a prefix; the reason in the parentheses differs from case to
    // case.
    EXPECT_EQ(status.message.rfind("The archive header is damaged (", 0), 0u) << status.message;
    EXPECT_TRUE(reader.entries().empty());
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Graphs, SevenZipHostileHeaderTest, ::testing::ValuesIn(kHostileCases),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

// Headers that claim more than a small archive can hold: a decoded header of 255 MB, and
// dictionaries of 4 GiB (LZMA2's largest, LZMA's, and one behind a branch filter whose folder gives
// a few bytes). Each is read in a child process that may grow by 192 MiB of address space and
// must refuse it as damaged, having touched less than 64 MiB; an allocation of what the header
// claims fails there, and a claim that is filled in shows as resident memory.
struct ClaimingArchive {
    // Packed bytes and next header are kept apart because writeRawArchive computes the position,
    // size and checksums from them.
    std::string packed;
    std::vector<uint8_t> nextHeader;
};

struct ClaimCase {
    const char* name;
    std::function<ClaimingArchive()> archive;
};

// 2^32, which no longer fits in 32 bits, hence the 64-bit type before the shift.
constexpr uint64_t kClaimedDictionary = uint64_t {4} << 30;
// 40 is the highest dictionary property of LZMA2 and stands for 4 GiB less one byte; the four 0xFF
// bytes below give LZMA the same size as a little-endian number.
const std::vector<uint8_t> kLzma2LargestDictionary = {40};
const std::vector<uint8_t> kLzmaDictionaryOf4GiB = {0x5D, 0xFF, 0xFF, 0xFF, 0xFF};

// One file behind the coders, which read the packed bytes; the first coder's output is the folder's.
std::vector<uint8_t> claimingHeader(std::vector<SevenZipCoder> coders, std::vector<uint64_t> unpackSizes)
{
    // Keeps the bind pairs and the packed stream index of a chain of that length. The count has to
    // be taken before coders is moved from.
    SevenZipArchiveHeader header = storedChain(coders.size());
    SevenZipFolder& folder = folderOf(header);
    folder.coders = std::move(coders);
    folder.unpackSizes = std::move(unpackSizes);
    // Read from the folder, since the parameter has been moved from. Behind the filter this is 11
    // bytes, although the coder that feeds it claims 4 GiB.
    folder.substreamSizes = {folder.unpackSizes[0]};
    folder.substreamCrcs = {std::nullopt};
    header.files.resize(1);
    return writeSevenZipHeader(header);
}

std::vector<uint8_t> encodedHeaderClaiming(uint64_t size)
{
    SevenZipFolder folder;
    // The last four bytes are the dictionary size, lowest byte first: 0x0FF00000, or 255 MiB,
    // enough to span the 255,000,000 bytes claimed. Only 11 packed bytes stand behind that claim.
    folder.coders = {SevenZipCoder {kMethodLzma, {0x5D, 0x00, 0x00, 0xF0, 0x0F}, 1, 1}};
    folder.packedStreams = {0};
    folder.unpackSizes = {size};
    folder.substreamSizes = {size};
    folder.substreamCrcs = {std::nullopt};
    SevenZipStreamsInfo streams;
    streams.packSizes = {kPacked.size()};
    streams.folders = {folder};
    SevenZipByteWriter writer;
    writer.writeByte(kEncodedHeader);
    writeSevenZipStreamsInfo(writer, streams);
    return writer.take();
}

// A header that lists more files than its names describe: with a bit each, 8 million files fit in a
// megabyte, but its megabyte of (empty) names names half a million. It compresses into a few hundred
// bytes.
ClaimingArchive headerListingFiles(uint64_t count)
{
    SevenZipByteWriter plain;
    plain.writeByte(kHeader);
    plain.writeByte(kFilesInfo);
    plain.writeNumber(count);
    // For 8,000,000 files this is 1,000,000 bytes: one for the marker, then 999,999 that hold
    // 499,999 two-byte terminators and an odd byte.
    const std::vector<uint8_t> names(count / 8, 0); // stored in the header, then terminators only
    plain.writeByte(kName);
    plain.writeNumber(names.size());
    plain.writeBytes(names);
    plain.writeByte(kEnd);
    plain.writeByte(kEnd);

    lzma_options_lzma options {};
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 16;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Room for far more than the expected result; if it were too small, the encoder would report
    // an error and the case would throw instead of testing a cut stream.
    std::string packed(4096, '\0');
    size_t packedSize = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, plain.bytes().data(), plain.bytes().size(),
            reinterpret_cast<uint8_t*>(packed.data()), &packedSize, packed.size())
        != LZMA_OK)
        throw std::runtime_error("cannot compress the header");
    packed.resize(packedSize);

    SevenZipFolder folder;
    // Property 16 declares a dictionary of 2 << (16 / 2 + 11) bytes, or 1 MiB. It may be larger
    // than the 64 KiB the encoder used, but not smaller.
    folder.coders = {SevenZipCoder {kMethodLzma2, {static_cast<uint8_t>(16)}, 1, 1}};
    folder.packedStreams = {0};
    folder.unpackSizes = {plain.bytes().size()};
    // Size and checksum are true here, so the header unpacks correctly and what remains to refuse
    // is its count of files.
    folder.crc = lzma_crc32(plain.bytes().data(), plain.bytes().size(), 0);
    SevenZipStreamsInfo streams;
    streams.packSizes = {packed.size()};
    streams.folders = {folder};
    SevenZipByteWriter next;
    next.writeByte(kEncodedHeader);
    writeSevenZipStreamsInfo(next, streams);
    return {packed, next.take()};
}

const ClaimCase kClaimCases[] = {
    {"EncodedHeaderOf255MB",
        [] {
            return ClaimingArchive {kPacked, encodedHeaderClaiming(255'000'000)};
        }},
    {"Lzma2DictionaryOf4GiB",
        [] {
            return ClaimingArchive {
                kPacked, claimingHeader({{kMethodLzma2, kLzma2LargestDictionary, 1, 1}}, {kClaimedDictionary})};
        }},
    {"LzmaDictionaryOf4GiB",
        [] {
            return ClaimingArchive {
                kPacked, claimingHeader({{kMethodLzma, kLzmaDictionaryOf4GiB, 1, 1}}, {kClaimedDictionary})};
        }},
    {"DictionaryOf4GiBBehindAFilter",
        [] {
            // Sizes follow the order of the coders: the filter gives 11 bytes, the LZMA2 coder
            // that feeds it claims 4 GiB. A reader that looks only at the folder's output would
            // miss the large claim.
            return ClaimingArchive {kPacked,
                claimingHeader({{kMethodX86, {}, 1, 1}, {kMethodLzma2, kLzma2LargestDictionary, 1, 1}},
                    {kPacked.size(), kClaimedDictionary})};
        }},
    {"EightMillionFilesInAMegabyte", [] { return headerListingFiles(8'000'000); }},
};

class SevenZipClaimTest : public SevenZipArchiveTest, public ::testing::WithParamInterface<ClaimCase> { };

TEST_P(SevenZipClaimTest, IsRefusedWithinBoundedMemory)
{
    const fs::path archive = folder / "claim.7z";
    // Built and written in the parent, so that the memory for making the archive is not counted as
    // growth in the child.
    const ClaimingArchive claim = GetParam().archive();
    writeRawArchive(archive, claim.packed, claim.nextHeader);
    const std::string answer = runInChildProcess([&] {
        // The order matters: the earlier peak is dropped, then the baseline taken, then growth
        // limited, all before the reader exists. Otherwise an old, higher peak could hide what the
        // reader touches.
        resetResidentPeak();
        const uint64_t before = residentPeakBytes();
        limitAddressSpaceGrowth(uint64_t {192} << 20);
        SevenZipReader reader;
        SevenZipStatus status = reader.open(archive, u"");
        std::map<std::string, std::string> entries;
        // A claim may pass on opening and take effect only when a decoder is set up, so the data
        // is read as well.
        if (status.ok())
            status = readEntries(reader, entries);
        // The result travels back as text, since objects changed in the child are not changed in
        // the parent. The message comes last because it may contain spaces.
        return std::to_string(static_cast<int>(status.kind)) + " " + std::to_string(residentPeakBytes() - before) + " "
            + status.message;
    });
    std::istringstream fields(answer);
    int kind = -1;
    // If the child did not finish, the answer is a reason instead of numbers. Reading kind then
    // fails on such text, growth keeps this largest value, and the limit below is missed, so the
    // test cannot pass by accident.
    uint64_t growth = UINT64_MAX;
    fields >> kind >> growth;
    EXPECT_EQ(kind, static_cast<int>(SevenZipErrorKind::damaged)) << answer;
    EXPECT_LT(growth, uint64_t {64} << 20) << answer;
}

INSTANTIATE_TEST_SUITE_P(Claims, SevenZipClaimTest, ::testing::ValuesIn(kClaimCases),
    [](const ::testing::TestParamInfo<ClaimCase>& param) { return std::string(param.param.name); });

} // namespace HostileHeaders

} // namespace
