#include "ocr/alpha/common/ClassTables.h"

#include "ocr/core/CodePages.h"

std::u32string decodeUtf8(const char* text)
{
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0)
            c &= 0x3Fu >> extra;
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            c = (c << 6) | (*p & 0x3Fu);
        out.push_back(c);
    }
    return out;
}

uint16_t ClassTables::classOf(char32_t character) const
{
    if (character > 0xFFFF)
        return kNoClass;
    const std::optional<uint8_t> code = UnicodeToCodePage(static_cast<uint16_t>(character), languageCode);
    return code ? codeClasses[*code] : kNoClass;
}

void BuildLookAlikeGroups(ClassTables& tables, std::span<const char* const> groups)
{
    const auto count = static_cast<size_t>(tables.classCount);
    tables.partnerCounts.assign(count, 0);
    tables.partners.assign(count, {});
    for (const char* group : groups) {
        std::vector<uint16_t> members;
        for (char32_t c : decodeUtf8(group)) {
            const uint16_t cls = tables.classOf(c);
            if (cls != kNoClass)
                members.push_back(cls);
        }
        for (uint16_t m : members) {
            uint8_t n = 0;
            for (uint16_t other : members) {
                if (other != m)
                    tables.partners[m][n++] = other;
            }
            tables.partnerCounts[m] = n;
        }
    }
}

bool IsLookAlikePair(const ClassTables& tables, uint16_t a, uint16_t b)
{
    if (a >= tables.partnerCounts.size())
        return false;
    for (uint8_t i = 0; i < tables.partnerCounts[a]; ++i) {
        if (tables.partners[a][i] == b)
            return true;
    }
    return false;
}
