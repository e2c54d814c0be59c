/*
 * Converts an LD2 file into four flat files and looks words up in them. The conversion inflates
 * the blocks into one buffer, guesses the encodings, sorts the entries and writes the files;
 * Dictionary maps these files and finds a word by two binary searches, first for the group of its
 * byte length, then for its record. Writer and reader depend on the same word order, record
 * layouts and little-endian numbers, so a change to any of them makes dictionaries converted
 * earlier unreadable.
 */
#include "dictionary/lingoes/LingoesFile.h"

#include "foundation/core/DataFileMapper.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

namespace LingoesFile {
namespace {

using Bytes = std::span<const uint8_t>;

// The largest LD2 file read: its data inflates to at most kMaxInflatedSize anyway.
constexpr int64_t kMaxLd2Size = kMaxInflatedSize;
// An index record holds the word offset at byte 0, the definition offset at byte 4 and the
// reference count at byte 9.
constexpr size_t kRecordSize = 10;
// What follows the word in a dict.idx record: definition offset (4), definition length (4),
// reference count (1) and position in dict.crossref (4).
constexpr size_t kIdxFixedSize = 13;
constexpr int kDetectedEntries = 20;
constexpr int32_t kLargestKind = 20;

// Reads a little-endian number whatever the byte order of the machine: 10 27 00 00 gives 10000.
// Offsets come from the file, so a negative one or one with fewer than four bytes left gives none.
std::optional<int32_t> i32At(Bytes bytes, int64_t offset)
{
    if (offset < 0 || static_cast<uint64_t>(offset) + 4 > bytes.size())
        return std::nullopt;
    const auto at = static_cast<size_t>(offset);
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8
        | static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
}

std::optional<Bytes> range(Bytes bytes, int64_t offset, int64_t length)
{
    // Both values are known to be non-negative before the sum, so the unsigned addition cannot
    // wrap around and slip past the comparison.
    if (offset < 0 || length < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > bytes.size())
        return std::nullopt;
    return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// The counterpart of i32At. Only the low 32 bits are written, so callers have to keep sizes and
// offsets within the range themselves.
void putI32(std::string& out, int64_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
}

// Folds ASCII letters only, independent of the locale. Bytes of multi-byte characters stay as they
// are, so accented letters keep their case in comparisons.
uint8_t foldedByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : static_cast<uint8_t>(c);
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path)
{
    // Opening at the end makes tellg give the size, which is checked before any memory is reserved
    // for it.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxLd2Size)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

bool writeFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the remaining bytes, so the state is tested afterwards; a full disk may not
    // show any earlier.
    file.close();
    return static_cast<bool>(file);
}

// Appends one zlib stream, inflated, to the output; false on any zlib error, a stream cut short or
// an output past the cap.
bool inflateBlock(Bytes block, std::string& output)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // The zlib interface takes a non-const pointer, but inflate only reads the input.
    stream.next_in = const_cast<Bytef*>(block.data());
    stream.avail_in = static_cast<uInt>(block.size());
    char buffer[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // When the input runs out before the end of the stream, inflate can make no progress and
        // returns Z_BUF_ERROR, which ends the loop and makes the result false.
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const size_t produced = sizeof buffer - stream.avail_out;
        // The output holds the earlier blocks too, so the cap applies to the whole dictionary and
        // not to one block. The status set here only serves to make the result false.
        if (static_cast<int64_t>(output.size() + produced) > kMaxInflatedSize) {
            status = Z_MEM_ERROR;
            break;
        }
        output.append(buffer, produced);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// The blocks of an LD2 file inflated one after the other; none when the header or the block list
// does not fit the file, or a block does not inflate.
std::optional<std::string> inflatedData(Bytes file, int32_t& wordsIndexLength, int32_t& wordsLength)
{
    const std::optional<int32_t> v = i32At(file, 92);
    if (!v)
        return std::nullopt;
    // The sums are done in 64 bits because the numbers come from the file and could overflow 32.
    // With 100 stored at byte 92, d is 196, the kind is read at 196 and w at 200.
    const int64_t d = int64_t(*v) + 96;
    const std::optional<int32_t> kind = i32At(file, d);
    const std::optional<int32_t> w = i32At(file, d + 4);
    if (!kind || !w || *kind < 0 || *kind > kLargestKind)
        return std::nullopt;
    const int64_t information = int64_t(*w) + d + 12;
    if (*kind != 3 && static_cast<int64_t>(file.size()) <= information - 28)
        return std::nullopt; // a kind of dictionary this reader does not know
    // For kind 3 the header starts at d itself; for the other kinds it lies w + 12 bytes further
    // on. The four fields after it are read relative to this start.
    const int64_t s = *kind == 3 ? d : information;
    const std::optional<int32_t> x = i32At(file, s + 4);
    const std::optional<int32_t> y = i32At(file, s + 8);
    const std::optional<int32_t> wi = i32At(file, s + 12);
    const std::optional<int32_t> ww = i32At(file, s + 16);
    if (!x || !y || !wi || !ww || *wi < 0 || *ww < 0)
        return std::nullopt;
    // The stored length is capped at the real file size, so the block list cannot lead past the
    // end of the file.
    const int64_t limit = std::min<int64_t>(int64_t(*x) + s + 8, static_cast<int64_t>(file.size()));
    const int64_t blockList = int64_t(*y) + s + 28;
    const std::optional<int32_t> e0 = i32At(file, blockList + 8);
    if (!e0)
        return std::nullopt;

    std::vector<int64_t> ends;
    // The list gives the end of each block, counted from the first byte after the list. How many
    // there are is not read from a count: the loop stops at the first end that reaches the limit.
    // By then position has moved past the last number and points at the first block.
    int64_t position = blockList + 12;
    if (position + *e0 < limit) {
        for (;;) {
            const std::optional<int32_t> end = i32At(file, position);
            if (!end || *end < 0)
                return std::nullopt;
            position += 4;
            ends.push_back(*end);
            if (position + *end >= limit)
                break;
        }
    }
    std::string inflated;
    int64_t begin = 0;
    for (const int64_t end : ends) {
        // Ends of 100 and 250 give the blocks 0 to 100 and 100 to 250. An end smaller than the one
        // before makes the length negative, which range refuses.
        const std::optional<Bytes> block = range(file, position + begin, end - begin);
        if (!block || !inflateBlock(*block, inflated))
            return std::nullopt;
        begin = end;
    }
    // The lengths are handed out only on success; on failure the caller's values stay untouched.
    wordsIndexLength = *wi;
    wordsLength = *ww;
    return inflated;
}

// One headword ready to be written. Its offsets count from the start of the inflated data, not
// from the definitions area, so the reader can use them directly on dict.inflated.
struct Entry {
    std::string word;
    int32_t xmlOffset = 0;
    int32_t xmlLength = 0;
    std::vector<std::pair<int32_t, int32_t>> references; // offset and length of each definition
};

// The definitions area begins at X = Wi + Ww of the inflated data; records give offsets into it.
struct InflatedAreas {
    Bytes data;
    int64_t wordsIndexLength;
    int64_t wordsLength;
    int64_t entryCount;

    std::optional<int32_t> recordField(int64_t record, int fieldOffset) const
    {
        return i32At(data, record * int64_t(kRecordSize) + fieldOffset);
    }
    std::optional<int32_t> wordOffset(int64_t record) const { return recordField(record, 0); }
    std::optional<int32_t> xmlOffset(int64_t record) const { return recordField(record, 4); }
    std::optional<uint8_t> referenceCount(int64_t record) const
    {
        const std::optional<Bytes> byte = range(data, record * int64_t(kRecordSize) + 9, 1);
        return byte ? std::optional<uint8_t>((*byte)[0]) : std::nullopt;
    }
    int64_t xmlStart() const { return wordsIndexLength + wordsLength; }

    // The definition of a record: offset in the inflated data and length; none when outside it.
    std::optional<std::pair<int32_t, int32_t>> definition(int64_t record) const
    {
        const std::optional<int32_t> from = xmlOffset(record);
        const std::optional<int32_t> to = xmlOffset(record + 1);
        if (!from || !to || *to < *from)
            return std::nullopt;
        // An empty definition, with both offsets equal, is accepted with length 0. The offset must
        // fit 32 bits because that is how it is stored in dict.idx.
        const int64_t offset = xmlStart() + *from;
        if (!range(data, offset, int64_t(*to) - *from) || offset > INT32_MAX)
            return std::nullopt;
        return std::pair<int32_t, int32_t>(static_cast<int32_t>(offset), *to - *from);
    }
    // The references and the word bytes of a record; none when they lie outside the words area.
    std::optional<std::pair<std::vector<int32_t>, Bytes>> wordPart(int64_t record) const
    {
        const std::optional<int32_t> from = wordOffset(record);
        const std::optional<int32_t> to = wordOffset(record + 1);
        const std::optional<uint8_t> count = referenceCount(record);
        if (!from || !to || !count || *from < 0 || *to > wordsLength)
            return std::nullopt;
        // The words area holds the references of an entry, four bytes each, followed by its word.
        // From 0 to 13 with a count of 2, bytes 0 to 8 are the references and the last 5 the word.
        const int64_t referencesEnd = int64_t(*from) + 4 * int64_t(*count);
        if (referencesEnd > *to)
            return std::nullopt;
        std::vector<int32_t> references;
        // Reading without a test relies on the words area lying inside the data; convert sets
        // entryCount to 0 when it does not.
        for (int i = 0; i < *count; ++i)
            references.push_back(*i32At(data, wordsIndexLength + *from + 4 * int64_t(i)));
        const std::optional<Bytes> word = range(data, wordsIndexLength + referencesEnd, *to - referencesEnd);
        if (!word)
            return std::nullopt;
        return std::pair(std::move(references), *word);
    }
};

// Samples up to 20 entries and keeps the first clear answer for words and for definitions
// separately. Referenced definitions are sampled too, since an entry's own may be empty. Plain
// ASCII of even length stays undecided and ends up as UTF-8, which reads it correctly.
std::pair<LingoesEncoding, LingoesEncoding> detectEncodings(const InflatedAreas& areas)
{
    LingoesEncoding words = LingoesEncodingUndecided;
    LingoesEncoding definitions = LingoesEncodingUndecided;
    const auto classifyDefinition = [&](int64_t record) {
        if (definitions != LingoesEncodingUndecided)
            return;
        if (const auto definition = areas.definition(record))
            definitions = classifyBytes(
                areas.data.subspan(static_cast<size_t>(definition->first), static_cast<size_t>(definition->second)));
    };
    for (int64_t i = 0; i < std::min<int64_t>(kDetectedEntries, areas.entryCount); ++i) {
        const auto part = areas.wordPart(i);
        classifyDefinition(i);
        if (part) {
            for (const int32_t reference : part->first) {
                if (reference >= 0 && reference < areas.entryCount)
                    classifyDefinition(reference);
            }
            if (words == LingoesEncodingUndecided)
                words = classifyBytes(part->second);
        }
        if (words != LingoesEncodingUndecided && definitions != LingoesEncodingUndecided)
            break;
    }
    return {words == LingoesEncodingUndecided ? LingoesEncodingUtf8 : words,
        definitions == LingoesEncodingUndecided ? LingoesEncodingUtf8 : definitions};
}

// Entries with offsets outside the data or with an empty word are dropped one by one, and a bad
// reference is dropped from its entry, so single damaged records do not spoil the conversion.
std::vector<Entry> entriesOf(const InflatedAreas& areas, LingoesEncoding wordEncoding)
{
    std::vector<Entry> entries;
    for (int64_t i = 0; i < areas.entryCount; ++i) {
        const auto definition = areas.definition(i);
        const auto part = areas.wordPart(i);
        if (!definition || !part)
            continue;
        Entry entry {toUtf8(part->second, wordEncoding), definition->first, definition->second, {}};
        if (entry.word.empty())
            continue;
        for (const int32_t reference : part->first) {
            if (reference < 0 || reference >= areas.entryCount)
                continue;
            if (const auto referenced = areas.definition(reference))
                entry.references.push_back(*referenced);
        }
        entries.push_back(std::move(entry));
    }
    // The order must be that of compareWords, because the groups and the searches in
    // Dictionary::definition depend on it. Being stable, the sort leaves words that differ only in
    // ASCII case in file order.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return compareWords(a.word, b.word) < 0; });
    return entries;
}

// Writes one to four bytes by the size of the code: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
// AC. The caller has to replace lone surrogates first.
void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

} // namespace

// Orders by byte length first, which brings words of one length together for the groups of
// dict.idxheader: "b" comes before "aa".
int compareWords(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        // Bytes are compared as signed numbers, so those from 0x80 up sort before ASCII: 0xC3
        // counts as -61, below 'a' with 97. Conversion and look-up share this rule, and changing
        // it would break the search in existing files.
        const auto x = static_cast<int8_t>(foldedByte(a[i]));
        const auto y = static_cast<int8_t>(foldedByte(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Decides by looking for anything that cannot be UTF-8 text. An odd length excludes UTF-16, whose
// units have two bytes. Even-length ASCII proves nothing and stays undecided, so that the caller
// can try another sample.
LingoesEncoding classifyBytes(std::span<const uint8_t> bytes)
{
    if (bytes.size() % 2 == 1)
        return LingoesEncodingUtf8;
    if (bytes.empty())
        return LingoesEncodingUndecided;
    int due = 0;
    bool multiByte = false;
    for (const uint8_t byte : bytes) {
        if (due > 0) {
            if (byte < 0x80 || byte > 0xbf)
                return LingoesEncodingUtf16;
            --due;
        } else if (byte < 0x80) {
            // Latin letters in UTF-16 have a zero byte: 'A' is 41 00, and the 00 decides for
            // UTF-16 here.
            if (byte != '\n' && byte != '\r' && byte < 0x20)
                return LingoesEncodingUtf16;
        } else if (byte < 0xc0) {
            return LingoesEncodingUtf16;
        } else {
            // One continuation byte for each one bit after the first.
            int ones = 0;
            // Counts the one bits after the highest: 0xE4 is 11100100, so two continuation bytes
            // are due. 0xFE and 0xFF give 6 and 7 and are refused as lead bytes.
            for (uint8_t mask = 0x40; mask && (byte & mask); mask >>= 1)
                ++ones;
            if (ones > 5)
                return LingoesEncodingUtf16;
            due = ones;
            multiByte = true;
        }
    }
    // A character cut off at the end means that the bytes were not UTF-8.
    if (due > 0)
        return LingoesEncodingUtf16;
    return multiByte ? LingoesEncodingUtf8 : LingoesEncodingUndecided;
}

const char* encodingName(int32_t encoding)
{
    switch (encoding) {
    case LingoesEncodingUtf8:
        return "UTF_8";
    case LingoesEncodingUtf16:
    // The number 3 is treated as UTF-16 here and in toUtf8; the two must stay in step.
    case 3:
        return "UTF_16";
    default:
        return "UNKNOWN";
    }
}

// Copies the text without its tags in one pass: "a<b>c" gives "ac". A "<" that finds no end on its
// own line is kept as text, as in "a < b".
std::string removeMarkup(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // The search starts two characters on, so "<>" is not a tag by itself.
        if (text[i] == '<') {
            // The nearest ">" after at least one character, with no line break on the way.
            const size_t end = text.find_first_of(">\r\n", i + 2);
            if (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r' && end != std::string_view::npos
                && text[end] == '>') {
                i = end + 1;
                continue;
            }
        }
        kept.push_back(text[i]);
        ++i;
    }
    return kept;
}

// Maps one UTF-16 unit: 0x00C0 becomes 0x00E0. The micro sign becomes the Greek small mu, so that
// both spellings compare equal.
char16_t latin1Lower(char16_t unit)
{
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0x00C0 && unit <= 0x00DE))
        return static_cast<char16_t>(unit + 32);
    return unit == 0x00B5 ? char16_t(0x03BC) : unit;
}

// UTF-8 input is copied without being checked. UTF-16 is read as little-endian, and an odd last
// byte is ignored. Any other encoding number gives an empty text.
std::string toUtf8(std::span<const uint8_t> bytes, int32_t encoding)
{
    if (encoding == LingoesEncodingUtf8)
        return std::string(bytes.begin(), bytes.end());
    if (encoding != LingoesEncodingUtf16 && encoding != 3)
        return {};
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = bytes[i] | uint32_t(bytes[i + 1]) << 8;
        if (unit >= 0xd800 && unit <= 0xdbff && i + 3 < bytes.size()) {
            const uint32_t low = bytes[i + 2] | uint32_t(bytes[i + 3]) << 8;
            if (low >= 0xdc00 && low <= 0xdfff) {
                // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
                // skips the second unit of the pair.
                appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }
        // A surrogate that gets here has no partner and becomes the replacement character, since
        // UTF-8 cannot carry it.
        if (unit >= 0xd800 && unit <= 0xdfff)
            unit = 0xfffd;
        appendUtf8(out, unit);
    }
    return out;
}

bool convert(const std::string& ld2Path, const std::string& folder)
{
    const std::optional<std::vector<uint8_t>> file = readFile(ld2Path);
    if (!file)
        return false;
    int32_t wordsIndexLength = 0;
    int32_t wordsLength = 0;
    const std::optional<std::string> inflated = inflatedData(*file, wordsIndexLength, wordsLength);
    if (!inflated || !writeFile(folder + "/dict.inflated", *inflated))
        return false;

    const Bytes data(reinterpret_cast<const uint8_t*>(inflated->data()), inflated->size());
    const int64_t records = wordsIndexLength / int64_t(kRecordSize);
    // The last record only marks the end of the one before it: 50 bytes of index are 5 records and
    // 4 entries. Below 20 bytes there is no complete entry.
    InflatedAreas areas {data, wordsIndexLength, wordsLength, wordsIndexLength >= 20 ? records - 1 : 0};
    // When the stated lengths exceed the data, no record can be relied on, so the dictionary is
    // written without entries.
    if (areas.xmlStart() > static_cast<int64_t>(data.size()))
        areas.entryCount = 0;
    const auto [wordEncoding, definitionEncoding] = detectEncodings(areas);
    const std::vector<Entry> entries = entriesOf(areas, wordEncoding);

    std::string idx;
    std::string crossRef;
    std::string groups;
    int32_t groupCount = 0;
    size_t groupLength = 0;
    size_t groupStart = 0;
    // Writes a group as word length, first byte and last byte in dict.idx, the last one included.
    // Two three-letter words take 2 * 16 bytes and give 3, 0 and 31. The test skips the empty
    // group before the first entry.
    const auto endGroup = [&] {
        if (idx.size() > groupStart) {
            putI32(groups, static_cast<int64_t>(groupLength));
            putI32(groups, static_cast<int64_t>(groupStart));
            putI32(groups, static_cast<int64_t>(idx.size()) - 1);
            ++groupCount;
        }
    };
    for (const Entry& entry : entries) {
        // The entries are sorted by length, so a change of length means that the previous group is
        // complete.
        if (entry.word.size() != groupLength) {
            endGroup();
            groupLength = entry.word.size();
            groupStart = idx.size();
        }
        idx += entry.word;
        putI32(idx, entry.xmlOffset);
        putI32(idx, entry.xmlLength);
        // The list was built from a count of one byte and can only have shrunk, so its size fits
        // one byte again.
        idx.push_back(static_cast<char>(entry.references.size()));
        putI32(idx, static_cast<int64_t>(crossRef.size()));
        for (const auto& [offset, length] : entry.references) {
            putI32(crossRef, offset);
            putI32(crossRef, length);
        }
    }
    endGroup();
    // The positions were written as 32-bit numbers, so files beyond that range would hold wrong
    // ones and the conversion fails instead.
    if (idx.size() > INT32_MAX || crossRef.size() > INT32_MAX)
        return false;
    std::string header;
    putI32(header, definitionEncoding);
    putI32(header, groupCount);
    header += groups;
    // The header is written last, and only when the files it describes were written completely.
    return writeFile(folder + "/dict.idx", idx) && writeFile(folder + "/dict.crossref", crossRef)
        && writeFile(folder + "/dict.idxheader", header);
}

// Dictionary

Dictionary::~Dictionary()
{
    close();
}

// Emptying the source leaves its destructor nothing to unmap; otherwise both objects would release
// the same mappings.
Dictionary::Dictionary(Dictionary&& other) noexcept
    : m_idxHeader(std::exchange(other.m_idxHeader, {}))
    , m_idx(std::exchange(other.m_idx, {}))
    , m_crossRef(std::exchange(other.m_crossRef, {}))
    , m_inflated(std::exchange(other.m_inflated, {}))
{
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    // Without this test, assigning an object to itself would close its own mappings first.
    if (this != &other) {
        close();
        m_idxHeader = std::exchange(other.m_idxHeader, {});
        m_idx = std::exchange(other.m_idx, {});
        m_crossRef = std::exchange(other.m_crossRef, {});
        m_inflated = std::exchange(other.m_inflated, {});
    }
    return *this;
}

bool Dictionary::map(const std::string& path, Mapping& mapping)
{
    int32_t size = 0;
    void* data = mapDataFileReadOnly(path.c_str(), nullptr, &mapping.handle, &size);
    // An empty file (a dictionary without references) maps to nothing but is there.
    if (!data) {
        // Null can mean a failure or an empty file. Only a file that opens and has length 0 is
        // accepted; it gets a pointer to a static byte and size 0.
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file || file.tellg() != 0)
            return false;
        static const uint8_t kNothing = 0;
        mapping = {&kNothing, nullptr, 0};
        return true;
    }
    mapping = {static_cast<const uint8_t*>(data), mapping.handle, size};
    return true;
}

void Dictionary::unmap(Mapping& mapping)
{
    if (mapping.size > 0)
        unmapDataFile(const_cast<uint8_t*>(mapping.data), mapping.handle, mapping.size);
    mapping = {};
}

bool Dictionary::open(const std::string& idxHeaderPath, const std::string& idxPath, const std::string& crossRefPath,
    const std::string& inflatedPath)
{
    close();
    if (map(idxHeaderPath, m_idxHeader) && map(idxPath, m_idx) && map(crossRefPath, m_crossRef)
        && map(inflatedPath, m_inflated))
        return true;
    // The chain stops at the first file that cannot be mapped, so the ones mapped before it have
    // to be released here.
    close();
    return false;
}

void Dictionary::close()
{
    unmap(m_idxHeader);
    unmap(m_idx);
    unmap(m_crossRef);
    unmap(m_inflated);
}

// Gives none for an unknown word and also for files whose numbers do not fit together. A word that
// is present but has no text gives an empty string instead.
std::optional<std::string> Dictionary::definition(std::string_view word) const
{
    const Bytes header = m_idxHeader.bytes();
    const std::optional<int32_t> encoding = i32At(header, 0);
    const std::optional<int32_t> groupCount = i32At(header, 4);
    // The group table must fit the header, 8 bytes plus 12 for each group. This check is what
    // allows the numbers below to be read without testing each one.
    if (!isOpen() || !encoding || !groupCount || *groupCount < 0
        || 8 + 12 * int64_t(*groupCount) > static_cast<int64_t>(header.size()))
        return std::nullopt;

    // The group of the word's length, by binary search over the groups in increasing length.
    int64_t low = 0;
    int64_t high = int64_t(*groupCount) - 1;
    std::optional<Bytes> group;
    while (low <= high && !group) {
        const int64_t middle = low + (high - low) / 2;
        const int64_t length = *i32At(header, 8 + 12 * middle);
        if (length == static_cast<int64_t>(word.size())) {
            const int64_t first = *i32At(header, 8 + 12 * middle + 4);
            const int64_t last = *i32At(header, 8 + 12 * middle + 8);
            // The stored last byte belongs to the group, hence the + 1: 0 and 31 give 32 bytes.
            group = range(m_idx.bytes(), first, last - first + 1);
            if (!group)
                return std::nullopt;
        } else if (length < static_cast<int64_t>(word.size())) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (!group)
        return std::nullopt;

    // All words of a group have the same length, so its records do too and can be addressed by
    // number: for "cat" each takes 16 bytes.
    const size_t recordSize = word.size() + kIdxFixedSize;
    int64_t first = 0;
    int64_t last = static_cast<int64_t>(group->size() / recordSize) - 1;
    while (first <= last) {
        const int64_t middle = first + (last - first) / 2;
        const Bytes record = group->subspan(static_cast<size_t>(middle) * recordSize, recordSize);
        const int order
            = compareWords(word, std::string_view(reinterpret_cast<const char*>(record.data()), word.size()));
        if (order < 0) {
            last = middle - 1;
            continue;
        }
        if (order > 0) {
            first = middle + 1;
            continue;
        }
        const Bytes fields = record.subspan(word.size());
        std::vector<std::pair<int32_t, int32_t>> pieces;
        // The entry's own definition comes first and is left out when empty, as for an entry that
        // only refers to others. The referenced ones follow in their stored order.
        if (const int32_t length = *i32At(fields, 4); length != 0)
            pieces.emplace_back(*i32At(fields, 0), length);
        const uint8_t referenceCount = fields[8];
        const int64_t list = *i32At(fields, 9);
        for (int i = 0; i < referenceCount; ++i) {
            // Each reference takes 8 bytes in dict.crossref, offset and then length, starting at
            // the position in the record.
            const std::optional<int32_t> offset = i32At(m_crossRef.bytes(), list + 8 * int64_t(i));
            const std::optional<int32_t> length = i32At(m_crossRef.bytes(), list + 8 * int64_t(i) + 4);
            if (!offset || !length)
                return std::nullopt;
            pieces.emplace_back(*offset, *length);
        }
        std::string definition;
        for (const auto& [offset, length] : pieces) {
            const std::optional<Bytes> bytes = range(m_inflated.bytes(), offset, length);
            if (!bytes)
                return std::nullopt;
            definition += toUtf8(*bytes, *encoding);
            // A definition that reaches the limit is refused as a whole, not cut. Checking after
            // each piece keeps many references from building up a huge text first.
            if (definition.size() >= kLongestDefinition)
                return std::nullopt;
        }
        return definition;
    }
    return std::nullopt;
}

} // namespace LingoesFile
