/*
 * Tests turning an object with named fields into bytes and back. One sample object, covering many
 * value kinds and a nested object, feeds the round trip, the damaged-data cases and the sweep over
 * its bytes. Both directions return an optional and can fill in a message that says why they
 * failed. Because some of the damage is done at fixed byte offsets, a change to the archive layout
 * means changing those offsets too.
 */
#include "platform/core/KeyedArchive.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QTimeZone>

#include <limits>

namespace {

using KeyedArchive::Object;

Object sampleObject()
{
    const Object model {QStringLiteral("StarDictDictionaryModel"),
        {{QStringLiteral("displayName"), QStringLiteral("Wörterbuch 辞典")},
            {QStringLiteral("dictionaryID"), QStringLiteral("0b4c7c2e")},
            {QStringLiteral("dictFileName"), QVariant()}}};
    // The values sit at awkward spots: a negative and the largest unsigned 64-bit integer, a date
    // with milliseconds, an invalid date, and empty text and lists. The byte array is given its
    // length, 3, because it begins with a zero byte that would otherwise end it.
    return Object {QStringLiteral("CXSpecialDictionaryPreference"),
        {
            {QStringLiteral("flag"), true},
            {QStringLiteral("engineType"), qint64(-9)},
            {QStringLiteral("unsigned"), std::numeric_limits<quint64>::max()},
            {QStringLiteral("double"), 0.1},
            {QStringLiteral("empty text"), QStringLiteral("")},
            {QStringLiteral("data"), QByteArray("\0\x01\xff", 3)},
            {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc())},
            {QStringLiteral("no date"), QDateTime()},
            {QStringLiteral("texts"), QStringList {QStringLiteral("a"), QString()}},
            {QStringLiteral("empty list"), QVariantList {}},
            {QStringLiteral("dictionaryModelArray"), QVariantList {QVariant::fromValue(model), QStringLiteral("x")}},
            {QStringLiteral("toLanguageDictionary"),
                QVariantMap {
                    {QStringLiteral("9"), QStringLiteral("MLS_English")}, {QStringLiteral("10"), QVariantMap {}}}},
        }};
}

TEST(KeyedArchive, RoundTripsEveryValueKindAndNestedObjects)
{
    const Object original = sampleObject();
    QString message;
    const std::optional<QByteArray> data = KeyedArchive::archivedData(original, &message);
    ASSERT_TRUE(data.has_value()) << message.toStdString();

    const std::optional<Object> restored = KeyedArchive::unarchivedObject(*data, &message);
    ASSERT_TRUE(restored.has_value()) << message.toStdString();
    EXPECT_EQ(*restored, original);
    EXPECT_EQ(restored->className, QStringLiteral("CXSpecialDictionaryPreference"));

    const QVariantList models = restored->fields.value(QStringLiteral("dictionaryModelArray")).toList();
    ASSERT_EQ(models.size(), 2);
    const Object model = models.first().value<Object>();
    EXPECT_EQ(model.className, QStringLiteral("StarDictDictionaryModel"));
    EXPECT_EQ(model.fields.value(QStringLiteral("displayName")).toString(), QStringLiteral("Wörterbuch 辞典"));
    EXPECT_FALSE(model.fields.value(QStringLiteral("dictFileName")).isValid());
    EXPECT_EQ(restored->fields.value(QStringLiteral("engineType")).toLongLong(), -9);
    EXPECT_EQ(restored->fields.value(QStringLiteral("data")).toByteArray(), QByteArray("\0\x01\xff", 3));
    EXPECT_FALSE(restored->fields.value(QStringLiteral("no date")).toDateTime().isValid());
}

TEST(KeyedArchive, RefusesValuesItCannotHold)
{
    const Object object {
        QStringLiteral("C"), {{QStringLiteral("inner"), QVariantMap {{QStringLiteral("point"), QPoint(1, 2)}}}}};
    QString message;
    EXPECT_FALSE(KeyedArchive::archivedData(object, &message).has_value());
    // The message gives the path of keys down to the value that could not be stored.
    EXPECT_TRUE(message.contains(QStringLiteral("/inner/point"))) << message.toStdString();
}

QByteArray archiveOf(const Object& object)
{
    // A failed write becomes empty bytes, which the reader refuses as well.
    return KeyedArchive::archivedData(object).value_or(QByteArray());
}

QByteArray deeplyNested(int depth)
{
    QVariant value = QStringLiteral("leaf");
    for (int i = 0; i < depth; ++i)
        value = QVariantList {value};
    return archiveOf(Object {QStringLiteral("C"), {{QStringLiteral("k"), value}}});
}

QByteArray withCountAt(qsizetype offset, quint32 count)
{
    QByteArray data = archiveOf(sampleObject());
    // Writes the count with its highest byte first: 0x7fffffff becomes 7f ff ff ff.
    for (int i = 0; i < 4; ++i)
        data[offset + i] = static_cast<char>((count >> (24 - 8 * i)) & 0xff);
    return data;
}

TEST(KeyedArchive, RefusesMalformedData)
{
    const QByteArray good = archiveOf(sampleObject());
    ASSERT_FALSE(good.isEmpty());
    QByteArray badVersion = good;
    // Byte 5 is the second of the two version bytes that follow the 4-byte magic.
    badVersion[5] = 2;
    QByteArray badTag = archiveOf(Object {QStringLiteral("C"), {{QStringLiteral("k"), 1}}});
    badTag[badTag.size() - 9] = 42; // the tag before the 8-byte integer

    // magic 4 + version 2 + tag 1 + class-name length 4: the length of the class name
    constexpr qsizetype kClassNameLength = 7;
    // The two counts claim far more data than there is: one is the length of the class name, at
    // offset 7, the other follows the 29-character name, at 7 + 4 + 29 = 40. One extra byte at the
    // end is refused too. For 200 nested lists either the writer or the reader may refuse, since a
    // failed write gives empty data; 30 levels must still work.
    const QList<QByteArray> cases {
        QByteArray(),
        QByteArray("LKAR"),
        QByteArray("not an archive at all"),
        badVersion,
        good.left(good.size() - 1),
        good.left(good.size() / 2),
        good + QByteArray(1, '\0'),
        badTag,
        withCountAt(kClassNameLength, 0xffffffffu),
        withCountAt(kClassNameLength + 4 + QStringLiteral("CXSpecialDictionaryPreference").size(), 0x7fffffffu),
        deeplyNested(200),
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QString message;
        EXPECT_FALSE(KeyedArchive::unarchivedObject(cases.at(i), &message).has_value()) << "case " << i;
        EXPECT_FALSE(message.isEmpty()) << "case " << i;
    }
    EXPECT_TRUE(KeyedArchive::unarchivedObject(deeplyNested(30)).has_value());
}

TEST(KeyedArchive, EveryTruncationOrFlippedByteIsRefusedOrReadWithoutHarm)
{
    // Walks the whole archive so that each field's reader meets a cut and a corrupt byte; the
    // sanitizers catch any read past the data.
    const QByteArray good = archiveOf(sampleObject());
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(KeyedArchive::unarchivedObject(good.left(cut)).has_value()) << "cut at " << cut;
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray flipped = good;
        // XOR with a non-zero value changes the byte whatever it was, for example 01 to a4.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xa5);
        const std::optional<Object> result = KeyedArchive::unarchivedObject(flipped);
        // A flip inside a text or number can still read as a valid archive; then the result must
        // differ from the sample, so no change goes unnoticed.
        if (result) {
            EXPECT_NE(*result, sampleObject()) << "flip at " << at;
        }
    }
}

} // namespace
