#pragma once

// The class tables of an alphabetic recogniser module, built once at its init: class to code and
// back, the shape attributes, the kinds (letter, case, digit, symbol), the slant reference classes,
// the look-alike partners and the classes that the classifier and the line passes name. Codes are
// 16 bits wide end to end: bytes of the module's code page, or UTF-16 units.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ClassShapeTable bits.
enum ClassShape : uint16_t {
    kShapeSameInBothCases = 0x001,
    kShapeBodyOnly = 0x002,
    kShapeCapHeight = 0x004,
    kShapeDescending = 0x008,
    kShapeSmallMark = 0x010,
    kShapeFlat = 0x020,
    kShapeNarrow = 0x040,
    kShapeHighMark = 0x080,
    kShapeLowMark = 0x100,
    kShapeMiddleMark = 0x200,
};

// ClassKindTable values (bits: 1 letter, 2 lower case, 4 upper case, 8 digit, 16 symbol).
enum ClassKind : uint8_t { kKindLower = 3, kKindUpper = 5, kKindDigit = 8, kKindSymbol = 16 };

// The kind of an ASCII class character: a small or capital letter, a digit, or a symbol for
// anything else (the kind the frames give a class their module does not set apart).
constexpr ClassKind AsciiClassKind(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return kKindLower;
    if (c >= u'A' && c <= u'Z')
        return kKindUpper;
    if (c >= u'0' && c <= u'9')
        return kKindDigit;
    return kKindSymbol;
}

inline constexpr uint16_t kNoClass = UINT16_MAX;
inline constexpr size_t kMaxLookAlikePartners = 10;

// How a module writes its codes: bytes of the code page its language code chooses, or UTF-16 units.
enum class CodeForm : uint8_t { CodePage, Utf16 };

// A class that stands for several UTF-16 units (a consonant with its vowel sign) is named in the
// tables by a private-use unit from here on; the result writer writes its units in its place.
inline constexpr char16_t kFirstClusterUnit = 0xF000;
inline constexpr size_t kMaxClusterUnits = 4;

// Classes named by their character where a stage treats them apart, chosen by the module's frame;
// kNoClass where the module has no such class (a module of letters and digits has no signs).
struct NamedClasses {
    uint16_t capitalJ = kNoClass;
    uint16_t one = kNoClass;
    uint16_t openParen = kNoClass;
    uint16_t closeParen = kNoClass;
    uint16_t hyphen = kNoClass;
    uint16_t comma = kNoClass;
    uint16_t fullStop = kNoClass;
    // A capital whose accent stands apart from its stem (the Greek Ί): a narrow x-height cell read as
    // it gives a fitting reading a wider margin, since the stem alone is its small letter.
    uint16_t narrowAccentedCapital = kNoClass;
    std::vector<uint16_t> smallMarks; // what a small mark may be read as, in the classifier's order
    std::vector<uint16_t> flatMarks; // likewise a flat mark
    // Signs a module adds that only a small or flat mark may be read as, sorted: a full-size cell is
    // no quote, dash or ellipsis, and among its candidates they would crowd out the letters it may be.
    std::vector<uint16_t> marksOnly;
    // Letters a small or upright flat mark may also be, in the lines whose selector has the bit
    // (the raised a and o of Italian ordinals); none in most modules.
    std::vector<uint16_t> raisedLetters;
    uint16_t raisedLettersSelector = 0;

    // True when the class is the named one; never for a name the module lacks.
    static bool is(uint16_t cls, uint16_t named) { return named != kNoClass && cls == named; }
};

// A character's code in the given form: its byte in the code page of the language code, or its
// UTF-16 unit; none when the form cannot write it.
std::optional<uint16_t> CharacterCode(CodeForm form, uint16_t languageCode, char32_t character);

struct ClassCode {
    uint16_t code;
    uint16_t cls;
};

struct ClassTables {
    int32_t classCount = 0;
    CodeForm codeForm = CodeForm::CodePage;
    uint16_t languageCode = 0; // chooses the code page
    std::vector<uint16_t> classCodes; // ClassCodeTable
    std::vector<ClassCode> codeClasses; // CodeClassTable, sorted by code
    std::vector<uint16_t> shapes; // ClassShapeTable
    std::vector<uint8_t> kinds; // ClassKindTable
    std::vector<uint8_t> slantReference;
    // The line geometry's classes: whose shape on a line says where its levels lie (reference,
    // then fallback), and whose small and capital shapes or whose marks look alike (ambiguous).
    std::vector<uint8_t> levelReference;
    std::vector<uint8_t> fallbackReference;
    std::vector<uint8_t> shapeAmbiguous;
    std::vector<uint8_t> detachedMark; // letters whose mark stands apart from them
    // How the first frame's word spaces count a class: 2 a stroke (l I 1 |), 1 a round letter, a
    // digit or a sign, 0 any other letter.
    std::vector<uint8_t> spaceKinds;
    std::vector<uint8_t> partnerCounts; // LookAlikeGroups
    std::vector<std::array<uint16_t, kMaxLookAlikePartners>> partners;
    // The units of each class that stands for several, by class; empty for the others.
    std::vector<std::u16string> clusterUnits;
    NamedClasses named;

    std::optional<uint16_t> codeOf(char32_t character) const
    {
        return CharacterCode(codeForm, languageCode, character);
    }
    // kNoClass for a code without class.
    uint16_t classOfCode(uint16_t code) const;
    // The units of the cluster class a code names; none for any other code, which stands for itself.
    std::u16string_view clusterOfCode(uint16_t code) const;
    uint16_t classOf(char32_t character) const;
};

// Tables of classes with the given codes, in class order: the code index follows from the codes;
// shapes, kinds, slant references, look-alike partners and named classes start empty.
ClassTables MakeClassTables(CodeForm form, uint16_t languageCode, std::vector<uint16_t> classCodes);

// The classes of the characters, in their order; a character without class is left out.
std::vector<uint16_t> ClassesOf(const ClassTables& tables, std::u16string_view characters);

// Adds look-alike groups: every member of a group has the others as partners, in group order. A
// character without class is left out; a class in a later group takes that group's partners.
void AddLookAlikeGroups(ClassTables& tables, std::span<const std::u16string_view> groups);
bool IsLookAlikePair(const ClassTables& tables, uint16_t a, uint16_t b);
