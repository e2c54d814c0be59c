/*
 * Converts class numbers to character codes and back, and tells a class's shape, kind and
 * membership of the passes' sets, mainly by table lookup. The tables are filled through
 * singleClassOf or by fixed class numbers such as 62 and 98, so both depend on the order of
 * kThaiSingleCodes. The constexpr tables are built and checked while compiling; the masks, the
 * kinds and the upright strokes are built at the first call that asks for them. Combined classes
 * are numbered after the single ones and have no row in the shape table or the sets: their shape
 * is put together from their codes.
 */
#include "ocr/alpha/frame2/thai/ThaiClasses.h"

#include "ocr/alpha/frame2/LevelShapeFlags.h"
#include "ocr/alpha/frame2/ShapeBits.h"

#include <algorithm>
#include <string_view>

namespace {

// The class of a code that stands alone, 0xFFFF for any other.
constexpr uint16_t singleClassOf(char16_t code)
{
    for (size_t i = 0; i < kThaiSingleCodes.size(); ++i) {
        if (kThaiSingleCodes[i] == code)
            return static_cast<uint16_t>(i);
    }
    // 0xFFFF lies above every class number, so callers recognise it by comparing with a table's
    // size before they index.
    return 0xFFFF;
}

constexpr std::array<uint8_t, 160> kAsciiClasses = [] {
    std::array<uint8_t, 160> table {};
    for (size_t c = 0; c < table.size(); ++c) {
        // Only 33 to 126 are looked up. The space, the control codes and 127 to 159 get no class
        // without a search.
        const uint16_t cls = c >= 33 && c <= 126 ? singleClassOf(static_cast<char16_t>(c)) : 0xFFFF;
        // The entries are bytes, so the 0xFFFF of a missing class has to become 255. Code 'a'
        // gives 0 and '|' gives 93, while the space gives 255.
        table[c] = static_cast<uint8_t>(cls < 98 ? cls : 255);
    }
    return table;
}();
static_assert(
    kAsciiClasses[u'a'] == 0 && kAsciiClasses[u'|'] == 93 && kAsciiClasses[u' '] == 255 && kAsciiClasses[127] == 255,
    "every printable ASCII code has its class, every other code 255");

struct ShapeRow {
    uint16_t flags;
    std::u16string_view codes;
};

// The shape of each single-code class's glyph between the line's levels.
constexpr std::array kShapeRows = {
    ShapeRow {2,
        u"aemn=\u0E01\u0E02\u0E03\u0E04\u0E05\u0E06\u0E07\u0E08\u0E09\u0E0A\u0E0B\u0E0C\u0E11\u0E12\u0E13"
        u"\u0E14\u0E15\u0E16\u0E17\u0E18\u0E19\u0E1A\u0E1C\u0E1E\u0E20\u0E21\u0E22\u0E23\u0E25\u0E27\u0E28"
        u"\u0E29\u0E2A\u0E2B\u0E2D\u0E2E\u0E2F\u0E30\u0E32\u0E41\u0E4F\u0E50\u0E51\u0E52\u0E53\u0E54\u0E55"
        u"\u0E56\u0E57\u0E58\u0E59\u0E5A\u0E5B"},
    ShapeRow {3, u"cosuvwxz"},
    ShapeRow {4, u"bdhkABDEFGHKLMNQRTY#$%&<>?\u300A\u300B\u0E1B\u0E1D\u0E1F\u0E2C\u0E33\u0E3F\u0E42\u0E43\u0E44"},
    ShapeRow {5, u"COPSUVWXZ"},
    ShapeRow {6, u"023456789*+"},
    ShapeRow {8, u"gqy\u0E0D\u0E0E\u0E0F\u0E10\u0E24\u0E26\u0E45\u0E46"},
    ShapeRow {11, u"p"},
    ShapeRow {12, u"J@"},
    ShapeRow {66, u"r;:\u0E40"},
    ShapeRow {68, u"ilI!{}|"},
    ShapeRow {70, u"t1"},
    ShapeRow {76, u"fj()[]/\\"},
    ShapeRow {144, u"\""},
    ShapeRow {160, u"~\u300C"},
    ShapeRow {208, u"`^'"},
    ShapeRow {288, u"_"},
    ShapeRow {296, u"\u300D"},
    ShapeRow {368, u",."},
    ShapeRow {562, u"-"},
};

// A class whose code stands in no row keeps shape 0. A listed code without a class would index far
// past the array, which a constant expression may not do, so such a slip stops the compilation.
constexpr std::array<uint16_t, kThaiSingleClasses> kShapes = [] {
    std::array<uint16_t, kThaiSingleClasses> shapes {};
    for (const ShapeRow& row : kShapeRows) {
        for (const char16_t c : row.codes)
            shapes[singleClassOf(c)] = row.flags;
    }
    return shapes;
}();
static_assert(kShapes[0] == 2 && kShapes[15] == 11 && kShapes[98] == 2 && kShapes[124] == 4 && kShapes[89] == 368,
    "every listed glyph has its shape");

constexpr std::array<uint8_t, kThaiSingleClasses> kNarrowSigns = [] {
    std::array<uint8_t, kThaiSingleClasses> table {};
    for (const char16_t c : std::u16string_view(u"oO023456789\u300A\u300B\u300C\u300D\u0E50"))
        table[singleClassOf(c)] = 1;
    for (uint16_t cls = 62; cls <= 93; ++cls)
        table[cls] = 1;
    for (const char16_t c : std::u16string_view(u"lI1|"))
        table[singleClassOf(c)] = 2;
    return table;
}();

} // namespace

// The span points into the code tables and copies nothing. Combined classes begin right after the
// single ones, so class kThaiSingleClasses is entry 0 of kThaiCombinedCodes.
std::span<const char16_t> ThaiClassCodes(uint16_t cls)
{
    if (cls < kThaiSingleClasses)
        return {&kThaiSingleCodes[cls], 1};
    if (cls >= kThaiClassCount)
        return {};
    const std::array<char16_t, 4>& entry = kThaiCombinedCodes[cls - kThaiSingleClasses];
    // A combined entry has room for four codes but uses two or three; a zero in the third place
    // marks a pair.
    return {entry.data(), entry[2] == 0 ? size_t {2} : size_t {3}};
}

int ThaiClassToUnicode(uint16_t cls, std::array<char16_t, 4>& codes)
{
    const std::span<const char16_t> units = ThaiClassCodes(cls);
    // At most three codes are copied, so clearing the buffer first leaves at least one zero behind
    // them, and an unknown class leaves only zeros.
    codes.fill(0);
    std::copy(units.begin(), units.end(), codes.begin());
    return static_cast<int>(units.size());
}

uint16_t ThaiUnicodeToClass(char16_t code)
{
    // The table's 255 for "no class" passes through unchanged, so a caller has to compare the
    // result with kThaiSingleClasses before using it as a single class.
    if (code < kAsciiClasses.size())
        return kAsciiClasses[code];
    const uint16_t cls = singleClassOf(code);
    // The lower bound admits the brackets and Thai codes only, and the upper one drops 0xFFFF. The
    // 0 for an unknown code is also the class of 'a', so the result alone can't tell the two
    // apart.
    return cls < kThaiSingleClasses && cls >= 94 ? cls : uint16_t {0};
}

// Looks up one code directly and searches by halves for more. The pairs fill the first
// kThaiTwoCodeClasses entries and the triples the rest, and each block must be in ascending order
// of its codes, first code first, or the search misses entries.
int32_t ThaiCodesToClass(const char16_t* codes, int n)
{
    if (codes == nullptr || n < 1)
        return -1;
    // A single code never gives -1: one without a class comes back as 255 or 0, as from
    // ThaiUnicodeToClass.
    if (n == 1)
        return ThaiUnicodeToClass(codes[0]);
    const int32_t first = n == 2 ? 0 : kThaiTwoCodeClasses;
    int32_t low = first;
    int32_t high = n == 2 ? kThaiTwoCodeClasses - 1 : kThaiCombinedClasses - 1;
    const int width = n == 2 ? 2 : 3;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const std::array<char16_t, 4>& entry = kThaiCombinedCodes[static_cast<size_t>(middle)];
        int order = 0;
        for (int i = 0; i < n && order == 0; ++i) {
            // Codes past the entry's width are compared with 0. With n = 4 a fourth code of 0
            // still finds the triple, while any other makes each entry too small and the search
            // ends with -1.
            const char16_t unit = i < width ? entry[static_cast<size_t>(i)] : char16_t {0};
            order = unit < codes[i] ? -1 : unit > codes[i] ? 1 : 0;
        }
        if (order == 0)
            return middle + kThaiSingleClasses;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

const std::array<uint16_t, kThaiClassCount>& ThaiClassMasks()
{
    // Built once, at the first call, and shared by all callers through the reference. The ranges
    // are half open: 52 to 61 become 2 and 62 to 97 become 4. The Thai digits keep the 1 they
    // share with the letters.
    static const std::array<uint16_t, kThaiClassCount> masks = [] {
        std::array<uint16_t, kThaiClassCount> m {};
        m.fill(1);
        std::fill(m.begin() + 52, m.begin() + 62, uint16_t {2});
        std::fill(m.begin() + 62, m.begin() + 98, uint16_t {4});
        return m;
    }();
    return masks;
}

const std::array<uint8_t, kThaiClassCount>& ThaiClassKind()
{
    static const std::array<uint8_t, kThaiClassCount> kinds = [] {
        std::array<uint8_t, kThaiClassCount> k {};
        k.fill(kThaiKindOther);
        std::fill(k.begin(), k.begin() + 26, kThaiKindSmall);
        std::fill(k.begin() + 26, k.begin() + 52, kThaiKindCapital);
        std::fill(k.begin() + 52, k.begin() + 62, kThaiKindDigit);
        std::fill(k.begin() + 62, k.begin() + 98, kThaiKindSign);
        // Classes 157 to 166 are the Thai digits. They count as digits here although
        // ThaiClassMasks keeps them under the letters' bit, so the two tables can't be derived
        // from each other.
        std::fill(k.begin() + 157, k.begin() + 167, kThaiKindDigit);
        return k;
    }();
    return kinds;
}

namespace {

// Where a combined class's marks sit: above, below, or 0 for a code that is no mark.
uint16_t markShape(char16_t c)
{
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || (c >= 0x0E47 && c <= 0x0E4E))
        return kThaiShapeAbove;
    return c >= 0x0E38 && c <= 0x0E3A ? kThaiShapeBelow : uint16_t {0};
}

} // namespace

// For a combined class the bits of all its codes are joined. A letter of shape 2 such as U+0E01
// with the upper mark U+0E48 gives 2 | 4 = 6, and with the lower mark U+0E38 it gives 2 | 8 = 10.
uint16_t ThaiClassShapeFlags(uint16_t cls)
{
    if (cls < kThaiSingleClasses)
        return kShapes[cls];
    uint16_t flags = 0;
    for (const char16_t c : ThaiClassCodes(cls)) {
        // Marks are tested before the class lookup, because a mark without a class of its own
        // would come back as class 0 and bring in the shape of 'a'.
        if (const uint16_t mark = markShape(c); mark != 0)
            flags |= mark;
        else if (const uint16_t single = ThaiUnicodeToClass(c); single < kThaiSingleClasses)
            flags |= kShapes[single];
    }
    return flags;
}

bool ThaiClassHasMark(uint16_t cls)
{
    const std::span<const char16_t> codes = ThaiClassCodes(cls);
    // A class of one code is never said to have a mark, even if that code is itself a mark; the
    // question is about a letter that carries one.
    return codes.size() > 1 && std::any_of(codes.begin(), codes.end(), [](char16_t c) { return markShape(c) != 0; });
}

int ClassFitsShapeFlags(uint16_t cls, uint16_t flags)
{
    // A cell that sits in the body band holds no mark above or below it, whatever its body resembles.
    const bool glyphSized = (flags & (kThaiShapeFlat | kThaiShapeSmall)) == 0;
    // The body bit rules out marked classes only for a cell that is neither flat nor small. For
    // those two the general shape test below decides alone.
    if (glyphSized && (flags & kThaiShapeBody) != 0 && ThaiClassHasMark(cls))
        return 0;
    return ShapeBitsFit(ThaiClassShapeFlags(cls), flags, false) ? 1 : 0;
}

int FindFittingCandidate(const uint16_t* classes, int count, uint16_t flags, int start)
{
    return FirstFittingClass(classes, count, flags, start, ClassFitsShapeFlags);
}

const std::array<uint8_t, kThaiSingleClasses>& ThaiUprightStrokeSet()
{
    static const std::array<uint8_t, kThaiSingleClasses> set = [] {
        std::array<uint8_t, kThaiSingleClasses> s {};
        const std::u16string_view codes = u"bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|"
                                          u"\u0E01\u0E02\u0E03\u0E04\u0E05\u0E06\u0E0A\u0E0B\u0E0C\u0E0D\u0E0E"
                                          u"\u0E0F\u0E12\u0E13\u0E16\u0E19\u0E1A\u0E1B\u0E20\u0E21\u0E22\u0E24"
                                          u"\u0E26\u0E29\u0E2D\u0E2E\u0E2F\u0E32\u0E33\u0E3F\u0E40\u0E41\u0E42"
                                          u"\u0E43\u0E44\u0E45\u0E46\u0E5A";
        for (const char16_t c : codes) {
            // This set is filled at run time, where a code without a class would write outside the
            // array, so it is passed over.
            if (const uint16_t cls = singleClassOf(c); cls < s.size())
                s[cls] = 1;
        }
        return s;
    }();
    return set;
}

uint8_t ThaiNarrowSignValue(uint16_t cls)
{
    return cls < kThaiSingleClasses ? kNarrowSigns[cls] : uint8_t {0};
}

namespace {

using ClassSet = std::array<uint8_t, kThaiSingleClasses>;

// The set of the listed glyphs (the ASCII signs 62-93 and the four brackets 94-97 by their flags),
// or with `except` every single-code class but those.
constexpr ClassSet classSet(std::u16string_view codes, bool asciiSigns, bool brackets, bool except)
{
    // A class enters the set when being named differs from `except`. With `except` true, 'c' in
    // the list gives 0 and the unlisted 'a' gives 1. A listed code without a class changes nothing
    // and raises no error, which is why the asserts below count the members.
    ClassSet set {};
    for (size_t cls = 0; cls < set.size(); ++cls) {
        const bool named = codes.find(kThaiSingleCodes[cls]) != std::u16string_view::npos
            || (asciiSigns && cls >= 62 && cls <= 93) || (brackets && cls >= 94 && cls <= 97);
        set[cls] = named != except ? 1 : 0;
    }
    return set;
}

constexpr ClassSet kSizeAmbiguous = classSet(u"cgoprsuvwxzCGOPSUVWXZ09-_',.\u0E32\u0E45\u0E50", false, false, false);
constexpr ClassSet kStrokeLike = classSet(u"clrvILV1`^([]'.|", false, false, false);
constexpr ClassSet kLevelReference = classSet(u"cfijloprstvwxzCIJLOPSVWXZ017\u0E32\u0E45\u0E50", true, true, true);
// The ASCII signs but "&" are named one by one: the set keeps "&".
constexpr ClassSet kBodyReference = classSet(u"fijlptJL17!\"#$%'()*+,-./:;<=>?@[\\]^_`{|}~", false, true, true);
constexpr ClassSet kRightPiece = classSet(u"lnvIV1`^)[]'<|", false, false, false);
constexpr ClassSet kJoinFriendly = classSet(u"cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|", false, false, false);
constexpr ClassSet kWordBreak = classSet(u"!@#$%&*=+;\"?", false, false, false);

static_assert(kLevelReference[0] == 1 && kLevelReference[2] == 0 && kLevelReference[62] == 0 && kLevelReference[97] == 0
        && kLevelReference[98] == 1 && kLevelReference[146] == 0,
    "a level reference has a glyph whose size tells the line's levels");
static_assert(kBodyReference[2] == 1 && kBodyReference[5] == 0 && kBodyReference[95] == 0
        && std::count(kBodyReference.begin() + 62, kBodyReference.begin() + 94, 1) == 1,
    "of the ASCII signs only \"&\" is a body reference");
static_assert(std::count(kRightPiece.begin(), kRightPiece.end(), 1) == 14
        && std::count(kJoinFriendly.begin(), kJoinFriendly.end(), 1) == 41
        && std::count(kWordBreak.begin(), kWordBreak.end(), 1) == 12
        && std::count(kSizeAmbiguous.begin(), kSizeAmbiguous.end(), 1) == 31
        && std::count(kStrokeLike.begin(), kStrokeLike.end(), 1) == 16,
    "every listed glyph has its class");

// The signs that end a Latin word the dictionary reads, "/" (which may also stand inside an address)
// with 2.
constexpr ClassSet kWordEndSigns = [] {
    ClassSet set = classSet(u"`~!$%^*=[{]};'\",?\\|\u300C\u300D", false, false, false);
    // The slash is missing from the list above, so it is not among the 21 entries of 1 and only
    // gets its 2 here.
    set[kThaiClassSlash] = 2;
    return set;
}();
constexpr ClassSet kCaseLookalike = classSet(u"ckopsvwxzCKOPSVWXZ", false, false, false);

static_assert(std::count(kWordEndSigns.begin(), kWordEndSigns.end(), 1) == 21 && kWordEndSigns[kThaiClassSlash] == 2
        && std::count(kCaseLookalike.begin(), kCaseLookalike.end(), 1) == 18,
    "every listed sign and letter has its class");

// The tables the verification pass weighs neighbours and candidates by: the signs that keep their
// reading whatever stands around them; every ASCII sign and bracket but the four that may be a
// stroke of a letter; the bars and rings that may be a letter or a digit; the letters and digits
// that look alike; and the glyphs that may stand for a digit.
constexpr ClassSet kZoneExemptSigns = classSet(u"@#&()-_+;:',./\u300A\u300B\u300C\u300D", false, false, false);
// The 32 ASCII signs and 4 brackets make 36; clearing four leaves the 32 that the assert counts.
constexpr ClassSet kNeighbourSigns = [] {
    ClassSet set = classSet(u"", true, true, false);
    for (const size_t cls : {62u, 63u, 84u, 93u})
        set[cls] = 0;
    return set;
}();
constexpr ClassSet kBarsAndRings = classSet(u"loIOZ01`~'|\u0E50", false, false, false);
constexpr ClassSet kLetterDigitLookalikes = classSet(u"bhjloBIJOSZ015|\u0E50", false, false, false);
constexpr ClassSet kDigitLookalikes = classSet(u"loIO01\u0E50", false, false, false);
// Classes 0 to 61 are the letters and digits. Taking out the five small vowels leaves 57, and the
// capital vowels stay in.
constexpr ClassSet kPlainLettersAndDigits = [] {
    ClassSet set {};
    for (size_t cls = 0; cls < 62; ++cls)
        set[cls] = std::u16string_view(u"aeiou").find(kThaiSingleCodes[cls]) == std::u16string_view::npos ? 1 : 0;
    return set;
}();

static_assert(std::count(kZoneExemptSigns.begin(), kZoneExemptSigns.end(), 1) == 18
        && std::count(kNeighbourSigns.begin(), kNeighbourSigns.end(), 1) == 32
        && std::count(kBarsAndRings.begin(), kBarsAndRings.end(), 1) == 12
        && std::count(kLetterDigitLookalikes.begin(), kLetterDigitLookalikes.end(), 1) == 16
        && std::count(kDigitLookalikes.begin(), kDigitLookalikes.end(), 1) == 7
        && std::count(kPlainLettersAndDigits.begin(), kPlainLettersAndDigits.end(), 1) == 57
        && kZoneExemptSigns[65] == 1 && kBarsAndRings[157] == 1,
    "every listed sign, letter and digit has its class");

// The size test comes first, so a combined class or 0xFFFF is simply no member of a set.
bool member(const ClassSet& set, uint16_t cls)
{
    return cls < set.size() && set[cls] != 0;
}

} // namespace

uint8_t ThaiWordEndSignValue(uint16_t cls)
{
    return cls < kWordEndSigns.size() ? kWordEndSigns[cls] : uint8_t {0};
}

bool IsCaseLookalikeLetter(uint16_t cls)
{
    return member(kCaseLookalike, cls);
}

bool IsSizeAmbiguousClass(uint16_t cls)
{
    return member(kSizeAmbiguous, cls);
}

bool IsStrokeLikeClass(uint16_t cls)
{
    return member(kStrokeLike, cls);
}

bool IsThaiLevelReferenceClass(uint16_t cls)
{
    return member(kLevelReference, cls);
}

bool IsThaiBodyReferenceClass(uint16_t cls)
{
    return member(kBodyReference, cls);
}

bool IsThaiRightPieceClass(uint16_t cls)
{
    return member(kRightPiece, cls);
}

bool IsThaiJoinFriendlyClass(uint16_t cls)
{
    return member(kJoinFriendly, cls);
}

bool IsThaiWordBreakClass(uint16_t cls)
{
    return member(kWordBreak, cls);
}

uint8_t ThaiCaseOfClass(uint16_t cls)
{
    return cls < 26 ? 0 : cls < 52 ? 1 : 2;
}

// The range takes in the four brackets 94 to 97, as the masks and kinds do. Thai signs such as
// U+0E3F have classes above it and are not signs here.
bool IsThaiSignClass(uint16_t cls)
{
    return cls >= 62 && cls <= 97;
}

bool IsThaiZoneExemptSign(uint16_t cls)
{
    return member(kZoneExemptSigns, cls);
}

bool IsThaiNeighbourSign(uint16_t cls)
{
    return member(kNeighbourSigns, cls);
}

bool IsThaiBarOrRing(uint16_t cls)
{
    return member(kBarsAndRings, cls);
}

bool IsThaiLetterDigitLookalike(uint16_t cls)
{
    return member(kLetterDigitLookalikes, cls);
}

bool IsThaiDigitLookalike(uint16_t cls)
{
    return member(kDigitLookalikes, cls);
}

bool IsThaiPlainLetterOrDigit(uint16_t cls)
{
    return member(kPlainLettersAndDigits, cls);
}

bool IsThaiLetterClass(uint16_t cls)
{
    if (cls >= kThaiSingleClasses)
        return true;
    const char16_t c = kThaiSingleCodes[cls];
    // The code ranges leave out U+0E2F, U+0E46, U+0E4F and the Thai digits: class 154 (U+0E45) is
    // a letter, class 155 (U+0E46) is not.
    return cls < 52 || (c >= 0x0E01 && c <= 0x0E2E) || c == 0x0E30 || c == 0x0E32 || c == 0x0E33
        || (c >= 0x0E40 && c <= 0x0E45);
}

// Each inner list holds classes that may be taken for one another, such as 14, 40, 52 and 157 for
// o, O, 0 and the Thai zero. Class 84 stands in two lists, with the bars and with 87 and 91; every
// other class listed here stands in one. All numbers must stay below kThaiSingleClasses, the size
// of the groups array.
void BuildThaiConfusableGroups(ThaiConfusableGroups& groups, std::span<uint8_t> counts)
{
    BuildConfusableGroups(
        {
            {0, 134},
            {2, 28},
            {10, 36, 140},
            {11, 34, 53, 84, 93, 149},
            {13, 98, 120},
            {14, 40, 52, 157},
            {15, 41},
            {18, 44, 121, 132},
            {20, 46, 122, 123, 130},
            {21, 47},
            {22, 48, 125, 127},
            {23, 49},
            {25, 51},
            {35, 104},
            {74, 75},
            {83, 145},
            {84, 87, 91},
            {99, 100},
            {101, 102},
            {107, 108},
            {117, 118},
            {126, 128, 141},
            {146, 154, 152, 153},
        },
        groups, counts);
}

// The groups and counts must be the pair that one call of BuildThaiConfusableGroups filled.
int IsThaiConfusable(const ThaiConfusableGroups& groups, std::span<const uint8_t> counts, uint16_t a, uint16_t b)
{
    return IsConfusable(groups, counts, a, b) ? 1 : 0;
}
