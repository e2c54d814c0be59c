/*
 * Turns a cell's flags into the set of classes worth measuring and appends them to a prototype
 * list. KoreanAdmittedOf reads the flags once; then either the shape alone names the classes from
 * fixed tables, or a centre's class list is filtered by what is admitted. Both ways depend on the
 * class numbering: the tables hold characters that KoreanAsciiClass turns into classes, while the
 * filter turns classes back into characters.
 */
#include "ocr/cjk/korean/KoreanClassSelection.h"

#include "ocr/cjk/korean/KoreanClasses.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Lacks i, j, l and I, which the centre filter therefore refuses; they are reached through the
// tall tables instead.
constexpr std::string_view kNormalLetters = "abcdefghkmnopqrstuvwxyzABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kTallLetters = "bcdfghijklpqrstyAEFGIJLSTX";
constexpr std::string_view kVeryTallLetters = "ilI";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kNormalSymbols = "~@#$%&*=+<,>.?/";
constexpr std::string_view kTallSymbols = "!$%&()[{]};:'<,>?/\\|";
constexpr std::string_view kWideSymbols = "`~-_=";
constexpr std::string_view kSmallSymbols = "`~^&-;:'\",.";
constexpr std::string_view kSmallWideSymbols = "~-";
constexpr std::string_view kSmallTallSymbols = ":,";

void admitAll(std::string_view characters, PrototypeList& list)
{
    // Table characters must have a class: the cast would turn a -1 into 65535.
    for (const char c : characters)
        list.admitClass(static_cast<uint16_t>(KoreanAsciiClass(static_cast<uint8_t>(c))));
}

void admitExtra(std::initializer_list<uint32_t> offsets, PrototypeList& list)
{
    for (const uint32_t offset : offsets)
        list.admitClass(static_cast<uint16_t>(KoreanClasses::Extra + offset));
}

bool listed(std::string_view characters, uint32_t cls)
{
    // The range test comes before the cast to char, which would cut a two-byte code down to its
    // low byte and could match by accident.
    const uint16_t code = KoreanClassCode(cls);
    return code < 0x80 && characters.find(static_cast<char>(code)) != std::string_view::npos;
}

} // namespace

KoreanAdmitted KoreanAdmittedOf(const CjkCellImage& cell)
{
    const bool hangul = (cell.charClasses & CjkCellClasses::Ideographs) != 0;
    // Hanja are admitted only together with Hangul, however the extended field is set.
    return KoreanAdmitted {.hangul = hangul,
        .hanja = hangul && cell.extended != 0,
        .letters = (cell.charClasses & CjkCellClasses::Letters) != 0,
        .digits = (cell.charClasses & CjkCellClasses::Digits) != 0,
        .noCjk = cell.spare != 0,
        .shape = cell.shapeFlags};
}

int KoreanAsciiClass(uint16_t code)
{
    if (code >= 'a' && code <= 'z')
        return static_cast<int>(KoreanClasses::Letters + code - 'a');
    if (code >= 'A' && code <= 'Z')
        return static_cast<int>(KoreanClasses::Letters + 26 + code - 'A');
    if (code >= '0' && code <= '9')
        return static_cast<int>(KoreanClasses::Digits + code - '0');
    // Zero must be refused here, since strchr would find the string's terminator and give 7310 +
    // 32 = 7342, one past the last class.
    if (code == 0 || code >= 0x80)
        return -1;
    const char* mark = std::strchr(kKoreanPunctuation, code);
    return mark != nullptr ? static_cast<int>(KoreanClasses::Symbols + (mark - kKoreanPunctuation)) : -1;
}

void SelectKoreanClassesByShape(const KoreanAdmitted& admitted, PrototypeList& list)
{
    const bool small = (admitted.shape & CjkCellShape::Small) != 0;
    const bool wide = (admitted.shape & CjkCellShape::Wide) != 0;
    const bool tall = (admitted.shape & CjkCellShape::Tall) != 0;
    // Small is tested before wide and tall, so a small cell takes no letters, digits or Hanja,
    // whatever else is set. With none of the three flags nothing is appended.
    if (small) {
        if (admitted.hangul) {
            if (tall)
                admitExtra({6, 7}, list);
            else if (wide)
                admitExtra({1, 2, 5}, list);
            else
                admitExtra({6, 7, 8, 9}, list);
        }
        admitAll(wide ? kSmallWideSymbols : tall ? kSmallTallSymbols : kSmallSymbols, list);
    } else if (wide) {
        if (admitted.hangul) {
            if (admitted.hanja)
                list.admitClass(KoreanClasses::HanjaOne);
            admitExtra({1, 2, 5}, list);
        }
        admitAll(kWideSymbols, list);
    } else if (tall) {
        if (admitted.hangul)
            admitExtra({4}, list);
        if (admitted.letters)
            admitAll(admitted.veryTall() ? kVeryTallLetters : kTallLetters, list);
        // Of the digits, only 1 is narrow enough for a very tall cell.
        if (admitted.digits)
            admitAll(admitted.veryTall() ? std::string_view("1") : kDigits, list);
        admitAll(kTallSymbols, list);
    }
}

void SelectKoreanCentreClasses(const KoreanAdmitted& admitted, std::span<const uint16_t> classes, PrototypeList& list)
{
    for (const uint16_t cls : classes) {
        bool taken = false;
        // The tests climb through the class ranges, so each relies on the ones before it having
        // failed. Of the extra marks only 7238 and 7241, those of a syllable's size, pass; the
        // others are left to the shape selection. Symbols need no flag, only a place in the table.
        // Class 7256, the letter i, is refused even when letters are admitted.
        if (cls < KoreanClasses::Hangul)
            taken = admitted.hangul && !admitted.noCjk;
        else if (cls < KoreanClasses::HanjaEnd)
            taken = admitted.hanja && !admitted.noCjk;
        else if (cls < KoreanClasses::Letters)
            taken = admitted.hangul && !admitted.noCjk
                && (cls == KoreanClasses::Extra || cls == KoreanClasses::Extra + 3);
        else if (cls < KoreanClasses::Digits)
            taken = admitted.letters && listed(kNormalLetters, cls);
        else if (cls < KoreanClasses::Symbols)
            taken = admitted.digits;
        else
            taken = listed(kNormalSymbols, cls);
        if (taken)
            list.admitClass(cls);
    }
}
