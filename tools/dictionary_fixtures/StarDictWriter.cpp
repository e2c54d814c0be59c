/*
 * Generates StarDict dictionaries and packs them into compressed tar archives.
 * dictionaryLikeEntries makes pseudo-random entries; writeDictionary sorts entries, builds the
 * index and the data in memory, and writes them plain or through gzipped and dictZipped.
 * addDictionaryFiles reads such files back from disk as archive entries for writeArchive, so it
 * finds them only after writeDictionary has run. The functions share no state but the files: the
 * random draws come from one generator local to dictionaryLikeEntries.
 */
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace stardictwriter {
namespace {

void putBigEndian(std::string& out, uint32_t value)
{
    // The highest byte goes first: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string rather than an error; addDictionaryFiles
// checks that the path exists first.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The words dictionaryLikeEntries builds from: Debian's English word list, or made-up words of
// English-like lengths where it is missing.
std::vector<std::string> sourceWords(std::mt19937& random)
{
    std::vector<std::string> words;
    std::ifstream list("/usr/share/dict/american-english");
    for (std::string word; std::getline(list, word);)
        if (!word.empty())
            words.push_back(word);
    if (!words.empty())
        return words;
    // The extra length averages four and is capped at 20, so made-up words have 2 to 22 letters,
    // about six on average. Repeats can occur; the caller drops them.
    std::geometric_distribution<size_t> extra(0.2);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (size_t i = 0; i < 100'000; ++i) {
        std::string word(2 + std::min<size_t>(extra(random), 20), 'a');
        for (char& c : word)
            c = static_cast<char>(letter(random));
        words.push_back(word);
    }
    return words;
}

std::string foldedAscii(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which the bytes of
    // non-ASCII UTF-8 letters are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::vector<Entry> dictionaryLikeEntries(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> words = sourceWords(random);
    std::shuffle(words.begin(), words.end(), random);
    std::uniform_int_distribution<size_t> anyWord(0, words.size() - 1);
    // Adds random words until the phrase has both the wanted number of words and the minimum
    // length in bytes, so phraseOf(41, 6) gives six words or more.
    const auto phraseOf = [&](size_t minimumLength, size_t wordCount) {
        std::string phrase = words[anyWord(random)];
        for (size_t i = 1; i < wordCount || phrase.size() < minimumLength; ++i)
            phrase += ' ' + words[anyWord(random)];
        return phrase;
    };
    std::uniform_int_distribution<size_t> lineCount(1, 4);
    std::uniform_int_distribution<size_t> lineWords(2, 12);
    std::uniform_int_distribution<size_t> phraseWords(2, 4);
    // For a count of 450 and a large enough word list, this gives 270 single words, then 10 long
    // phrases, and the remaining 170 entries are short phrases.
    const size_t singles = std::min(words.size(), count * 3 / 5);
    const size_t longPhrases = count / 45;

    std::vector<Entry> entries;
    entries.reserve(count);
    // Holds the folded form of each accepted headword, so "Polish" and "polish" cannot both get
    // in. A candidate refused for its length is never added.
    std::set<std::string> taken;
    for (size_t i = 0; entries.size() < count; ++i) {
        // i advances on refused candidates too, so each listed word is tried at most once as a
        // single. If the list runs out early, long phrases fill the places left for singles.
        const bool isSingle = i < words.size() && entries.size() < singles;
        const bool isLong = !isSingle && entries.size() < singles + longPhrases;
        const std::string word = isSingle ? words[i] : isLong ? phraseOf(41, 6) : phraseOf(0, phraseWords(random));
        // Only the long phrases pass forty characters.
        if (word.size() > (isLong ? 200u : 40u) || !taken.insert(foldedAscii(word)).second)
            continue;
        std::string definition;
        for (size_t line = lineCount(random); line > 0; --line)
            definition += phraseOf(0, lineWords(random)) + (line > 1 ? "\n" : "");
        entries.push_back({word, std::move(definition)});
    }
    return entries;
}

std::string dictZipped(const std::string& data)
{
    // Header: magic, deflate, FEXTRA, no time, no flags, Unix; then the extra field with the "RA"
    // subfield (version 1, chunk length, one chunk of the whole compressed size).
    std::string compressed(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    // The zeroed allocator fields make zlib use its own allocation functions.
    z_stream stream {};
    // Negative window bits ask for raw deflate data without a wrapper, because the gzip header and
    // trailer are put together by hand below.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The cast only satisfies zlib's non-const field type; deflate reads the input and does not
    // change it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);

    std::string out = {'\x1f', '\x8b', '\x08', '\x04', 0, 0, 0, 0, 0, '\x03'};
    const std::string field = {'R', 'A', 6, 0, 1, 0, static_cast<char>(0xcb), static_cast<char>(0xe3), 1, 0};
    // The length of the extra field takes two bytes, low byte first; its ten bytes fit in the low
    // one, so the high one is zero.
    out.push_back(static_cast<char>(field.size()));
    out.push_back(0);
    out += field;
    out += compressed;
    // The gzip trailer holds the CRC and the size of the uncompressed data, both low byte first,
    // so putBigEndian cannot be used here: a size of 258 is written as 02 01 00 00.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (const uint32_t value : {static_cast<uint32_t>(crc), static_cast<uint32_t>(data.size())})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((value >> shift) & 0xff));
    return out;
}

std::string gzipped(const std::string& data)
{
    std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write the gzip header and trailer itself, unlike the
    // raw stream in dictZipped.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The output buffer is sized from compressBound so that a single finishing call can take the
    // whole input; total_out then gives the length to keep.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void writeDictionary(const std::filesystem::path& folder, const std::string& baseName, const std::string& bookName,
    std::vector<Entry> entries, Layout layout)
{
    // Words equal but for ASCII case are ordered bytewise, so "Polish" comes before "polish";
    // identical words keep the caller's order. The vector is the function's own copy, so the
    // caller's entries stay as they were.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int folded = ::strcasecmp(a.word.c_str(), b.word.c_str());
        return folded != 0 ? folded < 0 : a.word < b.word;
    });
    std::string idx;
    std::string dict;
    for (const Entry& entry : entries) {
        idx += entry.word;
        idx.push_back('\0');
        // The offset must be taken before the definition is appended. With definitions "xyz" and
        // "pq", the index records offset 0, size 3, then offset 3, size 2. Offsets count
        // uncompressed bytes, whichever form the data file takes.
        putBigEndian(idx, static_cast<uint32_t>(dict.size()));
        putBigEndian(idx, static_cast<uint32_t>(entry.definition.size()));
        dict += entry.definition;
    }
    std::filesystem::create_directories(folder);
    if (layout.idxGzip)
        writeFile(folder / (baseName + ".idx.gz"), gzipped(idx));
    else
        writeFile(folder / (baseName + ".idx"), idx);
    if (layout.dictZip)
        writeFile(folder / (baseName + ".dict.dz"), dictZipped(dict));
    else
        writeFile(folder / (baseName + ".dict"), dict);
    // idxfilesize is the uncompressed index length even when the index is written as ".idx.gz".
    // The sametypesequence line declares every definition plain text, which is why the data
    // carries no type mark before each one.
    writeFile(folder / (baseName + ".ifo"),
        "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(entries.size())
            + "\nidxfilesize=" + std::to_string(idx.size()) + "\nbookname=" + bookName + "\nsametypesequence=m\n");
}

void addDictionaryFiles(std::vector<ArchiveEntry>& entries, const std::filesystem::path& folder,
    const std::string& baseName, const std::string& prefix)
{
    // Every form present is added, in this order. If the same base name was written in two layouts
    // to one folder, both forms end up in the archive.
    for (const char* extension : {".ifo", ".idx", ".idx.gz", ".dict.dz", ".dict"}) {
        const std::filesystem::path path = folder / (baseName + extension);
        if (std::filesystem::exists(path))
            entries.push_back({prefix + baseName + extension, readFile(path), ArchiveEntry::File});
    }
}

void writeArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries, Compression compression)
{
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    if (compression == Compression::Bzip2)
        archive_write_add_filter_bzip2(writer);
    else
        archive_write_add_filter_gzip(writer);
    if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write " + path.string());
    for (const ArchiveEntry& item : entries) {
        archive_entry* entry = archive_entry_new();
        // Names go in as given, so a test can supply "..", absolute paths or duplicates.
        archive_entry_set_pathname(entry, item.name.c_str());
        archive_entry_set_perm(entry, 0644);
        switch (item.kind) {
        case ArchiveEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The tar header carries the size, so it must be set before the header is written.
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
            break;
        case ArchiveEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            // Replaces the 0644 set above, since a folder needs the execute bits to be entered.
            archive_entry_set_perm(entry, 0755);
            break;
        case ArchiveEntry::SymbolicLink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.content.c_str());
            break;
        case ArchiveEntry::HardLink:
            // A hard link is a regular file entry that names its target; no size is set, as it has
            // no data of its own.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, item.content.c_str());
            break;
        }
        archive_write_header(writer, entry);
        // For links, content is the target already stored in the header, and a folder has no body,
        // so only files write data.
        if (item.kind == ArchiveEntry::File)
            archive_write_data(writer, item.content.data(), item.content.size());
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and flushes the compressor; the file is complete only
    // after this.
    archive_write_close(writer);
    archive_write_free(writer);
}

} // namespace stardictwriter
