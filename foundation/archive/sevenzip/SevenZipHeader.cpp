/*
 * Converts between the bytes of a 7z header and the structures that describe its folders, streams
 * and files. Parsing runs in the order of the sections: pack sizes, folders with their coders,
 * substreams, then files, and each step depends on counts found by the earlier ones. Counts and
 * indices come from the archive, so they are checked against the bytes left or the folder's graph
 * before they are used as sizes or subscripts. The writers leave out what the parser can derive
 * again, such as a lone pack stream's index or the last substream's size, so a change to one side
 * has to be matched in the other.
 */
#include "foundation/archive/sevenzip/SevenZipHeader.h"

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"
#include "foundation/archive/sevenzip/SevenZipMethod.h"

#include <algorithm>
#include <numeric>

using namespace SevenZipFormat;

namespace {

// Far above what any real archive uses; keeps the graph of a damaged folder small.
constexpr uint64_t kMaxCodersInFolder = 32;
// Together with the coder limit this allows at most 32 * 32 = 1024 inputs in a folder, so the sums
// of stream counts cannot overflow and the vectors sized by them stay small.
constexpr uint64_t kMaxStreamsOfCoder = 32;

[[noreturn]] void damaged(const char* what)
{
    throw SevenZipFailure(SevenZipErrorKind::damaged, std::string("The archive header is damaged (") + what + ")");
}

[[noreturn]] void unsupported(const char* what)
{
    throw SevenZipFailure(
        SevenZipErrorKind::unsupported, std::string("The archive uses ") + what + ", which this program does not read");
}

void expect(SevenZipByteReader& reader, uint8_t property)
{
    if (reader.readByte() != property)
        damaged("unexpected property");
}

// Only the defined entries have a value in the data: with count 3 and the bits 1, 0, 1, two 32-bit
// values are read and the middle digest stays empty.
std::vector<std::optional<uint32_t>> readDigests(SevenZipByteReader& reader, size_t count)
{
    const std::vector<bool> defined = reader.readDefinedBits(count);
    std::vector<std::optional<uint32_t>> digests(count);
    for (size_t i = 0; i < count; ++i) {
        if (defined[i])
            digests[i] = reader.readUInt32();
    }
    return digests;
}

// The first byte is 1 when every digest is present, and then no bits follow. Otherwise it is 0,
// followed by one bit per digest and the values of those present.
void writeDigests(SevenZipByteWriter& writer, const std::vector<std::optional<uint32_t>>& digests)
{
    const bool allDefined = std::all_of(digests.begin(), digests.end(), [](const auto& d) { return d.has_value(); });
    writer.writeByte(allDefined ? 1 : 0);
    if (!allDefined) {
        std::vector<bool> defined;
        for (const auto& digest : digests)
            defined.push_back(digest.has_value());
        writer.writeBits(defined);
    }
    for (const auto& digest : digests) {
        if (digest)
            writer.writeUInt32(*digest);
    }
}

void parsePackInfo(SevenZipByteReader& reader, SevenZipStreamsInfo& streams)
{
    streams.packPosition = reader.readNumber();
    const size_t count = reader.readCount();
    // The sizes stay zero when no kSize property follows.
    streams.packSizes.assign(count, 0);
    for (;;) {
        const uint8_t property = reader.readByte();
        if (property == kEnd)
            break;
        if (property == kSize) {
            for (auto& size : streams.packSizes)
                size = reader.readNumber();
        } else if (property == kCrc) {
            // The values are dropped, but they must be read to bring the reader to the next
            // property.
            readDigests(reader, count); // the folders' digests cover the same data
        } else {
            damaged("unknown pack information");
        }
    }
}

// Reads the coders, then the bind pairs, then the packed stream indices. The result is not yet
// checked as a graph: checkFolder does that once the unpack sizes are known.
SevenZipFolder parseFolder(SevenZipByteReader& reader)
{
    SevenZipFolder folder;
    const size_t coderCount = reader.readCount();
    if (coderCount == 0 || coderCount > kMaxCodersInFolder)
        damaged("coder count");
    for (size_t i = 0; i < coderCount; ++i) {
        SevenZipCoder coder;
        const uint8_t flags = reader.readByte();
        // The low four bits give the length of the identifier, 0x10 announces stream counts and
        // 0x20 properties. A flag byte of 0x23 therefore means a three-byte identifier followed by
        // properties.
        const unsigned idSize = flags & 0x0Fu;
        if (idSize > 8)
            damaged("method identifier");
        // The first byte is the most significant: 03 01 01 becomes 0x030101, the value of
        // kMethodLzma.
        for (const uint8_t byte : reader.readBytes(idSize))
            coder.methodId = (coder.methodId << 8) | byte;
        if ((flags & 0x10u) != 0) {
            coder.inStreams = reader.readNumber();
            coder.outStreams = reader.readNumber();
            if (coder.inStreams > kMaxStreamsOfCoder || coder.outStreams > kMaxStreamsOfCoder)
                damaged("coder streams");
            // No 7z method has more than one output; 7-Zip does not read such coders either.
            if (coder.outStreams > 1)
                unsupported("coders with several outputs");
        }
        if ((flags & 0x20u) != 0) {
            const auto properties = reader.readBytes(reader.readCount());
            coder.properties.assign(properties.begin(), properties.end());
        }
        if ((flags & 0x80u) != 0)
            unsupported("alternative methods");
        folder.coders.push_back(std::move(coder));
    }
    // The stream counts say how much follows; the indices are checked with the whole folder.
    const uint64_t outCount = folder.totalOutStreams();
    const uint64_t inCount = folder.totalInStreams();
    // Rules out the wrap-around of outCount - 1 here and of the subtraction that gives packedCount
    // below.
    if (outCount == 0 || inCount < outCount - 1)
        damaged("folder streams");
    // The number of pairs is not stored. Every output but the folder's own feeds another coder, so
    // there is one pair fewer than outputs.
    for (uint64_t i = 0; i + 1 < outCount; ++i) {
        SevenZipBindPair pair;
        pair.inIndex = reader.readNumber();
        pair.outIndex = reader.readNumber();
        folder.bindPairs.push_back(pair);
    }
    // A BCJ2 coder with four inputs and three LZMA coders with one each have 7 inputs and 4
    // outputs; 3 bind pairs then leave 4 inputs for pack streams.
    const uint64_t packedCount = inCount - folder.bindPairs.size();
    if (packedCount == 1) {
        // A single pack stream is not listed: it feeds the one input that no bind pair feeds.
        for (uint64_t in = 0; in < inCount; ++in) {
            const bool bound = std::any_of(folder.bindPairs.begin(), folder.bindPairs.end(),
                [in](const SevenZipBindPair& pair) { return pair.inIndex == in; });
            if (!bound) {
                folder.packedStreams.push_back(in);
                break;
            }
        }
    } else {
        // With no input left over the list stays empty, which checkFolder refuses.
        for (uint64_t i = 0; i < packedCount; ++i)
            folder.packedStreams.push_back(reader.readNumber());
    }
    return folder;
}

// Every coder has one output, and coders of the known methods read as many streams as their method
// has (BCJ2 four, the others one).
void checkCoderStreams(const SevenZipFolder& folder)
{
    for (const SevenZipCoder& coder : folder.coders) {
        const SevenZipMethod* method = findSevenZipMethod(coder.methodId);
        // A method that is not known passes with any number of inputs, so the header can still be
        // parsed; the folder decoder refuses it when the data is wanted.
        if (coder.outStreams != 1 || (method && coder.inStreams != method->inStreams))
            damaged("coder streams");
    }
}

// Every coder feeds the folder's output, directly or through others, and none feeds itself: walking
// from the output through the bind pairs meets each coder exactly once. Each coder has one output,
// so output indices are coder indices.
void checkCoderTree(const SevenZipFolder& folder)
{
    std::vector<bool> reached(folder.coders.size(), false);
    // The output that no pair consumes is the root of the walk. The order in which the pending
    // coders are taken does not matter.
    std::vector<uint64_t> pending {folder.mainOutStream()};
    while (!pending.empty()) {
        const auto coder = static_cast<size_t>(pending.back());
        pending.pop_back();
        // A second visit would mean that two paths lead to the same coder.
        if (reached[coder])
            damaged("coder loop");
        reached[coder] = true;
        const uint64_t first = folder.firstInStream(coder);
        for (const SevenZipBindPair& pair : folder.bindPairs) {
            // The pairs that end in this coder's input range name the coders that feed it.
            if (pair.inIndex >= first && pair.inIndex < first + folder.coders[coder].inStreams)
                pending.push_back(pair.outIndex);
        }
    }
    // Coders in a loop apart from the output are never reached. If coder 1 reads its own output
    // while coder 0 gives the folder's, the walk ends after coder 0 and leaves 1 unmarked.
    if (std::find(reached.begin(), reached.end(), false) != reached.end())
        damaged("coder loop");
}

// The graph of a folder: every bind pair and packed stream names an input or output of the folder's
// coders; every input is fed exactly once, by a bind pair or by a pack stream; no output is consumed
// twice, so exactly one leaves the folder; every output has its unpack size; the coders form a tree
// towards that output; and known methods have their number of inputs.
void checkFolder(const SevenZipFolder& folder)
{
    const uint64_t outCount = folder.totalOutStreams();
    const uint64_t inCount = folder.totalInStreams();
    // The emptiness tests come first because outCount - 1 would wrap for zero outputs.
    if (folder.coders.empty() || outCount == 0 || folder.bindPairs.size() != outCount - 1
        || inCount < folder.bindPairs.size())
        damaged("folder streams");
    if (folder.unpackSizes.size() != outCount)
        damaged("unpack sizes");
    std::vector<bool> inFed(static_cast<size_t>(inCount), false);
    std::vector<bool> outConsumed(static_cast<size_t>(outCount), false);
    for (const SevenZipBindPair& pair : folder.bindPairs) {
        // The range tests stand before the vector accesses, which the short circuit then guards.
        // The two flags refuse an input fed twice and an output consumed twice.
        if (pair.inIndex >= inCount || pair.outIndex >= outCount || inFed[static_cast<size_t>(pair.inIndex)]
            || outConsumed[static_cast<size_t>(pair.outIndex)])
            damaged("bind pair");
        inFed[static_cast<size_t>(pair.inIndex)] = true;
        outConsumed[static_cast<size_t>(pair.outIndex)] = true;
    }
    // The count is exact and the loop below refuses repeated or out-of-range indices, so together
    // they prove that every input is fed.
    if (folder.packedStreams.empty() || folder.packedStreams.size() != inCount - folder.bindPairs.size())
        damaged("packed streams");
    for (const uint64_t in : folder.packedStreams) {
        if (in >= inCount || inFed[static_cast<size_t>(in)])
            damaged("packed stream index");
        inFed[static_cast<size_t>(in)] = true;
    }
    // This has to come before the tree check, which uses output indices as coder indices and so
    // needs exactly one output per coder.
    checkCoderStreams(folder);
    checkCoderTree(folder);
}

// What the folders share: the pack streams they use exist, and each folder's substreams, one checksum
// slot each, add up to its output.
void checkStreams(const SevenZipStreamsInfo& streams)
{
    size_t packedUsed = 0;
    for (const SevenZipFolder& folder : streams.folders) {
        // Folders take their pack streams from the common list one after another, so the sum of
        // their needs is compared with the list's length at the end.
        packedUsed += folder.packedStreams.size();
        if (folder.substreamCrcs.size() != folder.substreamSizes.size())
            damaged("substream checksums");
        uint64_t remaining = folder.unpackSize();
        for (const uint64_t size : folder.substreamSizes) {
            // Comparing with what is left, instead of adding up, keeps huge sizes from overflowing
            // a sum.
            if (size > remaining)
                damaged("substream sizes");
            remaining -= size;
        }
        // A folder may have output and yet no substreams; with at least one, the sizes must use up
        // the output exactly.
        if (remaining != 0 && !folder.substreamSizes.empty())
            damaged("substream sizes");
    }
    if (packedUsed > streams.packSizes.size())
        damaged("pack streams");
}

// The section lists all folders first, then the unpack sizes of all folders in the same order,
// then optional checksums. Hence the separate loops.
void parseUnpackInfo(SevenZipByteReader& reader, SevenZipStreamsInfo& streams)
{
    expect(reader, kFolder);
    const size_t count = reader.readCount();
    if (reader.readByte() != 0)
        unsupported("folders stored outside the header");
    for (size_t i = 0; i < count; ++i)
        streams.folders.push_back(parseFolder(reader));
    expect(reader, kCodersUnpackSize);
    for (auto& folder : streams.folders) {
        for (uint64_t out = 0; out < folder.totalOutStreams(); ++out)
            folder.unpackSizes.push_back(reader.readNumber());
        // Checked as soon as the sizes are there, before the substream code asks for the folder's
        // unpack size.
        checkFolder(folder);
    }
    for (;;) {
        const uint8_t property = reader.readByte();
        if (property == kEnd)
            break;
        if (property != kCrc)
            damaged("unknown folder information");
        const auto digests = readDigests(reader, count);
        // A folder whose digest is not defined ends up with an empty crc.
        for (size_t i = 0; i < count; ++i)
            streams.folders[i].crc = digests[i];
    }
}

// Without substream information every folder holds one stream: its whole output.
void setSingleSubstreams(SevenZipStreamsInfo& streams)
{
    for (auto& folder : streams.folders) {
        folder.substreamSizes = {folder.unpackSize()};
        folder.substreamCrcs = {folder.crc};
    }
}

void parseSubStreamsInfo(SevenZipByteReader& reader, SevenZipStreamsInfo& streams)
{
    // A folder holds one substream unless kNumUnpackStream says otherwise.
    std::vector<uint64_t> counts(streams.folders.size(), 1);
    uint8_t property = reader.readByte();
    if (property == kNumUnpackStream) {
        for (auto& count : counts) {
            count = reader.readNumber();
            // Each substream but a folder's last takes at least one byte for its size, so a larger
            // count cannot be true. This also bounds the loop and the vector below.
            if (count > reader.remaining() + 1)
                damaged("substream count");
        }
        property = reader.readByte();
    }
    // Remembered because the sizes carry no end mark: the next property is read only after every
    // folder has taken its share.
    const bool sizesGiven = property == kSize;
    for (size_t f = 0; f < streams.folders.size(); ++f) {
        SevenZipFolder& folder = streams.folders[f];
        const uint64_t total = folder.unpackSize();
        folder.substreamSizes.clear();
        if (counts[f] == 0)
            continue;
        if (counts[f] > 1 && !sizesGiven)
            damaged("substream sizes missing");
        uint64_t sum = 0;
        for (uint64_t s = 0; s + 1 < counts[f]; ++s) {
            const uint64_t size = reader.readNumber();
            // sum never exceeds total, so the subtraction cannot wrap, whereas sum + size could.
            if (size > total - sum)
                damaged("substream sizes");
            sum += size;
            folder.substreamSizes.push_back(size);
        }
        // The last size is not stored. For an output of 100 bytes and three substreams the data
        // holds 40 and 25, and the third gets 35.
        folder.substreamSizes.push_back(total - sum);
    }
    if (sizesGiven)
        property = reader.readByte();

    // Digests are given for every substream whose checksum the folder does not already give.
    size_t unknownCount = 0;
    for (size_t f = 0; f < streams.folders.size(); ++f) {
        SevenZipFolder& folder = streams.folders[f];
        folder.substreamCrcs.assign(folder.substreamSizes.size(), std::nullopt);
        // A lone substream is the folder's whole output, so the folder's checksum serves for it
        // and none is stored here.
        if (counts[f] == 1 && folder.crc)
            folder.substreamCrcs[0] = folder.crc;
        else
            unknownCount += folder.substreamSizes.size();
    }
    while (property != kEnd) {
        if (property != kCrc)
            damaged("unknown substream information");
        const auto digests = readDigests(reader, unknownCount);
        size_t next = 0;
        for (size_t f = 0; f < streams.folders.size(); ++f) {
            SevenZipFolder& folder = streams.folders[f];
            // Must be the same condition as in the count above. If the two differed, next would
            // run past the digests or assign them to the wrong substreams.
            if (counts[f] == 1 && folder.crc)
                continue;
            for (auto& crc : folder.substreamCrcs)
                crc = digests[next++];
        }
        property = reader.readByte();
    }
}

// Collects the properties first and builds the file records afterwards, since the meaning of the
// names, attributes and empty-file bits depends on the counts.
void parseFilesInfo(SevenZipByteReader& reader, SevenZipArchiveHeader& header)
{
    size_t substreamCount = 0;
    for (const auto& folder : header.streams.folders)
        substreamCount += folder.substreamSizes.size();
    // With 3 substreams and 2 bytes left there can be at most 3 + 16 = 19 files, because each file
    // without a substream needs a bit. The bound keeps a false count from sizing the vectors.
    const uint64_t fileCount = reader.readNumber();
    // Every file either has a substream or is marked by a bit of the empty-stream vector.
    if (fileCount > substreamCount + reader.remaining() * 8)
        damaged("file count");
    const auto count = static_cast<size_t>(fileCount);

    // The names and attributes are read once the names have shown how many files there can be, so
    // that a count alone makes no records.
    std::vector<bool> emptyStream(count, false);
    std::vector<bool> emptyFile;
    std::optional<std::span<const uint8_t>> names;
    std::optional<std::span<const uint8_t>> attributes;
    for (;;) {
        const uint8_t property = reader.readByte();
        if (property == kEnd)
            break;
        // Every property carries its length, so one that is not known is passed over whole and the
        // next starts at the right byte.
        const std::span<const uint8_t> bytes = reader.readBytes(reader.readNumber());
        SevenZipByteReader data(bytes);
        switch (property) {
        case kEmptyStream:
            emptyStream = data.readBits(count);
            break;
        case kEmptyFile:
            // Has one bit for each entry without a stream, not for each file, so kEmptyStream must
            // come first; otherwise no bits are read.
            emptyFile = data.readBits(static_cast<size_t>(std::count(emptyStream.begin(), emptyStream.end(), true)));
            break;
        case kName:
            // Only a view of the reader's bytes is kept; it is parsed after the loop.
            names = bytes;
            break;
        case kWinAttributes:
            attributes = bytes;
            break;
        default:
            break; // times, anti items, comments and padding do not change what is extracted
        }
    }
    // 7z programs name every file, and each name ends in a two-byte terminator.
    if (count > 0 && (!names || names->size() < 1 + 2 * uint64_t {count}))
        damaged("file names");
    // Safe to allocate now: the name data is at least two bytes long for each record, plus its
    // leading byte.
    header.files.resize(count);

    if (names) {
        SevenZipByteReader data(*names);
        if (data.readByte() != 0)
            unsupported("names stored outside the header");
        for (auto& file : header.files) {
            for (;;) {
                const auto unit = data.readBytes(2);
                // Names are UTF-16 with the low byte first, so 41 00 gives the letter A. Surrogate
                // pairs are kept as two units.
                const char16_t character = static_cast<char16_t>(unit[0] | (unit[1] << 8));
                if (character == 0)
                    break;
                file.name.push_back(character);
            }
        }
    }
    if (attributes) {
        SevenZipByteReader data(*attributes);
        const std::vector<bool> defined = data.readDefinedBits(count);
        if (data.readByte() != 0)
            unsupported("attributes stored outside the header");
        // Attributes are stored only for files whose bit is set; the others keep none, which
        // differs from a stored value of zero.
        for (size_t i = 0; i < count; ++i) {
            if (defined[i])
                header.files[i].attributes = data.readUInt32();
        }
    }

    // emptyIndex counts only entries without a stream. For a data file, an empty file and a folder
    // the vectors are 0, 1, 1 and 1, 0: the second entry uses bit 0 and the third bit 1.
    size_t emptyIndex = 0;
    size_t withStream = 0;
    for (size_t i = 0; i < header.files.size(); ++i) {
        SevenZipFileItem& file = header.files[i];
        file.hasStream = !emptyStream[i];
        if (file.hasStream) {
            ++withStream;
        } else {
            // A missing or short vector counts as unset, which makes the entry a folder.
            const bool isEmptyFile = emptyIndex < emptyFile.size() && emptyFile[emptyIndex];
            file.isDirectory = !isEmptyFile;
            ++emptyIndex;
        }
        // The folder bit can turn an entry marked as an empty file into a folder, but an entry
        // that has data stays a file.
        if (file.attributes && (*file.attributes & kAttributeDirectory) != 0)
            file.isDirectory = !file.hasStream;
    }
    // Files with data and substreams are paired by order, so a surplus on either side would leave
    // the pairing undefined.
    if (withStream != substreamCount)
        damaged("files and streams do not match");
}

// Each property is an identifier, a length and that many bytes, so the list can be skipped without
// knowing any of them.
void skipArchiveProperties(SevenZipByteReader& reader)
{
    while (reader.readByte() != kEnd)
        reader.skip(reader.readNumber());
}

// Counts the bytes without leading zeros: 0x030101 needs 3, and 0 still needs 1. The limit of 8
// also keeps the shift below 64 bits, where it would be undefined.
unsigned methodIdSize(uint64_t methodId)
{
    unsigned size = 1;
    while (size < 8 && (methodId >> (8 * size)) != 0)
        ++size;
    return size;
}

// Writes the layout that parseFolder reads. The number of bind pairs is not written, so the folder
// must hold exactly one fewer than it has outputs.
void writeFolder(SevenZipByteWriter& writer, const SevenZipFolder& folder)
{
    writer.writeNumber(folder.coders.size());
    for (const auto& coder : folder.coders) {
        const unsigned idSize = methodIdSize(coder.methodId);
        const bool simple = coder.inStreams == 1 && coder.outStreams == 1;
        // An LZMA coder with one input, one output and properties gets 3 | 0x20 = 0x23, a BCJ2
        // coder without properties 4 | 0x10 = 0x14.
        writer.writeByte(static_cast<uint8_t>(idSize | (simple ? 0 : 0x10) | (coder.properties.empty() ? 0 : 0x20)));
        for (unsigned i = idSize; i > 0; --i)
            writer.writeByte(static_cast<uint8_t>(coder.methodId >> (8 * (i - 1))));
        if (!simple) {
            writer.writeNumber(coder.inStreams);
            writer.writeNumber(coder.outStreams);
        }
        if (!coder.properties.empty()) {
            writer.writeNumber(coder.properties.size());
            writer.writeBytes(coder.properties);
        }
    }
    for (const auto& pair : folder.bindPairs) {
        writer.writeNumber(pair.inIndex);
        writer.writeNumber(pair.outIndex);
    }
    // A single pack stream's index is left out because the parser finds it as the only input
    // without a bind pair; writing it would shift everything that follows.
    if (folder.packedStreams.size() > 1) {
        for (const uint64_t in : folder.packedStreams)
            writer.writeNumber(in);
    }
}

void writeSubStreamsInfo(SevenZipByteWriter& writer, const std::vector<SevenZipFolder>& folders)
{
    writer.writeByte(kSubStreamsInfo);
    // Counts are written for all folders or for none, since the parser takes one per folder once
    // the property appears.
    if (std::any_of(folders.begin(), folders.end(), [](const auto& f) { return f.substreamSizes.size() != 1; })) {
        writer.writeByte(kNumUnpackStream);
        for (const auto& folder : folders)
            writer.writeNumber(folder.substreamSizes.size());
    }
    if (std::any_of(folders.begin(), folders.end(), [](const auto& f) { return f.substreamSizes.size() > 1; })) {
        writer.writeByte(kSize);
        for (const auto& folder : folders) {
            // The last size is omitted, as the parser computes it from the folder's output. The
            // form s + 1 < size() also copes with a folder that has no substreams.
            for (size_t s = 0; s + 1 < folder.substreamSizes.size(); ++s)
                writer.writeNumber(folder.substreamSizes[s]);
        }
    }
    std::vector<std::optional<uint32_t>> digests;
    for (const auto& folder : folders) {
        // Skips the same folders as parseSubStreamsInfo does. The digests carry no folder number,
        // so only this agreement puts them in the right place.
        if (folder.substreamSizes.size() == 1 && folder.crc)
            continue;
        digests.insert(digests.end(), folder.substreamCrcs.begin(), folder.substreamCrcs.end());
    }
    if (!digests.empty()) {
        writer.writeByte(kCrc);
        writeDigests(writer, digests);
    }
    writer.writeByte(kEnd);
}

void writeFilesInfo(SevenZipByteWriter& writer, const std::vector<SevenZipFileItem>& files)
{
    writer.writeByte(kFilesInfo);
    writer.writeNumber(files.size());

    std::vector<bool> emptyStream;
    std::vector<bool> emptyFile;
    for (const auto& file : files) {
        emptyStream.push_back(!file.hasStream);
        // The bit is added only for entries without data, so this vector is usually shorter than
        // the list of files.
        if (!file.hasStream)
            emptyFile.push_back(!file.isDirectory);
    }
    // The data is built in a writer of its own because its length has to be written before it.
    auto writeProperty = [&writer](uint8_t property, const SevenZipByteWriter& data) {
        writer.writeByte(property);
        writer.writeNumber(data.bytes().size());
        writer.writeBytes(data.bytes());
    };
    const bool anyEmptyStream = !emptyFile.empty(); // one bit per entry without data
    if (anyEmptyStream) {
        SevenZipByteWriter bits;
        bits.writeBits(emptyStream);
        writeProperty(kEmptyStream, bits);
        // Without this property the parser takes every entry without data for a folder, so it is
        // needed only when one is an empty file.
        if (std::find(emptyFile.begin(), emptyFile.end(), true) != emptyFile.end()) {
            SevenZipByteWriter fileBits;
            fileBits.writeBits(emptyFile);
            writeProperty(kEmptyFile, fileBits);
        }
    }
    SevenZipByteWriter names;
    // The zero says that the names follow here and are not stored outside the header.
    names.writeByte(0);
    for (const auto& file : files) {
        for (const char16_t character : file.name) {
            names.writeByte(static_cast<uint8_t>(character));
            names.writeByte(static_cast<uint8_t>(character >> 8));
        }
        // Two zero bytes end each name, so a name must not contain a zero character itself.
        names.writeByte(0);
        names.writeByte(0);
    }
    writeProperty(kName, names);

    writer.writeByte(kEnd);
}

} // namespace

uint64_t SevenZipFolder::totalOutStreams() const
{
    return std::accumulate(coders.begin(), coders.end(), uint64_t {0},
        [](uint64_t sum, const SevenZipCoder& coder) { return sum + coder.outStreams; });
}

uint64_t SevenZipFolder::totalInStreams() const
{
    return std::accumulate(coders.begin(), coders.end(), uint64_t {0},
        [](uint64_t sum, const SevenZipCoder& coder) { return sum + coder.inStreams; });
}

// If coder 0 has four inputs and coder 1 has one, coder 1's input is number 4 and coder 2's inputs
// start at 5.
uint64_t SevenZipFolder::firstInStream(size_t coder) const
{
    return std::accumulate(coders.begin(), coders.begin() + static_cast<std::ptrdiff_t>(coder), uint64_t {0},
        [](uint64_t sum, const SevenZipCoder& c) { return sum + c.inStreams; });
}

// Finds the output that no bind pair consumes. After checkFolder there is exactly one; before
// that, a folder whose outputs are all consumed makes this throw.
uint64_t SevenZipFolder::mainOutStream() const
{
    for (uint64_t out = 0; out < totalOutStreams(); ++out) {
        const bool bound = std::any_of(
            bindPairs.begin(), bindPairs.end(), [out](const SevenZipBindPair& pair) { return pair.outIndex == out; });
        if (!bound)
            return out;
    }
    damaged("folder without output");
}

SevenZipStreamsInfo parseSevenZipStreamsInfo(SevenZipByteReader& reader)
{
    SevenZipStreamsInfo streams;
    bool substreamsGiven = false;
    for (;;) {
        const uint8_t property = reader.readByte();
        if (property == kEnd)
            break;
        switch (property) {
        case kPackInfo:
            parsePackInfo(reader, streams);
            break;
        case kUnpackInfo:
            parseUnpackInfo(reader, streams);
            // Gives the folders their default substreams at once; a kSubStreamsInfo section that
            // follows replaces them.
            setSingleSubstreams(streams);
            break;
        case kSubStreamsInfo:
            parseSubStreamsInfo(reader, streams);
            substreamsGiven = true;
            break;
        default:
            damaged("unknown streams information");
        }
    }
    if (!substreamsGiven)
        setSingleSubstreams(streams);
    // Left to the end because the pack sizes and the folders come from different sections.
    checkStreams(streams);
    return streams;
}

// Starts after the kHeader byte, which the caller must have consumed; found here, it would be
// refused as unknown. The sections are optional, but their order is fixed.
SevenZipArchiveHeader parseSevenZipHeader(SevenZipByteReader& reader)
{
    SevenZipArchiveHeader header;
    uint8_t property = reader.readByte();
    if (property == kArchiveProperties) {
        skipArchiveProperties(reader);
        property = reader.readByte();
    }
    if (property == kAdditionalStreamsInfo) {
        // The result is dropped, but the section has no overall length, so parsing it is the way
        // to get past it.
        parseSevenZipStreamsInfo(reader); // only referenced by data stored outside the header
        property = reader.readByte();
    }
    if (property == kMainStreamsInfo) {
        header.streams = parseSevenZipStreamsInfo(reader);
        property = reader.readByte();
    }
    if (property == kFilesInfo) {
        parseFilesInfo(reader, header);
        property = reader.readByte();
    }
    if (property != kEnd)
        damaged("unknown header information");
    return header;
}

// Writes the pack sizes, the folders and, where needed, the substreams, each section closed by its
// own kEnd and the whole by another. It does not check the structure, so the folders must already
// be consistent.
void writeSevenZipStreamsInfo(SevenZipByteWriter& writer, const SevenZipStreamsInfo& streams)
{
    writer.writeByte(kPackInfo);
    writer.writeNumber(streams.packPosition);
    writer.writeNumber(streams.packSizes.size());
    writer.writeByte(kSize);
    for (const uint64_t size : streams.packSizes)
        writer.writeNumber(size);
    writer.writeByte(kEnd);

    writer.writeByte(kUnpackInfo);
    writer.writeByte(kFolder);
    writer.writeNumber(streams.folders.size());
    writer.writeByte(0);
    for (const auto& folder : streams.folders)
        writeFolder(writer, folder);
    writer.writeByte(kCodersUnpackSize);
    // The unpack sizes of all folders follow in one run without counts; each folder must have one
    // size per output for the parser to split them correctly.
    for (const auto& folder : streams.folders) {
        for (const uint64_t size : folder.unpackSizes)
            writer.writeNumber(size);
    }
    // When no folder has a checksum the property is left out, and the parser leaves them all
    // empty.
    if (std::any_of(streams.folders.begin(), streams.folders.end(), [](const auto& f) { return f.crc.has_value(); })) {
        std::vector<std::optional<uint32_t>> digests;
        for (const auto& folder : streams.folders)
            digests.push_back(folder.crc);
        writer.writeByte(kCrc);
        writeDigests(writer, digests);
    }
    writer.writeByte(kEnd);

    // When each folder holds a single substream with the folder's own checksum,
    // setSingleSubstreams restores the same values on reading, so the section can be omitted.
    const bool plainSubstreams = std::all_of(streams.folders.begin(), streams.folders.end(),
        [](const auto& f) { return f.substreamSizes.size() == 1 && f.substreamCrcs == std::vector {f.crc}; });
    if (!plainSubstreams)
        writeSubStreamsInfo(writer, streams.folders);
    writer.writeByte(kEnd);
}

// Begins with the kHeader byte that parseSevenZipHeader does not expect. An archive without
// folders has no streams section, and one without files no files section.
std::vector<uint8_t> writeSevenZipHeader(const SevenZipArchiveHeader& header)
{
    SevenZipByteWriter writer;
    writer.writeByte(kHeader);
    if (!header.streams.folders.empty()) {
        writer.writeByte(kMainStreamsInfo);
        writeSevenZipStreamsInfo(writer, header.streams);
    }
    if (!header.files.empty())
        writeFilesInfo(writer, header.files);
    writer.writeByte(kEnd);
    return writer.take();
}
