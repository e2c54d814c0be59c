#include "ocr/alpha/common/WordDictionary.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/CodePages.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/WordGroups.h"

#include <algorithm>
#include <climits>
#include <string>

bool IsValidWordDictionary(const uint8_t* base, int32_t size, int32_t longestWord)
{
    if (base == nullptr || size < 0 || longestWord < 2)
        return false;
    const ByteReader file(base, static_cast<size_t>(size));
    const uint64_t headerSize = 4 * (uint64_t {static_cast<uint32_t>(longestWord)} + 2);
    const std::optional<uint32_t> area = file.u32le(4);
    if (!file.contains(0, headerSize) || !area || *area < headerSize || *area > file.size())
        return false;
    uint32_t previous = 0;
    for (uint64_t n = 2; n <= static_cast<uint64_t>(longestWord) + 1; ++n) {
        const uint32_t start = file.u32le(4 * n).value_or(0);
        if (start < previous || start > file.size() - *area)
            return false;
        previous = start;
    }
    return true;
}

// A mapped word file of the data folder: none when the path does not fit, the file cannot be mapped
// or its header points outside it.
MappedDataFile MapWordFile(const char* file, const char* mappingName, int16_t longestWord)
{
    const std::string path = std::string(ocrEngineState().values.dataFolder) + file;
    if (path.size() >= PATH_MAX)
        return {};
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), mappingName, nullptr, &size);
    if (base == nullptr)
        return {};
    // A header whose entries leave the file would send every look-up outside it.
    if (!IsValidWordDictionary(static_cast<const uint8_t*>(base), size, longestWord)) {
        unmapDataFile(base, nullptr, size);
        return {};
    }
    return {static_cast<const uint8_t*>(base), size};
}

// The state's mapping of the file while it holds it and its header fits the module's longest word
// (the state checks less of it); none otherwise, so that a language loaded since leaves no stale
// words behind.
MappedDataFile StateWordFile(EngineDataFile slot, const char* file, int16_t longestWord)
{
    const OcrEngineState& state = ocrEngineState();
    if (file == nullptr || !state.holds(slot, file))
        return {};
    const MappedDataFile& mapped = state.file(slot);
    return IsValidWordDictionary(mapped.base, mapped.size, longestWord) ? mapped : MappedDataFile {};
}

namespace {

// The 8-bit file's words of the length; none for a UTF-16 file.
std::optional<WordGroup> eightBitGroup(const WordDictionary& dictionary, size_t length)
{
    if (!dictionary.available() || dictionary.utf16)
        return std::nullopt;
    const auto longest = static_cast<size_t>(dictionary.rules->longestWord);
    return eightBitWordGroup(dictionary.reader(), length, false, longest);
}

} // namespace

int LookupCodePageWord(const WordDictionary& dictionary, std::string_view bytes)
{
    const std::optional<WordGroup> group = eightBitGroup(dictionary, bytes.size());
    if (!group)
        return kWordNoAnswer;
    return findEightBitWord(*group, SmallLetterWord(dictionary.languageCode, bytes)) ? kWordFound : kWordNotFound;
}

int LookupWord(const WordDictionary& dictionary, std::u16string_view text)
{
    if (!dictionary.available())
        return kWordNoAnswer;
    if (dictionary.utf16) {
        const std::optional<uint32_t> longest = longestUtf16WordLength(dictionary.reader());
        if (!longest || text.size() > std::min<size_t>(*longest, static_cast<size_t>(dictionary.rules->longestWord)))
            return kWordNoAnswer;
        const int found = lookUpUtf16WordList(dictionary.reader(), text);
        return found == 0 ? kWordFound : found == -1 ? kWordNotFound : kWordNoAnswer;
    }
    const std::optional<std::string> bytes = CodePageText(text, dictionary.languageCode);
    if (bytes)
        return LookupCodePageWord(dictionary, *bytes);
    // A letter the code page cannot write is in none of its words.
    return eightBitGroup(dictionary, text.size()) ? kWordNotFound : kWordNoAnswer;
}

int MatchSuffixes(const WordDictionary& dictionary, std::u16string_view text)
{
    // The longest word the suffix rules are asked about.
    constexpr size_t kLongestSuffixedWord = 36;
    if (!dictionary.available() || dictionary.utf16)
        return kWordNotFound;
    const std::span<const SuffixRules> rules = dictionary.rules->suffixRules;
    const auto own = std::find_if(
        rules.begin(), rules.end(), [&](const SuffixRules& r) { return r.variant == dictionary.variant; });
    const std::optional<std::string> bytes = CodePageText(text, dictionary.languageCode);
    if (own == rules.end() || !bytes)
        return kWordNotFound;
    const WordLists lists {
        .word = [&](uint16_t, std::string_view word,
                    uint16_t) { return LookupCodePageWord(dictionary, word) == kWordFound ? 0 : -1; },
        .rootWord = [](uint16_t, std::string_view, uint16_t) { return -2; },
        .longestWord = kLongestSuffixedWord};
    std::string base;
    return ApplySuffixRules(own->language, *bytes, base, lists) == 0 ? kWordFound : kWordNotFound;
}

int CheckWord(const WordDictionary& dictionary, std::u16string_view text)
{
    if (dictionary.rules != nullptr && dictionary.rules->checkWord != nullptr)
        return dictionary.rules->checkWord(dictionary, text);
    const int found = LookupWord(dictionary, text);
    if (found != kWordFound && MatchSuffixes(dictionary, text) == kWordFound)
        return kWordFound;
    return found;
}

int CountWordDigits(std::u16string_view text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
}

int CountWordDigitsOutsideSpan(std::u16string_view text, size_t start, size_t length)
{
    start = std::min(start, text.size());
    return CountWordDigits(text.substr(0, start)) + CountWordDigits(text.substr(std::min(start + length, text.size())));
}
