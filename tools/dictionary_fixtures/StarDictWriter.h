#pragma once

// Writers of small StarDict dictionaries and of the archives they come in, for the tests and the
// benchmarks: the dictionary files (".ifo", ".idx", ".dict" or dictzip'd ".dict.dz") and tar
// archives compressed with bzip2 or gzip, including hostile entries (links, "..", absolute names)
// that an importer must refuse.

#include <filesystem>
#include <string>
#include <vector>

namespace stardictwriter {

struct Entry {
    std::string word; // UTF-8
    std::string definition;
};

// Writes <folder>/<baseName>.ifo, .idx and .dict.dz (or .dict when dictZip is false). The entries
// are sorted as StarDict readers expect (ASCII case folded, then bytewise).
void writeDictionary(const std::filesystem::path& folder, const std::string& baseName, const std::string& bookName,
    std::vector<Entry> entries, bool dictZip = true);

// The dictzip form of the data: one gzip member with the dictzip field in its header.
std::string dictZipped(const std::string& data);

struct ArchiveEntry {
    enum Kind { File, Folder, SymbolicLink, HardLink };
    std::string name;
    std::string content; // a file's bytes, or a link's target
    Kind kind = File;
};
enum class Compression { Bzip2, Gzip };

// A tar archive of the entries, compressed.
void writeArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries, Compression compression);
// The entries of the dictionary files under <folder>/<baseName>.*, named <prefix><file name>.
void addDictionaryFiles(std::vector<ArchiveEntry>& entries, const std::filesystem::path& folder,
    const std::string& baseName, const std::string& prefix);

} // namespace stardictwriter
