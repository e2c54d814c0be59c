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

// One ".idx" entry made into a record; none when its word is empty or not UTF-8.
std::optional<StarDictIndexRecord> recordOf(std::span<const uint8_t> word, uint32_t offset, uint32_t size)
{
    std::vector<char16_t> units(word.size() + 1);
    const int count = Utf8ToUtf16(units, word.data(), word.size());
    if (count <= 0)
        return std::nullopt;
    StarDictIndexRecord record;
    record.unitCount = static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(count), kSortedIndexLongestWord));
    std::copy_n(units.begin(), record.unitCount, record.word);
    record.definitionOffset = offset;
    record.definitionSize = size;
    return record;
}

// Every entry of the ".idx" bytes: a UTF-8 word ended by a zero byte, then the definition's offset
// and size, big-endian. A zero byte with no word before it is passed over.
std::vector<StarDictIndexRecord> parseIdx(std::span<const uint8_t> bytes)
{
    std::vector<StarDictIndexRecord> records;
    records.reserve(bytes.size() / 10); // an entry takes at least 10 bytes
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
        if (auto record
            = recordOf(bytes.subspan(position, zero - position), bigEndian32(numbers), bigEndian32(numbers + 4)))
            records.push_back(*record);
        position = zero + 9;
    }
    return records;
}

LengthCounts countRecordsByLength(std::span<const StarDictIndexRecord> records)
{
    LengthCounts counts {};
    for (const StarDictIndexRecord& record : records)
        ++counts[record.unitCount];
    return counts;
}

void appendLittleEndian(std::vector<uint8_t>& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The whole index file; none when its offsets would not fit the format's 32-bit integers.
std::optional<std::vector<uint8_t>> indexFileOf(std::span<const StarDictIndexRecord> records)
{
    const LengthCounts counts = countRecordsByLength(records);
    std::vector<uint8_t> out(kTag.begin(), kTag.end());
    appendLittleEndian(out, kRecordArea, 4);
    uint64_t end = 0;
    for (size_t length = 1; length <= kSortedIndexLongestWord; ++length) {
        end += counts[length] * recordBytes(length);
        if (end + kRecordArea > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        appendLittleEndian(out, end, 4);
    }
    out.reserve(kRecordArea + end);
    for (const StarDictIndexRecord& record : records) {
        for (uint32_t i = 0; i < record.unitCount; ++i)
            appendLittleEndian(out, record.word[i], 2);
        appendLittleEndian(out, record.definitionOffset, 4);
        appendLittleEndian(out, record.definitionSize, 4);
    }
    return out;
}

std::optional<std::vector<uint8_t>> readWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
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
    WordGroup group;
    size_t length = 0;
    uint32_t first = 0;
    uint32_t end = 0;
};

// The records that fold like the query, or the look-up's negative answer.
int findEqualRange(const char16_t* word, EqualRange& range)
{
    if (!starDictIndexIsOpen())
        return -2;
    const size_t length = Utf16Length(word);
    if (length == 0 || length > kSortedIndexLongestWord)
        return -3;
    const std::optional<WordGroup> group = starDictWordGroup(indexReader(), length);
    if (!group)
        return -4;
    const std::u16string_view query(word, length);
    const auto compare = [&](uint32_t i) { return compareWithIndexWord(query, group->word(i)); };
    const std::optional<uint32_t> first = findFirstInGroup(group->count, compare);
    if (!first)
        return -1;
    uint32_t end = *first + 1;
    while (end < group->count && compare(end) == 0)
        ++end;
    range = {*group, length, *first, end};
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
        std::vector<StarDictIndexRecord> records = parseIdx(*source);
        std::stable_sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return CompareSortedIndexWords(a, b) < 0; });
        const std::optional<std::vector<uint8_t>> index = indexFileOf(records);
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
    StarDictIndexRecord found = recordAt(range.group, range.first, range.length);
    for (uint32_t i = range.first; i < range.end; ++i) {
        const StarDictIndexRecord candidate = recordAt(range.group, i, range.length);
        if (std::equal(word, word + range.length, candidate.word)) {
            found = candidate;
            break;
        }
    }
    record.definitionOffset = found.definitionOffset;
    record.definitionSize = found.definitionSize;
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
            const StarDictIndexRecord candidate = recordAt(range.group, i, range.length);
            if (std::equal(word, word + range.length, candidate.word) == exact)
                records[filled++] = candidate;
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
