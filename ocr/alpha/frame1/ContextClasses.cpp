/*
 * Gives the character classes of a line their context bits and pairs capitals with their small
 * letters. The constructor sets bits in three steps: the shared lists first, then the module's
 * strings, then separators by symbol kind; bits are only added, so one class may end up in several
 * sets. The case pairs come last and need only the class tables and the module's folding, not the
 * sets.
 */
#include "ocr/alpha/frame1/ContextClasses.h"

#include "ocr/core/CodePages.h"

#include <string_view>

namespace {

struct SharedSet {
    ContextClass set;
    std::u16string_view members;
};

constexpr SharedSet kSharedSets[] = {
    {kPunctuationRule, u"@#&()-_+;:',./"},
    {kLetterDigitLookAlike, u"bhjloBIJOSZ1237|"},
    {kUncertainKind, u"hloIO123`~'|"},
    {kConsonantOrCapital, u"bcdfghjklmnpqrstvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
    {kSizeLookAlike, u"cgoprsuvwxzCGOPSUVWXZ09-_',."},
    {kSameShapeCasePair, u"ckopsvwxzCKOPSVWXZ"},
    {kJoiningSymbol, u"`~!$%^*=[{]};'\",?/\\|"},
};

// Symbols that still tell something of their neighbours' kind.
constexpr std::u16string_view kNonSeparatorSymbols = u"`~'|";

} // namespace

ContextClasses::ContextClasses(const ClassTables& tables, const ModuleConstants& module)
    : sets(static_cast<size_t>(tables.classCount), 0)
    , counterparts(static_cast<size_t>(tables.classCount), kNoClass)
{
    auto mark = [&](std::u16string_view letters, ContextClass set) {
        for (const char16_t c : letters) {
            const uint16_t cls = tables.classOf(c);
            if (cls < sets.size())
                sets[cls] = static_cast<uint16_t>(sets[cls] | set);
        }
    };
    const ContextRules& rules = module.context;
    for (const SharedSet& shared : kSharedSets) {
        // Bits are never taken back, so a module's own list can replace a shared one only if the
        // shared one is not marked at all; an empty list keeps the shared set.
        if ((shared.set == kLetterDigitLookAlike && !rules.letterDigitLookAlikesInPlace.empty())
            || (shared.set == kUncertainKind && !rules.uncertainKindsInPlace.empty()))
            continue;
        mark(shared.members, shared.set);
    }
    mark(rules.letterDigitLookAlikesInPlace, kLetterDigitLookAlike);
    mark(rules.uncertainKindsInPlace, kUncertainKind);
    mark(rules.morePunctuationRules, kPunctuationRule);
    mark(rules.moreLetterDigitLookAlikes, kLetterDigitLookAlike);
    mark(rules.moreUncertainKinds, kUncertainKind);
    mark(rules.moreConsonantsOrCapitals, kConsonantOrCapital);
    mark(rules.sixLookAlikes, kSixLookAlike);
    mark(rules.barsAndRings, kBarOrRing);
    mark(rules.sizeLookAlikes, kSizeLookAlike);
    mark(rules.sameShapeCasePairs, kSameShapeCasePair);
    mark(rules.caseByNeighboursUpper, kCaseByNeighboursUpper);
    mark(rules.caseByNeighboursLower, kCaseByNeighboursLower);
    for (size_t cls = 0; cls < sets.size(); ++cls) {
        if (tables.kinds[cls] == kKindSymbol
            && kNonSeparatorSymbols.find(module.classCharacter(cls)) == std::u16string_view::npos)
            sets[cls] = static_cast<uint16_t>(sets[cls] | kSeparator);
    }
    // A capital and the small letter it folds to are each other's counterparts; a letter that
    // folds to itself (ß) has none.
    for (size_t cls = 0; cls < sets.size(); ++cls) {
        const uint16_t code = tables.classCodes[cls];
        // Without smallLetter the code is cut to one byte for folding, so 0x141 would be folded as
        // 0x41, an unrelated capital; such codes are passed over.
        if (tables.kinds[cls] != kKindUpper || (code > 0xFF && module.smallLetter == nullptr))
            continue;
        const uint16_t small = tables.classOfCode(module.smallLetter != nullptr
                ? module.smallLetter(static_cast<char16_t>(code))
                : CharClassOfCodePageChar(module.languageCode, static_cast<uint8_t>(code)));
        // kNoClass must be ruled out before small is used as an index.
        if (small == kNoClass || small == cls || tables.kinds[small] != kKindLower)
            continue;
        counterparts[cls] = small;
        // Should two capitals fold to one small letter, the later class wins here, while both
        // capitals keep pointing to it.
        counterparts[small] = static_cast<uint16_t>(cls);
    }
}
