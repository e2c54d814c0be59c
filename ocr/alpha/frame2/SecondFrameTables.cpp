/*
 * Turns a module's constant record into per-class arrays, and those into group masks. A
 * character's position in module.classes is its class number, and the arrays are indexed by it.
 * The codes come first because the later steps need the class count and character lookups of the
 * tables made from them; the masks in turn read the finished kinds.
 */
#include "ocr/alpha/frame2/SecondFrameTables.h"

#include <cstddef>

namespace {

std::vector<uint8_t> setOf(const ClassTables& tables, std::u16string_view characters)
{
    std::vector<uint8_t> set(static_cast<size_t>(tables.classCount), 0);
    for (const uint16_t cls : ClassesOf(tables, characters))
        set[cls] = 1;
    return set;
}

} // namespace

ClassTables BuildSecondFrameTables(const SecondFrameConstants& module)
{
    std::vector<uint16_t> codes;
    // A character without a code still takes a slot, with code 0, so later class numbers do not
    // shift.
    for (const char16_t c : module.classes)
        codes.push_back(CharacterCode(CodeForm::CodePage, module.languageCode, c).value_or(0));
    ClassTables tables = MakeClassTables(CodeForm::CodePage, module.languageCode, std::move(codes));
    const auto count = static_cast<size_t>(tables.classCount);
    tables.shapes.assign(count, 0);
    for (const PositionFlagsRow& row : module.positionFlags) {
        // Flags are assigned, not combined: a class named in two rows keeps those of the later
        // row.
        for (const uint16_t cls : ClassesOf(tables, row.classes))
            tables.shapes[cls] = row.flags;
    }
    tables.kinds.resize(count);
    for (size_t cls = 0; cls < count; ++cls)
        tables.kinds[cls] = AsciiClassKind(module.classes[cls]);
    tables.slantReference = setOf(tables, module.strokeClasses);
    tables.levelReference = setOf(tables, module.referenceClasses);
    tables.fallbackReference = setOf(tables, module.secondaryReferenceClasses);
    tables.shapeAmbiguous = setOf(tables, module.geometryTolerantClasses);
    tables.detachedMark.assign(count, 0);
    tables.partnerCounts.assign(count, 0);
    tables.partners.assign(count, {});
    tables.clusterUnits.assign(count, {});
    AddLookAlikeGroups(tables, module.confusableGroups);
    NamedClasses& named = tables.named;
    named.capitalJ = tables.classOf(U'J');
    named.one = tables.classOf(U'1');
    named.openParen = tables.classOf(U'(');
    named.closeParen = tables.classOf(U')');
    named.hyphen = tables.classOf(U'-');
    named.comma = tables.classOf(U',');
    named.fullStop = tables.classOf(U'.');
    named.smallMarks = ClassesOf(tables, module.smallMarks);
    named.flatMarks = ClassesOf(tables, module.flatMarks);
    return tables;
}

std::vector<uint16_t> SecondFrameGroupMasks(const ClassTables& tables)
{
    std::vector<uint16_t> masks(static_cast<size_t>(tables.classCount));
    for (size_t cls = 0; cls < masks.size(); ++cls) {
        const uint8_t kind = tables.kinds[cls];
        // The letter kinds 3 and 5 are odd while 8 and 16 are even, so bit 0 picks out letters;
        // whatever is neither letter nor digit falls to the signs.
        masks[cls] = (kind & 1) != 0 ? kGroupLetters : kind == kKindDigit ? kGroupDigits : kGroupSigns;
    }
    return masks;
}
