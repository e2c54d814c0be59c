#include "ocr/alpha/frame1/ModuleClassTables.h"

namespace {

// The shared symbols, classes 62-93, by their ASCII codes.
constexpr char kSharedSymbols[] = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";
static_assert(sizeof kSharedSymbols - 1 == 32);

constexpr uint16_t sharedCode(int cls)
{
    if (cls < 26)
        return static_cast<uint16_t>('a' + cls);
    if (cls < 52)
        return static_cast<uint16_t>('A' + cls - 26);
    if (cls < 62)
        return static_cast<uint16_t>('0' + cls - 52);
    return static_cast<uint16_t>(static_cast<unsigned char>(kSharedSymbols[cls - 62]));
}

// Shape bits of the shared classes.
struct SharedShape {
    uint16_t bit;
    const char* members;
};

constexpr SharedShape kSharedShapes[] = {
    {kShapeSameInBothCases, "copsuvwxzCOPSUVWXZ"},
    {kShapeBodyOnly, "acemnoprstuvwxz*-=+;:"},
    {kShapeCapHeight, "bdfhijkltABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%&*()+[{]}<>?/\\|"},
    {kShapeDescending, "fgjpqyJ@()[]/\\"},
    {kShapeSmallMark, "`^-'\",."},
    {kShapeFlat, "~-_,."},
    {kShapeNarrow, "fijlrtI1`!^()[{]};:,./\\|"},
    {kShapeHighMark, "`~^'\""},
    {kShapeLowMark, "_,."},
    {kShapeMiddleMark, "-"},
};

constexpr char kSharedSlantReferences[] = "bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|";

void markClasses(const ClassTables& tables, std::vector<uint16_t>& values, const char* text, uint16_t bit)
{
    if (text == nullptr)
        return;
    for (char32_t c : decodeUtf8(text)) {
        const uint16_t cls = tables.classOf(c);
        if (cls != kNoClass)
            values[cls] = static_cast<uint16_t>(values[cls] | bit);
    }
}

} // namespace

ClassTables BuildClassTables(const ModuleConstants& module)
{
    ClassTables tables;
    tables.classCount = module.classCount;
    tables.languageCode = module.languageCode;
    const auto count = static_cast<size_t>(module.classCount);
    tables.classCodes.resize(count);
    tables.shapes.assign(count, 0);
    tables.kinds.assign(count, 0);
    tables.slantReference.assign(count, 0);
    tables.codeClasses.fill(kNoClass);
    for (size_t cls = 0; cls < count; ++cls) {
        const uint16_t code = cls < kSharedClassCount ? sharedCode(static_cast<int>(cls))
                                                      : module.nationalCodes[cls - kSharedClassCount];
        tables.classCodes[cls] = code;
        tables.codeClasses[code & 0xFF] = static_cast<uint16_t>(cls);
        tables.kinds[cls] = cls < 26  ? kKindLower
            : cls < 52                ? kKindUpper
            : cls < 62                ? kKindDigit
            : cls < kSharedClassCount ? kKindSymbol
                                      : kKindLower;
    }
    std::vector<uint16_t> upper(count, 0);
    markClasses(tables, upper, module.nationalUpper, 1);
    for (size_t cls = kSharedClassCount; cls < count; ++cls)
        tables.kinds[cls] = upper[cls] != 0 ? kKindUpper : kKindLower;

    for (const SharedShape& shape : kSharedShapes)
        markClasses(tables, tables.shapes, shape.members, shape.bit);
    // The shared lists name only ASCII; the national lists add the module's own letters.
    markClasses(tables, tables.shapes, module.nationalSameInBothCases, kShapeSameInBothCases);
    markClasses(tables, tables.shapes, module.nationalBodyOnly, kShapeBodyOnly);
    markClasses(tables, tables.shapes, module.nationalCapHeight, kShapeCapHeight);
    markClasses(tables, tables.shapes, module.nationalDescending, kShapeDescending);
    markClasses(tables, tables.shapes, module.nationalNarrow, kShapeNarrow);

    std::vector<uint16_t> slant(count, 0);
    markClasses(tables, slant, kSharedSlantReferences, 1);
    markClasses(tables, slant, module.nationalSlantReferences, 1);
    for (size_t cls = 0; cls < count; ++cls)
        tables.slantReference[cls] = slant[cls] != 0 ? 1 : 0;

    BuildLookAlikeGroups(tables, module.lookAlikeGroups);
    return tables;
}

int16_t SelectorForVariant(const ModuleConstants& module, int16_t selector, int16_t variant)
{
    if ((selector & kSelectLetters) != 0 && variant >= 2 && variant <= module.lastSelectorVariant)
        return static_cast<int16_t>(selector | (2 << variant));
    return selector;
}

std::vector<uint16_t> BuildGroupMasks(const ModuleConstants& module, const ClassTables& tables, int16_t variant)
{
    std::vector<uint16_t> masks(static_cast<size_t>(tables.classCount), 0);
    for (size_t cls = 0; cls < kSharedClassCount; ++cls)
        masks[cls] = cls < 52 ? kSelectLetters : cls < 62 ? kSelectDigits : kSelectSymbols;
    for (const NationalVariantRow& row : module.variantRows) {
        if (row.variant == variant)
            markClasses(tables, masks, row.letters, static_cast<uint16_t>(2 << variant));
    }
    return masks;
}
