/*
 * Tests the parser of .strings tables, which hold entries of the form key = value; with comments
 * between them. parse takes raw bytes, picks the encoding by the byte order mark or else reads
 * UTF-8, and returns the entries with an error text that is empty on success. After a syntax error
 * the entries read before it are kept and errorLine tells where it was noticed; bytes that do not
 * decode leave no entries.
 */
#include "platform/core/StringsFile.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <ostream>

namespace {

QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

TEST(StringsFile, ReadsEntriesCommentsAndEscapes)
{
    const StringsFile::Table table = StringsFile::parse(utf8(R"(
/* Block comment with "quotes" = "and"; inside */
"MLS_OK" = "OK";   // trailing comment
"Escapes" = "a\"b\\c\nd\te\U00e9\u4E2D\101";
'single' = 'quoted';
unquoted_key.1 = bare/value-2;
"SameAsKey";
"Empty" = "";
"MLS_OK" = "Okay";
)"));
    EXPECT_TRUE(table.error.isEmpty()) << table.error.toStdString();
    EXPECT_EQ(table.entries.value(QStringLiteral("MLS_OK")), QStringLiteral("Okay")); // the last entry wins
    EXPECT_EQ(table.entries.value(QStringLiteral("Escapes")), QStringLiteral("a\"b\\c\nd\te\u00e9\u4e2dA"));
    EXPECT_EQ(table.entries.value(QStringLiteral("single")), QStringLiteral("quoted"));
    EXPECT_EQ(table.entries.value(QStringLiteral("unquoted_key.1")), QStringLiteral("bare/value-2"));
    // A key without a value stands for itself.
    EXPECT_EQ(table.entries.value(QStringLiteral("SameAsKey")), QStringLiteral("SameAsKey"));
    // Checked with contains, because value() gives an empty string for a missing key too.
    EXPECT_TRUE(table.entries.contains(QStringLiteral("Empty")));
    // Seven statements with MLS_OK given twice leave six keys.
    EXPECT_EQ(table.entries.size(), 6);
}

TEST(StringsFile, ReadsEveryEncodingWithItsByteOrderMark)
{
    // The text itself starts with U+FEFF, which each encoder turns into its own mark, such as FF
    // FE for UTF-16LE.
    const QString text = QStringLiteral("\uFEFF\"Key\" = \"中文 한국어 ✓\";");
    for (QStringConverter::Encoding encoding :
        {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding);
        const StringsFile::Table table = StringsFile::parse(encoder.encode(text));
        EXPECT_TRUE(table.error.isEmpty()) << table.error.toStdString();
        EXPECT_EQ(table.entries.value(QStringLiteral("Key")), QStringLiteral("中文 한국어 ✓"));
    }
    EXPECT_EQ(StringsFile::parse(utf8("\"Key\" = \"no mark\";")).entries.value(QStringLiteral("Key")),
        QStringLiteral("no mark"));
}

TEST(StringsFile, AcceptsATableInBraces)
{
    const StringsFile::Table table = StringsFile::parse(utf8("{ \"a\" = \"1\"; b = 2; }\n"));
    EXPECT_TRUE(table.error.isEmpty()) << table.error.toStdString();
    EXPECT_EQ(table.entries.size(), 2);
}

// line counts from 1, and keptEntries is the number of entries read before the error.
struct BrokenCase {
    const char* text;
    int line;
    qsizetype keptEntries;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StringsFileErrors : public ::testing::TestWithParam<BrokenCase> { };

TEST_P(StringsFileErrors, KeepsWhatCameBeforeAndSaysWhere)
{
    const BrokenCase& c = GetParam();
    const StringsFile::Table table = StringsFile::parse(utf8(c.text));
    EXPECT_FALSE(table.error.isEmpty());
    EXPECT_EQ(table.errorLine, c.line);
    EXPECT_EQ(table.entries.size(), c.keptEntries);
    // In the cases that keep an entry, it is always the intact first one.
    if (c.keptEntries > 0) {
        EXPECT_EQ(table.entries.value(QStringLiteral("a")), QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Syntax, StringsFileErrors,
    ::testing::Values(BrokenCase {"\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 3, 1},
        BrokenCase {"\"a\" = \"1\";\n\"b\" = \"unterminated;\n", 2, 1},
        BrokenCase {"\"a\" = \"1\";\n/* open comment", 2, 1}, BrokenCase {"\"a\" = ;", 1, 0},
        BrokenCase {"\"a\" = \"1\";\n= \"x\";", 2, 1}, BrokenCase {"{ \"a\" = \"1\";", 1, 1},
        BrokenCase {"{ \"a\" = \"1\"; } trailing", 1, 1}));

TEST(StringsFile, RejectsBytesThatAreNotUtf8)
{
    // These bytes are not at the start, so they are no byte order mark, and they are not valid
    // UTF-8.
    const StringsFile::Table table = StringsFile::parse(QByteArray("\"a\" = \"\xff\xfe\xfd\";"));
    EXPECT_FALSE(table.error.isEmpty());
    EXPECT_TRUE(table.entries.isEmpty());
}

TEST(StringsFile, EmptyTableIsNoError)
{
    const StringsFile::Table table = StringsFile::parse(utf8("  /* nothing */\n// here\n"));
    EXPECT_TRUE(table.error.isEmpty());
    EXPECT_TRUE(table.entries.isEmpty());
}

} // namespace
