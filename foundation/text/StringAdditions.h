#pragma once

// The application's operations on texts: localisation, HTML entities, script tests, width, kana
// and Chinese conversion, positions counted in composed characters, and small formatters.
// A "character" is one UTF-16 unit; a "composed character" is one user-perceived character (an
// extended grapheme cluster), which may span several units.
//
// None of them fails loudly: an empty input gives an empty (null) text, false, empty data or
// kNotFound, as each operation says. All are reentrant; the user-defined language is the only
// state and may be set and read from any thread.

#include "platform/core/Range.h"

#include <QByteArray>
#include <QFlags>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class Bundle;

namespace StringAdditions {

// ---- Localisation. The text is the key. ----

// Sets the language folder ("en", "zh-Hant") that localized() and localizedFromTable() answer
// from; an empty language restores the system's choice.
void setUserDefinedLanguage(const QString& language);

// The key's text in the default table ("Localizable"); see localizedFromTable().
QString localized(const QString& key);
// The key's text in the table: from the main bundle's folder of the user-defined language when
// one is set and the bundle has it, else from the main bundle in the system's language. A key
// that the table lacks gives the key itself.
QString localizedFromTable(const QString& key, const QString& table);
// The key's text in the table of the given bundle; the user-defined language plays no part.
QString localizedFromTable(const QString& key, const QString& table, const Bundle& bundle);

// ---- Text services ----

// The platform's compare options; countOccurencesOf() honours those marked *.
enum CompareOption : unsigned {
    CaseInsensitiveSearch = 1, // *
    LiteralSearch = 2, // * without it, canonically equivalent texts match ("é" and "e\u0301")
    BackwardsSearch = 4,
    AnchoredSearch = 8, // * only occurrences that follow each other from the start count
    NumericSearch = 64,
    DiacriticInsensitiveSearch = 128, // *
    WidthInsensitiveSearch = 256, // *
    ForcedOrderingSearch = 512,
    RegularExpressionSearch = 1024, // * the target is a regular expression
};
Q_DECLARE_FLAGS(CompareOptions, CompareOption)

// The number of non-overlapping occurrences of target; each search starts behind the previous
// match. An empty target or an empty match counts nothing.
qint64 countOccurencesOf(const QString& text, const QString& target, CompareOptions options);

// Removes every HTML tag ("<[^>]+>").
QString stringByStrippingHTMLTags(const QString& text);
// Replaces the named entities, then the numeric ones, in a fixed order ("&amp;lt;" ends as "<").
QString stringReplacingHtmlSpecialCharacters(const QString& text);
// Replaces each of \ : * ? " < > | / by "_".
QString stringReplacingInvlidFileNameCharacters(const QString& text);

bool isCJK(const QString& text); // a character passes isCJKCharacter()
bool isThai(const QString& text); // a character passes isThaiCharacter()
bool hasKorean(const QString& text); // a character passes isKoreanCharacter()
bool hasJapanese(const QString& text); // a character lies in U+3040..U+30FF
bool hasInvalidCharacter(const QString& text); // a character is U+FFFF

// The whole text matches the pattern of an e-mail address, a GUID or a web address.
bool isEmail(const QString& text);
bool isGUID(const QString& text);
bool isURL(const QString& text);

// Option bits of the width conversions.
enum ShapeOption : unsigned {
    ShapeLettersAndDigits = 1,
    ShapeSymbols = 2, // every other unit of the range, and the space
};

// Full-width to half-width (U+FF01..U+FF5E, and U+3000 for symbols); null for an empty text.
QString semiShapedStringWithOptions(const QString& text, unsigned options);
// Half-width to full-width (U+0021..U+007E, and the space for symbols); null for an empty text.
QString fullShapedStringWithOptions(const QString& text, unsigned options);

// Every ideograph U+4E00..U+9FA5 in its traditional or simplified form; null for an empty text.
QString traditionalChineseString(const QString& text);
QString simplifiedChineseString(const QString& text);
// Katakana U+30A1..U+30F6 to hiragana and back; null for an empty text.
QString hiraganaString(const QString& text);
QString katakanaString(const QString& text);

// Each pair of characters as one hexadecimal byte; a last odd character is ignored. A pair that
// is not hexadecimal gives the value of its leading hexadecimal digit, or 0 without one.
QByteArray hexToData(const QString& text);
// White space and line breaks removed at both ends.
QString stringByTrimmingUnvisibleChar(const QString& text);
// Each carriage return and line feed replaced by one space.
QString stringByReplacingNewLine(const QString& text);
// Case-insensitive comparison by code units; texts equal but for case are ordered by their
// units: -1, 0 or 1 as a is before, the same as, or after b.
int unicodeCompare(const QString& a, const QString& b);

// A new lower-case UUID.
QString GUID();
// An object's address as descriptions show it: "0x" and lower-case hexadecimal digits.
QString objectAddress(const void* object);
QString stringWithPoint(const QPointF& point); // "(x:%f y:%f)"
QString stringWithRect(const QRectF& rect); // "(x:%f y:%f w:%f h:%f)"
QString stringWithSize(const QSizeF& size); // "(w:%f h:%f)"
QString stringWithInteger(qint64 value); // "%ld"
QString stringWithData(const QByteArray& data); // "%02X" per byte, no separator

// ---- Positions counted in composed characters ----

qint64 characterCount(const QString& text);
// The UTF-16 range of the composed character at the position; {kNotFound, 0} when there is none.
Range rangeOfStringAtUTF32Index(const QString& text, qint64 index);
// The UTF-16 range that covers range.length composed characters from position range.location;
// {kNotFound, 0} when the range reaches past the text. Writes two diagnostic lines.
Range utf8RangeFromUTF32Range(const QString& text, Range range);
// The text of utf8RangeFromUTF32Range(); null when the range reaches past the text.
QString substringWithUTF32Range(const QString& text, Range range);
// The composed-character position that holds the UTF-16 index; a Thai composed character counts
// one position per unit. -1 when no position holds it.
qint64 utf32IndexFromUTF8Index(const QString& text, qint64 index);
// A copy in which the composed characters at the two positions change places; null when either
// position is not below characterCount().
QString swapedStringFromIndex(const QString& text, qint64 from, qint64 to);

// ---- Tests of one UTF-16 unit ----

bool isAlphabetCharacter(QChar c); // A-Z, a-z and 1-9 (not 0)
bool isCJKCharacter(QChar c);
bool isThaiCharacter(QChar c); // U+0E00..U+0E7F
bool isKoreanCharacter(QChar c); // Hangul jamo, compatibility jamo and syllables
bool isInvalidCharacter(QChar c); // U+FFFF
bool isSymbolCharacter(QChar c); // ASCII punctuation and space, CJK and full-width punctuation

} // namespace StringAdditions

Q_DECLARE_OPERATORS_FOR_FLAGS(StringAdditions::CompareOptions)
