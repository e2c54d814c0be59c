/*
 * Reads words from a mapped file that holds one sorted section of records per word length, each
 * record pointing to an entry of coded readings. A word found whole gets all its readings; another
 * word is cut into the longest known prefixes, the first reading of each is joined, and units that
 * match nothing are copied. The result is then folded to hiragana. KanaReadingOfWord completes the
 * folder path, and BuildKanaReading holds g_keptMutex from the check of the kept mapping until the
 * last byte is read, because the file view points into that mapping.
 */
#include "translation/indexing/KanaReading.h"

#include "foundation/core/DataFileMapper.h"
#include "foundation/core/FileIdentity.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// One 32-bit offset for each k from 0 to the longest word length.
constexpr std::int32_t kHeaderBytes = 4 * (kKanaKanjiMaxWordUnits + 1);
// Offsets below this are never entries, which lets AppendKanaReading take such a value as a
// position in the word.
constexpr std::int32_t kFirstEntryOffset = 64;
constexpr int kMaxReadingKana = 30;
constexpr char16_t kFirstKana = 0x3041;
// The top bit marks the last kana of a reading and the low seven bits count from U+3041, so 0x83
// is い and ends its reading.
constexpr std::uint8_t kLastKanaBit = 0x80;

constexpr char16_t kKatakanaFirst = 0x30A1;
constexpr char16_t kKatakanaLast = 0x30F3;
constexpr char16_t kKatakanaToHiragana = 0x60;
constexpr char16_t kHalfWidthFirst = 0xFF66;
constexpr char16_t kProlongedSoundMark = 0x30FC;

// Hiragana of the half-width katakana U+FF66..U+FF9D, in code order.
constexpr std::array<char16_t, 56> kHalfWidthHiragana
    = {u'を', u'ぁ', u'ぃ', u'ぅ', u'ぇ', u'ぉ', u'ゃ', u'ゅ', u'ょ', u'っ', kProlongedSoundMark, u'あ', u'い', u'う',
        u'え', u'お', u'か', u'き', u'く', u'け', u'こ', u'さ', u'し', u'す', u'せ', u'そ', u'た', u'ち', u'つ', u'て',
        u'と', u'な', u'に', u'ぬ', u'ね', u'の', u'は', u'ひ', u'ふ', u'へ', u'ほ', u'ま', u'み', u'む', u'め', u'も',
        u'や', u'ゆ', u'よ', u'ら', u'り', u'る', u'れ', u'ろ', u'わ', u'ん'};
// Ties the table length to the range, as hiraganaOf bounds its access by the size of the table.
static_assert(kHalfWidthFirst + kHalfWidthHiragana.size() - 1 == 0xFF9D);

// Row * 16 + column of each hiragana U+3041..U+3096.
constexpr std::array<std::uint8_t, 86> kGojuon = {
    0x00, 0x00, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04, // ぁ..お
    0x10, 0x10, 0x11, 0x11, 0x12, 0x12, 0x13, 0x13, 0x14, 0x14, // か..ご
    0x20, 0x20, 0x21, 0x21, 0x22, 0x22, 0x23, 0x23, 0x24, 0x24, // さ..ぞ
    0x30, 0x30, 0x31, 0x31, 0x32, 0x32, 0x32, 0x33, 0x33, 0x34, 0x34, // た..ど
    0x40, 0x41, 0x42, 0x43, 0x44, // な..の
    0x50, 0x50, 0x50, 0x51, 0x51, 0x51, 0x52, 0x52, 0x52, 0x53, 0x53, 0x53, 0x54, 0x54, 0x54, // は..ぽ
    0x60, 0x61, 0x62, 0x63, 0x64, // ま..も
    0x70, 0x70, 0x71, 0x71, 0x72, 0x72, // ゃ..よ
    0x80, 0x81, 0x82, 0x83, 0x84, // ら..ろ
    0x90, 0x90, 0x91, 0x92, 0x93, 0xA0, // ゎ..ん
    0x02, 0x10, 0x13, // ゔ ゕ ゖ
};
// KanaGojuonPosition checks only the range U+3041 to U+3096 before it reads the table, so a
// missing entry must stop the build.
static_assert(0x3041 + kGojuon.size() - 1 == 0x3096);

std::int32_t readInt32(const std::uint8_t* bytes)
{
    // Little-endian, put together byte by byte, so neither the alignment of the record nor the
    // byte order of the machine matters. The unsigned type keeps the shift by 24 clear of the sign
    // bit.
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

char16_t readUnit(const std::uint8_t* bytes)
{
    return static_cast<char16_t>(bytes[0] | bytes[1] << 8);
}

// An entry that lies inside the file: its count and its codes.
bool entryFits(const KanaKanjiFile& file, std::int32_t offset)
{
    if (offset < kFirstEntryOffset || offset >= file.size)
        return false;
    // The count byte is followed by that many codes: in a file of 100 bytes an entry at 98 can
    // have one code at most.
    return file.data[offset] <= file.size - offset - 1;
}

void appendUnit(char16_t* reading, int* length, char16_t unit)
{
    // A full buffer drops the unit silently. The length can reach kKanaReadingMaxUnits, and
    // BuildKanaReading may still add a separator and a zero, so the buffer needs two units more
    // than that.
    if (*length > kKanaReadingMaxUnits - 1)
        return;
    reading[(*length)++] = unit;
    reading[*length] = 0;
}

char16_t hiraganaOf(char16_t unit)
{
    // U+30A1 less 0x60 is U+3041. Katakana after U+30F3 and the prolonged sound mark are left
    // unchanged.
    if (unit >= kKatakanaFirst && unit <= kKatakanaLast)
        return static_cast<char16_t>(unit - kKatakanaToHiragana);
    // ｶ is U+FF76, entry 16 of the table, which is か.
    if (unit >= kHalfWidthFirst && unit - kHalfWidthFirst < static_cast<int>(kHalfWidthHiragana.size()))
        return kHalfWidthHiragana[unit - kHalfWidthFirst];
    return unit;
}

std::string fileName(const char* folderPath)
{
    return std::string(folderPath) + kKanaKanjiFileName;
}

// The file of the readings, kept mapped from one word to the next: mapping it afresh for every word
// cost ten times the reading. A file replaced or rewritten to another size or time is mapped anew;
// one rewritten in place shows its new bytes through the shared mapping, so its header is checked
// again for every word.
struct KeptKanaKanjiFile {
    // Path and identity together decide whether the mapping still serves the file asked for.
    std::string path;
    FileIdentity identity;
    // Owned by this record; releaseKeptFile is where it is unmapped.
    const std::uint8_t* region = nullptr;
    std::int32_t size = 0;
};

// Guards g_kept and the bytes it maps, since a change of file unmaps the region that another
// thread could still be reading.
std::mutex g_keptMutex;
std::optional<KeptKanaKanjiFile> g_kept;

void releaseKeptFile()
{
    if (g_kept)
        unmapDataFile(const_cast<std::uint8_t*>(g_kept->region), nullptr, g_kept->size);
    g_kept.reset();
}

// The file of the folder as it is now; the caller holds g_keptMutex while it reads it.
std::optional<KanaKanjiFile> keptKanaKanjiFile(const char* folderPath)
{
    std::string path = fileName(folderPath);
    // Taken before the mapping: if the file is replaced in between, the kept identity is the older
    // one, and the next word sees a difference and maps again.
    const std::optional<FileIdentity> identity = fileIdentityOf(path.c_str());
    if (!(g_kept && identity && g_kept->path == path && g_kept->identity == *identity)) {
        // Comes first, so a file that has disappeared or cannot be mapped leaves nothing kept, and
        // the next word tries again.
        releaseKeptFile();
        if (!identity)
            return std::nullopt;
        std::int32_t size = 0;
        void* region = mapDataFileReadOnly(path.c_str(), kKanaKanjiFileName, nullptr, &size);
        if (!region)
            return std::nullopt;
        g_kept = KeptKanaKanjiFile {std::move(path), *identity, static_cast<const std::uint8_t*>(region), size};
    }
    return KanaKanjiFileOfData(g_kept->region, g_kept->size);
}

} // namespace

std::optional<KanaKanjiFile> KanaKanjiFileOfData(const std::uint8_t* data, std::int32_t size)
{
    if (!data || size < kHeaderBytes)
        return std::nullopt;
    KanaKanjiFile file;
    file.data = data;
    file.size = size;
    // Offsets may not decrease, nor point into the header or past the file. Words of k units lie
    // between sectionEnds[k - 1] and sectionEnds[k], so equal offsets mean an empty section, and
    // entry 0 is where the words of one unit begin.
    std::int32_t previous = kHeaderBytes;
    for (int k = 0; k <= kKanaKanjiMaxWordUnits; ++k) {
        const std::int32_t end = readInt32(data + 4 * k);
        if (end < previous || end > size)
            return std::nullopt;
        file.sectionEnds[k] = previous = end;
    }
    return file;
}

std::optional<KanaKanjiFile> MapKanaKanjiFile(const char* folderPath)
{
    if (!folderPath)
        return std::nullopt;
    std::int32_t size = 0;
    void* region = mapDataFileReadOnly(fileName(folderPath).c_str(), kKanaKanjiFileName, nullptr, &size);
    if (!region)
        return std::nullopt;
    // The mapping goes to the caller, who ends it with UnmapKanaKanjiFile; with a bad header no
    // view exists to release it through, so it is unmapped here.
    std::optional<KanaKanjiFile> file = KanaKanjiFileOfData(static_cast<const std::uint8_t*>(region), size);
    if (!file)
        unmapDataFile(region, nullptr, size);
    return file;
}

void UnmapKanaKanjiFile(KanaKanjiFile& file)
{
    unmapDataFile(const_cast<std::uint8_t*>(file.data), nullptr, file.size);
    // Clears the pointer, so a later search with the same view finds no data and returns 0.
    file = KanaKanjiFile();
}

int FindKanaKanjiWord(const char16_t* word, std::int32_t* readingOffset, const KanaKanjiFile& file)
{
    if (!word || !file.data)
        return 0;
    const int k = KanaTextLength(word);
    if (k < 1 || k > kKanaKanjiMaxWordUnits)
        return 0;
    // A record is the k units of the word and a 4-byte entry offset, so 8 bytes for two units.
    const std::int32_t recordBytes = 2 * k + 4;
    const std::int32_t start = file.sectionEnds[k - 1];
    std::int32_t low = 0;
    // A section of 40 bytes with 8-byte records gives a high of 4. An empty section gives -1 and
    // the loop does not run.
    std::int32_t high = (file.sectionEnds[k] - start) / recordBytes - 1;
    while (low <= high) {
        const std::int32_t middle = low + (high - low) / 2;
        const std::uint8_t* record = file.data + start + middle * recordBytes;
        int order = 0;
        // The records must be sorted by unit value, as this comparison assumes; the first unit
        // that differs decides.
        for (int i = 0; i < k && order == 0; ++i)
            order = int(word[i]) - int(readUnit(record + 2 * i));
        if (order < 0) {
            high = middle - 1;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            const std::int32_t offset = readInt32(record + 2 * k);
            // A word whose entry does not fit in the file counts as not found, and readingOffset
            // stays untouched.
            if (!entryFits(file, offset))
                return 0;
            if (readingOffset)
                *readingOffset = offset;
            return 1;
        }
    }
    return 0;
}

int MatchKanaKanjiPrefix(const char16_t* text, std::int32_t* readingOffset, const KanaKanjiFile& file)
{
    if (!text)
        return 0;
    std::array<char16_t, kKanaKanjiMaxWordUnits + 1> prefix {};
    int answer = 0;
    // Goes on after a miss, because a longer word can be known when its shorter prefix is not.
    // Later matches replace earlier ones, so the longest remains.
    for (int length = 1; length <= kKanaKanjiMaxWordUnits && text[length - 1] != 0; ++length) {
        prefix[length - 1] = text[length - 1];
        prefix[length] = 0;
        std::int32_t offset = 0;
        if (FindKanaKanjiWord(prefix.data(), &offset, file)) {
            // The segment is exactly the prefix found, so no unit after it is lost.
            answer = length;
            if (readingOffset)
                *readingOffset = offset;
        }
    }
    return answer;
}

void AppendKanaReading(const char16_t* word, char16_t* reading, std::int32_t offsetOrPosition, int* length,
    KanaReadingMode mode, const KanaKanjiFile& file)
{
    if (!reading || !length)
        return;
    // Small values name a unit of the word, which is copied as it is; negative ones and those past
    // its end add nothing.
    if (offsetOrPosition < kFirstEntryOffset) {
        if (word && offsetOrPosition >= 0 && offsetOrPosition < KanaTextLength(word))
            appendUnit(reading, length, word[offsetOrPosition]);
        return;
    }
    if (!file.data || !entryFits(file, offsetOrPosition))
        return;
    const std::uint8_t* codes = file.data + offsetOrPosition + 1;
    const int count = file.data[offsetOrPosition];
    // One unit more than the longest reading, for the separator.
    std::array<char16_t, kMaxReadingKana + 1> scratch {};
    int waiting = 0;
    bool tooLong = false;
    // Codes 0x0A and 0x83 give か and い; the second ends the reading, so "かい|" is added in mode all
    // and "かい" in mode first. Kana after the last marked code are not added.
    for (int i = 0; i < count; ++i) {
        if (waiting < kMaxReadingKana)
            scratch[waiting++] = static_cast<char16_t>(kFirstKana + (codes[i] & 0x7F));
        else
            tooLong = true;
        if (!(codes[i] & kLastKanaBit))
            continue;
        if (mode == KanaReadingMode::all)
            scratch[waiting++] = kKanaReadingSeparator;
        // A reading is added whole or not at all. One that is too long or does not fit is skipped,
        // and a shorter one after it may still be added.
        if (!tooLong && *length + waiting <= kKanaReadingMaxUnits - 1) {
            std::memcpy(reading + *length, scratch.data(), sizeof(char16_t) * waiting);
            *length += waiting;
            reading[*length] = 0;
        }
        // Returns even when that first reading was skipped, so the segment then adds nothing.
        if (mode == KanaReadingMode::first)
            return;
        waiting = 0;
        tooLong = false;
    }
}

int BuildKanaReading(const char16_t* word, char16_t* reading, const char* folderPath)
{
    if (!word || !reading || word[0] == 0)
        return 0;
    // Set before anything can fail: without a folder or a usable file the answer is still 1, with
    // an empty reading.
    reading[0] = 0;
    if (!folderPath)
        return 1;
    const std::lock_guard lock(g_keptMutex);
    const std::optional<KanaKanjiFile> file = keptKanaKanjiFile(folderPath);
    if (!file)
        return 1;
    int length = 0;
    std::int32_t offset = 0;
    if (FindKanaKanjiWord(word, &offset, *file)) {
        AppendKanaReading(word, reading, offset, &length, KanaReadingMode::all, *file);
    } else {
        const int wordLength = KanaTextLength(word);
        int position = 0;
        // Text beyond kKanaMaxSegments segments is left out of the reading.
        for (int segment = 0; segment < kKanaMaxSegments && position < wordLength; ++segment) {
            const int matched = MatchKanaKanjiPrefix(word + position, &offset, *file);
            if (matched > 0)
                AppendKanaReading(word, reading, offset, &length, KanaReadingMode::first, *file);
            else
                appendUnit(reading, &length, word[position]);
            // An unmatched unit moves on by one, so each pass makes progress.
            position += matched > 0 ? matched : 1;
        }
        // Ends the joined reading as mode all ends its own, so callers can split both kinds alike.
        reading[length++] = kKanaReadingSeparator;
        reading[length] = 0;
    }
    // Done last so that kana copied from the word are folded as well; the separator is outside the
    // converted ranges.
    for (int i = 0; i < length; ++i)
        reading[i] = hiraganaOf(reading[i]);
    return 1;
}

int KanaReadingOfWord(const char* folderPath, const char16_t* word, char16_t* reading)
{
    if (!word || !reading)
        return 0xFFFF;
    // The path is built per call, so readings need no shared buffer and any length of path works.
    std::string folder = folderPath ? folderPath : "";
    // The file name is appended directly to the folder, so the slash must be there. A null or
    // empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return BuildKanaReading(word, reading, folder.c_str()) == 1 ? 1 : 0xFFFF;
}

char16_t KanaGojuonPosition(char16_t unit)
{
    if (unit >= 0x30A1 && unit <= 0x30F6)
        unit = static_cast<char16_t>(unit - kKatakanaToHiragana);
    if (unit < 0x3041 || unit > 0x3096)
        return 0xFFFF;
    const std::uint8_t place = kGojuon[unit - 0x3041];
    // Row times 256 plus column: ぐ has the entry 0x12 and gives 258, the same as く, since voiced
    // and small forms share the place of their base kana.
    return static_cast<char16_t>((place >> 4) * 256 + (place & 0x0F));
}

int KanaTextLength(const char16_t* text)
{
    int length = 0;
    while (text && text[length])
        ++length;
    return length;
}

void KanaTextAppend(char16_t* target, const char16_t* source)
{
    // Both lengths are measured before the copy starts. The target must have room for both texts
    // and the zero.
    KanaTextCopy(target + KanaTextLength(target), source, KanaTextLength(source));
}

void KanaTextCopy(char16_t* target, const char16_t* source, int n)
{
    // Copies exactly n units without stopping at a zero, and needs n of 0 or more and room for n +
    // 1 units.
    for (int i = 0; i < n; ++i)
        target[i] = source[i];
    target[n] = 0;
}

int KanaTextCompare(const char16_t* a, const char16_t* b)
{
    int i = 0;
    // Testing a for zero is enough, as equal units mean b has not ended either. A prefix sorts
    // first: か against かい gives a negative result. Neither pointer may be null.
    while (a[i] && a[i] == b[i])
        ++i;
    return int(a[i]) - int(b[i]);
}
