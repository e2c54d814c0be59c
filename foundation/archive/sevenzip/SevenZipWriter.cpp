/*
 * Packs the listed files into one compressed stream in a temporary file, then adds the header that
 * describes it. Each source is read in pieces, which pass through the LZMA2 encoder, an optional
 * AES encryptor and a file sink. Once the data is finished, its sizes and checksums fill the
 * header, which goes through a second chain of the same kind. The start header at offset 0 comes
 * last, because it holds the position, size and checksum of what follows the packed header. Only
 * then does the temporary file take the destination's name.
 */
#include "foundation/archive/sevenzip/SevenZipWriter.h"

#include "foundation/archive/sevenzip/SevenZipAes.h"
#include "foundation/archive/sevenzip/SevenZipEntryPath.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"
#include "foundation/archive/sevenzip/SevenZipHeader.h"
#include "foundation/archive/sevenzip/SevenZipLzma2Encoder.h"

#include <lzma.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

using namespace SevenZipFormat;

namespace {

// The most that is read from a source at once, and so the most data between two progress reports.
constexpr size_t kChunkSize = size_t {1} << 20;
// The longest name a file system takes for one file (NAME_MAX), in UTF-8 bytes.
constexpr size_t kMaxNameBytes = 255;

// The encoders of one folder: LZMA2, then AES when there is a key, then the archive file.
class FolderEncoder {
public:
    // The chain is built from its end backwards, since each encoder is given the sink it writes
    // into. Data enters at the LZMA2 encoder whether or not there is a key.
    FolderEncoder(SevenZipFile& file, uint64_t offset, uint32_t level, uint64_t expectedSize, unsigned threads,
        const std::optional<SevenZipAesKey>& key)
        : m_fileSink(file, offset)
        , m_start(offset)
    {
        SevenZipSink* target = &m_fileSink;
        if (key) {
            // Drawn anew for each encoder, so the data and the header, which share one key, do not
            // share an IV.
            m_iv = randomSevenZipAesIv();
            m_aes = std::make_unique<SevenZipAesEncryptor>(m_fileSink, *key, *m_iv);
            target = m_aes.get();
        }
        m_lzma = std::make_unique<SevenZipLzma2Encoder>(*target, level, expectedSize, threads);
    }
    // The encoders write into the file sink inside this very object, so it must not be copied.
    FolderEncoder(const FolderEncoder&) = delete;
    FolderEncoder& operator=(const FolderEncoder&) = delete;

    void write(std::span<const uint8_t> bytes)
    {
        m_lzma->write(bytes);
        m_unpackSize += bytes.size();
    }

    // Finishes the data; the folder describes the coders and the size of every stage.
    SevenZipFolder finish()
    {
        // Must come first: it flushes the whole chain, and the sizes and offsets read afterwards
        // are final only then.
        m_lzma->finish();
        SevenZipFolder folder;
        SevenZipCoder lzma2 {kMethodLzma2, m_lzma->properties()};
        if (m_aes) {
            // Coder 0 decrypts the pack stream, coder 1 decompresses its output.
            folder.coders = {
                SevenZipCoder {kMethodAes, encodeSevenZipAesProperties({kSevenZipAesCyclesPower, {}, *m_iv})}, lzma2};
            // The input of coder 1 is the output of coder 0.
            folder.bindPairs = {SevenZipBindPair {1, 0}};
            // One size for each coder, in coder order: the compressed length that decryption gives
            // back, then the length of the original data.
            folder.unpackSizes = {m_aes->plainSize(), m_unpackSize};
        } else {
            folder.coders = {lzma2};
            folder.unpackSizes = {m_unpackSize};
        }
        // The single pack stream feeds coder 0, which is AES with a key and LZMA2 without one.
        folder.packedStreams = {0};
        return folder;
    }

    // Complete only after finish(), as the encoders may still hold data before that.
    uint64_t packSize() const { return m_fileSink.offset() - m_start; }
    uint64_t end() const { return m_fileSink.offset(); }

private:
    // Declared before the encoders, so it outlives them during destruction.
    SevenZipFileSink m_fileSink;
    uint64_t m_start;
    std::optional<SevenZipAesIv> m_iv;
    std::unique_ptr<SevenZipAesEncryptor> m_aes;
    // Destroyed before the sinks: it stops and waits for the blocks that are still being compressed.
    std::unique_ptr<SevenZipLzma2Encoder> m_lzma;
    uint64_t m_unpackSize = 0;
};

// A new file in the destination's folder, removed again unless the archive is committed.
class TemporaryArchive {
public:
    explicit TemporaryArchive(const std::filesystem::path& destination)
        : m_destination(destination)
    {
        // Tries at most 17 names, attempts 0 to 16. A failure is retried only when the path
        // exists, meaning that the name was taken.
        for (int attempt = 0;; ++attempt) {
            m_path = sevenZipSiblingPath(destination, ".part");
            try {
                // Failures name the archive the user asked for, not the hidden file.
                m_file = SevenZipFile::createNew(m_path, destination.string());
                return;
            } catch (const SevenZipFailure&) {
                if (attempt == 16 || !std::filesystem::exists(m_path))
                    throw; // the folder cannot take files, rather than a name already taken
            }
        }
    }
    ~TemporaryArchive()
    {
        if (m_committed)
            return;
        // Closed before the removal, since some systems refuse to delete an open file. The error
        // code keeps the destructor from throwing.
        m_file.reset();
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;

    SevenZipFile& file() { return *m_file; }

    void commit()
    {
        // The data is synced and the file closed before the rename gives it its final name. The
        // flag is set last, so if any step throws, the destructor still removes the temporary
        // file.
        m_file->sync();
        m_file->close();
        std::filesystem::rename(m_path, m_destination);
        m_committed = true;
    }

private:
    std::filesystem::path m_destination;
    std::filesystem::path m_path;
    std::optional<SevenZipFile> m_file;
    bool m_committed = false;
};

// Passing the previous result as crc continues a checksum over several pieces; 0 starts a new one.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0)
{
    return lzma_crc32(bytes.data(), bytes.size(), crc);
}

// The encoded header: the plain header packed into its own folder at offset, compressed and, with a
// key, encrypted; answers the structure that describes it and moves offset past the packed bytes.
std::vector<uint8_t> packHeader(SevenZipFile& file, uint64_t& offset, const SevenZipArchiveHeader& header,
    uint32_t level, const std::optional<SevenZipAesKey>& key)
{
    const std::vector<uint8_t> plain = writeSevenZipHeader(header);
    FolderEncoder encoder(file, offset, level, plain.size(), 1, key);
    encoder.write(plain);
    SevenZipFolder folder = encoder.finish();
    // Taken over the plain header, so a reader can check it only after decrypting and
    // decompressing. The folder holds just this one stream, so both share the checksum.
    folder.crc = crc32(plain);
    folder.substreamSizes = {plain.size()};
    folder.substreamCrcs = {folder.crc};

    SevenZipStreamsInfo streams;
    // Pack positions count from the end of the 32-byte signature header: after 1000 bytes of
    // packed data, offset is 1032 and the position stored is 1000.
    streams.packPosition = offset - kSignatureHeaderSize;
    streams.packSizes = {encoder.packSize()};
    streams.folders = {std::move(folder)};
    SevenZipByteWriter writer;
    writer.writeByte(kEncodedHeader);
    writeSevenZipStreamsInfo(writer, streams);
    offset = encoder.end();
    return writer.take();
}

// Fills the fixed block at the front of the archive. An empty next header is recorded with offset,
// size and checksum 0.
void writeStartHeader(SevenZipFile& file, uint64_t nextHeaderOffset, std::span<const uint8_t> nextHeader)
{
    uint8_t start[kSignatureHeaderSize] = {};
    std::copy(kSignature.begin(), kSignature.end(), start);
    start[6] = kVersionMajor;
    start[7] = kVersionMinor;
    sevenZipPutUInt64(start + 12, nextHeader.empty() ? 0 : nextHeaderOffset - kSignatureHeaderSize);
    sevenZipPutUInt64(start + 20, nextHeader.size());
    sevenZipPutUInt32(start + 28, crc32(nextHeader));
    // Covers bytes 12 to 31, so it is computed after the offset, size and checksum there are in
    // place.
    sevenZipPutUInt32(start + 8, crc32(std::span(start).subspan(12)));
    file.writeAt(0, start);
}

} // namespace

// Measures each part between slashes in UTF-8 bytes, not characters: 100 characters of three bytes
// make 300 and are refused. Empty parts pass. For "a/b" the parts start at 0 and 2, and the next
// start, 4, ends the loop.
void SevenZipWriter::checkEntryName(const Item& item)
{
    const std::u16string& name = item.name;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find(u'/', start);
        if (end == std::u16string::npos)
            end = name.size();
        const size_t bytes = sevenZipUtf8(name.substr(start, end - start)).size();
        if (bytes > kMaxNameBytes)
            throw SevenZipFailure(SevenZipErrorKind::nameTooLong,
                "Cannot pack " + item.source.string() + ": its name in the archive would be " + std::to_string(bytes)
                    + " bytes long, and names longer than " + std::to_string(kMaxNameBytes)
                    + " bytes cannot be extracted");
        start = end + 1;
    }
}

void SevenZipWriter::addFile(std::u16string name, std::filesystem::path source)
{
    m_items.push_back({std::move(name), std::move(source)});
}

SevenZipStatus SevenZipWriter::write(const std::filesystem::path& destination, const SevenZipWriteOptions& options,
    const SevenZipProgress& progress) const
{
    return sevenZipGuarded([&] {
        // Names and sizes are checked before the temporary file is created, so a bad item costs no
        // packing.
        for (const auto& item : m_items)
            checkEntryName(item);
        uint64_t expected = 0;
        for (const auto& item : m_items) {
            std::error_code error;
            expected += std::filesystem::file_size(item.source, error);
            if (error)
                throw SevenZipFailure(
                    SevenZipErrorKind::cannotOpen, "Cannot read " + item.source.string() + ": " + error.message());
        }
        uint64_t done = 0;
        auto report = [&] {
            // Capped because a source may grow after it was measured: with 200 bytes expected, 50
            // done gives 0.25 and 250 done gives 1.0. Nothing to pack counts as complete, which
            // also avoids dividing by zero.
            const double fraction
                = expected == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(expected));
            if (progress && !progress(fraction))
                throw SevenZipFailure(SevenZipErrorKind::cancelled, "Cancelled");
        };
        // Lets the caller cancel before any file is created or key derived.
        report();

        TemporaryArchive archive(destination);
        std::optional<SevenZipAesKey> key;
        if (!options.password.empty())
            key = deriveSevenZipAesKey(options.password, {}, kSevenZipAesCyclesPower);

        // Every file with data goes into one solid folder right after the signature header.
        SevenZipArchiveHeader header;
        // Created with the first byte of data, so an archive of empty files has no folder.
        // Declared after the archive, so on failure the encoder stops before the file is closed
        // and removed.
        std::optional<FolderEncoder> data;
        std::vector<uint64_t> streamSizes;
        std::vector<std::optional<uint32_t>> streamCrcs;
        std::vector<uint8_t> buffer(kChunkSize);
        for (const auto& item : m_items) {
            SevenZipFile source = SevenZipFile::openForReading(item.source);
            uint64_t size = 0;
            uint32_t crc = 0;
            while (const size_t got = source.readSome(buffer)) {
                const auto piece = std::span(buffer).first(got);
                if (!data)
                    data.emplace(archive.file(), kSignatureHeaderSize, options.level, expected, options.threads, key);
                data->write(piece);
                crc = crc32(piece, crc);
                // Counted from the bytes really read, so the header matches the packed data even
                // if the file changed after it was measured.
                size += got;
                done += got;
                report();
            }
            // An empty file gets no stream, only an entry marked as having no data. Files of 10, 0
            // and 5 bytes give the stream sizes 10 and 5, which a reader assigns to the marked
            // entries in order.
            if (size > 0) {
                streamSizes.push_back(size);
                streamCrcs.push_back(crc);
            }
            header.files.push_back({item.name, size > 0, false, std::nullopt});
        }

        uint64_t offset = kSignatureHeaderSize;
        if (data) {
            // Finished before its pack size and end are read. The end is where the packed header
            // begins.
            SevenZipFolder folder = data->finish();
            folder.substreamSizes = std::move(streamSizes);
            folder.substreamCrcs = std::move(streamCrcs);
            header.streams.packSizes = {data->packSize()};
            header.streams.folders = {std::move(folder)};
            offset = data->end();
        }
        std::vector<uint8_t> nextHeader;
        if (!header.files.empty()) {
            // Moves offset past the packed header, so the next write puts the describing structure
            // right behind it. Without header encryption the entry names stay readable even when
            // the data is encrypted.
            nextHeader
                = packHeader(archive.file(), offset, header, options.level, options.encryptHeader ? key : std::nullopt);
            archive.file().writeAt(offset, nextHeader);
        }
        writeStartHeader(archive.file(), offset, nextHeader);
        archive.commit();
    });
}
