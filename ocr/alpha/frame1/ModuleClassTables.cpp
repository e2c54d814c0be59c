/*
 * Builds the lookup tables that describe a module's classes, and the masks and selector that
 * decide which of them a line may be read as. The tables are indexed by class: shared characters
 * first, then national letters, then clusters of several units. Codes and kinds are filled first,
 * because marking by letter needs the code tables to find a class and the space kinds read the
 * character kinds. Lists of letters then switch on bits, the shared lists followed by the module's
 * own. The masks and the selector are made per line and must use the same bit for a variant.
 */
#include "ocr/alpha/frame1/ModuleClassTables.h"

namespace {

// Shape bits of the shared classes.
struct SharedShape {
    uint16_t bit;
    std::u16string_view members;
};

// A character may stand in several rows and collects the bit of each: "j" is in the cap-height,
// descending and narrow rows, and "-" in the body-only, small-mark, flat and middle-mark rows.
constexpr SharedShape kSharedShapes[] = {
    {kShapeSameInBothCases, u"copsuvwxzCOPSUVWXZ"},
    {kShapeBodyOnly, u"acemnoprstuvwxz*-=+;:"},
    {kShapeCapHeight, u"bdfhijkltABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%&*()+[{]}<>?/\\|"},
    {kShapeDescending, u"fgjpqyJ@()[]/\\"},
    {kShapeSmallMark, u"`^-'\",."},
    {kShapeFlat, u"~-_,."},
    {kShapeNarrow, u"fijlrtI1`!^()[{]};:,./\\|"},
    {kShapeHighMark, u"`~^'\""},
    {kShapeLowMark, u"_,."},
    {kShapeMiddleMark, u"-"},
};

// Letters whose place on the line tells where the line's levels lie, and the wider set a box falls
// back on; the letters whose small and capital shapes, or whose marks, look alike.
constexpr std::u16string_view kLevelReferences = u"abdeghkmnquyABDEFGHKMNQRTUY2345689ß";
constexpr std::u16string_view kFallbackReferences = u"abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&ß";
constexpr std::u16string_view kShapeAmbiguous = u"cgoprsuvwxzCGOPSUVWXZ09-_',.";

// What the classifier offers a cell that is only a small or a flat mark, in this order (the order
// settles ties between equal distances).
constexpr std::u16string_view kSmallMarks = u"`^*-'\",.";
constexpr std::u16string_view kFlatMarks = u"`^*-'\",_=~";

// The classes the word spaces count as strokes and as round letters or digits (every sign counts
// with the round ones).
constexpr std::u16string_view kSpaceStrokes = u"lI1|";
constexpr std::u16string_view kSpaceRounds = u"oO0123456789";

constexpr std::u16string_view kSharedSlantReferences = u"bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|";

// The look-alike groups of the shared classes, which every module's own groups follow ("-_" names
// hyphen and underscore). A group member the module has no class for is left out.
constexpr std::u16string_view kSharedLookAlikeGroups[]
    = {u"-_", u"cC", u"lI1|", u"oO0", u"pP", u"sS", u"uU", u"vV", u"wW", u"xX", u"zZ", u"kK"};

// Sets the bit in the values of the classes of the letters; letters without class are left out.
template <typename Value>
void markClasses(const ClassTables& tables, std::vector<Value>& values, std::u16string_view letters, Value bit)
{
    // Bits are added and none is cleared, so a letter named twice does no harm and lists can be
    // applied one after another. The test for kNoClass also keeps that value from being used as an
    // index.
    for (const char16_t c : letters) {
        const uint16_t cls = tables.classOf(c);
        if (cls != kNoClass)
            values[cls] = static_cast<Value>(values[cls] | bit);
    }
}

} // namespace

ClassTables BuildClassTables(const ModuleConstants& module)
{
    const auto count = static_cast<size_t>(module.classCount());
    std::vector<uint16_t> codes(count);
    for (size_t cls = 0; cls < count; ++cls)
        codes[cls] = CharacterCode(module.codeForm, module.languageCode, module.classCharacter(cls)).value_or(0);
    ClassTables tables = MakeClassTables(module.codeForm, module.languageCode, std::move(codes));
    // Clusters are the last classes, so this starts behind the shared and national ones and does
    // nothing for a module that has none.
    for (size_t cls = module.sharedClasses.size() + module.nationalClasses.size(); cls < count; ++cls)
        tables.clusterUnits[cls] = module.classText(cls);

    const size_t shared = module.sharedClasses.size();
    for (size_t cls = 0; cls < shared; ++cls)
        tables.kinds[cls] = AsciiClassKind(module.sharedClasses[cls]);
    // National and cluster classes all start as lower case, and the two loops below change the
    // exceptions, so the fill has to come first.
    std::fill(tables.kinds.begin() + static_cast<ptrdiff_t>(shared), tables.kinds.end(), kKindLower);
    // The class is used as an index without a test for kNoClass. This relies on each listed letter
    // being one of the module's classes, which IsWellFormedModule checks, as it does for the signs
    // below.
    for (const char16_t c : module.nationalUpper)
        tables.kinds[tables.classOf(c)] = kKindUpper;
    for (const char16_t c : module.nationalSigns)
        tables.kinds[tables.classOf(c)] = kKindSymbol;

    for (const SharedShape& shape : kSharedShapes)
        markClasses(tables, tables.shapes, shape.members, shape.bit);
    // The shared lists name only ASCII; the national lists add the module's own letters.
    markClasses(tables, tables.shapes, module.nationalSameInBothCases, uint16_t {kShapeSameInBothCases});
    markClasses(tables, tables.shapes, module.nationalBodyOnly, uint16_t {kShapeBodyOnly});
    markClasses(tables, tables.shapes, module.nationalCapHeight, uint16_t {kShapeCapHeight});
    markClasses(tables, tables.shapes, module.nationalDescending, uint16_t {kShapeDescending});
    markClasses(tables, tables.shapes, module.nationalNarrow, uint16_t {kShapeNarrow});
    for (const NationalShapeRow& row : module.nationalShapes)
        markClasses(tables, tables.shapes, row.letters, row.bits);

    // A list given in place drops both the shared and the national slant references; it is not
    // added to them.
    if (module.slantReferencesInPlace.empty()) {
        markClasses(tables, tables.slantReference, kSharedSlantReferences, uint8_t {1});
        markClasses(tables, tables.slantReference, module.nationalSlantReferences, uint8_t {1});
    } else {
        markClasses(tables, tables.slantReference, module.slantReferencesInPlace, uint8_t {1});
    }

    const GeometryLetters& geometry = module.geometryLetters;
    markClasses(tables, tables.levelReference, kLevelReferences, uint8_t {1});
    markClasses(tables, tables.levelReference, geometry.levelReferences, uint8_t {1});
    markClasses(tables, tables.fallbackReference, kFallbackReferences, uint8_t {1});
    markClasses(tables, tables.fallbackReference, geometry.fallbackReferences, uint8_t {1});
    markClasses(tables, tables.shapeAmbiguous, kShapeAmbiguous, uint8_t {1});
    // Without a list of its own, the module's letters that look the same in both cases take this
    // role.
    markClasses(tables, tables.shapeAmbiguous,
        geometry.tolerant.empty() ? module.nationalSameInBothCases : geometry.tolerant, uint8_t {1});
    markClasses(tables, tables.detachedMark, module.nationalDetachedMarks, uint8_t {1});
    tables.spaceKinds.assign(count, 0);
    for (size_t cls = 0; cls < count; ++cls) {
        const char16_t c = module.classCharacter(cls);
        // Strokes are tested before rounds because the two overlap: "1" is in both lists and gets
        // 2, while "0" gets 1. A class in neither group keeps 0. The kinds must be final by now,
        // since a sign counts as round through its kind.
        if (kSpaceStrokes.find(c) != std::u16string_view::npos
            || module.spaceStrokeLetters.find(c) != std::u16string_view::npos)
            tables.spaceKinds[cls] = 2;
        else if (kSpaceRounds.find(c) != std::u16string_view::npos || tables.kinds[cls] == kKindSymbol
            || module.spaceRoundLetters.find(c) != std::u16string_view::npos)
            tables.spaceKinds[cls] = 1;
    }

    NamedClasses& named = tables.named;
    named.capitalJ = tables.classOf(U'J');
    named.one = tables.classOf(U'1');
    named.openParen = tables.classOf(U'(');
    named.closeParen = tables.classOf(U')');
    named.hyphen = tables.classOf(U'-');
    named.comma = tables.classOf(U',');
    named.fullStop = tables.classOf(U'.');
    if (geometry.narrowAccentedCapital != 0)
        named.narrowAccentedCapital = tables.classOf(geometry.narrowAccentedCapital);
    named.smallMarks = ClassesOf(tables, kSmallMarks);
    named.flatMarks = ClassesOf(tables, kFlatMarks);
    // The module's marks go behind the frame's, so the frame's come first where order settles a
    // tie. They are also gathered in marksOnly, which holds just these additions.
    for (const uint16_t cls : ClassesOf(tables, module.moreSmallMarks)) {
        named.smallMarks.push_back(cls);
        named.marksOnly.push_back(cls);
    }
    for (const uint16_t cls : ClassesOf(tables, module.moreFlatMarks)) {
        named.flatMarks.push_back(cls);
        named.marksOnly.push_back(cls);
    }
    // A sign may stand in both lists, and unique drops only neighbouring repeats, so the classes
    // are sorted first.
    std::sort(named.marksOnly.begin(), named.marksOnly.end());
    named.marksOnly.erase(std::unique(named.marksOnly.begin(), named.marksOnly.end()), named.marksOnly.end());
    if (!module.raisedLetters.empty()) {
        named.raisedLetters = ClassesOf(tables, module.raisedLetters);
        // This is the bit SelectorForVariant adds for the same variant, for example 2 << 2 = 8 for
        // variant 2.
        named.raisedLettersSelector = static_cast<uint16_t>(2 << module.raisedLettersVariant);
    }

    AddLookAlikeGroups(tables, kSharedLookAlikeGroups);
    AddLookAlikeGroups(tables, module.lookAlikeGroups);
    return tables;
}

int16_t SelectorForVariant(const ModuleConstants& module, int16_t selector, int16_t variant)
{
    // With letters selected, variant 2 turns selector 0x1 into 0x9 and variant 3 into 0x11, if the
    // module's last selector variant reaches that far. A selector without the letters bit, or a
    // variant outside the range, comes back unchanged.
    if ((selector & kSelectLetters) != 0 && variant >= 2 && variant <= module.lastSelectorVariant)
        return static_cast<int16_t>(selector | (2 << variant));
    return selector;
}

std::vector<uint16_t> BuildGroupMasks(const ModuleConstants& module, const ClassTables& tables, int16_t variant)
{
    // Each class starts with mask 0 and keeps it unless it is shared or named by a row of this
    // variant, so national letters of other variants share no bit with any selector.
    std::vector<uint16_t> masks(static_cast<size_t>(tables.classCount), 0);
    for (size_t cls = 0; cls < module.sharedClasses.size(); ++cls) {
        const ClassKind kind = AsciiClassKind(module.sharedClasses[cls]);
        masks[cls] = kind == kKindDigit ? kSelectDigits : kind == kKindSymbol ? kSelectSymbols : kSelectLetters;
    }
    for (const NationalVariantRow& row : module.variantRows) {
        // A row without a mask of its own gets the variant's bit, 0x10 for variant 3, which
        // matches the bit added to the selector. Several rows of one variant add up, so a letter
        // named in two of them carries both masks.
        if (row.variant == variant)
            markClasses(tables, masks, row.letters, row.mask != 0 ? row.mask : static_cast<uint16_t>(2 << variant));
    }
    return masks;
}
