#pragma once

// Reads a 7z archive: its entries (names, sizes, folders) and, in archive order, their data. The
// header may be compressed and encrypted; data may be LZMA2, LZMA, BZip2, Deflate or stored, behind
// the branch-call filters (BCJ, BCJ2, ARM, ARM64, ...) or Delta, with or without AES-256. Every
// entry's checksum is verified while it is read.
//
// Sizes that the header claims cost memory only as the data fills them: a header that claims more
// than its packed bytes can hold is damaged, and no dictionary is larger than its folder's output.
// A part of an archive split into several files ("Report.7z.001") is refused by that name.
//
// One reader serves one thread at a time.

#include "foundation/archive/sevenzip/SevenZipAes.h"
#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"
#include "foundation/archive/sevenzip/SevenZipHeader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct SevenZipEntry {
    std::u16string name;
    uint64_t size = 0;
    bool isDirectory = false;
    std::optional<uint32_t> attributes;

    // The Unix mode (type bits included) that Unix archivers store in the upper half of the
    // attributes, when the entry has one.
    std::optional<uint32_t> unixMode() const;
    // Unix archivers store a symbolic link as an entry whose data is the link's target.
    bool isSymbolicLink() const;
};

// Receives the entries of an extraction in archive order: beginEntry, the data in pieces, endEntry
// (after the checksum was verified). It may throw SevenZipFailure to stop the extraction.
class SevenZipEntryReceiver {
public:
    virtual ~SevenZipEntryReceiver() = default;
    virtual void beginEntry(const SevenZipEntry& entry) = 0;
    virtual void writeData(std::span<const uint8_t> bytes) = 0;
    virtual void endEntry() = 0;
};

class SevenZipReader {
public:
    // Opens the archive and reads its header; the password (none when empty) decrypts an encrypted
    // header and encrypted data.
    SevenZipStatus open(const std::filesystem::path& path, const std::u16string& password);

    const std::vector<SevenZipEntry>& entries() const { return m_entries; }
    // The total size of the entries' data.
    uint64_t totalSize() const;

    // Decodes every entry into the receiver; the progress may cancel.
    SevenZipStatus extract(SevenZipEntryReceiver& receiver, const SevenZipProgress& progress);

private:
    void readHeader(const std::filesystem::path& path);
    std::vector<uint8_t> decodeHeaderStream(const SevenZipStreamsInfo& streams);
    std::vector<uint64_t> packOffsets(const SevenZipStreamsInfo& streams) const;
    SevenZipAesKey key(const SevenZipAesParameters& parameters);
    void extractEntries(SevenZipEntryReceiver& receiver, const SevenZipProgress& progress);

    std::optional<SevenZipFile> m_file;
    std::u16string m_password;
    SevenZipArchiveHeader m_header;
    std::vector<SevenZipEntry> m_entries;
    // Key derivation takes a noticeable time; header and data usually share salt and round count.
    std::vector<std::pair<SevenZipAesParameters, SevenZipAesKey>> m_keys;
};
