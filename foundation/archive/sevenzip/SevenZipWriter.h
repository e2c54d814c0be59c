#pragma once

// Writes a 7z archive of files: one solid LZMA2 folder, compressed on several threads, and with a
// password AES-256 over the data and, when asked, over the header too, so that the entry names are
// hidden. The header is always compressed. No times or attributes are stored. Files are read in
// pieces while they are packed. An entry name with a part longer than
// 255 bytes, which no file system could take back, is refused before anything is written.
//
// The archive is written to a new file beside the destination and renamed into place once it is
// complete, so a failed or cancelled write leaves the destination as it was and no partial file.

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SevenZipWriteOptions {
    std::u16string password; // empty: nothing is encrypted
    uint32_t level = 9; // LZMA2 compression level, 0-9
    bool encryptHeader = true;
    unsigned threads = 0; // for compression; 0: one per core
};

class SevenZipWriter {
public:
    // Adds a file under an entry name; it is read when the archive is written.
    void addFile(std::u16string name, std::filesystem::path source);

    SevenZipStatus write(const std::filesystem::path& destination, const SevenZipWriteOptions& options,
        const SevenZipProgress& progress) const;

private:
    struct Item {
        std::u16string name;
        std::filesystem::path source;
    };
    static void checkEntryName(const Item& item);

    std::vector<Item> m_items;
};
