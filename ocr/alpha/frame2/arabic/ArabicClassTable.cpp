/*
 * Builds the class table at compile time and answers questions about classes, codes and joining
 * forms from it. A class is its position in the table, so the order in which the groups are
 * appended fixes the class numbers used elsewhere. The form functions rest on a second table,
 * which says how many consecutive presentation codes each base letter owns; adding up those counts
 * gives a letter's first code, and the offset from it gives the form. Everything here is constant,
 * so no call depends on an earlier one.
 */
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"

#include <algorithm>
#include <string_view>

namespace {

// The letters of Presentation Forms-B in their order from U+FE80: each base letter's first form
// and how many forms it has (1 hamza alone, 2 isolated and final, 4 all).
struct LetterForms {
    char16_t base;
    uint8_t forms;
};

// Position matters as much as content, since each letter's codes start where those of the letter
// before it end. The counts before beh (0x0628) add up to 15, so its forms start at U+FE8F; a
// wrong count would shift every later letter.
constexpr std::array<LetterForms, 36> kLetterForms = {{
    {0x0621, 1},
    {0x0622, 2},
    {0x0623, 2},
    {0x0624, 2},
    {0x0625, 2},
    {0x0626, 4},
    {0x0627, 2},
    {0x0628, 4}, //
    {0x0629, 2},
    {0x062A, 4},
    {0x062B, 4},
    {0x062C, 4},
    {0x062D, 4},
    {0x062E, 4},
    {0x062F, 2},
    {0x0630, 2}, //
    {0x0631, 2},
    {0x0632, 2},
    {0x0633, 4},
    {0x0634, 4},
    {0x0635, 4},
    {0x0636, 4},
    {0x0637, 4},
    {0x0638, 4}, //
    {0x0639, 4},
    {0x063A, 4},
    {0x0641, 4},
    {0x0642, 4},
    {0x0643, 4},
    {0x0644, 4},
    {0x0645, 4},
    {0x0646, 4}, //
    {0x0647, 4},
    {0x0648, 2},
    {0x0649, 2},
    {0x064A, 4},
}};

constexpr int kLetterFormCount = [] {
    int n = 0;
    for (const LetterForms& letter : kLetterForms)
        n += letter.forms;
    return n;
}();
// Together these two checks tie the form counts to the class numbers and to the codes: 117 forms
// fill classes 96-212 and end just before U+FEF5.
static_assert(kLetterFormCount == kArabicFirstLamAlefClass - kArabicFirstLetterClass);
static_assert(kFirstPresentationForm + kLetterFormCount == 0xFEF5);

constexpr char16_t kSigns[34]
    = {0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x2D, 0x5F, 0x3D, 0x2B, 0x5B, 0x7B, 0x5D,
        0x7D, 0x3B, 0x3A, 0x27, 0x22, 0x3C, 0x2C, 0x3E, 0x2E, 0x3F, 0x2F, 0x5C, 0x7C, 0xAB, 0xBB};
// Kasratan (0x064D) and kasra (0x0650) have no class of their own; ArabicRecordCode derives them
// from fathatan and fatha by the mark's place.
constexpr ArabicClassCodes kHarakat[6]
    = {{0xFE70, 0x064B}, {0xFE72, 0x064C}, {0xFE76, 0x064E}, {0xFE78, 0x064F}, {0xFE7C, 0x0651}, {0xFE7E, 0x0652}};
constexpr char16_t kArabicSigns[4] = {0x060C, 0x061B, 0x061F, 0x066A};

// Appends the groups in class order: a-z from 0, A-Z from 26, 0-9 from 52, signs from 62, letters
// from 96, lam-alefs from 213, Arabic-Indic digits from 221, harakat from 231 and Arabic signs
// from 237. A group that grows or shrinks moves all those after it.
constexpr std::array<ArabicClassCodes, kArabicClassCount> buildTable()
{
    std::array<ArabicClassCodes, kArabicClassCount> table {};
    size_t n = 0;
    auto same = [&](char16_t c) { table[n++] = {c, c}; };
    for (char16_t c = u'a'; c <= u'z'; ++c)
        same(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        same(c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        same(c);
    for (const char16_t c : kSigns)
        same(c);
    char16_t code = kFirstPresentationForm;
    for (const LetterForms& letter : kLetterForms) {
        for (int form = 0; form < letter.forms; ++form)
            table[n++] = {code++, letter.base};
    }
    // The code runs on from the last letter form, so this loop must follow the letters; it adds
    // the eight codes U+FEF5 to U+FEFC.
    for (; code <= kLastPresentationForm; ++code)
        same(code); // the lam-alefs keep their ligature code
    for (char16_t c = 0x0660; c <= 0x0669; ++c)
        same(c);
    for (const ArabicClassCodes& haraka : kHarakat)
        table[n++] = haraka;
    for (const char16_t c : kArabicSigns)
        same(c);
    return table;
}

constexpr std::array<ArabicClassCodes, kArabicClassCount> kTable = buildTable();
// These spot checks pin the group borders. The last one also shows that the table is filled to its
// end, as an entry never written would have a base of 0.
static_assert(kTable[96].presentation == 0xFE80 && kTable[96].base == 0x0621);
static_assert(kTable[212].presentation == 0xFEF4 && kTable[212].base == 0x064A);
static_assert(kTable[213].presentation == 0xFEF5 && kTable[213].base == 0xFEF5);
static_assert(kTable[221].base == 0x0660 && kTable[231].base == 0x064B && kTable[240].base == 0x066A);

const LetterForms* lettersOf(char16_t base)
{
    const auto* it = std::find_if(
        kLetterForms.begin(), kLetterForms.end(), [base](const LetterForms& l) { return l.base == base; });
    return it == kLetterForms.end() ? nullptr : it;
}

// Adds up the form counts of the letters before this one. The 0 for an unknown base is no usable
// start, so callers make sure first that the base is a letter.
char16_t firstFormOf(char16_t base)
{
    char16_t code = kFirstPresentationForm;
    for (const LetterForms& letter : kLetterForms) {
        if (letter.base == base)
            return code;
        code = static_cast<char16_t>(code + letter.forms);
    }
    return 0;
}

} // namespace

const std::array<ArabicClassCodes, kArabicClassCount>& ArabicClassTable()
{
    return kTable;
}

// Searches the presentation codes only. A letter's base code, such as 0x0628, therefore finds no
// class, while a code that serves as both, such as 0x0660, does.
uint16_t CodeToArabicClass(char16_t presentationCode)
{
    for (size_t cls = 0; cls < kTable.size(); ++cls) {
        if (kTable[cls].presentation == presentationCode)
            return static_cast<uint16_t>(cls);
    }
    return kNoArabicClass;
}

char16_t ArabicBaseCode(uint16_t cls)
{
    return cls < kTable.size() ? kTable[cls].base : char16_t {0};
}

char16_t ArabicRecordCode(uint16_t firstCandidate, bool below)
{
    // Must come before the table is indexed, since a ligature's code lies far beyond its end.
    if (firstCandidate >= kTable.size())
        return firstCandidate;
    const char16_t code = kTable[firstCandidate].base;
    if (below && code == 0x064E)
        return 0x0650;
    if (below && code == 0x064B)
        return 0x064D;
    return code;
}

ArabicForm ArabicFormOfClass(uint16_t cls)
{
    if (cls < kArabicFirstLetterClass || cls >= kArabicFirstDigitClass)
        return kArabicIsolated;
    // Lam-alefs come in pairs, isolated then final: 213 is an even distance (0) from the first and
    // isolated, 214 an odd one and final.
    if (cls >= kArabicFirstLamAlefClass)
        return (cls - kArabicFirstLamAlefClass) % 2 == 0 ? kArabicIsolated : kArabicFinal;
    const char16_t base = kTable[cls].base;
    // Class 112 has the code U+FE90 and the base beh, whose first form is U+FE8F, so its offset is
    // 1, the final form. No letter has more than four forms, which keeps the offset inside the
    // array below.
    const int offset = kTable[cls].presentation - firstFormOf(base);
    // Forms run isolated, final, initial, medial.
    constexpr ArabicForm kOrder[4] = {kArabicIsolated, kArabicFinal, kArabicInitial, kArabicMedial};
    return kOrder[offset];
}

char16_t ArabicPresentationCode(char16_t base, ArabicForm form)
{
    const LetterForms* letter = lettersOf(base);
    if (letter == nullptr)
        return 0;
    // The inverse of the order in ArabicFormOfClass; the two must change together.
    constexpr int kOffset[4] = {0, 2, 3, 1}; // by ArabicForm
    const int offset = kOffset[form];
    // Alef has two forms, so its initial form (offset 2) is refused here; without the test it
    // would get a code of the next letter. Beh's medial form (offset 3) passes and gives U+FE92.
    if (offset >= letter->forms)
        return 0;
    return static_cast<char16_t>(firstFormOf(base) + offset);
}

bool ArabicJoinsOnLeft(char16_t base)
{
    const LetterForms* letter = lettersOf(base);
    // Only letters with four forms have an initial and a medial one, the forms that join on the
    // left.
    return letter != nullptr && letter->forms == 4;
}

bool IsArabicLetter(char16_t base)
{
    return lettersOf(base) != nullptr;
}

std::optional<ArabicDots> ArabicLetterDots(char16_t base)
{
    // U+0627 (alef) to U+064A (yeh), above and below; -1 for a letter whose mark is no dot.
    constexpr int8_t kDots[][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 0},
        {0, 0}, {1, 0}, {0, 0}, {3, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {-1, -1}, {-1, -1}, {-1, -1},
        {-1, -1}, {-1, -1}, {-1, -1}, {1, 0}, {2, 0}, {-1, -1}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 2}};
    static_assert(std::size(kDots) == 0x064A - 0x0627 + 1);
    // The range test comes first because it guards the index. The -1 pairs also fill the codes
    // 0x063B-0x0640, which are not in the letter table. A letter without dots gives {0, 0}, which
    // is not the same answer as none.
    if (base < 0x0627 || base > 0x064A || kDots[base - 0x0627][0] < 0)
        return std::nullopt;
    return ArabicDots {kDots[base - 0x0627][0], kDots[base - 0x0627][1]};
}

char16_t LamAlefPresentationCode(char16_t alef, ArabicForm form)
{
    constexpr char16_t kAlefs[4] = {0x0622, 0x0623, 0x0625, 0x0627};
    const auto* it = std::find(std::begin(kAlefs), std::end(kAlefs), alef);
    if (it == std::end(kAlefs) || (form != kArabicIsolated && form != kArabicFinal))
        return 0;
    // Relies on the alefs above standing in the order of their ligatures, two codes each. Plain
    // alef is at index 3, so its final form is 0xFEF5 + 6 + 1 = U+FEFC.
    return static_cast<char16_t>(0xFEF5 + 2 * (it - std::begin(kAlefs)) + (form == kArabicFinal ? 1 : 0));
}

bool ArabicLetterIsTall(char16_t base)
{
    constexpr std::u16string_view kTall = u"\u0622\u0623\u0625\u0627\u0643\u0644\u0637\u0638";
    // Expects base codes: alef's presentation form U+FE8D would not count as tall. The lam-alefs
    // are tested by range because their base code is the ligature itself.
    return kTall.find(base) != std::u16string_view::npos || (base >= 0xFEF5 && base <= 0xFEFC);
}
