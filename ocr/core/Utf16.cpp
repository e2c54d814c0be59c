/*
 * Measures, copies, compares, searches and folds zero-terminated strings, and converts between
 * UTF-16, UTF-8, code points and private-use units. Routines with an output span check the room
 * before they write; most measure the whole result first, while Utf8ToUtf16 checks as it goes and
 * so can leave a terminated part behind. The private-use conversions rest on the lookups of
 * PrivateUseTable.h, the UTF-8 reader on the strict decoder below, and case folding on the ASCII
 * helpers. No state is shared between calls.
 */
#include "ocr/core/Utf16.h"

#include "ocr/core/PrivateUseTable.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// One strictly decoded UTF-8 sequence: its code point and length in bytes, or none.
struct Utf8Sequence {
    char32_t codePoint;
    size_t length;
};

// Takes the payload bits of the lead byte and shifts in six more from each continuation byte. For
// E2 82 AC the value goes from 0x02 to 0x82 to 0x20AC. The first byte is read unconditionally, so
// at least one must be available.
std::optional<Utf8Sequence> decodeUtf8(const uint8_t* bytes, size_t available)
{
    const uint8_t lead = bytes[0];
    if (lead < 0x80)
        return Utf8Sequence {lead, 1};
    size_t length = 0;
    char32_t least = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        value = lead & 0x07u;
    } else {
        return std::nullopt; // a continuation byte, an overlong two-byte lead, or a 5- or 6-byte lead
    }
    // Has to come before the loop, which reads up to the announced length.
    if (length > available)
        return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below the least
    // value 0x800 of three bytes, and F4 90 80 80 to 0x110000, above the maximum.
    if (value < least || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Utf8Sequence {value, length};
}

int compareOrdinal(uint16_t a, uint16_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares unit by unit and passes each pair through fold first. The zero units are tested before
// folding and end the comparison, so nothing behind either terminator is read. With n of 0 nothing
// is read at all and the answer is 0.
template <typename Fold> int compareN(const char16_t* a, const char16_t* b, uint16_t n, Fold fold)
{
    for (uint16_t i = 0; i < n; ++i) {
        if (a[i] == 0 || b[i] == 0)
            return a[i] == 0 ? (b[i] == 0 ? 0 : -1) : 1;
        const auto [x, y] = fold(a[i], b[i]);
        if (x != y)
            return compareOrdinal(x, y);
    }
    return 0;
}

} // namespace

int AsciiToUtf16(std::span<char16_t> output, const char* bytes)
{
    if (bytes == nullptr)
        return -1;
    const size_t length = std::strlen(bytes);
    // An empty output is refused here too, since even an empty string needs one unit for its zero.
    // The second test keeps the answer within an int.
    if (length + 1 > output.size() || length > INT32_MAX)
        return -1;
    for (size_t i = 0; i < length; ++i)
        output[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    output[length] = 0;
    return static_cast<int>(length);
}

size_t Utf16Length(const char16_t* text)
{
    size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0)
            ++length;
    return length;
}

char16_t* Utf16Copy(std::span<char16_t> destination, const char16_t* source)
{
    if (destination.data() == nullptr || source == nullptr)
        return nullptr;
    const size_t length = Utf16Length(source);
    if (length + 1 > destination.size())
        return nullptr;
    std::copy(source, source + length + 1, destination.begin());
    return destination.data();
}

char16_t* Utf16CopyN(std::span<char16_t> destination, const char16_t* source, uint16_t n)
{
    // The room is compared with n and not with the text, so a short source is refused as well when
    // n is too large.
    if (destination.data() == nullptr || source == nullptr || n > destination.size())
        return nullptr;
    for (uint16_t i = 0; i < n; ++i) {
        destination[i] = source[i];
        if (source[i] == 0)
            break;
    }
    return destination.data();
}

char16_t* Utf16Concat(std::span<char16_t> destination, const char16_t* source)
{
    if (destination.data() == nullptr || source == nullptr)
        return nullptr;
    // The search is bounded by the span, so a destination without a terminator is refused instead
    // of being read past its end.
    const auto terminator = std::find(destination.begin(), destination.end(), char16_t {0});
    if (terminator == destination.end())
        return nullptr;
    // The copy starts on the old terminator and overwrites it. With 8 units holding "abc", 5
    // remain, enough for a source of 4 units and its zero. If the copy is refused, the old text
    // stays intact.
    const size_t used = static_cast<size_t>(terminator - destination.begin());
    return Utf16Copy(destination.subspan(used), source) != nullptr ? destination.data() : nullptr;
}

// Compares units, not code points, so a surrogate pair sorts before U+E000. Both pointers must be
// valid, as neither is tested.
int Utf16Compare(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a == 0 ? -1 : (*b == 0 ? 1 : compareOrdinal(*a, *b));
        if (*a == 0)
            return 0;
    }
}

int Utf16CompareNoCase(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        const int x = ToAsciiLower(*a);
        const int y = ToAsciiLower(*b);
        // The terminator takes part as 0, so "ab" against "abc" gives 0 - 99 = -99. Callers may
        // rely on the sign, but not on getting just -1 or 1.
        if (x != y)
            return x - y;
        if (x == 0)
            return 0;
    }
}

int Utf16CompareN(const char16_t* a, const char16_t* b, uint16_t n)
{
    return compareN(a, b, n, [](char16_t x, char16_t y) { return std::pair<uint16_t, uint16_t>(x, y); });
}

int Utf16CompareNoCaseN(const char16_t* a, const char16_t* b, uint16_t n)
{
    // Folding happens only when both units are letters, which makes the order differ from
    // Utf16CompareNoCase: '_' (95) sorts after 'A' (65) here, but before it there, where 'A'
    // becomes 'a' (97).
    return compareN(a, b, n, [](char16_t x, char16_t y) {
        if (IsAsciiLetter(x) && IsAsciiLetter(y))
            return std::pair<uint16_t, uint16_t>(ToAsciiUpper(x), ToAsciiUpper(y));
        return std::pair<uint16_t, uint16_t>(x, y);
    });
}

const char16_t* Utf16FindSubstring(const char16_t* text, const char16_t* pattern)
{
    if (text == nullptr || pattern == nullptr)
        return nullptr;
    const size_t patternLength = Utf16Length(pattern);
    const size_t textLength = Utf16Length(text);
    if (patternLength > textLength)
        return nullptr;
    // The bound keeps the whole pattern inside the text: 5 units and a pattern of 2 give the
    // starts 0 to 3.
    for (size_t start = 0; start + patternLength <= textLength; ++start)
        if (std::equal(pattern, pattern + patternLength, text + start))
            return text + start;
    return nullptr;
}

const char16_t* Utf16FindFirstOf(const char16_t* text, const char16_t* set)
{
    if (text == nullptr || set == nullptr)
        return nullptr;
    const size_t setLength = Utf16Length(set);
    for (; *text != 0; ++text)
        if (std::find(set, set + setLength, *text) != set + setLength)
            return text;
    return nullptr;
}

char16_t* Utf16AsciiToLowerInPlace(char16_t* text)
{
    if (text != nullptr)
        for (char16_t* unit = text; *unit != 0; ++unit)
            *unit = static_cast<char16_t>(ToAsciiLower(*unit));
    return text;
}

int IsAsciiUpper(uint16_t unit)
{
    return unit >= 'A' && unit <= 'Z' ? 1 : 0;
}

int IsAsciiLower(uint16_t unit)
{
    return unit >= 'a' && unit <= 'z' ? 1 : 0;
}

int IsAsciiLetter(uint16_t unit)
{
    return IsAsciiUpper(unit) | IsAsciiLower(unit);
}

bool IsAsciiDigit(uint16_t unit)
{
    return unit >= '0' && unit <= '9';
}

uint16_t ToAsciiUpper(uint16_t unit)
{
    return IsAsciiLower(unit) ? static_cast<uint16_t>(unit - 32) : unit;
}

uint16_t ToAsciiLower(uint16_t unit)
{
    return IsAsciiUpper(unit) ? static_cast<uint16_t>(unit + 32) : unit;
}

// Works one for one and writes no terminator. The table holds units from U+E000 to U+F8FF only, so
// the halves of a surrogate pair are widened separately and not joined.
int PrivateUseToCodePoints(std::span<const char16_t> units, std::span<char32_t> codePoints)
{
    if (codePoints.size() < units.size())
        return -1;
    for (size_t i = 0; i < units.size(); ++i)
        codePoints[i] = codePointOfPrivateUse(units[i]).value_or(units[i]);
    return 0;
}

int CodePointsToPrivateUse(std::span<const char32_t> codePoints, std::span<char16_t> units)
{
    if (units.size() < codePoints.size())
        return -1;
    // The fallback loses the upper bits of a large code point: U+30041, beyond the table's range,
    // becomes 0x0041, and PrivateUseToCodePoints cannot bring it back.
    for (size_t i = 0; i < codePoints.size(); ++i)
        units[i] = privateUseOfCodePoint(codePoints[i]).value_or(static_cast<char16_t>(codePoints[i]));
    return 0;
}

int CodePointsToUtf16(std::span<const char32_t> codePoints, std::span<char16_t> units)
{
    // A first pass checks and measures everything, so that a refusal leaves the output untouched.
    size_t needed = 0;
    for (const char32_t codePoint : codePoints) {
        if (codePoint > kMaxCodePoint)
            return -1;
        needed += codePoint >= 0x10000 ? 2 : 1;
    }
    if (needed + 2 > units.size())
        return -1;
    size_t out = 0;
    for (const char32_t codePoint : codePoints) {
        if (codePoint >= 0x10000) {
            // The 20 bits of the offset are split into halves of ten: U+20000 has offset 0x10000
            // and becomes D840 DC00.
            const char32_t offset = codePoint - 0x10000;
            units[out++] = static_cast<char16_t>(0xD800 + (offset >> 10));
            units[out++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            units[out++] = static_cast<char16_t>(codePoint);
        }
    }
    units[out] = 0;
    units[out + 1] = 0;
    return static_cast<int>(out);
}

int Utf16ToCodePoints(std::span<const char16_t> units, std::span<char32_t> codePoints)
{
    // This pass must recognise pairs by the same test as the writing loop below, or the room check
    // would not match what is written. The span's length alone ends the input; a zero unit is
    // converted like any other.
    size_t count = 0;
    for (size_t i = 0; i < units.size(); ++i, ++count)
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1]))
            ++i;
    if (count + 1 > codePoints.size())
        return -1;
    size_t out = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            codePoints[out++] = 0x10000 + ((static_cast<char32_t>(units[i]) - 0xD800) << 10)
                + (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            ++i;
        } else {
            codePoints[out++] = units[i];
        }
    }
    codePoints[out] = 0;
    return static_cast<int>(out);
}

int Utf8ToUtf16(std::span<char16_t> units, const uint8_t* bytes, size_t length)
{
    if (units.empty())
        return -1;
    size_t out = 0;
    // Each exit after the empty-output check goes through here, and out is captured by reference,
    // so the zero lands behind whatever has been written so far.
    const auto finish = [&](int answer) {
        units[out] = 0;
        return answer;
    };
    if (bytes == nullptr)
        return finish(0);
    size_t in = 0;
    while (in < length && bytes[in] != 0) {
        const std::optional<Utf8Sequence> sequence = decodeUtf8(bytes + in, length - in);
        if (!sequence)
            return finish(-1);
        const size_t needed = sequence->codePoint >= 0x10000 ? 2 : 1;
        // Equality is refused as well, which keeps one unit free for finish. With 4 units and 2
        // used, a single unit still fits but a pair does not.
        if (out + needed >= units.size())
            return finish(-1);
        if (needed == 2) {
            const char32_t offset = sequence->codePoint - 0x10000;
            units[out++] = static_cast<char16_t>(0xD800 + (offset >> 10));
            units[out++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            units[out++] = static_cast<char16_t>(sequence->codePoint);
        }
        in += sequence->length;
    }
    return finish(static_cast<int>(out));
}

int CodePointToUtf8(std::span<uint8_t> bytes, char32_t codePoint)
{
    // Code points from U+10000 also get 3 here, but the next test turns them away before the
    // length is used.
    const size_t length = codePoint < 0x80 ? 1 : (codePoint < 0x800 ? 2 : 3);
    if (codePoint >= 0x10000 || bytes.size() < length)
        return 0;
    if (length == 1) {
        bytes[0] = static_cast<uint8_t>(codePoint);
    } else if (length == 2) {
        bytes[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    } else {
        // U+20AC gives E2 82 AC: its top 4 bits, then 6, then 6.
        bytes[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    }
    return static_cast<int>(length);
}

char* AsciiToLowerInPlace(char* text)
{
    if (text != nullptr)
        for (char* c = text; *c != 0; ++c)
            *c = static_cast<char>(ToAsciiLower(static_cast<unsigned char>(*c)));
    return text;
}

char* AsciiToUpperInPlace(char* text)
{
    if (text != nullptr)
        for (char* c = text; *c != 0; ++c)
            *c = static_cast<char>(ToAsciiUpper(static_cast<unsigned char>(*c)));
    return text;
}

const char* ReverseBytesInPlace(char* text)
{
    if (text == nullptr)
        return "";
    // Single bytes are reversed, not characters, so a character of several bytes comes out with
    // its bytes swapped. The terminator stays in place.
    std::reverse(text, text + std::strlen(text));
    return text;
}
