/*
 * Tests turning QVariant trees into property list XML and back, in memory and through files.
 * Reading gives an empty optional for malformed text or a missing file, and toXml gives empty
 * bytes for a type it cannot express.
 */
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

TEST(PropertyList, EveryTypeSurvivesARoundTrip)
{
    // The values include what XML could spoil: markup characters and non-Latin text, a blob that
    // starts with a zero byte (hence its explicit length), and an empty map inside a list.
    const QVariantMap value {
        {QStringLiteral("DeleteCount"), qint64(3001)},
        {QStringLiteral("Ratio"), 0.125},
        {QStringLiteral("Name"), QStringLiteral("<O'Brien & 書籤>")},
        {QStringLiteral("On"), true},
        {QStringLiteral("Off"), false},
        {QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("When"), QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5), QTimeZone::utc())},
        {QStringLiteral("List"), QVariantList {qint64(1), QStringLiteral("two"), QVariantMap {}}},
    };
    const QByteArray xml = PropertyList::toXml(value);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(xml.contains("<!DOCTYPE plist"));
    const std::optional<QVariant> back = PropertyList::fromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toMap(), value);
}

TEST(PropertyList, RefusesWhatIsNoPropertyList)
{
    for (const char* text : {"", "<plist>", "<html><dict/></html>", "<plist><dict><string>x</string></dict></plist>",
             "<plist><integer>12x</integer></plist>", "<plist><unknown/></plist>",
             "<plist><dict><key>a</key></dict></plist>"})
        EXPECT_FALSE(PropertyList::fromXml(text)) << text;
    // The arrays are never closed, so the text is malformed at any depth; the point is that the
    // parser returns and does not exhaust the stack.
    QByteArray deep = "<plist>";
    for (int i = 0; i < 1000; ++i)
        deep += "<array>";
    EXPECT_FALSE(PropertyList::fromXml(deep));
    EXPECT_TRUE(PropertyList::toXml(QVariant::fromValue(QSize(1, 1))).isEmpty());
}

TEST(PropertyList, FilesAreReplacedWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("status.plist"));
    EXPECT_FALSE(PropertyList::readFile(path));
    ASSERT_TRUE(PropertyList::writeFileAtomically(path, QVariantMap {{QStringLiteral("a"), 1}}));
    // The second write does not merge: afterwards only b is left.
    ASSERT_TRUE(PropertyList::writeFileAtomically(path, QVariantMap {{QStringLiteral("b"), 2}}));
    EXPECT_EQ(PropertyList::readFile(path)->toMap(), (QVariantMap {{QStringLiteral("b"), qint64(2)}}));
    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE(
        PropertyList::writeFileAtomically(folder.filePath(QStringLiteral("no/such/folder.plist")), QVariantMap {}));
}

} // namespace
