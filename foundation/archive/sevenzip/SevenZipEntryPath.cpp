/*
 * Turns the UTF-16 names stored in an archive into UTF-8 and into relative paths. The path check
 * splits the name at each slash while it is still UTF-16, judges every part, and converts the
 * accepted ones one at a time.
 */
#include "foundation/archive/sevenzip/SevenZipEntryPath.h"

#include <cstdint>

namespace {

// The lead byte carries the top bits and each further byte six more: U+00E9 becomes C3 A9.
void appendUtf8(std::string& text, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string sevenZipUtf8(const std::u16string& text)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            appendUtf8(result, 0x10000 + ((uint32_t {unit} - 0xD800) << 10) + (uint32_t {text[i + 1]} - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(result, kReplacement);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

std::optional<std::filesystem::path> sevenZipSafeRelativePath(const std::u16string& name)
{
    // A leading slash must be refused here, since the loop would drop the empty part before it and
    // make the name relative.
    if (name.empty() || name.front() == u'/')
        return std::nullopt;
    std::filesystem::path path;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find(u'/', start);
        if (end == std::u16string::npos)
            end = name.size();
        const std::u16string part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside.
        if (part == u"..")
            return std::nullopt;
        if (!part.empty() && part != u".")
            path /= sevenZipUtf8(part);
        start = end + 1;
    }
    // Names such as "." or "./" leave no part at all.
    if (path.empty())
        return std::nullopt;
    return path;
}
