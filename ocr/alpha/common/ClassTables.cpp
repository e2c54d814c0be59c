/*
 * Turns characters into codes and codes into class indices for one recogniser module, and fills
 * its per-class tables. MakeClassTables has to come first: it builds the sorted index that
 * classOfCode searches and sizes the partner arrays that AddLookAlikeGroups writes into. A
 * character passes through CharacterCode to a code and then through classOfCode to a class, and a
 * miss at either step ends in kNoClass.
 */
#include "ocr/alpha/common/ClassTables.h"

#include "ocr/core/CodePages.h"

#include <algorithm>

std::optional<uint16_t> CharacterCode(CodeForm form, uint16_t languageCode, char32_t character)
{
    // Tested before the narrowing, which would otherwise turn U+10041 into the letter at U+0041.
    if (character > 0xFFFF)
        return std::nullopt;
    const auto unit = static_cast<uint16_t>(character);
    if (form == CodeForm::Utf16)
        return unit;
    const std::optional<uint8_t> code = UnicodeToCodePage(unit, languageCode);
    return code ? std::optional<uint16_t>(*code) : std::nullopt;
}

uint16_t ClassTables::classOfCode(uint16_t code) const
{
    const auto at = std::lower_bound(codeClasses.begin(), codeClasses.end(), code,
        [](const ClassCode& entry, uint16_t value) { return entry.code < value; });
    return at != codeClasses.end() && at->code == code ? at->cls : kNoClass;
}

uint16_t ClassTables::classOf(char32_t character) const
{
    const std::optional<uint16_t> code = codeOf(character);
    return code ? classOfCode(*code) : kNoClass;
}

ClassTables MakeClassTables(CodeForm form, uint16_t languageCode, std::vector<uint16_t> classCodes)
{
    ClassTables tables;
    tables.classCount = static_cast<int32_t>(classCodes.size());
    tables.codeForm = form;
    tables.languageCode = languageCode;
    tables.classCodes = std::move(classCodes);
    const size_t count = tables.classCodes.size();
    for (size_t cls = 0; cls < count; ++cls)
        tables.codeClasses.push_back({tables.classCodes[cls], static_cast<uint16_t>(cls)});
    // Stable, so when two classes share a code the lower class index stays first, and that is the
    // one lower_bound finds.
    std::stable_sort(tables.codeClasses.begin(), tables.codeClasses.end(),
        [](const ClassCode& a, const ClassCode& b) { return a.code < b.code; });
    tables.shapes.assign(count, 0);
    tables.kinds.assign(count, 0);
    tables.slantReference.assign(count, 0);
    tables.levelReference.assign(count, 0);
    tables.fallbackReference.assign(count, 0);
    tables.shapeAmbiguous.assign(count, 0);
    tables.detachedMark.assign(count, 0);
    tables.partnerCounts.assign(count, 0);
    tables.partners.assign(count, {});
    tables.clusterUnits.assign(count, {});
    return tables;
}

std::u16string_view ClassTables::clusterOfCode(uint16_t code) const
{
    // kNoClass is 65535, so the size test below turns it into an empty view.
    const uint16_t cls = codeForm == CodeForm::Utf16 && code >= kFirstClusterUnit ? classOfCode(code) : kNoClass;
    return cls < clusterUnits.size() ? std::u16string_view(clusterUnits[cls]) : std::u16string_view();
}

std::vector<uint16_t> ClassesOf(const ClassTables& tables, std::u16string_view characters)
{
    std::vector<uint16_t> classes;
    for (const char16_t c : characters) {
        const uint16_t cls = tables.classOf(c);
        if (cls != kNoClass)
            classes.push_back(cls);
    }
    return classes;
}

void AddLookAlikeGroups(ClassTables& tables, std::span<const std::u16string_view> groups)
{
    for (const std::u16string_view group : groups) {
        const std::vector<uint16_t> members = ClassesOf(tables, group);
        for (const uint16_t m : members) {
            uint8_t n = 0;
            for (const uint16_t other : members) {
                // Stops at ten partners: in a group of twelve, the first member does not get the
                // last one.
                if (other != m && n < kMaxLookAlikePartners)
                    tables.partners[m][n++] = other;
            }
            // Counting restarted at 0, so a later group replaces the partners of an earlier one.
            tables.partnerCounts[m] = n;
        }
    }
}

bool IsLookAlikePair(const ClassTables& tables, uint16_t a, uint16_t b)
{
    // Catches kNoClass. Only a's own list is searched, so swapping the arguments can change the
    // answer.
    if (a >= tables.partnerCounts.size())
        return false;
    for (uint8_t i = 0; i < tables.partnerCounts[a]; ++i) {
        if (tables.partners[a][i] == b)
            return true;
    }
    return false;
}
