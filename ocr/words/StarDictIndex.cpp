#include "ocr/words/StarDictIndex.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/Utf16.h"
#include "ocr/words/WordGroups.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::array<uint8_t, 4> kTag = {'D', 'E', '1', '0'};
// Begins the rest of the words longer than 40 units, kept after the records.
constexpr std::array<uint8_t, 4> kTailTag = {'D', 'E', 'L', 'W'};
constexpr uint32_t kRecordArea = 8 + 4 * kSortedIndexLongestWord;
static_assert(kRecordArea == 168);

using LengthCounts = std::array<uint64_t, kSortedIndexLongestWord + 1>;

constexpr uint64_t recordBytes(uint64_t length)
{
    return 2 * length + 8;
}

int compareFolded(const char16_t* a, const char16_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const uint16_t x = FoldSortedIndexCapital(a[i]);
        const uint16_t y = FoldSortedIndexCapital(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// --- conversion

uint32_t bigEndian32(const uint8_t* bytes)
{
    return (uint32_t {bytes[0]} << 24) | (uint32_t {bytes[1]} << 16) | (uint32_t {bytes[2]} << 8) | bytes[3];
}

// One ".idx" entry: its word's units in the converter's pool, and its definition.
struct IdxEntry {
    uint32_t start = 0;
    uint32_t units = 0;
    uint32_t offset = 0;
    uint32_t size = 0;

    uint32_t groupLength() const { return std::min<uint32_t>(units, kSortedIndexLongestWord); }
};

// Every entry of the ".idx" bytes: a UTF-8 word ended by a zero byte, then the definition's offset
// and size, big-endian. A zero byte with no word before it is passed over; a word that is not UTF-8
// is left out. The words' UTF-16 units go one after another into the pool.
std::vector<IdxEntry> parseIdx(std::span<const uint8_t> bytes, std::vector<char16_t>& pool)
{
    std::vector<IdxEntry> entries;
    pool.resize(bytes.size() + 1); // a word never has more units than bytes
    size_t used = 0;
    size_t position = 0;
    while (position < bytes.size()) {
        const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.end(), uint8_t {0});
        const auto zero = static_cast<size_t>(end - bytes.begin());
        if (zero == bytes.size())
            break; // a word without its end
        if (zero == position) {
            ++position;
            continue;
        }
        if (bytes.size() - zero - 1 < 8)
            break; // an entry cut off by the end of the file
        const uint8_t* numbers = bytes.data() + zero + 1;
        const int count
            = Utf8ToUtf16(std::span<char16_t>(pool).subspan(used), bytes.data() + position, zero - position);
        if (count > 0) {
            entries.push_back({static_cast<uint32_t>(used), static_cast<uint32_t>(count), bigEndian32(numbers),
                bigEndian32(numbers + 4)});
            used += static_cast<size_t>(count);
        }
        position = zero + 9;
    }
    pool.resize(used);
    return entries;
}

int compareUnits(std::u16string_view a, std::u16string_view b, bool folded)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const uint16_t x = folded ? FoldSortedIndexCapital(a[i]) : a[i];
        const uint16_t y = folded ? FoldSortedIndexCapital(b[i]) : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The order of CompareSortedIndexWords over the stored units (the first 40); words that share
// those then follow the order of the rest.
bool sortsBefore(const IdxEntry& a, const IdxEntry& b, const std::vector<char16_t>& pool)
{
    if (a.groupLength() != b.groupLength())
        return a.groupLength() < b.groupLength();
    const std::u16string_view x(pool.data() + a.start, a.units);
    const std::u16string_view y(pool.data() + b.start, b.units);
    const size_t stored = a.groupLength();
    const std::array<std::pair<std::u16string_view, std::u16string_view>, 2> parts
        = {{{x.substr(0, stored), y.substr(0, stored)}, {x.substr(stored), y.substr(stored)}}};
    for (const auto& [first, second] : parts)
        for (const bool folded : {true, false})
            if (const int order = compareUnits(first, second, folded); order != 0)
                return order < 0;
    return false;
}

void appendLittleEndian(std::vector<uint8_t>& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The whole index file of the sorted entries; none when its offsets would not fit the format's
// 32-bit integers.
std::optional<std::vector<uint8_t>> indexFileOf(std::span<const IdxEntry> entries, const std::vector<char16_t>& pool)
{
    LengthCounts counts {};
    uint64_t longUnits = 0;
    for (const IdxEntry& entry : entries) {
        ++counts[entry.groupLength()];
        longUnits += entry.units - entry.groupLength();
    }
    std::vector<uint8_t> out(kTag.begin(), kTag.end());
    appendLittleEndian(out, kRecordArea, 4);
    uint64_t end = 0;
    for (size_t length = 1; length <= kSortedIndexLongestWord; ++length) {
        end += counts[length] * recordBytes(length);
        appendLittleEndian(out, end, 4);
    }
    const uint64_t longestGroup = counts[kSortedIndexLongestWord];
    const uint64_t tails = longUnits == 0 ? 0 : 8 + 4 * (longestGroup + 1) + 2 * longUnits;
    if (kRecordArea + end + tails > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    out.reserve(kRecordArea + end + tails);
    for (const IdxEntry& entry : entries) {
        for (uint32_t i = 0; i < entry.groupLength(); ++i)
            appendLittleEndian(out, pool[entry.start + i], 2);
        appendLittleEndian(out, entry.offset, 4);
        appendLittleEndian(out, entry.size, 4);
    }
    if (tails == 0)
        return out;
    // The rest of every word of the 40-unit group, in the group's order (empty for a word of 40).
    out.insert(out.end(), kTailTag.begin(), kTailTag.end());
    appendLittleEndian(out, longestGroup, 4);
    const auto longest = entries.subspan(entries.size() - longestGroup);
    uint64_t tailEnd = 0;
    appendLittleEndian(out, tailEnd, 4);
    for (const IdxEntry& entry : longest) {
        tailEnd += entry.units - kSortedIndexLongestWord;
        appendLittleEndian(out, tailEnd, 4);
    }
    for (const IdxEntry& entry : longest)
        for (uint32_t i = kSortedIndexLongestWord; i < entry.units; ++i)
            appendLittleEndian(out, pool[entry.start + i], 2);
    return out;
}

std::optional<std::vector<uint8_t>> readWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in)
        return std::nullopt;
    return bytes;
}

bool writeAndRename(const char* destination, std::span<const uint8_t> bytes)
{
    const std::filesystem::path target(destination);
    std::filesystem::path partial = target;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error)
        std::filesystem::remove(partial, error);
    return !error;
}

// --- the mapped index

ByteReader indexReader()
{
    return ocrEngineState().file(EngineDataFile::StarDictIndex).reader();
}

// True when every group end fits the file and none runs backwards.
bool groupEndsFit(ByteReader index)
{
    if (index.u32le(4) != kRecordArea)
        return false;
    uint32_t previous = 0;
    for (size_t length = 1; length <= kSortedIndexLongestWord; ++length) {
        const std::optional<uint32_t> end = index.u32le(4 * (length + 1));
        if (!end || *end < previous || !index.contains(kRecordArea, *end))
            return false;
        previous = *end;
    }
    return true;
}

StarDictIndexRecord recordAt(const WordGroup& group, uint32_t index, size_t length)
{
    const ByteReader bytes = group.word(index);
    StarDictIndexRecord record;
    for (size_t i = 0; i < length; ++i)
        record.word[i] = static_cast<char16_t>(bytes.u16le(2 * i).value_or(0));
    record.definitionOffset = bytes.u32le(2 * length).value_or(0);
    record.definitionSize = bytes.u32le(2 * length + 4).value_or(0);
    record.unitCount = static_cast<uint32_t>(length);
    return record;
}

struct EqualRange {
    std::u16string_view query;
    WordGroup group;
    size_t length = 0; // the group's: the query's, or 40 for a longer query
    uint32_t first = 0;
    uint32_t end = 0;
};

// The units after the first 40 of word `index` of the 40-unit group (none for a word of 40); none
// when the index keeps no such units or they do not fit the file.
std::optional<ByteReader> tailOf(ByteReader index, uint32_t wordIndex)
{
    const std::optional<uint32_t> recordsEnd = index.u32le(4 * (kSortedIndexLongestWord + 1));
    if (!recordsEnd)
        return std::nullopt;
    const uint64_t tails = kRecordArea + uint64_t {*recordsEnd};
    const std::optional<std::span<const uint8_t>> tag = index.bytes(tails, kTailTag.size());
    const std::optional<uint32_t> count = index.u32le(tails + 4);
    if (!tag || !std::equal(tag->begin(), tag->end(), kTailTag.begin()) || !count || wordIndex >= *count)
        return std::nullopt;
    const uint64_t offsets = tails + 8;
    const std::optional<uint32_t> from = index.u32le(offsets + 4 * uint64_t {wordIndex});
    const std::optional<uint32_t> to = index.u32le(offsets + 4 * (uint64_t {wordIndex} + 1));
    if (!from || !to || *to < *from)
        return std::nullopt;
    const uint64_t units = offsets + 4 * (uint64_t {*count} + 1);
    const ByteReader tail = index.sub(units + 2 * uint64_t {*from}, 2 * uint64_t {*to - *from});
    if (tail.empty() && *to != *from)
        return std::nullopt;
    return tail;
}

struct Match {
    bool folded = false; // the word folds like the query
    bool exact = false; // and is written as the query is
};

// Word `index` of the range against the whole query: its stored units, and for a query longer than
// 40 units the rest of the word kept after the records.
Match matchOf(const EqualRange& range, uint32_t index)
{
    const StarDictIndexRecord record = recordAt(range.group, index, range.length);
    Match match {true, std::equal(record.word, record.word + range.length, range.query.begin())};
    if (range.query.size() <= kSortedIndexLongestWord)
        return match;
    const std::u16string_view rest = range.query.substr(kSortedIndexLongestWord);
    const std::optional<ByteReader> tail = tailOf(indexReader(), index);
    if (!tail || tail->size() != 2 * rest.size())
        return {};
    for (size_t k = 0; k < rest.size(); ++k) {
        const uint16_t unit = tail->u16le(2 * k).value_or(0);
        if (FoldSortedIndexCapital(unit) != FoldSortedIndexCapital(rest[k]))
            return {};
        match.exact = match.exact && unit == rest[k];
    }
    return match;
}

// The records whose stored units fold like the query's first (up to 40) units, or the look-up's
// negative answer.
int findEqualRange(const char16_t* word, EqualRange& range)
{
    if (!starDictIndexIsOpen())
        return -2;
    const size_t length = Utf16Length(word);
    if (length == 0)
        return -3;
    const size_t groupLength = std::min(length, kSortedIndexLongestWord);
    const std::optional<WordGroup> group = starDictWordGroup(indexReader(), groupLength);
    if (!group)
        return -4;
    const std::u16string_view prefix(word, groupLength);
    const auto compare = [&](uint32_t i) { return compareWithIndexWord(prefix, group->word(i)); };
    const std::optional<uint32_t> first = findFirstInGroup(group->count, compare);
    if (!first)
        return -1;
    uint32_t end = *first + 1;
    while (end < group->count && compare(end) == 0)
        ++end;
    range = {std::u16string_view(word, length), *group, groupLength, *first, end};
    return 0;
}

} // namespace

std::optional<WordGroup> starDictWordGroup(ByteReader index, size_t length)
{
    const std::optional<uint32_t> start = length == 1 ? std::optional<uint32_t>(0) : index.u32le(4 * length);
    const std::optional<uint32_t> end = index.u32le(4 * (length + 1));
    if (!start || !end || *end <= *start || (*end - *start) % recordBytes(length) != 0)
        return std::nullopt;
    const ByteReader records = index.sub(kRecordArea + uint64_t {*start}, *end - *start);
    if (records.empty())
        return std::nullopt;
    return WordGroup {records, static_cast<uint32_t>(recordBytes(length)),
        static_cast<uint32_t>((*end - *start) / recordBytes(length))};
}

int compareWithIndexWord(std::u16string_view query, ByteReader record)
{
    for (size_t k = 0; k < query.size(); ++k) {
        const uint16_t x = FoldSortedIndexCapital(query[k]);
        const uint16_t y = FoldSortedIndexCapital(record.u16le(2 * k).value_or(0));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

uint16_t FoldSortedIndexCapital(uint16_t unit)
{
    if ((unit >= 'A' && unit <= 'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return static_cast<uint16_t>(unit + 32);
    return unit;
}

int CompareSortedIndexWords(const StarDictIndexRecord& a, const StarDictIndexRecord& b)
{
    if (a.unitCount != b.unitCount)
        return a.unitCount < b.unitCount ? -1 : 1;
    const int folded = compareFolded(a.word, b.word, a.unitCount);
    if (folded != 0)
        return folded;
    return Utf16Compare(a.word, b.word);
}

int ConvertStarDictIndex(const char* sourcePath, const char* destinationPath)
{
    if (sourcePath == nullptr || destinationPath == nullptr)
        return sourcePath == nullptr ? -1 : -2;
    try {
        const std::optional<std::vector<uint8_t>> source = readWholeFile(sourcePath);
        if (!source)
            return -1;
        std::vector<char16_t> pool;
        std::vector<IdxEntry> entries = parseIdx(*source, pool);
        std::stable_sort(entries.begin(), entries.end(),
            [&pool](const IdxEntry& a, const IdxEntry& b) { return sortsBefore(a, b, pool); });
        const std::optional<std::vector<uint8_t>> index = indexFileOf(entries, pool);
        if (!index)
            return -3;
        return writeAndRename(destinationPath, *index) ? 0 : -2;
    } catch (const std::bad_alloc&) {
        return -3;
    }
}

int OpenStarDictMapping(const char* indexPath, const char* dictPath)
{
    CloseStarDictMapping();
    OcrEngineState& state = ocrEngineState();
    if (!state.mapPath(EngineDataFile::StarDictIndex, indexPath))
        return 0;
    const ByteReader index = indexReader();
    const std::optional<std::span<const uint8_t>> tag = index.bytes(0, kTag.size());
    if (!tag || !std::equal(tag->begin(), tag->end(), kTag.begin()) || !groupEndsFit(index)
        || !state.mapPath(EngineDataFile::StarDictDefinitions, dictPath)) {
        CloseStarDictMapping();
        return 0;
    }
    return 1;
}

void CloseStarDictMapping()
{
    ocrEngineState().unmapFile(EngineDataFile::StarDictIndex);
    ocrEngineState().unmapFile(EngineDataFile::StarDictDefinitions);
}

bool starDictIndexIsOpen()
{
    return ocrEngineState().file(EngineDataFile::StarDictIndex).mapped();
}

int LookupStarDictWord(const char16_t* word, StarDictIndexRecord& record)
{
    EqualRange range;
    if (const int answer = findEqualRange(word, range); answer != 0)
        return answer;
    std::optional<uint32_t> found;
    for (uint32_t i = range.first; i < range.end; ++i) {
        const Match match = matchOf(range, i);
        if (match.exact) {
            found = i;
            break;
        }
        if (match.folded && !found)
            found = i;
    }
    if (!found)
        return -1;
    const StarDictIndexRecord chosen = recordAt(range.group, *found, range.length);
    record.definitionOffset = chosen.definitionOffset;
    record.definitionSize = chosen.definitionSize;
    return 0;
}

int LookupStarDictWordAll(const char16_t* word, std::span<StarDictIndexRecord> records)
{
    EqualRange range;
    if (const int answer = findEqualRange(word, range); answer != 0)
        return answer == -1 ? 0 : answer;
    size_t filled = 0;
    // The query's own spelling first, then the rest in index order.
    for (const bool exact : {true, false}) {
        for (uint32_t i = range.first; i < range.end && filled < records.size(); ++i) {
            const Match match = matchOf(range, i);
            if (match.folded && match.exact == exact)
                records[filled++] = recordAt(range.group, i, range.length);
        }
    }
    return static_cast<int>(filled);
}

std::string ReadStarDictDefinition(uint32_t offset, uint32_t size)
{
    const std::optional<std::span<const uint8_t>> bytes
        = ocrEngineState().file(EngineDataFile::StarDictDefinitions).reader().bytes(offset, size);
    if (!bytes)
        return {};
    std::string text(bytes->begin(), bytes->end());
    std::replace(text.begin(), text.end(), '\0', '\n');
    return text;
}

std::string ReplaceAllSubstrings(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t position = 0;
    for (size_t found = text.find(pattern); found != std::string_view::npos; found = text.find(pattern, position)) {
        out.append(text.substr(position, found - position));
        out.append(replacement);
        position = found + pattern.size();
    }
    out.append(text.substr(position));
    return out;
}

void RemoveTabsAndLineFeeds(std::string& text)
{
    std::erase_if(text, [](char c) { return c == '\t' || c == '\n'; });
}

std::string DictionaryMarkupToParagraphs(std::string_view text)
{
    struct Rewrite {
        std::string_view tag;
        std::string_view replacement;
    };
    // In this order: a longer tag goes before the shorter one it begins with.
    static constexpr auto kRewrites = std::to_array<Rewrite>({
        {"<单词解释块>", ""},
        {"</单词解释块>", ""},
        {"<单词项>", ""},
        {"</单词项>", ""},
        {"<基本词义>", ""},
        {"</基本词义>", ""},
        {"<单词音标>", ""},
        {"</单词音标>", ""},
        {"<词典音标>", "<p>"},
        {"</词典音标>", "</p>"},
        {"<单词原型>", "<p>"},
        {"<单词原型", ""},
        {"</单词原型>", "</p>"},
        {"<单词词性>", "<p>"},
        {"</单词词性>", "</p>"},
        {"<解释项>", "<p>"},
        {"<解释项", ""},
        {"</解释项>", "</p>"},
        {"<![CDATA[", ""},
        {"]]>", ""},
        {"<预解释>", ""},
        {"</预解释>", ""},
        {"<例句原型>", "<p>"},
        {"<例句原型", "<p>"},
        {"</例句原型>", "</p>"},
        {"<例句解释>", "<p>"},
        {"</例句解释>", "</p>"},
        {"<例句", ""},
        {"</例句>", ""},
        {"<相关词>", "<p>"},
        {"</相关词>", "</p>"},
        {"<特殊用法>", ""},
        {"</特殊用法>", ""},
        {"<参考词汇>", ""},
        {"</参考词汇>", ""},
        {"<继承用法>", ""},
        {"</继承用法>", ""},
        {"<词性变化>", ""},
        {"</词性变化>", ""},
        {"<习惯用语>", ""},
        {"</习惯用语>", ""},
        {"索引类型='数字'>", ""},
        {"索引类型='圆点'>", ""},
    });
    static_assert(kRewrites.size() == 43);
    std::string out(text);
    for (const Rewrite& rewrite : kRewrites)
        out = ReplaceAllSubstrings(out, rewrite.tag, rewrite.replacement);
    RemoveTabsAndLineFeeds(out);
    return out;
}
