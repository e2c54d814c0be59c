/*
 * Checks Base64 in both directions with the standard alphabet, the web-safe one and one supplied
 * by the caller. Encoding takes the 64-character alphabet directly, while decoding needs the
 * reverse table that convertBase64EncodingTable builds from it. Malformed text and unusable
 * alphabets must give no result instead of partial data.
 */
#include "foundation/crypto/DataAES256.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace DataAES256;

TEST(DataAES256Base64, EncodesAndDecodesTheRfc4648Vectors)
{
    // The lengths 0 to 6 cover each padding case: one byte left over ends in two equals signs, two
    // bytes in one, and a full group of three in none.
    const struct {
        QByteArray data;
        QString text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64EncodedStandardString(c.data), c.text);
        EXPECT_EQ(dataWithBase64EncodedStandardString(c.text), c.data) << c.text.toStdString();
    }
}

TEST(DataAES256Base64, WebSafeDiffersOnlyWherePlusAndSlashStand)
{
    // The first three bytes split into the six-bit values 62, 63, 62, 63, which are written as
    // +/+/ in the standard alphabet.
    const QByteArray data("\xFB\xFF\xBF-plain-\xFB\xEF", 11);
    const QString standard = base64EncodedStandardString(data);
    const QString webSafe = base64EncodedWebSafeString(data);
    ASSERT_TRUE(standard.contains(u'+') && standard.contains(u'/'));
    EXPECT_EQ(QString(standard).replace(u'+', u'-').replace(u'/', u'_'), webSafe);
    EXPECT_EQ(dataWithBase64EncodedWebSafeString(webSafe), data);
    // Each decoder refuses the characters of the other alphabet instead of accepting both.
    EXPECT_FALSE(dataWithBase64EncodedWebSafeString(standard));
    EXPECT_FALSE(dataWithBase64EncodedStandardString(webSafe));
}

TEST(DataAES256Base64, DecodingRefusesMalformedText)
{
    // A null string is refused, while an empty one that is not null decodes to no bytes; callers
    // can tell the two apart.
    EXPECT_FALSE(dataWithBase64EncodedStandardString(QString()));
    const auto empty = dataWithBase64EncodedStandardString(QStringLiteral(""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Apart from the first, these texts have four characters, so the length check alone would let
    // them through.
    for (const QString& text : {
             QStringLiteral("Zm9"), // length not a multiple of 4
             QStringLiteral("Zm9*"), // outside the alphabet, once read as a zero
             QStringLiteral("Zm 9"), QStringLiteral("Zm9\n"),
             QStringLiteral("Z=9v"), // padding only counts at the end
             QStringLiteral("Zm9\u00e9"), // not ASCII
         })
        EXPECT_FALSE(dataWithBase64EncodedStandardString(text)) << text.toStdString();
}

TEST(DataAES256Base64, TablesWorkWithAnyAlphabet)
{
    QByteArray reversed(kBase64StandardTable);
    // Reversing keeps the 64 characters distinct but changes their values: / now stands for 0 and
    // A for 63.
    std::reverse(reversed.begin(), reversed.end());
    const QByteArray data("any alphabet will do \x00\xFF", 23);
    const std::optional<QString> text = base64EncodedStringWithTable(data, reversed);
    ASSERT_TRUE(text);
    EXPECT_NE(*text, base64EncodedStandardString(data));
    const std::optional<Base64DecodingTable> table = convertBase64EncodingTable(reversed);
    ASSERT_TRUE(table);
    EXPECT_EQ(dataWithBase64EncodedString(*text, *table), data);
}

TEST(DataAES256Base64, DecodingTableMarksCharactersOutsideTheAlphabet)
{
    const std::optional<Base64DecodingTable> table = convertBase64EncodingTable(kBase64StandardTable);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)['A'], 0);
    // Small letters follow the 26 capitals, so a has the value 26.
    EXPECT_EQ((*table)['a'], 26);
    EXPECT_EQ((*table)['+'], 62);
    EXPECT_EQ((*table)['/'], 63);
    EXPECT_EQ((*table)['-'], kBase64NotInTable);
    // The equals sign is padding and carries no value, so the decoder must deal with it apart from
    // the table.
    EXPECT_EQ((*table)['='], kBase64NotInTable);
    EXPECT_EQ((*table)[0], kBase64NotInTable);
}

TEST(DataAES256Base64, RefusesAlphabetsThatAreNotSixtyFourAsciiCharacters)
{
    const QByteArray shortAlphabet = QByteArray(kBase64StandardTable).chopped(1);
    QByteArray nonAscii(kBase64StandardTable);
    // Still 64 bytes long, so this alphabet can be refused only for the byte outside ASCII.
    nonAscii[10] = '\xE9';
    for (const QByteArray& alphabet : {QByteArray(), shortAlphabet, nonAscii}) {
        EXPECT_FALSE(base64EncodedStringWithTable("data", alphabet));
        EXPECT_FALSE(convertBase64EncodingTable(alphabet));
    }
}

} // namespace
