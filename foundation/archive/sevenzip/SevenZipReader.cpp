/*
 * Reads a 7z archive's header, checks it against the file and its checksums, and passes the
 * entries' data in archive order to a receiver. Opening goes from the fixed start header to the
 * main header, decodes that while it is itself encoded, and gives each file its size. Extraction
 * then walks entries and folders side by side, because one folder decodes to a continuous output
 * that several consecutive files share. It relies on the file, header and entries that a
 * successful open leaves behind. Failures are thrown inside and come back to the caller as a
 * status.
 */
#include "foundation/archive/sevenzip/SevenZipReader.h"

#include "foundation/archive/sevenzip/SevenZipEntryPath.h"
#include "foundation/archive/sevenzip/SevenZipFolderDecoder.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"

#include <lzma.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace SevenZipFormat;

namespace {

// A decoded header may be this many times larger than its packed bytes, but never larger than the
// cap. Real headers shrink to a tenth or so (names and sizes compress, checksums do not); a claim
// beyond the limit is not something this archive can hold.
constexpr uint64_t kHeaderExpansion = 256;
constexpr uint64_t kMinHeaderLimit = uint64_t {1} << 20;
constexpr uint64_t kMaxHeaderSize = uint64_t {1} << 28;
// A header may be encoded, and the encoded one in turn; 7z uses one level.
constexpr int kMaxHeaderEncodings = 4;
// The most that is decoded in one step, and so the largest piece a receiver gets between two
// progress reports.
constexpr size_t kChunkSize = size_t {1} << 18;

[[noreturn]] void damaged(const std::string& what)
{
    throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive is damaged (" + what + ")");
}

// Passing an earlier result as crc continues that checksum, so data can be summed piece by piece;
// 0 starts a new one.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0)
{
    return lzma_crc32(bytes.data(), bytes.size(), crc);
}

// A wrong key decodes into data whose checksum fails; without encryption that is damage.
[[noreturn]] void checksumMismatch(bool encrypted, const std::string& what)
{
    if (encrypted)
        throw SevenZipFailure(SevenZipErrorKind::wrongPassword, "Wrong password, or the archive is damaged");
    damaged("checksum of " + what);
}

// The number of a part of a split archive ("Report.7z.001" is part 1), from the file's name.
std::optional<unsigned long> splitPartNumber(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    if (extension.size() < 4 || path.stem().extension() != ".7z"
        || !std::all_of(extension.begin() + 1, extension.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Nine digits at most, so that stoul cannot overflow; of a longer number only the first nine
    // count.
    return std::stoul(extension.substr(1, 9));
}

[[noreturn]] void splitArchive(const std::filesystem::path& path)
{
    throw SevenZipFailure(SevenZipErrorKind::unsupported,
        path.filename().string()
            + " is one part of an archive split into several files, and split archives are not read");
}

} // namespace

std::optional<uint32_t> SevenZipEntry::unixMode() const
{
    if (!attributes || (*attributes & kAttributeUnixExtension) == 0)
        return std::nullopt;
    // The upper 16 bits hold the Unix mode, file type included. An upper half of 0xA1FF is octal
    // 120777, a symbolic link with all permissions.
    return *attributes >> 16;
}

bool SevenZipEntry::isSymbolicLink() const
{
    const std::optional<uint32_t> mode = unixMode();
    return mode && (*mode & S_IFMT) == S_IFLNK;
}

uint64_t SevenZipReader::totalSize() const
{
    uint64_t total = 0;
    for (const auto& entry : m_entries)
        total += entry.size;
    return total;
}

SevenZipStatus SevenZipReader::open(const std::filesystem::path& path, const std::u16string& password)
{
    m_file.reset();
    m_header = {};
    m_entries.clear();
    // The cached keys were derived from the previous password, and the lookup in key() does not
    // compare passwords.
    m_keys.clear();
    m_password = password;
    SevenZipStatus status = sevenZipGuarded([&] {
        m_file = SevenZipFile::openForReading(path);
        readHeader(path);
    });
    // A failure can come after the file was opened and some entries were listed. Clearing them
    // makes extract report that no archive is open.
    if (!status.ok()) {
        m_file.reset();
        m_header = {};
        m_entries.clear();
    }
    return status;
}

void SevenZipReader::readHeader(const std::filesystem::path& path)
{
    const uint64_t fileSize = m_file->size();
    const std::optional<unsigned long> part = splitPartNumber(path);
    uint8_t start[kSignatureHeaderSize];
    if (fileSize >= kSignatureHeaderSize)
        m_file->readAt(0, start);
    // The size is tested first, since start is only filled when the file is long enough.
    if (fileSize < kSignatureHeaderSize || !std::equal(kSignature.begin(), kSignature.end(), start)) {
        if (part && *part > 1)
            splitArchive(path); // only the first part begins with the signature
        throw SevenZipFailure(SevenZipErrorKind::notAnArchive, "The file is not a 7z archive");
    }
    if (start[6] != kVersionMajor)
        throw SevenZipFailure(SevenZipErrorKind::unsupported, "The archive has a newer format than this program reads");
    // The checksum at byte 8 covers the bytes from 12 on: the offset, size and checksum of the
    // main header.
    if (crc32(std::span(start).subspan(12)) != sevenZipGetUInt32(start + 8))
        damaged("start header");
    const uint64_t nextOffset = sevenZipGetUInt64(start + 12);
    const uint64_t nextSize = sevenZipGetUInt64(start + 20);
    const uint32_t nextCrc = sevenZipGetUInt32(start + 28);
    if (nextSize == 0)
        return; // an archive without entries
    const uint64_t room = fileSize - kSignatureHeaderSize;
    // Subtracting instead of adding the two claimed numbers keeps a huge value from wrapping
    // around. With room 100 and offset 90, a size of 20 exceeds the 10 bytes left.
    if (nextOffset > room || nextSize > room - nextOffset) {
        if (part)
            splitArchive(path); // the header lies in the last part
        damaged("it ends too early");
    }
    if (nextSize > kMaxHeaderSize)
        throw SevenZipFailure(SevenZipErrorKind::unsupported, "The archive's header is too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(nextSize));
    m_file->readAt(kSignatureHeaderSize + nextOffset, bytes);
    if (crc32(bytes) != nextCrc)
        damaged("header checksum");

    for (int encodings = 0;; ++encodings) {
        SevenZipByteReader reader(bytes);
        const uint8_t property = reader.readByte();
        if (property == kHeader) {
            m_header = parseSevenZipHeader(reader);
            break;
        }
        // Rounds 0 to 3 may each decode once; a header still encoded in round 4 is refused, which
        // bounds the loop.
        if (property != kEncodedHeader || encodings == kMaxHeaderEncodings)
            damaged("header");
        const SevenZipStreamsInfo streams = parseSevenZipStreamsInfo(reader);
        bytes = decodeHeaderStream(streams);
    }
    packOffsets(m_header.streams); // every pack stream must lie inside the file

    // Sizes are dealt out in order to the files that have data. With folders holding sizes {3}, {}
    // and {5, 7}, the first such file gets 3, the next one skips the empty folder and gets 5, and
    // the third gets 7. Folders and empty files in between keep size 0 and use up nothing.
    size_t folder = 0;
    size_t substream = 0;
    const auto& folders = m_header.streams.folders;
    for (const auto& file : m_header.files) {
        SevenZipEntry entry {file.name, 0, file.isDirectory, file.attributes};
        if (file.hasStream) {
            // The parser made sure that the files with data and the substreams are as many.
            while (substream == folders[folder].substreamSizes.size()) {
                ++folder;
                substream = 0;
            }
            entry.size = folders[folder].substreamSizes[substream++];
        }
        m_entries.push_back(std::move(entry));
    }
}

std::vector<uint64_t> SevenZipReader::packOffsets(const SevenZipStreamsInfo& streams) const
{
    const uint64_t fileSize = m_file->size();
    std::vector<uint64_t> offsets;
    // The file is at least as long as the signature header, which readHeader checked, so this
    // difference cannot wrap. In the loop below, offset never passes fileSize, for the same
    // reason.
    if (streams.packPosition > fileSize - kSignatureHeaderSize)
        damaged("pack position");
    uint64_t offset = kSignatureHeaderSize + streams.packPosition;
    for (const uint64_t size : streams.packSizes) {
        if (size > fileSize - offset)
            damaged("it ends too early");
        offsets.push_back(offset);
        offset += size;
    }
    return offsets;
}

std::vector<uint8_t> SevenZipReader::decodeHeaderStream(const SevenZipStreamsInfo& streams)
{
    if (streams.folders.size() != 1 || streams.packSizes.empty())
        damaged("encoded header");
    const SevenZipFolder& folder = streams.folders.front();
    const std::vector<uint64_t> offsets = packOffsets(streams); // every pack stream lies in the file
    const size_t packCount = folder.packedStreams.size();
    const auto packSizes = std::span(streams.packSizes).first(packCount);
    const uint64_t packed = std::accumulate(packSizes.begin(), packSizes.end(), uint64_t {0});
    // 100 packed bytes would allow 25,600, so the minimum of 1 MiB applies; 2 MiB packed would
    // allow 512 MiB, so the cap of 256 MiB applies.
    const uint64_t limit = std::min(kMaxHeaderSize, std::max(kMinHeaderLimit, packed * kHeaderExpansion));
    const uint64_t size = folder.unpackSize();
    if (size > limit)
        damaged("its header claims more than the archive holds");
    const SevenZipKeyProvider keys = [this](const SevenZipAesParameters& parameters) { return key(parameters); };
    SevenZipFolderDecoder decoder(*m_file, folder, std::span(offsets).first(packCount), packSizes, keys);
    // Grows with what is decoded, so that a claim the data does not keep costs no memory.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(size, kChunkSize)));
    while (bytes.size() < size) {
        // Never asks for more than the claimed size, so the last round may use only part of the
        // buffer.
        const auto wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - bytes.size()));
        const size_t got = decoder.read(std::span(buffer).first(wanted));
        if (got == 0)
            damaged("header ends too early");
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    }
    if (folder.crc && crc32(bytes) != *folder.crc)
        checksumMismatch(decoder.isEncrypted(), "the header");
    return bytes;
}

SevenZipAesKey SevenZipReader::key(const SevenZipAesParameters& parameters)
{
    // Asked only when a decoder needs a key, so an archive without encryption opens with an empty
    // password.
    if (m_password.empty())
        throw SevenZipFailure(SevenZipErrorKind::passwordRequired, "The archive is encrypted and needs a password");
    // Deriving a key is slow on purpose, so each one is kept. The key depends only on the
    // password, salt and cycle count; other parameters may differ between folders that share it.
    for (const auto& [known, key] : m_keys) {
        if (known.cyclesPower == parameters.cyclesPower && known.salt == parameters.salt)
            return key;
    }
    const SevenZipAesKey derived = deriveSevenZipAesKey(m_password, parameters.salt, parameters.cyclesPower);
    m_keys.emplace_back(parameters, derived);
    return derived;
}

SevenZipStatus SevenZipReader::extract(SevenZipEntryReceiver& receiver, const SevenZipProgress& progress)
{
    if (!m_file)
        return {SevenZipErrorKind::cannotOpen, "No archive is open"};
    return sevenZipGuarded([&] { extractEntries(receiver, progress); });
}

void SevenZipReader::extractEntries(SevenZipEntryReceiver& receiver, const SevenZipProgress& progress)
{
    const auto& streams = m_header.streams;
    const std::vector<uint64_t> offsets = packOffsets(streams);
    const uint64_t total = totalSize();
    uint64_t done = 0;
    // An archive without data reports 1.0 instead of dividing zero by zero. A callback that
    // returns false ends the extraction through the exception.
    auto report = [&] {
        if (progress && !progress(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total)))
            throw SevenZipFailure(SevenZipErrorKind::cancelled, "Cancelled");
    };

    const SevenZipKeyProvider keys = [this](const SevenZipAesParameters& parameters) { return key(parameters); };
    std::unique_ptr<SevenZipFolderDecoder> decoder;
    size_t folderIndex = 0;
    size_t firstPack = 0;
    size_t substream = 0;
    uint32_t folderCrc = 0;
    // To be called only when all of the folder's substreams were read, since its checksum covers
    // the whole output. The decoder is still needed for the error message, so it is reset last.
    auto closeFolder = [&] {
        const SevenZipFolder& folder = streams.folders[folderIndex];
        if (folder.crc && folderCrc != *folder.crc)
            checksumMismatch(decoder->isEncrypted(), "a folder");
        firstPack += folder.packedStreams.size();
        ++folderIndex;
        decoder.reset();
    };
    // Opened only for an entry with data: a folder with substreams lies ahead, and it has the pack
    // streams it uses (both checked by the parser).
    auto openFolder = [&] {
        // A folder that is skipped still owns pack streams. If the first folder has one and a
        // skipped second one has four, the third starts at pack stream 5.
        while (streams.folders[folderIndex].substreamSizes.empty()) {
            firstPack += streams.folders[folderIndex].packedStreams.size();
            ++folderIndex;
        }
        const size_t packCount = streams.folders[folderIndex].packedStreams.size();
        decoder = std::make_unique<SevenZipFolderDecoder>(*m_file, streams.folders[folderIndex],
            std::span(offsets).subspan(firstPack, packCount),
            std::span(streams.packSizes).subspan(firstPack, packCount), keys);
        substream = 0;
        folderCrc = 0;
    };

    std::vector<uint8_t> buffer(kChunkSize);
    // Lets the caller cancel before the receiver gets its first entry.
    report();
    for (const auto& entry : m_entries) {
        // The entries were built one for each file in the same order, so an entry's position is
        // also its file's index.
        const SevenZipFileItem& file = m_header.files[static_cast<size_t>(&entry - m_entries.data())];
        receiver.beginEntry(entry);
        if (file.hasStream) {
            // A finished folder stays open until the next entry with data asks for another, so
            // entries without data in between do not disturb it.
            if (decoder && substream == streams.folders[folderIndex].substreamSizes.size())
                closeFolder();
            if (!decoder)
                openFolder();
            const SevenZipFolder& folder = streams.folders[folderIndex];
            uint64_t remaining = entry.size;
            uint32_t crc = 0;
            while (remaining > 0) {
                const size_t got = decoder->read(
                    std::span(buffer).first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), remaining))));
                if (got == 0)
                    damaged("data ends too early");
                const auto piece = std::span(buffer).first(got);
                crc = crc32(piece, crc);
                folderCrc = crc32(piece, folderCrc);
                // The receiver gets bytes before their checksum is known. A mismatch throws before
                // endEntry, so a receiver should treat an entry as provisional until then; the
                // folder's own checksum is compared later still.
                receiver.writeData(piece);
                remaining -= got;
                done += got;
                report();
            }
            // The substream advances even when it has no checksum to compare. For an entry of size
            // 0 the loop does not run and crc stays 0, which is the CRC-32 of no data.
            const auto& expected = folder.substreamCrcs[substream++];
            if (expected && crc != *expected)
                checksumMismatch(decoder->isEncrypted(), sevenZipUtf8(entry.name));
        }
        receiver.endEntry();
    }
    // No further entry comes to close the last folder, so its checksum is compared here.
    if (decoder)
        closeFolder();
}
