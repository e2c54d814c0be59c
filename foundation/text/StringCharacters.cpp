/*
 * Classifies UTF-16 units by fixed code ranges and converts texts unit by unit. The tests on a
 * whole text hand a single-unit test to anyCharacter, so one matching unit is enough, and an empty
 * text gives false. The conversions hand a function to mapUnits, which keeps the number of units,
 * so offsets into the text stay valid in the result. A character stored as a surrogate pair is
 * seen as two units, and no range here contains either of them.
 */
#include "foundation/text/StringAdditions.h"

#include "foundation/text/ChineseConversion.h"

#include <algorithm>
#include <initializer_list>

namespace StringAdditions {
namespace {

struct UnitRange {
    char16_t first;
    char16_t last;
};

bool inRanges(QChar c, std::initializer_list<UnitRange> ranges)
{
    // Both ends of a range belong to it.
    const char16_t u = c.unicode();
    return std::any_of(ranges.begin(), ranges.end(), [u](UnitRange r) { return u >= r.first && u <= r.last; });
}

template <typename Test> bool anyCharacter(const QString& text, Test test)
{
    return std::any_of(text.cbegin(), text.cend(), test);
}

// Each unit through convert; null for an empty text.
template <typename Convert> QString mapUnits(const QString& text, Convert convert)
{
    if (text.isEmpty())
        return QString();
    // The copy shares its data with text until the loop writes to it, so the caller's string stays
    // unchanged.
    QString out = text;
    for (QChar& c : out)
        c = QChar(convert(c.unicode()));
    return out;
}

constexpr char16_t kWidthOffset = 0xFEE0; // from U+0021..U+007E to U+FF01..U+FF5E
constexpr char16_t kKanaOffset = 0x60; // from hiragana U+3041..U+3096 to katakana U+30A1..U+30F6

bool isAsciiLetterOrDigit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace

bool isAlphabetCharacter(QChar c)
{
    return inRanges(c, {{u'A', u'Z'}, {u'a', u'z'}, {u'1', u'9'}});
}

bool isCJKCharacter(QChar c)
{
    // The Korean ranges of isKoreanCharacter are all contained here, so Hangul counts as CJK too.
    return inRanges(c,
        {{0x1100, 0x11FF}, {0x3040, 0x312F}, {0x3130, 0x318F}, {0x31F0, 0x31FF}, {0x3400, 0x4DB5}, {0x4E00, 0x9FBB},
            {0xAC00, 0xD7AF}, {0xF900, 0xFA2D}, {0xFA30, 0xFA6A}, {0xFA70, 0xFAD9}, {0xFF66, 0xFF9D},
            {0xFFA1, 0xFFDC}});
}

bool isThaiCharacter(QChar c)
{
    return inRanges(c, {{0x0E00, 0x0E7F}});
}

bool isKoreanCharacter(QChar c)
{
    return inRanges(c, {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7AF}});
}

bool isInvalidCharacter(QChar c)
{
    return c.unicode() == 0xFFFF;
}

bool isSymbolCharacter(QChar c)
{
    return inRanges(c,
        {{0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E}, {0x3001, 0x301F}, {0xFE10, 0xFE19},
            {0xFE30, 0xFE6B}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
            {0xFFE9, 0xFFEE}});
}

bool isCJK(const QString& text)
{
    return anyCharacter(text, isCJKCharacter);
}

bool isThai(const QString& text)
{
    return anyCharacter(text, isThaiCharacter);
}

bool hasKorean(const QString& text)
{
    return anyCharacter(text, isKoreanCharacter);
}

bool hasJapanese(const QString& text)
{
    // Kana only: a text written entirely in ideographs gives false, as Chinese uses them too.
    return anyCharacter(text, [](QChar c) { return inRanges(c, {{0x3040, 0x30FF}}); });
}

bool hasInvalidCharacter(const QString& text)
{
    return anyCharacter(text, isInvalidCharacter);
}

QString semiShapedStringWithOptions(const QString& text, unsigned options)
{
    const bool lettersAndDigits = options & ShapeLettersAndDigits;
    const bool symbols = options & ShapeSymbols;
    return mapUnits(text, [=](char16_t u) -> char16_t {
        // The ideographic space lies outside the block that kWidthOffset shifts, so it is mapped
        // by hand and follows the symbols option.
        if (u == 0x3000)
            return symbols ? u' ' : u;
        if (u < 0xFF01 || u > 0xFF5E)
            return u;
        // For example 0xFF21 - 0xFEE0 = 0x41, the letter A.
        const char16_t narrow = u - kWidthOffset;
        // Whatever is no ASCII letter or digit counts as a symbol here; a unit whose option is off
        // stays as it is.
        return (isAsciiLetterOrDigit(narrow) ? lettersAndDigits : symbols) ? narrow : u;
    });
}

QString fullShapedStringWithOptions(const QString& text, unsigned options)
{
    const bool lettersAndDigits = options & ShapeLettersAndDigits;
    const bool symbols = options & ShapeSymbols;
    return mapUnits(text, [=](char16_t u) -> char16_t {
        if (u == u' ')
            return symbols ? char16_t(0x3000) : u;
        if (u < 0x21 || u > 0x7E)
            return u;
        // The reverse shift: 0x21 + 0xFEE0 = 0xFF01.
        return (isAsciiLetterOrDigit(u) ? lettersAndDigits : symbols) ? char16_t(u + kWidthOffset) : u;
    });
}

QString traditionalChineseString(const QString& text)
{
    return mapUnits(text, ChineseConversion::traditional);
}

QString simplifiedChineseString(const QString& text)
{
    return mapUnits(text, ChineseConversion::simplified);
}

QString hiraganaString(const QString& text)
{
    // U+30A1 becomes U+3041; katakana past U+30F6, such as the long vowel mark U+30FC, stay
    // unchanged.
    return mapUnits(text, [](char16_t u) { return u >= 0x30A1 && u <= 0x30F6 ? char16_t(u - kKanaOffset) : u; });
}

QString katakanaString(const QString& text)
{
    return mapUnits(text, [](char16_t u) { return u >= 0x3041 && u <= 0x3096 ? char16_t(u + kKanaOffset) : u; });
}

} // namespace StringAdditions
