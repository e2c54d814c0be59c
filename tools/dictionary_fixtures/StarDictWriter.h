#pragma once

// Writers of StarDict dictionaries and of the archives they come in, for the tests and the
// benchmarks: the dictionary files (".ifo", ".idx" or ".idx.gz", ".dict" or dictzip'd ".dict.dz"), tar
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

// Which of StarDict's file forms a dictionary is written in.
struct Layout {
    bool dictZip = true; // ".dict.dz", else a plain ".dict"
    bool idxGzip = false; // ".idx.gz", else a plain ".idx"
};

// Writes <folder>/<baseName>.ifo, the index and the data in the layout's forms. The entries are
// sorted as StarDict readers expect (ASCII case folded, then bytewise).
void writeDictionary(const std::filesystem::path& folder, const std::string& baseName, const std::string& bookName,
    std::vector<Entry> entries, Layout layout = {});

// The dictzip form of the data: one gzip member with the dictzip field in its header.
std::string dictZipped(const std::string& data);
// A plain gzip member of the data.
std::string gzipped(const std::string& data);

// `count` entries with distinct headwords (no two alike when ASCII case is folded) whose lengths
// follow those of bilingual dictionaries: mostly single words of Debian's English word list
// (wamerican; made-up words where it is missing), a fifth phrases of two to four words, and about
// one in fifty a phrase longer than forty characters; definitions of a few lines. The same seed
// gives the same entries.
std::vector<Entry> dictionaryLikeEntries(size_t count, unsigned seed);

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
