#pragma once

// The file-level reader of LD2 dictionaries (Qt-free). An LD2 file is converted once into four files
// in the dictionary's folder, which look-ups then map:
//   "dict.inflated"   the dictionary's zlib blocks inflated one after the other: an index of 10-byte
//                     records, the words area (each entry's reference numbers, then its word), the
//                     definitions area
//   "dict.idx"        per entry, sorted (kLingoesEntryOrder): the UTF-8 word, its definition's offset
//                     and length in "dict.inflated", its reference count and the offset of its
//                     reference list in "dict.crossref" (n + 13 bytes for a word of n bytes)
//   "dict.crossref"   the reference lists: per reference the offset and length of the referenced
//                     definition (8 bytes)
//   "dict.idxheader"  the definitions' encoding (1 UTF-8, 2 UTF-16), the number of word-length
//                     groups, then per group its word length and the first and last byte of its
//                     records in "dict.idx"
// All numbers are 32-bit little-endian. Files converted earlier rely on this layout and order.
//
// Every offset read from a file is checked against that file before use: a conversion stops with
// false at a header or block that does not fit, or at any zlib error, and leaves out entries and
// references that point outside the data; a look-up reads nothing outside its mapped files.
// Inflated data is capped (kMaxInflatedSize). Reentrant: no state outside the objects.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum LingoesEncoding : int32_t {
    LingoesEncodingUndecided = 0,
    LingoesEncodingUtf8 = 1,
    LingoesEncodingUtf16 = 2, // 3 is read as UTF-16 too
};

namespace LingoesFile {

inline constexpr int64_t kMaxInflatedSize = int64_t(1) << 30;
// A definition this long or longer is not shown.
inline constexpr size_t kLongestDefinition = 65534;

// The order of "dict.idx": shorter words first, then byte by byte, each byte a signed 8-bit number
// with the ASCII capitals folded to small letters. Below 0, 0 or above 0.
int compareWords(std::string_view a, std::string_view b);

// What a byte sequence looks like: undecided (no bytes, or ASCII only), UTF-8, or UTF-16.
LingoesEncoding classifyBytes(std::span<const uint8_t> bytes);
// The bytes as UTF-8 (UTF-16 little-endian converted, unpaired surrogates as U+FFFD); empty for an
// undecided encoding.
std::string toUtf8(std::span<const uint8_t> bytes, int32_t encoding);

// The name of an encoding code: "UTF_8" for 1, "UTF_16" for 2 and 3, "UNKNOWN" for any other.
const char* encodingName(int32_t encoding);
// The text without anything from a "<" to the next ">" on the same line with at least one character
// between them.
std::string removeMarkup(std::string_view text);
// Latin-1 lower case of one UTF-16 unit: A-Z and U+00C0-U+00DE raised by 32, U+00B5 (micro) to
// U+03BC (mu), every other unit as it is.
char16_t latin1Lower(char16_t unit);

// Converts the LD2 file into the four files in the folder, which must exist.
bool convert(const std::string& ld2Path, const std::string& folder);

// A converted dictionary mapped for look-ups; movable, closed when destroyed.
class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary();
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Maps the four files; false (nothing left open) when one cannot be mapped.
    bool open(const std::string& idxHeaderPath, const std::string& idxPath, const std::string& crossRefPath,
        const std::string& inflatedPath);
    void close();
    bool isOpen() const { return m_inflated.data != nullptr; }

    // The UTF-8 definition of the word: its own, followed by those of its references; none when the
    // word has no entry or the definition is kLongestDefinition bytes or longer.
    std::optional<std::string> definition(std::string_view word) const;

private:
    struct Mapping {
        const uint8_t* data = nullptr;
        void* handle = nullptr;
        int32_t size = 0;
        std::span<const uint8_t> bytes() const { return {data, static_cast<size_t>(size)}; }
    };
    static bool map(const std::string& path, Mapping& mapping);
    static void unmap(Mapping& mapping);

    Mapping m_idxHeader;
    Mapping m_idx;
    Mapping m_crossRef;
    Mapping m_inflated;
};

} // namespace LingoesFile
