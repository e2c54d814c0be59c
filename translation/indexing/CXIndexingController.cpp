/*
 * Finds the index letter of a text in steps: signs are trimmed off both ends, the rule of the
 * style turns the first remaining UTF-16 unit into a candidate, and the letter tables map the
 * candidate to the letter whose group holds it. Where a rule gives no candidate, the unit itself
 * is usually looked up instead. The kana style needs a phonetic reading first, which comes from
 * the mapped readings file through a zero-filled buffer. Letter lists and dictionaries are built
 * from the same groups, so they agree with the letters that texts are filed under.
 */
#include "translation/indexing/CXIndexingController.h"

#include "foundation/text/StringAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/StringFormat.h"
#include "translation/indexing/CjkIndex.h"
#include "translation/indexing/IndexLetterTables.h"
#include "translation/indexing/KanaReading.h"

#include <QCollator>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Recursive because indexOfString calls indexAliasOfString, which in the kana style calls
// phoneticOfString, and each of the three takes the lock. A plain mutex would deadlock on the
// second step.
QRecursiveMutex CXIndexingController::s_lock;

namespace {

// These numbers are positions in the array of allGroups(), following the CJK styles 1 to 3, so the
// two must change together.
constexpr int kStyleKana = 4;
constexpr int kStyleHangul = 5;
constexpr int kStyleThai = 6;
// A reading text is read no further than this.
constexpr qsizetype kReadingTextLimit = 512;

// Signs and spaces a text is trimmed of before its first character is filed.
constexpr std::array<char16_t, 37> kTrimmedCharacters
    = {0x0020, 0x002D, 0x002F, 0x003A, 0x003B, 0x0028, 0x0029, 0x0024, 0x0026, 0x0040, 0x0022, 0x002E, 0x002C, 0x003F,
        0x0021, 0x0027, 0x005B, 0x005D, 0x007B, 0x007D, 0x0023, 0x0025, 0x005E, 0x002A, 0x002B, 0x003D, 0x005F, 0x005C,
        0x007C, 0x007E, 0x003C, 0x003E, 0x20AC, 0x00A3, 0x00A5, 0x2022, 0xF703};

bool isTrimmed(QChar c)
{
    return std::find(kTrimmedCharacters.begin(), kTrimmedCharacters.end(), c.unicode()) != kTrimmedCharacters.end();
}

QString trimmed(const QString& text)
{
    // For "(-abc)" start stops at 2 and end at 5, which leaves "abc". In a text made only of signs
    // start reaches end, the second loop does not run and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool beginsWithCJK(const QString& text)
{
    return !text.isEmpty() && StringAdditions::isCJKCharacter(text[0]);
}

std::u16string unitsOf(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QString letterText(char16_t letter)
{
    return QString(QChar(letter));
}

} // namespace

CXIndexingController& CXIndexingController::shareInstance()
{
    static CXIndexingController instance;
    return instance;
}

QMap<QString, QString> CXIndexingController::indexLookupDictionaryForStyle(int style)
{
    QMap<QString, QString> dictionary;
    // In style 3 the key is the raw unit, so 12 strokes have the key U+000C and not the decimal
    // text "12" that indexOfString gives.
    for (const IndexLetterGroup& group : indexLetterGroups(style))
        dictionary.insert(letterText(group.letter), QString::fromStdU16String(group.members));
    return dictionary;
}

QHash<QString, QString> CXIndexingController::indexReverseLookupDictionaryForStyle(int style)
{
    QHash<QString, QString> dictionary;
    const QMap<QString, QString> lookup = indexLookupDictionaryForStyle(style);
    for (auto it = lookup.cbegin(); it != lookup.cend(); ++it) {
        for (QChar member : it.value())
            dictionary.insert(QString(member), it.key());
    }
    return dictionary;
}

QString CXIndexingController::kanaReadingText(const QString& text)
{
    const std::u16string word = unitsOf(text);
    // The zero fill makes a failed call read as an empty reading, which is why the result of
    // KanaReadingOfWord can be ignored. The buffer must hold at least kReadingTextLimit units,
    // because the search for the end runs that far.
    std::vector<char16_t> reading(kKanaReadingBufferUnits, 0);
    const QByteArray folder = QFile::encodeName(Bundle::mainBundle().resourcePath());
    KanaReadingOfWord(folder.constData(), word.c_str(), reading.data());
    const auto end = std::find(reading.begin(), reading.begin() + kReadingTextLimit, char16_t(0));
    // Never a null text: an empty reading is a reading.
    return QString(reinterpret_cast<const QChar*>(reading.data()), end - reading.begin());
}

std::optional<QStringList> CXIndexingController::phoneticsOfString(const QString& text, int style)
{
    QMutexLocker lock(&s_lock);
    if (style != kStyleKana || !beginsWithCJK(text))
        return std::nullopt;
    QStringList readings;
    // Each reading ends with the separator, so a split leaves an empty last piece, which is
    // dropped here along with a reading equal to the text.
    for (const QString& piece : kanaReadingText(text).split(kKanaReadingSeparator)) {
        if (!piece.isEmpty() && piece != text)
            readings.append(piece);
    }
    if (readings.isEmpty())
        return std::nullopt;
    return readings;
}

char16_t CXIndexingController::indexAliasOfString(const QString& text, int style)
{
    QMutexLocker lock(&s_lock);
    if (text.isEmpty())
        return kNoLetter;
    const QString word = trimmed(text);
    if (word.isEmpty() || style < 0 || style >= kIndexStyleCount)
        return kNoLetter;
    const char16_t c = word[0].unicode();
    const bool cjk = StringAdditions::isCJKCharacter(word[0]);
    char16_t candidate = kNoLetter;
    switch (style) {
    case kCjkStyleZhuyin:
        candidate = cjk ? CjkIndexLetter(&c, kCjkStyleZhuyin) : kNoLetter;
        break;
    case kCjkStylePinyin:
        // Returns at once instead of falling back to the unit: a Latin "a" is a member of group A
        // in this style and would otherwise be filed there.
        if (!cjk)
            return kNoLetter;
        candidate = CjkIndexLetter(&c, kCjkStylePinyin);
        break;
    case kCjkStyleStrokes:
        // 0 instead of kNoLetter keeps the fallback below from trying the unit itself, since a
        // control character U+0001 to U+001C would pass for a stroke count. No group holds 0, so
        // the lookup ends in no letter.
        candidate = cjk ? CjkIndexLetter(&c, kCjkStyleStrokes) : 0;
        break;
    case kStyleKana: {
        // The reading is empty for a word that begins with kana outside the CJK test or has no
        // readings file; the unit itself is then looked up, so カ still files under か.
        const QString reading = phoneticOfString(word, kStyleKana);
        candidate = reading.isEmpty() ? kNoLetter : reading[0].unicode();
        break;
    }
    case kStyleHangul:
        candidate = HangulIndexLetter(c, 0);
        break;
    case kStyleThai: {
        // An index of 255 lies outside the consonants and comes back as 0xFFFF, which leads to the
        // fallback.
        candidate = thaiIndexAliasFromResult(ThaiIndexOfWord(unitsOf(word).c_str()));
        break;
    }
    default: // Latin (0) and Nordic (7) index by the letter itself
        candidate = c;
        break;
    }
    if (candidate == kNoLetter)
        candidate = c;
    // Candidates are members, not yet letters: Pinyin gives a small "z" that becomes "Z", and
    // Hangul gives ㄱ that becomes the conjoining ᄀ. A stroke count above 28 belongs to no group
    // and gives no letter.
    return indexLetterOfMember(style, candidate);
}

QString CXIndexingController::indexOfString(const QString& text, int style)
{
    QMutexLocker lock(&s_lock);
    const char16_t letter = indexAliasOfString(text, style);
    if (letter == kNoLetter || style < 0 || style >= kIndexStyleCount)
        return kNoIndex;
    if (style == kCjkStyleStrokes)
        return letter == 0 ? kNoIndex : StringFormat::format(QStringLiteral("%d"), int(letter));
    return letterText(letter);
}

QStringList CXIndexingController::indexsForStyle(int style)
{
    QMutexLocker lock(&s_lock);
    QStringList letters;
    for (const IndexLetterGroup& group : indexLetterGroups(style)) {
        letters.append(style == kCjkStyleStrokes ? StringFormat::format(QStringLiteral("%d"), int(group.letter))
                                                 : letterText(group.letter));
    }
    // The platform's localized standard comparison: the user's collation, and numbers by value,
    // which the stroke counts already are in table order.
    if (style != kCjkStyleStrokes)
        std::sort(letters.begin(), letters.end(), QCollator());
    // Added after the sort so that it stays last whatever the collation; for an unknown style it
    // is the only entry.
    letters.append(kNoIndex);
    return letters;
}

QString CXIndexingController::phoneticOfString(const QString& text, int style)
{
    QMutexLocker lock(&s_lock);
    if (!beginsWithCJK(text))
        return QString();
    if (style == kStyleHangul) {
        QString reading = text;
        // Units without a Hangul reading stay as they are, so the result has the length of the
        // text.
        for (QChar& unit : reading) {
            const char16_t hangul = HangulIndexLetter(unit.unicode(), 1);
            if (hangul != kNoLetter)
                unit = QChar(hangul);
        }
        return reading;
    }
    if (style != kStyleKana)
        return QString();
    const QString reading = kanaReadingText(text);
    const qsizetype bar = reading.indexOf(kKanaReadingSeparator);
    // No separator within the limit means the first reading was cut off, and a partial reading is
    // not returned. A shorter text without one, such as the empty reading, passes through.
    if (bar < 0 && reading.size() >= kReadingTextLimit)
        return QString();
    return bar < 0 ? reading : reading.left(bar);
}

char16_t CXIndexingController::thaiIndexAliasFromResult(int index)
{
    return ThaiConsonantOfIndex(index);
}
